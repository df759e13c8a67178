#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <utility>
#include <vector>

class BossTaskVersion;
class CPodFloat;
struct MissionAssessment;
template <class T>
class CPodVector;
template <class T>
class CPtr;
class ScenCrossingPoint;
class ScenForceGroup;
class ScenForceGroupValues;
struct ForceRequirement;
class ScenHumanPlayer;
class ScenReceiveOrdersEvent;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

using MissionAssessments = std::vector<MissionAssessment>;

// Another mission near the one assessed: its objective and how far round it
// the enemy counts for it rather than for the one assessed.
struct MissionNeighbour
{
    FPPoint<std::int32_t> centre;
    std::int32_t radius = 0;
};

// The staff planner of a headquarters: builds and revises its operation and
// mission plans and issues its subordinates' tasks. Owned by its unit and
// never stored; everything it plans lives in persistent objects.
class ScenPlanScheduling
{
public:
    explicit ScenPlanScheduling(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenPlanScheduling(const ScenPlanScheduling&) = delete;
    ScenPlanScheduling& operator=(const ScenPlanScheduling&) = delete;
    ~ScenPlanScheduling() = default;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }

    using BossTaskVersions = CPodVector<BossTaskVersion>;
    using MissionList = std::vector<CPtr<ScenMissionPlan>>;

    // ----- Receipt of orders (ScenPlanSchedulingOrders.cpp) -----
    // Where orders come from: the side's tasks, a human player's plan, or
    // the current missions of the superior that sends them.
    static constexpr int kOrdersFromSide = 0;
    static constexpr int kOrdersFromPlayer = 1;
    static constexpr int kOrdersFromSuperior = 2;
    // What reconciling held orders with new ones did.
    static constexpr int kNoRevision = 0;
    static constexpr int kRevised = 1;
    static constexpr int kReplanNeeded = 2;

    // Plans for orders just received; the worker does it all.
    void ReceiveOrders(int source, const BossTaskVersions* versions, ScenRealForce* sender, ScenHumanPlayer* player,
                       int retimeOnly, int withOrdersDelay)
    {
        PlanForNewOrders(source, versions, sender, retimeOnly, withOrdersDelay, player);
    }
    // Gathers the new tasks from their source, brings the mission plans in
    // line with them (or, for a change of timing only, retimes them), keeps
    // the plans' statuses, plans and passes orders down. Orders a superior's
    // planner refuses to hand over, or a retiming that moved nothing, change
    // nothing.
    void PlanForNewOrders(int source, const BossTaskVersions* versions, ScenRealForce* sender, int retimeOnly,
                          int withOrdersDelay, ScenHumanPlayer* player);
    // Revises the plan without new orders: statuses, drops, then a standing
    // mission when nothing is current, else the main planner at the level.
    void RevisePlan(int planLevel, ScenRealForce* sender);
    // Replaces the list with the owner's side tasks that are Current or
    // Future and end after now, in the side's order; an Abandoned one first
    // takes the status its times give it.
    void CollectSideTasks(std::vector<ScenTask*>& out) const;
    // Run on the sender's planner: the live tasks of this headquarters'
    // current missions meant for the subordinate. False when the subordinate
    // is to ignore them: they overlap a boss task another headquarters gave
    // it that a staff, not a player or the side, began; or they were built
    // from an older revision of that boss task.
    bool CollectOrdersForSubordinate(ScenRealForce* subordinate, const std::vector<ScenTask*>& subBossTasks,
                                     std::vector<ScenTask*>& out);
    // A gathered task from another assigner whose time span overlaps the
    // held task; with spareOwnHolds, the owner's own Hold tasks do not clash
    // unless the sender assigned one of the two.
    bool FindConflictingOrder(ScenTask*& conflicting, const ScenTask& held, const std::vector<ScenTask*>& newTasks,
                              const ScenRealForce* sender, bool spareOwnHolds) const;
    // Whether the task's chain of boss tasks began with a staff rather than
    // with a player's or the side's order. A chain too deep to be real (a
    // loop in a damaged file) counts as staff-owned.
    static bool IsStaffOwnedTaskChain(const ScenTask& task);
    // Retimes the held plans for the orders; whether any was retimed.
    bool RetimeMissions(ScenRealForce* sender, const BossTaskVersions* versions, const std::vector<ScenTask*>& newTasks,
                        MissionList& missionsToPlan);
    // A mission plan for each new task that has none; whether one was made.
    bool AddMissionsForNewTasks(const std::vector<ScenTask*>& newTasks);
    bool HasMissionForBossTask(const ScenTask* task) const;
    // The Current plans in op-plan order, those of the filter only when one
    // is given and not empty.
    void CollectCurrentMissions(MissionList& out, const MissionList* filter = nullptr) const;
    static void DropCompletedMissions(ScenRealForce& unit);
    static void DropMissionsWithoutBossTask(ScenRealForce& unit);
    void DropOrphanMissions();
    // Ends plans whose boss task went or whose objective is over, makes due
    // Future plans Current and, unless keepPlans, revives Abandoned plans
    // whose boss task still stands. A plan without objective task is left
    // out of the ending and starting.
    void UpdateMissionStatuses(bool keepPlans, ScenRealForce* sender);
    // Rebuilds the group of the forces the headquarters commands.
    void BuildCommandGroup(const MissionList& missions);

