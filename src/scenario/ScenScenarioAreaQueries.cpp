// The units the scenario finds near a point or under an area, the ground a
// unit covers, and the deployment it leaves on that ground.

#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenForceAreaIndex.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// A coordinate moved by an offset, held to the range a coordinate can take.
std::int32_t ScenAreaOffset(std::int32_t coordinate, std::int32_t offset)
{
    const std::int64_t moved = std::int64_t{coordinate} + offset;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

CPodFloat ScenAreaAbs(CPodFloat value)
{
    return value < CPodFloat() ? CPodFloat() - value : value;
}
} // namespace

void ScenScenario::CollectForcesWithin(const FPPoint<std::int32_t>& point, std::int32_t distance,
                                       std::vector<CPodPtr<ScenRealForce>>& forces) const
{
    for (CPodObjectIterator<ScenRealForce> it(GetDatabase()); !it.AtEnd(); it.Next()) {
        ScenRealForce* force = it.Current();
        // Whole metres, truncated: a unit 500.8 m away is within 500 m.
        if (force != nullptr && force->IsOnMap() && point.DistanceTo(force->GetLocation()) <= distance)
            forces.emplace_back(force);
    }
}

FPRect<std::int32_t> ScenScenario::GetForceFootprint(const ScenRealForce* force)
{
    if (force == nullptr)
        return {};
    const std::int32_t halfFrontage = force->GetFrontage() / 2;
    const std::int32_t halfDepth = force->GetDepth() / 2;
    // Facing nearer the x axis than the y axis: the front runs along x.
    const CPodFloat facing = force->GetFacing();
    const bool alongX = ScenAreaAbs(CPodFloatCos(facing)) > ScenAreaAbs(CPodFloatSin(facing));
    const std::int32_t halfX = alongX ? halfFrontage : halfDepth;
    const std::int32_t halfY = alongX ? halfDepth : halfFrontage;
    const FPPoint<std::int32_t>& location = force->GetLocation();
    return {ScenAreaOffset(location.x, -halfX), ScenAreaOffset(location.y, -halfY), ScenAreaOffset(location.x, halfX),
            ScenAreaOffset(location.y, halfY)};
}

void ScenScenario::CollectForcesInRect(const FPRect<std::int32_t>& rect, std::vector<ScenForceInArea>& forces) const
{
    // Only the units standing near the rectangle are looked at; the index
    // answers in object ID order, as a walk of every unit would.
    if (m_forceAreaIndex == nullptr)
        m_forceAreaIndex = std::make_unique<ScenForceAreaIndex>();
    for (ScenRealForce* force : m_forceAreaIndex->CollectInRect(GetDatabase(), rect)) {
        ScenForceInArea& record = forces.emplace_back();
        record.unit = force;
        record.footprint = GetForceFootprint(force);
    }
}

void ScenScenario::CollectForcesStandingInRect(const FPRect<std::int32_t>& rect,
                                               std::vector<ScenRealForce*>& forces) const
{
    if (m_forceAreaIndex == nullptr)
        m_forceAreaIndex = std::make_unique<ScenForceAreaIndex>();
    const std::vector<ScenRealForce*> found = m_forceAreaIndex->CollectStandingInRect(GetDatabase(), rect);
    forces.insert(forces.end(), found.begin(), found.end());
}

void ScenScenario::NoteForceFootprintChanged(std::int32_t objectID)
{
    if (m_forceAreaIndex != nullptr)
        m_forceAreaIndex->NoteChanged(objectID);
}

void ScenScenario::RaiseDeploymentGrid(const ScenRealForce* force, std::int32_t deployment)
{
    if (force == nullptr)
        return;
    RaiseDeploymentAround(force->GetLocation(), force->GetFrontage() / 2, force->GetDepth() / 2, deployment);
}
