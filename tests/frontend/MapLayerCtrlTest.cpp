// The map layer list: rows of headers and their layers, check boxes in one
// or five columns, selection, scrolling, and what it tells its owner.

#include "ControlTestSupport.h"

#include "frontend/LayerItem.h"
#include "frontend/MapLayerCtrl.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The positions below are built from the control's own row height, so the clicks still land on
// their rows if that height changes.
constexpr int kLayerRow = MapLayerCtrl::kRowHeight;

// Three headers of three layers each, the last header collapsed, in a
// control that shows a little over five rows.
struct LayerScene
{
    LayerScene()
    {
        const char* groups[] = {"Terrain", "Forces", "Objectives"};
        const char* layers[] = {"Roads", "Rivers", "Woods", "Friendly", "Enemy", "Routes", "Held", "Lost", "Open"};
        for (int group = 0; group < 3; ++group) {
            auto header = std::make_unique<LayerHeader>(groups[group]);
            header->expanded = group < 2 ? 1 : 0;
            for (int layer = 0; layer < 3; ++layer) {
                // The running number group * 3 + layer picks the name and is also the place in
                // items: Enemy is group 1, layer 1, so items[4].
                auto item = std::make_unique<LayerItem>(layers[group * 3 + layer], group * 3 + layer);
                header->children.push_back(item.get());
                items.push_back(std::move(item));
            }
            list.push_back(header.get());
            headers.push_back(std::move(header));
        }
        // The extra 10 pixels leave a sixth row partly visible, which the scroll limits in the
        // tests count as a row that fits.
        control.resize(260, 5 * kLayerRow + 10);
        control.SetLayers(&list);
        // The handler is set after the list, so messages holds nothing from the set-up before this
        // point.
        control.SetNotifyHandler([this](std::int32_t message) { messages.push_back(message); });
        control.SetActive(true);
    }

    // The middle of a row's label, check box (single column) or expand box.
    static QPoint Label(int row) { return {120, row * kLayerRow + kLayerRow / 2}; }
    static QPoint HeaderCheck(int row) { return {24, row * kLayerRow + kLayerRow / 2}; }
    static QPoint ItemCheck(int row) { return {28, row * kLayerRow + kLayerRow / 2}; }
    static QPoint ExpandBox(int row) { return {8, row * kLayerRow + kLayerRow / 2}; }

