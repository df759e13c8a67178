#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPPolarCoord.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <span>
#include <vector>

class Map;
class MapMovementTable;
class MapTerrainTable;
class RouteAvoidanceGrid;
class ScenRealForce;
class ScenSideIntel;

// A circle the exclusion search must not enter.
struct RouteExclusionZone
{
    FPPoint<std::int32_t> centre = FPNullPoint;
    std::int32_t radius = 0;
};

// A route request: where a force goes (start, two intermediate waypoints,
// end), which movement table governs each of the three legs, and the grids
// and settings that weigh threat, cover and spacing. The request owns its two
// lists; tables, grids, map and force are borrowed. Never stored.
//
// Legs: start to first waypoint with the first-leg table, first to second
// waypoint with the middle-leg table, second waypoint to end with the
// last-leg table. A plain route sets start = first waypoint and second
// waypoint = end, so that only the middle leg exists.
//
// The threat and control grids are views that carry their cell count, so a
// point off the grid, or a grid whose width or cell size does not fit the
// points asked about, reads as no threat instead of memory past the grid.
class FPRouteInput
{
public:
    using Point = FPPoint<std::int32_t>;

    static constexpr std::int32_t kDefaultCellSize = 100;
    static constexpr std::int32_t kDefaultSpareValue = 7;
    static constexpr std::int32_t kDefaultCodePointMode = 12;
    // Code-point mode in which a requested point lying on the route is taken as it is.
    static constexpr std::int32_t kCodePointModeExact = 1;

    FPRouteInput() = default;

    // Every field back to the constructor's value.
    void Reset();

    FPRouteInput& SetStartPoint(const Point& point);
    FPRouteInput& SetFirstWaypoint(const Point& point);
    FPRouteInput& SetEndPoint(const Point& point);
    FPRouteInput& SetSecondWaypoint(const Point& point);
    FPRouteInput& SetCoverKind(std::int32_t kind);
    FPRouteInput& SetMiddleLegTable(const MapMovementTable* table);
    FPRouteInput& SetFirstLegTable(const MapMovementTable* table);
    FPRouteInput& SetLastLegTable(const MapMovementTable* table);
    FPRouteInput& SetTerrainTable(MapTerrainTable* table);
    FPRouteInput& SetRouteType(std::int32_t type);
    FPRouteInput& SetTableVariant(std::int32_t variant);
    FPRouteInput& SetKeepUnmatchedLegIndices(bool keep);
    FPRouteInput& SetPlannerValue(std::int32_t value);
    FPRouteInput& SetCodeSpacingEnabled(CPodFloat spacing);
    FPRouteInput& SetCodeOffset(const FPPolarCoord<std::int32_t>& offset);
    FPRouteInput& SetSpareValue(std::int32_t value);
    FPRouteInput& SetCodePointMode(std::int32_t mode);
    FPRouteInput& SetRequestedCodePoints(std::vector<Point> points);
    FPRouteInput& SetThreatGrid(std::span<const std::uint16_t> grid);
    FPRouteInput& SetSecondThreatGrid(std::span<const std::uint16_t> grid);
    FPRouteInput& SetThreatGridWidth(std::int32_t width);
    FPRouteInput& SetThreatGridCellSize(std::int32_t cellSize);
    FPRouteInput& SetControlGrid(std::span<const std::uint8_t> grid);
    FPRouteInput& SetControlGridWidth(std::int32_t width);
    FPRouteInput& SetControlGridCellSize(std::int32_t cellSize);
    FPRouteInput& SetControlThreatValue(std::int32_t value);
    FPRouteInput& SetCellSize(std::int32_t cellSize);
    FPRouteInput& SetExclusionZones(std::vector<RouteExclusionZone> zones);
    FPRouteInput& SetMap(const Map* map);
    FPRouteInput& SetAvoidanceGrid(const RouteAvoidanceGrid* grid);
    FPRouteInput& SetFirstLegNotCounted(bool notCounted);
    FPRouteInput& SetDenseCodePoints(bool dense);
    // The moving force and the influence map of its side, which the threat
    // questions read; both may be null.
    FPRouteInput& SetForce(const ScenRealForce* force, const ScenSideIntel* sideIntel);
    FPRouteInput& SetOwnStrength(std::int32_t ownStrength);
    // Own strength = ToInt(CPodFloat(n) / divisor).
    FPRouteInput& SetOwnStrength(std::int32_t n, CPodFloat divisor);

