#include "foundation/FPFilePath.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/CurrentDirectoryChanger.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPFileTypes.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileReadBuffer.h"

namespace fs = std::filesystem;

namespace {

// Longer than any folder path; a longer first line is not one of ours.
constexpr size_t kMaxRememberedFolderLength = 4096;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder remembered by the last dialog; none when there is no such file or
// it cannot be read.
std::optional<std::string> ReadLastFolder() {
  // Only a regular file: a FIFO in its place must not hang the dialog.
  std::error_code error;
  PlatformFile file = PlatformFile::OpenRegular(FPContentFolders::GetLastFolderFile().string(), false, error);
  if (!file.IsOpen()) return std::nullopt;
  PlatformFileReadBuffer buffer(file);
  std::istream in(&buffer);
  std::string line;
  char c = 0;
  while (in.get(c) && c != '\n') {
    if (line.size() == kMaxRememberedFolderLength) return std::nullopt;
    line += c;
  }
  if (in.bad() || buffer.HasFailed()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return std::nullopt;
  return line;
}

void WriteLastFolder(const std::string& folder) {
  const std::string file = FPContentFolders::GetLastFolderFile().string();
  const std::string text = folder + '\n';
  std::string temporary;
  std::error_code error;
  PlatformFile out = PlatformFile::CreateTemporaryBeside(file, temporary, error);
  if (out.IsOpen()) {
    if (out.WriteAll(text.data(), text.size(), error) && PlatformFile::Replace(out, temporary, file, error)) return;
    out.Close();
    fs::remove(temporary, error);
  }
  // The old file would send the next dialog somewhere stale: none is better.
  // Only a regular file is removed, never what a user put in its place.
  if (fs::is_regular_file(fs::symlink_status(file, error))) fs::remove(file, error);
}

}  // namespace

bool RemoveFileSpec(std::string& path) {
  size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) {
    path.clear();
  } else if (last == 0) {
    path.erase(1);  // the root keeps its separator
  } else {
    path.erase(last);
  }
  return true;
}

bool StripPath(std::string& path) {
  size_t end = path.size();
  if (end > 0 && IsSeparator(path[end - 1])) --end;  // "dir\" keeps its separator
  size_t last = path.find_last_of("\\/", end == 0 ? 0 : end - 1);
  if (last != std::string::npos && end > 0) path.erase(0, last + 1);
  return true;
}

bool FPFilePath::RunDialog(bool save, const char* title, unsigned type, const char* proposedName) {
  std::optional<fs::path> start;
  if (auto remembered = ReadLastFolder()) {
    start = *remembered;
  } else {
    start = FPContentFolders::GetFileTypeDirectory(type);
  }
  // A folder that cannot be entered leaves the dialog in the current folder.
  CurrentDirectoryChanger changer(start ? *start : fs::path());

  FPFileDialogRequest request;
  request.save = save;
  request.title = title != nullptr ? title : "";
  if (const char* extension = GetFileTypeExtension(type)) request.defaultExtension = extension;
  if (proposedName != nullptr) request.proposedName = proposedName;
  if (const char* filter = GetFileTypeFilter(type)) request.filter = filter;
  request.startFolder = GetCurrentDirectory();

  std::optional<std::string> chosen = GetFileDialogImp().Run(request);
  if (!chosen || chosen->empty()) return false;
  m_path = *chosen;
  std::string folder = m_path;
  RemoveFileSpec(folder);
  WriteLastFolder(folder);
  return true;
}

bool FPFilePath::OpenFileDialog(const char* title, unsigned type) { return RunDialog(false, title, type, nullptr); }

bool FPFilePath::SaveFileDialog(const char* title, unsigned type, const char* proposedName) {
  return RunDialog(true, title, type, proposedName);
}

bool FPFilePath::SetIfReadable(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  fs::path resolved = ResolveInCurrentDirectory(path);
  std::error_code error;
  if (!fs::is_regular_file(resolved, error)) return false;
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return false;
  m_path = resolved.string();
  return true;
}

bool FPFilePath::GetFileName(std::string& out) const {
  out = m_path;
  return StripPath(out);
}

bool FPFilePath::GetRelativePath(std::string& out) const {
  out = m_path;
  return MakeRelativeToCurrentDirectory(out);
}

void FPFilePath::OpenInput(std::ifstream& stream, std::ios::openmode mode) const {
  stream.open(ResolveInCurrentDirectory(m_path), mode);
}

bool FPFilePath::FindFile(FPFileSpecCriteria& criteria) { return Search(criteria, 0); }

bool FPFilePath::Search(FPFileSpecCriteria& criteria, int depth) {
  const fs::path folder = GetCurrentDirectory();
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Name order, so every machine finds the same file first.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path entry = folder / name;
    fs::file_status status = fs::symlink_status(entry, error);
    if (error || fs::is_symlink(status)) continue;
    if (fs::is_directory(status)) {
      if (depth >= kMaxSearchDepth) continue;
      CurrentDirectoryChanger changer(entry);
      if (changer.Succeeded() && Search(criteria, depth + 1)) return true;
    } else if (fs::is_regular_file(status)) {
      if (criteria.Matches(name.c_str())) {
        m_path = entry.string();
        return true;
      }
    }
  }
  return false;
}
