/*
 * Converts between map points and control-grid cells with one cell size shared by the program. A
 * location does not keep the size it was made with, so after a change the same column and row mean
 * another place.
 */
#include "foundation/ControlGridLoc.h"

#include "pod/CPodArchive.h"

#include <algorithm>

namespace
{
// Unguarded by design, like the terrain cell size: set while no game runs.
int g_controlGridCellSize = kDefaultControlGridCellSize;
} // namespace

void SetControlGridCellSize(int size)
{
    // The size is a divisor, so it must not be 0.
    g_controlGridCellSize = std::max(size, 1);
}

int GetControlGridCellSize()
{
    return g_controlGridCellSize;
}

ControlGridLoc::ControlGridLoc(const FPPoint<int32_t>& point)
    : column(point.x / g_controlGridCellSize), row(point.y / g_controlGridCellSize)
{
}

void ControlGridLoc::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(column);
    archive.SerializeInt32(row);
}

FPPoint<int32_t> ControlGridLoc::GetCentre() const
{
    const int size = g_controlGridCellSize;
    const auto centre = [size](int32_t index) {
        // Cell 3 of size 100 has its centre at 350; on a map 320 wide it is limited to 319.
        return CPodFloat::Wrap(int64_t{index} * size + size / 2);
    };
    FPPoint<int32_t> result(centre(column), centre(row));
    int32_t width = 0;
    int32_t height = 0;
    if (GetMapExtent(width, height)) {
        result.x = static_cast<int32_t>(std::min<int64_t>(result.x, int64_t{width} - 1));
        result.y = static_cast<int32_t>(std::min<int64_t>(result.y, int64_t{height} - 1));
    }
    return result;
}
