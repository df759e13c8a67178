#pragma once

#include <cstdint>
#include <vector>

class MapMovementTable;

// The connectivity of a movement table: every passable cell (non-zero byte)
// carries the number of its region, the cells it reaches through passable
// 8-neighbours, diagonals included and never across the grid's edges. Regions
// are numbered from 1 in the order of their lowest cell index, so the same
// table always gives the same numbers.
//
// Labelled on the first lookup. A grid with more regions than a number holds
// gives up and answers every later lookup with region 1, so that every pair
// of points counts as connected rather than none.
class MapMovementRegions
{
public:
    enum State : std::int32_t
    {
        kNotBuilt = 0,
        kBuilt = 1,
        kBuildFailed = 2,
    };

    static constexpr std::uint16_t kImpassable = 0;
    static constexpr std::int32_t kMaxRegion = 65535;

    // For the table's present width and height; the table must outlive this.
    explicit MapMovementRegions(const MapMovementTable& table);

    MapMovementRegions(const MapMovementRegions&) = delete;
    MapMovementRegions& operator=(const MapMovementRegions&) = delete;

    State GetState() const { return m_state; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }

    // The region number of a cell, 0 for an impassable cell; labels the
    // regions first when they are not yet built. A cell outside the grid is
    // impassable.
    std::uint16_t GetRegion(std::int32_t column, std::int32_t row);

    // Labels the regions unless that has been done.
    void EnsureLabelled();

    // Whether both cells lie in one region that is not 0.
    bool SameRegion(std::int32_t columnA, std::int32_t rowA, std::int32_t columnB, std::int32_t rowB);

private:
    void Build();

    State m_state = kNotBuilt;
    const MapMovementTable* m_table = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint16_t> m_regionNumbers;
};
