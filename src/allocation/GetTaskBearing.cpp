/*
 * Derives a task's bearing from where its force stands now, so the answer can change as the force
 * moves, and falls back to the stored facing.
 */
#include "allocation/GetTaskBearing.h"

#include "forces/ScenRealForce.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
const CPodFloat kTaskBearingHalfTurn(3.14159265);
} // namespace

CPodFloat GetTaskBearing(const ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    const FPPoint<std::int32_t> location = task.GetLocation();
    if (force != nullptr && location != FPNullPoint && force->GetLocation() != location) {
        const std::int32_t type = task.GetType();
        const CPodFloat towards = force->GetLocation().BearingTo(location);
        if (type == TaskType::kMove || type == TaskType::kProbe || type == TaskType::kAttack)
            return towards;
        // The difference is not wrapped here: a bearing of 1 comes back as about -2.14.
        if (type == TaskType::kDelay || type == TaskType::kWithdraw)
            return towards - kTaskBearingHalfTurn;
    }
    return task.GetFacing();
}
