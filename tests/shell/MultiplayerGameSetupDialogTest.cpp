// The game set-up dialog of a two-player game, run against a host and a
// joiner of this process that meet over TCP on this machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "foundation/FPAlertImp.h"
#include "foundation/FPApplication.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPHeadlessWorkingWindow.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "frontend/QtWindow.h"
#include "frontend/Win32MessageBox.h"
#include "net/GNMasterNetwork.h"
#include "net/GNServerGameSetupManager.h"
#include "net/GNSlaveNetwork.h"
#include "net/KXControl.h"
#include "net/NetEvent.h"
#include "net/NetEventQueue.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"
#include "shell/GameMultiPlayerSession.h"
#include "shell/MultiplayerGameSetupDialog.h"
#include "shell/NetEventWindow.h"

#include <QMessageBox>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace
{
class SetupTestApplication final : public FPApplication
{
public:
    std::string GetTitle() const override { return "Tarvex 2"; }
};

// Takes the place of the message boxes, so that no test stops at one and the texts can be compared
// afterwards. Each text is copied, so the caller's pointer is not kept.
class SetupRecordingAlert final : public FPAlertImp
{
public:
    void Show(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// Steps run in turn inside the dialog's loop, each once its condition
// holds; the dialog is cancelled when a step waits too long.
class SetupScript
{
public:
    // The condition is asked again at every tick of the timer until it holds, so it should only
    // look and change nothing. The action runs once. The name appears in the failure message when
    // the wait is too long.
    struct Step
    {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> action;
    };

    void Add(const char* name, std::function<bool()> ready, std::function<void()> action)
    {
        m_steps.push_back({name, std::move(ready), std::move(action)});
    }

    // Only starts the timer and returns, so it is called just before DoModal, whose loop makes the
    // timer tick. The script and the dialog are held by reference and must both outlive that loop.
    void Run(KXWidgetDialog& dialog)
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(10);
        m_started = std::chrono::steady_clock::now();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, &dialog] {
            if (m_next >= m_steps.size()) {
                m_timer->stop();
                return;
            }
            // This refers into the list of steps and is still in use while the action runs, so all
            // steps have to be added before the script is run. Adding one from inside an action
            // could move the list.
            Step& step = m_steps[m_next];
            if (step.ready()) {
                // The script moves on before the action is called, because an action may run the
                // event loop itself or close the dialog. The clock restarts here too, so the time
                // an action takes counts towards the twenty seconds of the next step.
                ++m_next;
                m_started = std::chrono::steady_clock::now();
                step.action();
            } else if (std::chrono::steady_clock::now() - m_started > std::chrono::seconds(20)) {
                // A step that never becomes ready must also end the dialog, otherwise DoModal
                // would keep the whole test run waiting. m_next stays where it is, so Finished
                // returns false as well.
                ADD_FAILURE() << "waited too long for: " << step.name;
                m_timer->stop();
                dialog.CloseCancel();
            }
        });
        m_timer->start();
    }

    // True once the last action has been started, even if that action closed the dialog and the
    // timer never ticked again. It says nothing about checks that failed within the steps.
    bool Finished() const { return m_next == m_steps.size(); }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    std::unique_ptr<QTimer> m_timer;
    std::chrono::steady_clock::time_point m_started;
};

