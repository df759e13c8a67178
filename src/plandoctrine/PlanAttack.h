#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

class AttackOption;
struct AttackTimeline;
class FPRouteOutput;
class RouteAvoidanceGrid;
struct RouteAlongWaypointsRequest;
class ScenFTTAllocationRequirement;
class ScenForceGroup;
class ScenForceGroupValues;
class ScenMissionPlan;
class ScenRealForce;
class ScenSide;
class ScenTask;

// The plan doctrine of Probe and Attack missions: where an attack forms up
// and goes in, how its forces are shared among its tasks and how its
// assault is timed.
class PlanAttack final : public PlanDoctrine
{
public:
    using TaskList = std::vector<CPtr<ScenTask>>;

    // Why an option or an attack through it is given up, beyond the reasons
    // every planner shares.
    static constexpr std::int32_t kReasonFupAcrossRiver = 6;
    static constexpr std::int32_t kReasonAttackInTheWay = 19;
    static constexpr std::int32_t kReasonNoUnitAllocated = 39;
    static constexpr std::int32_t kReasonRouting = 9;
    static constexpr std::int32_t kReasonTooRisky = 16;
    static constexpr std::int32_t kReasonNoLineUnit = 24;
    static constexpr std::int32_t kReasonUnreachable = 25;
    static constexpr std::int32_t kReasonNoCombatPower = 28;
    static constexpr std::int32_t kReasonNoFitLineUnit = 30;
    static constexpr std::int32_t kReasonSubjectRouted = 31;
    static constexpr std::int32_t kReasonCompletedAttack = 36;
    static constexpr std::int32_t kReasonNoFuelledLineUnit = 38;
    // The roles the tasks of an attack play in its plan.
    static constexpr std::int32_t kRoleAdvanceToFup = 1;
    static constexpr std::int32_t kRoleFupReorg = 2;
    static constexpr std::int32_t kRoleAssault = 3;
    static constexpr std::int32_t kRoleFinalReorg = 4;
    static constexpr std::int32_t kRoleReserve = 5;
    static constexpr std::int32_t kRoleAdvanceToReserve = 6;
    static constexpr std::int32_t kRoleFirebase = 0;
    static constexpr std::int32_t kRoleSupport = 11;
    static constexpr std::int32_t kRoleIndependentAdvance = 7;
    static constexpr std::int32_t kRoleAttack = 8;
    static constexpr std::int32_t kRoleIndependentAttack = 9;
    static constexpr std::int32_t kRoleSoakOff = 10;
    static constexpr std::int32_t kRoleIndependentDefend = 17;
    static constexpr std::int32_t kRoleIndependentDefendAtFup = 36;
    // The candidates built for an attack.
    static constexpr std::int32_t kOptionCount = 3;
    // The share of a group's men an assault's frontage is sized for.
    static constexpr CPodFloat kAssaultFrontageShare = CPodFloat(0.67);

    static PlanAttack* GetInstance();
    ~PlanAttack() override;

    // The standard priority of a mission's tasks.
    static constexpr CPodFloat kStandardPriority = CPodFloat(5);

    // Checks that the force can attack at all (not already done, the
    // objective reachable, not routed, with line units fit to fight and
    // combat power), then plans the attack from scratch, or revises the
    // player's own attack; short of time in the scenario's last day it
    // attacks at once from where the units stand. The abandon reason, 0 when
    // planned.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // An attack wants assault, line, fire and direct-fire forces, and no
    // bombarding or indirect-fire ones: each code's last criterion is
    // switched on when the list has one, else one is appended.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

    // Whether the attack is one a Secure mission holds among its listed
    // tasks: the plan's boss task is an Attack or Probe of a mission plan
    // whose objective is a Secure.
    static bool IsPartOfSecureMission(const ScenMissionPlan& plan);

