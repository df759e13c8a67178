#pragma once

#include "foundation/FPPoint.h"
#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class FPRouteOutput;
class ScenForceGroup;
class ScenMissionPlan;
class ScenTask;

// The Delay plan doctrine: a delaying force gives ground in bounds along the
// enemy's route toward its objective. These are the route geometry of those
// bounds and the planning of the force's defence and fall-back.
//
// The geometry is whole; until the delay's own planning is built, a
// defence or a fall-back is only put to the staff's check of the plan, the
// fall-back goes straight to the objective, and the mission itself is the
// subject's own task mirroring the mission task.
class PlanDelay final : public PlanDoctrine
{
public:
    static PlanDelay* GetInstance();
    ~PlanDelay() override;

    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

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
    // (at least 8 route points on); the objective's location when the route
    // is too short for it.
    FPPoint<std::int32_t> FindDelayPosition(const ScenMissionPlan& plan, const FPRouteOutput& route,
                                            std::int32_t personnel) const;
    // The plan subject defends at the last of the points: the staff's
    // verdict on the plan, 0 when accepted.
    std::int32_t PlanDefendAlong(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag, std::int32_t haltKind,
                                 ScenTask* task, const std::vector<FPPoint<std::int32_t>>& points) const;
    // The withdrawal task of a delaying force that must give ground: it
    // becomes a Withdraw to where the force falls back, along the enemy's
    // route when one is given. The staff's verdict, 0 when accepted.
    std::int32_t PlanFallBack(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag, std::int32_t haltKind,
                              ScenTask& withdrawal, const FPRouteOutput& enemyRoute,
                              const FPPoint<std::int32_t>& reference) const;

private:
    friend class PlanDoctrine;
    PlanDelay() = default;
};
