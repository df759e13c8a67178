#include "forces/ScenUnitDetachment.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/GameAnimForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

std::atomic<std::uint8_t> UnitDestructionInProgress{0};

namespace
{
// The planner value of a task retimed after a loss.
constexpr std::int32_t kLostUnitRetimedPlannerValue = 10;

FPDateTime LostUnitNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}


// The lost unit alone leaves the group: units below it move up to its
// parent, and a group it headed takes its most senior remaining unit as head.
void LostUnitRemoveFrom(ScenForceGroup* group, ScenRealForce* lost)
{
    if (group != nullptr && !group->IsEmpty() && group->ContainsForce(lost))
        group->RemoveForce(lost);
}

bool LostUnitGroupPopulated(ScenForceGroup* group)
{
    if (group == nullptr || !group->HasHead())
        return false;
    const ScenForceGroupValues* values = group->GetValues(true);
    return values != nullptr && values->IsPopulated();
}

ScenRealForce* LostUnitPlanHQ(const ScenMissionPlan& plan)
{
    const ScenOpPlan* opPlan = plan.GetOpPlan();
    return opPlan != nullptr ? opPlan->GetHQ() : nullptr;
}

void LostUnitRetime(ScenMissionPlan& plan, ScenTask& task)
{
    const FPDateTime now = LostUnitNow();
    plan.SetRetimedAt(now);
    task.SetPlannerValue(kLostUnitRetimedPlannerValue);
    task.SetTimestamp(now);
}

// The task is carried out again as laid out: its formation drops the
// sub-groups the loss left empty before the task is retimed. Empty here is
// without any unit: a sub-group of one unit is common (one per subordinate
// where it stands) and stays.
void LostUnitRetimeWithFormation(ScenMissionPlan& plan, ScenTask& task)
{
    task.SetExecutionFlag(true);
    if (ScenForceFormation* formation = task.GetForceFormation()) {
        const CPtr<ScenForceFormation> held(formation);
        // A copy: each deletion takes its entry off the formation's list.
        const ScenForceFormation::SubGroupList subGroups = formation->GetSubGroupIterator();
        for (const CPodIDPtr<ScenFormationSubGroup>& entry : subGroups) {
            ScenFormationSubGroup* subGroup = entry.Get();
            if (subGroup == nullptr || subGroup->HasHead())
                continue;
            const CPtr<ScenFormationSubGroup> keepAlive(subGroup);
            formation->RemoveSubGroup(subGroup);
            subGroup->Delete();
        }
    }
    LostUnitRetime(plan, task);
}

// The lost unit leaves the sub-groups of the task's formation. A sub-group it
// headed asks for the task to be retimed when the task is running, or is
// still to come in a running plan; a formation that marched with the unit
// always does, whatever the task's group asked for.
std::int32_t PruneFormationForLostUnit(const ScenMissionPlan* plan, ScenTask& task, ScenRealForce* lost,
                                       std::int32_t code)
{
    ScenForceFormation* formation = task.GetForceFormation();
    if (formation == nullptr)
        return code;
    const CPtr<ScenForceFormation> held(formation);
    const std::int32_t status = task.GetStatus();
    const bool retimes =
        task.GetTaskClass() == TaskClass::kPlanTask &&
        (status == TaskStatus::kCurrent ||
         (status == TaskStatus::kFuture && plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusCurrent));
    const ScenForceFormation::SubGroupList subGroups = formation->GetSubGroupIterator();
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : subGroups) {
        ScenFormationSubGroup* subGroup = entry.Get();
        if (subGroup == nullptr || !subGroup->ContainsForce(lost))
            continue;
        const ScenRealForce* headBefore = subGroup->GetHead();
        subGroup->RemoveForce(lost);
        if (code == kLostUnitNoRepair && retimes && headBefore == lost)
            code = kLostUnitRetime;
    }
    if (formation->IsInMarchOrder(lost)) {
        formation->RemoveFromMarchOrder(lost);
        code = kLostUnitRetime;
    }
    return code;
}

