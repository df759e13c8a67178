/*
 * Turns Qt's event queue into a message loop that reports to a PlatformLoopClient. Posted
 * messages, quit and idle requests travel as custom events to one receiver object, which hands
 * them to the loop's Handle methods. Other objects' events pass through an event filter that only
 * sets flags; the work they ask for waits until the dispatcher is about to block. Run must be
 * active for the client to be called, and the recorded loop level separates the top loop from
 * nested ones.
 */
#include "frontend/QtMessageLoop.h"

#include "platform/PlatformLoopClient.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cstdint>

namespace {

// Types taken from registerEventType cannot clash with another registered custom event.
const QEvent::Type kThreadMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kQuitEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kIdleEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class ThreadMessageEvent : public QEvent {
public:
    explicit ThreadMessageEvent(const PlatformMessage& message) : QEvent(kThreadMessageEventType), message_(message) {}
    const PlatformMessage& GetMessage() const { return message_; }

private:
    // A copy, because the event is handled after the poster's reference may have gone.
    PlatformMessage message_;
};

class QuitEvent : public QEvent {
public:
    explicit QuitEvent(int exitCode) : QEvent(kQuitEventType), exitCode_(exitCode) {}
    int GetExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// Events that stand for a message of the loop: the user's input, timers and
// queued calls. Painting and layout do not.
bool IsMessageLikeEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::Shortcut:
    case QEvent::Close:
        return true;
    default:
        return event->isInputEvent();
    }
}

} // namespace

// The loop's object on the Qt main thread: it receives the posted thread
// messages, quit and idle events and the loop's timers, and watches every
// event of the main thread for the after-message step.
class QtMessageLoopReceiver : public QObject {
public:
    explicit QtMessageLoopReceiver(QtMessageLoop& loop) : loop_(loop) {}

    bool event(QEvent* event) override
    {
        if (event->type() == kThreadMessageEventType) {
            loop_.HandleThreadMessage(static_cast<ThreadMessageEvent*>(event)->GetMessage());
            return true;
        }
        if (event->type() == kQuitEventType) {
            loop_.HandleQuit(static_cast<QuitEvent*>(event)->GetExitCode());
            return true;
        }
        if (event->type() == kIdleEventType) {
            loop_.HandleIdle();
            return true;
        }
        return QObject::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The receiver's own timers are left out: they reach HandleThreadMessage, which does the
        // message bookkeeping itself.
        if (watched != this && IsMessageLikeEvent(event)) {
            loop_.NoteEventPumped();
        }
        // False lets the event go on to its target; the filter only watches.
        return false;
    }

protected:
    void timerEvent(QTimerEvent* event) override { loop_.HandleTimer(event->timerId()); }

private:
    QtMessageLoop& loop_;
};

QtMessageLoop::QtMessageLoop()
    : receiver_(new QtMessageLoopReceiver(*this))
{
}

QtMessageLoop::~QtMessageLoop()
{
    WithdrawAsUserInterfaceLoop();
    // Posted events still waiting for the receiver go with it.
    delete receiver_;
}

void QtMessageLoop::PostThreadMessage(const PlatformMessage& message)
{
    // Qt owns the event from here and deletes it after delivery. postEvent may be called from
    // another thread, while the handling stays on the receiver's thread.
    QCoreApplication::postEvent(receiver_, new ThreadMessageEvent(message));
}

void QtMessageLoop::PostQuitMessage(int exitCode)
{
    // Lowest priority: the messages posted before it are pumped first.
    QCoreApplication::postEvent(receiver_, new QuitEvent(exitCode), Qt::LowEventPriority);
}

int QtMessageLoop::Run(PlatformLoopClient& client)
{
    // Only one Run at a time: a nested call returns -1 and leaves the running loop's state
    // untouched.
    if (client_ != nullptr) {
        return -1;
    }
    client_ = &client;
    QEventLoop loop;
    topLoop_ = &loop;
    // loopLevel counts the event loops already running, and exec below adds one. Started from
    // level 0, the top level is 1; a modal loop raises it to 2, and IsAtTopLevel then turns false.
    topLevel_ = QThread::currentThread()->loopLevel() + 1;
    quitRequested_ = false;
    // Wanted from the start, so the client gets an idle step before the first long wait even if no
    // message has arrived.
    idleWanted_ = true;
    idleScheduled_ = false;
    afterMessageWanted_ = false;
    idleCount_ = 0;
    QCoreApplication::instance()->installEventFilter(receiver_);
    // aboutToBlock comes when the dispatcher has run out of events, which is the moment for idle
    // work.
    QMetaObject::Connection blocking = QObject::connect(
        QAbstractEventDispatcher::instance(QThread::currentThread()), &QAbstractEventDispatcher::aboutToBlock,
        receiver_, [this] { ScheduleIdleIfWanted(); });
    SetRunning(true);
    ScheduleIdleIfWanted();
    loop.exec();
    SetRunning(false);
    QObject::disconnect(blocking);
    QCoreApplication::instance()->removeEventFilter(receiver_);
    topLoop_ = nullptr;
    client_ = nullptr;
    return exitCode_;
}

