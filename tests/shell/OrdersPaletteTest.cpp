// The orders palette over a new game of the sample: which button shows
// pressed for the tool in use, which the selection enables, the air strike's
// count and times, and Reattach.
#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QKeySequence>
#include <QLabel>
#include <QTest>

#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPUIOptions.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/FGAirStrikeButton.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGCancelToolButton.h"
#include "shell/FGOrdersDialog.h"
#include "shell/FGOrdersTab.h"
#include "shell/FGTaskToolButton.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolState.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orders_palette_test
{
using Point = FPPoint<std::int32_t>;

class OrdersPaletteTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        m_tab = m_window->GetOrdersTab();
        ASSERT_NE(m_tab, nullptr) << "the orders palette is up in a first game";
    }

    ScenRealForce* Unit(const std::string& name)
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, name);
        return units.size() == 1 ? units.front() : nullptr;
    }

    // The unit alone is the selection, as a click on it makes it.
    void SelectOnly(const std::string& name)
    {
        ScenRealForce* unit = Unit(name);
        ASSERT_NE(unit, nullptr) << name;
        SelectOnly(unit);
    }
    void SelectOnly(ScenRealForce* unit)
    {
        GameAnimForceObject* object = FGAnimLookup::FindRealForce(unit->GetObjectID());
        ASSERT_NE(object, nullptr) << unit->GetName();
        ToolSelections& selections = GetToolSelections();
        selections.ClearSelection(ToolSelectionKind::kAll);
        selections.Select(ToolSelectedForce(object, ToolSelectionKind::kForce));
        selections.NotifyIfChanged();
        QApplication::processEvents();
    }

    // The buttons pressed, by task type (the air strike as -1).
    std::vector<std::int32_t> Pressed() const
    {
        std::vector<std::int32_t> pressed;
        for (const FGTaskToolButton* button : m_tab->GetTaskButtons())
            if (button->isChecked())
                pressed.push_back(button->GetTaskType());
        if (m_tab->GetAirStrikeButton()->isChecked())
            pressed.push_back(-1);
        return pressed;
    }

    // One waiting sortie for the player's side, lapsing the minutes ahead
    // (none with 0), as the side publishes it.
    void SetSorties(std::vector<std::int32_t> minutesAhead)
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenSide* side = m_document->GetSide();
        const FPDateTime now = ScenScenario::GetCurrentScenario()->GetCurrentTime();
        side->GetAirSorties().clear();
        for (const std::int32_t minutes : minutesAhead)
            side->GetAirSorties().push_back(now + FPDuration::FromMinutes(static_cast<std::uint32_t>(minutes)));
        side->UpdateAirSorties();
    }

    void TakeSideFromStaff()
    {
        if (m_document->GetLocalControlMode() == ScenHumanPlayer::kNoStaffSupport)
            return;
        m_document->SendStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        const std::uint32_t now = m_document->GetEventThread()->GetRunState().gameMinutes;
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(now + 1), std::chrono::seconds(60)));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return m_document->GetLocalControlMode() == ScenHumanPlayer::kNoStaffSupport; }, 5000));
    }

    FGOrdersTab* m_tab = nullptr;
};

