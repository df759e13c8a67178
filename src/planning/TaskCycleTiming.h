#pragma once

#include <cstdint>

class ScenRealForce;
class ScenTask;

// The task cycle's timing steps round nightfall.

// A minute before sunset the top headquarters, or a unit the top
// headquarters has given a running mission, with its staff at work, works
// out the pace of its running missions afresh; when a pace changed it
// replans its subordinates. True when it did, with the replan's answer in
// result. Not in the battle's last minutes.
bool RetimeAtSunsetIfDue(ScenRealForce& unit, std::int32_t& result);
// At dusk and in the dark, a unit that works on at a pace above 0 (not
// resting, reorganising, halted beyond a halt, bridging or on a formation's
// mission) looks at its task within the hour at dusk, the half hour in the
// dark.
void HastenReassessmentInDarkness(ScenRealForce& unit, const ScenTask& task);