    const Point& GetStartPoint() const { return m_startPoint; }
    const Point& GetFirstWaypoint() const { return m_firstWaypoint; }
    const Point& GetEndPoint() const { return m_endPoint; }
    const Point& GetSecondWaypoint() const { return m_secondWaypoint; }
    std::int32_t GetCoverKind() const { return m_coverKind; }
    const MapMovementTable* GetMiddleLegTable() const { return m_middleLegTable; }
    const MapMovementTable* GetFirstLegTable() const { return m_firstLegTable; }
    const MapMovementTable* GetLastLegTable() const { return m_lastLegTable; }
    MapTerrainTable* GetTerrainTable() const { return m_terrainTable; }
    std::int32_t GetRouteType() const { return m_routeType; }
    std::int32_t GetTableVariant() const { return m_tableVariant; }
    bool KeepsUnmatchedLegIndices() const { return m_keepUnmatchedLegIndices; }
    std::int32_t GetPlannerValue() const { return m_plannerValue; }
    CPodFloat GetCodeSpacingEnabled() const { return m_codeSpacingEnabled; }
    const FPPolarCoord<std::int32_t>& GetCodeOffset() const { return m_codeOffset; }
    std::int32_t GetSpareValue() const { return m_spareValue; }
    std::int32_t GetCodePointMode() const { return m_codePointMode; }
    const std::vector<Point>& GetRequestedCodePoints() const { return m_requestedCodePoints; }
    std::span<const std::uint16_t> GetThreatGrid() const { return m_threatGrid; }
    std::span<const std::uint16_t> GetSecondThreatGrid() const { return m_secondThreatGrid; }
    bool HasThreatGrid() const { return m_threatGrid.data() != nullptr; }
    bool HasSecondThreatGrid() const { return m_secondThreatGrid.data() != nullptr; }
    std::int32_t GetThreatGridWidth() const { return m_threatGridWidth; }
    std::int32_t GetThreatGridCellSize() const { return m_threatGridCellSize; }
    std::span<const std::uint8_t> GetControlGrid() const { return m_controlGrid; }
    std::int32_t GetControlGridWidth() const { return m_controlGridWidth; }
    std::int32_t GetControlGridCellSize() const { return m_controlGridCellSize; }
    std::int32_t GetControlThreatValue() const { return m_controlThreatValue; }
    std::int32_t GetCellSize() const { return m_cellSize; }
    const std::vector<RouteExclusionZone>& GetExclusionZones() const { return m_exclusionZones; }
    const Map* GetMap() const { return m_map; }
    const RouteAvoidanceGrid* GetAvoidanceGrid() const { return m_avoidanceGrid; }
    bool IsFirstLegNotCounted() const { return m_firstLegNotCounted; }
    bool HasDenseCodePoints() const { return m_denseCodePoints; }
    // What the planners note of the mover and of the kind of search. The
    // search itself does not weigh them yet; they travel with the request
    // for those that read it back.
    FPRouteInput& SetDisrupted(bool disrupted) { m_disrupted = disrupted; return *this; }
    FPRouteInput& SetPersonnel(std::int32_t personnel) { m_personnel = personnel; return *this; }
    FPRouteInput& SetSpeed(CPodFloat speed) { m_speed = speed; return *this; }
    FPRouteInput& SetAvoidanceClass(std::int32_t avoidanceClass) { m_avoidanceClass = avoidanceClass; return *this; }
    FPRouteInput& SetSearchOption(std::int32_t option) { m_searchOption = option; return *this; }
    FPRouteInput& SetSupplySearch(bool supply) { m_supplySearch = supply; return *this; }
    FPRouteInput& SetSecondSearch(bool second) { m_secondSearch = second; return *this; }
    bool IsDisrupted() const { return m_disrupted; }
    std::int32_t GetPersonnel() const { return m_personnel; }
    CPodFloat GetSpeed() const { return m_speed; }
    std::int32_t GetAvoidanceClass() const { return m_avoidanceClass; }
    std::int32_t GetSearchOption() const { return m_searchOption; }
    bool IsSupplySearch() const { return m_supplySearch; }
    bool IsSecondSearch() const { return m_secondSearch; }
    const ScenRealForce* GetForce() const { return m_force; }
    const ScenSideIntel* GetSideIntel() const { return m_sideIntel; }
    std::int32_t GetOwnStrength() const { return m_ownStrength; }

