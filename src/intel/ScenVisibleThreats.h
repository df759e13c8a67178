#pragma once

class ScenRealForce;

// The enemy units a unit sees as threats. Owned by the unit and never stored:
// the planner rebuilds it from the side's pictures.
class ScenVisibleThreats
{
public:
    explicit ScenVisibleThreats(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenVisibleThreats(const ScenVisibleThreats&) = delete;
    ScenVisibleThreats& operator=(const ScenVisibleThreats&) = delete;
    ~ScenVisibleThreats() = default;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }

private:
    ScenRealForce* m_owner;
};