    // ----- The whole attack plan -----
    // Plans the attack from scratch: a force on its objective secures it;
    // otherwise the timing, the main group's long-range guns on firebases
    // of their own when the mission asks for it, the working groups, the
    // reserve, the assault (by one group or by subordinates), the units left
    // over, the fire support and the reserve's place, the order of the tasks
    // and their ends. The abandon reason, 0 when the plan stands.
    std::int32_t BuildAttackPlan(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                 std::int32_t haltKind);
    // The fire support and the reserve once the assault is planned: guns
    // that all reach the objective stay with a reserve the enemy does not
    // press (within 500 m), and the reserve then waits where it stands;
    // otherwise guns in reach defend on their own, those that fall short go
    // forward with the attack, and the rest join the reserve. A reserve left
    // without a force goes.
    static void SettleFireSupportAndReserve(ScenMissionPlan& plan, CPtr<ScenTask>& reserve, ScenForceGroup& fireSupport,
                                     ScenTask* finalReorg, const TaskList& taskList, bool securing,
                                     bool attackFromPosition, bool separateAttacks);
    // The attack is over: the plan's tasks go, the subject reports that it
    // secures the objective and defends it with the core group until the
    // objective ends. The answer is the staff's check of the plan.
    std::int32_t SecureTakenObjective(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                      std::int32_t haltKind);
    // The time an attack needs: the reorganisation's estimate for the
    // mission, its start delay and a quarter of an hour.
    static FPDuration EstimateAttackDuration(ScenMissionPlan& plan);
    // Orders the plan's tasks: predecessors, followers and tasks carried out
    // together, each added once.
    static void LinkAttackTasks(ScenMissionPlan& plan, bool separateAttacks, bool coordinated);
    // The latest end of the plan's tasks but the reserve, the firebases and
    // the independent defends; an unset end counts as the latest.
    static FPDateTime GetLatestTaskEnd(const ScenMissionPlan& plan);
    // The live firebases and independent defends end with the mission.
    static void AlignHoldingTaskEnds(ScenMissionPlan& plan);

    // ----- Replanning and the hasty attack -----
    // Revises the attack the player gave a unit of his: a move to the
    // player's forming-up point while there is time before the H-hour, else
    // the attack planned anew with its end estimated from now.
    std::int32_t ReplanAttack(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                              std::int32_t haltKind);
    // An attack at once from where the units stand, without forming up. 0,
    // or 16 when nothing can attack and no unit attacks on its own.
    std::int32_t PlanHastyAttack(ScenMissionPlan& plan, std::int32_t planningMode);

    // ----- The attack's working groups -----
    // Takes out of the attacking group (a copy of the main group) the units
    // that should not attack with it: routing, worn out, beyond the
    // objective, or too far from the core of the attack to join it in time.
    // 0; 9 when every line unit routs, 18 when every one is worn out, 30
    // when none that does not rout is left.
    static std::int32_t SelectAttackingUnits(ScenMissionPlan& plan, ScenForceGroup& attacking,
                                             ScenForceGroup& keptBack, std::int32_t& meanDistance,
                                             bool& reserveInSupport);
    // The main group's fire-support units, when the attack's fire is planned.
    static void BuildFireSupportGroup(ScenMissionPlan& plan, ScenForceGroup& fireSupport, bool separateAttacks);
    // Moves out of the fire support the units that reach the objective
    // already, and those that stand beyond it as seen from the reserve.
    static void SplitFireSupportInReach(ScenMissionPlan& plan, ScenForceGroup& fireSupport, ScenForceGroup& inReach,
                                        const FPPoint<std::int32_t>& reservePosition,
                                        const FPPoint<std::int32_t>& objective);
    // Each unit of the group defends where it stands.
    static void CreateIndependentDefendTasks(ScenMissionPlan& plan, const ScenForceGroup& group,
                                             ScenTask* finalReorg);
    // The kept-back units: the spent defend where they stand, those short of
    // the objective join the reserve when they can reach it, those beyond it
    // may attack on their own (joining a near one first) or defend.
    static void DisposeKeptBackUnits(ScenMissionPlan& plan, const ScenForceGroup& keptBack,
                                     const ScenForceGroup& attacking, ScenTask* reserve, ScenTask* finalReorg,
                                     std::int32_t meanDistance);
    // Moves out of the fire support the artillery that cannot reach the
    // objective from the reserve's place and must go forward with the attack.
    static void FindShortRangeArtillery(ScenMissionPlan& plan, ScenForceGroup& fireSupport,
                                        ScenForceGroup& shortRange, const FPPoint<std::int32_t>& objective,
                                        const FPPoint<std::int32_t>& reservePosition);
    // Each short-range gun joins an attack task it can reach (one drawn at
    // random among several), or the assault, else goes back to the fire
    // support.
    static void AttachShortRangeArtillery(ScenMissionPlan& plan, const ScenForceGroup& shortRange,
                                          ScenForceGroup& fireSupport, const TaskList& tasks, bool separateAttacks);

