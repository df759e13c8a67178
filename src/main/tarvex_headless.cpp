// The headless game: plays a scenario at full speed, records it, replays the
// recording comparing every tick's checksum and prints a summary.
#include "content/ContentError.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessOptions.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessReport.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/PlatformApplication.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// On a terminal one line is rewritten in place; otherwise a plain line is
// written now and then, so a log stays readable.
class ProgressPrinter
{
public:
    ProgressPrinter() : m_terminal(::isatty(STDOUT_FILENO) == 1) {}

    void Show(const HeadlessGame::Progress& progress)
    {
        const std::string line = HeadlessReport::FormatProgress(progress);
        if (m_terminal) {
            // A carriage return does not erase anything, so spaces cover what is left of a longer
            // previous line: 40 characters followed by 35 need five. The lengths are compared
            // first because they are unsigned and the subtraction would wrap around.
            std::cout << '\r' << line << std::string(m_lastLength > line.size() ? m_lastLength - line.size() : 0, ' ');
            // A finished pass keeps its line.
            m_lastLength = progress.finished ? 0 : line.size();
            std::cout << (progress.finished ? "\n" : "") << std::flush;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // A log gets a line when a pass finishes, when the run changes between playing and
        // replaying, or when two seconds have gone by since the last line written.
        if (progress.finished || progress.replay != m_lastReplay || now - m_lastPrinted >= std::chrono::seconds(2)) {
            std::cout << line << '\n' << std::flush;
            m_lastPrinted = now;
            m_lastReplay = progress.replay;
        }
    }

    // Closes a terminal line left open when a run stops before its finished report. After a
    // finished pass the stored length is 0, so no blank line is added.
    void End()
    {
        if (m_terminal && m_lastLength > 0)
            std::cout << '\n';
        m_lastLength = 0;
    }

private:
    bool m_terminal;
    std::size_t m_lastLength = 0;
    // Starts as true so that the first report of a live pass, whose replay flag is false, differs
    // from it and is written at once.
    bool m_lastReplay = true;
    std::chrono::steady_clock::time_point m_lastPrinted{};
};
} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tarvex-headless";
    HeadlessOptions options;
    // With an empty argument vector both iterators equal argv and Parse gets an empty list;
    // otherwise the program name is skipped.
    switch (options.Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc))) {
    case HeadlessOptions::Outcome::Help:
        std::cout << HeadlessOptions::GetUsage(program);
        return 0;
    case HeadlessOptions::Outcome::Error:
        std::cerr << program << ": " << options.GetError() << "\n"
                  << "Try '" << program << " --help' for the options.\n";
        return 2;
    case HeadlessOptions::Outcome::Run:
        break;
    }

    // Every game of the program, live or replayed, runs on the single-player
    // network: the player's actions reach the simulation as decoded messages.
    GNSinglePlayerGameLink::Install();
    // Must come before the settings are filled, because the default scenario path is built from
    // GetContentRoot.
    FPContentFolders::SetContentRoot(HeadlessGame::FindContentRoot(PlatformApplication::GetExecutablePath()));
    HeadlessGame::Settings settings;
    settings.scenario = options.scenario.empty() ? FPContentFolders::GetContentRoot() / HeadlessGame::kSampleScenario
                                                 : options.scenario;
    // A replay path takes precedence over a record path; it also decides below whether the game is
    // played first or only replayed.
    settings.recording = options.replayPath.empty() ? options.recordPath : options.replayPath;
    settings.minutes = options.minutes;
    settings.until = options.until;
    settings.seed = options.seed;
    settings.profileEventID = options.profileEventID;
    settings.termsPath = options.termsPath;
    if (!options.planPath.empty()) {
        try {
            settings.plan = HeadlessPlan::Load(options.planPath);
        } catch (const ContentError& error) {
            std::cerr << program << ": " << error.what() << "\n";
            // A plan that cannot be loaded ends with the same status as wrong options.
            return 2;
        }
    }

    const auto started = std::chrono::steady_clock::now();
    HeadlessGame game;
    ProgressPrinter printer;
    game.SetProgressSink([&printer](const HeadlessGame::Progress& progress) { printer.Show(progress); });
    HeadlessGame::Summary summary;
    const bool ran = options.replayPath.empty() ? game.PlayAndReplay(settings, summary) : game.Replay(settings, summary);
    // Ends the progress line first, so that the error message or the summary starts on a line of
    // its own.
    printer.End();
    if (!ran) {
        std::cerr << program << ": " << summary.error << "\n";
        // Status 2 stands for refused input, here the plan, and 1 for a run that failed. A
        // completed run gives 0 only if its replay matched.
        return summary.planRefused ? 2 : 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << HeadlessReport::FormatSummary(summary, seconds);
    return summary.replayMatched ? 0 : 1;
}
