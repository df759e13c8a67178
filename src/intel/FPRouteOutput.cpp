/*
 * Measures a route that has already been found and answers questions about its points. Evaluate
 * walks the points once, adding up movement length and threat and noting leg boundaries, crossings
 * and code points; the mean, travel-time and threat-point queries then only read these results.
 * The result fields hold indices into m_points, so they fit only the points they were worked out
 * for: after AppendRoute they need a new Evaluate. Methods that rewrite the points take a new
 * stamp, by which a change can be noticed.
 */
#include "intel/FPRouteOutput.h"

#include "foundation/CellDivider.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteInput.h"
#include "scenario/ScenVersions.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/FPFixed64.h"
#include "pod/CPtr.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace
{
// Sums of lengths and threats are int32 in the stored form; adding in
// unsigned arithmetic keeps a sum that outgrows them defined (it wraps).
void RouteOutputAdd(std::int32_t& sum, std::int32_t value)
{
    sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(value));
}

bool RouteOutputIsNull(const FPPoint<std::int32_t>& point)
{
    return point == FPNullPoint;
}

// A stored index is unset, a leg boundary left unmatched (-1), the default 0,
// or a point of the route.
bool RouteOutputIsIndexValid(std::int32_t index, std::int32_t count)
{
    // An index equal to the count is refused, but 0 passes even for a route without points, so a
    // reader still has to check the range, as GetPointOrNull does.
    return index == FPRouteOutput::kNoIndex || index == -1 || index == 0 || (index > 0 && index < count);
}

// A plain step's length in metres over the movement value of the cell
// entered, (CPodFloat(metres) / value).ToInt(), with metres the cell size
// times 100 straight or 140 diagonal: a wide division that every point of
// every evaluated route would make, so it is worked out once per value for
// the cell size in use. One table per thread, as routes are evaluated on the
// path tool's thread too.
class RouteStepLengths
{
public:
    static std::int32_t Divide(std::int32_t metres, std::int32_t value)
    {
        return (CPodFloat(metres) / value).ToInt();
    }

    // With cell size 100 and value 50, a straight step is 10000 / 50 = 200 and a diagonal one
    // 14000 / 50 = 280.
    std::int32_t Get(std::int32_t cellSize, bool diagonal, std::int32_t value)
    {
        // Values outside 1 to 255 have no table entry and are divided directly. Evaluate fails a
        // route on value 0 before it asks, so no division by 0 comes from there.
        if (value <= 0 || value > kLargestValue)
            return Divide(cellSize * (diagonal ? 140 : 100), value);
        // The tables hold one cell size at a time; another size refills both, which costs 510
        // divisions.
        if (!m_filled || cellSize != m_cellSize)
            Fill(cellSize);
        return (diagonal ? m_diagonal : m_straight)[static_cast<std::size_t>(value)];
    }

private:
    static constexpr std::int32_t kLargestValue = 255;

    void Fill(std::int32_t cellSize)
    {
        // Starts at 1, as 0 cannot be a divisor.
        for (std::int32_t value = 1; value <= kLargestValue; ++value) {
            m_straight[static_cast<std::size_t>(value)] = Divide(cellSize * 100, value);
            m_diagonal[static_cast<std::size_t>(value)] = Divide(cellSize * 140, value);
        }
        m_cellSize = cellSize;
        m_filled = true;
    }

    bool m_filled = false;
    std::int32_t m_cellSize = 0;
    // One element more than the largest value, so that the value itself is the index; element 0 is
    // never read.
    std::array<std::int32_t, kLargestValue + 1> m_straight{};
    std::array<std::int32_t, kLargestValue + 1> m_diagonal{};
};

// The reference belongs to the calling thread and needs no lock; it must not be handed to another
// thread.
RouteStepLengths& RouteOutputStepLengths()
{
    thread_local RouteStepLengths lengths;
    return lengths;
}

// The pointer returned is the one held in keep, so callers keep the holder in scope for as long as
// they use the table.
const MapMovementTable* RouteOutputRouteTable(MapTerrainTable& terrain, int movementKind, CPtr<const MapMovementTable>& keep)
{
    keep = terrain.GetMovementTable(movementKind, 0);
    return keep.Get();
}
} // namespace

