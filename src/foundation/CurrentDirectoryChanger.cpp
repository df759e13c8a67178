/*
 * Gives each thread a current directory of its own in t_current and falls back to the content root
 * while it has none. A changer sets it, and its destructor restores the earlier state, so nested
 * changers must end in reverse order on the thread that made them.
 */
#include "foundation/CurrentDirectoryChanger.h"

#include <algorithm>
#include <optional>

#include "foundation/FPContentFolders.h"

namespace fs = std::filesystem;

namespace {

thread_local std::optional<fs::path> t_current;

char DirectoryChangerLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

fs::path GetCurrentDirectory() { return t_current ? *t_current : FPContentFolders::GetContentRoot(); }

void GetCurrentDirectoryText(std::string& out) { out = GetCurrentDirectory().string(); }

fs::path ResolveInCurrentDirectory(const std::string& name) {
  std::string text = name;
  std::replace(text.begin(), text.end(), '\\', '/');
  fs::path given(text);
  // From /data/maps, "..\icons\a.bmp" steps up to /data and then down, taking an existing entry's
  // own spelling at each part.
  fs::path resolved = given.is_absolute() ? fs::path("/") : GetCurrentDirectory();
  for (const fs::path& part : given.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    auto entry = FPContentFolders::FindEntryIgnoringCase(resolved, part.string());
    // A part that is not found is kept as written, so names of files yet to be created resolve
    // too.
    resolved = entry ? *entry : resolved / part;
  }
  return resolved;
}

bool MakeRelativeToCurrentDirectory(std::string& path) {
  std::string prefix = GetCurrentDirectory().string();
  // The closing slash keeps /data/map from matching /data/maps/x.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  if (path.size() < prefix.size() ||
      !std::equal(prefix.begin(), prefix.end(), path.begin(),
                  [](char a, char b) { return DirectoryChangerLower(a) == DirectoryChangerLower(b); })) {
    return false;
  }
  path.erase(0, prefix.size());
  return true;
}

CurrentDirectoryChanger::CurrentDirectoryChanger(const char* folder)
    : CurrentDirectoryChanger(fs::path(folder != nullptr ? folder : "")) {}

CurrentDirectoryChanger::CurrentDirectoryChanger(const fs::path& folder) {
  // Remembers whether the thread had its own directory; otherwise the destructor would pin it to
  // the content root's present value.
  m_hadOwn = t_current.has_value();
  m_saved = GetCurrentDirectory();
  if (folder.empty()) return;
  fs::path target = ResolveInCurrentDirectory(folder.string());
  std::error_code error;
  if (!fs::is_directory(target, error)) return;
  fs::path canonical = fs::canonical(target, error);
  if (error) return;
  t_current = canonical;
  m_succeeded = true;
}

CurrentDirectoryChanger::~CurrentDirectoryChanger() {
  if (m_hadOwn) {
    t_current = m_saved;
  } else {
    t_current.reset();
  }
}
