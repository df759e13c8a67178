/*
 * Checks which units get display objects and when those objects come and go. One test builds the
 * full set of layers for a side and walks them with a visitor that gathers the units behind the
 * objects. The other drives a single handler by hand, first filling it and then ticking it after
 * the side's list of forces has changed. Both also read the link from unit to object, so the two
 * directions are held to agree.
 */
#include "anim/GameAnimForceHandler.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "forces/ForceTestWorld.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Two own units on the map, and a picture of an enemy unit the side knows.
struct SideWorld
{
    SideWorld()
    {
        side = world.Add<ScenSide>();
        enemy = world.Add<ScenSide>();
        for (ScenRealForce* unit : {first, second}) {
            unit->SetStatus(GameAnimForceData::kOnMap);
            unit->SetSide(side);
            side->AddForce(unit);
        }
        enemyUnit->SetSide(enemy);
        enemy->AddForce(enemyUnit);
        picture = world.Add<ScenIntelEnemyForce>();
        picture->SetRealForce(enemyUnit);
        picture->SetOwnerSide(side);
        picture->SetStatus(GameAnimForceData::kOnMap);
        side->GetKnownEnemies().emplace_back(picture);
    }

    // Must stay declared above the units: members are initialised in order of declaration, and the
    // initialisers of the units below call into it before the constructor body runs.
    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
    ScenRealForce* first = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* second = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* enemyUnit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    ScenIntelEnemyForce* picture = nullptr;
};

// Finds the unit objects the handlers pass to a visitor.
struct CollectingVisitor final : GameAnimObjectVisitor
{
    bool Visit(GameAnimObject& object) override
    {
        if (auto* unit = dynamic_cast<GameAnimForceObject*>(&object))
            units.push_back(unit->GetForce());
        // The first test expects three units from one walk, so false has to let the walk go on.
        return false;
    }
    std::vector<ScenBaseForce*> units;
};

TEST(GameAnimForceHandlerTest, OwnUnitsAndEnemyPicturesGetObjectsButNeverTheEnemyUnitsThemselves)
{
    SideWorld w;
    GameAnimManager manager;
    BuildGameAnimLayers(manager, w.side, nullptr);
    CollectingVisitor visitor;
    manager.Visit(visitor, false);
    // Sorting and dropping repeats makes the comparison independent of visiting order and of how
    // many objects show the same unit.
    std::vector<ScenBaseForce*> seen = visitor.units;
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    std::vector<ScenBaseForce*> expected = {w.first, w.second, w.picture};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_NE(w.first->GetAnimForce(), nullptr);
    EXPECT_NE(w.picture->GetAnimForce(), nullptr);
    EXPECT_EQ(w.enemyUnit->GetAnimForce(), nullptr);
}

TEST(GameAnimForceHandlerTest, UnitsJoiningAndLeavingTheSideGainAndLoseTheirObjectsOnTheNextTick)
{
    SideWorld w;
    GameAnimManager manager;
    GameAnimForceHandler handler(w.side, GameAnimForceHandler::Kind::OwnUnits, nullptr, w.side);
    handler.Populate();
    EXPECT_EQ(handler.GetObjectCount(), 2u);

    ScenRealForce* reinforcement = w.world.AddUnit(w.world.builder.GetInfantryBattalion(), 100);
    reinforcement->SetStatus(GameAnimForceData::kOnMap);
    w.side->AddForce(reinforcement);
    auto& forces = w.side->GetForces();
    // Edits the side's list directly and tells the handler nothing, so Animate has to find the
    // difference itself.
    forces.erase(std::remove_if(forces.begin(), forces.end(), [&w](const auto& unit) { return unit.Get() == w.first; }),
                 forces.end());
    handler.Animate();
    // Two less one leaver plus one joiner is two again, so the count alone would also pass had
    // nothing changed; the lookups below tell the cases apart.
    EXPECT_EQ(handler.GetObjectCount(), 2u);
    EXPECT_EQ(handler.FindObject(w.first), nullptr);
    EXPECT_EQ(w.first->GetAnimForce(), nullptr);
    // Stops here on null, since the comparison below would pass if both sides were null.
    ASSERT_NE(handler.FindObject(reinforcement), nullptr);
    EXPECT_EQ(reinforcement->GetAnimForce(), handler.FindObject(reinforcement));
}

}  // namespace