void FPRouteOutput::TakeNewPointsStamp() noexcept
{
    // Shared by every route on any thread, so no two changes give one stamp.
    static std::atomic<std::uint64_t> s_lastStamp{0};
    // Relaxed order is enough, because only the uniqueness of the number matters, not the order of
    // other memory. fetch_add returns the old count, so the first stamp is 1.
    m_pointsStamp = s_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

void FPRouteOutput::Reset()
{
    *this = FPRouteOutput();
}

// Clears the results but keeps the points and the two formation indices. Code points, crossing
// approaches and the result code go too, and Evaluate builds them anew.
void FPRouteOutput::ResetStatistics()
{
    const std::int32_t formationStart = m_formationStartIndex;
    const std::int32_t formationEnd = m_formationEndIndex;
    // Moved out first, since the assignment below replaces the whole object, points included.
    CPodVector<Point> points = std::move(m_points);
    *this = FPRouteOutput();
    m_points = std::move(points);
    // The assignment also replaced the stamp, so a new one is needed although the points are the
    // same.
    TakeNewPointsStamp();
    m_formationStartIndex = formationStart;
    m_formationEndIndex = formationEnd;
}

// One sequence of calls serves reading and writing, so the order of the fields is the stored
// format. A field added later needs its own version test, or older archives would be read out of
// step.
void FPRouteOutput::Serialize(CPodArchive& archive)
{
    using namespace ScenVersions;
    const std::int32_t version = archive.GetVersion();
    // Starting from defaults gives the fields an older archive lacks a defined value, and keeps
    // nothing of the route held before.
    if (archive.IsLoading())
        *this = FPRouteOutput();

    m_points.Serialize(archive);
    TakeNewPointsStamp();
    for (std::int32_t* field : {&m_moveLength, &m_threatWeightedMoveLength, &m_threatGridSum, &m_threatSum,
                                &m_maxThreatGridValue, &m_maxThreatGridIndex, &m_maxThreat, &m_maxThreatIndex,
                                &m_firstSignificantThreat, &m_firstSignificantThreatIndex})
        archive.SerializeInt32(*field);
    // Archives older than this version hold no crossing index; loading one sets 0, which the index
    // check accepts.
    if (version >= kRouteVersionFirstCrossingIndex)
        archive.SerializeInt32(m_firstCrossingIndex);
    else if (archive.IsLoading())
        m_firstCrossingIndex = 0;
    archive.SerializeInt32(m_cellSize);
    if (version >= kRouteVersionResultCode)
        archive.SerializeIntAsByte(m_resultCode);
    if (version >= kRouteVersionMovementKinds) {
        archive.SerializeIntAsByte(m_middleLegMovementKind);
        archive.SerializeIntAsByte(m_firstLegMovementKind);
        archive.SerializeIntAsByte(m_lastLegMovementKind);
    }
    if (version >= kRouteVersionSecondThreat) {
        for (std::int32_t* field : {&m_secondThreatSum, &m_maxSecondThreat, &m_maxSecondThreatIndex,
                                    &m_firstSignificantSecondThreat, &m_firstSignificantSecondThreatIndex})
            archive.SerializeInt32(*field);
    }
    if (version >= kRouteVersionCrossingApproaches)
        m_crossingApproaches.Serialize(archive);
    if (version >= kRouteVersionLegIndices) {
        archive.SerializeInt32(m_firstLegEndIndex);
        archive.SerializeInt32(m_lastLegStartIndex);
    }
    if (version >= kRouteVersionStageIndices) {
        archive.SerializeInt32(m_formationStartIndex);
        archive.SerializeInt32(m_formationEndIndex);
    }
    if (version >= kRouteVersionCodePoints)
        m_codePoints.Serialize(archive);

    // Every index read here is later used to pick a point of the route; a
    // route that cannot be read whole is not kept in part.
    if (archive.IsLoading() && (archive.HasFailed() || !AreStoredIndicesValid())) {
        *this = FPRouteOutput();
        // Marks the archive as failed also when its bytes could be read but an index was out of
        // range, so the caller can tell this from an empty route.
        archive.SetFailed();
    }
}

bool FPRouteOutput::AreStoredIndicesValid() const
{
    const std::int32_t count = GetPointCount();
    for (std::int32_t index :
         {m_maxThreatGridIndex, m_maxThreatIndex, m_firstSignificantThreatIndex, m_firstCrossingIndex,
          m_maxSecondThreatIndex, m_firstSignificantSecondThreatIndex, m_firstLegEndIndex, m_lastLegStartIndex,
          m_formationStartIndex, m_formationEndIndex})
        if (!RouteOutputIsIndexValid(index, count))
            return false;
    // Code points are held to a stricter rule than the single indices: each must name an existing
    // point, with no marker for unset.
    return std::all_of(m_codePoints.begin(), m_codePoints.end(),
                       [count](std::int16_t index) { return index >= 0 && index < count; });
}

// Needs the points in place and fills in everything else. It returns false when the middle-leg
// table is missing or a counted point has movement value 0; the points are then gone, so a caller
// who still wants them must keep a copy. A route without points gives true with all sums 0. The
// override table replaces the middle and last tables as the source of movement values, but not the
// first.
bool FPRouteOutput::Evaluate(const FPRouteInput& request, const MapMovementTable* overrideTable)
{
    // Must come first, as the rest adds to sums that start at 0. The formation start survives it
    // and is used further down to place the first code point.
    ResetStatistics();
    const std::int32_t cellSize = request.GetCellSize();
    m_cellSize = cellSize;
    const MapMovementTable* middle = request.GetMiddleLegTable();
    const MapMovementTable* first = request.GetFirstLegTable();
    const MapMovementTable* last = request.GetLastLegTable();
    MapTerrainTable* terrain = request.GetTerrainTable();

    // Only the points and the two lengths are cleared; threat results gathered before the failing
    // point stay, so they mean nothing after a false return.
    auto fail = [this] {
        m_moveLength = 0;
        m_threatWeightedMoveLength = 0;
        m_points.clear();
        TakeNewPointsStamp();
        m_resultCode = kResultSearchFailed;
        return false;
    };
    // Every point is read in the middle-leg table unless a leg says otherwise.
    if (middle == nullptr)
        return fail();

    m_middleLegMovementKind = overrideTable != nullptr ? overrideTable->GetMovementType() : middle->GetMovementType();
    // Without a table of its own the first leg is recorded as kind 1, and so is the last.
    m_firstLegMovementKind = first != nullptr ? first->GetMovementType() : 1;
    m_lastLegMovementKind = overrideTable != nullptr ? overrideTable->GetMovementType()
                                                     : (last != nullptr ? last->GetMovementType() : 1);

    const int n = GetPointCount();
    // These two values mean that there is no separate last or first leg; the loop below tests for
    // exactly them.
    int lastLegStart = n - 1;
    int firstLegEnd = 0;

    const Point& secondWaypoint = request.GetSecondWaypoint();
    // The boundary matters only if the last leg has a table of its own. In a plain route the
    // second waypoint equals the end, and the middle table serves to the last point.
    if (!RouteOutputIsNull(secondWaypoint) && !(secondWaypoint == request.GetEndPoint()) && last != nullptr &&
        last != middle) {
        lastLegStart = FindPointIndexFromEnd(secondWaypoint);
        // FindPointIndexFromEnd reports a missing point as n + 1, hence the test against n. The
        // waypoint may lie off the route, so the last point that can still reach it takes its
        // place.
        if (lastLegStart >= n)
            lastLegStart = terrain != nullptr ? FindLastReachablePoint(*terrain, secondWaypoint, m_middleLegMovementKind)
                                              : -1;
        // With the boundary put on the last index, the middle table covers the route to its end.
        if (lastLegStart == -1 && !request.KeepsUnmatchedLegIndices())
            lastLegStart = n - 1;
        m_lastLegStartIndex = lastLegStart;
    }

    const Point& firstWaypoint = request.GetFirstWaypoint();
    const bool notCounted = request.IsFirstLegNotCounted();
    // A first leg that is not counted needs its end even when it shares the middle table, because
    // its points are skipped in the loop.
    if (!RouteOutputIsNull(firstWaypoint) && !(firstWaypoint == request.GetStartPoint()) &&
        (notCounted || (first != nullptr && first != middle))) {
        firstLegEnd = FindPointIndex(firstWaypoint);
        // The waypoint is not on the route: the leg then ends where the unbroken run of points
        // connected to it begins, searched backwards from the start of the last leg.
        if (firstLegEnd >= n)
            firstLegEnd = FindStartOfReachableRun(*middle, firstWaypoint, lastLegStart);
        if (firstLegEnd == -1 && !request.KeepsUnmatchedLegIndices())
            firstLegEnd = 0;
        m_firstLegEndIndex = firstLegEnd;
    }

    // Code points are set every 20 points, or every 3 when dense, and no closer than 5 points, or
    // 1, before one that is already there.
    const int spacing = request.HasDenseCodePoints() ? 3 : 20;
    const int minimumGap = request.HasDenseCodePoints() ? 1 : 5;
    int lastCode = 0;
    bool codePlaced = false;

    if (!request.GetRequestedCodePoints().empty()) {
        const Point offset(request.GetCodeOffset());
        for (const Point& wanted : request.GetRequestedCodePoints()) {
            int index = 0;
            if (request.GetCodePointMode() == FPRouteInput::kCodePointModeExact) {
                index = FindPointIndex(wanted);
                // A requested point that is not on the route falls back to the nearest one, now
                // with the offset added, which the exact match leaves out.
                if (index < 0 || index >= n)
                    index = FindNearestPoint(wanted + offset);
            } else {
                index = FindNearestPoint(wanted + offset);
            }
            // Index 0 is left out, so the start never becomes a code point by request.
            // FindNearestPoint also answers 0 for a route without points, and the test covers that
            // too.
            if (index > 0 && index < n)
                AddCodePoint(static_cast<std::int16_t>(index));
        }
        // GetNextCodePoint takes the first larger entry it meets, so the list must be ascending
        // before the loop uses it.
        if (m_codePoints.size() > 1)
            SortCodePoints();
    }

    // Declared at this level because the table is used throughout the loop, beyond the block that
    // fetches it.
    CPtr<const MapMovementTable> passTableHolder;
    const MapMovementTable* passTable = nullptr;
    const bool crossingVariant = request.GetTableVariant() == 2;
    if (crossingVariant && terrain != nullptr)
        passTable = RouteOutputRouteTable(*terrain, m_middleLegMovementKind, passTableHolder);
    // The first automatic code point goes two points after the formation start, but not before
    // index 2: a start of 5 gives 7, a start of 0 gives 2.
    const int forcedCode = std::max(m_formationStartIndex + 2, 2);
    const bool codesEnabled = request.GetCodeSpacingEnabled() > CPodFloat(0);
    const bool hasThreatGrid = request.HasThreatGrid();
    const bool hasSecondGrid = request.HasSecondThreatGrid();

    std::int32_t maxGridValue = 0;
    std::int32_t maxGridIndex = kNoIndex;
    std::int32_t maxThreat = 0;
    std::int32_t maxThreatIndex = kNoIndex;
    std::int32_t maxSecond = 0;
    std::int32_t maxSecondIndex = kNoIndex;

    RouteStepLengths& stepLengths = RouteOutputStepLengths();
    // Each point's cell is found once, without a division, for the tables
    // and the terrain whose cells are of the route's size; others place the
    // point themselves.
    const std::int32_t pointCellSize = terrain != nullptr ? terrain->GetCellSize() : middle->GetCellSize();
    const CellDivider cellOf(pointCellSize);
    const auto valueAt = [pointCellSize](const MapMovementTable& table, const Point& point, std::int32_t column,
                                         std::int32_t row) -> std::int32_t {
        // A table with another cell size cannot use the column and row worked out for this one, so
        // it looks the point up itself.
        if (table.GetCellSize() != pointCellSize || pointCellSize <= 0)
            return table.GetValueAt(point);
        const std::uint8_t* cells = table.GetCells();
        // Column and row are both -1 for an unplaced point, so testing the column covers both. The
        // 0 returned for a cell outside the table makes the whole route fail.
        if (column < 0 || cells == nullptr || column >= table.GetWidth() || row >= table.GetHeight())
            return 0;
        return cells[static_cast<std::size_t>(column) +
                     static_cast<std::size_t>(row) * static_cast<std::size_t>(table.GetWidth())];
    };
    Point previous = FPNullPoint;
    for (int i = 0; i < n; ++i) {
        const Point point = m_points[static_cast<std::size_t>(i)];
        const bool onFirstLeg = firstLegEnd > 0 && i < firstLegEnd;
        // Skipped points add nothing to lengths, threats, crossings or code points. They do not
        // set previous either, so the first counted point is taken as a straight step.
        if (onFirstLeg && notCounted)
            continue;

        const MapMovementTable* valueTable = middle;
        // The first-leg table is not null here: when the leg is counted, its end is searched for
        // only if that table exists.
        if (onFirstLeg)
            valueTable = first;
        else if (overrideTable != nullptr)
            valueTable = overrideTable;
        else if (lastLegStart < n - 1 && i >= lastLegStart)
            valueTable = last;
        // A point left or above the map lies in no cell (-1).
        const bool placed = point.x >= 0 && point.y >= 0 && pointCellSize > 0;
        const std::int32_t column = placed ? cellOf.Of(point.x) : -1;
        const std::int32_t row = placed ? cellOf.Of(point.y) : -1;
        const std::int32_t value = valueTable != nullptr ? valueAt(*valueTable, point, column, row) : 0;

        // The unset marker doubles as the sign that no crossing has been met, so later bridges or
        // ferries do not overwrite the first.
        if (m_firstCrossingIndex == kNoIndex && terrain != nullptr &&
            (pointCellSize > 0 ? terrain->HasBridgeOrFerryAtCell(column, row) : terrain->HasBridgeOrFerryAt(point)))
            m_firstCrossingIndex = i;

        // The test table can differ from the one that gave the value. On the last leg the value
        // comes from the last-leg table while the test uses the middle one, so a point may have a
        // movement value and still count as impassable.
        const MapMovementTable* testTable = onFirstLeg ? first : middle;
        if (crossingVariant && passTable != nullptr)
            testTable = passTable;
        // Most points are tested in the table their value came from.
        const bool passable =
            testTable == valueTable ? value != 0 : testTable != nullptr && testTable->IsSetAt(point);

        // An approach is the point just before an impassable crossing point, kept only if it can
        // be entered itself. The first counted point has nothing before it and yields none.
        if (terrain != nullptr && !passable && terrain->IsCrossingPointAt(point) && !RouteOutputIsNull(previous)) {
            const MapMovementTable* approachTable = crossingVariant && passTable != nullptr ? passTable : middle;
            if (approachTable->IsSetAt(previous))
                m_crossingApproaches.push_back(previous);
        }

        // One point that cannot be entered fails the route, and it must do so before the value is
        // used as a divisor.
        if (value == 0)
            return fail();

        // A step is diagonal when both coordinates change. The real distance is not measured, so
        // consecutive points are taken to be neighbouring cells; the first point adds a straight
        // step as well.
        const bool diagonal = !RouteOutputIsNull(previous) && point.x != previous.x && point.y != previous.y;
        const std::int32_t stepMetres = cellSize * (diagonal ? 140 : 100);
        const std::int32_t step = stepLengths.Get(cellSize, diagonal, value);
        RouteOutputAdd(m_moveLength, step);

        if (hasThreatGrid) {
            const std::int32_t threatIndex = request.GetThreatGridIndex(point);
            const std::int32_t gridValue = request.ReadThreatGrid(threatIndex);
            const std::int32_t threat =
                request.GetThreatValue(threatIndex, request.GetControlGridIndex(point), point);
            // The raw grid value and the combined threat are summed apart. Where the combined
            // threat is 0, as on cells held by the own side with the first leg not counted, the
            // raw value is left out too.
            if (threat != 0) {
                RouteOutputAdd(m_threatGridSum, gridValue);
                RouteOutputAdd(m_threatSum, threat);
                // Strictly larger, so of several equal peaks the first on the route is kept.
                if (gridValue > maxGridValue) {
                    maxGridValue = gridValue;
                    maxGridIndex = i;
                }
                if (threat > maxThreat) {
                    maxThreat = threat;
                    maxThreatIndex = i;
                }
                // 0 stands for none found yet. That works because IsSignificantThreat is false for
                // 0, so a stored value is never 0. The raw grid value is judged here, not the
                // combined threat.
                if (m_firstSignificantThreat == 0 && request.IsSignificantThreat(gridValue, point)) {
                    m_firstSignificantThreat = gridValue;
                    m_firstSignificantThreatIndex = i;
                }
                // The threat shrinks the movement value and so lengthens the step: value 50 with
                // factor 0.5 gives 25, and 10000 metres count as 400 instead of 200.
                const CPodFloat weighted = CPodFloat(value) * request.GetThreatPenaltyFactor(threat, true);
                const FPFixed64 divisor(weighted);
                // A divisor of 0 cannot be used; the step then counts unweighted.
                const std::int32_t weightedStep =
                    divisor == FPFixed64() ? step : (FPFixed64(stepMetres) / divisor).ToInt();
                RouteOutputAdd(m_threatWeightedMoveLength, weightedStep);
            } else {
                RouteOutputAdd(m_threatWeightedMoveLength, step);
            }
            // Sits inside the branch of the first grid, so a second grid given alone is not read.
            if (hasSecondGrid) {
                const std::int32_t second = request.ReadSecondThreatGrid(threatIndex);
                if (second != 0) {
                    RouteOutputAdd(m_secondThreatSum, second);
                    if (second > maxSecond) {
                        maxSecond = second;
                        maxSecondIndex = i;
                    }
                    if (m_firstSignificantSecondThreat == 0 && request.IsSignificantThreat(second, point)) {
                        m_firstSignificantSecondThreat = second;
                        m_firstSignificantSecondThreatIndex = i;
                    }
                }
            }
        } else {
            RouteOutputAdd(m_threatWeightedMoveLength, step);
        }

        if (codesEnabled) {
            // A requested code point met on the way restarts the spacing and makes the forced one
            // unnecessary.
            if (m_codePoints.Contains(static_cast<std::int16_t>(i))) {
                lastCode = i;
                codePlaced = true;
            }
            const int next = GetNextCodePoint(i);
            // With a gap of 5, a requested code at 23 blocks one at 20; the spacing then goes on
            // from 23.
            const bool roomBeforeNext = next == -1 || next - i >= minimumGap;
            if (i == forcedCode && !codePlaced && roomBeforeNext) {
                AddCodePoint(static_cast<std::int16_t>(i));
                if (m_codePoints.size() > 1)
                    SortCodePoints();
                lastCode = i;
                codePlaced = true;
            }
            // With a formation start of 0 and no requests the codes fall at 2, 22, 42 and so on. A
            // code held back for lack of room stays due at the following points, as lastCode has
            // not moved.
            if (i >= lastCode + spacing && roomBeforeNext) {
                AddCodePoint(static_cast<std::int16_t>(i));
                // A new code may lie before requested ones further on, so the order has to be
                // restored at once for the next lookup.
                if (m_codePoints.size() > 1)
                    SortCodePoints();
                lastCode = i;
                codePlaced = true;
            }
        }
        previous = point;
    }

    // The peaks are written only when there was one; otherwise value and index keep their
    // defaults.
    if (maxGridValue != 0) {
        m_maxThreatGridValue = maxGridValue;
        m_maxThreatGridIndex = maxGridIndex;
    }
    if (maxThreat != 0) {
        m_maxThreat = maxThreat;
        m_maxThreatIndex = maxThreatIndex;
    }
    if (maxSecond != 0) {
        m_maxSecondThreat = maxSecond;
        m_maxSecondThreatIndex = maxSecondIndex;
    }
    return true;
}

// Joins another route to the end of this one. Points A, B, C and C, D, E give A, B, C, D, E, or A
// to D with dropLast. Lengths, threats and code points are not carried over or updated.
void FPRouteOutput::AppendRoute(const FPRouteOutput& other, bool dropLast)
{
    const Point last = m_points.empty() ? FPNullPoint : m_points.back();
    std::size_t begin = 0;
    std::size_t end = other.m_points.size();
    // The shared joint is stored once; kept twice it would count as an extra step in Evaluate.
    if (end > 0 && other.m_points.front() == last)
        begin = 1;
    // If the other route is just the joint, begin is now past end and nothing is added.
    if (dropLast && end > 0)
        --end;
    for (std::size_t i = begin; i < end; ++i)
        m_points.push_back(other.m_points[i]);
    TakeNewPointsStamp();
}

// Copies the points a to b, both included, so 2 to 4 gives three points. The target gets points
// only, without results, and stays empty when the range does not fit. It must not be this route
// itself, since it is cleared first.
void FPRouteOutput::CopySubRoute(FPRouteOutput& target, int a, int b) const
{
    target.Reset();
    if (m_points.empty() || a < 0 || a > b || b >= GetPointCount())
        return;
    target.m_points.assign(m_points.begin() + a, m_points.begin() + b + 1);
    target.TakeNewPointsStamp();
}

// Appends without ordering; the caller sorts afterwards.
void FPRouteOutput::AddCodePoint(std::int16_t index)
{
    m_codePoints.push_back(index);
}

void FPRouteOutput::SortCodePoints()
{
    std::sort(m_codePoints.begin(), m_codePoints.end());
}

int FPRouteOutput::GetNextCodePoint(int i) const
{
    // Relies on ascending order. A code at i itself does not count: with codes 5 and 25, i = 5
    // gives 25, and i = 25 gives -1.
    for (std::int16_t code : m_codePoints)
        if (code > i)
            return code;
    return -1;
}

void FPRouteOutput::GetCodePointLocations(std::vector<Point>& locations) const
{
    // Locations are added to what the list already holds, and a code beyond the points is passed
    // over.
    for (std::int16_t code : m_codePoints)
        if (code >= 0 && code < GetPointCount())
            locations.push_back(m_points[static_cast<std::size_t>(code)]);
}

int FPRouteOutput::FindPointIndex(const Point& point) const
{
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i)
        if (m_points[static_cast<std::size_t>(i)] == point)
            return i;
    // Not found is n + 1 rather than -1, so callers compare the result with the point count.
    return n + 1;
}

