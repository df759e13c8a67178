#include "tasks/ScenTask.h"

#include "allocation/PrepareRouteSearch.h"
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
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/TaskEnumerations.h"

namespace
{
const CPodClassImp<ScenTask, CPodFactoryImp<ScenTask>> s_scenTaskClass(CPodPersistent::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());

// Side tasks of the oldest files may lack a frontage or a depth.
constexpr std::int32_t kScenTaskOldSideExtent = 500;
constexpr std::int32_t kScenTaskFootMovementType = 1;
// In-Situ: each unit stays where it stands, so the location suits the unit's own movement.
constexpr std::int32_t kScenTaskInSituFormation = 10;
constexpr std::int32_t kScenTaskCrossingBridgeClass = 2;
constexpr std::int32_t kScenTaskDirectSearchMode = 2;

// Losses of the oldest files were on a finer scale; each band maps to one level of today's.
CPodFloat ScenTaskConvertOldLosses(CPodFloat old)
{
    struct Band
    {
        CPodFloat upTo;
        CPodFloat level;
    };
    static constexpr Band kBands[] = {{CPodFloat(0.07), CPodFloat(0.1)}, {CPodFloat(0.12), CPodFloat(0.3)},
                                      {CPodFloat(0.17), CPodFloat(0.5)}, {CPodFloat(0.22), CPodFloat(0.7)},
                                      {CPodFloat(0.57), CPodFloat(0.9)}};
    for (const Band& band : kBands)
        if (old <= band.upTo)
            return band.level;
    return CPodFloat(1);
}

void ScenTaskSerializeFlag(CPodArchive& archive, std::uint8_t& flag)
{
    archive.SerializeByte(flag);
}
} // namespace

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

ScenTask::~ScenTask() = default;

const CPodClass& ScenTask::GetClass() const
{
    return s_scenTaskClass;
}

void ScenTask::Delete()
{
    const CPtr<ScenTask> keepAlive(this);
    if (!m_taskEvent.IsNull())
        SetTaskEvent(nullptr);
    // Every task is made with a force group of its own.
    if (!m_forceGroup.IsNull()) {
        CPodIDPtr<ScenForceGroup> group = m_forceGroup;
        m_forceGroup.SetNull();
        group.DeleteObject();
    }
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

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

    if (loading)
        CheckLoadedCodes(archive);
}

void ScenTask::SerializeOldTaskLinks(CPodArchive& archive)
{
    // One task before and one after, where lists stand today.
    CPodIDPtr<ScenTask> preceding;
    CPodIDPtr<ScenTask> following;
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
    if (archive.IsLoading() && version < ScenVersions::kScenVersionTaskLossesScale)
        m_losses = ScenTaskConvertOldLosses(m_losses);
}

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
    if (!valid)
        archive.SetFailed();
}

void ScenTask::SetStatus(std::int32_t status)
{
    m_status = status;
    MarkModified();
}

void ScenTask::SetType(std::int32_t type)
{
    m_type = type;
    RefreshCrossing();
    MarkModified();
}

void ScenTask::SetPlanTaskType(std::int32_t planTaskType)
{
    m_planTaskType = planTaskType;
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

ScenRealForce* ScenTask::GetForce() const
{
    const ScenForceGroup* group = GetForceGroup();
    return group != nullptr ? group->GetHead() : nullptr;
}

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

std::int32_t ScenTask::FindWaypointIndex(const Point& point) const
{
    for (std::int32_t index = 0; index < m_waypoints.GetSize(); ++index)
        if (m_waypoints[index] == point)
            return index;
    return -1;
}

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
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain != nullptr && point != FPNullPoint)
        SnapToPassableCell(*terrain, point, GetSnapMovementType(forLocation), 0);
}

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
    Snap(m_waypoints[m_waypoints.GetSize() - 1], true);
    RefreshCrossing();
    MarkModified();
}

void ScenTask::AddWaypoint(const Point& point)
{
    m_waypoints.push_back(point);
    Snap(m_waypoints[m_waypoints.GetSize() - 1], false);
    RefreshCrossing();
    MarkModified();
}

void ScenTask::SetWaypoint(const Point& point, std::int32_t index)
{
    if (index < 0 || index >= m_waypoints.GetSize())
        return;
    if (m_waypoints[index] != point) {
        m_waypoints[index] = point;
        Snap(m_waypoints[index], false);
    }
    RefreshCrossing();
    MarkModified();
}

void ScenTask::SetWaypoints(const CPodVector<Point>& waypoints)
{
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

void ScenTask::AssignWaypoints(const CPodVector<Point>& waypoints)
{
    m_waypoints = waypoints;
}

void ScenTask::CopyWaypointsTo(CPodVector<Point>& out) const
{
    out = m_waypoints;
}

void ScenTask::RefreshCrossing()
{
    const bool crossingTask =
        m_type == TaskType::kSecureCrossing || m_type == TaskType::kConstructBridge || m_type == TaskType::kDenyCrossing;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenCrossingPoint* crossing = nullptr;
    if (crossingTask && scenario != nullptr && !m_waypoints.empty())
        crossing = scenario->FindNearestCrossingPoint(GetLocation());
    m_crossingPoint = crossing;
    m_bridgeClass = crossingTask ? kScenTaskCrossingBridgeClass : 0;
}

// ----- H-hour -----

bool ScenTask::IsHHourAhead() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr && HasHHour() && m_hHour > scenario->GetCurrentTime() + FPDuration::FromMinutes(1);
}

bool ScenTask::IsWaitingForHHour() const
{
    return IsHHourAhead() && m_hHour <= m_end;
}

bool ScenTask::IsAttackPlanRole(std::int32_t planTaskType) noexcept
{
    constexpr std::int32_t kLastAttackRole = 11;
    constexpr std::int32_t kIndependentAdvanceToReserve = 34;
    return (planTaskType >= 1 && planTaskType <= kLastAttackRole) || planTaskType == kIndependentAdvanceToReserve;
}

// ----- Route link -----

void ScenTask::PlanRoute()
{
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

void ScenTask::SetFormationSubGroup(ScenFormationSubGroup* subGroup)
{
    m_formationSubGroup = subGroup;
    if (subGroup != nullptr)
        m_hasSubGroup = 1;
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
    return static_cast<std::int32_t>((std::int64_t{m_frontage} + m_depth) / 4);
}

void ScenTask::GetAreaGridPoints(std::vector<Point>& out) const
{
    out.clear();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || m_waypoints.empty())
        return;
    terrain->GetGridPointsInRect(GetLocation(), m_frontage / 2, m_depth / 2, out);
}

void ScenTask::SetFacing(CPodFloat facing)
{
    m_facing = facing;
    if (m_facingAuto != 0)
        m_facingSetByHand = 1;
    MarkModified();
}

void ScenTask::SetFacingAuto(bool automatic)
{
    m_facingAuto = automatic ? 1 : 0;
    m_facingSetByHand = 0;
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
SCEN_TASK_FLAG_SETTER(SetStaffSupportFlag, m_staffSupport)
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
    m_unarchivedOption = source.m_unarchivedOption;
    m_avoidFriendlies = source.m_avoidFriendlies;
    m_reservedOption1 = source.m_reservedOption1;
    m_reservedOption2 = source.m_reservedOption2;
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
