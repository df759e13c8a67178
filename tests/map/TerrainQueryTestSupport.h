#pragma once

#include "MapTestSupport.h"

#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

// A new map with the default layer tree and its terrain table built from
// the (empty) layers; tests enter the terrain of single cells themselves.
// The descriptors of the table fix a cell's layers when first asked for, so
// terrain is entered before the first query.
class TerrainQueryTest : public ::testing::Test
{
protected:
    using Point = FPPoint<std::int32_t>;

    void SetUp() override { MakeMap(1000, 800); }

    void TearDown() override
    {
        m_table.reset();
        m_builder.reset();
        m_database.reset();
        SetTerrainCellSize(kDefaultTerrainCellSize);
    }

    void MakeMap(std::int32_t width, std::int32_t height, std::int32_t cellSize = 100)
    {
        m_table.reset();
        m_builder.reset();
        m_database = std::make_unique<MapTestDatabase>();
        // The builder holds the map's reference; it lives as long as the map is used.
        m_builder = std::make_unique<MapBuilder>(m_database.get());
        m_map = m_builder->BuildNewMap(100, 0);
        ASSERT_NE(m_map, nullptr);
        m_map->SetSize(FPSize<std::int32_t>(width, height));
        m_table = std::make_unique<MapTerrainTable>(m_map);
        m_table->SetCellSize(cellSize);
        m_table->Build();
        ASSERT_GT(m_table->GetCellCount(), 0);
    }

    // Enters whole-cell layers into the cell holding the point.
    void Enter(const Point& point, std::initializer_list<std::int32_t> codes)
    {
        const std::int32_t index = m_table->GetCellIndexAt(point);
        ASSERT_GE(index, 0);
        for (std::int32_t code : codes)
            m_table->SetCellLayer(index, code, 100);
    }

    MapRegionLayer& Layer(std::int32_t code)
    {
        auto* layer = dynamic_cast<MapRegionLayer*>(m_map->GetLayerByCode(code));
        EXPECT_NE(layer, nullptr) << code;
        return *layer;
    }

    MapTerrainTable& Table() { return *m_table; }
    Map& TheMap() { return *m_map; }

private:
    std::unique_ptr<MapTestDatabase> m_database;
    std::unique_ptr<MapBuilder> m_builder;
    Map* m_map = nullptr;
    std::unique_ptr<MapTerrainTable> m_table;
};