    // Takes a point in the control, so the row passed to the helpers above is a row on the screen.
    // After scrolling it differs from the row in the list by the first visible row.
    void Press(QPoint at)
    {
        SendMouse(&control, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&control, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Follows Qt's order for a double click: press, release, double click, release. The second
    // press arrives as the double click event, so the control has to act on both events.
    void DoubleClick(QPoint at)
    {
        Press(at);
        SendMouse(&control, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&control, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QImage Picture()
    {
        QImage image(control.size(), QImage::Format_RGB32);
        control.render(&image);
        return image;
    }
    // Looks down one pixel column from fromY up to but not including toY, so the two halves of a
    // row can be checked separately.
    static bool HasTreePixel(const QImage& image, int x, int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y)
            if (image.pixelColor(x, y) == MapLayerCtrl::GetTreeLineColour())
                return true;
        return false;
    }

    std::vector<std::unique_ptr<LayerHeader>> headers;
    std::vector<std::unique_ptr<LayerItem>> items;
    MapLayerCtrl::Layers list;
    MapLayerCtrl control;
    std::vector<std::int32_t> messages;
};

// The scene is a base of its own so that a test can also build further scenes inside its body,
// without a second fixture.
class MapLayerCtrlTest : public ::testing::Test, public LayerScene
{
};
} // namespace

TEST_F(MapLayerCtrlTest, CollapsingAHeaderHidesItsLayersAndShrinksTheScrollRange)
{
    ASSERT_EQ(control.GetRowCount(), 9);
    EXPECT_FALSE(control.GetScrollBar()->isHidden());
    EXPECT_EQ(control.GetScrollBar()->maximum(), 9 - 6) << "six rows fit, the last in part";
    EXPECT_EQ(control.GetRowItem(1), items[0].get());

    // Closing Terrain removes its three layers, so 9 rows become 6, just as many as fit. That is
    // why the scroll bar goes as well.
    Press(ExpandBox(0));
    EXPECT_EQ(headers[0]->expanded, 0);
    EXPECT_EQ(control.GetRowCount(), 6);
    EXPECT_EQ(control.GetRowItem(1), headers[1].get()) << "the next header moves up";
    EXPECT_TRUE(control.GetScrollBar()->isHidden()) << "six rows fit without it";
    EXPECT_EQ(control.GetFirstVisibleRow(), 0);
    EXPECT_TRUE(messages.empty()) << "expanding tells nobody";

    Press(ExpandBox(0));
    EXPECT_EQ(control.GetRowCount(), 9);
    EXPECT_FALSE(control.GetScrollBar()->isHidden());
}

// Closing a header while scrolled to the end must also bring the first visible row back, or the
// view would start at row 3 of a list that now fits whole.
TEST_F(MapLayerCtrlTest, FewerRowsThanFitHideTheScrollBarAndStartAtTheTop)
{
    control.Scroll(MapLayerCtrl::kBottom);
    ASSERT_EQ(control.GetFirstVisibleRow(), 3);
    // The second screen row is now the "Forces" header.
    ASSERT_EQ(control.GetRowItem(4), headers[1].get());
    // Screen row 1 plus the first visible row 3 gives list row 4, so the press reaches Forces and
    // not Roads.
    Press(ExpandBox(1));
    EXPECT_EQ(headers[1]->expanded, 0);
    EXPECT_EQ(control.GetRowCount(), 6);
    EXPECT_TRUE(control.GetScrollBar()->isHidden());
    EXPECT_EQ(control.GetFirstVisibleRow(), 0);
    // With the bar hidden the rows get back the width it took.
    EXPECT_EQ(control.GetClientRect().width(), control.width());
}

TEST_F(MapLayerCtrlTest, AHeadersCheckGoesToEveryOneOfItsLayers)
{
    control.SetMultiColumn(true);
    const auto& columns = control.GetColumnPositions();
    for (int i = 1; i < MapLayerCtrl::kColumnCount; ++i)
        EXPECT_GT(columns[i], columns[i - 1] + 12) << "columns apart";
    // The layers start mixed as 1, 0, 1 under an unchecked header. Toggling them one by one would
    // give 0, 1, 0, so finding 1 in all three shows that the header's new value is copied to them.
    items[0]->checks[2] = 1;
    items[1]->checks[2] = 0;
    items[2]->checks[2] = 1;
    const QPoint column2(columns[2] + 5, kLayerRow / 2);
    Press(column2);
    EXPECT_EQ(headers[0]->checks[2], 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i]->checks[2], 1) << i;
    Press(column2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i]->checks[2], 0) << i;
    EXPECT_EQ(items[0]->checks[1], 0) << "other columns untouched";
    EXPECT_EQ(items[3]->checks[2], 0) << "other headers' layers untouched";
    EXPECT_TRUE(messages.empty()) << "multi-column mode tells nobody of checks";

    // A layer's own box toggles that layer alone.
    Press(QPoint(columns[4] + 2, 2 * kLayerRow + kLayerRow / 2));
    EXPECT_EQ(items[1]->checks[4], 1);
    EXPECT_EQ(headers[0]->checks[4], 0);
}

