/*
 * Decides where the program's files live: content under one root, and saved games, recordings,
 * logs and dumps under a per-user root. GetFolder picks the root from the folder's name, and the
 * file type lookup goes through it. Names are matched without regard to letter case by
 * FindEntryIgnoringCase, which ResolveInFolder applies part by part to turn a stored name into a
 * path inside a given folder. Both roots are shared by all threads under one lock.
 */
#include "foundation/FPContentFolders.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/FPApplication.h"
#include "foundation/FPFileTypes.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_lock;
std::optional<fs::path> g_contentRoot;
std::optional<fs::path> g_userDataRoot;

// Folds ASCII letters only, so matching does not depend on the locale; accented letters must match
// exactly.
char ContentFoldersLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return ContentFoldersLower(x) == ContentFoldersLower(y); });
}

// Splits on both separators; empty parts and "." are dropped.
std::vector<std::string> SplitStoredName(std::string_view name) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The last part sets end to the size, so start goes one past it and the loop stops. For example,
  // "Maps\.\a//b" gives "Maps", "a" and "b".
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
  // Compares whole path parts, not characters: "/data/game2" is not inside "/data/game", though
  // the folder itself counts as inside. Links and ".." are not looked at, so both paths must be
  // canonical already.
  auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

}  // namespace

void FPContentFolders::SetContentRoot(const fs::path& root) {
  std::lock_guard guard(g_lock);
  if (root.empty()) {
    g_contentRoot.reset();
    return;
  }
  std::error_code error;
  fs::path absolute = fs::absolute(root, error);
  // Made absolute so that a later change of working directory cannot move it, and tidied, so
  // "/game/bin/../data" becomes "/game/data".
  g_contentRoot = error ? root : absolute.lexically_normal();
}

fs::path FPContentFolders::GetContentRoot() {
  {
    std::lock_guard guard(g_lock);
    if (g_contentRoot) return *g_contentRoot;
  }
  // The fallback is not stored, so HasContentRoot stays false and a later start-up step can still
  // set the root.
  std::error_code error;
  fs::path current = fs::current_path(error);
  return error ? fs::path("/") : current;
}

bool FPContentFolders::HasContentRoot() {
  std::lock_guard guard(g_lock);
  return g_contentRoot.has_value();
}

void FPContentFolders::SetUserDataRoot(const fs::path& root) {
  std::lock_guard guard(g_lock);
  g_userDataRoot = root;
}

fs::path FPContentFolders::GetUserDataRoot() {
  std::lock_guard guard(g_lock);
  // Runs with g_lock held, so DefaultUserDataRoot must not call anything here that takes the lock
  // again.
  if (!g_userDataRoot) g_userDataRoot = DefaultUserDataRoot();
  return *g_userDataRoot;
}

fs::path FPContentFolders::DefaultUserDataRoot() {
  fs::path base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative value is treated like an unset one, since it would make the location depend on the
  // working directory.
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".local" / "share";
  }
  return base / kFPApplicationRegistryKey / kFPApplicationProfileName;
}

bool FPContentFolders::IsWritableFolder(std::string_view name) {
  for (std::string_view writable : {std::string_view(kSavedGamesFolder), std::string_view(kRecordingsFolder),
                                    std::string_view(kLogsFolder), std::string_view(kDumpFolder)}) {
    if (EqualIgnoringCase(name, writable)) return true;
  }
  return false;
}

fs::path FPContentFolders::GetFolder(std::string_view name) {
  if (IsWritableFolder(name)) {
    fs::path folder = GetUserDataRoot() / name;
    std::error_code error;
    // A failure is ignored: the path is returned anyway, and the caller finds out when it opens a
    // file there.
    fs::create_directories(folder, error);
    return folder;
  }
  const fs::path root = GetContentRoot();
  // Uses the spelling found on disk; a folder that does not exist still yields a path, with the
  // name as given.
  if (auto found = FindEntryIgnoringCase(root, name)) return *found;
  return root / name;
}

std::optional<fs::path> FPContentFolders::GetFileTypeDirectory(unsigned type) {
  // Recordings are settled before the folder table is asked, so they go to the writable folder.
  if (type == kFileTypeRecording) return GetFolder(kRecordingsFolder);
  const char* folder = GetFileTypeFolder(type);
  if (folder == nullptr) return std::nullopt;
  return GetFolder(folder);
}

fs::path FPContentFolders::GetLastFolderFile() {
  fs::path root = GetUserDataRoot();
  std::error_code error;
  fs::create_directories(root, error);
  return root / kLastFolderFile;
}

std::optional<fs::path> FPContentFolders::FindEntryIgnoringCase(const fs::path& folder,
                                                                std::string_view name) {
  std::error_code error;
  fs::path exact = folder / name;
  // An exact match wins without a scan. The link itself is tested, not its target.
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  std::optional<std::string> best;
  // A folder that cannot be read gives an end iterator, so the answer is simply no match.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    // Directory order is unspecified, so among several matches the smallest in byte order is
    // taken: "MAP.txt" before "map.txt".
    if (EqualIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

std::optional<fs::path> FPContentFolders::ResolveInFolder(const fs::path& folder, std::string_view storedName) {
  if (storedName.empty() || storedName.front() == '/' || storedName.front() == '\\') return std::nullopt;
  // "C:..." names a drive, and "\\server" a share: neither lies in the folder.
  if (storedName.size() >= 2 && storedName[1] == ':') return std::nullopt;
  // System calls stop at a null character, so the name opened would differ from the one checked.
  if (storedName.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> parts = SplitStoredName(storedName);
  // A name such as "." leaves no parts and would stand for the folder itself.
  if (parts.empty()) return std::nullopt;
  fs::path resolved = folder;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Refused outright, even where "a\..\b" would stay inside the folder.
    if (parts[i] == "..") return std::nullopt;
    if (auto entry = FindEntryIgnoringCase(resolved, parts[i])) {
      resolved = *entry;
    } else {
      // Only the last part may be new; a missing folder on the way is kept as
      // written and simply will not open.
      resolved /= parts[i];
    }
  }
  // A link inside the folder must not lead out of it.
  std::error_code error;
  fs::path canonicalFolder = fs::weakly_canonical(folder, error);
  if (error) return std::nullopt;
  // Resolves the part of the path that exists and appends the rest, so a file about to be created
  // passes too.
  fs::path canonicalPath = fs::weakly_canonical(resolved, error);
  if (error || !IsInside(canonicalPath, canonicalFolder)) return std::nullopt;
  return resolved;
}
