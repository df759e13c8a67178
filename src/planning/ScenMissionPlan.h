#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenCrossingPoint;
class ScenDepot;
class ScenForceGroup;
class ScenOpPlan;
class ScenRealForce;
class ScenTask;

// One mission of a headquarters' operation plan: the order it carries out
// (the boss task), the headquarters' own copy of it (the objective task), the
// task derived for the force that carries it out (the mission task), the
// tasks made for the subordinates (Plan Tasks, of which the two extra lists
// mark some), the force groups the mission uses, the crossing points it
// relies on and its place in a chain of consecutive missions.
//
// The plan owns its objective, mission and pending mission task, the tasks of
// Plan Tasks and its three force groups; Delete deletes them.
class ScenMissionPlan : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenMissionPlan; }
    static constexpr const char* GetStaticClassName() { return "ScenMissionPlan"; }

    using TaskList = CPodVector<CPodIDPtr<ScenTask>>;
    using CrossingList = CPodVector<CPodIDPtr<ScenCrossingPoint>>;
    using TaskRefs = std::vector<CPtr<ScenTask>>;

    // Where a mission stands.
    static constexpr std::int32_t kStatusCompleted = 0;
    static constexpr std::int32_t kStatusCurrent = 1;
    static constexpr std::int32_t kStatusFuture = 2;
    static constexpr std::int32_t kStatusSuspended = 3;
    static constexpr std::int32_t kStatusAbandoned = 4;
    static constexpr std::int32_t kStatusCount = 5;
    // How deep the recursive attack queries follow plans down the chain of
    // command: far deeper than any order of battle, shallow enough that a
    // cycle in damaged data ends.
    static constexpr std::int32_t kMaxPlanDepth = 99;

    // A Future plan retimed now, its chain time the zero date-time.
    ScenMissionPlan();
    ~ScenMissionPlan() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves the boss task, the crossing points, its queued end-of-mission
    // events, its chain and its op plan's deferred plans; deletes its tasks
    // and groups, then itself. Callers take it out of the op plan's list first.
    virtual void Delete();

    // ----- Members -----
    ScenTask* GetBossTask() const;
    // With a task: the task records the plan. With null: the objective's
    // formation is released first. The old boss task is not told.
    void SetBossTask(ScenTask* task);
    ScenTask* GetObjectiveTask() const;
    void SetObjectiveTask(ScenTask* task);
    ScenTask* GetMissionTask() const;
    // The old mission task is neither deleted nor told.
    void SetMissionTask(ScenTask* task);
    std::int32_t GetStatus() const noexcept { return m_status; }
    void SetStatus(std::int32_t status);
    ScenOpPlan* GetOpPlan() const;
    void SetOpPlan(ScenOpPlan* plan);
    ScenForceGroup* GetCoreForceGroup() const;
    void SetCoreForceGroup(ScenForceGroup* group);
    ScenForceGroup* GetMainForceGroup() const;
    void SetMainForceGroup(ScenForceGroup* group);
    // Every force of the mission; its head is the plan subject.
    ScenForceGroup* GetTotalForceGroup() const;
    void SetTotalForceGroup(ScenForceGroup* group);
    // Null without a total force group or head.
    ScenRealForce* GetPlanSubject() const;
    // The objective task's start; the unset time without an objective.
    FPDateTime GetStartTime() const;
    ScenMissionPlan* GetNextPlan() const;
    void SetNextPlan(ScenMissionPlan* plan);
    ScenMissionPlan* GetPrevPlan() const;
    void SetPrevPlan(ScenMissionPlan* plan);
    // Only the plan's own link: the crossing's lists are not touched.
    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    const CrossingList& GetCrossingList() const noexcept { return m_crossingList; }
    // The boss-task revisions whose timing, and whose other changes, the plan
    // has taken over.
    std::int32_t GetTimingRevision() const noexcept { return m_timingRevision; }
    void SetTimingRevision(std::int32_t revision);
    std::int32_t GetPlanningRevision() const noexcept { return m_planningRevision; }
    void SetPlanningRevision(std::int32_t revision);
    FPDateTime GetChainTime() const noexcept { return m_chainTime; }
    void SetChainTime(FPDateTime time);
    FPDateTime GetRetimedAt() const noexcept { return m_retimedAt; }
    void SetRetimedAt(FPDateTime time);
    std::int32_t GetWithheldTaskCount() const noexcept { return m_withheldTaskCount; }
    void SetWithheldTaskCount(std::int32_t count);
    // The first ratio of the mission task's situation when the plan was last
    // checked: the enemy strength the mission already stands up to.
    CPodFloat GetSituationValue() const noexcept { return m_situationValue; }
    void SetSituationValue(CPodFloat value);
    // Stored and kept, changed by no planning step.
    CPodFloat GetStoredValue1() const noexcept { return m_storedValue1; }
    CPodFloat GetStoredValue2() const noexcept { return m_storedValue2; }
    CPodFloat GetStoredValue3() const noexcept { return m_storedValue3; }
    // A mission task under trial while the plan is checked; not stored, and
    // setting it does not mark the plan modified.
    ScenTask* GetPendingMissionTask() const noexcept { return m_pendingMissionTask.Get(); }
    void SetPendingMissionTask(ScenTask* task);

    // ----- Task lists -----
    const TaskList& GetPlanTasks() const noexcept { return m_planTasks; }
    const TaskList& GetFirstExtraTasks() const noexcept { return m_firstExtraTasks; }
    const TaskList& GetSecondExtraTasks() const noexcept { return m_secondExtraTasks; }
    const TaskRefs& GetWithheldSupportTasks() const noexcept { return m_withheldSupportTasks; }
    // Each add does nothing when the task is listed already; each sets the
    // task's mission plan to this one.
    void AddPlanTask(ScenTask* task);
    // The task keeps its mission-plan reference.
    void RemovePlanTask(const ScenTask* task);
    // Drops the entry at the position; nothing past the end.
    void RemovePlanTaskAt(std::size_t index);
    void AddFirstExtraTask(ScenTask* task);
    void RemoveFirstExtraTask(const ScenTask* task);
    void ClearFirstExtraTasks();
    // The second extra list: forces acting apart from the main body.
    void AddListedTask(ScenTask* task);
    void RemoveSecondExtraTask(const ScenTask* task);
    bool ContainsPlanTask(const ScenTask* task) const;
    // Whether the first extra list holds the task.
    bool ContainsListedTask(const ScenTask* task) const;
    bool IsInSecondExtraTaskList(const ScenTask* task) const;
    bool IsExtraTaskListEmpty() const noexcept { return m_firstExtraTasks.empty(); }
    bool IsWithheldSupportTask(const ScenTask* task) const;
    void AddWithheldSupportTask(ScenTask* task);
    void RemoveWithheldSupportTask(const ScenTask* task);
    // Each deletes every task of its list once, then empties the list.
    void DeletePlanTasks();
    void DeleteFirstExtraTasks();
    void DeleteSecondExtraTasks();
    // Earlier start first; equal starts by object ID, so that every build
    // orders alike.
    void SortPlanTasks();
    // Current, Future, Abandoned, Completed, then any other status; equal
    // statuses by object ID.
    void SortPlanTasksByStatus();
    // The mission task and every plan task have no change pending: the
    // orders made of them have gone out, so a later retiming is told as
    // a retiming, not as the new task each once was.
    void ResetChangeLevels();

    // ----- Queries -----
    // The first plan task of the type, or with the plan role, that is live
    // (of any status when asked).
    ScenTask* FindTaskByType(std::int32_t type, bool anyStatus) const;
    ScenTask* FindTaskByRole(std::int32_t role, bool anyStatus) const;
    ScenTask* FindAssaultTask(bool anyStatus) const;
    ScenRealForce* GetAssaultForce(bool anyStatus) const;
    // The last live plan task of the role, asked only of an Attack or Probe
    // mission (null for any other).
    ScenTask* FindLastAdvanceToFUP() const;
    ScenTask* FindLastFUPReorg() const;
    ScenTask* FindLastFinalReorg(bool anyStatus) const;
    ScenTask* FindLastReserve() const;
    ScenTask* FindLastAdvanceToReserve() const;
    // The first live plan task whose force group holds the force.
    ScenTask* FindTaskWithForce(const ScenRealForce* force) const;
    // The live plan task of the force itself that starts first.
    ScenTask* FindFirstTaskOfForce(const ScenRealForce* force) const;
    // The live plan task holding the force that starts last (other than the
    // one left out; starts at the zero date-time do not count).
    ScenTask* FindLatestTaskOfForce(const ScenRealForce* force, const ScenTask* leaveOut) const;
    // The live plan task holding the force that starts first at or after the
    // task's end (before the scenario's end).
    ScenTask* FindNextTaskOfForce(const ScenRealForce* force, const ScenTask* task) const;
    // The live plan task holding the force that starts last before the task
    // (before the scenario's end without one); of equal starts the later listed.
    ScenTask* FindPreviousTaskOfForce(const ScenRealForce* force, const ScenTask* task) const;
    ScenTask* FindBridgeTask(const ScenCrossingPoint* crossing) const;
    ScenTask* FindInterimBridgeTask(const ScenTask& task) const;
    // The first Depot task of the first extra list (of the depot's base unit
    // when a depot is given), else of the withheld support tasks.
    ScenTask* FindDepotTask(const ScenDepot* depot) const;
    bool HasDepotTask(const ScenDepot* depot) const;
    bool HasFirebaseTask(const ScenRealForce* force) const;
    bool HasIndependentAttack() const;
    // Some live plan task outside the first extra list ends after now.
    bool HasUnfinishedTasks() const;
    // A Move plan task outside the first extra list (the given one when
    // given) followed by a Move of the formation type (11 matches any).
    bool HasMoveWithFormation(std::int32_t formationType, const ScenTask* task) const;
    // Among the plan tasks, a Move task that is not listed, is the required
    // task when one is given, and goes by the route kind (its route type, or
    // any type for kAnyRouteKind).
    static constexpr std::int32_t kAnyRouteKind = 11;
    bool HasMoveTaskForRoute(const ScenTask* requiredTask, std::int32_t routeKind) const;
    std::int32_t CountPlanTasks() const noexcept { return m_planTasks.GetSize(); }
    std::int32_t CountFirstExtraTasks() const noexcept { return m_firstExtraTasks.GetSize(); }
    std::int32_t CountSecondExtraTasks() const noexcept { return m_secondExtraTasks.GetSize(); }
    // First-extra tasks that are neither Depot nor Static Defend.
    std::int32_t CountActiveFirstExtraTasks() const;
    bool HasActiveExtraTasks() const;
    void CollectFirebaseTasks(std::vector<ScenTask*>& out) const;
    void CollectIndependentAdvances(std::vector<ScenTask*>& out) const;
    void CollectIndependentDefendsAtFUP(std::vector<ScenTask*>& out) const;
    void CollectAttackTasks(std::vector<ScenTask*>& out, bool anyStatus, bool skipIndependent) const;
    // Lone live Defend tasks of on-map, ready units that can fire beyond 5 km.
    void CollectBombardCandidates(std::vector<ScenTask*>& out) const;
    // The latest End of the live plan tasks, leaving out those asked; the
    // zero date-time when none.
    FPDateTime GetLatestTaskEnd(bool skipFirstExtra, bool skipSecondExtra, bool skipUnreachableDefends) const;
    // The objective task was assigned by the headquarters of the op plan.
    bool IsObjectiveSelfAssigned() const;
    bool IsSubjectOtherThanHQ() const;
    bool IsFormationObjective() const;
    // Whether the task (the mission task when none is given) leads its
    // forces through a formation sub-group; without either, whether the
    // objective is held by another force than the plan's subject in a
    // formation of some kind.
    bool TestTaskFlag(const ScenTask* task) const;

    // The earliest H-hour of the attack (its Assault's start-at time when the
    // mission has one); the zero date-time when none.
    FPDateTime GetAttackHHour(bool useOwnHHours, bool skipIndependent) const;
    // A Current attacking mission whose Assault (or a subordinate's) is under
    // way; through subordinates, any Current plan task's below.
    bool IsAssaultUnderway(bool throughSubordinates) const;
    bool IsReadyToAssault(bool countAll, bool acceptFutureAtFUP) const;
    bool IsInFinalReorg() const;
    // The assaulting force within close range of the objective; for a mission
    // of subordinate attacks, at least half of those.
    bool IsAttackInCloseRange() const;
    // Whether the attack stands at its forming-up point waiting for its next
    // phase, and whether its assault is done ahead of its time. wait is set
    // to 0, and to the shortest wait found when the answer is yes. A mission
    // without an assault phase of its own answers for its subordinates'
    // attacks: yes when at least half of them do. caller is null for the
    // unit task cycle's own question, the superior plan's subject below.
    // Only an attacking or probing subject waits; nothing waits in the
    // scenario's last minute.
    bool IsWaitingAtFUP(FPDuration& wait, const ScenRealForce* caller) const;
    bool IsAssaultAheadOfTime(FPDuration& wait, const ScenRealForce* caller) const;
    // How long the subject's tasks take, from its first along its following
    // tasks.
    FPDuration GetPlannedDuration(bool byRoute) const;
    // Where the subject stands in the objective's formation.
    FPPoint<std::int32_t> GetSubjectTaskPosition() const;

    // Queries over the plan's total force group at a crossing's location,
    // each limited to the range in metres. The unit nearest the crossing
    // (the first met of equals); null when none.
    ScenRealForce* FindClosestForceToCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // The engineering value of the engineers at work near the crossing, a
    // routed one counting half: what primes or clears its charges.
    CPodFloat GetStrengthNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // Whether an on-map unit with a bridge left is at bridge work near it.
    bool IsForceNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // The first unit with a bridge left at bridge work near it.
    ScenRealForce* GetForceNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // Adds to the group every unit at bridge work near the crossing.
    void GetForcesNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing, ScenForceGroup& out) const;
    // Each unit's plan task before the task, once each.
    void CollectPreviousTasks(const ScenForceGroup& group, std::vector<ScenTask*>& out, const ScenTask& task) const;

    // ----- Maintenance -----
    // The objective task: the boss task's copy for this headquarters, made by
    // the boss task's force's planner.
    void CreateObjectiveTask(ScenRealForce* hq);
    // The mission task: the objective's copy for the plan's forces.
    void CreateMissionTask();
    // Whether a mission for the task depends on a crossing: crossing and
    // bridge missions always, a hold when the plan subject is static, an
    // attack or probe told to seize the bridges.
    bool NeedsCrossingPoint(const ScenTask& task) const;
    // A plan without a crossing point whose objective task needs one takes
    // that task's crossing point, else the scenario's nearest to the task's
    // location; none when the scenario has none.
    void AssignCrossingPoint();
    // Assigns the crossing point and enters the plan in its list by the
    // objective's type.
    void RegisterWithCrossingPoint();
    void ReleaseCrossingPoint();
    void ReleaseCrossingList();
    // Lists the crossing once and registers the plan as a listed user of it.
    void AddCrossingPoint(ScenCrossingPoint* crossing);
    void RemoveCrossingPoint(ScenCrossingPoint* crossing);

    // Moves the three lists' tasks out (appended to the vectors; the tasks
    // stay) while a new plan is tried.
    void WithholdTasks(TaskRefs& outPlan, TaskRefs& outSecond, TaskRefs& outFirst);
    void RestoreFirstExtraTasks(const TaskRefs& tasks, bool alsoPlanTasks);
    // Deletes what the lists hold now and puts the withheld tasks back.
    void RestoreTasks(const TaskRefs& planTasks, const TaskRefs& secondTasks, const TaskRefs& firstTasks);
    void DeleteCompletedTasks();
    static void DeleteTasks(const TaskRefs& tasks);

    // Puts the forces the plan's started tasks hold under the parent in the
    // target group (Current plans only).
    void UpdateForceGroups(ScenForceGroup& target, ScenRealForce* parent) const;
    // The total force group less the forces of live tasks overlapping the window.
    void GetFreeForces(ScenForceGroup& out, FPDateTime from, FPDateTime to) const;
    // Takes the force out of the plan; a task left without a force is deleted.
    void ReleaseForce(ScenRealForce* force);
    void KeepOnlyForces(const ScenForceGroup& group);

    // Results of a shift of a task's times.
    static constexpr std::int32_t kRetimeUnchanged = 0;
    static constexpr std::int32_t kRetimeApplied = 1;
    static constexpr std::int32_t kRetimeEndedSubordinateTask = 2;
    static constexpr std::int32_t kRetimeEndedOwnTask = 3;
    // After its end was pulled earlier, the mission ends at or before now.
    static constexpr std::int32_t kRetimeMissionOver = 4;
    // The order the plan carries out ends at or before now.
    static constexpr std::int32_t kRetimeBossTaskOver = 5;
    // A Current plan takes over its boss task's timing: the objective task
    // its times, the mission task its start, end, H-hour and start-at time
    // by rules that keep what has begun, and every live plan task its place
    // inside the mission (a task that no longer fits is ended). Times passed
    // are never rewritten. kRetimeUnchanged when the plan is not Current or
    // the objective already has the order's times; kRetimeBossTaskOver and
    // kRetimeMissionOver as soon as they are found; else applied, raised to
    // the highest ended-task result.
    std::int32_t ApplyBossTaskTiming();
    // Moves every time of the task still ahead by the shift in minutes (later
    // when positive), never before the next minute, and gives it the move rate.
    std::int32_t ShiftPlanTask(ScenTask& task, std::int32_t shift, std::int32_t moveRate, bool endNowAllowed,
                               bool plannerStamp);
    // Shifts the live plan tasks (leaving the reserve's when asked); the
    // largest result. Needs a mission task.
    std::int32_t ShiftPlanTasks(std::int32_t shift, bool endNowAllowed, bool plannerStamp, bool skipReserve);
    // The plan's pace, 0 to 3: the rest its forces can afford and still meet
    // the deadline of the side's objective (0 when even a hurried pace will
    // not do), lowered by the missions that follow it in the chain. start is
    // the zero date-time for the plan itself; the chain is asked from the
    // time the plan's work is estimated to be done. Only the plan itself
    // writes the pace into its tasks (boss, objective, mission, then its
    // live plan tasks; on a flagged supply day a Depot task and all after it
    // go no faster than 1); changed is set when one was written.
    std::int32_t AssessPace(bool& changed, FPDateTime start);
    // Ends every live plan task outside the first extra list now.
    void ClosePlanTasksNow();
    void SetFirstExtraTasksEnd(FPDateTime time);
    void SetPlannerValueOfTasks(std::int32_t value);
    void SetLocationOfRole(const FPPoint<std::int32_t>& point, std::int32_t role);
    void ResetAttackWaypoints();

