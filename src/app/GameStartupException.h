#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// Thrown while a game file is opened, checked or started; its text is shown
// to the player as it stands. When the fault lies in one file (a damaged map
// or establishment), the exception names it and the text begins with it.
class GameStartupException : public std::runtime_error
{
public:
    explicit GameStartupException(const std::string& text) : std::runtime_error(text), m_reason(text) {}
    GameStartupException(const std::string& reason, const std::filesystem::path& file)
        : std::runtime_error(file.empty() ? reason : file.string() + ": " + reason), m_reason(reason), m_file(file)
    {
    }

    // The text without the file's name, and the file (empty when none is named).
    const std::string& GetReason() const noexcept { return m_reason; }
    const std::filesystem::path& GetFile() const noexcept { return m_file; }

private:
    std::string m_reason;
    std::filesystem::path m_file;
};
