/*
 * Tests the crossing pane with made-up figures, then its dialogs in a running game. The pane tests
 * pass figures straight to ShowFigures and read back texts, bars and hidden states, so no scenario
 * is needed. The game test copies the crossings out of the scenario, selects them by ID and
 * compares the registered dialog, which follows the selection, with an extra copy that keeps its
 * crossing. Its steps build on one another: the last check relies on the selection having been
 * cleared earlier.
 */
#include "GameWindowTestSupport.h"

#include "app/GameEventThread.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "shell/FGCrossingPointDlgPane.h"
#include "shell/FGCrossingPointViewDialog.h"
#include "shell/FGToolBarRow.h"
#include "shell/KXPercentageBarControl.h"
#include "tools/ToolSelectedObject.h"

#include <QLabel>

#include <mutex>

// The crossing data: what the pane shows of a crossing's class, priming and
// construction, and the registered and extra dialogs in a game of the sample.
namespace crossing_dialog
{
using Pane = FGCrossingPointDlgPane;

class CrossingPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The selection is shared by the whole program, so one left by an earlier test would
        // otherwise reach Refresh.
        GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
        m_pane = new Pane(nullptr, &m_host);
        m_pane->CreateControls(4, 4, nullptr);
    }
    QString Text(int id) const { return m_pane->GetText(id)->text(); }
    // An ID belongs either to a text or to a bar; when there is no such text, the bar is asked.
    // isHidden is used because the host is never shown, and isVisible would be false for all its
    // children.
    bool Shown(int id) const
    {
        if (QLabel* text = m_pane->GetText(id))
            return !text->isHidden();
        return !m_pane->GetBar(id)->isHidden();
    }
    int Bar(int id) const { return m_pane->GetBar(id)->GetPercentage(); }

    QWidget m_host;
    Pane* m_pane = nullptr;
};

TEST_F(CrossingPaneTest, NothingSelectedShowsNoCrossingAndHidesTheRest)
{
    EXPECT_FALSE(m_pane->Refresh());
    EXPECT_EQ(Text(Pane::kClassId), "No crossing");
    for (int id : {Pane::kPrimedId, Pane::kPrimedBarId, Pane::kConstructionId, Pane::kConstructionBarId})
        EXPECT_FALSE(Shown(id)) << id;
    // A crossing that cannot be found reads as none, too.
    m_pane->SetShownCrossing(424242);
    // A failed lookup also resets the stored crossing to 0, so the pane does not keep an ID it
    // cannot show.
    EXPECT_FALSE(m_pane->Refresh());
    EXPECT_EQ(Text(Pane::kClassId), "No crossing");
    EXPECT_EQ(m_pane->GetShownCrossing(), 0);
}

TEST_F(CrossingPaneTest, PrimingIsAboveHalfTheClasssWorkAndTheBarItsShare)
{
    // Primed means more than half the required work, and the bar is the share in whole percent.
    // For class 2, requiring 2400, 1300 points are primed at 54 percent while exactly 1200 are
    // unprimed at 50. The bar stays within 0 and 100: 5000 points give 100 and -20 give 0. With no
    // required work the bar is 0, yet 50 points still count as primed, as they exceed half of
    // nothing.
    struct Case
    {
        std::int32_t crossingClass;
        std::int32_t primed;
        const char* name;
        const char* state;
        int bar;
    } const cases[] = {
        {2, 1300, "Light Road Bridge", "Primed", 54},   {2, 1200, "Light Road Bridge", "Unprimed", 50},
        {2, 5000, "Light Road Bridge", "Primed", 100},  {1, 601, "Ferry", "Primed", 50},
        {5, 9600, "Rail Bridge", "Primed", 100},        {0, 50, "Crossing Point", "Primed", 0},
        {0, 0, "Crossing Point", "Unprimed", 0},        {3, -20, "Medium Road Bridge", "Unprimed", 0},
        {9, 10, "-", "Primed", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.crossingClass);
        Pane::Figures figures;
        figures.found = true;
        figures.crossingClass = row.crossingClass;
        figures.primedPoints = row.primed;
        // The class's work for its demolition, as the crossing gives it.
        const std::int32_t work[] = {0, 1200, 2400, 4800, 9600, 9600};
        // The range check keeps class 9, which has no entry, from reading past the table; it gets
        // 0 like class 0.
        figures.requiredWork = row.crossingClass >= 0 && row.crossingClass <= 5 ? work[row.crossingClass] : 0;
        m_pane->ShowFigures(figures);
        EXPECT_EQ(Text(Pane::kClassId).toStdString(), row.name);
        EXPECT_EQ(Text(Pane::kPrimedId).toStdString(), row.state);
        EXPECT_EQ(Bar(Pane::kPrimedBarId), row.bar);
        EXPECT_TRUE(Shown(Pane::kPrimedId));
        // The figures set no construction values, so the defaults must leave that line hidden.
        EXPECT_FALSE(Shown(Pane::kConstructionId));
    }
}

