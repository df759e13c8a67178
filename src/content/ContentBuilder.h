#pragma once

#include <filesystem>

// Builds the game's content from readable source files: "map.json",
// "estab.json" and "scenario.json" of a source folder become the map,
// establishment and scenario files in the content root's "Maps", "Estabs" and
// "Scenarios" folders.
//
// All three are read and built in memory first; only then is each written to
// a temporary file beside its target and renamed over it. A bad source file
// throws ContentError naming the file and field, and leaves every existing
// output as it was.
class ContentBuilder
{
public:
    static constexpr const char* kMapSource = "map.json";
    static constexpr const char* kEstabSource = "estab.json";
    static constexpr const char* kScenarioSource = "scenario.json";
    static constexpr const char* kScenariosFolder = "Scenarios";
    static constexpr const char* kMapsFolder = "Maps";
    static constexpr const char* kEstabsFolder = "Estabs";

    struct Outputs
    {
        std::filesystem::path map;
        std::filesystem::path estab;
        std::filesystem::path scenario;
    };

    static Outputs Build(const std::filesystem::path& sourceFolder, const std::filesystem::path& contentRoot);
};
