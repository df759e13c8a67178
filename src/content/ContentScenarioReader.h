#pragma once

#include "content/ContentEstabReader.h"

#include <cstddef>
#include <string>

class ContentJson;
class ScenPodDatabase;

// Builds a scenario from its readable description into an empty scenario
// database: the scenario's times and files, two sides each with its player
// (one human, one computer), its objectives and its order of battle as a tree
// of units whose headquarters lead commands. A unit with "arrives" enters as a
// reinforcement at that time.
//
//   { "file": "Sample.tvs", "name": "...", "briefing": "...", "map": "Sample.tvp", "estab": "Sample.tve",
//     "start": "17 Sep 1944 06:00", "end": "18 Sep 1944 18:00",
//     "sides": [ { "estabSide": "Western Allies", "player": "human", "playerName": "...", "briefing": "...",
//                  "supplyLevel": 2,
//                  "objectives": [ { "description": "...", "points": 100, "timePoints": 20,
//                                    "endsBattle": false } ],
//                  "units": { "name": "1st Brigade HQ", "type": "Brigade HQ", "at": [x, y],
//                             "subordinates": [ { "name": ..., "arrives": "17 Sep 1944 12:00" } ] } } ] }
//
// "type" names a force of the establishment, which must belong to the side.
// Throws ContentError.
class ContentScenarioReader
{
public:
    static constexpr std::size_t kMaxUnits = 400;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxSubordinates = 20;

    // The scenario's file name in the "Scenarios" folder.
    static std::string GetFileName(const ContentJson& source);
    // The map size bounds the units' places.
    static void Build(const ContentJson& source, ScenPodDatabase& database, const ContentEstabReader::Index& estab,
                      const std::string& mapFileName, const std::string& estabFileName, std::int32_t mapWidth,
                      std::int32_t mapHeight);
};
