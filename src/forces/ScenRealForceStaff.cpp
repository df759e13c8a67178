// The staff figures of a real unit (load, capacity, quality under load) and
// the smaller questions answered from several of its members at once.

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "events/ScenChangeFacingEvent.h"
#include "events/ScenChangeFormationEvent.h"
#include "events/ScenEvent.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
constexpr std::int32_t kStaffLoadRoleLine = 0;
constexpr std::int32_t kStaffLoadRoleHQ = 3;
constexpr std::int32_t kStaffSmallUnitMen = 50;
constexpr std::int32_t kStaffLargeUnitMen = 150;
// The most one unit weighs on a headquarters' staff.
constexpr std::int32_t kStaffLoadMost = 4;

// The headquarters that lends its staff to this unit: the assigner of the
// boss task its current mission serves, when that task carries staff support.
const ScenRealForce* ScenStaffLender(const ScenRealForce& unit)
{
    // Mostly no task lends its staff: the unit's task and plans are not read.
    if (!ScenTask::AnyLendsStaff())
        return nullptr;
    const ScenTask* task = unit.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    if (boss == nullptr || !boss->GetStaffSupportFlag())
        return nullptr;
    return boss->GetAssigner();
}

CPodFloat ScenStaffCommanderEfficiency(const ScenRealForce& unit)
{
    const ScenCommander* commander = unit.GetCommander();
    return commander != nullptr ? commander->GetEfficiency() : ScenRealForce::kNeutralCommanderRating;
}

bool ScenStaffIsCommandRole(std::int32_t role)
{
    return role == kStaffLoadRoleLine || role == kStaffLoadRoleHQ;
}

ScenEvent* ScenStaffFindQueuedEvent(const CPodVector<CPodIDPtr<ScenEvent>>& events, std::int32_t eventType)
{
    for (const CPodIDPtr<ScenEvent>& entry : events)
        if (ScenEvent* event = entry.Get(); event != nullptr && event->GetEventType() == eventType)
            return event;
    return nullptr;
}
} // namespace

CPodFloat ScenRealForce::GetStaffQuality(const ScenRealForce* forUnit) const
{
    if (forUnit == nullptr)
        if (const ScenRealForce* lender = ScenStaffLender(*this))
            return lender->GetStaffQuality(this);
    return GetStoredStaffQuality();
}

CPodFloat ScenRealForce::GetOverallRating() const
{
    return (GetCohesion() + (CPodFloat(1) - GetFatigue()) + GetMorale() + GetExperience() + GetTraining()) / 5;
}

CPodFloat ScenRealForce::GetStaffLoadOf(const ScenRealForce& hq, const ScenRealForce& unit)
{
    CPodFloat load(3);
    const ScenRealForce* hqSecond = hq.GetSecondSuperior();
    if (unit.GetSecondSuperior() == &hq)
        load = CPodFloat(1);
    else if (hq.IsInSecondSuperiorChainOf(&unit) ||
             (hqSecond != nullptr && hqSecond->IsInSecondSuperiorChainOf(&unit)))
        load = CPodFloat(2);

    const EstabForce* hqEstab = hq.GetEstab();
    const EstabForce* unitEstab = unit.GetEstab();
    if (hqEstab != nullptr && unitEstab != nullptr) {
        if (hqEstab->GetSize() >= unitEstab->GetSize())
            load = load * 2;
        else if (unitEstab->GetSize() - hqEstab->GetSize() > 1)
            load = load / 2;
    }
    if (unitEstab != nullptr && !ScenStaffIsCommandRole(unitEstab->GetRole()))
        load = load / 2;
    Clamp(CPodFloat(0.25), load, CPodFloat(kStaffLoadMost));
    return load;
}

CPodFloat ScenRealForce::GetStaffLoad() const
{
    if (GetEstab() == nullptr || !IsOnMap())
        return CPodFloat(0);
    CPodFloat load;
    const ScenOpPlan* opPlan = GetOpPlan();
    // Every walk of a group's values asks each unit's load: the children are
    // read in place, without a copy of their list.
    if (const ScenForceGroup* group = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr)
        group->ForEachChild([&](const ScenForceNode& child) {
            if (const ScenRealForce* force = child.GetForce())
                load += GetStaffLoadOf(*this, *force);
        });

    const ScenHumanPlayer* player = GetHumanPlayer();
    const ScenSide* side = GetSide();
    const ScenPlayerPlan* playerPlan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    if (playerPlan != nullptr && side != nullptr && side->GetOnMapRootForce() == this)
        for (const CPodIDPtr<ScenTask>& entry : playerPlan->GetTasks()) {
            const ScenTask* task = entry.Get();
            const ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
            if (force != nullptr && force != this)
                load += GetStaffLoadOf(*this, *force);
        }
    return load;
}

std::int32_t ScenRealForce::CountStaffLoadUnits() const
{
    // As GetStaffLoad reads them, without reading the units themselves.
    if (GetEstab() == nullptr || !IsOnMap())
        return 0;
    const ScenSide* side = GetSide();
    if (side != nullptr && side->GetOnMapRootForce() == this)
        return -1;
    const ScenOpPlan* opPlan = GetOpPlan();
    const ScenForceGroup* group = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    return group != nullptr ? group->GetChildCount() : 0;
}

