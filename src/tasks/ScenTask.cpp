/*
 * Holds one order for a force group: its times, waypoints, route, formation, thresholds and links
 * to other tasks. Plain setters store a value and mark the task modified, while setters of status,
 * type and plan role also keep the lists of the force's side in step, leaving and joining them
 * around the change. The waypoint setters that snap points to passable ground go on to refresh the
 * crossing point derived from the location. Serialize reads older layouts and upgrades them as it
 * goes, CopyFrom gives a task the content of another, and Delete undoes the ties before the object
 * goes.
 */
#include "tasks/ScenTask.h"

#include "allocation/PrepareRouteSearch.h"
#include "app/ScenarioDocument.h"
#include "events/ScenEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "scenario/ScenVersions.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{
const CPodClassImp<ScenTask, CPodFactoryImp<ScenTask>> s_scenTaskClass(CPodPersistent::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());

// Side tasks of the oldest files may lack a frontage or a depth.
constexpr std::int32_t kScenTaskOldSideExtent = 500;
// Used for snapping when the task has no force whose movement could be asked for.
constexpr std::int32_t kScenTaskFootMovementType = 1;
// In-Situ: each unit stays where it stands, so the location suits the unit's own movement.
constexpr std::int32_t kScenTaskInSituFormation = 10;
constexpr std::int32_t kScenTaskCrossingBridgeClass = 2;
// Handed out by GetPathSearchMode for the shortest route type; the other route types get 0.
constexpr std::int32_t kScenTaskDirectSearchMode = 2;

// Losses of the oldest files were on a finer scale; each band maps to one level of today's.
CPodFloat ScenTaskConvertOldLosses(CPodFloat old)
{
    struct Band
    {
        CPodFloat upTo;
        CPodFloat level;
    };
    // The bounds must stay in ascending order, because the first band that is not exceeded wins.
    // An old value of 0.15 passes 0.07 and 0.12, stops at 0.17 and becomes 0.5; anything above
    // 0.57 falls through to 1.
    static constexpr Band kBands[] = {{CPodFloat(0.07), CPodFloat(0.1)}, {CPodFloat(0.12), CPodFloat(0.3)},
                                      {CPodFloat(0.17), CPodFloat(0.5)}, {CPodFloat(0.22), CPodFloat(0.7)},
                                      {CPodFloat(0.57), CPodFloat(0.9)}};
    for (const Band& band : kBands)
        if (old <= band.upTo)
            return band.level;
    return CPodFloat(1);
}

// A flag byte is 0 or 1; any other byte read from a file is damage and fails
// the load (the flag reads as set meanwhile).
void ScenTaskSerializeFlag(CPodArchive& archive, std::uint8_t& flag)
{
    archive.SerializeByte(flag);
    if (archive.IsLoading() && flag > 1) {
        flag = 1;
        archive.SetFailed();
    }
}
} // namespace

// The route is made here with a pointer back to this task. Other methods call m_route without a
// null test, so it has to exist for as long as the task does.
ScenTask::ScenTask()
    : m_status(TaskStatus::kDefault), m_type(TaskType::kDefault), m_planTaskType(PlanTaskType::kDefault),
      m_authoredType(TaskType::kDefault), m_route(std::make_unique<ScenRoute>(this)),
      m_formationType(kScenFormationUnspecified), m_aggro(GetDefaultTaskAggro()), m_losses(GetDefaultTaskLosses()),
      m_moveRate(TaskMoveRate::kDefault), m_routeType(RouteType::kDefault), m_rateOfFire(RateOfFire::kDefault),
      m_restLevel(TaskRestLevel::kDefault), m_priority(GetTaskPriorityLevelValue(TaskPriorityLevel::kDefault)),
      m_taskClass(TaskClass::kDefault), m_ammo(GetDefaultTaskSupplyThreshold()),
      m_basics(GetDefaultTaskSupplyThreshold()), m_fuel(GetDefaultTaskSupplyThreshold()), m_timingFactor(1)
{
}

namespace
{
// The tasks that have the staff-support flag now, over every database of the
// program. Atomic: the interface makes and drops tasks of its own (the
// player's plans) while the simulation asks.
std::atomic<std::int32_t> s_staffLendingTasks{0};
} // namespace

// Gives back this task's share of the program-wide count. Without it, a task destroyed with the
// flag set would leave AnyLendsStaff true for the rest of the run.
ScenTask::~ScenTask()
{
    if (m_staffSupport != 0)
        s_staffLendingTasks.fetch_sub(1, std::memory_order_relaxed);
}

// The relaxed load orders no other memory and the answer can be out of date as soon as another
// thread sets a flag, so use it as a hint about the count and nothing more.
bool ScenTask::AnyLendsStaff() noexcept
{
    return s_staffLendingTasks.load(std::memory_order_relaxed) != 0;
}

void ScenTask::SetStaffSupportFlag(bool flag)
{
    // The count moves only when the flag really changes, so setting it twice adds one and the
    // single subtraction in the destructor balances it. Serialize and CopyFrom leave the flag
    // alone; code that wrote m_staffSupport directly would put the count out of step.
    if (flag != (m_staffSupport != 0))
        s_staffLendingTasks.fetch_add(flag ? 1 : -1, std::memory_order_relaxed);
    m_staffSupport = flag ? 1 : 0;
    MarkModified();
}

const CPodClass& ScenTask::GetClass() const
{
    return s_scenTaskClass;
}

namespace
{
// An event that is running right now only lets go of the task (a completion
// event clears its reference); the others are cancelled. The list empties.
template <class Event>
void ReleaseTaskEvents(ScenTask::RefVector<Event>& list)
{
    // The events to cancel are first gathered in CPtr references and the task's list is emptied
    // before the first Cancel. An event that takes itself off the task while it is cancelled then
    // meets an empty list, not one that is being walked.
    std::vector<CPtr<Event>> cancelled;
    for (const CPodIDPtr<Event>& entry : list) {
        Event* event = entry.Get();
        if (event == nullptr)
            continue;
        if (event->IsExecuting() != 0) {
            // The requires test compiles the call only for event classes whose SetTask accepts
            // null. A running event of any other class is simply dropped from the list.
            if constexpr (requires { event->SetTask(nullptr); })
                event->SetTask(nullptr);
        } else {
            cancelled.emplace_back(event);
        }
    }
    list.clear();
    for (const CPtr<Event>& event : cancelled)
        event->Cancel();
}
} // namespace

