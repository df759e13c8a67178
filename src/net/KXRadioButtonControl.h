#pragma once

#include "net/KXControl.h"

// One button of a group of which one is selected.
class KXRadioButtonControl : public KXControl
{
public:
    virtual void Select() = 0;
    virtual bool IsSelected() const = 0;
};
