#pragma once

#include "pod/CPtr.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ScenHumanPlayer;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// What happens to everything that refers to a unit when it leaves play
// (destroyed or gone off the map): its links are cut, the mission plans it
// belonged to are repaired and their headquarters told to replan. The unit
// object itself stays in the database with its history.

// 1 for the whole of a unit's Destroy or Deactivate: the casualty rules read
// it so that no roll made meanwhile leaves a unit with no men.
extern std::atomic<std::uint8_t> UnitDestructionInProgress;

// Sets UnitDestructionInProgress while it lives, also when the work it spans
// ends by an exception, and restores the value it found.
class UnitDestructionScope
{
public:
    UnitDestructionScope() noexcept : m_previous(UnitDestructionInProgress.exchange(1)) {}
    ~UnitDestructionScope() { UnitDestructionInProgress.store(m_previous); }
    UnitDestructionScope(const UnitDestructionScope&) = delete;
    UnitDestructionScope& operator=(const UnitDestructionScope&) = delete;

private:
    std::uint8_t m_previous;
};

// What one mission plan needs after the loss: the largest repair code of its
// tasks and the tasks to retime, to retime and replan for, and to delete.
struct LostUnitPlanRecord
{
    CPtr<ScenMissionPlan> plan;
    std::int32_t kind = 0;
    std::vector<CPtr<ScenTask>> retimeTasks;
    std::vector<CPtr<ScenTask>> retimeAndReplanTasks;
    std::vector<CPtr<ScenTask>> deleteTasks;
};

// The human player commanding the unit: the player of its command when a
// person plays it, else the nearest person playing a command above it (the
// computer plays a company's own command while the person playing the
// brigade gives the company orders). Null when no person commands the unit.
// The walk up is bounded against looping data.
ScenHumanPlayer* FindCommandingHumanPlayer(const ScenRealForce& unit);

// Repair codes of a task that lost a unit.
inline constexpr std::int32_t kLostUnitNoRepair = 0;
inline constexpr std::int32_t kLostUnitRetime = 1;
inline constexpr std::int32_t kLostUnitRetimeAndReplan = 2;
inline constexpr std::int32_t kLostUnitDeleteListed = 3;
inline constexpr std::int32_t kLostUnitDeleteAndRecheck = 4;
inline constexpr std::int32_t kLostUnitAbandon = 5;

// Cuts every link to the unit in this order: supply, its operation plan's
// missions, its events; then, unless the game is over, its place in the
// side's on-map tree and the human player's plan, its subordinates' and
// followers' links, its own superior and unit ahead, the side's command when
// it was the top of the map (or the end of the game when nothing is left),
// every mission plan and force group of the scenario (in object ID order),
// and last the repair of the mission plans that lost it.
void DetachUnit(ScenRealForce* unit, bool deactivating);

// Takes the lost unit out of the task's group and its formation's sub-groups
// and march order, and answers how the task's plan must be repaired: 0
// nothing, 1 retime (the formation lost a sub-group head or a marching
// unit), 2 retime and replan, 3 delete (a listed task or a future one beside
// current ones), 4 delete and recheck the mission, 5 abandon the mission. A
// task the lost unit assigned passes to the replacement.
std::int32_t ClassifyTaskForLostUnit(ScenMissionPlan* plan, ScenTask* task, ScenRealForce* lost,
                                     ScenRealForce* planHead, ScenRealForce* replacement,
                                     std::int32_t currentTasksWithLost);

// Carries out each record's repair in order and asks the headquarters of the
// plan's operation plan to replan (or abandon the mission).
void ReplanAfterUnitLoss(const std::vector<LostUnitPlanRecord>& records, ScenRealForce* lost, bool deactivating);

// The player's orders for the lost unit go; other orders lose the unit from
// their groups; the plan's groups are rebuilt.
void RemoveUnitFromPlayerPlan(ScenHumanPlayer* player, ScenRealForce* lost);

// After tasks of the plan were deleted: the listed tasks are forgotten, the
// core group becomes the total group again and, while the unit's planner
// still finds the mission viable, the unit replans.
void RecheckMissionAfterLoss(ScenMissionPlan* plan, ScenRealForce* unit, bool deactivating);
