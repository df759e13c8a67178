/*
 * Turns the small integer codes a task carries into display names, checks that a code is in range,
 * and supplies the scales and defaults for a task's thresholds. Names sit in arrays indexed
 * directly by code, so the order of each table is tied to the constants in the header. The range
 * checks share one helper and the table lookups another, which answers an empty text for a code
 * outside its table. The rating scales are built on first use and handed out by reference, and the
 * default thresholds are read from them by band index.
 */
#include "tasks/TaskEnumerations.h"

#include "intel/FindNearestTaskPriority.h"
#include "scenario/ScenConstantTables.h"

#include <cstdlib>

namespace
{
// Position is the code: "Completed" is 0 and "Abandoned" is 3. Too many names for the count fail
// to compile, but too few compile and leave empty texts at the end, so change kCount and the table
// together.
constexpr std::array<std::string_view, TaskStatus::kCount> kTaskStatusNames = {"Completed", "Current", "Future",
                                                                                "Abandoned"};

// The header names just a few of these codes, such as 16 for "Unspecified" and 19 for "Depot".
// Inserting a name in the middle would shift the later codes, including those already stored in
// files.
constexpr std::array<std::string_view, PlanTaskType::kCount> kPlanTaskTypeNames = {
    "Firebase",
    "Advance to FUP",
    "FUP Reorg",
    "Assault",
    "Final Reorg",
    "Reserve",
    "Advance to Reserve",
    "Independent Advance to FUP",
    "Attack",
    "Independent Attack",
    "Soak-Off",
    "Support",
    "Block Defend",
    "Block Withdrawal",
    "Main Advance",
    "Main Defend",
    "Unspecified",
    "Independent Defend",
    "Blocking",
    "Depot",
    "Static Defend",
    "Rearguard",
    "Mainbody",
    "Move",
    "Construct Bridge",
    "Initial Interim Move",
    "Interim Move",
    "Final Interim Move",
    "Feeder Move",
    "Interim Construct Bridge",
    "Interim Defend",
    "Unreachable Defend",
    "Reachable Defend ",
    "Independend Move",
    "Independend Advance To Reserve",
    "Feeder Defend",
    "Independent Defend at FUP"};

// The named constants must keep matching their rows, for example 18 "resting", 33 "out of fuel"
// and 43 "move stalled", the last row.
constexpr std::array<std::string_view, AbandonReason::kCount> kAbandonReasonNames = {
    "not abandoned",
    "bridge blown",
    "out of range",
    "no capability",
    "lack of time",
    "no valid route",
    "forming up point is across a river",
    "unwanted victory mission",
    "unit destroyed",
    "retreating or routing",
    "boss is replanning",
    "morale failure",
    "bad weather",
    "no enemy",
    "enemy already under attack",
    "no line of sight",
    "too risky",
    "not interested",
    "resting",
    "another forming up point or attack is in the way",
    "subordinates are too far away",
    "bunkering down",
    "not feasible",
    "waiting on boss",
    "no line unit",
    "unreachable",
    "unselected linked task",
    "already at destination",
    "no combat power",
    "no boss Task",
    "no non-routing line unit",
    "subject routed",
    "reserve committed",
    "out of fuel",
    "disorganised",
    "inactive sub-attacks",
    "completed attack",
    "no enemy at objective",
    "no non-refueling line unit",
    "no unit allocated",
    "completed side task",
    "assault underway",
    "attack stalled",
    "move stalled"};

constexpr std::array<std::string_view, RouteType::kCount> kRouteTypeNames = {"Quickest", "Covered",  "Avoidance",
                                                                             "Safest",   "Shortest", "Unspecified"};

// Sized by kNamedCount, so class 7, kUnclassified, falls just outside and gets an empty name.
constexpr std::array<std::string_view, TaskClass::kNamedCount> kTaskClassNames = {
    "Plan Task", "Derived Mission Task", "Temp Mission Task", "Player Task", "Side Task", "Temp Objective Task",
    "blank"};

constexpr std::array<std::string_view, TaskMoveRate::kCount> kTaskMoveRateNames = {"Max", "Normal"};
constexpr std::array<std::string_view, RateOfFire::kCount> kRateOfFireNames = {"Slow", "Normal", "Rapid"};
constexpr std::array<std::string_view, TaskRestLevel::kCount> kTaskRestLevelNames = {"No Rest", "Min Rest",
                                                                                     "Normal Rest", "Max Rest"};
constexpr std::array<std::string_view, TaskPriorityLevel::kCount> kTaskPriorityLevelNames = {"Max", "High", "Medium",
                                                                                             "Low", "Minimum"};
// A reference, not a copy: the values are edited in ScenConstantTables. The array type fixes the
// length, so that table must hold one value for each priority level.
constexpr const std::array<CPodFloat, TaskPriorityLevel::kCount>& kTaskPriorityLevelValues =
    ScenConstantTables::kTaskPriorityValue;

// N comes from the table passed in, so a lookup cannot be paired with the wrong count. The views
// refer to string literals and stay valid for the whole run; the empty answer has a null data
// pointer, so test it before handing data() to a C function.
template <std::size_t N>
std::string_view TaskEnumName(const std::array<std::string_view, N>& names, std::int32_t code)
{
    // The sign is tested before the cast, since a negative code would turn into a huge unsigned
    // number. For the four statuses, -1 and 4 both give an empty text.
    if (code < 0 || static_cast<std::size_t>(code) >= N)
        return {};
    return names[static_cast<std::size_t>(code)];
}

// The count is exclusive: with a count of 4, codes 0 to 3 pass.
bool TaskEnumInRange(std::int32_t code, std::int32_t count)
{
    return code >= 0 && code < count;
}
} // namespace

