#pragma once

#include "events/ScenTaskEvent.h"
#include "foundation/FPPoint.h"

#include <cstdint>

// One movement step of a unit under its task: the unit leaves any
// deployment, its cohesion drifts toward the level of its formation, and it
// takes the destination, heading and speed its route prepared for this step;
// the route takes the step as made. A unit in column that has come close to
// its task's location lets its staff planner review its formation.
class ScenMoveEvent final : public ScenTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenMoveEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenMoveEvent"; }
    static constexpr std::int32_t kEventType = kMoveEventType;

    // Cohesion moves by these per step before the unit's own factors.
    static constexpr CPodFloat kCohesionFall = CPodFloat::FromRaw(-41);
    static constexpr CPodFloat kCohesionRise = CPodFloat::FromRaw(10);
    // An air strike or a bombardment counts while younger than this.
    static constexpr std::int32_t kHitMemoryMinutes = 5;

    // The task part, then the destination. Files of the versions in which
    // the move event kept the unit ahead itself give it to the task part.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // 0.6, halved for a unit riding its vehicles, doubled at the Max rate.
    CPodFloat GetExertionFactor() const override;

    void SetDestination(const FPPoint<std::int32_t>& destination);
    const FPPoint<std::int32_t>& GetDestination() const noexcept { return m_destination; }

    // One step of the task's unit's cohesion toward the target: falling
    // faster at night and after an air strike or a bombardment, rising
    // slower then; a good commander, staff and training slow the fall and
    // speed the recovery. It never passes the target in one step.
    void UpdateCohesion(CPodFloat target);
    static CPodFloat NextCohesion(const ScenRealForce& force, CPodFloat target, FPDateTime now);

protected:
    void Perform() override;

private:
    FPPoint<std::int32_t> m_destination = FPNullPoint;
};
