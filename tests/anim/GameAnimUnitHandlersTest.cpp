#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "app/GameOrdersTestWorld.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRefreshVisitor.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "foundation/FPMapViewOptions.h"
#include "forces/ForceTestWorld.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenSide.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The layers of a game for the side, as the game's start builds them.
void HandlersBuildLayers(GameAnimManager& manager, ScenSide* side, GamePlan* plan)
{
    GameAnimForceData::Context context;
    context.plan = plan;
    GameAnimObjectBuilder(side, nullptr, context).Build(manager);
}

// Two own units on the map, and a picture of an enemy unit the side knows.
struct HandlersSideWorld
{
    HandlersSideWorld()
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
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
    ScenRealForce* first = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* second = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* enemyUnit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenIntelEnemyForce* picture = nullptr;
};

// Finds the unit objects the handlers pass to a visitor.
struct HandlersCollectingVisitor final : GameAnimObjectVisitor
{
    bool Visit(GameAnimObject& object) override
    {
        if (auto* unit = dynamic_cast<GameAnimForceObject*>(&object))
            units.push_back(unit->GetForce());
        return false;
    }
    std::vector<ScenBaseForce*> units;
};

// The drawing pass's filter, recording the units it would draw and the
// drawing pass each was reached in.
struct HandlersRefreshVisitor final : GameAnimRefreshVisitor
{
    using GameAnimRefreshVisitor::GameAnimRefreshVisitor;
    bool Visit(GameAnimObject& object) override
    {
        if (auto* unit = dynamic_cast<GameAnimForceObject*>(&object)) {
            units.push_back(unit->GetForce());
            passes.push_back(GameAnimForceObject::GetDrawingPass());
        }
        return false;
    }
    std::vector<ScenBaseForce*> units;
    std::vector<int32_t> passes;
};

std::vector<ScenBaseForce*> HandlersSorted(std::vector<ScenBaseForce*> units)
{
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    return units;
}

// Both sides' layers are built; the view's perspective decides which are
// drawn. The player's own view shows its units and its pictures of the enemy,
// never the enemy's units themselves.
TEST(GameAnimUnitHandlersTest, EachPerspectiveDrawsTheUnitsAndPicturesItShows)
{
    HandlersSideWorld w;
    auto* known = w.world.Add<ScenIntelEnemyForce>();
    known->SetRealForce(w.first);
    known->SetOwnerSide(w.enemy);
    known->SetStatus(GameAnimForceData::kOnMap);
    w.enemy->GetKnownEnemies().emplace_back(known);
    GameAnimManager manager;
    HandlersBuildLayers(manager, w.side, nullptr);
    EXPECT_NE(w.enemyUnit->GetAnimForce(), nullptr);

    struct Case
    {
        const char* what;
        int32_t perspective;
        bool unitsShown;
        std::vector<ScenBaseForce*> drawn;
    } const cases[] = {
        {"friendly", 0, true, {w.first, w.second, w.picture}},
        {"actual: both sides' units, no pictures", 1, true, {w.first, w.second, w.enemyUnit}},
        {"enemy: its units and what it knows of ours", 2, true, {w.enemyUnit, known}},
        {"units switched off", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FPMapViewOptions options;
        options.SetPerspective(c.perspective);
        options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, c.unitsShown);
        QImage image(8, 8, QImage::Format_RGB32);
        QPainter painter(&image);
        Win32GameAnimRefreshContext context(&painter, QPoint(0, 0), &options);
        HandlersRefreshVisitor visitor(&context);
        manager.Visit(visitor, false);
        EXPECT_EQ(HandlersSorted(visitor.units), HandlersSorted(c.drawn));
    }
}

