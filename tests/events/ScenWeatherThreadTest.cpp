#include "WeatherTestHost.h"

#include "events/ScenWeatherRegion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using W = ScenWeatherConditions;

// Every hour record carries its own number in three fields, so a reader that
// saw half of one hour and half of another would find them different.
CPodVector<ScenDailyWeather> SelfCheckingDays()
{
    CPodVector<ScenDailyWeather> days(3);
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < 24; ++h) {
            W& w = days[static_cast<std::size_t>(d)].GetHour(h);
            w.temperature = d * 24 + h;
            w.windStrength = d * 24 + h;
            w.seaState = d * 24 + h;
        }
    return days;
}

TEST(ScenWeatherThreadTest, TheInterfaceReadsTheCurrentWeatherWhileTheSimulationMovesIt)
{
    WeatherTestHost host;
    host.start = FPDateTime::FromMinutes(WeatherJuneMinutes(6));
    host.now = host.start;
    ScenWeatherRegion region;
    region.SetHost(&host);
    region.SetDays(SelfCheckingDays());

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    // The interface thread: copies the current weather and its moon phase.
    std::thread reader([&] {
        while (!done.load()) {
            W w;
            region.GetCurrentWeather(w);
            if (w.temperature != w.windStrength || w.temperature != w.seaState)
                torn.fetch_add(1);
            (void)region.GetCurrentMoonPhase();
            (void)region.GetCurrentGroundType();
            reads.fetch_add(1);
        }
    });

    // The simulation thread, once the reader runs: the hourly moves, and
    // new days that make the reader choose the current hour itself.
    while (reads.load() == 0)
        std::this_thread::yield();
    for (int round = 0; round < 200; ++round) {
        for (int hour = 0; hour < 72; ++hour)
            region.SetCurrentWeather(host.start + FPDuration(hour * 60));
        if (round % 20 == 0)
            region.SetDays(SelfCheckingDays());
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
} // namespace
