/*
 * Splits a force group into clusters by how its units can reach a destination, then merges
 * clusters without usable line units into better ones. The walk hands over one unit at a time, and
 * the function object picks one of three caller-owned lists and either joins the unit to a cluster
 * there or starts a new one. Each unit sees only the clusters built so far, so the result depends
 * on the walk order. Absorption has to wait until the walk is over, because it judges whole
 * clusters.
 */
#include "allocation/SplitForceByReachabilityAndReasonableRangeFunction.h"

#include "allocation/ForceGroupOrders.h"
#include "allocation/PlanningListUtilities.h"
#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "map/MapMovementTable.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
using SplitGroupList = SplitForceByReachabilityAndReasonableRangeFunction::GroupList;

// Ground a movement type has no network for connects nowhere.
bool SplitConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    return table != nullptr && table->AreConnected(a, b);
}

template <class Order>
void SplitSort(SplitGroupList& list, const Order& order)
{
    // The sort is stable so that sorting again by another order keeps this order among equal
    // entries; the walk function relies on that.
    std::stable_sort(list.begin(), list.end(), [&order](const CPodPtr<ScenForceGroup>& a,
                                                        const CPodPtr<ScenForceGroup>& b) {
        return order(a.Get(), b.Get());
    });
}
} // namespace

// The excluded and result lists are held by reference, the plan and head as plain pointers, so all
// of them must outlive the walk.
SplitForceByReachabilityAndReasonableRangeFunction::SplitForceByReachabilityAndReasonableRangeFunction(
    const FPPoint<std::int32_t>& headPoint, const FPPoint<std::int32_t>& destination, std::int32_t reasonableRange,
    const ForceList& excludedA, const ForceList& excludedB, GroupList& reachable, GroupList& variant2Reachable,
    GroupList& unreachable, const ScenMissionPlan* plan, const ScenRealForce* headForce)
    : m_headPoint(headPoint), m_destination(destination), m_reasonableRange(reasonableRange), m_excludedA(excludedA),
      m_excludedB(excludedB), m_reachable(reachable), m_variant2Reachable(variant2Reachable),
      m_unreachable(unreachable), m_plan(plan), m_headForce(headForce)
{
}

bool SplitForceByReachabilityAndReasonableRangeFunction::operator()(const ScenForceNode*, ScenRealForce& force,
                                                                    std::int32_t)
{
    if (IsForceInList(&force, m_excludedA) || IsForceInList(&force, m_excludedB))
        return false;
    // The unit starts as a cluster of its own, which is either put in a list as it is or merged
    // into a cluster already there.
    CPodPtr<ScenForceGroup> cluster(new ScenForceGroup());
    cluster->SetRootForce(&force);
    const FPPoint<std::int32_t> position = GetPlanningPosition(force, m_plan);
    const CPtr<const MapMovementTable> normal = ScenScenario::GetMovementTable(force.GetMoveType(), 0);
    const CPtr<const MapMovementTable> second = ScenScenario::GetMovementTable(force.GetMoveType(), 2);
    const bool reachesNormally = SplitConnected(normal.Get(), position, m_destination);
    const bool reachesBySecond = !reachesNormally && SplitConnected(second.Get(), position, m_destination);

    GroupList& list = reachesNormally                           ? m_reachable
                      : reachesBySecond && !m_excludedA.empty() ? m_variant2Reachable
                                                                : m_unreachable;
    if (list.empty()) {
        list.push_back(cluster);
        return false;
    }
    // The distance sort runs last and therefore decides; the order applied before it only settles
    // equal distances. Both rearrange the caller's list itself.
    if (list.size() > 1) {
        SplitSort(list, GroupHeadFirstSizeOrder(m_headForce));
        SplitSort(list, GroupDistanceOrder(position, m_plan));
    }
    // The first cluster that fits takes the unit, so the order set above chooses between several.
    // Entries that are null or have no head cannot take units.
    for (const CPodPtr<ScenForceGroup>& entry : list) {
        ScenForceGroup* candidate = entry.Get();
        if (candidate == nullptr || !candidate->HasHead())
            continue;
        const FPPoint<std::int32_t> headPosition = GetPlanningPosition(*candidate->GetHead(), m_plan);
        // Joining is tested on the normal network for all three lists. A unit whose movement type
        // has no normal table therefore joins no existing cluster and heads a new one.
        if (!SplitConnected(normal.Get(), headPosition, position) ||
            headPosition.IsFartherThan(position, m_reasonableRange))
            continue;
        // A unit senior to the walked group's head goes under the head where
        // the cluster holds it; a cluster without the head takes it merged.
        if (m_headForce != nullptr && force.IsSeniorTo(m_headForce) &&
            candidate->ContainsForce(m_headForce))
            candidate->InsertGroupUnder(const_cast<ScenRealForce*>(m_headForce), *cluster);
        else
            candidate->AddGroup(*cluster);
        return false;
    }
    list.push_back(cluster);
    return false;
}

