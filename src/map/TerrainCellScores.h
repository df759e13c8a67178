#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class TerrainCell;

// What one terrain cell counts for in the area questions of planners, units
// and reinforcements: whether it gives cover or is built up, how it weighs
// in the terrain scores, how much a landing in it disrupts arriving troops
// and how fast a force prepares a defence in it. Each answer takes the first
// code of a fixed list that the cell holds.
class TerrainCellScores
{
public:
    // How reinforcements arrive when they land in the cell.
    enum class Arrival : std::int32_t
    {
        A, // the placement's arrival mode 2
        B, // arrival mode 3
        C, // arrival mode 6
    };

    // Towns, factories, forts, woods and orchards.
    static bool IsCovering(const TerrainCell& cell);
    // Towns, factories and forts.
    static bool IsBuiltUp(const TerrainCell& cell);
    // A major river, minor river or stream (the first shares its bit with
    // lakes and open water).
    static bool IsWaterCourse(const TerrainCell& cell);
    // One of the three road bridges, the ferry or the rail bridge; a crossing
    // point, or a crossing number no code gives, is none of these.
    static bool HasBridgeOrFerry(const TerrainCell& cell);

    // The weight of the cell in a score ranking built-up ground highest; 0
    // for a cell holding none of the weighted codes.
    static CPodFloat GetBuiltUpWeight(const TerrainCell& cell);
    // The weight of the cell in a score ranking obstacles highest; builtUp
    // tells whether the weighted code was a town or factory code.
    static CPodFloat GetObstacleWeight(const TerrainCell& cell, bool& builtUp);
    // The value of the cell's best road (highway 0.5 down to track 0.15);
    // false when it holds none.
    static bool GetRoadValue(const TerrainCell& cell, CPodFloat& value);

    // The share of arriving troops a landing in the cell disrupts.
    static CPodFloat GetArrivalDisruption(Arrival arrival, const TerrainCell& cell);
    // The factor on the time a force takes to prepare a defence in the cell.
    static CPodFloat GetDeploymentTimeFactor(const TerrainCell& cell);
};
