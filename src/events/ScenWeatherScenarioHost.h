#pragma once

#include "events/ScenWeatherHost.h"

// The current scenario as the game of every weather region that was given no
// other: its times, day count, name and map. Without a current scenario it
// answers as a region without a game.
class ScenWeatherScenarioHost final : public ScenWeatherHost
{
public:
    FPDateTime GetStartTime() const override;
    FPDateTime GetEndTime() const override;
    FPDateTime GetCurrentTime() const override;
    std::int32_t GetDayCount() const override;
    std::string GetScenarioName() const override;
    const Map* GetMap() const override;
};
