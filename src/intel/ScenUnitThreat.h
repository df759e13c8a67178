#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"

class CPodArchive;
class ScenIntelEnemyForce;
class ScenRealForce;

// One entry of a unit's threat list: the threatened unit, its side's picture
// of the enemy unit, the planner's weight of the threat (above 0: an active
// threat) and where the enemy was last placed.
class ScenUnitThreat : public CPodStorable
{
public:
    ScenUnitThreat(ScenRealForce* owner, ScenIntelEnemyForce* enemy);
    ScenUnitThreat(const ScenUnitThreat&) = default;
    ScenUnitThreat& operator=(const ScenUnitThreat&) = default;
    virtual ~ScenUnitThreat() = default;

    // Owner, enemy, the value's raw figure, then the location.
    void Serialize(CPodArchive& archive) override;

    ScenRealForce* GetOwner() const;
    ScenIntelEnemyForce* GetEnemy() const;
    CPodFloat GetValue() const noexcept { return m_value; }
    void SetValue(CPodFloat value) noexcept { m_value = value; }
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location) noexcept { m_location = location; }
    // When the real enemy unit now stands in another terrain cell than the
    // stored location, stores its location and answers true.
    bool UpdateLocation();
    // Active threats first, nearer to the owner first; an inactive threat is
    // before none.
    bool IsBefore(const ScenUnitThreat& other) const;

private:
    CPodIDPtr<ScenRealForce> m_owner;
    CPodIDPtr<ScenIntelEnemyForce> m_enemy;
    CPodFloat m_value;
    FPPoint<std::int32_t> m_location = FPNullPoint;
};
