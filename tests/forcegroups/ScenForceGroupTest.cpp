/*
 * Checks that a group of forces keeps two things in step: a tree of nodes, whose root is the group
 * itself, and an index from force to node. Groups are built from the chain of command, then
 * merged, moved, split, pruned, inserted or copied, and the outcome is compared as text, as a tree
 * or as a set of indexed forces. Merging arranges forces by the chain of command, while insertion
 * hangs them where it is told. AddChild changes the tree without the index, so a group built that
 * way is copied or merged where a test needs the index.
 */
#include "ForceGroupTestWorld.h"

#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
constexpr const char* kGroupFullTree = "Division(2nd Brigade(Battery) 1st Brigade(Infantry Tanks))";

// Gives each test an order of battle of its own: a division with two brigades, the infantry and
// the tanks under the 1st, the battery under the 2nd. googletest creates a new fixture object per
// test, so a status changed or a unit deleted in one does not reach the next.
class ScenForceGroupTest : public ::testing::Test
{
protected:
    std::string Describe(const ScenForceNode& node) const { return ForceGroupTestWorld::Describe(node); }

    // The whole order of battle, built from the chain of command.
    void BuildFull(ScenForceGroup& group) { group.SetRootForceAndSubordinates(world.division); }

    ForceGroupTestWorld world;
};

TEST_F(ScenForceGroupTest, BuildsTheChainOfCommandWithChildrenInObjectIDOrder)
{
    ScenForceGroup group;
    BuildFull(group);
    // The 2nd brigade is listed first but has the lower ID; the walk and the
    // child order follow the IDs.
    EXPECT_EQ(Describe(group), kGroupFullTree);
    EXPECT_EQ(group.CountForces(), 6);
    EXPECT_EQ(group.GetIndexedCount(), 6);
    for (ScenRealForce* unit : {world.division, world.brigade1, world.brigade2, world.infantry, world.tanks,
                                world.battery})
        EXPECT_TRUE(group.ContainsForce(unit)) << unit->GetName();
    std::vector<ScenRealForce*> walk;
    // The walk puts a force ahead of its subordinates and finishes one brigade before it starts
    // the next.
    SeedVectorOfUnits(group, walk);
    EXPECT_EQ(walk, (std::vector<ScenRealForce*>{world.division, world.brigade2, world.battery, world.brigade1,
                                                  world.infantry, world.tanks}));
}

TEST_F(ScenForceGroupTest, ASubordinateOfAnotherStatusIsLeftOutWithEverythingBelowIt)
{
    world.brigade1->SetStatus(kScenForceInactive);
    ScenForceGroup group;
    BuildFull(group);
    EXPECT_EQ(Describe(group), "Division(2nd Brigade(Battery))");
    // The infantry's own status was not changed. It is left out only because the brigade above it
    // is, so the build does not look below a force it skips.
    EXPECT_FALSE(group.ContainsForce(world.infantry));
}

