#include "tasks/TaskDenyCrossing.h"

bool TaskDenyCrossing::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}
