/*
 * Checks how a group's tree of forces is written to and read from storage, at the current layout
 * and at the one before trees were stored. The tests either write a real group and read it back,
 * or swap its bytes for a hand-built tree while the database is being reopened. A tree that
 * contradicts itself or ends too early must be refused whole, so the group does not load at all.
 * Swapping needs a database that has been written once, and hand-built trees take their object IDs
 * from units that are still loaded.
 */
#include "ForceGroupTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using ScenVersions::kScenVersionCurrent;
using ScenVersions::kScenVersionForceGroupTree;

// Siblings stand in object ID order, which puts the 2nd brigade ahead of the 1st.
constexpr const char* kFullTree = "Division(2nd Brigade(Battery) 1st Brigade(Infantry Tanks))";

// Bytes of a stored tree written by hand: the status byte, then node
// records of (class ID, object ID, child count).
class StoredTree
{
public:
    explicit StoredTree(std::uint8_t status = 0) { m_bytes.push_back(status); }

    // Records are appended depth first: a node is followed by its first child with everything
    // below that child, then by the next child. The child count is taken as given and not checked
    // against what follows, which is what lets a test write a damaged tree.
    StoredTree& Node(std::int32_t classID, std::int32_t objectID, std::int32_t childCount)
    {
        // Each value goes out as four bytes in the host's own order, so a record takes 12 bytes.
        for (std::int32_t value : {classID, objectID, childCount}) {
            std::uint8_t raw[4];
            std::memcpy(raw, &value, 4);
            m_bytes.insert(m_bytes.end(), raw, raw + 4);
        }
        return *this;
    }

    StoredTree& Unit(const ScenRealForce* unit, std::int32_t childCount)
    {
        return Node(ScenRealForce::GetStaticClassID(), unit->GetObjectID(), childCount);
    }

    const std::vector<std::uint8_t>& Bytes() const noexcept { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

class ScenForceGroupStorageTest : public ::testing::Test
{
protected:
    // A stored group holding the whole order of battle, with a status.
    std::int32_t AddFullGroup()
    {
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForceAndSubordinates(world.division);
        group->SetStatus(kScenForceReinforcement);
        return group->GetObjectID();
    }

    // Opens the database written last with the group's bytes replaced on
    // the way in.
    ScenForceGroup* ReloadWithBytes(std::int32_t id, const std::vector<std::uint8_t>& replacement)
    {
        // Only the bytes handed to the loader change. Both class and ID are compared, so every
        // other object loads as it was written.
        world.Reopen(kScenVersionCurrent,
                     [&](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
                                 if (classID == ScenForceGroup::GetStaticClassID() && objectID == id)
                                     bytes = replacement;
                             });
        return world.Get<ScenForceGroup>(id);
    }

    ForceGroupTestWorld world;
};

TEST_F(ScenForceGroupStorageTest, ATreeReloadsWithItsShapeStatusAndIndexFromTheTreeLayoutOn)
{
    for (std::int32_t version : {kScenVersionForceGroupTree, kScenVersionCurrent}) {
        SCOPED_TRACE(version);
        world.BuildOrderOfBattle();
        const std::int32_t id = AddFullGroup();
        // The ID is noted now because the unit has to be looked up again in the reopened world.
        const std::int32_t infantryID = world.infantry->GetObjectID();
        world.WriteAndReopen(version);
        ScenForceGroup* group = world.Get<ScenForceGroup>(id);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(ForceGroupTestWorld::Describe(*group), kFullTree);
        EXPECT_EQ(group->GetStatus(), kScenForceReinforcement);
        EXPECT_EQ(group->GetIndexedCount(), 6);
        EXPECT_NE(group->FindNode(world.GetUnit(infantryID)), nullptr);
    }
}

TEST_F(ScenForceGroupStorageTest, TheStoredTreeIsInObjectIDOrder)
{
    const std::int32_t id = AddFullGroup();
    const StoredTree expected = StoredTree(kScenForceReinforcement)
                                    .Unit(world.division, 2)
                                    .Unit(world.brigade2, 1)
                                    .Unit(world.battery, 0)
                                    .Unit(world.brigade1, 2)
                                    .Unit(world.infantry, 0)
                                    .Unit(world.tanks, 0);
    world.WriteAndReopen();
    std::vector<std::uint8_t> stored;
    // The qualified name calls the base class's reader directly, past any override in the test's
    // own database class.
    ASSERT_TRUE(world.scenarioDatabase->ScenPodDatabase::ReadObjectData(ScenForceGroup::GetStaticClassID(), id,
                                                                         stored));
    // Checked first so that the comparison cannot run past the end of the stored bytes. More bytes
    // may follow the tree, which is why the sizes need not be equal.
    ASSERT_GE(stored.size(), expected.Bytes().size());
    EXPECT_TRUE(std::equal(expected.Bytes().begin(), expected.Bytes().end(), stored.begin()));
}

TEST_F(ScenForceGroupStorageTest, BeforeTheTreeLayoutAGroupKeepsOnlyItsStatus)
{
    const std::int32_t id = AddFullGroup();
    const std::int32_t older = kScenVersionForceGroupTree - 1;
    world.WriteAndReopen(older);
    ScenForceGroup* group = world.Get<ScenForceGroup>(id);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->HasHead());
    EXPECT_EQ(group->GetIndexedCount(), 0);
    EXPECT_EQ(group->GetStatus(), kScenForceReinforcement);
}

TEST_F(ScenForceGroupStorageTest, OlderListsAreReadAndDropped)
{
    const std::int32_t id = AddFullGroup();
    // Head reference, two lists (one of two references), status, third list.
    const std::int32_t unitClass = ScenRealForce::GetStaticClassID();
    const std::int32_t older = kScenVersionForceGroupTree - 1;
    // Read in order: the head reference (class, division), a list of 2 references (class, 2) and
    // (class, 3), then a list of 0. The status byte and the empty third list follow, 37 bytes in
    // all. The status differs from the one the group was written with, so reading it correctly
    // proves that the lists were stepped over by their exact length.
    std::vector<std::int32_t> words = {unitClass, world.division->GetObjectID(), 2, unitClass, 2, unitClass, 3, 0};
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes.push_back(kScenForceInactive);
    bytes.insert(bytes.end(), 4, 0);
    world.WriteAndReopen(older, [&](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& read) {
        if (classID == ScenForceGroup::GetStaticClassID() && objectID == id)
            read = bytes;
    });
    ScenForceGroup* group = world.Get<ScenForceGroup>(id);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetStatus(), kScenForceInactive);
    EXPECT_FALSE(group->HasHead());
}

