#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPNotificationQueue.h"
#include "foundation/FPScriptedFileDialog.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "frontend/FGWorkingWindow.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/PlatformMessageLoop.h"
#include "platform/TempFolder.h"
#include "shell/CGameControl.h"
#include "shell/FGGameControlsDialog.h"
#include "shell/FGGameTimeControl.h"
#include "shell/FGGameWindow.h"
#include "shell/StartupWindow.h"
#include "shell/Win32GameDocument.h"
#include "app/GameStateRecorder.h"
#include "map/Map.h"
#include "mapview/Win32MapView.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenPodDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Runs the Qt loop until the condition holds or the limit passes.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

using game_window_test::WhenModal;

void ChooseFirstScenario(QWidget* chooser)
{
    auto* list = chooser->findChild<QListWidget*>("control1548");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    chooser->findChild<QPushButton*>("control1")->click();
}

void BeginScenario(QWidget* setup)
{
    auto* begin = setup->findChild<QPushButton*>("control1");
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->text(), "Begin Scenario");
    EXPECT_EQ(setup->windowTitle(), "New Scenario Options");
    begin->click();
}

class GameFlowTest : public game_window_test::ShellTest
{
protected:
    // NEW, the chooser's first scenario, the set-up's Begin: the game window.
    void StartNewGame()
    {
        WhenModal([](QWidget* chooser) {
            ChooseFirstScenario(chooser);
            WhenModal(BeginScenario);
        });
        m_control->OnCommand(CGameControl::kNewGame);
        ASSERT_TRUE(WaitFor([this] { return m_control->GetGameWindow() != nullptr && m_control->GetStartScreen() == nullptr; }));
    }
};

TEST_F(GameFlowTest, ANewGameRunsAndLeavingItComesBackToTheStartScreenForASecondGame)
{
    for (int game = 0; game < 2; ++game) {
        StartNewGame();
        GameDocument* document = m_control->GetGameDocument();
        ASSERT_NE(document, nullptr);
        GameEventThread* thread = document->GetEventThread();
        ASSERT_NE(thread, nullptr);
        const std::uint32_t start = thread->GetRunState().gameMinutes;
        game_window_test::AskForSpeed(*m_control->GetGameWindow(), 4);
        ASSERT_TRUE(WaitFor([thread, start] { return thread->GetRunState().gameMinutes >= start + 3; }));
        FGGameTimeControl* clock = m_control->GetGameWindow()->GetControlsDialog()->GetClock();
        clock->Refresh();
        EXPECT_FALSE(clock->text().isEmpty());
        game_window_test::LeaveGame(*m_control->GetGameWindow());
        ASSERT_TRUE(WaitFor([this] { return m_control->GetStartScreen() != nullptr && m_control->GetGameWindow() == nullptr; }));
        EXPECT_FALSE(m_control->IsGameOpen());
    }
    // No window is left over: the main window holds the start screen only.
    // (The children are told apart by their own classes, which Qt's casts do not know.)
    const auto count = [this](auto* kind) {
        int found = 0;
        for (QWidget* child : m_control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            found += dynamic_cast<decltype(kind)>(child) != nullptr ? 1 : 0;
        return found;
    };
    EXPECT_TRUE(WaitFor([&] { return count(static_cast<FGGameWindow*>(nullptr)) == 0; }));
    EXPECT_EQ(count(static_cast<StartupWindow*>(nullptr)), 1);
    // Nor any dialog or window besides the main window.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(window == m_control.data() || !window->isVisible()) << window->objectName().toStdString();
}

// The main window resized as soon as a new game's window is up, while the
// start screen it replaced still waits for its close: the game's window
// takes the new size, at the smallest size offered and a full-HD one.
TEST_F(GameFlowTest, TheGameWindowTakesAResizeMadeAsItOpens)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ASSERT_NE(game_window_test::StartFirstScenario(*m_control), nullptr);
        m_control->resize(size);
        QApplication::processEvents();
        ASSERT_NE(m_control->GetGameWindow(), nullptr);
        EXPECT_EQ(m_control->GetGameWindow()->size(), size);
        game_window_test::LeaveGame(*m_control->GetGameWindow());
        ASSERT_TRUE(WaitFor([this] { return m_control->GetStartScreen() != nullptr && m_control->GetGameWindow() == nullptr; }));
    }
}

