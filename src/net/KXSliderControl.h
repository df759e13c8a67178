#pragma once

#include "net/KXControl.h"

// A slider that stops at a number of notches, numbered from 0.
class KXSliderControl : public KXControl
{
public:
    virtual void SetNotchCount(std::int32_t count) = 0;
    virtual std::int32_t GetSelectedNotch() const = 0;
    virtual void SetSelectedNotch(std::int32_t notch) = 0;
};
