/*
 * Keeps a profile in memory through the base class and mirrors it to an ini file. Load reads the
 * file once, at construction; Parse turns its text into sections, and the private constructor
 * hands these to the base together with any read error. After that, getters are answered from
 * memory, and each stored value reaches Changed, which formats all sections and swaps the new file
 * in. Parse and Format apply the same name check and the same escapes, so what one writes the
 * other can read.
 */
#include "platform/FPIniSettingsStore.h"

#include <charconv>
#include <system_error>

#include "platform/PlatformFile.h"

namespace {

// A settings file is a few kilobytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A carriage return is cut only at the back, which lets files with CRLF line ends parse like
  // those with plain newlines.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Gives -1 for anything but a hex digit, which ParseValue takes as a malformed value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The start of the text picks the type: a quote means a string, "hex:" means bytes, and anything
// else must be a decimal integer. An empty result makes Parse drop the line.
std::optional<FPMemorySettingsStore::Value> ParseValue(std::string_view text) {
  if (text.starts_with('"')) {
    // A lone quote both starts and ends with a quote; without the size check, size() - 2 would
    // wrap around.
    if (text.size() < 2 || !text.ends_with('"')) return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c != '\\') {
        out += c;
        continue;
      }
      // The closing quote is already gone here, so a backslash in last place has nothing to escape
      // and the value is refused.
      if (++i == text.size()) return std::nullopt;
      switch (text[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
      }
    }
    return out;
  }
  if (text.starts_with("hex:")) {
    text.remove_prefix(4);
    // Two digits make one byte, so an odd count is refused. A bare "hex:" passes and gives an
    // empty byte vector.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
      int high = HexDigit(text[i]);
      int low = HexDigit(text[i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      // For example, "1f" gives 1 * 16 + 15 = 31.
      bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
  }
  int32_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character it cannot use, so "12x" is caught by the end check,
  // while empty or out-of-range text sets the error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Names that could not be read back as written are not stored.
bool IsWritableName(std::string_view name, bool isSection) {
  // Parse trims names, so one with blanks at its ends would come back changed.
  if (name.empty() || name != Trim(name)) return false;
  for (char c : name) {
    if (c == '\n' || c == '\r') return false;
    // Parse splits a line at its first '=', so a key holding one would be cut short.
    if (isSection ? c == ']' : c == '=') return false;
  }
  // A key with one of these first characters would be read back as a section header or a comment.
  // A section name may have them, since it is written behind its own bracket.
  return isSection || (name.front() != '[' && name.front() != ';' && name.front() != '#');
}

}  // namespace

// The path is copied, not moved, into the first argument: Load reads it in the same argument list,
// whose evaluation order is not fixed.
FPIniSettingsStore::FPIniSettingsStore(std::filesystem::path file)
    : FPIniSettingsStore(file, Load(file)) {}

FPIniSettingsStore::FPIniSettingsStore(std::filesystem::path file, Loaded loaded)
    : FPMemorySettingsStore(std::move(loaded.sections)), m_file(std::move(file)), m_readError(loaded.error) {}

// Any failure gives empty sections plus the error; text read before the failure is thrown away.
FPIniSettingsStore::Loaded FPIniSettingsStore::Load(const std::filesystem::path& file) {
  std::error_code error;
  PlatformFile in = PlatformFile::OpenRegular(file.string(), false, error);
  if (!in.IsOpen()) {
    // No file yet is the usual first start; anything else is a file we must keep.
    if (error == std::errc::no_such_file_or_directory) return {};
    return {{}, error};
  }
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    size_t got = 0;
    if (!in.Read(buffer, sizeof buffer, got, error)) return {{}, error};
    if (got == 0) break;
    // Checked as it is read: the file may grow while it is read.
    if (text.size() + got > kMaxSettingsFileBytes) return {{}, std::make_error_code(std::errc::file_too_large)};
    text.append(buffer, got);
  }
  return {Parse(text), {}};
}

std::error_code FPIniSettingsStore::GetReadError() const {
  std::lock_guard<std::mutex> lock(m_errorLock);
  return m_readError;
}

std::error_code FPIniSettingsStore::GetSaveError() const {
  std::lock_guard<std::mutex> lock(m_errorLock);
  return m_saveError;
}

FPMemorySettingsStore::Sections FPIniSettingsStore::Parse(std::string_view text) {
  Sections sections;
  Section* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline takes all the remaining text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // Cleared before the header is checked, so keys under a malformed header are dropped instead
      // of landing in the previous section.
      current = nullptr;
      if (line.back() != ']' || line.size() < 3) continue;
      std::string_view name = line.substr(1, line.size() - 2);
      if (!IsWritableName(name, true)) continue;
      // A section name that appears twice continues the same section, and a repeated key keeps its
      // last valid value.
      current = &sections[std::string(name)];
      continue;
    }
    size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, equals));
    // A key the writer would drop (a carriage return inside it, say) is not
    // read either, so what is read is what a save keeps.
    if (!IsWritableName(key, false)) continue;
    if (auto value = ParseValue(Trim(line.substr(equals + 1)))) {
      (*current)[std::string(key)] = std::move(*value);
    }
  }
  return sections;
}

std::string FPIniSettingsStore::Format(const Sections& sections) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const auto& [section, values] : sections) {
    if (!IsWritableName(section, true)) continue;
    out += '[' + section + "]\n";
    for (const auto& [key, value] : values) {
      if (!IsWritableName(key, false)) continue;
      out += key + '=';
      if (const int32_t* number = std::get_if<int32_t>(&value)) {
        out += std::to_string(*number);
      } else if (const std::string* text = std::get_if<std::string>(&value)) {
        out += '"';
        for (char c : *text) {
          // A raw newline would end the line early when Parse reads it, so it is written as an
          // escape.
          if (c == '\\' || c == '"') out += {'\\', c};
          else if (c == '\n') out += "\\n";
          else if (c == '\r') out += "\\r";
          else out += c;
        }
        out += '"';
      } else {
        out += "hex:";
        for (uint8_t byte : std::get<std::vector<uint8_t>>(value)) {
          // High half first: byte 42 (0x2a) is written as "2a".
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        }
      }
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

// The base calls this with its own lock held, so saves run one at a time and in the order of the
// changes.
void FPIniSettingsStore::Changed(const Sections& sections) {
  std::error_code error;
  // After a failed load the change stays in memory only, and the read error is reported as the
  // save error too.
  if (m_readError) {
    error = m_readError;
  } else {
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), error);
    const std::string target = m_file.string();
    std::string temporaryPath;
    PlatformFile out = PlatformFile::CreateTemporaryBeside(target, temporaryPath, error);
    if (out.IsOpen()) {
      const std::string text = Format(sections);
      if (!out.WriteAll(text.data(), text.size(), error) ||
          !PlatformFile::Replace(out, temporaryPath, target, error)) {
        out.Close();
        // The removal gets its own error variable so that it cannot overwrite the reason the save
        // failed.
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
      }
    }
  }
  // Taken only once the file work is over, so GetSaveError does not wait for the disk.
  std::lock_guard<std::mutex> lock(m_errorLock);
  m_saveError = error;
}
