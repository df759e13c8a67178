#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "tasks/TaskDoctrine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class EstabForce;
class GridLoc;
class FPRouteOutput;
class ScenForceGroup;
class ScenFTTAllocationRequirement;
class ScenForceGroupValues;
class ScenFormationSubGroup;
class ScenMissionPlan;
class ScenIntelEnemyForce;
class ScenRealForce;
class ScenSide;
class ScenTask;
class ScenTaskSituation;
class TaskEnemySuperGrids;
struct EnemyChoice;
struct AllocationCriterion;
struct FormationCandidate;

// How a headquarters plans a mission of one task type. A plan doctrine holds
// no state: every operation works on the plan, tasks and groups it is given
// and on the current scenario. One instance exists per doctrine class, made
// on first use (safely from any thread) and destroyed once at exit.
// Planning itself runs on the simulation thread only.
//
// The virtual operations keep one fixed order; those marked final are the
// same for every doctrine.
class PlanDoctrine
{
public:
    // The plain record a doctrine's factor table is written into: a value
    // divided by the divisor, a flag, and seven (code, factor) entries.
    struct FactorTable
    {
        struct Entry
        {
            std::int32_t code = 0;
            CPodFloat factor;
        };
        CPodFloat value;
        bool flag = false;
        std::array<Entry, 7> entries{};
    };

    // The planning arguments the staff planner passes through every mission
    // planner unchanged: its planning mode, a flag and the halt kind.
    static constexpr std::int32_t kHaltKindNone = 0;
    static constexpr std::int32_t kHaltKindRest = 2;
    static constexpr std::int32_t kHaltKindReorganise = 3;
    // Planning a refuel halt: the viability check then skips its fuel test,
    // so that a refuel halt never starts another.
    static constexpr std::int32_t kHaltKindRefuel = 5;

    // A task type or role argument that asks for the mission task's own.
    static constexpr std::int32_t kMissionTaskType = 26;
    static constexpr std::int32_t kMissionTaskRole = 16;

    virtual ~PlanDoctrine();
    PlanDoctrine(const PlanDoctrine&) = delete;
    PlanDoctrine& operator=(const PlanDoctrine&) = delete;

