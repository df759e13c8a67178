#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

class EstabForce;
class FPRouteOutput;
class ScenBaseForce;
class EstabWeapon;
class ScenForceGroup;
class ScenForceGroupValues;
class ScenIntelEnemyForce;
class ScenRealForce;
class ScenMissionPlan;
class ScenReassessTaskEvent;
class ScenSide;
class ScenTask;

// How a force behaves under a task of one type: it schedules the force's
// steps (move, defend, fire, recovery) and answers the questions the planners
// and the reassessment ask about the task. A doctrine holds no state; one
// instance exists per task type that has a doctrine, made on first lookup.
// Lookups go through the force's establishment, which may hand a task type
// another type's behaviour. Doctrines run on the simulation thread only.
class TaskDoctrine
{
public:
    virtual ~TaskDoctrine() = default;
    TaskDoctrine(const TaskDoctrine&) = delete;
    TaskDoctrine& operator=(const TaskDoctrine&) = delete;

    // The instance for a task type; null for a type without a doctrine (and
    // for any code outside the task types).
    static TaskDoctrine* GetDoctrine(std::int32_t taskType);
    // The doctrine of the task's force's establishment for the task's type, or
    // of the task's own type when it has no force.
    static TaskDoctrine* GetDoctrineForTask(const ScenTask& task);

    // The reassessment's own hook; 0 lets the force go on.
    virtual std::int32_t ReassessTask(ScenTask& task);
    // The force stands exactly on the task's location.
    virtual bool HasArrived(const ScenTask& task, bool option) const;
    virtual bool IsAchieved(const ScenTask& task) const = 0;
    virtual bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const;
    virtual std::int32_t GetObjectiveRadius(const ScenTask& task) const;
    virtual bool IsManoeuvreTask() const;
    virtual void ScheduleNextEvent(ScenTask& task) = 0;

    // A defend step or a movement step of the task's force, due in a minute;
    // the new event becomes the task's current one.
    static void PostDefendEvent(ScenTask& task);
    static void PostMoveEvent(ScenTask& task);
    // A bombardment step of the task's force at the task's location, due in
    // a minute, planned to last the duration; it becomes the task's current
    // event.
    static void PostBombardEvent(ScenTask& task, FPDuration duration);
    // The end of the force's recovery after the delay; not tied to the task.
    static void PostRoutRecoveryEvent(ScenTask& task, FPDuration delay);
    // A Halted force becomes Normal again; any other state stays.
    static void ClearHalt(ScenTask& task);

    // ----- Reassessment (TaskDoctrineReassessment.cpp) -----
    // One reassessment of the event's force: the direct checks, the chain of
    // abandon checks, the headquarters' reaction to the answer and the
    // force's next reassessment. Every run posts exactly one successor,
    // unless the force has left the map.
    void RunReassessment(ScenReassessTaskEvent& event);
    // The abandon checks in their fixed order: the first non-zero answer, or
    // 0. The order is part of the game: both machines of a lockstep game draw
    // their numbers in it. The secondary code is set to 0 first.
    static std::int32_t RunAbandonChecks(ScenTask& task, std::int32_t& secondary);
    // The delay until the force's next reassessment, at least a minute: its
    // command cycle scaled by commander, staff, motorisation and posture;
    // mode 1 asks for the short intervals of a force about to act. The last
    // case draws once from the simulation's generator.
    static FPDuration GetReassessInterval(ScenRealForce& force, std::int32_t mode);
    // Brings the force's next reassessment to within the factor of its
    // mode-1 interval (at least a minute) from now; never delays it.
    static void BringReassessmentForward(ScenRealForce& force, CPodFloat factor);
    // The same for the superior (the force's current one when none is
    // given), when it is on the map and holds a task.
    static void HurryReassessment(ScenRealForce& force, ScenRealForce* superior, CPodFloat factor);
    // The same two as the staff's task cycle asks for them: its own unit's
    // reassessment hastened, its superior's prompted.
    static void HastenReassessment(ScenRealForce& force, CPodFloat factor)
    {
        BringReassessmentForward(force, factor);
    }
    static void PromptReassessment(ScenRealForce& force, ScenRealForce* superior, CPodFloat factor)
    {
        HurryReassessment(force, superior, factor);
    }