// This way of building also writes: every force taken into the group has its status set to the one
// asked for, while the forces left out keep theirs.
TEST_F(ScenForceGroupTest, SettingAStatusTakesEveryForceThatIsNotOnMapDestroyedOrArriving)
{
    world.brigade1->SetStatus(kScenForceInactive);
    // The infantry needs a fitting status of its own, since being under a brigade that is taken is
    // not enough: the tanks are under the same brigade and stay out because they are on the map.
    world.infantry->SetStatus(kScenForceInactive);
    world.tanks->SetStatus(kScenForceOnMap);
    ScenForceGroup group;
    group.SetRootForceWithStatus(kScenForceReinforcement, world.division);
    // The 2nd brigade is on the map: left out with its battery.
    EXPECT_EQ(Describe(group), "Division(1st Brigade(Infantry))");
    EXPECT_EQ(group.GetStatus(), kScenForceReinforcement);
    for (ScenRealForce* unit : {world.division, world.brigade1, world.infantry})
        EXPECT_EQ(unit->GetStatus(), kScenForceReinforcement) << unit->GetName();
    EXPECT_EQ(world.brigade2->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(world.tanks->GetStatus(), kScenForceOnMap);
}

TEST_F(ScenForceGroupTest, AMergedForceTakesAlongTheForcesThatBelongUnderIt)
{
    ScenForceGroup group;
    ForceGroupTestWorld::Single(group, world.division);
    ScenForceGroup part;
    ForceGroupTestWorld::Single(part, world.infantry);
    group.AddGroup(part);
    ForceGroupTestWorld::Single(part, world.battery);
    group.AddGroup(part);
    // Their brigades are not here yet: both hang under the division.
    EXPECT_EQ(Describe(group), "Division(Battery Infantry)");
    ForceGroupTestWorld::Single(part, world.brigade1);
    // The brigade goes under the division and draws the infantry, its own subordinate, down to
    // itself. The battery belongs to the 2nd brigade and stays where it was.
    EXPECT_EQ(group.AddGroup(part), 1);
    EXPECT_EQ(Describe(group), "Division(Battery 1st Brigade(Infantry))");
}

TEST_F(ScenForceGroupTest, OneMergeOfSeveralForcesGathersEachOnesUnitsUnderIt)
{
    ScenForceGroup group;
    ForceGroupTestWorld::Single(group, world.division);
    ScenForceGroup part;
    for (ScenRealForce* unit : {world.infantry, world.battery, world.tanks}) {
        ForceGroupTestWorld::Single(part, unit);
        group.AddGroup(part);
    }
    // Both brigades arrive in one merge: the second finds the units left
    // under the division after the first took its own.
    ScenForceGroup brigades;
    // The division is the head here only so that both brigades can arrive together. It is already
    // in the target, so the merge goes on to its children.
    ForceGroupTestWorld::Single(brigades, world.division);
    brigades.AddChild(world.brigade1);
    brigades.AddChild(world.brigade2);
    group.AddGroup(brigades);
    ScenForceGroup full;
    BuildFull(full);
    EXPECT_TRUE(group.IsSameTree(full)) << Describe(group);
    EXPECT_EQ(group.GetIndexedCount(), 6);
}

// TakeGroup has two outcomes. A group without a head takes over the other's nodes and leaves it
// empty; a group with a head merges, and the other keeps its tree. A caller may therefore not
// count on the source being empty afterwards.
TEST_F(ScenForceGroupTest, TakingAGroupMovesItsTreeAsACopyWouldBeAndEmptiesIt)
{
    ScenForceGroup full;
    BuildFull(full);
    // The copy to compare with is made first, because taking the group empties it.
    ScenForceGroup copied;
    copied.AddGroup(full);

    ScenForceGroup taken;
    EXPECT_EQ(taken.TakeGroup(full), 1);
    EXPECT_TRUE(taken.IsSameTree(copied)) << Describe(taken);
    EXPECT_EQ(taken.GetIndexedCount(), 6);
    // The moved nodes answer to their new group and hang below its root.
    const ScenForceNode* infantry = taken.FindNode(world.infantry);
    ASSERT_NE(infantry, nullptr);
    ASSERT_NE(infantry->GetParent(), nullptr);
    // The infantry's parent is the 1st brigade, and the brigade's parent must be the new group
    // object. The root is the group itself and cannot move, so the nodes right under it have to be
    // pointed at the new root; otherwise they would still refer to the emptied group.
    EXPECT_EQ(infantry->GetParent()->GetParent(), &taken);
    EXPECT_FALSE(full.HasHead());
    EXPECT_EQ(full.GetIndexedCount(), 0);
    // The index of the emptied group must be cleared too, or it would lead to nodes that now
    // belong to another group.
    EXPECT_EQ(full.FindNode(world.infantry), nullptr);

    // A group with a head merges and leaves the other as it was.
    ScenForceGroup group;
    ForceGroupTestWorld::Single(group, world.division);
    ScenForceGroup part;
    part.SetRootForceAndSubordinates(world.brigade1);
    EXPECT_EQ(group.TakeGroup(part), 1);
    EXPECT_EQ(Describe(group), "Division(1st Brigade(Infantry Tanks))");
    EXPECT_EQ(Describe(part), "1st Brigade(Infantry Tanks)");
}

TEST_F(ScenForceGroupTest, AForceAtTheTopOfItsChainBecomesTheNewHead)
{
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.brigade1);
    ScenForceGroup top;
    ForceGroupTestWorld::Single(top, world.division);
    group.AddGroup(top);
    // The old head steps down under the division and keeps its units.
    EXPECT_EQ(Describe(group), "Division(1st Brigade(Infantry Tanks))");
    EXPECT_EQ(group.GetHead(), world.division);
    // The old head was the root, which is the group object, and now needs a node of its own below
    // the division. The index has to find it there.
    EXPECT_NE(group.FindNode(world.brigade1), nullptr);
}

