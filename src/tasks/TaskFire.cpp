/*
 * Runs a fire task step by step. Each scheduled step asks whether the force can fire at the task's
 * location; if so, a target is picked in that cell and a fire event is posted, otherwise the force
 * posts a defend event. The end of the task comes from the bombard task's fire plan test and not
 * from position, so arrival is never reported.
 */
#include "tasks/TaskFire.h"

#include "combat/ScenFireEvent.h"
#include "events/ScenTaskEvent.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskBombard.h"

#include <utility>
#include <vector>

namespace
{
// An own unit this near the firer is never taken for a target.
constexpr std::int32_t kFireOwnUnitClearance = 300;
const CPodFloat kFireFreshEnemyWeight(0.75);
const CPodFloat kFireOtherWeight(0.25);
} // namespace

bool TaskFire::IsAchieved(const ScenTask& task) const
{
    return TaskBombard::IsFirePlanOver(task);
}

bool TaskFire::HasArrived(const ScenTask& task, bool option) const
{
    (void)task;
    (void)option;
    return false;
}

bool TaskFire::IsManoeuvreTask() const
{
    return false;
}

bool TaskFire::SelectTarget(ScenTask& task, ScenRealForce*& target, CPodFloat& weight)
{
    target = nullptr;
    weight = CPodFloat(1);
    const ScenRealForce* firer = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (firer == nullptr || scenario == nullptr)
        return false;
    const FPPoint<std::int32_t> location = task.GetLocation();
    std::vector<CPodPtr<ScenRealForce>> candidates;
    scenario->CollectForcesWithin(location, GridLoc::GetHalfDiagonal(), candidates);
    const std::size_t count = candidates.size();
    // Shuffles in place: slot i swaps with a slot between itself and the end. With 3 candidates
    // the bounds passed are 2, 1 and 0, so the call is made for the last unit too; leaving it out
    // would change the count of draws.
    for (std::size_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(RandomUpTo(static_cast<int>(count - i - 1)));
        if (k != 0)
            std::swap(candidates[i], candidates[i + k]);
    }
    const ScenSide* side = firer->GetSide();
    const FPDateTime now = scenario->GetCurrentTime();
    for (const CPodPtr<ScenRealForce>& entry : candidates) {
        ScenRealForce* candidate = entry.Get();
        if (candidate == nullptr)
            continue;
        // The sight roll comes before the distance test, so it is made for a close own unit as
        // well. Swapping the two would change how many rolls are made.
        if (candidate->GetSide() == side) {
            if (!firer->RollCanSeeUnit(*candidate) &&
                firer->GetLocation().IsFartherThan(candidate->GetLocation(), kFireOwnUnitClearance)) {
                target = candidate;
                weight = kFireOtherWeight;
                return true;
            }
            continue;
        }
        const ScenIntelEnemyForce* picture = candidate->GetEnemyPicture();
        target = candidate;
        weight = picture != nullptr && picture->GetLastSeenTime() == now ? kFireFreshEnemyWeight : kFireOtherWeight;
        return true;
    }
    return false;
}

void TaskFire::ScheduleNextEvent(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    std::int32_t status = ScenFireStatus::kCanFire;
    const FPPoint<std::int32_t> location = task.GetLocation();
    if (CanFireAt(task, status, nullptr, location)) {
        ScenRealForce* target = nullptr;
        CPodFloat weight(1);
        SelectTarget(task, target, weight);
        TaskBombard::PayStepFuel(task, ScenFireEvent::kEventType);
        // The target may still be null, as SelectTarget's result is not tested; the event then
        // goes out for the location with weight 1.
        PostFireEvent(task, target, location, weight);
        return;
    }
    if (status == ScenFireStatus::kOutOfAmmo)
        force->RequestResupply();
    TaskBombard::PayStepFuel(task, ScenTaskEvent::kDefendEventType);
    PostDefendEvent(task);
}