// Undoes the ties in a fixed order: side lists, events, pending orders, the task event, the force
// group and then the chain links. The deletion notice goes out after the unlinking but before the
// database drops the object, so whoever receives it still meets a whole task that no chain leads
// to.
void ScenTask::Delete()
{
    // Dropping events, the group or the database entry may release the last other reference, while
    // the lines below still use members. This one holds the task until the method returns.
    const CPtr<ScenTask> keepAlive(this);
    UnregisterFromSides();
    UnregisterFupFromSides();
    ReleaseTaskEvents(m_abandonEvents);
    ReleaseTaskEvents(m_completionEvents);
    // Pending orders that name the task keep their other boss tasks.
    const RefVector<ScenReceiveOrdersEvent> orders = m_orderEvents;
    // The loop below runs over the copy, and the member is emptied first, because RemoveBossTask
    // may come back to this task and take the event off its list.
    m_orderEvents.clear();
    for (const CPodIDPtr<ScenReceiveOrdersEvent>& entry : orders)
        if (ScenReceiveOrdersEvent* event = entry.Get())
            event->RemoveBossTask(this);
    // This has to come before the group is deleted. SetTaskEvent reaches the force through the
    // group, and without a group it could not clear that force's current event.
    if (!m_taskEvent.IsNull())
        SetTaskEvent(nullptr);
    // Every task is made with a force group of its own.
    if (!m_forceGroup.IsNull()) {
        // The member is set to null before the group goes, so that nothing called during the
        // deletion can reach the dying group through this task.
        CPodIDPtr<ScenForceGroup> group = m_forceGroup;
        m_forceGroup.SetNull();
        group.DeleteObject();
    }
    UnlinkFromChains();
    Notify(kTaskDeletedCode, nullptr);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

// One routine both loads and stores, and the order of the calls is the file format. The version
// tests decide whether a field is present at all. A new field therefore needs a version of its
// own, and a field moved or read without its test would shift everything behind it.
void ScenTask::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    const bool loading = archive.IsLoading();

    archive.SerializeIntAsByte(m_status);
    m_missionPlan.Serialize(archive);
    m_start.Serialize(archive);
    m_end.Serialize(archive);
    m_hHour.Serialize(archive);
    if (version >= ScenVersions::kScenVersionTaskStartAt) {
        m_startAt.Serialize(archive);
    } else if (version >= ScenVersions::kScenVersionTaskOptionFlags) {
        // Files in this range of versions hold a time here that the task does not keep. Passing it
        // through a local keeps the fields behind it aligned.
        FPDateTime dropped;
        dropped.Serialize(archive);
    }
    if (version >= ScenVersions::kScenVersionTaskActivation)
        m_activation.Serialize(archive);
    if (version >= ScenVersions::kScenVersionTaskOrderTimingFlag)
        ScenTaskSerializeFlag(archive, m_orderTimingFlag);
    if (version >= ScenVersions::kScenVersionTaskLinkLists) {
        m_precedingTasks.Serialize(archive);
        m_followingTasks.Serialize(archive);
    } else {
        SerializeOldTaskLinks(archive);
    }
    if (version >= ScenVersions::kScenVersionTaskLinkedTasks)
        m_linkedTasks.Serialize(archive);
    SerializeChangeLevel(archive, version);

    m_revisionTime.Serialize(archive);
    archive.SerializeInt32(m_revision);
    // Without a stored value the committed revision is taken to be the current one, so a task from
    // such a file starts with the two equal.
    if (version >= ScenVersions::kScenVersionTaskCommittedRevision)
        archive.SerializeInt32(m_committedRevision);
    else if (loading)
        m_committedRevision = m_revision;

    m_assigner.Serialize(archive);
    m_forceGroup.Serialize(archive);
    archive.SerializeIntAsByte(m_type);
    archive.SerializeIntAsByte(m_planTaskType);
    archive.SerializeIntAsByte(m_authoredType);
    ScenTaskSerializeFlag(archive, m_rebuildBridge);
    m_waypoints.Serialize(archive);
    m_auxiliaryPoint.Serialize(archive);
    m_secondPoint.Serialize(archive);
    m_thirdPoint.Serialize(archive);
    m_target.Serialize(archive);
    m_route->Serialize(archive);
    // Files older than kScenVersionTaskFormationBinding bound the formation to
    // the task here; the formation records do that themselves when they load.
    m_formation.Serialize(archive);

    archive.SerializeIntAsByte(m_formationType);
    m_formationSubGroup.Serialize(archive);
    ScenTaskSerializeFlag(archive, m_hasSubGroup);
    archive.SerializeInt32(m_frontage);
    archive.SerializeInt32(m_depth);
    archive.SerializeFloat(m_facing);
    ScenTaskSerializeFlag(archive, m_facingAuto);
    // Without the stored mark it is worked out from the facing: automatic facing with a value
    // other than 0 counts as set by hand, automatic facing with 0 does not, and with automatic
    // facing off the mark is 0.
    if (version >= ScenVersions::kScenVersionTaskFacingSetByHand)
        ScenTaskSerializeFlag(archive, m_facingSetByHand);
    else if (loading)
        m_facingSetByHand = (m_facingAuto != 0 && m_facing != CPodFloat()) ? 1 : 0;

    ScenTaskSerializeFlag(archive, m_fullFrontage);
    archive.SerializeFloat(m_aggro);
    SerializeLosses(archive, version);
    if (version < ScenVersions::kScenVersionTaskDroppedLevel) {
        CPodFloat dropped;
        archive.SerializeFloat(dropped);
    }
    archive.SerializeIntAsByte(m_moveRate);
    archive.SerializeIntAsByte(m_routeType);
    archive.SerializeIntAsByte(m_rateOfFire);
    if (version >= ScenVersions::kScenVersionTaskDoctrineLevel)
        archive.SerializeFloat(m_doctrineLevel);
    ScenTaskSerializeFlag(archive, m_directArtySupport);
    if (version >= ScenVersions::kScenVersionTaskSeizeBridges)
        ScenTaskSerializeFlag(archive, m_seizeBridges);

    m_taskEvent.Serialize(archive);
    archive.SerializeFloat(m_priority);
    if (version < ScenVersions::kScenVersionTaskDroppedPriorityCode) {
        std::int32_t dropped = 0;
        archive.SerializeInt32(dropped);
    }
    ScenTaskSerializeFlag(archive, m_supportRequest);
    m_supportDuration.Serialize(archive);
    ScenTaskSerializeFlag(archive, m_executionFlag);
    m_missionPlans.Serialize(archive);
    m_orderEvents.Serialize(archive);
    // Older files leave both lists to be rebuilt from the scenario's events.
    if (version >= ScenVersions::kScenVersionTaskEventLists) {
        m_abandonEvents.Serialize(archive);
        m_completionEvents.Serialize(archive);
    }
    archive.SerializeIntAsByte(m_taskClass);
    ScenTaskSerializeFlag(archive, m_eventStartedFlag);

    // This can only run once m_taskClass has been read. An extent of 0 by 0 becomes 500 by 500,
    // while a single missing side takes the length of the other, so 0 by 800 becomes 800 by 800.
    if (loading && version < ScenVersions::kScenVersionTaskSideExtent && m_taskClass == TaskClass::kSideTask) {
        if (m_frontage == 0 && m_depth == 0) {
            m_frontage = kScenTaskOldSideExtent;
            m_depth = kScenTaskOldSideExtent;
        } else if (m_frontage == 0) {
            m_frontage = m_depth;
        } else if (m_depth == 0) {
            m_depth = m_frontage;
        }
    }

    // For the two classes named here, an older file sets the mark to the number of waypoints, one
    // past the last index. This relies on the waypoints and the task class having been read above.
    // Tasks of other classes keep the mark they had.
    if (version >= ScenVersions::kScenVersionTaskWaypointMark)
        archive.SerializeInt32(m_waypointMark);
    else if (loading && (m_taskClass == TaskClass::kTempObjectiveTask || m_taskClass == TaskClass::kBlank))
        m_waypointMark = m_waypoints.GetSize();

    if (version >= ScenVersions::kScenVersionTaskOptionFlags) {
        ScenTaskSerializeFlag(archive, m_attack);
        ScenTaskSerializeFlag(archive, m_bypass);
        ScenTaskSerializeFlag(archive, m_stragglers);
        ScenTaskSerializeFlag(archive, m_offset);
        ScenTaskSerializeFlag(archive, m_ambush);
        ScenTaskSerializeFlag(archive, m_retakePosition);
        // This flag lies among neighbours that share one version but has a test of its own. In a
        // file without it the next flag follows at once, so the two tests must not be merged.
        if (version >= ScenVersions::kScenVersionTaskAvoidFriendlies)
            ScenTaskSerializeFlag(archive, m_avoidFriendlies);
        ScenTaskSerializeFlag(archive, m_reservedOption1);
        ScenTaskSerializeFlag(archive, m_reservedOption2);
        archive.SerializeIntAsByte(m_optionCount);
        archive.SerializeInt32(m_optionDistance);
        archive.SerializeFloat(m_optionLevel);
    }
    if (version >= ScenVersions::kScenVersionTaskDefendInPlace)
        ScenTaskSerializeFlag(archive, m_defendInPlace);
    if (version >= ScenVersions::kScenVersionTaskRestLevel)
        archive.SerializeIntAsByte(m_restLevel);
    if (version >= ScenVersions::kScenVersionTaskSupplyLevels) {
        archive.SerializeFloat(m_ammo);
        archive.SerializeFloat(m_basics);
        archive.SerializeFloat(m_fuel);
    }
    // Older files leave the crossing point and bridge class to be derived
    // from the task's type and location.
    if (version >= ScenVersions::kScenVersionTaskLinkLists) {
        m_crossingPoint.Serialize(archive);
        archive.SerializeIntAsByte(m_bridgeClass);
    }
    // Side tasks in these files carry the activation time in the H-hour field. It moves to
    // m_activation first and only then does the H-hour fall back to the start; the other way round
    // the activation time would be lost.
    if (loading && version < ScenVersions::kScenVersionTaskActivation && m_taskClass == TaskClass::kSideTask) {
        m_activation = m_hHour;
        m_hHour = m_start;
    }
    if (version >= ScenVersions::kScenVersionTaskTimingFactor)
        archive.SerializeFloat(m_timingFactor);
    if (version >= ScenVersions::kScenVersionTaskAttackPlanFlag)
        ScenTaskSerializeFlag(archive, m_attackPlanFlag);
    if (version >= ScenVersions::kScenVersionTaskSupportDuration2)
        m_supportDuration2.Serialize(archive);
    else if (loading)
        m_supportDuration2 = kDefaultSupportDuration2;
    if (version >= ScenVersions::kScenVersionTaskMainGroupTaskFlag)
        ScenTaskSerializeFlag(archive, m_mainGroupTask);

    // The check comes after the upgrades because they look at m_taskClass as the file gave it, and
    // a code put back to its default earlier could switch an upgrade on or off.
    if (loading)
        CheckLoadedCodes(archive);
}

void ScenTask::SerializeOldTaskLinks(CPodArchive& archive)
{
    // One task before and one after, where lists stand today.
    CPodIDPtr<ScenTask> preceding;
    CPodIDPtr<ScenTask> following;
    // Storing in the old layout writes the first entry of each list, or a null reference for an
    // empty list. Further entries have no place in that layout and are not written.
    if (archive.IsStoring()) {
        if (!m_precedingTasks.empty())
            preceding = m_precedingTasks.front();
        if (!m_followingTasks.empty())
            following = m_followingTasks.front();
    }
    preceding.Serialize(archive);
    following.Serialize(archive);
    if (archive.IsStoring())
        return;
    // Loading replaces both lists. A reference that resolves to no task leaves its list empty, so
    // that the tests for an empty list elsewhere still mean that there is no neighbour.
    m_precedingTasks.clear();
    m_followingTasks.clear();
    if (ScenTask* task = preceding.Get())
        m_precedingTasks.push_back(CPodIDPtr<ScenTask>(task));
    if (ScenTask* task = following.Get())
        m_followingTasks.push_back(CPodIDPtr<ScenTask>(task));
}

void ScenTask::SerializeChangeLevel(CPodArchive& archive, std::int32_t version)
{
    archive.SerializeIntAsByte(m_changeLevel);
    if (archive.IsStoring() || version >= ScenVersions::kScenVersionTaskChangeLevel)
        return;
    // Older files numbered the levels differently.
    const std::int32_t old = m_changeLevel;
    // Each older numbering has its own mapping. In the first, 8 becomes 9, 10 becomes 12 and all
    // else 0; in the next, levels above 0 move up by one, and in the last by two. An old level of
    // 3 thus ends as 0, 4 or 5 depending on the version.
    if (version >= ScenVersions::kScenVersionTaskCommittedRevision)
        m_changeLevel = old == 8 ? 9 : old == 10 ? 12 : 0;
    else if (version >= ScenVersions::kScenVersionTaskChangeLevelsShifted)
        m_changeLevel = old > 0 ? old + 1 : 0;
    else
        m_changeLevel = old > 0 ? old + 2 : 0;
}

void ScenTask::SerializeLosses(CPodArchive& archive, std::int32_t version)
{
    archive.SerializeFloat(m_losses);
    // Only loading converts. A stored value is already on the present scale, and sending it
    // through the bands again would change it.
    if (archive.IsLoading() && version < ScenVersions::kScenVersionTaskLossesScale)
        m_losses = ScenTaskConvertOldLosses(m_losses);
}

// Puts a default in place of each code that is out of range and then fails the load once for all
// of them. The replacement matters even though the load fails, because code that still touches the
// task in between then meets a value it can switch on or index with.
void ScenTask::CheckLoadedCodes(CPodArchive& archive)
{
    bool valid = true;
    auto check = [&valid](std::int32_t& code, bool inRange, std::int32_t fallback) {
        if (!inRange) {
            code = fallback;
            valid = false;
        }
    };
    check(m_status, IsValidTaskStatus(m_status), TaskStatus::kDefault);
    check(m_type, IsValidTaskType(m_type), TaskType::kDefault);
    check(m_planTaskType, IsValidPlanTaskType(m_planTaskType), PlanTaskType::kDefault);
    check(m_authoredType, IsValidTaskType(m_authoredType), TaskType::kDefault);
    check(m_moveRate, IsValidTaskMoveRate(m_moveRate), TaskMoveRate::kDefault);
    check(m_routeType, IsValidRouteType(m_routeType), RouteType::kDefault);
    check(m_rateOfFire, IsValidRateOfFire(m_rateOfFire), RateOfFire::kDefault);
    check(m_restLevel, IsValidTaskRestLevel(m_restLevel), TaskRestLevel::kDefault);
    check(m_taskClass, IsValidTaskClass(m_taskClass), TaskClass::kDefault);
    check(m_formationType, IsInValueSet(m_formationType, kScenFormationTypeCount), kScenFormationUnspecified);
    check(m_bridgeClass, m_bridgeClass >= 0 && m_bridgeClass < ScenCrossingPoint::kClassCount, 0);
    if (!valid)
        archive.SetFailed();
}

// Only current and future tasks belong in the side lists. The new status is stored before anything
// is registered, because registration reads it back and would turn down a task that still looked
// finished.
void ScenTask::SetStatus(std::int32_t status)
{
    m_status = status;
    if (status == TaskStatus::kCurrent || status == TaskStatus::kFuture) {
        RegisterWithSide();
        RegisterFupWithSide();
    } else {
        UnregisterFromSides();
        UnregisterFupFromSides();
    }
    MarkModified();
}

// The task leaves the side lists before the type changes and comes back under the new one. Without
// the first step, an attack turned into a move would stay among the side's offensive tasks. The
// crossing is refreshed after that, as it depends on the new type.
void ScenTask::SetType(std::int32_t type)
{
    UnregisterFromSides();
    UnregisterFupFromSides();
    m_type = type;
    // In the editor the type set is also the authored one. Outside it, m_authoredType is left
    // alone and can differ from the type the task has now.
    if (CurrentDocumentIsEditor())
        m_authoredType = type;
    RegisterWithSide();
    RegisterFupWithSide();
    RefreshCrossing();
    MarkModified();
}

// Of the side lists, only the one for FupReorg tasks depends on the plan role, so the offensive
// and delay lists need no change here.
void ScenTask::SetPlanTaskType(std::int32_t planTaskType)
{
    UnregisterFupFromSides();
    m_planTaskType = planTaskType;
    RegisterFupWithSide();
    MarkModified();
}

void ScenTask::SetAuthoredType(std::int32_t type)
{
    m_authoredType = type;
    MarkModified();
}

void ScenTask::SetTaskClass(std::int32_t taskClass)
{
    m_taskClass = taskClass;
    MarkModified();
}

void ScenTask::SetPlannerValue(std::int32_t changeLevel)
{
    m_changeLevel = changeLevel;
    MarkModified();
}

void ScenTask::SetTimestamp(FPDateTime time)
{
    m_revisionTime = time;
    MarkModified();
}

