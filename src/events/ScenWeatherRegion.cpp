/*
 * Generates and stores the weather of one region and answers questions about it. GenerateDays
 * works through m_days in a fixed order: sun hours, moon phases, day patterns, then hourly values
 * that build on them. SetCurrentWeather finds the record of a time and copies it to m_current,
 * which GetCurrentWeather hands out; questions about other times read the day records directly.
 * m_currentLock guards the current copy and is not recursive, so the helpers called while it is
 * held take no lock themselves. The movement factors at the end combine light, visibility and
 * ground.
 */
#include "events/ScenWeatherRegion.h"

#include "events/ScenWeatherHost.h"
#include "events/ScenWeatherScenarioHost.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenVersions.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>
#include <limits>

namespace
{
// Registers the class during static initialisation. The class table must hold this id, since the
// result of Find is used at once.
const CPodClassImp<ScenWeatherRegion, CPodFactoryImp<ScenWeatherRegion>> s_weatherRegionClass(
    ScenClassId::Find(ScenClassId::kScenWeatherRegion)->parentId, *CPodClassRegistry::Get());

// The game of a region given no other: the current scenario.
const ScenWeatherScenarioHost s_weatherRegionScenarioHost;

constexpr std::uint32_t kWeatherMinutesPerDay = 1440;
constexpr std::uint32_t kWeatherMinutesPerHour = 60;

using WeatherRow = std::array<CPodFloat, ScenWeatherRegion::kWeightColumnCount>;

// Change probability and bounds of a continued strength, by current base type
// (rows) and previous base type (the four q columns).
struct WeatherContinueRule
{
    std::int32_t lo;
    std::int32_t hi;
    std::array<CPodFloat, ScenWeatherConditions::kBaseTypeCount> q;
};

constexpr std::array<WeatherContinueRule, ScenWeatherConditions::kBaseTypeCount> kWeatherContinueRules{{
    {0, 1, {CPodFloat(0.1), CPodFloat(0.2), CPodFloat(0.15), CPodFloat(0.25)}},
    {1, 3, {CPodFloat(0.2), CPodFloat(0.25), CPodFloat(0.3), CPodFloat(0.4)}},
    {0, 3, {CPodFloat(0.1), CPodFloat(0.2), CPodFloat(0.2), CPodFloat(0.25)}},
    {1, 3, {CPodFloat(0.2), CPodFloat(0.4), CPodFloat(0.3), CPodFloat(0.3)}},
}};

// What NextStrength does for (current base, previous base): a fixed strength,
// an onset draw or a continued strength.
constexpr int kWeatherOnset = -2;
// Both markers lie below -1, so they can be confused neither with a strength of 0 to 3 nor with
// the -1 that stands for an unknown base type.
constexpr int kWeatherContinue = -3;
// The row is the hour's own base type, the column that of the hour before. Rain after clear skies
// draws an onset, rain after snow carries the strength on, fog after rain starts at 2, and clear
// skies after anything else start at 1.
constexpr std::array<std::array<int, 4>, 4> kWeatherStrengthRules{{
    {kWeatherContinue, 1, 1, 1},
    {kWeatherOnset, kWeatherContinue, 0, kWeatherContinue},
    {1, 2, kWeatherContinue, 2},
    {kWeatherOnset, kWeatherContinue, 0, kWeatherContinue},
}};

// The whole part of 5 * log10(k) for k = 1 to 101 steps up at these k; the
// steps lie far from any rounding question, so whole numbers give the same
// answers as the single-precision logarithm.
constexpr std::array<int, 10> kWeatherWindSteps{2, 3, 4, 7, 10, 16, 26, 40, 64, 100};

bool WeatherIsBase(std::int32_t base)
{
    return base >= 0 && base < ScenWeatherConditions::kBaseTypeCount;
}

// The sum is made in 64 bits, so a temperature at the limit of its type stays there instead of
// overflowing.
std::int32_t WeatherAddClamped(std::int32_t value, std::int32_t delta)
{
    const std::int64_t sum = std::int64_t{value} + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Here a is the base type of the hour, b that of the hour before and c the strength before. Both
// base types index the tables unchecked, so they must have passed WeatherIsBase, as
// WeatherNextStrength sees to.
std::int32_t WeatherContinue(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t setting)
{
    const WeatherContinueRule& rule = kWeatherContinueRules[static_cast<std::size_t>(a)];
    CPodFloat q = rule.q[static_cast<std::size_t>(b)];
    std::int32_t lo = rule.lo;
    std::int32_t hi = rule.hi;
    // Historical weather is steadier while the base type lasts: other kinds change with a chance
    // of 0.1 and fog keeps at least strength 1. For clear skies hi = 0 pins the result to 0 even
    // if a draw of exactly 0 passes the <= test below.
    if (setting == ScenWeatherRegion::kSettingHistorical && a == b) {
        switch (a) {
        case ScenWeatherConditions::kBaseClear:
            q = CPodFloat();
            hi = 0;
            break;
        case ScenWeatherConditions::kBaseFog:
            q = CPodFloat(0.1);
            lo = 1;
            break;
        default:
            q = CPodFloat(0.1);
            break;
        }
    }
    std::int32_t result = c;
    if (Random() <= q)
        result = Random() < CPodFloat(0.5) ? WeatherAddClamped(c, 1) : WeatherAddClamped(c, -1);
    // Applied even when nothing changed, because the old strength may lie outside this base type's
    // bounds. Rain that set in at strength 0 is lifted to 1 by its next hour of rain.
    Clamp(lo, result, hi);
    return result;
}

// Gives the strength of an hour from its base type a and from the base type b and strength c of
// the hour before; -1 when either base type is unknown.
std::int32_t WeatherNextStrength(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t setting)
{
    if (!WeatherIsBase(a) || !WeatherIsBase(b))
        return -1;
    const int rule = kWeatherStrengthRules[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    if (rule == kWeatherContinue)
        return WeatherContinue(a, b, c, setting);
    if (rule != kWeatherOnset)
        return rule;
    // One draw decides the onset: strength 0 and strength 3 get about a third each, and 2 and 1
    // share the rest evenly.
    const CPodFloat draw = Random();
    if (draw < CPodFloat(0.33))
        return 0;
    if (draw < CPodFloat(0.66))
        return 3;
    if (draw < CPodFloat(0.83))
        return 2;
    return 1;
}

// Draws a daily curve through two fixed points and then lets the base type nudge it by a degree.
// The low lies one hour before dawn, the high halfway between midday and sunset. With dawn at 5,
// sunrise at 6 and sunset at 18, midday is 12, the high falls at 15 and the low at 4.
std::int32_t WeatherNextTemperature(const ScenDailyWeather& day, int h, std::int32_t base)
{
    const std::int32_t minimum = day.GetMinTemperature();
    const std::int32_t maximum = day.GetMaxTemperature();
    const std::int64_t r = day.GetSunriseHour();
    const std::int64_t s = day.GetSunsetHour();
    const std::int64_t mid = r + (s - r) / 2;
    const std::int64_t hMax = mid + (s - mid) / 2;
    const std::int64_t hMin = day.GetDawnHour() - 1;
    // The two turning points return the day's bounds exactly, before any random draw, so the base
    // type never shifts them.
    if (h == hMax)
        return maximum;
    if (h == hMin)
        return minimum;

    // A day with sunrise after sunset makes a divisor 0 or negative; the
    // fixed-point division never traps and the clamp below bounds the result.
    const CPodFloat range(static_cast<int>(static_cast<std::int32_t>(std::int64_t{maximum} - minimum)));
    // Degrees per hour from low to high. In the example above, 10 to 21 degrees over 11 hours
    // gives 1 per hour, so hour 9 has 10 + 5 = 15.
    const CPodFloat rise = range / static_cast<int>(static_cast<std::int32_t>(hMax - hMin));
    // The fall runs on through midnight to the next low, 24 - 15 + 4 = 13 hours in the example.
    // The hours before the low therefore use this slope too, counted backwards from the low.
    const CPodFloat fall = range / static_cast<int>(static_cast<std::int32_t>(24 - hMax + hMin));
    CPodFloat curve;
    if (h < hMin)
        curve = CPodFloat(minimum) + fall * static_cast<int>(static_cast<std::int32_t>(hMin - h));
    else if (h < hMax)
        curve = CPodFloat(minimum) + rise * static_cast<int>(static_cast<std::int32_t>(h - hMin));
    else
        curve = CPodFloat(maximum) - fall * static_cast<int>(static_cast<std::int32_t>(h - hMax));
    std::int32_t t = curve.ToInt();

    // Drawn before the switch, so each hour that gets here uses one random number whatever its
    // base type.
    const CPodFloat draw = Random();
    // Rain pulls the temperature towards 5 to 10 degrees and fog towards 1 to 5, while snow only
    // cools it, down to 0. The tests against minimum and maximum stop a nudge from crossing the
    // day's bounds.
    switch (base) {
    case ScenWeatherConditions::kBaseRain:
        if (t > 10 && t > minimum && draw < CPodFloat(0.75))
            t -= 1;
        else if (t < 5 && t < maximum && draw < CPodFloat(0.75))
            t += 1;
        break;
    case ScenWeatherConditions::kBaseFog:
        if (t > 5 && t > minimum && draw < CPodFloat(0.5))
            t -= 1;
        else if (t < 1 && t < maximum && draw < CPodFloat(0.5))
            t += 1;
        break;
    case ScenWeatherConditions::kBaseSnow:
        if (t > 0 && t > minimum && draw < CPodFloat(0.9))
            t -= 1;
        break;
    default:
        break;
    }
    Clamp(minimum, t, maximum);
    return t;
}

std::int32_t WeatherNextWindDirection(std::int32_t previous)
{
    const CPodFloat draw = Random();
    std::int32_t direction = 0;
    if (draw < CPodFloat(0.5))
        direction = previous;
    else if (draw < CPodFloat(0.7))
        direction = 2;
    else if (draw < CPodFloat(0.8))
        direction = 3;
    else if (draw < CPodFloat(0.9))
        direction = 1;
    else
        direction = RandomUpTo(8);
    // Closes the circle: a value above 7 becomes 0 and one below 0 becomes 7. This also brings in
    // a previous direction that was out of range.
    if (direction < 0)
        direction = 7;
    else if (direction > 7)
        direction = 0;
    return direction;
}

// The base type of the hour before sets how far the draw may reach: the strength can get to 8
// after clear skies, 10 after rain, 6 after fog and 9 after snow. An unknown base type gives -1.
std::int32_t WeatherNextWindStrength(std::int32_t previousBase)
{
    int n = 0;
    switch (previousBase) {
    case ScenWeatherConditions::kBaseClear:
        n = 40;
        break;
    case ScenWeatherConditions::kBaseRain:
        n = 100;
        break;
    case ScenWeatherConditions::kBaseFog:
        n = 20;
        break;
    case ScenWeatherConditions::kBaseSnow:
        n = 80;
        break;
    default:
        return -1;
    }
    const int k = RandomUpTo(n) + 1;
    std::int32_t strength = 0;
    // Counts the steps reached. A k of 30 passes 2, 3, 4, 7, 10, 16 and 26, which makes strength
    // 7.
    for (int step : kWeatherWindSteps)
        if (k >= step)
            ++strength;
    return strength;
}

// Takes the phase at the scenario's starting time of day, moved on by whole days, and counts the
// cycle from one day after minute 0.
std::int32_t WeatherMoonPhase(std::uint32_t startMinutes, std::int32_t dayIndex)
{
    const std::int64_t m = std::int64_t{startMinutes} + std::int64_t{dayIndex} * kWeatherMinutesPerDay;
    std::int64_t position = (m - kWeatherMinutesPerDay) % ScenWeatherRegion::kMoonCycleMinutes;
    // A time within the first day makes the difference negative, and the C++ remainder keeps that
    // sign; adding one cycle brings it back into range.
    if (position < 0)
        position += ScenWeatherRegion::kMoonCycleMinutes;
    // The last four minutes of a cycle would give phase 8, which names no
    // moon: they stay in the last phase (7) until the cycle starts again.
    return static_cast<std::int32_t>(std::min<std::int64_t>(position / ScenWeatherRegion::kMoonPhaseMinutes, 7));
}

CPodFloat WeatherClampedFactor(CPodFloat factor)
{
    Clamp(CPodFloat(0), factor, CPodFloat(1));
    return factor;
}
} // namespace

ScenWeatherRegion::ScenWeatherRegion()
{
    // Rows follow the weather setting, columns the kinds of day. The weights are relative and need
    // not add up to 1, since GenerateDayPatterns draws against their sum.
    m_weights[0].fill(CPodFloat(0.5));
    m_weights[1] = WeatherRow{CPodFloat(0.3), CPodFloat(0.2), CPodFloat(0.5),
                              CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.5)};
    m_weights[2].fill(CPodFloat(0.4));
    m_weights[3].fill(CPodFloat(1.0));
}

ScenWeatherRegion::~ScenWeatherRegion() = default;

// A region without a host of its own falls back on the shared one, so callers never have to test
// for null.
const ScenWeatherHost& ScenWeatherRegion::Host() const
{
    return m_host != nullptr ? *m_host : s_weatherRegionScenarioHost;
}

const CPodClass& ScenWeatherRegion::GetClass() const
{
    return s_weatherRegionClass;
}

void ScenWeatherRegion::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    std::lock_guard<std::mutex> lock(m_currentLock);
    archive.SerializeString(m_name);
    archive.SerializeStorable(m_days);
    // The loop below stops at the snow column, which follows only from this version on. With an
    // older file the snow weight keeps the value it had, in a new region the constructor's.
    const bool hasSnow = archive.GetVersion() >= ScenVersions::kScenVersionWeatherSnowWeights;
    for (WeatherRow& row : m_weights) {
        for (int column = 0; column < kWeightSnow; ++column)
            archive.SerializeFloat(row[static_cast<std::size_t>(column)]);
        if (hasSnow)
            archive.SerializeFloat(row[kWeightSnow]);
    }
    archive.SerializeIntAsByte(m_currentMoonPhase);
    if (archive.IsLoading()) {
        if (m_currentMoonPhase < 0 || m_currentMoonPhase >= ScenDailyWeather::kMoonPhaseCount)
            m_currentMoonPhase = 0;
        // -1 means that no hour is chosen. The old position belonged to the days just replaced;
        // GetCurrentWeather finds a new one when first asked.
        m_currentDay = -1;
        m_currentHour = -1;
    }
}

