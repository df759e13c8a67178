/*
 * Supplies line-of-sight rules with terrain from a small grid that a test fills by hand. Setters
 * write into cells or into the light, weather and matrix data, and the overrides answer the rules
 * from that state. Points are converted to cells by dividing by the cell size. Reads of whole
 * cells are counted, so a test can tell how much ground the rules looked at.
 */
#pragma once

#include "map/MapSightRules.h"
#include "map/MapSightTerrain.h"

#include <array>
#include <cstdint>
#include <vector>

// A terrain for line of sight held as a plain grid of cells, so that the
// sight rules can be tried on hand-made ground. Cells outside the grid are
// open ground at height 0. Full light and clear weather unless set.
class PlainSightGrid final : public MapSightTerrain
{
public:
    // The cell count is multiplied in std::size_t, so the product is not limited to 32 bits. Cells
    // start in their default state.
    PlainSightGrid(std::int32_t columns, std::int32_t rows, std::int32_t cellSize = 100)
        : m_columns(columns), m_rows(rows), m_cellSize(cellSize),
          m_cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
    {
        m_light.fill(CPodFloat(1));
        m_weather.fill(CPodFloat(1));
    }

    // Gives write access to a cell stored row by row: in a grid of 10 columns, column 3 of row 2
    // is at index 3 + 2 * 10 = 23. The column and row must lie inside the grid, as no check is
    // made here.
    MapSightCell& Cell(std::int32_t column, std::int32_t row)
    {
        return m_cells[static_cast<std::size_t>(column + row * m_columns)];
    }
    void SetHeight(std::int32_t column, std::int32_t row, std::int32_t height) { Cell(column, row).height = height; }

    // The cell's layers as the default map tree would give them.
    void SetWoods(std::int32_t column, std::int32_t row, std::int32_t height, CPodFloat vis)
    {
        SetVegetation(column, row, 13, height, vis);
    }
    // A cell has room for one vegetation, so a second call replaces the code, height and effect of
    // the first.
    void SetVegetation(std::int32_t column, std::int32_t row, std::int32_t code, std::int32_t height, CPodFloat vis)
    {
        MapSightCell& cell = Cell(column, row);
        cell.hasVegetation = true;
        cell.vegetationCode = code;
        cell.vegetationHeight = height;
        cell.vegetationVisEffect = vis;
    }
    // Town and other areas share these fields, so SetBuiltUp and SetArea on the same cell
    // overwrite each other.
    void SetArea(std::int32_t column, std::int32_t row, std::int32_t groupCode, std::int32_t height, CPodFloat vis)
    {
        MapSightCell& cell = Cell(column, row);
        cell.hasArea = true;
        cell.areaGroupCode = groupCode;
        cell.areaHeight = height;
        cell.areaVisEffect = vis;
    }
    void SetBuiltUp(std::int32_t column, std::int32_t row, std::int32_t height, CPodFloat vis)
    {
        SetArea(column, row, MapSightCell::kUrbanGroup, height, vis);
    }
    void SetRoad(std::int32_t column, std::int32_t row, CPodFloat vis)
    {
        Cell(column, row).hasLine = true;
        Cell(column, row).lineVisEffect = vis;
    }

    // The index is used unchecked here and in the weather setter, unlike in the getters:
    // conditions run from 0 to 6 and weather levels from 0 to 4.
    void SetLightFactor(std::int32_t condition, CPodFloat factor) { m_light[static_cast<std::size_t>(condition)] = factor; }
    void SetWeatherFactor(std::int32_t level, CPodFloat factor) { m_weather[static_cast<std::size_t>(level)] = factor; }
    void SetBaseVisEffect(CPodFloat vis) { m_baseVis = vis; }
    // The bytes and the three numbers describing their layout belong together, so they are set in
    // one call.
    void SetMatrix(std::vector<std::uint8_t> bytes, std::int32_t columns, std::int32_t cellSize, std::int32_t stride)
    {
        m_matrix = std::move(bytes);
        m_matrixColumns = columns;
        m_matrixCellSize = cellSize;
        m_matrixStride = stride;
    }

    // How many cells the rules have read.
    int CellReads() const { return m_cellReads; }

    std::int32_t GetCellSize() const override { return m_cellSize; }
    // The mean of a straight and a diagonal step, with 17/12 standing for the square root of two.
    // For cells of 100 the diagonal is 141 in whole numbers, and the result is (100 + 141) / 2 =
    // 120.
    std::int32_t GetAverageCellStep() const override { return (m_cellSize + m_cellSize * 17 / 12) / 2; }
    // Goes straight to Find, so height queries do not add to the count of cell reads.
    std::int32_t GetHeightAt(const FPPoint<std::int32_t>& point) override { return Find(point).height; }
    MapSightCell GetCellAt(const FPPoint<std::int32_t>& point, std::int32_t) override
    {
        // Counts calls and not distinct cells; a point outside the grid counts as well.
        ++m_cellReads;
        return Find(point);
    }
    CPodFloat GetLightFactor(std::int32_t condition) const override
    {
        // An index out of range gives a default CPodFloat instead of reading past the array.
        return condition >= 0 && condition < 7 ? m_light[static_cast<std::size_t>(condition)] : CPodFloat();
    }
    CPodFloat GetWeatherFactor(std::int32_t level) const override
    {
        return level >= 0 && level < 5 ? m_weather[static_cast<std::size_t>(level)] : CPodFloat();
    }
    CPodFloat GetBaseVisEffect(std::int32_t) const override { return m_baseVis; }
    bool TestVisibilityMatrix(const FPPoint<std::int32_t>& observer, const FPPoint<std::int32_t>& target) const override
    {
        // Hands the stored matrix to the real rule, so the test grid has no matrix logic of its
        // own to keep in step.
        return MapSightRules::TestVisibilityMatrix(m_matrix, m_matrixColumns, m_matrixCellSize, m_matrixStride,
                                                   observer, target);
    }

private:
    MapSightCell Find(const FPPoint<std::int32_t>& point) const
    {
        // Must come before the division, which rounds toward zero: x = -50 with cells of 100 would
        // otherwise land in column 0.
        if (point.x < 0 || point.y < 0)
            return MapSightCell{};
        // With cells of 100, the point (250, 130) is in column 2 of row 1.
        const std::int32_t column = point.x / m_cellSize;
        const std::int32_t row = point.y / m_cellSize;
        if (column >= m_columns || row >= m_rows)
            return MapSightCell{};
        return m_cells[static_cast<std::size_t>(column + row * m_columns)];
    }

    std::int32_t m_columns;
    std::int32_t m_rows;
    std::int32_t m_cellSize;
    std::vector<MapSightCell> m_cells;
    std::array<CPodFloat, 7> m_light{};
    std::array<CPodFloat, 5> m_weather{};
    CPodFloat m_baseVis;
    std::vector<std::uint8_t> m_matrix;
    std::int32_t m_matrixColumns = 0;
    std::int32_t m_matrixCellSize = 0;
    std::int32_t m_matrixStride = 0;
    // Runs on for the life of the grid; nothing sets it back to zero.
    int m_cellReads = 0;
};
