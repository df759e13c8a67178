#pragma once

#include "net/KXControl.h"

// A one-line text field.
class KXTextFieldControl : public KXControl
{
public:
    // A key typed into the field; true when it was taken. Dialogs override it
    // to refuse characters.
    virtual bool OnKey(std::uint32_t key) = 0;
    virtual void SetScrollPosition(std::int32_t position) = 0;
};