TEST_F(ScenForceGroupTest, MergingAForceAlreadyPresentStillMergesItsChildren)
{
    ScenForceGroup group;
    ForceGroupTestWorld::Single(group, world.division);
    ScenForceGroup part;
    ForceGroupTestWorld::Single(part, world.brigade1);
    group.AddGroup(part);
    // Only the tanks are new to the group in the second merge. A merge that stopped at the brigade
    // because it is already present would lose them.
    part.FindNode(world.brigade1)->AddChild(world.tanks);
    group.AddGroup(part);
    EXPECT_EQ(Describe(group), "Division(1st Brigade(Tanks))");
    EXPECT_EQ(group.GetIndexedCount(), 3);
}

TEST_F(ScenForceGroupTest, AddingToAHeadlessGroupCopiesExactly)
{
    ScenForceGroup full;
    full.SetStatus(kScenForceReinforcement);
    full.SetRootForce(world.division);
    // Merging a group without a head adds nothing, and the division stays the only force.
    full.AddGroup(ScenForceGroup());
    ScenForceGroup built;
    BuildFull(built);
    full.AddGroup(built);
    ScenForceGroup copy;
    // A group without a head takes over both the tree and the status of the source.
    EXPECT_EQ(copy.AddGroup(full), 1);
    EXPECT_TRUE(copy.IsSameTree(full));
    EXPECT_EQ(copy.GetStatus(), kScenForceReinforcement);
    EXPECT_EQ(copy.GetIndexedCount(), 6);
}

