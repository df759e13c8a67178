#pragma once

#include <string>

// What start-up asks of the display: its colour depth, and a plain message
// box with no owner for the one message shown before any window exists.
class PlatformDesktop {
public:
    virtual ~PlatformDesktop() = default;

    // Bits per pixel of the screen.
    virtual int GetColourDepth() const = 0;
    // Shows the message and returns when it has been closed.
    virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
};