// Checks the range alone, so kBlank and the "Dummy" rows pass too. Use HasTaskDoctrine to ask
// whether the type can really be given to someone.
bool IsValidTaskType(std::int32_t code)
{
    return TaskEnumInRange(code, TaskType::kCount);
}

bool IsValidTaskStatus(std::int32_t code)
{
    return TaskEnumInRange(code, TaskStatus::kCount);
}

bool IsValidPlanTaskType(std::int32_t code)
{
    return TaskEnumInRange(code, PlanTaskType::kCount);
}

bool IsValidAbandonReason(std::int32_t code)
{
    return TaskEnumInRange(code, AbandonReason::kCount);
}

bool IsValidRouteType(std::int32_t code)
{
    return TaskEnumInRange(code, RouteType::kCount);
}

bool IsValidTaskClass(std::int32_t code)
{
    // Uses the last code plus one instead of kNamedCount, which would reject the unclassified 7. A
    // class can therefore be valid and still have no name.
    return TaskEnumInRange(code, TaskClass::kUnclassified + 1);
}

bool IsValidTaskMoveRate(std::int32_t code)
{
    return TaskEnumInRange(code, TaskMoveRate::kCount);
}

bool IsValidRateOfFire(std::int32_t code)
{
    return TaskEnumInRange(code, RateOfFire::kCount);
}

bool IsValidTaskRestLevel(std::int32_t code)
{
    return TaskEnumInRange(code, TaskRestLevel::kCount);
}

std::string_view GetTaskStatusName(std::int32_t code)
{
    return TaskEnumName(kTaskStatusNames, code);
}

std::string_view GetPlanTaskTypeName(std::int32_t code)
{
    return TaskEnumName(kPlanTaskTypeNames, code);
}

std::string_view GetAbandonReasonName(std::int32_t code)
{
    return TaskEnumName(kAbandonReasonNames, code);
}

std::string_view GetRouteTypeName(std::int32_t code)
{
    return TaskEnumName(kRouteTypeNames, code);
}

std::string_view GetTaskClassName(std::int32_t code)
{
    return TaskEnumName(kTaskClassNames, code);
}

std::string_view GetTaskMoveRateName(std::int32_t code)
{
    return TaskEnumName(kTaskMoveRateNames, code);
}

std::string_view GetRateOfFireName(std::int32_t code)
{
    return TaskEnumName(kRateOfFireNames, code);
}

std::string_view GetTaskRestLevelName(std::int32_t code)
{
    return TaskEnumName(kTaskRestLevelNames, code);
}

// Takes a level, not a priority value; convert a priority with FindTaskPriorityLevel first.
std::string_view GetTaskPriorityLevelName(std::int32_t level)
{
    return TaskEnumName(kTaskPriorityLevelNames, level);
}