// The Defend tool, from its button or from the D key, shows Defend pressed
// and every other button (the air strike's among them) released; the arrow
// releases them all and takes Cancel's use away.
TEST_F(OrdersPaletteTest, TheToolInUseShowsPressedHoweverItWasChosen)
{
    struct Way
    {
        const char* name;
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"button", [this] { QTest::mouseClick(m_tab->GetTaskButton(TaskType::kDefend), Qt::LeftButton); }},
        {"D key",
         [this] {
             // The keys give orders only to a player who took the side from its staff.
             TakeSideFromStaff();
             m_view->setFocus();
             QTest::keyClick(m_view, Qt::Key_D);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SelectOnly("A Company");
        SelectTool(ToolId::kAirStrike);
        EXPECT_EQ(Pressed(), std::vector<std::int32_t>{-1});
        way.choose();
        QApplication::processEvents();
        ASSERT_EQ(GetActiveToolId(), ToolId::kNewTask);
        EXPECT_EQ(Pressed(), std::vector<std::int32_t>{TaskType::kDefend});
        EXPECT_TRUE(m_tab->GetCancelButton()->isEnabled());
        QTest::mouseClick(m_tab->GetCancelButton(), Qt::LeftButton);
        EXPECT_EQ(GetActiveToolId(), ToolId::kArrow);
        EXPECT_TRUE(Pressed().empty());
        EXPECT_FALSE(m_tab->GetCancelButton()->isEnabled());
    }
    // A pressed button pressed again stays the tool in use.
    QTest::mouseClick(m_tab->GetTaskButton(TaskType::kMove), Qt::LeftButton);
    QTest::mouseClick(m_tab->GetTaskButton(TaskType::kMove), Qt::LeftButton);
    EXPECT_EQ(Pressed(), std::vector<std::int32_t>{TaskType::kMove});
    EXPECT_EQ(m_tab->GetTaskButton(TaskType::kMove)->GetToolTipText(), "M - Move");
    EXPECT_EQ(m_tab->GetTaskButton(TaskType::kRest)->GetToolTipText(), "/ - Rest");
    EXPECT_EQ(m_tab->GetAirStrikeButton()->GetToolTipText(), "S - Air Strike");
    EXPECT_EQ(m_tab->GetCancelButton()->GetToolTipText(), "Esc - Cancel");
}

// The selection enables only the orders its units can take: a rifle company
// no bombardment or bridge, a field battery no attack.
TEST_F(OrdersPaletteTest, AUnitLeavesTheOrdersItCannotTakeDisabled)
{
    struct Case
    {
        const char* unit;
        std::int32_t type;
        bool enabled;
    };
    const Case cases[] = {
        {"A Company", TaskType::kMove, true},           {"A Company", TaskType::kAttack, true},
        {"A Company", TaskType::kBombard, false},       {"A Company", TaskType::kConstructBridge, false},
        {"1st Field Battery", TaskType::kBombard, true}, {"1st Field Battery", TaskType::kAttack, false},
        {"1st Field Battery", TaskType::kMove, true},
    };
    for (const Case& c : cases) {
        SelectOnly(c.unit);
        EXPECT_EQ(m_tab->GetTaskButton(c.type)->isEnabled(), c.enabled) << c.unit << ", " << GetTaskTypeName(c.type);
    }
    // Nothing selected: no order at all.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().NotifyIfChanged();
    for (const FGTaskToolButton* button : m_tab->GetTaskButtons())
        EXPECT_FALSE(button->isEnabled()) << GetTaskTypeName(button->GetTaskType());
}

// Exit leads off the map by a way the scenario opens: the button waits for
// an exit task of the player's side that is active now; one ended or one
// not yet begun leaves it disabled.
TEST_F(OrdersPaletteTest, TheExitOrderWaitsForAnExitTheScenarioHasOpened)
{
    SelectOnly("A Company");
    EXPECT_FALSE(m_tab->GetTaskButton(TaskType::kExit)->isEnabled()) << "the sample opens no exit";
    EXPECT_TRUE(m_tab->GetTaskButton(TaskType::kMove)->isEnabled());
    ScenTask* exit = nullptr;
    FPDateTime now;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenSide* side = m_document->GetSide();
        exit = side->CreateSideTask(TaskType::kExit);
        ASSERT_NE(exit, nullptr);
        now = ScenScenario::GetCurrentScenario()->GetCurrentTime();
        side->AddSideTask(exit);
    }
    struct Case
    {
        const char* what;
        std::int32_t startFromNow;
        std::int32_t endFromNow;
        bool enabled;
    };
    const Case cases[] = {
        {"open now", -60, 60, true},
        {"opening this minute", 0, 60, true},
        {"closed this minute", -60, 0, false},
        {"not yet open", 1, 60, false},
    };
    const auto at = [now](std::int32_t minutes) {
        return minutes < 0 ? now - FPDuration::FromMinutes(static_cast<std::uint32_t>(-minutes))
                           : now + FPDuration::FromMinutes(static_cast<std::uint32_t>(minutes));
    };
    for (const Case& c : cases) {
        {
            const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
            exit->SetStart(at(c.startFromNow));
            exit->SetEnd(at(c.endFromNow));
            exit->SetLocation(ScenTask::Point(1000, 1000));
        }
        GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
        SelectOnly("A Company");
        EXPECT_EQ(m_tab->GetTaskButton(TaskType::kExit)->isEnabled(), c.enabled) << c.what;
    }
}

