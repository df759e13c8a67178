// The windowed program and the headless one play a two-player game together
// over TCP on this machine: one process each, since the game keeps
// process-wide state. The window's player hosts through its dialogs; the
// headless program joins, both play the sample battle ten minutes in
// lockstep, and their recordings replay to the same checksum. Two windowed
// programs play too: the test runs itself a second time as the joiner.
#include "GameWindowTestSupport.h"
#include "../headless/HeadlessProgramRun.h"

#include "app/GameEventThread.h"
#include "app/GameLog.h"
#include "app/GameStateChecksum.h"
#include "headless/HeadlessReport.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "foundation/FPContentFolders.h"
#include "net/GNMasterNetwork.h"
#include "net/GNSavedGamePassword.h"
#include "scenario/ScenScenario.h"
#include "shell/CheckPasswordDialog.h"
#include "shell/FGSurrenderDialog.h"
#include "shell/NewPasswordDialog.h"
#include "shell/GameMultiPlayerSession.h"
#include "shell/MultiplayerGameSetupDialog.h"
#include "shell/NetEventWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using game_window_test::AskForSpeed;
using game_window_test::LeaveGame;
using game_window_test::WhenModal;

constexpr auto kTwoPlayerWindowWait = std::chrono::minutes(5);
constexpr int kTwoPlayerWindowMinutes = 10;

std::string TwoPlayerLine(const std::string& text, const std::string& label)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(label + " *([^\n]*)\n")))
        return {};
    return match[1].str();
}

// Set in the environment of the test program's second run, the windowed
// joiner: "PORT FOLDER", the host's port and where the joiner leaves its
// recording and what its end-of-game report said.
constexpr const char* kWindowPeerSetting = "TARVEX_TWO_WINDOW_PEER";

// Each game minute's checksum of a replayed recording, in order.
using MinuteChecksums = std::vector<std::pair<std::uint32_t, std::int32_t>>;

MinuteChecksums ReplayMinuteChecksums(const std::filesystem::path& recording, HeadlessGame::Summary& summary)
{
    MinuteChecksums minutes;
    HeadlessGame::Settings settings;
    settings.recording = recording;
    settings.afterMinute = [&minutes](ScenScenario& scenario) {
        minutes.emplace_back(scenario.GetCurrentTime().GetMinutes(), ComputeGameStateChecksum());
    };
    if (!HeadlessGame().Replay(settings, summary))
        minutes.clear();
    return minutes;
}

QPushButton* DialogButton(QWidget* dialog, int id)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("control%1").arg(id));
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the action on each modal window that holds a line edit of that id
// (and none of the other, when given), until the action answers false.
void WhileModalsHold(int field, int without, std::function<bool(QWidget*)> action)
{
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, field, without, action, seen = QPointer<QWidget>()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        const auto holds = [modal](int id) {
            return modal->findChild<QLineEdit*>(QStringLiteral("control%1").arg(id)) != nullptr;
        };
        if (modal == nullptr || modal == seen || !holds(field) || (without != 0 && holds(without)))
            return;
        seen = modal;
        if (!action(modal)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void TypeIn(QWidget* dialog, int field, const char* text)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("control%1").arg(field))->setText(QString::fromLatin1(text));
}

// What the windowed joiner wrote (it writes its output to files).
std::string PeerSays(const std::filesystem::path& folder)
{
    return FileText(folder / "joiner-output.txt") + FileText(folder / "joiner-errors.txt");
}

class TwoPlayerWindowTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        // The main window's part of the network's events, as the program's
        // application takes them.
        m_mainTarget = std::make_unique<NetEventWindow>();
        game_window_test::ShellTest::SetUp();
    }
    void TearDown() override
    {
        game_window_test::ShellTest::TearDown();
        m_mainTarget.reset();
    }

    // Waits in the dialog's loop until the condition holds (false after 60 s).
    static bool Await(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, 60000);
    }

    // The game minutes the window's game has reached.
    std::uint32_t GameMinutes() const
    {
        const GameDocument* document = m_control->GetGameDocument();
        const GameEventThread* thread = document != nullptr ? document->GetEventThread() : nullptr;
        return thread != nullptr ? thread->GetRunState().gameMinutes : 0;
    }

    // The joiner of the surrender test, in the test program's second run:
    // joins the host, plays until the host's offer of surrender is seen,
    // accepts it from the surrender button's dialog, takes the end-of-game
    // report and leaves, then leaves its recording and the report's result
    // in the folder it was given.
    void PlaySurrenderJoiner(const std::string& setting)
    {
        std::istringstream words(setting);
        std::int32_t port = 0;
        std::string folder;
        words >> port >> folder;
        ASSERT_GT(port, 0) << setting;
        // The host reads neither output while the game runs: both go to
        // files, so that a full pipe never stops this program.
        ASSERT_NE(std::freopen((std::filesystem::path(folder) / "joiner-output.txt").c_str(), "w", stdout), nullptr);
        ASSERT_NE(std::freopen((std::filesystem::path(folder) / "joiner-errors.txt").c_str(), "w", stderr), nullptr);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        m_control->SetNetworkSessionHook([](GameMultiPlayerSession& session) {
            GameMultiPlayerSession::Prompts prompts;
            prompts.joinName = [](std::int32_t, std::string& address, std::string& name) {
                address = "127.0.0.1";
                name = "Ben";
                return true;
            };
            prompts.newPassword = [](const std::string&) { return std::string(); };
            session.SetPrompts(prompts);
        });
        m_control->StartNetworkGame(false, "", port);
        FGGameWindow* window = m_control->GetGameWindow();
        ASSERT_NE(window, nullptr);
        GameDocument* document = m_control->GetGameDocument();
        ASSERT_NE(document, nullptr);
        HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "second-player-plan.json").Send(*document);
        AskForSpeed(*window, 4);
        // The offer comes as the host's action, at a minute both machines
        // apply it; the game bar's button then asks to accept it.
        ASSERT_TRUE(QTest::qWaitFor([document] { return document->IsSurrenderOffered(); }, 120000));
        QPushButton* button = window->GetSurrenderButton();
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->text().contains("Accept"); }, 20000))
            << button->text().toStdString();
        std::string question;
        std::string confirm;
        WhenModal([&](QWidget* dialog) {
            question = dialog->findChild<QLabel*>("control1252")->text().toStdString();
            confirm = DialogButton(dialog, 1)->text().toStdString();
            dialog->grab().save(QString("%1/two-player-window-joiner-accept-surrender.png").arg(TARVEX_BUILD_FOLDER),
                                "PNG");
            DialogButton(dialog, 1)->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(question, "Are you sure you want to accept the enemy's offer to surrender?");
        EXPECT_EQ(confirm, "Accept Surrender");
        std::string result;
        WhenModal([&result, &folder](QWidget* report) {
            if (auto* label = report->findChild<QLabel*>("control1962"))
                result = label->text().toStdString();
            // The host leaves only once this game is over too.
            std::ofstream(std::filesystem::path(folder) / "joiner-over.txt") << result;
            DialogButton(report, 1)->click();
        });
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }, 120000));
        std::filesystem::copy_file(GameStateRecorder::GetDefaultRecordingPath(),
                                   std::filesystem::path(folder) / "joiner.tvr",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(std::filesystem::path(folder) / "joiner-result.txt") << result;
    }

    std::unique_ptr<NetEventWindow> m_mainTarget;
};