    // ----- Virtual operations, in their fixed order -----
    // The formation a task takes among those its type allows for its
    // heading force's establishment: an Assault with steady units near cover
    // goes in Successive Lines; otherwise each candidate is scored against
    // the doctrine's targets as the situation and the factors above 0 adjust
    // them, and the commander's judgement picks among the best with one draw
    // per candidate looked at (and one more first). A Move left without a
    // candidate marches in Road Column; any other task without one keeps
    // its present formation.
    virtual std::int32_t ChooseFormationType(ScenTask& task, ScenTaskSituation* situation,
                                             std::int32_t presentFormation, bool excludePresent, CPodFloat factor1,
                                             CPodFloat factor2, CPodFloat factor3, CPodFloat factor4,
                                             CPodFloat factor5, bool bearingGiven, CPodFloat threatBearing);
    // The five target values a formation is scored against: 0.67 each.
    virtual void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                     CPodFloat& target3, CPodFloat& target4, CPodFloat& target5);
    // The record's value over the divisor, flag cleared, codes 0..6 each
    // with that ratio. Nothing in planning asks for it.
    virtual void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor);
    // The one door to planning a mission: it may re-time a top command's
    // plan at night, postpone the mission for darkness, top a base up from
    // its own depot or halt the subject to refuel (answering 0 for those),
    // and otherwise answers the doctrine's PlanMission.
    virtual std::int32_t CheckMissionViability(ScenMissionPlan& plan, std::int32_t planningMode,
                                               std::int32_t planningFlag, std::int32_t haltKind) final;
    // Plans the mission; the abandon reason, 0 to go on.
    virtual std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                     std::int32_t haltKind) = 0;
    // The plan subject's own task mirroring the mission task: its type and
    // role unless others are asked for, its place (a static subject's own,
    // but for fire tasks), its end and thresholds, starting a minute from now.
    virtual ScenTask* CreatePlanTask(ScenMissionPlan& plan, std::int32_t timingMode, std::int32_t taskType,
                                     std::int32_t role) final;
    // 1.5 times the larger of 300 m and the formation's frontage and depth
    // for the core group, in whole metres.
    virtual std::int32_t GetPlanFrontage(const ScenMissionPlan& plan, std::int32_t formationType) final;
    // How long the task takes: one minute unless a doctrine knows better.
    virtual FPDuration EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t value1,
                                            std::int32_t value2, const ScenForceGroupValues* values,
                                            ScenTask* otherTask);
    // The same with the wait before the task begins: none by default.
    virtual FPDuration EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t unused,
                                                 bool noStartDelay, std::int32_t startDelayMode, FPDateTime start,
                                                 std::int32_t mode, std::int32_t value1, std::int32_t value2,
                                                 const ScenForceGroupValues* values, ScenTask* otherTask);
    // How long work of the given minutes takes from start, in daylight at
    // full rate and in darkness at the night rate, with a night's rest of the
    // rest kind first when there is time for it. finish is the last minute
    // worked; the answer counts from start to finish inclusive. The walk
    // ends at the scenario's end whatever is left.
    virtual FPDuration AdjustDurationForDarkness(FPDuration work, FPDateTime start, FPDateTime& finish,
                                                 CPodFloat nightRate, std::int32_t restKind,
                                                 ScenForceGroup* restGroup) final;
    // Manoeuvre doctrines move forces; only the artillery's do not.
    virtual bool IsManoeuvre() const;
    // The criteria a forces-to-tasks requirement asks of forces: none here.
    virtual void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag);
    // A Defend task for the group apart from the main body: in role
    // Independent Defend, at its head (In-Situ) or the mission's place. The
    // group leaves the plan's main group.
    virtual ScenTask* CreateDefendTask(ScenMissionPlan& plan, ScenForceGroup& group,
                                       std::int32_t formationType) final;
    // The same at the point, in role Independent Move, its formation type
    // left as it is.
    virtual ScenTask* CreateDefendTaskAt(ScenMissionPlan& plan, ScenForceGroup& group,
                                         const FPPoint<std::int32_t>& point) final;
    // The criteria a requirement asks of forces for its task: the doctrine's
    // criteria added to the requirement's list. Doctrines that judge the
    // task first (is there anything to build, is the enemy near) override it.
    virtual void AddRequirementCriteria(ScenFTTAllocationRequirement& requirement, std::int32_t flag);

    // ----- Formation choice -----
    // Scores the candidate's formation for the task against the five targets
    // and marks it unsuitable when its frontage-to-depth shape is off the
    // task's by more than a quarter (Road Column is never off). A target of
    // 0 scores its property 0 rather than dividing by it.
    static void ScoreFormation(const ScenTask& task, FormationCandidate& candidate, CPodFloat threatBearing,
                               CPodFloat target1, CPodFloat target2, CPodFloat target3, CPodFloat target4,
                               CPodFloat target5, CPodFloat shapeRatio);

    // ----- The plan subject's own moves and stands -----
    // A Move of the core group to the mission's waypoints, started as soon as
    // the plan allows and timed to arrive before the objective ends (in an
    // advance to a forming-up point, with time to reorganise before the
    // H-hour); then the staff's check of the plan. 4 when the move cannot
    // start or arrive in time and 5 when it has no route: the move is then
    // deleted and nothing else changes. copyRoute takes the mission task's
    // route when it has one.
    std::int32_t PlanMoveToMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind, bool copyRoute);
    // The subject's Defend where it stands over the objective's time, or the
    // given task (set In-Situ when it is flagged so, otherwise unchanged);
    // waypoints that are given replace its own, a duration other than 0
    // ends it that much after its start (not after the objective's end), and
    // a frontage of 0 or more is set on a new task. Unspecified (11) keeps
    // the objective's formation. The answer is the staff's check of the plan.
    std::int32_t PlanDefendInPlace(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind, std::int32_t formationType, ScenTask* task,
                                   const std::vector<FPPoint<std::int32_t>>& waypoints, FPDuration duration,
                                   std::int32_t frontage);
    // The core group withdraws along the objective's waypoints over the
    // objective's time; the answer is the staff's check of the plan.
    std::int32_t PlanWithdrawTask(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                  std::int32_t haltKind);

    // ----- Lookups -----
    // The doctrine of a task type; null for a type without one (1, 18, 20,
    // 21, 23, 24, 26) and for any value outside the task types.
    static PlanDoctrine* GetDoctrine(std::int32_t taskType);
    // The doctrine of the type as the establishment plans it: its capability
    // record for the type names the type it is planned as; a Destroy planned
    // as itself is planned as a Delay. Null as GetDoctrine.
    static PlanDoctrine* GetDoctrineForForce(std::int32_t taskType, const EstabForce& establishment);
    // The doctrine for the task's heading force's establishment; the task's
    // own type when it has no heading force or that force no establishment.
    static PlanDoctrine* GetDoctrineForTask(const ScenTask& task);

    // ----- Operations every planner shares -----
    // A new task of the plan for the force, made by the force's own staff
    // planner and listed among the plan's tasks as a future one.
    static ScenTask* CreateListedTask(ScenMissionPlan& plan, ScenRealForce& force, std::int32_t taskType);
    // The sub-group of the objective's formation that the force heads.
    static ScenFormationSubGroup* FindObjectiveSubGroup(const ScenTask* objective, const ScenRealForce* force);
    // The units of the main group at or below a tenth of their fuel defend
    // where they stand, apart from the main group.
    void DefendLowFuelUnits(ScenMissionPlan& plan);
    // The task's group's route from the start through the task's waypoints;
    // whether one was found.
    bool PlanRouteFromPoint(ScenTask& task, FPRouteOutput& route, const FPPoint<std::int32_t>& start);
    // The duration's minutes over the factor, cut to whole minutes; the
    // longest duration for a factor of 0.
    static FPDuration DivideDuration(FPDuration duration, CPodFloat factor);
    // Shares the core group's sub-units between the mission task and the
    // second task by the second task's priority: it claims its priority out
    // of 5.0 of the strength, the mission task the rest.
    void DivideCoreGroup(ScenMissionPlan& plan, ScenTask& secondTask);

    // ----- Sub-tasks of a move plan -----
    // One sub-task of the move for the group (the main group, led by the
    // plan subject, when none): of the type (26: the mission task's) and
    // role, over the waypoints, after the predecessors. It starts a minute
    // after the latest of them, and cuts any Unreachable Defend among them
    // that would run past that.
    ScenTask* CreateMoveSubTask(ScenMissionPlan& plan, std::int32_t taskType, std::int32_t role,
                                const std::vector<FPPoint<std::int32_t>>& waypoints,
                                const std::vector<ScenTask*>& predecessors, ScenForceGroup* group);
    // Makes the mission task end when the plan finishes, asking the chain of
    // command for time when the plan runs past the objective's end: 0, 4
    // when the time cannot be found, 10 when the boss is replanning.
    std::int32_t FitMovePlanTiming(ScenMissionPlan& plan);

    // ----- Independent groups of an attack -----
    // Of the immediate subordinates of the first task's head, those that
    // should not march with the main body to the forming-up point: near the
    // objective, unable to reach the head, or by a draw when far from it
    // and the route (one draw per unit left undecided, in order). Each is
    // taken out of every task's group and appended to the list as a group
    // of its own; groups that stand close together are then merged. Whether
    // the list holds any group. The route, when it has points, replaces the
    // first task's own as the route the main body takes.
    bool SplitIndependentGroups(ScenMissionPlan& plan, const std::vector<ScenTask*>& tasks,
                                const ScenForceGroupValues& attackValues,
                                std::vector<std::unique_ptr<ScenForceGroup>>& independentGroups,
                                const FPRouteOutput* route);
    // The chance that a unit this far from the head, as a share of its way
    // to the objective, goes on its own: a quarter of the share when it is
    // under a half, else from a quarter up to the whole share, times the
    // threat factor of its way and, by the commander's aggression, 0.75 to
    // 1.25. It may exceed 1.
    static CPodFloat GetIndependentSplitChance(CPodFloat ratio, CPodFloat threatFactor, CPodFloat aggression);
    // One task for each group, timed and set up after the base task (the
    // plan's objective, or its mission for a move to a securing or delaying
    // objective, when none is given), waiting for the predecessors and
    // followed by the followers. Groups of an advance to a forming-up point
    // advance on their own, or defend there when already there.
    void CreateIndependentGroupTasks(ScenMissionPlan& plan,
                                     const std::vector<std::unique_ptr<ScenForceGroup>>& groups,
                                     const std::vector<ScenTask*>& predecessors,
                                     const std::vector<ScenTask*>& followers, std::int32_t taskType,
                                     ScenTask* baseTask, FPDateTime endTime);
    // ----- Fire support against enemies near a task -----
    // The support units and strikes a headquarters calls down on the known
    // enemy of the cells when it will not attack them itself: the guns of
    // the plan's total group that can fire for the mission task, and the
    // side's waiting computer sorties. Nothing for an empty cell list.
    void RequestStrikesOnEnemyCells(ScenMissionPlan& plan, TaskEnemySuperGrids& enemyCells);
    // Walks the cells nearest first while support units and strikes remain:
    // in each, one known enemy seen within the last hour is picked at random
    // and, when within the search distance of the subject, worth h (see
    // GetStrikeWorth) decides with one draw per free support unit whether
    // that unit (in range of the enemy) turns its task into fire on it, and
    // with one draw per strike left whether a strike is asked for, led
    // ahead of a moving enemy and held off own troops near the led point.
    // The support list is sorted nearest the subject first; true when some
    // support unit was left untasked.
    bool RaiseStrikeRequests(ScenMissionPlan& plan, TaskEnemySuperGrids& enemyCells,
                             std::vector<TaskDoctrine::FireSupportRecord>& supports, std::int32_t strikeCount);
    // How worthwhile fire on an enemy at the distance is: 1 - distance /
    // searchDistance, less 0.2 where the cell is thin (known men below 30 and
    // vehicles below 4), plus 0.2 where it is dense (above 130 and 15) and
    // 0.4 more where very dense (above 300 and 30).
    static CPodFloat GetStrikeWorth(std::int32_t distance, std::int32_t searchDistance, std::int32_t personnelSum,
                                    std::int32_t vehicleSum);
    // The minutes a support unit needs before it fires on a new target: its
    // shift from its task's place and its set-up, judged by its own staff.
    static FPDuration EstimateSupportFireTime(const ScenRealForce& unit);
    // The side's known enemy units on the map in the cell and its eight
    // neighbours, seen within the last hour, in the side's list order.
    static void CollectKnownEnemiesNear(ScenSide& side, const GridLoc& cell,
                                        std::vector<ScenIntelEnemyForce*>& out);
    // Cells nearest the cell first (by cell coordinates; ties by column,
    // then row).
    static void SortCellsNearestFirst(std::vector<GridLoc>& cells, const GridLoc& from);

    // ----- Choice of an enemy to engage -----
    // Walks the choice's enemy cells nearest first for an enemy the force
    // can reach, see from its route and beat, with a risk draw weighed by the
    // odds, the distance and the mission: 0 with the target and the group to
    // attack it set in the choice, else 16 (too risky, also for a group with
    // no firepower at 100 m), 25 (none reachable), 20 (the subordinates are
    // too far) or 17 (not worth it).
    std::int32_t ChooseEnemyToEngage(EnemyChoice& choice);
    // The cell's enemy with the most men; none when any of them is already
    // near one of the side's offensive tasks, or none has men.
    static ScenIntelEnemyForce* PickEnemyInCell(const std::vector<ScenIntelEnemyForce*>& enemies,
                                                const ScenSide& side);
    // Whether a sighting roll from one of the last six route points up to
    // the look-ahead distance, within range of the target, sees it.
    static bool IsVisibleFromRoute(const FPPoint<std::int32_t>& target,
                                   const std::vector<FPPoint<std::int32_t>>& points, std::int32_t lookAhead,
                                   std::int32_t formationType, std::int32_t range);
    // The distance between two cells' centres, in metres.
    static std::int32_t GridLocDistance(const GridLoc& a, const GridLoc& b);
    // The subject and the core group's immediate subordinates (with their
    // sub-trees) near enough to the target to join an attack on it.
    void BuildEngagementGroup(ScenMissionPlan& plan, ScenForceGroup& group, const FPPoint<std::int32_t>& target);

    // ----- Engagement of enemies near a task -----
    // The task doctrine's check before an engagement along the task's route:
    // 11 for a routing force, 24/38/3 for a group without line units, fit
    // line units or capability, 21 for a force bunkering down; a Move task
    // takes its route ahead when none is given; then PlanEnemyEngagement.
    std::int32_t TryEngageEnemyAlongRoute(ScenMissionPlan& plan, std::int32_t planningMode,
                                          std::int32_t planningFlag, std::int32_t haltKind, ScenTask& task,
                                          FPRouteOutput& route, bool hasty, bool probe);
    // Whether and how the headquarters turns aside to attack an enemy near
    // the task: refused for a human force without the engage flag (13), when
    // too late (4), without capability (3), on failing morale (11), for rest
    // (18) or with no enemy known (13); else the engagement is scheduled.
    // A refusal while enemy cells are known calls for fire on them. The
    // cells default to the task's own.
    std::int32_t PlanEnemyEngagement(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                     std::int32_t haltKind, ScenTask& task, FPRouteOutput& route, bool hasty,
                                     bool probe, TaskEnemySuperGrids* enemyCells, CPodFloat factor);
    // Chooses the enemy, fits the engagement into the plan (delaying the
    // boss's plan when needed) and creates its tasks.
    std::int32_t ScheduleEngagement(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                    std::int32_t haltKind, ScenTask& task, TaskEnemySuperGrids& enemyCells,
                                    FPRouteOutput& route, FPDateTime start, FPDateTime hHour, FPDuration duration,
                                    FPDuration adjustedDuration, bool hasty, bool probe, CPodFloat factor);
    // The engagement group's Attack (or Probe) task at the target until the
    // end; the answer is the staff's check of the plan.
    std::int32_t CreateEngagementTask(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                      std::int32_t haltKind, std::int32_t taskType,
                                      const FPPoint<std::int32_t>& target, FPDateTime end, bool hasty,
                                      const FPRouteOutput& route, const ScenForceGroup& group);
    // The rest of the core group carries on with the objective's (or a
    // nearer reserve's) task, as an extra task of the plan.
    void CreateRemainderTask(ScenMissionPlan& plan, const ScenForceGroup& group, std::int32_t mode);