void ScenWeatherRegion::SetName(const std::string& name)
{
    m_name = name;
    MarkModified();
}

void ScenWeatherRegion::SetDays(const CPodVector<ScenDailyWeather>& days)
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    m_days = days;
    // The new list may be shorter, so an old index could point past its end. The hour stays unset
    // until SetCurrentWeather or GetCurrentWeather chooses one.
    m_currentDay = -1;
    m_currentHour = -1;
    MarkModified();
}

CPodFloat ScenWeatherRegion::GetWeight(int row, int column) const
{
    // Out of range reads as weight 0, and SetWeight ignores such a cell without marking the region
    // modified.
    if (row < 0 || row >= kWeightRowCount || column < 0 || column >= kWeightColumnCount)
        return CPodFloat();
    return m_weights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ScenWeatherRegion::SetWeight(int row, int column, CPodFloat weight)
{
    if (row < 0 || row >= kWeightRowCount || column < 0 || column >= kWeightColumnCount)
        return;
    m_weights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = weight;
    MarkModified();
}

// Takes no lock: GenerateDays and UpgradeAfterLoad call it with m_currentLock already held.
void ScenWeatherRegion::ApplySunHours()
{
    for (ScenDailyWeather& day : m_days)
        day.ApplySunHours();
}

void ScenWeatherRegion::GenerateDays(std::int32_t weatherSetting)
{
    // A setting from a file outside the four known ones keeps the stored
    // patterns, as historical weather does.
    if (weatherSetting < 0 || weatherSetting >= kSettingCount)
        weatherSetting = kSettingHistorical;
    const ScenWeatherHost& host = Host();

    std::lock_guard<std::mutex> lock(m_currentLock);
    ApplySunHours();

    // A region holding fewer days than the scenario gets phases for those it has.
    const std::int32_t phaseDays = std::min(host.GetDayCount(), m_days.GetSize());
    const std::uint32_t start = host.GetStartTime().GetMinutes();
    for (std::int32_t i = 0; i < phaseDays; ++i)
        m_days[static_cast<std::size_t>(i)].SetMoonPhase(WeatherMoonPhase(start, i));

    // Must come before the hourly values, which read the base types and the temperature bounds
    // that this step settles.
    GenerateDayPatterns(weatherSetting);
    GenerateHourlyValues(weatherSetting);
    MarkModified();
    // The records behind the current copy have just changed, so it is taken again; without a
    // chosen hour this does nothing.
    RefreshCurrentLocked();
}

// Chooses a kind of weather for each day after the first. The setting indexes m_weights unchecked,
// so it must be within range, as GenerateDays makes sure.
void ScenWeatherRegion::GenerateDayPatterns(std::int32_t weatherSetting)
{
    // Historical weather returns before any draw: patterns are set again as stored and no
    // temperature is shifted.
    if (weatherSetting == kSettingHistorical) {
        for (ScenDailyWeather& day : m_days)
            day.SetPattern(day.GetPattern());
        return;
    }
    const WeatherRow& w = m_weights[static_cast<std::size_t>(weatherSetting)];
    // A working copy that shrinks by 0.05 per day and stops at 0, so clear days grow rarer as the
    // scenario goes on: 0.5, 0.45, 0.4 and so forth. The stored weight is untouched.
    CPodFloat clearWeight = w[kWeightClear];
    // Day 0 keeps its stored pattern, which also means that every day handled here has a yesterday
    // to copy from.
    for (std::size_t i = 1; i < m_days.size(); ++i) {
        ScenDailyWeather& day = m_days[i];
        const CPodFloat total = clearWeight + w[kWeightRain] + w[kWeightLateRain] + w[kWeightFog] +
                                w[kWeightSnow] + w[kWeightPersistence];
        // The draw is laid along the weights, and each failed test takes its weight off f, so
        // every test must subtract exactly the weight tested before it. With all six weights at
        // 0.5 the total is 3; a draw of 0.4 gives f = 1.2, then 0.7 after clear, then 0.2 after
        // rain, which is late rain.
        CPodFloat f = Random() * total;

        // Stays -1 when f falls into the last share, the persistence weight, which has no branch
        // of its own.
        std::int32_t pattern = -1;
        // The chance that the day's temperature bounds shift at all; b is the chance that such a
        // shift goes down rather than up.
        CPodFloat a;
        CPodFloat b;
        if (f < clearWeight) {
            pattern = ScenDailyWeather::kPatternClear;
            a = CPodFloat(0.2);
            b = CPodFloat(0.5);
        } else if ((f -= clearWeight) < w[kWeightRain]) {
            pattern = ScenDailyWeather::kPatternRain;
            a = CPodFloat(0.5);
            b = CPodFloat(0.5);
        } else if ((f -= w[kWeightRain]) < w[kWeightLateRain]) {
            pattern = ScenDailyWeather::kPatternLateRain;
            a = CPodFloat(0.6);
            b = CPodFloat(0.5);
        } else if ((f -= w[kWeightLateRain]) < w[kWeightFog]) {
            pattern = ScenDailyWeather::kPatternFog;
            a = CPodFloat(0.7);
            b = CPodFloat(0.6);
        } else if ((f -= w[kWeightFog]) < w[kWeightSnow]) {
            pattern = ScenDailyWeather::kPatternSnow;
            a = CPodFloat(0.8);
            b = CPodFloat(0.8);
        }

        if (pattern < 0) {
            // The weather persists: yesterday's base types, nothing else.
            day.CopyBaseTypes(m_days[i - 1]);
        } else {
            day.SetPattern(pattern);
            if (Random() <= a) {
                const std::int32_t minimum = day.GetMinTemperature();
                const std::int32_t maximum = day.GetMaxTemperature();
                // Both bounds move by one degree, 10 to 18 becoming 9 to 17 or 11 to 19. The inner
                // max and min keep them from crossing: from 10 and 10, cooling gives 9 and 10,
                // warming 10 and 11.
                if (Random() <= b)
                    day.SetTemperatures(WeatherAddClamped(minimum, -1),
                                        std::max(minimum, WeatherAddClamped(maximum, -1)));
                else
                    day.SetTemperatures(std::min(maximum, WeatherAddClamped(minimum, 1)),
                                        WeatherAddClamped(maximum, 1));
            }
        }

        clearWeight -= CPodFloat(0.05);
        if (clearWeight < CPodFloat())
            clearWeight = CPodFloat();
    }
}

void ScenWeatherRegion::GenerateHourlyValues(std::int32_t weatherSetting)
{
    // Carried across the day loop, so hour 0 follows on from hour 23 of the day before.
    const ScenWeatherConditions* previous = nullptr;
    for (ScenDailyWeather& day : m_days)
        for (int h = 0; h < ScenDailyWeather::kHourCount; ++h) {
            ScenWeatherConditions& hour = day.GetHour(h);
            // The very first hour has no predecessor and serves as its own. It is copied by value,
            // so that writing the new fields does not alter what counts as before.
            const ScenWeatherConditions before = previous != nullptr ? *previous : hour;
            // The base type is already settled and is not changed here. The calls draw random
            // numbers one after another, so another order would make different weather from the
            // same random sequence.
            hour.strength = WeatherNextStrength(hour.baseType, before.baseType, before.strength, weatherSetting);
            hour.temperature = WeatherNextTemperature(day, h, hour.baseType);
            hour.windDirection = WeatherNextWindDirection(before.windDirection);
            hour.windStrength = WeatherNextWindStrength(before.baseType);
            hour.groundType = day.GetGroundType();
            previous = &hour;
        }
}

// Moves a time past the end back to the end. An end at exactly midnight would open a day that is
// not played, so it becomes 23:59 of the day before: with an end at day 3 00:00, day 3 05:00 reads
// day 2 23:59.
FPDateTime ScenWeatherRegion::ApplyEndTime(const FPDateTime& t) const
{
    const FPDateTime end = Host().GetEndTime();
    if (!end.IsSet())
        return t;
    FPDateTime result = t > end ? end : t;
    if (result == end && end.GetMinutes() % kWeatherMinutesPerDay == 0 && end.GetMinutes() > 0)
        result = end - FPDuration(1);
    return result;
}

// Days are counted from the midnight of the start date, not from the start time: with a start at
// 18:00, 02:00 the next morning is day 1 after only 8 hours.
void ScenWeatherRegion::GetDayAndHour(const FPDateTime& t, int& day, int& hour) const
{
    const FPDateTime start = Host().GetStartTime();
    const std::uint32_t minutes = t.GetMinutes();
    hour = static_cast<int>(minutes % kWeatherMinutesPerDay / kWeatherMinutesPerHour);
    day = 0;
    // Keeps the unsigned subtraction from wrapping. A time at or before the start is day 0 but
    // still keeps its own hour.
    if (t > start) {
        const std::uint32_t midnight = start.GetMinutes() - start.GetMinutes() % kWeatherMinutesPerDay;
        day = static_cast<int>((minutes - midnight) / kWeatherMinutesPerDay);
    }
}

// Null only for a region without days. The pointer leads into m_days, so it must not be kept once
// the days are replaced.
const ScenDailyWeather* ScenWeatherRegion::ClampedDay(int day) const
{
    if (m_days.empty())
        return nullptr;
    // A region with fewer days than the scenario answers from its last day.
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(day, 0)), m_days.size() - 1);
    return &m_days[index];
}