bool HasTaskDoctrine(std::int32_t taskType)
{
    // The range test comes first so that GetTaskTypeName is not asked about a code outside the
    // table. The string_view makes the test against "Dummy" a comparison of text.
    return IsValidTaskType(taskType) && taskType != TaskType::kBlank && std::string_view(GetTaskTypeName(taskType)) != "Dummy";
}

std::int32_t FindTaskTypeByName(std::string_view name)
{
    // The match is exact, including case. Should two types share a name, the lower code wins, and
    // asking for "Dummy" finds nothing because those rows are skipped. The -1 for no match fails
    // IsValidTaskType.
    for (std::int32_t type = 0; type < TaskType::kCount; ++type)
        if (HasTaskDoctrine(type) && name == GetTaskTypeName(type))
            return type;
    return -1;
}

// kOnCallSupport is not counted as a fire task here.
bool IsFireTaskType(std::int32_t taskType)
{
    return taskType == TaskType::kBombard || taskType == TaskType::kFire;
}

bool IsCoveredRouteType(std::int32_t routeType)
{
    return routeType == RouteType::kCovered || routeType == RouteType::kSafest;
}

CPodFloat GetTaskPriorityLevelValue(std::int32_t level)
{
    // The 0 for a bad level lies below the smallest real value, 0.25, so a caller can tell the two
    // apart.
    if (!TaskEnumInRange(level, TaskPriorityLevel::kCount))
        return CPodFloat();
    return kTaskPriorityLevelValues[static_cast<std::size_t>(level)];
}

// The reverse of GetTaskPriorityLevelValue. A priority of 2.0 is 0.5 from High and 1.0 from
// Medium, so it gives level 1; 0.75 lies midway between Medium and Low and gives level 2.
std::int32_t FindTaskPriorityLevel(CPodFloat priority)
{
    return FindNearestTaskPriority(priority);
}

const FPRatingScale& GetTaskAggroScale()
{
    // Bands are given as low bound, high bound and name, highest first. Their order sets the
    // index, so "Aggressive" is band 2, which GetDefaultTaskAggro relies on. The static is built
    // once, on the first call, and the returned reference stays good for later callers.
    static const FPRatingScale scale(81, 100, "Fanatic", 61, 80, "GungHo", 41, 60, "Aggressive", 21, 40, "Timid", 0,
                                     20, "Wimp");
    return scale;
}

const FPRatingScale& GetTaskLossesScale()
{
    static const FPRatingScale scale(0, 30, "Minimum", 31, 70, "Normal", 71, 100, "Max");
    return scale;
}

namespace
{
// One maker for ammo, basics and fuel keeps their bounds the same. The bands meet without gaps, 72
// to 73 and 127 to 128.
FPRatingScale MakeTaskSupplyScale()
{
    return FPRatingScale(28, 72, "Minimum", 73, 127, "Normal", 128, 273, "Max");
}

// Index of "Aggressive" in the aggro scale; reordering or adding bands there means changing this
// too.
constexpr int kTaskAggroDefaultBand = 2;
// Index of "Normal" in both the losses scale and the supply scales, so those must keep it as their
// second band.
constexpr int kTaskNormalBand = 1;
} // namespace

// The three supply scales are separate objects with equal bounds, so one can be given its own
// bounds without touching the others.
const FPRatingScale& GetTaskAmmoScale()
{
    static const FPRatingScale scale = MakeTaskSupplyScale();
    return scale;
}

const FPRatingScale& GetTaskBasicsScale()
{
    static const FPRatingScale scale = MakeTaskSupplyScale();
    return scale;
}

const FPRatingScale& GetTaskFuelScale()
{
    static const FPRatingScale scale = MakeTaskSupplyScale();
    return scale;
}

// Takes the midpoint of the band from 41 to 60.
CPodFloat GetDefaultTaskAggro()
{
    return GetTaskAggroScale().GetBandMidpoint(kTaskAggroDefaultBand);
}

// Takes the midpoint of the band from 31 to 70.
CPodFloat GetDefaultTaskLosses()
{
    return GetTaskLossesScale().GetBandMidpoint(kTaskNormalBand);
}

CPodFloat GetDefaultTaskSupplyThreshold()
{
    // Read from the ammo scale but equally right for basics and fuel while all three come from
    // MakeTaskSupplyScale. If one gets different bounds, it needs a default of its own.
    return GetTaskAmmoScale().GetBandMidpoint(kTaskNormalBand);
}
