#include "mapview/GameTimeText.h"

#include "scenario/ScenScenario.h"

#include <cstdio>

namespace
{
constexpr std::uint32_t kMinutesPerDay = 24 * 60;
}

std::string GameTimeText::Format(FPDateTime time, FPDateTime start)
{
    if (!time.IsSet() || !start.IsSet())
        return {};
    const std::uint32_t midnight = start.GetMinutes() - start.GetMinutes() % kMinutesPerDay;
    if (time.GetMinutes() < midnight)
        return {};
    const std::uint32_t since = time.GetMinutes() - midnight;
    const std::uint32_t ofDay = time.GetMinutes() % kMinutesPerDay;
    char text[48];
    std::snprintf(text, sizeof text, "D%u, %02u:%02u", since / kMinutesPerDay + 1, ofDay / 60, ofDay % 60);
    return text;
}

std::string GameTimeText::Format(FPDateTime time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? Format(time, scenario->GetStartTime()) : std::string();
}