    // The reconciliation step the receipt calls
    // (ScenPlanSchedulingReconcile.cpp): each held plan is kept, retimed,
    // revised in place or dropped by what the orders carry of its boss task.
    int ReconcileMissionPlans(ScenRealForce* sender, const BossTaskVersions* versions,
                              const std::vector<ScenTask*>& newTasks, int withOrdersDelay, bool& commandGroupChanged,
                              bool& planAgain, bool& retimed, MissionList& missionsToPlan);
    // One plan taken through orders that changed only their boss task's
    // timing (ScenPlanSchedulingTiming.cpp): retimed, reopened when done but
    // its order runs on, marked for removal when its order is over or no
    // longer sent and done; stale orders are ignored. True when reopened,
    // when its order is done, or when its mission turned out to be over
    // (then it is in missionsToPlan).
    bool RetimeMissionPlan(ScenMissionPlan& plan, ScenRealForce* sender, const BossTaskVersions* versions,
                           const std::vector<ScenTask*>& newTasks, MissionList& missionsToPlan, bool& remove,
                           bool& reopened, bool& replan);

    // ----- Reconciliation and revision (ScenPlanSchedulingReconcile.cpp,
    //       ScenPlanSchedulingRevision.cpp) -----
    // ReconcileMissionPlans walks the held mission plans against the new
    // orders: each is kept, retimed, revised in place or dropped. It answers
    // the highest revision result, raised to a replan when a retiming asks
    // for one; commandGroupChanged when a revision rebuilt a mission's
    // groups; planAgain when a plan could not be revised and was deleted.
    // Takes the plan out of the op plan and deletes it, ending a Current or
    // Future one first when withEnding.
    void DropMissionPlan(ScenMissionPlan* plan, bool withEnding);
    // Brings the plan's depot and firebase tasks into line with the boss
    // task's support flag. Uses no planner state.
    void AdjustSupportTasks(ScenMissionPlan& plan, int withOrdersDelay);
    // Makes the headquarters' contribution the plan's Total, Core and Main
    // groups and prunes its tasks to it; dropIt (cleared here) when an
    // assault lost all its strength and the plan's tasks went with it;
    // regrouped (only ever set) when the groups were rebuilt or the
    // contribution lies outside the op plan's group.
    void RebuildMissionForceGroups(ScenMissionPlan& plan, bool& regrouped, bool& dropIt);

    // ----- Operation-plan building (ScenPlanSchedulingBuild.cpp) -----
    // The objective tasks' marker points, kept across a rebuild.
    using ObjectiveMarkers = std::vector<std::pair<CPtr<ScenTask>, FPPoint<std::int32_t>>>;
    // Revises the operation plan: settles the missions' statuses, gives the
    // top headquarters a mission for each due side task when forces join,
    // shares the command's forces among the current missions (or checks the
    // one mission's feasibility), falls back (or surrenders the side) when a
    // mission cannot be carried out, and otherwise plans each mission itself
    // or hands it to the subordinate that is to carry it out. keepPlans is
    // passed to the status upkeep; mode is the plan level; joiningForces are
    // forces that come under command with this call; the filter limits the
    // work to the missions new orders concern.
    void BuildOperationPlan(bool keepPlans, int mode, ScenRealForce* sender, ScenForceGroup* joiningForces,
                            const MissionList* missionFilter);
    void SaveObjectiveMarkers(ObjectiveMarkers& out) const;
    void ClearObjectiveMarkers();
    // The first saved point of the task goes back to it; nothing without one.
    static void RestoreObjectiveMarker(const ObjectiveMarkers& markers, ScenTask* task);
    // The side's tasks that run now (an Abandoned one first takes the status
    // its times give it) and end after now, in the side's order.
    void CollectDueSideTasks(std::vector<ScenTask*>& out) const;
    static MissionAssessment* FindAssessmentForTask(const ScenTask* objective, MissionAssessments& assessments);
    // How forces joining the command meet a mission that would use the
    // group: 0 plan it afresh, 1 the joining forces join it, 2 its forces
    // are unchanged.
    static constexpr int kJoinPlanAfresh = 0;
    static constexpr int kJoinIntegrate = 1;
    static constexpr int kJoinUnchanged = 2;
    int ClassifyJoiningForces(const ScenMissionPlan& plan, const ScenForceGroup& group,
                              const ScenForceGroup* joiningForces, const ScenForceGroup* remainder);
    // The Abandoned plans whose objective starts by the next minute and ends
    // after now.
    void CollectDueAbandonedMissions(MissionList& out) const;
    // Whether the computer side this top headquarters commands gives up: its
    // situation is at its worst, it has fewer men than it has lost and less
    // than a fifth of the enemy's. A side facing no enemy men never does.
    bool ShouldSideSurrender() const;
    // Tells whoever gave the mission that it failed: the player under whose
    // orders the sender acts hears of it, a computer sender reassesses at once.
    void ReportMissionFailure(ScenTask* objective, std::int32_t reason, ScenRealForce* sender);
    // ----- Sharing the forces among missions (ScenPlanSchedulingSharing.cpp) -----
    // Of the missions whose side tasks score on one objective only the best
    // (and any using forces the command already had, when forces join) is
    // pursued; the others are ended as unselected (26).
    void ResolveSharedObjectives(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                                 ScenForceGroup* remainder, const MissionList* missionFilter);
    // The share of the command each active victory mission asks for (5.0
    // is all of it), by its victory points, the enemy it faces and how far
    // it lies from the ground the side holds; a quiet mission far from the
    // enemy gets a unit's worth or a little more by chance. Others keep the
    // share they were assessed with.
    void ApportionForces(MissionAssessments& assessments);
    // Every active mission's rank: its share, depth beyond held ground, a
    // weak enemy, an objective held, and a chance the commander's judgement
    // narrows (one draw each, in their order).
    void RankMissions(MissionAssessments& assessments);
    // The side's top headquarters gives up victory missions beyond the
    // points its standing, the odds, the time left and its commander make
    // worth chasing, ending them as unwanted (7). Others change nothing.
    void ReviewSideMissions(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                            ScenForceGroup* remainder, const MissionList* missionFilter);
    // Whether forces arriving within the day embolden the review: they can
    // fight (an anti-personnel value of 51 or more) and bring above 0.15 of
    // the power on the map, or any power at all when the map holds none.
    static bool AreArrivalsDecisive(CPodFloat arrivingPower, std::int32_t arrivingAntiPersonnel,
                                    CPodFloat onMapPower);
    // When the enemy the active missions face outweighs the command's power,
    // the lowest-ranked missions it can spare are ended as not feasible (22)
    // until the rest fits nine tenths of it.
    void ShedUnaffordableMissions(MissionAssessments& assessments, ScenForceGroup* joiningForces,
                                  ScenForceGroup* remainder);
    // After the allocation: a force whose way to its contested objective
    // passes close to another contested victory objective joins that
    // mission, and its own mission follows that one. Earlier chains go.
    void CheckApproaches(MissionAssessments& assessments, ScenForceGroup* joiningForces, ScenForceGroup* remainder,
                         const MissionList* missionFilter);
    // Ends, without a sender, every Current mission whose record was dropped.
    void AbandonDroppedMissions(MissionAssessments& assessments, std::int32_t reason);

