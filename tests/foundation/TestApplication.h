#pragma once

#include "foundation/FPApplication.h"
#include "platform/PlatformMessageLoop.h"

#include <functional>
#include <string>
#include <vector>

// An application for tests: the headless loop, a log of the steps it runs,
// and handlers for the test's own messages.
class TestApplication : public FPApplication {
public:
    std::string GetTitle() const override { return "Tarvex 2"; }

    void AfterMessage() override { log.push_back("after"); }

    bool OnIdle(int32_t idleCount) override
    {
        log.push_back("idle");
        return FPApplication::OnIdle(idleCount);
    }

    void On(uint32_t message, std::function<void()> handler)
    {
        SetThreadMessageHandler(message, [handler](const PlatformMessage&) { handler(); });
    }

    void Post(uint32_t message) { GetMessageLoop().PostThreadMessage(PlatformMessage{message, 0, 0}); }
    void Quit() { GetMessageLoop().PostQuitMessage(0); }

    std::vector<std::string> log;
};
