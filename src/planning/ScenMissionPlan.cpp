/*
 * Stores, links and tears down one mission plan. Serialize runs the same field sequence for
 * reading and writing, with version gates for fields that older data lacks. The setters change one
 * reference or value and mostly mark the plan modified, while the add methods also point the task
 * back at this plan. Delete works from the outside in: it first cuts the links that the boss task,
 * queued events and crossings hold, then deletes the tasks and groups, then unhooks the chain and
 * leaves the database. Both sorts settle ties by object ID.
 */
#include "planning/ScenMissionPlan.h"

#include "events/ScenEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionEvent.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanStoredReferences.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenMissionPlan, CPodFactoryImp<ScenMissionPlan>> s_scenMissionPlanClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

bool MissionPlanListHas(const ScenMissionPlan::TaskList& list, const ScenTask* task)
{
    return std::find(list.begin(), list.end(), task) != list.end();
}

// Drops the first entry of the task; whether there was one.
bool MissionPlanListRemove(ScenMissionPlan::TaskList& list, const ScenTask* task)
{
    const auto entry = std::find(list.begin(), list.end(), task);
    if (entry == list.end())
        return false;
    list.erase(entry);
    return true;
}

// Where a task status sorts in a developer's listing of a plan.
std::int32_t MissionPlanTaskStatusRank(std::int32_t status)
{
    // The rank is separate from the stored status values, so the listing order can change without
    // touching stored data.
    switch (status) {
    case TaskStatus::kCurrent:
        return 0;
    case TaskStatus::kFuture:
        return 1;
    case TaskStatus::kAbandoned:
        return 2;
    case TaskStatus::kCompleted:
        return 3;
    default:
        return 4;
    }
}

// Deletes each task once, whatever the list held twice.
void MissionPlanDeleteEach(const ScenMissionPlan::TaskList& list)
{
    // Counted references to all the tasks are gathered before the first is deleted. Deleting one
    // may take another along, and the reference keeps that one readable for the database test
    // below.
    std::vector<CPtr<ScenTask>> tasks;
    for (const CPodIDPtr<ScenTask>& entry : list)
        if (ScenTask* task = entry.Get(); task != nullptr && std::find(tasks.begin(), tasks.end(), task) == tasks.end())
            tasks.emplace_back(task);
    // A task that has no database is taken as gone already and is not deleted again.
    for (const CPtr<ScenTask>& task : tasks)
        if (task->GetDatabase() != nullptr)
            task->Delete();
}

FPDateTime MissionPlanNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}
} // namespace

// When a plan is loaded, Serialize overwrites this stamp with the stored one.
ScenMissionPlan::ScenMissionPlan() : m_retimedAt(MissionPlanNow()) {}

ScenMissionPlan::~ScenMissionPlan() = default;

const CPodClass& ScenMissionPlan::GetClass() const
{
    return s_scenMissionPlanClass;
}

