#pragma once

#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodPtr.h"

#include <cstdint>
#include <vector>

class FPRouteOutput;
class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;
struct CrossingPlanRecord;

// The plan doctrine of Move missions: a moving task keeps to the road unless
// the ground, its commander and its situation make it deploy, and a move's
// duration is the time along its route.
class PlanMove final : public PlanDoctrine
{
public:
    static PlanMove* GetInstance();
    ~PlanMove() override;

    // Road Column, always for a motorised group at night and for a group of
    // 1000 men or more; otherwise one draw against the weight of deploying
    // (from who holds the ground along the route or around the force, the
    // commander's caution, the odds, an H-hour and any threat) decides
    // whether the base choice, without Road Column when the task has it,
    // picks the formation.
    std::int32_t ChooseFormationType(ScenTask& task, ScenTaskSituation* situation, std::int32_t presentFormation,
                                     bool excludePresent, CPodFloat factor1, CPodFloat factor2, CPodFloat factor3,
                                     CPodFloat factor4, CPodFloat factor5, bool bearingGiven,
                                     CPodFloat threatBearing) override;
    // Little exposure wanted, full speed, most levels, a column's 20 m
    // frontage a man and a column's depth a man.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor) override;
    // A move of the plan's main group, waypoint by waypoint: groups that can
    // reach a waypoint move there, groups behind a river cross it in stages
    // with bridges their engineers build, and groups that cannot reach it
    // defend where they stand. 5 when the destination cannot be reached (no
    // route, or no bridge to rebuild on the way), 1 when a formation member
    // would need a blown bridge rebuilt, 23 while the boss's route is still
    // to come, 4 or 10 when the plan cannot be fitted to its time.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // The time the move takes: 0 for a force already there; the time left
    // to the boss task's (or the objective's) end for a task led through a
    // formation sub-group; else any rout still to recover from, the route
    // (the task's own ahead, or planned now and stored on the task) at the
    // group's speed, the time to prepare and a day when a bridge must be
    // rebuilt first (which sets exact). 0 when no route is found.
    FPDuration EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t value1,
                                    std::int32_t value2, const ScenForceGroupValues* values,
                                    ScenTask* otherTask) override;
    // The move's time, and the wait before it starts unless told not to.
    FPDuration EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t unused, bool noStartDelay,
                                         std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                         std::int32_t value1, std::int32_t value2, const ScenForceGroupValues* values,
                                         ScenTask* otherTask) override;
    // Forces able to move are wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

    // The gap between moving groups: half the formation's frontage or its
    // depth (half of it but in a column), held to 10 to 20 average cell
    // steps (20 to 40 for wheeled groups).
    static std::int32_t GetMoveSpacing(const ScenForceGroupValues& values, bool exact, std::int32_t formationType);

    // ----- Planning a move -----
    using GroupList = std::vector<CPodPtr<ScenForceGroup>>;
    using EngineerList = std::vector<CPodPtr<ScenRealForce>>;
    using Point = FPPoint<std::int32_t>;

    // The travel time of the task (the mission task when none) for the group
    // (the main group, led by the plan subject, when none), its route planned
    // into route. A move that would arrive after the task's end is estimated
    // again faster: at the Max rate, then by the Quickest route at the Normal
    // rate, then by that route at Max. A bridge to rebuild on the way costs a
    // day and lets the searches use the crossing points. The task keeps its
    // own rate and route type. 0 when no route is found.
    FPDuration EstimateMoveRoute(ScenMissionPlan& plan, FPRouteOutput& route, ScenTask* task, ScenForceGroup* group);

    // Engineers join the crossing groups that need them: bridging engineers
    // first the nearest connected group without bridges of its own, then in
    // later passes any connected one; construction engineers only groups
    // that carry bridges. Those left over go to unassigned.
    static void AssignBridgingEngineers(const EngineerList& engineers, EngineerList& unassigned, GroupList& crossing,
                                        const ScenMissionPlan& plan);
    static void AssignConstructionEngineers(const EngineerList& engineers, EngineerList& unassigned,
                                            GroupList& crossing, const ScenMissionPlan& plan);
    // Every unassigned engineer finds a place: with the nearest direct group
    // when it can reach the waypoint over the ground; the first that can
    // reach it only across rivers becomes a crossing group of its own; the
    // first that can reach an unreachable group joins it; the rest stand as
    // unreachable groups of their own. The list is emptied.
    static void PlaceUnassignedEngineers(EngineerList& unassigned, GroupList& direct, GroupList& crossing,
                                         GroupList& unreachable, const Point& waypoint, const ScenMissionPlan& plan);

    // One sub-task per direct group: a move to the waypoint (role Move for
    // the subject's group, Independent Move for the others) or, for a group
    // already there, a Reachable Defend that lasts until the last move
    // arrives. Groups that cannot move on their own join the nearest other.
    void PlanDirectMoveLegs(GroupList& direct, ScenForceGroup* lead, ScenMissionPlan& plan, const Point& waypoint,
                            FPRouteOutput& missionRoute, std::int32_t waypointIndex, bool formation);
    // The group's route through the waypoints over the ground into route and
    // its travel time from the start (now or the task's start at when unset).
    FPDuration EstimateDirectMove(ScenMissionPlan& plan, FPRouteOutput& route, ScenTask* task, ScenForceGroup& group,
                                  const std::vector<Point>& waypoints, ScenTask* newTask, FPDateTime start);

    // The staged crossings of the crossing groups: per crossing on a group's
    // route an interim move to a waiting point short of it, a bridge built by
    // its engineers while the rest defends the waiting point, and after the
    // last a final move; groups without bridges join a bridged crossing or
    // move up to the river and defend there. 0, 4 or 10.
    std::int32_t PlanCrossingMoveLegs(GroupList& crossing, ScenForceGroup* lead, ScenMissionPlan& plan,
                                      const Point& waypoint);
    // The group's route to the point with the crossings usable, into route;
    // its travel time with a day for each crossing on the way.
    FPDuration EstimateGroupMoveToPoint(ScenMissionPlan& plan, FPRouteOutput& route, ScenTask* task,
                                        ScenForceGroup& group, const Point& point, FPDateTime start);
    // Where the group waits short of the crossing: a few route points back
    // from it, else a point on the way towards the group within its reach,
    // moved to ground it can stand on; the null point when there is none.
    static Point FindCrossingWaitPoint(ScenForceGroup& rest, const Point& crossing, const FPRouteOutput& route);
    // The finish of the staged tasks against the mission's and objective's
    // ends, asking the assigner for time when late: 0, 4 or 10.
    std::int32_t CheckCrossingPlanTiming(ScenMissionPlan& plan, const std::vector<ScenTask*>& created);

    // A Defend (Unreachable Defend) for each group where its head stands.
    void PlanUnreachableDefends(const GroupList& unreachable, ScenMissionPlan& plan);
    // The unreachable defends nothing waits for stand apart from the main
    // body: listed apart, their groups out of the main group.
    static void ReleaseUnreachableDefends(ScenMissionPlan& plan);
    // The whole main group moves as one formation member: a Move (or a
    // Defend when its head already stands at the mission) over the mission's
    // waypoints; route receives the route planned for it.
    void PlanFormationMove(ScenMissionPlan& plan, FPRouteOutput& route);

private:
    friend class PlanDoctrine;
    PlanMove() = default;

    FPDuration EstimateMoveDuration(bool& exact, ScenTask& task, const ScenForceGroupValues* values,
                                    ScenTask* otherTask, std::int32_t depth);
};
