#pragma once

#include "foundation/FPPoint.h"
#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

class FPRouteOutput;
class ScenForceGroup;
class ScenMissionPlan;
class ScenTask;

// The Delay plan doctrine: a delaying force gives ground in bounds along the
// enemy's route toward its objective. It plans a Delay mission either in
// place (the subject's own defence at one position on the route) or in depth
// (two blocking positions and a reserve behind them, the main group shared
// out between them), and holds the route geometry of the bounds and the
// fall-back that the Delay task doctrine asks for while the mission runs.
class PlanDelay final : public PlanDoctrine
{
public:
    using TaskList = std::vector<CPtr<ScenTask>>;

    // Answers of the mission planner besides those of the staff's check.
    static constexpr std::int32_t kMoraleFailure = 11;
    static constexpr std::int32_t kNoLineUnit = 24;

    static PlanDelay* GetInstance();
    ~PlanDelay() override;

    // The record's value over the divisor in codes 0, 1, 4 and 6, 1.15 times
    // it (at most 1) in codes 2 and 5, nothing in code 3.
    void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor) override;
    // 24 when the main group has no line unit that is both steady enough
    // and fuelled; otherwise the units low on fuel defend where they stand
    // and the mission is planned in depth when the group has two or more fit
    // and fuelled line units and is not yet at the objective (or the
    // objective's waypoints run through uncontrolled ground), else in place.
    // The mission task stops being the derived task but on a 24.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // As a withdrawal's: forces with line units, fire and direct fire wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

    // The subject defends at one delay position: the objective's first
    // waypoint when it has three or more, its location when the subject is
    // near it (or it was ordered with more waypoints than it kept), where the
    // core would deploy at the start of its stored route, else the first of
    // two waypoints or the subject's place. The objective then carries the
    // route the enemy is delayed along. The staff's verdict.
    std::int32_t PlanDelayInPlace(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                  std::int32_t haltKind);
    // Two Blocking tasks (the first position and one bound further along the
    // objective's route) and a Reserve five route points behind the second,
    // the main group shared between them (less its long-range guns, sent to
    // firebases when the mission asks for it). 11 when a Blocking task gets
    // no force; a reserve without one is dropped.
    std::int32_t PlanDelayInDepth(ScenMissionPlan& plan, std::int32_t planningMode);
    // A Defend of the subject at the point in the role Blocking (priority
    // 2.5) or Reserve (1.0), over the objective's time, listed in the plan.
    ScenTask* CreateBlockingTask(ScenMissionPlan& plan, const FPPoint<std::int32_t>& point, std::int32_t planningMode);
    ScenTask* CreateReserveTask(ScenMissionPlan& plan, const FPPoint<std::int32_t>& point, std::int32_t planningMode);
    // Shares the main group's units among the tasks by a forces-to-tasks
    // allocation: blocking tasks take line units and no base, the reserve the
    // commander when the group's head is a headquarters.
    void AllocateDelayForces(ScenMissionPlan& plan, const TaskList& tasks);

    // The cut route becomes the source from its point nearest the point
    // (the point before the last when that is the last; the whole source
    // when it is the first), evaluated for the group. False when the
    // evaluation failed; the cut route then keeps its points unevaluated.
    bool CutRouteAtPoint(ScenForceGroup* group, const FPRouteOutput& source, FPRouteOutput& cut,
                         const FPPoint<std::int32_t>& point) const;
    // How deep one bound of the delay is, in metres: deeper the farther the
    // objective and the weaker the force (factor below 1), scaled by the
    // ground's cover around from.
    std::int32_t GetDelayDepth(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                               std::int32_t personnel, CPodFloat factor) const;
    // The next delay position along the route, one bound from its start
    // (at least 8 route points on), moved to where the core group can stand
    // within its anti-personnel reach; the objective's location when the
    // route is too short for it or no such place lies before its last six
    // points.
    FPPoint<std::int32_t> FindDelayPosition(const ScenMissionPlan& plan, const FPRouteOutput& route,
                                            std::int32_t personnel) const;
    // The plan subject defends with the points as waypoints (so at the last
    // of them), in the task given or a new one: the staff's verdict on the
    // plan, 0 when accepted.
    std::int32_t PlanDefendAlong(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag, std::int32_t haltKind,
                                 ScenTask* task, const std::vector<FPPoint<std::int32_t>>& points) const;
    // The withdrawal task of a delaying force that must give ground goes to
    // the next position: the objective's next waypoint, or a bound along the
    // enemy's route (from the reference point when one is given) where the
    // core would deploy, or the objective itself; the objective's route then
    // starts there. Planned in place when the force is already there, as a
    // Move when no enemy is known within 2000 m, and brought forward to end
    // when the force can be there. 5 without a route, else the staff's
    // verdict.
    std::int32_t PlanFallBack(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag, std::int32_t haltKind,
                              ScenTask& withdrawal, const FPRouteOutput& enemyRoute,
                              const FPPoint<std::int32_t>& reference) const;

private:
    friend class PlanDoctrine;
    PlanDelay() = default;

    // Where the group would deploy to defend near the point.
    static FPPoint<std::int32_t> FindDeploymentPosition(const FPPoint<std::int32_t>& point, ScenForceGroup* group,
                                                        ScenMissionPlan& plan);
    ScenTask* CreatePositionTask(ScenMissionPlan& plan, const FPPoint<std::int32_t>& point,
                                 std::int32_t planningMode, std::int32_t role, CPodFloat priority) const;
};