    // The checks the reassessment asks, each an abandon reason (0 lets the
    // force go on). Those whose rules are not written yet answer 0.
    static std::int32_t CheckFuel(ScenTask& task, std::int32_t& secondary);
    static std::int32_t CheckFallBack(ScenTask& task, std::int32_t& secondary);
    static std::int32_t CheckBunkerDown(ScenTask& task, std::int32_t& secondary);
    static std::int32_t CheckDelayMission(ScenTask& task, std::int32_t& secondary);
    // plan null: the task's own mission plan; the modes go to the staff's
    // check of the plan with the Rest task.
    static std::int32_t CheckNightHalt(ScenTask& task, ScenMissionPlan* plan, std::int32_t firstMode,
                                       std::int32_t secondMode);
    static std::int32_t CheckRest(ScenTask& task, std::int32_t& secondary);
    static std::int32_t CheckDisorganisation(ScenTask& task, std::int32_t& secondary);
    static std::int32_t CheckFireSupport(ScenTask& task);
    static std::int32_t CheckDefenceFacing(ScenTask& task);
    static std::int32_t CheckExitDepot(ScenTask& task, std::int32_t& secondary);
    static std::int32_t CheckDepotFollowsBoss(ScenTask& task);
    static std::int32_t CheckDepotResupply(ScenTask& task);
    static std::int32_t CheckWithdrawUnderPressure(ScenMissionPlan& plan);
    static std::int32_t CheckJoinUp(ScenTask& task, std::int32_t& secondary);
    static std::int32_t AbsorbHoldingPlanTasks(ScenTask& task);
    // True when the force broke up; it may have left the map.
    static bool CheckDisband(ScenTask& task);

    // ----- Facing, plan-task, depot, withdrawal and disband checks
    //       (TaskDoctrineCheck*.cpp) -----
    // The chance test of the defence facing check: whether a group of the
    // formation type and mean deployment code turns from the facing to the
    // bearing of a threat at the closeness (0..1 of its search radius).
    // Draws once.
    static bool DecideFacingChange(CPodFloat facing, CPodFloat bearing, std::int32_t formationType,
                                   std::int32_t meanDeployment, CPodFloat closeness);
    // The quadrant of a bearing: 0 for octants 0-1, 2 for 2-3, 3 for 4-5,
    // 1 for 6-7.
    static std::int32_t BearingToQuadrant(CPodFloat bearing);
    // What a merge candidate must share with a breaking unit; every flag
    // starts set.
    struct DisbandMergeCriteria
    {
        bool service = true;
        bool role = true;
        bool arm = true;
        bool category = true;
        bool moveType = true;
        bool passable = true;
    };
    static bool IsMergeCandidate(ScenRealForce& force, ScenRealForce& other, const DisbandMergeCriteria& criteria);
    // Same establishment, and the other stands on ground the force can enter.
    static bool IsSameUnitTypeInReach(ScenRealForce& force, ScenRealForce& other);
    // Neither retreating nor routing.
    static bool IsNotFallingBack(ScenRealForce& force);
    // The first of the candidates once sorted (stably): those under the
    // preferred superior (second superior or current one) first, then the
    // smaller share of its establishment, then the smaller object ID; null
    // for none.
    static ScenRealForce* PickMergeTarget(std::vector<ScenRealForce*>& candidates, ScenRealForce* preferred,
                                          bool secondSuperior);

    // Called with each check's name as the reassessment asks it; for
    // watching the fixed order. Simulation thread only; null for none.
    using CheckTrace = void (*)(const char* check);
    static void SetCheckTrace(CheckTrace trace) noexcept;
    // Tells the trace, when one is set, that the check is being asked.
    static void TraceCheck(const char* check);

    // Positional tasks: a defend step once there (the route let go once the
    // aim is achieved), else a movement step along a route planned when
    // missing.
    static void ScheduleHold(ScenTask& task);
    // Moving tasks: a movement step along the route, planned when missing;
    // a defend step when there is nowhere left to go.
    static void ScheduleMove(ScenTask& task);

