#pragma once

#include "estab/EstabForceTypes.h"
#include "foundation/FPRatingScale.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <string_view>

// The small closed enumerations a task carries, with the display name of
// every code. Codes are int32 in memory and one byte in files; a code that
// comes from a file or a player's order is checked with the IsValid...
// test before it is used, and every name lookup answers an empty text for a
// code outside its table instead of reading past it.

namespace TaskType
{
// The codes are the establishment's: they index its capability table.
inline constexpr std::int32_t kMove = kEstabTaskMove;
inline constexpr std::int32_t kProbe = kEstabTaskProbe;
inline constexpr std::int32_t kAttack = kEstabTaskAttack;
inline constexpr std::int32_t kSecure = kEstabTaskSecure;
inline constexpr std::int32_t kSecureCrossing = kEstabTaskSecureCrossing;
inline constexpr std::int32_t kDestroy = kEstabTaskDestroy;
inline constexpr std::int32_t kAssault = kEstabTaskAssault;
inline constexpr std::int32_t kCrossRiverAssault = kEstabTaskCrossRiverAssault;
inline constexpr std::int32_t kBombard = kEstabTaskBombard;
inline constexpr std::int32_t kOnCallSupport = kEstabTaskOnCallSupport;
inline constexpr std::int32_t kFire = kEstabTaskFire;
inline constexpr std::int32_t kHold = kEstabTaskHold;
inline constexpr std::int32_t kDefend = kEstabTaskDefend;
inline constexpr std::int32_t kDelay = kEstabTaskDelay;
inline constexpr std::int32_t kWithdraw = kEstabTaskWithdraw;
inline constexpr std::int32_t kExit = kEstabTaskExit;
inline constexpr std::int32_t kRest = kEstabTaskRest;
inline constexpr std::int32_t kReorg = kEstabTaskReorg;
inline constexpr std::int32_t kConstructBridge = kEstabTaskConstructBridge;
inline constexpr std::int32_t kDenyCrossing = kEstabTaskDenyCrossing;
inline constexpr std::int32_t kBlank = 26;
inline constexpr std::int32_t kCount = kEstabTaskTypeCount;
inline constexpr std::int32_t kDefault = kBlank;
// The types the objective editor offers, in its order.
inline constexpr std::array<std::int32_t, 5> kObjectiveEditorTypes = {kDefend, kSecure, kSecureCrossing,
                                                                      kDenyCrossing, kExit};
} // namespace TaskType

namespace TaskStatus
{
inline constexpr std::int32_t kCompleted = 0;
inline constexpr std::int32_t kCurrent = 1;
inline constexpr std::int32_t kFuture = 2;
inline constexpr std::int32_t kAbandoned = 3;
inline constexpr std::int32_t kCount = 4;
inline constexpr std::int32_t kDefault = kFuture;
} // namespace TaskStatus

namespace PlanTaskType
{
inline constexpr std::int32_t kFirebase = 0;
inline constexpr std::int32_t kFupReorg = 2;
inline constexpr std::int32_t kUnspecified = 16;
inline constexpr std::int32_t kDepot = 19;
inline constexpr std::int32_t kCount = 37;
inline constexpr std::int32_t kDefault = kUnspecified;
} // namespace PlanTaskType

namespace AbandonReason
{
inline constexpr std::int32_t kNotAbandoned = 0;
inline constexpr std::int32_t kLackOfTime = 4;
inline constexpr std::int32_t kNoValidRoute = 5;
inline constexpr std::int32_t kUnitDestroyed = 8;
inline constexpr std::int32_t kNotFeasible = 22;
inline constexpr std::int32_t kResting = 18;
inline constexpr std::int32_t kOutOfFuel = 33;
inline constexpr std::int32_t kDisorganised = 34;
inline constexpr std::int32_t kMoveStalled = 43;
inline constexpr std::int32_t kCount = 44;
} // namespace AbandonReason

namespace RouteType
{
inline constexpr std::int32_t kQuickest = 0;
inline constexpr std::int32_t kCovered = 1;
inline constexpr std::int32_t kAvoidance = 2;
inline constexpr std::int32_t kSafest = 3;
inline constexpr std::int32_t kShortest = 4;
inline constexpr std::int32_t kUnspecified = 5;
inline constexpr std::int32_t kCount = 6;
inline constexpr std::int32_t kDefault = kUnspecified;
} // namespace RouteType

