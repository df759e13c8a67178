// The display records of the sample battle, refreshed after every minute as
// the map refreshes them (only the units the model says changed, and only
// the parts each unit's changes name), hold through an hour what a copy made
// from scratch holds, field by field, after every minute.

#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimForceData.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/ForceDataRecordCompare.h"
#include "app/GameDocument.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "scenario/ScenScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ForceDataRecordCompare::ExpectSameRecord;

TEST(GameAnimForceDataSampleRefreshTest, RecordsRefreshedEachMinuteEqualFreshCopiesThroughAnHour)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("anim-sample-refresh-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
    FPContentFolders::SetUserDataRoot(folder / "data");
    GNSinglePlayerGameLink::Install();

    HeadlessGame::Settings settings;
    settings.scenario = std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Scenarios" / "Sample.tvs";
    settings.recording = folder / "refresh.tvr";
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
    GameDocument* playing = nullptr;
    std::unique_ptr<GameAnimManager> manager;
    std::vector<GameAnimUnitHandler*> handlers;
    GameAnimForceData::Context context;
    int minutes = 0;
    std::size_t fewestVisited = SIZE_MAX;
    std::size_t mostObjects = 0;
    int compared = 0;
    int realCompared = 0;
    int held = 0;
    bool live = true;
    settings.beforeStart = [&playing](GameDocument& document) { playing = &document; };
    // On the simulation thread between minutes, as the map's refresh runs.
    settings.afterMinute = [&](ScenScenario&) {
        if (!live || playing == nullptr)
            return;
        if (!manager) {
            manager = std::make_unique<GameAnimManager>();
            context.plan = &playing->GetGamePlan();
            context.playerSide = playing->GetSide();
            GameAnimObjectBuilder builder(playing->GetSide(), nullptr, context);
            builder.Build(*manager);
            for (GameAnimUnitHandler* handler : std::initializer_list<GameAnimUnitHandler*>{
                     builder.GetPlayerForces(), builder.GetPlayerPictures(), builder.GetOtherForces(),
                     builder.GetOtherPictures()})
                if (handler != nullptr)
                    handlers.push_back(handler);
            // A pane holds one of the player's headquarters, as the force
            // data pane holds the unit it shows.
            bool holding = false;
            builder.GetPlayerForces()->ForEachObject([&holding](GameAnimForceObject& object) {
                const EstabForce* estab = object.GetData().GetEstab();
                if (!holding && estab != nullptr && estab->GetRole() == kEstabRoleHQ) {
                    object.HoldForWindow();
                    holding = true;
                }
            });
            return;
        }
        std::size_t objects = 0;
        std::size_t visited = 0;
        for (GameAnimUnitHandler* handler : handlers) {
            handler->Reset();
            objects += handler->GetObjectCount();
            visited += handler->GetLastRefreshed().size();
        }
        ++minutes;
        fewestVisited = std::min(fewestVisited, visited);
        mostObjects = std::max(mostObjects, objects);
        for (GameAnimUnitHandler* handler : handlers)
            handler->ForEachObject([&](GameAnimForceObject& object) {
                ScenBaseForce* unit = object.GetForce();
                if (unit == nullptr || unit->GetStatus() != GameAnimForceData::kOnMap)
                    return;
                // The fresh copy takes the unit's route mark, which is the
                // kept record's.
                auto* real = unit->IsRealForce() ? static_cast<ScenRealForce*>(unit) : nullptr;
                const bool routeChanged = real != nullptr && real->IsRouteChanged();
                GameAnimForceData fresh(nullptr, unit->IsRealForce());
                fresh.CopyFromUnit(*unit, context, false);
                if (real != nullptr)
                    real->SetRouteChanged(routeChanged);
                ExpectSameRecord(object.GetData(), fresh, object.IsHeldForWindow(), unit->GetName());
                held += object.IsHeldForWindow() ? 1 : 0;
                ++compared;
                realCompared += unit->IsRealForce() ? 1 : 0;
            });
    };
    settings.afterLivePass = [&](GameDocument&) {
        live = false;
        handlers.clear();
        manager.reset();
    };
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    std::filesystem::remove_all(folder);
    EXPECT_EQ(minutes, 59);
    // Units nobody changed in a minute were left alone. Every unit on the map
    // acts on its staff's standing task each minute and a seen enemy's
    // picture ages each minute, so most records change; the rest were not
    // visited.
    EXPECT_LT(fewestVisited, mostObjects);
    // The sample's units on the map and the pictures their sides hold.
    EXPECT_GT(realCompared, 30);
    EXPECT_GT(compared, realCompared);
    EXPECT_GT(held, 0);
}

} // namespace
