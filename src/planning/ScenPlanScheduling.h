#pragma once

class ScenRealForce;

// The staff planner of a headquarters: builds and revises its operation and
// mission plans and issues its subordinates' tasks. Owned by its unit and
// never stored; everything it plans lives in persistent objects.
class ScenPlanScheduling
{
public:
    explicit ScenPlanScheduling(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenPlanScheduling(const ScenPlanScheduling&) = delete;
    ScenPlanScheduling& operator=(const ScenPlanScheduling&) = delete;
    ~ScenPlanScheduling() = default;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }

private:
    ScenRealForce* m_owner;
};
