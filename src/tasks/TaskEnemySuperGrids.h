#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/GridLoc.h"

#include <cstdint>
#include <vector>

class ScenTask;

// The coarse grid cells of known enemy presence within the reach of a task's
// force: around the force when it stands or fights, along its route when it
// moves, assaults or withdraws, plus the objective of any unit of its group
// that is attacking. Owned by its task, made on first use and recomputed
// when older than the current minute (ScenTask::GetEnemySuperGrids); never
// stored.
class TaskEnemySuperGrids
{
public:
    // A side task farther than this from the task does not count as near.
    static constexpr std::int32_t kNoNearbyObjective = 99999;

    explicit TaskEnemySuperGrids(ScenTask& task);

    // No cells, no reach, computed at minute 0.
    void Clear();
    // Clears, then collects afresh from the owner task; the caller stamps
    // the computed time.
    void Refresh();
    // The Secure doctrines give a record cells of their own.
    void SetCells(const std::vector<GridLoc>& other) { cells = other; }
    void SetComputedTime(FPDateTime time) noexcept { computed = time; }
    FPDateTime GetComputedTime() const noexcept { return computed; }

    // A reach capped near another objective: when the nearest active side
    // task before the last closer one (`previous`, kNoNearbyObjective for
    // none) lies within 4000 m and half of it is less than the reach, the
    // larger of 2000 m and that half.
    static std::int32_t CapReachNearObjectives(std::int32_t reach, std::int32_t previous);

    ScenTask* task;
    // The cells were collected along the task's route.
    bool alongRoute = false;
    // Metres the cells were collected within; along a route, plus the length
    // of route covered.
    std::int32_t reach = 0;
    // In the order found, each at most once.
    std::vector<GridLoc> cells;
    FPDateTime computed = FPZeroDateTime;
};
