#pragma once

#include <cstdint>

// A window of the interface thread that network events wake: the main window
// with message 1026, whose loop then handles the events in its idle step, or
// the set-up dialog's event window with message 515, which handles them at
// once, inside the dialog's own loop too.
class NetEventTargetWindow
{
public:
    // Any thread, under the queue's wake lock: must never block, nor post,
    // dispatch or change the targets.
    virtual void PostNetEventMessage(std::uint32_t message) = 0;

protected:
    ~NetEventTargetWindow() = default;
};

// The main window's wake-up message.
inline constexpr std::uint32_t kNetEventMainWindowMessage = 1026;
// The set-up dialog's event window's message.
inline constexpr std::uint32_t kNetEventSetupWindowMessage = 515;
