#pragma once

#include <filesystem>
#include <string>

// The headless game's checks and moves of the files it is given and writes:
// what a path that is no plain file is, whether two paths name one file, and
// copies and recordings put in place whole or not at all.
class HeadlessFiles
{
public:
    // Empty when the path is a regular file the program may read; else the
    // path and what it is ("is a directory", "is not a regular file (a
    // FIFO)", the system's reason), or the path and missingText when nothing
    // is there.
    static std::string DescribeInput(const std::filesystem::path& path, const std::string& missingText);
    // Empty when a file may be written at the path (nothing there, or a
    // regular file to replace); else the path and what is in the way.
    static std::string DescribeOutput(const std::filesystem::path& path);
    // Both paths name one file: the same file through links or other spellings,
    // or, when either is missing, the same absolute path.
    static bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

    // Where a file is written before it is put in place: beside the target,
    // hidden, so that a rename puts it in place on the same file system.
    static std::filesystem::path GetPartialPath(const std::filesystem::path& target);
    // Copies a file over the target through a partial file beside it, so the
    // target is never half written and never written through a link in its place.
    static bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
    // Puts a finished partial file in place of the target: its bytes on the
    // disk first, then one rename. False, with the system's reason, when it
    // cannot; the partial file is then removed and the target left as it was.
    static bool PutInPlace(const std::filesystem::path& partial, const std::filesystem::path& target,
                           std::string& error);
};
