#pragma once

class ScenRealForce;

// How far a headquarters' plans have slipped against their timings. Owned by
// its unit and never stored.
class ScenPlanSlippage
{
public:
    explicit ScenPlanSlippage(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenPlanSlippage(const ScenPlanSlippage&) = delete;
    ScenPlanSlippage& operator=(const ScenPlanSlippage&) = delete;
    ~ScenPlanSlippage() = default;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }

private:
    ScenRealForce* m_owner;
};
