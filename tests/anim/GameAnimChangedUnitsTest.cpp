// The minute's refresh of the units' records copies again only the units
// the model says changed since the last refresh, the selected ones and
// those whose record the clock alone changes at that minute; a unit nobody
// changed is not visited at all.

#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "forces/ForceTestWorld.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace game_anim_changed_units_test
{

// Two own units on the map and the side's picture of an enemy unit, with
// the map's layers built over them and refreshed once.
struct ChangedUnitsWorld
{
    ChangedUnitsWorld()
    {
        side = world.Add<ScenSide>();
        enemy = world.Add<ScenSide>();
        side->SetEnemySide(enemy);
        enemy->SetEnemySide(side);
        for (ScenRealForce* unit : {first, second}) {
            unit->SetStatus(GameAnimForceData::kOnMap);
            unit->SetSide(side);
            side->AddForce(unit);
        }
        enemyUnit->SetSide(enemy);
        enemyUnit->SetStatus(GameAnimForceData::kOnMap);
        enemy->AddForce(enemyUnit);
        picture = world.Add<ScenIntelEnemyForce>();
        picture->SetRealForce(enemyUnit);
        picture->SetOwnerSide(side);
        picture->SetStatus(GameAnimForceData::kOnMap);
        side->GetKnownEnemies().emplace_back(picture);

        GameAnimForceData::Context context;
        GameAnimObjectBuilder builder(side, nullptr, context);
        builder.Build(manager);
        units = builder.GetPlayerForces();
        pictures = builder.GetPlayerPictures();
        Refresh();
    }

    void Refresh()
    {
        units->Reset();
        pictures->Reset();
    }
    // The units the last refresh visited, both handlers.
    std::vector<ScenBaseForce*> Visited() const
    {
        std::vector<ScenBaseForce*> out;
        for (const GameAnimUnitHandler* handler : {static_cast<const GameAnimUnitHandler*>(units),
                                                   static_cast<const GameAnimUnitHandler*>(pictures)})
            for (GameAnimForceObject* object : handler->GetLastRefreshed())
                out.push_back(object->GetForce());
        return out;
    }
    GameAnimForceObject& ObjectOf(ScenBaseForce* unit) const
    {
        GameAnimForceObject* object = units->FindObject(unit);
        if (object == nullptr)
            object = pictures->FindObject(unit);
        return *object;
    }
    void AdvanceMinutes(uint32_t minutes) const
    {
        ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        scenario->SetCurrentTime(scenario->GetCurrentTime() + FPDuration::FromMinutes(minutes));
    }
    FPDateTime Now() const { return ScenScenario::GetCurrentScenario()->GetCurrentTime(); }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
    ScenRealForce* first = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* second = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* enemyUnit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenIntelEnemyForce* picture = nullptr;
    GameAnimManager manager;
    GameAnimRealForceHandler* units = nullptr;
    GameAnimEnemyForceHandler* pictures = nullptr;
};

TEST(GameAnimChangedUnitsTest, ARefreshVisitsTheUnitsThatChangedAndNoOther)
{
    ChangedUnitsWorld w;
    // Nothing changed since the layers were built and refreshed.
    w.Refresh();
    EXPECT_TRUE(w.Visited().empty());

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<ScenBaseForce*> visited;
    };
    const Case cases[] = {
        {"a unit's morale", [&] { w.first->SetMorale(CPodFloat(0.5)); }, {w.first}},
        {"many changes of one unit, visited once",
         [&] {
             w.second->SetCohesion(CPodFloat(0.25));
             w.second->SetLocation(FPPoint<int32_t>(3000, 2000));
             w.second->SetFacing(CPodFloat(90));
         },
         {w.second}},
        {"threat marks, which no part of the record reads", [&] { w.first->ClearThreatFlags(); }, {}},
        {"a change counted in no display part", [&] { w.first->MarkModified(); }, {w.first}},
        {"a refresh asked for without a change", [&] { w.second->GetAnimForce()->RequestRefresh(); }, {w.second}},
        {"a pending refresh set by the model", [&] { w.first->SetAnimRefreshPending(true); }, {w.first}},
        {"the picture's quality", [&] { w.picture->SetQuality(CPodFloat(0.5)); }, {w.picture}},
        {"the real enemy unit, which only its side's handlers show", [&] { w.enemyUnit->SetMorale(CPodFloat(0.3)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        w.Refresh();
        EXPECT_EQ(w.Visited(), c.visited);
        // Told once: the next refresh leaves them alone.
        w.Refresh();
        EXPECT_TRUE(w.Visited().empty());
    }
    // What the visited units show is what the model holds.
    EXPECT_EQ(w.ObjectOf(w.first).GetData().GetMorale(), CPodFloat(0.5));
    EXPECT_EQ(w.ObjectOf(w.second).GetData().GetCohesion(), w.second->GetCohesion());
    EXPECT_EQ(w.ObjectOf(w.second).GetData().GetLocation(), w.second->GetLocation());
    EXPECT_EQ(w.ObjectOf(w.picture).GetData().GetInfoQuality(), CPodFloat(0.5));
}

TEST(GameAnimChangedUnitsTest, ASelectedUnitIsVisitedEveryMinuteAndOnceMoreWhenLetGo)
{
    ChangedUnitsWorld w;
    GameAnimForceObject& object = w.ObjectOf(w.first);
    object.SetSelected(true);
    for (int minute = 0; minute < 3; ++minute) {
        w.Refresh();
        EXPECT_EQ(w.Visited(), std::vector<ScenBaseForce*>{w.first}) << minute;
    }
    object.SetSelected(false);
    w.Refresh();
    EXPECT_EQ(w.Visited(), std::vector<ScenBaseForce*>{w.first});
    w.Refresh();
    EXPECT_TRUE(w.Visited().empty());
}

TEST(GameAnimChangedUnitsTest, WhatTheClockAloneChangesIsRefreshedAtTheMinuteItChanges)
{
    ChangedUnitsWorld w;
    const FPDateTime fired = w.Now();
    w.first->SetLastFireTime(fired);
    w.picture->SetLastSeenTime(fired);
    w.Refresh();
    ASSERT_EQ(w.Visited(), (std::vector<ScenBaseForce*>{w.first, w.picture}));
    EXPECT_EQ(w.ObjectOf(w.first).GetData().GetRecentActivity(), 1);
    EXPECT_TRUE(w.ObjectOf(w.first).GetData().HasRecentAction());
    EXPECT_EQ(w.ObjectOf(w.picture).GetData().GetInfoAgeText(), "Current");

    // Minute by minute from the fire: what each refresh visits and what the
    // records show after it.
    struct Step
    {
        uint32_t minute;
        std::vector<ScenBaseForce*> visited;
        int32_t recentActivity;
        bool recentAction;
        const char* age;
    };
    const Step steps[] = {
        {5, {}, 1, true, "Current"},
        {6, {w.first, w.picture}, 0, true, "Recent"},
        {7, {}, 0, true, "Recent"},
        {59, {}, 0, true, "Recent"},
        {60, {w.first, w.picture}, 0, false, "1 Hour"},
        {119, {}, 0, false, "1 Hour"},
        {120, {w.picture}, 0, false, "2 Hours"},
    };
    uint32_t at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.minute);
        w.AdvanceMinutes(step.minute - at);
        at = step.minute;
        w.Refresh();
        EXPECT_EQ(w.Visited(), step.visited);
        EXPECT_EQ(w.ObjectOf(w.first).GetData().GetRecentActivity(), step.recentActivity);
        EXPECT_EQ(w.ObjectOf(w.first).GetData().HasRecentAction(), step.recentAction);
        EXPECT_EQ(w.ObjectOf(w.picture).GetData().GetInfoAgeText(), step.age);
        // A record left alone holds what a copy made now holds.
        GameAnimForceData fresh(nullptr, true);
        fresh.CopyFromUnit(*w.first, w.units->GetContext(), false);
        EXPECT_EQ(w.ObjectOf(w.first).GetData().GetRecentActivity(), fresh.GetRecentActivity());
    }
}

// A unit that leaves the side while it waits on the list loses its object
// without the refresh reaching for it.
TEST(GameAnimChangedUnitsTest, AUnitThatLeavesWhileListedIsNotVisited)
{
    ChangedUnitsWorld w;
    w.first->SetMorale(CPodFloat(0.4));
    w.second->SetMorale(CPodFloat(0.4));
    w.side->RemoveForce(w.first);
    w.units->Animate();
    ASSERT_EQ(w.units->FindObject(w.first), nullptr);
    w.Refresh();
    EXPECT_EQ(w.Visited(), std::vector<ScenBaseForce*>{w.second});
}

} // namespace game_anim_changed_units_test
