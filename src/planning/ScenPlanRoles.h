/*
 * Gives names to the integer codes that a task's plan role is compared with; the codes have gaps,
 * so a role can match none of them.
 */
#pragma once

#include <cstdint>

// The plan roles a mission plan's own operations test (a task's plan role,
// ScenTask::GetPlanTaskType).
namespace ScenPlanRole
{
// Zero is a real role, so a zeroed role value reads as this one and not as kUnspecified, which is
// 16.
inline constexpr std::int32_t kFirebase = 0;
inline constexpr std::int32_t kAdvanceToFUP = 1;
inline constexpr std::int32_t kFUPReorg = 2;
inline constexpr std::int32_t kAssault = 3;
inline constexpr std::int32_t kFinalReorg = 4;
inline constexpr std::int32_t kReserve = 5;
inline constexpr std::int32_t kAdvanceToReserve = 6;
inline constexpr std::int32_t kIndependentAdvanceToFUP = 7;
inline constexpr std::int32_t kIndependentAttack = 9;
inline constexpr std::int32_t kUnspecified = 16;
inline constexpr std::int32_t kDepot = 19;
inline constexpr std::int32_t kStaticDefend = 20;
inline constexpr std::int32_t kInterimMove = 26;
inline constexpr std::int32_t kFinalInterimMove = 27;
inline constexpr std::int32_t kFeederMove = 28;
inline constexpr std::int32_t kInterimConstructBridge = 29;
inline constexpr std::int32_t kInterimDefend = 30;
inline constexpr std::int32_t kUnreachableDefend = 31;
// The independent roles sit apart at 7, 9, 34 and 36, so test them by name, not by range.
inline constexpr std::int32_t kIndependentAdvanceToReserve = 34;
inline constexpr std::int32_t kIndependentDefendAtFUP = 36;
} // namespace ScenPlanRole
