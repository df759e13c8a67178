#pragma once

#include <cstdint>

// One message of a message loop: its number and two parameters.
struct PlatformMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// A timer of the loop fires as this message, with the timer's id in wParam.
inline constexpr uint32_t kPlatformTimerMessage = 0x0113;

// The thread message that only wakes the user-interface loop so that it
// passes through its idle step again (where queued notifications are
// delivered). Its handler does nothing.
inline constexpr uint32_t kPlatformWakeMessage = 0x8001;
