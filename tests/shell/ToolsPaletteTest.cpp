// The tools palette over a new game of the sample: the map tools' buttons
// follow the tool in use, the unit's row of path buttons follows the
// selection, and the path time follows the path tool.
#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "app/GameEventThread.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPUIOptions.h"
#include "mapview/InteractionFilter.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGCancelToolButtons.h"
#include "shell/FGToolButtons.h"
#include "shell/FGToolPalette.h"
#include "shell/FGToolsPaletteDialog.h"
#include "shell/FGToolsTab.h"
#include "tools/ToolPath.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolState.h"

#include <mutex>
#include <string>
#include <vector>

namespace tools_palette_test
{
using Point = FPPoint<std::int32_t>;

class ToolsPaletteTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        m_window->ToggleDialog(FGToolsPaletteDialog::kDialogType);
        m_tab = m_window->GetToolsTab();
        ASSERT_NE(m_tab, nullptr);
    }

    ScenRealForce* Unit(const std::string& name)
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, name);
        return units.size() == 1 ? units.front() : nullptr;
    }

    void Select(const std::vector<std::string>& names)
    {
        ToolSelections& selections = GetToolSelections();
        selections.ClearSelection(ToolSelectionKind::kAll);
        for (const std::string& name : names) {
            ScenRealForce* unit = Unit(name);
            ASSERT_NE(unit, nullptr) << name;
            GameAnimForceObject* object = FGAnimLookup::FindRealForce(unit->GetObjectID());
            ASSERT_NE(object, nullptr) << name;
            selections.Select(ToolSelectedForce(object, ToolSelectionKind::kForce));
        }
        selections.NotifyIfChanged();
        QApplication::processEvents();
    }

    bool UnitRowEnabled() const
    {
        bool all = true;
        bool any = false;
        for (int i = FGToolsTab::kUnitRowFirst; i < FGToolsTab::kPathButtons; ++i) {
            all = all && m_tab->GetPathButton(i)->isEnabled();
            any = any || m_tab->GetPathButton(i)->isEnabled();
        }
        EXPECT_EQ(all, any) << "the row is enabled as one";
        return all;
    }

    FGToolsTab* m_tab = nullptr;
};

// The unit's row asks for exactly one force: none, one and two selected.
TEST_F(ToolsPaletteTest, TheUnitsPathRowNeedsExactlyOneForce)
{
    struct Case
    {
        std::vector<std::string> units;
        bool enabled;
    };
    const Case cases[] = {{{}, false}, {{"A Company"}, true}, {{"A Company", "B Company"}, false}};
    for (const Case& c : cases) {
        Select(c.units);
        EXPECT_EQ(UnitRowEnabled(), c.enabled) << c.units.size() << " selected";
    }
    // Rows 1 and 2 serve without a unit.
    EXPECT_TRUE(m_tab->GetPathButton(0)->isEnabled());
    EXPECT_TRUE(m_tab->GetPathButton(5)->isEnabled());
    // A press of the unit's row without exactly one force does nothing,
    // however it came (a test's click on a disabled button never arrives).
    SelectTool(ToolId::kArrow);
    Select({"A Company", "B Company"});
    m_tab->PressPathButton(FGToolsTab::kUnitRowFirst);
    EXPECT_EQ(GetActiveToolId(), ToolId::kArrow);
    EXPECT_FALSE(m_tab->GetPathButton(FGToolsTab::kUnitRowFirst)->isChecked());
    // With one it starts the path tool.
    Select({"A Company"});
    QTest::mouseClick(m_tab->GetPathButton(FGToolsTab::kUnitRowFirst), Qt::LeftButton);
    EXPECT_EQ(GetActiveToolId(), ToolId::kPath);
    EXPECT_TRUE(m_tab->GetPathButton(FGToolsTab::kUnitRowFirst)->isChecked());
}

