#pragma once

#include <fstream>
#include <string>

#include "foundation/FPFileSpecCriteria.h"

// A file's path with the file operations the program uses: the open and save
// dialogs, which start in the folder of the last file chosen, a search through
// the folders below the current one, and tests of a file.
class FPFilePath {
 public:
  // How deep the search goes below its start folder.
  static constexpr int kMaxSearchDepth = 16;

  FPFilePath() = default;
  explicit FPFilePath(std::string path) : m_path(std::move(path)) {}

  const std::string& GetPath() const { return m_path; }
  const char* c_str() const { return m_path.c_str(); }
  void SetPath(std::string path) { m_path = std::move(path); }

  bool OpenFileDialog(const char* title, unsigned type);
  bool SaveFileDialog(const char* title, unsigned type, const char* proposedName);
  // When the file can be read, this path becomes its full path; true then.
  bool SetIfReadable(const char* path);
  // The last part of the path (always true).
  bool GetFileName(std::string& out) const;
  // The path relative to the current folder; false when it lies elsewhere.
  bool GetRelativePath(std::string& out) const;
  void OpenInput(std::ifstream& stream, std::ios::openmode mode) const;
  // Depth first through the current folder and the folders below it, in name
  // order; links are not followed. True, with this path set, at the first file
  // the criteria accept.
  bool FindFile(FPFileSpecCriteria& criteria);

 private:
  bool RunDialog(bool save, const char* title, unsigned type, const char* proposedName);
  bool Search(FPFileSpecCriteria& criteria, int depth);

  std::string m_path;
};

// The path without its last part (and the separator before it); true.
bool RemoveFileSpec(std::string& path);
// The last part of the path alone; true.
bool StripPath(std::string& path);
