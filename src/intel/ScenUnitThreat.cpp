/*
 * Keeps one link between a unit and an enemy it sees as a threat, with a weight and a last stored
 * location. Both units are held as ID references and resolved on use, so every caller must expect
 * null. IsBefore gives the order that the threat list sorts by.
 */
#include "intel/ScenUnitThreat.h"

#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodArchive.h"

ScenUnitThreat::ScenUnitThreat(ScenRealForce* owner, ScenIntelEnemyForce* enemy) : m_owner(owner), m_enemy(enemy) {}

void ScenUnitThreat::Serialize(CPodArchive& archive)
{
    m_owner.Serialize(archive);
    m_enemy.Serialize(archive);
    archive.SerializeFloat(m_value);
    archive.SerializeInt32(m_location.x);
    archive.SerializeInt32(m_location.y);
}

ScenRealForce* ScenUnitThreat::GetOwner() const
{
    return m_owner.Get();
}

ScenIntelEnemyForce* ScenUnitThreat::GetEnemy() const
{
    return m_enemy.Get();
}

bool ScenUnitThreat::UpdateLocation()
{
    const ScenIntelEnemyForce* enemy = GetEnemy();
    const ScenRealForce* real = enemy != nullptr ? enemy->GetRealForce() : nullptr;
    if (real == nullptr)
        return false;
    const FPPoint<std::int32_t> now = real->GetLocation();
    const std::int32_t size = GetTerrainCellSize();
    // Whole cells are compared, so movement inside a cell leaves the stored location untouched.
    // With a cell size of 100, going from x 210 to 290 stays in cell 2.
    if (m_location.x / size == now.x / size && m_location.y / size == now.y / size)
        return false;
    m_location = now;
    return true;
}

bool ScenUnitThreat::IsBefore(const ScenUnitThreat& other) const
{
    // Two inactive entries answer false both ways and so count as equal.
    if (m_value <= CPodFloat())
        return false;
    if (other.m_value <= CPodFloat())
        return true;
    // Both distances are measured from this entry's owner; the other entry's owner is not looked
    // at.
    const ScenRealForce* owner = GetOwner();
    const ScenIntelEnemyForce* mine = GetEnemy();
    const ScenIntelEnemyForce* theirs = other.GetEnemy();
    if (owner == nullptr || mine == nullptr || theirs == nullptr)
        return false;
    // In 64 bits: squares of map distances overflow 32.
    const auto squared = [&owner](const FPPoint<std::int32_t>& point) {
        const std::int64_t dx = static_cast<std::int64_t>(point.x) - owner->GetLocation().x;
        const std::int64_t dy = static_cast<std::int64_t>(point.y) - owner->GetLocation().y;
        return dx * dx + dy * dy;
    };
    return squared(mine->GetLocation()) < squared(theirs->GetLocation());
}