    // ----- The reserve's place -----
    // Times the reserve from the mission, places it (where its force stands,
    // behind the forming-up point, or beyond the mission's own forming-up
    // point), faces it to the objective and, when the subject leads it from
    // afar, gives it an Advance to Reserve first.
    static void PlanReserveMove(ScenMissionPlan& plan, ScenTask& reserve, bool reserveInPlace);
    // The subject's march to the reserve's place: along the mission's own
    // route where the place lies on or near it, else straight there around
    // the side's other attacks. Untimed.
    static ScenTask* CreateAdvanceToReserveTask(ScenMissionPlan& plan, ScenTask& reserve);

    // ----- Sharing the attack's forces among its tasks -----
    // Clears every task's group and fills it from the allocation group: all
    // of it to the assault when the group is its head alone, else through a
    // forces-to-tasks allocation whose criteria follow each task's role in
    // the attack. Forces left over get tasks of their own.
    void AllocateForcesToTasks(ScenMissionPlan& plan, const TaskList& taskList, ScenForceGroup& allocationGroup,
                               bool keepReserveCount, bool reserveInSupport);
    // Whether the reserve keeps its count of line units: not under a boss
    // attack or probe of the top aggression band, nor, unless the count is
    // kept, in a group of fewer than 3 line units.
    static bool IsReserveCounted(const ScenMissionPlan& plan, std::int32_t lineUnits, bool keepReserveCount);
    // One task's requirement in the attack: the criteria of the task's own
    // doctrine, adjusted by its role (fire support, reserve, assault or
    // other), the known enemy within 2000 m and a needed amount of the
    // group's strength by the task's share, never below 1.
    static void SetAttackRequirement(ScenFTTAllocationRequirement& requirement, bool reserveCount, bool supportHead,
                                     bool reserveInSupport, CPodFloat strength);

    // ----- Standoff and scoring -----
    // How far from the objective a group of these values forms up for its
    // assault, in metres: never less than 300 m, or the known enemy's
    // footprint around the objective when larger, plus half the group's own
    // depth plus a margin by its kind.
    static std::int32_t GetAssaultStandoff(const ScenRealForce& subject, const FPPoint<std::int32_t>& objective,
                                           const ScenForceGroupValues& values);
    // Scores every viable option of the list. Each draws five random numbers
    // in list order; rejected options draw none.
    static void ScoreAttackOptions(const ScenMissionPlan& plan, std::vector<AttackOption>& options,
                                   const ScenForceGroupValues& values);
    static void ScoreAttackOption(const ScenMissionPlan& plan, AttackOption& option, std::int32_t unitCount,
                                  FPDuration shortest, FPDuration longest);
    // The group's vehicles for an armoured group, else its men; at least 1.
    static std::int32_t GetScoringUnitCount(const ScenForceGroupValues& values);

    // ----- The option through the mission's own forming-up point -----
    // Fills the option for an attack through the mission task's auxiliary
    // point: the approach there, the time to form up, the assault route and
    // its time. 0; 5 without a route; 4 when it cannot be done between
    // earliest and latest, the option's shortfall saying by how much.
    std::int32_t PlanOptionThroughGivenPoint(ScenMissionPlan& plan, AttackOption& option, FPDateTime earliest,
                                             FPDateTime latest, CPodFloat factor);
    // The approach to the option's forming-up point and its time; false,
    // with the option rejected for 5 or 4, when there is no route or the
    // force arrives too late.
    bool PlanApproachLeg(ScenMissionPlan& plan, AttackOption& option, FPDateTime earliest, FPDateTime latest,
                         CPodFloat factor);