    // ----- Movement (TaskDoctrineMovement.cpp) -----
    // One movement step: the route's step of this minute, its fuel and the
    // move event that carries the force there; when the force cannot move,
    // what it does instead (HandleBlockedMove), the task given up when that
    // says so.
    static void MoveStep(ScenTask& task);
    // What a force does when its step cannot be taken, by the status the
    // preparation left: an abandon reason, 0 to carry on. outStatus (when
    // given) receives the replanning's result.
    static std::int32_t HandleBlockedMove(ScenTask& task, std::int32_t status, std::int32_t* outStatus);
    // A new route around whatever stalls the force, toward its mission
    // location; 4 when one was planned and installed, else 0. Every attempt
    // that gets past the first tests raises the task's doctrine level.
    static std::int32_t ReplanStalledMove(ScenMissionPlan* plan, ScenTask& task, CPodFloat chance,
                                          std::int32_t routeType);
    // The fuel of one minute standing (a defend step at the normal rate).
    static void ConsumeFuel(ScenTask& task);
    // Holds for this minute (fuel for standing, a defend step); with report,
    // also tells the player the move is waiting, at most every 15 minutes.
    static void HoldBlockedMove(ScenTask& task, bool report);

    // ----- Retreat and rout (TaskDoctrineRetreat.cpp) -----
    // Mode 2 retreats, mode 3 routs; distance 0 takes the default distance.
    // With forceMove the force gives ground without the chance test.
    static void Retreat(ScenTask& task, std::int32_t mode, std::int32_t distance, bool forceMove);
    // The chance test of a force that holds ground or is not on a move:
    // whether it gives ground. Draws once unless it answers false at once.
    static bool WillGiveGround(ScenTask& task);
    // How far a force falls back by default, in metres: three cells for a
    // retreat, three cells times the rout weight for a rout, plus one step.
    static std::int32_t GetDefaultRetreatDistance(std::int32_t mode, CPodFloat routWeight);
    // The rout weight of a force of that morale: 1 for a retreat, 7 - 3t
    // for a rout with t = morale x 1.5 within 0..1.
    static CPodFloat GetRoutWeight(std::int32_t mode, CPodFloat morale);

    // ----- Execution step, holding in place, reactions and fire -----
    // One execution step of a force in action (TaskDoctrineExecute.cpp): its
    // morale weighed with one draw (a "Wimp" task gives ground before), then
    // it carries on, recovers where it stands, retreats or routs. threat is
    // the distance to its nearest threat (99999 for none); review is set
    // when the force's own update fell due in this pass, so that the losses
    // of a flight are taken once per update.
    static void Execute(ScenTask& task, std::int32_t threatDistance, bool review);
    // Losses of a force falling back, more on hostile ground and for a
    // force left without fighting kit; kCasualtySurvives while it is still
    // in play.
    static std::int32_t ApplyRoutAttrition(ScenTask& task);
    // A routing force under fire from where it runs turns away again (a new
    // rout toward elsewhere); true when it did.
    static bool CheckRoutDirection(ScenTask& task);
    // Takes up the task's formation where the establishment allows it for
    // the task type, unless it is In-Situ or the force is dug in
    // (TaskDoctrineHoldInPlace.cpp).
    static void AdoptTaskFormation(ScenTask& task);
    // Whether the force reacts to the direct fire, shelling or air attack it
    // has just taken: its hit ratio (the group's when given) twenty times
    // over, less in an assault, against one draw (TaskDoctrineReactionTests.cpp).
    static bool RollDirectFireReaction(const ScenTask& task, const CPodFloat* groupRatio);
    static bool RollBombardmentReaction(const ScenTask& task, const CPodFloat* groupRatio);
    static bool RollAirAttackReaction(const ScenTask& task, const CPodFloat* groupRatio);
    // Halts a Normal force and turns it to the bearing (useBearing) or to
    // where its heaviest fire comes from; a force dug in, assaulting or in
    // road column only halts, and a facing set by hand holds once the force
    // is where it was sent. Each turn costs a tenth of its cohesion.
    static void TurnToFaceThreat(ScenTask& task, bool useBearing, CPodFloat bearing);
    // Whether the danger at the point ahead stops the force; no draw for its
    // own location or for ground below the threshold.
    static bool ShouldHaltForThreatAhead(ScenTask& task, const FPPoint<std::int32_t>& point);
    // Whether the force can fire at the target (or, without one, at the
    // point) now; status (ScenFireStatus) says why not
    // (TaskDoctrineFireReadiness.cpp).
    static bool CanFireAt(ScenTask& task, std::int32_t& status, ScenRealForce* target,
                          const FPPoint<std::int32_t>& aim);
    // Whether a Bombard or On Call Support force can shell its target now;
    // status is written in every case.
    static bool CanBombard(ScenTask& task, std::int32_t& status);
    // Whether the weapon can fire its table at the gap, with what the test found.
    static bool CanWeaponFire(const ScenRealForce& unit, const EstabWeapon& weapon, std::int32_t table,
                              std::int32_t gap, bool& inRange, bool& hasAmmo, bool& hasAmmoType);
    // A fire step of the task's force at the target (or the point), due in a
    // minute; it becomes the task's current event.
    static void PostFireEvent(ScenTask& task, ScenRealForce* target, const FPPoint<std::int32_t>& aim,
                              CPodFloat factor);
    // Whom the force fires at among the enemies it sees (in its sorted
    // threat order), or whether it goes to ground; true when a fire or a
    // defend step was posted (TaskDoctrineEngage.cpp).
    static bool EngageThreats(ScenTask& task, const std::vector<ScenIntelEnemyForce*>& threats);
    // Which of the candidates' chances wins a draw weighted by them: one
    // draw for two or more (none for one); the index, -1 for none.
    static std::int32_t ChooseWeighted(const std::vector<CPodFloat>& chances);
    // The force's immediate reaction to what it sees and what hit it: fire,
    // halt and turn, go to ground or fall back; true when it acted
    // (TaskDoctrineReactToThreats.cpp).
    static bool ReactToThreats(ScenTask& task);

