/*
 * Keeps a headquarters' list of mission plans, its deferred plans and its two force groups in
 * step, and answers questions about them. Entries are ID pointers that may resolve to nothing, so
 * the walks test each one before use. The status and start time of the mission plans drive most
 * answers, while boss tasks link a plan to the order it came from and lead from one headquarters'
 * plan to a subordinate's. RebuildForceGroups derives the current group from the statuses, so its
 * result holds until a status or a plan's group changes. Setters and list edits mark the object
 * modified, and the sorts reorder the stored list itself.
 */
#include "planning/ScenOpPlan.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "app/ScenarioDocument.h"
#include "forcegroups/ScenForceNode.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "planning/ScenPlanStoredReferences.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Built during static initialisation with the class registry at hand; GetClass returns this same
// object.
const CPodClassImp<ScenOpPlan, CPodFactoryImp<ScenOpPlan>> s_scenOpPlanClass(CPodPersistent::GetStaticClassID(),
                                                          *CPodClassRegistry::Get());

// The remaining entries keep their order and every duplicate of the plan goes. Without a match the
// erased range is empty and the list stays as it was.
bool ScenOpPlanListRemove(ScenOpPlan::PlanList& list, const ScenMissionPlan* plan)
{
    const auto end = std::remove_if(list.begin(), list.end(),
                                    [plan](const CPodIDPtr<ScenMissionPlan>& entry) { return entry == plan; });
    // Has to be read before the erase, which invalidates both iterators.
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}

bool ScenOpPlanListHolds(const ScenOpPlan::PlanList& list, const ScenMissionPlan* plan)
{
    return std::any_of(list.begin(), list.end(),
                       [plan](const CPodIDPtr<ScenMissionPlan>& entry) { return entry == plan; });
}
} // namespace

// Loading replaces this time with the stored one, the last field Serialize handles.
ScenOpPlan::ScenOpPlan()
{
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        m_created = scenario->GetCurrentTime();
}

ScenOpPlan::~ScenOpPlan() = default;

const CPodClass& ScenOpPlan::GetClass() const
{
    return s_scenOpPlanClass;
}

// One routine serves reading and writing, so the order of the calls is the file layout. A new
// field needs its own version test, or older files would be read out of step.
void ScenOpPlan::Serialize(CPodArchive& archive)
{
    namespace V = ScenVersions;
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    const bool loading = archive.IsLoading();
    ScenPlanSerializeReference(archive, m_hq);
    ScenPlanSerializeReference(archive, m_forceGroup);
    // Both references must be read by now. The root is set before the copy further down, so a
    // current group made from this force group starts with the HQ as its root too.
    if (loading && version < V::kScenVersionOpPlanGroupHeadedByHQ && CurrentDocumentIsEditor())
        if (ScenForceGroup* group = m_forceGroup.Get())
            group->SetRootForce(m_hq.Get());
    if (version >= V::kScenVersionOpPlanCurrentGroup) {
        ScenPlanSerializeReference(archive, m_currentForceGroup);
    } else if (loading && !archive.HasFailed()) {
        // Older files kept no current group: it starts as a copy of the
        // force group, in the database the plan is read into.
        CPodDatabase* database = archive.GetDatabase();
        ScenForceGroup* group = m_forceGroup.Get();
        if (database != nullptr && group != nullptr) {
            auto* current = new ScenForceGroup();
            database->AddObject(current);
            group->CopyTo(*current);
            m_currentForceGroup = current;
        }
    }
    ScenPlanSerializeReferences(archive, m_missionPlans);
    // A file without the list empties it, so entries the object held before the load do not
    // survive it.
    if (version >= V::kScenVersionOpPlanDeferredPlans)
        ScenPlanSerializeReferences(archive, m_deferredPlans);
    else if (loading)
        m_deferredPlans.clear();
    m_created.Serialize(archive);
}