// Runs the open game a few minutes, pauses it, and gives back the minute reached.
std::uint32_t RunAFewMinutes(CGameControl& control)
{
    GameEventThread* thread = control.GetGameDocument()->GetEventThread();
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    game_window_test::AskForSpeed(*control.GetGameWindow(), 4);
    EXPECT_TRUE(WaitFor([thread, start] { return thread->GetRunState().gameMinutes >= start + 3; }));
    game_window_test::AskForSpeed(*control.GetGameWindow(), 0);
    EXPECT_TRUE(WaitFor([thread] { return thread->GetRunState().speed == 0; }));
    return thread->GetRunState().gameMinutes;
}

void LeaveGame(CGameControl& control)
{
    game_window_test::LeaveGame(*control.GetGameWindow());
    ASSERT_TRUE(WaitFor([&control] { return control.GetStartScreen() != nullptr && control.GetGameWindow() == nullptr; }));
}

TEST_F(GameFlowTest, ASavedGameLoadsFromTheStartScreenWhereItWasSaved)
{
    StartNewGame();
    const std::uint32_t reached = RunAFewMinutes(*m_control);
    const std::filesystem::path saved = m_data.Path() / "Mine.tvg";
    ASSERT_TRUE(m_control->GetGameDocument()->SaveGameAs(saved));
    LeaveGame(*m_control);

    m_files.AddAnswer(saved.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_NE(m_control->GetGameWindow(), nullptr) << (m_alert.texts.empty() ? "" : m_alert.texts.front());
    GameDocument* document = m_control->GetGameDocument();
    EXPECT_EQ(document->GetEventThread()->GetRunState().gameMinutes, reached);
    EXPECT_EQ(static_cast<Win32GameDocument*>(document)->GetTitle(), "Mine.tvg");
    // The player's file is not the one the game writes into.
    EXPECT_NE(document->GetScenarioDatabase().GetPath(), saved.string());
    // The game saved away from the content is drawn on its ground: the map
    // keeps its art folder, and no tile cache lies beside the saved file.
    Win32MapView* view = m_control->GetGameWindow()->GetMapView();
    ASSERT_NE(view, nullptr);
    ScenScenario* scenario = document->GetScenario();
    ASSERT_TRUE(scenario != nullptr && scenario->GetMap() != nullptr);
    const FPSize<std::int32_t> size = scenario->GetMap()->GetSize();
    view->ZoomToCentreOn(2, FPPoint<std::int32_t>(size.cx / 2, size.cy / 2));
    view->Invalidate();
    const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    std::int64_t black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            black += qGray(picture.pixel(x, y)) < 16 ? 1 : 0;
    EXPECT_LT(black * 4, static_cast<std::int64_t>(picture.width()) * picture.height()) << black;
    LeaveGame(*m_control);
}

TEST_F(GameFlowTest, ARecordingReplaysFromTheStartScreen)
{
    StartNewGame();
    const std::uint32_t reached = RunAFewMinutes(*m_control);
    LeaveGame(*m_control);

    m_files.AddAnswer(GameStateRecorder::GetDefaultRecordingPath().string());
    WhenModal([](QWidget* setup) {
        // The recorded choices are shown and cannot be changed.
        EXPECT_FALSE(setup->findChild<QWidget*>("control1519")->isEnabled());
        EXPECT_FALSE(setup->findChild<QWidget*>("control1555")->isEnabled());
        setup->findChild<QPushButton*>("control1")->click();
    });
    m_control->OnCommand(CGameControl::kReplay);
    ASSERT_NE(m_control->GetGameWindow(), nullptr) << (m_alert.texts.empty() ? "" : m_alert.texts.front());
    EXPECT_EQ(m_files.GetRequests().back().title, "Choose a recorded game to replay");
    // It plays to the recording's end and stops there, saying so.
    FGGameWindow* window = m_control->GetGameWindow();
    game_window_test::AskForSpeed(*window, 4);
    ASSERT_TRUE(WaitFor([window] { return !window->GetStatusText().isEmpty(); }));
    EXPECT_NE(window->GetStatusText().indexOf("every tick matched"), -1) << window->GetStatusText().toStdString();
    EXPECT_EQ(m_control->GetGameDocument()->GetEventThread()->GetRunState().gameMinutes, reached);
    LeaveGame(*m_control);
}

// REPLAY of the recording left behind, its set-up begun, at the fastest
// speed, until the window says why the replay stopped: that text, which the
// message (told: the alerts for a replay that went wrong, the notices for
// one that matched) gives as well, and the other kind does not.
std::string ReplayToItsStop(CGameControl& control, game_window_test::NoAlert& alert,
                            const game_window_test::NoAlert& untold, FPScriptedFileDialog& files)
{
    files.AddAnswer(GameStateRecorder::GetDefaultRecordingPath().string());
    WhenModal([](QWidget* setup) {
        // A replay says so, and nothing in it can be changed.
        EXPECT_EQ(setup->windowTitle(), "Replay");
        auto* begin = setup->findChild<QPushButton*>("control1");
        EXPECT_EQ(begin->text(), "Begin Replay");
        EXPECT_FALSE(setup->findChild<QWidget*>("control1555")->isEnabled());
        begin->click();
    });
    control.OnCommand(CGameControl::kReplay);
    FGGameWindow* window = control.GetGameWindow();
    EXPECT_NE(window, nullptr) << (alert.texts.empty() ? "" : alert.texts.front());
    if (window == nullptr)
        return {};
    bool titled = false;
    for (const QLabel* label : window->findChildren<QLabel*>())
        titled = titled || label->text().startsWith("Replay: ");
    EXPECT_TRUE(titled) << "the window says it shows a replay";
    game_window_test::AskForSpeed(*window, 4);
    EXPECT_TRUE(WaitFor([window] { return !window->GetStatusText().isEmpty(); }));
    // The message comes up too, once.
    EXPECT_TRUE(WaitFor([&alert] { return !alert.texts.empty(); }, 5000));
    const std::string status = window->GetStatusText().toStdString();
    EXPECT_EQ(alert.texts.size(), 1u);
    EXPECT_TRUE(untold.texts.empty()) << untold.texts.front();
    if (!alert.texts.empty()) {
        EXPECT_EQ(alert.texts.back(), status);
    }
    return status;
}

TEST_F(GameFlowTest, AGameContinuedFromASaveReplaysToItsEndAndTheWindowSaysSo)
{
    StartNewGame();
    RunAFewMinutes(*m_control);
    const std::filesystem::path saved = m_data.Path() / "Mine.tvg";
    ASSERT_TRUE(m_control->GetGameDocument()->SaveGameAs(saved));
    LeaveGame(*m_control);
    m_files.AddAnswer(saved.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_NE(m_control->GetGameWindow(), nullptr);
    const std::uint32_t reached = RunAFewMinutes(*m_control);
    LeaveGame(*m_control);
    ASSERT_TRUE(m_alert.texts.empty()) << m_alert.texts.front();

    const std::string verdict = ReplayToItsStop(*m_control, m_info, m_alert, m_files);
    EXPECT_NE(verdict.find("every tick matched"), std::string::npos) << verdict;
    // It stopped where the recorded game stopped, not before it and not live after it.
    GameEventThread* thread = m_control->GetGameDocument()->GetEventThread();
    EXPECT_EQ(thread->GetRunState().gameMinutes, reached);
    LeaveGame(*m_control);
}

// Stands in for the program's message loop as the simulation thread sees
// it: running, so the thread waits for the window to take its
// notifications. Only the test's own waits deliver them, as the program
// delivers them at its top level alone, never under a modal dialog.
class TopLevelDeliveryLoop final : public PlatformMessageLoop
{
public:
    TopLevelDeliveryLoop()
    {
        SetRunning(true);
        SetUserInterfaceLoop(this);
    }
    ~TopLevelDeliveryLoop() override
    {
        WithdrawAsUserInterfaceLoop();
        SetRunning(false);
    }
    TopLevelDeliveryLoop(const TopLevelDeliveryLoop&) = delete;
    TopLevelDeliveryLoop& operator=(const TopLevelDeliveryLoop&) = delete;
    void PostThreadMessage(const PlatformMessage&) override {}
    void PostQuitMessage(int) override {}
    int Run(PlatformLoopClient&) override { return -1; }
    int RunModalLoop() override { return -1; }
    void EndModalLoop(int) override {}
    void SetTimer(std::uint32_t, std::uint32_t) override {}
    void KillTimer(std::uint32_t) override {}
};

// A game the player surrendered ends inside its recording: its replay ends
// the game at the same minute, and the window says the replay matched before
// the end report comes up, as the headless replay of the file does. (Under
// the report the simulation thread waits for the window, so its loop has
// not ended when the report comes.)
TEST_F(GameFlowTest, AGameEndedBySurrenderReplaysToItsEndAndTheWindowSaysSoBeforeTheReport)
{
    StartNewGame();
    RunAFewMinutes(*m_control);
    FGGameWindow* window = m_control->GetGameWindow();
    GameEventThread* thread = m_control->GetGameDocument()->GetEventThread();
    const auto button = [](QWidget* dialog, int id) {
        return dialog->findChild<QPushButton*>(QStringLiteral("control%1").arg(id));
    };
    WhenModal([button](QWidget* question) { button(question, 1)->click(); });
    QTest::mouseClick(window->GetSurrenderButton(), Qt::LeftButton);
    std::uint32_t ended = 0;
    WhenModal([&ended, thread, button](QWidget* report) {
        ended = thread->GetRunState().gameMinutes;
        button(report, 1)->click();
    });
    ASSERT_TRUE(WaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }, 60000));
    ASSERT_GT(ended, 0u);
    ASSERT_TRUE(m_alert.texts.empty()) << m_alert.texts.front();

    TopLevelDeliveryLoop loop;
    m_files.AddAnswer(GameStateRecorder::GetDefaultRecordingPath().string());
    WhenModal([](QWidget* setup) { setup->findChild<QPushButton*>("control1")->click(); });
    m_control->OnCommand(CGameControl::kReplay);
    window = m_control->GetGameWindow();
    ASSERT_NE(window, nullptr) << (m_alert.texts.empty() ? "" : m_alert.texts.front());
    thread = m_control->GetGameDocument()->GetEventThread();
    std::string statusAtReport;
    std::vector<std::string> alertsAtReport;
    std::uint32_t replayEnded = 0;
    bool reported = false;
    WhenModal([&, thread, button](QWidget* report) {
        statusAtReport = m_control->GetGameWindow()->GetStatusText().toStdString();
        alertsAtReport = m_info.texts;
        replayEnded = thread->GetRunState().gameMinutes;
        reported = true;
        button(report, 1)->click();
    });
    game_window_test::AskForSpeed(*window, 4);
    ASSERT_TRUE(WaitFor(
        [&reported] {
            DeliverPendingUpdates();
            return reported;
        },
        60000))
        << "the replayed game never ended";
    EXPECT_EQ(replayEnded, ended);
    EXPECT_NE(statusAtReport.find("every tick matched"), std::string::npos) << statusAtReport;
    ASSERT_EQ(alertsAtReport.size(), 1u) << "a matched replay's notice";
    EXPECT_EQ(alertsAtReport.front(), statusAtReport);
    ASSERT_TRUE(WaitFor([this] {
        DeliverPendingUpdates();
        return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen();
    }));
    EXPECT_EQ(m_info.texts.size(), 1u) << "the verdict is given once";
    EXPECT_TRUE(m_alert.texts.empty()) << m_alert.texts.front();
}