    // ----- Abandon checks' shared operations, halts and movement support
    //       (TaskDoctrineAbandonShared.cpp, TaskDoctrineHalts.cpp,
    //       TaskDoctrineMoveSupport.cpp) -----
    // A force whose formation holds unfit sub-units asks for a replan: 4
    // ("lack of time") or 0. On a Move task with the stragglers option the
    // resting and refuelling sub-groups go on as tasks of their own.
    static std::int32_t CheckStragglers(ScenTask& task);
    // A new task of the task's type for the group's head in the same plan,
    // linked and timed like the task; null when none could be made.
    static ScenTask* SplitOffSubGroup(ScenMissionPlan* plan, ScenTask& task, ScenForceGroup& group);
    // low with no losses, rising to high as the group's strength falls to the
    // floor its task allows, high at or below it.
    static CPodFloat GetLossFactor(ScenTask& task, CPodFloat low, CPodFloat high);
    // Whether the task's group has fewer men than the floor its minimum
    // strength, the pressure and the commander allow (never below one man).
    static bool IsBelowStrengthFloor(ScenTask& task, CPodFloat pressure);
    // Abandons the force's mission ("too risky") and has it defend at the
    // point, or where its planner chooses within the radius for the null
    // point; 5 then, with the new plan in planSlot. 0 for a human-played
    // force unless allowHuman.
    static std::int32_t BunkerDown(ScenTask& task, ScenMissionPlan*& planSlot, const FPPoint<std::int32_t>& point,
                                   std::int32_t radius, bool pullingBack, bool allowHuman);
    // Bunkers down at the objective when another force holds it nearby in
    // open ground, else within 3000 m; out is set to 0.
    static std::int32_t FallBackToDefend(ScenTask& task, ScenMissionPlan*& planSlot, std::int32_t& out);

    // The halts: each sets out to 0, answers 5 once the halt task is in the
    // plan (out then the halt's reason), 6 when the plan is refused, 0 when
    // no halt is needed (reorganising, resting).
    static std::int32_t StartRefuelling(ScenTask& task, std::int32_t& out, std::int32_t firstMode,
                                        std::int32_t secondMode);
    static std::int32_t StartReorganising(ScenTask& task, std::int32_t& out);
    static std::int32_t StartResting(ScenTask& task, std::int32_t& out);
    static std::int32_t AwaitResupply(ScenTask& task, std::int32_t& out, std::int32_t firstMode,
                                      std::int32_t secondMode);
    // Halt tasks of the plan's subject in the plan, ending at the end time.
    static ScenTask* CreateRefuelTask(ScenMissionPlan& plan, FPDateTime end);
    static ScenTask* CreateReorgTask(ScenMissionPlan& plan, FPDateTime end);
    static ScenTask* CreateRestTask(ScenMissionPlan& plan, FPDateTime end);
    // Abandons the unit's other live missions that start before the time.
    static void AbandonOverlappingMissions(ScenRealForce& unit, const ScenMissionPlan* plan, FPDateTime time,
                                           std::int32_t reason);
    // The minutes of rest the task's group needs, gathering included; and of
    // reorganisation (0 when the group's cohesion is at its target).
    static FPDuration GetRestLength(ScenTask& task);
    static FPDuration GetReorganisationLength(ScenTask& task);

