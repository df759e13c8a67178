#pragma once

#include <cstdint>

// Data versions of the scenario database (scenario files, saved games and the
// scenario inside a recording). Every gate on a stored layout or a load-time
// upgrade compares with one of these, named after what that version added.
namespace ScenVersions
{
// Crossing points store the class they had before their last change.
inline constexpr std::int32_t kScenVersionCrossingPreviousClass = 67;
// Victory conditions store exit quotas and score time points as a total.
inline constexpr std::int32_t kScenVersionVictoryExitQuotas = 68;
// Victory conditions store whether they are conditional.
inline constexpr std::int32_t kScenVersionVictoryConditional = 78;
// Victory conditions store their condition group.
inline constexpr std::int32_t kScenVersionVictoryConditionGroup = 81;
// Victory conditions store whether achieving them ends the battle.
inline constexpr std::int32_t kScenVersionVictoryEndsBattle = 98;
// Victory conditions store the time their held state last changed.
inline constexpr std::int32_t kScenVersionVictoryChangeTime = 107;
// Enemy pictures carry a reporting interval set from their deployment.
inline constexpr std::int32_t kScenVersionIntelReportInterval = 129;
// Units and tasks stand on passable cells.
inline constexpr std::int32_t kScenVersionPassableLocations = 138;
// Side tasks carry their third planning flag.
inline constexpr std::int32_t kScenVersionTaskPlanningFlag3 = 147;
// Weather regions hold corrected hour values.
inline constexpr std::int32_t kScenVersionWeatherHours = 148;
// The event list replaced the sorted event queue.
inline constexpr std::int32_t kScenVersionEventList = 156;
// Static units carry " 'static'" in their second name.
inline constexpr std::int32_t kScenVersionStaticUnitNames = 158;
// Units and tasks were snapped again on the movement tables of this version.
inline constexpr std::int32_t kScenVersionMovementTables = 160;
// Map and establishment file names use the present extensions.
inline constexpr std::int32_t kScenVersionFileExtensions = 162;
// Task activation times lie inside the task's period.
inline constexpr std::int32_t kScenVersionTaskActivationTimes = 170;
// Task start-at times equal their start times.
inline constexpr std::int32_t kScenVersionTaskStartAtTimes = 172;
// Side tasks carry their first and second planning flags.
inline constexpr std::int32_t kScenVersionTaskPlanningFlags12 = 173;
// The scenario stores two more texts, a small option and a value.
inline constexpr std::int32_t kScenVersionScenarioExtraFields = 188;

// The version this program writes and the newest it opens.
inline constexpr std::int32_t kScenVersionCurrent = kScenVersionScenarioExtraFields;
} // namespace ScenVersions