// Unlike the overload above, this one counts a new revision. From revision 4 with 4 committed, it
// leads to 5 and 5, or to 5 and 4 when keepCommitted is true, which leaves the difference visible
// to whoever compares the two.
void ScenTask::SetTimestamp(FPDateTime time, bool keepCommitted)
{
    m_revisionTime = time;
    ++m_revision;
    if (!keepCommitted)
        m_committedRevision = m_revision;
    MarkModified();
}

// The level is never lowered, and some pairs combine instead of the higher one winning: 5 raised
// by 6 gives 7, and 6 or 7 raised by 8 gives 9. Any other rise takes the new level as it is, so 5
// raised by 8 is 8.
void ScenTask::RaisePlannerValue(std::int32_t level)
{
    const std::int32_t current = m_changeLevel;
    if (current >= level)
        return;
    if (current == 5 && level == 6)
        m_changeLevel = 7;
    else if ((current == 6 || current == 7) && level == 8)
        m_changeLevel = 9;
    else
        m_changeLevel = level;
    MarkModified();
}

void ScenTask::SetRevision(std::int32_t revision)
{
    m_revision = revision;
    MarkModified();
}

void ScenTask::SetCommittedRevision(std::int32_t revision)
{
    m_committedRevision = revision;
    MarkModified();
}

void ScenTask::SetStart(FPDateTime time)
{
    m_start = time;
    MarkModified();
}

void ScenTask::SetEnd(FPDateTime time)
{
    m_end = time;
    MarkModified();
}

void ScenTask::SetHHour(FPDateTime time)
{
    m_hHour = time;
    MarkModified();
}

void ScenTask::SetStartAtTime(FPDateTime time)
{
    m_startAt = time;
    MarkModified();
}

void ScenTask::SetActivationTime(FPDateTime time)
{
    m_activation = time;
    MarkModified();
}

void ScenTask::SetOrderTimingFlag(bool flag)
{
    m_orderTimingFlag = flag ? 1 : 0;
    MarkModified();
}

ScenMissionPlan* ScenTask::GetMissionPlan() const
{
    return m_missionPlan.Get();
}

void ScenTask::SetMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlan = plan;
    MarkModified();
}

ScenRealForce* ScenTask::GetAssigner() const
{
    return m_assigner.Get();
}

void ScenTask::SetAssigner(ScenRealForce* assigner)
{
    m_assigner = assigner;
    MarkModified();
}

ScenForceGroup* ScenTask::GetForceGroup() const
{
    return m_forceGroup.Get();
}

void ScenTask::SetForceGroup(ScenForceGroup* group)
{
    m_forceGroup = group;
    MarkModified();
}

// The task keeps no force of its own. It is the head of the force group, so a task without a
// group, or with a group that has no head, gives null.
ScenRealForce* ScenTask::GetForce() const
{
    const ScenForceGroup* group = GetForceGroup();
    return group != nullptr ? group->GetHead() : nullptr;
}

// The change goes into the group, where GetForce looks for it, and null empties the group. With no
// group the force is not remembered anywhere, so the group has to be set first.
void ScenTask::SetForce(ScenRealForce* force)
{
    if (ScenForceGroup* group = GetForceGroup()) {
        if (force != nullptr)
            group->SetRootForce(force);
        else
            group->Clear();
    }
    MarkModified();
}

ScenEvent* ScenTask::GetTaskEvent() const
{
    return m_taskEvent.Get();
}

void ScenTask::SetTaskEvent(ScenEvent* event)
{
    m_taskEvent = event;
    MarkModified();
    // A task that no longer has an event leaves its force without one too,
    // while it is that force's task.
    if (event == nullptr)
        if (ScenRealForce* force = GetForce(); force != nullptr && force->GetTask() == this)
            force->SetCurrentEvent(nullptr);
}

void ScenTask::SetEventStartedFlag(bool flag)
{
    m_eventStartedFlag = flag ? 1 : 0;
    MarkModified();
}

void ScenTask::SetPlayerOrderNumber(std::int32_t number)
{
    m_playerOrderNumber = number;
    MarkModified();
}

// The last waypoint is the task's location and those before it lie on the way there. Without
// waypoints the answer is FPNullPoint, which callers have to tell apart from a real place.
ScenTask::Point ScenTask::GetLocation() const
{
    return m_waypoints.empty() ? FPNullPoint : m_waypoints[m_waypoints.GetSize() - 1];
}

ScenTask::Point ScenTask::GetFirstWaypoint() const
{
    return m_waypoints.empty() ? FPNullPoint : m_waypoints[0];
}

ScenTask::Point ScenTask::GetWaypoint(std::int32_t index) const
{
    return index >= 0 && index < m_waypoints.GetSize() ? m_waypoints[index] : FPNullPoint;
}

// Gives the first waypoint that is exactly equal, or -1. If a point occurs twice, removing or
// replacing by value therefore acts on the earlier one.
std::int32_t ScenTask::FindWaypointIndex(const Point& point) const
{
    for (std::int32_t index = 0; index < m_waypoints.GetSize(); ++index)
        if (m_waypoints[index] == point)
            return index;
    return -1;
}

// Chooses the kind of movement whose passable ground a point has to suit. For the final location
// in formation 10 it is the force's own type, provided the force has an establishment; otherwise
// the group as a whole decides, which also holds for points on the way.
std::int32_t ScenTask::GetSnapMovementType(bool forLocation) const
{
    ScenRealForce* force = GetForce();
    if (force == nullptr)
        return kScenTaskFootMovementType;
    if (forLocation && m_formationType == kScenTaskInSituFormation && force->GetEstab() != nullptr)
        return force->GetMoveType();
    return GetRouteMovementType(GetForceGroup());
}

void ScenTask::Snap(Point& point, bool forLocation) const
{
    // Fire tasks aim at the point itself, wherever it lies.
    if (m_type == TaskType::kBombard || m_type == TaskType::kFire)
        return;
    // Without a terrain table the point stays as it was given. The null point is left alone as
    // well, since snapping it would turn "no location" into a real cell.
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain != nullptr && point != FPNullPoint)
        SnapToPassableCell(*terrain, point, GetSnapMovementType(forLocation), 0);
}

// A list of several waypoints is dropped, so that the new location is the only point left. With
// one waypoint or none, SetLastWaypoint overwrites or adds it without the need to clear.
void ScenTask::SetLocation(const Point& point)
{
    if (m_waypoints.GetSize() > 1)
        m_waypoints.clear();
    SetLastWaypoint(point);
}

void ScenTask::SetLastWaypoint(const Point& point)
{
    if (m_waypoints.empty())
        m_waypoints.push_back(point);
    else if (m_waypoints[m_waypoints.GetSize() - 1] != point)
        m_waypoints[m_waypoints.GetSize() - 1] = point;
    // The point is snapped even when it has not changed, so that one set under another type,
    // formation or force is brought onto ground that suits the present one.
    Snap(m_waypoints[m_waypoints.GetSize() - 1], true);
    RefreshCrossing();
    MarkModified();
}

void ScenTask::AddWaypoint(const Point& point)
{
    m_waypoints.push_back(point);
    // The point is snapped as one on the way, although it is now the last and so the location. The
    // own-movement rule for formation 10 applies only to points set through SetLastWaypoint.
    Snap(m_waypoints[m_waypoints.GetSize() - 1], false);
    RefreshCrossing();
    MarkModified();
}

void ScenTask::SetWaypoint(const Point& point, std::int32_t index)
{
    if (index < 0 || index >= m_waypoints.GetSize())
        return;
    // An equal point is neither written nor snapped again. The refresh and the modified mark below
    // happen all the same.
    if (m_waypoints[index] != point) {
        m_waypoints[index] = point;
        Snap(m_waypoints[index], false);
    }
    RefreshCrossing();
    MarkModified();
}

void ScenTask::SetWaypoints(const CPodVector<Point>& waypoints)
{
    // The argument must be a list other than m_waypoints, which is emptied before the first point
    // is read. The loop takes each point by value, so snapping does not alter the caller's list.
    m_waypoints.clear();
    for (Point point : waypoints) {
        Snap(point, false);
        m_waypoints.push_back(point);
    }
    RefreshCrossing();
    MarkModified();
}

void ScenTask::RemoveWaypoint(std::int32_t index)
{
    if (index < 0 || index >= m_waypoints.GetSize())
        return;
    m_waypoints.erase(m_waypoints.begin() + index);
    RefreshCrossing();
    MarkModified();
}

void ScenTask::RemoveWaypointEqualTo(const Point& point)
{
    const std::int32_t index = FindWaypointIndex(point);
    if (index < 0) {
        RefreshCrossing();
        return;
    }
    RemoveWaypoint(index);
}

bool ScenTask::ReplaceWaypoint(const Point& point, const Point& newPoint)
{
    const std::int32_t index = FindWaypointIndex(point);
    if (index < 0)
        return false;
    SetWaypoint(newPoint, index);
    return true;
}

// Takes the points exactly as they are. Unlike SetWaypoints it neither snaps them nor refreshes
// the crossing point, so a caller that needs either has to see to it.
void ScenTask::AssignWaypoints(const CPodVector<Point>& waypoints)
{
    m_waypoints = waypoints;
    MarkModified();
}

void ScenTask::CopyWaypointsTo(CPodVector<Point>& out) const
{
    out = m_waypoints;
}

// Derives the crossing point and bridge class from the type and the last waypoint, so it has to
// run after a change of either. Tasks of other types end with null and 0. A crossing task gets
// class 2 even when no crossing is found, for example while it has no waypoint.
void ScenTask::RefreshCrossing()
{
    const bool crossingTask =
        m_type == TaskType::kSecureCrossing || m_type == TaskType::kConstructBridge || m_type == TaskType::kDenyCrossing;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenCrossingPoint* crossing = nullptr;
    if (crossingTask && scenario != nullptr && !m_waypoints.empty())
        crossing = scenario->FindNearestCrossingPoint(GetLocation());
    const std::int32_t bridgeClass = crossingTask ? kScenTaskCrossingBridgeClass : 0;
    // Both are stored: a refresh that changes either must reach the next save
    // even when no other change of the task follows it.
    if (m_crossingPoint == crossing && m_bridgeClass == bridgeClass)
        return;
    m_crossingPoint = crossing;
    m_bridgeClass = bridgeClass;
    MarkModified();
}

// ----- H-hour -----

bool ScenTask::IsHHourAhead() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // The H-hour has to be more than a full minute away: at 10:00 an H-hour of 10:01 no longer
    // counts as ahead, while 10:02 does.
    return scenario != nullptr && HasHHour() && m_hHour > scenario->GetCurrentTime() + FPDuration::FromMinutes(1);
}

// An H-hour after the end of the task is not waited for, since the task would be over before it
// came.
bool ScenTask::IsWaitingForHHour() const
{
    return IsHHourAhead() && m_hHour <= m_end;
}

// The task's own start serves as the H-hour unless all the conditions hold: an attack or probe
// with some length, and another task still waiting for its H-hour. The value taken over is kept
// between one minute after the start and the end. For a task from 10:00 to 12:00, an H-hour of
// 13:00 becomes 12:00 and one of 9:30 becomes 10:01.
void ScenTask::AdoptHHourFrom(const ScenTask& other)
{
    FPDateTime hHour = m_start;
    if (other.HasHHour() && (m_type == TaskType::kAttack || m_type == TaskType::kProbe) &&
        other.IsWaitingForHHour() && m_start != m_end) {
        const FPDateTime lowest = m_start + FPDuration::FromMinutes(1);
        hHour = other.GetHHour();
        if (hHour < lowest)
            hHour = lowest;
        else if (hHour > m_end)
            hHour = m_end;
    }
    SetHHour(hHour);
}

