/*
 * Pins the lookup rules behind the force icons with literal expected values: which form a size
 * code takes at a zoom, how far a unit's range bands reach, and which folder, size and file name a
 * sprite has. Each test calls the lookups directly and draws nothing, so a changed table entry
 * shows up here as a plain mismatch.
 */
#include "anim/ForceIconForms.h"
#include "anim/ForceIconSettings.h"

#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ForceIconFormsTest, FormFollowsTheTableAndTheViewOptions)
{
    struct FormCase {
        int sizeCode;
        int zoom;
        bool autoscale;
        bool extended;
        ForceIconForms::Form form;
    };
    // The flags matter only in some cells: code 5 at zoom 6 gives kNothing with autoscale on but
    // kNormal with it off, and a zoom of -1 still yields kNormal.
    const FormCase cases[] = {
        {8, 2, true, false, ForceIconForms::kSmall},         {8, 2, false, false, ForceIconForms::kNormal},
        {3, 6, true, false, ForceIconForms::kSmall},         {3, 6, true, true, ForceIconForms::kSmallExtended},
        {3, 6, false, true, ForceIconForms::kLargeExtended}, {5, 6, true, true, ForceIconForms::kNothing},
        {5, 6, false, true, ForceIconForms::kNormal},        {0, 1, true, true, ForceIconForms::kLargeExtended},
        {7, 1, true, true, ForceIconForms::kNormal},         {6, 8, true, true, ForceIconForms::kNormal},
        {0, 1, true, false, ForceIconForms::kNormal},        {4, 6, true, true, ForceIconForms::kTiny},
        {9, 3, true, true, ForceIconForms::kNormal},         {2, -1, true, true, ForceIconForms::kNormal},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(ForceIconForms::ChooseForm(c.sizeCode, c.zoom, c.autoscale, c.extended), c.form)
            << c.sizeCode << " at zoom " << c.zoom << " autoscale " << c.autoscale << " extended " << c.extended;

    FPMapViewOptions options;
    options.SetZoomLevel(2);
    // Code 8 at zoom 2 is kSmall only with autoscale on, so this relies on new options starting
    // with it off.
    options.ToggleAutoscaleIcons();
    EXPECT_EQ(ForceIconForms::ChooseForm(8, options), ForceIconForms::kSmall);
}

TEST(ForceIconFormsTest, MaximumRangeIsTheLimitBeforeTheFirstEmptyBand)
{
    const std::int32_t none[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // The scan stops at the zero in index 3, so the result is index 2's limit, 250, and the later
    // non-zero bands don't count.
    const std::int32_t thirdEmpty[8] = {9, 8, 7, 0, 5, 4, 3, 2};
    const std::int32_t full[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const std::int32_t lastEmpty[8] = {1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(ForceIconForms::GetMaximumRange(none), 0);
    EXPECT_EQ(ForceIconForms::GetMaximumRange(thirdEmpty), 250);
    EXPECT_EQ(ForceIconForms::GetMaximumRange(full), 3000);
    EXPECT_EQ(ForceIconForms::GetMaximumRange(lastEmpty), 2000);
}

TEST(ForceIconFormsTest, SpriteFolderTableAndDirectionNames)
{
    const ForceIconSettings& settings = ForceIconSettings::GetInstance();
    EXPECT_STREQ(settings.GetFolder(0), "Graphics/Forces/Allied/Guns/ATGun");
    EXPECT_EQ(settings.GetSize(0), QSize(48, 48));
    EXPECT_STREQ(settings.GetFolder(5), "Graphics/Forces/Allied/Soldiers/DarkRed/Rifleman");
    EXPECT_TRUE(settings.GetEntry(5).hasDirectionOffsets);
    EXPECT_EQ(settings.GetSize(17), QSize(38, 38));
    EXPECT_FALSE(settings.GetEntry(18).hasDirectionOffsets);
    // Entries 35 to 39 repeat the folders of 30 to 34, compared as text.
    for (int i = 35; i < 40; ++i)
        EXPECT_STREQ(settings.GetFolder(i), settings.GetFolder(i - 5)) << i;
    EXPECT_EQ(settings.GetSize(40), QSize(64, 64));
    EXPECT_STREQ(ForceIconSettings::GetDirectionFileName(0), "North.bmp");
    EXPECT_STREQ(ForceIconSettings::GetDirectionFileName(7), "NorthWest.bmp");
    // Valid directions are 0 to 7; an index outside them gives null, which callers must check.
    EXPECT_EQ(ForceIconSettings::GetDirectionFileName(8), nullptr);
    EXPECT_EQ(ForceIconSettings::GetDirectionFileName(-1), nullptr);
}

}  // namespace
