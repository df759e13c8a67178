#pragma once

#include "foundation/GridLoc.h"

#include <cstdint>

// A cell of a side's control grid: one byte per square cell of the
// control-grid cell size, saying who holds the ground there. The cell that
// holds a map point is the point divided by that size. Stored as column, row.
// A value of its own rather than a kind of GridLoc: the two grids' cell sizes
// differ, and a cell of one must never be read as a cell of the other.
class ControlGridLoc final : public CPodStorable
{
public:
    int32_t column = 0;
    int32_t row = 0;

    constexpr ControlGridLoc() = default;
    constexpr ControlGridLoc(int columnValue, int rowValue) : column(columnValue), row(rowValue) {}
    // The cell holding the point (division truncates toward zero).
    explicit ControlGridLoc(const FPPoint<int32_t>& point);

    void Serialize(CPodArchive& archive) override;

    // The cell's centre, limited to the current map's last column and row of
    // map units.
    FPPoint<int32_t> GetCentre() const;

    friend constexpr bool operator==(const ControlGridLoc& a, const ControlGridLoc& b)
    {
        return a.column == b.column && a.row == b.row;
    }
};

inline constexpr int kDefaultControlGridCellSize = 100;

// One value for the whole program: the default until a scenario's map is
// set, then its terrain cell size. Values below 1 are taken as 1.
void SetControlGridCellSize(int size);
int GetControlGridCellSize();