    // ----- Mission needs and attack weight (ScenPlanSchedulingNeeds.cpp) -----
    // One record per mission, appended: how much it needs forces by its
    // task's priority, the ground round its objective, the reference
    // force's strength and the nearest known enemy; never below 0.1 and
    // within one of the priority.
    void RateMissionNeeds(std::vector<ForceRequirement>& out, const MissionList& missions,
                          const ForceRequirement& reference);
    // Square roots of the reference strength and of its inverse, held to
    // 0.5..2.0; a strength of 0 or less is as weak as can be (2.0).
    static CPodFloat GetMissionNeedStrongFactor(CPodFloat strength);
    static CPodFloat GetMissionNeedWeakFactor(CPodFloat strength);
    // The weight the staff puts on an attack's supporting fire: 0 for a
    // group of no value, else the side's factor (times the unit's own for a
    // group worth less than 1) times the ammunition level.
    CPodFloat GetAttackWeight(CPodFloat ammunition, const ScenForceGroupValues& values) const;

    // Forces joining a running mission (ScenPlanSchedulingRegroup.cpp).
    // Whether the joining forces of the mission's group can simply be
    // attached: always while its head rests, refuels or reorganises, an
    // assault is under way or a bridge is being built; else when they are
    // worth no more than a quarter of the group's combat power. The
    // remainder plays no part.
    bool AcceptsAddedForces(const ScenMissionPlan& plan, const ScenForceGroup& group,
                            const ScenForceGroup* joiningForces, const ScenForceGroup* remainder);
    // The share test: false against a mission of no combat power.
    static bool AcceptsJoiningShare(CPodFloat joiningPower, CPodFloat missionPower);
    // The added forces leave the main body with a Move of their own to near
    // the plan's subject, until the mission task ends.
    void AttachAddedForces(ScenMissionPlan* plan, ScenForceGroup& added);

    // ----- Mission assessment (ScenPlanSchedulingAssessment.cpp) -----
    // One record per current mission (of the filter when one is given), in
    // their order, appended to the list.
    void AssessMissions(MissionAssessments& out, const MissionList* missionFilter);
    // The distance from the point to the nearest other boss-task location of
    // the missions; 99999 when none lies closer than that.
    static std::int32_t NearestOtherMissionDistance(const MissionList& missions, const FPPoint<std::int32_t>& point);
    // A circle round each other mission within reach of the plan's, its
    // radius a third of the distance but no more than half the limit.
    static void CollectNeighbourMissions(const MissionList& missions, const ScenMissionPlan& plan,
                                         std::int32_t reach, std::int32_t limit,
                                         std::vector<MissionNeighbour>& out);