// Every test starts with a host named Anna who is already listening, with the test content as
// content root and with recorded alerts. Tests that need the second player call JoinAsBen when it
// suits them.
class MultiplayerGameSetupDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
        // The content root is shared by the whole process, so the old one is kept and put back in
        // TearDown.
        m_previousRoot = FPContentFolders::GetContentRoot();
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        FPContentFolders::SetUserDataRoot(m_data.Path());
        SetAlertImp(FPAlertKind::Alert, &m_alert);
        SetAlertImp(FPAlertKind::Info, &m_info);
        // The main window's part: the network's events outside the dialog.
        m_mainTarget = std::make_unique<NetEventWindow>();
        // Port 0 lets the system pick a free port, so tests do not collide with other programs.
        // The joiner has to ask the host for the real number.
        m_master = std::make_unique<GNMasterNetwork>(0, "127.0.0.1");
        std::string error;
        // When this fails, the test body is skipped but TearDown still runs, so TearDown has to
        // cope with members that were never set.
        ASSERT_TRUE(m_master->Host("Anna", error)) << error;
    }
    void TearDown() override
    {
        // The order matters: first the networks end, then the loop runs for 50 ms so that events
        // they left behind are handled, and only then does the window that receives them go. The
        // alerts are unhooked because they are members of this fixture.
        m_slave.reset();
        m_master.reset();
        QTest::qWait(50);
        m_mainTarget.reset();
        SetAlertImp(FPAlertKind::Alert, nullptr);
        SetAlertImp(FPAlertKind::Info, nullptr);
        FPContentFolders::SetContentRoot(m_previousRoot);
        FPSettingsStore::Install(nullptr);
    }

    void JoinAsBen()
    {
        m_slave = std::make_unique<GNSlaveNetwork>("127.0.0.1", m_master->GetListeningPort());
        std::string error;
        // A failure here leaves only this function, and the caller goes on. In a script the next
        // step would then wait for Ben in vain and run into the time limit.
        ASSERT_TRUE(m_slave->Join("Ben", error)) << error;
    }

    static std::filesystem::path Sample()
    {
        return std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Scenarios" / "Sample.tvs";
    }

    // Looks the control up by type and by its "control" name, and gives null when either does not
    // fit. Asking for QWidget finds the control whatever its kind, which Shown makes use of.
    template <class Widget>
    static Widget* Find(MultiplayerGameSetupDialog& dialog, int id)
    {
        return dialog.GetWindow()->findChild<Widget*>(QString("control%1").arg(id));
    }
    static QString Text(MultiplayerGameSetupDialog& dialog, int id)
    {
        return QString::fromStdString(dialog.GetControl(id)->GetControlText());
    }
    static bool Shown(MultiplayerGameSetupDialog& dialog, int id)
    {
        // isVisibleTo asks whether the control would be seen if the dialog's window were shown.
        // The answer thus tells of the control and the panels it lies in, not of the window
        // itself.
        return Find<QWidget>(dialog, id)->isVisibleTo(dialog.GetWindow());
    }
    static bool HistoryHas(MultiplayerGameSetupDialog& dialog, const char* line)
    {
        return Text(dialog, MultiplayerGameSetupDialog::kChatHistory).contains(line);
    }

    TempFolder m_data;
    std::filesystem::path m_previousRoot;
    SetupRecordingAlert m_alert;
    SetupRecordingAlert m_info;
    std::unique_ptr<NetEventWindow> m_mainTarget;
    std::unique_ptr<GNMasterNetwork> m_master;
    std::unique_ptr<GNSlaveNetwork> m_slave;
};