    // ----- Candidate options and axes -----
    // Builds, routes and times the options of the list (three candidates),
    // rejecting those that cannot work. 0 when any is viable; else 4 when any
    // lacked time, else 5 when any had no route, else 19 when any met another
    // attack, else 6.
    std::int32_t BuildAttackOptions(ScenMissionPlan& plan, std::vector<AttackOption>& options, std::int32_t standoff,
                                    FPDateTime start, FPDateTime deadline, CPodFloat frontageShare);
    // A candidate asks for the route another candidate of the same call
    // asked for when it goes from the same head to the same objective as the
    // same kind of candidate over the same avoidance grid; it takes that
    // route, or that failure, instead of searching the same ground again.
    // While one of these is held on a thread, the routes are kept from call
    // to call as well, so a rescheduled assault does not search its
    // candidates' routes anew: only for callers that know the side's picture
    // of the enemy, its control grid, the terrain and the forces stay as they
    // are while it is held (the group's figures and the side's planned
    // attacks, which planning may change, are compared). Holds nest; the last
    // one let go forgets the routes.
    class CandidateRouteShare
    {
    public:
        CandidateRouteShare();
        ~CandidateRouteShare();
        CandidateRouteShare(const CandidateRouteShare&) = delete;
        CandidateRouteShare& operator=(const CandidateRouteShare&) = delete;
    };
    // 0 when any option is viable; else the weightiest reason among the
    // rejected ones: lack of time, then no route, then another attack in
    // the way, then a forming-up point across a river.
    static std::int32_t CombineRejectReasons(const std::vector<AttackOption>& options);
    // The option of an assault straight from where the subject stands; 0, or
    // 5 when no assault route exists.
    std::int32_t BuildDirectAttackOption(ScenMissionPlan& plan, AttackOption& option, FPDateTime start,
                                         FPDateTime deadline, CPodFloat frontageShare);
    // Up to two axes of an attack by several units: the options built and
    // judged, the tasks shared among them. 0 or the options' reason.
    std::int32_t ChooseAttackAxes(ScenMissionPlan& plan, CPodFloat frontageShare, const TaskList& taskList,
                                  const ScenTask* reserveTask, const ScenTask* soakOffTask,
                                  FPPoint<std::int32_t>& axis1Point, TaskList& axis1Tasks,
                                  FPPoint<std::int32_t>& axis2Point, TaskList& axis2Tasks,
                                  std::vector<AttackOption>& options, bool& attackFromPosition);
    // Sends each task but the reserve and the soak-off task along the best
    // option, or now and then along the second best when the attack is
    // strong and not hurried (one draw per task either way).
    void AllotTasksToAxes(const ScenMissionPlan& plan, std::vector<AttackOption>& options, const TaskList& taskList,
                          const ScenTask* reserveTask, const ScenTask* soakOffTask);
    // Splits the option's route at its forming-up point and times both legs
    // back from the deadline.
    void TimeOptionLegs(const ScenMissionPlan& plan, AttackOption& option, FPDateTime deadline, CPodFloat factor);
    // The avoidance grid of this thread over the current map, cleared and
    // stamped with the side's planned attack tasks (their points left in
    // points) at the radius. One grid is kept and reused: a whole-map grid
    // per call would cost far more than the few discs stamped into it, and
    // a clear visits only the ground the last call's discs covered.
    static RouteAvoidanceGrid& PrepareAttackGrid(ScenSide* side, std::int32_t radius,
                                                 std::vector<FPPoint<std::int32_t>>& points);
    // The option's whole route from the group's head through the objective;
    // whether one was found.
    static bool PlanOptionRoute(ScenForceGroup& group, const FPPoint<std::int32_t>& objective, AttackOption& option,
                                CPodFloat frontageShare, const RouteAvoidanceGrid* avoidance);
    // Walks back along the option's route from the standoff for a point the
    // group can stand on whose threat over the reorganisation the group
    // accepts. False, with the point left null, when no point of the range
    // is passable.
    static bool ChooseFormingUpPoint(const ScenRealForce& headForce, AttackOption& option,
                                     const ScenForceGroupValues& values, std::int32_t unitsPerAxis,
                                     CPodFloat riskThreshold, std::int32_t halfFrontage, FPDuration reorgDuration,
                                     std::int32_t standoff, std::int32_t halfDepthCells);

    // ----- The assault task -----
    // Makes (on the first call) and times the assault task of a single-axis
    // attack and chooses its option: through the mission's own forming-up
    // point, straight from where the subject stands, or the best of the
    // candidates. 0 or the option builders' reason; on 4 the option left is
    // the one that misses its time by least.
    std::int32_t PlanAssaultTask(ScenMissionPlan& plan, CPtr<ScenTask>& assaultTask, ScenTask& finalReorgTask,
                                 AttackOption& option, bool& attackFromPosition, bool& dropFinalReorg);

