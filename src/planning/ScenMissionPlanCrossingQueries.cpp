#include "planning/ScenMissionPlan.h"

#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCrossingPoint.h"

namespace
{
// Farther than this is never the closest unit.
constexpr std::int32_t kMissionPlanClosestLimit = 99999;

class MissionPlanClosestUnitFunction final : public ForceGroupProcessFunction
{
public:
    MissionPlanClosestUnitFunction(const FPPoint<std::int32_t>& point, std::int32_t range)
        : m_point(point), m_range(range)
    {
    }

    bool operator()(ScenRealForce& force, std::int32_t) override
    {
        const std::int32_t distance = force.GetLocation().DistanceTo(m_point);
        // Strictly nearer: of equals the first met in the walk stays.
        if (distance <= m_range && distance < m_best) {
            m_best = distance;
            found = &force;
        }
        return false;
    }

    ScenRealForce* found = nullptr;

private:
    FPPoint<std::int32_t> m_point;
    std::int32_t m_range;
    std::int32_t m_best = kMissionPlanClosestLimit;
};

class MissionPlanEngineerValueFunction final : public ForceGroupProcessFunction
{
public:
    MissionPlanEngineerValueFunction(const FPPoint<std::int32_t>& point, std::int32_t range)
        : m_point(point), m_range(range)
    {
    }

    bool operator()(ScenRealForce& force, std::int32_t) override
    {
        if (!force.IsDoingEngineerWork() || force.GetLocation().IsFartherThan(m_point, m_range))
            return false;
        const std::int32_t rout = force.GetRoutStatus();
        const bool routed = rout == kScenRoutRouting || rout == kScenRoutRoutRecovery;
        const CPodFloat share = routed ? CPodFloat(0.5) : CPodFloat(1);
        sum = sum + CPodFloat(force.GetScaledBridgingCount()) * share;
        return false;
    }

    CPodFloat sum;

private:
    FPPoint<std::int32_t> m_point;
    std::int32_t m_range;
};

class MissionPlanBridgeUnitFunction final : public ForceGroupProcessFunction
{
public:
    MissionPlanBridgeUnitFunction(const FPPoint<std::int32_t>& point, std::int32_t range)
        : m_point(point), m_range(range)
    {
    }

    bool operator()(ScenRealForce& force, std::int32_t) override
    {
        found = force.IsOnMap() && force.GetBridgeCount() > 0 && force.IsReadyToBuildBridge() &&
                !force.GetLocation().IsFartherThan(m_point, m_range);
        return found;
    }

    bool found = false;

private:
    FPPoint<std::int32_t> m_point;
    std::int32_t m_range;
};

class MissionPlanBridgeWorkersFunction final : public ForceGroupProcessFunction
{
public:
    MissionPlanBridgeWorkersFunction(const FPPoint<std::int32_t>& point, std::int32_t range, ScenForceGroup& out)
        : m_point(point), m_range(range), m_out(out)
    {
    }

    bool operator()(ScenRealForce& force, std::int32_t) override
    {
        if (force.IsReadyToBuildBridge() && !force.GetLocation().IsFartherThan(m_point, m_range)) {
            ScenForceGroup single;
            single.SetRootForce(&force);
            m_out.AddGroup(single);
        }
        return false;
    }

private:
    FPPoint<std::int32_t> m_point;
    std::int32_t m_range;
    ScenForceGroup& m_out;
};
} // namespace

ScenRealForce* ScenMissionPlan::FindClosestForceToCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    if (group == nullptr)
        return nullptr;
    MissionPlanClosestUnitFunction function(crossing.GetLocation(), range);
    ProcessForceGroup(*group, function);
    return function.found;
}

CPodFloat ScenMissionPlan::GetStrengthNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    if (group == nullptr)
        return CPodFloat();
    MissionPlanEngineerValueFunction function(crossing.GetLocation(), range);
    ProcessForceGroup(*group, function);
    return function.sum;
}

bool ScenMissionPlan::IsForceNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    if (group == nullptr)
        return false;
    MissionPlanBridgeUnitFunction function(crossing.GetLocation(), range);
    ProcessForceGroup(*group, function);
    return function.found;
}

void ScenMissionPlan::GetForcesNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing,
                                            ScenForceGroup& out) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    if (group == nullptr)
        return;
    MissionPlanBridgeWorkersFunction function(crossing.GetLocation(), range, out);
    ProcessForceGroup(*group, function);
}
