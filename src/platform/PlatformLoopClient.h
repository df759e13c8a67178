#pragma once

#include "platform/PlatformMessage.h"

#include <cstdint>

// What a message loop calls back: the application object.
class PlatformLoopClient {
public:
    virtual ~PlatformLoopClient() = default;

    // True consumes the message before it is dispatched.
    virtual bool PreTranslateMessage(const PlatformMessage& message) = 0;
    virtual void DispatchThreadMessage(const PlatformMessage& message) = 0;

    // Called while no message waits, with a count that starts at 0 after
    // each message and grows by one per call; false stops idling until the
    // next message. Only the top-level loop idles, never a modal loop.
    virtual bool OnIdle(int32_t idleCount) = 0;

    // Called after every message the top-level loop pumps.
    virtual void AfterMessage() = 0;
};