bool ScenTask::IsAttackPlanRole(std::int32_t planTaskType) noexcept
{
    constexpr std::int32_t kLastAttackRole = 11;
    constexpr std::int32_t kIndependentAdvanceToReserve = 34;
    // The test relies on the attack roles having consecutive numbers from 1 to 11. A role added or
    // renumbered would silently change the answer, as would a change to 34, which stands apart.
    return (planTaskType >= 1 && planTaskType <= kLastAttackRole) || planTaskType == kIndependentAdvanceToReserve;
}

// ----- Route link -----

void ScenTask::PlanRoute()
{
    // Turns the route type into a threat weight and a covered mark. Quickest gives 0 and 0,
    // covered 0 and 1, safest 1 and 1, avoidance and unspecified 1 and 0. In the last three types
    // a depot raises the weight to 3 and a firebase to 2. The shortest route uses neither value
    // and has a planning call of its own.
    if (m_routeType == RouteType::kShortest) {
        m_route->PlanShortestRoute();
        return;
    }
    CPodFloat weight(1);
    std::int32_t covered = 0;
    switch (m_routeType) {
    case RouteType::kQuickest:
        weight = CPodFloat();
        break;
    case RouteType::kCovered:
        weight = CPodFloat();
        covered = 1;
        break;
    case RouteType::kAvoidance:
    case RouteType::kUnspecified:
    case RouteType::kSafest:
        weight = m_planTaskType == PlanTaskType::kDepot      ? CPodFloat(3)
                 : m_planTaskType == PlanTaskType::kFirebase ? CPodFloat(2)
                                                             : CPodFloat(1);
        covered = m_routeType == RouteType::kSafest ? 1 : 0;
        break;
    default:
        break;
    }
    m_route->PlanRoute(weight, covered);
}

void ScenTask::PlanRouteWith(CPodFloat threatWeight, std::int32_t covered)
{
    m_route->PlanRoute(threatWeight, covered);
}

std::int32_t ScenTask::GetPathSearchMode(std::int32_t routeType)
{
    return routeType == RouteType::kShortest ? kScenTaskDirectSearchMode : 0;
}

void ScenTask::UpdateRoute(bool skip)
{
    m_route->RefreshEvaluation(skip);
}

void ScenTask::GetEvaluatedRoute(FPRouteOutput& out, bool skip)
{
    m_route->GetEvaluatedRoute(out, skip);
}

void ScenTask::SetRoute(const FPRouteOutput& route)
{
    m_route->SetRoute(route);
    MarkModified();
}

void ScenTask::ResetRoute()
{
    if (m_route->HasRoute())
        m_route->Reset();
}

// The loop does not stop at the first match, so of several following tasks with this force the
// last one is returned. With null as the force, it matches following tasks that have none.
ScenTask* ScenTask::FindFollowingTaskOfForce(const ScenRealForce* force) const
{
    ScenTask* found = nullptr;
    for (const CPodIDPtr<ScenTask>& entry : m_followingTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetForce() == force)
            found = task;
    return found;
}

bool ScenTask::HasRoute() const
{
    return m_route->HasRoute();
}

const CPodVector<ScenTask::Point>& ScenTask::GetRoutePoints() const
{
    return m_route->GetRoute().GetPoints();
}

// The index belongs to the evaluated route, so the evaluation is refreshed before it is read; this
// is why the method cannot be const. Without a route there is nothing to evaluate and kNoIndex is
// returned.
std::int32_t ScenTask::GetFormationStartIndex()
{
    if (!m_route->HasRoute())
        return FPRouteOutput::kNoIndex;
    return m_route->RefreshEvaluation(false).GetFormationStartIndex();
}

bool ScenTask::IsForceAtLocation() const
{
    return m_route->IsForceAtTaskLocation();
}

bool ScenTask::IsForceOnRoute() const
{
    return m_route->IsForceOnRoute();
}

void ScenTask::CommitMoveStep()
{
    m_route->CommitStep();
}

void ScenTask::SetHoldIndex(const ScenTask& other, const Point& point)
{
    m_route->SetHoldIndex(other, point);
}

std::int32_t ScenTask::GetRouteResultCode() const
{
    return m_route->GetResultCode();
}

std::int32_t ScenTask::GetProgressIndex() const
{
    return m_route->GetProgressIndex();
}

ScenTask::Point ScenTask::GetPointAtProgress() const
{
    return m_route->GetPointAtProgress();
}

ScenTask::Point ScenTask::GetStepPosition() const
{
    return m_route->GetStepPosition();
}

CPodFloat ScenTask::GetStepFacing() const
{
    return m_route->GetStepFacing();
}

CPodFloat ScenTask::GetStepSpeed() const
{
    return m_route->GetStepSpeed();
}

CPodFloat ScenTask::GetFinalHeading() const
{
    return m_route->GetFinalHeading();
}

// A delay begins at the first point of its evaluated route or, while no route is planned, at its
// first waypoint. For any other type the answer is FPNullPoint, as it is for a delay with neither
// route nor waypoints.
ScenTask::Point ScenTask::GetDelayStartPoint()
{
    if (m_type != TaskType::kDelay)
        return FPNullPoint;
    if (m_route->HasRoute())
        return m_route->RefreshEvaluation(true).GetPoints()[0];
    return GetFirstWaypoint();
}

ScenForceFormation* ScenTask::GetForceFormation() const
{
    return m_formation.Get();
}

void ScenTask::SetForceFormation(ScenForceFormation* formation)
{
    m_formation = formation;
    MarkModified();
}

ScenFormationSubGroup* ScenTask::GetFormationSubGroup() const
{
    return m_formationSubGroup.Get();
}

// Setting a sub-group raises m_hasSubGroup, but setting null leaves the flag as it was. A caller
// that wants the flag down as well has to call SetHasFormationSubGroup.
void ScenTask::SetFormationSubGroup(ScenFormationSubGroup* subGroup)
{
    m_formationSubGroup = subGroup;
    if (subGroup != nullptr) {
        m_hasSubGroup = 1;
        // Deleting the sub-group must now look for the tasks naming it.
        subGroup->NoteTaskBound();
    }
    MarkModified();
}

void ScenTask::SetHasFormationSubGroup(bool flag)
{
    m_hasSubGroup = flag ? 1 : 0;
    MarkModified();
}

void ScenTask::SetAuxiliaryPoint(Point point)
{
    m_auxiliaryPoint = point;
    MarkModified();
}

void ScenTask::SetSecondPoint(Point point)
{
    m_secondPoint = point;
    MarkModified();
}

void ScenTask::SetThirdPoint(Point point)
{
    m_thirdPoint = point;
    MarkModified();
}

CPodPersistent* ScenTask::GetTarget() const
{
    return m_target.Get();
}

void ScenTask::SetTarget(CPodPersistent* target)
{
    if (m_target == target)
        return;
    m_target = target;
    MarkModified();
}

void ScenTask::SetWaypointMark(std::int32_t mark)
{
    m_waypointMark = mark;
    MarkModified();
}

void ScenTask::SetRebuildBridge(bool flag)
{
    m_rebuildBridge = flag ? 1 : 0;
    MarkModified();
}

ScenCrossingPoint* ScenTask::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenTask::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}

void ScenTask::SetBridgeClass(std::int32_t bridgeClass)
{
    m_bridgeClass = bridgeClass;
    MarkModified();
}

void ScenTask::SetFormationType(std::int32_t formationType)
{
    m_formationType = formationType;
    MarkModified();
}

void ScenTask::SetFrontage(std::int32_t metres)
{
    m_frontage = metres;
    MarkModified();
}

void ScenTask::SetDepth(std::int32_t metres)
{
    m_depth = metres;
    MarkModified();
}

std::int32_t ScenTask::GetRadius() const noexcept
{
    // This is half the mean of the two sides: 600 by 400 gives 1000 / 4 = 250. The sum is taken in
    // 64 bits so that two large extents cannot overflow before the division.
    return static_cast<std::int32_t>((std::int64_t{m_frontage} + m_depth) / 4);
}

void ScenTask::GetAreaGridPoints(std::vector<Point>& out) const
{
    // The output is emptied before the tests, so a caller never keeps points from an earlier call
    // when there is no terrain table or no location.
    out.clear();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || m_waypoints.empty())
        return;
    // The call takes half extents around the location, so a frontage of 1000 is passed as 500.
    terrain->GetGridPointsInRect(GetLocation(), m_frontage / 2, m_depth / 2, out);
}

void ScenTask::SetFacing(CPodFloat facing)
{
    m_facing = facing;
    // A value given while automatic facing is on overrides it, and the mark records that. With
    // automatic facing off there is nothing to override and the mark stays as it is.
    if (m_facingAuto != 0)
        m_facingSetByHand = 1;
    MarkModified();
}

// Switching in either direction clears the set-by-hand mark. To have automatic facing on together
// with a facing set by hand, call this first and SetFacing afterwards.
void ScenTask::SetFacingAuto(bool automatic)
{
    m_facingAuto = automatic ? 1 : 0;
    m_facingSetByHand = 0;
    MarkModified();
}

void ScenTask::SetFacingSetByHand(bool flag)
{
    m_facingSetByHand = flag ? 1 : 0;
    MarkModified();
}

void ScenTask::SetFormationFlag(bool fullFrontage)
{
    m_fullFrontage = fullFrontage ? 1 : 0;
    MarkModified();
}

void ScenTask::SetAggro(CPodFloat level)
{
    m_aggro = level;
    MarkModified();
}

void ScenTask::SetLosses(CPodFloat level)
{
    m_losses = level;
    MarkModified();
}

void ScenTask::SetAmmoLevel(CPodFloat level)
{
    m_ammo = level;
    MarkModified();
}

void ScenTask::SetBasicsLevel(CPodFloat level)
{
    m_basics = level;
    MarkModified();
}

void ScenTask::SetFuelLevel(CPodFloat level)
{
    m_fuel = level;
    MarkModified();
}

void ScenTask::SetMoveRate(std::int32_t rate)
{
    m_moveRate = rate;
    MarkModified();
}

void ScenTask::SetRouteType(std::int32_t routeType)
{
    m_routeType = routeType;
    MarkModified();
}

void ScenTask::SetROF(std::int32_t rateOfFire)
{
    m_rateOfFire = rateOfFire;
    MarkModified();
}

void ScenTask::SetDoctrineLevel(CPodFloat level)
{
    m_doctrineLevel = level;
    MarkModified();
}

void ScenTask::SetRestLevel(std::int32_t restLevel)
{
    m_restLevel = restLevel;
    MarkModified();
}

void ScenTask::SetPriority(CPodFloat priority)
{
    m_priority = priority;
    MarkModified();
}

void ScenTask::SetTimingFactor(CPodFloat factor)
{
    m_timingFactor = factor;
    MarkModified();
}

// Writes out one setter for each flag. Storing exactly 0 or 1 matters, since ScenTaskSerializeFlag
// fails a load on any other byte. A flag whose change has further effects, such as the
// staff-support flag with its count, needs a setter written by hand.
#define SCEN_TASK_FLAG_SETTER(Name, member)                                                                          \
    void ScenTask::Name(bool flag)                                                                                   \
    {                                                                                                                \
        member = flag ? 1 : 0;                                                                                       \
        MarkModified();                                                                                              \
    }
