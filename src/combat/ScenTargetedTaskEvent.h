#pragma once

#include "events/ScenTaskEvent.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

class ScenRealForce;

// A step of a task that fires at a target unit, or only at a point, with a
// weight on its fire.
class ScenTargetedTaskEvent : public ScenTaskEvent
{
public:
    ~ScenTargetedTaskEvent() override;

    // The task part, the target, the target point and the weight.
    void Serialize(CPodArchive& archive) override;

    void SetTarget(ScenRealForce* target);
    ScenRealForce* GetTarget() const;
    // No target named at all (a named one that no longer resolves is not empty).
    bool IsTargetEmpty() const noexcept { return m_target.IsNull(); }
    void SetTargetPoint(const FPPoint<std::int32_t>& point);
    const FPPoint<std::int32_t>& GetTargetPoint() const noexcept { return m_targetPoint; }
    void SetWeight(CPodFloat weight);
    CPodFloat GetWeight() const noexcept { return m_weight; }

protected:
    // The step forgets a target that has left the map through this.
    CPodIDPtr<ScenRealForce>& GetTargetReference() noexcept { return m_target; }

private:
    CPodIDPtr<ScenRealForce> m_target;
    FPPoint<std::int32_t> m_targetPoint = FPNullPoint;
    CPodFloat m_weight = CPodFloat(1);
};
