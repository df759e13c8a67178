#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>


// Sorts the units of a tree that are cut off from two points into islands:
// groups of units that can reach one another. A unit is cut off when its
// ground is connected (movement table of its own type, normal network) to
// neither point; a Static unit connected to one is cut off too unless the
// task is a Bombard it can fire from there at point B, or a Fire whose direct
// fire reaches point B. A cut-off unit joins every island whose head it is
// connected to, else (and a Static unit always) heads a new island. The head
// of the walk and the excluded force are left out. Never stops.
class DetermineIsolatedFGsFunction final : public ForceGroupProcessFunction
{
public:
    using IslandList = std::vector<CPtr<ScenForceGroup>>;

    // The last argument is kept for the callers that pass a plan; it is not read.
    DetermineIsolatedFGsFunction(IslandList& islands, const FPPoint<std::int32_t>& pointA,
                                 const FPPoint<std::int32_t>& pointB, const ScenRealForce* excluded,
                                 std::int32_t taskType, std::int32_t unused = 0);
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    bool IsCutOff(const ScenRealForce& force) const;

    IslandList& m_islands;
    FPPoint<std::int32_t> m_pointA;
    FPPoint<std::int32_t> m_pointB;
    const ScenRealForce* m_excluded;
    std::int32_t m_taskType;
};

void DetermineIsolatedFGs(const ScenForceGroup& group, DetermineIsolatedFGsFunction::IslandList& islands,
                          const FPPoint<std::int32_t>& pointA, const FPPoint<std::int32_t>& pointB,
                          const ScenRealForce* excluded, std::int32_t taskType, std::int32_t unused = 0);
