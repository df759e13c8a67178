/*
 * Works out the ground a number of men cover in a formation and derives radii and a close range
 * from it. Each figure starts from the formation-effects record of the current scenario, fetched
 * by one helper that gives null without a scenario. The group radius and the close range assume a
 * Vee whatever formation the group is really in. The closeness test builds on the close range and
 * can narrow it.
 */
#include "allocation/GetFormationFrontageDepth.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kFootprintRoadColumnFormation = 1;
constexpr std::int32_t kFootprintVeeFormation = 8;
constexpr std::int32_t kFootprintRoadColumnFrontage = 20;
constexpr std::int32_t kFootprintMinCloseRange = 300;
constexpr std::int32_t kFootprintMaxCloseRange = 2000;

const EstabFormationEffects* FootprintFormationEffects(std::int32_t formationType)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetFormationEffects(formationType) : nullptr;
}
} // namespace

std::int32_t GetFormationFrontageDepth(std::int32_t& frontage, std::int32_t& depth, std::int32_t formationType,
                                       std::int32_t personnel, const FPPoint<std::int32_t>&, bool exact)
{
    // The point is dropped here, so both overloads give the same figures.
    return GetFormationFrontageDepth(frontage, depth, formationType, personnel, exact);
}

std::int32_t GetFormationFrontageDepth(std::int32_t& frontage, std::int32_t& depth, std::int32_t formationType,
                                       std::int32_t personnel, bool exact)
{
    const EstabFormationEffects* effects = FootprintFormationEffects(formationType);
    // Both outputs are cleared first, so the caller's old values never survive a missing record.
    frontage = 0;
    depth = 0;
    if (effects != nullptr) {
        frontage = effects->GetFrontage(personnel, exact).ToInt();
        depth = effects->GetDepth(personnel, exact).ToInt();
    }
    // Set after the lookup so that it replaces the record's frontage, and holds even without a
    // record.
    if (formationType == kFootprintRoadColumnFormation)
        frontage = kFootprintRoadColumnFrontage;
    return depth;
}

std::int32_t GetFormationRadius(std::int32_t personnel, const FPPoint<std::int32_t>& point, std::int32_t formationType,
                                bool exact)
{
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, formationType, personnel, point, exact);
    // Each figure is a CPodFloat's whole part, so the sum stays in range.
    return (frontage + depth) / 4;
}

std::int32_t GetGroupFootprintRadius(const ScenForceGroupValues& values)
{
    const EstabFormationEffects* effects = FootprintFormationEffects(kFootprintVeeFormation);
    if (effects == nullptr)
        return 0;
    // Added before the fraction is cut, so this can exceed the radius from whole figures: 10.6 and
    // 9.6 give 5 here, but (10 + 9) / 4 gives 4.
    const CPodFloat sum = effects->GetFrontage(values.personnel, true) + effects->GetDepth(values.personnel, true);
    return (sum / 4).ToInt();
}

std::int32_t GetCloseRange(const FPPoint<std::int32_t>&, std::int32_t personnel)
{
    const EstabFormationEffects* effects = FootprintFormationEffects(kFootprintVeeFormation);
    const std::int32_t frontage = effects != nullptr ? effects->GetFrontage(personnel, true).ToInt() : 0;
    // A frontage of 400 m halves to 200 and is raised to 300, 1000 m gives 500, and 5000 m is cut
    // from 2500 to 2000.
    return std::clamp(frontage / 2, kFootprintMinCloseRange, kFootprintMaxCloseRange);
}

bool IsWithinCloseRange(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b, std::int32_t personnel,
                        bool halve)
{
    if (a == b)
        return true;
    std::int32_t range = GetCloseRange(b, personnel);
    if (halve) {
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const std::int32_t step = terrain != nullptr ? terrain->GetDiagonalCellStep() : 0;
        // The floor keeps a neighbouring diagonal cell within reach. Without a terrain table the
        // step is 0 and the plain half stands, at least 150 m.
        range = std::max(step, range / 2);
    }
    return !a.IsFartherThan(b, range);
}
