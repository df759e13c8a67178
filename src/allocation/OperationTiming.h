#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class EstabService;
class ScenForceGroup;
class ScenForceGroupValues;
class ScenRealForce;
class ScenTask;

// How long a force needs before it can act: staff planning, briefing,
// orders, moving up and deploying. Planners schedule backwards from these,
// so every estimate is a pure function of the force, its group's values and
// the service's tables by size; the staff planning time alone draws once
// from the simulation's generator.
//
// A group's size class for the fraction x is the class of the whole men in
// x of its personnel. A service's tables hold nine entries (size class
// 0..8); a missing service reads 0 minutes. A point equal to the null point
// counts as not given.

// The service's table 6 (the time a staff of that size needs to plan), 5
// (briefing) and 4 (orders) at the group's size class.
FPDuration GetDurationForForceSize(const EstabService* service, const ScenForceGroupValues& values, CPodFloat x);
FPDuration GetBriefingDurationForForceSize(const EstabService* service, const ScenForceGroupValues& values,
                                           CPodFloat x);
FPDuration GetOrdersDurationForForceSize(const EstabService* service, const ScenForceGroupValues& values,
                                         CPodFloat x);
// The fixed preparation time by size class: 240 minutes for the two largest
// classes, 180, 120, then 60 for a brigade and smaller.
FPDuration GetBaseDurationForForceSize(const ScenForceGroupValues& values, CPodFloat x);

// How often the force's headquarters reviews its plans: the service's table
// 3 at the size class of the whole force its current task's mission plan
// commands, or at its own establishment's size when it has no such task.
FPDuration GetReviewIntervalForForce(const ScenRealForce& force);

// A rest or reorganisation of level 1, 2 or 3 takes 360, 540 or 720
// minutes; level 0 and any other code take none.
FPDuration GetDurationForLevel(std::int32_t level);
// The level's duration made up to an hour shorter for a group in good heart
// and up to an hour longer for a worn one (by the task time factor of its
// head), never below 0. A group without a head keeps the level's duration.
FPDuration AdjustDurationForStrength(std::int32_t level, ScenForceGroup& group);

// The distance at which a group of that size forms up short of its
// objective: 1000 m (2000 for an armour-heavy group) scaled down with size,
// plus half the depth of its men in a Vee.
std::int32_t GetStandardApproachDistance(const ScenForceGroupValues& values, CPodFloat x);
// The distance an attack of that size covers when nothing else is known:
// 2000 m (3000 armour-heavy) scaled down with size.
std::int32_t GetStandardAttackDistance(const ScenForceGroupValues& values, CPodFloat x);

// The time to move up to the start line: the distance from via to to when
// both are given, else the standard approach distance (at most half the way
// from from to to when both are given), at the group's maximum road speed;
// never under 15 minutes.
FPDuration EstimateApproachDuration(const ScenForceGroupValues& values, CPodFloat x, const FPPoint<std::int32_t>& from,
                                    const FPPoint<std::int32_t>& via, const FPPoint<std::int32_t>& to);
// The time the attack itself moves: from from to via when both are given,
// else what lies beyond the approach between from and to plus a margin of
// 500..3000 m (2000 more armour-heavy), else the standard attack distance;
// at maximum road speed when hasty, else the normal one. A zero distance
// takes no time.
FPDuration EstimateAttackMoveDuration(const ScenForceGroupValues& values, CPodFloat x, bool hasty,
                                      const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& via,
                                      const FPPoint<std::int32_t>& to);

// How long from `time` until the task's force can act: the time before the
// start (planning, the attack move and briefing, or the time left until an
// H-hour later than `time`) plus the approach and the preparation. When
// start is given and does not hold the zero time it receives time plus the
// part before the start. The zero time and the unset time both mean that
// there is no H-hour. The group argument is accepted for the callers and
// not read.
FPDuration EstimateTaskStartTime(ScenForceGroup* group, const ScenRealForce& force, const ScenForceGroupValues& values,
                                 CPodFloat x, FPDateTime time, FPDateTime* start, bool hasty,
                                 const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& via,
                                 const FPPoint<std::int32_t>& to, FPDateTime hHour);

// The time the force's staff takes to plan: a fifth of table 6 (at least 2
// minutes) scaled by its commander's efficiency (a middling one without a
// commander), its staff quality, cohesion and fatigue, then by one draw of
// the generator, and to a quarter at the scenario's start; at least 1 minute.
FPDuration EstimateStaffPlanningTime(const ScenRealForce& force, const ScenForceGroupValues& values, CPodFloat x);

// The time orders take to pass down from the force to its companies: 5
// minutes, then for each level from its size down to company 5 minutes and
// the service's orders time scaled by the scenario's orders delay factor, a
// third longer at each level for a force on foot. A force smaller than a
// company, or without an establishment, takes 5 minutes.
FPDuration EstimateOrdersCascadeDelay(const ScenRealForce& force);

// The latest end time of the tasks, the zero time for none. The comparison
// is unsigned, so one task without an end time makes the answer the unset
// time. Null entries are skipped.
FPDateTime GetLatestTaskEndTime(const std::vector<ScenTask*>& tasks);
