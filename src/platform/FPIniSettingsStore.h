#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/FPMemorySettingsStore.h"

// Profile values kept in a small ini file ("[section]" lines, then "key=value"
// lines). Integers are written in decimal, texts after a quote, raw bytes as
// "hex:" and two hex digits a byte. A missing file, or lines that make no sense,
// give no values: the callers' defaults apply. Every change rewrites the file
// through a temporary file created beside it under a fresh name, so a failed
// write never spoils the old one. A file that is there but cannot be read
// (not a regular file, larger than any settings file, unreadable) is never
// overwritten: its settings would be lost.
class FPIniSettingsStore : public FPMemorySettingsStore {
 public:
  explicit FPIniSettingsStore(std::filesystem::path file);

  const std::filesystem::path& GetFile() const { return m_file; }
  // Why the file could not be read; empty when it was read or is missing.
  std::error_code GetReadError() const;
  // Why the last change could not be saved; empty when it was.
  std::error_code GetSaveError() const;

  // Parses ini text; malformed lines are skipped.
  static Sections Parse(std::string_view text);
  static std::string Format(const Sections& sections);

 protected:
  void Changed(const Sections& sections) override;

 private:
  struct Loaded {
    Sections sections;
    std::error_code error;
  };
  static Loaded Load(const std::filesystem::path& file);
  FPIniSettingsStore(std::filesystem::path file, Loaded loaded);

  std::filesystem::path m_file;
  mutable std::mutex m_errorLock;
  std::error_code m_readError;
  std::error_code m_saveError;
};
