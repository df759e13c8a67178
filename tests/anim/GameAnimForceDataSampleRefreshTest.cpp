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

bool SameGroup(const ScenForceGroup* a, const ScenForceGroup* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->IsEqual(*b) && a->IsSameTree(*b);
}

bool SameEquipment(const std::vector<GameAnimForceData::EquipmentEntry>& a,
                   const std::vector<GameAnimForceData::EquipmentEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.item == y.item && x.count == y.count; });
}

bool SameAmmunition(const std::vector<GameAnimForceData::AmmoEntry>& a,
                    const std::vector<GameAnimForceData::AmmoEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.ammo == y.ammo && x.count == y.count; });
}

bool SameActions(const GameAnimForceData& a, const GameAnimForceData& b)
{
    if (a.GetActionCount() != b.GetActionCount())
        return false;
    for (int32_t i = 0; i < a.GetActionCount(); ++i) {
        const auto& x = a.GetActions()[static_cast<std::size_t>(i)];
        const auto& y = b.GetActions()[static_cast<std::size_t>(i)];
        if (x.time != y.time || x.kind != y.kind)
            return false;
    }
    return true;
}

// Every field of the record a copy writes, the kept record beside one copied
// from scratch. Left out: the supply route (a copy takes it only when the
// unit says its route changed, and the mark is the kept record's to take),
// the threats and the rings (a selected unit's only) and the copy's time.
// The lead times are worked out from the staff's load and the clock, which
// move without the unit: only a record read whole (one a window holds) has
// them current at every minute.
void ExpectSameRecord(const GameAnimForceData& kept, GameAnimForceData& fresh, bool readWhole,
                      const std::string& unit)
{
    SCOPED_TRACE(unit);
#define EXPECT_SAME(getter) EXPECT_EQ(kept.getter(), fresh.getter()) << #getter
    EXPECT_SAME(IsRealUnit);
    EXPECT_SAME(GetStatus);
    EXPECT_SAME(GetEstab);
    EXPECT_SAME(GetSide);
    EXPECT_SAME(CanBombard);
    EXPECT_SAME(GetShortName);
    EXPECT_SAME(GetLongName);
    EXPECT_SAME(GetIcon);
    EXPECT_SAME(GetPrimaryColour);
    EXPECT_SAME(GetSecondaryColour);
    EXPECT_SAME(GetInfoAgeClass);
    EXPECT_SAME(GetInfoAgeBand);
    EXPECT_SAME(GetInfoQuality);
    EXPECT_SAME(GetInfoAgeText);
    EXPECT_SAME(GetInfoQualityText);
    EXPECT_SAME(IsPlayerSide);
    EXPECT_SAME(GetLocation);
    // A picture two bands old, or of no known establishment, keeps what it
    // last showed: a copy from scratch has nothing of it to compare.
    if (!fresh.IsRealUnit() && (fresh.GetInfoAgeBand() == 2 || fresh.GetEstab() == nullptr))
        return;
    if (fresh.IsRealUnit()) {
        EXPECT_SAME(GetGroupsValid);
        EXPECT_TRUE(SameGroup(kept.GetPlanGroup(), fresh.GetPlanGroup())) << "plan group";
        EXPECT_TRUE(SameGroup(kept.GetOpPlanGroup(), fresh.GetOpPlanGroup())) << "op plan group";
        EXPECT_TRUE(SameGroup(kept.GetOpPlanCurrentGroup(), fresh.GetOpPlanCurrentGroup())) << "op plan current";
        EXPECT_TRUE(SameGroup(kept.GetMissionGroup(), fresh.GetMissionGroup())) << "mission group";
        EXPECT_TRUE(SameGroup(kept.GetTaskGroup(), fresh.GetTaskGroup())) << "task group";
        EXPECT_TRUE(SameGroup(kept.GetFormationGroup(), fresh.GetFormationGroup())) << "formation group";
        EXPECT_SAME(GetWeaponShareFlag);
        EXPECT_SAME(GetBombardTarget);
        EXPECT_SAME(GetBombardingCount);
        EXPECT_SAME(GetCapacityFlag);
        EXPECT_SAME(GetTaskValueEstimate);
        EXPECT_SAME(GetGroupValueEstimate);
        EXPECT_SAME(IsInPlayerPlan);
        EXPECT_SAME(HasPendingOrders);
        EXPECT_SAME(GetSubjectDetachedFlag);
        EXPECT_SAME(GetMissionTaskFlag);
        EXPECT_SAME(GetRecentActivity);
        EXPECT_SAME(GetExperience);
        EXPECT_SAME(GetBridges);
        EXPECT_TRUE(SameActions(kept, fresh)) << "actions";
        EXPECT_SAME(HasRecentAction);
        if (fresh.GetStatus() == GameAnimForceData::kDestroyed || fresh.GetStatus() == GameAnimForceData::kInactive)
            return;
        EXPECT_SAME(GetMobilityClass);
        EXPECT_SAME(GetMotionClass);
        EXPECT_SAME(GetMovementGlyph);
        EXPECT_SAME(GetSuppression);
        EXPECT_SAME(GetArtyAmmoLevel);
        EXPECT_SAME(GetInitialPersonnel);
        EXPECT_SAME(GetInitialStrength);
        EXPECT_SAME(GetInitialEquipmentCount);
        EXPECT_SAME(GetInitialEquipment);
        EXPECT_SAME(GetInitialMorale);
        if (readWhole) {
            EXPECT_SAME(GetOrdersLeadTime);
            EXPECT_SAME(GetTaskLeadTime);
        }
        EXPECT_SAME(GetSuperiorLink);
        EXPECT_SAME(GetParentLinkKey);
        EXPECT_SAME(GetPlanSuperiorLink);
        // The depth is the handler's filing, from the parent links.
        int32_t oldDepth = 0;
        int32_t depth = 0;
        fresh.GetLayerChange(oldDepth, depth);
        EXPECT_EQ(kept.GetTreeDepth(), depth) << "tree depth";
        EXPECT_SAME(IsBase);
        EXPECT_SAME(IsAtEntryPoint);
        EXPECT_SAME(GetEntryPoint);
        EXPECT_SAME(GetEntryPointLocation);
        EXPECT_SAME(GetDrawingUnits);
        EXPECT_SAME(GetBaseAnim);
        EXPECT_SAME(GetSupplyRequestState);
        EXPECT_SAME(GetSupplyState);
        EXPECT_SAME(GetDepotSummary);
    }
    EXPECT_SAME(GetCombatPowerClass);
    EXPECT_SAME(GetReactionStatus);
    EXPECT_SAME(GetStrength);
    EXPECT_SAME(GetPersonnel);
    EXPECT_SAME(GetCohesion);
    EXPECT_SAME(GetFatigue);
    EXPECT_SAME(GetMorale);
    EXPECT_SAME(GetRoutStatus);
    EXPECT_SAME(GetFacing);
    EXPECT_SAME(GetFrontage);
    EXPECT_SAME(GetDepth);
    EXPECT_SAME(GetDeployment);
    EXPECT_SAME(GetFormation);
    EXPECT_SAME(GetMissionTaskType);
    EXPECT_SAME(GetCurrentActionType);
    EXPECT_SAME(GetAmmoLevel);
    EXPECT_SAME(GetFuelLevel);
    EXPECT_SAME(GetBasicsLevel);
    EXPECT_SAME(GetSupplyLevel);
    EXPECT_SAME(GetEquipmentRatio);
    EXPECT_SAME(GetAFVCount);
    EXPECT_SAME(GetHeavyWeaponCount);
    EXPECT_SAME(GetMeanArmour);
    EXPECT_SAME(GetAntiPersonnelValue);
    EXPECT_SAME(GetAntiArmourValue);
    EXPECT_SAME(GetIndirectRange);
    EXPECT_SAME(GetOtherVehicleCount);
    EXPECT_SAME(GetFuelVehicleCount);
    EXPECT_SAME(GetBridgeCount);
    EXPECT_SAME(GetScaledRating);
    EXPECT_SAME(GetScaledRating4);
    EXPECT_SAME(GetScaledRating3);
    EXPECT_SAME(HasMoveValue);
    EXPECT_SAME(CanMoveMounted);
    EXPECT_SAME(GetMoveType);
    EXPECT_SAME(GetTerrainMoveValue);
    EXPECT_EQ(std::string(kept.GetRoleText()), std::string(fresh.GetRoleText())) << "GetRoleText";
    EXPECT_TRUE(SameEquipment(kept.GetEquipment(), fresh.GetEquipment())) << "equipment";
    EXPECT_TRUE(SameAmmunition(kept.GetAmmunition(), fresh.GetAmmunition())) << "ammunition";
    EXPECT_SAME(GetAmmoQuantity);
    EXPECT_SAME(GetBasicsQuantity);
    EXPECT_SAME(GetFuelQuantity);
    EXPECT_SAME(GetActivity);
    EXPECT_SAME(GetPosture);
#undef EXPECT_SAME
}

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
