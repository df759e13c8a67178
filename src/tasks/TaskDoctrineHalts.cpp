// Halting a unit to refuel, rest or reorganise: how long the halt lasts, the
// halt task in the unit's mission plan, the plan's acceptance by the unit's
// staff, and the unit's reaction status once it halts.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr std::int32_t kHalted = 5;
constexpr std::int32_t kHaltsRejected = 6;
constexpr std::int32_t kRefuelMinutes = 360;
constexpr std::int32_t kShortestHalt = 5;
constexpr std::int32_t kHaltFormation = 10; // In-Situ
constexpr std::int32_t kUnspecifiedFormation = 11;
constexpr std::int32_t kRoadColumnFormation = 1;
// A unit that entered play this recently is still sorting itself out.
constexpr std::int32_t kNewlyArrivedMinutes = 60;
constexpr CPodFloat kReorganisationRate = CPodFloat::FromRaw(61); // 0.015 a minute
constexpr CPodFloat kLowSupply = CPodFloat::FromRaw(1024);       // 0.25

FPDateTime HaltNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The task that stands for the mission: the plan's objective, else the task
// itself when it belongs to no plan.
const ScenTask& HaltObjective(const ScenTask& task)
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    return objective != nullptr ? *objective : task;
}

// The earlier of the mission's end and the halt's length from a minute on.
FPDateTime HaltEnd(const ScenTask& task, FPDuration length)
{
    const FPDateTime end = HaltNow() + FPDuration::FromMinutes(1) + length;
    return std::min(HaltObjective(task).GetEndTime(), end);
}

// The time a group of several units takes to gather for a halt, scaled by
// the scenario's orders delay; none for a unit alone or without delays.
FPDuration GatheringTime(ScenTask& task, const ScenRealForce& unit)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (scenario == nullptr || values == nullptr || values->forceCount <= 1 ||
        !(scenario->GetOrdersDelay() > CPodFloat()))
        return FPDuration();
    return unit.EstimateTaskTime(task.GetForceGroup(), CPodFloat(1), false) * scenario->GetOrdersDelay();
}

ScenTask* CreateHaltTask(ScenMissionPlan& plan, FPDateTime end, std::int32_t type)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    if (subject == nullptr)
        return nullptr;
    ScenPlanScheduling& planner = subject->GetPlanScheduling();
    ScenTask* halt = planner.CreateTask(subject, type, &plan, TaskClass::kTempMissionTask);
    if (halt == nullptr)
        return nullptr;
    if (const ScenForceGroup* core = plan.GetCoreForceGroup(); core != nullptr && halt->GetForceGroup() != nullptr)
        core->CopyTo(*halt->GetForceGroup());
    planner.FitTaskToPlan(&plan, halt);
    halt->SetFormationType(kHaltFormation);
    halt->SetLocation(subject->GetLocation());
    if (const ScenTask* objective = plan.GetObjectiveTask()) {
        halt->CopyThresholdsFrom(*objective, false);
        halt->SetPriority(objective->GetPriority());
    }
    if (type == TaskType::kReorg)
        halt->SetMoveRate(TaskMoveRate::kMax);
    const FPDateTime soon = HaltNow() + FPDuration::FromMinutes(1);
    const FPDateTime start = std::min(end, soon);
    halt->SetStartTimeAfter(start);
    halt->SetEndTimeAfter(end);
    halt->SetHHourClamped(start);
    halt->SetStartAtClamped(start);
    return halt;
}

// The common ending: the staff's check of the plan with the halt task, the
// unit taking the reaction of the halt's kind while it is judged.
bool PlanAccepted(ScenTask& task, ScenRealForce& unit, ScenTask* halt, std::int32_t mode1, std::int32_t mode2,
                  std::int32_t kind)
{
    return unit.GetPlanScheduling().CheckMissionPlan(task.GetMissionPlan(), mode1, mode2, kind, halt) == 0;
}

// The halt task's end, or the halt's when the task belongs to no plan and
// none was made.
FPDateTime HaltTaskEnd(const ScenTask* halt, FPDateTime end)
{
    return halt != nullptr ? halt->GetEndTime() : end;
}
} // namespace

ScenTask* TaskDoctrine::CreateRefuelTask(ScenMissionPlan& plan, FPDateTime end)
{
    return CreateHaltTask(plan, end, TaskType::kDefend);
}

ScenTask* TaskDoctrine::CreateReorgTask(ScenMissionPlan& plan, FPDateTime end)
{
    return CreateHaltTask(plan, end, TaskType::kReorg);
}

