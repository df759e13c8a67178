// How far a unit sees in the weather and light of the moment, and the rolls
// that decide whether it sees a place or another unit: sighting is a chance,
// never a certainty.

#include "forces/ScenRealForce.h"

#include "app/ScenarioDocument.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "intel/ScenForceMemoSlots.h"
#include "forces/ScenForceTypes.h"
#include "map/Map.h"
#include "map/MapSightLine.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// The farthest anyone sees, on a clear day.
constexpr std::int32_t kSightClearDayRange = 9999;
// A place is looked for as a target this wide.
constexpr std::int32_t kSightPointRadius = 150;
// Dug-in observers see from further forward of their footprint.
constexpr std::int32_t kSightDugInObserverBonus = 50;
// What a place is taken to be: men on foot, moving, in no formation, able to
// ride.
constexpr std::int32_t kSightPointPostureClass = 0;
constexpr std::int32_t kSightPointActivityCode = 1;
constexpr std::int32_t kSightPointPostureCode = 1;

// The light and visibility of the region now (a clear day in the editor).
// A light or visibility the region cannot name (only from values out of
// range) reduces nothing.
void SightConditionsOf(const ScenWeatherRegion* region, std::int32_t& light, std::int32_t& visibility)
{
    light = MapSightLine::kDaylight;
    visibility = 0;
    if (region == nullptr)
        return;
    ScenWeatherConditions weather;
    if (CurrentDocumentIsEditor())
        ScenWeatherRegion::MakeStandardWeather(0, weather);
    else
        region->GetCurrentWeather(weather);
    const int condition = ScenWeatherRegion::GetLightCondition(weather, region->GetCurrentMoonPhase());
    const int level = ScenWeatherRegion::GetVisibilityLevel(weather);
    if (condition >= 0)
        light = condition;
    if (level >= 0)
        visibility = level;
}

std::int32_t SightObserverRadius(const ScenRealForce& observer)
{
    std::int32_t radius = observer.GetRadius();
    if (observer.GetDeployment() > kScenDeploymentDeployed)
        radius += kSightDugInObserverBonus;
    return radius;
}

MapSightLine SightLineToUnit(const ScenRealForce& observer, const ScenRealForce& other)
{
    MapSightLine line(observer.GetLocation(), other.GetLocation());
    SightConditionsOf(other.GetWeatherRegion(), line.lightCondition, line.visibilityLevel);
    line.targetKind = other.GetPostureClass();
    line.targetPosture = other.GetActivityCode();
    line.visibilitySlot = other.GetPostureCode();
    line.targetFormation = other.GetFormation();
    line.observerMounted = observer.CanMoveMounted();
    line.targetMounted = other.CanMoveMounted();
    return line;
}

// Everything a sight of one unit by another depends on: the line with its
// light, weather and target, both footprints, the terrain's cells (named by
// the table's content stamp, which also covers its visibility matrix) and
// the map's factors the line reads. The layers' sight effects, which the
// cells point to, are loaded with the map and never change while a scenario
// is bound.
struct SightInput
{
    MapSightLine line;
    std::int32_t observerRadius = 0;
    std::int32_t targetRadius = 0;
    const MapTerrainTable* terrain = nullptr;
    std::uint64_t terrainStamp = 0;
    CPodFloat lightFactor;
    CPodFloat weatherFactor;
    CPodFloat baseEffect;

    bool operator==(const SightInput& other) const
    {
        const MapSightLine& a = line;
        const MapSightLine& b = other.line;
        return a.observer == b.observer && a.target == b.target && a.visibilityLevel == b.visibilityLevel &&
               a.lightCondition == b.lightCondition && a.targetKind == b.targetKind &&
               a.targetPosture == b.targetPosture && a.visibilitySlot == b.visibilitySlot &&
               a.targetFormation == b.targetFormation && a.observerMounted == b.observerMounted &&
               a.targetMounted == b.targetMounted && observerRadius == other.observerRadius &&
               targetRadius == other.targetRadius && terrain == other.terrain &&
               terrainStamp == other.terrainStamp && lightFactor == other.lightFactor &&
               weatherFactor == other.weatherFactor && baseEffect == other.baseEffect;
    }
};

struct SightMemo
{
    SightInput input;
    CPodFloat probability;
};

// One observer's kept sights: the targets in address order (searched, never
// walked for a result) beside their memos, so that a look round, which asks
// for one observer's sights one after another, reads a short array instead
// of a large table's scattered entries.
struct ObserverSights
{
    std::vector<const ScenRealForce*> targets;
    std::vector<SightMemo> memos;
    // Where the last asked target was: a look asks the same targets in the
    // same order minute after minute, so the next one is usually just after,
    // or a few further on when the look passes some over, and a new look
    // starts near the first.
    std::size_t next = 0;
    static constexpr std::size_t kLookAhead = 4;