TEST_F(MultiplayerGameSetupDialogTest, TheHostMeetsTheJoinerChatsChoosesTheSampleSwapsSidesAndSeesItGo)
{
    using Dialog = MultiplayerGameSetupDialog;
    // Held by pointer so that the dialog can be destroyed before the end of the test, while the
    // main window it has to give back still exists.
    auto owned = std::make_unique<Dialog>(*m_master, nullptr);
    Dialog& dialog = *owned;
    // A fixed address makes the list the same on every machine. With a single entry the label
    // takes its text for one address, and the row is selected from the start.
    dialog.SetAddressSource([] { return std::vector<std::string>{"192.168.1.5"}; });
    dialog.SetFileChooser([](bool savedGame) -> std::optional<std::filesystem::path> {
        if (savedGame)
            return std::nullopt;
        return Sample();
    });
    FPDateTime start;
    // Choosing a file ends in a real offer on the host's network, so the scenario goes the same
    // way as in a game session.
    dialog.SetScenarioLoader([this, &start](const std::filesystem::path& path, bool saved, std::string& error) {
        return GameMultiPlayerSession::Offer(*m_master, path, saved, start, error);
    });
    SetupScript script;
    // Filled in the step "ready" and compared in the next one. They live outside the steps because
    // each step is a function of its own that runs at a later tick.
    QString ownCommand;
    QString otherCommand;
    script.Add("the dialog", [&] { return dialog.GetWindow()->isVisible(); }, [&] {
        EXPECT_FALSE(Find<QPushButton>(dialog, Dialog::kBeginGame)->isEnabled());
        // With neither a scenario nor a second player, both reasons are listed, in this order, and
        // the status text shows them with a blank line between. Begin stays disabled until both
        // are gone.
        EXPECT_EQ(dialog.GetReasons(), (std::vector<std::string>{GNServerGameSetupManager::kNoScenarioText,
                                                                 GNServerGameSetupManager::kWaitingText}));
        EXPECT_EQ(Text(dialog, Dialog::kStatusText).toStdString(),
                  std::string(GNServerGameSetupManager::kNoScenarioText) + "\n\n" +
                      GNServerGameSetupManager::kWaitingText);
        EXPECT_EQ(Text(dialog, Dialog::kAddressLabel), Dialog::kOneAddressText);
        auto* list = Find<QListWidget>(dialog, Dialog::kAddressList);
        // A fatal check leaves only this step's function. JoinAsBen below would then be skipped,
        // and the script would end at the time limit of the next step.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(Shown(dialog, Dialog::kAddressList));
        EXPECT_FALSE(Shown(dialog, Dialog::kOtherName));
        EXPECT_EQ(Text(dialog, Dialog::kPlayerName), "Anna");
        // The window's own check: a message box shown now belongs to it.
        EXPECT_EQ(Win32MessageBox::Build(QMessageBox::Critical, QMessageBox::Ok, "x")->parentWidget(),
                  dialog.GetWindow());
        JoinAsBen();
    });
    script.Add("Ben logs on", [&] { return HistoryHas(dialog, "Ben has just logged on"); }, [&] {
        EXPECT_TRUE(Shown(dialog, Dialog::kOtherName));
        EXPECT_EQ(Text(dialog, Dialog::kOtherName), "Ben");
        EXPECT_FALSE(Shown(dialog, Dialog::kAddressList));
        EXPECT_FALSE(Shown(dialog, Dialog::kCopyAddress));
        m_slave->SendChat(-2, "hello from Ben");
    });
    script.Add("Ben's line", [&] { return HistoryHas(dialog, "Ben : hello from Ben"); }, [&] {
        auto* entry = Find<QLineEdit>(dialog, Dialog::kChatEntry);
        entry->setFocus();
        QTest::keyClicks(entry, "hi Ben");
        // Return in the chat entry has to send the line and empty the field without closing the
        // dialog, since the later steps need it open. The line itself is awaited in the next step.
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_TRUE(entry->text().isEmpty());
    });
    script.Add("Anna's line", [&] { return HistoryHas(dialog, "Anna : hi Ben"); },
               [&] { Find<QPushButton>(dialog, Dialog::kChooseScenario)->click(); });
    script.Add("ready", [&] { return Find<QPushButton>(dialog, Dialog::kBeginGame)->isEnabled(); }, [&] {
        EXPECT_EQ(Text(dialog, Dialog::kStatusText), GNServerGameSetupManager::kReadyText);
        // The texts are noted before the click below, so that the next step can tell that the two
        // have changed places.
        ownCommand = Find<QPushButton>(dialog, Dialog::kPlayerCommand)->text();
        otherCommand = Find<QPushButton>(dialog, Dialog::kOtherCommand)->text();
        EXPECT_NE(ownCommand, "-");
        EXPECT_NE(otherCommand, "-");
        EXPECT_NE(ownCommand, otherCommand);
        EXPECT_FALSE(Text(dialog, ScenarioSetupDialog::kTitleText).isEmpty());
        // The host's options are its own to change.
        EXPECT_TRUE(Find<QRadioButton>(dialog, ScenarioSetupDialog::kHistoricalWeather)->isEnabled());
        Find<QPushButton>(dialog, Dialog::kPlayerCommand)->click();
    });
    script.Add("the sides swapped",
               [&] { return Find<QPushButton>(dialog, Dialog::kPlayerCommand)->text() != ownCommand; }, [&] {
                   EXPECT_EQ(Find<QPushButton>(dialog, Dialog::kPlayerCommand)->text(), otherCommand);
                   // The step's condition watches only the player's own button, so the other one
                   // may still lack its new text at this moment. The wait runs the event loop for
                   // up to five seconds until it follows.
                   EXPECT_TRUE(QTest::qWaitFor(
                       [&] { return Find<QPushButton>(dialog, Dialog::kOtherCommand)->text() == ownCommand; },
                       5000));
                   for (const QSize size : {QSize(1024, 700), QSize(1400, 900)}) {
                       dialog.GetWindow()->resize(size);
                       QApplication::processEvents();
                       dialog.GetWindow()->grab().save(
                           QString("%1/multiplayer-setup-dialog-host-%2.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()),
                           "PNG");
                   }
                   // Ben leaves only after the pictures are taken, since his name and the enabled
                   // Begin button vanish with him.
                   m_slave->Leave();
               });
    script.Add("Ben goes", [&] { return HistoryHas(dialog, "Ben has disconnected"); }, [&] {
        // The dialog must return to the state of a host alone: the joiner's name is hidden, the
        // addresses are back, Begin is disabled and the other user's id is -1.
        EXPECT_FALSE(Shown(dialog, Dialog::kOtherName));
        EXPECT_FALSE(Find<QPushButton>(dialog, Dialog::kBeginGame)->isEnabled());
        EXPECT_TRUE(Shown(dialog, Dialog::kAddressList));
        EXPECT_EQ(dialog.GetOtherUserId(), -1);
        Find<QPushButton>(dialog, KXDialog::kCancelButton)->click();
    });
    SetupTestApplication application;
    QWidget main;
    QtWindow mainHandle(&main);
    // Set before DoModal, so that the checks below can tell the dialog's window from this one and
    // see this one put back.
    FPApplication::SetMainWindow(&mainHandle);
    script.Run(dialog);
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_TRUE(script.Finished());
    // The dialog owns the message boxes until it goes.
    EXPECT_EQ(QtWindow::WidgetOf(FPApplication::GetMainWindow()), dialog.GetWindow());
    // The dialog has to go before mainHandle. Locals are destroyed in reverse order, so without
    // this line the dialog, declared first, would outlive the main window it gives back.
    owned.reset();
    EXPECT_EQ(FPApplication::GetMainWindow(), &mainHandle);
    // The text after the check is evaluated only on failure, when the list has at least one entry,
    // so front is not called on an empty list.
    EXPECT_TRUE(m_alert.texts.empty()) << m_alert.texts.front();
    FPApplication::SetMainWindow(nullptr);
}

// Before the host has chosen anything the scenario's half of the set-up
// tells each player what comes there, from its top: no blank strip over the
// title, no rows of empty boxes for sides not known yet.
TEST_F(MultiplayerGameSetupDialogTest, BeforeAScenarioIsChosenTheScenarioPanelSaysWhatToDo)
{
    using Dialog = MultiplayerGameSetupDialog;
    auto owned = std::make_unique<Dialog>(*m_master, nullptr);
    Dialog& dialog = *owned;
    dialog.SetAddressSource([] { return std::vector<std::string>{"192.168.1.5", "127.0.0.1"}; });
    SetupScript script;
    script.Add("the dialog", [&] { return dialog.GetWindow()->isVisible(); }, [&] {
        // The same checks run at two heights, 700 and 900, because a layout that spreads spare
        // room over its rows could pass at one and fail at the other.
        for (const QSize size : {QSize(1024, 700), QSize(1400, 900)}) {
            dialog.GetWindow()->resize(size);
            QApplication::processEvents();
            const auto* title = Find<QLabel>(dialog, ScenarioSetupDialog::kTitleText);
            const auto* description = Find<QLabel>(dialog, ScenarioSetupDialog::kDescriptionText);
            EXPECT_TRUE(title->text().contains("Choose")) << title->text().toStdString();
            EXPECT_TRUE(description->text().contains("Choose Scenario")) << description->text().toStdString();
            // The title stands at the top of its column and the
            // description right under it, whatever the dialog's height.
            const QRect titleBox = title->geometry();
            const QRect descriptionBox = description->geometry();
            const QRect players = Find<QWidget>(dialog, Dialog::kPlayerName)->parentWidget()->geometry();
            EXPECT_LE(titleBox.top(), players.top() + 10) << size.width();
            // The bottom of a QRect is its last row of pixels, so a title at the top 0 with a
            // height of 30 ends at 29. A description that starts at 41 gives 12 and still passes,
            // which is a gap of 11 pixels.
            EXPECT_LE(descriptionBox.top() - titleBox.bottom(), 12) << size.width();
            // The whole title shows.
            EXPECT_GE(titleBox.width(), title->fontMetrics().horizontalAdvance(title->text()) / 2);
            EXPECT_GE(titleBox.height(), title->heightForWidth(titleBox.width()));
            for (const int side : {0, 1}) {
                EXPECT_FALSE(Shown(dialog, ScenarioSetupDialog::kSideReinforcementCombo[side]));
                EXPECT_FALSE(Shown(dialog, ScenarioSetupDialog::kSideSupplyCombo[side]));
            }
            dialog.GetWindow()->grab().save(QString("%1/multiplayer-setup-dialog-host-no-scenario-%2.png")
                                                .arg(TARVEX_BUILD_FOLDER)
                                                .arg(size.width()),
                                            "PNG");
        }
        Find<QPushButton>(dialog, Dialog::kChooseScenario)->click();
    });
    // The supply box of the second side was hidden in the step before, so its appearance is the
    // sign that the sample has reached the panel.
    script.Add("the sample", [&] { return Shown(dialog, ScenarioSetupDialog::kSideSupplyCombo[1]); }, [&] {
        EXPECT_EQ(Text(dialog, ScenarioSetupDialog::kTitleText), "The Bridge at Vellin");
        EXPECT_TRUE(Shown(dialog, ScenarioSetupDialog::kSideReinforcementCombo[0]));
        EXPECT_FALSE(Text(dialog, ScenarioSetupDialog::kSideSupplyName[1]).isEmpty());
        Find<QPushButton>(dialog, KXDialog::kCancelButton)->click();
    });
    // Set after the steps were added, which is early enough, since no step runs before DoModal.
    dialog.SetFileChooser([](bool) -> std::optional<std::filesystem::path> { return Sample(); });
    FPDateTime start;
    dialog.SetScenarioLoader([this, &start](const std::filesystem::path& path, bool saved, std::string& error) {
        return GameMultiPlayerSession::Offer(*m_master, path, saved, start, error);
    });
    SetupTestApplication application;
    QWidget main;
    QtWindow mainHandle(&main);
    FPApplication::SetMainWindow(&mainHandle);
    script.Run(dialog);
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_TRUE(script.Finished());
    owned.reset();
    FPApplication::SetMainWindow(nullptr);
}

TEST_F(MultiplayerGameSetupDialogTest, TheJoinerSeesTheHostsChoiceLockedAndAHostThatGoesEndsTheSetUp)
{
    using Dialog = MultiplayerGameSetupDialog;
    FPDateTime start;
    std::string error;
    // The host makes the offer before Ben joins, so the joiner's dialog must pick up a choice that
    // already exists and not just changes made later.
    ASSERT_TRUE(GameMultiPlayerSession::Offer(*m_master, Sample(), false, start, error)) << error;
    JoinAsBen();
    Dialog dialog(*m_slave, nullptr);
    bool addressesAsked = false;
    dialog.SetAddressSource([&addressesAsked] {
        addressesAsked = true;
        return std::vector<std::string>{"10.0.0.2", "10.0.0.3"};
    });
    SetupScript script;
    // The host's name, the panel and the player's own side need not appear at the same moment, so
    // the step waits until all three are there.
    script.Add("the host's scenario", [&] {
        return Shown(dialog, Dialog::kOtherName) && Shown(dialog, ScenarioSetupDialog::kSideSupplyCombo[0]) &&
               Find<QPushButton>(dialog, Dialog::kPlayerCommand)->text() != "-";
    }, [&] {
        EXPECT_EQ(Text(dialog, Dialog::kOtherName), "Anna");
        EXPECT_FALSE(Find<QPushButton>(dialog, Dialog::kPlayerCommand)->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dialog, Dialog::kOtherCommand)->isEnabled());
        EXPECT_FALSE(Shown(dialog, Dialog::kChooseScenario));
        EXPECT_FALSE(Shown(dialog, Dialog::kChooseSavedGame));
        EXPECT_FALSE(Find<QPushButton>(dialog, Dialog::kBeginGame)->isEnabled());
        EXPECT_TRUE(Text(dialog, Dialog::kStatusText).isEmpty());
        EXPECT_FALSE(Shown(dialog, Dialog::kAddressList));
        // The panel follows the host: the joiner cannot change it.
        EXPECT_FALSE(Find<QRadioButton>(dialog, ScenarioSetupDialog::kHistoricalWeather)->isEnabled());
        dialog.GetWindow()->grab().save(
            QString("%1/multiplayer-setup-dialog-joiner.png").arg(TARVEX_BUILD_FOLDER), "PNG");
        // No later step closes the dialog. It has to notice by itself that the host has gone, show
        // the message and end DoModal with false.
        m_master.reset();
    });
    script.Run(dialog);
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_TRUE(script.Finished());
    // The joiner's dialog asks for the addresses too, although its list stays hidden.
    EXPECT_TRUE(addressesAsked);
    EXPECT_EQ(m_info.texts, std::vector<std::string>{Dialog::kDisconnectedText});
}

