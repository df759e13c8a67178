// The first check of every reassessment: a unit short of supplies asks its
// base for an emergency delivery (or has a stalled request tried again), a
// base low on fuel fills up from its own depot, and a unit whose fuel, or
// whose formation's fuel, has run low halts to refuel.

#include "tasks/TaskDoctrine.h"

#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr CPodFloat kResupplyThreshold = CPodFloat::FromRaw(819); // 0.2
constexpr CPodFloat kCheckFuelLowFuel = CPodFloat::FromRaw(410);           // 0.1
constexpr std::int32_t kCheckFuelRequestDelayMinutes = 20;
constexpr std::int32_t kActionResupplyRequested = 21;
constexpr std::int32_t kProcedureRefuelling = 25;
constexpr std::int32_t kCheckFuelProcedurePlanMark = 15;
constexpr std::int32_t kLargestFuelTake = 0x7FFFF;

// A request of the unit on its way to the base, or one the base holds that
// is still to be met: neither delivered (4, 5, 6) nor set aside as not
// needed (10) or without transport (12).
bool IsResupplyPending(const ScenRealForce& unit)
{
    for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents()) {
        const auto* request = dynamic_cast<const ScenResupplyRequestEvent*>(entry.Get());
        if (request != nullptr && request->GetUnit() == &unit)
            return true;
    }
    const ScenRealForce* base = unit.GetBase();
    return base != nullptr && base->GetDepot().HasActiveRequest(&unit);
}

// The unit's last request at the depot that has not been delivered.
ScenResupplyRequest* FindLastOpenRequest(const ScenDepot& depot, const ScenRealForce& unit)
{
    ScenResupplyRequest* last = nullptr;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : depot.GetRequests())
        if (ScenResupplyRequest* request = entry.Get();
            request != nullptr && request->GetRequestingUnit() == &unit && request->IsOpen())
            last = request;
    return last;
}

bool IsSuspendedForTheRoad(std::int32_t state)
{
    return state == ScenResupplyRequest::kSuspendedUnreachable || state == ScenResupplyRequest::kSuspendedNoRoute ||
           state == ScenResupplyRequest::kSuspendedHostileRoute;
}

// A group that carries fuel and has no more than the share left; a group
// without any fuel to its name is not judged by it.
bool IsGroupLowOnFuel(ScenTask& task, bool recompute)
{
    const ScenForceGroupValues* values = task.GetForceGroupValues(recompute);
    return values != nullptr && values->fuel != 0 && std::min(values->fuelLevel, CPodFloat(1)) <= kCheckFuelLowFuel;
}
} // namespace

std::int32_t TaskDoctrine::CheckFuel(ScenTask& task, std::int32_t& out)
{
    TraceCheck("CheckFuel");
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();

    // The emergency request, or a request held up on the road tried again.
    if (ScenRealForce* base = unit->GetBase(); base != nullptr && base != unit) {
        if (!IsResupplyPending(*unit)) {
            if (unit->NeedsResupply(kResupplyThreshold, kResupplyThreshold, kResupplyThreshold)) {
                const CPodFloat staff =
                    CPodFloatLerp(unit->GetStaffQuality(nullptr), CPodFloat(0.5), CPodFloat(1.5), 1);
                const std::int32_t delay = (CPodFloat(kCheckFuelRequestDelayMinutes) * staff).ToInt();
                ScenResupplyRequestEvent::Post(now + FPDuration::FromMinutes(static_cast<std::uint32_t>(delay)),
                                               unit, base);
                ReportEmergencyResupply(unit);
                unit->GetActionHistory().RecordAction(now, kActionResupplyRequested);
            }
        } else if (ScenResupplyRequest* request = FindLastOpenRequest(base->GetDepot(), *unit);
                   request != nullptr && IsSuspendedForTheRoad(request->GetState())) {
            request->SetState(ScenResupplyRequest::kUnprocessed);
        }
    }

    bool lowFuel = unit->IsLowOnFuel(kCheckFuelLowFuel);
    const bool refuelling = unit->IsRefueling();
    const bool resting = unit->IsResting(false);
    const bool reorganising = unit->IsReorganising(true);
    bool groupLow = IsGroupLowOnFuel(task, false);
    const ScenTaskSituation& situation = task.GetSituation(false);
    const std::int32_t shortOfFuel = situation.refuellingCount + situation.lowFuelCount;
    const bool pending = IsResupplyPending(*unit);

    // A base low on fuel takes what it needs, or all there is, from its own
    // depot.
    if (lowFuel && unit->IsBase()) {
        ScenDump& stock = unit->GetDepot().GetStock();
        const std::int32_t available = stock.GetFuel();
        ScenDump need;
        unit->AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        // A unit's fuel is a fixed-point value: no more than it can count.
        const std::int32_t take = std::min({need.GetFuel(), available, kLargestFuelTake});
        if (take > 0) {
            stock.SetFuel(available - take);
            unit->MarkModified();
            unit->SetFuelQuantity(unit->GetFuelQuantity() + CPodFloat(take));
            groupLow = IsGroupLowOnFuel(task, true);
            lowFuel = unit->IsLowOnFuel(kCheckFuelLowFuel);
        }
    }

    if (refuelling || resting || reorganising || pending)
        return CheckStragglers(task);
    if (lowFuel || groupLow || (shortOfFuel != 0 && shortOfFuel == situation.subUnitCount)) {
        const std::int32_t result = StartRefuelling(task, out, 2, 1);
        if (result != AbandonReason::kNotAbandoned) {
            const ScenMissionPlan* plan = task.GetMissionPlan();
            const ScenTask* mission = plan != nullptr && plan->GetMissionTask() != nullptr ? plan->GetMissionTask()
                                                                                            : &task;
            const FPDateTime end = mission->GetEndTime();
            SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
            procedures.MarkActioned(kProcedureRefuelling, now, end > now ? end - now : FPDuration());
            procedures.MarkActioned(kCheckFuelProcedurePlanMark, now, FPDuration());
            unit->GetActionHistory().RecordProcedure(now, kProcedureRefuelling);
            return result;
        }
    }
    return CheckStragglers(task);
}