// Both outputs are written even when the result is null, but they name a record only when it is
// not. The day is already limited to the last one stored, so callers can keep it as an index.
const ScenWeatherConditions* ScenWeatherRegion::FindRecord(const FPDateTime& t, int& day, int& hour) const
{
    GetDayAndHour(ApplyEndTime(t), day, hour);
    if (m_days.empty())
        return nullptr;
    day = std::min(day, m_days.GetSize() - 1);
    return &m_days[static_cast<std::size_t>(day)].GetHour(hour);
}

// The caller holds m_currentLock. The index needs no further check, because loading and SetDays
// unset it whenever the days are replaced.
void ScenWeatherRegion::RefreshCurrentLocked()
{
    if (m_currentDay < 0)
        return;
    m_current = m_days[static_cast<std::size_t>(m_currentDay)].GetHour(m_currentHour);
}

void ScenWeatherRegion::SetCurrentWeather(const FPDateTime& t)
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    // Possible under the lock because GetMoonPhaseAt takes none. The phase is set even for a
    // region without days, where it becomes 0 while the chosen day and hour stay as they were.
    m_currentMoonPhase = GetMoonPhaseAt(t);
    int day = -1;
    int hour = -1;
    if (FindRecord(t, day, hour) != nullptr) {
        m_currentDay = day;
        m_currentHour = hour;
        RefreshCurrentLocked();
    }
    MarkModified();
}

