/*
 * Times a reinforcement's arrival and, when that minute comes, brings its force into play. Setup
 * draws the minute and builds the arriving group; Execute later places that group, merges it into
 * the side's on-map group, settles who commands and plans for it, and then handles stocks, supply
 * and the report. PlaceOnMap works out one common centre, scatter and drop loss and applies them
 * through a function object run over the group. Random draws happen in a fixed order, which
 * changes to Setup or PlaceOnMap have to keep.
 */
#include "events/ScenReinforcementEvent.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "app/ScenarioDocument.h"
#include "events/PlaceReinforcementsOnMapFunction.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReportComposers.h"
#include "events/SeedReinforcementBasesFunction.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/MapReachableSearch.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
const CPodClassImp<ScenReinforcementEvent, CPodFactoryImp<ScenReinforcementEvent>> s_reinforcementEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

// Enemy fire this far beyond the scatter circle still reaches the landing.
constexpr std::int32_t kDropFireReach = 500;
constexpr std::int32_t kDropFireRange = 1000;
constexpr CPodFloat kDropFireCeiling = CPodFloat(1000);
// At 4096 raw units to one, efficiency scales a unit's fire between about 0.7 and 1.2.
constexpr CPodFloat kEfficiencyLow = CPodFloat::FromRaw(2867);
constexpr CPodFloat kEfficiencyHigh = CPodFloat::FromRaw(4915);
// The level at which a headquarters revises or builds its plan for newcomers.
constexpr int kArrivalPlanLevel = 1;

CPodFloat ReinforcementDropFactor(std::int32_t kind)
{
    switch (kind) {
    case kScenReinforcementParachute:
        return CPodFloat::FromRaw(410);
    case kScenReinforcementGlider:
        return CPodFloat::FromRaw(614);
    case kScenReinforcementAircraft:
    case kScenReinforcementBadPara:
        return CPodFloat::FromRaw(819);
    default:
        return CPodFloat(0);
    }
}

// The group made for the side's on-map tree when it has none yet.
ScenForceGroup* ReinforcementOnMapGroup(ScenSide& side)
{
    if (ScenForceGroup* group = side.GetOnMapForceGroup().Get())
        return group;
    // A side outside a database cannot be given a group, so the result is null and Execute has to
    // cope without one.
    CPodDatabase* database = side.GetDatabase();
    if (database == nullptr)
        return nullptr;
    auto* group = new ScenForceGroup();
    database->AddObject(group);
    side.SetOnMapForceGroup(group);
    return group;
}

// The force that heads the side's forces now takes over the previous head's
// missions; the previous head plans again with what it still commands.
void ReinforcementHandOver(ScenRealForce& newHead, ScenRealForce& oldHead, const ScenForceGroup& onMap)
{
    ScenOpPlan* from = oldHead.GetOpPlan();
    ScenOpPlan* to = newHead.GetOpPlan();
    // If both heads share one plan there is nothing to move, and the steps below would only take
    // missions out and put them back.
    if (from == nullptr || to == nullptr || from == to)
        return;
    // Works on a copy, because RemoveMissionPlan changes the list that would otherwise be walked.
    const std::vector<CPodIDPtr<ScenMissionPlan>> plans(from->GetMissionPlans().begin(),
                                                         from->GetMissionPlans().end());
    for (const CPodIDPtr<ScenMissionPlan>& entry : plans)
        if (ScenMissionPlan* plan = entry.Get()) {
            from->RemoveMissionPlan(plan);
            to->AddMissionPlan(plan);
        }
    // Refills the old head's plan group from the on-map tree, so the arriving group must already
    // have been merged into that tree.
    if (ScenForceGroup* group = from->GetForceGroup())
        onMap.ExtractSubGroup(&oldHead, *group);
}
} // namespace

ScenReinforcementEvent::~ScenReinforcementEvent() = default;

const CPodClass& ScenReinforcementEvent::GetClass() const
{
    return s_reinforcementEventClass;
}

void ScenReinforcementEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_reinforcement);
    archive.SerializeStorable(m_forceGroup);
}