SCEN_TASK_FLAG_SETTER(SetDirectArtySupportFlag, m_directArtySupport)
SCEN_TASK_FLAG_SETTER(SetSeizeBridgesFlag, m_seizeBridges)
SCEN_TASK_FLAG_SETTER(SetAttackFlag, m_attack)
SCEN_TASK_FLAG_SETTER(SetBypassFlag, m_bypass)
SCEN_TASK_FLAG_SETTER(SetStragglersFlag, m_stragglers)
SCEN_TASK_FLAG_SETTER(SetOffsetFlag, m_offset)
SCEN_TASK_FLAG_SETTER(SetAmbushFlag, m_ambush)
SCEN_TASK_FLAG_SETTER(SetDefendInPlaceFlag, m_defendInPlace)
SCEN_TASK_FLAG_SETTER(SetRetakePositionFlag, m_retakePosition)
SCEN_TASK_FLAG_SETTER(SetAvoidFriendliesFlag, m_avoidFriendlies)
SCEN_TASK_FLAG_SETTER(SetReservedOptionFlag1, m_reservedOption1)
SCEN_TASK_FLAG_SETTER(SetReservedOptionFlag2, m_reservedOption2)
SCEN_TASK_FLAG_SETTER(SetSupportRequestFlag, m_supportRequest)
SCEN_TASK_FLAG_SETTER(SetExecutionFlag, m_executionFlag)
SCEN_TASK_FLAG_SETTER(SetAttackPlanFlag, m_attackPlanFlag)
SCEN_TASK_FLAG_SETTER(SetMainGroupTaskFlag, m_mainGroupTask)
#undef SCEN_TASK_FLAG_SETTER

void ScenTask::SetOptionCount(std::int32_t count)
{
    m_optionCount = count;
    MarkModified();
}

void ScenTask::SetOptionDistance(std::int32_t distance)
{
    m_optionDistance = distance;
    MarkModified();
}

void ScenTask::SetOptionLevel(CPodFloat level)
{
    m_optionLevel = level;
    MarkModified();
}

void ScenTask::SetSupportDuration(FPDuration duration)
{
    m_supportDuration = duration;
    MarkModified();
}

void ScenTask::SetSupportDuration2(FPDuration duration)
{
    m_supportDuration2 = duration;
    MarkModified();
}

// The members are assigned directly, without their setters, because CopyOptionsFrom at the end
// marks the task modified for all of them at once.
void ScenTask::CopyThresholdsFrom(const ScenTask& source, bool defendRetakesPositionByDefault)
{
    m_aggro = source.m_aggro;
    m_losses = source.m_losses;
    m_ammo = source.m_ammo;
    m_basics = source.m_basics;
    m_fuel = source.m_fuel;
    m_moveRate = source.m_moveRate;
    m_rateOfFire = source.m_rateOfFire;
    CopyOptionsFrom(source, defendRetakesPositionByDefault);
}

void ScenTask::CopyOptionsFrom(const ScenTask& source, bool defendRetakesPositionByDefault)
{
    m_directArtySupport = source.m_directArtySupport;
    m_seizeBridges = source.m_seizeBridges;
    m_attack = source.m_attack;
    m_bypass = source.m_bypass;
    m_stragglers = source.m_stragglers;
    m_offset = source.m_offset;
    m_ambush = source.m_ambush;
    m_defendInPlace = source.m_defendInPlace;
    // Serialize does not write this option, so it exists only in memory and a copy is the way it
    // passes from task to task.
    m_unarchivedOption = source.m_unarchivedOption;
    m_avoidFriendlies = source.m_avoidFriendlies;
    m_reservedOption1 = source.m_reservedOption1;
    m_reservedOption2 = source.m_reservedOption2;
    // A defence that takes its options from a task of another type gets the caller's default here,
    // not the source's value. The test reads m_type, so this task's type has to be set before the
    // options are copied.
    if (m_type == TaskType::kDefend && source.m_type != TaskType::kDefend)
        m_retakePosition = defendRetakesPositionByDefault ? 1 : 0;
    else
        m_retakePosition = source.m_retakePosition;
    m_optionCount = source.m_optionCount;
    m_optionDistance = source.m_optionDistance;
    m_optionLevel = source.m_optionLevel;
    m_restLevel = source.m_restLevel;
    MarkModified();
}

// ----- Chains and links -----

namespace
{
// The plan role of a defence the planners found unreachable.
constexpr std::int32_t kUnreachableDefendRole = 31;
using TaskRefs = ScenTask::RefVector<ScenTask>;

bool RefsHold(const TaskRefs& list, const ScenTask* task)
{
    for (const CPodIDPtr<ScenTask>& entry : list)
        if (entry == task)
            return true;
    return false;
}

// Only the first equal entry goes, as a list holds a task once.
bool RefsRemove(TaskRefs& list, const ScenTask* task)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == task) {
            list.erase(it);
            return true;
        }
    return false;
}

// Adds to the output without clearing it and leaves out null references and tasks already there.
// Several lists can therefore be gathered into one by repeated calls, and the first appearance
// decides the order.
void CollectRefs(const TaskRefs& list, std::vector<ScenTask*>& out)
{
    for (const CPodIDPtr<ScenTask>& entry : list)
        if (ScenTask* task = entry.Get(); task != nullptr && std::find(out.begin(), out.end(), task) == out.end())
            out.push_back(task);
}

bool Holds(const std::vector<ScenTask*>& tasks, const ScenTask* task)
{
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

// Looks at the front entry alone. If that one resolves to no task the answer is null, even when a
// later entry would give one.
ScenTask* FirstOf(const TaskRefs& list)
{
    return list.empty() ? nullptr : list.front().Get();
}
} // namespace

// Writes one side of the link only, as do the two methods below, and does not look for duplicates.
// The other task needs its own entry pointing back, and callers that may meet a task twice should
// use the methods that take a vector.
void ScenTask::AddPrecedingTask(ScenTask* task)
{
    m_precedingTasks.emplace_back(task);
    MarkModified();
}

void ScenTask::AddFollowingTask(ScenTask* task)
{
    m_followingTasks.emplace_back(task);
    MarkModified();
}

void ScenTask::AddLinkedTask(ScenTask* task)
{
    m_linkedTasks.emplace_back(task);
    MarkModified();
}

bool ScenTask::HasPrecedingTask(const ScenTask* task) const
{
    return RefsHold(m_precedingTasks, task);
}

bool ScenTask::HasFollowingTask(const ScenTask* task) const
{
    return RefsHold(m_followingTasks, task);
}

bool ScenTask::HasLinkedTask(const ScenTask* task) const
{
    return RefsHold(m_linkedTasks, task);
}

void ScenTask::RemovePrecedingTask(const ScenTask* task)
{
    RefsRemove(m_precedingTasks, task);
    MarkModified();
}

void ScenTask::RemoveFollowingTask(const ScenTask* task)
{
    RefsRemove(m_followingTasks, task);
    MarkModified();
}

void ScenTask::RemoveLinkedTask(const ScenTask* task)
{
    RefsRemove(m_linkedTasks, task);
    MarkModified();
}

// Writes this task into the lists of the others and leaves its own list alone. Together with
// AddFollowingTasks on the same vector it makes the link complete in both directions.
void ScenTask::AddAsPrecedingOf(const std::vector<ScenTask*>& tasks)
{
    for (ScenTask* task : tasks)
        if (task != nullptr && task != this && !task->HasPrecedingTask(this))
            task->AddPrecedingTask(this);
}

void ScenTask::AddAsFollowingOf(const std::vector<ScenTask*>& tasks)
{
    for (ScenTask* task : tasks)
        if (task != nullptr && task != this && !task->HasFollowingTask(this))
            task->AddFollowingTask(this);
}

void ScenTask::AddAsLinkedOf(const std::vector<ScenTask*>& tasks)
{
    for (ScenTask* task : tasks)
        if (task != nullptr && task != this && !task->HasLinkedTask(this))
            task->AddLinkedTask(this);
}

void ScenTask::AddPrecedingTasks(const std::vector<ScenTask*>& tasks)
{
    for (ScenTask* task : tasks)
        if (task != nullptr && task != this && !HasPrecedingTask(task))
            AddPrecedingTask(task);
}

void ScenTask::AddFollowingTasks(const std::vector<ScenTask*>& tasks)
{
    for (ScenTask* task : tasks)
        if (task != nullptr && !HasFollowingTask(task))
            AddFollowingTask(task);
}

void ScenTask::AddLinkedTasks(const std::vector<ScenTask*>& tasks)
{
    for (ScenTask* task : tasks)
        if (task != nullptr && !HasLinkedTask(task))
            AddLinkedTask(task);
}

void ScenTask::CollectPrecedingTasks(std::vector<ScenTask*>& out) const
{
    CollectRefs(m_precedingTasks, out);
}

void ScenTask::CollectFollowingTasks(std::vector<ScenTask*>& out) const
{
    CollectRefs(m_followingTasks, out);
}

void ScenTask::CollectLinkedTasks(std::vector<ScenTask*>& out) const
{
    CollectRefs(m_linkedTasks, out);
}

ScenTask* ScenTask::GetFirstPrecedingTask() const
{
    return FirstOf(m_precedingTasks);
}

ScenTask* ScenTask::GetFirstFollowingTask() const
{
    return FirstOf(m_followingTasks);
}

bool ScenTask::HasTaskLinks() const noexcept
{
    return !m_precedingTasks.empty() || !m_followingTasks.empty() || !m_linkedTasks.empty();
}

// Gathers the ends of the chains that start here, meaning tasks reached through following links
// that have none themselves. This task is not added even if nothing follows it, so the output can
// come back unchanged.
void ScenTask::CollectLastTasks(std::vector<ScenTask*>& out) const
{
    // An explicit stack keeps a long chain off the call stack, and the
    // visited list ends a cycle.
    std::vector<const ScenTask*> visited{this};
    std::vector<std::pair<const ScenTask*, std::size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        // Both names are references into the top element of the stack. The index is moved on
        // before the descent, so the walk later resumes with the next entry, and neither name may
        // be used after emplace_back, which can move the elements.
        auto& [task, next] = stack.back();
        if (next >= task->m_followingTasks.size()) {
            stack.pop_back();
            continue;
        }
        ScenTask* following = task->m_followingTasks[next++].Get();
        if (following == nullptr)
            continue;
        if (following->m_followingTasks.empty()) {
            if (!Holds(out, following))
                out.push_back(following);
        } else if (std::find(visited.begin(), visited.end(), following) == visited.end()) {
            visited.push_back(following);
            stack.emplace_back(following, 0);
        }
    }
}

// Goes depth first and adds each task before those that follow it. The output doubles as the
// visited list, which ends cycles, so tasks that are in it on entry are not followed either. If
// the chain leads back to this task, it is added too.
void ScenTask::CollectAllFollowingTasks(std::vector<ScenTask*>& out) const
{
    std::vector<std::pair<const ScenTask*, std::size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [task, next] = stack.back();
        if (next >= task->m_followingTasks.size()) {
            stack.pop_back();
            continue;
        }
        ScenTask* following = task->m_followingTasks[next++].Get();
        if (following == nullptr || Holds(out, following))
            continue;
        out.push_back(following);
        stack.emplace_back(following, 0);
    }
}

ScenTask* ScenTask::FindLinkedAssault() const
{
    for (const CPodIDPtr<ScenTask>& entry : m_linkedTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetType() == TaskType::kAssault)
            return task;
    return nullptr;
}

