/*
 * Turns a command line into one run of the game and an exit code. Help, a parse error and a
 * meeting without a two-player game return before any game is set up. Otherwise the options are
 * copied into the game's settings, up to three plan files are loaded, and callbacks are hooked to
 * the game before it plays, replays or runs as a two-player game. The run fills a summary, which
 * gives both the printed report and the exit code. Progress and report share one output stream, so
 * the progress line has to be ended before the report is written.
 */
#include "headless/HeadlessProgram.h"

#include "app/GameDocument.h"
#include "content/ContentError.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessFiles.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessMeeting.h"
#include "headless/HeadlessNetGame.h"
#include "headless/HeadlessOptions.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessReport.h"
#include "net/GNSinglePlayerGameLink.h"

#include <unistd.h>

#include <chrono>
#include <ostream>

namespace
{
// On a terminal one line is rewritten in place; otherwise a plain line is
// written now and then, so a log stays readable.
class HeadlessProgress
{
public:
    HeadlessProgress(std::ostream& out, bool terminal) : m_out(out), m_terminal(terminal) {}

    // Called for each progress report of the game. The caller need not limit the rate: the
    // terminal branch overwrites its own line, and the other branch drops reports that come too
    // soon.
    void Show(const HeadlessGame::Progress& progress)
    {
        const std::string line = HeadlessReport::FormatProgress(progress);
        if (m_terminal) {
            // A carriage return does not erase, so a shorter line is padded with blanks over the
            // rest of the longer one. After 40 characters, a line of 36 gets 4 blanks.
            m_out << '\r' << line << std::string(m_lastLength > line.size() ? m_lastLength - line.size() : 0, ' ');
            // A finished pass keeps its line.
            m_lastLength = progress.finished ? 0 : line.size();
            // There is no newline until the pass is finished, so the flush is what makes the
            // unfinished line appear.
            m_out << (progress.finished ? "\n" : "") << std::flush;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // A line is due at the end of a pass, on a change between live and replay, or two seconds
        // after the last one. Reports of one pass at 0.0, 0.5 and 2.1 seconds print the first and
        // the third.
        if (progress.finished || progress.replay != m_lastReplay || now - m_lastPrinted >= std::chrono::seconds(2)) {
            m_out << line << '\n' << std::flush;
            m_lastPrinted = now;
            m_lastReplay = progress.replay;
        }
    }

    // Moves off a line left unfinished, as when a run stops midway, so that the next text starts
    // on its own line. After a finished pass the length is already 0 and nothing is written.
    void End()
    {
        if (m_terminal && m_lastLength > 0)
            m_out << '\n';
        m_lastLength = 0;
    }

private:
    std::ostream& m_out;
    bool m_terminal;
    std::size_t m_lastLength = 0;
    // Starts as true so that the first report of a live pass counts as a change and prints at
    // once.
    bool m_lastReplay = true;
    std::chrono::steady_clock::time_point m_lastPrinted{};
};
} // namespace

int HeadlessProgram::Run(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err, bool terminal)
{
    return Run(program, arguments, contentRoot, out, err, terminal, Seams{});
}

int HeadlessProgram::Run(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err, bool terminal,
                         const Seams& seams)
{
    HeadlessOptions options;
    switch (options.Parse(arguments)) {
    case HeadlessOptions::Outcome::Help:
        out << HeadlessOptions::GetUsage(program);
        return 0;
    case HeadlessOptions::Outcome::Error:
        err << program << ": " << options.GetError() << "\n"
            << "Try '" << program << " --help' for the options.\n";
        return 2;
    case HeadlessOptions::Outcome::Run:
        break;
    }

    // A meeting alone needs neither content nor plans, so it returns its own exit code here. With
    // a two-player game the same host, address, port and player name are handed to that game
    // further down.
    if (options.meeting && !options.twoPlayerGame) {
        HeadlessMeeting::Settings meeting;
        meeting.host = options.host;
        meeting.address = options.meetingAddress;
        meeting.port = options.meetingPort;
        meeting.playerName = options.playerName;
        return HeadlessMeeting::Run(meeting, STDIN_FILENO, out, err);
    }

    // Every game of the program, live or replayed, runs on the single-player
    // network: the player's actions reach the simulation as decoded messages.
    GNSinglePlayerGameLink::Install();
    // Has to come before the default scenario path is built, which reads the content root back.
    FPContentFolders::SetContentRoot(contentRoot);
    HeadlessGame::Settings settings;
    settings.scenario = options.scenario.empty() ? FPContentFolders::GetContentRoot() / HeadlessGame::kSampleScenario
                                                 : options.scenario;
    // One field serves both directions: the file to replay if one was given, otherwise the file to
    // record to.
    settings.recording = options.replayPath.empty() ? options.recordPath : options.replayPath;
    settings.minutes = options.minutes;
    settings.until = options.until;
    settings.seed = options.seed;
    settings.profileEventID = options.profileEventID;
    settings.planPath = options.planPath;
    settings.termsPath = options.termsPath;
    settings.afterMinute = seams.afterMinute;
    if (!options.planPath.empty()) {
        // Read only from a plain file: a FIFO or a device would never end.
        if (const std::string problem = HeadlessFiles::DescribeInput(options.planPath, "the file does not exist");
            !problem.empty()) {
            err << program << ": " << problem << "\n";
            return 2;
        }
        // A plan that cannot be loaded ends the program with 2, like a bad option, before the game
        // is started.
        try {
            settings.plan = HeadlessPlan::Load(options.planPath);
        } catch (const ContentError& error) {
            err << program << ": " << error.what() << "\n";
            return 2;
        }
    }

    // The later plan goes through the same checks as the first one, and its minutes are passed on
    // even when no path was given.
    settings.laterPlanPath = options.laterPlanPath;
    settings.laterPlanMinutes = options.laterPlanMinutes;
    if (!options.laterPlanPath.empty()) {
        if (const std::string problem = HeadlessFiles::DescribeInput(options.laterPlanPath, "the file does not exist");
            !problem.empty()) {
            err << program << ": " << problem << "\n";
            return 2;
        }
        try {
            settings.laterPlan = HeadlessPlan::Load(options.laterPlanPath);
        } catch (const ContentError& error) {
            err << program << ": " << error.what() << "\n";
            return 2;
        }
    }

    settings.computerPlanPath = options.computerPlanPath;
    if (!options.computerPlanPath.empty()) {
        if (const std::string problem =
                HeadlessFiles::DescribeInput(options.computerPlanPath, "the file does not exist");
            !problem.empty()) {
            err << program << ": " << problem << "\n";
            return 2;
        }
        try {
            settings.computerPlan = HeadlessPlan::Load(options.computerPlanPath);
        } catch (const ContentError& error) {
            err << program << ": " << error.what() << "\n";
            return 2;
        }
    }

    // Taken after the plans are loaded, so the wall time in the summary covers the run itself and
    // not the parsing.
    const auto started = std::chrono::steady_clock::now();
    HeadlessGame game;
    HeadlessProgress progress(out, terminal);
    // The callbacks set here and below hold references to locals of this function, so the game
    // must not run after it returns.
    game.SetProgressSink([&progress](const HeadlessGame::Progress& report) { progress.Show(report); });
    // Before the game starts: it will not be the game its file was made with.
    game.SetNoticeSink([&err, &program](const std::string& line) { err << program << ": warning: " << line << "\n"; });
    // The game the live pass reached, saved once it has stopped.
    std::string saveError;
    if (!options.savePath.empty())
        game.SetEndInspector([&options, &saveError](GameDocument& document, bool replay) {
            if (!replay && !document.SaveGameAs(options.savePath))
                saveError = options.savePath.string() + ": the game could not be saved there";
        });
    // Returns true when no save was asked for, so that a run without one does not fail for it. It
    // reads what the end inspector left behind, and so must be called after the run.
    const auto reportSave = [&options, &saveError, &out, &err, &program]() {
        if (options.savePath.empty())
            return true;
        if (!saveError.empty()) {
            err << program << ": " << saveError << "\n";
            return false;
        }
        out << "Saved:            " << options.savePath.string() << "\n" << std::flush;
        return true;
    };
    HeadlessGame::Summary summary;
    if (options.twoPlayerGame) {
        HeadlessNetGame::Settings twoPlayer;
        twoPlayer.host = options.host;
        twoPlayer.address = options.meetingAddress;
        twoPlayer.port = options.meetingPort;
        twoPlayer.playerName = options.playerName;
        twoPlayer.sideName = options.sideName;
        twoPlayer.silenceLimitMilliseconds = options.silenceLimitMilliseconds;
        twoPlayer.password = options.password;
        // The settings are copied here, and the finished bundle is then moved into the net game.
        twoPlayer.game = settings;
        HeadlessNetGame::Outcome outcome;
        bool ran = false;
        {
            // The inner block destroys the net game before the progress line is ended and the
            // results are printed; the summary and outcome outlive it.
            HeadlessNetGame netGame(std::move(twoPlayer), out, err);
            ran = netGame.Play(game, summary, outcome);
        }
        progress.End();
        // The halt text, if there is one, goes out before the general error. A refused plan gives
        // 2, the code of a bad command line, and other failures give 1.
        if (!ran) {
            if (!outcome.haltText.empty())
                err << program << ": " << outcome.haltText << "\n";
            err << program << ": " << summary.error << "\n";
            return summary.planRefused ? 2 : 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        out << HeadlessReport::FormatSummary(summary, seconds) << HeadlessNetGame::FormatAgreement(outcome)
            << std::flush;
        if (!outcome.haltText.empty())
            err << program << ": " << outcome.haltText << "\n";
        // Called on its own line because inside the condition below a mismatch would short-circuit
        // it, and the result of the save would go unreported.
        const bool saved = reportSave();
        // Needs a matching replay, no halt and a good save: a game that matched but was halted
        // still gives 1.
        return summary.replayMatched && outcome.haltText.empty() && saved ? 0 : 1;
    }
    const bool ran =
        options.replayPath.empty() ? game.PlayAndReplay(settings, summary) : game.Replay(settings, summary);
    progress.End();
    if (!ran) {
        err << program << ": " << summary.error << "\n";
        return summary.planRefused ? 2 : 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << HeadlessReport::FormatSummary(summary, seconds);
    // Kept out of the return expression for the same reason as in the two-player branch: the save
    // is reported even after a mismatch.
    const bool saved = reportSave();
    return summary.replayMatched && saved ? 0 : 1;
}
