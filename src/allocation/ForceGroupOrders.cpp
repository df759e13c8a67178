/*
 * Comparison functors that sort force groups and forces for planning. A group order first settles
 * pairs where a group has no head, so the later steps can dereference both heads, then compares
 * its own key and falls back on object IDs when the keys tie. Some orders build on others: the
 * connected order ends in the distance order, and the head-first order ends in the size order.
 * Keys are worked out afresh at each comparison, so the plan, table and groups must not change
 * during a sort.
 */
#include "allocation/ForceGroupOrders.h"

#include "allocation/GetBridgeCountFunction.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/MapMovementTable.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"

namespace
{
// The last keys of every group order: the group's object ID, then its head's.
bool GroupOrderByIds(const ScenForceGroup& a, const ScenForceGroup& b)
{
    // Only groups sharing an object ID get as far as their heads, which must exist here; callers
    // rule out headless groups first.
    if (a.GetObjectID() != b.GetObjectID())
        return a.GetObjectID() < b.GetObjectID();
    return a.GetHead()->GetObjectID() < b.GetHead()->GetObjectID();
}

// Headless groups last; answers through decided when one of the two has no head.
bool GroupOrderHeadless(const ScenForceGroup* a, const ScenForceGroup* b, bool& decided)
{
    const bool aHead = a != nullptr && a->HasHead();
    const bool bHead = b != nullptr && b->HasHead();
    // Two headless groups are also decided, with false returned both ways, so a sort treats them
    // as equals. Undecided means both heads can be dereferenced.
    decided = !aHead || !bHead;
    return aHead && !bHead;
}

std::int32_t GroupOrderHeadSize(const ScenForceGroup& group)
{
    const EstabForce* estab = group.GetHead()->GetEstab();
    // The larger index sorts first, so -1 puts a head without an establishment behind sizes such
    // as 5 and 3.
    return estab != nullptr ? estab->GetSize() : -1;
}
} // namespace

FPPoint<std::int32_t> GetPlanningPosition(const ScenRealForce& force, const ScenMissionPlan* plan)
{
    // The plan's task wins over the map, so a force is weighed by where its orders will leave it.
    if (plan != nullptr)
        if (const ScenTask* last = plan->FindLatestTaskOfForce(&force, nullptr))
            return last->GetLocation();
    return force.GetLocation();
}

bool GroupDistanceOrder::operator()(const ScenForceGroup* a, const ScenForceGroup* b) const
{
    bool decided = false;
    const bool headless = GroupOrderHeadless(a, b, decided);
    if (decided)
        return headless;
    const std::int32_t da = GetPlanningPosition(*a->GetHead(), plan).DistanceTo(reference);
    const std::int32_t db = GetPlanningPosition(*b->GetHead(), plan).DistanceTo(reference);
    if (da != db)
        return da < db;
    return GroupOrderByIds(*a, *b);
}

bool GroupSizeOrder::operator()(const ScenForceGroup* a, const ScenForceGroup* b) const
{
    bool decided = false;
    const bool headless = GroupOrderHeadless(a, b, decided);
    if (decided)
        return headless;
    const std::int32_t sa = GroupOrderHeadSize(*a);
    const std::int32_t sb = GroupOrderHeadSize(*b);
    if (sa != sb)
        return sa > sb;
    return GroupOrderByIds(*a, *b);
}

bool GroupHeadFirstSizeOrder::operator()(const ScenForceGroup* a, const ScenForceGroup* b) const
{
    // With a null head neither flag can be set, and the order is plain GroupSizeOrder.
    const bool aFirst = a != nullptr && head != nullptr && a->GetHead() == head;
    const bool bFirst = b != nullptr && head != nullptr && b->GetHead() == head;
    if (aFirst != bFirst)
        return aFirst;
    return GroupSizeOrder()(a, b);
}

bool GroupConnectedDistanceOrder::operator()(const ScenForceGroup* a, const ScenForceGroup* b) const
{
    bool decided = false;
    const bool headless = GroupOrderHeadless(a, b, decided);
    if (decided)
        return headless;
    const auto connected = [this](const ScenForceGroup& group) {
        return table != nullptr &&
               table->AreConnected(GetPlanningPosition(*group.GetHead(), distance.plan), distance.reference);
    };
    // Connection outranks distance: a connected group 5000 away goes before an unconnected one
    // 1000 away. Without a table both flags are false and distance alone decides.
    const bool ca = connected(*a);
    const bool cb = connected(*b);
    if (ca != cb)
        return ca;
    return distance(a, b);
}

bool GroupGivenFirstBridgeOrder::operator()(const ScenForceGroup* a, const ScenForceGroup* b) const
{
    // Tested before the heads, so the given group leads even when it has no head.
    if ((a == given) != (b == given))
        return a == given;
    bool decided = false;
    const bool headless = GroupOrderHeadless(a, b, decided);
    if (decided)
        return headless;
    // The result is a bool, so only carrying bridges or not matters: groups with one and six
    // bridges tie here and go on to their IDs.
    const bool bridgesA = GetBridgeCount(*a);
    const bool bridgesB = GetBridgeCount(*b);
    if (bridgesA != bridgesB)
        return bridgesA;
    return GroupOrderByIds(*a, *b);
}

bool ForceSeniorityOrder::operator()(const ScenRealForce* a, const ScenRealForce* b) const
{
    return a != nullptr && b != nullptr && a->IsSeniorTo(b);
}

bool ForceHeadSubordinateFirstOrder::operator()(const ScenRealForce* a, const ScenRealForce* b) const
{
    if (a == nullptr || b == nullptr)
        return false;
    // The head's subordinates are those in its list (the second superior).
    const bool aUnder = head != nullptr && a->GetSecondSuperior() == head;
    // When both or neither are under the head, seniority decides.
    const bool bUnder = head != nullptr && b->GetSecondSuperior() == head;
    if (aUnder != bUnder)
        return aUnder;
    return ForceSeniorityOrder()(a, b);
}