void LostUnitDeleteTask(ScenMissionPlan& plan, ScenTask& task)
{
    plan.RemoveSecondExtraTask(&task);
    plan.RemovePlanTask(&task);
    task.Delete();
}

// The headquarters passes its plan down again: with the orders delay when
// asked, as a retiming only when only times moved.
void LostUnitReplan(ScenRealForce* hq, bool withOrdersDelay, bool retimed)
{
    if (hq != nullptr)
        hq->GetPlanScheduling().Replan(retimed ? 1 : 0, withOrdersDelay ? 1 : 0, false);
}

// Every link the unit's own supply arrangements hold.
void DetachSupply(ScenRealForce& unit)
{
    if (ScenRealForce* base = unit.GetBase()) {
        ScenDepot& depot = base->GetDepot();
        depot.CancelUnitRequests(&unit);
        if (depot.HasDrawingUnit(&unit)) {
            depot.RemoveDrawingUnit(&unit);
            base->MarkModified();
        }
        unit.SetBase(nullptr);
    }
    if (ScenSupplyEntryPoint* entryPoint = unit.GetSupplyEntryPoint()) {
        if (entryPoint->HasBase(&unit))
            entryPoint->RemoveBase(&unit);
        unit.SetSupplyEntryPoint(nullptr);
    }
    if (unit.IsBase()) {
        unit.GetDepot().ReleaseDrawingUnits();
        unit.GetDepot().ShutDown();
        unit.MarkModified();
    }
}

void DetachOpPlan(ScenRealForce& unit)
{
    ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return;
    const CPtr<ScenOpPlan> held(opPlan);
    // Bounded by the plans there were: a plan whose delete did not take it
    // off the list cannot hold the loop.
    for (std::int32_t left = opPlan->GetMissionPlans().GetSize(); left > 0 && opPlan->HasMissionPlans(); --left) {
        const CPtr<ScenMissionPlan> first(opPlan->GetMissionPlans().front().Get());
        opPlan->EraseFirstMissionPlan();
        if (first)
            first->Delete();
    }
}

// The side's command after the loss of its top unit on the map.
void PassCommand(ScenRealForce& unit, ScenSide& side, ScenRealForce* newRoot, bool hadHumanPlayer,
                 bool deactivating)
{
    if (newRoot == nullptr) {
        unit.SetAnimRefreshPending(true);
        if (GameAnimForce* anim = unit.GetAnimForce())
            anim->RequestRefresh();
        if (deactivating)
            side.SetForcesToCome(true);
        if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
            scenario->SetGameOver();
        return;
    }
    if (hadHumanPlayer) {
        if (ScenHumanPlayer* player = newRoot->GetHumanPlayer())
            if (ScenPlayerPlan* plan = player->GetPlayerPlan())
                plan->IssueOrders(0, nullptr, false, false, nullptr);
        return;
    }
    newRoot->GetPlanScheduling().ReceiveOrders(0, nullptr, nullptr, nullptr, 0, 0);
}

// The task's own group loses the unit (already known to hold it), and the
// repair the task's plan needs for that.
std::int32_t ClassifyTaskGroupForLostUnit(ScenMissionPlan* plan, ScenTask& task, ScenForceGroup& group,
                                          ScenRealForce* lost, ScenRealForce* planHead,
                                          std::int32_t currentTasksWithLost)
{
    std::int32_t code = kLostUnitNoRepair;
    const ScenRealForce* headBefore = group.GetHead();
    group.RemoveForce(lost);
    const ScenRealForce* headAfter = group.IsEmpty() ? nullptr : group.GetHead();
    const bool populated = headAfter != nullptr && LostUnitGroupPopulated(&group);

    const std::int32_t status = task.GetStatus();
    if (plan == nullptr || task.GetTaskClass() != TaskClass::kPlanTask ||
        plan->GetStatus() != ScenMissionPlan::kStatusCurrent ||
        (status != TaskStatus::kCurrent && status != TaskStatus::kFuture))
        return code;
    const bool headLost = headBefore == lost;
    if (planHead != nullptr && planHead == LostUnitPlanHQ(*plan)) {
        if (task.GetType() != TaskType::kAssault || populated) {
            if (headLost && lost != planHead) {
                if (headAfter != nullptr)
                    code = kLostUnitRetimeAndReplan;
                else if (plan->ContainsListedTask(&task) ||
                         (status == TaskStatus::kFuture && currentTasksWithLost != 0))
                    code = kLostUnitDeleteListed;
                else
                    code = kLostUnitDeleteAndRecheck;
            }
        } else {
            code = LostUnitGroupPopulated(plan->GetCoreForceGroup()) ? kLostUnitDeleteAndRecheck : kLostUnitAbandon;
        }
    } else if (headLost) {
        code = headAfter != nullptr ? kLostUnitRetimeAndReplan : kLostUnitAbandon;
    }
    return code;
}