ScenTask* TaskDoctrine::CreateRestTask(ScenMissionPlan& plan, FPDateTime end)
{
    return CreateHaltTask(plan, end, TaskType::kRest);
}

void TaskDoctrine::AbandonOverlappingMissions(ScenRealForce& unit, const ScenMissionPlan* plan, FPDateTime time,
                                              std::int32_t reason)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return;
    // The list as it stands, held: abandoning replans, which may reorder
    // the op plan and drop plans from it.
    std::vector<CPtr<ScenMissionPlan>> missions;
    for (const auto& entry : opPlan->GetMissionPlans())
        if (ScenMissionPlan* mission = entry.Get())
            missions.emplace_back(mission);
    for (const CPtr<ScenMissionPlan>& held : missions) {
        ScenMissionPlan* mission = held.Get();
        const std::int32_t status = mission->GetStatus();
        const ScenTask* objective = mission->GetObjectiveTask();
        if (mission == plan || mission->GetPlanSubject() != &unit || status == ScenMissionPlan::kStatusCompleted ||
            status == ScenMissionPlan::kStatusAbandoned || objective == nullptr || !(objective->GetStartTime() < time))
            continue;
        unit.GetPlanScheduling().ReplanMission(mission, reason, 1);
    }
}

std::int32_t TaskDoctrine::StartRefuelling(ScenTask& task, std::int32_t& out, std::int32_t firstMode,
                                           std::int32_t secondMode)
{
    out = 0;
    ScenRealForce* unit = task.GetForce();
    if (unit == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDuration length = FPDuration::FromMinutes(kRefuelMinutes) + GatheringTime(task, *unit);
    const FPDateTime end = HaltEnd(task, length);
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* halt = plan != nullptr ? CreateRefuelTask(*plan, end) : nullptr;
    if (!PlanAccepted(task, *unit, halt, std::min(firstMode, 1), secondMode, kScenReactionRefueling))
        return kHaltsRejected;
    AbandonOverlappingMissions(*unit, plan, HaltTaskEnd(halt, end) + FPDuration::FromMinutes(1),
                               AbandonReason::kOutOfFuel);
    unit->SetReactionStatus(kScenReactionRefueling);
    // The unit's own side of the halt: its call on its base for fuel.
    unit->RequestResupply();
    HurryReassessment(*unit, nullptr, CPodFloat(0.25));
    out = AbandonReason::kOutOfFuel;
    return kHalted;
}

FPDuration TaskDoctrine::GetReorganisationLength(ScenTask& task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* unit = task.GetForce();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (scenario == nullptr || unit == nullptr || values == nullptr)
        return FPDuration();
    CPodFloat target(0.5);
    const std::int32_t type = task.GetType();
    if (type == TaskType::kMove || type == TaskType::kAssault) {
        std::int32_t formation = task.GetFormationType();
        if (formation == kUnspecifiedFormation)
            formation = kRoadColumnFormation;
        const EstabFormationEffects* effects = scenario->GetFormationEffects(formation);
        target = (effects != nullptr ? effects->GetStoredFactor() : CPodFloat(0.5)) * CPodFloat(0.5);
    }
    target = std::max(CPodFloat(0.2), target);
    if (values->cohesion >= target)
        return FPDuration();
    const CPodFloat deficit = target - values->cohesion;

    const ScenCommander* commander = unit->GetCommander();
    const CPodFloat leadership = commander != nullptr ? commander->GetLeadership() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat commanderFactor = CPodFloatLerp(leadership, CPodFloat(0.8), CPodFloat(1.2), 0);
    const CPodFloat staffFactor = CPodFloatLerp(unit->GetEffectiveStaffQuality(), CPodFloat(0.8), CPodFloat(1.2), 0);
    const CPodFloat trainingFactor = CPodFloatLerp(values->training, CPodFloat(0.5), CPodFloat(1.5), 0);
    // A unit new to the field takes twice as long for its first hour.
    CPodFloat arrival(1);
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime arrived = unit->GetArrivalTime();
    if (arrived != FPZeroDateTime) {
        const std::int32_t minutes = now > arrived ? (now - arrived).GetMinutes() : 0;
        if (minutes <= kNewlyArrivedMinutes)
            arrival = CPodFloat(0.5);
    }
    const CPodFloat rate = (((kReorganisationRate * commanderFactor) * staffFactor) * trainingFactor) * arrival;
    // Each factor has a floor above 0, but a rate that came to nothing asks
    // for no halt rather than an endless one.
    if (!(rate > CPodFloat()))
        return FPDuration();
    const std::int32_t minutes = (deficit / rate).ToInt();
    return FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(minutes, 0)));
}