// Takes the task out of its chain and joins the neighbours across the gap. With A before and B
// after, A ends up with B among its following tasks and B with A among its preceding ones. The
// neighbours are collected into vectors first, as the links are rewritten while those are walked.
void ScenTask::UnlinkFromChains()
{
    std::vector<ScenTask*> preceding;
    std::vector<ScenTask*> following;
    std::vector<ScenTask*> linked;
    CollectPrecedingTasks(preceding);
    CollectFollowingTasks(following);
    CollectLinkedTasks(linked);
    const auto dropFromPreceding = [this](const std::vector<ScenTask*>& tasks) {
        for (ScenTask* task : tasks)
            if (task != this && task->HasPrecedingTask(this))
                task->RemovePrecedingTask(this);
    };
    // As the first of its chain, the task leaves nothing to join: those after it just lose their
    // preceding entry.
    if (m_precedingTasks.empty()) {
        if (!m_followingTasks.empty())
            dropFromPreceding(following);
        m_followingTasks.clear();
    } else {
        for (ScenTask* task : preceding)
            if (task != this && task->HasFollowingTask(this))
                task->RemoveFollowingTask(this);
        // The preceding tasks have already let go of this one. If nothing follows there is no gap
        // to bridge, and only the own list remains to be cleared.
        if (m_followingTasks.empty()) {
            m_precedingTasks.clear();
        } else {
            dropFromPreceding(following);
            for (ScenTask* task : following) {
                // The two calls write the two directions of the new links. Both pass over a link
                // that exists already, so neighbours that were joined before do not get a second
                // entry.
                task->AddAsFollowingOf(preceding);
                task->AddPrecedingTasks(preceding);
            }
            m_precedingTasks.clear();
            m_followingTasks.clear();
        }
    }
    // Linked tasks only lose this one. Unlike the chain neighbours, they are not linked to each
    // other in its place.
    if (!m_linkedTasks.empty()) {
        for (ScenTask* task : linked)
            if (task->HasLinkedTask(this))
                task->RemoveLinkedTask(this);
        m_linkedTasks.clear();
    }
    MarkModified();
}

// ----- Side registration -----

bool ScenTask::IsSideAttackType(std::int32_t type) noexcept
{
    return type == TaskType::kProbe || type == TaskType::kAttack || type == TaskType::kAssault ||
           type == TaskType::kCrossRiverAssault || type == TaskType::kBombard;
}

bool ScenTask::IsDelayType() const noexcept
{
    return m_type == TaskType::kDelay;
}

bool ScenTask::IsFupReorg() const noexcept
{
    return m_planTaskType == PlanTaskType::kFupReorg;
}

bool ScenTask::IsSideTask() const noexcept
{
    return m_taskClass == TaskClass::kSideTask;
}

bool ScenTask::IsMissionTask() const noexcept
{
    return m_taskClass == TaskClass::kDerivedMissionTask || m_taskClass == TaskClass::kTempMissionTask;
}

bool ScenTask::IsTempMissionTask() const noexcept
{
    return m_taskClass == TaskClass::kTempMissionTask;
}

bool ScenTask::IsTemporaryTask() const noexcept
{
    return m_taskClass == 5 || m_taskClass == 6;
}

namespace
{
// The side of a live task's force; null for a task the side lists leave out.
ScenSide* RegistrationSide(const ScenTask& task)
{
    const std::int32_t status = task.GetStatus();
    if (status != TaskStatus::kCurrent && status != TaskStatus::kFuture)
        return nullptr;
    // Without a group there is no way to the force, and so no side to register with. The same null
    // answer covers a group that has no head.
    if (task.GetForceGroup() == nullptr)
        return nullptr;
    const ScenRealForce* force = task.GetForce();
    return force == nullptr ? nullptr : force->GetSide();
}

// Calls the visitor for each side of the current scenario and does nothing without one. There is
// no early exit, so a visitor that looks for a first match has to test whether it already has one.
template <class Visit>
void ForEachSide(Visit visit)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    for (std::int32_t i = 0; i < scenario->GetSideCount(); ++i)
        if (ScenSide* side = scenario->GetSide(i))
            visit(*side);
}
} // namespace

// A task that lacks a live status, a group or a force is left out without any sign of it. Setting
// the group or force later does not list it by itself; one of the register calls has to run again
// after that.
void ScenTask::RegisterWithSide()
{
    ScenSide* side = RegistrationSide(*this);
    if (side == nullptr)
        return;
    if (IsSideAttackType())
        side->AddOffensiveTask(this);
    if (IsDelayType())
        side->AddDelayTask(this);
}

void ScenTask::RegisterFupWithSide()
{
    ScenSide* side = RegistrationSide(*this);
    if (side != nullptr && IsFupReorg())
        side->AddFupReorgTask(this);
}

// Goes through every side and not just that of the force, because the group or the force may have
// changed or gone since the task was registered. The lists are searched whatever the present type
// is, so a type changed in between does not leave an entry behind.
void ScenTask::UnregisterFromSides()
{
    ForEachSide([this](ScenSide& side) {
        if (RefsHold(side.GetOffensiveTasks(), this))
            side.RemoveOffensiveTask(this);
        if (RefsHold(side.GetDelayTasks(), this))
            side.RemoveDelayTask(this);
    });
}

void ScenTask::UnregisterFupFromSides()
{
    ForEachSide([this](ScenSide& side) {
        if (RefsHold(side.GetFupReorgTasks(), this))
            side.RemoveFupReorgTask(this);
    });
}

// ----- Times -----

namespace
{
FPDateTime Later(FPDateTime a, FPDateTime b)
{
    return a > b ? a : b;
}
FPDateTime Earlier(FPDateTime a, FPDateTime b)
{
    return a < b ? a : b;
}
} // namespace

namespace
{
// A requested start or end: not before now, within the scenario; held at
// now when the task's current plan's objective (another task) ends now.
FPDateTime ClampTaskTime(const ScenTask& task, FPDateTime time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return time;
    const FPDateTime now = scenario->GetCurrentTime();
    // The three limits apply in turn, so a later one wins over an earlier one. At 10:00 in a
    // scenario that ends at 18:00, a request for 9:00 becomes 10:00 and one for 20:00 becomes
    // 18:00.
    FPDateTime t = Later(now, time);
    t = Earlier(t, scenario->GetEndTime());
    t = Later(t, scenario->GetStartTime());
    if (const ScenMissionPlan* plan = task.GetMissionPlan(); plan != nullptr && plan->GetStatus() == 1) {
        const ScenTask* objective = plan->GetObjectiveTask();
        if (objective != nullptr && objective != &task && objective->GetEndTime() == now && t != now)
            t = now;
    }
    return t;
}
} // namespace

void ScenTask::SetStartTimeAfter(FPDateTime time)
{
    SetStart(ClampTaskTime(*this, time));
}

void ScenTask::SetEndTimeAfter(FPDateTime time)
{
    SetEnd(ClampTaskTime(*this, time));
}

// The limits are the start and end as they stand now, so a caller that changes those as well has
// to do it first. The end is tested before the start and wins if the two are out of order.
void ScenTask::SetHHourClamped(FPDateTime time)
{
    if (time > m_end)
        time = m_end;
    else if (time < m_start)
        time = m_start;
    SetHHour(time);
}

void ScenTask::SetStartAtClamped(FPDateTime time)
{
    // The present time is applied before the task's own window and gives way to it. At 10:00, a
    // task that ended at 9:00 gets 9:00, although that has passed.
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        time = Later(time, scenario->GetCurrentTime());
    if (time > m_end)
        time = m_end;
    else if (time < m_start)
        time = m_start;
    SetStartAtTime(time);
}

// Start, end and start-at time can only move earlier; one that lies before the given moment is
// left alone. The H-hour is always put on the start, after the start itself has moved, which drops
// any separate H-hour the task had.
void ScenTask::PullTimesBackTo(FPDateTime now)
{
    if (m_start > now)
        SetStart(now);
    if (m_end > now)
        SetEnd(now);
    SetHHour(m_start);
    if (m_startAt > now)
        SetStartAtTime(now);
}

FPDuration ScenTask::GetRemainingTime() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return FPDuration();
    const FPDateTime now = scenario->GetCurrentTime();
    if (m_end < now)
        return FPDuration();
    // The last minute counts as part of the task. At 10:00, a task already begun that ends at
    // 10:30 has 31 minutes left, and one that ends right now still has 1. Before the start, the
    // time is counted from the start and not from now.
    return (m_end + FPDuration::FromMinutes(1)) - Later(m_start, now);
}

// Only current and future tasks count, as a finished one holds nothing up. FPZeroDateTime means
// that the list is empty or there is no scenario; a list in which no entry counts gives the
// scenario's start instead, so the two cases can be told apart.
FPDateTime ScenTask::GetLatestPrecedingEnd(bool skipUnreachable) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_precedingTasks.empty() || scenario == nullptr)
        return FPZeroDateTime;
    FPDateTime latest = scenario->GetStartTime();
    for (const CPodIDPtr<ScenTask>& entry : m_precedingTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || (task->m_status != TaskStatus::kCurrent && task->m_status != TaskStatus::kFuture))
            continue;
        if (skipUnreachable && task->m_planTaskType == kUnreachableDefendRole)
            continue;
        latest = Later(latest, task->m_end);
    }
    return latest;
}

// Starts from the scenario's end and lets each following task pull the result earlier, whatever
// its status. FPZeroDateTime again stands for an empty list or no scenario, so callers have to
// test for it before taking a minimum.
FPDateTime ScenTask::GetEarliestFollowingStart() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_followingTasks.empty() || scenario == nullptr)
        return FPZeroDateTime;
    FPDateTime earliest = scenario->GetEndTime();
    for (const CPodIDPtr<ScenTask>& entry : m_followingTasks)
        if (const ScenTask* task = entry.Get())
            earliest = Earlier(earliest, task->m_start);
    return earliest;
}

// Estimates the time between the task's start and its getting under way. A reference time after
// the base gives the gap between them. Otherwise a preceding task or a held boss gives 0, mode 1
// and fire tasks give a fixed lead of 5 or 3 minutes, and other tasks with a force take their
// orders delay plus task time, but no less than the lead. Without a force the fixed lead is used.
FPDuration ScenTask::EstimateLeadTime(FPDateTime reference, std::int32_t mode, FPDateTime base, ScenTask* hint) const
{
    const bool fireType = m_type == TaskType::kBombard || m_type == TaskType::kFire;
    const FPDuration lead = FPDuration::FromMinutes(fireType ? 3 : 5);
    std::int32_t workingMode = mode;
    if (mode == 2) {
        // A derived mission, or a move of a temporary one, waits for nothing
        // while some boss up the chain is itself held by a preceding task.
        const ScenMissionPlan* plan = GetMissionPlan();
        const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
        const ScenTask* mission = hint != nullptr ? hint : (plan != nullptr ? plan->GetMissionTask() : nullptr);
        const auto isDerived = [](const ScenTask* m) {
            return m != nullptr && m->GetTaskClass() == TaskClass::kDerivedMissionTask;
        };
        const auto isTempMove = [](const ScenTask* m) {
            return m != nullptr && m->GetTaskClass() == TaskClass::kTempMissionTask && m->GetType() == TaskType::kMove;
        };
        bool derived = isDerived(mission);
        bool move = isTempMove(mission);
        // Plans read from a file may chain back to themselves.
        std::vector<const ScenTask*> visited;
        // Climbs from each boss to the plan that boss belongs to. Whether the mission is derived
        // is judged afresh at every step, whereas a temporary move, once met, keeps the climb
        // going for the rest of the way.
        while (boss != nullptr && (derived || move)) {
            if (!boss->m_precedingTasks.empty()) {
                workingMode = 0;
                break;
            }
            if (std::find(visited.begin(), visited.end(), boss) != visited.end())
                break;
            visited.push_back(boss);
            const ScenMissionPlan* bossPlan = boss->GetMissionPlan();
            if (bossPlan == nullptr || bossPlan->GetMissionTask() == nullptr)
                break;
            mission = bossPlan->GetMissionTask();
            boss = bossPlan->GetBossTask();
            derived = isDerived(mission);
            move = move || isTempMove(mission);
        }
    }
    if (base == FPZeroDateTime)
        base = m_start;
    // This gap is returned as it is. The scenario's orders delay scales only the estimates made
    // below.
    if (reference > base)
        return reference - base;

    FPDuration result;
    const ScenRealForce* force = GetForce();
    if (!m_precedingTasks.empty() || workingMode == 0) {
        result = FPDuration();
    } else if (mode == 1 || fireType) {
        result = lead;
    } else if (force != nullptr) {
        std::uint32_t orders = force->EstimateOrdersDelay(false, false).GetMinutes();
        std::uint32_t taskTime = force->EstimateTaskTime(GetForceGroup(), CPodFloat(1), false).GetMinutes();
        // Both parts are halved before the lower limit is applied. Orders of 8 and a task time of
        // 14 minutes give 4 + 7 = 11, which stands; 4 and 4 give 2 + 2 = 4, which is raised to the
        // lead of 5.
        if (mode == 3 || m_moveRate == TaskMoveRate::kMax) {
            orders /= 2;
            taskTime /= 2;
        }
        const FPDuration needed = FPDuration::FromMinutes(orders + taskTime);
        result = needed > lead ? needed : lead;
    } else {
        result = lead;
    }
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        result = result * scenario->GetOrdersDelay();
    return result;
}

