/*
 * Keeps artillery standing until its task carries a support request, then shoots one bombardment
 * and stands again. Each scheduling pass looks at the task's current event: a bombard event means
 * a mission is running and its remaining time is used, while anything else starts a new one, with
 * its length taken from the stock factor and its location from the predicted target point. The
 * request flag carries the call from pass to pass.
 */
#include "tasks/TaskOnCallSupport.h"

#include "events/ScenBombardEvent.h"
#include "events/ScenTaskEvent.h"
#include "foundation/FPMath.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskBombard.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <limits>

namespace
{
const CPodFloat kOnCallLowStock(0.5);
const CPodFloat kOnCallEmptyFactor(0.2);

// Stands for the minute: its fuel, then a defend step.
void OnCallStand(ScenTask& task)
{
    TaskBombard::PayStepFuel(task, ScenTaskEvent::kDefendEventType);
    TaskDoctrine::PostDefendEvent(task);
}

// The point the target will be at: ahead along its facing when it is on
// the move, kept on the map.
FPPoint<std::int32_t> OnCallAim(const ScenIntelEnemyForce& target)
{
    FPPoint<std::int32_t> aim = target.GetLocation();
    if (target.GetDeployment() != kScenDeploymentUndeployed)
        return aim;
    // The negated sine and cosine make facing 0 lower y and leave x alone: with a lead of 500,
    // (2000, 3000) becomes (2000, 2500). The sums are 64-bit so that the clamp sees them before
    // they could wrap.
    const CPodFloat lead(TaskOnCallSupport::GetAimLead(target.GetMoveRate()));
    const CPodFloat facing = target.GetFacing();
    const std::int64_t x = std::int64_t{aim.x} + (-CPodFloatSin(facing) * lead).ToInt();
    const std::int64_t y = std::int64_t{aim.y} + (-CPodFloatCos(facing) * lead).ToInt();
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    aim = FPPoint<std::int32_t>(static_cast<std::int32_t>(std::clamp(x, low, high)),
                                static_cast<std::int32_t>(std::clamp(y, low, high)));
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr)
        map->ClampToMap(aim);
    return aim;
}
} // namespace

CPodFloat TaskOnCallSupport::GetMissionFactor(CPodFloat stockRatio)
{
    if (stockRatio == CPodFloat())
        return kOnCallEmptyFactor;
    // A quarter of the establishment lies 0.25 / 0.5 = 0.5 along the ramp, which gives a factor of
    // 0.5. Just under half the factor nears 0.8, then jumps to 1 at exactly half.
    if (stockRatio < kOnCallLowStock)
        return CPodFloatLerp(stockRatio / kOnCallLowStock, CPodFloat(0.2), CPodFloat(0.8), 0);
    return CPodFloat(1);
}

std::int32_t TaskOnCallSupport::GetAimLead(CPodFloat speed)
{
    if (!(speed > CPodFloat()))
        return 0;
    // speed x 0.5 x 1000 x 2 / 60 from the raw value: speed x 1000 / 60.
    return static_cast<std::int32_t>(std::int64_t{speed.GetRaw()} * 1000 / (60 * std::int64_t{CPodFloat::kOne}));
}

bool TaskOnCallSupport::IsAchieved(const ScenTask& task) const
{
    return TaskBombard::IsFirePlanOver(task);
}

bool TaskOnCallSupport::IsManoeuvreTask() const
{
    return false;
}

void TaskOnCallSupport::ScheduleNextEvent(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return;
    const ScenEvent* current = task.GetTaskEvent();
    const std::int32_t kind = current != nullptr ? current->GetEventType() : ScenTaskEvent::kDefendEventType;
    if (!task.GetSupportRequestFlag()) {
        OnCallStand(task);
        return;
    }
    const bool running = kind == ScenBombardEvent::kEventType;
    FPDuration left;
    if (running) {
        const auto* bombard = dynamic_cast<const ScenBombardEvent*>(current);
        // An event that fails the cast reads as zero time left and so ends the mission below. Time
        // past the scenario's end is cut off as well.
        left = bombard != nullptr ? bombard->GetDuration() : FPDuration();
        const FPDateTime now = scenario->GetCurrentTime();
        const FPDateTime end = scenario->GetEndTime();
        const FPDuration untilEnd = end > now ? end - now : FPDuration();
        left = std::min(left, untilEnd);
        if (left == FPDuration()) {
            // The mission is shot: the call is answered.
            task.SetSupportRequestFlag(false);
            task.SetTarget(force);
            OnCallStand(task);
            return;
        }
    }
    std::int32_t status = ScenFireStatus::kCanFire;
    if (CanBombard(task, status)) {
        TaskBombard::PayStepFuel(task, ScenBombardEvent::kEventType);
        FPDuration mission = left;
        if (!running) {
            const ScenForceGroupValues* values = task.GetForceGroupValues(false);
            const CPodFloat ratio =
                values != nullptr ? ScenForceGroupValues::SafeRatio(values->stockB, values->estabStockB) : CPodFloat();
            const CPodFloat factor = GetMissionFactor(ratio);
            // Multiplying before dividing keeps the fraction: 30 minutes at a factor of 0.5 gives
            // 15. The floor of one minute covers the minute taken off when the event is posted,
            // and missing group values count as empty stock.
            const std::int64_t minutes =
                std::int64_t{task.GetSupportDuration2().GetMinutes()} * factor.GetRaw() / CPodFloat::kOne;
            mission = FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max<std::int64_t>(1, minutes))) +
                      task.GetSupportDuration();
        }
        PostBombardEvent(task, mission - FPDuration::FromMinutes(1));
        // The aim is worked out once, as the mission starts; later passes of a running mission
        // keep that location even if the target moves on.
        if (!running)
            if (const auto* target = dynamic_cast<const ScenIntelEnemyForce*>(task.GetTarget()))
                task.SetLocation(OnCallAim(*target));
        return;
    }
    // The force cannot fire in this pass. The request survives while the countdown answers true,
    // so the next pass tries again; the type is read after the countdown, and only a task still on
    // call loses its request.
    if (!TaskBombard::CountDownPreparation(task) && task.GetType() == TaskType::kOnCallSupport)
        task.SetSupportRequestFlag(false);
    if (status == ScenFireStatus::kOutOfAmmo)
        force->RequestResupply();
    OnCallStand(task);
}