std::int32_t TaskDoctrine::StartReorganising(ScenTask& task, std::int32_t& out)
{
    out = 0;
    ScenRealForce* unit = task.GetForce();
    if (unit == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDuration length = GetReorganisationLength(task);
    if (length < FPDuration::FromMinutes(kShortestHalt))
        return AbandonReason::kNotAbandoned;
    const FPDateTime end = HaltEnd(task, length);
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* halt = plan != nullptr ? CreateReorgTask(*plan, end) : nullptr;
    if (!PlanAccepted(task, *unit, halt, 1, 1, kScenReactionReorging))
        return kHaltsRejected;
    unit->SetReactionStatus(kScenReactionReorging);
    HurryReassessment(*unit, nullptr, CPodFloat(0.5));
    out = AbandonReason::kDisorganised;
    return kHalted;
}

FPDuration TaskDoctrine::GetRestLength(ScenTask& task)
{
    ScenRealForce* unit = task.GetForce();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (unit == nullptr || values == nullptr)
        return FPDuration();
    const CPodFloat need = std::max(values->fatigue - CPodFloat(0.5), CPodFloat(0.1));
    const CPodFloat fitness = CPodFloatLerp(values->fitness, CPodFloat(0.75), CPodFloat(1.25), 0);
    CPodFloat supply(1);
    if (values->supplyLevel == CPodFloat())
        supply = CPodFloat(0.25);
    else if (values->supplyLevel <= kLowSupply)
        supply = CPodFloat(0.5);
    const CPodFloat pace = (CPodFloat(1) * fitness) * supply;
    std::int32_t minutes = 0;
    if (pace > CPodFloat()) {
        // Fatigue is kept in thousandths: the need in whole points, so a
        // need of 0.4 is the 400 points it stands for.
        const std::int64_t points = (std::int64_t{need.GetRaw()} * 1000 + CPodFloat::kOne / 2) >> CPodFloat::kFractionBits;
        minutes = (CPodFloat(static_cast<std::int32_t>(points)) / pace).ToInt();
    }
    return FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(minutes, 0))) + GatheringTime(task, *unit);
}

std::int32_t TaskDoctrine::StartResting(ScenTask& task, std::int32_t& out)
{
    out = 0;
    ScenRealForce* unit = task.GetForce();
    if (unit == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDuration length = GetRestLength(task);
    if (length < FPDuration::FromMinutes(kShortestHalt))
        return AbandonReason::kNotAbandoned;
    const FPDateTime end = HaltEnd(task, length);
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* halt = plan != nullptr ? CreateRestTask(*plan, end) : nullptr;
    if (!PlanAccepted(task, *unit, halt, 1, 1, kScenReactionResting))
        return kHaltsRejected;
    AbandonOverlappingMissions(*unit, plan, HaltTaskEnd(halt, end) + FPDuration::FromMinutes(1),
                               AbandonReason::kResting);
    unit->SetReactionStatus(kScenReactionResting);
    HurryReassessment(*unit, nullptr, CPodFloat(0.5));
    out = AbandonReason::kResting;
    return kHalted;
}

std::int32_t TaskDoctrine::AwaitResupply(ScenTask& task, std::int32_t& out, std::int32_t firstMode,
                                         std::int32_t secondMode)
{
    out = 0;
    ScenRealForce* unit = task.GetForce();
    ScenRealForce* base = unit != nullptr ? unit->GetBase() : nullptr;
    const ScenSupplyTransportEvent* delivery =
        base != nullptr ? base->GetDepot().FindDespatchedSupplyRunTo(unit) : nullptr;
    if (delivery == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = HaltNow();
    FPDateTime end = delivery->GetTime();
    if (end == now)
        end = end + FPDuration::FromMinutes(1);
    end = std::min(end, HaltObjective(task).GetEndTime());
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* halt = plan != nullptr ? CreateRefuelTask(*plan, end) : nullptr;
    if (!PlanAccepted(task, *unit, halt, std::min(firstMode, 1), secondMode, kScenReactionRefueling))
        return kHaltsRejected;
    out = AbandonReason::kOutOfFuel;
    return kHalted;
}