// Differs from FindPointIndex when the route passes a point twice: this one gives the later visit.
// Not found is n + 1 here as well.
int FPRouteOutput::FindPointIndexFromEnd(const Point& point) const
{
    const int n = GetPointCount();
    for (int i = n - 1; i >= 0; --i)
        if (m_points[static_cast<std::size_t>(i)] == point)
            return i;
    return n + 1;
}

// Each hit becomes the new limit, so only nearer points can follow. The result is 0 both for the
// first point and for a route without points, so the caller must check the range.
int FPRouteOutput::FindNearestPoint(const Point& point) const
{
    int best = 0;
    int bestDistance = kNoDistance;
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        if (candidate.IsWithinDistance(point, bestDistance)) {
            best = i;
            bestDistance = candidate.DistanceTo(point);
        }
    }
    return best;
}

int FPRouteOutput::FindNearestPointFromEnd(const Point& point) const
{
    int best = 0;
    int bestDistance = kNoDistance;
    // Runs backwards, so that ties are met from the far end of the route first.
    for (int i = GetPointCount() - 1; i >= 0; --i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        if (candidate.IsWithinDistance(point, bestDistance)) {
            best = i;
            bestDistance = candidate.DistanceTo(point);
        }
    }
    return best;
}

int FPRouteOutput::FindNearestReachablePoint(MapTerrainTable& terrain, const Point& point, int movementKind) const
{
    CPtr<const MapMovementTable> keep;
    const MapMovementTable* table = RouteOutputRouteTable(terrain, movementKind, keep);
    if (table == nullptr)
        return -1;
    int best = -1;
    int bestDistance = kNoDistance;
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        // Tested before the distance, so that a near point cut off from the target does not
        // shorten the reach and hide a connected one further away. If no point is connected the
        // result stays -1.
        if (!table->AreConnected(candidate, point))
            continue;
        if (candidate.IsWithinDistance(point, bestDistance)) {
            best = i;
            bestDistance = candidate.DistanceTo(point);
        }
    }
    return best;
}

