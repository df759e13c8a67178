/*
 * Keeps a unit's list of threats and answers questions about it: which enemy is nearest, which
 * stand close to a point or a route, and whether the unit or the light has changed enough for
 * another look. Entries are added, found, removed and sorted here, while the queries walk the list
 * and resolve each entry's enemy as they go. Distances use the enemy's location as the side's
 * picture gives it, not the location stored in the entry. The two change checks also update what
 * they compare against, so asking them is not free of effect.
 */
#include "intel/ScenVisibleThreats.h"

#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// The chance a latched light change asks for a fresh look.
constexpr CPodFloat kLightLookChance = CPodFloat(0.1);

// Just the two rout states are excluded, so a retreating unit, or one recovering from a retreat,
// still counts for the distance and route queries. GetNearestEnemy uses the narrower test below.
bool IsOutOfTheFight(const ScenIntelEnemyForce& enemy)
{
    const std::int32_t rout = enemy.GetRoutStatus();
    return rout == kScenRoutRouting || rout == kScenRoutRoutRecovery;
}

// The enemy to fight: one that stands, has halted or is retreating. A unit
// recovering from a retreat still threatens, but is no one to seek out.
bool IsFightingEnemy(const ScenIntelEnemyForce& enemy)
{
    return enemy.GetRoutStatus() <= kScenRoutRetreating;
}
} // namespace

void ScenVisibleThreats::Serialize(CPodArchive& archive)
{
    // The least an entry takes: two null references of a word each, the
    // value and the location.
    constexpr std::int64_t kLeastEntryBytes = 5 * 4;
    std::int32_t count = static_cast<std::int32_t>(m_threats.size());
    archive.SerializeInt32(count);
    if (archive.IsLoading()) {
        m_threats.clear();
        // The count is checked before the loop, so a damaged one can't drive a huge run of reads.
        // The product is taken in 64 bits because a large count times 20 would overflow 32.
        if (count < 0 || !archive.CanRead(std::int64_t{count} * kLeastEntryBytes)) {
            archive.SetFailed();
            return;
        }
        for (std::int32_t i = 0; i < count && !archive.HasFailed(); ++i) {
            ScenUnitThreat threat(nullptr, nullptr);
            threat.Serialize(archive);
            m_threats.push_back(threat);
        }
        // A failure partway through drops the entries already read, so no half-loaded list
        // remains. The noted position and light values then keep what they held before.
        if (archive.HasFailed()) {
            m_threats.clear();
            return;
        }
    } else {
        for (ScenUnitThreat& threat : m_threats)
            threat.Serialize(archive);
    }
    // These are read back in the order they are written, right after the entries. Without them a
    // loaded unit would compare its position and light against the initial values and could decide
    // differently from the saved one.
    archive.SerializeInt32(m_ownerPosition.x);
    archive.SerializeInt32(m_ownerPosition.y);
    archive.SerializeByte(m_lightChanged);
    archive.SerializeInt32(m_lightCondition);
}

void ScenVisibleThreats::AddThreat(const ScenUnitThreat& threat)
{
    m_threats.push_back(threat);
}

bool ScenVisibleThreats::HasThreat(const ScenIntelEnemyForce* enemy) const
{
    // Resolved pointers are compared, so a null argument matches an entry whose enemy no longer
    // resolves.
    return std::any_of(m_threats.begin(), m_threats.end(),
                       [enemy](const ScenUnitThreat& threat) { return threat.GetEnemy() == enemy; });
}

ScenUnitThreat* ScenVisibleThreats::FindThreat(const ScenIntelEnemyForce* enemy)
{
    for (ScenUnitThreat& threat : m_threats)
        if (threat.GetEnemy() == enemy)
            return &threat;
    return nullptr;
}

void ScenVisibleThreats::RemoveThreat(const ScenUnitThreat* entry)
{
    // The entry is dereferenced here before its address is looked for, so it must still point to a
    // live entry.
    if (entry == nullptr || !HasThreat(entry->GetEnemy()))
        return;
    // Matching by address removes exactly the given entry even if another names the same enemy.
    // The erase shifts later entries down, so pointers from FindThreat to this entry or later ones
    // must not be used afterwards.
    for (auto it = m_threats.begin(); it != m_threats.end(); ++it)
        if (&*it == entry) {
            m_threats.erase(it);
            return;
        }
}

