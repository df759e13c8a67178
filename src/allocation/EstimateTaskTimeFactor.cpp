/*
 * Supplies two independent multipliers: one from the commander and the state of a group, the other
 * from the scenario's present weather. Each multiplies several partial factors and clamps only the
 * finished product, so that no combination can run away.
 */
#include "allocation/EstimateTaskTimeFactor.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"

#include <array>
#include <cstdint>

namespace
{
// Weather codes outside these tables leave the hardship as it is.
constexpr std::array<CPodFloat, 5> kHardshipGroundHardship{CPodFloat(1.0), CPodFloat(1.33), CPodFloat(1.75),
                                                           CPodFloat(1.5), CPodFloat(1.5)};
constexpr std::array<CPodFloat, 4> kHardshipBaseHardship{CPodFloat(1.0), CPodFloat(1.33), CPodFloat(1.2),
                                                         CPodFloat(1.5)};
constexpr std::array<CPodFloat, 4> kHardshipStrengthHardship{CPodFloat(1.0), CPodFloat(1.1), CPodFloat(1.25),
                                                             CPodFloat(1.5)};

// The code is checked while still signed, because a negative one cast to an index would become
// huge and read far outside the table.
template <std::size_t N>
CPodFloat HardshipFromTable(const std::array<CPodFloat, N>& table, std::int32_t code)
{
    if (code < 0 || code >= static_cast<std::int32_t>(N))
        return CPodFloat(1);
    return table[static_cast<std::size_t>(code)];
}

// The steps run from coldest to warmest and the first match wins, so their order matters. Bounds
// are inclusive: -10 gives 1.4 and -9 gives 1.3.
CPodFloat HardshipTemperatureHardship(std::int32_t t)
{
    if (t <= -20)
        return CPodFloat(1.5);
    if (t <= -10)
        return CPodFloat(1.4);
    if (t <= 0)
        return CPodFloat(1.3);
    if (t <= 5)
        return CPodFloat(1.2);
    if (t <= 10)
        return CPodFloat(1.1);
    return CPodFloat(1);
}

// The day's lowest temperature uses the same bounds as the current one but weighs more: -5 gives
// 2.0 here and 1.3 there.
CPodFloat HardshipDayMinimumHardship(std::int32_t m)
{
    if (m <= -20)
        return CPodFloat(3.0);
    if (m <= -10)
        return CPodFloat(2.5);
    if (m <= 0)
        return CPodFloat(2.0);
    if (m <= 5)
        return CPodFloat(1.5);
    if (m <= 10)
        return CPodFloat(1.25);
    return CPodFloat(1);
}
} // namespace

// A force without a commander is given the neutral rating. Fatigue is the only input passed with a
// last argument of 0, where the factor climbs from the first bound to the second as the value
// rises.
CPodFloat EstimateTaskTimeFactor(const ScenRealForce& force, const ScenForceGroupValues& values)
{
    const ScenCommander* commander = force.GetCommander();
    const CPodFloat determination =
        commander != nullptr ? commander->GetDetermination() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat a = CPodFloatLerp(determination, CPodFloat(0.8), CPodFloat(1.2), 1);
    const CPodFloat b = CPodFloatLerp(values.training, CPodFloat(0.8), CPodFloat(1.2), 1);
    const CPodFloat c = CPodFloatLerp(values.fatigue, CPodFloat(0.75), CPodFloat(2.0), 0);
    const CPodFloat d = CPodFloatLerp(values.cohesion, CPodFloat(0.8), CPodFloat(1.2), 1);
    const CPodFloat e = CPodFloatLerp(values.morale, CPodFloat(0.8), CPodFloat(1.2), 1);
    CPodFloat factor = a * b * c * d * e;
    // The five ranges multiplied out would span about 0.31 to 4.15, so the clamp does take effect
    // for very good and very poor groups.
    Clamp(CPodFloat(0.75), factor, CPodFloat(2.0));
    return factor;
}

// Example: ground 1.33, base 1.33, strength 1.1 and a temperature of 3 degrees at 1.2 multiply to
// about 2.33. A day minimum of -2 doubles that to about 4.67, which the clamp brings down to 3.
CPodFloat EstimateWeatherHardshipFactor()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
    if (region == nullptr)
        return CPodFloat(1);
    ScenWeatherConditions weather;
    region->GetCurrentWeather(weather);
    // Clear weather over normal ground ends here with 1, so temperature and strength count only
    // when the sky or the ground is already adverse.
    if (weather.baseType == ScenWeatherConditions::kBaseClear &&
        weather.groundType == ScenWeatherConditions::kGroundNormal)
        return CPodFloat(1);
    CPodFloat factor = HardshipFromTable(kHardshipGroundHardship, weather.groundType);
    factor *= HardshipFromTable(kHardshipBaseHardship, weather.baseType);
    factor *= HardshipFromTable(kHardshipStrengthHardship, weather.strength);
    factor *= HardshipTemperatureHardship(weather.temperature);
    // A region can only have come from a scenario, so the scenario pointer is not null here.
    // Without weather for the day, its minimum is left out.
    if (const ScenDailyWeather* day = region->GetDayWeather(scenario->GetCurrentTime()))
        factor *= HardshipDayMinimumHardship(day->GetMinTemperature());
    Clamp(CPodFloat(1.0), factor, CPodFloat(3.0));
    return factor;
}
