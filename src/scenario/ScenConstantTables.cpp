/*
 * Answers lookups in the simulation's fixed tables so that a bad index still gives a usable value.
 * The lookups by size share one clamp to the nearest entry, while the ground lookup falls back to
 * a neutral 1.0. The neighbour table is the only state here that can change, and its callers share
 * one list.
 */
#include "scenario/ScenConstantTables.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<std::int32_t, ScenConstantTables::kSizeCount> kScenConstantTablesStockLevel = {
    14, 10, 7, 5, 3, 2, 1, 1, 1};
constexpr std::array<CPodFloat, ScenConstantTables::kSizeCount> kScenConstantTablesOverloadFloor = {
    CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.33), CPodFloat(0.25), CPodFloat(0.2),
    CPodFloat(0.1), CPodFloat(0.05), CPodFloat(0.05), CPodFloat(0.05)};
constexpr std::array<CPodFloat, ScenConstantTables::kSizeCount> kScenConstantTablesEchelonCap = {
    CPodFloat(2.0), CPodFloat(2.0), CPodFloat(2.5), CPodFloat(2.5), CPodFloat(3.0),
    CPodFloat(3.0), CPodFloat(4.0), CPodFloat(4.0), CPodFloat(4.0)};

// A size of -3 reads entry 0 and a size of 12 reads entry 8.
std::size_t ScenConstantTablesSizeIndex(std::int32_t size) noexcept
{
    return static_cast<std::size_t>(std::clamp(size, 0, ScenConstantTables::kSizeCount - 1));
}
} // namespace

CPodFloat ScenConstantTables::GetGroundMovementFactor(std::int32_t ground, std::int32_t moveType,
                                                      bool tutorialScenario) noexcept
{
    if (ground < 0 || ground >= kGroundTypeCount || moveType < 0 || moveType >= kGroundMoveTypeCount)
        return CPodFloat(1.0);
    const auto column = static_cast<std::size_t>(moveType);
    // Only the Snow row is replaced; the tutorial's other grounds read the common table.
    if (tutorialScenario && ground == kSnowGround)
        return kTutorialSnowMovementFactor[column];
    return kGroundMovementFactor[static_cast<std::size_t>(ground)][column];
}

CPodFloat ScenConstantTables::GetStaffOverloadFloor(std::int32_t size) noexcept
{
    return kScenConstantTablesOverloadFloor[ScenConstantTablesSizeIndex(size)];
}

CPodFloat ScenConstantTables::GetEchelonFactorCap(std::int32_t size) noexcept
{
    return kScenConstantTablesEchelonCap[ScenConstantTablesSizeIndex(size)];
}

CPodFloat ScenConstantTables::GetDepotStandardStockLevel(std::int32_t size) noexcept
{
    return CPodFloat(kScenConstantTablesStockLevel[ScenConstantTablesSizeIndex(size)]);
}

std::vector<ControlGridNeighbour>& ScenConstantTables::GetControlGridNeighbourTable() noexcept
{
    // Built empty on the first call and kept until the program ends, so what one caller adds the
    // next one sees.
    static std::vector<ControlGridNeighbour> table;
    return table;
}