protected:
    PlanDoctrine() = default;

    // Sets the first criterion of the code in the list to the value, or
    // appends one of that code and value when the list has none.
    static void SetAllocationCriterion(std::vector<AllocationCriterion>& criteria, std::int32_t code,
                                       std::int32_t value);

    // Whether the plan subject already stands at the mission: on its
    // location or the place it was ordered to; near it (within half a cell's
    // diagonal) when the mission has a single waypoint; or, when close range
    // is allowed, within the close range of a group of that many men.
    static bool IsSubjectInPosition(const ScenMissionPlan& plan, std::int32_t personnel, bool closeRangeAllowed);
    // Close range is allowed where the subject's side knows no enemy in the
    // cell of the mission's location.
    static bool IsCloseRangeAllowed(const ScenMissionPlan& plan);
    // Whether the subject stands at the mission with its core group's men,
    // close range allowed as the mission's cell says.
    static bool IsCoreInPosition(const ScenMissionPlan& plan);
    // The frontage and depth an All Round Defense gives the task's group;
    // both left as they are without the scenario's formation record.
    static void GetAllRoundDefenseSpacing(const ScenTask& task, CPodFloat& frontage, CPodFloat& depth);

    // The planning of the doctrines still to be built: the plan subject's
    // own task mirroring the mission task; the mission task stops being the
    // plan's derived task. Always 0.
    std::int32_t PlanOwnTask(ScenMissionPlan& plan, std::int32_t planningMode);

    // The one instance of a doctrine class, made on first use (thread-safe)
    // and destroyed once at exit through the virtual destructor.
    template <class Doctrine>
    static Doctrine* GetSingleton()
    {
        static const std::unique_ptr<Doctrine> holder(new Doctrine());
        return holder.get();
    }
};