void ScenWeatherRegion::GetCurrentWeather(ScenWeatherConditions& out) const
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    if (m_currentDay < 0) {
        // After a load no hour is set until the next weather event; the hour
        // of the current time is the one that event would have set. Nothing
        // stored changes: the stored moon phase is already that hour's.
        const FPDateTime now = Host().GetCurrentTime();
        int day = -1;
        int hour = -1;
        if (FindRecord(now, day, hour) == nullptr) {
            // A region without days answers with the default weather and leaves the hour unset, so
            // the next call looks again.
            out = ScenWeatherConditions();
            return;
        }
        // Remembered so that later calls skip the search. The copy is made here by hand because
        // RefreshCurrentLocked is not const.
        m_currentDay = day;
        m_currentHour = hour;
        m_current = m_days[static_cast<std::size_t>(day)].GetHour(hour);
    }
    out = m_current;
}

std::int32_t ScenWeatherRegion::GetCurrentMoonPhase() const
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    return m_currentMoonPhase;
}

std::int32_t ScenWeatherRegion::GetCurrentGroundType() const
{
    if (Host().IsEditorDocument())
        return ScenWeatherConditions::kGroundNormal;
    ScenWeatherConditions current;
    GetCurrentWeather(current);
    return current.groundType;
}

void ScenWeatherRegion::GetCurrentDayAndHour(int& day, int& hour) const
{
    // Both are read under one lock, so they belong to the same hour; both are -1 while none is
    // chosen.
    std::lock_guard<std::mutex> lock(m_currentLock);
    day = m_currentDay;
    hour = m_currentHour;
}

