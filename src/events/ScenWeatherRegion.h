#pragma once

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherConditions.h"
#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

class ScenWeatherHost;

// The weather of one region of a scenario: one record per hour for every day,
// generated at the start of a game from the region's weights and the one
// simulation generator, with the record of the current hour kept for the
// questions the rest of the game asks.
//
// The simulation thread generates the days and moves the current hour; the
// interface thread reads the current weather at any time. The current record
// is therefore kept as a copy under a small lock, so a reader never sees an
// hour half way through being replaced.
class ScenWeatherRegion final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenWeatherRegion; }
    static constexpr const char* GetStaticClassName() { return "ScenWeatherRegion"; }

    static constexpr int kWeightRowCount = 4;
    static constexpr int kWeightColumnCount = 6;
    // Weight columns.
    static constexpr int kWeightPersistence = 0;
    static constexpr int kWeightClear = 1;
    static constexpr int kWeightRain = 2;
    static constexpr int kWeightLateRain = 3;
    static constexpr int kWeightFog = 4;
    static constexpr int kWeightSnow = 5;

    // Weather settings of a scenario.
    static constexpr std::int32_t kSettingBetter = 0;
    static constexpr std::int32_t kSettingWorse = 1;
    static constexpr std::int32_t kSettingSeasonal = 2;
    static constexpr std::int32_t kSettingHistorical = 3;
    static constexpr std::int32_t kSettingCount = 4;

    static constexpr int kLightConditionCount = 7;
    static constexpr int kLightDawnDusk = 0;
    static constexpr int kLightDaylight = 6;
    static constexpr int kVisibilityLevelCount = 5;
    static constexpr int kMovementTypeCount = 8;
    static constexpr int kStandardWeatherCount = 6;

    static constexpr std::int32_t kMoonCycleMinutes = 42524;
    static constexpr std::int32_t kMoonPhaseMinutes = 5315;

    ScenWeatherRegion();
    ScenWeatherRegion(const ScenWeatherRegion&) = delete;
    ScenWeatherRegion& operator=(const ScenWeatherRegion&) = delete;
    ~ScenWeatherRegion() override;

    // Name, days (int32 count, then each day), the weights row by row (the
    // snow column only from the version that added it), the current moon
    // phase as a byte.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // The game the region answers for; null (the default) is the current
    // scenario.
    void SetHost(const ScenWeatherHost* host) noexcept { m_host = host; }
    const ScenWeatherHost* GetHost() const noexcept { return m_host; }

    const std::string& GetName() const noexcept { return m_name; }
    void SetName(const std::string& name);

    const CPodVector<ScenDailyWeather>& GetDays() const noexcept { return m_days; }
    std::int32_t GetDayCount() const noexcept { return m_days.GetSize(); }
    // Replaces the days (an editor or a test builds them); the current hour
    // is forgotten.
    void SetDays(const CPodVector<ScenDailyWeather>& days);

    CPodFloat GetWeight(int row, int column) const;
    void SetWeight(int row, int column, CPodFloat weight);

    // Fills every day's sun states, moon phase, pattern, temperature range and
    // hourly values for the weather setting, drawing from the one generator.
    void GenerateDays(std::int32_t weatherSetting);
    // Sun state and light type of every hour of every day from its sun hours
    // (the first step of generation, also the upgrade of older files).
    void ApplySunHours();

    // Moves the current hour (and the current moon phase) to the hour of t.
    void SetCurrentWeather(const FPDateTime& t);
    // The current hour's record; before any hour was set, the hour of the
    // scenario's current time.
    void GetCurrentWeather(ScenWeatherConditions& out) const;
    std::int32_t GetCurrentMoonPhase() const;
    std::int32_t GetCurrentGroundType() const;
    // The current hour as (day, hour), or -1 for both when none is set.
    void GetCurrentDayAndHour(int& day, int& hour) const;

    void GetWeatherAt(const FPDateTime& t, ScenWeatherConditions& out) const;
    std::int32_t GetMoonPhaseAt(const FPDateTime& t) const;
    // Day from the start date's midnight (0 for a time not after the start)
    // and the hour of day of t; the day is not limited to the stored days.
    void GetDayAndHour(const FPDateTime& t, int& day, int& hour) const;
    // The day of t, the last day for a time past it, null without days.
    const ScenDailyWeather* GetDayWeather(const FPDateTime& t) const;

    FPDateTime GetDawnTime(const FPDateTime& t) const;
    FPDateTime GetSunsetTime(const FPDateTime& t) const;
    // The zero time when a day the answer needs is not stored.
    FPDateTime GetNextDawnTime(const FPDateTime& t) const;
    FPDateTime GetNextNightfallTime(const FPDateTime& t) const;
    bool IsDuskOrSunsetAt(const FPDateTime& t) const;
    bool IsDarkAt(const FPDateTime& t) const;

    // 0 Dawn/Dusk, 1 to 5 the moon from full to new, 6 Daylight; -1 for a
    // sun state or moon phase out of range.
    static int GetLightCondition(const ScenWeatherConditions& w, int moonPhase);
    // 0 Clear to 4 Peasouper; -1 for a base type out of range.
    static int GetVisibilityLevel(const ScenWeatherConditions& w);
    static void MakeStandardWeather(int which, ScenWeatherConditions& out);

    // 0.33 to 1.0 for one hour's weather and a movement type.
    CPodFloat GetMovementFactor(int movementType, const ScenWeatherConditions& w) const;
    // The hourly factors averaged over a window; the current weather's when
    // either end is the zero time or unset.
    CPodFloat GetAverageMovementFactor(int movementType, const FPDateTime& from, const FPDateTime& to) const;

    // Lowers each day's minimum temperature to its maximum where it lies
    // above (the upgrade of older files).
    void RepairTemperatures();
    // What a region read from a file of an older data version needs: sun
    // states and light types from the sun hours where they were not stored,
    // and repaired temperature ranges.
    void UpgradeAfterLoad(std::int32_t dataVersion);

private:
    const ScenWeatherHost& Host() const;
    // t after the end time becomes the end time; the end time itself on a
    // midnight becomes one minute earlier.
    FPDateTime ApplyEndTime(const FPDateTime& t) const;
    // The stored day of a day index (clamped to the stored days), or null.
    const ScenDailyWeather* ClampedDay(int day) const;
    // The record of t after the end-time rule; null without days.
    const ScenWeatherConditions* FindRecord(const FPDateTime& t, int& day, int& hour) const;
    FPDateTime MoveToHour(const FPDateTime& t, int hour) const;
    FPDateTime NextHourOfKind(const FPDateTime& t, bool dawn) const;
    void GenerateDayPatterns(std::int32_t weatherSetting);
    void GenerateHourlyValues(std::int32_t weatherSetting);
    // Copies the current record into the snapshot; the lock must be held.
    void RefreshCurrentLocked();

    const ScenWeatherHost* m_host = nullptr;
    std::string m_name;
    CPodVector<ScenDailyWeather> m_days;
    std::array<std::array<CPodFloat, kWeightColumnCount>, kWeightRowCount> m_weights{};

    // Guards the current hour, its copy and the current moon phase: the
    // interface thread reads them while the simulation thread moves them.
    mutable std::mutex m_currentLock;
    std::int32_t m_currentMoonPhase = 0;
    mutable int m_currentDay = -1;
    mutable int m_currentHour = -1;
    mutable ScenWeatherConditions m_current;
};
