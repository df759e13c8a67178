/*
 * Runs the weather as a chain of hourly events: StartWeather fills the regions and posts the first
 * link, and Execute moves every region on and posts the next.
 */
#include "events/ScenWeatherEvent.h"

#include "events/ScenWeatherRegion.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenWeatherEvent, CPodFactoryImp<ScenWeatherEvent>> s_weatherEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr FPDuration kWeatherEventInterval(60);
} // namespace

const CPodClass& ScenWeatherEvent::GetClass() const
{
    return s_weatherEventClass;
}

void ScenWeatherEvent::Execute()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    // An event timed before the scenario's start counts as the start, for the regions and for the
    // successor's time alike.
    const FPDateTime t = std::max(scenario->GetStartTime(), GetTime());
    for (const CPodIDPtr<ScenWeatherRegion>& entry : scenario->GetWeatherRegions())
        if (ScenWeatherRegion* region = entry.Get())
            region->SetCurrentWeather(t);
    if (CPodDatabase* database = GetDatabase())
        Post(*scenario, *database, t + kWeatherEventInterval);
}

void ScenWeatherEvent::StartWeather(ScenScenario& scenario)
{
    const FPDateTime start = scenario.GetStartTime();
    for (const CPodIDPtr<ScenWeatherRegion>& entry : scenario.GetWeatherRegions())
        if (ScenWeatherRegion* region = entry.Get()) {
            // The days come first, so that the hour picked next is copied from generated values.
            region->GenerateDays(scenario.GetWeatherOption());
            region->SetCurrentWeather(start);
        }
    if (CPodDatabase* database = scenario.GetDatabase()) {
        // Rounds down to the hour before adding one: a start at 06:20 and a start at 06:00 both
        // post for 07:00.
        const FPDateTime hour = start - FPDuration(static_cast<int>(start.GetMinutes() % 60U));
        Post(scenario, *database, hour + kWeatherEventInterval);
    }
}

ScenWeatherEvent* ScenWeatherEvent::Post(ScenScenario& scenario, CPodDatabase& database, FPDateTime time)
{
    auto* event = dynamic_cast<ScenWeatherEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database.AddObject(event);
    // The event's own database pointer tells whether it was taken in; a refused one still belongs
    // to this function, which deletes it.
    if (event->GetDatabase() != &database) {
        delete event;
        return nullptr;
    }
    event->SetTime(time);
    scenario.PostEvent(event);
    return event;
}
