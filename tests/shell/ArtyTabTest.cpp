/*
 * Tests the bombardment list in two stages: first its sort order on hand-made rows, then the real
 * tab in a running game. The game tests parse JSON orders and send them to the document, open the
 * dialog through its tool-bar button, and then change the selection from the list or from the map.
 * The orders have to go in before the dialog is opened, and Settle has to run after a selection
 * change before the tab is examined. The expected figures are read from the battery's own map
 * object, so they follow the sample's data.
 */
#include "GameWindowTestSupport.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "shell/FGArtyListControl.h"
#include "shell/FGArtyTab.h"
#include "shell/FGFireSptDialog.h"
#include "shell/FGToolBarRow.h"
#include "shell/KXPercentageBarControl.h"
#include "tools/ToolSelectedObject.h"

#include <QLabel>

#include <mutex>

// The fire support list: its order, its lines, and the tab in a game of the
// sample whose three field batteries have been given bombardments.
namespace arty_tab
{
// Each row gets the same first link value, so rows differ only by object ID, size and group
// figures. Leaving out the last two arguments makes a row without a group.
FGArtyItem Row(std::int32_t id, std::int32_t size, std::int32_t groupUnits = 0, std::int32_t groupBombard = 0)
{
    FGArtyItem row;
    row.unit = GameAnimForceData::Link{9, id};
    row.size = size;
    row.groupUnits = groupUnits;
    row.groupBombard = groupBombard;
    return row;
}

TEST(ArtyListTest, LargerFormationsComeFirstThenTheWeakerGroupThenTheOlderObject)
{
    FGArtyListControl list(nullptr);
    // The rows go in shuffled so that the input order cannot pass by luck. A lower size number is
    // a larger formation: row 11 with size 1 leads, then 8 and 10 with size 5. Among the size 6
    // rows, 13 and 14 with 100 precede 9 and 12 with 300, and 15, which has no group, ends last
    // through its high ID.
    list.FillWith({Row(10, 5), Row(11, 1), Row(12, 6, 2, 300), Row(13, 6, 3, 100), Row(14, 6, 1, 100),
                   Row(15, 6), Row(9, 6, 2, 300), Row(8, 5)});
    std::vector<std::int32_t> ids;
    for (const FGArtyItem& row : list.GetItems())
        ids.push_back(row.unit.objectID);
    // The army first, then the battalions by ID; among the companies the
    // groups' values decide, and where they tie, or a group is missing, the ID.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{11, 8, 10, 13, 14, 9, 12, 15}));
    EXPECT_EQ(list.count(), 8);
    // Equal rows must give false, because a comparison that puts a row before itself breaks the
    // strict weak ordering that standard sorts rely on.
    EXPECT_FALSE(FGArtyListControl::ListsBefore(Row(3, 6), Row(3, 6))) << "a row never lists before itself";
}

// The map's object of one of the player's units by name.
class NamedUnit final : public GameAnimObjectVisitor
{
public:
    explicit NamedUnit(std::string name) : m_name(std::move(name)) {}
    // The casts and checks drop map objects that are not forces, have no force behind them or are
    // not real units, so GetName is not called through a null force. The result is left in found,
    // where a later match would replace an earlier one.
    bool Visit(GameAnimObject& object) override
    {
        auto* unit = dynamic_cast<GameAnimForceObject*>(&object);
        if (unit != nullptr && unit->GetForce() != nullptr && unit->GetData().IsRealUnit() &&
            unit->GetForce()->GetName() == m_name)
            found = unit;
        return false;
    }
    GameAnimForceObject* found = nullptr;

private:
    std::string m_name;
};

// Gives null when no unit has the name. The pointer is to the map's own object, so the caller does
// not own it.
GameAnimForceObject* Named(const std::string& name)
{
    NamedUnit visitor(name);
    GetGameAnimManager().Visit(visitor, false);
    return visitor.found;
}

class FireSupportInGameTest : public game_window_test::ShellTest
{
protected:
    // The sample with its batteries bombarding and a company moving.
    void StartWithBombardments()
    {
        OpenFirstScenario();
        // A fatal assertion needs a void function and leaves only this helper, not the test that
        // called it.
        ASSERT_NE(m_document, nullptr);
        HeadlessPlan::Parse(R"({ "orders": [
              { "unit": "A Company", "task": "Move", "waypoints": [[4700, 3000]] },
              { "unit": "2nd Field Battery", "task": "Bombard", "target": "2 Grenadier Company" },
              { "unit": "1st Field Battery", "task": "Bombard", "target": "2 Grenadier Company" },
              { "unit": "3rd Field Battery", "task": "Bombard", "target": "1 Anti-Tank Company" } ] })",
                            "bombardments.json")
            .Send(*m_document);
        // Lets Qt deliver what sending the orders has queued before a test opens the dialog.
        QApplication::processEvents();
    }
    // Returns a value, so it cannot use a fatal assertion: it records the failure and returns
    // null, which each caller checks. The button is clicked only while the dialog is not showing,
    // and its index is one below the dialog type.
    FGFireSptDialog* Open()
    {
        auto* dialog = dynamic_cast<FGFireSptDialog*>(m_window->GetDialog(FGFireSptDialog::kDialogType));
        QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGFireSptDialog::kDialogType - 1);
        EXPECT_TRUE(dialog != nullptr && button != nullptr && button->isEnabled());
        if (dialog == nullptr || button == nullptr)
            return nullptr;
        if (!dialog->IsShowing())
            button->click();
        QApplication::processEvents();
        return dialog;
    }
    // Reports a changed selection to its listeners and then runs the Qt queue. Anything that must
    // be seen before the notice, such as the tab's own-selection flag, has to be checked before
    // this call.
    static void Settle()
    {
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
    static std::vector<std::string> RowNames(const FGArtyListControl& list)
    {
        std::vector<std::string> names;
        for (const FGArtyItem& row : list.GetItems())
            names.push_back(row.name);
        return names;
    }
    static void ClickRow(FGArtyListControl& list, int row)
    {
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(row)).center());
    }
};

