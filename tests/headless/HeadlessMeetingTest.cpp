// Two runs of the headless program meet on this machine: one hosts, the other
// joins. Both list the same users, a line typed into either shows on both, and
// whichever leaves first, the other says so and the program ends cleanly.
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const std::filesystem::path kMeetingProgram = TARVEX_HEADLESS_PROGRAM;
// Long enough for a loaded machine; the runs take a fraction of it.
constexpr auto kMeetingWait = std::chrono::seconds(20);

// A run of the program with its input, output and errors on pipes of the test's.
class MeetingRun
{
public:
    MeetingRun(const std::vector<std::string>& arguments, const std::filesystem::path& dataHome)
    {
        int input[2], output[2], errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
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
        std::vector<std::string> words{kMeetingProgram.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        ::close(errors[1]);
        m_input = input[1];
        m_output = output[0];
        m_errors = errors[0];
    }

    ~MeetingRun()
    {
        CloseInput();
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int descriptor : {m_output, m_errors})
            if (descriptor >= 0)
                ::close(descriptor);
    }

    bool IsRunning() const { return m_pid > 0; }

    void Type(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    void CloseInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }

    // Waits until the output holds a match of the pattern; the match, or empty.
    std::string WaitFor(const std::string& pattern)
    {
        const std::regex expression(pattern);
        const auto deadline = std::chrono::steady_clock::now() + kMeetingWait;
        for (;;) {
            std::smatch match;
            if (std::regex_search(m_text, match, expression))
                return match.str();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Read(static_cast<int>(left.count())))
                return {};
        }
    }

    // The exit code once the run has ended, or -1.
    int Wait()
    {
        while (Read(static_cast<int>(std::chrono::milliseconds(kMeetingWait).count()))) {
        }
        int status = 0;
        const bool waited = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid;
        m_ended = waited;
        char buffer[4096];
        for (ssize_t got; (got = ::read(m_errors, buffer, sizeof buffer)) > 0;)
            m_errorText.append(buffer, static_cast<std::size_t>(got));
        return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& GetText() const { return m_text; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    // Reads what the output has; false at its end or when nothing came in time.
    bool Read(int timeoutMilliseconds)
    {
        pollfd entry{m_output, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMilliseconds) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_text.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    bool m_ended = false;
    std::string m_text;
    std::string m_errorText;
};

// Anna hosts on a free port, Ben joins her; both list both.
struct MeetingPair
{
    TempFolder data;
    MeetingRun host{{"--host", "--port", "0", "--name", "Anna"}, data.Path() / "host"};
    std::unique_ptr<MeetingRun> joiner;

    void Meet()
    {
        ASSERT_TRUE(host.IsRunning());
        const std::string hosting = host.WaitFor("on port [0-9]+");
        ASSERT_FALSE(hosting.empty()) << host.GetText();
        const std::string port = hosting.substr(hosting.rfind(' ') + 1);
        joiner = std::make_unique<MeetingRun>(
            std::vector<std::string>{"--join", "localhost:" + port, "--name", "Ben"}, data.Path() / "joiner");
        ASSERT_TRUE(joiner->IsRunning());
        for (MeetingRun* run : {&host, joiner.get()})
            ASSERT_FALSE(run->WaitFor("Users: 0 Anna, 1 Ben\n").empty()) << run->GetText();
    }
};

TEST(HeadlessMeetingTest, TheyListTheSameUsersChatBothWaysAndTheHostSeesTheJoinerLeave)
{
    MeetingPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Meet());
    pair.joiner->Type("hello from Ben");
    for (MeetingRun* run : {&pair.host, pair.joiner.get()})
        EXPECT_FALSE(run->WaitFor("Ben: hello from Ben\n").empty()) << run->GetText();
    pair.host.Type("hi Ben");
    for (MeetingRun* run : {&pair.host, pair.joiner.get()})
        EXPECT_FALSE(run->WaitFor("Anna: hi Ben\n").empty()) << run->GetText();

    pair.joiner->CloseInput();
    EXPECT_EQ(pair.joiner->Wait(), 0) << pair.joiner->GetErrorText();
    EXPECT_FALSE(pair.host.WaitFor("Ben has left.\nUsers: 0 Anna\n").empty()) << pair.host.GetText();
    pair.host.CloseInput();
    EXPECT_EQ(pair.host.Wait(), 0) << pair.host.GetErrorText();
    EXPECT_EQ(pair.host.GetErrorText(), "");
}

TEST(HeadlessMeetingTest, WhenTheHostQuitsFirstTheJoinerSaysSoAndEndsWithoutAnError)
{
    MeetingPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Meet());
    pair.host.CloseInput();
    EXPECT_EQ(pair.host.Wait(), 0) << pair.host.GetErrorText();
    EXPECT_FALSE(pair.joiner->WaitFor("The host has left.\n").empty()) << pair.joiner->GetText();
    EXPECT_EQ(pair.joiner->Wait(), 0);
    EXPECT_EQ(pair.joiner->GetErrorText(), "");
}

TEST(HeadlessMeetingTest, JoiningWhereNobodyHostsSaysWhyAndFails)
{
    TempFolder data;
    // Port 1 of this machine: nothing of ours listens there.
    MeetingRun joiner({"--join", "127.0.0.1:1", "--name", "Ben"}, data.Path());
    joiner.CloseInput();
    EXPECT_EQ(joiner.Wait(), 1);
    EXPECT_NE(joiner.GetErrorText().find("Unable to connect to host! They might not be ready.\n"
                                         "TCP/IP Error: Connection refused."),
              std::string::npos)
        << joiner.GetErrorText();
}
} // namespace