// A task's key arms its order only where its button would: E for Exit waits
// for an open exit, B for Bombard is no order for a rifle company.
TEST_F(OrdersPaletteTest, ATasksKeyArmsOnlyAnOrderTheSelectionCanTake)
{
    TakeSideFromStaff();
    SelectOnly("A Company");
    m_view->setFocus();
    for (const Qt::Key key : {Qt::Key_E, Qt::Key_B}) {
        QTest::keyClick(m_view, key);
        EXPECT_NE(GetActiveToolId(), ToolId::kNewTask) << QKeySequence(key).toString().toStdString();
    }
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenSide* side = m_document->GetSide();
        ScenTask* exit = side->CreateSideTask(TaskType::kExit);
        ASSERT_NE(exit, nullptr);
        const FPDateTime now = ScenScenario::GetCurrentScenario()->GetCurrentTime();
        exit->SetStart(now);
        exit->SetEnd(now + FPDuration::FromMinutes(60));
        exit->SetLocation(ScenTask::Point(1000, 1000));
        side->AddSideTask(exit);
    }
    QTest::keyClick(m_view, Qt::Key_E);
    EXPECT_EQ(GetActiveToolId(), ToolId::kNewTask);
    EXPECT_EQ(Pressed(), std::vector<std::int32_t>{TaskType::kExit});
}

// One sortie lapsing 90 minutes ahead reads 00:01:30 twice; none leaves the
// group disabled at 00:00:00. The count on the button follows the side's
// 78003 at once, without the minute.
TEST_F(OrdersPaletteTest, TheAirStrikeGroupShowsTheSortiesAndTheirTimes)
{
    SetSorties({});
    m_tab->OnMinute();
    EXPECT_FALSE(m_tab->GetAirStrikeButton()->isEnabled());
    EXPECT_FALSE(m_tab->GetEarliestTime()->isEnabled());
    EXPECT_EQ(m_tab->GetEarliestTime()->text(), "00:00:00");
    EXPECT_EQ(m_tab->GetLatestTime()->text(), "00:00:00");
    EXPECT_EQ(m_tab->GetAirStrikeButton()->GetShownCount(), 0);

    SetSorties({90});
    EXPECT_EQ(m_tab->GetAirStrikeButton()->GetShownCount(), 1) << "before any minute";
    m_tab->OnMinute();
    EXPECT_TRUE(m_tab->GetEarliestTime()->isEnabled());
    EXPECT_EQ(m_tab->GetEarliestTime()->text(), "00:01:30");
    EXPECT_EQ(m_tab->GetLatestTime()->text(), "00:01:30");

    SetSorties({30, 150});
    EXPECT_EQ(m_tab->GetAirStrikeButton()->GetShownCount(), 2);
    m_tab->OnMinute();
    EXPECT_EQ(m_tab->GetEarliestTime()->text(), "00:00:30");
    EXPECT_EQ(m_tab->GetLatestTime()->text(), "00:02:30");

    SetSorties({});
    m_tab->OnMinute();
    EXPECT_FALSE(m_tab->GetLatestTime()->isEnabled());
    EXPECT_EQ(m_tab->GetLatestTime()->text(), "00:00:00");
}

// Two orders tabs keep whether each last disabled its air-strike group:
// sorties that come back bring back both, not only the first to look.
TEST_F(OrdersPaletteTest, EachOrdersTabBringsItsOwnAirStrikeGroupBack)
{
    QWidget host;
    auto* second = new FGOrdersTab();
    second->CreateControls(QPoint(4, 4), &host);
    SetSorties({});
    m_tab->OnMinute();
    second->OnMinute();
    ASSERT_FALSE(m_tab->GetAirStrikeButton()->isEnabled());
    ASSERT_FALSE(second->GetAirStrikeButton()->isEnabled());
    SetSorties({60});
    second->OnMinute();
    m_tab->OnMinute();
    EXPECT_TRUE(second->GetEarliestTime()->isEnabled());
    EXPECT_TRUE(m_tab->GetEarliestTime()->isEnabled());
    EXPECT_EQ(m_tab->GetEarliestTime()->text(), "00:01:00");
}