// Each tree breaks one rule the reader has to enforce: a child count the data can hold, a force at
// most once in the whole tree, a head above any children, and a limit on depth.
TEST_F(ScenForceGroupStorageTest, DamagedTreesAreRefused)
{
    struct Case
    {
        const char* name;
        StoredTree tree;
    };
    const std::int32_t id = AddFullGroup();
    StoredTree deep;
    deep.Unit(world.division, 1);
    // Links to units that are gone keep their children: only the depth
    // grows, past any real chain of command.
    for (int level = 0; level < ScenForceGroup::kMaxStoredDepth + 5; ++level)
        deep.Node(CPodArchive::kNullReferenceClassID, CPodArchive::kNoObjectID, 1);
    deep.Unit(world.tanks, 0);
    // The trees are built before the write, while the unit pointers can still be asked for their
    // IDs. The null reference is refused only at the root; further down, a link to a gone unit is
    // allowed and keeps its children.
    const Case cases[] = {
        {"child count beyond the data", StoredTree().Unit(world.division, 0x7FFFFFFF)},
        {"negative child count", StoredTree().Unit(world.division, -1)},
        {"a force twice among siblings", StoredTree().Unit(world.division, 2).Unit(world.tanks, 0).Unit(world.tanks, 0)},
        {"a force twice in one chain", StoredTree().Unit(world.division, 1).Unit(world.brigade1, 1).Unit(world.division, 0)},
        {"a force twice in two branches",
         StoredTree().Unit(world.division, 2).Unit(world.brigade1, 1).Unit(world.tanks, 0).Unit(world.brigade2, 1).Unit(
             world.tanks, 0)},
        {"no head above children", StoredTree().Node(CPodArchive::kNullReferenceClassID, -1, 1).Unit(world.tanks, 0)},
        {"nesting without limit", deep},
    };
    world.WriteAndReopen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenForceGroup* group = ReloadWithBytes(id, c.tree.Bytes());
        // A refused group does not load; nothing of it is half read.
        EXPECT_EQ(group, nullptr);
    }
}

TEST_F(ScenForceGroupStorageTest, ALinkToAnythingButAUnitReadsAsAGoneUnit)
{
    auto* commander = world.Add<ScenCommander>();
    const std::int32_t id = AddFullGroup();
    const StoredTree tree = StoredTree()
                                .Unit(world.division, 1)
                                .Node(ScenCommander::GetStaticClassID(), commander->GetObjectID(), 1)
                                .Unit(world.tanks, 0);
    // The world's unit pointers do not survive the reopening.
    world.WriteAndReopen();
    ScenForceGroup* group = ReloadWithBytes(id, tree.Bytes());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ForceGroupTestWorld::Describe(*group), "Division(Tanks)");
    // The node that names a commander is not indexed, which leaves the division and the tanks.
    EXPECT_EQ(group->GetIndexedCount(), 2);
}

TEST_F(ScenForceGroupStorageTest, EveryTruncationEitherLoadsAWholeTreeOrNone)
{
    const std::int32_t id = AddFullGroup();
    world.WriteAndReopen();
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(world.scenarioDatabase->ScenPodDatabase::ReadObjectData(ScenForceGroup::GetStaticClassID(), id,
                                                                         stored));
    // One status byte and six records of 12 bytes make 73. Every shorter length must be refused,
    // including cuts that fall between records: 13 bytes hold the whole division record, but the
    // two children it announces are not there.
    const std::size_t treeBytes = 1 + 6 * 12;
    for (std::size_t length = 0; length < treeBytes; ++length) {
        SCOPED_TRACE(length);
        world.Reopen(kScenVersionCurrent,
                     [&](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
                         // Taking the smaller length keeps the resize from growing the data, which
                         // would pad it with zeros and test something other than a cut.
                         if (classID == ScenForceGroup::GetStaticClassID() && objectID == id)
                             bytes.resize(std::min(length, bytes.size()));
                     });
        EXPECT_EQ(world.Get<ScenForceGroup>(id), nullptr);
    }
}
} // namespace
