#pragma once

#include "events/ScenSideEvent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenSide;

// Opens a battle day for one side's air support: it makes its day the
// scenario's day, lets the side spread the day's close-air-support sorties
// over daylight and posts its successor at the next midnight. A scenario's
// event list carries the first one of each side.
class ScenDailyAirEvent final : public ScenSideEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenDailyAirEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenDailyAirEvent"; }
    static constexpr std::int32_t kEventType = 29;

    // The event's part, the side reference, then the day (int32).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Nothing without a side or a current scenario.
    void Execute() override;

    std::int32_t GetDay() const noexcept { return m_day; }
    void SetDay(std::int32_t day);

    // Creates the event in the database, gives it side, day and time and posts
    // it on the scenario's list; null when the database refuses it.
    static ScenDailyAirEvent* Post(CPodDatabase& database, ScenSide* side, std::int32_t day, FPDateTime time);

private:
    std::int32_t m_day = 0;
};