    // ----- The single-axis attack -----
    // Plans an attack by one assault group along one axis: the assault, the
    // reorganisation at the forming-up point, the advance there when the
    // force is not there already, the reserve's place, the forces shared
    // among the tasks, the routes and the timings. When the assault cannot
    // be ready in time the delay is asked for up to three times first. 0;
    // 4 still short of time; 39 when the assault was given no force; else
    // the reason of the step that failed.
    std::int32_t PlanSingleAxisAttack(ScenMissionPlan& plan, TaskList& taskList, ScenForceGroup& allocationGroup,
                                      CPtr<ScenTask>& finalReorgTask, CPtr<ScenTask>& reserveTask,
                                      bool& attackFromPosition, const ScenForceGroup& fireSupportGroup,
                                      const ScenForceGroup& keptBackGroup, bool reserveInSupport);
    // The subject's Reorg at the option's forming-up point.
    static ScenTask* CreateFormingUpReorgTask(ScenMissionPlan& plan, const AttackOption& option);
    // The subject's Move to the option's forming-up point along its approach.
    static ScenTask* CreateAdvanceToFormingUpTask(ScenMissionPlan& plan, const AttackOption& option);
    // Where the reserve waits: with the subject when the assault goes from
    // where it stands, for a securing attack, with bombardment that reaches
    // the objective, at the objective or without an approach; else on the
    // approach, a formation's half depth and 300 m short of its end.
    static FPPoint<std::int32_t> GetReservePosition(const ScenMissionPlan& plan, ScenTask* reserveTask,
                                                    const AttackOption* option, bool attackFromPosition,
                                                    const ScenForceGroup& fireSupportGroup);
    static void FaceAssaultFromFormingUp(ScenTask& assaultTask, const ScenTask& reorgTask);
    static void PrepareFormingUpReorgTask(ScenTask& reorgTask, const ScenTask& assaultTask, bool attackFromPosition);
    static void PrepareFinalReorgTask(ScenTask& finalReorgTask, const ScenTask& reorgTask, const ScenTask& assaultTask);
    // Tasks left without a force leave the list and the plan and are
    // deleted; the reserve stays while fire support or kept-back units may
    // still join it.
    static void RemoveUnmannedTasks(ScenMissionPlan& plan, TaskList& taskList, CPtr<ScenTask>& reserveTask,
                                    const ScenForceGroup& fireSupportGroup, const ScenForceGroup& keptBackGroup);

    // ----- Rescheduling for lack of time -----
    // Asks for the delay the least-late option needs (a quarter more than
    // its shortfall, or what brings the H-hour to its ready time), moves
    // the mission's, objective's and final reorganisation's times by what
    // is granted and plans the assault again; whether that succeeded.
    bool RescheduleForLackOfTime(ScenMissionPlan& plan, CPtr<ScenTask>& assaultTask, ScenTask& finalReorgTask,
                                 AttackOption& option, bool& attackFromPosition, bool& dropFinalReorg);
    // Whether the headquarters that gave the objective is another one whose
    // own current mission has no assault of its own.
    static bool IsAssignerWithoutAssault(const ScenMissionPlan& plan);

    // ----- The advance to the forming-up point -----
    // Fits the advance to the force that advances: the assault's group,
    // less the units already at the forming-up point (the advance is
    // deleted when none is left), the route re-based on the group's head,
    // and units better off alone given tasks of their own. 0, or 5 when no
    // route for the advance can be made.
    std::int32_t PlanAdvanceRoute(CPtr<ScenTask>& advanceTask, ScenTask& assaultTask, ScenTask& reorgTask,
                                  AttackOption& option);
    // Makes the advance's route start where its head stands: joining the
    // old route at its nearest reachable point, or straight to the
    // forming-up point; the option's approach time follows. False when no
    // route could be made.
    bool ReplanAdvanceFromHead(ScenTask& advanceTask, AttackOption& option);
    // The route of an independent group's advance from its head to the
    // task's place; the task's End moves later when the march needs it.
    // False when no route was found.
    bool PlanIndependentAdvance(ScenMissionPlan& plan, ScenTask& task);

