/*
 * Sorts tasks by the anti-personnel value of their forces, strongest first; a task without force
 * values counts as 0.
 */
#include "plandoctrine/TaskStrengthLess.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "tasks/ScenTask.h"

namespace
{
std::int32_t TaskStrengthOf(const ScenTask& task)
{
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    return values != nullptr ? values->GetAntiPersonnelValue(0, 0) : 0;
}
} // namespace

bool TaskStrengthLess::operator()(const CPtr<ScenTask>& a, const CPtr<ScenTask>& b) const
{
    // Null tasks go last, and two nulls rank as equal, which keeps the ordering valid for sorting.
    if (a.Get() == nullptr || b.Get() == nullptr)
        return a.Get() != nullptr && b.Get() == nullptr;
    const std::int32_t va = TaskStrengthOf(*a);
    const std::int32_t vb = TaskStrengthOf(*b);
    if (va != vb)
        return va > vb;
    return a->GetObjectID() < b->GetObjectID();
}
