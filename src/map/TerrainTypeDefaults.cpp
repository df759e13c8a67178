/*
 * Keeps one constant table of terrain attributes, indexed directly by layer code, and hands out
 * references to its rows. Two row builders turn plain numbers into fixed-point fields, the shorter
 * one filling in zero visibility, and the table builder puts their results at fixed indices during
 * compilation. A lookup then only checks the code and picks a row, so it changes nothing and calls
 * need no particular order.
 */
#include "map/TerrainTypeDefaults.h"

#include "map/MapLayerCodes.h"

namespace
{
using Row = TerrainTypeDefaults::Row;

// The visibility arguments run through the three targets for one activity before the next
// activity. Nearly all parameters are doubles, so a swapped pair still compiles and just lands in
// the wrong column.
constexpr Row MakeRow(std::int32_t height, double hitDirect, double hitArea, double moveMotorised,
                      double moveNonMotorised, double persDep, double vehDep, double gunsDep, double persMov,
                      double vehMov, double gunsMov, double persFir, double vehFir, double gunsFir)
{
    Row row;
    row.height = height;
    row.hitEffDirectFire = CPodFloat(hitDirect);
    row.hitEffAreaFire = CPodFloat(hitArea);
    row.moveEffectMotorised = CPodFloat(moveMotorised);
    row.moveEffectNonMotorised = CPodFloat(moveNonMotorised);
    // Stored in column order, not slot order: by kVisSlotOfColumn, vehDep in column 1 belongs to
    // slot 3 (3 x 1 + 0) and gunsMov in column 5 to slot 7 (3 x 2 + 1).
    row.visEffects = {CPodFloat(persDep), CPodFloat(vehDep), CPodFloat(gunsDep), CPodFloat(persMov),
                      CPodFloat(vehMov),  CPodFloat(gunsMov), CPodFloat(persFir), CPodFloat(vehFir),
                      CPodFloat(gunsFir)};
    return row;
}

// Lines and the Roads group carry no cover and no concealment.
constexpr Row MakeLineRow(std::int32_t height, double hitDirect, double hitArea, double moveMotorised,
                          double moveNonMotorised)
{
    return MakeRow(height, hitDirect, hitArea, moveMotorised, moveNonMotorised, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

constexpr std::array<Row, MapLayerCodes::kCount> BuildTable()
{
    // Value-initialised, so an index without an assignment below, such as 8 or 11, keeps a row of
    // zeros.
    std::array<Row, MapLayerCodes::kCount> table{};
    table[3] = MakeRow(0, 0.41, 0.41, 0.05, 0.35, 0.2, 0.05, 0.04, 0.12, 0.06, 0.04, 0.12, 0.08, 0.05);
    table[4] = MakeRow(0, 0.61, 0.5, 0.08, 0.37, 0.25, 0.13, 0.08, 0.13, 0.06, 0.04, 0.16, 0.08, 0.05);
    table[5] = MakeRow(0, 0.61, 0.61, 0.03, 0.2, 0.1, 0.03, 0.02, 0.03, 0.01, 0.01, 0.04, 0.01, 0.01);
    table[6] = MakeRow(0, 1, 1, 1, 1, 0.05, 0.03, 0.02, 0.02, 0.01, 0.01, 0.02, 0.01, 0.01);
    table[7] = MakeRow(0, 0.8, 0.8, 0.04, 0.5, 0.25, 0.05, 0.04, 0.13, 0.06, 0.04, 0.12, 0.08, 0.05);
    table[9] = MakeLineRow(0, 1, 1, 0, 0);
    table[10] = MakeLineRow(0, 1, 1, 0, 0);
    table[12] = MakeRow(6, 0.81, 1, 0.12, 0.4, 0.1, 0.05, 0.04, 0.03, 0.03, 0.02, 0.04, 0.03, 0.02);
    // The 1.15 for area fire is the one effect in the table above 1, so readers cannot assume a
    // range of 0 to 1.
    table[13] = MakeRow(10, 0.41, 1.15, 0.04, 0.3, 0.5, 0.5, 0.5, 0.5, 0.4, 0.4, 0.5, 0.4, 0.4);
    table[14] = MakeRow(0, 1, 1, 0.28, 0.5, 0.06, 0.03, 0.02, 0.02, 0.01, 0.01, 0.02, 0.01, 0.01);
    table[15] = MakeRow(3, 0.9, 1, 0.06, 0.37, 0.25, 0.13, 0.1, 0.16, 0.08, 0.07, 0.2, 0.1, 0.07);
    table[17] = MakeRow(14, 0.2, 0.41, 0.1, 0.2, 0.5, 0.34, 0.25, 0.34, 0.2, 0.13, 0.34, 0.25, 0.13);
    table[18] = MakeRow(10, 0.41, 0.61, 0.14, 0.31, 0.33, 0.2, 0.13, 0.2, 0.1, 0.07, 0.25, 0.13, 0.07);
    table[19] = MakeRow(7, 0.61, 0.81, 0.2, 0.41, 0.25, 0.16, 0.1, 0.16, 0.08, 0.05, 0.2, 0.1, 0.05);
    table[20] = MakeRow(10, 0.41, 0.61, 0.1, 0.35, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5);
    table[21] = MakeRow(7, 0.41, 0.61, 0.14, 0.31, 0.25, 0.16, 0.1, 0.16, 0.08, 0.05, 0.2, 0.1, 0.05);
    table[23] = MakeRow(7, 0.15, 0.3, 0.01, 0.2, 0.5, 0.34, 0.34, 0.34, 0.2, 0.25, 0.25, 0.13, 0.13);
    table[41] = MakeLineRow(0, 1, 1, 0, 0);
    table[42] = MakeLineRow(0, 1, 1, 1, 1);
    table[43] = MakeLineRow(0, 1, 1, 0.86, 1);
    table[44] = MakeLineRow(0, 1, 1, 0.03, 1);
    table[45] = MakeLineRow(0, 1, 1, 0.4, 0.75);
    table[46] = MakeLineRow(0, 1, 1, 0.2, 0.5);
    table[47] = MakeLineRow(0, 1, 1, 0.15, 0.4);
    table[48] = MakeLineRow(0, 1, 1, 0.1, 0.3);
    table[49] = MakeLineRow(0, 1, 1, 0.01, 0.05);
    table[50] = MakeLineRow(0, 1, 1, 0, 0);
    table[52] = MakeLineRow(0, 1, 1, 0.1, 0.65);
    table[53] = MakeLineRow(0, 1, 1, 0.1, 0.3);
    table[55] = MakeLineRow(0, 1, 1, 0.1, 0.1);
    table[56] = MakeLineRow(0, 1, 1, 0.05, 0.2);
    table[60] = MakeLineRow(2, 0.41, 0.81, 0.5, 0.2);
    return table;
}

// Built at compile time, so it is complete before any code runs.
constexpr std::array<Row, MapLayerCodes::kCount> kTable = BuildTable();
// Has static storage like the table, because Get returns it by reference.
constexpr Row kEmptyRow{};
} // namespace

const TerrainTypeDefaults::Row& TerrainTypeDefaults::Get(std::int32_t code)
{
    // Must come before the cast, which would turn a negative code into a huge index. Get(13) gives
    // the row with height 10, Get(61) the empty one.
    if (!MapLayerCodes::IsValid(code))
        return kEmptyRow;
    return kTable[static_cast<std::size_t>(code)];
}
