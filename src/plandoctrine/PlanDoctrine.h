#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class EstabForce;
class FPRouteOutput;
class ScenForceGroup;
class ScenForceGroupValues;
class ScenFormationSubGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;
class ScenTaskSituation;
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

protected:
    PlanDoctrine() = default;

    // Whether the plan subject already stands at the mission: on its
    // location or the place it was ordered to; near it (within half a cell's
    // diagonal) when the mission has a single waypoint; or, when close range
    // is allowed, within the close range of a group of that many men.
    static bool IsSubjectInPosition(const ScenMissionPlan& plan, std::int32_t personnel, bool closeRangeAllowed);
    // Close range is allowed where the subject's side knows no enemy in the
    // cell of the mission's location.
    static bool IsCloseRangeAllowed(const ScenMissionPlan& plan);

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
