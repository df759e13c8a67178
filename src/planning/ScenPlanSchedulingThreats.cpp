// The unit's look round for the enemy its side knows: what it notices, the
// pictures it refreshes, its list of threats and the beliefs it corrects.

#include "planning/ScenPlanScheduling.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenKnownEnemyIndex.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Gaps (after both footprints) within which an enemy is touching, and
// within which any new sight of it is a contact.
constexpr std::int32_t kThreatTouchDistance = 50;
constexpr std::int32_t kThreatContactDistance = ScenKnownEnemyIndex::kContactDistance;
// Margins of what is already known over what the unit could learn.
constexpr CPodFloat kThreatMargin = CPodFloat(0.3);
constexpr CPodFloat kThreatPoorMargin = CPodFloat(0.1);
constexpr CPodFloat kThreatPoorQuality = CPodFloat(0.1);
constexpr CPodFloat kThreatMovedMargin = CPodFloat(0.2);
constexpr CPodFloat kThreatTouchChance = CPodFloat(0.9);
constexpr CPodFloat kThreatBestQuality = CPodFloat(0.9);
// Recent losses above this show who the enemy unit is.
constexpr CPodFloat kThreatIdentifyingLosses = CPodFloat(0.25);
// How far beyond both footprints a belief is checked on the spot, and how
// far one is checked by sight and how far the unit must then be from it.
constexpr std::int32_t kThreatOnTheSpot = 50;
constexpr std::int32_t kThreatInSight = ScenKnownEnemyIndex::kInSightDistance;
constexpr std::int32_t kThreatElsewhere = 1000;

// The chance that a unit looks round this minute, by its rout status.
CPodFloat LookChance(std::int32_t routStatus)
{
    switch (routStatus) {
    case kScenRoutHalted:
        return CPodFloat(1);
    case kScenRoutRetreating:
        return CPodFloat(0.6);
    case kScenRoutRouting:
        return CPodFloat(0.25);
    case kScenRoutRetreatRecovery:
        return CPodFloat(0.8);
    case kScenRoutRoutRecovery:
        return CPodFloat(0.4);
    default:
        return CPodFloat(0.95);
    }
}
// A picture the side has just dropped names no enemy it has seen: no unit
// of the side keeps it as a threat, not only the one that found it wrong.
void ThreatForgetEverywhere(ScenSide& side, ScenIntelEnemyForce& enemy)
{
    enemy.RefreshFromRealForce(CPodFloat(), false);
    for (const CPodIDPtr<ScenRealForce>& entry : side.GetForces()) {
        ScenRealForce* force = entry.Get();
        if (force == nullptr)
            continue;
        ScenVisibleThreats& list = force->GetVisibleThreats();
        if (const ScenUnitThreat* threat = list.FindThreat(&enemy))
            list.RemoveThreat(threat);
    }
}
} // namespace

