#pragma once

// The world of the task event and unit event tests: the fixture scenario on
// the fixture map, a weather region that is dark before 07:00 and after
// 18:00, and units on the map under tasks of their own.

#include "scenario/ScenTestSupport.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenTaskEvent.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodClassRegistry.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <cstdint>

class TaskEventTestWorld
{
public:
    TaskEventTestWorld()
    {
        document.SetEstabDatabase(&estab.database);
        region = new ScenWeatherRegion();
        fixture.database->AddObject(region);
        CPodVector<ScenDailyWeather> days(3);
        for (ScenDailyWeather& day : days)
            for (int h = 0; h < 24; ++h) {
                ScenWeatherConditions& hour = day.GetHour(h);
                const bool night = h < 7 || h > 18;
                hour.sunState = night ? ScenWeatherConditions::kSunNone : ScenWeatherConditions::kSunHigh;
                hour.lightType = h < 7    ? ScenWeatherConditions::kLightNightMorning
                                 : h > 18 ? ScenWeatherConditions::kLightEvening
                                          : ScenWeatherConditions::kLightDayMorning;
                hour.baseType = ScenWeatherConditions::kBaseClear;
            }
        region->SetDays(days);
        fixture.scenario->GetWeatherRegions().emplace_back(region);
        fixture.scenario->GetWeatherRegion() = region;
        fixture.scenario->SetMap(map.map);
        SetNow(0, 12);
    }
    ~TaskEventTestWorld() { fixture.scenario->SetMap(nullptr); }
    TaskEventTestWorld(const TaskEventTestWorld&) = delete;
    TaskEventTestWorld& operator=(const TaskEventTestWorld&) = delete;

    // The time of an hour and minute of a day of the fixture (day 0 is the
    // start day, which begins at 06:00).
    static FPDateTime At(int day, int hour, int minute = 0)
    {
        return FPDateTime(kScenTestStartMinutes - 6 * 60 + day * 1440 + hour * 60 + minute);
    }
    void SetNow(FPDateTime time)
    {
        fixture.scenario->SetCurrentTime(time);
        region->SetCurrentWeather(time);
    }
    void SetNow(int day, int hour, int minute = 0) { SetNow(At(day, hour, minute)); }
    FPDateTime Now() const { return fixture.scenario->GetCurrentTime(); }

    // Every hour of every day on this ground.
    void SetGround(std::int32_t groundType)
    {
        CPodVector<ScenDailyWeather> days = region->GetDays();
        for (ScenDailyWeather& day : days)
            for (int h = 0; h < 24; ++h)
                day.GetHour(h).groundType = groundType;
        region->SetDays(days);
        region->SetCurrentWeather(Now());
    }

    // A unit on the map with average ratings (staff quality too), under a
    // current task of the type that it heads.
    ScenRealForce* AddUnit(std::int32_t taskType, FPPoint<std::int32_t> location = {3000, 3000})
    {
        auto* force = new ScenRealForce();
        fixture.database->AddObject(force);
        force->SetStatus(kScenForceOnMap);
        force->SetLocation(location);
        force->SetStaffQuality(CPodFloat(0.5));
        force->SetDeployment(kScenDeploymentUndeployed);
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(taskType);
        task->SetStatus(1);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetForce(force);
        force->SetTask(task);
        return force;
    }

    // An establishment of the role in the fixture's establishment database.
    EstabForce* AddEstab(std::int32_t role)
    {
        auto* force = new EstabForce();
        estab.database.AddObject(force);
        force->SetRole(role);
        return force;
    }

    // Runs the event as the run loop does: flagged as executing, so that the
    // next step its unit's task cycle posts does not cancel it under its feet.
    static void Run(ScenEvent& event)
    {
        event.SetExecuting(1);
        event.Execute();
        event.SetExecuting(0);
    }

    // A task event of the class bound to the unit's task, as the doctrine
    // makes it; not posted.
    template <class Event>
    Event* MakeStep(ScenRealForce& force)
    {
        auto* event = dynamic_cast<Event*>(CPodClassRegistry::Get()->Create(Event::GetStaticClassID()));
        EXPECT_NE(event, nullptr);
        fixture.database->AddObject(event);
        event->SetTask(force.GetTask());
        event->SetUnitAhead(force.GetUnitAhead());
        return event;
    }

    ScenarioDocument document{ScenarioDocument::Kind::Game};
    ScenTestEstab estab;
    ScenTestMap map;
    ScenTestScenario fixture;
    ScenWeatherRegion* region = nullptr;
};
