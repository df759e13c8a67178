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
// reinforcement at that time, on the ground at its "at": each unit that
// arrives without a superior arriving with it at the same time brings its
// arriving subordinates along, and a side with such units gets them as its
// schedule of reinforcements in force.
//
// "copies" (1 when absent) sets out each side's units under its head that
// many times: a larger game from the same order of battle, to measure how the
// game grows with its units. Each of copy k's units (from 2) is named as the
// first's with " #k" after the name, and each side's supply entry points come
// with every copy, named alike. Copies are laid out in rows of "copyColumns"
// (all in one row when absent), "copySpacing" [dx, dy] apart (0: copy k stands
// where the first stands); a copy standing off the map is refused.
//
//   { "file": "Sample.tvs", "name": "...", "briefing": "...", "map": "Sample.tvp", "estab": "Sample.tve",
//     "start": "17 Sep 1944 06:00", "end": "18 Sep 1944 18:00", "copies": 4,
//     "copyColumns": 2, "copySpacing": [14000, 12000],
//     "sides": [ { "estabSide": "Western Allies", "player": "human", "playerName": "...", "briefing": "...",
//                  "supplyLevel": 2,
//                  "objectives": [ { "description": "...", "points": 100, "timePoints": 20,
//                                    "endsBattle": false } ],
//                  "units": { "name": "1st Brigade HQ", "type": "Brigade HQ", "at": [x, y],
//                             "subordinates": [ { "name": ..., "arrives": "17 Sep 1944 12:00" } ] } } ] }
//
// "type" names a force of the establishment, which must belong to the side.
//
// An objective may give the side's task for it: "task" (a task type by its
// name, "Defend", "Hold", "Secure", ...), its place ("at": [x, y], or
// "waypoints": [[x, y], ...]) and "start" and "end" (the scenario's when
// absent). It becomes a side task, in the objectives' order, that scores
// the objective and that the side's top headquarters receives as the game
// starts; a copy of the forces brings its own. "heldBy" names the one unit
// whose standing "at" the place holds it instead (a "task" beside it can
// only be "Secure"). Every objective is checked before any is written.
// Throws ContentError.
class ContentScenarioReader
{
public:
    // What a scenario may hold at most, copies counted: room for sixteen
    // copies of the sample and more. The ticks of a minute grow with the
    // units (seven more for every forty), so a scenario far larger would
    // play too slowly to be a game. A headquarters may lead any number of
    // them.
    static constexpr std::size_t kMaxUnits = 1200;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxObjectives = 20;
    // Two months of a region's weather, day by day.
    static constexpr std::size_t kMaxWeatherDays = 62;
    // The largest factor of the staffs' times a scenario may give its orders.
    static constexpr double kMaxOrdersDelay = 10.0;

    // The limits in a few lines, for the programs' help.
    static std::string DescribeLimits();

    // The scenario's file name in the "Scenarios" folder.
    static std::string GetFileName(const ContentJson& source);
    // The map size bounds the units' places.
    static void Build(const ContentJson& source, ScenPodDatabase& database, const ContentEstabReader::Index& estab,
                      const std::string& mapFileName, const std::string& estabFileName, std::int32_t mapWidth,
                      std::int32_t mapHeight);
};
