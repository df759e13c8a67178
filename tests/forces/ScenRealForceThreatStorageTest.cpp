// A unit's list of threats goes into saved games with the unit, so that a
// resumed game looks round as the uninterrupted one would.

#include "forces/ForceTestWorld.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace V = ScenVersions;

// Puts two threats on a unit, sends them through storage and checks what comes back. Two tests
// write and reopen the whole world, once in the current format and once in the version just before
// the list was stored; the third serializes the list alone and damages its bytes. Objects are
// found again by ID after reopening, so the fixture keeps the enemies' IDs in the order in which
// their threats were added.
class ScenRealForceThreatStorageTest : public ::testing::Test
{
protected:
    // A unit at (2000, 3000) that has looked once and lists two threats.
    ScenRealForce* UnitWithThreats()
    {
        ScenRealForce* unit = world.AddUnit(nullptr);
        unit->SetLocation({2000, 3000});
        // The call also remembers where the unit stands, which is why its result is dropped here.
        // Without it the check after loading that the unit has not moved would fail.
        unit->GetVisibleThreats().HasOwnerMovedCell();
        for (const std::int32_t east : {2500, 2800}) {
            auto* enemy = world.Add<ScenIntelEnemyForce>();
            ScenUnitThreat threat(unit, enemy);
            threat.SetValue(CPodFloat(0.5));
            threat.SetLocation({east, 3000});
            unit->GetVisibleThreats().AddThreat(threat);
            // The ID is kept instead of the pointer, since reopening the world replaces its
            // objects.
            enemies.push_back(enemy->GetObjectID());
        }
        return unit;
    }

    ForceTestWorld world;
    std::vector<std::int32_t> enemies;
};

TEST_F(ScenRealForceThreatStorageTest, ASavedUnitKeepsItsThreatsAndWhereItLastLooked)
{
    const std::int32_t unitID = UnitWithThreats()->GetObjectID();
    world.WriteAndReopen();
    ScenRealForce* unit = world.GetUnit(unitID);
    ASSERT_NE(unit, nullptr);
    const std::vector<ScenUnitThreat>& threats = unit->GetVisibleThreats().GetThreats();
    ASSERT_EQ(threats.size(), 2U);
    for (std::size_t i = 0; i < threats.size(); ++i) {
        EXPECT_EQ(threats[i].GetOwner(), unit);
        ASSERT_NE(threats[i].GetEnemy(), nullptr);
        EXPECT_EQ(threats[i].GetEnemy()->GetObjectID(), enemies[i]);
        EXPECT_EQ(threats[i].GetValue(), CPodFloat(0.5));
    }
    EXPECT_EQ(threats[1].GetLocation(), FPPoint<std::int32_t>(2800, 3000));
    EXPECT_FALSE(unit->GetVisibleThreats().HasOwnerMovedCell()) << "it has not moved since its last look";
}

TEST_F(ScenRealForceThreatStorageTest, AnOlderFileHasNoThreatsAndTheFirstLookIsNew)
{
    const std::int32_t unitID = UnitWithThreats()->GetObjectID();
    // One version below the first that stores the list, so neither the threats nor the place of
    // the last look are in the data.
    world.WriteAndReopen(V::kScenVersionUnitThreatList - 1);
    ScenRealForce* unit = world.GetUnit(unitID);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->GetVisibleThreats().GetThreats().empty());
    EXPECT_TRUE(unit->GetVisibleThreats().HasOwnerMovedCell());
}

TEST_F(ScenRealForceThreatStorageTest, ACountBeyondTheDataFailsTheLoadAndKeepsNoThreats)
{
    ScenRealForce* unit = UnitWithThreats();
    // Holds just the threat list, which puts its count at the very start of the bytes.
    CPodByteArchive out(V::kScenVersionCurrent, world.scenarioDatabase.get());
    unit->GetVisibleThreats().Serialize(out);
    std::vector<std::uint8_t> bytes = out.GetBytes();
    ASSERT_GE(bytes.size(), 4U);
    // The fourth byte is the highest of the count of 2, so the count becomes 0x7f000002 =
    // 2130706434 and then 0xff000002, which is -16777214 when signed.
    for (const std::uint8_t last : {std::uint8_t{0x7f}, std::uint8_t{0xff}}) {
        SCOPED_TRACE(static_cast<int>(last));
        // The count is the first word: a huge one, then a negative one.
        bytes[3] = last;
        ScenRealForce* loaded = world.AddUnit(nullptr);
        CPodByteArchive in(bytes.data(), bytes.size(), V::kScenVersionCurrent, world.scenarioDatabase.get());
        loaded->GetVisibleThreats().Serialize(in);
        EXPECT_TRUE(in.HasFailed());
        EXPECT_TRUE(loaded->GetVisibleThreats().GetThreats().empty());
    }
    // Cut short within the entries.
    bytes = out.GetBytes();
    // The count of 2 is intact in the first 4 bytes, but the 8 that follow cannot hold both
    // entries. The load must fail without keeping part of the list.
    bytes.resize(12);
    CPodByteArchive in(bytes.data(), bytes.size(), V::kScenVersionCurrent, world.scenarioDatabase.get());
    ScenRealForce* loaded = world.AddUnit(nullptr);
    loaded->GetVisibleThreats().Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(loaded->GetVisibleThreats().GetThreats().empty());
}
} // namespace
