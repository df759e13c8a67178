/*
 * Builds a file's identity on one machine and finds the matching file on another. SetFromPath
 * fills in the name, relative path, size and digest, and Serialize carries them across. On
 * loading, the two IsAcceptable checks decide whether the names may be used at all, so Locate can
 * work from them. Locate tries the relative path first and then falls back on a recursive search,
 * with GNScenarioSearch judging the candidates in both cases.
 */
#include "net/GNFileSpec.h"

#include "foundation/FPContentFolders.h"
#include "net/GNNoScenarioFileException.h"
#include "net/GNScenarioSearch.h"
#include "net/NetDataErrorException.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// As deep as the search goes below the folder it starts in.
constexpr int kGNFileSearchDepth = 16;

// The size test comes first, since the iterator arithmetic would otherwise start before the text.
// "EAST.TVS" ends with ".tvs" here. The casts are needed because tolower is undefined for negative
// char values.
bool GNEndsWithIgnoringCase(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char left, char right) {
                          return std::tolower(static_cast<unsigned char>(left)) ==
                                 std::tolower(static_cast<unsigned char>(right));
                      });
}

// Searches depth first, starting at depth 0 and entering folders down to depth 16. Files and
// folders share one sorted list, so "a/x.tvs" is tried before "b.tvs". found is set only when the
// result is true.
bool GNSearchFolder(const fs::path& folder, GNScenarioSearch& search, int depth, fs::path& found)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // An error ends the listing without throwing; the entries gathered so far are still tried.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Name order: every machine finds the same file first.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        // Skipping links keeps the search inside the starting folder and out of link cycles.
        const fs::file_status status = fs::symlink_status(entry, error);
        if (error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            if (depth < kGNFileSearchDepth && GNSearchFolder(entry, search, depth + 1, found))
                return true;
        } else if (fs::is_regular_file(status) && search.Matches(entry.filename().c_str()) && search.Check(entry)) {
            found = entry;
            return true;
        }
    }
    return false;
}
} // namespace

// Both refusals come before any member is changed. The length must fit the int32 size field, so
// 2,147,483,647 bytes is the largest file accepted.
void GNFileSpec::SetFromPath(const fs::path& filePath, const fs::path& folder)
{
    std::int64_t length = 0;
    std::string error;
    CRC17 digest;
    if (!digest.ComputeFromFile(filePath, length, error))
        throw GNNoScenarioFileException(filePath.string() + ": " + error);
    if (length > std::numeric_limits<std::int32_t>::max())
        throw GNNoScenarioFileException(filePath.string() + ": the file is too large");
    name = filePath.filename().string();
    path.clear();
    std::error_code code;
    // Both paths are resolved before they are compared. Under "/g/scen", the file
    // "/g/scen/east/a.tvs" gives "east/a.tvs", while "/g/other/a.tvs" gives a path that starts
    // with ".." and leaves the member empty. An error leaves it empty too, and Locate then relies
    // on the search.
    const fs::path file = fs::weakly_canonical(filePath, code);
    const fs::path base = code ? fs::path() : fs::weakly_canonical(folder, code);
    if (!code && !base.empty()) {
        const fs::path relative = file.lexically_relative(base);
        if (!relative.empty() && *relative.begin() != ".." && relative.is_relative())
            path = relative.generic_string();
    }
    size = static_cast<std::int32_t>(length);
    checksum = digest;
}

bool GNFileSpec::Locate(const fs::path& folder, fs::path& found) const
{
    GNScenarioSearch search(name, checksum, size);
    std::error_code error;
    if (!path.empty()) {
        if (const std::optional<fs::path> resolved = FPContentFolders::ResolveInFolder(folder, path)) {
            // A hit by path must still be a regular file that passes the check; otherwise the
            // search below gets its turn.
            const fs::file_status status = fs::symlink_status(*resolved, error);
            if (!error && fs::is_regular_file(status) && search.Check(*resolved)) {
                found = *resolved;
                return true;
            }
        }
    }
    if (!fs::is_directory(folder, error))
        return false;
    return GNSearchFolder(folder, search, 0, found);
}

bool GNFileSpec::IsAcceptableName(const std::string& text)
{
    // A name of 255 bytes passes and one of 256 does not.
    if (text.empty() || text.size() > 255 || text == "." || text == "..")
        return false;
    for (const char character : text) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and be
        // refused as control characters.
        const unsigned char code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F || character == '/' || character == '\\' || character == ':')
            return false;
    }
    return GNEndsWithIgnoringCase(text, kScenarioExtension) || GNEndsWithIgnoringCase(text, kSavedGameExtension);
}

bool GNFileSpec::IsAcceptablePath(const std::string& text)
{
    if (text.empty())
        return true;
    std::string part;
    // Runs one step past the text so that its end closes the last part like a separator. In
    // "east/a.tvs" the part "east" is checked at index 4 and "a.tvs" at 10, where the stricter
    // name rule applies. "east/" fails on its empty last part.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '/' && text[at] != '\\') {
            part += text[at];
            continue;
        }
        const bool last = at == text.size();
        // An empty part is a leading separator (an absolute path) or a doubled one.
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos)
            return false;
        for (const char character : part) {
            const unsigned char code = static_cast<unsigned char>(character);
            if (code < 0x20 || code == 0x7F)
                return false;
        }
        if (last)
            return IsAcceptableName(part);
        part.clear();
    }
    return false;
}

void GNFileSpec::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, name, NetFieldLimits::kMaxNameLength);
    NetFieldLimits::SerializeString(archive, path, kMaxPathLength);
    archive.SerializeInt32(size);
    archive.SerializeStorable(checksum);
    // Checked after all four fields are read, so the object already holds the refused values when
    // this throws.
    if (archive.IsLoading() && (!IsAcceptableName(name) || !IsAcceptablePath(path) || size < 0))
        throw NetDataErrorException();
}
