#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenCrossingPoint;
class ScenEvent;
class ScenMissionPlan;
class ScenRealForce;
class ScenRoute;
class ScenForceGroup;
class FPRouteOutput;
class ScenForceFormation;
class ScenFormationSubGroup;
class ScenReceiveOrdersEvent;
class ScenSide;
class ScenVictoryCondition;
class ScenAbandonMissionEvent;
class ScenCompleteMissionEvent;
class ScenForceGroupValues;
class ScenTaskSituation;
class TaskEnemySuperGrids;
class GridLoc;

// The order of one force or force group: what to do, where, when, how, for
// whom and how it stands. A persistent record of the scenario database;
// setters only mark it modified, they notify nobody.
class ScenTask : public CPodPersistent, public FPSubject
{
public:
    using Point = FPPoint<std::int32_t>;
    template <class T>
    using RefVector = CPodVector<CPodIDPtr<T>>;

    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenTask; }
    static constexpr const char* GetStaticClassName() { return "ScenTask"; }

    // Sent to the task's observers as it is deleted, with no data.
    static constexpr std::int32_t kTaskDeletedCode = 10301;
    // Option distance of a new task: no distance.
    static constexpr std::int32_t kNoOptionDistance = 99999;
    static constexpr FPDuration kDefaultSupportDuration2 = FPDuration::FromMinutes(5);

    ScenTask();
    ~ScenTask() override;

    // Loading fails the archive on a code outside its enumeration, and on a
    // count or route index the data cannot hold.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its side's lists, lets go of its abandon and completion events
    // (cancelling those not running), of its event (and so its force's
    // current event, while it is that force's task), deletes its own force
    // group, takes itself out of its chains, tells its observers, then
    // leaves its database.
    virtual void Delete();

    // What and how it stands.
    std::int32_t GetStatus() const noexcept { return m_status; }
    void SetStatus(std::int32_t status);
    std::int32_t GetType() const noexcept { return m_type; }
    void SetType(std::int32_t type);
    std::int32_t GetPlanTaskType() const noexcept { return m_planTaskType; }
    void SetPlanTaskType(std::int32_t planTaskType);
    std::int32_t GetAuthoredType() const noexcept { return m_authoredType; }
    void SetAuthoredType(std::int32_t type);
    std::int32_t GetTaskClass() const noexcept { return m_taskClass; }
    void SetTaskClass(std::int32_t taskClass);
    std::int32_t GetPlannerValue() const noexcept { return m_changeLevel; }
    void SetPlannerValue(std::int32_t changeLevel);
    // Raises the change level to at least the level, never lowers it; the
    // planners' steps 6 and 8 skip to 7 and 9 from the level just below.
    void RaisePlannerValue(std::int32_t level);
    FPDateTime GetTimestamp() const noexcept { return m_revisionTime; }
    void SetTimestamp(FPDateTime time);
    // Stamps a new revision at the time; unless keepCommitted the new
    // revision also counts as committed.
    void SetTimestamp(FPDateTime time, bool keepCommitted);
    std::int32_t GetRevision() const noexcept { return m_revision; }
    void SetRevision(std::int32_t revision);
    std::int32_t GetCommittedRevision() const noexcept { return m_committedRevision; }
    void SetCommittedRevision(std::int32_t revision);

    // When.
    FPDateTime GetStartTime() const noexcept { return m_start; }
    void SetStart(FPDateTime time);
    FPDateTime GetEndTime() const noexcept { return m_end; }
    void SetEnd(FPDateTime time);
    FPDateTime GetHHour() const noexcept { return m_hHour; }
    void SetHHour(FPDateTime time);
    FPDateTime GetStartAtTime() const noexcept { return m_startAt; }
    void SetStartAtTime(FPDateTime time);
    FPDateTime GetActivationTime() const noexcept { return m_activation; }
    void SetActivationTime(FPDateTime time);
    bool GetOrderTimingFlag() const noexcept { return m_orderTimingFlag != 0; }
    void SetOrderTimingFlag(bool flag);

    // Times kept within the scenario and never before the current time.
    // A task whose current mission plan's objective ends right now is held
    // at now as well.
    void SetStartTimeAfter(FPDateTime time);
    void SetEndTimeAfter(FPDateTime time);
    // Kept within the task's start and end (the end wins when they cross).
    void SetHHourClamped(FPDateTime time);
    // Not before now, then kept within the task's start and end.
    void SetStartAtClamped(FPDateTime time);
    // A finished task has nothing ahead of it: its start, end and start-at
    // times after now come back to now, and its H-hour to its start.
    void PullTimesBackTo(FPDateTime now);
    // An Attack or Probe of some length takes the other task's H-hour while
    // that one still waits for it, kept within a minute after its own start
    // and its end; any other task, or without such an H-hour, its start.
    void AdoptHHourFrom(const ScenTask& other);
    // Minutes left from the later of start and now to the end of the end
    // minute; none once the end has passed.
    FPDuration GetRemainingTime() const;
    // The latest end of the live preceding tasks (from the scenario start);
    // the zero date without preceding tasks.
    FPDateTime GetLatestPrecedingEnd(bool skipUnreachable) const;
    // The earliest start of the following tasks (from the scenario end); the
    // zero date without following tasks.
    FPDateTime GetEarliestFollowingStart() const;
    // How long before the task can begin: the time since the base time when
    // the reference lies after it, else the force's orders delay and task
    // time (halved in a hurry), at least a default lead, scaled by the
    // scenario's orders-delay factor. Mode 0 or a preceding task gives none.
    FPDuration EstimateLeadTime(FPDateTime reference, std::int32_t mode, FPDateTime base, ScenTask* hint) const;
    // Sets the estimated arrival as StartAt, pulled forward to 15 minutes
    // before a pending H-hour; a task that cannot make that lowers its
    // timing factor to the share of the lead time it has.
    void EstimateTiming(ScenTask* preceding, std::int32_t mode, ScenTask* hint);

    // For whom.
    // Null when the task belongs to no mission plan.
    ScenMissionPlan* GetMissionPlan() const;
    void SetMissionPlan(ScenMissionPlan* plan);
    ScenRealForce* GetAssigner() const;
    void SetAssigner(ScenRealForce* assigner);
    ScenForceGroup* GetForceGroup() const;
    void SetForceGroup(ScenForceGroup* group);
    // The head of the task's force group; null without a group or head.
    ScenRealForce* GetForce() const;
    // Makes the force the head of the task's group, or empties the group when
    // given null. A task without a group is only marked modified.
    void SetForce(ScenRealForce* force);
    const RefVector<ScenTask>& GetPrecedingTasks() const noexcept { return m_precedingTasks; }
    const RefVector<ScenTask>& GetFollowingTasks() const noexcept { return m_followingTasks; }
    const RefVector<ScenTask>& GetLinkedTasks() const noexcept { return m_linkedTasks; }
    // The lists to change in place: the task is noted as changed (what is
    // worked out from it reads the first of each).
    RefVector<ScenTask>& GetPrecedingTasks() noexcept
    {
        NoteChanged();
        return m_precedingTasks;
    }
    RefVector<ScenTask>& GetFollowingTasks() noexcept
    {
        NoteChanged();
        return m_followingTasks;
    }
    RefVector<ScenTask>& GetLinkedTasks() noexcept { return m_linkedTasks; }
    // The last of the following tasks whose force is the force; null when none.
    ScenTask* FindFollowingTaskOfForce(const ScenRealForce* force) const;
    // Appends without a duplicate test.
    void AddPrecedingTask(ScenTask* task);
    void AddFollowingTask(ScenTask* task);
    void AddLinkedTask(ScenTask* task);
    bool HasPrecedingTask(const ScenTask* task) const;
    bool HasFollowingTask(const ScenTask* task) const;
    bool HasLinkedTask(const ScenTask* task) const;
    // Nothing when the task is not listed.
    void RemovePrecedingTask(const ScenTask* task);
    void RemoveFollowingTask(const ScenTask* task);
    void RemoveLinkedTask(const ScenTask* task);
    // This task joins the preceding (following, linked) list of each task
    // that lacks it; itself excluded.
    void AddAsPrecedingOf(const std::vector<ScenTask*>& tasks);
    void AddAsFollowingOf(const std::vector<ScenTask*>& tasks);
    void AddAsLinkedOf(const std::vector<ScenTask*>& tasks);
    // Each task this task's list lacks joins it (preceding: itself excluded).
    void AddPrecedingTasks(const std::vector<ScenTask*>& tasks);
    void AddFollowingTasks(const std::vector<ScenTask*>& tasks);
    void AddLinkedTasks(const std::vector<ScenTask*>& tasks);
    // Each appends the tasks of its list that out lacks.
    void CollectPrecedingTasks(std::vector<ScenTask*>& out) const;
    void CollectFollowingTasks(std::vector<ScenTask*>& out) const;
    void CollectLinkedTasks(std::vector<ScenTask*>& out) const;
    ScenTask* GetFirstPrecedingTask() const;
    ScenTask* GetFirstFollowingTask() const;
    bool HasNoPrecedingTask() const noexcept { return m_precedingTasks.empty(); }
    bool HasNoFollowingTask() const noexcept { return m_followingTasks.empty(); }
    bool HasTaskLinks() const noexcept;
    // The ends of the chains that follow this task, depth first. Chains come
    // from files and peers, so a task already walked is never walked again:
    // a cyclic chain ends instead of recursing without end.
    void CollectLastTasks(std::vector<ScenTask*>& out) const;
    // Every task that follows this one, directly or further on, depth first.
    void CollectAllFollowingTasks(std::vector<ScenTask*>& out) const;
    // The first linked Assault; null when none.
    ScenTask* FindLinkedAssault() const;
    // Takes the task out of its chains, bridging its predecessors to its
    // successors, and out of every task it is linked with.
    void UnlinkFromChains();

    // Makes this task a copy of the template for the planners: its orders,
    // times, group, route and settings, with a fresh change level and
    // revision. Chains, links, sub-group, event, plan and event lists, the
    // player order number and the cached records stay this task's own. Both
    // tasks need a force group for the group to be copied.
    void CopyFrom(const ScenTask& source);

    // Cached records, made on first use and never stored. Unless useAsIs,
    // a record older than the current time is refreshed and stamped first;
    // with useAsIs an existing record is returned however old it is.
    ScenTaskSituation& GetSituation(bool useAsIs);
    TaskEnemySuperGrids& GetEnemySuperGrids(bool useAsIs);
    const std::vector<GridLoc>& GetEnemySuperGridCells();
    // The values of the task's force group; null without one.
    ScenForceGroupValues* GetForceGroupValues(bool recompute) const;
    // The group holds fewer men than the Losses level leaves of its full
    // strength; false without a group.
    bool IsBelowLossesLevel() const;
    // An Attack or Probe whose plan lists attacks but no assault.
    bool LacksAssaultPhase() const;

    // Inherits the deployment of the source (or of the sub-group): formation
    // type, facing and area. The area is the source's, widened to what the
    // formation needs for the group, except that a Defend at its exit keeps
    // the source's and a bridge site is always 700 m square.
    void CopyFormationFrom(const ScenTask& source, bool keepFormation, bool resetArea, ScenFormationSubGroup* subGroup,
                           ScenTask* exitHint);
    // Move, Probe, Attack, Assault, Cross River Assault, Delay, Withdraw, Exit.
    bool IsMovementType() const noexcept;
    bool IsInterimRole() const noexcept;
    bool IsFeederMove() const noexcept;
    // Depth first over the following tasks: an Assault, or an Attack or Probe
    // (not an independent attack when skipIndependent).
    bool LeadsToAttack(bool skipIndependent) const;
    // A following Move in the formation type (11 matches any).
    bool HasFollowingMoveInFormation(std::int32_t formationType) const;
    // Every live task reachable through the chains and links, depth first.
    void CollectConnectedLiveTasks(std::vector<ScenTask*>& out) const;
    // The side of the head of the task's force group; null without one.
    ScenSide* GetGroupSide() const;
    // The first side whose side tasks hold this task; null when none.
    ScenSide* FindOwningSide() const;
    ScenVictoryCondition* GetVictoryCondition() const;
    // Whether the ground around every waypoint but the last is the group
    // side's; false with fewer than two waypoints.
    bool AreWaypointsControlled() const;
    // The task stands at a side objective worth points: the side task up the
    // chain of boss tasks, reached when within its radius.
    bool IsAtSideObjective() const;
    // A plan task its mission plan still holds, among its plan tasks or in
    // its second extra list.
    bool IsInPlanLists() const;

    // Side lists of live attack, delay and forming-up tasks. A task is
    // registered only while Current or Future and with a force.
    static bool IsSideAttackType(std::int32_t type) noexcept;
    bool IsSideAttackType() const noexcept { return IsSideAttackType(m_type); }
    bool IsDelayType() const noexcept;
    bool IsFupReorg() const noexcept;
    bool IsSideTask() const noexcept;
    bool IsMissionTask() const noexcept;
    bool IsTempMissionTask() const noexcept;
    bool IsTemporaryTask() const noexcept;
    void RegisterWithSide();
    void RegisterFupWithSide();
    void UnregisterFromSides();
    void UnregisterFupFromSides();
    const RefVector<ScenMissionPlan>& GetMissionPlans() const noexcept { return m_missionPlans; }
    RefVector<ScenMissionPlan>& GetMissionPlans() noexcept { return m_missionPlans; }
    const RefVector<ScenReceiveOrdersEvent>& GetOrderEvents() const noexcept { return m_orderEvents; }
    const RefVector<ScenAbandonMissionEvent>& GetAbandonEvents() const noexcept { return m_abandonEvents; }
    const RefVector<ScenCompleteMissionEvent>& GetCompletionEvents() const noexcept { return m_completionEvents; }
    // The events add themselves when they take the task and leave when they drop it.
    void AddOrderEvent(ScenReceiveOrdersEvent* event);
    void RemoveOrderEvent(const ScenReceiveOrdersEvent* event);
    void AddAbandonEvent(ScenAbandonMissionEvent* event);
    void RemoveAbandonEvent(const ScenAbandonMissionEvent* event);
    void AddCompletionEvent(ScenCompleteMissionEvent* event);
    void RemoveCompletionEvent(const ScenCompleteMissionEvent* event);
    ScenEvent* GetTaskEvent() const;
    // The reference itself: whether it still names the object it named is
    // told without reading the object.
    const CPodIDPtr<ScenEvent>& GetTaskEventReference() const noexcept { return m_taskEvent; }
    // Null also clears the current event of the force whose task this is.
    void SetTaskEvent(ScenEvent* event);
    bool GetEventStartedFlag() const noexcept { return m_eventStartedFlag != 0; }
    void SetEventStartedFlag(bool flag);
    std::int32_t GetPlayerOrderNumber() const noexcept { return m_playerOrderNumber; }
    void SetPlayerOrderNumber(std::int32_t number);

    // Where. The last waypoint is the task's location. Every point a setter
    // takes is moved onto a cell the force can enter, except for fire tasks,
    // which aim at a point rather than go there; each setter then refreshes
    // the crossing point.
    const CPodVector<Point>& GetWaypoints() const noexcept { return m_waypoints; }
    // The null point when there are none.
    Point GetLocation() const;
    Point GetFirstWaypoint() const;
    Point GetWaypoint(std::int32_t index) const;
    std::int32_t GetWaypointCount() const noexcept { return m_waypoints.GetSize(); }
    std::int32_t FindWaypointIndex(const Point& point) const;
    bool HasWaypoint(const Point& point) const { return FindWaypointIndex(point) >= 0; }
    // More than one waypoint: the list becomes the point alone.
    void SetLocation(const Point& point);
    void SetLastWaypoint(const Point& point);
    void AddWaypoint(const Point& point);
    // Out of range: nothing.
    void SetWaypoint(const Point& point, std::int32_t index);
    void SetWaypoints(const CPodVector<Point>& waypoints);
    void RemoveWaypoint(std::int32_t index);
    void RemoveWaypointEqualTo(const Point& point);
    bool ReplaceWaypoint(const Point& point, const Point& newPoint);
    // The points as they are: no snapping, no crossing refresh, not marked modified.
    void AssignWaypoints(const CPodVector<Point>& waypoints);
    void CopyWaypointsTo(CPodVector<Point>& out) const;
    // A crossing task takes the crossing nearest its location and bridge class
    // 2; any other type none and class 0.
    void RefreshCrossing();
    Point GetAuxiliaryPoint() const noexcept { return m_auxiliaryPoint; }
    void SetAuxiliaryPoint(Point point);
    Point GetSecondPoint() const noexcept { return m_secondPoint; }
    void SetSecondPoint(Point point);
    Point GetThirdPoint() const noexcept { return m_thirdPoint; }
    void SetThirdPoint(Point point);
    CPodPersistent* GetTarget() const;
    // Only a different target marks the task modified.
    void SetTarget(CPodPersistent* target);
    std::int32_t GetWaypointMark() const noexcept { return m_waypointMark; }
    void SetWaypointMark(std::int32_t mark);
    bool GetRebuildBridge() const noexcept { return m_rebuildBridge != 0; }
    void SetRebuildBridge(bool flag);
    ScenRoute& GetRoute() noexcept { return *m_route; }
    const ScenRoute& GetRoute() const noexcept { return *m_route; }

    // Route link: planning by route type and the route's forwarded queries.
    void PlanRoute();
    void PlanRouteWith(CPodFloat threatWeight, std::int32_t covered);
    // 2 (direct path) for the Shortest route type, else 0 (terrain cost).
    static std::int32_t GetPathSearchMode(std::int32_t routeType);
    void UpdateRoute(bool skip);
    void GetEvaluatedRoute(FPRouteOutput& out, bool skip);
    void SetRoute(const FPRouteOutput& route);
    void ResetRoute();
    bool HasRoute() const;
    const CPodVector<Point>& GetRoutePoints() const;
    std::int32_t GetFormationStartIndex();
    bool IsForceAtLocation() const;
    bool IsForceOnRoute() const;
    void CommitMoveStep();
    // Prepares this minute's movement step (ScenTaskMoveStep.cpp). The caller
    // sets status to 8 first; the route's code comes back in it, or 5 when a
    // fleeing force meets an enemy across its way, or 2 when the force lacks
    // the fuel for the step (fuelNeed). True when the force can move.
    bool PrepareMoveStep(std::int32_t& status, ScenCrossingPoint*& crossing, CPodFloat& fuelNeed,
                         std::int32_t moveRate);
    // The facing, route weights and strength floor of the task's force
    // (ScenTaskFacing.cpp).
    // The share of its strength the force must keep before the task costs
    // too much: by the Losses level, lower under a Delay, higher on an attack.
    CPodFloat GetMinimumStrength() const;
    // The weight routes give threats: by the Aggro level, more under an
    // Attack or Probe mission; by route type, none for the quickest and the
    // shortest ways.
    CPodFloat GetBaseThreatWeight() const;
    CPodFloat GetThreatWeight(std::int32_t routeType) const;
    // The facing the force should take at the task: along its way, toward
    // where the enemy weighs most, or toward the nearest enemy ground.
    // distance is set to 0, and to the distance of the enemy ground when
    // the facing turns to it.
    CPodFloat ComputeFacing(std::int32_t& distance, ScenTask* objectiveHint);
    // Toward the centre of the nearest cell of enemy or contested ground
    // (else of ground the enemy held earlier) within 200 cell steps of the
    // point, its distance set; a random facing when there is none.
    CPodFloat FaceNearestEnemy(const Point& point, std::int32_t& distance) const;
    // Where the force comes from for this task: the location of its
    // previous task in the plan for another objective, else its own.
    Point GetApproachPoint(ScenTask* hint) const;
    // The last task of the mission plan before this one that the force's
    // group takes part in; null for mission tasks.
    ScenTask* FindPreviousTaskOfForce(const ScenRealForce* force) const;
    // The force's location, or its approach point for a task that starts
    // more than a minute from now.
    Point GetStartPoint() const;
    void SetHoldIndex(const ScenTask& other, const Point& point);
    std::int32_t GetRouteResultCode() const;
    std::int32_t GetProgressIndex() const;
    Point GetPointAtProgress() const;
    Point GetStepPosition() const;
    CPodFloat GetStepFacing() const;
    CPodFloat GetStepSpeed() const;
    CPodFloat GetFinalHeading() const;
    // A Delay task's first route point (its first waypoint without a route);
    // the null point for other types.
    Point GetDelayStartPoint();
    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    std::int32_t GetBridgeClass() const noexcept { return m_bridgeClass; }
    void SetBridgeClass(std::int32_t bridgeClass);

    // How: formation.
    const CPodIDPtr<ScenForceFormation>& GetFormationReference() const noexcept { return m_formation; }
    // The task's own formation; null for none.
    ScenForceFormation* GetForceFormation() const;
    void SetForceFormation(ScenForceFormation* formation);
    std::int32_t GetFormationType() const noexcept { return m_formationType; }
    void SetFormationType(std::int32_t formationType);
    const CPodIDPtr<ScenFormationSubGroup>& GetFormationSubGroupReference() const noexcept { return m_formationSubGroup; }
    bool HasFormationSubGroup() const noexcept { return m_hasSubGroup != 0; }
    ScenFormationSubGroup* GetFormationSubGroup() const;
    // Also sets the has-sub-group flag when a sub-group is given.
    void SetFormationSubGroup(ScenFormationSubGroup* subGroup);
    void SetHasFormationSubGroup(bool flag);
    std::int32_t GetFrontage() const noexcept { return m_frontage; }
    void SetFrontage(std::int32_t metres);
    std::int32_t GetDepth() const noexcept { return m_depth; }
    void SetDepth(std::int32_t metres);
    // (frontage + depth) / 4 in whole metres.
    std::int32_t GetRadius() const noexcept;
    // The terrain grid points within half the frontage and half the depth of
    // the location; none without a location or terrain.
    void GetAreaGridPoints(std::vector<Point>& out) const;
    CPodFloat GetFacing() const noexcept { return m_facing; }
    // While facing is automatic, also records that it was set by hand.
    void SetFacing(CPodFloat facing);
    bool GetFacingAuto() const noexcept { return m_facingAuto != 0; }
    // Clears the set-by-hand mark.
    void SetFacingAuto(bool automatic);
    bool IsFacingSetByHand() const noexcept { return m_facingSetByHand != 0; }
    // Fixes the facing as if set by hand, so that no automatic facing turns it.
    void SetFacingSetByHand(bool flag);
    bool GetFormationFlag() const noexcept { return m_fullFrontage != 0; }
    void SetFormationFlag(bool fullFrontage);

    // How: thresholds and rates.
    CPodFloat GetAggro() const noexcept { return m_aggro; }
    void SetAggro(CPodFloat level);
    CPodFloat GetLosses() const noexcept { return m_losses; }
    void SetLosses(CPodFloat level);
    CPodFloat GetAmmoLevel() const noexcept { return m_ammo; }
    void SetAmmoLevel(CPodFloat level);
    CPodFloat GetBasicsLevel() const noexcept { return m_basics; }
    void SetBasicsLevel(CPodFloat level);
    CPodFloat GetFuelLevel() const noexcept { return m_fuel; }
    void SetFuelLevel(CPodFloat level);
    std::int32_t GetMoveRate() const noexcept { return m_moveRate; }
    void SetMoveRate(std::int32_t rate);
    std::int32_t GetRouteType() const noexcept { return m_routeType; }
    void SetRouteType(std::int32_t routeType);
    std::int32_t GetROF() const noexcept { return m_rateOfFire; }
    void SetROF(std::int32_t rateOfFire);
    CPodFloat GetDoctrineLevel() const noexcept { return m_doctrineLevel; }
    void SetDoctrineLevel(CPodFloat level);
    std::int32_t GetRestLevel() const noexcept { return m_restLevel; }
    void SetRestLevel(std::int32_t restLevel);
    CPodFloat GetPriority() const noexcept { return m_priority; }
    void SetPriority(CPodFloat priority);
    CPodFloat GetTimingFactor() const noexcept { return m_timingFactor; }
    void SetTimingFactor(CPodFloat factor);

    // Option flags.
    bool GetDirectArtySupportFlag() const noexcept { return m_directArtySupport != 0; }
    void SetDirectArtySupportFlag(bool flag);
    bool GetSeizeBridgesFlag() const noexcept { return m_seizeBridges != 0; }
    void SetSeizeBridgesFlag(bool flag);
    bool GetAttackFlag() const noexcept { return m_attack != 0; }
    void SetAttackFlag(bool flag);
    bool GetBypassFlag() const noexcept { return m_bypass != 0; }
    void SetBypassFlag(bool flag);
    bool GetStragglersFlag() const noexcept { return m_stragglers != 0; }
    void SetStragglersFlag(bool flag);
    bool GetOffsetFlag() const noexcept { return m_offset != 0; }
    void SetOffsetFlag(bool flag);
    bool GetAmbushFlag() const noexcept { return m_ambush != 0; }
    void SetAmbushFlag(bool flag);
    bool GetDefendInPlaceFlag() const noexcept { return m_defendInPlace != 0; }
    void SetDefendInPlaceFlag(bool flag);
    bool GetRetakePositionFlag() const noexcept { return m_retakePosition != 0; }
    void SetRetakePositionFlag(bool flag);
    bool GetAvoidFriendliesFlag() const noexcept { return m_avoidFriendlies != 0; }
    void SetAvoidFriendliesFlag(bool flag);
    bool GetReservedOptionFlag1() const noexcept { return m_reservedOption1 != 0; }
    // A human player's unit left to its staff: the attack's checks treat it
    // as the computer's. Carried by the first reserved option.
    bool GetAutoManageFlag() const noexcept { return m_reservedOption1 != 0; }
    void SetReservedOptionFlag1(bool flag);
    bool GetReservedOptionFlag2() const noexcept { return m_reservedOption2 != 0; }
    void SetReservedOptionFlag2(bool flag);
    std::int32_t GetOptionCount() const noexcept { return m_optionCount; }
    void SetOptionCount(std::int32_t count);
    std::int32_t GetOptionDistance() const noexcept { return m_optionDistance; }
    void SetOptionDistance(std::int32_t distance);
    CPodFloat GetOptionLevel() const noexcept { return m_optionLevel; }
    void SetOptionLevel(CPodFloat level);

    // Support requests and the doctrines' own marks.
    bool GetSupportRequestFlag() const noexcept { return m_supportRequest != 0; }
    void SetSupportRequestFlag(bool flag);
    FPDuration GetSupportDuration() const noexcept { return m_supportDuration; }
    void SetSupportDuration(FPDuration duration);
    FPDuration GetSupportDuration2() const noexcept { return m_supportDuration2; }
    void SetSupportDuration2(FPDuration duration);
    bool GetExecutionFlag() const noexcept { return m_executionFlag != 0; }
    void SetExecutionFlag(bool flag);
    bool GetAttackPlanFlag() const noexcept { return m_attackPlanFlag != 0; }
    void SetAttackPlanFlag(bool flag);
    // A mission that asks for the main group's long-range guns to be sent
    // to firing positions of their own when it is planned.
    bool GetMainGroupTaskFlag() const noexcept { return m_mainGroupTask != 0; }
    void SetMainGroupTaskFlag(bool flag);
    // The headquarters that assigned this boss task lends its staff to the
    // missions made for it: their units' staff figures are the assigner's.
    // Not kept in the stored form yet; nothing in play sets it so far.
    bool GetStaffSupportFlag() const noexcept { return m_staffSupport != 0; }
    void SetStaffSupportFlag(bool flag);
    // Whether any task of the program has the flag: while none has, no unit
    // has a lender, and asking for one reads none of its task's plans.
    static bool AnyLendsStaff() noexcept;

    // ----- H-hour -----
    // The task has an H-hour: one after its start.
    bool HasHHour() const noexcept { return m_hHour > m_start; }
    // It has one more than a minute after the current time (none without a
    // current scenario).
    bool IsHHourAhead() const;
    // It is still to come and falls within the task's time.
    bool IsWaitingForHHour() const;
    // Plan roles 1 to 11 (advance to the FUP to support) and 34: the roles of
    // an attack.
    static bool IsAttackPlanRole(std::int32_t planTaskType) noexcept;

    // Aggro, Losses, the supply levels, move rate and rate of fire, then the options.
    void CopyThresholdsFrom(const ScenTask& source, bool defendRetakesPositionByDefault);
    // The option flags, count, distance and level and the rest level. A Defend
    // task copying from another type takes the retake-position flag from the
    // game option instead.
    void CopyOptionsFrom(const ScenTask& source, bool defendRetakesPositionByDefault);

