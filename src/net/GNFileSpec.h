#pragma once

#include "foundation/CRC17.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The identity of the scenario or saved-game file a two-player game is played
// from, as the host offers it: the file's name, its path relative to the
// folder it was chosen under (empty when it lies outside), its length and its
// digest. The joiner looks for a file of the same length and digest in the
// same folder of its own, and plays only that one.
//
// Stored: name (string), path (string), size (int32), digest. What a peer
// sends is held to a plain file name of the game's scenario or saved-game
// kind and a relative path without a drive or "..": it is looked up in one
// folder of the joiner and never reaches outside it.
class GNFileSpec final : public CPodStorable
{
public:
    static constexpr const char* kScenarioExtension = ".tvs";
    static constexpr const char* kSavedGameExtension = ".tvg";
    static constexpr std::int32_t kMaxPathLength = 1024;

    // The identity of the file at path; its relative path is taken against
    // folder. Throws GNNoScenarioFileException when the file cannot be read.
    void SetFromPath(const std::filesystem::path& path, const std::filesystem::path& folder);

    // Looks for the file in folder: at the relative path first, and when it
    // is not there (or not the same file), by a search of folder and the
    // folders below it, in name order, for a file of the same name (letter
    // case aside), length and digest. True with found set to the first such
    // file. Links are not followed and nothing outside folder is opened.
    bool Locate(const std::filesystem::path& folder, std::filesystem::path& found) const;

    // Whether the names are ones a joiner may look up: see the class comment.
    static bool IsAcceptableName(const std::string& name);
    static bool IsAcceptablePath(const std::string& path);

    void Serialize(CPodArchive& archive) override;

    bool operator==(const GNFileSpec& other) const
    {
        return name == other.name && path == other.path && size == other.size && checksum == other.checksum;
    }

    std::string name;
    // With "/" between its parts.
    std::string path;
    std::int32_t size = 0;
    CRC17 checksum;
};
