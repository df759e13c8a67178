// The sample battle for 120 game minutes at full speed, played by the headless
// program alone and as a two-player game of two processes on this machine, in
// the same run. Each program's live pass is timed by the program itself (its
// "Played:" line); the processor time (user + system) is each process's whole
// run, its replay included. Prints, for each machine, the wall time of the
// live pass, its processor time and its game minutes per second, and the wall
// time a lockstep minute adds to the single-player minute.
//
// Goal: a lockstep minute on localhost adds less than 5 ms of wall time to the
// single-player minute. The cost of the per-tick checksums on a machine is
// the share sim_bench_checksum measures (the recording's checksum is the one
// the lockstep sends): under 10 % of a machine's processor time.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const std::filesystem::path kProgram = TARVEX_HEADLESS_PROGRAM;
const std::filesystem::path kSample = TARVEX_SAMPLE_SOURCE;
constexpr const char* kMinutes = "120";

// One run of the program: its output and what it cost.
struct BenchRun
{
    pid_t pid = -1;
    int output = -1;
    std::string text;
    double cpuSeconds = 0.0;
    int exitCode = -1;

    BenchRun(const std::vector<std::string>& arguments, const std::filesystem::path& dataHome)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::string(*entry).rfind("XDG_DATA_HOME=", 0) != 0)
                environment.emplace_back(*entry);
        environment.push_back("XDG_DATA_HOME=" + dataHome.string());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{kProgram.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output = pipeEnds[0];
    }

    ~BenchRun()
    {
        if (output >= 0)
            ::close(output);
    }

    // Reads until the output holds the pattern or ends; the match or empty.
    std::string ReadUntil(const std::string& pattern)
    {
        const std::regex expression(pattern);
        for (;;) {
            std::smatch match;
            if (std::regex_search(text, match, expression))
                return match.str();
            char buffer[4096];
            const ssize_t got = ::read(output, buffer, sizeof buffer);
            if (got <= 0)
                return {};
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void Finish()
    {
        ReadUntil("$^never");
        int status = 0;
        rusage usage{};
        if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
    }

    // The live pass's wall seconds from the program's "Played:" line: its
    // minutes over its rate, which the line gives more finely than its time.
    double PlayedSeconds() const
    {
        std::smatch match;
        if (!std::regex_search(text, match,
                               std::regex("Played: .*\\(([0-9]+) minutes, .* s, ([0-9.]+) minutes per second")))
            return -1.0;
        return std::stod(match[1].str()) / std::stod(match[2].str());
    }
};

std::filesystem::path BenchDataFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tarvex-lockstep-bench-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void BenchLockstep(benchmark::State& state)
{
    const std::string plan = (kSample / "plan.json").string();
    const std::string secondPlan = (kSample / "second-player-plan.json").string();
    for (auto _ : state) {
        BenchRun single({"--minutes", kMinutes, "--plan", plan}, BenchDataFolder("single"));
        single.Finish();

        BenchRun host({"--host", "--port", "0", "--name", "Anna", "--side", "Western Allies", "--minutes", kMinutes,
                       "--plan", plan},
                      BenchDataFolder("host"));
        const std::string hosting = host.ReadUntil("on port [0-9]+");
        if (hosting.empty()) {
            state.SkipWithError("the host did not start");
            return;
        }
        BenchRun joiner({"--join", "localhost:" + hosting.substr(hosting.rfind(' ') + 1), "--name", "Ben", "--side",
                         "Central Powers", "--minutes", kMinutes, "--plan", secondPlan},
                        BenchDataFolder("joiner"));
        joiner.Finish();
        host.Finish();
        if (single.exitCode != 0 || host.exitCode != 0 || joiner.exitCode != 0) {
            state.SkipWithError("a run failed");
            return;
        }
        const double minutes = std::stod(kMinutes);
        const double added = (std::max(host.PlayedSeconds(), joiner.PlayedSeconds()) - single.PlayedSeconds()) /
                             minutes * 1000.0;
        state.counters["single_wall_s"] = single.PlayedSeconds();
        state.counters["single_cpu_s"] = single.cpuSeconds;
        state.counters["single_min_per_s"] = minutes / single.PlayedSeconds();
        state.counters["host_wall_s"] = host.PlayedSeconds();
        state.counters["host_cpu_s"] = host.cpuSeconds;
        state.counters["host_min_per_s"] = minutes / host.PlayedSeconds();
        state.counters["joiner_wall_s"] = joiner.PlayedSeconds();
        state.counters["joiner_cpu_s"] = joiner.cpuSeconds;
        state.counters["joiner_min_per_s"] = minutes / joiner.PlayedSeconds();
        state.counters["added_ms_per_minute"] = added;
        std::printf("lockstep: %.2f ms of wall time added per game minute (goal: under 5 ms)\n", added);
    }
}
BENCHMARK(BenchLockstep)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