// The detachment's work on one mission plan: the plan's groups lose the unit,
// and its tasks are classified. The record's kind is 0 when nothing is to do.
LostUnitPlanRecord ClassifyPlanForLostUnit(ScenMissionPlan& plan, ScenRealForce* lost, ScenRealForce* replacement)
{
    LostUnitPlanRecord record;
    record.plan = &plan;
    ScenForceGroup* total = plan.GetTotalForceGroup();
    ScenRealForce* planHead = total != nullptr && !total->IsEmpty() ? total->GetHead() : nullptr;
    LostUnitRemoveFrom(total, lost);
    LostUnitRemoveFrom(plan.GetCoreForceGroup(), lost);
    LostUnitRemoveFrom(plan.GetMainForceGroup(), lost);
    ClassifyTaskForLostUnit(&plan, plan.GetObjectiveTask(), lost, planHead, replacement, 0);
    ClassifyTaskForLostUnit(&plan, plan.GetMissionTask(), lost, planHead, replacement, 0);

    // Held: classifying may change the groups but not the list.
    std::vector<CPtr<ScenTask>> tasks;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get())
            tasks.emplace_back(task);
    std::int32_t currentWithLost = 0;
    for (const CPtr<ScenTask>& task : tasks) {
        const ScenForceGroup* group = task->GetForceGroup();
        if (group != nullptr && !group->IsEmpty() && group->ContainsForce(lost) &&
            task->GetStatus() == TaskStatus::kCurrent)
            ++currentWithLost;
    }
    for (const CPtr<ScenTask>& task : tasks) {
        const std::int32_t code =
            ClassifyTaskForLostUnit(&plan, task.Get(), lost, planHead, replacement, currentWithLost);
        if (code == kLostUnitNoRepair)
            continue;
        record.kind = std::max(record.kind, code);
        if (code == kLostUnitRetime)
            record.retimeTasks.push_back(task);
        else if (code == kLostUnitRetimeAndReplan)
            record.retimeAndReplanTasks.push_back(task);
        else if (code == kLostUnitDeleteListed || code == kLostUnitDeleteAndRecheck)
            record.deleteTasks.push_back(task);
    }
    return record;
}
} // namespace

ScenHumanPlayer* FindCommandingHumanPlayer(const ScenRealForce& unit)
{
    std::vector<const ScenCommand*> seen;
    for (const ScenCommand* command = unit.GetCommand();
         command != nullptr && static_cast<std::int32_t>(seen.size()) < ScenRealForce::kMaxCommandDepth;
         command = command->GetParent()) {
        if (std::find(seen.begin(), seen.end(), command) != seen.end())
            break;
        seen.push_back(command);
        if (auto* human = dynamic_cast<ScenHumanPlayer*>(command->GetPlayer()))
            return human;
    }
    return nullptr;
}