CPodFloat ScenRealForce::GetStaffCapacity(const ScenRealForce* forUnit) const
{
    if (forUnit == nullptr)
        if (const ScenRealForce* lender = ScenStaffLender(*this))
            return lender->GetStaffCapacity(this);
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return CPodFloat(1);
    CPodFloat m = CPodFloatLerp(GetStaffQuality(nullptr), CPodFloat(0.66), CPodFloat(1.33), 0) *
                  CPodFloatLerp(ScenStaffCommanderEfficiency(*this), CPodFloat(0.66), CPodFloat(1.33), 0) *
                  CPodFloatLerp(GetOverallRating(), CPodFloat(0.75), CPodFloat(1.25), 0);
    Clamp(CPodFloat(0.5), m, CPodFloat(1.5));
    CPodFloat capacity = m * estab->GetCommandValue();
    if (capacity < CPodFloat(1))
        capacity = CPodFloat(1);
    capacity = CPodFloat(capacity.ToInt());
    const ScenSide* side = GetSide();
    if (CurrentDocumentIsGame() && side != nullptr && side->GetOnMapRootForce() == this)
        capacity = capacity * CPodFloat(1.5);
    return capacity;
}

CPodFloat ScenRealForce::GetEffectiveStaffQuality() const
{
    // The headquarters lending its staff, found once for its capacity and
    // its quality: asked for this unit, each skips the search for a lender.
    const ScenRealForce* lender = ScenStaffLender(*this);
    const ScenRealForce& staff = lender != nullptr ? *lender : *this;
    const CPodFloat quality = staff.GetStaffQuality(this);
    const EstabForce* estab = GetEstab();
    // Every group walk asks each unit this, and most units have no units of
    // their own: the load, which reads every unit of the plan, is summed
    // only when the staff could be overloaded. A capacity is never below 1,
    // so an empty plan always fits; one that fits its units at the most each
    // can weigh fits them whatever they weigh.
    const std::int32_t units = CountStaffLoadUnits();
    if (estab == nullptr || units == 0)
        return quality;
    const CPodFloat capacity = staff.GetStaffCapacity(this);
    if (units > 0 && std::int64_t{kStaffLoadMost} * CPodFloat::kOne * units <= capacity.GetRaw())
        return quality;
    const CPodFloat load = GetStaffLoad();
    if (load <= capacity)
        return quality;
    const CPodFloat floor = ScenConstantTables::GetStaffOverloadFloor(estab->GetSize());
    const CPodFloat limit = capacity * ScenConstantTables::GetEchelonFactorCap(estab->GetSize());
    CPodFloat factor = floor;
    if (load < limit)
        factor = CPodFloatLerp((load - capacity) / (limit - capacity), floor, CPodFloat(1), 1);
    return quality * factor;
}

CPodFloat ScenRealForce::GetAssessmentQuality() const
{
    const ScenCommander* commander = GetCommander();
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : kNeutralCommanderRating;
    CPodFloat product = CPodFloat(1);
    for (const CPodFloat value : {judgement, GetStaffQuality(nullptr), GetExperience(), GetTraining()})
        product = product * CPodFloatLerp(value, CPodFloat(0.9), CPodFloat(1), 0);
    Clamp(CPodFloat(0.1), product, CPodFloat(1));
    return product;
}

std::int32_t ScenRealForce::GetStaffSupport() const
{
    const ScenSide* side = GetSide();
    if (side == nullptr || side->GetOnMapRootForce() != this)
        return ScenHumanPlayer::kTotalStaffSupport;
    const ScenHumanPlayer* player = GetHumanPlayer();
    return player != nullptr ? player->GetStaffSupport() : ScenHumanPlayer::kTotalStaffSupport;
}

bool ScenRealForce::CanConstructBridges() const
{
    return GetScaledBridgingCount() != 0 && m_bridgeCount != 0 && HasCapability(TaskType::kConstructBridge);
}

FPDuration ScenRealForce::GetFormationChangeTime() const
{
    if (GetPersonnel() <= kStaffSmallUnitMen)
        return FPDuration::FromMinutes(3);
    if (GetPersonnel() > kStaffLargeUnitMen)
        return FPDuration::FromMinutes(15);
    return FPDuration::FromMinutes(7);
}

FPDuration ScenRealForce::GetFacingChangeTime() const
{
    // A turn takes as long as a change of formation of a unit that size.
    return GetFormationChangeTime();
}

FPDateTime ScenRealForce::GetLastUpkeepTime() const
{
    return m_planScheduling.GetLastUpkeep();
}

ScenEvent* ScenRealForce::FindChangeFacingEvent() const
{
    return ScenStaffFindQueuedEvent(m_events, ScenChangeFacingEvent::kEventType);
}

ScenEvent* ScenRealForce::FindChangeFormationEvent() const
{
    return ScenStaffFindQueuedEvent(m_events, ScenChangeFormationEvent::kEventType);
}

ScenRealForce* ScenRealForce::GetFormationUnitAhead(ScenTask* task)
{
    if (task == nullptr)
        task = GetTask();
    if (task == nullptr)
        return nullptr;
    const ScenForceFormation* formation = task->GetForceFormation();
    if (formation == nullptr) {
        const ScenMissionPlan* plan = task->GetMissionPlan();
        const ScenFormationSubGroup* subGroup =
            plan != nullptr && plan->GetBossTask() != nullptr ? task->GetFormationSubGroup() : nullptr;
        formation = subGroup != nullptr ? subGroup->GetFormation() : nullptr;
    }
    return formation != nullptr ? formation->GetForceAhead(this) : nullptr;
}