void ScenOpPlan::Delete()
{
    // Holds a reference until the method returns, since the mission plans' deletes and the
    // database call at the end could otherwise release this object while its members are still in
    // use.
    const CPtr<ScenOpPlan> keepAlive(this);
    m_deferredPlans.clear();
    // Each plan's delete may reach back into this plan; walk a copy.
    const PlanList plans = m_missionPlans;
    // An entry is resolved only when its turn comes, so a plan that went away with an earlier one
    // in the copy is skipped.
    for (const CPodIDPtr<ScenMissionPlan>& entry : plans)
        if (ScenMissionPlan* plan = entry.Get())
            plan->Delete();
    // The member is cleared before the group is deleted, so this plan never refers to a group that
    // is being destroyed. The local copy is what still names it for DeleteObject.
    if (!m_forceGroup.IsNull()) {
        CPodIDPtr<ScenForceGroup> group = m_forceGroup;
        SetForceGroup(nullptr);
        group.DeleteObject();
    }
    if (!m_currentForceGroup.IsNull()) {
        CPodIDPtr<ScenForceGroup> group = m_currentForceGroup;
        SetCurrentForceGroup(nullptr);
        group.DeleteObject();
    }
    if (!m_hq.IsNull())
        SetHQ(nullptr);
    // Comes last, because the steps above still use the members and mark the plan modified.
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

ScenRealForce* ScenOpPlan::GetHQ() const
{
    return m_hq.Get();
}

// Changes the reference only. The current group gets the new HQ as its root at the next
// RebuildForceGroups.
void ScenOpPlan::SetHQ(ScenRealForce* hq)
{
    m_hq = hq;
    MarkModified();
}

ScenForceGroup* ScenOpPlan::GetForceGroup() const
{
    return m_forceGroup.Get();
}

// The former group is not deleted here. A caller that replaces an owned group must keep its own
// reference and delete it, as Delete does.
void ScenOpPlan::SetForceGroup(ScenForceGroup* group)
{
    m_forceGroup = group;
    MarkModified();
}

ScenForceGroup* ScenOpPlan::GetCurrentForceGroup() const
{
    return m_currentForceGroup.Get();
}

void ScenOpPlan::SetCurrentForceGroup(ScenForceGroup* group)
{
    m_currentForceGroup = group;
    MarkModified();
}

// A null plan is appended as well, as an empty entry that the walks pass over; only the back link
// is left out.
void ScenOpPlan::AddMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlans.emplace_back(plan);
    MarkModified();
    if (plan != nullptr)
        plan->SetOpPlan(this);
}

// Leaves the deferred list alone, so a plan on both lists needs RemoveDeferredPlan as well. The
// object is marked modified even when nothing matched.
void ScenOpPlan::RemoveMissionPlan(const ScenMissionPlan* plan)
{
    ScenOpPlanListRemove(m_missionPlans, plan);
    MarkModified();
}

bool ScenOpPlan::ContainsMissionPlan(const ScenMissionPlan* plan) const
{
    return ScenOpPlanListHolds(m_missionPlans, plan);
}

// Unlike AddMissionPlan this sets no back link, and it does not check that the plan is among the
// mission plans.
void ScenOpPlan::AddDeferredPlan(ScenMissionPlan* plan)
{
    m_deferredPlans.emplace_back(plan);
    MarkModified();
}

void ScenOpPlan::RemoveDeferredPlan(const ScenMissionPlan* plan)
{
    ScenOpPlanListRemove(m_deferredPlans, plan);
    MarkModified();
}

bool ScenOpPlan::IsDeferredPlan(const ScenMissionPlan* plan) const
{
    return ScenOpPlanListHolds(m_deferredPlans, plan);
}

void ScenOpPlan::CollectBossTasks(std::vector<ScenTask*>& list) const
{
    list.clear();
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (const ScenMissionPlan* plan = entry.Get())
            if (ScenTask* boss = plan->GetBossTask())
                list.push_back(boss);
}

// Empty entries are ruled out before the comparison, so a null task finds a real plan without a
// boss task and not a dead entry.
ScenMissionPlan* ScenOpPlan::FindMissionPlanByBossTask(const ScenTask* task) const
{
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetBossTask() == task)
            return plan;
    return nullptr;
}

