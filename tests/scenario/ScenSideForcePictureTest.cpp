// What a side knows of its own forces: the full and on-map trees built at the
// start, the queries that read them (root, bases, senior base, force count,
// copies) and the side's influence at a point.

#include "forcegroups/ForceGroupTestWorld.h"

#include "estab/EstabSide.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The force-group world's six units, with two bases: one under the 1st
// brigade and one directly under the division, all listed with one side.
class ScenSideForcePictureTest : public ::testing::Test
{
public:
    // The trees described in the tests name siblings in the order the units are listed here, and
    // the brigade base comes ahead of the corps base in the walk. Changing the order means
    // checking the expected strings and base lists again.
    ScenSideForcePictureTest()
    {
        brigadeBase = world.NewUnit(world.baseEstab, "Brigade Base", 150);
        ForceGroupTestWorld::Subordinate(world.brigade1, brigadeBase);
        corpsBase = world.NewUnit(world.baseEstab, "Corps Base", 150);
        ForceGroupTestWorld::Subordinate(world.division, corpsBase);
        side = world.Add<ScenSide>();
        // The control term of the influence takes its threat values from the establishment side;
        // without one that term is 0.
        side->SetEstabSide(world.builder.GetSide());
        for (ScenRealForce* unit : {world.division, world.brigade2, world.battery, world.brigade1, world.infantry,
                                    world.tanks, brigadeBase, corpsBase})
            side->AddForce(unit);
    }

    // Builds the full tree and then the on-map tree. Unit statuses have to be set before the call,
    // since they decide which forces go into each tree.
    void BuildTrees(bool keepOldDestroyed = false)
    {
        side->RebuildForceGroup(keepOldDestroyed);
        side->DetermineOnMapForceGroup();
    }

    // Both describing helpers dereference the tree directly, so they may be called only once the
    // trees are built.
    std::string DescribeFull() { return ForceGroupTestWorld::Describe(*side->GetForceGroup().Get()); }
    std::string DescribeOnMap() { return ForceGroupTestWorld::Describe(*side->GetOnMapForceGroup().Get()); }

    // Works before any tree exists too, giving an empty list, because it goes through the side's
    // own query instead of touching the tree.
    std::vector<std::string> BaseNames()
    {
        std::vector<CPodPtr<ScenRealForce>> bases;
        side->GetOnMapBases(bases);
        std::vector<std::string> names;
        for (const CPodPtr<ScenRealForce>& base : bases)
            names.push_back(base->GetName());
        return names;
    }

    ForceGroupTestWorld world;
    ScenRealForce* brigadeBase = nullptr;
    ScenRealForce* corpsBase = nullptr;
    ScenSide* side = nullptr;
};

// A reinforcement belongs to the full tree only, a destroyed force to neither. Of the eight units
// that leaves seven in the full tree and six on the map, and the count of 6 agrees with the on-map
// tree.
TEST_F(ScenSideForcePictureTest, TheTreesHoldForcesByStatus)
{
    world.tanks->SetStatus(kScenForceReinforcement);
    world.battery->SetStatus(kScenForceDestroyed);
    BuildTrees();
    EXPECT_EQ(DescribeFull(), "Division(2nd Brigade 1st Brigade(Infantry Tanks Brigade Base) Corps Base)");
    EXPECT_EQ(DescribeOnMap(), "Division(2nd Brigade 1st Brigade(Infantry Brigade Base) Corps Base)");
    EXPECT_EQ(side->GetOnMapRootForce(), world.division);
    // The reinforcement would count once schedules list their forces.
    EXPECT_EQ(side->CountForcesWithReinforcements(), 6);
}

// Files that kept destroyed forces in the tree get them back only when asked.
TEST_F(ScenSideForcePictureTest, DestroyedForcesReturnOnlyForOlderFilesWhenAsked)
{
    world.battery->SetStatus(kScenForceDestroyed);
    // Reopening the file yields new objects, so the side is looked up again by its number instead
    // of through the old pointer.
    const std::int32_t sideID = side->GetObjectID();
    struct Case
    {
        std::int32_t version;
        bool keepOldDestroyed;
        bool batteryInTree;
    };
    // The battery returns only when both conditions hold, a version below the limit and the
    // request to keep destroyed forces. The other two rows each take away one of them, and the
    // last also fixes the limit itself as already new.
    const Case cases[] = {
        {ScenVersions::kScenVersionSideForceGroup - 1, true, true},
        {ScenVersions::kScenVersionSideForceGroup - 1, false, false},
        {ScenVersions::kScenVersionSideForceGroup, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.keepOldDestroyed);
        world.WriteAndReopen(c.version);
        ScenSide* loaded = world.Get<ScenSide>(sideID);
        ASSERT_NE(loaded, nullptr);
        // Both trees are dropped after loading, so what is examined comes from the rebuild and not
        // from anything the file supplied.
        loaded->SetForceGroup(nullptr);
        loaded->SetOnMapForceGroup(nullptr);
        loaded->RebuildForceGroup(c.keepOldDestroyed);
        loaded->DetermineOnMapForceGroup();
        const std::string full = ForceGroupTestWorld::Describe(*loaded->GetForceGroup().Get());
        EXPECT_EQ(full.find("Battery") != std::string::npos, c.batteryInTree) << full;
        // Even where the full tree takes the destroyed battery back, the on-map tree must leave it
        // out.
        EXPECT_EQ(ForceGroupTestWorld::Describe(*loaded->GetOnMapForceGroup().Get()).find("Battery"),
                  std::string::npos);
    }
}