TEST_F(MapLayerCtrlTest, WhatAClickDoesByPlaceAndMode)
{
    // One click and what it should leave behind: the selected row, where -1 means none, and the
    // exact messages sent to the owner.
    struct Case
    {
        const char* name;
        bool multiColumn;
        QPoint at;
        std::int32_t selectedRow;
        std::vector<std::int32_t> messages;
    };
    // Read from the fixture's control, which is still in single-column mode. The last case relies
    // on a fresh control of the same size having its first column at the same place.
    const int firstColumn = control.GetColumnPositions()[0];
    const std::vector<Case> cases = {
        {"single: a label selects", false, Label(2), 2, {MapLayerCtrl::kSelectionChangedMessage}},
        {"single: a check box tells", false, ItemCheck(1), -1, {MapLayerCtrl::kCheckToggledMessage}},
        {"single: left of a layer's box is nothing", false, QPoint(20, kLayerRow + 14), -1, {}},
        {"single: below the last row is nothing", false, QPoint(100, 9 * kLayerRow + 3), -1, {}},
        {"multi: a label selects nothing and tells nobody", true, Label(2), -1, {}},
        {"multi: left of the columns on a layer is nothing", true, QPoint(firstColumn - 1, kLayerRow + 14), -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps the selection and messages of one click out of the next.
        LayerScene fresh;
        fresh.control.SetMultiColumn(c.multiColumn);
        fresh.Press(c.at);
        EXPECT_EQ(fresh.control.GetSelectedRow(), c.selectedRow);
        EXPECT_EQ(fresh.messages, c.messages);
    }
}

TEST_F(MapLayerCtrlTest, ADoubleClickOnACheckBoxTogglesItTwiceAndOnALabelOnlyTells)
{
    // The check goes from 0 to 1 on the press and back to 0 on the double click event, with one
    // message for each change.
    DoubleClick(ItemCheck(1));
    EXPECT_EQ(items[0]->checks[0], 0) << "toggled on the press and again on the double click";
    EXPECT_EQ(messages, (std::vector<std::int32_t>{MapLayerCtrl::kCheckToggledMessage,
                                                   MapLayerCtrl::kCheckToggledMessage}));
    messages.clear();
    // The press selects row 3 and reports it. The double click event then adds its own message
    // without reporting the selection again.
    DoubleClick(Label(3));
    EXPECT_EQ(messages, (std::vector<std::int32_t>{MapLayerCtrl::kSelectionChangedMessage,
                                                   MapLayerCtrl::kLabelDoubleClickedMessage}));
    EXPECT_EQ(control.GetSelectedRow(), 3);
}

TEST_F(MapLayerCtrlTest, AnInactiveControlIsAWhiteAreaThatIgnoresClicks)
{
    control.SetActive(false);
    Press(ExpandBox(0));
    Press(HeaderCheck(0));
    EXPECT_EQ(headers[0]->expanded, 1);
    EXPECT_EQ(headers[0]->checks[0], 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(control.GetScrollBar()->isHidden());
    const QImage image = Picture();
    // The points lie in the tree column, on the first header's check box and in the first layer's
    // row, where an active control has something to draw.
    for (const QPoint at : {QPoint(8, 5), QPoint(24, 14), QPoint(60, kLayerRow + 14)})
        EXPECT_EQ(image.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
}

TEST_F(MapLayerCtrlTest, ScrollingMovesByLinesAndPagesWithinTheRows)
{
    // 5 full rows fit: the last position shows rows 3 to 8.
    struct Step
    {
        MapLayerCtrl::ScrollCode code;
        std::int32_t position;
        std::int32_t first;
    };
    // The steps build on each other, since the control is not reset between them. Page down starts
    // at row 1 and stops at 3, the largest first row (9 - 6), and a thumb position of 40 is held
    // at 3 too. The position is 0 for the codes that do not move the thumb.
    const Step steps[] = {
        {MapLayerCtrl::kLineUp, 0, 0},       {MapLayerCtrl::kLineDown, 0, 1},  {MapLayerCtrl::kPageDown, 0, 3},
        {MapLayerCtrl::kLineDown, 0, 3},     {MapLayerCtrl::kPageUp, 0, 0},    {MapLayerCtrl::kBottom, 0, 3},
        {MapLayerCtrl::kTop, 0, 0},          {MapLayerCtrl::kThumbTrack, 2, 2}, {MapLayerCtrl::kThumbPosition, 40, 3},
        {MapLayerCtrl::kEndScroll, 0, 3},
    };
    for (const Step& step : steps) {
        control.Scroll(step.code, step.position);
        EXPECT_EQ(control.GetFirstVisibleRow(), step.first) << step.code;
    }
    // A click lands on the row shown there.
    Press(Label(0));
    EXPECT_EQ(control.GetSelectedRow(), 3);
}

TEST_F(MapLayerCtrlTest, TheLastHeadersLineEndsAtItsMiddleAndALayerShowsItsIconCell)
{
    // Icons: cell (column, row) filled with its own colour.
    QImage icons(8 * MapLayerCtrl::kIconSize, 2 * MapLayerCtrl::kIconSize, QImage::Format_RGB32);
    // The sheet has 8 cells across and 2 down. Cell 10 falls in column 10 % 8 = 2 and row 10 / 8 =
    // 1, and its colour is (100, 200, 155), unlike any other cell's.
    for (int cell = 0; cell < 16; ++cell) {
        QPainter painter(&icons);
        painter.fillRect((cell % 8) * MapLayerCtrl::kIconSize, (cell / 8) * MapLayerCtrl::kIconSize,
                         MapLayerCtrl::kIconSize, MapLayerCtrl::kIconSize, QColor(10 * cell, 200, 255 - 10 * cell));
    }
    items[4]->icon = 10;
    control.SetIcons(&icons);
    // The flag is changed directly and not by a click, so the list is set again to have the rows
    // worked out anew. Six rows remain and Enemy moves from row 6 to row 3.
    headers[0]->expanded = 0;
    control.SetLayers(&list);
    // Rows: Terrain, Forces, Friendly, Enemy (icon 10), Routes, Objectives.
    const QImage image = Picture();
    const int enemyTop = 3 * kLayerRow;
    EXPECT_EQ(image.pixelColor(36 + 13, enemyTop + 13), icons.pixelColor(2 * 27 + 13, 27 + 13))
        << "the cell in column 2 of the second row";
    // A cell has one flat colour, so its middle would still match if the icon were drawn a little
    // off. The corner pixel shows a shift to the left or upwards in the sheet, where a neighbour's
    // colour begins.
    EXPECT_EQ(image.pixelColor(36, enemyTop), icons.pixelColor(2 * 27, 27));

    const int lastTop = 5 * kLayerRow;
    EXPECT_TRUE(HasTreePixel(image, 8, lastTop, lastTop + kLayerRow / 2));
    EXPECT_FALSE(HasTreePixel(image, 8, lastTop + kLayerRow / 2 + 1, lastTop + kLayerRow)) << "nothing follows the last header";
    EXPECT_TRUE(HasTreePixel(image, 8, kLayerRow + kLayerRow / 2 + 1, 2 * kLayerRow)) << "a header with one after it";
    // From here on the test sets up a varied state for two saved pictures, with mixed checks and a
    // selected row, and expects nothing more of it.
    items[3]->checks = {1, 1, 0, 0, 1};
    headers[1]->checks = {0, 1, 0, 0, 0};
    Press(Label(4));
    SavePicture(control, "map-layer-control-single");
    control.SetMultiColumn(true);
    // Widened so that the fifth column and 40 pixels beyond its start are in the picture.
    control.resize(control.GetColumnPositions()[4] + 40, control.height());
    SavePicture(control, "map-layer-control-multi");
}

TEST_F(MapLayerCtrlTest, ItIsMadeByItsClassNameAndOwnsTheEntriesGivenIt)
{
    // The class has to be registered before Create can find it by its name.
    ASSERT_TRUE(RegisterMapLayerCtrlClass());
    QWidget dialog;
    CustomCtrl* made = CustomCtrl::Create(MapLayerCtrl::kClassName, &dialog, 1869);
    auto* layerControl = dynamic_cast<MapLayerCtrl*>(made);
    ASSERT_NE(layerControl, nullptr);
    EXPECT_EQ(layerControl->GetControlId(), 1869);
    // An adopted entry counts as an entry but not as a row. Rows come from the list given to
    // SetLayers, and this control has none.
    layerControl->AdoptEntry(std::make_unique<LayerHeader>("Owned"), "a", "b");
    EXPECT_EQ(layerControl->GetEntryCount(), 1u);
    EXPECT_EQ(layerControl->GetRowCount(), 0) << "no list attached";
}