// Reads the day records without touching the current hour. Times past the end or past the last
// stored day are drawn back by FindRecord, and a region without days gives the default weather.
void ScenWeatherRegion::GetWeatherAt(const FPDateTime& t, ScenWeatherConditions& out) const
{
    int day = -1;
    int hour = -1;
    const ScenWeatherConditions* record = FindRecord(t, day, hour);
    out = record != nullptr ? *record : ScenWeatherConditions();
}

std::int32_t ScenWeatherRegion::GetMoonPhaseAt(const FPDateTime& t) const
{
    int day = -1;
    int hour = -1;
    GetDayAndHour(ApplyEndTime(t), day, hour);
    const ScenDailyWeather* record = ClampedDay(day);
    return record != nullptr ? record->GetMoonPhase() : 0;
}

// Unlike GetWeatherAt, this does not apply the scenario's end time: a later time gets its own day,
// or the last one stored.
const ScenDailyWeather* ScenWeatherRegion::GetDayWeather(const FPDateTime& t) const
{
    int day = -1;
    int hour = -1;
    GetDayAndHour(t, day, hour);
    return ClampedDay(day);
}

// Goes back to the full hour and moves by whole hours, so hour may lie outside 0 to 23. From
// 14:35, hour 5 gives 05:00 the same day, hour 29 gives 05:00 the next day, and hour -1 gives
// 23:00 the day before.
FPDateTime ScenWeatherRegion::MoveToHour(const FPDateTime& t, int hour) const
{
    // Signed and 64 bits wide, so that hour - h stays negative when it is multiplied by the
    // unsigned constant.
    const std::int64_t h = t.GetMinutes() % kWeatherMinutesPerDay / kWeatherMinutesPerHour;
    const FPDateTime start = t - FPDuration(static_cast<int>(t.GetMinutes() % kWeatherMinutesPerHour));
    return start + FPDuration(static_cast<int>((hour - h) * kWeatherMinutesPerHour));
}