TEST_F(FireSupportInGameTest, TheBatteriesAreListedWithTheirRecordsFiguresAndFollowTheMap)
{
    StartWithBombardments();
    FGFireSptDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGArtyTab* tab = dialog->GetTab();
    FGArtyListControl* list = tab->GetList();
    std::vector<std::string> names = RowNames(*list);
    // Sorted because this test is about which units are listed; their order is covered by the list
    // test above.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1st Field Battery", "2nd Field Battery", "3rd Field Battery"}))
        << "the moving company cannot bombard";
    EXPECT_FALSE(tab->AreDetailsShown());

    // A click: the battery is selected on the map and its figures shown,
    // the record's own.
    ClickRow(*list, 0);
    GameAnimForceObject* battery = list->GetItems().front().unit.Resolve();
    ASSERT_NE(battery, nullptr);
    // Has to come before Settle: the flag marks a selection the tab made itself, and the notice
    // clears it.
    EXPECT_TRUE(tab->IsOwnSelection());
    Settle();
    EXPECT_EQ(game_window_test::SelectedNames(), (std::vector<std::string>{list->GetItems().front().name}));
    EXPECT_FALSE(tab->IsOwnSelection()) << "the notice took the flag";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(tab->AreDetailsShown());
    const GameAnimForceData& data = battery->GetData();
    ASSERT_NE(data.GetEstab(), nullptr);
    // Turns the fixed-point level into a whole percentage: a raw value of half kOne gives 50.
    EXPECT_EQ(tab->GetAmmoBar()->GetPercentage(), data.GetArtyAmmoLevel().GetRaw() * 100 / CPodFloat::kOne);
    EXPECT_GT(tab->GetAmmoBar()->GetPercentage(), 0);
    EXPECT_EQ(tab->GetField(FGArtyTab::kMinRangeId)->text().toInt(), data.GetEstab()->GetBombardMinRange(1));
    EXPECT_EQ(tab->GetField(FGArtyTab::kMaxRangeId)->text().toInt(), data.GetEstab()->GetBombardMaxRange(1));
    EXPECT_GT(tab->GetField(FGArtyTab::kMaxRangeId)->text().toInt(), 0);
    EXPECT_EQ(tab->GetField(FGArtyTab::kGunsId)->text().toInt(), data.GetHeavyWeaponCount());
    EXPECT_EQ(tab->GetField(FGArtyTab::kBombardId)->text().toInt(), data.GetScaledFirepower(2, 1, 0));
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        // A window's pos() is in screen coordinates, so it is mapped into the main window before
        // the two rectangles are compared.
        const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << size.width();
    }
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/fire-support.png").arg(TARVEX_BUILD_FOLDER)));

    // Another battery selected on the map takes its row.
    GameAnimForceObject* third = list->GetItems().back().unit.Resolve();
    ASSERT_NE(third, nullptr);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedForce(third, ToolSelectionKind::kForce));
    Settle();
    // With three batteries listed, the last item is row 2.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(tab->AreDetailsShown());
    // A unit that cannot bombard clears the row and hides the figures.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedForce(Named("A Company"), ToolSelectionKind::kForce));
    Settle();
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    EXPECT_FALSE(tab->AreDetailsShown());
}