// A recording spoilt after the game: the replay stops where it goes wrong and
// the window says what the headless replay would.
struct SpoiltRecording
{
    const char* name;
    // Changes the recording's bytes; the last record before the closing
    // record is the last tick's checksum (tag, value).
    std::function<void(std::string&)> spoil;
    const char* verdict;
};

class SpoiltRecordingTest : public GameFlowTest, public ::testing::WithParamInterface<SpoiltRecording>
{
};

TEST_P(SpoiltRecordingTest, TheReplayStopsAndTheWindowSaysWhy)
{
    StartNewGame();
    RunAFewMinutes(*m_control);
    LeaveGame(*m_control);
    const std::filesystem::path recording = GameStateRecorder::GetDefaultRecordingPath();
    std::string bytes;
    {
        std::ifstream in(recording, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t lastChecksum = bytes.size() - GameStateRecorder::kClosingRecordSize - 8;
    ASSERT_GT(bytes.size(), 64u);
    ASSERT_EQ(bytes[lastChecksum], static_cast<char>(GameStateRecorder::kTagChecksum));
    GetParam().spoil(bytes);
    std::ofstream(recording, std::ios::binary | std::ios::trunc) << bytes;

    const std::string verdict = ReplayToItsStop(*m_control, m_alert, m_info, m_files);
    EXPECT_NE(verdict.find(GetParam().verdict), std::string::npos) << verdict;
    // The window as the player sees it when the replay stops.
    QApplication::processEvents();
    const std::string shot = std::string(TARVEX_BUILD_FOLDER) + "/replay-stopped-" + GetParam().name + ".png";
    EXPECT_TRUE(m_control->grab().toImage().save(QString::fromStdString(shot), "PNG")) << shot;
    LeaveGame(*m_control);
}

std::size_t LastChecksumRecord(const std::string& bytes)
{
    return bytes.size() - GameStateRecorder::kClosingRecordSize - 8;
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, SpoiltRecordingTest,
    ::testing::Values(
        SpoiltRecording{"ChecksumChanged", [](std::string& bytes) { bytes[LastChecksumRecord(bytes) + 4] ^= 0x5a; },
                        "MISMATCH at tick"},
        SpoiltRecording{"CutInTheLastRecord",
                        [](std::string& bytes) { bytes.resize(LastChecksumRecord(bytes) + 6); }, "ENDS EARLY"},
        SpoiltRecording{"UnknownTag", [](std::string& bytes) { bytes[LastChecksumRecord(bytes)] = 77; },
                        "DAMAGED"}),
    [](const ::testing::TestParamInfo<SpoiltRecording>& info) { return info.param.name; });

// The working window as the player sees it, recording each status it
// showed, whether it was up, and whether the game window was there yet.
class RecordingWorkingWindow final : public FGWorkingWindow
{
public:
    struct Step
    {
        std::string text;
        std::string status;
        bool shown = false;
        bool gameWindowUp = false;
    };

    explicit RecordingWorkingWindow(CGameControl& control) : m_control(&control) {}

    void SetStatus(const char* status) override
    {
        FGWorkingWindow::SetStatus(status);
        QDialog* dialog = GetDialog();
        steps.push_back({GetTextLine()->text().toStdString(), status, dialog->isVisible(),
                         m_control && m_control->GetGameWindow() != nullptr});
        pictures.push_back(dialog->grab().toImage());
    }

    std::vector<Step> steps;
    std::vector<QImage> pictures;

private:
    QPointer<CGameControl> m_control;
};

// The percentage a status ends with, " (NN%)"; -1 without one.
int PercentOf(const std::string& status)
{
    const std::size_t open = status.rfind(" (");
    if (open == std::string::npos || status.size() < open + 4 || status.substr(status.size() - 2) != "%)")
        return -1;
    return std::atoi(status.c_str() + open + 2);
}

// From the chooser's OK to the game window, the working window is up and
// says how far the load got, also in the stretch after the set-up's Begin
// (where a large scenario spends most of its time).
TEST_F(GameFlowTest, ANewGameShowsTheWorkingWindowWithItsProgressUntilTheGameWindowIsUp)
{
    RecordingWorkingWindow working(*m_control);
    SetWorkingWindowImp(&working);
    WhenModal([](QWidget* chooser) {
        ChooseFirstScenario(chooser);
        // The set-up by its title: the working window is modal too.
        auto* timer = new QTimer();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->windowTitle() == "New Scenario Options") {
                timer->stop();
                timer->deleteLater();
                BeginScenario(modal);
            }
        });
        timer->start();
    });
    m_control->OnCommand(CGameControl::kNewGame);
    const bool started = WaitFor([this] { return m_control->GetGameWindow() != nullptr; });
    SetWorkingWindowImp(nullptr);
    ASSERT_TRUE(started);
    // Gone once the game window is up.
    EXPECT_EQ(working.GetDialog(), nullptr);
    // The scenario's load, then the game's start after the set-up, each with
    // its percentage rising, shown before the game window was there.
    std::vector<std::vector<int>> percents;
    std::string text;
    for (const RecordingWorkingWindow::Step& step : working.steps) {
        SCOPED_TRACE(step.text + " / " + step.status);
        EXPECT_TRUE(step.shown);
        EXPECT_FALSE(step.gameWindowUp);
        const int percent = PercentOf(step.status);
        if (percent < 0)
            continue;
        if (percents.empty() || step.text != text)
            percents.emplace_back();
        text = step.text;
        percents.back().push_back(percent);
    }
    ASSERT_EQ(percents.size(), 2u) << "the load and the start each show their progress";
    for (const std::vector<int>& stage : percents) {
        ASSERT_GE(stage.size(), 2u);
        EXPECT_TRUE(std::is_sorted(stage.begin(), stage.end()) && stage.front() < stage.back());
    }
    // The picture of the last step, looked at: the window, its text, the
    // status with its percentage.
    ASSERT_FALSE(working.pictures.empty());
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/working-window-starting-game.png";
    EXPECT_TRUE(working.pictures.back().save(QString::fromStdString(file), "PNG")) << file;
    LeaveGame(*m_control);
}

