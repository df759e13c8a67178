/*
 * Gives a test a private folder that lasts as long as the object, so declare it before whatever
 * uses its files.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // Resolves links in the temporary path, so that it compares equal to other resolved paths.
    m_path = std::filesystem::canonical(pattern);
  }
  ~TempFolder() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};
