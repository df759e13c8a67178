#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the program's files live. Content ("Maps", "Estabs", "Scenarios",
// "Force Lists") is read from the content root; what the program writes
// ("Saved Games", "Recordings", "Logs", "Dump", the last dialog folder) lives in
// the player's data folder, created when first needed.
//
// Names stored in content files and sent by a peer use "\" and any letter case:
// they are resolved inside their folder, matching names without regard to case,
// and never reach outside it.
class FPContentFolders {
 public:
  static constexpr const char* kRecordingsFolder = "Recordings";
  static constexpr const char* kLogsFolder = "Logs";
  static constexpr const char* kDumpFolder = "Dump";
  static constexpr const char* kLastFolderFile = "SaveFileLocPref.cfg";

  // The content root: the one place the program keeps it. The application's
  // start-up sets it to the executable's folder unless it was set before; an
  // empty path unsets it. Until set, the process's working directory serves
  // (looked up at each use, so a root set later still counts as set first).
  static void SetContentRoot(const std::filesystem::path& root);
  static std::filesystem::path GetContentRoot();
  static bool HasContentRoot();

  // The player's data folder: $XDG_DATA_HOME (when absolute), else
  // ~/.local/share, followed by the profile's key and name ("Veltrane
  // Studio/Tarvex2"). Tests set their own.
  static void SetUserDataRoot(const std::filesystem::path& root);
  static std::filesystem::path GetUserDataRoot();
  static std::filesystem::path DefaultUserDataRoot();

  // True for the folders the program writes into.
  static bool IsWritableFolder(std::string_view name);
  // The folder of that name: in the data folder (created) for a writable one,
  // else in the content root (which may not exist).
  static std::filesystem::path GetFolder(std::string_view name);
  // The folder a file dialog of the type starts in; none for types without one.
  static std::optional<std::filesystem::path> GetFileTypeDirectory(unsigned type);
  // The file that remembers the folder of the last file dialog.
  static std::filesystem::path GetLastFolderFile();

  // Resolves a stored name inside a folder. Each part of the name is matched to
  // an existing entry without regard to case (an exact match first); a last part
  // that does not exist is kept as written, so a file can be created there.
  // None when the name is empty, absolute, has a drive, climbs with "..", or
  // would reach outside the folder through a link.
  static std::optional<std::filesystem::path> ResolveInFolder(const std::filesystem::path& folder,
                                                              std::string_view storedName);

  // The entry of a folder whose name equals the name without regard to case:
  // the exact one when it exists, else the first in name order. Case is
  // compared for ASCII letters only.
  static std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& folder,
                                                                    std::string_view name);
};
