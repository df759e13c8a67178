#pragma once

#include <filesystem>
#include <string>

// A scoped change of the current folder. The current folder here is the
// program's own, kept per thread: the process's working directory is never
// changed after start-up, so one thread entering a folder cannot move the
// files of another. Relative names are resolved against it with
// ResolveInCurrentDirectory; it starts as the content root.
class CurrentDirectoryChanger {
 public:
  explicit CurrentDirectoryChanger(const char* folder);
  explicit CurrentDirectoryChanger(const std::filesystem::path& folder);
  ~CurrentDirectoryChanger();
  CurrentDirectoryChanger(const CurrentDirectoryChanger&) = delete;
  CurrentDirectoryChanger& operator=(const CurrentDirectoryChanger&) = delete;

  // Whether the folder could be entered; when not, the current folder stays.
  bool Succeeded() const { return m_succeeded; }

 private:
  std::filesystem::path m_saved;
  bool m_hadOwn = false;
  bool m_succeeded = false;
};

// The current folder of the calling thread, as a full path.
std::filesystem::path GetCurrentDirectory();
void GetCurrentDirectoryText(std::string& out);
// A name written with "\" or "/" and any letter case, made a path from the
// current folder (or left as it is when absolute). Parts that exist in another
// letter case take the case found on disk.
std::filesystem::path ResolveInCurrentDirectory(const std::string& name);
// When the path begins, without regard to case, with the current folder and a
// separator, that beginning is removed and the answer is true.
bool MakeRelativeToCurrentDirectory(std::string& path);
