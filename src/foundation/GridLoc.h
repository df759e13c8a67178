#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodStorable.h"

#include <cstdint>

// A cell of the square grid over the map (terrain, movement, intelligence).
// The cell size is one process-wide value, set while a map is set up and read
// by the simulation thread while a game runs. Stored as column, row.
class GridLoc final : public CPodStorable {
public:
    int32_t column = 0;
    int32_t row = 0;

    constexpr GridLoc() = default;
    constexpr GridLoc(int columnValue, int rowValue) : column(columnValue), row(rowValue) {}
    // The cell holding the point (division truncates toward zero).
    explicit GridLoc(const FPPoint<int32_t>& point);

    void Serialize(CPodArchive& archive) override;

    friend constexpr bool operator==(const GridLoc& a, const GridLoc& b) { return a.column == b.column && a.row == b.row; }

    // The cell's centre, limited to the current map's last column and row of
    // map units (there is no lower limit).
    FPPoint<int32_t> GetCentre() const;

    // Half the cell's diagonal, whole map units: 70 for cells of 100.
    static int GetHalfDiagonal();
};

inline constexpr int kDefaultTerrainCellSize = 100;

// Values below 1 would divide by zero; they are taken as 1.
void SetTerrainCellSize(int size);
int GetTerrainCellSize();

// The current map's width and height in map units; false when no map is
// current. The map layer installs it, as this layer cannot see maps.
using MapExtentProvider = bool (*)(int32_t& width, int32_t& height);
void SetMapExtentProvider(MapExtentProvider provider);
// Asks the installed provider; false without one or without a current map.
bool GetMapExtent(int32_t& width, int32_t& height);
