#pragma once

#include "foundation/GridLoc.h"

#include <cstdint>

// A cell of a side's control grid: one byte per square cell of the
// control-grid cell size, saying who holds the ground there. The cell that
// holds a map point is the point divided by that size. Stored as column, row.
class ControlGridLoc final : public GridLoc
{
public:
    constexpr ControlGridLoc() = default;
    constexpr ControlGridLoc(int columnValue, int rowValue) : GridLoc(columnValue, rowValue) {}
    // The cell holding the point (division truncates toward zero).
    explicit ControlGridLoc(const FPPoint<int32_t>& point);

    void Serialize(CPodArchive& archive) override;

    // The cell's centre, limited to the current map's last column and row of
    // map units.
    FPPoint<int32_t> GetCentre() const;
};

inline constexpr int kDefaultControlGridCellSize = 100;

// One value for the whole program: the default until a scenario's map is
// set, then its terrain cell size. Values below 1 are taken as 1.
void SetControlGridCellSize(int size);
int GetControlGridCellSize();