// Each query has to cope with a side whose trees were never built, answering null, zero or an
// empty list.
TEST_F(ScenSideForcePictureTest, ASideWithoutTreesHasNoRootBasesOrForces)
{
    EXPECT_EQ(side->GetOnMapRootForce(), nullptr);
    EXPECT_TRUE(BaseNames().empty());
    EXPECT_EQ(side->GetSeniorBase(), nullptr);
    EXPECT_EQ(side->CountForcesWithReinforcements(), 0);
    ScenForceGroup copy;
    // The destination starts with a force in it, so an early return that left it untouched would
    // be noticed: copying from a side without a tree must empty it.
    ForceGroupTestWorld::Single(copy, world.infantry);
    side->CopyOnMapGroupTo(copy);
    EXPECT_FALSE(copy.HasHead());

    // A side with no forces builds empty trees.
    ScenSide* empty = world.Add<ScenSide>();
    empty->RebuildForceGroup(false);
    empty->DetermineOnMapForceGroup();
    EXPECT_EQ(empty->GetOnMapRootForce(), nullptr);
    EXPECT_EQ(empty->GetSeniorBase(), nullptr);
    EXPECT_EQ(empty->CountForcesWithReinforcements(), 0);
}

// Listing and seniority follow different rules. The brigade base is met first in the walk, yet the
// corps base is senior because it is directly under the head; the walk order alone would give the
// wrong one.
TEST_F(ScenSideForcePictureTest, BasesAreListedInWalkOrderAndTheHeadsOwnBaseIsSenior)
{
    BuildTrees();
    std::vector<CPodPtr<ScenRealForce>> bases;
    bases.emplace_back(world.infantry);
    side->GetOnMapBases(bases);
    ASSERT_EQ(bases.size(), 3U) << "the list is appended to";
    EXPECT_EQ(bases[1].Get(), brigadeBase);
    EXPECT_EQ(bases[2].Get(), corpsBase);
    // The corps base answers to the head itself, so it comes first.
    EXPECT_EQ(side->GetSeniorBase(), corpsBase);

    // Without it, the one base left.
    corpsBase->SetStatus(kScenForceReinforcement);
    // Both trees are cleared so that the second build starts from nothing, as the first did, and
    // picks up the changed status.
    side->SetForceGroup(nullptr);
    side->SetOnMapForceGroup(nullptr);
    BuildTrees();
    EXPECT_EQ(BaseNames(), (std::vector<std::string>{"Brigade Base"}));
    EXPECT_EQ(side->GetSeniorBase(), brigadeBase);
    // The eight units less the corps base, which is now a reinforcement.
    EXPECT_EQ(side->CountForcesWithReinforcements(), 7);
}

// The tanks are a reinforcement so that the two trees differ. Otherwise the second copy would pass
// even if it did nothing, since the first had already filled the destination.
TEST_F(ScenSideForcePictureTest, CopiesReplaceTheDestinationsContent)
{
    world.tanks->SetStatus(kScenForceReinforcement);
    BuildTrees();
    ScenForceGroup copy;
    ForceGroupTestWorld::Single(copy, world.battery);
    side->CopyForceGroupTo(copy);
    EXPECT_TRUE(copy.IsSameTree(*side->GetForceGroup().Get()));
    side->CopyOnMapGroupTo(copy);
    EXPECT_TRUE(copy.IsSameTree(*side->GetOnMapForceGroup().Get()));
    EXPECT_FALSE(copy.ContainsForce(world.tanks));
}

