/*
 * Answers what extension, dialog filter and default folder a file type has, from one constant
 * table indexed by the type number. The three lookups check the number against the table size and
 * return null beyond it.
 */
#include "foundation/FPFileTypes.h"

#include <array>

const char* const kMapsFolder = "Maps";
const char* const kEstabsFolder = "Estabs";
const char* const kScenariosFolder = "Scenarios";
const char* const kScenarioGamesFolder = "Scenarios";
const char* const kSavedGamesFolder = "Saved Games";
const char* const kForceListsFolder = "Force Lists";
const char* const kRecordingsStartFolder = ".";

namespace {

struct FileType {
  const char* extension;
  const char* filter;
  // Holds the folder variable's address, because that is a constant expression while reading the
  // pointer is not; null means no default folder.
  const char* const* folder;
};

// Row order must match the kFileType values. Each filter alternates label and pattern, split by |
// and ended by ||.
constexpr std::array<FileType, 9> kFileTypes{{
    {".tvp", "Tarvex Maps (*.tvp)|*.tvp|All Files (*.*)|*.*||", &kMapsFolder},
    {".tve", "Tarvex Estabs (*.tve)|*.tve|All Files (*.*)|*.*||", &kEstabsFolder},
    {".tvs", "Tarvex Scenarios (*.tvs)|*.tvs|All Files (*.*)|*.*||", &kScenariosFolder},
    {".tvg", "Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||", &kSavedGamesFolder},
    {".xml", "Tarvex ForceList (*.xml)|*.xml|All Files (*.*)|*.*||", &kForceListsFolder},
    {".tvs",
     "Tarvex Scenarios (*.tvs)|*.tvs|Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||",
     &kScenarioGamesFolder},
    {".tvr", "Tarvex Recorded Games (*.tvr)|*.tvr|All Files (*.*)|*.*||", &kRecordingsStartFolder},
    {".csv", "Generic Data file (*.csv)|*.csv|All Files (*.*)|*.*||", nullptr},
    {".bmp", "Generic bitmap file (*.bmp)|*.bmp|All Files (*.*)|*.*||", nullptr},
}};

}  // namespace

const char* GetFileTypeExtension(unsigned type) {
  return type < kFileTypes.size() ? kFileTypes[type].extension : nullptr;
}

const char* GetFileTypeFilter(unsigned type) {
  return type < kFileTypes.size() ? kFileTypes[type].filter : nullptr;
}

const char* GetFileTypeFolder(unsigned type) {
  // The range test comes first, so the table is never indexed beyond its end.
  if (type >= kFileTypes.size() || kFileTypes[type].folder == nullptr) return nullptr;
  return *kFileTypes[type].folder;
}