// The set-up's event window wakes on the network's events and handles them
// on this thread; once it is gone its wake-ups are the main window's again,
// and an event it left queued is handled there, not lost nor sent to it.
class SetupCountingEvent final : public NetEvent
{
public:
    // Keeps a reference to the test's list, so the list must outlive every event that is still
    // queued.
    explicit SetupCountingEvent(std::vector<std::thread::id>& handled) : m_handled(handled) {}
    void Dispatch() override
    {
        m_handled.push_back(std::this_thread::get_id());
        // The event frees itself, so it must have been made with new, whoever dispatches it must
        // no longer own it, and nothing may touch its members after this line.
        delete this;
    }

private:
    std::vector<std::thread::id>& m_handled;
};

TEST_F(MultiplayerGameSetupDialogTest, TheEventWindowHandlesEventsOnThisThreadAndHandsBackTheRestWhenItGoes)
{
    std::vector<std::thread::id> handled;
    {
        NetEventWindow window;
        EXPECT_EQ(GetNetEventTarget().window, &window);
        EXPECT_EQ(GetNetEventTarget().message, kNetEventSetupWindowMessage);
        // Posted from another thread, so the recorded thread id shows that the handling moved to
        // this one. The join comes before the loop runs again, which means that posting must not
        // wait for the event to be handled.
        std::thread poster([&handled] { PostNetEvent(std::make_unique<SetupCountingEvent>(handled)); });
        poster.join();
        EXPECT_TRUE(QTest::qWaitFor([&handled] { return handled.size() == 1; }, 5000));
        // Posted, but the window goes before its loop looks.
        PostNetEvent(std::make_unique<SetupCountingEvent>(handled));
    }
    EXPECT_EQ(GetNetEventTarget().window, m_mainTarget.get());
    // The count goes from 1 to 2 only if the event left behind is handled through the main target.
    // It runs on this thread, as the loop below checks.
    EXPECT_TRUE(QTest::qWaitFor([&handled] { return handled.size() == 2; }, 5000));
    for (const std::thread::id id : handled)
        EXPECT_EQ(id, std::this_thread::get_id());
    // Left by an exception, the window still gives the target back.
    try {
        NetEventWindow window;
        throw std::runtime_error("the set-up failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetNetEventTarget().window, m_mainTarget.get());
}

// A host that does not answer: the player hears so, with the working window
// up while the connection is tried, and the join dialog comes again.
TEST_F(MultiplayerGameSetupDialogTest, AHostThatRefusesShowsTheMessageAndTheJoinDialogAgain)
{
    // A port nobody listens on: this host's, once it has stopped.
    const std::int32_t deadPort = m_master->GetListeningPort();
    // The port has to be read before this line, since the host that knows it is gone afterwards.
    m_master.reset();
    FPHeadlessWorkingWindow working;
    SetWorkingWindowImp(&working);
    GameMultiPlayerSession session(false);
    int asked = 0;
    GameMultiPlayerSession::Prompts prompts;
    // Answers in place of the join dialog. The first call gives true and lets the attempt go
    // ahead; the second gives false, which is the player giving up. An answer that stayed true
    // would have the session try again after each refusal.
    prompts.joinName = [&asked](std::int32_t, std::string& host, std::string& name) {
        host = "127.0.0.1";
        name = "Ben";
        return ++asked == 1;
    };
    session.SetPrompts(prompts);
    EXPECT_FALSE(session.Start(nullptr, "127.0.0.1", deadPort));
    // Unhooked right after use, because the working window is a local of this test.
    SetWorkingWindowImp(nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m_alert.texts, std::vector<std::string>{GNSlaveNetwork::kConnectFailedText});
    // One attempt means one Show, one title with its text, and one Hide. The second asking adds
    // nothing, as it was declined before any connection was tried.
    const std::vector<std::string> expected = {"Show", std::string("Title:") + GameMultiPlayerSession::kJoiningTitle +
                                                           "|" + GameMultiPlayerSession::kConnectingText,
                                               "Hide"};
    EXPECT_EQ(working.GetCalls(), expected);
    EXPECT_EQ(session.GetNetwork(), nullptr);
}

} // namespace