// A row of five cells holding the five control values, then the edges of
// the grid. The threat values are odd so that the divisions truncate.
TEST_F(ScenSideForcePictureTest, TheInfluenceAddsTheControlTermToTheLayer)
{
    // The points in the table count on cells of 100 m: 199 is still in column 1, while 200 is in
    // column 2.
    SetTerrainCellSize(kDefaultTerrainCellSize);
    // The first value is the threat to personnel, the second to armour. Enemy ground adds the
    // whole value, ground the enemy held earlier a quarter (103 / 4 = 25, 42 / 4 = 10) and
    // contested ground half (103 / 2 = 51, 42 / 2 = 21).
    world.builder.GetSide()->SetValues(103, 42);
    CPodVector<unsigned char> grid;
    // The sixth cell holds 7, which is none of the five control values; it is charged in full,
    // like enemy ground.
    grid.assign({0, 1, 2, 3, 4, 7});
    ASSERT_TRUE(side->SetControlGrid(grid, 6, 1));
    side->GetSideIntel() = ScenSideIntel(6, 1);
    // Every cell gets a different number in each layer, so a wrong column or a mix-up of the two
    // layers shows in the result.
    for (int column = 0; column < 6; ++column) {
        side->GetSideIntel().SetLayerValue(ScenSideIntel::kAntiPersonnelInfluenceLayer, GridLoc(column, 0),
                                           static_cast<std::uint16_t>(10 + column));
        side->GetSideIntel().SetLayerValue(ScenSideIntel::kAntiArmourInfluenceLayer, GridLoc(column, 0),
                                           static_cast<std::uint16_t>(20 + column));
    }
    struct Case
    {
        const char* name;
        FPPoint<std::int32_t> point;
        std::int32_t control;
        std::int32_t termPersonnel;
        std::int32_t termArmour;
        std::int32_t layerPersonnel;
        std::int32_t layerArmour;
    };
    // Off the grid the layer reads 0 but the control term is still the full value, so the
    // influence there is 103 or 42 and not nothing.
    const Case cases[] = {
        {"held now", {50, 50}, 0, 0, 0, 10, 20},
        {"held earlier", {199, 99}, 1, 0, 0, 11, 21},
        {"enemy now", {200, 0}, 2, 103, 42, 12, 22},
        {"enemy earlier", {350, 50}, 3, 25, 10, 13, 23},
        {"contested", {450, 50}, 4, 51, 21, 14, 24},
        {"another value", {550, 50}, 7, 103, 42, 15, 25},
        {"east of the grid", {600, 50}, ScenSide::kControlValueOutside, 103, 42, 0, 0},
        {"south of the grid", {50, 100}, ScenSide::kControlValueOutside, 103, 42, 0, 0},
        // Cells are found by division toward zero, so the first cell reaches
        // a little west of the map.
        {"just west of the grid", {-50, 50}, 0, 0, 0, 10, 20},
        {"west of the grid", {-150, 50}, ScenSide::kControlValueOutside, 103, 42, 0, 0},
        {"north of the grid", {50, -100}, ScenSide::kControlValueOutside, 103, 42, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(side->GetControlValueAt(c.point), c.control);
        EXPECT_EQ(side->GetControlInfluenceTerm(c.point, true), c.termPersonnel);
        EXPECT_EQ(side->GetControlInfluenceTerm(c.point, false), c.termArmour);
        EXPECT_EQ(side->GetInfluenceAt(c.point, true, true), c.layerPersonnel);
        EXPECT_EQ(side->GetInfluenceAt(c.point, false, true), c.layerArmour);
        // With the last argument false the term is added to the layer: for the cell the enemy held
        // earlier, 13 + 25 = 38 for personnel and 23 + 10 = 33 for armour.
        EXPECT_EQ(side->GetInfluenceAt(c.point, true, false), c.layerPersonnel + c.termPersonnel);
        EXPECT_EQ(side->GetInfluenceAt(c.point, false, false), c.layerArmour + c.termArmour);
    }
}

TEST_F(ScenSideForcePictureTest, ASideWithoutAnEstablishmentSideHasNoControlTerm)
{
    CPodVector<unsigned char> grid;
    // The only cell is enemy ground, which would bring the full threat value, so the 0 can come
    // only from the missing establishment side.
    grid.assign({2});
    ASSERT_TRUE(side->SetControlGrid(grid, 1, 1));
    side->SetEstabSide(nullptr);
    EXPECT_EQ(side->GetControlInfluenceTerm({50, 50}, true), 0);
}

// The search covers a square clipped to the 4 x 3 grid. From (1, 1) a radius of 1 reaches the 5 at
// (0, 0), and a radius of 2 is needed for the 9 in column 3.
TEST(ScenSideIntelLayers, TheLargestValueNearACellStaysInsideTheGrid)
{
    ScenSideIntel intel(4, 3);
    intel.SetLayerValue(20, GridLoc(0, 0), 5);
    intel.SetLayerValue(20, GridLoc(3, 2), 9);
    intel.SetLayerValue(21, GridLoc(1, 1), 40);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(1, 1), 0), 0);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(1, 1), 1), 5);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(1, 1), 2), 9);
    // The largest 32-bit radius must be clipped without overflowing: adding it to the cell's
    // column of 1 would already exceed the range of the type.
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(1, 1), 0x7FFFFFFF), 9);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(1, 1), -1), 0);
    EXPECT_EQ(intel.GetLayer21MaxNear(GridLoc(1, 1), 0), 40);
    // The square around (9, 9) covers 8 to 10 both ways, wholly off the grid, and gives 0.
    EXPECT_EQ(intel.GetLayer21MaxNear(GridLoc(9, 9), 1), 0);
}
} // namespace