void ScenPlanScheduling::AssessEnemyThreats()
{
    ScenRealForce* unit = m_owner;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = unit != nullptr ? unit->GetSide() : nullptr;
    if (side == nullptr || scenario == nullptr)
        return;
    if (Random() > LookChance(unit->GetRoutStatus()))
        return;

    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime start = scenario->GetStartTime();
    const CPodFloat judgement = unit->GetAssessmentQuality();
    const std::int32_t unitRadius = unit->GetRadius();
    const FPPoint<std::int32_t> here = unit->GetLocation();
    ScenVisibleThreats& threats = unit->GetVisibleThreats();
    const bool lightNoticed = threats.ShouldRefreshForLight();
    const bool moved = threats.HasOwnerMovedCell();

    // The pictures the threat list names, asked by address instead of
    // walking the list (and resolving each entry's reference) for every known
    // enemy, a cost that grew with both. Only whether an address is among
    // them is asked, so their order reaches no result. The list is searched
    // for an enemy named here; the walk below adds to it only the enemy in
    // hand, which joins these as it is added.
    std::vector<const ScenIntelEnemyForce*> listedEnemies;
    listedEnemies.reserve(threats.GetThreats().size());
    for (const ScenUnitThreat& threat : threats.GetThreats())
        listedEnemies.push_back(threat.GetEnemy());
    std::sort(listedEnemies.begin(), listedEnemies.end(), std::less<>());
    const auto isListed = [&listedEnemies](const ScenIntelEnemyForce* enemy) {
        return std::binary_search(listedEnemies.begin(), listedEnemies.end(), enemy, std::less<>());
    };

    // The pictures are refreshed as the walk goes: hold them first, those the
    // walk would pass over apart. An enemy the unit does not list, standing
    // and believed far beyond anything the walk tests, changes nothing and
    // draws nothing there, and nothing the walk does to other pictures moves
    // it nearer: it is left out on a bounding-square test, and the side's
    // index of its known enemies by place hands over only those near enough
    // to pass it, in list order, so that a look costs about what the enemies
    // near the unit cost, not what every enemy of the side does.
    std::vector<CPtr<ScenIntelEnemyForce>> known;
    side->GetKnownEnemyIndex().CollectLookedAt(here, unitRadius, listedEnemies, known);

    for (const CPtr<ScenIntelEnemyForce>& held : known) {
        ScenIntelEnemyForce& enemy = *held.Get();
        ScenRealForce* real = enemy.GetRealForce();
        ScenUnitThreat* entry = isListed(&enemy) ? threats.FindThreat(&enemy) : nullptr;
        if (real == nullptr) {
            threats.RemoveThreat(entry);
            continue;
        }
        const std::int32_t enemyRadius = enemy.GetRadius();
        const FPPoint<std::int32_t> believed = enemy.GetLocation();
        const FPPoint<std::int32_t> actual = real->GetLocation();
        const bool listed = entry != nullptr;
        const std::int32_t reach = unitRadius + enemyRadius;

        const FPPoint<std::int32_t> recorded = enemy.GetLastKnownLocation();
        const CPodFloat quality = enemy.GetIntelQuality();
        // The picture's age band as the look found it, worked out when first
        // asked: nothing before its uses changes the picture's last sight.
        std::int32_t ageBandFound = -1;
        const auto ageBand = [&enemy, &ageBandFound] {
            if (ageBandFound < 0)
                ageBandFound = enemy.GetInfoAgeBand();
            return ageBandFound;
        };

        if (real->IsOnMap()) {
            bool contact = false;
            bool seen = false;
            CPodFloat noticed;
            const std::int32_t gap = std::max(0, here.DistanceTo(actual) - unitRadius - enemyRadius);
            const bool entryMoved = entry != nullptr && entry->UpdateLocation();
            if (gap > kThreatTouchDistance) {
                const std::int32_t visibility = real->GetVisibilityRange();
                if (gap <= kThreatContactDistance && (!listed || moved || entryMoved || lightNoticed)) {
                    contact = true;
                } else if (gap <= visibility) {
                    const CPodFloat clear = CPodFloat(1) - CPodFloat(gap) / CPodFloat(visibility);
                    CPodFloat margin = quality < kThreatPoorQuality ? kThreatPoorMargin : kThreatMargin;
                    const bool fresh = enemy.GetLastSeenTime() == now && ageBand() == 0;
                    if (fresh) {
                        if (clear > quality + margin)
                            contact = Random() < clear - (quality + margin);
                    } else {
                        if (recorded != believed || recorded != actual)
                            margin = std::min(margin, kThreatMovedMargin);
                        contact = clear > quality + margin || believed != actual;
                    }
                }
                if (contact) {
                    const CPodFloat chance = unit->GetSightProbability(*real);
                    if (Random() <= chance && chance > CPodFloat()) {
                        seen = true;
                        noticed = chance;
                    }
                }
            } else {
                seen = true;
                noticed = kThreatTouchChance;
                if (real->GetRecentLosses() > kThreatIdentifyingLosses)
                    enemy.SetIdentified(true);
            }

            if (seen) {
                const CPodFloat learnt = std::min(kThreatBestQuality, noticed * judgement);
                if (gap > kThreatContactDistance) {
                    enemy.RefreshFromRealForce(learnt, false);
                    threats.RemoveThreat(entry);
                } else if (listed) {
                    if (learnt > quality || (enemy.GetLastSeenTime() < now && ageBand() != 0))
                        enemy.RefreshFromRealForce(learnt, false);
                    else
                        enemy.SetLastSeenTime(now);
                } else {
                    enemy.RefreshFromRealForce(learnt, false);
                    ScenUnitThreat threat(unit, &enemy);
                    threat.SetLocation(enemy.GetLocation());
                    threat.SetValue(noticed);
                    threats.AddThreat(threat);
                    listedEnemies.insert(
                        std::upper_bound(listedEnemies.begin(), listedEnemies.end(), &enemy, std::less<>()), &enemy);
                }
            } else if (listed && contact) {
                // It looked and did not find it.
                threats.RemoveThreat(entry);
            }
        } else {
            threats.RemoveThreat(entry);
        }

        // A belief the unit can see to be wrong is dropped. The band is
        // read afresh: the look may have refreshed the picture.
        const FPDateTime reported = enemy.GetLastSeenTime();
        if (reported == now)
            continue;
        const bool stale = reported < start && enemy.IsOnMap() && real->GetStatus() == kScenForceInactive &&
                           quality > CPodFloat();
        if (!stale && enemy.GetInfoAgeBand() == 2)
            continue;
        if (believed.IsWithinDistance(here, reach + kThreatOnTheSpot)) {
            if (stale || !actual.IsWithinDistance(here, reach + kThreatOnTheSpot)) {
                ThreatForgetEverywhere(*side, enemy);
                continue;
            }
        }
        if (believed.IsWithinDistance(here, reach + kThreatInSight) &&
            (stale || actual.IsFartherThan(believed, reach + kThreatElsewhere)) && unit->RollCanSeePoint(believed))
            ThreatForgetEverywhere(*side, enemy);
    }
}
