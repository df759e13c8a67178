// The one door through which a mission is planned: before the doctrine lays
// the mission out, the clock, the light and the subject's fuel may have the
// task doctrine postpone it for the night or halt the subject to refuel.

#include "plandoctrine/PlanDoctrine.h"

#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr CPodFloat kViabilityLowFuel = CPodFloat::FromRaw(410); // 0.1
constexpr std::int32_t kViabilityRetimeHours = 6;
// No postponement in the scenario's last hour and a minute, nor for a
// darkness of an hour or less.
constexpr std::int32_t kViabilityEndMargin = 61;
constexpr std::int32_t kViabilityShortestDark = 60;
constexpr std::int32_t kViabilityTopAutoPlanned = 1;
// The task doctrine's answer when it has set up a postponement or a halt.
constexpr std::int32_t kViabilityHaltSetUp = AbandonReason::kNoValidRoute;
// A unit's fuel is a fixed-point value: no more than it can count.
constexpr std::int32_t kViabilityLargestFuelTake = 0x7FFFF;

const FPDuration kViabilityMinute = FPDuration::FromMinutes(1);

bool ViabilityGroupLowOnFuel(ScenTask* mission, bool recompute)
{
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(recompute) : nullptr;
    return values != nullptr && values->fuel != 0 && std::min(values->fuelLevel, CPodFloat(1)) <= kViabilityLowFuel;
}

bool ViabilityRequestPending(const ScenRealForce& subject)
{
    const ScenRealForce* base = subject.GetBase();
    return base != nullptr && base->GetDepot().HasActiveRequest(&subject);
}

// A base low on fuel takes what it needs, or all there is, from its own
// depot. Whether it took any.
bool ViabilityRefuelBase(ScenRealForce& subject)
{
    ScenDump& stock = subject.GetDepot().GetStock();
    const std::int32_t available = stock.GetFuel();
    ScenDump need;
    subject.AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    const std::int32_t taken = std::min({need.GetFuel(), available, kViabilityLargestFuelTake});
    if (taken <= 0)
        return false;
    stock.SetFuel(available - taken);
    subject.MarkModified();
    subject.SetFuelQuantity(subject.GetFuelQuantity() + CPodFloat(taken));
    return true;
}

// The top command's night re-timing of the plan's tasks: their pace worked
// out afresh, and when it happened, which holds the next one off for six
// hours.
void ViabilityRetimeTasks(ScenMissionPlan& plan, FPDateTime now)
{
    bool changed = false;
    plan.AssessPace(changed, FPZeroDateTime);
    plan.SetRetimedAt(now);
}
} // namespace

std::int32_t PlanDoctrine::CheckMissionViability(ScenMissionPlan& plan, std::int32_t planningMode,
                                                 std::int32_t planningFlag, std::int32_t haltKind)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    // Nothing to weigh without a subject, its mission or a clock: the
    // doctrine plans as it stands.
    if (scenario == nullptr || subject == nullptr || mission == nullptr)
        return PlanMission(plan, planningMode, planningFlag, haltKind);

    // Everything the decisions read, gathered once before any of them.
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime end = scenario->GetEndTime();
    const std::int32_t missionType = mission->GetType();
    const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
    const bool dark = region != nullptr && region->IsDarkAt(now);
    const FPDateTime nextDawn = region != nullptr ? region->GetNextDawnTime(now) : FPZeroDateTime;
    const FPDateTime dawnToday = region != nullptr ? region->GetDawnTime(now) : now;
    const FPDateTime sunsetToday = region != nullptr ? region->GetSunsetTime(now) : end;
    FPPoint<std::int32_t> found = FPNullPoint;
    bool waitingForHHour = false;
    const bool hasDestination = subject->FindMissionLocation(found, waitingForHHour, &plan, mission, false, false);
    const bool resting = subject->IsResting(false);
    const ScenSide* side = subject->GetSide();
    ScenRealForce* top = side != nullptr ? side->GetOnMapRootForce() : nullptr;
    const bool autoPlanned = subject->GetStaffSupport() == kViabilityTopAutoPlanned;
    bool lowFuel = subject->IsLowOnFuel(kViabilityLowFuel);
    const FPDateTime lastRetimed = plan.GetRetimedAt();

    // The top command re-times its plans through the night.
    const ScenOpPlan* topPlan = top != nullptr ? top->GetOpPlan() : nullptr;
    const bool inTopPlan = topPlan != nullptr && topPlan->IsSubjectOfCurrentPlan(subject);
    const bool night = now + kViabilityMinute >= sunsetToday || now < dawnToday;
    if ((subject == top || inTopPlan) && autoPlanned && night &&
        now > lastRetimed + FPDuration::FromMinutes(kViabilityRetimeHours * 60))
        ViabilityRetimeTasks(plan, now);

    // A mission due in the dark waits for the dawn.
    if (end > FPDateTime() + FPDuration::FromMinutes(kViabilityEndMargin) &&
        now < end - FPDuration::FromMinutes(kViabilityEndMargin)) {
        const FPDateTime until = nextDawn != FPZeroDateTime && nextDawn > now ? nextDawn : end;
        if (!hasDestination && !resting && missionType != TaskType::kRest && dark && until + kViabilityMinute > now &&
            (until + kViabilityMinute - now).GetMinutes() > static_cast<std::uint32_t>(kViabilityShortestDark) &&
            TaskDoctrine::CheckNightHalt(*mission, &plan, planningMode, planningFlag) == kViabilityHaltSetUp)
            return AbandonReason::kNotAbandoned;
    }

    // Fuel, unless this very planning is of a refuel halt.
    if (haltKind != kHaltKindRefuel) {
        bool groupLow = ViabilityGroupLowOnFuel(mission, false);
        const bool refuelling = subject->IsRefueling();
        const bool reorganising = subject->IsReorganising(true);
        const bool requestPending = ViabilityRequestPending(*subject);
        if (lowFuel && subject->IsBase() && ViabilityRefuelBase(*subject)) {
            groupLow = ViabilityGroupLowOnFuel(mission, true);
            lowFuel = subject->IsLowOnFuel(kViabilityLowFuel);
        }
        // The reason the halts write (out of fuel) is not this check's: a
        // halt set up answers 0 and the plan waits for it.
        std::int32_t reason = 0;
        const bool mayHalt = !refuelling && !resting && !reorganising;
        if (lowFuel) {
            if (requestPending) {
                if (TaskDoctrine::AwaitResupply(*mission, reason, planningMode, planningFlag) == kViabilityHaltSetUp)
                    return AbandonReason::kNotAbandoned;
            } else if (mayHalt && missionType != TaskType::kDefend) {
                if (TaskDoctrine::StartRefuelling(*mission, reason, planningMode, planningFlag) ==
                    kViabilityHaltSetUp)
                    return AbandonReason::kNotAbandoned;
            }
        } else if (groupLow && mayHalt) {
            if (TaskDoctrine::StartRefuelling(*mission, reason, planningMode, planningFlag) == kViabilityHaltSetUp)
                return AbandonReason::kNotAbandoned;
        }
    }

    return PlanMission(plan, planningMode, planningFlag, haltKind);
}