namespace TaskClass
{
inline constexpr std::int32_t kPlanTask = 0;
inline constexpr std::int32_t kDerivedMissionTask = 1;
inline constexpr std::int32_t kTempMissionTask = 2;
inline constexpr std::int32_t kPlayerTask = 3;
inline constexpr std::int32_t kSideTask = 4;
inline constexpr std::int32_t kTempObjectiveTask = 5;
inline constexpr std::int32_t kBlank = 6;
// Not yet classified; has no name.
inline constexpr std::int32_t kUnclassified = 7;
inline constexpr std::int32_t kNamedCount = 7;
inline constexpr std::int32_t kDefault = kUnclassified;
} // namespace TaskClass

namespace TaskMoveRate
{
inline constexpr std::int32_t kMax = 0;
inline constexpr std::int32_t kNormal = 1;
inline constexpr std::int32_t kCount = 2;
inline constexpr std::int32_t kDefault = kNormal;
} // namespace TaskMoveRate

namespace RateOfFire
{
inline constexpr std::int32_t kSlow = 0;
inline constexpr std::int32_t kNormal = 1;
inline constexpr std::int32_t kRapid = 2;
inline constexpr std::int32_t kCount = 3;
inline constexpr std::int32_t kDefault = kNormal;
} // namespace RateOfFire

namespace TaskRestLevel
{
inline constexpr std::int32_t kNoRest = 0;
inline constexpr std::int32_t kMinRest = 1;
inline constexpr std::int32_t kNormalRest = 2;
inline constexpr std::int32_t kMaxRest = 3;
inline constexpr std::int32_t kCount = 4;
inline constexpr std::int32_t kDefault = kNormalRest;
} // namespace TaskRestLevel

namespace TaskPriorityLevel
{
inline constexpr std::int32_t kMax = 0;
inline constexpr std::int32_t kHigh = 1;
inline constexpr std::int32_t kMedium = 2;
inline constexpr std::int32_t kLow = 3;
inline constexpr std::int32_t kMinimum = 4;
inline constexpr std::int32_t kCount = 5;
inline constexpr std::int32_t kDefault = kMedium;
} // namespace TaskPriorityLevel

bool IsValidTaskType(std::int32_t code);
bool IsValidTaskStatus(std::int32_t code);
bool IsValidPlanTaskType(std::int32_t code);
bool IsValidAbandonReason(std::int32_t code);
bool IsValidRouteType(std::int32_t code);
// 0 to 7: the unclassified 7 is a valid stored class without a name.
bool IsValidTaskClass(std::int32_t code);
bool IsValidTaskMoveRate(std::int32_t code);
bool IsValidRateOfFire(std::int32_t code);
bool IsValidTaskRestLevel(std::int32_t code);

// Task type names come from the establishment (GetTaskTypeName in estab/EstabForceTypes.h).
std::string_view GetTaskStatusName(std::int32_t code);
std::string_view GetPlanTaskTypeName(std::int32_t code);
std::string_view GetAbandonReasonName(std::int32_t code);
std::string_view GetRouteTypeName(std::int32_t code);
std::string_view GetTaskClassName(std::int32_t code);
std::string_view GetTaskMoveRateName(std::int32_t code);
std::string_view GetRateOfFireName(std::int32_t code);
std::string_view GetTaskRestLevelName(std::int32_t code);
std::string_view GetTaskPriorityLevelName(std::int32_t level);

// Whether a task type has a task doctrine: not the "Dummy" placeholders nor "Blank".
bool HasTaskDoctrine(std::int32_t taskType);
// The task type a plan or scenario names, among those with a task doctrine;
// -1 for none (the placeholder rows are no task anyone can be given).
std::int32_t FindTaskTypeByName(std::string_view name);
// Bombard and Fire: their waypoints stay where they are put.
bool IsFireTaskType(std::int32_t taskType);
// Covered and Safest.
bool IsCoveredRouteType(std::int32_t routeType);

// The priority of a level (5.0, 2.5, 1.0, 0.5, 0.25); 0 outside the levels.
CPodFloat GetTaskPriorityLevelValue(std::int32_t level);
// The level whose value is nearest the priority, the lower level number on a tie.
std::int32_t FindTaskPriorityLevel(CPodFloat priority);

// The rating scales that name a task's thresholds. Aggro bands run from
// "Fanatic" down to "Wimp"; the others from their lowest band up.
const FPRatingScale& GetTaskAggroScale();
const FPRatingScale& GetTaskLossesScale();
const FPRatingScale& GetTaskAmmoScale();
const FPRatingScale& GetTaskBasicsScale();
const FPRatingScale& GetTaskFuelScale();
// Thresholds of a new task: the midpoints of "Aggressive", "Normal" and "Normal".
CPodFloat GetDefaultTaskAggro();
CPodFloat GetDefaultTaskLosses();
CPodFloat GetDefaultTaskSupplyThreshold();
