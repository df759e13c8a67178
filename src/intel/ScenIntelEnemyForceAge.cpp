// How old a picture's report is and how far the side believes the unit fires:
// the two figures the side's control grid and its freshness tests read.

#include "app/ScenarioDocument.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
// The second of the unit's three activity flags: it has been seen firing.
constexpr std::int32_t kScenIntelFiredFlag = 1;
// A unit not seen firing is believed to reach this many footprint radii.
constexpr std::int32_t kScenIntelUnseenFireRadii = 4;
constexpr std::array<std::int32_t, 8> kScenIntelBandRanges{0, 100, 250, 500, 1000, 1500, 2000, 3000};

// Whether the light at the unit's place lets reports come at their own pace.
bool ScenIntelIsHighSunAt(const ScenRealForce* real)
{
    const ScenWeatherRegion* region = real != nullptr ? real->GetWeatherRegion() : nullptr;
    ScenWeatherConditions weather;
    if (CurrentDocumentIsEditor())
        ScenWeatherRegion::MakeStandardWeather(0, weather);
    else if (region != nullptr)
        region->GetCurrentWeather(weather);
    return weather.sunState == ScenWeatherConditions::kSunHigh;
}
} // namespace

std::int32_t ScenIntelEnemyForce::GetInfoAgeBand() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const std::uint64_t age = m_lastSeen < now ? (now - m_lastSeen).GetMinutes() : 0;
    std::uint64_t interval = m_reportingInterval.GetMinutes();
    if (!ScenIntelIsHighSunAt(GetRealForce()))
        interval *= 2;
    if (age < interval)
        return 0;
    return age < 2 * interval ? 1 : 2;
}

namespace
{
// Whole minutes since the unit was last seen (0 for a sighting not yet past).
std::uint64_t ScenIntelMinutesSinceSeen(FPDateTime lastSeen)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    return lastSeen < now ? (now - lastSeen).GetMinutes() : 0;
}
} // namespace

std::int32_t ScenIntelEnemyForce::GetInfoAgeDisplayBand() const
{
    const std::uint64_t age = ScenIntelMinutesSinceSeen(m_lastSeen);
    if (age <= 5)
        return 0;
    return age < 60 ? 1 : 2;
}

std::string ScenIntelEnemyForce::GetInfoAgeText() const
{
    const std::uint64_t age = ScenIntelMinutesSinceSeen(m_lastSeen);
    if (age <= 5)
        return "Current";
    if (age < 60)
        return "Recent";
    const std::uint64_t hours = age / 60;
    if (hours < 24)
        return hours == 1 ? "1 Hour" : std::to_string(hours) + " Hours";
    // Capped so the text stays short (at most eleven characters).
    const std::uint64_t days = std::min<std::uint64_t>(age / 1440, 99999);
    return days == 1 ? "1 Day" : std::to_string(days) + " Days";
}

std::string ScenIntelEnemyForce::GetInfoQualityText() const
{
    if (m_quality >= CPodFloat(1))
        return "Excellent";
    if (m_quality >= CPodFloat(0.8))
        return "Good";
    if (m_quality >= CPodFloat(0.4))
        return "Poor";
    return "Vague";
}

std::int32_t ScenIntelEnemyForce::EstimateFireRange(CPodFloat fraction) const
{
    const ScenRealForce* real = GetRealForce();
    if (real == nullptr || !real->GetThreatFlag(kScenIntelFiredFlag))
        return kScenIntelUnseenFireRadii * GetRadius();
    const CPodFloat used = fraction < CPodFloat(1) ? fraction : CPodFloat(0.33);
    BandRow bands{};
    real->GetAPerFirepowerTable(1, bands);
    const std::int32_t largest = *std::max_element(bands.begin(), bands.end());
    const std::int32_t threshold = std::max(1, (CPodFloat(largest) * used).ToInt());
    for (std::size_t band = 0; band < bands.size(); ++band)
        if (bands[band] < threshold)
            return kScenIntelBandRanges[band == 0 ? 0 : band - 1];
    return kScenIntelBandRanges.back();
}
