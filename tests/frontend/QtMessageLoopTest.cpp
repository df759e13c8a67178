/*
 * Runs an application's message loop on top of Qt and checks what happens in which order. Most
 * tests install handlers for thread messages, post the first message and call Run, which returns
 * once a handler, observer or idle step has posted the quit message; a test that missed that step
 * would hang. A handled message is followed by the after-message step, and notifications from
 * other threads are held back until the loop is idle. The application's log and the observer's
 * codes record the order for the checks. The last two tests need no loop and look at window
 * handles and the desktop.
 */
#include "foundation/FPApplication.h"
#include "foundation/FPNotificationQueue.h"
#include "foundation/FPObserver.h"
#include "foundation/FPSubject.h"
#include "foundation/Thread.h"
#include "frontend/QtApplicationLayer.h"
#include "frontend/QtDesktop.h"
#include "frontend/QtMessageLoop.h"
#include "frontend/QtWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStart = 0x8100;
constexpr uint32_t kSecond = 0x8101;

// Writes one "after" into the log for each after-message step, so tests can see where that step
// falls between their own entries.
class LoggingApplication : public FPApplication {
public:
    std::string GetTitle() const override { return "Tarvex 2"; }
    void AfterMessage() override { log.push_back("after"); }
    // The hook runs before the base class's idle step, whose result is passed on unchanged.
    bool OnIdle(int32_t idleCount) override
    {
        if (onIdle) {
            onIdle();
        }
        return FPApplication::OnIdle(idleCount);
    }
    void On(uint32_t message, std::function<void()> handler)
    {
        SetThreadMessageHandler(message, [handler](const PlatformMessage&) { handler(); });
    }
    void Post(uint32_t message) { GetMessageLoop().PostThreadMessage(PlatformMessage{message, 0, 0}); }

    std::vector<std::string> log;
    std::function<void()> onIdle;
};

class CodeObserver : public FPObserver {
public:
    // Stops observing while this class is still whole. By the time the base destructor runs, codes
    // and onUpdate are gone and Update no longer reaches this class.
    ~CodeObserver() override { StopObserving(); }
    void Update(int32_t code, void*) override
    {
        // The code is stored before the hook is called, so a hook that counts the codes includes
        // the current one.
        codes.push_back(code);
        if (onUpdate) {
            onUpdate();
        }
    }
    std::vector<int32_t> codes;
    std::function<void()> onUpdate;
};

class NotifyingThread : public Thread {
public:
    NotifyingThread(FPSubject& subject, int32_t code) : subject_(subject), code_(code) {}
    // Ends the thread here and not in the base destructor, because Run is overridden in this class
    // and uses its members.
    ~NotifyingThread() override { Terminate(); }

protected:
    void Run() override { subject_.Notify(code_, nullptr); }

private:
    FPSubject& subject_;
    int32_t code_;
};

// The callers rely on the notification having been made when this returns: code 1 must be waiting
// before the thread for code 2 starts, or their order would be left to chance.
void NotifyFromAnotherThread(FPSubject& subject, int32_t code)
{
    NotifyingThread thread(subject, code);
    thread.Start();
    thread.Terminate();
}

// The order of the members matters. The application and argc are passed to the layer's
// constructor, so they come before it and are destroyed after it.
class QtMessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override { subject.Attach(&observer); }
    void TearDown() override { subject.Detach(&observer); }

    LoggingApplication application;
    int argc = 0;
    QtApplicationLayer layer{argc, nullptr, application};
    FPSubject subject;
    CodeObserver observer;
};

TEST_F(QtMessageLoopTest, ThreadMessagesArePumpedInOrderThenTheQuitMessageEndsTheLoop)
{
    application.On(kStart, [&] { application.log.push_back("start"); });
    application.On(kSecond, [&] {
        // The quit is posted from inside a handler, yet the message still gets its after-message
        // step, so the log ends with "after". The 4 comes back as Run's result.
        application.log.push_back("second");
        application.GetMessageLoop().PostQuitMessage(4);
    });
    application.Post(kStart);
    PostToUserInterfaceLoop(PlatformMessage{kSecond, 0, 0});
    EXPECT_EQ(application.Run(), 4);
    EXPECT_EQ(application.log, (std::vector<std::string>{"start", "after", "second", "after"}));
    EXPECT_FALSE(IsUserInterfaceLoopRunning());
}

