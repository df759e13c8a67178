#pragma once

// A window of the user interface as the layers without a display see it:
// an opaque handle that dialogs and message boxes take as their owner. The
// user interface's layer wraps its own widgets in it.
class PlatformWindow {
public:
    PlatformWindow() = default;
    virtual ~PlatformWindow();

    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;
};
