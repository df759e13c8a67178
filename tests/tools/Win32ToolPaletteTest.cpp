#include <gtest/gtest.h>

#include <QToolButton>

#include "foundation/FPContentFolders.h"
#include "platform/TempFolder.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolPalette.h"

namespace
{
TEST(Win32ToolPalette, AGamesPaletteCountsMoreButtonsThanItMakesAndPressesOnlyThoseMade)
{
    Win32ToolPalette palette(true, nullptr);
    EXPECT_EQ(palette.GetCountedButtons(), 15);
    ASSERT_EQ(palette.GetButtons().size(), 7u) << "the air strike, five tasks and the supply entry point";
    palette.SetPressed(2);
    EXPECT_EQ(palette.GetPressed(), 2);
    EXPECT_FALSE(palette.GetButtons()[2]->isEnabled());
    // A place the count allows but no button has: every button is released.
    for (const std::int32_t beyond : {7, 14, 15, -1}) {
        palette.SetPressed(2);
        palette.SetPressed(beyond);
        EXPECT_EQ(palette.GetPressed(), -1) << beyond;
        EXPECT_TRUE(palette.GetButtons()[2]->isEnabled()) << beyond;
    }
}

TEST(Win32ToolPalette, TheCurrentToolShowsPressedAndCancelGoesBackToTheArrow)
{
    Win32ToolPalette palette(false, nullptr);
    EXPECT_EQ(palette.GetCountedButtons(), 6);
    ASSERT_EQ(palette.GetButtons().size(), 6u);
    SelectNewTaskTool(13);
    EXPECT_EQ(palette.GetPressed(), 0) << "Defend";
    EXPECT_TRUE(palette.GetCancelButton()->isEnabled());
    SelectNewTaskTool(25);
    EXPECT_EQ(palette.GetPressed(), 3) << "Deny Crossing";
    palette.GetCancelButton()->click();
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    EXPECT_EQ(palette.GetPressed(), -1);
    EXPECT_FALSE(palette.GetCancelButton()->isEnabled());
    ReleaseTools();
}
// A content root without the palette's pictures: the buttons keep their
// captions instead of drawing nothing.
TEST(Win32ToolPalette, WithoutItsPicturesThePaletteShowsItsCaptions)
{
    const std::filesystem::path previous = FPContentFolders::GetContentRoot();
    TempFolder empty;
    FPContentFolders::SetContentRoot(empty.Path());
    Win32ToolPalette palette(true, nullptr);
    FPContentFolders::SetContentRoot(previous);
    EXPECT_FALSE(palette.HasPictures());
    for (QToolButton* button : palette.GetButtons()) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << button->text().toStdString();
    }
}
} // namespace