    // ----- Timings -----
    // Lays the legs out from the option's durations within the mission's
    // time (asking for more first), forward from the earliest start or
    // back from a fixed H-hour, and writes them into the tasks. 0; 4 when
    // the legs cannot be squeezed into the time; 10 when a delay granted
    // from above has no boss task to take it.
    std::int32_t ScheduleAttackTimings(ScenMissionPlan& plan, ScenTask& reorgTask, ScenTask& assaultTask,
                                       ScenTask* finalReorgTask, const AttackOption& option, bool& dropFinalReorg,
                                       ScenTask* advanceTask);
    static std::int32_t ScheduleForward(AttackTimeline& timeline, ScenTask* advanceTask, ScenTask* finalReorgTask,
                                        bool& dropFinalReorg);
    static std::int32_t ScheduleBackward(AttackTimeline& timeline, ScenTask* advanceTask, ScenTask* finalReorgTask,
                                         bool& dropFinalReorg);
    // Takes the overflow out of the final reorganisation, then the
    // reorganisation and the advance down to their minimums, then the
    // assault. 4 when even the assault cannot take what is left.
    static std::int32_t SqueezeForward(AttackTimeline& timeline, ScenTask* advanceTask, ScenTask* finalReorgTask,
                                       FPDuration overflow, bool& dropFinalReorg);
    // Takes the overflow before the H-hour out of the reorganisation and
    // the advance down to their minimums, then the reorganisation. 4 when
    // that is not enough.
    static std::int32_t SqueezeBeforeHour(AttackTimeline& timeline, ScenTask* advanceTask, FPDuration overflow);
    static void ApplyTimeline(const AttackTimeline& timeline, ScenTask* advanceTask, ScenTask& reorgTask,
                              ScenTask& assaultTask, ScenTask* finalReorgTask, ScenTask& missionTask,
                              const std::vector<ScenTask*>& independentAdvances,
                              const std::vector<ScenTask*>& independentDefends);

    // ----- The tasks beside the assault -----
    // The subject's Defend that keeps everything not sent forward: where the
    // subject stands (on the objective when securing), its priority higher
    // for a strong, cautious attack under a cautious commander and doubled
    // when securing.
    static ScenTask* CreateReserveTask(ScenMissionPlan& plan, bool securing);
    // The reserve's priority for a strength estimate, the objective's Aggro
    // and the commander's aggression.
    static CPodFloat GetReservePriority(CPodFloat strength, CPodFloat aggro, CPodFloat aggression, bool securing);
    // The subject's Reorg on the objective with a copy of the main group,
    // timed to end with the mission and to take as long as the
    // reorganisation needs, never starting before two minutes from now.
    static ScenTask* CreateFinalReorgTask(ScenMissionPlan& plan);
    // A task of the type for a unit the attack leaves out of its main group,
    // at the objective; the unit leaves the main group and the final
    // reorganisation's group.
    static ScenTask* CreateIndependentAttackTask(ScenMissionPlan& plan, ScenRealForce& unit,
                                                 ScenTask* finalReorg, std::int32_t type);
    // A Defend where the group's head stands, for a group the attack leaves
    // out; the group leaves the main group and the final reorganisation's.
    static ScenTask* CreateIndependentDefendTask(ScenMissionPlan& plan, const ScenForceGroup& group,
                                                 ScenTask* finalReorg);

    // ----- The frontage of an axis of an attack by several units -----
    // Gives each task of the axis its objective point, its start point and
    // its frontage: one alone starts at the axis point; several are ordered
    // strongest first (object ID between equals, so that every machine lays
    // them out alike) and stand one behind the other or up to three abreast.
    void LayOutAttackFrontage(ScenMissionPlan& plan, const FPPoint<std::int32_t>& axisPoint, TaskList& tasks,
                              bool attackFromPosition);
    // Whether the tasks go in one behind the other: as the mission's
    // formation says, never for more than two, else by chance the more
    // likely the weaker the attack.
    static bool ChooseSuccessiveLines(const ScenMissionPlan& plan, std::int32_t taskCount);
    static void LayOutSuccessiveLines(ScenMissionPlan& plan, const FPPoint<std::int32_t>& axisPoint,
                                      const TaskList& tasks);
    static void LayOutAbreast(ScenMissionPlan& plan, const FPPoint<std::int32_t>& axisPoint, const TaskList& tasks);
    // The widths of one row abreast made to fill the mission's frontage:
    // each scaled by its share of the row, the last taking what is left.
    // A row whose widths come to nothing shares the frontage equally.
    static void FitRowWidths(std::vector<std::int32_t>& widths, std::int32_t frontage);

