#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPDateTime.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodDatabase;
class ScenScenario;

// The clock of the weather: once an hour it moves every weather region of the
// scenario to the hour of its time and posts its successor 60 minutes later,
// so exactly one weather event is always waiting.
class ScenWeatherEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenWeatherEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenWeatherEvent"; }
    static constexpr std::int32_t kEventType = 15;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Draws nothing, reports nothing and touches no unit.
    void Execute() override;

    // What the start of a game does for the weather: every region of the
    // scenario generates its days for the scenario's weather setting and takes
    // the start time's hour, and the first event is posted on the next full
    // hour after the start.
    static void StartWeather(ScenScenario& scenario);
    // Creates a weather event in the database, times it and posts it on the
    // scenario's list; null when the database refuses it.
    static ScenWeatherEvent* Post(ScenScenario& scenario, CPodDatabase& database, FPDateTime time);
};
