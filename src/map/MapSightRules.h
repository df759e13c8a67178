#pragma once

#include "foundation/FPPoint.h"
#include "map/MapSightLine.h"
#include "map/SightProfilePoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <span>
#include <vector>

class MapSightTerrain;

// The rules of line of sight over any MapSightTerrain: how far a target can
// be seen, the probability that an observer sees it, the roll against that
// probability, and the cell-spaced trace and profile of a sight line for
// display. Integer and fixed-point arithmetic only, so that every machine
// of a game reaches the same sightings.
class MapSightRules
{
public:
    static constexpr std::int32_t kRangeBase = 9999;
    // The observer looks from this many metres above its cell's ground.
    static constexpr std::int32_t kEyeHeight = 2;
    // The fourth built-up cell on the line blocks sight.
    static constexpr int kMaxBuiltUpCells = 3;
    static constexpr std::int32_t kNearConcealmentRange = 500;
    static constexpr CPodFloat kRidgeLoss = CPodFloat(0.2);
    static constexpr CPodFloat kNearConcealment = CPodFloat(0.25);
    static constexpr CPodFloat kFarConcealment = CPodFloat(0.5);
    static constexpr CPodFloat kCoverConcealment = CPodFloat(1.25);
    static constexpr CPodFloat kCutOff = CPodFloat(0.01);

    // The distance beyond which the cover at the target hides it.
    static std::int32_t GetSightRangeLimit(MapSightTerrain& terrain, const MapSightLine& line);
    // The range of sight: the cover limit, shortened by weather and light.
    static std::int32_t GetSightRange(MapSightTerrain& terrain, const MapSightLine& line);

    // 0 to 1 (up to the light factor): the chance that the observer sees the
    // target. The radii are the footprints of the two forces in metres.
    static CPodFloat GetSightProbability(MapSightTerrain& terrain, const MapSightLine& line,
                                         std::int32_t observerRadius, std::int32_t targetRadius);
    // One draw of the simulation's generator, always, against the probability.
    static bool RollLineOfSight(MapSightTerrain& terrain, const MapSightLine& line, std::int32_t observerRadius,
                                std::int32_t targetRadius);

    // The cell-spaced points of the line from `from` to `to`, first and last
    // exact, in this thread's scratch array: valid until the thread's next
    // trace. The array grows to fit any line. Returns the rise of the eye
    // line (from 2 m above `from` to the ground at `to`) per point.
    static CPodFloat TraceSightLine(MapSightTerrain& terrain, const FPPoint<std::int32_t>& from,
                                    const FPPoint<std::int32_t>& to, const FPPoint<std::int32_t>*& points,
                                    std::int32_t& count);

    // The visibility at each point of the observer-target trace, for the
    // line-of-sight display. Left untouched when the target is out of range;
    // ends early where sight is blocked.
    static void TraceSightProfile(MapSightTerrain& terrain, const MapSightLine& line,
                                  std::vector<SightProfilePoint>& profile, std::int32_t observerRadius,
                                  std::int32_t targetRadius);

    // The bit of a stored intervisibility matrix for the cells of the two
    // points: W matrix columns of cells of side S, T bytes per observer
    // cell, target cell c at bit c mod 8 of byte c / 8. True with no matrix
    // (columns 0) and where the layout cannot answer for the points.
    static bool TestVisibilityMatrix(std::span<const std::uint8_t> matrix, std::int32_t columns,
                                     std::int32_t cellSize, std::int32_t rowStride,
                                     const FPPoint<std::int32_t>& observer, const FPPoint<std::int32_t>& target);
};
