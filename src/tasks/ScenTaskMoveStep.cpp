#include "tasks/ScenTask.h"

#include "allocation/ComputeForceAggression.h"
#include "events/ScenTaskEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenRoute.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"

namespace
{
// The room kept between a fleeing force and an enemy across its way, beyond
// both footprints.
constexpr std::int32_t kMoveStepEnemyMargin = 200;
constexpr std::int32_t kMoveStepNoFuel = 2;
} // namespace

bool ScenTask::PrepareMoveStep(std::int32_t& status, ScenCrossingPoint*& crossing, CPodFloat& fuelNeed,
                               std::int32_t moveRate)
{
    if (!GetRoute().GetMoveStatus(status, crossing))
        return false;
    ScenRealForce* force = GetForce();
    if (force == nullptr)
        return false;

    // A fleeing force does not run into the enemy: a rout stops at once, a
    // retreat unless its nerve holds against its aggression.
    const std::int32_t rout = force->GetRoutStatus();
    if (rout == kScenRoutRetreating || rout == kScenRoutRouting) {
        const FPPoint<std::int32_t> location = force->GetLocation();
        const FPPoint<std::int32_t> retreat = force->GetRetreatDestination();
        const CPodFloat heading = retreat != location ? location.BearingTo(retreat) : force->GetFacing();
        for (const ScenUnitThreat& threat : force->GetVisibleThreats().GetThreats()) {
            const ScenIntelEnemyForce* enemy = threat.GetEnemy();
            if (enemy == nullptr)
                continue;
            const std::int64_t reach =
                std::int64_t{force->GetRadius()} + enemy->GetRadius() + kMoveStepEnemyMargin;
            if (!(std::int64_t{location.DistanceTo(enemy->GetLocation())} < reach) ||
                !IsAheadOnBearing(heading, location, enemy->GetLocation()))
                continue;
            if (rout == kScenRoutRouting) {
                status = ScenRoute::kMoveBlocked;
                break;
            }
            CPodFloat aggression;
            ComputeForceAggression(aggression, force, this);
            // No strain is kept on a force yet, so its nerve is whole.
            const CPodFloat stress;
            if (Random() < (CPodFloat(1) - stress) * aggression) {
                status = ScenRoute::kMoveBlocked;
                break;
            }
        }
    }

    fuelNeed = force->GetFuelUsePerMinute(ScenTaskEvent::kMoveEventType, moveRate, GetRoute().GetStepSpeed());
    if (force->GetFuelQuantity() < fuelNeed)
        status = kMoveStepNoFuel;
    return status == ScenRoute::kMoveStepping;
}