TEST_F(FireSupportInGameTest, ABatteryHeldInABombardmentSaysSoOverWhyItCannotFire)
{
    StartWithBombardments();
    GameAnimForceObject* battery = Named("1st Field Battery");
    ASSERT_NE(battery, nullptr);
    const auto lines = [battery](std::int32_t status) {
        {
            // The lock covers both the write to the force and the copy into the map object, so the
            // event thread cannot change the state between them. The inner block releases it
            // before the text lines are built.
            std::lock_guard<std::mutex> lock(GameDocument::GetCurrentGame()->GetEventThread()->GetStateLock());
            dynamic_cast<ScenRealForce*>(battery->GetForce())->SetTaskTypeHint(status);
            battery->SyncFromModelLocked(true, true);
        }
        return FGArtyListControl::FirstLine(battery->GetData()).toStdString() + " / " +
               FGArtyListControl::SecondLine(battery->GetData()).toStdString();
    };
    EXPECT_EQ(lines(7), "Bombarding / Out Of Range");
    EXPECT_EQ(lines(6), "Bombarding / Out Of Ammo");
    // With status 0 neither fixed reason applies, and the lines fall back to the unit's activity
    // and posture texts.
    const std::string idle = lines(0);
    EXPECT_EQ(idle, std::string(battery->GetData().GetActivityText()) + " / " + battery->GetData().GetPostureText());
}

TEST_F(FireSupportInGameTest, AUnitBombardingWithOthersShowsItsGroupsFigures)
{
    StartWithBombardments();
    FGFireSptDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGArtyTab* tab = dialog->GetTab();
    GameAnimForceObject* battery = Named("2nd Field Battery");
    ASSERT_NE(battery, nullptr);
    FGArtyItem grouped;
    grouped.unit = battery->GetUnitLink();
    grouped.groupUnits = 3;
    grouped.groupGuns = 17;
    grouped.groupBombard = 555;
    // A copy that keeps 17 guns and 555 bombard but counts only one unit. It shows that the unit
    // count decides, not whether group figures are present: with 3 the group's figures appear,
    // with 1 the unit's own.
    FGArtyItem alone = grouped;
    alone.unit = Named("1st Field Battery")->GetUnitLink();
    alone.groupUnits = 1;
    // ShowUnitDetails receives only a link, so the group figures must come from the row filled in
    // here.
    tab->GetList()->FillWith({grouped, alone});
    tab->ShowUnitDetails(grouped.unit);
    EXPECT_EQ(tab->GetField(FGArtyTab::kGunsId)->text(), "17");
    EXPECT_EQ(tab->GetField(FGArtyTab::kBombardId)->text(), "555");
    tab->ShowUnitDetails(alone.unit);
    const GameAnimForceData& own = Named("1st Field Battery")->GetData();
    EXPECT_EQ(tab->GetField(FGArtyTab::kGunsId)->text().toInt(), own.GetHeavyWeaponCount());
    EXPECT_EQ(tab->GetField(FGArtyTab::kBombardId)->text().toInt(), own.GetScaledFirepower(2, 1, 0));
}
TEST_F(FireSupportInGameTest, AnOrderWithoutAUnitAndAUnitWithoutAMapObjectAreLeftOut)
{
    StartWithBombardments();
    FGFireSptDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGArtyTab* tab = dialog->GetTab();
    ASSERT_EQ(tab->GetList()->GetItems().size(), 3U);
    GamePlan& plan = m_document->GetGamePlan();
    // Unit ID -1 makes an order that belongs to no unit. The plan takes ownership of it, and it
    // must add no row.
    plan.AddTask(std::make_unique<GameTask>(&plan, -1));
    GameAnimForceObject* battery = Named("2nd Field Battery");
    ASSERT_NE(battery, nullptr);
    // The battery's order stays in the plan, but its map object no longer stands for the unit, so
    // of the three rows two remain.
    battery->DetachFromUnit();
    // Passes the plan-changed code to the tab directly, so the list is refreshed without waiting
    // for a notice.
    tab->Update(FGArtyTab::kPlanChangedCode, nullptr);
    std::vector<std::string> names = RowNames(*tab->GetList());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1st Field Battery", "3rd Field Battery"}));
}
} // namespace arty_tab
