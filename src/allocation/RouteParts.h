#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class FPRouteOutput;
class ScenTask;

// Cutting a stretch out of a planned route and judging it, the part of a
// task's route still ahead of its force, and a quick test of the straight
// way on foot between two points.

// The target becomes points from..to of the source (nothing when that range
// is not within the source), its first point replaced by start unless start
// is the null point, evaluated for the task's force group in the table
// variant. A stretch whose first and last points coincide is no route: the
// target is left empty.
void EvaluateRoutePart(const FPRouteOutput& source, FPRouteOutput& target, std::int32_t from, std::int32_t to,
                       ScenTask& task, std::int32_t tableVariant, const FPPoint<std::int32_t>& start);

// The target becomes points from..to of the source, evaluated for the
// movement type on all three legs; a single point is kept and evaluated.
void EvaluateRoutePartForMovementType(const FPRouteOutput& source, FPRouteOutput& target, std::int32_t from,
                                      std::int32_t to, std::int32_t movementType);

// The part of the task's route from its force on, evaluated for the task's
// group: the whole stored route (re-evaluated only when older than five
// minutes) for a force on its first point; from the force's point on for a
// force on an inner point; from the nearest point on, starting where the
// force stands, for a force off the route but within one diagonal cell step
// of it. A force on the last point, nearest to the last point, or farther
// off leaves the route as it was. The task has a route of at least one
// point.
void GetRouteAheadOfForce(FPRouteOutput& route, ScenTask& task);

// True when no straight way on foot leads from one point to the other, or
// the one found crosses a bridge or ferry. True without a terrain table.
bool IsDirectPathBlockedOrCrossing(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to);
