// The scenario's questions to its weather region: visibility and the times of
// the day's phases.
#include "scenario/ScenScenario.h"

#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "map/Map.h"

namespace
{
// A light condition or visibility level that the region cannot name (only from
// values out of range) reduces nothing, as it does for movement.
CPodFloat ScenScenarioVisibilityOf(const Map* map, const ScenWeatherConditions& weather, int moonPhase)
{
    if (map == nullptr)
        return CPodFloat(1);
    const int condition = ScenWeatherRegion::GetLightCondition(weather, moonPhase);
    const int level = ScenWeatherRegion::GetVisibilityLevel(weather);
    const CPodFloat light = condition >= 0 ? map->GetLightVisibilityFactor(condition) : CPodFloat(1);
    const CPodFloat view = level >= 0 ? map->GetWeatherVisibilityFactor(level) : CPodFloat(1);
    return light * view;
}

constexpr std::uint32_t kScenScenarioMinutesPerDay = 1440;

FPDateTime ScenScenarioFirstHourOfSunState(const ScenWeatherRegion* region, FPDateTime now, std::int32_t sunState,
                                           FPDateTime fallback)
{
    if (region == nullptr || !now.IsSet())
        return fallback;
    const std::uint32_t midnight = now.GetMinutes() - now.GetMinutes() % kScenScenarioMinutesPerDay;
    for (std::uint32_t hour = 0; hour < 24; ++hour) {
        const FPDateTime time = FPDateTime::FromMinutes(midnight + hour * 60);
        ScenWeatherConditions weather;
        region->GetWeatherAt(time, weather);
        if (weather.sunState == sunState)
            return time;
    }
    return fallback;
}
} // namespace

void ScenScenario::GetVisibilityFactor(CPodFloat& factor) const
{
    const ScenWeatherRegion* region = m_weatherRegion.Get();
    if (region == nullptr) {
        factor = CPodFloat(1);
        return;
    }
    ScenWeatherConditions weather;
    region->GetCurrentWeather(weather);
    factor = ScenScenarioVisibilityOf(GetMap(), weather, region->GetCurrentMoonPhase());
}

CPodFloat ScenScenario::GetVisibilityFactorAt(FPDateTime time) const
{
    const ScenWeatherRegion* region = m_weatherRegion.Get();
    if (region == nullptr)
        return CPodFloat(1);
    ScenWeatherConditions weather;
    region->GetWeatherAt(time, weather);
    return ScenScenarioVisibilityOf(GetMap(), weather, region->GetMoonPhaseAt(time));
}

CPodFloat ScenScenario::GetMeanVisibilityFactor(FPDateTime from, FPDateTime to) const
{
    // An empty or unset window has no hour starts to average: the factor at its
    // start answers rather than a division by zero. The sum is kept in 64 bits,
    // so a long window cannot wrap.
    if (!from.IsSet() || !to.IsSet() || from.GetMinutes() >= to.GetMinutes())
        return GetVisibilityFactorAt(from);
    std::int64_t sum = 0;
    std::int64_t terms = 0;
    for (std::uint64_t minute = from.GetMinutes(); minute < to.GetMinutes(); minute += 60) {
        sum += GetVisibilityFactorAt(FPDateTime::FromMinutes(static_cast<std::uint32_t>(minute))).GetRaw();
        ++terms;
    }
    return CPodFloat::FromRaw(static_cast<std::int32_t>(sum / terms));
}

void ScenScenario::GetTodayPhase3Time(FPDateTime& time) const
{
    time = ScenScenarioFirstHourOfSunState(m_weatherRegion.Get(), m_currentTime, ScenWeatherConditions::kSunHigh,
                                           m_startTime);
}

void ScenScenario::GetTodayPhase4Time(FPDateTime& time) const
{
    time = ScenScenarioFirstHourOfSunState(m_weatherRegion.Get(), m_currentTime, ScenWeatherConditions::kSunDusk,
                                           m_endTime);
}