void ScenMissionPlan::Serialize(CPodArchive& archive)
{
    namespace V = ScenVersions;
    // The order of the calls from here on is the stored layout, so moving a field makes existing
    // data unreadable. A field that older data lacks needs a version test and a loading branch
    // that gives it a value.
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    const bool loading = archive.IsLoading();

    m_retimedAt.Serialize(archive);
    ScenPlanSerializeReference(archive, m_bossTask);
    archive.SerializeInt32(m_timingRevision);
    // Older data holds a single revision. Loading it copies that number, so a timing revision of 7
    // gives a planning revision of 7 as well, instead of the one the object happened to have.
    if (version >= V::kScenVersionMissionPlanPlanningRevision)
        archive.SerializeInt32(m_planningRevision);
    else if (loading)
        m_planningRevision = m_timingRevision;

    ScenPlanSerializeReference(archive, m_objectiveTask);
    if (loading) {
        if (ScenTask* objective = m_objectiveTask.Get()) {
            const std::int32_t taskClass = objective->GetTaskClass();
            // In data from before this version, an objective task of any class other than these
            // two becomes Blank. Newer data keeps the class it was stored with.
            if (version < V::kScenVersionMissionPlanTaskClasses && taskClass != TaskClass::kBlank &&
                taskClass != TaskClass::kTempObjectiveTask)
                objective->SetTaskClass(TaskClass::kBlank);
            // An objective task copied from another plan's belongs to this one.
            if (const ScenMissionPlan* owner = objective->GetMissionPlan(); owner != nullptr && owner != this)
                objective->SetMissionPlan(this);
        }
    }
    ScenPlanSerializeReference(archive, m_missionTask);
    // The matching upgrade for the mission task: the derived and the temporary mission class stay,
    // and any other becomes the derived one.
    if (loading && version < V::kScenVersionMissionPlanTaskClasses)
        if (ScenTask* mission = m_missionTask.Get()) {
            const std::int32_t taskClass = mission->GetTaskClass();
            if (taskClass != TaskClass::kDerivedMissionTask && taskClass != TaskClass::kTempMissionTask)
                mission->SetTaskClass(TaskClass::kDerivedMissionTask);
        }

    archive.SerializeIntAsByte(m_status);
    // Valid statuses run from 0 to 4, as kStatusCount is 5. A stored 9, for instance, is read as
    // 2, which is Future.
    if (loading && (m_status < 0 || m_status >= kStatusCount)) {
        // A status no plan can have: damaged data, read as a plan not begun.
        m_status = kStatusFuture;
        // Failing the archive does not leave the method: the remaining fields are still read in
        // their order.
        archive.SetFailed();
    }
    ScenPlanSerializeReferences(archive, m_planTasks);
    ScenPlanSerializeReference(archive, m_opPlan);
    // The situation value is stored ahead of the first stored value.
    archive.SerializeFloat(m_situationValue);
    archive.SerializeFloat(m_storedValue1);
    ScenPlanSerializeReference(archive, m_coreForceGroup);
    ScenPlanSerializeReference(archive, m_mainForceGroup);
    ScenPlanSerializeReference(archive, m_totalForceGroup);
    ScenPlanSerializeReferences(archive, m_firstExtraTasks);
    // A list that older data lacks is emptied on loading, so nothing the object held before
    // survives.
    if (version >= V::kScenVersionMissionPlanSecondExtraTasks)
        ScenPlanSerializeReferences(archive, m_secondExtraTasks);
    else if (loading)
        m_secondExtraTasks.clear();
    archive.SerializeFloat(m_storedValue2);
    archive.SerializeFloat(m_storedValue3);
    ScenPlanSerializeReference(archive, m_crossingPoint);
    if (version >= V::kScenVersionMissionPlanCrossingList)
        ScenPlanSerializeReferences(archive, m_crossingList);
    else if (loading)
        m_crossingList.clear();
    // The chain links and the chain time have separate version gates. Whichever of them the data
    // lacks is reset, to null or to the zero date-time.
    if (version >= V::kScenVersionMissionPlanChainLinks) {
        ScenPlanSerializeReference(archive, m_nextPlan);
        ScenPlanSerializeReference(archive, m_prevPlan);
    } else if (loading) {
        m_nextPlan.SetNull();
        m_prevPlan.SetNull();
    }
    if (version >= V::kScenVersionMissionPlanChainTime)
        m_chainTime.Serialize(archive);
    else if (loading)
        m_chainTime = FPZeroDateTime;
}

