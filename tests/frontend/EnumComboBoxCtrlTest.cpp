// The enumeration combo boxes: values, hidden entries, separators, the
// priority levels and the disabled look.
#include "frontend/ControlTestSupport.h"
#include "frontend/DataExchange.h"
#include "frontend/DeploymentCtrl.h"
#include "frontend/SupplyArrivalTypeComboBox.h"
#include "frontend/SupplyOffMapMoveTypeComboBox.h"
#include "frontend/SupplyRoadTypeComboBox.h"
#include "frontend/TaskPriorityComboBox.h"
#include "frontend/TaskTypeComboBox.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

namespace
{
// Checks that the combo boxes built on EnumComboBoxCtrl list a table of values and names and keep
// the selected value apart from the visible row. Hiding an entry shifts the rows below it, so the
// tests go between row and value through ValueAtVisibleIndex and VisibleIndexOfValue. This helper
// reads the values from the visible rows, while Names reads the whole table. Further tests follow
// a value through separators, the keyboard, the nearest priority level and the dialog exchange,
// and compare pixels for the disabled look.
std::vector<std::int32_t> ListedValues(const EnumComboBoxCtrl& combo)
{
    std::vector<std::int32_t> values;
    for (int row = 0; row < combo.count(); ++row)
        values.push_back(combo.ValueAtVisibleIndex(row));
    return values;
}

// Joins value and name into one text such as "13 Defend", so a single comparison catches a wrong
// value, a wrong name or a wrong order.
std::vector<std::string> Names(std::span<const EnumComboEntry> table)
{
    std::vector<std::string> names;
    for (const EnumComboEntry& entry : table)
        names.push_back(std::to_string(entry.value) + " " + entry.name);
    return names;
}

TEST(EnumComboBoxCtrlTest, EachSubclassListsItsTableAndStartsOnItsInitialValue)
{
    DeploymentCtrl deployment;
    TaskTypeComboBox taskType;
    TaskPriorityComboBox priority;
    SupplyArrivalTypeComboBox arrival;
    SupplyRoadTypeComboBox road;
    SupplyOffMapMoveTypeComboBox move;
    struct Case
    {
        // A reference, because widgets cannot be copied. The combos are declared before the cases
        // and outlive them.
        const EnumComboBoxCtrl& combo;
        std::vector<std::string> names;
        std::int32_t initial;
    };
    // The last column is a value, not a row: task type starts on 13, which is row 0. The order is
    // the table's own and need not be numeric, as 13, 4, 5, 25, 16 shows.
    const Case cases[] = {
        {deployment,
         {"0 Undeployed", "1 Taking Cover", "2 Deployed", "3 Dug In", "4 Entrenched", "5 Fortified"},
         0},
        {taskType, {"13 Defend", "4 Secure", "5 Secure Crossing", "25 Deny Crossing", "16 Exit"}, 13},
        {priority, {"0 Max", "1 High", "2 Medium", "3 Low", "4 Minimum"}, 2},
        {arrival, {"0 Ground", "1 Air Drop", "2 Air Landing"}, 0},
        {road, {"0 NULL", "1 Track", "2 Minor Road", "3 Road", "4 Highway"}, 0},
        {move, {"1 Foot", "5 Wheeled", "6 Air"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        EXPECT_EQ(Names(c.combo.GetTable()), c.names);
        // Nothing is hidden at the start, so the rows match the table one for one.
        EXPECT_EQ(c.combo.count(), static_cast<int>(c.names.size()));
        EXPECT_EQ(c.combo.GetValue(), c.initial);
        EXPECT_EQ(c.combo.currentIndex(), c.combo.VisibleIndexOfValue(c.initial));
    }
    EXPECT_EQ(taskType.GetItemHeight(), 16);
    EXPECT_EQ(taskType.GetSeparatorHeight(), 8);
    EXPECT_EQ(deployment.GetItemHeight(), 11);
}

TEST(EnumComboBoxCtrlTest, AValueNotInTheTableSelectsNoRowButIsStillReturned)
{
    DeploymentCtrl combo;
    combo.SelectValue(3);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.GetValue(), 3);
    // The deployment values run from 0 to 5, so 9 has no row. It is kept all the same, so a value
    // the table does not know is not replaced by another.
    combo.SelectValue(9);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.GetValue(), 9);
}

TEST(EnumComboBoxCtrlTest, HidingAnEntryAndShowingItAgainKeepsTableOrderAndTheSelectedValue)
{
    struct Case
    {
        std::int32_t hidden;
        std::vector<std::int32_t> whileHidden;
    };
    // Hides the last, the first and the middle entry in turn.
    const Case cases[] = {{6, {1, 5}}, {1, {5, 6}}, {5, {1, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        SupplyOffMapMoveTypeComboBox combo;
        // Selects an entry that stays visible: 5 when 6 is hidden, otherwise 6. With 1 hidden, the
        // selected 6 moves from row 2 to row 1.
        combo.SelectValue(c.hidden == 6 ? 5 : 6);
        const std::int32_t selected = combo.GetValue();
        combo.SetItemHidden(c.hidden, true);
        EXPECT_EQ(ListedValues(combo), c.whileHidden);
        EXPECT_EQ(combo.currentIndex(), combo.VisibleIndexOfValue(selected));
        EXPECT_EQ(combo.ValueAtVisibleIndex(combo.currentIndex()), selected);
        combo.SetItemHidden(c.hidden, true); // again: nothing changes
        EXPECT_EQ(combo.count(), 2);
        combo.SetItemHidden(c.hidden, false);
        // The entry returns to its table place and is not added at the end: 1 comes back in front
        // of 5 and 6.
        EXPECT_EQ(ListedValues(combo), (std::vector<std::int32_t>{1, 5, 6}));
        EXPECT_EQ(combo.ValueAtVisibleIndex(combo.currentIndex()), selected);
    }
}

TEST(EnumComboBoxCtrlTest, ChoosingASeparatorGoesBackToTheValuesRow)
{
    // The middle entry, with value -1 and no name, is a separator. The table is static, so it
    // outlasts the combo.
    static const EnumComboEntry table[] = {{10, "Near"}, {-1, ""}, {20, "Far"}};
    EnumComboBoxCtrl combo(table);
    EXPECT_EQ(combo.RowHeight(1), 5);
    // The separator sits on row 1, yet a lookup of its value finds nothing, so it can never be
    // selected as a value.
    EXPECT_EQ(combo.VisibleIndexOfValue(-1), -1);
    EXPECT_EQ(combo.IndexOfValue(-1), -1);
    combo.setCurrentIndex(1);
    // Qt does not send activated for a change made from code, so the test sends it by hand, as a
    // user's choice would.
    emit combo.activated(1);
    EXPECT_EQ(combo.GetValue(), 10);
    // The value was still 10, so the row goes back from 1 to 0.
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    EXPECT_EQ(combo.GetValue(), 20);
}

TEST(EnumComboBoxCtrlTest, TheKeyboardChoosesTheNextValue)
{
    DeploymentCtrl combo;
    combo.show();
    // On a closed combo the down key steps one row and counts as a user's choice, so the value
    // follows from 0 to 1.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.GetValue(), 1);
}

TEST(EnumComboBoxCtrlTest, APriorityPicksTheNearestLevelAndTheHigherOneOnATie)
{
    struct Case
    {
        double priority;
        std::int32_t level;
        double value;
    };
    // The levels stand for 5.0, 2.5, 1.0, 0.5 and 0.25. 0.75 is 0.25 away from both Medium and Low
    // and goes to Medium; 3.0 is 0.5 from High but 2.0 from Max.
    const Case cases[] = {
        {0.75, 2, 1.0},  // as far from Medium as from Low
        {3.0, 1, 2.5},   // High
        {9.0, 0, 5.0},   // above Max
        {0.3, 4, 0.25},  // Minimum
        {0.0, 4, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        TaskPriorityComboBox combo;
        combo.SelectPriority(CPodFloat(c.priority));
        EXPECT_EQ(combo.GetValue(), c.level);
        // What comes back is the level's own value, not the number put in: 0.75 returns as 1.0.
        EXPECT_EQ(combo.GetPriority(), CPodFloat(c.value));
    }
}

TEST(EnumComboBoxCtrlTest, ThePriorityExchangeSavesNothingWhileTheComboIsDisabled)
{
    QWidget dialog;
    auto* combo = new TaskPriorityComboBox(&dialog);
    SetDialogItemId(combo, 1650);
    CPodFloat priority(3.0);
    DataExchange load(&dialog, false);
    // An exchange made with false loads the control from the variable, and one made with true
    // saves the other way. 3.0 selects High, whose value is 2.5.
    DDX_TaskPriority(load, 1650, priority);
    EXPECT_EQ(combo->GetValue(), 1);
    combo->SelectValue(3);
    DataExchange save(&dialog, true);
    // Low is selected by now, so a save that ignored the disabled state would write 0.5 over the
    // 3.0.
    combo->setEnabled(false);
    DDX_TaskPriority(save, 1650, priority);
    EXPECT_EQ(priority, CPodFloat(3.0));
    combo->setEnabled(true);
    DDX_TaskPriority(save, 1650, priority);
    EXPECT_EQ(priority, CPodFloat(0.5));

    // For deployment the variable holds the enumeration value itself, with no conversion to a
    // level.
    auto* deployment = new DeploymentCtrl(&dialog);
    SetDialogItemId(deployment, 1575);
    std::int32_t state = 4;
    DDX_Deployment(load, 1575, state);
    EXPECT_EQ(deployment->currentIndex(), 4);
    deployment->SelectValue(2);
    DDX_Deployment(save, 1575, state);
    EXPECT_EQ(state, 2);
}

TEST(EnumComboBoxCtrlTest, ADisabledComboShowsItsNameInTheNormalTextColour)
{
    QWidget panel;
    auto* enabled = new DeploymentCtrl(&panel);
    auto* disabled = new DeploymentCtrl(&panel);
    enabled->SelectValue(3);
    disabled->SelectValue(3);
    disabled->setEnabled(false);
    enabled->setGeometry(4, 4, 140, 24);
    disabled->setGeometry(4, 32, 140, 24);
    panel.resize(148, 60);
    panel.show();
    QApplication::processEvents();
    SavePicture(panel, "enum-combo-enabled-and-disabled");
    const QImage picture = disabled->grab().toImage();
    int dark = 0;
    // The last 24 columns are left out, since the arrow drawn at that end could add dark pixels of
    // its own.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() - 24; ++x)
            dark += IsDark(picture.pixel(x, y)) ? 1 : 0;
    // IsDark wants every channel below 80, so a name drawn in a paler grey would not reach this
    // count.
    EXPECT_GT(dark, 10);
}
TEST(EnumComboBoxCtrlTest, ADisabledComboShowsItsValuesNameWhenEntriesAboveItAreHidden)
{
    QWidget panel;
    auto* plain = new SupplyOffMapMoveTypeComboBox(&panel);
    auto* hiding = new SupplyOffMapMoveTypeComboBox(&panel);
    // The casts give both pointers one type, which the braced list needs.
    for (EnumComboBoxCtrl* combo : {static_cast<EnumComboBoxCtrl*>(plain), static_cast<EnumComboBoxCtrl*>(hiding)}) {
        combo->SelectValue(6);
        combo->setEnabled(false);
        combo->resize(140, 24);
    }
    // Value 6 moves from row 2 to row 1 here, while in the plain combo it stays on row 2. The two
    // pictures must still be equal.
    hiding->SetItemHidden(1, true);
    panel.show();
    QApplication::processEvents();
    // The name is found by the value, not by a row that hiding has moved.
    EXPECT_EQ(hiding->grab().toImage(), plain->grab().toImage());
}
} // namespace