void ScenVisibleThreats::Sort()
{
    // An entry's weight, whether its owner and enemy resolve and how far the
    // enemy stands are read once per entry instead of at every comparison
    // (each resolving three references), when every entry names the same
    // owner, as every list the planner keeps does. The comparison answers as
    // IsBefore does, pair for pair, so the stable sort orders the list exactly
    // as it would with IsBefore, ties and unresolved entries included.
    const std::size_t count = m_threats.size();
    if (count < 2)
        return;
    const ScenRealForce* owner = m_threats.front().GetOwner();
    struct Key
    {
        bool active = false;
        bool resolved = false;
        std::int64_t squared = 0;
    };
    std::vector<Key> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ScenUnitThreat& threat = m_threats[i];
        // The keys hold distances from the first entry's owner alone, so one entry with a
        // different owner makes them useless. The list is then sorted directly with IsBefore and
        // the keys filled so far are dropped.
        if (i > 0 && threat.GetOwner() != owner) {
            std::stable_sort(m_threats.begin(), m_threats.end(),
                             [](const ScenUnitThreat& a, const ScenUnitThreat& b) { return a.IsBefore(b); });
            return;
        }
        Key& key = keys[i];
        key.active = threat.GetValue() > CPodFloat();
        const ScenIntelEnemyForce* enemy = threat.GetEnemy();
        key.resolved = owner != nullptr && enemy != nullptr;
        if (key.resolved) {
            // In 64 bits: squares of map distances overflow 32.
            const std::int64_t dx = std::int64_t{enemy->GetLocation().x} - owner->GetLocation().x;
            const std::int64_t dy = std::int64_t{enemy->GetLocation().y} - owner->GetLocation().y;
            key.squared = dx * dx + dy * dy;
        }
    }
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Indices are sorted rather than entries, so the keys stay in place and can be looked up by
    // original position. For an inactive entry followed by active ones at squared distances 900
    // and 400, the order becomes 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        const Key& mine = keys[a];
        const Key& theirs = keys[b];
        if (!mine.active)
            return false;
        if (!theirs.active)
            return true;
        if (!mine.resolved || !theirs.resolved)
            return false;
        return mine.squared < theirs.squared;
    });
    std::vector<ScenUnitThreat> sorted;
    sorted.reserve(count);
    for (const std::size_t i : order)
        sorted.push_back(m_threats[i]);
    // The list takes over new storage here, so pointers and references to entries taken before the
    // sort no longer hold.
    m_threats.swap(sorted);
}

int ScenVisibleThreats::GetNearestThreatDistance(bool centreToCentre) const
{
    int result = kNoThreatDistance;
    if (m_owner == nullptr)
        return result;
    for (const ScenUnitThreat& threat : m_threats) {
        const ScenIntelEnemyForce* enemy = threat.GetEnemy();
        if (enemy == nullptr || IsOutOfTheFight(*enemy))
            continue;
        int d = m_owner->GetLocation().DistanceTo(enemy->GetLocation());
        if (!centreToCentre) {
            // Each radius comes off with its own floor at 0, so overlapping units read as
            // touching. A distance of 50 with radii of 30 and 40 gives 20, then 0.
            d = std::max(0, d - m_owner->GetRadius());
            d = std::max(0, d - enemy->GetRadius());
        }
        result = std::min(result, d);
    }
    return result;
}

bool ScenVisibleThreats::HasOwnerMovedCell()
{
    if (m_owner == nullptr)
        return false;
    const FPPoint<std::int32_t> here = m_owner->GetLocation();
    const std::int32_t size = GetTerrainCellSize();
    // The null point marks a position not yet noted, which makes the first call answer true. The
    // noted position changes only on a cell change, so small steps add up against the same
    // starting point until a border is crossed.
    if (m_ownerPosition != FPNullPoint && m_ownerPosition.x / size == here.x / size &&
        m_ownerPosition.y / size == here.y / size)
        return false;
    m_ownerPosition = here;
    return true;
}

bool ScenVisibleThreats::ShouldRefreshForLight()
{
    // Once the latch is set the weather is no longer read, and later calls go straight to the
    // draw. With no scenario or region the latch stays as it is.
    if (!m_lightChanged) {
        ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
        if (region != nullptr) {
            ScenWeatherConditions weather;
            region->GetCurrentWeather(weather);
            const std::int32_t light = ScenWeatherRegion::GetLightCondition(weather, region->GetCurrentMoonPhase());
            if (light != m_lightCondition) {
                m_lightChanged = true;
                m_lightCondition = light;
            }
        }
    }
    // The latch is tested first, so no random number is drawn while the light is unchanged.
    // Swapping the operands would use up extra draws and shift the results of later ones from the
    // same generator.
    return m_lightChanged && RandomCPodFloat(CPodFloat(1)) < kLightLookChance;
}

void ScenVisibleThreats::ListThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const
{
    for (const ScenUnitThreat& threat : m_threats)
        out.push_back(threat.GetLocation());
}

void ScenVisibleThreats::GetThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const
{
    out.clear();
    ListThreatLocations(out);
}

