#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/GridLoc.h"

#include <cstdint>
#include <vector>

class ScenTask;

// The task's time line: the grid cells of known enemy presence within its
// force's reach, around the force or along its route. Owned by its task, made
// on first use and recomputed when older than the current minute
// (ScenTask::GetTimeLine); never stored. The collection of the cells comes
// with the doctrines that read them: until then a refresh finds none.
class TaskEnemySuperGrids
{
public:
    explicit TaskEnemySuperGrids(ScenTask& task);

    // No cells, no reach, computed at minute 0.
    void Clear();
    // Clears, then collects afresh; the caller stamps the computed time.
    void Refresh();
    // The Secure doctrines give a record cells of their own.
    void SetCells(const std::vector<GridLoc>& other) { cells = other; }
    void SetComputedTime(FPDateTime time) noexcept { computed = time; }
    FPDateTime GetComputedTime() const noexcept { return computed; }

    ScenTask* task;
    bool alongRoute = false;
    std::int32_t reach = 0;
    std::vector<GridLoc> cells;
    FPDateTime computed = FPZeroDateTime;
};
