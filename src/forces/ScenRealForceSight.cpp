// How far a unit sees in the weather and light of the moment, and the rolls
// that decide whether it sees a place or another unit: sighting is a chance,
// never a certainty.

#include "forces/ScenRealForce.h"

#include "app/ScenarioDocument.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "map/Map.h"
#include "map/MapSightLine.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <cstdint>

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
    return terrain->GetSightProbability(SightLineToUnit(*this, other), SightObserverRadius(*this),
                                        other.GetRadius());
}
