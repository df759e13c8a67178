#pragma once

// A run of the headless program in a process of its own, with its input,
// output and errors on pipes of the test's and a data folder of its own.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

// A run of the program with its input, output and errors on pipes of the test's.
class HeadlessProgramRun
{
public:
    // settings ("NAME=value") join the program's environment, each in place
    // of the test's own value of that name.
    HeadlessProgramRun(const std::vector<std::string>& arguments, const std::filesystem::path& dataHome,
                       std::chrono::milliseconds wait = std::chrono::seconds(20),
                       const std::filesystem::path& program = TARVEX_HEADLESS_PROGRAM,
                       const std::vector<std::string>& settings = {})
        : m_wait(wait)
    {
        int input[2], output[2], errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> replaced{"XDG_DATA_HOME="};
        for (const std::string& setting : settings)
            replaced.push_back(setting.substr(0, setting.find('=') + 1));
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            bool kept = true;
            for (const std::string& name : replaced)
                kept = kept && text.rfind(name, 0) != 0;
            if (kept)
                environment.push_back(text);
        }
        environment.push_back("XDG_DATA_HOME=" + dataHome.string());
        environment.insert(environment.end(), settings.begin(), settings.end());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{program.string()};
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

    ~HeadlessProgramRun()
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
        const auto deadline = std::chrono::steady_clock::now() + m_wait;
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

    // Stops the run where it is, its sockets open, as a machine whose cable
    // was pulled looks from the other end (Kill ends it later).
    void Freeze()
    {
        if (m_pid > 0 && !m_ended)
            ::kill(m_pid, SIGSTOP);
    }

    // Ends the run at once, as a machine that dies does.
    void Kill()
    {
        if (m_pid <= 0 || m_ended)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_ended = true;
    }

    // The exit code once the run has ended, or -1.
    int Wait()
    {
        while (Read(static_cast<int>(std::chrono::milliseconds(m_wait).count()))) {
        }
        // A run that closed its output but does not end is ended once the
        // wait is over, rather than waited for without end.
        int status = 0;
        bool waited = false;
        const auto deadline = std::chrono::steady_clock::now() + m_wait;
        while (m_pid > 0 && !m_ended && !waited) {
            const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
            if (got == m_pid) {
                waited = true;
            } else if (got < 0 || std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                break;
            } else {
                ::poll(nullptr, 0, 20);
            }
        }
        m_ended = m_pid > 0;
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

    std::chrono::milliseconds m_wait;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    bool m_ended = false;
    std::string m_text;
    std::string m_errorText;
};

