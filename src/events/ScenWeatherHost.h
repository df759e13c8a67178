#pragma once

#include "foundation/FPDateTime.h"

#include <cstdint>
#include <string>

class Map;

// What a weather region asks of the game it belongs to: the scenario's times,
// its name, its map and whether the document is an editor. The scenario
// implements it; each answer here is what a region without a game assumes.
class ScenWeatherHost
{
public:
    virtual ~ScenWeatherHost() = default;

    virtual FPDateTime GetStartTime() const { return FPZeroDateTime; }
    // Unset: no end, so no time is moved back to it.
    virtual FPDateTime GetEndTime() const { return FPDateTime(); }
    virtual FPDateTime GetCurrentTime() const { return GetStartTime(); }
    // The midnights from the start date's midnight up to the end time; 0
    // without an end time.
    virtual std::int32_t GetDayCount() const;
    virtual std::string GetScenarioName() const { return {}; }
    virtual bool IsEditorDocument() const { return false; }
    // The map whose light and weather factors the movement factor reads; null
    // means no reduction by light or weather.
    virtual const Map* GetMap() const { return nullptr; }
};
