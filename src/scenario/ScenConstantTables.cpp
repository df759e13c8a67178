#include "scenario/ScenConstantTables.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<std::int32_t, ScenConstantTables::kSizeCount> kScenConstantTablesStockLevel = {
    14, 10, 7, 5, 3, 2, 1, 1, 1};
} // namespace

CPodFloat ScenConstantTables::GetDepotStandardStockLevel(std::int32_t size) noexcept
{
    const std::int32_t index = std::clamp(size, 0, kSizeCount - 1);
    return CPodFloat(kScenConstantTablesStockLevel[static_cast<std::size_t>(index)]);
}
