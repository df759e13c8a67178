/*
 * Creates a uniquely named file on disk and deletes it when the owning object is destroyed. The
 * stored path carries the ownership: Create sets it once the file exists, the destructor acts on
 * it, and an empty path means there is nothing to remove.
 */
#include "headless/HeadlessWorkingFile.h"

#include "headless/HeadlessFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

HeadlessWorkingFile::~HeadlessWorkingFile()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    // The error-code overloads keep a failed removal, or a partial copy that was never written,
    // from throwing out of the destructor.
    std::filesystem::remove(m_path, ignored);
    std::filesystem::remove(HeadlessFiles::GetPartialPath(m_path), ignored);
}

bool HeadlessWorkingFile::Create(const std::filesystem::path& folder, const std::string& stem,
                                 const std::string& extension, std::string& error, unsigned mode)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = folder.string() + ": cannot be created: " + code.message();
        return false;
    }
    const std::string pattern = (folder / (stem + "-XXXXXX" + extension)).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Exclusive creation: an existing file or link of the name is never opened.
    const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) {
        error = folder.string() + ": a working file cannot be created there: " + std::strerror(errno);
        return false;
    }
    // mkostemps already creates the file as 0600; fchmod sets wider modes without the umask
    // cutting them down.
    const bool moded = (mode & 0777U) == 0600U || ::fchmod(fd, static_cast<mode_t>(mode & 0777U)) == 0;
    // Taken before close, which may overwrite errno.
    const std::string reason = moded ? std::string() : std::string(std::strerror(errno));
    ::close(fd);
    // Set even when the mode change failed, so the destructor still removes the file.
    m_path = name.data();
    if (!moded) {
        error = m_path.string() + ": cannot be made readable: " + reason;
        return false;
    }
    return true;
}