ScenIntelEnemyForce* ScenVisibleThreats::GetNearestEnemy() const
{
    if (m_owner == nullptr)
        return nullptr;
    const FPPoint<std::int32_t> here = m_owner->GetLocation();
    ScenIntelEnemyForce* nearest = nullptr;
    std::int32_t best = 0;
    for (const ScenUnitThreat& threat : m_threats) {
        ScenIntelEnemyForce* enemy = threat.GetEnemy();
        if (enemy == nullptr || !IsFightingEnemy(*enemy))
            continue;
        const std::int32_t d = here.DistanceTo(enemy->GetLocation());
        // The null test lets the first candidate in whatever its distance, so the starting 0 in
        // best is never compared. The strict comparison keeps the earlier entry on a tie.
        if (nearest == nullptr || d < best) {
            nearest = enemy;
            best = d;
        }
    }
    return nearest;
}

void ScenVisibleThreats::GetThreatEnemies(std::vector<ScenIntelEnemyForce*>& out) const
{
    out.clear();
    // Entries whose enemy doesn't resolve are not skipped, so the result lines up with the list
    // index for index and may hold nulls.
    for (const ScenUnitThreat& threat : m_threats)
        out.push_back(threat.GetEnemy());
}

void ScenVisibleThreats::GetThreatEnemiesWithin(const FPPoint<std::int32_t>& point, std::int32_t distance,
                                                std::vector<ScenIntelEnemyForce*>& out) const
{
    out.clear();
    for (const ScenUnitThreat& threat : m_threats)
        if (ScenIntelEnemyForce* enemy = threat.GetEnemy(); enemy != nullptr &&
                                                          enemy->GetLocation().IsWithinDistance(point, distance))
            out.push_back(enemy);
}

bool ScenVisibleThreats::IsNearRoutePoint(const ScenIntelEnemyForce& enemy, const FPPoint<std::int32_t>& p,
                                          std::int32_t distance, bool bearingTest,
                                          const FPPoint<std::int32_t>& reference, std::int32_t extra)
{
    // A route point equal to the reference gives no direction to test against. It is passed over
    // even when the bearing test is off.
    if (p == reference)
        return false;
    const std::int64_t reach = std::int64_t{distance} + enemy.GetRadius() + extra;
    // The sum is formed in 64 bits and then held between 0 and 2^30, so large arguments can't wrap
    // round when narrowed. A negative extra can shrink the reach: 100 + 30 - 150 gives -20, which
    // becomes 0.
    const std::int32_t limit = static_cast<std::int32_t>(std::clamp<std::int64_t>(reach, 0, 1 << 30));
    if (enemy.GetLocation().IsFartherThan(p, limit))
        return false;
    // The bearing runs from the reference to this route point, so the direction counted as ahead
    // changes from point to point along a bent route.
    return !bearingTest || IsAheadOnBearing(reference.BearingTo(p), reference, enemy.GetLocation());
}

bool ScenVisibleThreats::IsThreatNearRoute(const CPodVector<FPPoint<std::int32_t>>& route, std::int32_t first,
                                           std::int32_t last, std::int32_t distance, bool bearingTest,
                                           const FPPoint<std::int32_t>& reference, std::int32_t extra) const
{
    // A range beyond the route's points is held to them.
    const std::int32_t from = std::max(first, 0);
    // For a route of 10 points, a range of -2 to 99 becomes 0 to 9. An empty route gives -1 here,
    // so the loop below never runs and the answer is false.
    const std::int32_t to = std::min(last, route.GetSize() - 1);
    for (const ScenUnitThreat& threat : m_threats) {
        const ScenIntelEnemyForce* enemy = threat.GetEnemy();
        if (enemy == nullptr || IsOutOfTheFight(*enemy))
            continue;
        for (std::int32_t i = from; i <= to; ++i)
            if (IsNearRoutePoint(*enemy, route[static_cast<std::size_t>(i)], distance, bearingTest, reference, extra))
                return true;
    }
    return false;
}

void ScenVisibleThreats::CollectThreatsNearRoute(const CPodVector<FPPoint<std::int32_t>>& route,
                                                 std::int32_t distance, bool bearingTest,
                                                 const FPPoint<std::int32_t>& reference, std::int32_t extra,
                                                 std::vector<ScenIntelEnemyForce*>& out) const
{
    for (const ScenUnitThreat& threat : m_threats) {
        ScenIntelEnemyForce* enemy = threat.GetEnemy();
        if (enemy == nullptr || IsOutOfTheFight(*enemy))
            continue;
        // There is no exit after a hit, so an enemy near three points is appended three times in a
        // row. A caller that wants distinct enemies must remove the repeats.
        for (std::int32_t i = 0; i < route.GetSize(); ++i)
            if (IsNearRoutePoint(*enemy, route[static_cast<std::size_t>(i)], distance, bearingTest, reference, extra))
                out.push_back(enemy);
    }
}
