#pragma once

#include "events/ScenWeatherConditions.h"
#include "pod/CPodStorable.h"

#include <array>
#include <cstdint>

// One day of weather: 24 hour records with the day's sun hours, temperature
// range, moon phase, pattern and ground type. Stored inside its region.
class ScenDailyWeather final : public CPodStorable
{
public:
    static constexpr int kHourCount = 24;

    static constexpr std::int32_t kPatternClear = 0;
    static constexpr std::int32_t kPatternRain = 1;
    static constexpr std::int32_t kPatternFog = 2;
    static constexpr std::int32_t kPatternLateRain = 3;
    static constexpr std::int32_t kPatternSnow = 4;
    static constexpr std::int32_t kPatternCount = 5;

    static constexpr std::int32_t kMoonPhaseCount = 8;

    // The smallest stored form: two bytes and 24 hours of four bytes and three
    // int32 each (the oldest layout).
    static constexpr std::int64_t kMinStoredSize = 2 + kHourCount * (4 + 3 * 4);

    // Sunrise 6, sunset 20, 12 to 20 degrees; every hour takes its light type
    // and sun state from the sun hours and the rest from ResetHour.
    ScenDailyWeather();
    ScenDailyWeather(const ScenDailyWeather&) = default;
    ScenDailyWeather& operator=(const ScenDailyWeather&) = default;
    ~ScenDailyWeather() = default;

    void Serialize(CPodArchive& archive) override;

    std::int32_t GetMoonPhase() const noexcept { return m_moonPhase; }
    void SetMoonPhase(std::int32_t phase) noexcept { m_moonPhase = phase; }
    std::int32_t GetPattern() const noexcept { return m_pattern; }
    // Stores the pattern and rewrites every hour's base type from it; only the
    // fog pattern draws (once, for its clear spell).
    void SetPattern(std::int32_t pattern);
    // Takes each hour's base type from the previous day; nothing else changes.
    void CopyBaseTypes(const ScenDailyWeather& previous);

    std::int32_t GetSunriseHour() const noexcept { return m_sunriseHour; }
    std::int32_t GetSunsetHour() const noexcept { return m_sunsetHour; }
    void SetSunHours(std::int32_t sunrise, std::int32_t sunset) noexcept;
    std::int32_t GetMinTemperature() const noexcept { return m_minTemperature; }
    std::int32_t GetMaxTemperature() const noexcept { return m_maxTemperature; }
    void SetTemperatures(std::int32_t minimum, std::int32_t maximum) noexcept;
    std::int32_t GetGroundType() const noexcept { return m_groundType; }
    void SetGroundType(std::int32_t ground) noexcept { m_groundType = ground; }

    // Hour 0 to 23; the caller keeps the index in range.
    const ScenWeatherConditions& GetHour(int hour) const { return m_hours[static_cast<std::size_t>(hour)]; }
    ScenWeatherConditions& GetHour(int hour) { return m_hours[static_cast<std::size_t>(hour)]; }

    // Sets every hour's sun state and light type from the day's sun hours.
    void ApplySunHours();

    // The first hour in Dawn whose previous hour (none for hour 0) has no sun;
    // -1 when there is none.
    int GetDawnHour() const;
    // The first hour without sun whose previous hour is Dusk; 0 when there is
    // none (a day whose hour 23 is Dusk included).
    int GetNightfallHour() const;
    // 0 to 23 when the record is one of this day's own hours, else -1.
    int GetHourIndex(const ScenWeatherConditions* record) const;

    // The sun state and light type of hour h of a day with the given sun hours.
    static std::int32_t SunStateOf(int hour, std::int32_t sunrise, std::int32_t sunset);
    static std::int32_t LightTypeOf(int hour, std::int32_t sunrise, std::int32_t sunset);

private:
    // The values of a new day that do not come from the sun.
    void ResetHour(ScenWeatherConditions& hour) const;

    std::int32_t m_moonPhase = 0;
    std::int32_t m_pattern = kPatternClear;
    std::array<ScenWeatherConditions, kHourCount> m_hours{};
    std::int32_t m_sunriseHour = 6;
    std::int32_t m_sunsetHour = 20;
    std::int32_t m_minTemperature = 12;
    std::int32_t m_maxTemperature = 20;
    std::int32_t m_groundType = ScenWeatherConditions::kGroundNormal;
};
