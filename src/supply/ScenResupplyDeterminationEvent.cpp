/*
 * Runs the supply determination for each side and keeps itself going by posting a successor event.
 * Execute works on the current scenario and then calls PostNext, which asks GetNextTime for the
 * due time, creates the event through the class registry, adds it to the scenario's database and
 * posts it. The chain ends when the next time would reach the scenario's end.
 */
#include "supply/ScenResupplyDeterminationEvent.h"

#include "foundation/FPDateTimeImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenResupplyDeterminationEvent, CPodFactoryImp<ScenResupplyDeterminationEvent>>
    s_resupplyDeterminationEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr std::uint32_t kResupplyDeterminationMinutesPerDay = 1440;
constexpr std::uint32_t kResupplyDeterminationInterval = 720;
} // namespace

const CPodClass& ScenResupplyDeterminationEvent::GetClass() const
{
    return s_resupplyDeterminationEventClass;
}

void ScenResupplyDeterminationEvent::Execute()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    // At the start minute itself the sides' stocks are fresh: nothing to do.
    if (scenario->GetStartTime() < scenario->GetCurrentTime())
        for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides())
            if (ScenSide* side = entry.Get())
                side->DetermineSupply();
    PostNext(false);
}

FPDateTime ScenResupplyDeterminationEvent::GetNextTime(FPDateTime now, bool first)
{
    // Counting from the current time keeps the rhythm: an event executed at 06:00 leads to 18:00,
    // and that one to 06:00 the next day.
    if (!first)
        return FPDateTime::FromMinutes(now.GetMinutes() + kResupplyDeterminationInterval);
    FPDateTimeFields fields;
    now.GetFields(fields);
    const int hour = fields.hour;
    // Taking the minutes since midnight off the count gives the day's start: at 14:20 that is 860
    // minutes, and adding 18 hours then gives 18:00 the same day.
    const std::uint32_t midnight = now.GetMinutes() - static_cast<std::uint32_t>(hour * 60 + fields.minute);
    if (hour <= 5)
        return FPDateTime::FromMinutes(midnight + 6 * 60);
    if (hour <= 17)
        return FPDateTime::FromMinutes(midnight + 18 * 60);
    return FPDateTime::FromMinutes(midnight + kResupplyDeterminationMinutesPerDay + 6 * 60);
}

ScenResupplyDeterminationEvent* ScenResupplyDeterminationEvent::PostNext(bool first)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr || scenario->GetDatabase() == nullptr)
        return nullptr;
    const FPDateTime time = GetNextTime(scenario->GetCurrentTime(), first);
    if (!(time < scenario->GetEndTime()))
        return nullptr;
    auto* event = dynamic_cast<ScenResupplyDeterminationEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    CPodDatabase& database = *scenario->GetDatabase();
    database.AddObject(event);
    // Whether the database took the event is read back from the event itself; one that was not
    // taken is deleted here, before it is given a time or posted.
    if (event->GetDatabase() != &database) {
        delete event;
        return nullptr;
    }
    event->SetTime(time);
    scenario->PostEvent(event);
    return event;
}
