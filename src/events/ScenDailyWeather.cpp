/*
 * Holds one day's weather as hourly records, along with the day-wide values they are built from.
 * The constructor resets the hours and then derives sun state and light from the sun hours, while
 * SetPattern fills in the base types. The late rain pattern reads the light types, so after a
 * change of sun hours ApplySunHours must run before SetPattern. The dawn and nightfall searches
 * also read the stored hourly states, not the sun hours themselves.
 */
#include "events/ScenDailyWeather.h"

#include "scenario/ScenVersions.h"
#include "foundation/Random.h"
#include "pod/CPodArchive.h"

namespace
{
// A clear spell inside a fog day, first and last hour inclusive.
struct DailyWeatherFogSpell
{
    // Highest draw that still picks this spell. The rows must stay in ascending order, because the
    // first match wins.
    CPodFloat upTo;
    int first;
    int last;
};

// A draw of 0.3 passes over the first two rows and clears hours 12 to 13. A draw above 0.9 matches
// no row and leaves SetPattern its own 10 to 14.
constexpr DailyWeatherFogSpell kDailyWeatherFogSpells[] = {
    {CPodFloat(0.1), 1, 0}, // none: an empty range
    {CPodFloat(0.2), 12, 12},
    {CPodFloat(0.4), 12, 13},
    {CPodFloat(0.75), 11, 13},
    {CPodFloat(0.9), 11, 14},
};
} // namespace

ScenDailyWeather::ScenDailyWeather()
{
    for (ScenWeatherConditions& hour : m_hours)
        ResetHour(hour);
    ApplySunHours();
}

void ScenDailyWeather::ResetHour(ScenWeatherConditions& hour) const
{
    hour.baseType = ScenWeatherConditions::kBaseClear;
    hour.strength = 0;
    // Takes the minimum as it stands now; a later SetTemperatures does not reach hours already
    // reset.
    hour.temperature = m_minTemperature;
    hour.groundType = ScenWeatherConditions::kGroundNormal;
    hour.windDirection = ScenWeatherConditions::kWindWest;
    hour.windStrength = 0;
    hour.seaState = 0;
}

void ScenDailyWeather::Serialize(CPodArchive& archive)
{
    archive.SerializeIntAsByte(m_moonPhase);
    archive.SerializeIntAsByte(m_pattern);
    for (ScenWeatherConditions& hour : m_hours)
        hour.Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    // Files from before this version lack the four values, so the members keep what they held. The
    // order of the fields here is the file's layout.
    if (version >= ScenVersions::kScenVersionWeatherDayHours) {
        archive.SerializeInt32(m_sunriseHour);
        archive.SerializeInt32(m_sunsetHour);
        archive.SerializeInt32(m_minTemperature);
        archive.SerializeInt32(m_maxTemperature);
    }
    if (version >= ScenVersions::kScenVersionWeatherDayGround)
        archive.SerializeIntAsByte(m_groundType);
    if (archive.IsLoading()) {
        // A byte from the file indexes the light table (moon phase) and the
        // ground table; anything out of range reads as a new day's value.
        if (m_moonPhase < 0 || m_moonPhase >= kMoonPhaseCount)
            m_moonPhase = 0;
        if (m_pattern < 0 || m_pattern >= kPatternCount)
            m_pattern = kPatternClear;
        if (m_groundType < 0 || m_groundType >= ScenWeatherConditions::kGroundTypeCount)
            m_groundType = ScenWeatherConditions::kGroundNormal;
    }
}

void ScenDailyWeather::SetPattern(std::int32_t pattern)
{
    m_pattern = pattern;
    switch (pattern) {
    case kPatternRain:
        for (ScenWeatherConditions& hour : m_hours)
            hour.baseType = ScenWeatherConditions::kBaseRain;
        break;
    case kPatternFog: {
        const CPodFloat draw = Random();
        int first = 10;
        int last = 14;
        for (const DailyWeatherFogSpell& spell : kDailyWeatherFogSpells)
            if (draw <= spell.upTo) {
                first = spell.first;
                last = spell.last;
                break;
            }
        // The empty row gives first 1 and last 0; no hour can pass both tests, and the fog lasts
        // all day.
        for (int h = 0; h < kHourCount; ++h)
            GetHour(h).baseType = h >= first && h <= last ? ScenWeatherConditions::kBaseClear
                                                          : ScenWeatherConditions::kBaseFog;
        break;
    }
    // Depends on light types already derived from the current sun hours. With sunrise 6 and sunset
    // 18, hour 12 still counts as morning and the rain begins at 13.
    case kPatternLateRain:
        // Clear until noon, rain from the afternoon on through the night.
        for (ScenWeatherConditions& hour : m_hours)
            hour.baseType = hour.lightType == ScenWeatherConditions::kLightAfternoon ||
                                    hour.lightType == ScenWeatherConditions::kLightEvening
                                ? ScenWeatherConditions::kBaseRain
                                : ScenWeatherConditions::kBaseClear;
        break;
    case kPatternSnow:
        for (ScenWeatherConditions& hour : m_hours)
            hour.baseType = ScenWeatherConditions::kBaseSnow;
        break;
    // Takes kPatternClear and also a value without a case of its own; m_pattern still keeps the
    // number passed in.
    default:
        for (ScenWeatherConditions& hour : m_hours)
            hour.baseType = ScenWeatherConditions::kBaseClear;
        break;
    }
}