// Finds the nearest point between first and last, both included, and settles ties by direction,
// which matters where a route passes the same place twice. With no candidate, or none with a
// usable direction, the clamped first index is returned, which need not name a point.
int FPRouteOutput::FindNearestPointByHeading(const Point& point, int first, int last, CPodFloat bearing) const
{
    const int n = GetPointCount();
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    std::vector<int> candidates;
    int bestDistance = kNoDistance;
    for (int i = first; i <= last; ++i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        if (candidate.IsWithinDistance(point, bestDistance)) {
            // A nearer point discards the ties collected so far; an equally near one is added to
            // them below.
            candidates.assign(1, i);
            bestDistance = candidate.DistanceTo(point);
        } else if (candidate.DistanceTo(point) == bestDistance) {
            candidates.push_back(i);
        }
    }
    int result = first;
    if (candidates.size() == 1)
        return candidates.front();
    // A tie is won by the point whose incoming step, from the point before it, lies closest to the
    // bearing asked for.
    CPodFloat bestDifference = FPTwoPi;
    for (int j : candidates) {
        const int k = std::max(j - 1, 0);
        const Point& from = m_points[static_cast<std::size_t>(k)];
        const Point& to = m_points[static_cast<std::size_t>(j)];
        // Index 0 has no step leading to it and two equal points have no direction, so neither can
        // decide a tie.
        if (j == k || from == to)
            continue;
        CPodFloat difference = bearing - from.BearingTo(to);
        if (difference < CPodFloat(0))
            difference = -difference;
        if (difference < bestDifference) {
            bestDifference = difference;
            result = j;
        }
    }
    return result;
}