void ScenMissionPlan::Delete()
{
    // The steps below cut links that may hold the last references to this plan. The local one
    // keeps the object valid until the method returns.
    const CPtr<ScenMissionPlan> keepAlive(this);
    // The entry is erased by hand because SetBossTask with null releases the objective's formation
    // but leaves the plan in the boss task's list.
    if (ScenTask* boss = GetBossTask())
        if (auto& derived = boss->GetMissionPlans(); std::find(derived.begin(), derived.end(), this) != derived.end()) {
            derived.erase(std::find(derived.begin(), derived.end(), this));
            boss->MarkModified();
        }

    // The headquarters' queued reports of this mission's end go with it.
    ScenOpPlan* opPlan = GetOpPlan();
    if (ScenRealForce* hq = opPlan != nullptr ? opPlan->GetHQ() : nullptr) {
        // Matching events are collected first and removed afterwards, so the headquarters' list is
        // not changed while it is walked. The counted references also carry each event from
        // RemoveEvent to Cancel.
        std::vector<CPtr<ScenEvent>> ending;
        for (const CPodIDPtr<ScenEvent>& entry : hq->GetEvents()) {
            ScenEvent* event = entry.Get();
            // An event that is executing is left alone, so that deleting the plan does not cancel
            // it in the middle of its run.
            if (event == nullptr || event->IsExecuting() != 0)
                continue;
            const std::int32_t type = event->GetEventType();
            if (type != ScenAbandonMissionEvent::kEventType && type != ScenCompleteMissionEvent::kEventType)
                continue;
            // The event type alone is not enough: the headquarters may have the end of another
            // mission queued as well, so the event must also name this plan.
            const auto* missionEvent = dynamic_cast<const ScenMissionEvent*>(event);
            if (missionEvent != nullptr && missionEvent->GetMissionPlan() == this)
                ending.emplace_back(event);
        }
        for (const CPtr<ScenEvent>& event : ending) {
            // ScenMissionEvent::Cancel leaves only the units the event names. This removal takes
            // the event off the headquarters' list even when neither of them is the headquarters.
            hq->RemoveEvent(event.Get());
            event->Cancel();
        }
    }

    if (ScenCrossingPoint* crossing = GetCrossingPoint()) {
        // The objective's type decides which of the crossing's lists are searched, so this step
        // must come before the objective task is deleted below.
        const ScenTask* objective = GetObjectiveTask();
        const std::int32_t type = objective != nullptr ? objective->GetType() : -1;
        const bool securing = type == TaskType::kProbe || type == TaskType::kAttack || type == TaskType::kSecureCrossing;
        const bool holding = type == TaskType::kHold || type == TaskType::kDenyCrossing;
        const bool using_ = type == TaskType::kConstructBridge;
        // A type outside the three groups gives no hint of the list, so all three are searched. An
        // Attack looks only among the crossing missions and a Hold only among the denying ones,
        // while a plan without an objective, typed -1 here, tries every list.
        const bool any = !securing && !holding && !using_;
        if ((securing || any) && crossing->ContainsCrossingMission(this))
            crossing->RemoveCrossingMission(this);
        if ((holding || any) && crossing->ContainsDenyingMission(this))
            crossing->RemoveDenyingMission(this);
        if ((using_ || any) && crossing->ContainsBridgingMission(this))
            crossing->RemoveBridgingMission(this);
    }
    if (!m_crossingList.empty())
        ReleaseCrossingList();

    DeletePlanTasks();
    // Both tasks are held by counted references from here, so the objective can still be compared
    // and tested after the mission task is deleted.
    const CPtr<ScenTask> mission(GetMissionTask());
    const CPtr<ScenTask> objective(GetObjectiveTask());
    if (mission != nullptr && mission->GetDatabase() != nullptr)
        mission->Delete();
    // The pending task may be the objective itself, which is left for the step below. It may also
    // be the mission task just deleted, which the database test keeps from being deleted twice.
    if (m_pendingMissionTask != nullptr && m_pendingMissionTask.Get() != objective.Get() &&
        m_pendingMissionTask->GetDatabase() != nullptr)
        m_pendingMissionTask->Delete();
    m_pendingMissionTask = nullptr;
    // A plan always has its objective and groups by the time it is deleted;
    // damaged data without them loses only what it has.
    if (objective != nullptr && objective->GetDatabase() != nullptr) {
        // The formation is released while the objective still exists, as SetBossTask does when it
        // is given null.
        if (objective->GetForceFormation() != nullptr)
            objective->SetForceFormation(nullptr);
        objective->Delete();
    }
    for (CPodIDPtr<ScenForceGroup>* group : {&m_coreForceGroup, &m_mainForceGroup, &m_totalForceGroup})
        if (!group->IsNull()) {
            // The member is cleared first and the deletion goes through a copy, so the plan never
            // names a deleted group. If two members share a group, the first pass deletes it, and
            // in the second the copied ID finds no object and the deletion is skipped.
            CPodIDPtr<ScenForceGroup> doomed = *group;
            group->SetNull();
            // The core and main groups may be one group.
            if (doomed.Get() != nullptr)
                doomed.DeleteObject();
        }

    // Both sides of each link are cut, but the neighbours are not joined to each other. Deleting B
    // from the chain A, B, C leaves A without a next plan and C without a previous one.
    if (ScenMissionPlan* next = GetNextPlan()) {
        next->SetPrevPlan(nullptr);
        SetNextPlan(nullptr);
    }
    if (ScenMissionPlan* prev = GetPrevPlan()) {
        prev->SetNextPlan(nullptr);
        SetPrevPlan(nullptr);
    }
    if (opPlan != nullptr && opPlan->IsDeferredPlan(this))
        opPlan->RemoveDeferredPlan(this);
    // This comes last because the steps above still use the plan as a live object. A plan without
    // a database is only unlinked.
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

ScenTask* ScenMissionPlan::GetBossTask() const
{
    return m_bossTask.Get();
}

void ScenMissionPlan::SetBossTask(ScenTask* task)
{
    if (task != nullptr) {
        m_bossTask = task;
        // This is the boss task's own list, taken by reference, so a new entry changes the task
        // and the task must be marked as well as the plan.
        auto& derived = task->GetMissionPlans();
        // The test lets the same boss task be set again without listing the plan twice.
        if (std::find(derived.begin(), derived.end(), this) == derived.end()) {
            derived.push_back(CPodIDPtr<ScenMissionPlan>(this));
            task->MarkModified();
        }
    } else {
        if (ScenTask* objective = GetObjectiveTask(); objective != nullptr && objective->GetForceFormation() != nullptr)
            objective->SetForceFormation(nullptr);
        m_bossTask.SetNull();
    }
    MarkModified();
}

ScenTask* ScenMissionPlan::GetObjectiveTask() const
{
    return m_objectiveTask.Get();
}

// Only the reference changes: the old objective is neither deleted nor told, and the new one's
// mission plan is not set here, unlike in the methods that add to the task lists.
void ScenMissionPlan::SetObjectiveTask(ScenTask* task)
{
    m_objectiveTask = task;
    MarkModified();
}

ScenTask* ScenMissionPlan::GetMissionTask() const
{
    return m_missionTask.Get();
}

void ScenMissionPlan::SetMissionTask(ScenTask* task)
{
    m_missionTask = task;
    MarkModified();
}

void ScenMissionPlan::SetStatus(std::int32_t status)
{
    m_status = status;
    MarkModified();
}

ScenOpPlan* ScenMissionPlan::GetOpPlan() const
{
    return m_opPlan.Get();
}

void ScenMissionPlan::SetOpPlan(ScenOpPlan* plan)
{
    m_opPlan = plan;
    MarkModified();
}

ScenForceGroup* ScenMissionPlan::GetCoreForceGroup() const
{
    return m_coreForceGroup.Get();
}

void ScenMissionPlan::SetCoreForceGroup(ScenForceGroup* group)
{
    m_coreForceGroup = group;
    MarkModified();
}

ScenForceGroup* ScenMissionPlan::GetMainForceGroup() const
{
    return m_mainForceGroup.Get();
}

void ScenMissionPlan::SetMainForceGroup(ScenForceGroup* group)
{
    m_mainForceGroup = group;
    MarkModified();
}

ScenForceGroup* ScenMissionPlan::GetTotalForceGroup() const
{
    return m_totalForceGroup.Get();
}

void ScenMissionPlan::SetTotalForceGroup(ScenForceGroup* group)
{
    m_totalForceGroup = group;
    MarkModified();
}

ScenRealForce* ScenMissionPlan::GetPlanSubject() const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    return group != nullptr ? group->GetHead() : nullptr;
}

