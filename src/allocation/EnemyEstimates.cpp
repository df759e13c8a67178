/*
 * Reduces a list of known enemies, or the sub-groups of one group, to a single figure: a weighted
 * position, a mean speed, the slowest enemy or a mean distance. Each function makes one pass,
 * skips null entries and has a fallback for when nothing usable remains, so callers may pass empty
 * lists. The functions share no state and do not call one another.
 */
#include "allocation/EnemyEstimates.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
// The speed kind the establishment's second stored speed is.
constexpr std::int32_t kEstimateSecondSpeed = 1;
// Slower than any establishment could be.
constexpr CPodFloat kEstimateNoSpeedYet = CPodFloat(300000);
} // namespace

// Sums position times men and divides by all men: 300 men at x 1000 and 100 men at x 2000 give
// 500000 / 400 = 1250. An enemy without men does not move the mean, yet its movement type can
// still decide which ground counts as enterable.
FPPoint<std::int32_t> GetEnemyCentroid(const std::vector<const ScenIntelEnemyForce*>& enemies,
                                       const FPPoint<std::int32_t>& reference)
{
    // The sums need 64 bits: x 50000 times 50000 men is already 2.5 billion, past a 32-bit
    // integer.
    std::int64_t weight = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int32_t movementType = kEstabMoveFoot;
    for (const ScenIntelEnemyForce* enemy : enemies) {
        if (enemy == nullptr)
            continue;
        const std::int64_t men = enemy->GetPersonnel();
        weight += men;
        x += std::int64_t{enemy->GetLocation().x} * men;
        y += std::int64_t{enemy->GetLocation().y} * men;
        if (enemy->GetMoveType() != kEstabMoveFoot)
            movementType = enemy->GetMoveType();
    }
    // Without men there is no mean to speak of: the reference stands.
    if (weight <= 0)
        return reference;
    FPPoint<std::int32_t> centre(static_cast<std::int32_t>(x / weight), static_cast<std::int32_t>(y / weight));
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        FindEnterablePointOnLine(*terrain, movementType, reference, centre, true, 0);
    return centre;
}

CPodFloat GetAverageEnemySpeed(const std::vector<const ScenIntelEnemyForce*>& enemies)
{
    CPodFloat sum;
    std::int32_t count = 0;
    for (const ScenIntelEnemyForce* enemy : enemies) {
        if (enemy == nullptr)
            continue;
        // Counted before the establishment is looked up, so an enemy without one enters the mean
        // as speed 0: speeds 6 and none average 3.
        ++count;
        // A picture holds no speed of its own: its establishment's stands for it.
        const EstabForce* estab = enemy->GetEstab();
        sum += estab != nullptr ? std::max(CPodFloat(), estab->GetBaseSpeed(kEstimateSecondSpeed)) : CPodFloat();
    }
    if (count == 0)
        return CPodFloat(1);
    // The floor of 1 lets a caller divide a distance by the result even when all speeds are zero.
    return std::max(CPodFloat(1), sum / count);
}

const ScenIntelEnemyForce* SelectLowestRatedEnemy(const std::vector<const ScenIntelEnemyForce*>& enemies,
                                                  std::int32_t speedKind)
{
    CPodFloat best = kEstimateNoSpeedYet;
    const ScenIntelEnemyForce* chosen = nullptr;
    for (const ScenIntelEnemyForce* enemy : enemies) {
        const EstabForce* estab = enemy != nullptr ? enemy->GetEstab() : nullptr;
        if (estab == nullptr)
            continue;
        const CPodFloat speed = estab->GetSpeed(speedKind);
        // The strict comparison keeps the earlier enemy on a tie. Enemies without an establishment
        // never get this far, so a list made up only of those also yields null.
        if (speed < best) {
            best = speed;
            chosen = enemy;
        }
    }
    return chosen;
}

std::int32_t GetAverageSubGroupDistance(const ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return 0;
    std::int64_t sum = 0;
    std::int32_t count = 0;
    // The head's own position is not part of the mean; it serves only when no child has a force.
    // Distances of 1000 and 2001 give 1500.
    for (const ScenForceNode* child : group.CollectChildren()) {
        const ScenRealForce* force = child != nullptr ? child->GetForce() : nullptr;
        if (force == nullptr)
            continue;
        sum += force->GetLocation().DistanceTo(point);
        ++count;
    }
    if (count == 0)
        return head->GetLocation().DistanceTo(point);
    return static_cast<std::int32_t>(sum / count);
}
