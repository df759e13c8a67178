// How a unit's frontage and depth follow its formation, step by step.

#include "forces/ScenBaseForce.h"

#include "estab/EstabFormationEffects.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
// A road column is always this wide.
constexpr std::int32_t kFootprintRoadColumnFrontage = 20;
// The most a footprint grows (and its frontage shrinks) in one step, and the
// most its depth shrinks.
constexpr std::int32_t kFootprintGrowStep = 50;
constexpr std::int32_t kFootprintShrinkStep = 100;
constexpr std::int32_t kFootprintMoveTask = 0;

// One bounded step from the value toward the target.
std::int32_t FootprintStepToward(std::int32_t value, std::int32_t target, std::int32_t growStep,
                                 std::int32_t shrinkStep)
{
    // The step is cut to the remaining gap, so the value lands on the target and cannot pass it:
    // with a step of 50, going from 100 toward 200 adds 50, and going from 180 toward 200 adds 20.
    if (value < target)
        return value + std::min(target - value, growStep);
    if (value > target)
        return value - std::min(value - target, shrinkStep);
    return value;
}
} // namespace

// Derives the size the formation wants for the present number of men, then moves the unit's
// current size one bounded step toward it, so a large change of size takes repeated calls. A road
// column has a fixed frontage, but its depth still comes from the formation's effects.
void ScenBaseForce::AdjustFootprintForTask(std::int32_t formation, bool fullSpacing, std::int32_t routeProgress,
                                           ScenTask* task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    // Both arguments are this method's own copies and may be changed here. The call has to come
    // before the road column test and the effects lookup, so that a unit in situ is sized as a
    // Vee.
    NormaliseFootprintFormation(formation, fullSpacing);
    const bool roadColumn = formation == kScenFormationRoadColumn;
    // Without the formation's effects there is no size to step toward.
    const EstabFormationEffects* effects = scenario->GetFormationEffects(formation);
    if (effects == nullptr)
        return;
    const std::int32_t men = GetPersonnel();
    const std::int32_t baseFrontage =
        roadColumn ? kFootprintRoadColumnFrontage : effects->GetFrontage(men, fullSpacing).ToInt();
    const std::int32_t baseDepth = effects->GetDepth(men, fullSpacing).ToInt();
    // The floor keeps both targets at 1 or more, even where the effects give zero.
    const std::int32_t targetFrontage = roadColumn ? kFootprintRoadColumnFrontage : std::max(1, baseFrontage);
    const std::int32_t targetDepth = std::max(1, baseDepth);
    StepFootprintToward(formation, routeProgress, task, targetFrontage, targetDepth);
}

// Changes its arguments in place. The formations that describe no shape of their own become a Vee,
// and full spacing is dropped near a built-up area unless the unit is a road column. Spacing that
// is already reduced is not widened again.
void ScenBaseForce::NormaliseFootprintFormation(std::int32_t& formation, bool& fullSpacing) const
{
    if (formation == kScenFormationInSitu || formation == kScenFormationUnspecified ||
        formation == kScenFormationNone)
        formation = kScenFormationVee;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // The built-up area test reaches at least one average cell step, even for a unit whose own
    // radius is smaller.
    const std::int32_t cell = std::max(1, terrain != nullptr ? terrain->GetAverageCellStep() : GetTerrainCellSize());
    if (fullSpacing && formation != kScenFormationRoadColumn && terrain != nullptr &&
        terrain->IsBuiltUpArea(GetLocation(), std::max(cell, GetRadius())))
        fullSpacing = false;
}