    // ----- Mission feasibility (ScenPlanSchedulingFeasibility.cpp) -----
    // Whether the force can carry the mission out: the enemy known at the
    // objective against the force's own strength, weighed by ground and
    // closeness, measured against the odds the mission type asks. Far short
    // fails, a little short fails by chance. ratioOut gets the share of the
    // asked odds reached; exclude's forces are taken out of the mission's
    // group first; without strict an objective another headquarters gave is
    // taken as it stands.
    bool AssessMissionFeasibility(ScenMissionPlan* plan, ScenRealForce* force, CPodFloat* ratioOut,
                                  ScenForceGroup* exclude, bool strict);

    // ----- Fallback after a failed mission (ScenPlanSchedulingFallback.cpp) -----
    // The headquarters pulls back to a point short of the danger (the one
    // given, or one worked out) and defends there for a while, no longer than
    // the failed mission's objective lasts; its player hears of it, or its
    // superior reconsiders.
    void PlanFallback(ScenMissionPlan* failedPlan, int checkMode, int checkFlag, std::int32_t reactionStatus,
                      ScenMissionPlan** newPlanOut, ScenForceGroup* group, FPPoint<std::int32_t> point,
                      std::int32_t distance, bool pullingBack);
    // Where to fall back to: short of the first threat on the way to the
    // failed objective, else a safe place the side's intelligence finds near
    // the headquarters, else where it stands; always somewhere its forces
    // can reach.
    FPPoint<std::int32_t> ComputeFallbackPoint(ScenMissionPlan* plan, std::int32_t distance);

    // ----- Replanning of subordinates (ScenPlanSchedulingReplan.cpp) -----
    using OrderEvents = std::vector<CPtr<ScenReceiveOrdersEvent>>;
    // Passes the plan down: one receive-orders event per subordinate that
    // holds live tasks in the current missions (only tasks stamped this
    // minute with stampedNowOnly), then the headquarters takes up its own
    // task. The reason its own task step or formation planning answers, 0
    // when its task goes on.
    std::int32_t Replan(int retimeOnly, int withOrdersDelay, bool stampedNowOnly);
    void PassOrdersToSubordinates(OrderEvents& events, const MissionList& missions, int retimeOnly,
                                  int withOrdersDelay, bool stampedNowOnly);
    static ScenReceiveOrdersEvent* FindPendingOrdersFor(const ScenRealForce* unit, const OrderEvents& events);

    // The task the headquarters carries out now: its next own task, or a
    // Hold in place until that starts; without one, a Hold over its own
    // mission's time; none when it has no mission of its own either.
    ScenTask* ChooseOwnTask(const MissionList& missions);
    // The headquarters' own live task of its own missions that starts first.
    ScenTask* FindNextOwnTask(const MissionList& missions) const;

    // ----- Formation planning and starting a task
    //       (ScenPlanSchedulingFormation.cpp) -----
    // Starts the task for the unit: the task, its objective, mission and
    // plan become Current, the unit takes its current superior, the task and
    // the unit face where the task says, a formation left open is chosen,
    // and the task's formation is laid out over the unit's subordinates
    // (afresh, or resized to its share of the mission when the task asks to
    // be carried out again), each of whom gets the task in its orders: one
    // event per subordinate among pendingOrders, shared across the starts of
    // one replan. A layout made anew makes the orders full ones. The unit
    // then chooses its own formation, pays the cohesion its deployment
    // costs and runs its task cycle once. A route that cannot be made ends
    // the start before any orders go: 27 already there, 25 unreachable, 5 no
    // valid route; otherwise the task cycle's answer.
    std::int32_t PlanFormation(ScenTask& task, OrderEvents& pendingOrders, int retimeOnly, int withOrdersDelay);
    // The same start with orders of its own, passed on at once.
    std::int32_t PlanFormation(ScenTask& task, int retimeOnly);
    // The task's formation is copied to the following tasks of the same
    // type and forces, which are then laid out from it.
    void PropagateFormationToLinkedTasks(ScenTask& task);
    // The unit's own formation for its current task: the one its
    // formation sub-group or objective asks for, else the task's (Line for a
    // unit that is no headquarters asked for Successive Lines), else the
    // present one when still allowed, else one of the allowed by chance; a
    // unit near its task never stays in Road Column. A unit on its way to a
    // place it is to hold keeps its formation. A change costs a tenth of its
    // cohesion, except into In-Situ or for a Reorg.
    void ChooseUnitFormation();
    // Ends the unit's rout or retreat: a unit recovering from a rout first
    // chooses its formation; the unit is Normal again with its rout time
    // cleared; a unit holding in place (an In-Situ formation, or a Hold, On
    // Call Support or Rest task) takes where it stands as its task location.
    void EndRoutRecovery();
    // Adds the task to the orders pending for the recipient, posting them
    // first when there are none.
    void IssueFormationOrders(ScenTask& task, ScenRealForce& recipient, OrderEvents& pendingOrders, int retimeOnly,
                              int withOrdersDelay);
    // The frontage and depth the task is laid out to again: its share (by
    // men) of its mission task's, 20 m wide in Road Column; none when it does
    // not follow its mission task or that counts no men.
    void ResizeFormationToMission(ScenTask& task);