// The first match in list order wins, not the nearest. For a player's order, a plan 400 m away
// that stands earlier in the list is returned ahead of one exactly on the spot.
ScenMissionPlan* ScenOpPlan::FindMissionPlanForTask(const ScenTask& task) const
{
    // How near a player's order may lie to the objective it stands for.
    constexpr std::int32_t kPlayerTaskReach = 500;
    const FPPoint<std::int32_t> location = task.GetLocation();
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        ScenMissionPlan* plan = entry.Get();
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective == nullptr || objective->GetType() != task.GetType())
            continue;
        const FPPoint<std::int32_t> target = objective->GetLocation();
        if (target == location)
            return plan;
        const ScenTask* boss = plan->GetBossTask();
        const bool playerTask = task.GetTaskClass() == TaskClass::kPlayerTask ||
                                (boss != nullptr && boss->GetTaskClass() == TaskClass::kPlayerTask);
        // An unset location on either side has no meaningful distance, so the null point is kept
        // out of the reach test. The exact comparison above has no such guard: two unset locations
        // count as equal.
        if (playerTask && location != FPNullPoint && target != FPNullPoint &&
            !target.IsFartherThan(location, kPlayerTaskReach))
            return plan;
    }
    return nullptr;
}

// Erasing begin() of an empty vector is undefined, hence the test.
void ScenOpPlan::EraseFirstMissionPlan()
{
    if (m_missionPlans.empty())
        return;
    m_missionPlans.erase(m_missionPlans.begin());
    MarkModified();
}

std::int32_t ScenOpPlan::CountCurrent() const
{
    return static_cast<std::int32_t>(std::count_if(m_missionPlans.begin(), m_missionPlans.end(), [](const auto& entry) {
        const ScenMissionPlan* plan = entry.Get();
        return plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusCurrent;
    }));
}

std::int32_t ScenOpPlan::CountCurrentOrAbandoned() const
{
    return static_cast<std::int32_t>(std::count_if(m_missionPlans.begin(), m_missionPlans.end(), [](const auto& entry) {
        const ScenMissionPlan* plan = entry.Get();
        return plan != nullptr && (plan->GetStatus() == ScenMissionPlan::kStatusCurrent ||
                                   plan->GetStatus() == ScenMissionPlan::kStatusAbandoned);
    }));
}

// Turning null away first also keeps it from matching a Current plan that has no subject.
bool ScenOpPlan::IsSubjectOfCurrentPlan(const ScenRealForce* force) const
{
    if (force == nullptr || force == GetHQ())
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (const ScenMissionPlan* plan = entry.Get();
            plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusCurrent && plan->GetPlanSubject() == force)
            return true;
    return false;
}

bool ScenOpPlan::IsAnyAssaultUnderway(bool throughSubordinates) const
{
    const ScenRealForce* hq = GetHQ();
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        const ScenRealForce* subject = plan->GetPlanSubject();
        const ScenMissionPlan* tested = plan;
        // A mission given to a subordinate is carried out through that force's own op plan. The
        // first plan task is the order it received, so the plan below is the one with that task as
        // its boss task. If any link is absent, tested stays null and the mission counts as having
        // no assault.
        if (subject != hq) {
            tested = nullptr;
            const ScenTask* first = plan->CountPlanTasks() >= 1 ? plan->GetPlanTasks().front().Get() : nullptr;
            const ScenOpPlan* below = subject != nullptr ? subject->GetOpPlan() : nullptr;
            if (first != nullptr && below != nullptr)
                tested = below->FindMissionPlanByBossTask(first);
        }
        if (tested != nullptr && tested->IsAssaultUnderway(throughSubordinates))
            return true;
    }
    return false;
}

namespace
{
FPDateTime OpPlanNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// One minute past the scenario's end: later than any start worth waiting for.
FPDateTime OpPlanEndPlusOne()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime end = scenario != nullptr ? scenario->GetEndTime() : FPDateTime();
    // An unset end is passed on as it is, not shifted by a minute.
    return end.IsSet() ? end + FPDuration(1) : end;
}

// A plan without a boss task counts as not live, so FindNextFuturePlan passes it over.
// CollectDueFuturePlans does not ask this.
bool OpPlanHasLiveBossTask(const ScenMissionPlan& plan)
{
    const ScenTask* boss = plan.GetBossTask();
    return boss != nullptr && boss->GetStatus() != TaskStatus::kCompleted && boss->GetStatus() != TaskStatus::kAbandoned;
}

// Gives the sort its own order, independent of the numeric values of the status constants.
std::int32_t OpPlanStatusRank(std::int32_t status)
{
    switch (status) {
    case ScenMissionPlan::kStatusCurrent:
        return 0;
    case ScenMissionPlan::kStatusFuture:
        return 1;
    case ScenMissionPlan::kStatusSuspended:
        return 2;
    case ScenMissionPlan::kStatusAbandoned:
        return 3;
    case ScenMissionPlan::kStatusCompleted:
        return 4;
    default:
        return 5;
    }
}
} // namespace