int QtMessageLoop::RunModalLoop()
{
    // Once quit is requested a new modal loop would hold up the exit, so it is refused with the -1
    // that HandleQuit gives the open ones.
    if (quitRequested_) {
        return -1;
    }
    QEventLoop loop;
    modalLoops_.push_back(&loop);
    const int result = loop.exec();
    modalLoops_.pop_back();
    return result;
}

void QtMessageLoop::EndModalLoop(int result)
{
    // Ends the innermost modal loop only; RunModalLoop takes it off the list once exec has
    // returned.
    if (!modalLoops_.empty()) {
        modalLoops_.back()->exit(result);
    }
}

void QtMessageLoop::SetTimer(uint32_t id, uint32_t elapseMilliseconds)
{
    // Setting an id again replaces its timer, so an id has at most one Qt timer.
    KillTimer(id);
    // startTimer takes an int, so longer times are capped: 3000000000 becomes 2147483647. It
    // returns 0 on failure, and then nothing is recorded.
    const int qtTimerId = receiver_->startTimer(static_cast<int>(std::min<uint32_t>(elapseMilliseconds, INT32_MAX)));
    if (qtTimerId != 0) {
        timerIds_[qtTimerId] = id;
    }
}

void QtMessageLoop::KillTimer(uint32_t id)
{
    for (auto entry = timerIds_.begin(); entry != timerIds_.end(); ++entry) {
        if (entry->second == id) {
            receiver_->killTimer(entry->first);
            timerIds_.erase(entry);
            return;
        }
    }
}

bool QtMessageLoop::IsAtTopLevel() const
{
    return client_ != nullptr && QThread::currentThread()->loopLevel() == topLevel_;
}

void QtMessageLoop::HandleThreadMessage(const PlatformMessage& message)
{
    NoteMessageTaken(message);
    // Without a running client the message is noted and then dropped.
    if (client_ == nullptr) {
        return;
    }
    // A true result from PreTranslateMessage means the message is used up and is not dispatched.
    if (!client_->PreTranslateMessage(message)) {
        client_->DispatchThreadMessage(message);
    }
    if (client_ != nullptr && IsAtTopLevel()) {
        client_->AfterMessage();
        // The step has just run, so the next idle event need not repeat it.
        afterMessageWanted_ = false;
    }
    idleWanted_ = true;
    idleCount_ = 0;
}

void QtMessageLoop::HandleTimer(int qtTimerId)
{
    // A timer that was killed has no entry here, so a late event for it is ignored.
    auto found = timerIds_.find(qtTimerId);
    if (found != timerIds_.end()) {
        HandleThreadMessage(PlatformMessage{kPlatformTimerMessage, found->second, 0});
    }
}

void QtMessageLoop::HandleQuit(int exitCode)
{
    if (topLoop_ == nullptr) {
        return;
    }
    quitRequested_ = true;
    exitCode_ = exitCode;
    // The top loop's exec cannot return until the nested ones have, so all of them are told to
    // exit.
    for (QEventLoop* modal : modalLoops_) {
        modal->exit(-1);
    }
    topLoop_->exit(exitCode);
}

void QtMessageLoop::NoteEventPumped()
{
    if (client_ != nullptr) {
        // Only flags are set here, so twenty mouse moves handled before the next wait lead to one
        // AfterMessage call.
        afterMessageWanted_ = true;
        idleWanted_ = true;
        idleCount_ = 0;
    }
}

void QtMessageLoop::ScheduleIdleIfWanted()
{
    // idleScheduled_ keeps at most one idle event in the queue.
    if (!IsAtTopLevel() || quitRequested_ || idleScheduled_ || !(idleWanted_ || afterMessageWanted_)) {
        return;
    }
    idleScheduled_ = true;
    QCoreApplication::postEvent(receiver_, new QEvent(kIdleEventType), Qt::LowEventPriority);
}

void QtMessageLoop::HandleIdle()
{
    idleScheduled_ = false;
    // In a nested loop, the next wait of the top level schedules it again.
    if (!IsAtTopLevel() || quitRequested_) {
        return;
    }
    if (afterMessageWanted_) {
        afterMessageWanted_ = false;
        client_->AfterMessage();
        idleWanted_ = true;
        idleCount_ = 0;
    }
    // The count goes 0, 1, 2 while OnIdle returns true, one step per idle event, so input is
    // handled in between. False stops the steps until another message or event sets idleWanted_.
    if (idleWanted_ && !client_->OnIdle(idleCount_++)) {
        idleWanted_ = false;
    }
}
