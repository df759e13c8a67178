#pragma once

#include "events/ScenTaskEvent.h"
#include "foundation/FPPoint.h"

#include <cstdint>

// One movement step of a unit under its task: the unit takes the position,
// facing and speed its route prepared for this step, and the route takes
// the step as made. So far the step itself; the checks around it (fuel,
// fatigue, contact on arrival) come with the movement work.
class ScenMoveEvent final : public ScenTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenMoveEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenMoveEvent"; }
    static constexpr std::int32_t kEventType = kMoveEventType;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    CPodFloat GetExertionFactor() const override;

    // Where the step goes; not stored yet.
    void SetDestination(const FPPoint<std::int32_t>& destination);
    const FPPoint<std::int32_t>& GetDestination() const noexcept { return m_destination; }

protected:
    void Perform() override;

private:
    FPPoint<std::int32_t> m_destination = FPNullPoint;
};
