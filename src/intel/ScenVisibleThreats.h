#pragma once

#include "foundation/FPPoint.h"
#include "intel/ScenUnitThreat.h"
#include "pod/CPodVector.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class ScenIntelEnemyForce;
class ScenRealForce;

// The enemy units a unit sees as threats, as its side knows them. Owned by
// the unit and stored with it: the unit's planner keeps it in step with the
// side's pictures of the enemy, and what it holds and noted decides the
// planner's next look, so a saved game must bring it back. Changed and read
// on the simulation thread.
class ScenVisibleThreats
{
public:
    explicit ScenVisibleThreats(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenVisibleThreats(const ScenVisibleThreats&) = delete;
    ScenVisibleThreats& operator=(const ScenVisibleThreats&) = delete;
    virtual ~ScenVisibleThreats() = default;

    // What the nearest distance reads when no threat is seen.
    static constexpr int kNoThreatDistance = 99999;
    // The light condition a new list takes as last seen (daylight).
    static constexpr std::int32_t kInitialLightCondition = 6;

    // The entries (count, then each), the noted position, the light latch
    // and the light seen. A load fails the archive on a count the data
    // cannot hold, and then keeps an empty list.
    void Serialize(CPodArchive& archive);

    ScenRealForce* GetOwner() const noexcept { return m_owner; }
    const std::vector<ScenUnitThreat>& GetThreats() const noexcept { return m_threats; }

    // Appends a copy at the end.
    void AddThreat(const ScenUnitThreat& threat);
    bool HasThreat(const ScenIntelEnemyForce* enemy) const;
    // The first entry for the enemy; null when none.
    ScenUnitThreat* FindThreat(const ScenIntelEnemyForce* enemy);
    // Erases the entry at that address (one FindThreat gave); nothing when
    // the list holds no threat of the entry's enemy.
    void RemoveThreat(const ScenUnitThreat* entry);
    // Stable: active threats first, nearest first.
    void Sort();

    // The smallest distance from the unit to a threat that is neither
    // routing nor recovering from a rout; unless centreToCentre both units'
    // radii come off (never below 0). kNoThreatDistance without one.
    int GetNearestThreatDistance(bool centreToCentre) const;

    // Whether the unit has moved to another terrain cell since the last
    // look; true on the first call.
    bool HasOwnerMovedCell();
    // Once the light has changed since the list last looked, true with
    // chance 0.1 at each call (one draw a call from then on).
    bool ShouldRefreshForLight();
    // Appends the location of each threat seen, in list order.
    void ListThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const;
    // The same into an emptied list.
    void GetThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const;

    // The enemy nearest the unit (centre to centre) that is neither routing
    // nor recovering; the first of equally near ones; null when none.
    ScenIntelEnemyForce* GetNearestEnemy() const;
    // Every entry's enemy, in list order, into an emptied vector.
    void GetThreatEnemies(std::vector<ScenIntelEnemyForce*>& out) const;
    // The enemies strictly closer than the distance to the point, in list
    // order, into an emptied vector.
    void GetThreatEnemiesWithin(const FPPoint<std::int32_t>& point, std::int32_t distance,
                                std::vector<ScenIntelEnemyForce*>& out) const;
    // Whether an enemy that is neither routing nor recovering stands within
    // distance + its radius + extra of a route point first..last (the
    // reference point itself is passed over); with the bearing test, only
    // one ahead of the reference point toward that route point counts.
    bool IsThreatNearRoute(const CPodVector<FPPoint<std::int32_t>>& route, std::int32_t first, std::int32_t last,
                           std::int32_t distance, bool bearingTest, const FPPoint<std::int32_t>& reference,
                           std::int32_t extra) const;
    // The same test over every route point, appending the enemy once for
    // each point that qualifies (the vector is not emptied).
    void CollectThreatsNearRoute(const CPodVector<FPPoint<std::int32_t>>& route, std::int32_t distance,
                                 bool bearingTest, const FPPoint<std::int32_t>& reference, std::int32_t extra,
                                 std::vector<ScenIntelEnemyForce*>& out) const;

private:
    // Whether the enemy stands near enough route point p to count.
    static bool IsNearRoutePoint(const ScenIntelEnemyForce& enemy, const FPPoint<std::int32_t>& p,
                                 std::int32_t distance, bool bearingTest, const FPPoint<std::int32_t>& reference,
                                 std::int32_t extra);

    ScenRealForce* m_owner;
    std::vector<ScenUnitThreat> m_threats;
    FPPoint<std::int32_t> m_ownerPosition = FPNullPoint;
    bool m_lightChanged = false;
    std::int32_t m_lightCondition = kInitialLightCondition;
};