FPDateTime ScenMissionPlan::GetStartTime() const
{
    const ScenTask* objective = GetObjectiveTask();
    return objective != nullptr ? objective->GetStartTime() : FPDateTime();
}

ScenMissionPlan* ScenMissionPlan::GetNextPlan() const
{
    return m_nextPlan.Get();
}

// Sets one direction only. A caller linking two plans must also call SetPrevPlan on the other, or
// the two ends disagree.
void ScenMissionPlan::SetNextPlan(ScenMissionPlan* plan)
{
    m_nextPlan = plan;
    MarkModified();
}

ScenMissionPlan* ScenMissionPlan::GetPrevPlan() const
{
    return m_prevPlan.Get();
}

void ScenMissionPlan::SetPrevPlan(ScenMissionPlan* plan)
{
    m_prevPlan = plan;
    MarkModified();
}

ScenCrossingPoint* ScenMissionPlan::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenMissionPlan::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}

void ScenMissionPlan::SetTimingRevision(std::int32_t revision)
{
    m_timingRevision = revision;
    MarkModified();
}

void ScenMissionPlan::SetPlanningRevision(std::int32_t revision)
{
    m_planningRevision = revision;
    MarkModified();
}

void ScenMissionPlan::SetChainTime(FPDateTime time)
{
    m_chainTime = time;
    MarkModified();
}

