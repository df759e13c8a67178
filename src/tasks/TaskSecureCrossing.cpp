#include "tasks/TaskSecureCrossing.h"

bool TaskSecureCrossing::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}
