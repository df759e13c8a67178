#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class FPRouteInput;
class ScenBaseForce;
class ScenForceGroup;

// What a route request for a force group asks beyond its two ends. The
// defaults are what most planners ask: threat weighed at full strength
// (divisor 1.0), the quickest route, the first table variant.
struct RouteSearchSettings
{
    // Marks the request as the second search of a pair (an assault leg).
    bool secondSearch = false;
    CPodFloat avoidanceFactor{1};
    // Above 0: the threat the route may accept is the group's strength
    // over this divisor; 0 leaves the threat out of the request.
    CPodFloat threatDivisor{1};
    // 0 Quickest, 1 Covered, 2 Avoidance, 3 Safest, 4 Shortest, 5 Unspecified.
    std::int32_t routeType = 0;
    // The movement-table variant (0..2) of the three legs.
    std::int32_t tableVariant = 0;
    // Stored when not 0.
    std::int32_t searchOption = 0;
    // Copied into the request when given.
    const std::vector<FPPoint<std::int32_t>>* extraPoints = nullptr;
    // When set, movementType replaces the group's movement type.
    bool overrideMovement = false;
    std::int32_t movementType = 5;
};

// Fills a route request for the group from start to end over the current
// scenario's terrain: one real leg (first waypoint = start, second = end)
// in the table of the group's movement type; the first leg in the table of
// the head's own type, so that when the head moves differently from the
// group (a foot headquarters over a motorised group), the first waypoint
// becomes the nearest place from which the group's type goes on and the
// head walks there first. With a threat divisor above 0 the request weighs
// the enemy's fire cover (see SetRouteThreatAvoidance). A disrupted head
// (retreating or worse) marks the request. Without a terrain table or a
// group head the request keeps only its two ends and the route type.
void PrepareRouteSearch(FPRouteInput& request, ScenForceGroup* group, const FPPoint<std::int32_t>& start,
                        const FPPoint<std::int32_t>& end, const RouteSearchSettings& settings);

// The two ends and three leg tables (by movement type, in the request's
// table variant; a type without a table leaves its leg without one), the
// terrain table and its cell size, the map, and the mover's state.
void SetUpRouteInput(FPRouteInput& request, const FPPoint<std::int32_t>& start, const FPPoint<std::int32_t>& end,
                     std::int32_t middleLegType, std::int32_t firstLegType, std::int32_t lastLegType, bool disrupted,
                     std::int32_t personnel, CPodFloat speed);

// How much threat the group's route may accept: the enemy's fire cover in
// the own side's picture (anti-armour cover for an armour-heavy group, one
// AFV for each ten men or more, else anti-personnel) as the threat grid and
// in the enemy's own as the second grid; the side's control grid; and as
// the limit the group's firepower of that kind (its undeployed row halved
// for artillery) per force, for up to three forces, else a fifth, over the
// divisor. Nothing without a head, a side or a divisor above 0.
void SetRouteThreatAvoidance(FPRouteInput& request, ScenForceGroup* group, CPodFloat avoidanceFactor,
                             CPodFloat threatDivisor);

// A supply transport's request from start to end: the main movement type
// for the first two legs and the end type for the last; a start that the
// main type cannot enter is moved to the nearest place it can, and an end
// of another type to the nearest place the main type reaches (else the
// nearest passable cell). With a threat divisor above 0 the enemy's known
// anti-personnel cover is weighed with a limit of 10 over the divisor.
void PrepareSupplyRouteSearch(FPRouteInput& request, const ScenBaseForce* supplier,
                              const FPPoint<std::int32_t>& start, const FPPoint<std::int32_t>& end,
                              CPodFloat threatDivisor, std::int32_t mainMovementType, std::int32_t endMovementType,
                              const std::vector<FPPoint<std::int32_t>>* extraPoints = nullptr);

// Of the groups (null entries and groups without a head skipped), the one
// whose head can reach the point with the movement type and stands nearest
// to it, within 99999 m; the first of equally near ones. None when the type
// has no movement table.
ScenForceGroup* FindNearestConnectedGroup(const std::vector<ScenForceGroup*>& groups,
                                          const FPPoint<std::int32_t>& point, std::int32_t movementType);

// The movement type the group's route is searched with: the group's values'
// type, or 1 (foot) for a group without a head.
std::int32_t GetRouteMovementType(ScenForceGroup* group);

// The program-wide base threat that a route request gives cells of enemy
// or contested control; 0 until set.
std::int32_t GetRouteThreatSetting();
void SetRouteThreatSetting(std::int32_t value);
