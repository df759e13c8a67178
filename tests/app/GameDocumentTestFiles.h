#pragma once

// The files a game document plays in tests: a content root in a temporary
// folder with the fixture establishment and map, and the orders fixture's
// scenario (two sides, their units and one human player) written as a file.
// Orders reach units after a fixed delay while it lives.

#include "GameOrdersTestWorld.h"

#include "app/GameLog.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabVersions.h"
#include "foundation/FPContentFolders.h"
#include "map/MapVersions.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <filesystem>
#include <memory>

class GameDocumentTestFiles
{
public:
    static constexpr FPDuration kOrdersDelay = FPDuration::FromMinutes(17);

    GameDocumentTestFiles()
    {
        FPContentFolders::SetContentRoot(temp.Path() / "content");
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        std::filesystem::create_directories(temp.Path() / "content" / "Estabs");
        std::filesystem::create_directories(temp.Path() / "content" / "Maps");
        {
            ScenTestEstab estab;
            created = estab.database.Create((temp.Path() / "content" / "Estabs" / "Fixture.tve").string(),
                                            kEstabVersionCurrent, 256);
        }
        {
            ScenTestMap map;
            created = map.database.Create((temp.Path() / "content" / "Maps" / "Fixture.tvp").string(),
                                          MapVersions::kMapVersionCurrent, 256) &&
                      created;
        }
        ScenReceiveOrdersEvent::SetOrdersDelaySource([](const ScenRealForce&) { return kOrdersDelay; });
        scenarioPath = temp.Path() / "fixture.tvs";
        auto world = std::make_unique<GameOrdersTestWorld>();
        // Every unit has an establishment of the fixture's database: a unit
        // without one is refused when the game opens.
        {
            ScenTestEstab estab;
            CPodObjectIterator<EstabForce> first(&estab.database);
            created = !first.AtEnd() && created;
            // The establishment resolves while the men are counted, so that
            // the unit keeps its share of the establishment's strength.
            ScenarioDocument counting(ScenarioDocument::Kind::Game);
            counting.SetEstabDatabase(&estab.database);
            if (!first.AtEnd())
                for (CPodObjectIterator<ScenRealForce> it(world->fixture.database.get()); !it.AtEnd(); it.Next())
                    if (ScenRealForce* unit = it.Current()) {
                        unit->SetEstab(first.Current());
                        unit->SetPersonnel(std::max(first.Current()->GetFullStrength(), 1));
                    }
        }
        // The player's headquarters knows its command, as a scenario file
        // links it, and its side has an objective of its own.
        world->hq->SetCommand(world->command);
        auto* objective = new ScenTask();
        world->fixture.database->AddObject(objective);
        world->sides[0]->AddSideTask(objective);
        // A file that can be played: each side's orders cover the battle and
        // score, and every unit has men (the opening check refuses less).
        ScenScenario& scenario = *world->fixture.scenario;
        objective->SetStart(scenario.GetStartTime());
        objective->SetEnd(scenario.GetEndTime());
        auto* enemyObjective = new ScenTask();
        world->fixture.database->AddObject(enemyObjective);
        enemyObjective->SetStart(scenario.GetStartTime());
        enemyObjective->SetEnd(scenario.GetEndTime());
        world->sides[1]->AddSideTask(enemyObjective);
        for (std::size_t i = 0; i < 2; ++i) {
            auto* condition = new ScenVictoryCondition();
            world->fixture.database->AddObject(condition);
            condition->SetObjective(i == 0 ? objective : enemyObjective);
            condition->SetOccupationPoints(10);
            world->sides[i]->AddVictoryCondition(condition);
        }
        created = world->fixture.WriteAndReopen(scenarioPath.string()) && created;
        world->fixture.database->Close();
    }
    ~GameDocumentTestFiles()
    {
        ScenReceiveOrdersEvent::SetOrdersDelaySource({});
        // The process's log must not stay open in a folder about to go.
        GetGameLog().Close();
    }
    GameDocumentTestFiles(const GameDocumentTestFiles&) = delete;
    GameDocumentTestFiles& operator=(const GameDocumentTestFiles&) = delete;

    TempFolder temp;
    std::filesystem::path scenarioPath;
    // False when a file could not be written.
    bool created = false;
};
