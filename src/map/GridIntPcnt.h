#pragma once

#include "pod/CPodStorable.h"

#include <cstdint>

// The share of one terrain-grid cell that a layer's polygons cover, in
// percent (0 to 100). Stored as column, row, percentage, three int32.
class GridIntPcnt final : public CPodStorable
{
public:
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t percentage = 0;

    constexpr GridIntPcnt() = default;
    constexpr GridIntPcnt(std::int32_t columnValue, std::int32_t rowValue, std::int32_t percentageValue)
        : column(columnValue), row(rowValue), percentage(percentageValue)
    {
    }

    void Serialize(CPodArchive& archive) override;

    friend constexpr bool operator==(const GridIntPcnt& a, const GridIntPcnt& b)
    {
        return a.column == b.column && a.row == b.row && a.percentage == b.percentage;
    }
};
