#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"
#include "pod/CPodPtr.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;

// Sorts every unit of a tree into clusters by whether it can reach a
// destination: over the normal movement network (reachable), only over the
// second network (variant 2; listed so only when the first excluded list is
// not empty, else as unreachable), or not at all. A cluster holds units
// connected to one another whose head lies within the reasonable range of
// each newcomer; a unit in neither cluster of its list in reach heads a new
// one. A unit's position is its map location, or with a mission plan the
// location of its last task in the plan. Units of the two excluded lists are
// left out. The walk is never stopped; the tree walked is not changed.
//
// Clusters are made for one planning step and kept out of the database.
class SplitForceByReachabilityAndReasonableRangeFunction final : public ForceGroupProcessFunction
{
public:
    using ForceList = std::vector<CPodPtr<ScenRealForce>>;
    using GroupList = std::vector<CPodPtr<ScenForceGroup>>;

    SplitForceByReachabilityAndReasonableRangeFunction(const FPPoint<std::int32_t>& headPoint,
                                                       const FPPoint<std::int32_t>& destination,
                                                       std::int32_t reasonableRange, const ForceList& excludedA,
                                                       const ForceList& excludedB, GroupList& reachable,
                                                       GroupList& variant2Reachable, GroupList& unreachable,
                                                       const ScenMissionPlan* plan, const ScenRealForce* headForce);
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    FPPoint<std::int32_t> m_headPoint;
    FPPoint<std::int32_t> m_destination;
    std::int32_t m_reasonableRange;
    const ForceList& m_excludedA;
    const ForceList& m_excludedB;
    GroupList& m_reachable;
    GroupList& m_variant2Reachable;
    GroupList& m_unreachable;
    const ScenMissionPlan* m_plan;
    const ScenRealForce* m_headForce;
};

// Walks the group (which must have a head; without one nothing happens) into
// the three lists, which may already hold clusters that new units join; then
// absorbs the clusters without usable line units: those of the reachable
// list (falling back on variant-2 clusters with line units), then those of
// the variant-2 list, then those of the unreachable list.
void SplitForceByReachabilityAndReasonableRange(
    const ScenForceGroup& group, const FPPoint<std::int32_t>& destination, std::int32_t reasonableRange,
    const SplitForceByReachabilityAndReasonableRangeFunction::ForceList& excludedA,
    const SplitForceByReachabilityAndReasonableRangeFunction::ForceList& excludedB,
    SplitForceByReachabilityAndReasonableRangeFunction::GroupList& reachable,
    SplitForceByReachabilityAndReasonableRangeFunction::GroupList& variant2Reachable,
    SplitForceByReachabilityAndReasonableRangeFunction::GroupList& unreachable, const ScenMissionPlan* plan);

// A cluster is viable when it has line units that are neither routing nor
// short of fuel. Each cluster that is not is merged into the nearest viable
// cluster of the list whose head its own head is connected to (by the
// cluster's movement type), else into the nearest such fallback cluster
// that has line units; it is then cleared and taken out of the list. One
// with nowhere to go stays.
void AbsorbNonViableGroups(SplitForceByReachabilityAndReasonableRangeFunction::GroupList& clusters,
                           const SplitForceByReachabilityAndReasonableRangeFunction::GroupList* fallback);