// The limit shrinks to each better start. With now 08:00 and starts 10:00, 09:00 and 09:00, the
// first sets 10:00, the second takes over with 09:00, and the third fails the strict comparison. A
// start equal to now is not in the future and is left out.
ScenMissionPlan* ScenOpPlan::FindNextFuturePlan(const ScenMissionPlan* leaveOut) const
{
    const FPDateTime now = OpPlanNow();
    FPDateTime limit = OpPlanEndPlusOne();
    ScenMissionPlan* best = nullptr;
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan == leaveOut || !OpPlanHasLiveBossTask(*plan) || plan->GetObjectiveTask() == nullptr)
            continue;
        const FPDateTime start = plan->GetStartTime();
        if (plan->GetStatus() == ScenMissionPlan::kStatusFuture && now < start && start < limit) {
            best = plan;
            limit = start;
        }
    }
    return best;
}

// Reorders the stored list, so it must not be called while that list is being walked. Results are
// added to whatever out already holds.
void ScenOpPlan::CollectDueFuturePlans(std::vector<CPtr<ScenMissionPlan>>& out)
{
    SortMissionPlansByStart();
    const FPDateTime now = OpPlanNow();
    FPDateTime limit = OpPlanEndPlusOne();
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetObjectiveTask() == nullptr)
            continue;
        const FPDateTime start = plan->GetStartTime();
        // Relies on the sort: the first plan that passes has the earliest start and pulls the
        // limit down to it, after which only ties pass. With now 08:00 and starts 07:00, 09:00,
        // 09:00 and 10:00, the two at 09:00 are taken. Unsorted, a 10:00 plan met first would be
        // taken too.
        if (plan->GetStatus() == ScenMissionPlan::kStatusFuture && now < start && start <= limit) {
            out.emplace_back(plan);
            if (start < limit)
                limit = start;
        }
    }
}

// Starts are not compared with the present time, so the result can lie in the past when a deferred
// plan is overdue.
FPDateTime ScenOpPlan::GetEarliestDeferredStart() const
{
    FPDateTime earliest = OpPlanEndPlusOne();
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_deferredPlans)
        if (const ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetStartTime() < earliest)
            earliest = plan->GetStartTime();
    return earliest;
}

// Works in three steps: fill the current group from the Current plans, work out which forces
// differ from the force group, then place those, first by the groups of Abandoned and Future plans
// and last one by one.
void ScenOpPlan::RebuildForceGroups()
{
    ScenRealForce* hq = GetHQ();
    ScenForceGroup* current = GetCurrentForceGroup();
    if (current == nullptr)
        return;
    current->Clear();
    current->SetRootForce(hq);
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        // The HQ's own mission writes its forces straight into the current group, while a
        // subordinate's mission adds its total group as a block under the HQ.
        if (plan->GetPlanSubject() == hq)
            plan->UpdateForceGroups(*current, hq);
        else if (const ScenForceGroup* total = plan->GetTotalForceGroup())
            current->InsertGroupUnder(hq, *total);
    }
    const ScenForceGroup* group = GetForceGroup();
    if (group == nullptr || group->IsEqual(*current))
        return;
    // A scratch group, because RemoveGroup changes the group it is called on and neither real
    // group may lose forces here.
    const CPtr<ScenForceGroup> leftover(new ScenForceGroup());
    if (current->CountForces() > group->CountForces()) {
        current->CopyTo(*leftover);
        leftover->RemoveGroup(*group);
    } else {
        // Equal counts come here too. If the force group has nine forces and the current group
        // seven of them, the two missing ones remain.
        group->CopyTo(*leftover);
        leftover->RemoveGroup(*current);
    }
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        if (!leftover->HasHead())
            break;
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || (plan->GetStatus() != ScenMissionPlan::kStatusAbandoned &&
                                plan->GetStatus() != ScenMissionPlan::kStatusFuture))
            continue;
        const ScenForceGroup* total = plan->GetTotalForceGroup();
        if (plan->GetPlanSubject() == nullptr || total == nullptr || !total->SharesForceWith(*leftover))
            continue;
        // The whole group goes in even if only part of it was left over. Taking it out of the
        // leftover keeps later plans and the unit loop from placing the same forces again.
        current->InsertGroupUnder(hq, *total);
        leftover->RemoveGroup(*total);
    }
    if (!leftover->HasHead())
        return;
    // The units are listed first because the loop shrinks the leftover group as it goes.
    std::vector<ScenRealForce*> units;
    SeedVectorOfUnits(*leftover, units);
    for (ScenRealForce* unit : units) {
        const CPtr<ScenForceGroup> alone(new ScenForceGroup());
        alone->SetRootForce(unit);
        current->InsertGroupUnder(hq, *alone);
        leftover->RemoveGroup(*alone);
    }
}

