#pragma once

#include <filesystem>
#include <string>

// A file one run of the headless game writes for itself and no other run
// shares: created empty under a name no file in its folder has (the stem, a
// dash, six random characters, the extension), never through a link, and
// removed with its partial copy when the run is done with it. Two runs at
// once in one data folder then never write over each other's files.
class HeadlessWorkingFile
{
public:
    HeadlessWorkingFile() = default;
    ~HeadlessWorkingFile();
    HeadlessWorkingFile(const HeadlessWorkingFile&) = delete;
    HeadlessWorkingFile& operator=(const HeadlessWorkingFile&) = delete;

    // Makes the folder when it is missing and the file in it, readable and
    // writable by its owner alone unless mode says more. False, with the
    // folder and the system's reason, when it cannot.
    bool Create(const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
                std::string& error, unsigned mode = 0600);
    const std::filesystem::path& GetPath() const noexcept { return m_path; }
    // The file has been put somewhere else (renamed into its place): it is
    // not removed at the end.
    void Release() noexcept { m_path.clear(); }

private:
    std::filesystem::path m_path;
};
