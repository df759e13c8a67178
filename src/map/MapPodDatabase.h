#pragma once

#include "pod/CPodDatabase.h"

#include <cstdint>
#include <string>

class Map;
class CPodClassRegistry;

// The database of a map file (".tvp"): one Map as object 1 of class 28 with
// its tree, and the settings of a map built new. A file of an older data
// version is brought up to the current layout in memory after opening:
// values whose meaning changed are reset to the present defaults and the
// derived terrain tables are rebuilt. Nothing in the game writes a map back.
class MapPodDatabase : public CPodDatabase
{
public:
    // Null means the process-wide registry.
    explicit MapPodDatabase(CPodClassRegistry* registry = nullptr);

    // Runs the upgrade steps the file's data version needs (see MapVersions).
    // A file of the current version or newer is left as read; a database
    // without its map is left alone.
    void Upgrade(std::int32_t dataVersion) override;

    // The map, object 1 of class 28; null when there is none.
    Map* GetMap();

    // Rebuilds the terrain table, movement tables and visibility matrix of the
    // map under a progress display titled after the file.
    void RebuildTables(Map& map);

    // The progress title of a conversion: "Converting <file name> Map".
    static std::string GetConversionTitle(const std::string& path);
};
