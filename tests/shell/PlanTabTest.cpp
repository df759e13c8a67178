/*
 * Checks the plan list at three levels: the static functions that filter, sort, name and colour
 * orders, a tab drawn in a bare host widget, and the dialog in a game window. The first two use
 * hand-built orders and a fixed time, so they need no scenario. The in-game tests open a scenario,
 * then the dialog, and only then read the list. They follow the shared tool selection both ways: a
 * clicked row changes the selection, and a marker selected by code decides the chosen row at the
 * next refresh. NotifyIfChanged is called by hand after each such change.
 */
#include "GameWindowTestSupport.h"

#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "foundation/FPNotificationQueue.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGScenPlanDialog.h"
#include "shell/FGScenPlanTab.h"
#include "shell/FGTaskListBoxControl.h"
#include "shell/FGToolBarRow.h"
#include "tools/ToolSelectedObject.h"

#include <QImage>

// The plan list: which orders it lists and in what order, their colours,
// and the dialog in a game of the sample with its plan given.
namespace plan_tab
{
// Start and end are whole minutes on the same scale as the tests' "now". Fields not set here, such
// as forceID, keep the defaults of FGTaskItem.
FGTaskItem Order(const std::string& unit, std::int32_t type, std::int32_t status, std::uint32_t start,
                 std::uint32_t end, std::int32_t key)
{
    FGTaskItem item;
    item.unitName = unit;
    item.taskType = type;
    item.status = status;
    item.startAt = FPDateTime::FromMinutes(start);
    item.endTime = FPDateTime::FromMinutes(end);
    item.taskKey = key;
    return item;
}

// Comparing the texts in sequence checks in one step which orders are listed and in what order.
std::vector<std::string> Texts(const std::vector<FGTaskItem>& items)
{
    std::vector<std::string> texts;
    for (const FGTaskItem& item : items)
        texts.push_back(item.text);
    return texts;
}

TEST(PlanListTest, OnlyOpenOrdersAreListedByStartTimeAndThenBySoonerEnd)
{
    const FPDateTime now = FPDateTime::FromMinutes(100);
    // Each dropped order fails for one reason only: B has time left until 400 but status 0, D is
    // open in status and time but is of type 12, and C has an accepted type and status but its
    // end, 99, is before 100.
    const std::vector<FGTaskItem> items = FGTaskListBoxControl::BuildItems(
        {
            Order("A Company", 0, 2, 150, 400, 1),  // Move, to come
            Order("B Company", 3, 0, 90, 400, 2),   // completed
            Order("C Company", 13, 1, 90, 99, 3),   // ended a minute ago
            Order("D Company", 12, 2, 90, 400, 4),  // Hold
            Order("E Company", 4, 1, 90, 100, 5),   // ends this minute: still open
            Order("F Company", 13, 3, 120, 300, 6), // abandoned, still open
            Order("G Company", 7, 2, 120, 200, 7),  // same start, sooner end
        },
        now);
    // Starts run 90, 120, 120, 150. G and F tie at 120, so G's end of 200 puts it before F's 300,
    // although F was given first.
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"E Company Secure", "G Company Assault", "F Company Defend",
                                                      "A Company Move"}));
}

