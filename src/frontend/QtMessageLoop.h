#pragma once

#include "platform/PlatformMessageLoop.h"

#include <map>
#include <vector>

class QEventLoop;
class QtMessageLoopReceiver;

// The message loop over Qt's event loop on the Qt main thread. Thread
// messages are events posted to an object of the main thread. The idle step
// runs when the top-level loop is about to wait for events, never inside a
// nested loop (a modal dialog's); the after-message step runs after each
// thread message and, for the user's input and other events, once before the
// next idle step.
//
// Built and destroyed on the Qt main thread, while the Qt application lives.
class QtMessageLoop : public PlatformMessageLoop {
public:
    QtMessageLoop();
    ~QtMessageLoop() override;

    void PostThreadMessage(const PlatformMessage& message) override;
    void PostQuitMessage(int exitCode) override;
    int Run(PlatformLoopClient& client) override;
    int RunModalLoop() override;
    void EndModalLoop(int result) override;
    void SetTimer(uint32_t id, uint32_t elapseMilliseconds) override;
    void KillTimer(uint32_t id) override;

private:
    friend class QtMessageLoopReceiver;

    bool IsAtTopLevel() const;
    void HandleThreadMessage(const PlatformMessage& message);
    void HandleTimer(int qtTimerId);
    void HandleQuit(int exitCode);
    void HandleIdle();
    void NoteEventPumped();
    void ScheduleIdleIfWanted();

    QtMessageLoopReceiver* receiver_;
    PlatformLoopClient* client_ = nullptr;
    QEventLoop* topLoop_ = nullptr;
    std::vector<QEventLoop*> modalLoops_;
    int topLevel_ = 0;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool idleWanted_ = false;
    bool idleScheduled_ = false;
    bool afterMessageWanted_ = false;
    int32_t idleCount_ = 0;
    std::map<int, uint32_t> timerIds_;
};