TEST_F(CrossingPaneTest, TheConstructionLineShowsOnlyWhileEngineersBuildTowardANextClass)
{
    // Classes 0 and 1 both build toward the light road bridge, 3 toward the heavy one and 4 toward
    // the rail bridge; 5 and 12 have nothing to follow. The bar is level over work: 500 of 2000
    // gives 25, and 2500 of 2000 is held at 100.
    struct Case
    {
        std::int32_t crossingClass;
        std::int32_t work;
        std::int32_t level;
        bool beingBuilt;
        const char* line; // null: hidden
        int bar;
    } const cases[] = {
        {0, 2000, 500, true, "Constructing Light Road Bridge", 25},
        {1, 2000, 2500, true, "Constructing Light Road Bridge", 100},
        {3, 4000, 1000, true, "Constructing Heavy Road Bridge", 25},
        {4, 4000, 0, true, "Constructing Rail Bridge", 0},
        // No work to do, nobody building, or no class to build toward.
        {0, 0, 0, true, nullptr, 0},
        {0, 2000, 500, false, nullptr, 0},
        {5, 4000, 100, true, nullptr, 0},
        {12, 4000, 100, true, nullptr, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.crossingClass);
        Pane::Figures figures;
        figures.found = true;
        figures.crossingClass = row.crossingClass;
        figures.constructionWork = row.work;
        figures.constructionLevel = row.level;
        figures.beingBuilt = row.beingBuilt;
        m_pane->ShowFigures(figures);
        // The text and its bar must appear and disappear together; their contents matter only
        // while shown.
        EXPECT_EQ(Shown(Pane::kConstructionId), row.line != nullptr);
        EXPECT_EQ(Shown(Pane::kConstructionBarId), row.line != nullptr);
        if (row.line != nullptr) {
            EXPECT_EQ(Text(Pane::kConstructionId).toStdString(), row.line);
            EXPECT_EQ(Bar(Pane::kConstructionBarId), row.bar);
        }
    }
}

class CrossingInGameTest : public game_window_test::ShellTest
{
protected:
    struct Crossing
    {
        std::int32_t id = 0;
        std::int32_t crossingClass = 0;
        std::int32_t primed = 0;
        std::int32_t required = 0;
    };
    // The game's crossings, by class: the road bridges first.
    std::vector<Crossing> Crossings()
    {
        std::vector<Crossing> crossings;
        // Held during the whole walk so the event thread cannot change the crossings meanwhile.
        // The figures are copied out as plain numbers, so the result stays usable after the lock
        // is released.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        for (CPodObjectIterator<ScenCrossingPoint> it(m_document->GetScenario()->GetDatabase()); !it.AtEnd();
             it.Next())
            if (const ScenCrossingPoint* point = it.Current())
                crossings.push_back(
                    {point->GetObjectID(), point->GetCrossingClass(), point->GetDemolitionWork(), point->GetRequiredWork()});
        // Compares only whether a class is a road bridge, 2 to 4. The stable sort therefore moves
        // those to the front and keeps the database order within both groups.
        std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
            const bool aRoad = a.crossingClass >= 2 && a.crossingClass <= 4;
            const bool bRoad = b.crossingClass >= 2 && b.crossingClass <= 4;
            return aRoad && !bRoad;
        });
        return crossings;
    }
    // Takes an ID and not an object, so a test can also select a crossing that does not exist.
    // Once the notice is sent and the events have run, the dialogs can be examined.
    void Select(std::int32_t crossing)
    {
        GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
        GetToolSelections().Select(ToolSelectedCrossingPoint(crossing));
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
    FGCrossingPointViewDialog* Main() const
    {
        return dynamic_cast<FGCrossingPointViewDialog*>(m_window->GetDialog(FGCrossingPointViewDialog::kDialogType));
    }
};