// Extracting copies a branch and leaves the source whole, so the full group can still serve as the
// yardstick after three extractions.
TEST_F(ScenForceGroupTest, MergingSplitPartsInAnyOrderGivesTheSameTree)
{
    ScenForceGroup full;
    BuildFull(full);
    std::vector<ScenForceGroup> parts(3);
    full.ExtractSubGroup(world.brigade1, parts[0]);
    full.ExtractSubGroup(world.brigade2, parts[1]);
    // The tanks are also in the first part, so the parts overlap and a merge must not add them
    // twice.
    full.ExtractSubGroup(world.tanks, parts[2]);
    EXPECT_EQ(Describe(parts[0]), "1st Brigade(Infantry Tanks)");
    EXPECT_EQ(Describe(parts[1]), "2nd Brigade(Battery)");
    EXPECT_EQ(Describe(parts[2]), "Tanks");

    // In the second order the tanks arrive before their brigade and hang under the division at
    // first. The brigade draws them to itself when it comes, which is what makes the result
    // independent of the order.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    for (const auto& order : orders) {
        ScenForceGroup merged;
        ForceGroupTestWorld::Single(merged, world.division);
        for (int i : order)
            merged.AddGroup(parts[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(merged.IsSameTree(full)) << Describe(merged);
    }
    // A force that is not in the group extracts nothing.
    ScenForceGroup none;
    parts[1].ExtractSubGroup(world.infantry, none);
    EXPECT_FALSE(none.HasHead());
}

// The merge starts from a group headed by the infantry and takes the other's forces one at a time.
// The result shows that the chain of command alone is enough to rebuild the shape, whichever force
// the group began with.
TEST_F(ScenForceGroupTest, MergingEveryIndexedForceGivesTheSameTree)
{
    ScenForceGroup full;
    BuildFull(full);
    ScenForceGroup merged;
    ForceGroupTestWorld::Single(merged, world.infantry);
    EXPECT_EQ(merged.AddEachIndexedForce(full), 1);
    EXPECT_TRUE(merged.IsSameTree(full)) << Describe(merged);
}

TEST_F(ScenForceGroupTest, InsertingUnderTheHeadSkipsWhatIsAlreadyThere)
{
    ScenForceGroup group;
    BuildFull(group);
    ScenForceGroup part;
    group.ExtractSubGroup(world.brigade1, part);
    // Removal takes every force the part names, here the 1st brigade, the infantry and the tanks.
    group.RemoveGroup(part);
    EXPECT_EQ(Describe(group), "Division(2nd Brigade(Battery))");

    ScenForceGroup brigade;
    BuildFull(brigade);
    brigade.RemoveGroup(group);
    // What is left of a headless removal: the most senior of the rest heads it.
    EXPECT_EQ(Describe(brigade), "1st Brigade(Infantry Tanks)");

    // The result is 1 when something was added and 0 when every force was already there, as the
    // second call shows.
    EXPECT_EQ(group.InsertGroupUnder(world.division, brigade), 1);
    EXPECT_EQ(Describe(group), kGroupFullTree);
    // Everything is here now.
    EXPECT_EQ(group.InsertGroupUnder(world.division, brigade), 0);

    // A group sharing a force beyond the head loses that part before insertion.
    ScenForceGroup overlapping;
    ForceGroupTestWorld::Single(overlapping, world.brigade1);
    overlapping.FindNode(world.brigade1)->AddChild(world.infantry);
    ScenForceGroup target;
    ForceGroupTestWorld::Single(target, world.division);
    ScenForceGroup infantryOnly;
    ForceGroupTestWorld::Single(infantryOnly, world.infantry);
    target.AddGroup(infantryOnly);
    EXPECT_EQ(target.InsertGroupUnder(world.division, overlapping), 1);
    // The infantry is in both groups and must be counted once: division, infantry and 1st brigade
    // make 3. Index and tree are both asked, since a duplicate could show in one and not in the
    // other.
    EXPECT_EQ(target.GetIndexedCount(), 3);
    EXPECT_EQ(target.CountForces(), 3);
}

// Inserting indexes what it adds as it goes: the index then names every
// force of the tree at its own node, as a copy's freshly built index does.
TEST_F(ScenForceGroupTest, AGroupInsertedUnderAForceIsFoundAtEveryNodeItAdded)
{
    struct Case
    {
        const char* insertion;
        std::vector<ScenRealForce*> alreadyThere;
        ScenRealForce* parent;
        ScenRealForce* insertedHead;
        const char* tree;
    };
    // Insertion does not rearrange by the chain of command. In the fourth row the tanks stay under
    // the division although their brigade arrives, where a merge would move them. In the third,
    // taking the known brigade out of the inserted group makes the infantry its head, with the
    // tanks below it. In the last, the division ends up under one of its own units.
    const Case cases[] = {
        {"a unit alone under the head", {world.division}, world.division, world.battery, "Division(Battery)"},
        {"a brigade with its units under the head", {world.division}, world.division, world.brigade1,
         "Division(1st Brigade(Infantry Tanks))"},
        {"a brigade whose head is there already: the rest of it goes under the parent",
         {world.division, world.brigade1}, world.division, world.brigade1, "Division(1st Brigade Infantry(Tanks))"},
        {"a brigade one of whose units is there already", {world.division, world.tanks}, world.division,
         world.brigade1, "Division(1st Brigade(Infantry) Tanks)"},
        {"the whole division into a group of one of its units", {world.tanks}, world.tanks, world.division,
         "Tanks(Division(2nd Brigade(Battery) 1st Brigade(Infantry)))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insertion);
        ScenForceGroup group;
        // The first force becomes the head and the others are inserted under the parent one by
        // one, so the group already has an index when the insertion under test begins.
        ForceGroupTestWorld::Single(group, c.alreadyThere.front());
        for (std::size_t i = 1; i < c.alreadyThere.size(); ++i) {
            ScenForceGroup single;
            ForceGroupTestWorld::Single(single, c.alreadyThere[i]);
            group.InsertGroupUnder(c.parent, single);
        }
        ScenForceGroup inserted;
        inserted.SetRootForceAndSubordinates(c.insertedHead);
        EXPECT_EQ(group.InsertGroupUnder(c.parent, inserted), 1);
        EXPECT_EQ(Describe(group), c.tree);
        // The copy builds its index from the tree, which makes it the measure for the index that
        // the insertion kept up step by step.
        ScenForceGroup copy;
        group.CopyTo(copy);
        EXPECT_EQ(group.GetIndexedForceIDs(), copy.GetIndexedForceIDs());
        EXPECT_EQ(group.GetIndexedCount(), group.CountForces());
        std::vector<ScenRealForce*> forces;
        SeedVectorOfUnits(group, forces);
        for (ScenRealForce* force : forces) {
            const ScenForceNode* node = group.FindNode(force);
            ASSERT_NE(node, nullptr) << force->GetObjectID();
            EXPECT_EQ(node->GetForce(), force);
        }
    }
}

TEST_F(ScenForceGroupTest, RemovingTheHeadPromotesTheMostSeniorChild)
{
    ScenForceGroup group;
    BuildFull(group);
    ScenForceGroup head;
    ForceGroupTestWorld::Single(head, world.division);
    // The 2nd brigade moves up with its battery, and the 1st, until now its sibling, goes under it
    // with its units. Five of the six forces remain.
    EXPECT_EQ(group.RemoveGroup(head), 1);
    // Both brigades rank alike; the lower object ID decides.
    EXPECT_EQ(Describe(group), "2nd Brigade(Battery 1st Brigade(Infantry Tanks))");
    EXPECT_EQ(group.GetIndexedCount(), 5);
    EXPECT_EQ(group.FindNode(world.division), nullptr);
}

// The result has three values: 0 when none of the forces was in the group, 1 when some were
// removed and others remain, 2 when the group is empty afterwards. Asking an empty group gives 2
// as well, so 2 does not prove that this call removed anything.
TEST_F(ScenForceGroupTest, RemovalResultsTellWhatHappened)
{
    ScenForceGroup group;
    ForceGroupTestWorld::Single(group, world.brigade2);
    ScenForceGroup foreign;
    ForceGroupTestWorld::Single(foreign, world.tanks);
    EXPECT_EQ(group.RemoveGroup(foreign), 0);
    ScenForceGroup head;
    ForceGroupTestWorld::Single(head, world.brigade2);
    EXPECT_EQ(group.RemoveGroup(head), 2);
    EXPECT_FALSE(group.HasHead());
    EXPECT_EQ(group.RemoveGroup(head), 2);
    // Removing a group from itself empties it.
    BuildFull(group);
    // Source and target are the same object here, so the removal must not depend on the other
    // group staying unchanged while it works.
    EXPECT_EQ(group.RemoveGroup(group), 2);
    EXPECT_EQ(group.GetIndexedCount(), 0);
}

// Unlike a sub-group of a formation, a group keeps the units below a removed force: they move up
// to its parent.
TEST_F(ScenForceGroupTest, RemovingOneForceHangsItsChildrenOnItsParent)
{
    ScenForceGroup group;
    BuildFull(group);
    group.RemoveForce(world.brigade1);
    EXPECT_EQ(Describe(group), "Division(2nd Brigade(Battery) Infantry Tanks)");
    // The brigade is already gone, so the second removal changes nothing and the count stays at 5.
    group.RemoveForce(world.brigade1);
    EXPECT_EQ(group.GetIndexedCount(), 5);
    // The head is removed as a group removal would: the senior child heads.
    group.RemoveForce(world.division);
    EXPECT_EQ(group.GetHead(), world.brigade2);
    EXPECT_EQ(Describe(group), "2nd Brigade(Battery Infantry Tanks)");
}

// IsEqual compares which forces the groups hold, IsSameTree also where each one hangs. The flat
// group puts all five forces straight under the division, so it is equal to the full one but not
// the same tree.
TEST_F(ScenForceGroupTest, EqualityIgnoresTheShapeWhileTheTreeComparisonDoesNot)
{
    ScenForceGroup full;
    BuildFull(full);
    ScenForceGroup flat;
    ForceGroupTestWorld::Single(flat, world.division);
    for (ScenRealForce* unit : {world.brigade1, world.brigade2, world.infantry, world.tanks, world.battery})
        flat.AddChild(unit);
    // The forces of the flat group were added without its index. The copy has one built from the
    // tree, which the comparisons by force need.
    ScenForceGroup reindexed;
    flat.CopyTo(reindexed);
    EXPECT_TRUE(reindexed.IsEqual(full));
    EXPECT_FALSE(reindexed.IsSameTree(full));
    EXPECT_TRUE(full.IsSubsetOf(reindexed));
    ScenForceGroup part;
    full.ExtractSubGroup(world.brigade2, part);
    EXPECT_TRUE(part.IsSubsetOf(full));
    EXPECT_FALSE(full.IsSubsetOf(part));
    EXPECT_TRUE(full.SharesForceWith(part));
    ScenForceGroup headOnly;
    ForceGroupTestWorld::Single(headOnly, world.division);
    EXPECT_TRUE(full.SharesForceWith(headOnly));
    // The division is the only force in common and it heads both groups, so nothing is shared
    // beyond the root.
    EXPECT_FALSE(full.SharesForceBeyondRoot(headOnly));
    // A group that holds only its head counts as empty, so IsEmpty does not mean that there is no
    // head; HasHead tells that.
    EXPECT_TRUE(headOnly.IsEmpty());
    EXPECT_TRUE(ScenForceGroup().IsSubsetOf(headOnly));
}

// Every node below the node, each with its parent's force, in walk order:
// what a tree and its index must agree on.
void CollectNodes(const ScenForceNode& node, std::vector<std::pair<const ScenForceNode*, const ScenRealForce*>>& out)
{
    node.ForEachChild([&](ScenForceNode& child) {
        // The starting node is not in the list. A child goes in before its own children, which
        // gives the order of the walk.
        out.emplace_back(&child, node.GetForce());
        CollectNodes(child, out);
    });
}

// The node of the force found by walking the tree, not through the index.
const ScenForceNode* WalkToNode(const ScenForceNode& node, const ScenRealForce* force)
{
    // The search covers only what lies below the starting node, so asking for a group's head gives
    // null.
    std::vector<std::pair<const ScenForceNode*, const ScenRealForce*>> nodes;
    CollectNodes(node, nodes);
    for (const auto& [child, parentForce] : nodes)
        if (child->GetForce() == force)
            return child;
    return nullptr;
}

// A copy over an existing tree may reuse nodes, but the outcome must equal a copy into a new
// group: the same tree, the same index, the same status. Nodes of forces that keep their place
// must stay the same objects, so a pointer held to one of them survives the copy.
TEST_F(ScenForceGroupTest, ACopyOverAnyTreeLeavesWhatAFreshCopyLeavesAndKeepsTheNodesItCan)
{
    // The destination's tree before the copy, built by a function of the
    // world, and the source's.
    using Build = void (*)(ForceGroupTestWorld&, ScenForceGroup&);
    // These functions capture nothing, since only then do they convert to the plain function
    // pointer. The world therefore comes in as an argument.
    const Build full = [](ForceGroupTestWorld& w, ScenForceGroup& g) { g.SetRootForceAndSubordinates(w.division); };
    const Build empty = [](ForceGroupTestWorld&, ScenForceGroup& g) { g.Clear(); };
    const Build withoutFirstBrigade = [](ForceGroupTestWorld& w, ScenForceGroup& g) {
        g.SetRootForceAndSubordinates(w.division);
        // Removing the brigade hangs its units on the division, so each of them has to be removed
        // as well.
        g.RemoveForce(w.brigade1);
        g.RemoveForce(w.infantry);
        g.RemoveForce(w.tanks);
    };
    // The tanks straight under the division and the battery under the 1st
    // brigade: the same forces in another shape.
    const Build reshaped = [](ForceGroupTestWorld& w, ScenForceGroup& g) {
        // Built node by node, without the group's index: a copy over it
        // must not lean on the index it had.
        g.SetRootForce(w.division);
        g.AddChild(w.tanks);
        ScenForceNode* first = g.AddChild(w.brigade1);
        first->AddChild(w.battery);
        first->AddChild(w.infantry);
        g.AddChild(w.brigade2);
    };
    const Build firstBrigade = [](ForceGroupTestWorld& w, ScenForceGroup& g) {
        g.SetRootForceAndSubordinates(w.brigade1);
    };
    struct Case {
        const char* name;
        Build before;
        Build source;
        const char* tree;
        // Forces whose node in the destination must be the one it had.
        std::vector<ScenRealForce* ForceGroupTestWorld::*> kept;
    };
    // The forces listed last in a row have the same parent before and after. In the reshaped tree
    // the tanks and the battery change parents, so their nodes are left out of the list; under
    // another head no node is promised to stay.
    const std::vector<Case> cases = {
        {"into an empty group", empty, full, kGroupFullTree, {}},
        {"over the same tree", full, full, kGroupFullTree,
         {&ForceGroupTestWorld::brigade1, &ForceGroupTestWorld::brigade2, &ForceGroupTestWorld::infantry,
          &ForceGroupTestWorld::tanks, &ForceGroupTestWorld::battery}},
        {"over a tree that lacks a branch", withoutFirstBrigade, full, kGroupFullTree,
         {&ForceGroupTestWorld::brigade2, &ForceGroupTestWorld::battery}},
        {"over a larger tree", full, withoutFirstBrigade, "Division(2nd Brigade(Battery))",
         {&ForceGroupTestWorld::brigade2, &ForceGroupTestWorld::battery}},
        {"over the same forces in another shape", reshaped, full, kGroupFullTree,
         {&ForceGroupTestWorld::brigade1, &ForceGroupTestWorld::brigade2, &ForceGroupTestWorld::infantry}},
        {"over another head's tree", firstBrigade, full, kGroupFullTree, {}},
        {"an empty group over a tree", full, empty, "-", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenForceGroup source;
        c.source(world, source);
        ScenForceGroup dest;
        c.before(world, dest);
        // The values are asked for before the copy, so that finding them stale afterwards shows
        // that the copy marks them so.
        dest.GetValues(true);
        std::vector<const ScenForceNode*> before;
        // Found by walking, because one of the destinations was built without its index.
        for (ScenRealForce* ForceGroupTestWorld::*member : c.kept)
            before.push_back(WalkToNode(dest, world.*member));

        source.CopyTo(dest);
        ScenForceGroup fresh;
        source.CopyTo(fresh);

        EXPECT_EQ(Describe(dest), c.tree);
        EXPECT_EQ(Describe(fresh), c.tree);
        EXPECT_TRUE(dest.IsSameTree(fresh));
        EXPECT_EQ(dest.GetStatus(), source.GetStatus());
        EXPECT_EQ(dest.GetIndexedForceIDs(), fresh.GetIndexedForceIDs());
        EXPECT_EQ(dest.GetIndexedCount(), fresh.GetIndexedCount());
        EXPECT_TRUE(dest.AreValuesStale());
        // Each node hangs below its parent and the index finds that node.
        std::vector<std::pair<const ScenForceNode*, const ScenRealForce*>> nodes;
        CollectNodes(dest, nodes);
        for (const auto& [node, parentForce] : nodes) {
            ASSERT_NE(node->GetParent(), nullptr);
            EXPECT_EQ(node->GetParent()->GetForce(), parentForce);
            EXPECT_EQ(dest.FindNode(node->GetForce()), node) << node->GetForce()->GetName();
        }
        // Compares addresses, not content: an equal node created anew would fail here.
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(WalkToNode(dest, world.*c.kept[i]), before[i]) << (world.*c.kept[i])->GetName();
    }
}

TEST_F(ScenForceGroupTest, ACopyLeavesOutAForceThatIsGoneWithItsSubtreeEvenWhereTheDestinationHadIt)
{
    ScenForceGroup source;
    BuildFull(source);
    ScenForceGroup dest;
    BuildFull(dest);
    // The ID is noted before the deletion, since it cannot be read from the unit afterwards.
    const std::int32_t brigadeID = world.brigade1->GetObjectID();
    world.scenarioDatabase->DeleteObject(world.brigade1);
    // The world's pointer is cleared because the unit it named no longer exists.
    world.brigade1 = nullptr;

    source.CopyTo(dest);
    ScenForceGroup fresh;
    source.CopyTo(fresh);
    // The infantry and the tanks still exist, but they hang below the deleted brigade and are left
    // out with it. Loading from storage differs: there the children of a gone unit are kept.
    EXPECT_EQ(Describe(dest), "Division(2nd Brigade(Battery))");
    EXPECT_TRUE(dest.IsSameTree(fresh));
    EXPECT_EQ(dest.GetIndexedForceIDs(), fresh.GetIndexedForceIDs());
    EXPECT_EQ(dest.FindNode(world.infantry), nullptr);
    EXPECT_EQ(dest.FindChild(brigadeID), nullptr);
}

TEST_F(ScenForceGroupTest, ANodeWithoutAForceHidesItsSubtreeFromTheCount)
{
    ScenForceNode root;
    root.AddChild(world.infantry)->AddChild(world.tanks);
    // The count stops at a node without a force, so the two forces below the root are not counted,
    // while the child count still sees the node itself.
    EXPECT_EQ(root.CountForces(), 0);
    EXPECT_EQ(root.GetChildCount(), 1);
    // A force is never a child of one node twice.
    EXPECT_EQ(root.AddChild(world.infantry), root.GetFirstChild());
    EXPECT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.AddChild(nullptr), nullptr);
}

TEST_F(ScenForceGroupTest, AMoveIntoItsOwnSubtreeIsRefused)
{
    ScenForceGroup group;
    BuildFull(group);
    ScenForceNode* brigade = group.FindNode(world.brigade1);
    // The tanks are below the brigade. Hanging the brigade under them would cut the branch off
    // from the division and close it into a ring that a walk would never leave.
    brigade->MoveTo(group.FindNode(world.tanks));
    EXPECT_EQ(Describe(group), kGroupFullTree);
    EXPECT_EQ(group.CountForces(), 6);
}

// The order of choice is the head's own base if it is in the group, then another base in the
// group, then the head's own base from outside the group, and that last one only with its flag
// set.
TEST_F(ScenForceGroupTest, TheGroupBaseIsTheHeadsOwnBaseOnlyWhenNoBaseIsInTheGroup)
{
    ScenRealForce* ownBase = world.NewUnit(world.baseEstab, "Own Base", 150);
    ScenRealForce* otherBase = world.NewUnit(world.baseEstab, "Other Base", 150);
    ForceGroupTestWorld::Subordinate(world.division, ownBase);
    ScenForceGroup group;
    ForceGroupTestWorld::Single(group, world.division);
    // No base in the group: the head's own only when its flag is set.
    EXPECT_EQ(group.FindGroupBase(), nullptr);
    ownBase->SetPlayerOrdersFlag(true);
    EXPECT_EQ(group.FindGroupBase(), ownBase);
    group.AddChild(otherBase);
    ScenForceGroup withOther;
    group.CopyTo(withOther);
    // The head's own base still has its flag set, but it is not in the group, so the base that is
    // in the group goes first.
    EXPECT_EQ(withOther.FindGroupBase(), otherBase);
    withOther.AddChild(ownBase);
    EXPECT_EQ(withOther.FindGroupBase(), ownBase);
}
} // namespace
