#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class ScenForceFormation;
class ScenForceGroup;
class ScenMissionPlan;
class ScenTask;

// Turning the point a planner wants a group at into a point on the ground
// the group can reach and that suits what it will do there.

// What a deployment search is asked.
struct DeploymentPositionRequest
{
    // The wanted point.
    FPPoint<std::int32_t> target = FPNullPoint;
    // The group to place; its head decides role, class and deployment.
    ScenForceGroup* group = nullptr;
    // The task the group will carry out there.
    std::int32_t taskType = 0;
    ScenMissionPlan* missionPlan = nullptr;
    // A task whose objective area limits the candidates.
    ScenTask* areaTask = nullptr;
    // Upper limit of the search radius; 0 = no limit.
    std::int32_t maxRadius = 0;
    // The weapon range is the anti-armour range for armour or artillery
    // strong against armour, else the anti-personnel range; when false,
    // always the anti-armour range.
    bool chooseRangeByComposition = false;
    // Support units stay in the half plane the sector formation faces, seen
    // from this point; null, or the null point, for no sector.
    const FPPoint<std::int32_t>* sectorReference = nullptr;
    ScenForceFormation* sectorFormation = nullptr;
    // Candidates farther than keepNearRadius from keepNear are refused; the
    // null point for no such limit.
    FPPoint<std::int32_t> keepNear = FPNullPoint;
    std::int32_t keepNearRadius = 0;
    // The task handed to the test of whether the target itself may be aimed
    // for (the mission task of the placing plan).
    ScenTask* exclusionArgument = nullptr;
};

// What a move-position search is asked.
struct MovePositionRequest
{
    FPPoint<std::int32_t> target = FPNullPoint;
    ScenForceGroup* group = nullptr;
    // 1 scores by the prebuilt movement table; any other value is handed to
    // the terrain's own movement computation as its road mode.
    std::int32_t moveMode = 0;
    std::int32_t taskType = 0;
    ScenMissionPlan* missionPlan = nullptr;
    std::int32_t maxRadius = 0;
    FPPoint<std::int32_t> keepNear = FPNullPoint;
    std::int32_t keepNearRadius = 0;
    ScenTask* exclusionArgument = nullptr;
};

// The best point near the target to deploy the group at. Each grid point
// within the search radius (half the group's Vee half-frontage plus its
// weapon range, cut to maxRadius, then kept within one to three diagonal
// cell steps) and inside the area task's area is moved to the nearest
// location the group reaches from its start, and scored, lower being
// better: the terrain's protection, prepared positions, height against the
// target, the target itself slightly favoured, a site factor and crowding
// for artillery and bases (a base without a road five times worse), cover
// for long-range units, and support units kept in their sector. Equal best
// scores are drawn between with one draw of the generator. With no
// candidate (or one) or none surviving, the nearest reachable location to
// the target, else the nearest passable cell. The target unchanged for a
// group without a head or without terrain.
FPPoint<std::int32_t> SelectDeploymentPosition(const DeploymentPositionRequest& request);

// The point near the target (within 500 m, cut to maxRadius, kept within
// one to three diagonal cell steps) with the best going for the group, the
// highest movement effect; equal ones drawn between with one draw. The same
// fallbacks as the deployment search.
FPPoint<std::int32_t> SelectMovePosition(const MovePositionRequest& request);
