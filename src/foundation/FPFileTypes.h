#pragma once

// The kinds of file the program opens and saves, with their extensions, the
// filters of the file dialogs and their default folders.
enum : unsigned {
  kFileTypeMap = 0,
  kFileTypeEstab = 1,
  kFileTypeScenario = 2,
  kFileTypeSavedGame = 3,
  kFileTypeForceList = 4,
  kFileTypeScenarioOrSavedGame = 5,
  kFileTypeRecording = 6,
  kFileTypeDataTable = 7,
  kFileTypeBitmap = 8,
};

extern const char* const kMapsFolder;            // "Maps"
extern const char* const kEstabsFolder;          // "Estabs"
extern const char* const kScenariosFolder;       // "Scenarios"
extern const char* const kScenarioGamesFolder;   // "Scenarios", for scenarios or saved games
extern const char* const kSavedGamesFolder;      // "Saved Games"
extern const char* const kForceListsFolder;      // "Force Lists"
extern const char* const kRecordingsStartFolder;  // "."

// Null for a type outside the table (and, for the folder, for types 7 and 8).
const char* GetFileTypeExtension(unsigned type);
const char* GetFileTypeFilter(unsigned type);
const char* GetFileTypeFolder(unsigned type);