// The tools' buttons follow the tool in use, chosen here or by a key;
// Cancel goes back to the arrow and clears the tab.
TEST_F(ToolsPaletteTest, TheButtonsFollowTheToolAndCancelClearsTheTab)
{
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_L);
    QApplication::processEvents();
    ASSERT_EQ(GetActiveToolId(), ToolId::kLOS);
    EXPECT_TRUE(m_tab->GetLineOfSightButton()->isChecked());
    EXPECT_FALSE(m_tab->GetThreatsButton()->isChecked());
    QTest::mouseClick(m_tab->GetThreatsButton(), Qt::LeftButton);
    EXPECT_EQ(GetActiveToolId(), ToolId::kUnitToUnitLOS);
    EXPECT_TRUE(m_tab->GetThreatsButton()->isChecked());
    EXPECT_FALSE(m_tab->GetLineOfSightButton()->isChecked());
    QTest::mouseClick(m_tab->GetPathButton(1), Qt::LeftButton);
    EXPECT_EQ(GetActiveToolId(), ToolId::kPath);
    EXPECT_FALSE(m_tab->GetThreatsButton()->isChecked());
    QTest::mouseClick(m_tab->GetCancelButton(), Qt::LeftButton);
    EXPECT_EQ(GetActiveToolId(), ToolId::kArrow);
    for (FGToolButtons* button : {m_tab->GetLineOfSightButton(), m_tab->GetAreaButton(), m_tab->GetThreatsButton()})
        EXPECT_FALSE(button->isChecked()) << button->GetLabel().toStdString();
    for (int i = 0; i < FGToolsTab::kPathButtons; ++i)
        EXPECT_FALSE(m_tab->GetPathButton(i)->isChecked()) << i;
    EXPECT_EQ(m_tab->GetPathTimeField()->text(), "00:00:00");
    // The tooltips: the key's name, " - " and the tool's name; a path
    // button its own words.
    EXPECT_EQ(m_tab->GetLineOfSightButton()->GetToolTipText(), "L - Line of Sight");
    EXPECT_EQ(m_tab->GetAreaButton()->GetToolTipText(), "K - Line of Sight Area");
    EXPECT_EQ(m_tab->GetThreatsButton()->GetToolTipText(), "T - Locate Threats");
    EXPECT_EQ(m_tab->GetPathButton(9)->GetToolTipText(), "Avoidance Path");
    EXPECT_EQ(m_tab->GetPathButton(10)->GetLabel(), " SF");
}

// A path the path tool finds shows its time in every tools tab that is up,
// and Cancel takes it away again.
TEST_F(ToolsPaletteTest, APathsTimeShowsInEveryOpenToolsTab)
{
    QWidget sideBar;
    FGToolPalette palette(QPoint(0, 0), &sideBar, true);
    ASSERT_EQ(palette.GetTabs()->count(), 1) << "the new style has only the tools";
    EXPECT_EQ(palette.GetTabs()->tabText(0), "Tools");
    FGToolPalette oldStyle(QPoint(0, 0), &sideBar, false);
    ASSERT_EQ(oldStyle.GetTabs()->count(), 2);
    EXPECT_EQ(oldStyle.GetTabs()->tabText(0), "Orders");

    m_view->ZoomToCentreOn(3, Point(3000, 3000));
    QApplication::processEvents();
    QTest::mouseClick(m_tab->GetPathButton(0), Qt::LeftButton);
    ASSERT_EQ(GetActiveToolId(), ToolId::kPath);
    for (const Point& point : {Point(2600, 3000), Point(3600, 3200)}) {
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(point));
        QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    }
    const FPDuration time = ToolPath::GetLastPathDuration();
    ASSERT_GT(time.GetMinutes(), 0u) << "the path tool found a path";
    const QString shown = QString::fromStdString(time.GetClockText());
    EXPECT_EQ(m_tab->GetPathTimeField()->text(), shown);
    EXPECT_EQ(palette.GetToolsTab()->GetPathTimeField()->text(), shown);
    EXPECT_EQ(oldStyle.GetToolsTab()->GetPathTimeField()->text(), shown);
    EXPECT_EQ(m_tab->GetPathTime(), time);
    QTest::mouseClick(m_tab->GetCancelButton(), Qt::LeftButton);
    EXPECT_EQ(m_tab->GetPathTimeField()->text(), "00:00:00");
}

// A saved place no screen shows reads as none; the palette hidden drops
// its tab, shown again builds a fresh one.
TEST_F(ToolsPaletteTest, TheDialogBuildsAFreshTabEachTimeItIsShown)
{
    auto* dialog = dynamic_cast<FGToolsPaletteDialog*>(m_window->GetDialog(FGToolsPaletteDialog::kDialogType));
    ASSERT_NE(dialog, nullptr);
    m_window->ToggleDialog(FGToolsPaletteDialog::kDialogType);
    EXPECT_EQ(dialog->GetTab(), nullptr);
    m_window->ToggleDialog(FGToolsPaletteDialog::kDialogType);
    ASSERT_NE(dialog->GetTab(), nullptr);
    EXPECT_EQ(dialog->GetTab()->GetPathTimeField()->text(), "00:00:00");
    PutUIOptionPoint(kUIOptionsSection, FGToolsPaletteDialog::kPositionKey, -90000, 40);
    FGToolsPaletteDialog lost(m_window);
    EXPECT_EQ(lost.GetSavedPlacement(), QPoint(0, 0));
}
} // namespace tools_palette_test