private:
    // Ends, through the plan subject's planner, a plan task that no longer
    // fits into the retimed mission, and raises the result for it.
    void EndTaskThatNoLongerFits(ScenTask& task, std::int32_t& result);
    // The chain's walk, ended kMaxPlanDepth plans on (a looped chain in
    // damaged data).
    std::int32_t AssessPaceAt(bool& changed, FPDateTime start, std::int32_t depth);
    bool IsAssaultUnderwayAt(bool throughSubordinates, std::int32_t depth) const;
    bool IsReadyToAssaultAt(bool countAll, bool acceptFutureAtFUP, std::int32_t depth) const;
    bool IsInFinalReorgAt(std::int32_t depth) const;
    // The two waits' shared walk (assaultAhead picks the twin).
    bool IsPhaseWaitAt(bool assaultAhead, FPDuration& wait, const ScenRealForce* caller, std::int32_t depth) const;
    bool IsAttackInCloseRangeAt(std::int32_t depth) const;
    FPDateTime GetAttackHHourAt(bool useOwnHHours, bool skipIndependent, std::int32_t depth) const;
    ScenTask* FindLastOfRole(std::int32_t role, bool anyStatus) const;
    bool IsSubjectAttacking() const;
    void ResetAttackWaypointsAt(std::int32_t depth);

    FPDateTime m_retimedAt;
    std::int32_t m_timingRevision = 0;
    std::int32_t m_planningRevision = 0;
    CPodIDPtr<ScenTask> m_bossTask;
    CPodIDPtr<ScenTask> m_objectiveTask;
    CPodIDPtr<ScenTask> m_missionTask;
    std::int32_t m_status = kStatusFuture;
    TaskList m_planTasks;
    CPodIDPtr<ScenOpPlan> m_opPlan;
    CPodFloat m_storedValue1{1};
    CPodFloat m_situationValue;
    CPtr<ScenTask> m_pendingMissionTask;
    CPodIDPtr<ScenForceGroup> m_coreForceGroup;
    CPodIDPtr<ScenForceGroup> m_mainForceGroup;
    CPodIDPtr<ScenForceGroup> m_totalForceGroup;
    TaskList m_firstExtraTasks;
    TaskList m_secondExtraTasks;
    CPodFloat m_storedValue2;
    CPodFloat m_storedValue3;
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
    CrossingList m_crossingList;
    CPodIDPtr<ScenMissionPlan> m_nextPlan;
    CPodIDPtr<ScenMissionPlan> m_prevPlan;
    FPDateTime m_chainTime = FPZeroDateTime;
    TaskRefs m_withheldSupportTasks;
    std::int32_t m_withheldTaskCount = 0;
};

// The source's Start, End, H-hour, start-at time and move rate copied onto
// the task; a time of the task already passed stays, a source time already
// passed becomes the next minute. Whether anything changed (the task is then
// marked with a timing change and stamped).
bool CopyTaskTimings(ScenTask& task, const ScenTask& source);