void ScenDailyWeather::CopyBaseTypes(const ScenDailyWeather& previous)
{
    // Only the base types are taken over. m_pattern stays as it was, so it need not describe the
    // copied hours.
    for (int h = 0; h < kHourCount; ++h)
        GetHour(h).baseType = previous.GetHour(h).baseType;
}

void ScenDailyWeather::SetSunHours(std::int32_t sunrise, std::int32_t sunset) noexcept
{
    // The hourly sun states and light types stay as they were until ApplySunHours is called.
    m_sunriseHour = sunrise;
    m_sunsetHour = sunset;
}

void ScenDailyWeather::SetTemperatures(std::int32_t minimum, std::int32_t maximum) noexcept
{
    m_minTemperature = minimum;
    m_maxTemperature = maximum;
}

void ScenDailyWeather::ApplySunHours()
{
    for (int h = 0; h < kHourCount; ++h) {
        GetHour(h).sunState = SunStateOf(h, m_sunriseHour, m_sunsetHour);
        GetHour(h).lightType = LightTypeOf(h, m_sunriseHour, m_sunsetHour);
    }
}

// Compared in 64 bits: the sun hours come from files and may be any int32.
std::int32_t ScenDailyWeather::SunStateOf(int hour, std::int32_t sunrise, std::int32_t sunset)
{
    const std::int64_t h = hour;
    const std::int64_t r = sunrise;
    const std::int64_t s = sunset;
    // The tests climb through the day, each relying on the earlier ones having failed. With
    // sunrise 6 and sunset 18, hour 5 is dawn, 6 sunrise, 7 to 17 high sun, 18 sunset and 19 dusk;
    // the other hours have no sun.
    if (h < r - 1)
        return ScenWeatherConditions::kSunNone;
    if (h == r - 1)
        return ScenWeatherConditions::kSunDawn;
    if (h == r)
        return ScenWeatherConditions::kSunSunrise;
    if (h < s)
        return ScenWeatherConditions::kSunHigh;
    if (h == s)
        return ScenWeatherConditions::kSunSunset;
    if (h == s + 1)
        return ScenWeatherConditions::kSunDusk;
    return ScenWeatherConditions::kSunNone;
}

std::int32_t ScenDailyWeather::LightTypeOf(int hour, std::int32_t sunrise, std::int32_t sunset)
{
    const std::int64_t h = hour;
    // With sunrise 6 and sunset 18, hours 0 to 4 are night, 5 to 12 morning, 13 to 19 afternoon
    // and later ones evening. Dawn and dusk thus count as day.
    if (h < std::int64_t{sunrise} - 1)
        return ScenWeatherConditions::kLightNightMorning;
    if (h <= 12)
        return ScenWeatherConditions::kLightDayMorning;
    if (h <= std::int64_t{sunset} + 1)
        return ScenWeatherConditions::kLightAfternoon;
    return ScenWeatherConditions::kLightEvening;
}

int ScenDailyWeather::GetDawnHour() const
{
    // Starting from no sun lets a dawn at hour 0 count, as with sunrise 1. Sunrise 0 leaves no
    // dawn hour in the day, and the result is -1.
    std::int32_t previous = ScenWeatherConditions::kSunNone;
    for (int h = 0; h < kHourCount; ++h) {
        const std::int32_t state = GetHour(h).sunState;
        if (state == ScenWeatherConditions::kSunDawn && previous == ScenWeatherConditions::kSunNone)
            return h;
        previous = state;
    }
    return -1;
}

int ScenDailyWeather::GetNightfallHour() const
{
    // Begins at 1 because it looks back an hour. Sunset 18 puts dusk at 19 and nightfall at 20. If
    // dusk is missing or falls in the last hour, nothing matches and the result is 0.
    for (int h = 1; h < kHourCount; ++h)
        if (GetHour(h).sunState == ScenWeatherConditions::kSunNone &&
            GetHour(h - 1).sunState == ScenWeatherConditions::kSunDusk)
            return h;
    return 0;
}

int ScenDailyWeather::GetHourIndex(const ScenWeatherConditions* record) const
{
    // Compares addresses, not contents: a copy of an hour's record, or a null pointer, gives -1.
    for (int h = 0; h < kHourCount; ++h)
        if (record == &GetHour(h))
            return h;
    return -1;
}