    // The memo of the target, added empty when the observer has none;
    // added tells which.
    SightMemo& Find(const ScenRealForce* target, bool& added)
    {
        added = false;
        // The few targets from first on; the end of the list when not among them.
        const auto lookAhead = [this, target](std::size_t first) {
            const std::size_t ahead = std::min(targets.size(), first + kLookAhead);
            for (std::size_t at = first; at < ahead; ++at)
                if (targets[at] == target)
                    return at;
            return targets.size();
        };
        // Just after the last one, else (a new look) from the first.
        std::size_t at = lookAhead(next);
        if (at == targets.size() && next != 0)
            at = lookAhead(0);
        if (at == targets.size()) {
            const auto found = std::lower_bound(targets.begin(), targets.end(), target, std::less<>());
            at = static_cast<std::size_t>(found - targets.begin());
            if (found == targets.end() || *found != target) {
                targets.insert(found, target);
                memos.insert(memos.begin() + static_cast<std::ptrdiff_t>(at), SightMemo());
                added = true;
            }
        }
        next = at + 1;
        // The memo likely asked next is read from memory while the look
        // goes on. Only a hint to the processor.
        if (next < memos.size()) {
            __builtin_prefetch(&memos[next]);
            __builtin_prefetch(reinterpret_cast<const char*>(&memos[next] + 1) - 1);
        }
        return memos[at];
    }
};

// Per thread: each observer's last sight of each target, and from what. Most
// pairs of units stand still from one minute's look round to the next, and a
// sight line walks every cell between them; equal inputs give the equal
// chance, so it is handed back while every input holds. Observers are found
// by their slot, never walked; an entry left by a unit that is gone is
// harmless, since an entry is used only when every input is equal.
struct SightMemoStore
{
    ScenForceMemoSlots<ObserverSights> byObserver;
    std::size_t pairs = 0;

    void Clear()
    {
        byObserver.Clear();
        pairs = 0;
    }

    ObserverSights& For(const ScenRealForce& observer)
    {
        return byObserver.Get(&observer, observer.MemoSlot(ScenBaseForce::kSightMemo));
    }
};

thread_local SightMemoStore t_sightMemos;
constexpr std::size_t kSightMemoPairLimit = 1U << 18;
} // namespace

std::int32_t ScenRealForce::GetVisibilityRange()
{
    if (m_visibilityRange < 0)
        RecomputeVisibilityRange();
    return m_visibilityRange;
}

void ScenRealForce::RecomputeVisibilityRange()
{
    std::int32_t light = MapSightLine::kDaylight;
    std::int32_t visibility = 0;
    SightConditionsOf(GetWeatherRegion(), light, visibility);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    CPodFloat range(kSightClearDayRange);
    if (map != nullptr)
        range = range * map->GetLightVisibilityFactor(light) * map->GetWeatherVisibilityFactor(visibility);
    m_visibilityRange = range.ToInt();
    MarkModified();
}

bool ScenRealForce::RollCanSeePoint(const FPPoint<std::int32_t>& point) const
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (terrain == nullptr || scenario == nullptr)
        return false;
    MapSightLine line(GetLocation(), point);
    SightConditionsOf(scenario->GetWeatherRegion().Get(), line.lightCondition, line.visibilityLevel);
    line.targetKind = kSightPointPostureClass;
    line.targetPosture = kSightPointActivityCode;
    line.visibilitySlot = kSightPointPostureCode;
    line.targetFormation = kScenFormationUnspecified;
    line.observerMounted = CanMoveMounted();
    line.targetMounted = true;
    return terrain->RollLineOfSight(line, SightObserverRadius(*this), kSightPointRadius);
}

bool ScenRealForce::RollCanSeeUnit(const ScenRealForce& other) const
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return false;
    return terrain->RollLineOfSight(SightLineToUnit(*this, other), SightObserverRadius(*this), other.GetRadius());
}

CPodFloat ScenRealForce::GetSightProbability(const ScenRealForce& other) const
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return CPodFloat();
    SightInput input;
    input.line = SightLineToUnit(*this, other);
    input.observerRadius = SightObserverRadius(*this);
    input.targetRadius = other.GetRadius();
    input.terrain = terrain;
    input.terrainStamp = terrain->GetContentStamp();
    if (const Map* map = terrain->GetMap()) {
        input.lightFactor = map->GetLightVisibilityFactor(input.line.lightCondition);
        input.weatherFactor = map->GetWeatherVisibilityFactor(input.line.visibilityLevel);
        input.baseEffect = map->GetVisEffect(input.line.visibilitySlot);
    }

    SightMemoStore& store = t_sightMemos;
    // Units come and go; a thread keeps at most so many pairs.
    if (store.pairs >= kSightMemoPairLimit)
        store.Clear();
    bool added = false;
    SightMemo& memo = store.For(*this).Find(&other, added);
    if (added)
        ++store.pairs;
    else if (memo.input == input)
        return memo.probability;
    memo.input = input;
    memo.probability = terrain->GetSightProbability(input.line, input.observerRadius, input.targetRadius);
    return memo.probability;
}