TEST_F(TwoPlayerWindowTest, TheWindowHostsTheHeadlessJoinerAndBothPlayTenMinutesAlike)
{
    std::unique_ptr<HeadlessProgramRun> joiner;
    QString history;
    m_control->SetNetworkSessionHook([&](GameMultiPlayerSession& session) {
        GameMultiPlayerSession::Prompts prompts;
        prompts.hostName = [](std::int32_t, std::string& name) {
            name = "Anna";
            return true;
        };
        prompts.newPassword = [](const std::string&) { return std::string(); };
        prompts.setup = [&, &session = session](MultiplayerGameSetupDialog& dialog) {
            dialog.SetFileChooser([](bool) -> std::optional<std::filesystem::path> {
                return std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Scenarios" / "Sample.tvs";
            });
            QTimer::singleShot(0, [&] {
                const auto* master = dynamic_cast<GNMasterNetwork*>(session.GetNetwork());
                ASSERT_NE(master, nullptr);
                joiner = std::make_unique<HeadlessProgramRun>(
                    std::vector<std::string>{"--join", "localhost:" + std::to_string(master->GetListeningPort()),
                                             "--name", "Ben", "--side", "Central Powers", "--minutes",
                                             std::to_string(kTwoPlayerWindowMinutes), "--record",
                                             (m_data.Path() / "joiner.rec").string(), "--plan",
                                             (std::filesystem::path(TARVEX_SAMPLE_SOURCE) /
                                              "second-player-plan.json")
                                                 .string()},
                    m_data.Path() / "joiner", kTwoPlayerWindowWait);
                auto* log = dialog.GetWindow()->findChild<QPlainTextEdit*>("control1524");
                const bool met = Await([&] { return log->toPlainText().contains("Ben has just logged on"); });
                EXPECT_TRUE(met) << joiner->GetText() << joiner->GetErrorText();
                if (!met) {
                    dialog.CloseCancel();
                    return;
                }
                dialog.GetWindow()->findChild<QPushButton*>("control1518")->click();
                auto* begin = dialog.GetWindow()->findChild<QPushButton*>("control1532");
                EXPECT_TRUE(Await([&] { return begin->isEnabled(); }));
                history = log->toPlainText();
                dialog.GetWindow()->grab().save(
                    QString("%1/two-player-window-host-setup.png").arg(TARVEX_BUILD_FOLDER), "PNG");
                begin->click();
            });
            return dialog.DoModal();
        };
        session.SetPrompts(prompts);
    });
    m_control->StartNetworkGame(true, "", 0);
    ASSERT_NE(joiner, nullptr);
    EXPECT_TRUE(history.contains("Ben has just logged on"));
    FGGameWindow* window = m_control->GetGameWindow();
    ASSERT_NE(window, nullptr) << joiner->GetText() << joiner->GetErrorText();
    GameDocument* document = m_control->GetGameDocument();
    ASSERT_NE(document, nullptr);
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json").Send(*document);
    AskForSpeed(*window, 4);
    // The joiner plays its minutes and leaves; the window's game then hears
    // it went. The window's loop runs meanwhile: it carries the host's side.
    const bool halted = QTest::qWaitFor(
        [this] {
            auto* session = m_control->GetNetworkSession();
            return session != nullptr && !session->GetHaltText().empty();
        },
        120000);
    EXPECT_TRUE(halted);
    EXPECT_EQ(m_control->GetNetworkSession()->GetHaltText(), GNServer::kOpponentLostText);
    const int exitCode = joiner->Wait();
    const std::string joined = joiner->GetText();
    EXPECT_EQ(exitCode, 0) << joined << joiner->GetErrorText();
    EXPECT_NE(joined.find("agreed on " + std::to_string(kTwoPlayerWindowMinutes) + " game minutes"),
              std::string::npos)
        << joined;
    const std::string checksum = TwoPlayerLine(joined, "Final checksum:");
    ASSERT_FALSE(checksum.empty()) << joined;
    window->grab().save(QString("%1/two-player-window-host-game.png").arg(TARVEX_BUILD_FOLDER), "PNG");
    LeaveGame(*window);
    ASSERT_TRUE(Await([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    // The window's recording holds the same game: at the joiner's last minute
    // it has the joiner's checksum.
    HeadlessGame::Settings settings;
    settings.recording = GameStateRecorder::GetDefaultRecordingPath();
    settings.minutes = kTwoPlayerWindowMinutes;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().Replay(settings, summary)) << summary.error;
    EXPECT_FALSE(summary.mismatch.has_value());
    EXPECT_EQ(HeadlessReport::FormatChecksum(summary.replay.finalChecksum), checksum);
}

TEST_F(TwoPlayerWindowTest, TheWindowJoinsAHeadlessHostChatsOverTheMapAndBothPlayTenMinutesAlike)
{
    HeadlessProgramRun host(
        {"--host", "--port", "0", "--name", "Anna", "--side", "Western Allies", "--minutes",
         std::to_string(kTwoPlayerWindowMinutes), "--record", (m_data.Path() / "host.rec").string(), "--plan",
         (std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json").string()},
        m_data.Path() / "host", kTwoPlayerWindowWait);
    ASSERT_TRUE(host.IsRunning());
    const std::string hosting = host.WaitFor("on port [0-9]+");
    ASSERT_FALSE(hosting.empty()) << host.GetText();
    const std::int32_t port = std::stoi(hosting.substr(hosting.rfind(' ') + 1));
    QString history;
    m_control->SetNetworkSessionHook([&](GameMultiPlayerSession& session) {
        GameMultiPlayerSession::Prompts prompts;
        prompts.joinName = [](std::int32_t, std::string& address, std::string& name) {
            address = "127.0.0.1";
            name = "Ben";
            return true;
        };
        prompts.newPassword = [](const std::string&) { return std::string(); };
        // The host starts the game once both hold the file and a side.
        prompts.setup = [&history](MultiplayerGameSetupDialog& dialog) {
            auto* log = dialog.GetWindow()->findChild<QPlainTextEdit*>("control1524");
            QObject::connect(log, &QPlainTextEdit::textChanged, [&history, log] { history = log->toPlainText(); });
            return dialog.DoModal();
        };
        session.SetPrompts(prompts);
    });
    m_control->StartNetworkGame(false, "", port);
    FGGameWindow* window = m_control->GetGameWindow();
    ASSERT_NE(window, nullptr) << host.GetText();
    EXPECT_TRUE(history.contains("Anna has just logged on")) << history.toStdString();
    GameDocument* document = m_control->GetGameDocument();
    ASSERT_NE(document, nullptr);
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "second-player-plan.json").Send(*document);
    // Enter over the map opens the chat line; the line sent comes back from
    // the host among the messages over the map.
    QWidget* view = window->GetMapView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Await([document] { return document->IsGameRunning(); }));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(MapMessages::IsChatTyping());
    QTest::keyClicks(view, "on my way");
    EXPECT_EQ(MapMessages::GetChatText(), "on my way");
    view->repaint();
    window->grab().save(QString("%1/two-player-window-joiner-chat-line.png").arg(TARVEX_BUILD_FOLDER), "PNG");
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(MapMessages::IsChatTyping());
    EXPECT_TRUE(Await([] {
        std::lock_guard lock(MapMessages::GetLock());
        int current = -1;
        for (const int slot : GetToolViewReports().GetVisible(3, current))
            if (GetToolViewReports().GetEntry(slot).text == "Ben : on my way")
                return true;
        return false;
    }));
    AskForSpeed(*window, 4);
    // The host plays its minutes and ends; the window's game hears it went.
    const bool halted = QTest::qWaitFor(
        [this] {
            auto* session = m_control->GetNetworkSession();
            return session != nullptr && !session->GetHaltText().empty();
        },
        120000);
    EXPECT_TRUE(halted);
    EXPECT_EQ(m_control->GetNetworkSession()->GetHaltText(), GameMultiPlayerSession::kHostLostText);
    const int exitCode = host.Wait();
    const std::string hosted = host.GetText();
    EXPECT_EQ(exitCode, 0) << hosted << host.GetErrorText();
    EXPECT_NE(hosted.find("agreed on " + std::to_string(kTwoPlayerWindowMinutes) + " game minutes"),
              std::string::npos)
        << hosted;
    const std::string checksum = TwoPlayerLine(hosted, "Final checksum:");
    ASSERT_FALSE(checksum.empty()) << hosted;
    LeaveGame(*window);
    ASSERT_TRUE(Await([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    HeadlessGame::Settings settings;
    settings.recording = GameStateRecorder::GetDefaultRecordingPath();
    settings.minutes = kTwoPlayerWindowMinutes;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().Replay(settings, summary)) << summary.error;
    EXPECT_FALSE(summary.mismatch.has_value());
    EXPECT_EQ(HeadlessReport::FormatChecksum(summary.replay.finalChecksum), checksum);
}

// Two windowed programs: this one hosts, its second run joins. The host
// offers surrender from the game bar; the joiner's window shows the offer
// and its surrender dialog in the accepting mode, and accepting ends the
// game on both machines at the same minute with the same result, every game
// minute's checksum alike.
TEST_F(TwoPlayerWindowTest, SurrenderOfferedByOneWindowAndAcceptedByTheOtherEndsBothGamesAlike)
{
    if (const char* peer = std::getenv(kWindowPeerSetting)) {
        PlaySurrenderJoiner(peer);
        return;
    }
    const std::filesystem::path shared = m_data.Path() / "peer";
    std::filesystem::create_directories(shared);
    std::unique_ptr<HeadlessProgramRun> joiner;
    m_control->SetNetworkSessionHook([&](GameMultiPlayerSession& session) {
        GameMultiPlayerSession::Prompts prompts;
        prompts.hostName = [](std::int32_t, std::string& name) {
            name = "Anna";
            return true;
        };
        prompts.newPassword = [](const std::string&) { return std::string(); };
        prompts.setup = [&, &session = session](MultiplayerGameSetupDialog& dialog) {
            dialog.SetFileChooser([](bool) -> std::optional<std::filesystem::path> {
                return std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Scenarios" / "Sample.tvs";
            });
            QTimer::singleShot(0, [&] {
                const auto* master = dynamic_cast<GNMasterNetwork*>(session.GetNetwork());
                ASSERT_NE(master, nullptr);
                const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
                joiner = std::make_unique<HeadlessProgramRun>(
                    std::vector<std::string>{"--gtest_filter=TwoPlayerWindowTest." + test},
                    m_data.Path() / "joiner", kTwoPlayerWindowWait, std::filesystem::read_symlink("/proc/self/exe"),
                    std::vector<std::string>{std::string(kWindowPeerSetting) + "=" +
                                             std::to_string(master->GetListeningPort()) + " " + shared.string()});
                auto* log = dialog.GetWindow()->findChild<QPlainTextEdit*>("control1524");
                const bool met = Await([&] { return log->toPlainText().contains("Ben has just logged on"); });
                EXPECT_TRUE(met) << PeerSays(shared);
                if (!met) {
                    dialog.CloseCancel();
                    return;
                }
                dialog.GetWindow()->findChild<QPushButton*>("control1518")->click();
                auto* begin = dialog.GetWindow()->findChild<QPushButton*>("control1532");
                EXPECT_TRUE(Await([&] { return begin->isEnabled(); }));
                begin->click();
            });
            return dialog.DoModal();
        };
        session.SetPrompts(prompts);
    });
    m_control->StartNetworkGame(true, "", 0);
    ASSERT_NE(joiner, nullptr);
    FGGameWindow* window = m_control->GetGameWindow();
    ASSERT_NE(window, nullptr) << PeerSays(shared);
    GameDocument* document = m_control->GetGameDocument();
    ASSERT_NE(document, nullptr);
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json").Send(*document);
    ASSERT_TRUE(Await([document] { return document->IsGameRunning(); }));
    const std::uint32_t start = GameMinutes();
    AskForSpeed(*window, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return GameMinutes() >= start + 3; }, 120000))
        << PeerSays(shared);

    // The offer, confirmed in the surrender dialog's offering mode.
    std::string confirm;
    WhenModal([&confirm](QWidget* dialog) {
        confirm = DialogButton(dialog, 1)->text().toStdString();
        DialogButton(dialog, 1)->click();
    });
    QTest::mouseClick(window->GetSurrenderButton(), Qt::LeftButton);
    EXPECT_EQ(confirm, "Surrender");
    // The offer lapses after an hour of game time: at the second speed
    // (under a second of ours a game minute) the other player has most of a
    // minute to take it, and the minutes until the accepted surrender ends
    // the game pass in seconds, where the slowest speed took most of a minute.
    AskForSpeed(*window, 2);
    std::string result;
    WhenModal([&result, &shared](QWidget* report) {
        if (auto* label = report->findChild<QLabel*>("control1962")) {
            result = label->text().toStdString();
        } else {
            // Some other question came first: say which.
            result = "not the report but \"" + report->windowTitle().toStdString() + "\":";
            for (const QLabel* text : report->findChildren<QLabel*>())
                result += " " + text->text().toStdString();
        }
        // Leaving now would cut the joiner off before its own game is over.
        EXPECT_TRUE(QTest::qWaitFor([&shared] { return std::filesystem::exists(shared / "joiner-over.txt"); },
                                    120000));
        report->grab().save(QString("%1/two-player-window-host-surrendered.png").arg(TARVEX_BUILD_FOLDER), "PNG");
        DialogButton(report, 1)->click();
    });
    // The joiner accepts; the game ends on this machine too, its report's
    // OK leaves it.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }, 120000))
        << PeerSays(shared);
    const int exitCode = joiner->Wait();
    ASSERT_EQ(exitCode, 0) << PeerSays(shared);
    const std::string joinerResult = FileText(shared / "joiner-result.txt");
    EXPECT_NE(result.find("Defeat"), std::string::npos) << result << "\n" << FileText(GetGameLog().GetPath());
    EXPECT_NE(joinerResult.find("Victory"), std::string::npos) << joinerResult;

    // Both recordings replay, minute by minute, to the same checksums and
    // the same end: the host's side surrendered on both machines.
    HeadlessGame::Summary hostSummary;
    const MinuteChecksums hostMinutes =
        ReplayMinuteChecksums(GameStateRecorder::GetDefaultRecordingPath(), hostSummary);
    ASSERT_FALSE(hostMinutes.empty()) << hostSummary.error;
    HeadlessGame::Summary joinerSummary;
    const MinuteChecksums joinerMinutes = ReplayMinuteChecksums(shared / "joiner.tvr", joinerSummary);
    ASSERT_FALSE(joinerMinutes.empty()) << joinerSummary.error;
    EXPECT_TRUE(hostSummary.replayMatched);
    EXPECT_TRUE(joinerSummary.replayMatched);
    EXPECT_EQ(hostMinutes, joinerMinutes);
    EXPECT_GE(hostMinutes.size(), 3u);
    EXPECT_TRUE(hostSummary.replay.gameOver);
    EXPECT_EQ(hostSummary.replay.endMinutes, joinerSummary.replay.endMinutes);
    EXPECT_EQ(hostSummary.replay.finalChecksum, joinerSummary.replay.finalChecksum);
    EXPECT_EQ(hostSummary.replay.sides, joinerSummary.replay.sides);
    bool surrendered = false;
    for (const HeadlessGame::SideStanding& side : hostSummary.replay.sides)
        surrendered = surrendered || side.surrenderState == 2;
    EXPECT_TRUE(surrendered);
}

// A saved two-player game goes on only once its player gives the password
// again: the window joins a headless host, sets its password in the new
// password dialog, and the host saves the game; resumed from that file, the
// window asks; a wrong password is refused and asked again with nothing
// lost, and the right one goes on from the saved minute, both machines
// agreeing on every minute.
TEST_F(TwoPlayerWindowTest, ASavedGameGoesOnOnlyWithThePasswordTheWindowsPlayerSet)
{
    const std::filesystem::path annasPassword = m_data.Path() / "anna.txt";
    std::ofstream(annasPassword) << "Arnhem 44\n";
    const std::filesystem::path saved = m_data.Path() / "half-way.tvg";
    const auto hostArguments = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments{"--host", "--port", "0", "--name", "Anna", "--side", "Western Allies",
                                           "--password-file", annasPassword.string(), "--minutes", "3"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    m_control->SetNetworkSessionHook([](GameMultiPlayerSession& session) {
        GameMultiPlayerSession::Prompts prompts;
        prompts.joinName = [](std::int32_t, std::string& address, std::string& name) {
            address = "127.0.0.1";
            name = "Ben";
            return true;
        };
        session.SetPrompts(prompts);
    });
    // Plays the window's part until the host has played its minutes.
    // The game minutes the window's game opened at.
    std::uint32_t openedAt = 0;
    const auto playUntilTheHostEnds = [&](HeadlessProgramRun& host) {
        ASSERT_TRUE(host.IsRunning());
        const std::string hosting = host.WaitFor("on port [0-9]+");
        ASSERT_FALSE(hosting.empty()) << host.GetText() << host.GetErrorText();
        m_control->StartNetworkGame(false, "", std::stoi(hosting.substr(hosting.rfind(' ') + 1)));
        FGGameWindow* window = m_control->GetGameWindow();
        ASSERT_NE(window, nullptr) << host.GetText() << host.GetErrorText();
        openedAt = GameMinutes();
        AskForSpeed(*window, 4);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                auto* session = m_control->GetNetworkSession();
                return session != nullptr && !session->GetHaltText().empty();
            },
            120000));
        ASSERT_EQ(host.Wait(), 0) << host.GetText() << host.GetErrorText();
        EXPECT_NE(host.GetText().find("agreed on 3 game minutes"), std::string::npos) << host.GetText();
        LeaveGame(*window);
        ASSERT_TRUE(Await([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    };

    // The first game: the password is typed twice in its dialog.
    int newPasswordDialogs = 0;
    WhileModalsHold(NewPasswordDialog::kConfirmationField, 0, [&newPasswordDialogs](QWidget* dialog) {
        ++newPasswordDialogs;
        TypeIn(dialog, NewPasswordDialog::kPasswordField, "Kleve 45");
        TypeIn(dialog, NewPasswordDialog::kConfirmationField, "Kleve 45");
        DialogButton(dialog, 1)->click();
        return false;
    });
    {
        HeadlessProgramRun host(hostArguments({"--save", saved.string()}), m_data.Path() / "host",
                                kTwoPlayerWindowWait);
        ASSERT_NO_FATAL_FAILURE(playUntilTheHostEnds(host));
        EXPECT_NE(host.GetText().find("Saved:            " + saved.string()), std::string::npos) << host.GetText();
    }
    EXPECT_EQ(newPasswordDialogs, 1);
    const std::uint32_t firstStart = openedAt;
    const std::string savedBytes = FileText(saved);
    ASSERT_FALSE(savedBytes.empty());
    // The joiner holds its copy of the file among its saved games.
    const std::filesystem::path copy = FPContentFolders::GetFolder("Saved Games") / saved.filename();
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(saved, copy, std::filesystem::copy_options::overwrite_existing);

    // Resumed: a wrong password, then the right one.
    std::vector<std::string> captions;
    bool keptWhileAsked = false;
    WhileModalsHold(CheckPasswordDialog::kPasswordField, NewPasswordDialog::kConfirmationField,
                    [&](QWidget* dialog) {
                        captions.push_back(dialog->windowTitle().toStdString());
                        const bool first = captions.size() == 1;
                        if (!first)
                            keptWhileAsked = FileText(copy) == savedBytes && FileText(saved) == savedBytes &&
                                             m_control->GetGameWindow() == nullptr;
                        TypeIn(dialog, CheckPasswordDialog::kPasswordField, first ? "Kleve 44" : "Kleve 45");
                        DialogButton(dialog, 1)->click();
                        return first;
                    });
    m_alert.texts.clear();
    HeadlessProgramRun host(hostArguments({"--scenario", saved.string()}), m_data.Path() / "host-again",
                            kTwoPlayerWindowWait);
    ASSERT_NO_FATAL_FAILURE(playUntilTheHostEnds(host));
    EXPECT_EQ(captions.size(), 2u);
    EXPECT_TRUE(keptWhileAsked) << "the saved game was changed or started before the right password";
    EXPECT_EQ(m_alert.texts, std::vector<std::string>{GNSavedGamePassword::kInvalidText});
    EXPECT_EQ(openedAt, firstStart + 3) << "the game goes on from the saved minute";
    EXPECT_NE(host.GetText().find("Game time:        17 Sep 1944 05:06"), std::string::npos) << host.GetText();
    // The window's recording holds the resumed minutes: at the host's last
    // one it has the host's checksum.
    const std::string checksum = TwoPlayerLine(host.GetText(), "Final checksum:");
    ASSERT_FALSE(checksum.empty()) << host.GetText();
    HeadlessGame::Settings settings;
    settings.recording = GameStateRecorder::GetDefaultRecordingPath();
    settings.until = FPDateTime::FromMinutes(openedAt + 3);
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().Replay(settings, summary)) << summary.error;
    EXPECT_FALSE(summary.mismatch.has_value());
    EXPECT_EQ(summary.replay.endMinutes, openedAt + 3);
    EXPECT_EQ(HeadlessReport::FormatChecksum(summary.replay.finalChecksum), checksum);
}

} // namespace
