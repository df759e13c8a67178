#pragma once

// A fuzzing process's own scratch file or folder in the temporary folder,
// named after the process so that targets running side by side never share
// one, and taken away when the process ends so that runs leave nothing
// behind. Kept in a function-local static: made on the first input.

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class FuzzScratchPath
{
public:
    FuzzScratchPath(const std::string& prefix, const std::string& suffix = {})
        : m_path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + suffix))
    {
    }
    ~FuzzScratchPath()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FuzzScratchPath(const FuzzScratchPath&) = delete;
    FuzzScratchPath& operator=(const FuzzScratchPath&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