TEST(PlanListTest, EachStatusHasItsColourAndEveryTaskTypeItsName)
{
    struct Case
    {
        std::int32_t status;
        bool known;
        // The low byte is red: status 3 has 0x0000FF here, and the drawing test below finds it as
        // QColor(255, 0, 0).
        std::uint32_t colour;
    } const cases[] = {{0, true, 0x86B4B4}, {1, true, 0x00FF80}, {2, true, 0xC0FFFF}, {3, true, 0x0000FF},
                       {4, false, 0},       {-1, false, 0}};
    for (const Case& row : cases) {
        // Reset for each row, so a colour left by the row before cannot pass for this one.
        std::uint32_t colour = 0;
        EXPECT_EQ(FGTaskListBoxControl::StatusColour(row.status, colour), row.known) << row.status;
        if (row.known) {
            EXPECT_EQ(colour, row.colour) << row.status;
        }
    }
    EXPECT_STREQ(FGTaskListBoxControl::GetTaskTypeText(0), "Move");
    EXPECT_STREQ(FGTaskListBoxControl::GetTaskTypeText(8), "Cross River Assault");
    EXPECT_STREQ(FGTaskListBoxControl::GetTaskTypeText(22), "Construct Bridge");
    EXPECT_STREQ(FGTaskListBoxControl::GetTaskTypeText(26), "Blank");
    // Numbers just outside the names, on both sides, must give an empty string and not null, since
    // EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(FGTaskListBoxControl::GetTaskTypeText(27), "");
    EXPECT_STREQ(FGTaskListBoxControl::GetTaskTypeText(-1), "");
}

TEST(PlanListTest, AnAbandonedOpenOrderIsDrawnInRed)
{
    QWidget host;
    FGScenPlanTab* tab = FGScenPlanTab::CreateInDialog(4, 4, nullptr, &host);
    host.resize(tab->sizeHint() + QSize(8, 8));
    // F starts at 120 and A at 150, so the abandoned order is row 0 and the ordinary one row 1.
    tab->RefreshWith({Order("F Company", 13, 3, 120, 300, 6), Order("A Company", 0, 2, 150, 400, 1)},
                     FPDateTime::FromMinutes(100));
    host.show();
    QApplication::processEvents();
    FGTaskListBoxControl* list = tab->GetList();
    const QImage image = list->viewport()->grab().toImage();
    // Counts pure red only, so blended edges of letters are left out. The scan starts 4 pixels
    // past the icon, so that red in an icon is not taken for text. QRect's bottom and right are
    // inside the rectangle, hence the <= in both loops.
    const auto redPixels = [&image](const QRect& row) {
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left() + FGTaskListBoxControl::kIconWidth + 4; x <= row.right(); ++x)
                count += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        return count;
    };
    EXPECT_GT(redPixels(list->visualItemRect(list->item(0))), 0);
    EXPECT_EQ(redPixels(list->visualItemRect(list->item(1))), 0);
}

class PlanInGameTest : public game_window_test::ShellTest
{
protected:
    // Returns null after a recorded failure, because ASSERT macros cannot be used in a function
    // that returns a value; callers must check the result before using it.
    FGScenPlanDialog* Open()
    {
        auto* dialog = dynamic_cast<FGScenPlanDialog*>(m_window->GetDialog(FGScenPlanDialog::kDialogType));
        QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGScenPlanDialog::kDialogType - 1);
        EXPECT_TRUE(dialog != nullptr && button != nullptr && button->isEnabled());
        if (dialog == nullptr || button == nullptr)
            return nullptr;
        // The button is clicked only while the dialog is hidden, so calling this with the dialog
        // already open leaves it open.
        if (!dialog->IsShowing())
            button->click();
        DeliverPendingUpdates();
        QApplication::processEvents();
        return dialog;
    }
    // The row must exist. The click goes to the viewport because visualItemRect gives viewport
    // coordinates.
    void ClickRow(FGTaskListBoxControl& list, int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(row)).center());
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
};

