#pragma once

#include "foundation/FPDuration.h"

#include <cstdint>

class ScenRealForce;
class ScenTask;

// A Current task whose end is a minute away but whose job is not done is
// given more time: each member handles one kind of task, works out how much
// longer it needs (at least its floor), lets the unit's plan slippage take
// what the plan can, moves the task's end by that slip and, when the task's
// mission has a boss task, replans the unit's subordinates for the new
// timing. A member answers true only when it extended the task and that
// replan answered 0; result receives the replan's answer whenever one ran.

// An Assault still short of its objective, unless it stands there unopposed.
bool ExtendAssault(ScenRealForce& unit, ScenTask& task, std::int32_t& result);
// Bridge work on a crossing not yet up to class 2.
bool ExtendBridgeConstruction(ScenRealForce& unit, ScenTask& task, std::int32_t& result);
// An interim move not yet there.
bool ExtendInterimMove(ScenRealForce& unit, ScenTask& task, std::int32_t& result);
// Any other Move not yet there.
bool ExtendMove(ScenRealForce& unit, ScenTask& task, std::int32_t& result);
// An independent defence, until the boss's attack or probe is over.
bool ExtendIndependentDefend(ScenRealForce& unit, ScenTask& task, std::int32_t& result);
// The task cycle's step: the members in the order Assault, bridge work,
// interim move, Move, independent defence, stopping at the first that
// answered true or set the result.
bool ExtendEndingTask(ScenRealForce& unit, ScenTask& task, std::int32_t& result);

// Whether the task is in its last minute: it ends a minute from now, began
// before now, and the battle goes on past now.
bool IsTaskInLastMinute(const ScenTask& task);
// The delay asked for a task that needs the time more: the time itself, but
// at least 60 minutes, or 30 when it is under 30, or 15 when it is under 15
// (a plain Move has no 15-minute step).
FPDuration GetExtensionDelay(FPDuration needed, bool withQuarterHour);