    // ----- Ending missions and tasks (ScenPlanSchedulingEnding.cpp) -----
    // Ends the plan (completed for reason 0, else abandoned) and reacts: a
    // plan that was Future, or any plan without followUp, is only ended; a
    // deleted (self-assigned) plan revises the whole plan; a failed side task
    // on a scoring objective carried by a subordinate hands its group a
    // standing Defend; otherwise the operation plan is rebuilt round the
    // missions left.
    void ReplanMission(ScenMissionPlan* plan, std::int32_t reason, int followUp);
    // Abandons the task unless the order concerned a plan that is gone.
    void AbandonPlanTask(ScenTask* task, std::int32_t reason, ScenRealForce* sender, ScenMissionPlan* plan);
    std::int32_t AbandonTaskAndReplan(ScenTask* task, std::int32_t reason, ScenRealForce* sender,
                                      ScenMissionPlan* plan);
    // Ends a plan of the operation plan: statuses, the superior told by a
    // complete or abandon event, the player told, the tasks cleared. A plan
    // whose objective the headquarters gave itself is deleted: null then.
    // Within one replan a plan's end is told once. issuer is not used.
    ScenMissionPlan* EndMissionPlan(ScenMissionPlan* plan, std::int32_t reason, ScenRealForce* issuer);
    static void PostCompleteMissionEvent(ScenRealForce* reportingHQ, ScenTask* bossTask, bool achieved);
    // Tells the boss task's assigner, after the reporting commander's delay.
    static void PostAbandonMissionEvent(ScenRealForce* reportingHQ, ScenTask* bossTask, std::int32_t reason);
    // That delay: 10 minutes scaled twice by 1.5 - rating (aggression, then
    // efficiency, each clamped to 0..1), whole minutes: 2 to 22 minutes.
    static FPDuration GetAbandonReportDelay(const ScenRealForce& reportingHQ);
    // Ends the task: Abandoned for a reason, else Completed with its future
    // times pulled back to now; reported; stamped; its event and formation
    // released. An ended task only has its event and formation released.
    // mode 1 counts a completion as successful, 2 as not, 0 lets it judge.
    void EndTask(ScenTask& task, int checkMission, std::int32_t reason = 0, int mode = 0);
    // Abandons the task and has the mission checked again (the headquarters'
    // own mission it gives up itself) or replanned.
    void AbandonTask(ScenTask* task, std::int32_t reason, ScenRealForce* sender);
    // Drops the first waypoint of the objective and boss task once a moving
    // unit is close to it; the last one always stays.
    void DropReachedWaypoints(ScenTask& task);
    // Whether the group (the plan's total group without one) has the fuel to
    // go on.
    static bool HasEnoughFuel(ScenMissionPlan* plan, ScenForceGroup* group);

    // ----- Mission creation, standing missions and delegation
    //       (ScenPlanSchedulingMissions.cpp) -----
    // A bare plan in the op plan's database with its Total, Core and Main
    // groups, not yet listed in the op plan; null without an op plan.
    ScenMissionPlan* CreateMissionPlan();
    // The same, Current, its three groups a copy of the group (of the op
    // plan's when none is given).
    ScenMissionPlan* CreateMissionPlanForGroup(const ScenForceGroup* group);
    // A mission of the op plan for an order received: the order is its boss
    // task, Future when it starts after the next minute, else Current.
    ScenMissionPlan* CreateMissionForTask(ScenTask* task);
    // The headquarters' own task of a standing mission: at the location (its
    // own for the null point; In-Situ for a Hold or there), until the end (for
    // the zero date-time, a minute before the next Future mission starts, else
    // the scenario's end), starting at the next minute.
    ScenTask* CreateStandingTask(ScenMissionPlan* plan, FPDateTime end, std::int32_t taskType,
                                 const FPPoint<std::int32_t>& location);
    // A Current mission of the group (of the whole command when none) with
    // an objective and a mission task of the type.
    ScenMissionPlan* CreateStandingMission(const ScenForceGroup* group, FPDateTime end, std::int32_t taskType,
                                           const FPPoint<std::int32_t>& location, std::int32_t reactionStatus);
    // What a headquarters does with nothing else to do: a standing mission
    // (a static unit that can bombard holds on call instead), checked, and
    // checked once more at the unit's own place when that fails; chained in
    // front of the next Future mission when the end was not given.
    ScenMissionPlan* PlanStandingMission(int checkMode, int checkFlag, std::int32_t reactionStatus,
                                         const ScenForceGroup* group, FPDateTime end, std::int32_t taskType,
                                         const FPPoint<std::int32_t>& location);
    // Hands a mission whose subject is a subordinate to it as a plan task
    // made from the objective.
    void DelegateMission(ScenMissionPlan* plan);
    // The forces this headquarters puts into the plan: the objective's group
    // when the objective is its own; else, for a mission it gave itself or
    // was ordered to, its part of the objective's group or formation; else
    // itself alone.
    void GetOwnForceGroup(const ScenMissionPlan& plan, ScenForceGroup& out) const;

