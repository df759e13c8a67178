#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class MapMovementTable;
class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;

// The orders in which the split by reachability, the plan doctrines and the
// search for a tree's senior base sort force groups and forces; each is
// true when a goes before b. The group orders end on the group's object ID
// (lower first) and then, for groups that share one (clusters made for one
// planning step and kept out of the database), on their head's object ID, so
// every machine sorts a list alike whatever order it came in. A group
// without a head goes after every group with one.

// The position planners weigh a force by: its map location, or with a plan
// the location of its last live task in that plan when it has one.
FPPoint<std::int32_t> GetPlanningPosition(const ScenRealForce& force, const ScenMissionPlan* plan);

// Nearer head position to the point first.
struct GroupDistanceOrder
{
    GroupDistanceOrder(const FPPoint<std::int32_t>& point, const ScenMissionPlan* missionPlan)
        : reference(point), plan(missionPlan)
    {
    }
    bool operator()(const ScenForceGroup* a, const ScenForceGroup* b) const;
    FPPoint<std::int32_t> reference;
    const ScenMissionPlan* plan;
};

// The smaller formation first: the head's larger establishment size index
// (a head without an establishment counts as the largest formation).
struct GroupSizeOrder
{
    bool operator()(const ScenForceGroup* a, const ScenForceGroup* b) const;
};

// A group headed by the force first, then as GroupSizeOrder.
struct GroupHeadFirstSizeOrder
{
    explicit GroupHeadFirstSizeOrder(const ScenRealForce* headForce) : head(headForce) {}
    bool operator()(const ScenForceGroup* a, const ScenForceGroup* b) const;
    const ScenRealForce* head;
};

// A group whose head position is connected to the point in the table first
// (none without a table), then as GroupDistanceOrder.
struct GroupConnectedDistanceOrder
{
    GroupConnectedDistanceOrder(const FPPoint<std::int32_t>& point, const ScenMissionPlan* missionPlan,
                                const MapMovementTable* movementTable)
        : distance(point, missionPlan), table(movementTable)
    {
    }
    bool operator()(const ScenForceGroup* a, const ScenForceGroup* b) const;
    GroupDistanceOrder distance;
    const MapMovementTable* table;
};

// The given group first, then groups that carry bridges, then by ID.
struct GroupGivenFirstBridgeOrder
{
    explicit GroupGivenFirstBridgeOrder(const ScenForceGroup* givenGroup) : given(givenGroup) {}
    bool operator()(const ScenForceGroup* a, const ScenForceGroup* b) const;
    const ScenForceGroup* given;
};

// The senior force first (ScenBaseForce::IsSeniorTo).
struct ForceSeniorityOrder
{
    bool operator()(const ScenRealForce* a, const ScenRealForce* b) const;
};

// A force listed as a subordinate of the head first, then by seniority.
struct ForceHeadSubordinateFirstOrder
{
    explicit ForceHeadSubordinateFirstOrder(const ScenRealForce* headForce) : head(headForce) {}
    bool operator()(const ScenRealForce* a, const ScenRealForce* b) const;
    const ScenRealForce* head;
};
