#pragma once

// The sample scenario opened for play in a document of the test's own, for
// tests that plan on the sample map without playing the game.

#include "HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "map/Map.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// The sample's road bridge over the river and the river's layer.
inline constexpr FPPoint<std::int32_t> kHeadlessSampleRoadBridge(4800, 4000);
inline constexpr std::int32_t kHeadlessSampleRiverLayer = 55;

// The road bridge down to a bare crossing site and the river too deep for
// anyone to wade, the ford too; false when the sample has no such bridge or
// river.
inline bool HeadlessSampleBlowRoadBridge(ScenScenario& scenario)
{
    ScenCrossingPoint* bridge = scenario.FindNearestCrossingPoint(kHeadlessSampleRoadBridge);
    auto* river = dynamic_cast<MapRegionLayer*>(scenario.GetMap()->GetLayerByCode(kHeadlessSampleRiverLayer));
    if (bridge == nullptr || river == nullptr)
        return false;
    bridge->SetCrossingClass(ScenCrossingPoint::kCrossingPoint);
    for (int type = 0; type < MapRegionLayer::kMoveEffectCount; ++type)
        river->SetMoveEffect(type, CPodFloat());
    ScenScenario::GetTerrainTable()->Build();
    scenario.ApplyCrossingStates();
    return true;
}

class HeadlessSampleDocumentTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        const std::filesystem::path path = temp.Path() / "sample.tvs";
        std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / HeadlessGame::kSampleScenario,
                                   path);
        document = std::make_unique<GameDocument>();
        document->OpenForPlay(path);
        database = &document->GetScenarioDatabase();
        scenario = ScenScenario::GetCurrentScenario();
        ASSERT_NE(scenario, nullptr);
    }

    void TearDown() override
    {
        document.reset();
        HeadlessSampleTest::TearDown();
    }

    // A new object of the scenario's database.
    template <class T>
    T* Add()
    {
        auto* object = new T();
        database->AddObject(object);
        return object;
    }

    FPDateTime Now() const { return scenario->GetCurrentTime(); }

    std::unique_ptr<GameDocument> document;
    CPodDatabase* database = nullptr;
    ScenScenario* scenario = nullptr;
};