void ScenReinforcementEvent::Cancel()
{
    const CPtr<ScenReinforcementEvent> keepAlive(this);
    // The group is fetched before the member is cleared, since afterwards there would be no way to
    // reach it for deletion.
    if (ScenForceGroup* group = m_forceGroup.Get()) {
        m_forceGroup.SetNull();
        if (CPodDatabase* database = group->GetDatabase())
            database->DeleteObject(group);
    }
    ScenEvent::Cancel();
}

CPodFloat ScenReinforcementEvent::GetOrderingValue() const
{
    return CPodFloat(2);
}

ScenReinforcement* ScenReinforcementEvent::GetReinforcement() const
{
    return m_reinforcement.Get();
}

ScenForceGroup* ScenReinforcementEvent::GetForceGroup() const
{
    return m_forceGroup.Get();
}

// The event must already be in its database; otherwise it gets a time but no arriving group, and
// Execute will then do no more than clear the reinforcement's event.
void ScenReinforcementEvent::Setup(ScenReinforcement* reinforcement)
{
    m_reinforcement = reinforcement;
    if (reinforcement == nullptr)
        return;
    // A window whose end precedes its start is the start's minute alone; it
    // still costs its draw, so that every later draw stays where it was.
    const std::int64_t earliest = reinforcement->GetEarliestArrival().GetMinutes();
    const std::int64_t latest = reinforcement->GetLatestArrival().GetMinutes();
    // The difference is taken in 64 bits and capped to what an int holds. A window from minute 600
    // to 720 gives 120, and a draw of 30 sets the arrival at minute 630; a window from 720 back to
    // 600 gives 0.
    const auto window = static_cast<int>(
        std::clamp<std::int64_t>(latest - earliest, 0, std::numeric_limits<std::int32_t>::max()));
    const std::int32_t offset = RandomUpTo(window);
    SetTime(FPDateTime::FromMinutes(static_cast<std::uint32_t>(earliest + offset)));
    if (CPodDatabase* database = GetDatabase()) {
        auto* group = dynamic_cast<ScenForceGroup*>(CPodClassRegistry::Get()->Create(ScenForceGroup::GetStaticClassID()));
        if (group != nullptr) {
            database->AddObject(group);
            m_forceGroup = group;
            // Activate returns before Setup for a force that never arrives, so the destroyed
            // status matters only when Setup is called in some other way.
            const std::int32_t status = reinforcement->GetKind() == kScenReinforcementNeverArrives
                                            ? kScenForceDestroyed
                                            : kScenForceReinforcement;
            group->SetRootForceWithStatus(status, reinforcement->GetForce());
        }
    }
    MarkModified();
}

CPodFloat ComputeReinforcementDropLoss(const FPPoint<std::int32_t>& centre, std::int32_t radius, std::int32_t kind,
                                       ScenSide* enemy)
{
    const CPodFloat factor = ReinforcementDropFactor(kind);
    if (kind == kScenReinforcementGroundAsDeployed || kind == kScenReinforcementGround)
        return CPodFloat(0);
    CPodFloat sum(0);
    if (enemy != nullptr) {
        // A negative radius counts as 0, and the sum is made in 64 bits and capped, so a huge
        // radius cannot wrap round to a small reach.
        const std::int32_t reach = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{std::max(0, radius)} + kDropFireReach,
                                   std::numeric_limits<std::int32_t>::max()));
        for (const CPodIDPtr<ScenRealForce>& entry : enemy->GetForces()) {
            const ScenRealForce* unit = entry.Get();
            if (unit == nullptr || unit->GetStatus() != kScenForceOnMap ||
                !unit->GetLocation().IsWithinDistance(centre, reach))
                continue;
            // The unit's deployment picks which of two firepower tables is read, here for a range
            // of 1000.
            const std::int32_t table = unit->GetDeployment() >= 2 ? 1 : 0;
            const CPodFloat firepower(unit->GetAPerFirepower(table, kDropFireRange));
            // Suppression takes its share off the fire: firepower 400 at an efficiency factor of 1
            // and suppression 0.25 adds 300. A negative term counts as 0 and cannot cancel the
            // fire of other units.
            const CPodFloat term = firepower * unit->ScaleByEfficiency(kEfficiencyLow, kEfficiencyHigh) *
                                   (CPodFloat(1) - unit->GetSuppression());
            // Past the ceiling more fire changes nothing: stop adding there.
            sum = std::min(kDropFireCeiling, sum + std::max(CPodFloat(0), term));
        }
    }
    // The result runs from 0 up to the kind's factor. A parachute landing under a sum of 500 loses
    // 500 / 1000 of 0.1, about 0.05; with no enemy side the sum stays 0 and so does the loss.
    return CPodFloatLerp(sum / kDropFireCeiling, CPodFloat(0), factor, 0);
}