void DetachUnit(ScenRealForce* unit, bool deactivating)
{
    if (unit == nullptr)
        return;
    // The unit's own links go while others may still hold it only by ID.
    const CPtr<ScenRealForce> held(unit);
    DetachSupply(*unit);
    DetachOpPlan(*unit);
    unit->SetCurrentEvent(nullptr);
    unit->CancelQueuedEvents();

    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario != nullptr && scenario->IsGameOver())
        return;

    ScenSide* side = unit->GetSide();
    const CPtr<ScenSide> sideHeld(side);
    const bool wasRoot = side != nullptr && side->GetOnMapRootForce() == unit;
    // The unit's own command may have no player of its own: the orders of
    // whoever plays the commands above it still name it.
    ScenHumanPlayer* player = FindCommandingHumanPlayer(*unit);

    ScenRealForce* newRoot = nullptr;
    if (side != nullptr) {
        if (ScenForceGroup* onMap = side->GetOnMapForceGroup().Get(); onMap != nullptr && onMap->ContainsForce(unit))
            onMap->RemoveForce(unit);
        side->SetOnMapGroupChanged(true);
        side->RefreshSideTaskGroups();
        newRoot = side->GetOnMapRootForce();
    }
    if (player != nullptr)
        RemoveUnitFromPlayerPlan(player, unit);

    ScenRealForce* replacement = unit->GetSuperior() != nullptr ? unit->GetSuperior() : newRoot;
    if (side != nullptr) {
        // A copy: the side's list does not change here, but it is walked by ID.
        const CPodVector<CPodIDPtr<ScenRealForce>> forces = side->GetForces();
        for (const CPodIDPtr<ScenRealForce>& entry : forces) {
            ScenRealForce* force = entry.Get();
            if (force == nullptr || force == unit)
                continue;
            if (force->GetSuperior() == unit)
                force->SetSuperior(force == newRoot ? nullptr : replacement);
            if (const ScenOpPlan* opPlan = force->GetOpPlan())
                if (ScenForceGroup* group = opPlan->GetForceGroup(); group != nullptr && group->ContainsForce(unit))
                    group->RemoveForce(unit);
            if (force->GetUnitAhead() == unit)
                force->SetUnitAhead(unit->GetUnitAhead());
        }
    }
    unit->SetUnitAhead(nullptr);
    unit->SetSuperior(nullptr);

    if (wasRoot)
        PassCommand(*unit, *side, newRoot, player != nullptr, deactivating);

    CPodDatabase* database = unit->GetDatabase();
    if (database == nullptr)
        return;
    std::vector<LostUnitPlanRecord> records;
    for (const CPtr<ScenMissionPlan>& plan : CPodObjectsOf<ScenMissionPlan>(*database)) {
        LostUnitPlanRecord record = ClassifyPlanForLostUnit(*plan, unit, replacement);
        if (record.kind > 0)
            records.push_back(std::move(record));
    }
    // A group whose head is out of play keeps the lost unit: the group is
    // left as it was when its head went.
    for (const CPtr<ScenForceGroup>& group : CPodObjectsOf<ScenForceGroup>(*database)) {
        const ScenRealForce* head = group->GetHead();
        if (head == nullptr || group->IsEmpty() || !group->ContainsForce(unit))
            continue;
        const std::int32_t status = head->GetStatus();
        if (status != kScenForceInactive && status != kScenForceDestroyed)
            group->RemoveForce(unit);
    }
    // A formation's sub-group has no single head: it loses the unit, or the
    // formation would go on placing and ordering a unit that is gone.
    for (const CPtr<ScenFormationSubGroup>& group : CPodObjectsOf<ScenFormationSubGroup>(*database))
        if (!group->IsEmpty() && group->ContainsForce(unit))
            group->RemoveForce(unit);
    if (!records.empty())
        ReplanAfterUnitLoss(records, unit, deactivating);
}

std::int32_t ClassifyTaskForLostUnit(ScenMissionPlan* plan, ScenTask* task, ScenRealForce* lost,
                                     ScenRealForce* planHead, ScenRealForce* replacement,
                                     std::int32_t currentTasksWithLost)
{
    std::int32_t code = kLostUnitNoRepair;
    if (task == nullptr || lost == nullptr)
        return code;
    if (task->GetAssigner() == lost)
        task->SetAssigner(replacement);
    ScenForceGroup* group = task->GetForceGroup();
    if (group != nullptr && !group->IsEmpty() && group->ContainsForce(lost))
        code = ClassifyTaskGroupForLostUnit(plan, *task, *group, lost, planHead, currentTasksWithLost);
    return PruneFormationForLostUnit(plan, *task, lost, code);
}

