#pragma once

// A game for the weather tests: settable times, name, editor flag and map.

#include "events/ScenWeatherHost.h"
#include "foundation/FPDateTime.h"

#include <cstdint>
#include <string>

class Map;

// Minutes of 00:00 on the given day of June 1944 (1 June 1944 is day 14762 of
// the epoch of 1 January 1904).
constexpr std::uint32_t WeatherJuneMinutes(int day, int hour = 0, int minute = 0)
{
    return static_cast<std::uint32_t>((14762 + day - 1) * 1440 + hour * 60 + minute);
}

class WeatherTestHost final : public ScenWeatherHost
{
public:
    FPDateTime GetStartTime() const override { return start; }
    FPDateTime GetEndTime() const override { return end; }
    FPDateTime GetCurrentTime() const override { return now; }
    std::string GetScenarioName() const override { return name; }
    bool IsEditorDocument() const override { return editor; }
    const Map* GetMap() const override { return map; }

    FPDateTime start = FPDateTime::FromMinutes(WeatherJuneMinutes(6, 6));
    FPDateTime end = FPDateTime::FromMinutes(WeatherJuneMinutes(9));
    FPDateTime now = FPDateTime::FromMinutes(WeatherJuneMinutes(6, 6));
    std::string name = "Test";
    bool editor = false;
    const Map* map = nullptr;
};