    // ----- Mission-plan check (ScenPlanSchedulingCheck.cpp) -----
    // The go or no-go of one mission: keeps the headquarters' progress along
    // its orders' waypoints, tries the given task (or a mission task made
    // from the objective) with the plan's tasks withheld, and lets the
    // mission type's plan doctrine judge and plan it. 0 when the mission goes
    // ahead (its new tasks in place of the old); else the old tasks and
    // mission task come back and the reason is answered, after the plan is
    // given up unless a task was given, and as 0 when handleAbandonment is 1.
    std::int32_t CheckMissionPlan(ScenMissionPlan* plan, int mode, int handleAbandonment,
                                  std::int32_t reactionStatus, ScenTask* givenTask);
    // Plans the support tasks of a mission the headquarters carries out
    // itself (ScenPlanSchedulingSupportTasks.cpp): the base's depot when the
    // mission asks for support (none for forces about to leave by an exit
    // they hold), and for each part of the force cut off from the head and
    // the objective a bridge or crossing post near the crossing of a bridging
    // mission, else a static defence where it stands. Whether the plan has a
    // depot task or received a support task.
    bool PlanSupportTasks(ScenMissionPlan* plan, ScenTask* missionTask, int mode);
    // The support tasks, listed first-extra and timed from the mission task.
    ScenTask* MakeSupportDefendTask(ScenMissionPlan* plan, ScenTask* missionTask, int mode,
                                    const ScenForceGroup& group, std::int32_t role,
                                    const FPPoint<std::int32_t>& point);
    ScenTask* MakeSupportBridgeTask(ScenMissionPlan* plan, ScenTask* missionTask, int mode,
                                    const ScenForceGroup& group, const FPPoint<std::int32_t>& point,
                                    ScenCrossingPoint* crossing, std::int32_t role);

    // ----- Mission task (ScenPlanSchedulingMissionTask.cpp) -----
    // The task the plan's doctrine plans from, made from the objective: for
    // the headquarters' own objective a copy with the plan's forces (less the
    // support tasks' when asked) at a place its forces can reach; for a
    // subordinate's, a task placed by the subject's part in the objective.
    ScenTask* MakeMissionTask(ScenMissionPlan* plan, int mode, bool takeOutSupportForces);
    // A mission task kept apart from the support tasks' forces, marked a
    // temporary one: what the task doctrines try a plan with.
    ScenTask* MakeTempMissionTask(ScenMissionPlan* plan, int mode);
    ScenTask* MakeSubjectMissionTask(ScenMissionPlan* plan, bool takeOutSupportForces);
    // The task takes the objective's formation settings as its type allows.
    void SetMissionTaskFormation(ScenMissionPlan* plan, ScenTask* task);
    // Where a subordinate's mission task stands.
    FPPoint<std::int32_t> PlaceSubjectTask(ScenMissionPlan* plan, ScenTask* task);

    // ----- Task location (ScenPlanSchedulingLocation.cpp) -----
    // Moves the point so that the task's forces can get there from the
    // headquarters over the rivers, bridges and crossings between; whether
    // the new point is reached only over a crossing site.
    bool AdjustTaskLocation(ScenMissionPlan* plan, ScenTask* task, FPPoint<std::int32_t>& point);
    // The unit's task cycle, after each of its task events (fromTaskEvent)
    // and when a task starts, in this order: the upkeep once a minute; a
    // unit with nothing to fight with has its task looked at soon; the top
    // headquarters plans missions it put off once its assault is over; at
    // the battle's last minute the unit only stands; the task and its
    // mission's objective end when their time is up, and the operation plan
    // is revised when a mission starts or ends or a follow-on is ready; the
    // task ends and the unit goes on to its next, or an attack ready early
    // is brought forward; a unit fit to fight calls for fire, has its task
    // looked at soon when worn, takes its execution step when its nerve
    // fails (a routing unit too) and reacts to what it sees; a halted
    // or recovering unit stands, one falling back moves on and recovers
    // where it falls back to; and otherwise the unit's next event is
    // scheduled. The answer is 0 while the unit is on the map, else "unit
    // destroyed" (8), or the answer of a replan that ended the cycle.
    std::int32_t ProcessTask(ScenTask* task, bool fromTaskEvent);
    // ----- Task completion (ScenPlanSchedulingComplete.cpp) -----
    // Whether the unit's task is done before its end time: for a Move
    // mission, the move has arrived (or the mission's own time is up, or the
    // area round a one-point move is quiet and the unit is close to it); the
    // advance to the reserve has got there; an achieved assault turns to its
    // final reorganisation; the attack force stands at its objective with
    // its assault under way and its final reorganisation still to come; a
    // manoeuvre's route can no longer be followed. checkAchieved (1 from the
    // caller) becomes 0 when a Move mission ends with the task whether its
    // mission is achieved or not; checkPlan (false from the caller) becomes
    // true when the attack has arrived and the plan is to be checked instead.
    // A mission led through a formation sub-group never completes here; a
    // task outside any mission is done when it is a Move that has arrived.
    bool IsTaskComplete(ScenTask* task, bool fromTaskEvent, int* checkAchieved, bool* checkPlan);