void SplitForceByReachabilityAndReasonableRange(
    const ScenForceGroup& group, const FPPoint<std::int32_t>& destination, std::int32_t reasonableRange,
    const SplitForceByReachabilityAndReasonableRangeFunction::ForceList& excludedA,
    const SplitForceByReachabilityAndReasonableRangeFunction::ForceList& excludedB, SplitGroupList& reachable,
    SplitGroupList& variant2Reachable, SplitGroupList& unreachable, const ScenMissionPlan* plan)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return;
    const FPPoint<std::int32_t> headPoint = GetPlanningPosition(*head, plan);
    SplitForceByReachabilityAndReasonableRangeFunction function(headPoint, destination, reasonableRange, excludedA,
                                                                excludedB, reachable, variant2Reachable, unreachable,
                                                                plan, head);
    ProcessForceGroup(group, function);
    // The reachable list goes first because its clusters may fall back on variant-2 clusters,
    // which the next call may itself merge and take out.
    AbsorbNonViableGroups(reachable, &variant2Reachable);
    AbsorbNonViableGroups(variant2Reachable, nullptr);
    AbsorbNonViableGroups(unreachable, nullptr);
}

void AbsorbNonViableGroups(SplitGroupList& clusters, const SplitGroupList* fallback)
{
    std::vector<ScenForceGroup*> viable;
    // Counted references keep a cluster alive after its entry has left the list, so that it can
    // still be cleared. Viable clusters stay in the list and need only plain pointers.
    std::vector<CPtr<ScenForceGroup>> nonViable;
    for (const CPodPtr<ScenForceGroup>& entry : clusters) {
        ScenForceGroup* cluster = entry.Get();
        if (cluster == nullptr || !cluster->HasHead())
            continue;
        const ScenForceGroupValues* values = cluster->GetValues(false);
        // Both counts must be nonzero: 3 in one and 0 in the other makes a cluster non-viable, as
        // does having no values at all.
        if (values != nullptr && values->lineNotRoutedCount != 0 && values->lineFitCount != 0)
            viable.push_back(cluster);
        else
            nonViable.emplace_back(cluster);
    }
    if (nonViable.empty())
        return;
    std::vector<ScenForceGroup*> withLine;
    if (fallback != nullptr)
        for (const CPodPtr<ScenForceGroup>& entry : *fallback) {
            ScenForceGroup* cluster = entry.Get();
            if (cluster == nullptr || !cluster->HasHead())
                continue;
            const ScenForceGroupValues* values = cluster->GetValues(false);
            // A fallback cluster passes a weaker test than a viable one: it needs line units,
            // whatever their state.
            if (values != nullptr && values->lineCount != 0)
                withLine.push_back(cluster);
        }

    // The targets were collected before this loop, so a non-viable cluster is not merged into
    // another of the same list, even when both stand side by side.
    for (const CPtr<ScenForceGroup>& cluster : nonViable) {
        // Distance is measured from the head's map location; unlike the walk, this step does not
        // consult a mission plan.
        const FPPoint<std::int32_t> point = cluster->GetHead()->GetLocation();
        const ScenForceGroupValues* values = cluster->GetValues(false);
        const std::int32_t movementType = values != nullptr ? values->GetMovementType() : 1;
        ScenForceGroup* into = FindNearestConnectedGroup(viable, point, movementType);
        if (into == nullptr && !withLine.empty())
            into = FindNearestConnectedGroup(withLine, point, movementType);
        if (into == nullptr)
            continue;
        // The units are handed over before the source is cleared, since clearing first would leave
        // nothing to merge.
        into->AddGroup(*cluster);
        RemoveGroupFromVector(cluster.Get(), clusters);
        cluster->Clear();
    }
}
