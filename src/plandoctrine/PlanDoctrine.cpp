#include "plandoctrine/PlanDoctrine.h"

#include "plandoctrine/PlanDelay.h"
#include "tasks/TaskEnumerations.h"

PlanDoctrine::~PlanDoctrine() = default;

PlanDoctrine* PlanDoctrine::GetDoctrine(std::int32_t taskType)
{
    static PlanDelay delay;
    if (taskType == TaskType::kDelay)
        return &delay;
    return nullptr;
}
