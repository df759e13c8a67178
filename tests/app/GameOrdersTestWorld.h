/*
 * Builds the whole world in the constructor, so a test only has to declare one and give orders
 * through Order or the plan. The steps depend on each other: units are added superior first, each
 * side gets its top force before BuildGroups walks the tree from it, and the plan is loaded last,
 * once the side's groups and the player's command exist. The objects made with new are entered in
 * the fixture's database and then kept here as plain pointers, which nothing here deletes.
 */
#pragma once

// A fixture of the player's orders: two sides of a scenario in memory, each
// with a command tree of on-map units and its groups, and a human player with
// a plan of orders for side 0.
//
//   side 0:  hq ── a ── a1
//               │    └─ a2
//               └─ b ── b1
//   side 1:  enemy ── enemy1

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabSide.h"
#include "forcegroups/ScenForceGroup.h"
#include "pod/CPodObjectIterator.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenTestSupport.h"

#include <array>
#include <cstdint>
#include <memory>

class GameOrdersTestWorld
{
public:
    GameOrdersTestWorld()
    {
        for (ScenSide*& side : sides) {
            side = new ScenSide();
            fixture.database->AddObject(side);
            fixture.scenario->AddSide(side);
        }
        sides[0]->SetEnemySide(sides[1]);
        sides[1]->SetEnemySide(sides[0]);
        // The units carry no establishment of their own: opening the file
        // repairs each with its side's default, as for any damaged unit.
        std::size_t next = 0;
        // Each side takes the next establishment side of the sample, so the two differ. With fewer
        // than two in the database the loop ends early and a side stays without one.
        for (CPodObjectIterator<EstabSide> it(&estab.database); !it.AtEnd() && next < sides.size(); it.Next())
            sides[next++]->SetEstabSide(it.Current());
        hq = AddUnit(sides[0], nullptr, {1000, 1000});
        a = AddUnit(sides[0], hq, {2000, 1000});
        a1 = AddUnit(sides[0], a, {2100, 1000});
        a2 = AddUnit(sides[0], a, {2200, 1000});
        b = AddUnit(sides[0], hq, {3000, 1000});
        b1 = AddUnit(sides[0], b, {3100, 1000});
        enemy = AddUnit(sides[1], nullptr, {9000, 9000});
        enemy1 = AddUnit(sides[1], enemy, {9100, 9000});
        sides[0]->SetTopForce(hq);
        sides[1]->SetTopForce(enemy);
        for (ScenSide* side : sides)
            BuildGroups(*side);

        command = new ScenCommand();
        fixture.database->AddObject(command);
        command->SetSide(sides[0]);
        command->SetForce(hq);
        player = new ScenHumanPlayer();
        fixture.database->AddObject(player);
        player->SetCommand(command);
        player->SetNameAndCreatePlan("Player");

        plan.SetSide(sides[0]);
        plan.LoadFromPlayer(*player);
    }

    ScenRealForce* AddUnit(ScenSide* side, ScenRealForce* superior, FPPoint<std::int32_t> location)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(location);
        side->AddForce(unit);
        // The link is entered at both ends, in the unit and in the superior's list, so that the
        // tree can be walked up and down. The top unit of a side passes null and gets neither.
        if (superior != nullptr) {
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
            superior->AddSubordinate(unit);
        }
        return unit;
    }

    // Fills the side's full and on-map groups with the same units, since every unit of this world
    // starts on the map. The side must already be in a database and have its top force.
    static void BuildGroups(ScenSide& side)
    {
        auto* full = new ScenForceGroup();
        auto* onMap = new ScenForceGroup();
        side.GetDatabase()->AddObject(full);
        side.GetDatabase()->AddObject(onMap);
        full->SetStatus(kScenForceOnMap);
        onMap->SetStatus(kScenForceOnMap);
        full->SetRootForceAndSubordinates(side.GetTopForce());
        onMap->SetRootForceAndSubordinates(side.GetTopForce());
        side.GetForceGroup() = full;
        side.GetOnMapForceGroup() = onMap;
    }

    // A new order of the plan for the force's sub-tree, changed and unsent.
    GameTask& Order(ScenRealForce* lead, std::int32_t type, FPPoint<std::int32_t> point)
    {
        GameTask* task = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
        task->SetType(type, true);
        task->SetLocation(point);
        task->SetStartTime(fixture.scenario->GetCurrentTime(), true);
        task->SetEndTime(fixture.scenario->GetEndTime(), true);
        // The lead is also the only selected force. Syncing afterwards brings the tasked and
        // untasked groups up to date before the test looks at them.
        plan.AssignForces(*task, lead, {lead});
        plan.SyncForceGroups();
        return *task;
    }

    ScenPlayerPlan& PlayerPlan() { return *player->GetPlayerPlan(); }

    ScenTestScenario fixture;
    std::array<ScenSide*, 2> sides{};
    ScenTestEstab estab;
    ScenRealForce* hq = nullptr;
    ScenRealForce* a = nullptr;
    ScenRealForce* a1 = nullptr;
    ScenRealForce* a2 = nullptr;
    ScenRealForce* b = nullptr;
    ScenRealForce* b1 = nullptr;
    ScenRealForce* enemy = nullptr;
    ScenRealForce* enemy1 = nullptr;
    ScenCommand* command = nullptr;
    ScenHumanPlayer* player = nullptr;
    // Declared last and so destroyed first, while the scenario and the units it refers to still
    // exist.
    GamePlan plan;
};
