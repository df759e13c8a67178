#pragma once

#include <filesystem>
#include <string>

#include "platform/FPMemorySettingsStore.h"

// Profile values kept in a small ini file ("[section]" lines, then "key=value"
// lines). Integers are written in decimal, texts after a quote, raw bytes as
// "hex:" and two hex digits a byte. A missing file, or lines that make no sense,
// give no values: the callers' defaults apply. Every change rewrites the file
// through a temporary file, so a failed write never spoils the old one.
class FPIniSettingsStore : public FPMemorySettingsStore {
 public:
  explicit FPIniSettingsStore(std::filesystem::path file);

  const std::filesystem::path& GetFile() const { return m_file; }

  // Parses ini text; malformed lines are skipped.
  static Sections Parse(std::string_view text);
  static std::string Format(const Sections& sections);

 protected:
  void Changed(const Sections& sections) override;

 private:
  std::filesystem::path m_file;
};
