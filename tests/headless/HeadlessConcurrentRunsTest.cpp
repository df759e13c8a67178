// Two runs of the headless program at once in one data folder, as a player
// starting the run command twice would have them: each plays, records and
// replays its own game and reaches the checksum it reaches alone, and
// neither leaves a working file behind.
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const std::filesystem::path kConcurrentProgram = TARVEX_HEADLESS_PROGRAM;
const std::filesystem::path kConcurrentSampleSource = TARVEX_SAMPLE_SOURCE;

// A run of the program started with its data folder in dataHome, its
// standard output read from a pipe.
struct ConcurrentRun
{
    pid_t pid = -1;
    int output = -1;
};

ConcurrentRun ConcurrentStart(const std::vector<std::string>& arguments, const std::filesystem::path& dataHome)
{
    ConcurrentRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("XDG_DATA_HOME=", 0) != 0)
            environment.emplace_back(*entry);
    environment.push_back("XDG_DATA_HOME=" + dataHome.string());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{kConcurrentProgram.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    if (::posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    run.output = pipeEnds[0];
    return run;
}

// Its whole output and exit status once it has ended.
std::string ConcurrentFinish(ConcurrentRun& run, int& exitCode)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(run.output, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(run.output);
    int status = 0;
    exitCode = -1;
    if (run.pid > 0 && ::waitpid(run.pid, &status, 0) == run.pid && WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    return text;
}

std::string ConcurrentLine(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return {};
    const std::size_t end = text.find('\n', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}
} // namespace

TEST(HeadlessConcurrentRunsTest, TwoRunsAtOnceInOneDataFolderEachFinishWithTheirOwnGame)
{
    TempFolder temp;
    const std::vector<std::vector<std::string>> games = {
        {"--minutes", "30", "--plan", (kConcurrentSampleSource / "plan.json").string()},
        {"--minutes", "45", "--seed", "7", "--plan", (kConcurrentSampleSource / "battle.json").string()},
    };
    // Each game alone, in a data folder of its own.
    std::vector<std::string> alone;
    for (std::size_t i = 0; i < games.size(); ++i) {
        ConcurrentRun run = ConcurrentStart(games[i], temp.Path() / ("alone-" + std::to_string(i)));
        ASSERT_GT(run.pid, 0);
        int exitCode = -1;
        const std::string text = ConcurrentFinish(run, exitCode);
        ASSERT_EQ(exitCode, 0) << text;
        alone.push_back(ConcurrentLine(text, "Final checksum:"));
        ASSERT_FALSE(alone.back().empty()) << text;
    }
    ASSERT_NE(alone[0], alone[1]);

    // Both at once in one data folder, recording to the same default place.
    const std::filesystem::path shared = temp.Path() / "shared";
    std::vector<ConcurrentRun> runs;
    for (const std::vector<std::string>& game : games) {
        runs.push_back(ConcurrentStart(game, shared));
        ASSERT_GT(runs.back().pid, 0);
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        int exitCode = -1;
        const std::string text = ConcurrentFinish(runs[i], exitCode);
        EXPECT_EQ(exitCode, 0) << text;
        EXPECT_EQ(ConcurrentLine(text, "Final checksum:"), alone[i]) << text;
        EXPECT_EQ(ConcurrentLine(text, "Replay:"), "Replay:           matches (every tick's checksum equal)") << text;
    }
    // The files each run wrote for itself are gone; the recording stays.
    bool recording = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shared)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("_headless_scenario"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find("_replay_scenario"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find(".partial"), std::string::npos) << entry.path();
        recording = recording || name == "game-recording.tvr";
    }
    EXPECT_TRUE(recording);
}