int FPRouteOutput::FindLastReachablePoint(MapTerrainTable& terrain, const Point& point, int movementKind) const
{
    CPtr<const MapMovementTable> keep;
    return FindLastReachablePoint(RouteOutputRouteTable(terrain, movementKind, keep), point);
}

// Searches from the end, so the first hit is the last suitable point. It must be passable itself
// and connected to the target; a missing table or no hit gives -1.
int FPRouteOutput::FindLastReachablePoint(const MapMovementTable* table, const Point& point) const
{
    if (table == nullptr)
        return -1;
    for (int i = GetPointCount() - 1; i >= 0; --i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        if (table->IsSetAt(candidate) && table->AreConnected(candidate, point))
            return i;
    }
    return -1;
}

// Walks back from startIndex while the points stay reachable. If 1 and 3 to 8 are reachable, a
// start at 8 gives 3, since the gap at 2 ends the run. A start of -1 means the last point.
int FPRouteOutput::FindStartOfReachableRun(const MapMovementTable& table, const Point& point, int startIndex) const
{
    const int n = GetPointCount();
    if (startIndex == -1)
        startIndex = n - 1;
    auto reachable = [&](int i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        return table.IsSetAt(candidate) && table.AreConnected(candidate, point);
    };
    // A start that is off the route or not reachable itself has no run to follow.
    if (startIndex < 0 || startIndex >= n || !reachable(startIndex))
        return -1;
    int lowest = startIndex;
    while (lowest > 0 && reachable(lowest - 1))
        --lowest;
    return lowest;
}

