// Reads arbitrary bytes as the stored form of a weather region or of one day
// of weather, at a data version taken from the bytes, then asks the loaded
// record every question the game asks of the weather and generates its days.
// No read may leave the data, no enumeration may index outside a table and
// no query may run away, whatever the bytes hold.

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherHost.h"
#include "events/ScenWeatherRegion.h"
#include "foundation/Random.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Serves reads from borrowed bytes that must outlive the archive. A read past the end is filled up
// with zeros and marks the archive failed, which the caller learns from HasFailed().
class WeatherFuzzArchive final : public CPodArchive
{
public:
    WeatherFuzzArchive(const std::uint8_t* data, std::size_t size, std::int32_t version)
        : CPodArchive(false), m_data(data), m_size(size), m_version(version)
    {
    }

    std::int32_t GetVersion() const override { return m_version; }
    // Transfer advances m_position only by what it took, so it stays within m_size and this
    // unsigned subtraction cannot wrap.
    std::int64_t GetRemainingBytes() const override { return static_cast<std::int64_t>(m_size - m_position); }
    void Transfer(void* bytes, std::int32_t count) override
    {
        const auto wanted = static_cast<std::size_t>(count);
        // Comparing with the bytes left avoids a sum of position and count that could overflow.
        // With 10 bytes, position 8 and a count of 4, two bytes are copied, two are zeroed, the
        // position stops at 10 and the archive is failed.
        const std::size_t taken = wanted < m_size - m_position ? wanted : m_size - m_position;
        if (taken > 0)
            std::memcpy(bytes, m_data + m_position, taken);
        m_position += taken;
        if (taken < wanted) {
            std::memset(static_cast<std::uint8_t*>(bytes) + taken, 0, wanted - taken);
            SetFailed();
        }
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::int32_t m_version;
};

// Gives the region a scenario span with the clock standing at its start. Both fields are set
// before the region gets the host.
class WeatherFuzzHost final : public ScenWeatherHost
{
public:
    FPDateTime GetStartTime() const override { return start; }
    FPDateTime GetEndTime() const override { return end; }
    FPDateTime GetCurrentTime() const override { return start; }

    FPDateTime start;
    FPDateTime end;
};

void AskDay(const ScenDailyWeather& day)
{
    (void)day.GetDawnHour();
    (void)day.GetNightfallHour();
    for (int h = 0; h < ScenDailyWeather::kHourCount; ++h) {
        const ScenWeatherConditions& w = day.GetHour(h);
        (void)ScenWeatherRegion::GetLightCondition(w, day.GetMoonPhase());
        (void)ScenWeatherRegion::GetVisibilityLevel(w);
    }
}

void AskRegion(ScenWeatherRegion& region, WeatherFuzzHost& host)
{
    // In minutes: the start, a time within the first hour, three days and 17 minutes on, the end,
    // one minute past it, and two times that do not depend on the scenario.
    const FPDateTime times[] = {host.start,
                                host.start + FPDuration(59),
                                host.start + FPDuration(1440 * 3 + 17),
                                host.end,
                                host.end + FPDuration(1),
                                FPZeroDateTime,
                                FPDateTime()};
    for (const FPDateTime& t : times) {
        ScenWeatherConditions w;
        region.GetWeatherAt(t, w);
        (void)region.GetMoonPhaseAt(t);
        (void)region.GetDayWeather(t);
        (void)region.GetDawnTime(t);
        (void)region.GetSunsetTime(t);
        (void)region.GetNextDawnTime(t);
        (void)region.GetNextNightfallTime(t);
        (void)region.IsDarkAt(t);
        (void)region.IsDuskOrSunsetAt(t);
        // Runs from one below the first movement type to one past the last, so both edges of the
        // range are tried.
        for (int movement = -1; movement <= ScenWeatherRegion::kMovementTypeCount; ++movement)
            (void)region.GetMovementFactor(movement, w);
        region.SetCurrentWeather(t);
        region.GetCurrentWeather(w);
        (void)region.GetCurrentGroundType();
    }
    (void)region.GetAverageMovementFactor(1, host.start, host.end);
    (void)region.GetAverageMovementFactor(4, host.start, host.start + FPDuration(1440 * 40));
    for (const ScenDailyWeather& day : region.GetDays())
        AskDay(day);
    // Comes last so that the questions above meet the temperatures as loaded or generated, before
    // the repair.
    region.RepairTemperatures();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // Byte 0 picks the record, bytes 1-2 the data version, byte 3 the
    // weather setting and the length of the scenario.
    const bool wholeRegion = (data[0] & 1) != 0;
    // Gives versions 60 to 199: bytes 0x2C and 0x01 make 300, 300 % 140 is 20, so the version is
    // 80.
    const std::int32_t version = 60 + (data[1] | (data[2] << 8)) % 140;
    // The setting runs from -1 to 4 and the days from 1 to 43; a byte of 20 gives setting 1 and 4
    // days.
    const std::int32_t setting = data[3] % 6 - 1;
    const std::int32_t days = data[3] / 6 + 1;
    WeatherFuzzArchive archive(data + 4, size - 4, version);
    SeedRandom(data[3]);
    try {
        if (!wholeRegion) {
            ScenDailyWeather day;
            day.Serialize(archive);
            if (!archive.HasFailed())
                AskDay(day);
            return 0;
        }
        // Declared before the region so that it is destroyed after it, as the region is handed its
        // address.
        WeatherFuzzHost host;
        host.start = FPDateTime::FromMinutes(21258000U + data[0] * 37U);
        // At most 255 minutes come off at least 1440, so the end stays at least 1185 minutes after
        // the start.
        host.end = host.start + FPDuration(days * 1440 - data[0]);
        ScenWeatherRegion region;
        region.SetHost(&host);
        region.Serialize(archive);
        if (archive.HasFailed())
            return 0;
        AskRegion(region, host);
        region.GenerateDays(setting);
        AskRegion(region, host);
    } catch (const CPodBadDataException&) {
    }
    return 0;
}
