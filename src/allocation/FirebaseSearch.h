#pragma once

#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// Where a mission's long-range guns stand: the places they must cover,
// whether a gun group must move to cover them, and the position it takes.

// The places the mission's artillery must cover, appended in the order the
// planner ranks the mission's tasks (by sort key, or best weight first when
// the list is long; ties by the task's object ID, larger first): up to five
// (three for a short list), each task's location or the first point of the
// route of a delay or withdrawal that has one. Until the staff keeps
// assessment records of its own, the plan's objective, its mission task and
// the tasks it lists (firebases aside) stand for them, each once, of weight
// 1 and sort key 1. Tasks without a location add nothing.
void CollectThreatPoints(std::vector<FPPoint<std::int32_t>>& points, const ScenMissionPlan& plan, bool shortList);

// What AssessBlockingNeed judges of a gun group.
struct BlockingNeed
{
    // The distance within which a threat makes the guns react: a quarter of
    // their longest reach, never under their shortest reach or 1500 m.
    std::int32_t reactionRange = 0;
    // Half their longest reach.
    std::int32_t halfRange = 0;
    bool mustMove = false;
    // How long the guns have to get there; 0 when not computed.
    FPDuration leadTime;
};

// Whether the group's guns must take a position against the threats to the
// task they protect. Never for an in-situ task. At once (without a move or
// lead time) when the enemy holds or contests the task's ground, or by
// chance as the enemy's threat at the place to guard (the task's location
// when it is a firebase, else the guns' own) stands to the guns' strength.
// Else not while the task's force is still on its way to the task; and then
// when the guns face the nearest threat point (or that of a direct-support
// mission) without enemy near on ground nobody holds, when their situation
// is alarming, when the point lies inside their shortest reach or beyond
// half their longest reach plus 500 m, or when they were in contact in the
// last ten minutes. With computeTiming the need to move is dropped again
// for guns that still reach the point quietly, and the lead time is the
// time left before the task starts less half an hour, at least 15 minutes.
bool AssessBlockingNeed(ScenMissionPlan& plan, ScenForceGroup& group, ScenTask& task,
                        const std::vector<FPPoint<std::int32_t>>& threatPoints, bool computeTiming, CPodFloat bearing,
                        BlockingNeed& need);

// A position for the guns from the side's rear-site candidates round them
// (within rangeLimit, or the reaction range + 1000 m when a threat point is
// that near and timing is computed; the limit alone when that finds none).
// Candidates are tried in their own order, at most 25 route plans: one at
// the guns' own place is taken at once; else one whose route is found,
// meets no significant threat in its first kilometre and crosses no enemy
// ground, and that the guns reach within the lead time (any, without a lead
// time). With none, the guns stay when they need not move and still reach
// the first threat point, else take the fastest candidate when a lead time
// was given. A position away from the guns' place (or any, for guns not yet
// deployed) is then fitted to the ground for a defence. The null point when
// nothing is found.
FPPoint<std::int32_t> ChooseBlockingPosition(ScenMissionPlan& plan, ScenRealForce& force,
                                             const std::vector<FPPoint<std::int32_t>>& threatPoints,
                                             std::int32_t reactionRange, std::int32_t rangeLimit, CPodFloat bearing,
                                             bool mustMove, FPDuration leadTime, bool computeTiming);

// The one placement rule of a mission's firebases, for guns sent to one and
// for guns already on one whose place is reviewed: whether the gun group must
// take a position against the threats to the task it guards, and, when it
// must, the position (held 500 m inside half the guns' reach; the null point
// when none is found). position is left alone when they need not move.
bool PlaceFirebase(ScenMissionPlan& plan, ScenRealForce& guns, ScenForceGroup& gunGroup, ScenTask& guarded,
                   const std::vector<FPPoint<std::int32_t>>& threatPoints, bool computeTiming, CPodFloat bearing,
                   FPPoint<std::int32_t>& position);