// Stays on the day of t, so the result may lie before t; GetNextDawnTime looks ahead instead.
FPDateTime ScenWeatherRegion::GetDawnTime(const FPDateTime& t) const
{
    const ScenDailyWeather* day = GetDayWeather(t);
    return MoveToHour(t, day != nullptr ? day->GetDawnHour() : -1);
}

FPDateTime ScenWeatherRegion::GetSunsetTime(const FPDateTime& t) const
{
    const ScenDailyWeather* day = GetDayWeather(t);
    return MoveToHour(t, day != nullptr ? day->GetSunsetHour() : -1);
}

FPDateTime ScenWeatherRegion::NextHourOfKind(const FPDateTime& t, bool dawn) const
{
    int day = 0;
    int h = 0;
    GetDayAndHour(t, day, h);
    const auto hourOf = [dawn](const ScenDailyWeather& record) {
        return dawn ? record.GetDawnHour() : record.GetNightfallHour();
    };
    // No falling back on the last day here: beyond the stored days the answer is FPZeroDateTime,
    // meaning that none was found.
    if (day >= m_days.GetSize())
        return FPZeroDateTime;
    const int today = hourOf(m_days[static_cast<std::size_t>(day)]);
    // Whole hours are compared, so the hour under way still counts: at 05:35 with dawn at 5 the
    // answer is 05:00 of the same day.
    if (today >= h)
        return MoveToHour(t, today);
    if (day + 1 >= m_days.GetSize())
        return FPZeroDateTime;
    // Adding 24 makes MoveToHour land on the next day: at 20:10, a dawn at 5 becomes hour 29,
    // which is 05:00 tomorrow.
    return MoveToHour(t, hourOf(m_days[static_cast<std::size_t>(day) + 1]) + 24);
}

FPDateTime ScenWeatherRegion::GetNextDawnTime(const FPDateTime& t) const
{
    return NextHourOfKind(t, true);
}

FPDateTime ScenWeatherRegion::GetNextNightfallTime(const FPDateTime& t) const
{
    return NextHourOfKind(t, false);
}

bool ScenWeatherRegion::IsDuskOrSunsetAt(const FPDateTime& t) const
{
    ScenWeatherConditions w;
    GetWeatherAt(t, w);
    return w.sunState == ScenWeatherConditions::kSunDusk || w.sunState == ScenWeatherConditions::kSunSunset;
}

bool ScenWeatherRegion::IsDarkAt(const FPDateTime& t) const
{
    ScenWeatherConditions w;
    GetWeatherAt(t, w);
    // No sun alone is not enough; the part of the day must be night or evening as well.
    return w.sunState == ScenWeatherConditions::kSunNone &&
           (w.lightType == ScenWeatherConditions::kLightNightMorning ||
            w.lightType == ScenWeatherConditions::kLightEvening);
}