    // Movement support, each at most once per interval of its standing
    // procedure: 5 (mission replanned) or 4 (task changed), else 0.
    // The mission replan takes on the enemy met along the route: the route
    // (a Move task's route ahead when none or an empty one is given),
    // whether to go ahead while the plan's assault is under way, and the
    // hasty and probe choices of the engagement.
    struct RoutePlanOptions
    {
        FPRouteOutput* route = nullptr;
        bool evenDuringAssault = false;
        bool hasty = false;
        bool probe = false;
    };
    static std::int32_t ReplanMission(ScenMissionPlan* plan, std::int32_t mode1, std::int32_t mode2,
                                      std::int32_t haltKind, ScenTask& task, std::int32_t* out,
                                      const RoutePlanOptions& options);
    static std::int32_t ReviewMoveFormation(ScenTask& task);
    static std::int32_t CheckFormationFatigue(ScenTask& task);
    static std::int32_t ReplanRouteType(ScenMissionPlan* plan, ScenTask& task, CPodFloat chance,
                                        std::int32_t routeType);
    static std::int32_t ReviewRecoveryRoute(ScenTask& task, std::int32_t count, bool skipTimer);
    // What the fall-back and bunker-down checks weigh: a computer-played
    // support or base unit; how much a deployment keeps a unit in place
    // (1 in the open, 0.01 fortified); and the commander's uncertainty,
    // (1 - judgement) / 6.67 with a sign drawn once.
    static bool IsComputerSupportUnit(const ScenRealForce& unit);
    static CPodFloat GetDeploymentFactor(std::int32_t deployment);
    static CPodFloat GetCommanderJitter(const ScenRealForce& unit);
    // The chance that a unit in trouble falls back, or bunkers down, with
    // the commander's uncertainty given (the checks draw it first).
    static CPodFloat GetFallBackChance(ScenTask& task, CPodFloat jitter);
    static CPodFloat GetBunkerDownChance(ScenTask& task, CPodFloat jitter);
    // Marks a task as changed: execution flag, change level 6, stamped now.
    static void MarkTaskChanged(ScenTask& task, FPDateTime now);

    // ----- Halting for the night, to rest or to reorganise
    //       (TaskDoctrineCheckNightHalt.cpp, TaskDoctrineCheckRest.cpp,
    //       TaskDoctrineCheckDisorganisation.cpp, TaskDoctrineRestSupport.cpp) -----
    // The minutes of rest a rest level asks for: 0 none, 360, 540, 720.
    static FPDuration GetRestDuration(std::int32_t restLevel);
    // A quarter of the frontage plus depth of a force of that many men in
    // the formation at the location, in metres (a road column is 20 m wide);
    // loosely spaced unless the task asks for its full frontage.
    static std::int32_t EstimateFormationRadius(std::int32_t personnel, const FPPoint<std::int32_t>& location,
                                                std::int32_t formationType, bool fullFrontage);
    // How badly the unit needs its rest, 0.75..2.0 (1 for a fresh unit under
    // an average commander): the time factor its tasks take.
    static CPodFloat EstimateRestNeed(const ScenRealForce& unit, const ScenForceGroupValues& values);
    // How much the weather wears men down, 1.0..3.0.
    static CPodFloat GetWeatherHardshipFactor();
    // The chance of a night halt from the light: darkness with minutesLeft of
    // the task to run (negative for a task without end), or dusk with
    // minutesToNightfall of a twilight of twilightMinutes.
    static CPodFloat GetNightLightFactor(bool dark, std::int32_t minutesLeft, std::int32_t minutesToNightfall,
                                         std::int32_t twilightMinutes);