// Reattach: a unit heading its own order brings its group into its
// headquarters' order and its own order goes; a member of another unit's
// order moves only itself; either way the button is disabled after.
TEST_F(OrdersPaletteTest, ReattachPutsTheUnitBackUnderItsHeadquartersOrder)
{
    ScenRealForce* hq = Unit("1st Battalion HQ");
    ASSERT_NE(hq, nullptr);
    std::vector<ScenRealForce*> companies;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        for (const std::string name : {"A Company", "B Company", "C Company", "D Company"})
            for (ScenRealForce* unit : HeadlessPlan::FindUnits(*m_document, name))
                if (unit->GetSuperior() == hq)
                    companies.push_back(unit);
    }
    ASSERT_GE(companies.size(), 2u) << "two companies of the battalion";
    ScenRealForce* head = companies[0];
    ScenRealForce* member = companies[1];
    GamePlan& plan = m_document->GetGamePlan();
    GameTask* battalion = nullptr;
    GameTask* own = nullptr;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        battalion = plan.NewTask(TaskType::kMove, Point(hq->GetLocation().x + 400, hq->GetLocation().y), {hq}, {},
                                 true);
        ASSERT_NE(battalion, nullptr);
        own = plan.NewTask(TaskType::kAttack, Point(head->GetLocation().x + 600, head->GetLocation().y),
                           {head, member}, {}, true);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own, battalion);
        ASSERT_TRUE(own->GetForceGroup().ContainsForce(member));
        ASSERT_FALSE(battalion->GetForceGroup().ContainsForce(member));
    }
    const std::int32_t ownNumber = own->GetNumber();

    // The member first: it alone goes back; the head keeps its order.
    SelectOnly(member);
    ASSERT_TRUE(m_tab->GetReattachButton()->isEnabled());
    QTest::mouseClick(m_tab->GetReattachButton(), Qt::LeftButton);
    EXPECT_FALSE(m_tab->GetReattachButton()->isEnabled());
    EXPECT_TRUE(m_window->AreOrdersPending());
    ASSERT_EQ(plan.FindTaskByNumber(ownNumber), own);
    EXPECT_FALSE(own->GetForceGroup().ContainsForce(member));
    EXPECT_TRUE(own->GetForceGroup().ContainsForce(head));
    EXPECT_TRUE(battalion->GetForceGroup().ContainsForce(member));
    EXPECT_EQ(battalion->GetChangeLevel(), GameTask::kLevelReplan);

    // The head of its own order: the order goes, its group joins the battalion's.
    SelectOnly(head);
    m_window->GetOrdersTimer().stop();
    m_tab->Reattach();
    EXPECT_EQ(plan.FindTaskByNumber(ownNumber), nullptr);
    EXPECT_TRUE(battalion->GetForceGroup().ContainsForce(head));
    EXPECT_FALSE(m_tab->GetReattachButton()->isEnabled());

    // The plan's own headquarters has nothing above it: nothing changes.
    ScenRealForce* top = plan.GetHeadquarters();
    ASSERT_NE(top, nullptr);
    const std::size_t tasks = plan.GetTasks().size();
    SelectOnly(top);
    m_tab->Reattach();
    EXPECT_EQ(plan.GetTasks().size(), tasks);
    EXPECT_TRUE(battalion->GetForceGroup().ContainsForce(hq));
}

// A saved place no screen shows, or none, reads as (0, 0): the palette
// then opens where the game window first puts it.
TEST_F(OrdersPaletteTest, ASavedPlaceOffTheScreensOrNoneReadsAsNone)
{
    struct Case
    {
        QPoint stored;
        QPoint read;
    };
    const Case cases[] = {{QPoint(0, 0), QPoint(0, 0)},
                          {QPoint(100000, 50), QPoint(0, 0)},
                          {QPoint(-5000, -5000), QPoint(0, 0)},
                          {QPoint(120, 80), QPoint(120, 80)}};
    for (const Case& c : cases) {
        PutUIOptionPoint(kUIOptionsSection, FGOrdersDialog::kPositionKey, c.stored.x(), c.stored.y());
        FGOrdersDialog dialog(m_window);
        EXPECT_EQ(dialog.GetSavedPlacement(), c.read) << c.stored.x() << ", " << c.stored.y();
    }
}
} // namespace orders_palette_test