void ReplanAfterUnitLoss(const std::vector<LostUnitPlanRecord>& records, ScenRealForce* lost, bool deactivating)
{
    (void)lost;
    const bool reasonFlag = !deactivating;
    for (const LostUnitPlanRecord& record : records) {
        ScenMissionPlan* plan = record.plan.Get();
        if (plan == nullptr)
            continue;
        ScenRealForce* hq = LostUnitPlanHQ(*plan);
        switch (record.kind) {
        case kLostUnitRetime: {
            ScenTask* last = nullptr;
            for (const CPtr<ScenTask>& task : record.retimeTasks) {
                LostUnitRetimeWithFormation(*plan, *task);
                last = task.Get();
            }
            LostUnitReplan(last != nullptr ? last->GetForce() : nullptr, reasonFlag, true);
            break;
        }
        case kLostUnitRetimeAndReplan:
            for (const CPtr<ScenTask>& task : record.retimeAndReplanTasks)
                LostUnitRetime(*plan, *task);
            for (const CPtr<ScenTask>& task : record.retimeTasks)
                LostUnitRetimeWithFormation(*plan, *task);
            LostUnitReplan(hq, reasonFlag, true);
            break;
        case kLostUnitDeleteListed:
            for (const CPtr<ScenTask>& task : record.deleteTasks) {
                plan->RemoveFirstExtraTask(task.Get());
                LostUnitDeleteTask(*plan, *task);
            }
            if (!record.retimeAndReplanTasks.empty() || !record.retimeTasks.empty()) {
                for (const CPtr<ScenTask>& task : record.retimeAndReplanTasks)
                    LostUnitRetime(*plan, *task);
                for (const CPtr<ScenTask>& task : record.retimeTasks)
                    LostUnitRetimeWithFormation(*plan, *task);
                LostUnitReplan(hq, reasonFlag, true);
            }
            break;
        case kLostUnitDeleteAndRecheck: {
            for (const CPtr<ScenTask>& task : record.deleteTasks)
                LostUnitDeleteTask(*plan, *task);
            const ScenForceGroup* total = plan->GetTotalForceGroup();
            RecheckMissionAfterLoss(plan, total != nullptr ? total->GetHead() : nullptr, deactivating);
            LostUnitReplan(hq, reasonFlag, false);
            break;
        }
        case kLostUnitAbandon:
            if (hq != nullptr)
                hq->GetPlanScheduling().ReplanMission(plan, AbandonReason::kUnitDestroyed, 1);
            LostUnitReplan(hq, true, false);
            break;
        default:
            break;
        }
    }
}

void RemoveUnitFromPlayerPlan(ScenHumanPlayer* player, ScenRealForce* lost)
{
    ScenPlayerPlan* plan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    if (plan == nullptr || lost == nullptr)
        return;
    std::vector<CPtr<ScenTask>> tasks;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetTasks())
        if (ScenTask* task = entry.Get())
            tasks.emplace_back(task);
    for (const CPtr<ScenTask>& task : tasks) {
        if (task->GetForce() == lost) {
            plan->RemoveTask(task.Get());
            task->Delete();
        } else if (ScenForceGroup* group = task->GetForceGroup(); group != nullptr && group->ContainsForce(lost)) {
            group->RemoveForce(lost);
        }
    }
    plan->RemoveOrderedForce(lost);
    plan->RebuildForceGroups();
}

void RecheckMissionAfterLoss(ScenMissionPlan* plan, ScenRealForce* unit, bool deactivating)
{
    if (plan == nullptr)
        return;
    if (!plan->IsExtraTaskListEmpty())
        plan->ClearFirstExtraTasks();
    if (const ScenForceGroup* total = plan->GetTotalForceGroup())
        if (ScenForceGroup* core = plan->GetCoreForceGroup())
            total->CopyTo(*core);
    if (unit == nullptr)
        return;
    ScenPlanScheduling& planner = unit->GetPlanScheduling();
    if (planner.CheckMissionPlan(plan, 2, 1, 0, nullptr) == 0)
        planner.Replan(0, deactivating ? 0 : 1, false);
}