// Sets the start-at time from the task's start, the lead time and the start-at time of the
// preceding task, if one is given. The start, end and H-hour are read but not changed, so they
// have to be settled beforehand.
void ScenTask::EstimateTiming(ScenTask* preceding, std::int32_t mode, ScenTask* hint)
{
    const FPDateTime start = m_start;
    FPDateTime precedingStartAt = FPZeroDateTime;
    if (preceding != nullptr) {
        precedingStartAt = preceding->GetStartAtTime();
        // A preceding task that sets off before this one's start turns mode 2 into mode 3. That
        // halves the orders and task time in the estimate and also skips the search through the
        // bosses, which only mode 2 makes.
        if (precedingStartAt > FPZeroDateTime && precedingStartAt < start && mode == 2)
            mode = 3;
    }
    const FPDuration lead = EstimateLeadTime(precedingStartAt, mode, FPZeroDateTime, hint);
    FPDateTime arrival = Later(precedingStartAt, start + lead);
    if (IsWaitingForHHour()) {
        // A task waiting for its H-hour should set off at least 15 minutes before it, though never
        // before its start. With a start of 10:00, an H-hour of 11:00 and a lead of 90 minutes,
        // the arrival of 11:30 is pulled to 10:45 and the share is 45 / 90 = 0.5.
        const FPDateTime latest = Later(start, m_hHour - FPDuration::FromMinutes(15));
        if (arrival > latest) {
            CPodFloat share(1);
            if (lead.GetMinutes() != 0)
                share = CPodFloat::FromRatio(static_cast<std::int32_t>((latest - start).GetMinutes()),
                                             static_cast<std::int32_t>(lead.GetMinutes()));
            const CPodFloat factor = CPodFloatLerp(share, CPodFloat(0.4), CPodFloat(0.9), 0);
            // The factor is only ever lowered here. A task already squeezed harder by an earlier
            // estimate keeps its smaller value.
            if (factor < m_timingFactor)
                SetTimingFactor(factor);
            arrival = latest;
        }
    }
    SetStartAtClamped(arrival);
}

namespace
{
// Takes the first entry naming the event off the list, if any names it.
template <class Entries, class Event>
void ScenTaskEraseFirst(Entries& entries, const Event* event)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (*it == event) {
            // Erasing invalidates the iterator, so the method has to return at once and not go on
            // with the loop.
            entries.erase(it);
            return;
        }
}
} // namespace

void ScenTask::AddOrderEvent(ScenReceiveOrdersEvent* event)
{
    m_orderEvents.emplace_back(event);
    MarkModified();
}

void ScenTask::RemoveOrderEvent(const ScenReceiveOrdersEvent* event)
{
    ScenTaskEraseFirst(m_orderEvents, event);
    MarkModified();
}

void ScenTask::AddAbandonEvent(ScenAbandonMissionEvent* event)
{
    m_abandonEvents.emplace_back(event);
    MarkModified();
}

void ScenTask::RemoveAbandonEvent(const ScenAbandonMissionEvent* event)
{
    ScenTaskEraseFirst(m_abandonEvents, event);
    MarkModified();
}

void ScenTask::AddCompletionEvent(ScenCompleteMissionEvent* event)
{
    m_completionEvents.emplace_back(event);
    MarkModified();
}

void ScenTask::RemoveCompletionEvent(const ScenCompleteMissionEvent* event)
{
    ScenTaskEraseFirst(m_completionEvents, event);
    MarkModified();
}

// ----- Queries and formation copy -----

namespace
{
constexpr std::int32_t kIndependentAttackRole = 9;
constexpr std::int32_t kFeederMoveRole = 28;
constexpr std::int32_t kBridgeSiteMetres = 700;
constexpr std::int32_t kControlOwnSide = 2;
} // namespace

bool ScenTask::IsMovementType() const noexcept
{
    switch (m_type) {
    case TaskType::kMove:
    case TaskType::kProbe:
    case TaskType::kAttack:
    case TaskType::kAssault:
    case TaskType::kCrossRiverAssault:
    case TaskType::kDelay:
    case TaskType::kWithdraw:
    case TaskType::kExit:
        return true;
    default:
        return false;
    }
}

bool ScenTask::IsInterimRole() const noexcept
{
    return m_planTaskType == 25 || m_planTaskType == 26 || m_planTaskType == 27 || m_planTaskType == 29 ||
           m_planTaskType == 30;
}

bool ScenTask::IsFeederMove() const noexcept
{
    return m_planTaskType == kFeederMoveRole;
}

// Searches everything that follows this task, however far down the chain. An assault always
// counts. An attack or probe counts too, unless skipIndependent is set and its role is 9; the
// search then continues with the tasks behind it. The visited list ends cycles.
bool ScenTask::LeadsToAttack(bool skipIndependent) const
{
    std::vector<const ScenTask*> visited{this};
    std::vector<const ScenTask*> stack{this};
    while (!stack.empty()) {
        const ScenTask* task = stack.back();
        stack.pop_back();
        for (const CPodIDPtr<ScenTask>& entry : task->m_followingTasks) {
            const ScenTask* following = entry.Get();
            if (following == nullptr)
                continue;
            const std::int32_t type = following->m_type;
            if (type == TaskType::kAssault)
                return true;
            if ((type == TaskType::kAttack || type == TaskType::kProbe) &&
                !(skipIndependent && following->m_planTaskType == kIndependentAttackRole))
                return true;
            if (std::find(visited.begin(), visited.end(), following) == visited.end()) {
                visited.push_back(following);
                stack.push_back(following);
            }
        }
    }
    return false;
}

// Looks at direct followers only. An unspecified formation matches anything, whether it is the one
// asked for or the one the following move has.
bool ScenTask::HasFollowingMoveInFormation(std::int32_t formationType) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_followingTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->m_type != TaskType::kMove)
            continue;
        if (formationType == kScenFormationUnspecified || task->m_formationType == formationType ||
            task->m_formationType == kScenFormationUnspecified)
            return true;
    }
    return false;
}

// Spreads out over preceding, following and linked tasks alike, with the output as the visited
// list. A task that is neither current nor future is not added and not crossed, so it cuts off
// whatever lies only behind it. This task is added as well if it is live and a neighbour links
// back to it.
void ScenTask::CollectConnectedLiveTasks(std::vector<ScenTask*>& out) const
{
    std::vector<const ScenTask*> stack{this};
    while (!stack.empty()) {
        const ScenTask* task = stack.back();
        stack.pop_back();
        // Pushed in reverse so that preceding tasks are searched first.
        std::vector<ScenTask*> found;
        for (const TaskRefs* list : {&task->m_precedingTasks, &task->m_followingTasks, &task->m_linkedTasks})
            for (const CPodIDPtr<ScenTask>& entry : *list) {
                ScenTask* other = entry.Get();
                if (other == nullptr || Holds(out, other))
                    continue;
                if (other->m_status != TaskStatus::kCurrent && other->m_status != TaskStatus::kFuture)
                    continue;
                out.push_back(other);
                found.push_back(other);
            }
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            stack.push_back(*it);
    }
}

ScenSide* ScenTask::GetGroupSide() const
{
    const ScenRealForce* force = GetForce();
    return force != nullptr ? force->GetSide() : nullptr;
}

ScenSide* ScenTask::FindOwningSide() const
{
    ScenSide* owner = nullptr;
    ForEachSide([this, &owner](ScenSide& side) {
        if (owner == nullptr && RefsHold(side.GetSideTasks(), this))
            owner = &side;
    });
    return owner;
}

ScenVictoryCondition* ScenTask::GetVictoryCondition() const
{
    ScenVictoryCondition* condition = nullptr;
    ForEachSide([this, &condition](ScenSide& side) {
        if (condition == nullptr)
            condition = side.FindVictoryCondition(this);
    });
    return condition;
}

// Tests the points on the way and leaves out the last one, which is the location itself; hence
// fewer than two waypoints give false. The frontage serves as the radius around each point.
bool ScenTask::AreWaypointsControlled() const
{
    if (m_waypoints.GetSize() < 2)
        return false;
    const ScenSide* side = GetGroupSide();
    if (side == nullptr)
        return false;
    const std::int32_t radius = m_frontage;
    for (std::int32_t i = 0; i + 1 < m_waypoints.GetSize(); ++i)
        if (side->GetDominantControlAround(m_waypoints[static_cast<std::size_t>(i)], radius) != kControlOwnSide)
            return false;
    return true;
}

// Finds the side task this one serves, which is the task itself or the first side task met while
// climbing from boss to boss. That objective must be worth points to the group's side, and this
// task's location must lie within its radius.
bool ScenTask::IsAtSideObjective() const
{
    const ScenTask* objective = nullptr;
    if (IsSideTask()) {
        objective = this;
    } else {
        // The list of bosses already seen ends the climb when plans lead back to one another.
        std::vector<const ScenTask*> visited;
        const ScenMissionPlan* plan = GetMissionPlan();
        while (plan != nullptr && objective == nullptr) {
            const ScenTask* boss = plan->GetBossTask();
            if (boss == nullptr || std::find(visited.begin(), visited.end(), boss) != visited.end())
                break;
            visited.push_back(boss);
            if (boss->IsSideTask())
                objective = boss;
            else
                plan = boss->GetMissionPlan();
        }
    }
    ScenSide* side = GetGroupSide();
    if (objective == nullptr || side == nullptr)
        return false;
    const ScenVictoryCondition* condition = side->FindVictoryCondition(objective);
    // The sum decides, not each part: 50 points for occupation and -50 for time make 0, which does
    // not count. It is added in 64 bits so that two large values cannot overflow.
    if (condition == nullptr ||
        static_cast<std::int64_t>(condition->GetOccupationPoints()) + condition->GetTimePoints() <= 0)
        return false;
    if (objective == this)
        return true;
    const Point location = GetLocation();
    const Point target = objective->GetLocation();
    if (location == FPNullPoint || target == FPNullPoint)
        return false;
    return location.DistanceTo(target) <= objective->GetRadius();
}

// The task class and plan pointer alone prove nothing. The plan must also name this task in its
// plan tasks or its second extra list, and a task of another class gives false without a search.
bool ScenTask::IsInPlanLists() const
{
    const ScenMissionPlan* plan = m_taskClass == TaskClass::kPlanTask ? GetMissionPlan() : nullptr;
    if (plan == nullptr)
        return false;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        if (entry.Get() == this)
            return true;
    return plan->IsInSecondExtraTaskList(this);
}

// ----- Copy -----

namespace
{
// A copied task starts over with the planners' highest change level.
constexpr std::int32_t kCopiedChangeLevel = 10;
} // namespace

