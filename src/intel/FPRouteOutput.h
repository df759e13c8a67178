#pragma once

#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class FPRouteInput;
class MapMovementTable;
class MapTerrainTable;
class ScenSideIntel;

// A route: map points one grid cell apart, first point = start, with the
// statistics Evaluate computes for it against a request (weighted lengths,
// threat sums and peaks, the first significant threats, leg boundaries), a
// result code, the points before the crossing points it meets, two stage
// indices and a sorted list of code points (indices where the movement is
// broken into stages). Filled by the grid searches, held by every task's
// route record and stored in saved games.
class FPRouteOutput final : public CPodStorable
{
public:
    using Point = FPPoint<std::int32_t>;

    // An index or value that is not set.
    static constexpr std::int32_t kNoIndex = -9999;
    // The start of every nearest-point scan, in metres.
    static constexpr std::int32_t kNoDistance = 99999;

    static constexpr std::int32_t kResultSuccess = 0;
    static constexpr std::int32_t kResultLegsNotConnected = 4;
    static constexpr std::int32_t kResultSearchFailed = 5;

    // What a travel time is when the speed rounds to no metres per minute: a
    // force that does not move never arrives, and about a century is later
    // than any game while staying far from wrapping a date.
    static constexpr std::int32_t kNeverArrivesMinutes = 100 * 365 * 1440;

    FPRouteOutput() = default;
    FPRouteOutput(const FPRouteOutput&) = default;
    FPRouteOutput& operator=(const FPRouteOutput&) = default;
    ~FPRouteOutput() = default;

    // Loading refuses (fails the archive) an index that does not fit the
    // loaded point count.
    void Serialize(CPodArchive& archive) override;

    // Empties the points, crossing approaches and code points; every other field back to its default.
    void Reset();
    // The statistics back to their defaults; the points and stage indices stay.
    void ResetStatistics();

    // Computes the statistics against the request; override, when given,
    // replaces the middle- and last-leg tables. False (route emptied, result
    // code 5) when a point stands on a cell of movement value 0 or the
    // request has no middle-leg table.
    bool Evaluate(const FPRouteInput& request, const MapMovementTable* overrideTable);

    // Appends the other route, skipping its first point when it repeats this
    // route's last, and its last point when dropLast is set.
    void AppendRoute(const FPRouteOutput& other, bool dropLast);
    // The target becomes points a to b of this route; empty when the range
    // does not lie within this route.
    void CopySubRoute(FPRouteOutput& target, int a, int b) const;

    void AddCodePoint(std::int16_t index);
    void SortCodePoints();
    // The first code point, in list order, above i; -1 when none.
    int GetNextCodePoint(int i) const;
    void GetCodePointLocations(std::vector<Point>& locations) const;

    bool HasRoute() const { return !m_points.empty(); }
    const CPodVector<Point>& GetPoints() const { return m_points; }
    // Whoever asks for the points to change them takes a new stamp with them.
    CPodVector<Point>& GetPoints()
    {
        TakeNewPointsStamp();
        return m_points;
    }
    // Changes whenever the points may have changed: two routes with the same
    // stamp hold the same points (a copy keeps the stamp of what it copied;
    // every route that has never held a point has stamp 0). Lets a reader
    // keep what it worked out from the points until they change.
    std::uint64_t GetPointsStamp() const noexcept { return m_pointsStamp; }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    void SetResultCode(std::int32_t code) { m_resultCode = code; }
    void SetFormationStartIndex(std::int32_t index) { m_formationStartIndex = index; }
    void SetFormationEndIndex(std::int32_t index) { m_formationEndIndex = index; }

    std::int32_t GetMoveLength() const { return m_moveLength; }
    std::int32_t GetThreatWeightedMoveLength() const { return m_threatWeightedMoveLength; }
    std::int32_t GetThreatGridSum() const { return m_threatGridSum; }
    std::int32_t GetThreatSum() const { return m_threatSum; }
    std::int32_t GetMaxThreatGridValue() const { return m_maxThreatGridValue; }
    std::int32_t GetMaxThreatGridIndex() const { return m_maxThreatGridIndex; }
    std::int32_t GetMaxThreat() const { return m_maxThreat; }
    std::int32_t GetMaxThreatIndex() const { return m_maxThreatIndex; }
    std::int32_t GetFirstSignificantThreat() const { return m_firstSignificantThreat; }
    std::int32_t GetFirstSignificantThreatIndex() const { return m_firstSignificantThreatIndex; }
    std::int32_t GetFirstCrossingIndex() const { return m_firstCrossingIndex; }
    std::int32_t GetCellSize() const { return m_cellSize; }
    std::int32_t GetResultCode() const { return m_resultCode; }
    std::int32_t GetMiddleLegMovementKind() const { return m_middleLegMovementKind; }
    std::int32_t GetFirstLegMovementKind() const { return m_firstLegMovementKind; }
    std::int32_t GetLastLegMovementKind() const { return m_lastLegMovementKind; }
    std::int32_t GetSecondThreatSum() const { return m_secondThreatSum; }
    std::int32_t GetMaxSecondThreat() const { return m_maxSecondThreat; }
    std::int32_t GetMaxSecondThreatIndex() const { return m_maxSecondThreatIndex; }
    std::int32_t GetFirstSignificantSecondThreat() const { return m_firstSignificantSecondThreat; }
    std::int32_t GetFirstSignificantSecondThreatIndex() const { return m_firstSignificantSecondThreatIndex; }
    const CPodVector<Point>& GetCrossingApproaches() const { return m_crossingApproaches; }
    std::int32_t GetFirstLegEndIndex() const { return m_firstLegEndIndex; }
    std::int32_t GetLastLegStartIndex() const { return m_lastLegStartIndex; }
    std::int32_t GetFormationStartIndex() const { return m_formationStartIndex; }
    std::int32_t GetFormationEndIndex() const { return m_formationEndIndex; }
    const CPodVector<std::int16_t>& GetCodePoints() const { return m_codePoints; }

