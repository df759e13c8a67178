#pragma once

#include "foundation/GridLoc.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapMovementTable.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "map/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using RoutePoint = FPPoint<std::int32_t>;

// Points in failure messages as (x, y).
inline void PrintTo(const FPPoint<std::int32_t>& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

// A movement table of 100 m cells from rows of text: '.' impassable, '#'
// 100, a digit d the value 10 * d.
class TextTable
{
public:
    explicit TextTable(const std::vector<std::string>& rows, std::int32_t movementType = 1)
        : m_table(movementType)
    {
        std::vector<std::uint8_t> bytes;
        for (const std::string& row : rows)
            for (char c : row)
                bytes.push_back(c == '.' ? 0 : (c == '#' ? 100 : static_cast<std::uint8_t>((c - '0') * 10)));
        EXPECT_TRUE(m_table.SetData(bytes.data(), static_cast<std::int32_t>(rows.front().size()),
                                    static_cast<std::int32_t>(rows.size()), 100));
    }
    MapMovementTable* Get() { return &m_table; }

private:
    MapMovementTable m_table;
};

// Everything a route search leaves in its output that a caller reads.
inline void ExpectSameRoute(const FPRouteOutput& route, const FPRouteOutput& expected)
{
    EXPECT_EQ(std::vector<RoutePoint>(route.GetPoints().begin(), route.GetPoints().end()),
              std::vector<RoutePoint>(expected.GetPoints().begin(), expected.GetPoints().end()));
    EXPECT_EQ(route.GetResultCode(), expected.GetResultCode());
    EXPECT_EQ(route.GetMoveLength(), expected.GetMoveLength());
    EXPECT_EQ(route.GetThreatWeightedMoveLength(), expected.GetThreatWeightedMoveLength());
    EXPECT_EQ(route.GetThreatSum(), expected.GetThreatSum());
    EXPECT_EQ(route.GetThreatGridSum(), expected.GetThreatGridSum());
    EXPECT_EQ(route.GetMaxThreat(), expected.GetMaxThreat());
    EXPECT_EQ(route.GetFirstThreatPoint(), expected.GetFirstThreatPoint());
    EXPECT_EQ(route.GetSecondThreatSum(), expected.GetSecondThreatSum());
    EXPECT_EQ(route.GetFirstLegEndIndex(), expected.GetFirstLegEndIndex());
    EXPECT_EQ(route.GetLastLegStartIndex(), expected.GetLastLegStartIndex());
    EXPECT_EQ(std::vector<std::int16_t>(route.GetCodePoints().begin(), route.GetCodePoints().end()),
              std::vector<std::int16_t>(expected.GetCodePoints().begin(), expected.GetCodePoints().end()));
}

// The centre of a 100 m cell.
inline RoutePoint CellCentre(std::int32_t column, std::int32_t row)
{
    return RoutePoint(column * 100 + 50, row * 100 + 50);
}

// A plain request of one leg over one table, from one point to another.
inline FPRouteInput PlainRequest(const MapMovementTable* table, const RoutePoint& from, const RoutePoint& to)
{
    FPRouteInput request;
    request.SetStartPoint(from)
        .SetFirstWaypoint(from)
        .SetSecondWaypoint(to)
        .SetEndPoint(to)
        .SetFirstLegTable(table)
        .SetMiddleLegTable(table)
        .SetLastLegTable(table);
    return request;
}

// A map of width x height cells of 100 m with its terrain table built, for
// the grid sizes the searches read; its layers hold whatever the test enters.
class RouteMap
{
public:
    RouteMap(std::int32_t columns, std::int32_t rows)
    {
        SetTerrainCellSize(100);
        map = MapBuilder(&database).BuildNewMap(100, 0);
        map->SetSize({columns * 100, rows * 100});
        map->SetMoveEffect(kFoot, 1.0);
        map->SetMoveEffect(kWheeled, 1.0);
        Table().SetCellSize(100);
        Table().EnsureBuilt();
        for (std::int32_t index = 0; index < Table().GetCellCount(); ++index)
            Table().SetCellHeight(index, 100);
    }

    static constexpr int kFoot = 1;
    static constexpr int kWheeled = 5;

    MapTerrainTable& Table() { return *map->GetTerrainTable(); }

    void SetEffect(std::int32_t code, CPodFloat foot, CPodFloat wheeled)
    {
        auto* layer = dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(code));
        ASSERT_NE(layer, nullptr) << code;
        layer->SetMoveEffect(kFoot, foot);
        layer->SetMoveEffect(kWheeled, wheeled);
    }
    void Put(std::int32_t column, std::int32_t row, std::int32_t code)
    {
        Table().SetCellLayer(column + row * Table().GetColumnCount(), code, 100);
    }

    // A plain request over this map's terrain.
    FPRouteInput MakeRequest(const RoutePoint& from, const RoutePoint& to, const MapMovementTable* table)
    {
        FPRouteInput request = PlainRequest(table, from, to);
        request.SetTerrainTable(&Table()).SetMap(map);
        return request;
    }

    MapTestDatabase database;
    Map* map = nullptr;
};

// The cells a route's points lie in, as "column,row" texts.
inline std::vector<std::string> CellsOf(const std::vector<RoutePoint>& points)
{
    std::vector<std::string> cells;
    for (const RoutePoint& point : points)
        cells.push_back(std::to_string(point.x / 100) + "," + std::to_string(point.y / 100));
    return cells;
}

// 20 x 12 cells of open ground. A river runs down column 10, crossed by a
// light bridge in row 2 (value 75) and a ford in row 9 (a stream, value 25).
// Woods (50) fill columns 3-5 of rows 4-7; a town (80) columns 14-16 of rows 1-3.
struct RiverFixture
{
    static constexpr std::int32_t kMajorRiver = 10;
    static constexpr std::int32_t kWoods = 13;
    static constexpr std::int32_t kTown = 18;
    static constexpr std::int32_t kLightBridge = 48;
    static constexpr std::int32_t kStream = 56;
    static constexpr std::int32_t kColumns = 20;
    static constexpr std::int32_t kRows = 12;
    static constexpr std::int32_t kRiverColumn = 10;
    static constexpr std::int32_t kBridgeRow = 2;
    static constexpr std::int32_t kFordRow = 9;

    static std::unique_ptr<RouteMap> Build()
    {
        auto terrain = std::make_unique<RouteMap>(kColumns, kRows);
        terrain->SetEffect(kMajorRiver, 0, 0);
        terrain->SetEffect(kLightBridge, 0.75, 0.5);
        terrain->SetEffect(kStream, 0.25, 0.1);
        terrain->SetEffect(kWoods, 0.5, 0.3);
        terrain->SetEffect(kTown, 0.8, 0.8);
        for (std::int32_t row = 0; row < kRows; ++row)
            if (row != kFordRow)
                terrain->Put(kRiverColumn, row, kMajorRiver);
        terrain->Put(kRiverColumn, kBridgeRow, kLightBridge);
        terrain->Put(kRiverColumn, kFordRow, kStream);
        for (std::int32_t column = 3; column <= 5; ++column)
            for (std::int32_t row = 4; row <= 7; ++row)
                terrain->Put(column, row, kWoods);
        for (std::int32_t column = 14; column <= 16; ++column)
            for (std::int32_t row = 1; row <= 3; ++row)
                terrain->Put(column, row, kTown);
        return terrain;
    }
};