TEST_F(CrossingInGameTest, TheRoadBridgeShowsItsClassAndPrimingAndAnotherSelectionMovesOnlyTheRegisteredDialog)
{
    OpenFirstScenario();
    const std::vector<Crossing> crossings = Crossings();
    ASSERT_FALSE(crossings.empty());
    const Crossing bridge = crossings.front();
    ASSERT_TRUE(bridge.crossingClass >= 2 && bridge.crossingClass <= 4) << "no road bridge in the sample";
    // Selected before the dialog is opened, so that it must pick up the crossing from the existing
    // selection.
    Select(bridge.id);
    QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGCrossingPointViewDialog::kDialogType - 1);
    ASSERT_TRUE(button != nullptr && button->isEnabled());
    button->click();
    QApplication::processEvents();
    FGCrossingPointViewDialog* main = Main();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->IsContentShown());
    ASSERT_EQ(main->GetShownCrossing(), bridge.id);
    const Pane* pane = main->GetPane();
    EXPECT_EQ(pane->GetText(Pane::kClassId)->text().toStdString(), Pane::ClassName(bridge.crossingClass));
    // The same rule as in the pane test, strictly above half, applied to the figures copied from
    // the scenario.
    EXPECT_EQ(pane->GetText(Pane::kPrimedId)->text(),
              bridge.primed > bridge.required / 2 ? QStringLiteral("Primed") : QStringLiteral("Unprimed"));
    EXPECT_EQ(pane->GetBar(Pane::kPrimedBarId)->GetPercentage(), Pane::Percent(bridge.primed, bridge.required));
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        const QRect inWindow(m_window->mapFromGlobal(main->pos()), main->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << size.width();
        const QString path =
            QStringLiteral("%1/crossing-%2x%3.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()).arg(size.height());
        EXPECT_TRUE(main->grab().save(path)) << path.toStdString();
    }

    // An extra copy keeps the bridge; the registered dialog follows the map.
    m_window->OpenDataDialog(FGCrossingPointViewDialog::kDialogType, true);
    QApplication::processEvents();
    FGCrossingPointViewDialog* extra = nullptr;
    // The extra copy is not the one GetDialog returns, so it is found as the window's child of
    // this type that is not the registered dialog.
    for (auto* dialog : m_window->findChildren<FGCrossingPointViewDialog*>())
        if (dialog != main)
            extra = dialog;
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetShownCrossing(), bridge.id);
    // Another crossing (one the game no longer has: the registered dialog
    // shows none), then the bridge again.
    const std::int32_t other = 0x7FFFFFF0;
    Select(other);
    EXPECT_EQ(main->GetShownCrossing(), 0);
    EXPECT_EQ(main->GetPane()->GetText(Pane::kClassId)->text(), "No crossing");
    EXPECT_EQ(extra->GetShownCrossing(), bridge.id);
    Select(bridge.id);
    EXPECT_EQ(main->GetShownCrossing(), bridge.id);
    // Selecting a unit leaves the crossing up.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    // This notice carries an empty selection, which leaves the crossing up, unlike the missing
    // crossing above, which cleared the dialog.
    GetToolSelections().NotifyIfChanged();
    QApplication::processEvents();
    EXPECT_EQ(main->GetShownCrossing(), bridge.id);

    // Hidden with the others it comes back with its crossing; closed, it
    // starts from the selection (none).
    m_window->ToggleAllDialogs();
    // The first toggle hides the dialogs and the second brings them back; the selection is empty
    // by now, so the crossing can only come from the dialog itself.
    QApplication::processEvents();
    m_window->ToggleAllDialogs();
    QApplication::processEvents();
    ASSERT_TRUE(main->IsContentShown());
    EXPECT_EQ(main->GetShownCrossing(), bridge.id);
    main->GetCloseButton()->click();
    QApplication::processEvents();
    button->click();
    QApplication::processEvents();
    ASSERT_TRUE(main->IsContentShown());
    // Closing dropped the remembered bridge, and reopening found the selection still empty, hence
    // 0.
    EXPECT_EQ(main->GetShownCrossing(), 0);
    EXPECT_EQ(main->GetPane()->GetText(Pane::kClassId)->text(), "No crossing");
}
} // namespace crossing_dialog
