#pragma once

#include "foundation/FPRect.h"

#include <cstdint>
#include <string>

// A control of a dialog, reached by its resource ID. The GUI layer provides
// the concrete controls; the set-up code and its tests see only this.
class KXControl
{
public:
    virtual ~KXControl();

    virtual std::int32_t GetControlID() const = 0;
    virtual std::string GetControlText() const = 0;
    virtual void SetControlText(const std::string& text) = 0;
    virtual void Enable(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Show(bool shown) = 0;
    // In the dialog's client coordinates.
    virtual FPRect<std::int32_t> GetControlRect() const = 0;
    virtual void SetControlRect(const FPRect<std::int32_t>& rect) = 0;
};
