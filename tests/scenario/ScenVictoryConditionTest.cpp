/*
 * Writes victory conditions into an archive, reads them back into a fresh object and compares the
 * two. Most tests go through an in-memory archive pair opened at a chosen file version, so older
 * layouts can be tried without stored files. The side reference is tested through a real scenario
 * file instead, because it has to be matched to a side object when the scenario is loaded again.
 */
#include "scenario/ScenTestSupport.h"

#include "map/MapTestSupport.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"

#include <gtest/gtest.h>

namespace
{
ScenVictoryCondition Filled()
{
    // The values differ from each other and from the defaults, so a lost or swapped field shows up
    // in the comparison.
    ScenVictoryCondition condition;
    condition.SetOccupationPoints(100);
    condition.SetTimePoints(50);
    condition.SetExitQuota(1, 11);
    condition.SetExitQuota(2, 22);
    condition.SetExitQuota(3, 33);
    condition.SetConditional(true);
    condition.SetConditionGroup(4);
    condition.SetDescription("Take the town.");
    condition.SetEndsBattle(true);
    return condition;
}

// Both archives get the same version, so reading expects the layout that writing used. A failed
// read is reported here, and the copy is still returned for the caller's own checks.
ScenVictoryCondition Reload(ScenVictoryCondition& condition, std::int32_t version)
{
    MapTestArchive out(version);
    condition.Serialize(out);
    ScenVictoryCondition copy;
    MapTestArchive in(version, out.Bytes());
    copy.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    return copy;
}
} // namespace

TEST(ScenVictoryConditionTest, NewConditionHasItsInitialValues)
{
    ScenVictoryCondition condition;
    EXPECT_EQ(condition.GetOccupationPoints(), 0);
    EXPECT_FALSE(condition.IsConditional());
    EXPECT_EQ(condition.GetChangeTime(), FPZeroDateTime);
    EXPECT_TRUE(condition.GetSide().IsNull());
}

TEST(ScenVictoryConditionTest, EachVersionStoresWhatItAdded)
{
    struct Case
    {
        std::int32_t version;
        bool quotas;
        bool conditional;
        bool group;
        bool endsBattle;
    };
    // A row with "- 1" is the last version before a field was added. Its value is then lost in the
    // save, and the copy keeps the default of 0 or false.
    const Case cases[] = {
        {ScenVersions::kScenVersionCurrent, true, true, true, true},
        {ScenVersions::kScenVersionVictoryEndsBattle, true, true, true, true},
        {ScenVersions::kScenVersionVictoryEndsBattle - 1, true, true, true, false},
        {ScenVersions::kScenVersionVictoryConditionGroup - 1, true, true, false, false},
        {ScenVersions::kScenVersionVictoryConditional - 1, true, false, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        ScenVictoryCondition condition = Filled();
        const ScenVictoryCondition copy = Reload(condition, row.version);
        EXPECT_EQ(copy.GetOccupationPoints(), 100);
        EXPECT_EQ(copy.GetTimePoints(), 50);
        EXPECT_EQ(copy.GetExitQuota(3), row.quotas ? 33 : 0);
        EXPECT_EQ(copy.IsConditional(), row.conditional);
        EXPECT_EQ(copy.GetConditionGroup(), row.group ? 4 : 0);
        EXPECT_EQ(copy.GetEndsBattle(), row.endsBattle);
        EXPECT_EQ(copy.GetDescription(), "Take the town.");
    }
}

TEST(ScenVictoryConditionTest, EditorPlaceholderDescriptionsBecomeEmpty)
{
    const struct
    {
        const char* stored;
        const char* loaded;
    } cases[] = {{"No Objective description provided.", ""}, {"x", ""}, {"", ""}, {"Hold", "Hold"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        ScenVictoryCondition condition;
        condition.SetDescription(row.stored);
        EXPECT_EQ(Reload(condition, ScenVersions::kScenVersionCurrent).GetDescription(), row.loaded);
    }
}

TEST(ScenVictoryConditionTest, SideSurvivesSaveAndReopen)
{
    ScenTestScenario fixture;
    auto* side = new ScenSide();
    fixture.database->AddObject(side);
    fixture.scenario->AddSide(side);
    auto* condition = new ScenVictoryCondition();
    fixture.database->AddObject(condition);
    condition->SetSide(side);
    // The ID is noted before the save, because the reloaded condition is a different object and is
    // looked up by it.
    const std::int32_t conditionID = condition->GetObjectID();
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    auto* reopened = dynamic_cast<ScenVictoryCondition*>(
        fixture.database->GetObject(ScenVictoryCondition::GetStaticClassID(), conditionID));
    ASSERT_NE(reopened, nullptr);
    // Compares with the side the scenario holds after loading, not with the pointer made above.
    EXPECT_EQ(reopened->GetSide().Get(), fixture.scenario->GetSide(0));
}
