/*
 * Counts the calendar days a scenario touches.
 */
#include "events/ScenWeatherHost.h"

std::int32_t ScenWeatherHost::GetDayCount() const
{
    const FPDateTime end = GetEndTime();
    const FPDateTime start = GetStartTime();
    if (!end.IsSet() || !start.IsSet() || end < start)
        return 0;
    // From day 1 18:00 to day 2 06:00 is 1800 minutes past midnight: 1 + 1 = 2 days.
    const std::uint32_t firstMidnight = start.GetMinutes() - start.GetMinutes() % 1440U;
    return static_cast<std::int32_t>((end.GetMinutes() - firstMidnight) / 1440U + 1U);
}