TEST_F(PlanInGameTest, TheSamplePlansOpenOrdersAreListedAndARowSelectsItsUnitAndLastMarker)
{
    OpenFirstScenario();
    FGScenPlanDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGTaskListBoxControl* list = dialog->GetTab()->GetList();
    EXPECT_EQ(list->count(), 0);
    // The orders given, as the orders panel announces them: the list is rebuilt.
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json").Send(*m_document);
    m_document->NotifyPlanChanged();
    QApplication::processEvents();
    FPDateTime now;
    // The same "now" goes through ReadOrders and then BuildItems, so the expected rows are
    // filtered at the time that belongs to these orders.
    const std::vector<FGTaskItem> orders = FGScenPlanTab::ReadOrders(*m_document, now);
    const std::vector<FGTaskItem> expected = FGTaskListBoxControl::BuildItems(orders, now);
    // Two empty lists would compare equal below, and the click further down needs a row 0.
    ASSERT_FALSE(expected.empty()) << "the sample plan gave no open order";
    EXPECT_EQ(Texts(list->GetItems()), Texts(expected));
    for (std::size_t i = 1; i < list->GetItems().size(); ++i)
        EXPECT_LE(list->GetItems()[i - 1].startAt, list->GetItems()[i].startAt);

    ClickRow(*list, 0);
    const FGTaskItem& row = list->GetItems()[0];
    const auto& forces = GetToolSelections().GetSelectedForces();
    ASSERT_EQ(forces.size(), 1U);
    const auto* force = dynamic_cast<const ToolSelectedForce*>(forces.front().get());
    ASSERT_TRUE(force != nullptr && force->GetAnimForce() != nullptr);
    EXPECT_EQ(force->GetKind(), ToolSelectionKind::kForce);
    EXPECT_EQ(force->GetAnimForce(), FGAnimLookup::FindRealForce(row.forceID));
    const auto& waypoints = GetToolSelections().GetSelectedWayPoints();
    ASSERT_EQ(waypoints.size(), 1U);
    const auto* marker = dynamic_cast<const ToolSelectedWayPoint*>(waypoints.front().get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetKind(), ToolSelectionKind::kPlanWayPoint);
    // The route is found by the order's task key, and a clicked row picks its last marker; the
    // next test starts from the first one.
    EXPECT_EQ(marker->GetWayPoint(), FGAnimLookup::LastWayPoint(FGAnimLookup::FindOrderRoute(row.taskKey)));

    // An order whose unit has no object on the map selects only its marker.
    std::vector<FGTaskItem> unitless = orders;
    for (FGTaskItem& order : unitless)
        order.forceID = 0x7FFFFFF0;
    dialog->GetTab()->RefreshWith(unitless, now);
    ClickRow(*list, 0);
    // The earlier click had selected one force, so an empty list also shows that it was not kept.
    EXPECT_TRUE(GetToolSelections().GetSelectedForces().empty());
    EXPECT_EQ(GetToolSelections().GetSelectedWayPoints().size(), 1U);

}

TEST_F(PlanInGameTest, TheOrdersFirstMarkerPickedOnTheMapSelectsItsRow)
{
    OpenFirstScenarioOnTheSamplePlan();
    FGScenPlanDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGTaskListBoxControl* list = dialog->GetTab()->GetList();
    // Row 1 is used below because a list that simply fell back to its first row would then fail.
    ASSERT_GE(list->count(), 2);
    // A copy, so the key can still be compared after Refresh has rebuilt the list.
    const FGTaskItem second = list->GetItems()[1];
    GameAnimWayPoint* first = FGAnimLookup::FirstWayPoint(FGAnimLookup::FindOrderRoute(second.taskKey));
    ASSERT_NE(first, nullptr);
    // Leaves the marker as the only selected object, so nothing else can decide the row.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedWayPoint(first, ToolSelectionKind::kPlanWayPoint));
    GetToolSelections().NotifyIfChanged();
    dialog->GetTab()->Refresh();
    ASSERT_NE(list->GetSelectedTask(), nullptr);
    EXPECT_EQ(list->GetSelectedTask()->taskKey, second.taskKey);
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        // The dialog's position is taken as a screen position and turned into the window's
        // coordinates, so that it can be compared with the window's own rectangle.
        const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << size.width();
        // The first size gives plan-1024x768.png in the build folder.
        const QString path =
            QStringLiteral("%1/plan-%2x%3.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()).arg(size.height());
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }
}
} // namespace plan_tab