    // ----- Fire support and air strike requests
    //       (TaskDoctrineFireSupport.cpp) -----
    // One artillery unit the planner offers a threatened task: its
    // preference weight, and whether it has been tasked in this call.
    struct FireSupportRecord
    {
        CPtr<ScenRealForce> unit;
        bool inUse = false;
        CPodFloat weight;
    };
    // How much a task type cares for fire support, and whether it counts as
    // attacking (a defending task values dug-in threats less).
    struct FireSupportPosture
    {
        CPodFloat weight;
        bool offensive = false;
    };
    // The posture of a task type; a task with an objective to reach that is
    // not already attacking counts as attacking, with a weight of at least 1.
    static FireSupportPosture GetFireSupportPosture(std::int32_t taskType, bool hasObjective);
    // How near a threat at the distance stands within the search radius:
    // 1 - d / radius, never below 0.1 (0.1 for a radius of 0 or less).
    static CPodFloat GetThreatCloseness(std::int32_t distance, std::int32_t radius);
    // The size the artillery is measured against: the larger of the men and
    // equipment (the picture's or the enemy counted in its cell) and ten
    // times its fighting vehicles.
    static std::int32_t GetThreatSize(const ScenBaseForce& threat, std::int32_t cellElements,
                                      std::int32_t cellVehicles);
    // How much one threat is worth engaging, 0..1, at the distance from the
    // requester, scaled by visibility and the task's posture.
    static CPodFloat GetThreatPriority(const ScenBaseForce& threat, std::int32_t distance, std::int32_t radius,
                                       CPodFloat visibility, const FireSupportPosture& posture,
                                       std::int32_t size);
    // The factor on a supporter's chance once the firepower allotted so far
    // is known against the threat's size (0.1..1).
    static CPodFloat GetSupportDrawFactor(std::int32_t allotted, std::int32_t firepower, std::int32_t size);
    // The rate of fire and fire duration of a mission against a threat at
    // the distance (metres from the requester); draws once, and once or twice
    // more for an assaulting or reorganising threat within 3000 m.
    static void ChooseFireMode(std::int32_t distance, bool assaulting, std::int32_t& rate, FPDuration& duration);
    // Where a threat will be when a strike called now arrives after the
    // delay: ahead along its facing at its speed, kept on the map.
    static FPPoint<std::int32_t> PredictStrikePoint(const ScenBaseForce& threat, FPDuration delay);
    // The time a gun unit needs before its first round lands on a new
    // target: shifting its fire over the distance at its service's shift
    // speed (never longer than the service's base time; a service without a
    // shift speed takes the base time), scaled by the caller's staff quality
    // (0.75..1.25) and its own (0.85..1.15); then setting up (its
    // establishment's time, at least the service's least, scaled by its lack
    // of training and its fatigue, at most the service's cap).
    static FPDuration EstimateFireLeadTime(const ScenRealForce& supporter, std::int32_t shiftDistance,
                                           CPodFloat callerQuality);
    // Asks the side for one strike from the computer's sorties where the
    // threat will be when the aircraft arrive after the side's strike delay,
    // the request kept in the task's database. False, with nothing asked,
    // when own troops stand within 300 m of a forecast point (a strike on
    // where the threat stands is always asked) or no request could be made.
    static bool RequestStrikeOn(ScenTask& task, ScenSide& side, const ScenBaseForce& threat);
    // Picks the threats worth engaging, nearest first, and for each tasks
    // supporting artillery until enough firepower is on it and asks the side
    // for air strikes against it. The records tasked are marked in use; true
    // when some record was left free.
    bool RequestFireSupport(ScenTask& task, const std::vector<CPtr<ScenIntelEnemyForce>>& threats,
                            std::vector<FireSupportRecord>& supports, std::int32_t airStrikes,
                            std::int32_t radius);

    // ----- Delay missions (TaskDoctrineCheckDelayMission.cpp) -----
    // The live Blocking task of the plan nearest the route's start (null
    // when none is within reach) and, in second when given, the last other
    // live one of the plan's list.
    static ScenTask* FindBlockingPositions(ScenMissionPlan& plan, const FPPoint<std::int32_t>& routeStart,
                                           ScenTask** second);

    // ----- Delay mission: breaking contact (TaskDoctrineCheckDelayMission.cpp) -----
    // A new Withdraw task by which the force breaks contact from the point,
    // put to the Delay plan doctrine: 5 when accepted, else 6 with the
    // doctrine's code in secondary.
    static std::int32_t StartDelayWithdrawal(ScenTask& task, const FPPoint<std::int32_t>& point,
                                             std::int32_t& secondary);

protected:
    TaskDoctrine() = default;

    // The test several doctrines share: the force stands on the location.
    static bool IsForceAtTaskLocation(const ScenTask& task);
    // The radius of the positional doctrines: the task's, or 500 m.
    static std::int32_t GetTaskOrDefaultRadius(const ScenTask& task);
};

// The task doctrine the establishment names for the task type.
TaskDoctrine* GetTaskDoctrineForEstab(std::int32_t taskType, const EstabForce& estab);