    // --- Point queries ---
    // First (last) index holding the point; point count + 1 when none.
    int FindPointIndex(const Point& point) const;
    int FindPointIndexFromEnd(const Point& point) const;
    // The nearest index, the lower (higher) of equally near ones; 0 when
    // no point is nearer than 99999 m.
    int FindNearestPoint(const Point& point) const;
    int FindNearestPointFromEnd(const Point& point) const;
    // The nearest index connected to the point in the route table (variant 0)
    // of the movement kind; -1 when none.
    int FindNearestReachablePoint(MapTerrainTable& terrain, const Point& point, int movementKind) const;
    // Among the nearest points of first..last, the one whose step from its
    // predecessor heads closest to the bearing.
    int FindNearestPointByHeading(const Point& point, int first, int last, CPodFloat bearing) const;
    // From the end down, the first index passable and connected to the point
    // in the route table of the kind; -1 when none.
    int FindLastReachablePoint(MapTerrainTable& terrain, const Point& point, int movementKind) const;
    int FindLastReachablePoint(const MapMovementTable* table, const Point& point) const;
    // Walking down from the start index (-1: the last) while passable and
    // connected to the point: the lowest index reached; -1 when the start fails.
    int FindStartOfReachableRun(const MapMovementTable& table, const Point& point, int startIndex) const;
    // First passable index (from the start index); the last index when none.
    int FindFirstPassablePoint(const MapMovementTable& table) const;
    int FindFirstPassablePointFrom(const MapMovementTable& table, int startIndex) const;
    // First passable index not farther than the distance from the point; -1 when none.
    int FindFirstPassablePointWithin(const Point& point, int distance, const MapMovementTable& table) const;
    // From index 1, the index before the first impassable point; the last index when all pass.
    int FindEndOfPassableRun(const MapMovementTable& table) const;
    // From the start index, the first point where the side knows an enemy
    // in the point's cell, farther than the distance from the point (when
    // one is given); -1 when none.
    int FindFirstPointAtKnownEnemy(const ScenSideIntel& side, int startIndex, const Point& point,
                                   int distance) const;
    bool PassesWithin(const Point& point, int distance) const;
    Point GetFirstThreatPoint() const;
    Point GetFirstSecondThreatPoint() const;
    Point GetMaxSecondThreatPoint() const;
    bool HasSignificantThreatAfter(const FPRouteInput& request, int index) const;
    bool HasSignificantThreatBefore(const FPRouteInput& request, int index) const;
    std::int32_t GetMeanThreatGridValue() const;
    std::int32_t GetMeanThreat() const;
    std::int32_t GetMeanSecondThreat() const;
    std::int32_t GetStepLength() const;

    // --- Travel times (speed in km/h) ---
    // Threat-weighted move length over the metres per minute, rounded up.
    FPDuration GetTravelTime(CPodFloat speed) const;
    FPDuration GetUnweightedTravelTime(CPodFloat speed) const;
    // The share of the route up to index (or from index to the end); at least one minute.
    FPDuration GetPartialTravelTime(CPodFloat speed, int index, bool toEnd, bool weighted) const;
    FPDuration GetWeightedPartialTravelTime(CPodFloat speed, int index, bool toEnd) const;

private:
    void TakeNewPointsStamp() noexcept;
    FPDuration GetTravelTimeFor(std::int32_t length, CPodFloat speed) const;
    bool HasSignificantThreatIn(const FPRouteInput& request, int first, int end) const;
    Point GetPointOrNull(std::int32_t index) const;
    bool AreStoredIndicesValid() const;

    CPodVector<Point> m_points;
    std::uint64_t m_pointsStamp = 0;
    std::int32_t m_moveLength = 0;
    std::int32_t m_threatWeightedMoveLength = 0;
    std::int32_t m_threatGridSum = 0;
    std::int32_t m_threatSum = 0;
    std::int32_t m_maxThreatGridValue = 0;
    std::int32_t m_maxThreatGridIndex = kNoIndex;
    std::int32_t m_maxThreat = 0;
    std::int32_t m_maxThreatIndex = kNoIndex;
    std::int32_t m_firstSignificantThreat = 0;
    std::int32_t m_firstSignificantThreatIndex = kNoIndex;
    std::int32_t m_firstCrossingIndex = kNoIndex;
    std::int32_t m_cellSize = 0;
    std::int32_t m_resultCode = kResultSuccess;
    std::int32_t m_middleLegMovementKind = 1;
    std::int32_t m_firstLegMovementKind = 1;
    std::int32_t m_lastLegMovementKind = 1;
    std::int32_t m_secondThreatSum = 0;
    std::int32_t m_maxSecondThreat = 0;
    std::int32_t m_maxSecondThreatIndex = kNoIndex;
    std::int32_t m_firstSignificantSecondThreat = 0;
    std::int32_t m_firstSignificantSecondThreatIndex = kNoIndex;
    CPodVector<Point> m_crossingApproaches;
    std::int32_t m_firstLegEndIndex = 0;
    std::int32_t m_lastLegStartIndex = 0;
    std::int32_t m_formationStartIndex = kNoIndex;
    std::int32_t m_formationEndIndex = kNoIndex;
    CPodVector<std::int16_t> m_codePoints;
};
