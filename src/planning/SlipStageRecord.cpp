/*
 * Looks up and orders the task records of one stage, which are held by value in a vector.
 */
#include "planning/SlipStageRecord.h"

#include "tasks/ScenTask.h"

#include <algorithm>

SlipTaskRecord* SlipStageRecord::FindTaskRecord(const ScenTask* task)
{
    if (task == nullptr)
        return nullptr;
    for (SlipTaskRecord& record : tasks)
        if (record.task.Get() == task)
            return &record;
    return nullptr;
}

const SlipTaskRecord* SlipStageRecord::FindTaskRecord(const ScenTask* task) const
{
    // Shares the one search; casting const away is acceptable because that search changes nothing.
    return const_cast<SlipStageRecord*>(this)->FindTaskRecord(task);
}

void SlipStageRecord::SortTasksByStart()
{
    // An unset start (all bits set) already orders after every set one.
    std::sort(tasks.begin(), tasks.end(), [](const SlipTaskRecord& a, const SlipTaskRecord& b) {
        // Sorting moves records between slots, so a pointer from FindTaskRecord may refer to
        // another task's record afterwards.
        if (a.start != b.start)
            return a.start < b.start;
        // A record without a task counts as ID 0.
        const std::int32_t idA = a.task != nullptr ? a.task->GetObjectID() : 0;
        const std::int32_t idB = b.task != nullptr ? b.task->GetObjectID() : 0;
        return idA < idB;
    });
}