void ScenReinforcementEvent::PlaceOnMap()
{
    ScenReinforcement* reinforcement = GetReinforcement();
    ScenForceGroup* group = GetForceGroup();
    ScenRealForce* root = group != nullptr ? group->GetHead() : nullptr;
    if (reinforcement == nullptr || root == nullptr)
        return;
    ScenSide* side = root->GetSide();
    ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
    const ScenForceGroupValues* values = group->GetValues(false);
    // Without group values the landing is worked out for no men and no units, with movement type
    // 1.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const std::int32_t unitCount = values != nullptr ? values->forceCount : 0;
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : 1;

    // Two draws, x before y, shift the centre for the whole group. With draws of 80 and 10, an
    // arrival point of (1000, 2000) becomes (1030, 1960).
    const std::int32_t dx = RandomUpTo(100) - 50;
    const std::int32_t dy = RandomUpTo(100) - 50;
    FPPoint<std::int32_t> centre = reinforcement->GetArrivalLocation();
    centre.x += dx;
    centre.y += dy;
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        SnapToPassableCell(*terrain, centre, movementType, 0);

    PlaceReinforcementsOnMapFunction::Settings settings;
    settings.centre = centre;
    settings.kind = reinforcement->GetKind();
    settings.minimumStrength = reinforcement->GetMinimumStrength();
    settings.maximumStrength = reinforcement->GetMaximumStrength();
    // The radius has to be set before the drop loss, which looks for enemy fire around this
    // circle, and both use the centre after snapping.
    settings.scatterRadius = PlaceReinforcementsOnMapFunction::ScatterRadius(settings.kind, personnel, unitCount);
    settings.dropLoss = ComputeReinforcementDropLoss(centre, settings.scatterRadius, settings.kind, enemy);
    PlaceReinforcementsOnMapFunction place(settings);
    ProcessForceGroup(*group, place);
}

void ScenReinforcementEvent::SeedBases()
{
    if (const ScenForceGroup* group = GetForceGroup()) {
        SeedReinforcementBasesFunction seed;
        ProcessForceGroup(*group, seed);
    }
}