// Frontage moves by at most 50 either way, while depth grows by at most 50 and shrinks by at most
// 100. Depth follows one of two rules: the closing up of a road column near the end of its route,
// or else the ordinary step toward the target, which can be held back.
void ScenBaseForce::StepFootprintToward(std::int32_t formation, std::int32_t routeProgress, ScenTask* task,
                                        std::int32_t targetFrontage, std::int32_t targetDepth)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (scenario == nullptr)
        return;
    const std::int32_t taskType = task != nullptr ? task->GetType() : ScenRealForce::kBlankTaskType;
    const bool routed = task != nullptr && task->HasRoute();
    const std::int32_t taskProgress = routed ? task->GetProgressIndex() : kNoRouteProgress;
    const std::int32_t lastPoint =
        routed ? static_cast<std::int32_t>(task->GetRoutePoints().size()) - 1 : kNoRouteProgress;
    // The cell size is a divisor further down, so the floor of 1 also keeps out a division by
    // zero.
    const std::int32_t cell = std::max(1, terrain != nullptr ? terrain->GetAverageCellStep() : GetTerrainCellSize());
    const FPPoint<std::int32_t> location = GetLocation();
    const FPPoint<std::int32_t> taskLocation = task != nullptr ? task->GetLocation() : FPNullPoint;
    const bool roadColumn = formation == kScenFormationRoadColumn;
    const std::int32_t men = GetPersonnel();

    const std::int32_t frontage = GetFrontage();
    const std::int32_t newFrontage = FootprintStepToward(frontage, targetFrontage, kFootprintGrowStep,
                                                         kFootprintGrowStep);

    // A column on the move closes up toward the Vee depth as it nears its
    // route's end, unless it marches straight on into another move.
    const std::int32_t depth = GetDepth();
    std::int32_t newDepth = depth;
    bool depthSet = false;
    bool nearEnd = false;
    if (routed && taskType == kFootprintMoveTask && roadColumn && !(location == taskLocation)) {
        // Half a cell plus half the column's present depth, in whole cells: a cell of 100 and a
        // depth of 400 give (50 + 200) / 100 = 2. The band narrows as the column gets shorter.
        const std::int32_t band = (cell / 2 + depth / 2) / cell;
        const ScenTask* next = task->FindFollowingTaskOfForce(dynamic_cast<const ScenRealForce*>(this));
        if (next == nullptr || next->GetType() != kFootprintMoveTask) {
            const EstabFormationEffects* vee = scenario->GetFormationEffects(kScenFormationVee);
            // With no following task the Vee is measured at full spacing. Without Vee effects the
            // present depth stands in, which makes the test for closing up fail.
            const std::int32_t veeDepth =
                vee != nullptr ? vee->GetDepth(men, next != nullptr ? next->GetFormationFlag() : true).ToInt()
                               : depth;
            // The band counts on both sides: with a band of 2 and a last point of 11, the end is
            // near from progress 7 on, as 7 + 2 reaches 11 - 2.
            if (taskProgress + band >= lastPoint - band) {
                nearEnd = true;
                if (veeDepth < depth && taskProgress > 1) {
                    // A depth of 450 with a Vee depth of 300 becomes 350 in this step, and the
                    // next such step takes off only the remaining 50.
                    newDepth = depth - std::min(depth - veeDepth, kFootprintShrinkStep);
                    depthSet = true;
                }
            }
        }
    }
    // Also reached by a column near its end that is already no deeper than the Vee; nearEnd then
    // keeps it from growing again.
    if (!depthSet) {
        // A column that has not set out, or is closing up at its end, keeps
        // its length.
        const bool holdsLength = depth < targetDepth && routeProgress != kNoRouteProgress &&
                                 (routeProgress <= 1 || nearEnd);
        // Only growth is held back. A depth above the target still shrinks here, near the end or
        // not.
        newDepth = holdsLength ? depth : FootprintStepToward(depth, targetDepth, kFootprintGrowStep,
                                                             kFootprintShrinkStep);
    }

    const std::int32_t finalFrontage = std::max(1, newFrontage);
    const std::int32_t finalDepth = std::max(1, newDepth);
    if (finalFrontage != frontage)
        SetFrontage(finalFrontage);
    if (finalDepth != depth)
        SetDepth(finalDepth);
}
