// The display records of the sample battle, refreshed after every minute as
// the map refreshes them (only the units the model says changed, and only
// the parts each unit's changes name), hold through an hour what a copy made
// from scratch holds.

#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimForceData.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "app/GameDocument.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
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

// Every field of the record the map and the panes read of a unit each
// minute, set side by side.
void ExpectSameRecord(const GameAnimForceData& kept, const GameAnimForceData& fresh, const std::string& unit)
{
    SCOPED_TRACE(unit);
    EXPECT_EQ(kept.GetStatus(), fresh.GetStatus());
    EXPECT_EQ(kept.GetShortName(), fresh.GetShortName());
    EXPECT_EQ(kept.GetInfoAgeBand(), fresh.GetInfoAgeBand());
    EXPECT_EQ(kept.GetInfoQuality(), fresh.GetInfoQuality());
    EXPECT_EQ(kept.GetInfoAgeText(), fresh.GetInfoAgeText());
    EXPECT_EQ(kept.GetInfoQualityText(), fresh.GetInfoQualityText());
    // A picture two bands old, or of no known establishment, keeps what it
    // last showed: a copy from scratch has nothing of it to compare.
    if (!fresh.IsRealUnit() && (fresh.GetInfoAgeBand() == 2 || fresh.GetEstab() == nullptr))
        return;
    EXPECT_EQ(kept.GetLocation(), fresh.GetLocation());
    EXPECT_EQ(kept.GetStrength(), fresh.GetStrength());
    EXPECT_EQ(kept.GetPersonnel(), fresh.GetPersonnel());
    EXPECT_EQ(kept.GetCohesion(), fresh.GetCohesion());
    EXPECT_EQ(kept.GetFatigue(), fresh.GetFatigue());
    EXPECT_EQ(kept.GetMorale(), fresh.GetMorale());
    EXPECT_EQ(kept.GetRoutStatus(), fresh.GetRoutStatus());
    EXPECT_EQ(kept.GetFacing(), fresh.GetFacing());
    EXPECT_EQ(kept.GetDeployment(), fresh.GetDeployment());
    EXPECT_EQ(kept.GetFormation(), fresh.GetFormation());
    EXPECT_EQ(kept.GetFrontage(), fresh.GetFrontage());
    EXPECT_EQ(kept.GetDepth(), fresh.GetDepth());
    EXPECT_EQ(kept.GetActivity(), fresh.GetActivity());
    EXPECT_EQ(kept.GetPosture(), fresh.GetPosture());
    EXPECT_EQ(kept.GetCurrentActionType(), fresh.GetCurrentActionType());
    EXPECT_EQ(kept.GetRecentActivity(), fresh.GetRecentActivity());
    EXPECT_EQ(kept.GetSupplyLevel(), fresh.GetSupplyLevel());
    EXPECT_EQ(kept.GetAmmoLevel(), fresh.GetAmmoLevel());
    EXPECT_EQ(kept.GetFuelLevel(), fresh.GetFuelLevel());
    EXPECT_EQ(kept.GetBasicsLevel(), fresh.GetBasicsLevel());
    EXPECT_EQ(kept.GetFuelQuantity(), fresh.GetFuelQuantity());
    EXPECT_EQ(kept.GetEquipmentRatio(), fresh.GetEquipmentRatio());
    EXPECT_EQ(kept.GetCombatPowerClass(), fresh.GetCombatPowerClass());
    EXPECT_EQ(kept.GetAntiPersonnelValue(), fresh.GetAntiPersonnelValue());
    EXPECT_EQ(kept.GetAntiArmourValue(), fresh.GetAntiArmourValue());
    EXPECT_EQ(kept.GetTerrainMoveValue(), fresh.GetTerrainMoveValue());
    EXPECT_EQ(kept.HasMoveValue(), fresh.HasMoveValue());
    EXPECT_EQ(kept.HasPendingOrders(), fresh.HasPendingOrders());
    EXPECT_EQ(kept.GetTaskValueEstimate(), fresh.GetTaskValueEstimate());
    EXPECT_EQ(kept.GetGroupValueEstimate(), fresh.GetGroupValueEstimate());
    EXPECT_EQ(kept.GetSuperiorLink(), fresh.GetSuperiorLink());
    // What the icons draw beside the values above, and the unit's own
    // header: a refresh that copies only part of the record still reads
    // them.
    EXPECT_EQ(kept.GetPrimaryColour(), fresh.GetPrimaryColour());
    EXPECT_EQ(kept.GetSecondaryColour(), fresh.GetSecondaryColour());
    EXPECT_EQ(kept.GetCapacityFlag(), fresh.GetCapacityFlag());
    EXPECT_EQ(kept.GetArtyAmmoLevel(), fresh.GetArtyAmmoLevel());
    EXPECT_EQ(kept.GetSuppression(), fresh.GetSuppression());
    EXPECT_EQ(kept.GetMobilityClass(), fresh.GetMobilityClass());
    EXPECT_EQ(kept.GetMotionClass(), fresh.GetMotionClass());
    EXPECT_EQ(kept.GetMovementGlyph(), fresh.GetMovementGlyph());
    EXPECT_EQ(kept.GetExperience(), fresh.GetExperience());
    EXPECT_EQ(kept.GetActionCount(), fresh.GetActionCount());
    EXPECT_EQ(kept.HasRecentAction(), fresh.HasRecentAction());
    EXPECT_EQ(kept.GetBombardTarget(), fresh.GetBombardTarget());
}

TEST(GameAnimForceDataSampleRefreshTest, RecordsRefreshedEachMinuteEqualFreshCopiesAfterAnHour)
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
        if (minutes != 15 && minutes != 30 && minutes != 59)
            return;
        for (GameAnimUnitHandler* handler : handlers)
            handler->ForEachObject([&](GameAnimForceObject& object) {
                ScenBaseForce* unit = object.GetForce();
                if (unit == nullptr || unit->GetStatus() != GameAnimForceData::kOnMap)
                    return;
                GameAnimForceData fresh(nullptr, unit->IsRealForce());
                fresh.CopyFromUnit(*unit, context, false);
                ExpectSameRecord(object.GetData(), fresh, unit->GetName());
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
}

} // namespace