// A destroyed unit is drawn no longer as a symbol but as a location marker
// where it fell, by the destroyed units' layer, and only while the view
// shows destroyed units.
TEST(GameAnimUnitHandlersTest, DestroyedUnitsShowAsLocationMarkersWhileTheViewShowsThem)
{
    HandlersSideWorld w;
    w.first->SetLocation(FPPoint<int32_t>(3200, 3200));
    w.second->SetLocation(FPPoint<int32_t>(9000, 9000));
    w.first->SetStatus(GameAnimForceData::kDestroyed);
    GameAnimManager manager;
    HandlersBuildLayers(manager, w.side, nullptr);
    manager.AnimateAll();
    const auto* fallen = dynamic_cast<GameAnimForceObject*>(w.first->GetAnimForce());
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->GetData().GetStatus(), GameAnimForceObject::kShownDestroyed);

    FPMapViewOptions options;  // 64 metres a pixel: the unit fell at (50, 50)
    const auto paint = [&manager, &options] {
        QImage image(128, 128, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Win32GameAnimRefreshContext context(&painter, QPoint(0, 0), &options);
        manager.DrawAll(context);
        return image;
    };
    // The marker's dark cross-bar starts five pixels left and nine above.
    const QPoint bar(45, 41);
    EXPECT_EQ(paint().pixel(bar), qRgb(255, 255, 255)) << "drawn with destroyed units hidden";
    options.ToggleGraveSwitch();
    const QImage shown = paint();
    EXPECT_EQ(shown.pixel(bar), qRgb(0, 0, 0));
    // No symbol: the box the living unit's icon would fill stays clear.
    EXPECT_EQ(shown.pixel(50 + 10, 50 + 10), qRgb(255, 255, 255));
}

TEST(GameAnimUnitHandlersTest, UnitsJoiningAndLeavingTheSideGainAndLoseTheirObjectsOnTheNextTick)
{
    HandlersSideWorld w;
    GameAnimManager manager;
    GameAnimForceData::Context context;
    context.playerSide = w.side;
    GameAnimRealForceHandler handler(w.side, GameAnimRealForceHandler::kPlayerSideView, nullptr, context);
    handler.Populate();
    EXPECT_EQ(handler.GetObjectCount(), 2u);

    ScenRealForce* reinforcement = w.world.AddUnit(w.world.builder.GetInfantryBattalion(), 100);
    reinforcement->SetStatus(GameAnimForceData::kOnMap);
    w.side->AddForce(reinforcement);
    auto& forces = w.side->GetForces();
    forces.erase(std::remove_if(forces.begin(), forces.end(), [&w](const auto& unit) { return unit.Get() == w.first; }),
                 forces.end());
    handler.Animate();
    EXPECT_EQ(handler.GetObjectCount(), 2u);
    EXPECT_EQ(handler.FindObject(w.first), nullptr);
    EXPECT_EQ(w.first->GetAnimForce(), nullptr);
    ASSERT_NE(handler.FindObject(reinforcement), nullptr);
    EXPECT_EQ(reinforcement->GetAnimForce(), handler.FindObject(reinforcement));
}

// A unit put under another superior moves to the layer of its new depth at
// the next refresh of the layers, and is then drawn with its new superior's
// subordinates, under it.
TEST(GameAnimUnitHandlersTest, AReattachedUnitMovesToTheLayerOfItsNewDepth)
{
    GameOrdersTestWorld o;
    o.sides[0]->CopyOnMapGroupTo(o.plan.GetOwnOnMapForces());
    GameAnimManager manager;
    GameAnimForceData::Context context;
    context.plan = &o.plan;
    GameAnimObjectBuilder builder(o.sides[0], nullptr, context);
    builder.Build(manager);
    GameAnimRealForceHandler& forces = *builder.GetPlayerForces();
    const auto layerOf = [&forces](const ScenRealForce* unit) {
        for (std::size_t i = 0; i < forces.GetLayerCount(); ++i)
            for (const GameAnimForceObject* object : forces.GetLayer(i))
                if (object->GetForce() == unit)
                    return static_cast<int32_t>(i);
        return -1;
    };
    EXPECT_EQ(layerOf(o.hq), 0);
    EXPECT_EQ(layerOf(o.a), 1);
    EXPECT_EQ(layerOf(o.a1), 2);

    // a1 leaves a for the headquarters.
    o.a->RemoveSubordinate(o.a1);
    o.a1->SetSuperior(o.hq);
    o.hq->AddSubordinate(o.a1);
    o.sides[0]->GetOnMapForceGroup()->SetRootForceAndSubordinates(o.hq);
    o.sides[0]->CopyOnMapGroupTo(o.plan.GetOwnOnMapForces());
    EXPECT_EQ(layerOf(o.a1), 2) << "moved before the layers were refreshed";
    forces.RefreshLayers(false);
    EXPECT_EQ(layerOf(o.a1), 1);
    const GameAnimForceObject* object = forces.FindAnimForce(o.a1);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetData().GetParentLink(), nullptr);
    EXPECT_EQ(object->GetData().GetParentLink()->GetForce(), o.hq);

    // Drawn after the deeper units and before its headquarters.
    FPMapViewOptions options;
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    Win32GameAnimRefreshContext drawing(&painter, QPoint(0, 0), &options);
    HandlersRefreshVisitor visitor(&drawing);
    forces.Accept(visitor, false);
    const auto at = [&visitor](const ScenBaseForce* unit) {
        return std::find(visitor.units.begin(), visitor.units.end(), unit) - visitor.units.begin();
    };
    EXPECT_LT(at(o.a2), at(o.a1));
    EXPECT_LT(at(o.b1), at(o.a1));
    EXPECT_LT(at(o.a1), at(o.hq));
}