private:
    // The movement type a point is snapped for; the location's setters may
    // use the force's own type.
    std::int32_t GetSnapMovementType(bool forLocation) const;
    void Snap(Point& point, bool forLocation) const;
    void SerializeOldTaskLinks(CPodArchive& archive);
    void SerializeChangeLevel(CPodArchive& archive, std::int32_t version);
    void SerializeLosses(CPodArchive& archive, std::int32_t version);
    // Codes outside their enumeration go back to the default and fail the archive.
    void CheckLoadedCodes(CPodArchive& archive);

    std::int32_t m_status;
    CPodIDPtr<ScenMissionPlan> m_missionPlan;
    FPDateTime m_start = FPZeroDateTime;
    FPDateTime m_end = FPZeroDateTime;
    FPDateTime m_hHour = FPZeroDateTime;
    FPDateTime m_startAt = FPZeroDateTime;
    FPDateTime m_activation = FPZeroDateTime;
    std::uint8_t m_orderTimingFlag = 0;
    RefVector<ScenTask> m_precedingTasks;
    RefVector<ScenTask> m_followingTasks;
    RefVector<ScenTask> m_linkedTasks;
    std::int32_t m_changeLevel = 0;
    FPDateTime m_revisionTime = FPZeroDateTime;
    std::int32_t m_revision = 0;
    std::int32_t m_committedRevision = 0;
    CPodIDPtr<ScenRealForce> m_assigner;
    CPodIDPtr<ScenForceGroup> m_forceGroup;
    std::int32_t m_type;
    std::int32_t m_planTaskType;
    std::int32_t m_authoredType;
    std::uint8_t m_rebuildBridge = 0;
    CPodVector<Point> m_waypoints;
    Point m_auxiliaryPoint = FPNullPoint;
    Point m_secondPoint = FPNullPoint;
    Point m_thirdPoint = FPNullPoint;
    CPodIDPtr<CPodPersistent> m_target;
    std::int32_t m_waypointMark = 0;
    std::unique_ptr<ScenRoute> m_route;
    CPodIDPtr<ScenForceFormation> m_formation;
    std::int32_t m_formationType;
    std::int32_t m_frontage = 0;
    std::int32_t m_depth = 0;
    CPodFloat m_facing;
    std::uint8_t m_facingAuto = 1;
    std::uint8_t m_facingSetByHand = 0;
    std::uint8_t m_fullFrontage = 1;
    CPodIDPtr<ScenFormationSubGroup> m_formationSubGroup;
    std::uint8_t m_hasSubGroup = 0;
    CPodFloat m_aggro;
    CPodFloat m_losses;
    std::int32_t m_moveRate;
    std::int32_t m_routeType;
    std::int32_t m_rateOfFire;
    CPodFloat m_doctrineLevel;
    std::uint8_t m_directArtySupport = 0;
    std::uint8_t m_seizeBridges = 0;
    std::uint8_t m_attack = 1;
    std::uint8_t m_bypass = 1;
    std::uint8_t m_stragglers = 1;
    std::uint8_t m_offset = 1;
    std::uint8_t m_ambush = 0;
    std::uint8_t m_defendInPlace = 0;
    // Copied with the options, never stored.
    std::uint8_t m_unarchivedOption = 1;
    std::uint8_t m_retakePosition = 1;
    std::uint8_t m_avoidFriendlies = 1;
    std::uint8_t m_reservedOption1 = 0;
    std::uint8_t m_reservedOption2 = 0;
    std::int32_t m_optionCount = 0;
    std::int32_t m_optionDistance = kNoOptionDistance;
    CPodFloat m_optionLevel;
    std::int32_t m_restLevel;
    CPodIDPtr<ScenEvent> m_taskEvent;
    CPodFloat m_priority;
    std::uint8_t m_supportRequest = 0;
    FPDuration m_supportDuration;
    FPDuration m_supportDuration2 = kDefaultSupportDuration2;
    std::uint8_t m_executionFlag = 0;
    std::int32_t m_taskClass;
    RefVector<ScenMissionPlan> m_missionPlans;
    RefVector<ScenReceiveOrdersEvent> m_orderEvents;
    RefVector<ScenAbandonMissionEvent> m_abandonEvents;
    RefVector<ScenCompleteMissionEvent> m_completionEvents;
    std::uint8_t m_eventStartedFlag = 0;
    // Not stored.
    std::int32_t m_playerOrderNumber = 0;
    CPodFloat m_ammo;
    CPodFloat m_basics;
    CPodFloat m_fuel;
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
    std::int32_t m_bridgeClass = 0;
    CPodFloat m_timingFactor;
    std::uint8_t m_attackPlanFlag = 0;
    std::uint8_t m_mainGroupTask = 0;
    std::uint8_t m_staffSupport = 0;
    // Cached, never stored.
    std::unique_ptr<ScenTaskSituation> m_situation;
    std::unique_ptr<TaskEnemySuperGrids> m_enemySuperGrids;
};
