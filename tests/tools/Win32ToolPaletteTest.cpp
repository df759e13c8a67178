#include <gtest/gtest.h>

#include <QToolButton>

#include "foundation/FPContentFolders.h"
#include "platform/TempFolder.h"
#include "tools/ToolSelections.h"
#include "tools/ToolSep.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolButton.h"
#include "tools/Win32ToolPalette.h"

namespace
{
// Makes the entry point tool outside the editor.
class EntryPointFactory final : public ToolFactory
{
public:
    std::unique_ptr<ToolState> CreateSep() override { return std::make_unique<ToolSep>(); }
};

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
    for (QAbstractButton* button : palette.GetButtons()) {
        EXPECT_FALSE(button->text().isEmpty());
        if (auto* pictured = dynamic_cast<QToolButton*>(button)) {
            EXPECT_TRUE(pictured->icon().isNull()) << button->text().toStdString();
            EXPECT_NE(pictured->toolButtonStyle(), Qt::ToolButtonIconOnly) << button->text().toStdString();
        } else {
            auto* drawn = dynamic_cast<Win32ToolButton*>(button);
            ASSERT_NE(drawn, nullptr);
            EXPECT_FALSE(drawn->HasFrame()) << button->text().toStdString();
            // The caption is drawn: the plain face is not one colour.
            const QImage look = drawn->DrawLook(Win32ToolButton::kRaised);
            bool marked = false;
            for (int x = 4; x < look.width() - 4 && !marked; ++x)
                marked = look.pixel(x, look.height() / 2) != look.pixel(2, 2);
            EXPECT_TRUE(marked) << button->text().toStdString();
        }
    }
}

// Dragging an edge snaps the palette to whole buttons: a side to the columns
// the width holds and the rows they need, the top or bottom to the rows;
// a corner keeps the size.
TEST(Win32ToolPalette, DraggingAnEdgeSnapsTheSizeToWholeButtons)
{
    using Edge = Win32ToolPalette::Edge;
    struct Case
    {
        Edge edge;
        QSize wanted;
        QSize snapped;
    };
    const QSize current(192, 24);
    const Case cases[] = {
        {Edge::kRight, QSize(70, 24), QSize(64, 72)},   // 2 columns, 3 rows
        {Edge::kRight, QSize(10, 24), QSize(32, 144)},  // 1 column, 6 rows
        {Edge::kLeft, QSize(70, 300), QSize(64, 72)},   // the height follows the columns
        {Edge::kRight, QSize(400, 24), QSize(192, 24)}, // no more columns than buttons
        {Edge::kBottom, QSize(32, 50), QSize(96, 48)},  // 2 rows of 3
        {Edge::kTop, QSize(500, 0), QSize(192, 24)},    // at least one row
        {Edge::kCorner, QSize(70, 70), current},        // a corner does not resize
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32ToolPalette::SnapClientSize(c.edge, c.wanted, current, 6), c.snapped)
            << static_cast<int>(c.edge) << " to " << c.wanted.width() << " x " << c.wanted.height();
    // The palette takes the snapped size and flows its buttons into it.
    Win32ToolPalette palette(false, nullptr);
    palette.DragEdgeTo(Edge::kRight, QSize(70, 24));
    EXPECT_EQ(palette.size(), QSize(64, 72));
    EXPECT_EQ(palette.GetButtons()[1]->pos(), QPoint(32, 0));
    EXPECT_EQ(palette.GetButtons()[2]->pos(), QPoint(0, 24));
    const QSize before = palette.size();
    palette.DragEdgeTo(Edge::kCorner, QSize(300, 300));
    EXPECT_EQ(palette.size(), before);
}

// The pressed button stays down and disabled until another tool is
// current; a tool chosen elsewhere shows its button; a task without a
// button presses none; disabling the current new-task tool falls back to
// the selection tool.
TEST(Win32ToolPalette, ThePressedButtonFollowsTheToolChosenAnywhere)
{
    Win32ToolPalette palette(false, nullptr);
    palette.GetButtons()[0]->click();
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kNewTask);
    EXPECT_EQ(palette.GetPressed(), 0);
    EXPECT_FALSE(palette.GetButtons()[0]->isEnabled()) << "pressed: a second click does nothing";
    // The entry point tool chosen elsewhere (the editor's, made here without
    // an editor): its button down, Cancel up.
    {
        EntryPointFactory factory;
        SelectTool(ToolId::kSep);
        ASSERT_EQ(GetActiveToolId(), ToolId::kSep);
    }
    EXPECT_EQ(palette.GetPressed(), 5);
    EXPECT_TRUE(palette.GetCancelButton()->isEnabled());
    EXPECT_TRUE(palette.GetButtons()[0]->isEnabled()) << "released, it may be pressed again";
    // Attack has no button here: the pressed one stays as it was.
    SelectNewTaskTool(13);
    EXPECT_EQ(palette.GetPressed(), 0);
    SelectNewTaskTool(3);
    EXPECT_EQ(palette.GetPressed(), 0);
    // Disabling the new-task tool while it is current: the selection tool.
    SelectNewTaskTool(13);
    ASSERT_EQ(palette.GetCurrentTool(), ToolId::kNewTask);
    palette.EnableTool(ToolId::kNewTask, false);
    EXPECT_EQ(palette.GetCurrentTool(), ToolId::kArrow);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    ReleaseTools();
}
} // namespace
