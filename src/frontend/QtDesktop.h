#pragma once

#include "platform/PlatformDesktop.h"

// The desktop of the Qt application: the primary screen's depth, and a
// message box with no owner.
class QtDesktop : public PlatformDesktop {
public:
    int GetColourDepth() const override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
};
