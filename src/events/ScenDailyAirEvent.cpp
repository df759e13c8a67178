/*
 * Runs a chain of daily events for one side, in which Execute does the day's work and then calls
 * Post for the next link. Post builds that link through the class registry and the database before
 * the scenario's list receives it. The day number is handed from link to link and not worked out
 * from the clock.
 */
#include "events/ScenDailyAirEvent.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenDailyAirEvent, CPodFactoryImp<ScenDailyAirEvent>> s_dailyAirEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr std::uint32_t kDailyAirMinutesPerDay = 1440;
} // namespace

const CPodClass& ScenDailyAirEvent::GetClass() const
{
    return s_dailyAirEventClass;
}

void ScenDailyAirEvent::Serialize(CPodArchive& archive)
{
    ScenSideEvent::Serialize(archive);
    archive.SerializeInt32(m_day);
}

void ScenDailyAirEvent::Execute()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = GetSide();
    if (scenario == nullptr || side == nullptr)
        return;
    scenario->SetDay(m_day);
    side->ScheduleDailyAir();
    // The next day's midnight, whatever minute this one ran at.
    const std::uint32_t now = scenario->GetCurrentTime().GetMinutes();
    // Whole division drops the minutes into the day: at minute 1500 it gives 1, so the next
    // midnight is 2880. Running exactly at 1440 also gives 2880.
    const FPDateTime midnight = FPDateTime::FromMinutes((now / kDailyAirMinutesPerDay + 1) * kDailyAirMinutesPerDay);
    // The chain ends at INT32_MAX, where m_day + 1 would overflow.
    if (CPodDatabase* database = GetDatabase(); database != nullptr && m_day < INT32_MAX)
        Post(*database, side, m_day + 1, midnight);
}

void ScenDailyAirEvent::SetDay(std::int32_t day)
{
    m_day = day;
    MarkModified();
}

ScenDailyAirEvent* ScenDailyAirEvent::Post(CPodDatabase& database, ScenSide* side, std::int32_t day, FPDateTime time)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return nullptr;
    auto* event = dynamic_cast<ScenDailyAirEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database.AddObject(event);
    // A refusal shows in the event's database link, and the refused event is deleted here.
    if (event->GetDatabase() != &database) {
        delete event;
        return nullptr;
    }
    event->SetSide(side);
    event->SetDay(day);
    event->SetTime(time);
    scenario->PostEvent(event);
    return event;
}