// With the intelligence filter at 1 or 2 the pictures are walked twice,
// old sightings' pass first; otherwise once.
TEST(GameAnimUnitHandlersTest, PicturesAreWalkedInAMarkerPassFirstWhileOldSightingsShowAsMarkers)
{
    HandlersSideWorld w;
    auto* old = w.world.Add<ScenIntelEnemyForce>();
    old->SetRealForce(w.enemyUnit);
    old->SetOwnerSide(w.side);
    old->SetStatus(GameAnimForceData::kOnMap);
    old->SetLastSeenTime(FPDateTime(ForceTestWorld::kScenarioMinute - 120));
    w.side->GetKnownEnemies().emplace_back(old);
    GameAnimManager manager;
    GameAnimForceData::Context context;
    context.playerSide = w.side;
    GameAnimEnemyForceHandler pictures(w.side, GameAnimEnemyForceHandler::kPlayerSideView, nullptr, context);
    pictures.Populate();
    for (const int32_t filter : {0, 1, 2, 3}) {
        SCOPED_TRACE(filter);
        FPMapViewOptions options;
        while (options.GetIntelFilter() != filter)
            options.NextIntelFilter();
        QImage image(8, 8, QImage::Format_RGB32);
        QPainter painter(&image);
        Win32GameAnimRefreshContext drawing(&painter, QPoint(0, 0), &options);
        HandlersRefreshVisitor visitor(&drawing);
        pictures.Accept(visitor, false);
        const bool twice = filter == 1 || filter == 2;
        // The last picture first in each pass.
        const std::vector<ScenBaseForce*> once{old, w.picture};
        std::vector<ScenBaseForce*> expected = once;
        std::vector<int32_t> passes{0, 0};
        if (twice) {
            expected.insert(expected.end(), once.begin(), once.end());
            passes = {1, 1, 0, 0};
        }
        EXPECT_EQ(visitor.units, expected);
        EXPECT_EQ(visitor.passes, passes);
        EXPECT_EQ(GameAnimForceObject::GetDrawingPass(), 0);
    }
}

}  // namespace

// The player's plan changes without the units it orders: at the next
// minute's refresh a unit given an order in the plan turns white on black
// and back to its command's colours once the order leaves the plan, moved
// or not meanwhile (a move alone copies only part of the record).
TEST(GameAnimUnitHandlersTest, AChangeOfThePlayersPlanRecoloursTheUnitsItOrdersAtTheNextRefresh)
{
    HandlersSideWorld w;
    auto* command = w.world.Add<ScenCommand>();
    command->SetColours(FPColor(0x00336699u), FPColor(0x00FFEEDDu));
    w.first->SetCommand(command);
    w.second->SetCommand(command);
    GamePlan plan;
    GameAnimForceData::Context context;
    context.playerSide = w.side;
    context.plan = &plan;
    GameAnimRealForceHandler handler(w.side, GameAnimRealForceHandler::kPlayerSideView, nullptr, context);
    handler.Populate();
    handler.Reset();
    const auto colours = [&handler](ScenRealForce* unit) {
        const GameAnimForceData& data = handler.FindObject(unit)->GetData();
        return std::pair(data.GetPrimaryColour().GetValue(), data.GetSecondaryColour().GetValue());
    };
    const std::pair<uint32_t, uint32_t> own(0x00336699u, 0x00FFEEDDu);
    const std::pair<uint32_t, uint32_t> ordered(0x00FFFFFFu, 0u);
    ASSERT_EQ(colours(w.first), own);

    auto order = std::make_unique<GameTask>(&plan, 1);
    order->GetForceGroup().SetRootForce(w.first);
    plan.AddTask(std::move(order));
    w.first->SetFacing(CPodFloat(2));
    handler.Reset();
    EXPECT_EQ(colours(w.first), ordered);
    EXPECT_EQ(colours(w.second), own);

    plan.RemoveTasksOfForce(w.first);
    handler.Reset();
    EXPECT_EQ(colours(w.first), own);
}