int FPRouteOutput::FindFirstPassablePoint(const MapMovementTable& table) const
{
    return FindFirstPassablePointFrom(table, 0);
}

int FPRouteOutput::FindFirstPassablePointFrom(const MapMovementTable& table, int startIndex) const
{
    const int n = GetPointCount();
    for (int i = std::max(startIndex, 0); i < n; ++i)
        if (table.IsSetAt(m_points[static_cast<std::size_t>(i)]))
            return i;
    // Without a hit the last index is returned, the same answer as when only the last point is
    // passable; a route without points gives -1.
    return n - 1;
}

// The distance is inclusive. Unlike FindFirstPassablePointFrom, a search without a hit gives -1.
int FPRouteOutput::FindFirstPassablePointWithin(const Point& point, int distance, const MapMovementTable& table) const
{
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        if (!candidate.IsFartherThan(point, distance) && table.IsSetAt(candidate))
            return i;
    }
    return -1;
}

int FPRouteOutput::FindEndOfPassableRun(const MapMovementTable& table) const
{
    const int n = GetPointCount();
    // Point 0 is taken as passable without a test, so a blocked second point gives 0.
    for (int i = 1; i < n; ++i)
        if (!table.IsSetAt(m_points[static_cast<std::size_t>(i)]))
            return i - 1;
    return n - 1;
}

