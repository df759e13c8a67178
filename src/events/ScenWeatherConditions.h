#pragma once

#include <cstdint>

class CPodArchive;

// The weather of one hour: nine whole numbers, copied by value. Movement,
// line of sight, planning and the weather display all read it.
struct ScenWeatherConditions
{
    // Light type: the part of the day that shapes the temperature curve.
    static constexpr std::int32_t kLightNightMorning = 0;
    static constexpr std::int32_t kLightDayMorning = 1;
    static constexpr std::int32_t kLightAfternoon = 2;
    static constexpr std::int32_t kLightEvening = 3;
    static constexpr std::int32_t kLightTypeCount = 4;

    static constexpr std::int32_t kBaseClear = 0;
    static constexpr std::int32_t kBaseRain = 1;
    static constexpr std::int32_t kBaseFog = 2;
    static constexpr std::int32_t kBaseSnow = 3;
    static constexpr std::int32_t kBaseTypeCount = 4;

    static constexpr std::int32_t kStrengthCount = 4;

    static constexpr std::int32_t kGroundNormal = 0;
    static constexpr std::int32_t kGroundMud = 1;
    static constexpr std::int32_t kGroundQuagmire = 2;
    static constexpr std::int32_t kGroundSnow = 3;
    static constexpr std::int32_t kGroundIce = 4;
    static constexpr std::int32_t kGroundTypeCount = 5;

    static constexpr std::int32_t kWindWest = 2;
    static constexpr std::int32_t kWindDirectionCount = 8;

    static constexpr std::int32_t kSunNone = 0;
    static constexpr std::int32_t kSunSunrise = 1;
    static constexpr std::int32_t kSunDawn = 2;
    static constexpr std::int32_t kSunHigh = 3;
    static constexpr std::int32_t kSunDusk = 4;
    static constexpr std::int32_t kSunSunset = 5;
    static constexpr std::int32_t kSunStateCount = 6;

    std::int32_t lightType = kLightDayMorning;
    std::int32_t baseType = kBaseClear;
    std::int32_t strength = 0;
    std::int32_t temperature = 15;
    std::int32_t groundType = kGroundNormal;
    std::int32_t windDirection = 3;
    std::int32_t windStrength = 10;
    std::int32_t seaState = 1;
    std::int32_t sunState = kSunHigh;

    friend bool operator==(const ScenWeatherConditions&, const ScenWeatherConditions&) = default;

    // Inside its day's record: the enumerations as bytes, the numbers as
    // int32; light type and sun state only from the version that added them.
    // Loading puts every enumeration that is out of range back to its default,
    // since each one indexes a table somewhere.
    void Serialize(CPodArchive& archive);

    // Puts each enumeration outside its range back to its default; true when
    // one was out of range.
    bool RangeCheck();
};