    // The table of leg 0 (first), 1 (middle) or 2 (last); null for any other number.
    const MapMovementTable* GetLegTable(int leg) const;

    // False as soon as a leg joins two points its table does not connect: the
    // first leg only when start and first waypoint differ, the middle leg
    // always, the last leg only when second waypoint and end differ. A leg
    // that must be tested but has no table is not connected.
    bool AreLegsConnected() const;

    // The threat of threat-grid cell a and control-grid cell b at point p (the
    // null point when no point is meant): the grid value, or the base that
    // the control code gives when that is larger; with the first leg not
    // counted, cells where the own side stands count nothing and threats on
    // friendly or contested ground count less.
    std::int32_t GetThreatValue(std::int32_t threatIndex, std::int32_t controlIndex, const Point& point) const;
    // The factor (0.025 to 1.0) by which a cell's movement value shrinks under
    // a threat; heavier for motorised tables and for searches than for evaluation.
    CPodFloat GetThreatPenaltyFactor(std::int32_t threat, bool evaluating) const;
    // Whether the own strength over the threat falls below the threshold
    // (5.0; 0.1 with the first leg not counted, 2.5 then where a known enemy stands).
    bool IsSignificantThreat(std::int32_t threat, const Point& point) const;

    // The row-major index of the cell holding map point (x, y) on a grid of
    // the cell size and width; -1 when the point lies off the grid or the
    // geometry is not usable (no width, no cell size).
    static std::int32_t GetGridIndex(std::int32_t x, std::int32_t y, std::int32_t cellSize, std::int32_t width);
    std::int32_t GetThreatGridIndex(const Point& point) const;
    std::int32_t GetControlGridIndex(const Point& point) const;

    // Reads a grid cell; 0 for an index outside the grid.
    std::uint16_t ReadThreatGrid(std::int32_t index) const;
    std::uint16_t ReadSecondThreatGrid(std::int32_t index) const;
    std::uint8_t ReadControlGrid(std::int32_t index) const;

    // Whether the middle-leg table moves on wheels or tracks (kinds 2, 4, 5).
    bool IsMiddleLegMotorised() const;

private:
    bool m_disrupted = false;
    std::int32_t m_personnel = 0;
    CPodFloat m_speed{};
    std::int32_t m_avoidanceClass = 0;
    std::int32_t m_searchOption = 0;
    bool m_supplySearch = false;
    bool m_secondSearch = false;
    Point m_startPoint = FPNullPoint;
    Point m_firstWaypoint = FPNullPoint;
    Point m_endPoint = FPNullPoint;
    Point m_secondWaypoint = FPNullPoint;
    std::int32_t m_coverKind = 0;
    const MapMovementTable* m_middleLegTable = nullptr;
    const MapMovementTable* m_firstLegTable = nullptr;
    const MapMovementTable* m_lastLegTable = nullptr;
    MapTerrainTable* m_terrainTable = nullptr;
    std::int32_t m_routeType = 0;
    std::int32_t m_tableVariant = 0;
    bool m_keepUnmatchedLegIndices = false;
    std::int32_t m_plannerValue = 0;
    CPodFloat m_codeSpacingEnabled{};
    FPPolarCoord<std::int32_t> m_codeOffset{};
    std::int32_t m_spareValue = kDefaultSpareValue;
    std::int32_t m_codePointMode = kDefaultCodePointMode;
    std::vector<Point> m_requestedCodePoints;
    std::span<const std::uint16_t> m_threatGrid;
    std::span<const std::uint16_t> m_secondThreatGrid;
    std::int32_t m_threatGridWidth = 0;
    std::int32_t m_threatGridCellSize = 0;
    std::span<const std::uint8_t> m_controlGrid;
    std::int32_t m_controlGridWidth = 0;
    std::int32_t m_controlGridCellSize = 0;
    std::int32_t m_controlThreatValue = 0;
    std::int32_t m_cellSize = kDefaultCellSize;
    std::vector<RouteExclusionZone> m_exclusionZones;
    const Map* m_map = nullptr;
    const RouteAvoidanceGrid* m_avoidanceGrid = nullptr;
    bool m_firstLegNotCounted = false;
    bool m_denseCodePoints = false;
    const ScenRealForce* m_force = nullptr;
    const ScenSideIntel* m_sideIntel = nullptr;
    std::int32_t m_ownStrength = 0;
};