void ScenMissionPlan::SetRetimedAt(FPDateTime time)
{
    m_retimedAt = time;
    MarkModified();
}

// The count is not among the fields Serialize stores, so it does not survive saving and loading.
void ScenMissionPlan::SetWithheldTaskCount(std::int32_t count)
{
    m_withheldTaskCount = count;
    MarkModified();
}

void ScenMissionPlan::SetSituationValue(CPodFloat value)
{
    m_situationValue = value;
    MarkModified();
}

// The trial task is held by a counted reference, unlike the objective and mission tasks, which are
// held by ID. It therefore stays alive while it is pending.
void ScenMissionPlan::SetPendingMissionTask(ScenTask* task)
{
    m_pendingMissionTask = task;
}

void ScenMissionPlan::AddPlanTask(ScenTask* task)
{
    // Null and repeated tasks are turned away before anything changes, so a repeated add does not
    // mark the plan modified.
    if (task == nullptr || MissionPlanListHas(m_planTasks, task))
        return;
    m_planTasks.emplace_back(task);
    // Nothing here takes the task off the lists of a plan it belonged to before; the caller has to
    // do that.
    task->SetMissionPlan(this);
    MarkModified();
}

// The extra lists are not touched, so a task that is also listed there has to be removed from them
// separately.
void ScenMissionPlan::RemovePlanTask(const ScenTask* task)
{
    if (MissionPlanListRemove(m_planTasks, task))
        MarkModified();
}

void ScenMissionPlan::RemovePlanTaskAt(std::size_t index)
{
    if (index >= m_planTasks.size())
        return;
    m_planTasks.erase(m_planTasks.begin() + static_cast<std::ptrdiff_t>(index));
    MarkModified();
}

// Adding here does not enter the task in Plan Tasks. A task that belongs in both lists needs both
// calls.
void ScenMissionPlan::AddFirstExtraTask(ScenTask* task)
{
    if (task == nullptr || MissionPlanListHas(m_firstExtraTasks, task))
        return;
    m_firstExtraTasks.emplace_back(task);
    task->SetMissionPlan(this);
    MarkModified();
}

void ScenMissionPlan::RemoveFirstExtraTask(const ScenTask* task)
{
    if (MissionPlanListRemove(m_firstExtraTasks, task))
        MarkModified();
}

// The tasks themselves live on and keep their mission plan; DeleteFirstExtraTasks is the method
// that deletes them.
void ScenMissionPlan::ClearFirstExtraTasks()
{
    m_firstExtraTasks.clear();
    MarkModified();
}

void ScenMissionPlan::AddListedTask(ScenTask* task)
{
    if (task == nullptr || MissionPlanListHas(m_secondExtraTasks, task))
        return;
    m_secondExtraTasks.emplace_back(task);
    task->SetMissionPlan(this);
    MarkModified();
}

void ScenMissionPlan::RemoveSecondExtraTask(const ScenTask* task)
{
    if (MissionPlanListRemove(m_secondExtraTasks, task))
        MarkModified();
}

bool ScenMissionPlan::ContainsPlanTask(const ScenTask* task) const
{
    return MissionPlanListHas(m_planTasks, task);
}

// AddListedTask fills the other list: a task added through it is found by IsInSecondExtraTaskList,
// not by this method.
bool ScenMissionPlan::ContainsListedTask(const ScenTask* task) const
{
    return MissionPlanListHas(m_firstExtraTasks, task);
}

bool ScenMissionPlan::IsInSecondExtraTaskList(const ScenTask* task) const
{
    return MissionPlanListHas(m_secondExtraTasks, task);
}

bool ScenMissionPlan::IsWithheldSupportTask(const ScenTask* task) const
{
    return std::any_of(m_withheldSupportTasks.begin(), m_withheldSupportTasks.end(),
                       [task](const CPtr<ScenTask>& held) { return held.Get() == task; });
}

// There is no test for duplicates, so a task added twice needs two removals. The plan is not
// marked modified, as Serialize does not store this list.
void ScenMissionPlan::AddWithheldSupportTask(ScenTask* task)
{
    m_withheldSupportTasks.emplace_back(task);
}