// Takes over the content of another task but starts a revision history of its own. Links to other
// tasks, events, pending orders and the formation sub-group are not copied, so a caller that wants
// the copy in a chain has to link it there.
void ScenTask::CopyFrom(const ScenTask& source)
{
    // Copying a task onto itself would otherwise reset its revisions, change level and event mark.
    if (&source == this)
        return;
    // The task leaves the side lists before its status, type and force change, as an entry made
    // under the old values would no longer fit.
    UnregisterFromSides();
    UnregisterFupFromSides();

    m_status = source.m_status;
    m_missionPlan = source.m_missionPlan;
    m_start = source.m_start;
    m_end = source.m_end;
    m_hHour = source.m_hHour;
    m_startAt = source.m_startAt;
    m_activation = source.m_activation;
    m_orderTimingFlag = source.m_orderTimingFlag;

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    m_changeLevel = kCopiedChangeLevel;
    m_revisionTime = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    m_revision = 0;
    m_committedRevision = 0;

    m_assigner = source.m_assigner;
    ScenForceGroup* sourceGroup = source.GetForceGroup();
    ScenForceGroup* group = GetForceGroup();
    // The source's group is copied into this task's own group, not shared. Delete destroys the
    // group of its task, so a shared one would vanish from under the other task.
    if (sourceGroup != nullptr && group != nullptr && sourceGroup != group)
        sourceGroup->CopyTo(*group);

    m_type = source.m_type;
    m_planTaskType = source.m_planTaskType;
    m_authoredType = source.m_authoredType;
    m_rebuildBridge = source.m_rebuildBridge;
    m_waypoints = source.m_waypoints;
    m_target = source.m_target;
    m_auxiliaryPoint = source.m_auxiliaryPoint;
    m_secondPoint = source.m_secondPoint;
    m_thirdPoint = source.m_thirdPoint;
    m_route->CopyFrom(*source.m_route);

    // The task names the same formation as its source from here on, whereas the route and the
    // group above are copied into objects of its own.
    m_formation = source.m_formation;

    m_formationType = source.m_formationType;
    m_frontage = source.m_frontage;
    m_depth = source.m_depth;
    m_facing = source.m_facing;
    m_facingAuto = source.m_facingAuto;
    m_facingSetByHand = source.m_facingSetByHand;
    m_fullFrontage = source.m_fullFrontage;
    m_aggro = source.m_aggro;
    m_losses = source.m_losses;
    m_moveRate = source.m_moveRate;
    m_routeType = source.m_routeType;
    m_rateOfFire = source.m_rateOfFire;
    m_doctrineLevel = source.m_doctrineLevel;
    m_directArtySupport = source.m_directArtySupport;
    m_seizeBridges = source.m_seizeBridges;
    m_priority = source.m_priority;
    m_supportRequest = source.m_supportRequest;
    m_supportDuration = source.m_supportDuration;
    m_executionFlag = source.m_executionFlag;
    m_taskClass = source.m_taskClass;
    // The source's task event is not taken over, so the copy must not claim that its event has
    // started.
    m_eventStartedFlag = 0;

    // Registration reads the status, type, plan role and force, which are all in place by now.
    // Moved further up, it could list the task under its old values.
    RegisterWithSide();
    RegisterFupWithSide();

    m_waypointMark = source.m_waypointMark;
    m_attack = source.m_attack;
    m_bypass = source.m_bypass;
    m_stragglers = source.m_stragglers;
    m_offset = source.m_offset;
    m_ambush = source.m_ambush;
    m_defendInPlace = source.m_defendInPlace;
    m_unarchivedOption = source.m_unarchivedOption;
    m_retakePosition = source.m_retakePosition;
    m_avoidFriendlies = source.m_avoidFriendlies;
    m_reservedOption1 = source.m_reservedOption1;
    m_reservedOption2 = source.m_reservedOption2;
    m_optionCount = source.m_optionCount;
    m_optionDistance = source.m_optionDistance;
    m_optionLevel = source.m_optionLevel;
    m_restLevel = source.m_restLevel;
    m_ammo = source.m_ammo;
    m_basics = source.m_basics;
    m_fuel = source.m_fuel;
    m_crossingPoint = source.m_crossingPoint;
    m_bridgeClass = source.m_bridgeClass;
    m_timingFactor = source.m_timingFactor;
    m_attackPlanFlag = source.m_attackPlanFlag;
    m_supportDuration2 = source.m_supportDuration2;
    m_mainGroupTask = source.m_mainGroupTask;
    MarkModified();
}

// ----- Cached records -----

namespace
{
FPDateTime ScenTaskNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}
} // namespace

// The record is made on first use. With useAsIs it is returned without a refresh, even if it has
// only just been made. Otherwise it is refreshed when the scenario time has moved on since the
// last time, so repeated calls at the same moment do the work once.
ScenTaskSituation& ScenTask::GetSituation(bool useAsIs)
{
    if (m_situation == nullptr)
        m_situation = std::make_unique<ScenTaskSituation>(*this);
    else if (useAsIs)
        return *m_situation;
    const FPDateTime now = ScenTaskNow();
    if (!useAsIs && now > m_situation->GetRefreshTime()) {
        m_situation->Refresh();
        m_situation->SetRefreshTime(now);
    }
    return *m_situation;
}

// Follows the same rule as GetSituation, with the computed time as the stamp. The two records age
// separately, so refreshing one says nothing about the other.
TaskEnemySuperGrids& ScenTask::GetEnemySuperGrids(bool useAsIs)
{
    if (m_enemySuperGrids == nullptr)
        m_enemySuperGrids = std::make_unique<TaskEnemySuperGrids>(*this);
    else if (useAsIs)
        return *m_enemySuperGrids;
    const FPDateTime now = ScenTaskNow();
    if (!useAsIs && now > m_enemySuperGrids->GetComputedTime()) {
        m_enemySuperGrids->Refresh();
        m_enemySuperGrids->SetComputedTime(now);
    }
    return *m_enemySuperGrids;
}

// The reference points into the cached record. A later refresh can change the cells under a caller
// that still holds it, so take a copy to keep them.
const std::vector<GridLoc>& ScenTask::GetEnemySuperGridCells()
{
    return GetEnemySuperGrids(false).cells;
}

ScenForceGroupValues* ScenTask::GetForceGroupValues(bool recompute) const
{
    ScenForceGroup* group = GetForceGroup();
    return group != nullptr ? group->GetValues(recompute) : nullptr;
}

bool ScenTask::IsBelowLossesLevel() const
{
    const ScenForceGroupValues* values = GetForceGroupValues(false);
    if (values == nullptr)
        return false;
    // The whole part of full strength times the level, in 64 bits: a corps'
    // establishment times a level does not fit the fixed-point range.
    const std::int64_t kept =
        (static_cast<std::int64_t>(values->estabPersonnel) * m_losses.GetRaw()) >> CPodFloat::kFractionBits;
    // With an establishment of 1000 and a level of 0.5, 500 are to be kept: 499 is below the level
    // and 500 is not.
    return values->personnel < kept;
}

// True only for an attack or probe whose plan contains an attack or probe but no assault. With no
// plan to look at the answer is false, so it does not show that an assault exists.
bool ScenTask::LacksAssaultPhase() const
{
    if (m_type != TaskType::kAttack && m_type != TaskType::kProbe)
        return false;
    const ScenMissionPlan* plan = nullptr;
    // Mission and temporary tasks are judged by the plan they carry. For the others the force's
    // operation plan is asked for the plan in which this task is the boss, and a plan task without
    // one falls back to the plan found for it.
    if (IsMissionTask() || IsTemporaryTask()) {
        plan = GetMissionPlan();
    } else if (const ScenRealForce* force = GetForce()) {
        if (const ScenOpPlan* opPlan = force->GetOpPlan()) {
            plan = opPlan->FindMissionPlanByBossTask(this);
            if (plan == nullptr && m_taskClass == TaskClass::kPlanTask)
                plan = opPlan->FindMissionPlanForTask(*this);
        }
    }
    if (plan == nullptr)
        return false;
    bool attacks = false;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // A single assault settles the answer, whereas an attack is only noted, because an assault
        // may still come later in the list.
        if (task->m_type == TaskType::kAssault)
            return false;
        if (task->m_type == TaskType::kAttack || task->m_type == TaskType::kProbe)
            attacks = true;
    }
    return attacks;
}

// Settles the formation first and the area after it, returning at the first case that applies: a
// sub-group, an area to be left at zero, a defence at an exit point or a bridge site. What remains
// is sized by the formation and the group's strength.
void ScenTask::CopyFormationFrom(const ScenTask& source, bool keepFormation, bool resetArea,
                                 ScenFormationSubGroup* subGroup, ScenTask* exitHint)
{
    // A sub-group supplies the formation, facing and extents, but an extent is taken only where
    // the source has one; where the source has 0, this task keeps what it had.
    if (subGroup != nullptr) {
        SetFormationType(subGroup->GetFormationType());
        if (source.m_frontage != 0)
            SetFrontage(subGroup->GetFrontage());
        if (source.m_depth != 0)
            SetDepth(subGroup->GetDepth());
        SetFacing(subGroup->GetFacing());
        SetFormationFlag(subGroup->GetFullFrontage());
        // Written directly because SetFacingAuto would also clear the set-by-hand mark. It follows
        // SetFacing, which looks at the old setting to decide about that mark.
        m_facingAuto = source.m_facingAuto;
        MarkModified();
        return;
    }
    SetFormationType(source.m_formationType);
    SetFormationFlag(source.m_fullFrontage != 0);
    // A facing the source works out automatically is not handed on. This task then keeps both its
    // own facing and its own automatic setting.
    if (source.m_facingAuto == 0) {
        SetFacing(source.m_facing);
        m_facingAuto = 0;
    }
    if (!keepFormation)
        SetForceFormation(source.GetForceFormation());
    if (resetArea || (source.m_frontage == 0 && source.m_depth == 0)) {
        SetFrontage(0);
        SetDepth(0);
        return;
    }
    ScenRealForce* force = GetForce();
    // The point to measure from is this task's location, else the source's, else where the force
    // stands now. It can still be null, which is why the exit test checks it again.
    Point reference = GetLocation();
    if (reference == FPNullPoint)
        reference = source.GetLocation();
    if (reference == FPNullPoint && force != nullptr)
        reference = force->GetLocation();
    // A defence within the radius of its exit point takes the source's area unchanged and is not
    // resized to the force.
    if (m_type == TaskType::kDefend) {
        Point exit = FPNullPoint;
        std::int32_t radius = 0;
        if (force != nullptr && force->FindExitPoint(exit, radius, GetMissionPlan(), exitHint) &&
            reference != FPNullPoint && reference.DistanceTo(exit) <= radius) {
            SetFrontage(source.m_frontage);
            SetDepth(source.m_depth);
            return;
        }
    }
    if (m_type == TaskType::kConstructBridge) {
        SetFrontage(kBridgeSiteMetres);
        SetDepth(kBridgeSiteMetres);
        return;
    }
    // Types 0, 10, 11 and 12 are sized as if they were type 8. Only this local changes, so the
    // task keeps the formation type set above.
    std::int32_t type = m_formationType;
    if (type == 0 || type == 10 || type == 11 || type == 12)
        type = 8;
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* effects = scenario != nullptr ? scenario->GetFormationEffects(type) : nullptr;
    ScenForceGroup* group = GetForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    if (effects != nullptr && values != nullptr) {
        // Half of the size given by the effects is used, except that type 1 always has a frontage
        // of 20. With no effects or group values both stay 0, and the source's extents decide
        // below.
        frontage = type == 1 ? 20 : effects->GetFrontage(values->personnel, m_fullFrontage != 0).ToInt() / 2;
        depth = effects->GetDepth(values->personnel, m_fullFrontage != 0).ToInt() / 2;
    } else if (type == 1) {
        frontage = 20;
    }
    // The computed size can only enlarge the area. Effects of 800 by 600 are halved to 400 by 300,
    // and with a source of 500 by 200 the task ends at 500 by 300.
    SetFrontage(std::max(frontage, source.m_frontage));
    SetDepth(std::max(depth, source.m_depth));
}
