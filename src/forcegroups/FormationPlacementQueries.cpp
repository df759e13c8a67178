/*
 * Estimates how far a group reaches ahead of its reference point from its depth and the head's
 * share of the personnel.
 */
#include "forcegroups/FormationPlacementQueries.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodFloat.h"

#include <algorithm>

std::int32_t EstimateGroupForwardExtent(ScenForceGroup& group, std::int32_t formationType, std::int32_t depth,
                                        std::int32_t taskType)
{
    (void)formationType;
    (void)taskType;
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr || head->GetStatus() != kScenForceOnMap)
        return 0;
    // Missing values count as 0 personnel, which gives the head the whole depth below.
    const ScenForceGroupValues* values = group.GetValues(false);
    return EstimateForwardExtentOfPersonnel(*head, values != nullptr ? values->personnel : 0, depth);
}

std::int32_t EstimateForwardExtentOfPersonnel(const ScenRealForce& head, std::int32_t total, std::int32_t depth)
{
    // The product is taken in 64 bits. With depth 1000 and 100 of 400 men in the head, the share
    // is 250 and the result min(875, 500) = 500.
    const std::int64_t headShare =
        total > 0 ? static_cast<std::int64_t>(depth) * head.GetPersonnel() / total : std::int64_t{depth};
    const auto t = static_cast<std::int32_t>(std::max<std::int64_t>(1, headShare));
    return std::min(depth - t / 2, (CPodFloat(0.5) * depth).ToInt());
}