void ScenMissionPlan::RemoveWithheldSupportTask(const ScenTask* task)
{
    const auto entry = std::find_if(m_withheldSupportTasks.begin(), m_withheldSupportTasks.end(),
                                    [task](const CPtr<ScenTask>& held) { return held.Get() == task; });
    if (entry != m_withheldSupportTasks.end())
        m_withheldSupportTasks.erase(entry);
}

void ScenMissionPlan::DeletePlanTasks()
{
    // The work is done on a copy, because deleting a task may change the member list during the
    // walk.
    const TaskList tasks = m_planTasks;
    // A deleted task leaves the extra lists with it.
    for (const CPodIDPtr<ScenTask>& entry : tasks) {
        // The extra lists are cleaned before the deletion, while the entry still resolves to its
        // task. Afterwards the ID would find nothing to compare with.
        MissionPlanListRemove(m_firstExtraTasks, entry.Get());
        MissionPlanListRemove(m_secondExtraTasks, entry.Get());
    }
    MissionPlanDeleteEach(tasks);
    m_planTasks.clear();
    MarkModified();
}

void ScenMissionPlan::DeleteFirstExtraTasks()
{
    const TaskList tasks = m_firstExtraTasks;
    // A task may be on both extra lists, so it leaves the second one while its reference still
    // resolves.
    for (const CPodIDPtr<ScenTask>& entry : tasks)
        MissionPlanListRemove(m_secondExtraTasks, entry.Get());
    MissionPlanDeleteEach(tasks);
    m_firstExtraTasks.clear();
    MarkModified();
}

void ScenMissionPlan::DeleteSecondExtraTasks()
{
    const TaskList tasks = m_secondExtraTasks;
    // The same step with the two extra lists exchanged.
    for (const CPodIDPtr<ScenTask>& entry : tasks)
        MissionPlanListRemove(m_firstExtraTasks, entry.Get());
    MissionPlanDeleteEach(tasks);
    m_secondExtraTasks.clear();
    MarkModified();
}

void ScenMissionPlan::SortPlanTasks()
{
    // Equal starts fall back on the object ID: an unstable sort left to
    // itself orders them differently from one library to the next, and two
    // machines in one game would part.
    std::sort(m_planTasks.begin(), m_planTasks.end(), [](const CPodIDPtr<ScenTask>& a, const CPodIDPtr<ScenTask>& b) {
        const ScenTask* left = a.Get();
        const ScenTask* right = b.Get();
        // An entry that finds no task counts as starting at the default date-time, which gives
        // damaged entries a defined place in the order.
        const FPDateTime leftStart = left != nullptr ? left->GetStartTime() : FPDateTime();
        const FPDateTime rightStart = right != nullptr ? right->GetStartTime() : FPDateTime();
        if (leftStart != rightStart)
            return leftStart < rightStart;
        // Tasks 12 and 9 with the same start come out as 9, 12, whatever order they were in
        // before.
        return a.GetObjectID() < b.GetObjectID();
    });
    MarkModified();
}

void ScenMissionPlan::ResetChangeLevels()
{
    // The setter is called only for a value other than 0, so tasks with nothing pending are left
    // untouched. Extra-list tasks are reached only if they are plan tasks too.
    const auto reset = [](ScenTask* task) {
        if (task != nullptr && task->GetPlannerValue() != 0)
            task->SetPlannerValue(0);
    };
    reset(GetMissionTask());
    for (const CPodIDPtr<ScenTask>& task : m_planTasks)
        reset(task.Get());
}

void ScenMissionPlan::SortPlanTasksByStatus()
{
    std::sort(m_planTasks.begin(), m_planTasks.end(), [](const CPodIDPtr<ScenTask>& a, const CPodIDPtr<ScenTask>& b) {
        const ScenTask* left = a.Get();
        const ScenTask* right = b.Get();
        // Completed task 4 ranks 3 and Current task 9 ranks 0, so 9 comes first although its ID is
        // higher. The ID decides only between equal ranks.
        const std::int32_t leftRank = MissionPlanTaskStatusRank(left != nullptr ? left->GetStatus() : -1);
        const std::int32_t rightRank = MissionPlanTaskStatusRank(right != nullptr ? right->GetStatus() : -1);
        if (leftRank != rightRank)
            return leftRank < rightRank;
        return a.GetObjectID() < b.GetObjectID();
    });
    // The order is part of the stored list, so sorting counts as a change. It also replaces any
    // order by start time that SortPlanTasks had set up.
    MarkModified();
}