// The moon counts only when there is no sun. Waxing and waning moons of equal size share a result,
// so phases 1 and 7 both give 2. The result indexes the light condition names and the map's light
// factors, and -1 marks an unknown sun state or phase.
int ScenWeatherRegion::GetLightCondition(const ScenWeatherConditions& w, int moonPhase)
{
    switch (w.sunState) {
    case ScenWeatherConditions::kSunNone:
        switch (moonPhase) {
        case 0:
            return 1;
        case 1:
        case 7:
            return 2;
        case 2:
        case 6:
            return 3;
        case 3:
        case 5:
            return 4;
        case 4:
            return 5;
        default:
            return -1;
        }
    case ScenWeatherConditions::kSunDawn:
    case ScenWeatherConditions::kSunDusk:
        return kLightDawnDusk;
    case ScenWeatherConditions::kSunSunrise:
    case ScenWeatherConditions::kSunHigh:
    case ScenWeatherConditions::kSunSunset:
        return kLightDaylight;
    default:
        return -1;
    }
}

// The higher the level, the poorer the sight. Clear skies give 0 for strengths 0 and 1 and 2 for
// strength 3; rain gives its strength; fog and snow give one more, so heavy fog reaches 4. The
// 64-bit strength keeps the + 1 from overflowing.
int ScenWeatherRegion::GetVisibilityLevel(const ScenWeatherConditions& w)
{
    const std::int64_t strength = w.strength;
    std::int64_t level = -1;
    switch (w.baseType) {
    case ScenWeatherConditions::kBaseClear:
        level = std::max<std::int64_t>(0, strength - 1);
        break;
    case ScenWeatherConditions::kBaseRain:
        level = strength;
        break;
    case ScenWeatherConditions::kBaseFog:
    case ScenWeatherConditions::kBaseSnow:
        level = strength + 1;
        break;
    default:
        return -1;
    }
    // Only a strength outside its range gets past 4 (or below 0).
    return level >= 0 && level < kVisibilityLevelCount ? static_cast<int>(level) : -1;
}

void ScenWeatherRegion::MakeStandardWeather(int which, ScenWeatherConditions& out)
{
    // Every field gets a value first, so nothing of the caller's old record survives; the table
    // then replaces the four fields in which the cases differ.
    out.lightType = ScenWeatherConditions::kLightDayMorning;
    out.baseType = ScenWeatherConditions::kBaseClear;
    out.strength = 0;
    out.temperature = 20;
    out.groundType = ScenWeatherConditions::kGroundNormal;
    out.windDirection = ScenWeatherConditions::kWindWest;
    out.windStrength = 0;
    out.seaState = 0;
    out.sunState = ScenWeatherConditions::kSunHigh;
    struct Standard
    {
        std::int32_t light;
        std::int32_t base;
        std::int32_t strength;
        std::int32_t sun;
    };
    // Clear skies, moderate rain and heavy fog under a high sun, then the same three at night
    // without sun.
    constexpr std::array<Standard, kStandardWeatherCount> kStandards{{
        {1, 0, 0, 3},
        {1, 1, 2, 3},
        {1, 2, 3, 3},
        {0, 0, 0, 0},
        {0, 1, 2, 0},
        {0, 2, 3, 0},
    }};
    // An unknown number gives the first row, clear weather by day.
    const Standard& chosen = kStandards[which >= 0 && which < kStandardWeatherCount ? static_cast<std::size_t>(which) : 0];
    out.lightType = chosen.light;
    out.baseType = chosen.base;
    out.strength = chosen.strength;
    out.sunState = chosen.sun;
}

namespace
{
// One hour's movement factor with the moon phase given, so that a window's
// average takes the region's lock once.
CPodFloat WeatherMovementFactor(const ScenWeatherHost& host, int movementType, const ScenWeatherConditions& w,
                                int moonPhase)
{
    const Map* map = host.GetMap();

    // Undefined light or visibility (only from values out of range) is never
    // looked up: it reduces nothing.
    CPodFloat visibility(1.0);
    if (w.baseType > 0) {
        const int level = ScenWeatherRegion::GetVisibilityLevel(w);
        const CPodFloat f = map != nullptr && level >= 0 ? map->GetWeatherVisibilityFactor(level) : CPodFloat(1.0);
        // Maps a factor of 0 to 1 onto 0.5 to 1, so poor visibility can at most halve the
        // movement; light is treated the same way below.
        visibility = CPodFloat(0.5) + CPodFloat(0.5) * WeatherClampedFactor(f);
    }
    const int condition = ScenWeatherRegion::GetLightCondition(w, moonPhase);
    const CPodFloat g = map != nullptr && condition >= 0 ? map->GetLightVisibilityFactor(condition) : CPodFloat(1.0);
    const CPodFloat light = CPodFloat(0.5) + CPodFloat(0.5) * WeatherClampedFactor(g);
    // Only the worse of the two counts, they do not multiply. A visibility factor of 0.6 gives
    // 0.8, a light factor of 0.2 gives 0.6, and c becomes 0.6.
    CPodFloat c = std::min(visibility, light);
    Clamp(CPodFloat(0.5), c, CPodFloat(1.0));

    // Air and sea movement (and any unknown type) do not feel the ground.
    const bool known = movementType >= 0 && movementType < 6;
    const bool groundKnown = w.groundType >= 0 && w.groundType < ScenWeatherConditions::kGroundTypeCount;
    CPodFloat ground(1.0);
    if (known && groundKnown) {
        // The scenario's name is asked for only on snow, the one ground for which the tutorial
        // flag can be set.
        const bool tutorial = w.groundType == ScenWeatherConditions::kGroundSnow &&
                              host.GetScenarioName() == ScenConstantTables::kTutorialScenarioName;
        ground = ScenConstantTables::GetGroundMovementFactor(w.groundType, movementType, tutorial);
    }
    Clamp(CPodFloat(0.5), ground, CPodFloat(1.0));

    // Both parts lie between 0.5 and 1, so the product lies between 0.25 and 1 before it is spread
    // over the final range.
    CPodFloat product = ground * c;
    Clamp(CPodFloat(0), product, CPodFloat(1));
    return CPodFloatLerp(product, CPodFloat(0.33), CPodFloat(1.0), 0);
}
} // namespace

