#pragma once

#include "foundation/GridLoc.h"

#include <cstdint>
#include <vector>

// A side's influence map: 23 layers of unsigned 16-bit values per terrain
// cell. For now it holds the values and answers single cells, which is what
// route requests read (the own-unit layer 6 and the known-enemy layer 16);
// filling the layers from the units and the wider queries come with the
// influence maps themselves.
class ScenSideIntel
{
public:
    static constexpr int kLayerCount = 23;
    static constexpr int kOwnUnitLayer = 6;
    static constexpr int kKnownEnemyLayer = 16;
    static constexpr int kAntiPersonnelInfluenceLayer = 20;
    static constexpr int kAntiArmourInfluenceLayer = 21;

    ScenSideIntel() = default;
    // A negative size is taken as 0.
    ScenSideIntel(std::int32_t columns, std::int32_t rows);

    std::int32_t GetColumnCount() const { return m_columns; }
    std::int32_t GetRowCount() const { return m_rows; }

    // A layer outside 0..22 or a cell outside the grid reads 0 and takes no value.
    std::uint16_t GetLayerValue(int layer, const GridLoc& cell) const;
    void SetLayerValue(int layer, const GridLoc& cell, std::uint16_t value);
    // The largest value of the layer over the cells within radius cells of
    // the cell (a square; the cell alone for radius 0). Cells outside the
    // grid read 0.
    std::int32_t GetLayerMaxNear(int layer, const GridLoc& cell, std::int32_t radius) const;
    // The anti-personnel and anti-armour influence layers.
    std::int32_t GetLayer20MaxNear(const GridLoc& cell, std::int32_t radius) const
    {
        return GetLayerMaxNear(kAntiPersonnelInfluenceLayer, cell, radius);
    }
    std::int32_t GetLayer21MaxNear(const GridLoc& cell, std::int32_t radius) const
    {
        return GetLayerMaxNear(kAntiArmourInfluenceLayer, cell, radius);
    }

private:
    bool FindIndex(int layer, const GridLoc& cell, std::size_t& index) const;

    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::vector<std::uint16_t> m_values;
};