TEST_F(QtMessageLoopTest, NotificationsFromAnotherThreadArriveAtTheIdleStepInOrder)
{
    // Both threads have notified before the handler looks at the codes, so finding none shows that
    // delivery waits for the loop and does not happen on the other thread.
    application.On(kStart, [&] {
        NotifyFromAnotherThread(subject, 1);
        NotifyFromAnotherThread(subject, 2);
        application.log.push_back(observer.codes.empty() ? "nothing yet" : "too early");
    });
    observer.onUpdate = [&] {
        // Quits at the second code, since quitting at the first could end the loop with the other
        // still waiting.
        if (observer.codes.size() == 2) {
            application.GetMessageLoop().PostQuitMessage(0);
        }
    };
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(observer.codes, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(application.log.front(), "nothing yet");
}

TEST_F(QtMessageLoopTest, NothingIsDeliveredWhileAModalDialogRuns)
{
    std::vector<std::string> seen;
    application.On(kStart, [&] {
        NotifyFromAnotherThread(subject, 1);
        QDialog dialog;
        // Give the dialog's loop time to take the wake-up and go idle.
        QTimer::singleShot(20, &dialog, [&] {
            seen.push_back(observer.codes.empty() ? "none in dialog" : "delivered in dialog");
            dialog.accept();
        });
        dialog.exec();
        seen.push_back(observer.codes.empty() ? "none after dialog" : "delivered in dialog");
    });
    observer.onUpdate = [&] { application.GetMessageLoop().PostQuitMessage(0); };
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"none in dialog", "none after dialog"}));
    EXPECT_EQ(observer.codes, (std::vector<int32_t>{1}));
}

TEST_F(QtMessageLoopTest, AModalLoopEndsWithItsResult)
{
    int result = 0;
    application.On(kStart, [&] {
        // Posted before the nested loop starts, because this handler is stuck in RunModalLoop
        // until the second message ends it. The 12 given to EndModalLoop becomes RunModalLoop's
        // result.
        application.Post(kSecond);
        result = application.GetMessageLoop().RunModalLoop();
        application.GetMessageLoop().PostQuitMessage(0);
    });
    application.On(kSecond, [&] { application.GetMessageLoop().EndModalLoop(12); });
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(result, 12);
}

TEST_F(QtMessageLoopTest, ATimerFiresUntilKilled)
{
    int fired = 0;
    // The timer message carries the timer's id in wParam. Killing the timer at the third firing
    // keeps the count at 3 while the loop winds down.
    application.SetThreadMessageHandler(kPlatformTimerMessage, [&](const PlatformMessage& message) {
        EXPECT_EQ(message.wParam, 3u);
        if (++fired == 3) {
            application.GetMessageLoop().KillTimer(3);
            application.GetMessageLoop().PostQuitMessage(0);
        }
    });
    application.GetMessageLoop().SetTimer(3, 1);
    application.Run();
    EXPECT_EQ(fired, 3);
}

// Writes into the application's own log, so key presses and after-message steps form a single
// sequence.
class KeyWidget : public QWidget {
public:
    explicit KeyWidget(std::vector<std::string>& log) : log_(log) {}

protected:
    void keyPressEvent(QKeyEvent*) override { log_.push_back("key"); }

private:
    std::vector<std::string>& log_;
};

TEST_F(QtMessageLoopTest, TheUsersInputIsFollowedByTheAfterMessageStep)
{
    KeyWidget widget(application.log);
    application.On(kStart, [&] {
        application.log.push_back("start");
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    });
    // Quits from the idle step and not from the key handler, because the "after" for the key is
    // logged only once that handler has returned. The size is checked first, as the log may hold
    // fewer than two entries at an early idle step.
    application.onIdle = [&] {
        const auto& log = application.log;
        if (log.size() >= 2 && log[log.size() - 2] == "key" && log.back() == "after") {
            application.GetMessageLoop().PostQuitMessage(0);
        }
    };
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(application.log, (std::vector<std::string>{"start", "after", "key", "after"}));
}

TEST(QtWindowTest, AWindowHandleGivesItsWidgetWhileTheWidgetLives)
{
    auto widget = std::make_unique<QWidget>();
    // The handle does not own the widget. Once the widget is destroyed the handle gives null, and
    // so does asking for the widget of a window of another kind or of no window.
    QtWindow window(widget.get());
    EXPECT_EQ(QtWindow::WidgetOf(&window), widget.get());
    PlatformWindow other;
    EXPECT_EQ(QtWindow::WidgetOf(&other), nullptr);
    EXPECT_EQ(QtWindow::WidgetOf(nullptr), nullptr);
    widget.reset();
    EXPECT_EQ(window.GetWidget(), nullptr);
}

TEST(QtDesktopTest, ReportsTheScreensColourDepth)
{
    EXPECT_GE(QtDesktop().GetColourDepth(), 16);
}

} // namespace