CPodFloat ScenWeatherRegion::GetMovementFactor(int movementType, const ScenWeatherConditions& w) const
{
    // Uses the region's current moon phase, whatever hour w was taken from.
    return WeatherMovementFactor(Host(), movementType, w, GetCurrentMoonPhase());
}

CPodFloat ScenWeatherRegion::GetAverageMovementFactor(int movementType, const FPDateTime& from,
                                                      const FPDateTime& to) const
{
    // Read once, and before the walk, so every hour of the window is judged by the same current
    // moon phase.
    const int moonPhase = GetCurrentMoonPhase();
    ScenWeatherConditions w;
    CPodFloat factor;
    const ScenWeatherHost& host = Host();
    if (host.IsEditorDocument()) {
        // An editor document has no running weather, so clear weather by day stands in for it.
        MakeStandardWeather(0, w);
        factor = WeatherMovementFactor(Host(), movementType, w, moonPhase);
    } else if (from == FPZeroDateTime || to == FPZeroDateTime || !from.IsSet() || !to.IsSet()) {
        // An unset end would walk some 71 million hours: it counts as no window.
        GetCurrentWeather(w);
        factor = WeatherMovementFactor(Host(), movementType, w, moonPhase);
    } else {
        // Summed wide: the same quotient as the fixed-point sum for any real
        // window, and no wrap for an absurd one.
        const std::uint64_t last = to.GetMinutes();
        // 64 bits wide, so that adding an hour near the top of the 32-bit range does not wrap and
        // keep the loop going.
        std::uint64_t t = from.GetMinutes();
        GetWeatherAt(from, w);
        // The first hour always counts, even if to is not later than from, so n is at least 1 and
        // the division below cannot be by 0.
        std::int64_t sum = WeatherMovementFactor(Host(), movementType, w, moonPhase).GetRaw();
        std::int64_t n = 1;
        // From the end time on every hour reads the end time's weather, so
        // the rest of the window is counted rather than walked.
        const FPDateTime end = host.GetEndTime();
        // The end of the window is exclusive: 06:00 to 09:00 samples 06:00, 07:00 and 08:00.
        while (t + kWeatherMinutesPerHour < last) {
            const std::uint64_t next = t + kWeatherMinutesPerHour;
            if (end.IsSet() && next >= end.GetMinutes()) {
                // Counts next, next + 60 and so on up to but not including last. With next = 600
                // and last = 780 that is 179 / 60 + 1 = 3. The loop condition guarantees next <
                // last, so the unsigned subtraction cannot wrap.
                const std::int64_t remaining = static_cast<std::int64_t>((last - next - 1) / kWeatherMinutesPerHour + 1);
                GetWeatherAt(end, w);
                sum += remaining * WeatherMovementFactor(Host(), movementType, w, moonPhase).GetRaw();
                n += remaining;
                break;
            }
            t = next;
            GetWeatherAt(FPDateTime::FromMinutes(static_cast<std::uint32_t>(t)), w);
            sum += WeatherMovementFactor(Host(), movementType, w, moonPhase).GetRaw();
            ++n;
        }
        factor = CPodFloat::FromRaw(static_cast<std::int32_t>(sum / n));
    }
    Clamp(CPodFloat(0.33), factor, CPodFloat(1.0));
    return factor;
}

void ScenWeatherRegion::RepairTemperatures()
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    // Where the bounds are crossed, both take the maximum: a minimum of 12 with a maximum of 4
    // becomes 4 and 4. Hourly values already stored are not recalculated.
    for (ScenDailyWeather& day : m_days)
        if (day.GetMaxTemperature() < day.GetMinTemperature())
            day.SetTemperatures(day.GetMaxTemperature(), day.GetMaxTemperature());
    MarkModified();
}

void ScenWeatherRegion::UpgradeAfterLoad(std::int32_t dataVersion)
{
    // Files before this version carry no light type or sun state for their hours, so the sun hours
    // are applied, and only then is the current copy taken again.
    if (dataVersion < ScenVersions::kScenVersionWeatherSunStates) {
        // Held only inside this block: RepairTemperatures locks the same mutex and would block if
        // it were still held.
        std::lock_guard<std::mutex> lock(m_currentLock);
        ApplySunHours();
        RefreshCurrentLocked();
        MarkModified();
    }
    if (dataVersion < ScenVersions::kScenVersionWeatherHours)
        RepairTemperatures();
}
