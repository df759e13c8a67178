// The windowed program and the headless one play a two-player game together
// over TCP on this machine: one process each, since the game keeps
// process-wide state. The window's player hosts through its dialogs; the
// headless program joins, both play the sample battle ten minutes in
// lockstep, and their recordings replay to the same checksum.
#include "GameWindowTestSupport.h"
#include "../headless/HeadlessProgramRun.h"

#include "headless/HeadlessReport.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "net/GNMasterNetwork.h"
#include "shell/GameMultiPlayerSession.h"
#include "shell/MultiplayerGameSetupDialog.h"
#include "shell/NetEventWindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <memory>
#include <regex>
#include <string>

namespace
{
using game_window_test::AskForSpeed;
using game_window_test::LeaveGame;

constexpr auto kTwoPlayerWindowWait = std::chrono::minutes(5);
constexpr int kTwoPlayerWindowMinutes = 10;

std::string TwoPlayerLine(const std::string& text, const std::string& label)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(label + " *([^\n]*)\n")))
        return {};
    return match[1].str();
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

} // namespace
