#pragma once

#include <cstdint>

// How a headquarters plans a mission of one task type. A plan doctrine holds
// no state; one instance exists per task type that has one, made on first
// lookup. Simulation thread only.
//
// The least form until the headquarters planners land: only the Delay
// doctrine exists, for the route geometry and the fall-back the delay
// mission check needs of it.
class PlanDoctrine
{
public:
    virtual ~PlanDoctrine();

    // The instance for a task type; null for a type without one (every type
    // but Delay, 14, for now).
    static PlanDoctrine* GetDoctrine(std::int32_t taskType);

protected:
    PlanDoctrine() = default;
};