TEST_F(GameFlowTest, CancellingTheChooserKeepsTheStartScreenWithoutAMessage)
{
    WhenModal([](QWidget* chooser) { chooser->findChild<QPushButton*>("control2")->click(); });
    m_control->OnCommand(CGameControl::kNewGame);
    EXPECT_NE(m_control->GetStartScreen(), nullptr);
    EXPECT_TRUE(m_control->GetStartScreen()->isVisible());
    EXPECT_TRUE(m_alert.texts.empty());
    EXPECT_FALSE(m_control->IsGameOpen());
}

TEST_F(GameFlowTest, ASavedGameThatCannotBeOpenedGivesItsMessageAndTheStartScreenStays)
{
    const std::filesystem::path broken = m_data.Path() / "Broken.tvg";
    std::ofstream(broken) << "this is no saved game";
    m_files.AddAnswer(broken.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_EQ(m_alert.texts.size(), 1u);
    EXPECT_EQ(m_alert.texts.front(), "This is not a valid Tarvex 2 scenario!");
    EXPECT_EQ(m_files.GetRequests().front().title, "Choose a saved game to play");
    EXPECT_NE(m_control->GetStartScreen(), nullptr);
    EXPECT_TRUE(m_control->GetStartScreen()->isVisible());
    EXPECT_FALSE(m_control->IsGameOpen());
}

TEST_F(GameFlowTest, QuitClosesTheMainWindowAndAboutShowsTheTitle)
{
    WhenModal([](QWidget* about) {
        // The about box with its scrolling credits.
        EXPECT_EQ(about->objectName(), "dialog1990");
        EXPECT_NE(about->findChild<QWidget*>("credits"), nullptr);
        static_cast<QDialog*>(about)->accept();
    });
    m_control->OnCommand(CGameControl::kAbout);
    m_control->setAttribute(Qt::WA_DeleteOnClose);
    m_control->OnCommand(CGameControl::kQuit);
    EXPECT_TRUE(WaitFor([this] { return m_control.isNull(); }));
}

TEST_F(GameFlowTest, HostingFromTheCommandLineAsksTheNameOverTheStartScreenAndACancelKeepsIt)
{
    delete m_control.data();
    m_control = new CGameControl();
    std::string asked;
    WhenModal([&asked](QWidget* dialog) {
        asked = dialog->objectName().toStdString();
        static_cast<QDialog*>(dialog)->reject();
    });
    m_control->StartSession(true, true, "", 1944);
    ASSERT_TRUE(WaitFor([&asked] { return !asked.empty(); }));
    EXPECT_EQ(asked, "dialog1986");
    EXPECT_TRUE(WaitFor([this] { return m_control->GetNetworkSession() == nullptr; }));
    EXPECT_NE(m_control->GetStartScreen(), nullptr);
    EXPECT_FALSE(m_control->IsGameOpen());
}

// The real program under a virtual X server: a picture of its start screen
// goes to the build folder.
TEST(ProgramUnderXvfbTest, TheStartScreenShowsAndIsSaved)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    TempFolder home;
    const std::string shot = std::string(TARVEX_BUILD_FOLDER) + "/start-screen.png";
    std::filesystem::remove(shot);
    const std::string command = "env -u QT_QPA_PLATFORM XDG_DATA_HOME='" + (home.Path() / "data").string() +
                                "' XDG_CONFIG_HOME='" + (home.Path() / "config").string() +
                                "' XDG_RUNTIME_DIR='" + home.Path().string() +
                                "' xvfb-run -a -s '-screen 0 1280x720x24' sh -c '\"" TARVEX_PROGRAM
                                "\" /resolution debug & p=$!; \"" TARVEX_SCREEN_GRAB "\" \"" + shot +
                                "\" 30; r=$?; kill $p; wait $p; exit $r' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    QImage picture(QString::fromStdString(shot));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1280, 720));
}
} // namespace
