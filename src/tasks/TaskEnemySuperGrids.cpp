#include "tasks/TaskEnemySuperGrids.h"

TaskEnemySuperGrids::TaskEnemySuperGrids(ScenTask& owner) : task(&owner)
{
    Clear();
}

void TaskEnemySuperGrids::Clear()
{
    alongRoute = false;
    reach = 0;
    cells.clear();
    computed = FPZeroDateTime;
}

void TaskEnemySuperGrids::Refresh()
{
    Clear();
}