    // ----- Attacks sent off separately -----
    // Sends the Attack and Probe tasks of the list to separate points: the
    // first to the objective with a lead bonus to its priority, up to three
    // more to points on the flanks and beyond it (or at enemy cells around
    // it when the force stands there already), a little less urgent.
    static void SpreadAttackTasks(ScenMissionPlan& plan, const TaskList& taskList);

    // ----- The attack by subordinate units -----
    // Gives several subordinates each an attack of the mission's type: how
    // many, whether one pins a nearby enemy, whether they go in together
    // laid out along one or two axes with a common H-hour or separately,
    // and the forces, reserve and times. 0; 24 when no attack kept a force;
    // 4 short of time; 10 when the boss task went while time was given;
    // or the reason of the axis choice.
    std::int32_t PlanSubordinateAttacks(ScenMissionPlan& plan, TaskList& taskList, ScenForceGroup& allocationGroup,
                                        CPtr<ScenTask>& reserveTask, const std::vector<CPtr<ScenRealForce>>& subordinates,
                                        bool& attackFromPosition, const ScenForceGroup& fireSupportGroup,
                                        const ScenForceGroup& keptBackGroup, bool reserveInSupport, bool& coordinated);
    static std::int32_t CountSeparateAttacks(std::int32_t n, CPodFloat reservePriority, bool hasAuxiliaryPoint,
                                             bool reportsToPlayer);
    static ScenTask* CreateSubordinateAttackTask(ScenMissionPlan& plan, ScenRealForce& force, std::int32_t taskType);
    static void CreateSubordinateAttackTasks(ScenMissionPlan& plan, std::int32_t taskType, std::int32_t count,
                                             TaskList& taskList);
    static ScenTask* CreateSoakOffTask(ScenMissionPlan& plan, std::int32_t count, const ScenTask* reserveTask,
                                       const TaskList& taskList);
    static FPPoint<std::int32_t> FindSoakOffPoint(ScenMissionPlan& plan);
    static ScenTask* AssignSoakOffTask(const TaskList& taskList, const ScenTask* reserveTask, CPodFloat priority,
                                       std::int32_t count, const FPPoint<std::int32_t>& point);
    static void LowerReservePriority(ScenTask& reserveTask, const TaskList& taskList);
    static bool DecideCoordinatedAttack(ScenMissionPlan& plan, const std::vector<CPtr<ScenRealForce>>& subordinates);
    static bool HasAttackOrProbeTask(const TaskList& taskList);
    static FPDateTime ComputeAttackHHour(ScenMissionPlan& plan, const ScenRealForce& subject, const TaskList& taskList);
    static FPDateTime ComputeAttackCompletion(const TaskList& taskList, FPDateTime hHour);
    static void ApplyAttackTimes(FPDateTime start, FPDateTime startAt, FPDateTime hHour, FPDateTime end,
                                 const TaskList& taskList, const ScenTask& missionTask);
    // The common times of a coordinated attack: its H-hour and its end,
    // time asked of the superior when the attack cannot finish in the
    // mission's time; a mission already waiting for its H-hour keeps its
    // own. 0, 4 or 10.
    static std::int32_t ScheduleSubordinateAttacks(ScenMissionPlan& plan, const TaskList& taskList,
                                                   FPDateTime& hHour, FPDateTime& end);

private:
    friend class PlanDoctrine;
    PlanAttack() = default;

    // How far around the side's planned attacks a route from a force this
    // far from its objective keeps away: 2000 m, but 1000 m within 2 km and
    // 500 m within 1 km, so that a force close in is not fenced off.
    static std::int32_t GetAttackStampRadius(std::int32_t distance);
    // How a march to a forming-up point is searched: by its route type and
    // around the side's other attacks when both the point and the marching
    // force stand away from the objective, else straight there.
    static void SetUpApproachSearch(RouteAlongWaypointsRequest& request, ScenSide* side, std::int32_t routeType,
                                    bool awayFromObjective, std::int32_t radius);
};