    // ----- Advancing to the next task (ScenPlanSchedulingAdvance.cpp) -----
    // After the unit's task has ended: ends the mission (checks it again,
    // or, with new orders due within 20 minutes, puts its forces on a
    // standing mission until they come), pulls an early assault's follow-on
    // stages forward, brings the plan forward when the task finished early,
    // starts the next task when it is due, or fills the time until it with
    // a Hold. next (when given) gets the task the unit goes on with (left
    // alone when nothing follows). The answer is that of the last replan,
    // formation planning or plan check that ran, 0 when none ran. With
    // checkAchieved 0 a Move mission is over at once; replanNow replans the
    // subordinates as soon as the next task is due and skips the slippage.
    std::int32_t AdvanceToNextTask(ScenTask* task, ScenTask** next, int checkAchieved, bool replanNow);
    // The task cycle's end of a task of a mission: a task whose time is up,
    // or that is done before it, ends and the unit advances to its next task
    // (a plan check and a replan when the advance answers otherwise); an
    // attack at its objective has its plan checked instead. True when the
    // cycle ends here, with its answer in result.
    bool EndOrAdvanceTask(ScenTask& task, bool fromTaskEvent, std::int32_t& result);
    // After an advance that started nothing: the unit stands on the ended
    // task for the minute. 0 while the unit is on the map, else 8.
    std::int32_t StandIfNothingFollows(ScenTask& task);
    // A Hold of the unit where it stands, in the task's mission, from the
    // next minute until a minute before the next task starts (until the
    // mission task's end without one), with the mission's forces free then.
    ScenTask* MakeHoldTask(ScenTask& task, const ScenTask* nextTask);
    // The unit's own live task of the plan not yet over that starts first
    // (the first listed of equal starts); null when none.
    ScenTask* FindNextOwnPlanTask(const ScenMissionPlan* plan) const;

    // ----- The steps of the task cycle (ScenPlanSchedulingCycle.cpp) -----
    // The unit's whole upkeep, at most once a game minute however many of
    // its task events run in it: it looks round and marks the influence
    // maps, turns to an achieved task's facing, has its own minute (rest,
    // rations, morale, the end of a halt), and a retreating unit that has
    // got to its retreat point starts to recover there. Whether it ran.
    bool RunTaskUpkeep(ScenTask& task);
    // Whether the unit is its side's top headquarters (the root of its
    // on-map forces).
    bool IsTopHeadquarters() const;
    // The top headquarters' missions put off while an assault was under way
    // are planned once the assault is over, or at the latest 360 minutes
    // after the earliest of them was due: the plan is revised and passed
    // down. True when it did so, with the replan's answer in result.
    bool ReviewDeferredMissions(std::int32_t& result);
    // Ends the task whose time is up, and completes the task's mission when
    // its objective's time is up. With fromTaskEvent the end is reached when
    // now reaches it; without, only once now is also past the start. True
    // when the mission was closed.
    bool EndTaskAndObjective(ScenTask& task, ScenMissionPlan* plan, bool fromTaskEvent);
    // Whether the operation plan must be revised now: another mission
    // starts in a minute, a subordinate's mission ends now, the mission's
    // objective is met with a mission to follow, or a follow-on mission of
    // the unit is ready (or the mission was closed). The top headquarters
    // puts missions starting during an assault off instead. True when the
    // plan was revised and passed down, with the replan's answer in result.
    bool ReplanIfDue(ScenTask& task, ScenMissionPlan* plan, bool planClosed, std::int32_t& result);
    // The chance that a unit falling back near the enemy is lost: the lack
    // of morale, weighed by 0.75 to 0.25 for stubbornness (the more
    // stubborn, the lower) and by its exposure, never below 0.1; halved
    // (raw, rounding down) while retreating or recovering, not routing.
    static CPodFloat GetRoutingLossChance(CPodFloat morale, CPodFloat stubbornness, CPodFloat exposure,
                                          std::int32_t routStatus);
    // A unit fit to call for fire: the battle has begun, it has a quarter
    // of its men and of its quality, and 20 men or more unless it is a
    // headquarters.
    bool CanRequestStrikes() const;
    // A minute the unit stands: its engines idle and it defends in place.
    void StandIdleMinute(ScenTask& task);
    // The unit's next event: a defend step when low on fuel or before the
    // task may start; else the task's doctrine, or, for a unit that cannot
    // carry the task out, a Defend step once it is achieved and a Move
    // step before (the guns of an artillery task just stand).
    void ScheduleNextStep(ScenTask& task);

