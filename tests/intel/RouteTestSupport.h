#pragma once

#include "foundation/GridLoc.h"
#include "intel/FPRouteInput.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapMovementTable.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "map/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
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