// The order matters: the units are placed first, then joined to the side's tree, and only then is
// it known who heads the side and who must plan.
void ScenReinforcementEvent::Execute()
{
    // Keeps the event alive to the end, as clearing the reinforcement's reference or the calls
    // below may release it.
    const CPtr<ScenReinforcementEvent> keepAlive(this);
    ScenReinforcement* reinforcement = GetReinforcement();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (reinforcement == nullptr)
        return;
    // An arrival minute equal to the scenario's end already counts as too late. The reference is
    // cleared so that the record does not go on showing an event as pending.
    if (scenario == nullptr || reinforcement->GetKind() == kScenReinforcementNeverArrives ||
        !(GetTime() < scenario->GetEndTime())) {
        reinforcement->ClearEvent();
        return;
    }
    ScenRealForce* force = reinforcement->GetForce();
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    ScenForceGroup* arriving = GetForceGroup();
    if (side == nullptr || arriving == nullptr) {
        reinforcement->ClearEvent();
        return;
    }
    // Has to be read before the merge, since a newcomer of higher standing may replace the head.
    // Comparing it with the root read afterwards shows whether command has changed.
    ScenRealForce* previousRoot = side->GetOnMapRootForce();

    PlaceOnMap();

    ScenForceGroup* onMap = ReinforcementOnMapGroup(*side);
    // Without an on-map group the units are still placed, but the hand-over and the copy into the
    // plan group below are skipped.
    if (onMap != nullptr)
        onMap->AddGroup(*arriving);
    side->SetOnMapGroupChanged(true);
    side->RefreshSideTaskGroups();

    // The player, the root and the control flag are read after the task groups were refreshed, so
    // they describe the side with the newcomers in it.
    ScenHumanPlayer* player = force->GetHumanPlayer();
    ScenRealForce* root = side->GetOnMapRootForce();
    const bool human = force->IsHumanControlled();

    // The newcomer heads the side: it takes over the previous head's plan.
    // A side that had nobody on the map has no plan to hand over.
    if (root == force && previousRoot != nullptr && previousRoot != force && onMap != nullptr)
        ReinforcementHandOver(*force, *previousRoot, *onMap);
    // The player's own groups are rebuilt whether or not the newcomer heads the side.
    if (player != nullptr)
        if (ScenPlayerPlan* plan = player->GetPlayerPlan())
            plan->RebuildForceGroups();

    // Three cases follow. A force under human control is only detached from its superior and gets
    // no automatic orders; a new head receives the whole on-map group and starts planning; any
    // other force is added to the existing head's plan group. Human control is tested first, so it
    // also decides for a human newcomer that heads the side.
    if (human) {
        force->SetSuperior(nullptr);
    } else if (root == force) {
        force->SetSuperior(nullptr);
        // The new head plans for everything on the map, not just for the units that came with it.
        if (ScenOpPlan* opPlan = force->GetOpPlan(); opPlan != nullptr && onMap != nullptr)
            if (ScenForceGroup* planGroup = opPlan->GetForceGroup())
                onMap->CopyTo(*planGroup);
        force->GetPlanScheduling().ReceiveOrders(0, nullptr, nullptr, nullptr, 0, 1);
    } else if (root != nullptr) {
        // The arriving group must be in the plan group before the planner runs, so that the
        // revised or new plan can count on these units.
        if (ScenOpPlan* opPlan = root->GetOpPlan())
            if (ScenForceGroup* planGroup = opPlan->GetForceGroup())
                planGroup->AddGroup(*arriving);
        // The orders the headquarters passes on wait the orders delay only
        // when the newcomers join a running operation.
        bool withOrdersDelay = true;
        const ScenTask* task = root->GetTask();
        const ScenMissionPlan* mission = task != nullptr ? task->GetMissionPlan() : nullptr;
        ScenPlanScheduling& planner = root->GetPlanScheduling();
        // A head that is bunkering down, or lacks a task, a mission or a boss task, has no running
        // operation to extend. It revises its plan and replans without the orders delay; otherwise
        // an operation plan is built around the arriving group and the delay applies.
        if (root->IsBunkeringDown() || task == nullptr || mission == nullptr || mission->GetBossTask() == nullptr) {
            planner.RevisePlan(kArrivalPlanLevel, nullptr);
            withOrdersDelay = false;
        } else {
            planner.BuildOperationPlan(false, kArrivalPlanLevel, nullptr, arriving, nullptr);
        }
        planner.Replan(0, withOrdersDelay ? 1 : 0, false);
    }

    // Comes after placement and planning, and uses the arriving group, which still exists apart
    // from the on-map group.
    SeedBases();

    // The newcomers' needs join the side's daily supply for good.
    ScenDump needs;
    // The side's one supply level is used for all three level arguments.
    const CPodFloat level = side->GetSupplyLevelFactor();
    DetermineStockRequirements(*arriving, needs, level, level, level);
    side->GetDump().Add(needs);

    ReportReinforcementArrived(arriving->GetHead());

    // Cleared before the document is told, so whoever reacts to the notice finds no pending event
    // on the reinforcement.
    reinforcement->ClearEvent();
    if (ScenarioDocument* document = GetCurrentDocument())
        document->Notify(kArrivedCode, nullptr);
}
