#pragma once

#include "platform/PlatformDesktop.h"

// The desktop without a display: no colour depth to refuse, and a message
// goes to the error stream.
class HeadlessDesktop : public PlatformDesktop {
public:
    static constexpr int kColourDepth = 32;

    int GetColourDepth() const override { return kColourDepth; }
    void ShowMessage(const std::string& caption, const std::string& text) override;
};