int FPRouteOutput::FindFirstPointAtKnownEnemy(const ScenSideIntel& side, int startIndex, const Point& point,
                                              int distance) const
{
    const int n = GetPointCount();
    // The clamp turns a negative start into 0 and one past the end into an empty search.
    for (int i = std::clamp(startIndex, 0, n); i < n; ++i) {
        const Point& candidate = m_points[static_cast<std::size_t>(i)];
        if (side.GetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(candidate)) == 0)
            continue;
        // Enemies within the distance of the given point are passed over; with the null point
        // there is no such circle and the first enemy counts.
        if (RouteOutputIsNull(point) || candidate.IsFartherThan(point, distance))
            return i;
    }
    return -1;
}

bool FPRouteOutput::PassesWithin(const Point& point, int distance) const
{
    return std::any_of(m_points.begin(), m_points.end(),
                       [&](const Point& candidate) { return !candidate.IsFartherThan(point, distance); });
}

FPRouteOutput::Point FPRouteOutput::GetPointOrNull(std::int32_t index) const
{
    // Catches the unset marker and the -1 of an unmatched boundary as well as indices past the
    // end.
    if (index < 0 || index >= GetPointCount())
        return FPNullPoint;
    return m_points[static_cast<std::size_t>(index)];
}

FPRouteOutput::Point FPRouteOutput::GetFirstThreatPoint() const
{
    // The stored value decides whether the index means anything; an index alone could be 0 without
    // a threat having been found.
    return m_firstSignificantThreat != 0 ? GetPointOrNull(m_firstSignificantThreatIndex) : FPNullPoint;
}

FPRouteOutput::Point FPRouteOutput::GetFirstSecondThreatPoint() const
{
    return m_firstSignificantSecondThreat != 0 ? GetPointOrNull(m_firstSignificantSecondThreatIndex) : FPNullPoint;
}

FPRouteOutput::Point FPRouteOutput::GetMaxSecondThreatPoint() const
{
    return m_maxSecondThreat != 0 ? GetPointOrNull(m_maxSecondThreatIndex) : FPNullPoint;
}

