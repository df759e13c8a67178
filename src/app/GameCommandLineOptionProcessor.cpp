/*
 * Turns raw command-line arguments into checked settings in two steps. ParseArguments strips the
 * leading flag sign and feeds ParseParam, which stores one token per argument. CheckOptions then
 * walks the tokens in order, filling the network members of the object and the program-wide
 * resolution and event ID. Those last values live in atomics outside the object, so the static
 * getters work without an instance. The checks for the display mode run through ParseResolution,
 * and a wrong option stops the walk at the first error.
 */
#include "app/GameCommandLineOptionProcessor.h"

#include "platform/FPSettingsStore.h"

#include <atomic>
#include <cstdlib>
#include <iostream>

namespace
{
std::atomic<std::int32_t> g_commandLineWidth{-1};
std::atomic<std::int32_t> g_commandLineHeight{-1};
std::atomic<std::int32_t> g_commandLineProfiledEventID{-1};

// One or more digits, the running value never above the limit; false otherwise.
bool CommandLineReadNumber(const std::string& text, std::size_t& at, std::int32_t& value)
{
    const std::size_t first = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Since the value held so far is at most 10000, this step gives at most 100009 and cannot
        // overflow. "10001" reaches 1000 * 10 + 1 and is refused by the test that follows.
        value = value * 10 + (text[at] - '0');
        if (value > GameCommandLineOptionProcessor::kMaxResolutionNumber)
            return false;
        ++at;
    }
    // Text that starts with no digit, such as "x768", leaves the position where it was and fails
    // here.
    return at > first;
}
} // namespace

GameCommandLineOptionProcessor::GameCommandLineOptionProcessor()
    : m_errorSink([](const std::string& text) { std::cerr << "Error: " << text << '\n'; }),
      m_modeQuery([](std::int32_t, std::int32_t, std::int32_t) { return true; })
{
}

void GameCommandLineOptionProcessor::ParseArguments(const std::vector<std::string>& arguments)
{
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const bool isFlag = !argument.empty() && (argument[0] == '-' || argument[0] == '/');
        ParseParam(isFlag ? argument.substr(1) : argument, isFlag, index + 1 == arguments.size());
    }
}

void GameCommandLineOptionProcessor::ParseParam(const std::string& token, bool isFlag, bool)
{
    // "-port" and "/port" both end up as "/port", so CheckOptions compares one spelling only.
    m_tokens.push_back(isFlag ? "/" + token : token);
}

bool GameCommandLineOptionProcessor::CheckOptions()
{
    // A later option overrides an earlier one: "/server" followed by "/connect" and a host leaves
    // the program a client. Options read before an error keep their effect.
    for (std::size_t index = 0; index < m_tokens.size(); ++index) {
        const std::string& token = m_tokens[index];
        if (token == "/server") {
            m_networkGame = true;
            m_server = true;
            continue;
        }
        // Options other than "/server" take a value, so even a known one is refused as the last
        // token.
        const bool hasValue = index + 1 < m_tokens.size();
        if (!hasValue) {
            ReportError("bad command line parameter: " + token);
            return false;
        }
        const std::string& value = m_tokens[index + 1];
        if (token == "/connect") {
            m_networkGame = true;
            m_server = false;
            m_host = value;
        } else if (token == "/port") {
            // As atoi reads it: no check, a value that is no number gives 0.
            m_port = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
        } else if (token == "/resolution") {
            std::string error;
            if (!ParseResolution(value, error)) {
                ReportError(error);
                return false;
            }
        } else if (token == "/profileeventid") {
            SetProfiledEventID(static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10)));
        } else {
            ReportError("bad command line parameter: " + token);
            return false;
        }
        // Steps over the value, so that it is not read as an option itself.
        ++index;
    }
    return true;
}

void GameCommandLineOptionProcessor::ReportError(const std::string& text)
{
    if (m_errorShown)
        return;
    // Set even when there is no sink, so the first error uses up the one message either way.
    m_errorShown = true;
    if (m_errorSink)
        m_errorSink(text);
}

bool GameCommandLineOptionProcessor::ParseResolution(const std::string& text, std::string& error)
{
    Resolution resolution;
    if (text == "debug") {
        resolution = {0, 0};
    } else if (text == "default") {
        const FPSettingsStore& store = FPSettingsStore::Get();
        resolution.width = store.GetInt("Video", "ScreenWidth").value_or(-1);
        resolution.height = store.GetInt("Video", "ScreenHeight").value_or(-1);
        // One missing setting makes the whole pair unset; a width without a height is never kept.
        if (resolution.width == -1 || resolution.height == -1)
            resolution = {-1, -1};
    } else {
        std::size_t at = 0;
        // Each step moves the position on, and the size test must stand before the character is
        // read. For "1024x768" it goes from 0 to 4, past the "x" to 5, then to 8, the end of the
        // text. A trailing character fails, and so does "0x0".
        const bool read = CommandLineReadNumber(text, at, resolution.width) && at < text.size() && text[at++] == 'x' &&
                          CommandLineReadNumber(text, at, resolution.height) && at == text.size() &&
                          resolution.width > 0 && resolution.height > 0;
        if (!read) {
            error = "Unable to recognise " + text + " as the name of a screen resolution.";
            return false;
        }
    }
    // The pairs -1 by -1 and 0 by 0 name no real mode, so they skip the checks below.
    const bool unset = resolution.width == -1 && resolution.height == -1;
    const bool desktop = resolution.width == 0 && resolution.height == 0;
    if (!unset && !desktop) {
        if (!m_modeQuery(resolution.width, resolution.height, 32)) {
            error = "Resolution " + text + " is not supported on your computer.";
            return false;
        }
        if (resolution.height < kMinHeight) {
            error = "Resolution " + text + " is too low for Tarvex 2";
            return false;
        }
        if (resolution.height > kMaxHeight) {
            error = "Resolution " + text + " is too high for Tarvex 2";
            return false;
        }
    }
    // Reached only when the checks pass; a refused text leaves the earlier resolution in place.
    SetCommandLineResolution(resolution);
    return true;
}

GameCommandLineOptionProcessor::Resolution GameCommandLineOptionProcessor::GetCommandLineResolution() noexcept
{
    return {g_commandLineWidth.load(), g_commandLineHeight.load()};
}

void GameCommandLineOptionProcessor::SetCommandLineResolution(Resolution resolution) noexcept
{
    g_commandLineWidth.store(resolution.width);
    g_commandLineHeight.store(resolution.height);
}

std::int32_t GameCommandLineOptionProcessor::GetProfiledEventID() noexcept
{
    return g_commandLineProfiledEventID.load();
}

void GameCommandLineOptionProcessor::SetProfiledEventID(std::int32_t objectID) noexcept
{
    g_commandLineProfiledEventID.store(objectID);
}
