#include "scenario/ScenTestSupport.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using ScenVersions::kScenVersionCurrent;

void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    std::uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A node without a force and its child count.
void AppendNode(std::vector<std::uint8_t>& bytes, std::int32_t childCount)
{
    AppendInt32(bytes, -255);
    AppendInt32(bytes, -1);
    AppendInt32(bytes, childCount);
}

TEST(ScenForceGroupTest, AHeadIsSetClearedAndKeptThroughSaveAndReopen)
{
    ScenTestScenario fixture;
    auto* force = new ScenRealForce();
    fixture.database->AddObject(force);
    auto* group = new ScenForceGroup();
    fixture.database->AddObject(group);
    EXPECT_TRUE(group->IsEmpty());
    group->SetRootForce(force);
    EXPECT_EQ(group->GetRootForce(), force);
    EXPECT_FALSE(group->IsEmpty());
    group->Clear();
    EXPECT_TRUE(group->IsEmpty());
    EXPECT_EQ(group->GetRootForce(), nullptr);
    group->SetRootForce(nullptr);
    EXPECT_TRUE(group->IsEmpty());

    group->SetRootForce(force);
    group->SetStatus(2);
    const std::int32_t groupID = group->GetObjectID();
    const std::int32_t forceID = force->GetObjectID();
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    auto* loaded =
        dynamic_cast<ScenForceGroup*>(fixture.database->GetObject(ScenForceGroup::GetStaticClassID(), groupID));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetRootForce(), nullptr);
    EXPECT_EQ(loaded->GetRootForce()->GetObjectID(), forceID);
    EXPECT_EQ(loaded->GetStatus(), 2);
}

TEST(ScenForceGroupTest, AStoredTreeIsKeptWhole)
{
    // Status, then the head with two children, the first with one of its own.
    std::vector<std::uint8_t> bytes{3};
    AppendNode(bytes, 2);
    AppendNode(bytes, 1);
    AppendNode(bytes, 0);
    AppendNode(bytes, 0);
    MapTestArchive in(kScenVersionCurrent, bytes);
    ScenForceGroup group;
    group.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(group.GetStatus(), 3);
    EXPECT_EQ(group.CountSubordinates(), 3);
    MapTestArchive out(kScenVersionCurrent);
    group.Serialize(out);
    EXPECT_EQ(out.Bytes(), bytes);
}

TEST(ScenForceGroupTest, AGroupOlderThanTheTreeLoadsEmptyWithItsStatus)
{
    // Head, two lists, status, a third list.
    std::vector<std::uint8_t> bytes;
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0);
    bytes.push_back(5);
    AppendInt32(bytes, 0);
    MapTestArchive in(ScenVersions::kScenVersionForceGroupTree - 1, bytes);
    ScenForceGroup group;
    group.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(group.GetStatus(), 5);
    EXPECT_TRUE(group.IsEmpty());
}

TEST(ScenForceGroupTest, ADamagedTreeFailsTheLoadAndLeavesTheGroupEmpty)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> tooMany{0};
    AppendNode(tooMany, 0x0fffffff);
    std::vector<std::uint8_t> negative{0};
    AppendNode(negative, -1);
    // A chain far deeper than any chain of command.
    std::vector<std::uint8_t> deep{0};
    for (int level = 0; level < 1000; ++level)
        AppendNode(deep, 1);
    AppendNode(deep, 0);
    std::vector<std::uint8_t> truncated{0};
    AppendNode(truncated, 2);
    AppendNode(truncated, 0);
    const Case cases[] = {{"count beyond the bytes", tooMany},
                          {"negative count", negative},
                          {"too deep", deep},
                          {"truncated", truncated}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MapTestArchive in(kScenVersionCurrent, row.bytes);
        ScenForceGroup group;
        group.Serialize(in);
        EXPECT_TRUE(in.HasFailed());
        EXPECT_EQ(group.CountSubordinates(), 0);
    }
}
} // namespace