    // The unit's upkeep, at most once a game minute: it looks round for the
    // enemy, then adds itself to its side's next influence map and its
    // picture to the opposing side's.
    void RunUpkeep();
    // The unit's own minute, once a game minute by its stored update time:
    // its suppression recovers, the exertion of the task's current step
    // tires or rests it, then its morale drifts and a halt that has run out
    // ends; the update time becomes now.
    void UpdateUnitMinute(ScenTask& task);
    // Whether the unit holds its nerve: a unit in action within the last 5
    // minutes takes the morale check (a routing unit that has reached where
    // it falls back to is spared). One that fails takes the task doctrine's
    // execution step.
    bool HoldsUnderFire() const;
    // The one factory of new tasks: a task of the type for the force, with its
    // own force group headed by the force, in the owner's database; null when
    // the owner has no database.
    ScenTask* CreateTask(ScenRealForce* force, std::int32_t taskType, ScenMissionPlan* plan, std::int32_t taskClass);
    // The unit looks round, by chance as its rout status allows: it notices
    // the enemy units its side knows by distance, sight and chance, refreshes
    // the side's pictures of those it sees, keeps its list of threats in step
    // and corrects pictures it can see to be wrong. Once a minute in the
    // upkeep, and for every unit as the game starts.
    void AssessEnemyThreats();
    // When the upkeep last ran; stored with the unit, so that a resumed game
    // does not run a minute's upkeep (and its look round) twice.
    FPDateTime GetLastUpkeep() const noexcept { return m_lastUpkeep; }
    void SetLastUpkeep(FPDateTime time) noexcept { m_lastUpkeep = time; }

    // ----- Fire support for a threatened unit (ScenPlanSchedulingStrikes.cpp) -----
    // A unit fit to fight that sees enemies near it asks for fire on them:
    // the artillery of its mission that can shell and the air strikes its
    // side's waiting sorties can fly.
    void RequestStrikes(ScenTask& task);

    // ----- Task cycle support (ScenPlanSchedulingSupport.cpp) -----
    // Turns the unit to the task's facing (for an automatic facing not set
    // by hand, the facing its route and the enemy call for) after the time a
    // turn of its size takes in its state; nothing while a change of facing
    // or formation is queued, nor when it already faces that way.
    void PostFacingChange(ScenTask& task);
    // How long that turn takes: the base time by size scaled once, in whole
    // minutes rounded down, by 0.75 to 1.25 for training (the better, the
    // quicker), the same for cohesion, and 1 + 2 x suppression.
    static FPDuration GetFacingChangeDelay(const ScenRealForce& unit);
    // The unit takes the rout status: its recovery event is posted for the
    // task, it faces where its route and the enemy call for in all-round
    // defence with the task's route reset; a halt is dated from now.
    void EnterRoutStatus(ScenTask& task, std::int32_t routStatus);
    // Whether a Future mission of the op plan other than the plan has its
    // objective start in exactly a minute.
    bool IsOtherMissionStarting(const ScenMissionPlan* plan) const;
    // Whether a Current mission of the op plan whose subject is another
    // unit has its objective end exactly now.
    bool IsSubordinateMissionEnding() const;
    // Every Future mission of the op plan whose objective starts in exactly
    // a minute, in the op plan's order (the list is cleared first).
    void CollectStartingMissions(std::vector<ScenMissionPlan*>& out) const;
    // How long a halt lasts: 10 minutes scaled by 0.75 to 1.25 for the
    // aggression (the bolder, the shorter), then by 0.85 to 1.15 for the
    // draw, each time to whole minutes rounded down: 5 to 13 minutes.
    static FPDuration GetHaltDuration(CPodFloat aggression, CPodFloat draw);
    // A halted unit whose halt (of one draw's length) has run out is
    // Normal again; it runs in the unit's minute.
    void EndHaltWhenOver(CPodFloat aggression);

    // ----- Halts and defences the abandon checks ask for
    //       (ScenPlanSchedulingDefence.cpp) -----
    // The least the staff does for them until it plans missions itself.
    // Lists a new task among the plan's tasks.
    void FitTaskToPlan(ScenMissionPlan* plan, ScenTask* task);
    // The owner takes the reaction status and defends with the group at the
    // point: a Defend mission of its own (into planSlot) whose task becomes
    // its current one in place of the task it gave up, which is abandoned.
    // For the null point it defends where it stands: choosing a position
    // within the radius comes with the mission planning. The player of the
    // owner hears that it bunkers down (pulling back or where it is).
    ScenMissionPlan* PlanDefenceAt(ScenMissionPlan* ended, ScenTask& givenUp, std::int32_t reactionStatus,
                                   ScenMissionPlan*& planSlot, const ScenForceGroup& group,
                                   const FPPoint<std::int32_t>& point, std::int32_t radius, bool pullingBack);

private:
    ScenRealForce* m_owner;
    FPDateTime m_lastUpkeep;
    // How many advances to a next task are running, one inside another.
    std::int32_t m_advanceDepth = 0;
    // While a replan after a mission's end runs (replans nest: its rebuild
    // checks the missions again), the object IDs of the plans whose end it
    // has told the superior and the player of. A plan the rebuild brings
    // back and ends again is the same failure and is not told again.
    std::int32_t m_replanDepth = 0;
    std::vector<std::int32_t> m_endsToldInReplan;
};

// Whether the plan's mission has a next one and its own objective is
// achieved or held. The unit is not asked.
bool IsMissionObjectiveMet(const ScenRealForce* unit, const ScenMissionPlan* plan);
// The Future mission of the unit's op plan that follows the plan's boss
// task, is the unit's own and whose preparing tasks are all done, held,
// feeder moves or no longer live. The first such follow-on mission decides:
// when its preparation is unfinished, no later one is looked at.
bool FindReadyFollowOnMission(const ScenRealForce* unit, const ScenMissionPlan* plan, ScenMissionPlan*& out);
