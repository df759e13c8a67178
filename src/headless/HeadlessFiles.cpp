/*
 * Checks the paths a run reads and writes, and replaces files by way of a partial file beside the
 * target. The Describe functions return an empty string for a usable path and a message otherwise.
 * CopyFile fills the partial file and hands it to PutInPlace, which flushes and renames it, so the
 * target's name changes over in one step.
 */
#include "headless/HeadlessFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
// What a file that is not a regular file is, for a message.
std::string HeadlessFilesKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISFIFO(mode))
        return "is not a regular file (a FIFO)";
    if (S_ISCHR(mode))
        return "is not a regular file (a character device)";
    if (S_ISBLK(mode))
        return "is not a regular file (a block device)";
    if (S_ISSOCK(mode))
        return "is not a regular file (a socket)";
    // Reached through DescribeOutput's lstat; the stat in DescribeInput follows links and reports
    // what they lead to.
    if (S_ISLNK(mode))
        return "is not a regular file (a symbolic link)";
    return "is not a regular file";
}
} // namespace

std::string HeadlessFiles::DescribeInput(const std::filesystem::path& path, const std::string& missingText)
{
    struct stat status {};
    // A link to a regular file passes, while a dangling one fails with ENOENT and gets
    // missingText.
    if (::stat(path.c_str(), &status) != 0)
        return path.string() + ": " + (errno == ENOENT ? missingText : std::string(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return path.string() + ": " + HeadlessFilesKind(status.st_mode);
    if (::access(path.c_str(), R_OK) != 0)
        return path.string() + ": " + std::strerror(errno);
    return {};
}

std::string HeadlessFiles::DescribeOutput(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat looks at the link itself, so even a dangling link counts as something in the way.
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : path.string() + ": " + std::strerror(errno);
    // A link is refused rather than replaced by the file or written through.
    if (!S_ISREG(status.st_mode))
        return path.string() + ": " + HeadlessFilesKind(status.st_mode);
    return {};
}

bool HeadlessFiles::SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code code;
    if (std::filesystem::equivalent(a, b, code) && !code)
        return true;
    // For files that do not exist yet, the existing part of each path is resolved and the rest
    // normalised: with dir present, "dir/new.rec" and "dir/./new.rec" compare equal. A path that
    // cannot be resolved counts as different.
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, code);
    if (code)
        return false;
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, code);
    return !code && first == second;
}

std::filesystem::path HeadlessFiles::GetPartialPath(const std::filesystem::path& target)
{
    // "saves/game.rec" gives "saves/.game.rec.partial".
    return target.parent_path() / ("." + target.filename().string() + ".partial");
}

bool HeadlessFiles::CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    std::error_code code;
    const std::filesystem::path partial = GetPartialPath(to);
    // copy_file without options refuses an existing destination, so a leftover from an earlier run
    // has to go first. If a link has that name, the link is removed, not the file it points to.
    std::filesystem::remove(partial, code);
    if (!std::filesystem::copy_file(from, partial, code) || code) {
        error = "cannot copy " + from.string() + " to " + partial.string() + ": " + code.message();
        std::filesystem::remove(partial, code);
        return false;
    }
    return PutInPlace(partial, to, error);
}

bool HeadlessFiles::PutInPlace(const std::filesystem::path& partial, const std::filesystem::path& target,
                               std::string& error)
{
    // O_NOFOLLOW makes the open fail if the partial name is a link. A read-only descriptor is
    // enough, as fsync flushes the file's data whichever descriptor wrote it.
    const int fd = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    std::string reason = ok ? std::string() : std::string(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    // Runs only after a successful fsync, so the target's name never points to bytes that have not
    // been flushed.
    if (ok && ::rename(partial.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        error = target.string() + ": cannot be written: " + reason;
    }
    return ok;
}