bool FPRouteOutput::HasSignificantThreatIn(const FPRouteInput& request, int first, int end) const
{
    // The range runs from first up to but not including end, and is cut to the route. It judges
    // the raw grid value, by the same test that Evaluate uses for the first significant threat.
    for (int i = std::max(first, 0); i < std::min(end, GetPointCount()); ++i) {
        const Point& point = m_points[static_cast<std::size_t>(i)];
        const std::int32_t value = request.ReadThreatGrid(request.GetThreatGridIndex(point));
        if (request.IsSignificantThreat(value, point))
            return true;
    }
    return false;
}

bool FPRouteOutput::HasSignificantThreatAfter(const FPRouteInput& request, int index) const
{
    // The sum comes from Evaluate, so the answer holds only after it has run. A sum of 0 saves the
    // walk over the points.
    if (GetPointCount() == index + 1 || m_threatGridSum == 0)
        return false;
    return HasSignificantThreatIn(request, index + 1, GetPointCount());
}

bool FPRouteOutput::HasSignificantThreatBefore(const FPRouteInput& request, int index) const
{
    if (index == 0 || m_threatGridSum == 0)
        return false;
    return HasSignificantThreatIn(request, 0, index);
}

std::int32_t FPRouteOutput::GetMeanThreatGridValue() const
{
    // The mean is taken over all points, including those Evaluate skipped or found without threat,
    // and is cut to a whole number: 7 over 2 points gives 3.
    return m_points.empty() ? 0 : m_threatGridSum / GetPointCount();
}

std::int32_t FPRouteOutput::GetMeanThreat() const
{
    return m_points.empty() ? 0 : m_threatSum / GetPointCount();
}

std::int32_t FPRouteOutput::GetMeanSecondThreat() const
{
    return m_points.empty() ? 0 : m_secondThreatSum / GetPointCount();
}

std::int32_t FPRouteOutput::GetStepLength() const
{
    // Counts the gaps between points, each as one cell, so 5 points at cell size 100 give 400 and
    // diagonal steps count no more than straight ones.
    return (GetPointCount() - 1) * m_cellSize;
}

FPDuration FPRouteOutput::GetTravelTimeFor(std::int32_t length, CPodFloat speed) const
{
    // Turns kilometres per hour into whole metres per minute: 5 gives 5000 / 60 = 83.
    const std::int32_t metresPerMinute = (speed * 1000).ToInt() / 60;
    if (metresPerMinute <= 0)
        return FPDuration(kNeverArrivesMinutes);
    // Rounds up: 1000 metres at 83 a minute take 13 minutes. The sum is formed in 64 bits so that
    // a length near the int32 limit does not overflow.
    const std::int64_t minutes = (static_cast<std::int64_t>(length) + metresPerMinute - 1) / metresPerMinute;
    return FPDuration(static_cast<int>(minutes));
}

FPDuration FPRouteOutput::GetTravelTime(CPodFloat speed) const
{
    return GetTravelTimeFor(m_threatWeightedMoveLength, speed);
}

FPDuration FPRouteOutput::GetUnweightedTravelTime(CPodFloat speed) const
{
    return GetTravelTimeFor(m_moveLength, speed);
}

// Estimates the time for part of the route by its share of the points, as if the length were
// spread evenly over them.
FPDuration FPRouteOutput::GetPartialTravelTime(CPodFloat speed, int index, bool toEnd, bool weighted) const
{
    const int n = GetPointCount();
    if (n == 0)
        return FPDuration(0);
    const std::int32_t metresPerMinute = (speed * 1000 / 60).ToInt();
    if (metresPerMinute <= 0)
        return FPDuration(kNeverArrivesMinutes);
    // The point at index belongs to both parts: of 20 points with index 4, the part up to it
    // counts 5 and the part to the end 16.
    const int count = toEnd ? n - index : index + 1;
    std::int32_t length = weighted ? m_threatWeightedMoveLength : m_moveLength;
    const CPodFloat fraction = CPodFloat(count) / n;
    std::int32_t scale = 1;
    std::int32_t remainder = 0;
    // Keeps the fixed-point product inside 32 bits.
    if (length > 500000) {
        // Length 600500 is split into 600 thousands and 500; with fraction 0.5 this gives 300 *
        // 1000 + 250 = 300250.
        scale = 1000;
        remainder = length % 1000;
        length /= 1000;
    }
    const std::int64_t part = static_cast<std::int64_t>((fraction * length).ToInt()) * scale +
                              (fraction * remainder).ToInt();
    // Cuts to whole minutes here, where GetTravelTimeFor rounds up; the line below keeps even the
    // shortest part at one minute.
    const std::int64_t minutes = part / metresPerMinute;
    return FPDuration(static_cast<int>(std::max<std::int64_t>(minutes, 1)));
}

FPDuration FPRouteOutput::GetWeightedPartialTravelTime(CPodFloat speed, int index, bool toEnd) const
{
    return GetPartialTravelTime(speed, index, toEnd, true);
}