void ScenOpPlan::DropOwnCurrentPlans()
{
    std::size_t index = 0;
    while (index < m_missionPlans.size()) {
        // The counted pointer keeps the plan alive between its removal from the list and its
        // Delete.
        const CPtr<ScenMissionPlan> plan(m_missionPlans[index].Get());
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent || !plan->IsObjectiveSelfAssigned()) {
            ++index;
            continue;
        }
        // The index stays put after an erase, since the next plan moves into this slot: of A, B, C
        // with B dropped at index 1, C is tested at index 1 next. The entry goes before Delete, so
        // a delete that reaches back finds the plan already off the list.
        m_missionPlans.erase(m_missionPlans.begin() + static_cast<std::ptrdiff_t>(index));
        MarkModified();
        plan->Delete();
    }
}

void ScenOpPlan::ReassignPlans(ScenRealForce* newAssigner, ScenRealForce* oldAssigner)
{
    // Plans to drop are gathered first, because removing them inside the loop would invalidate its
    // iterators.
    std::vector<CPtr<ScenMissionPlan>> dropped;
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr)
            continue;
        const ScenTask* boss = plan->GetBossTask();
        if (boss != nullptr && boss->IsSideTask() && plan->GetStatus() != ScenMissionPlan::kStatusCurrent) {
            dropped.emplace_back(plan);
            continue;
        }
        // A task without an assigner is treated as the old one's, while tasks set by a third
        // headquarters keep their assigner.
        for (ScenTask* task : {plan->GetObjectiveTask(), plan->GetMissionTask()})
            if (task != nullptr && (task->GetAssigner() == oldAssigner || task->GetAssigner() == nullptr))
                task->SetAssigner(newAssigner);
    }
    for (const CPtr<ScenMissionPlan>& plan : dropped) {
        RemoveMissionPlan(plan.Get());
        plan->Delete();
    }
}

// All forward links go before any backward link, and the setters are called only where a link
// exists.
void ScenOpPlan::UnlinkPlanChains()
{
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetNextPlan() != nullptr)
            plan->SetNextPlan(nullptr);
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetPrevPlan() != nullptr)
            plan->SetPrevPlan(nullptr);
}

void ScenOpPlan::SortMissionPlansByStart()
{
    std::sort(m_missionPlans.begin(), m_missionPlans.end(), [](const auto& a, const auto& b) {
        const ScenMissionPlan* left = a.Get();
        const ScenMissionPlan* right = b.Get();
        const FPDateTime leftStart = left != nullptr ? left->GetStartTime() : FPDateTime();
        const FPDateTime rightStart = right != nullptr ? right->GetStartTime() : FPDateTime();
        if (leftStart != rightStart)
            return leftStart < rightStart;
        // std::sort does not keep equal elements in place, so the object ID decides ties and the
        // order stays the same from run to run. Empty entries sort by the default time.
        return a.GetObjectID() < b.GetObjectID();
    });
    MarkModified();
}

void ScenOpPlan::SortMissionPlansByStatus()
{
    std::sort(m_missionPlans.begin(), m_missionPlans.end(), [](const auto& a, const auto& b) {
        const ScenMissionPlan* left = a.Get();
        const ScenMissionPlan* right = b.Get();
        // Empty entries are ranked from -1 instead of being read through a null pointer, and they
        // stay in the list.
        const std::int32_t leftRank = OpPlanStatusRank(left != nullptr ? left->GetStatus() : -1);
        const std::int32_t rightRank = OpPlanStatusRank(right != nullptr ? right->GetStatus() : -1);
        if (leftRank != rightRank)
            return leftRank < rightRank;
        return a.GetObjectID() < b.GetObjectID();
    });
    MarkModified();
}
