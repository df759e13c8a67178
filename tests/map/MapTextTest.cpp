/*
 * Checks the defaults of a map text and the wider layout that data version 8 uses for its code and
 * style flags.
 */
#include "MapTestSupport.h"

#include "map/MapText.h"

#include <gtest/gtest.h>

TEST(MapTextTest, ConstructedDefaults)
{
    MapText text;
    EXPECT_EQ(text.GetCode(), 58);
    for (std::int16_t level = 0; level < MapText::kLevelCount; ++level)
        EXPECT_EQ(text.GetSizeForLevel(level), 9);
    // Levels outside the range read as 0 and not as the default size of 9.
    EXPECT_EQ(text.GetSizeForLevel(7), 0);
    EXPECT_EQ(text.GetSizeForLevel(-1), 0);
    EXPECT_EQ(text.GetFontKind(), 0);
    EXPECT_EQ(text.GetStyleFlags(), 0);
    EXPECT_EQ(text.GetPosition(), FPPoint<std::int32_t>(0, 0));
    EXPECT_EQ(text.GetColour().GetValue(), 0U);
}

TEST(MapTextTest, OldFilesHoldCodeAndFlagsAsInt32)
{
    MapText text;
    text.SetText("Caen");
    text.SetStyleFlags(MapText::kBold | MapText::kExpanded);
    text.SetSizeForLevel(2, 0x00010012); // the high half is not part of the size

    MapTestArchive old(8);
    text.Serialize(old);
    MapTestArchive current(MapVersions::kMapVersionCurrent);
    text.Serialize(current);
    // Code and style flags shrink from four bytes to one each.
    EXPECT_EQ(old.Bytes().size(), current.Bytes().size() + 6);

    MapTestArchive in(8, old.Bytes());
    MapText read;
    read.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(read.GetText(), "Caen");
    EXPECT_EQ(read.GetCode(), 58);
    EXPECT_EQ(read.GetStyleFlags(), MapText::kBold | MapText::kExpanded);
    // Of 0x00010012 the low 16 bits remain, 0x0012.
    EXPECT_EQ(read.GetSizeForLevel(2), 0x12);
}
