/*
 * Lists matching files by walking a folder tree. The public function resolves the starting folder
 * and passes it to a recursive helper at depth 0. For each folder the helper sorts the entries,
 * appends the matches, and only then descends.
 */
#include "foundation/FindFilesRecursive.h"

#include "foundation/CurrentDirectoryChanger.h"
#include "foundation/FPFilePath.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
void FindFilesRecursiveIn(const std::string& pattern, const std::filesystem::path& folder, int depth,
                          std::vector<std::string>& list)
{
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // The error code keeps an unreadable folder from throwing; names read before a failure are
    // still used.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());

    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& entry : entries) {
        // The status is that of a link itself, so links cannot lead the walk into a loop.
        const std::filesystem::file_status status = std::filesystem::symlink_status(entry, error);
        if (error || std::filesystem::is_symlink(status))
            continue;
        if (std::filesystem::is_directory(status)) {
            folders.push_back(entry);
        } else if (std::filesystem::is_regular_file(status) &&
                   fnmatch(pattern.c_str(), entry.filename().c_str(), FNM_CASEFOLD) == 0) {
            list.push_back(entry.string());
        }
    }
    if (depth >= FPFilePath::kMaxSearchDepth)
        return;
    for (const std::filesystem::path& sub : folders)
        FindFilesRecursiveIn(pattern, sub, depth + 1, list);
}
} // namespace

bool FindFilesRecursive(const std::string& pattern, const std::string& folder, std::vector<std::string>& list)
{
    FindFilesRecursiveIn(pattern, ResolveInCurrentDirectory(folder), 0, list);
    // Entries already in the list count too, so false does not prove a match.
    return list.empty();
}
