#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "anim/GameAnimForceObject.h"
#include "anim/Win32ScenarioView.h"
#include "map/Map.h"
#include "mapview/ToolViewReports.h"
#include "anim/Win32GameView.h"
#include "app/GameTask.h"
#include "anim/GameAnimWayPoint.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimManager.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "events/ScenReport.h"
#include "events/ScenReportComposers.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPNotificationQueue.h"
#include "foundation/FPScriptedFileDialog.h"
#include "headless/HeadlessPlan.h"
#include "mapview/GameTimeText.h"
#include "mapview/MapMessageLevel.h"
#include "mapview/MapMessages.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/CGameControl.h"
#include "shell/FGDisplayToolBar.h"
#include "shell/FGGameControlsDialog.h"
#include "shell/FGGameSpeedControl.h"
#include "shell/FGGameSpeedRadioButton.h"
#include "shell/FGGameTimeControl.h"
#include "shell/FGGameWindow.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGMessageListControl.h"
#include "shell/FGMessageTab.h"
#include "shell/FGMsgLogDialog.h"
#include "shell/FGRunUntilDialog.h"
#include "shell/FGToolBarRow.h"
#include "shell/FGVictoryMeterControl.h"
#include "shell/FGWeatherControl.h"
#include "shell/FGZoomLevelControl.h"
#include "tools/ToolKeyboard.h"
#include "tools/ToolSelections.h"
#include "tools/Win32ToolButton.h"
#include "tools/Win32ToolPalette.h"
#include "tools/ToolState.h"

#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The game window's controls with Qt's test events: the speed buttons and
// keys, running until a time, the keyboard's unit stepping, the message log,
// the victory meter and the weather, and the tool bars.
namespace game_controls
{
using game_window_test::NoAlert;
using game_window_test::WhenModal;
using game_window_test::SelectedNames;
// The program's message loop hands the simulation's notifications to the
// interface at its idle step; here the wait does that.
bool ControlsWaitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    return QTest::qWaitFor(
        [&condition] {
            DeliverPendingUpdates();
            return condition();
        },
        milliseconds);
}

class GameControlsTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        FPSettingsStore::Install(nullptr);
        ShellTest::SetUp();
        StartNewGame();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        MapMessageLevel::Set(MapMessageLevel::kDefault);
        MapMessages::Clear();
        FPSettingsStore::Install(nullptr);
    }

    void StartNewGame()
    {
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        m_controls = m_window->GetControlsDialog();
        ASSERT_NE(m_controls, nullptr);
        m_speed = m_controls->GetSpeed();
    }

    std::uint32_t Minutes() const { return m_document->GetEventThread()->GetRunState().gameMinutes; }
    std::int32_t RunSpeed() const { return m_document->GetEventThread()->GetRunState().speed; }

    ScenRealForce* Unit(const std::string& name)
    {
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, name);
        return units.size() == 1 ? units.front() : nullptr;
    }

    // The index of the marked speed button, -1 when none.
    int Marked() const
    {
        for (int i = 0; i < 4; ++i)
            if (m_speed->GetButton(i)->IsMarked())
                return i;
        return -1;
    }

    void KeyOnMap(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_view->setFocus();
        QTest::keyClick(m_view, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    FGGameControlsDialog* m_controls = nullptr;
    FGGameSpeedControl* m_speed = nullptr;
};

TEST_F(GameControlsTest, SpeedButtonsAndKeysRunAndPauseTheGameOnceTheSimulationTakesIt)
{
    ASSERT_EQ(m_document->GetLocalSpeed(), 0);
    EXPECT_TRUE(m_speed->GetButton(0)->isChecked());
    // Each button asks for its speed; the mark follows the simulation.
    for (int speed = 1; speed <= 3; ++speed) {
        QTest::mouseClick(m_speed->GetButton(speed), Qt::LeftButton);
        EXPECT_EQ(m_document->GetLocalSpeed(), speed);
        EXPECT_TRUE(m_speed->GetButton(speed)->isChecked());
        ASSERT_TRUE(ControlsWaitFor([this, speed] { return RunSpeed() == speed && Marked() == speed; })) << speed;
    }
    // Shift with any button: the fastest, shown on the fourth.
    QTest::mouseClick(m_speed->GetButton(1), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(m_document->GetLocalSpeed(), 4);
    ASSERT_TRUE(ControlsWaitFor([this] { return RunSpeed() == 4 && Marked() == 3; }));
    EXPECT_EQ(m_speed->GetShownEffectiveSpeed(), 4);
    // The pause returns only once the simulation has taken it, and the mark
    // never shows a pause the simulation has not taken.
    QTest::mouseClick(m_speed->GetButton(0), Qt::LeftButton);
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    ASSERT_TRUE(ControlsWaitFor([this] { return Marked() == 0; }));
    ASSERT_TRUE(ControlsWaitFor([this] { return RunSpeed() == 0; }));
    const std::uint32_t paused = Minutes();
    QTest::qWait(300);
    EXPECT_EQ(Minutes(), paused);

    // The keys: period one faster, comma one slower (held at 0 and 4), Space
    // pauses and resumes at the speed before.
    KeyOnMap(Qt::Key_Comma);
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    KeyOnMap(Qt::Key_Period);
    KeyOnMap(Qt::Key_Period);
    EXPECT_EQ(m_document->GetLocalSpeed(), 2);
    ASSERT_TRUE(ControlsWaitFor([this] { return Marked() == 2 && m_speed->GetButton(2)->isChecked(); }));
    KeyOnMap(Qt::Key_Space);
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    ASSERT_TRUE(ControlsWaitFor([this] { return Marked() == 0 && RunSpeed() == 0; }));
    KeyOnMap(Qt::Key_Space);
    EXPECT_EQ(m_document->GetLocalSpeed(), 2);
    for (int i = 0; i < 4; ++i)
        KeyOnMap(Qt::Key_Period);
    EXPECT_EQ(m_document->GetLocalSpeed(), 4);
    KeyOnMap(Qt::Key_Comma);
    EXPECT_EQ(m_document->GetLocalSpeed(), 3);
    KeyOnMap(Qt::Key_Space);
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    ASSERT_TRUE(ControlsWaitFor([this] { return RunSpeed() == 0; }));
}

TEST_F(GameControlsTest, RunUntilRunsToTheChosenTimeAndPausesThereWithTheClockShowingIt)
{
    const std::uint32_t start = Minutes();
    // "-1 Min" at the clock is held there; "+10 Mins" twice and "+1 Min".
    WhenModal([](QWidget* dialog) {
        for (const char* id : {"control1141", "control1144", "control1144", "control1142"})
            dialog->findChild<QPushButton*>(id)->click();
        dialog->findChild<QPushButton*>("control1")->click();
    });
    m_speed->GetRunUntilButton()->click();
    // At full speed the sample may reach the time at once: what shows it was
    // handed over is where the game stops by itself.
    const std::uint32_t target = start + 21;
    ASSERT_TRUE(ControlsWaitFor([this, target] { return Minutes() >= target && RunSpeed() == 0; }, 60000));
    EXPECT_EQ(Minutes(), target);
    ASSERT_TRUE(ControlsWaitFor([this] { return Marked() == 0 && !m_speed->GetRunUntilButton()->isChecked(); }));
    EXPECT_EQ(m_speed->GetRunUntilButton()->toolTip(), "Run Until");
    // The clock shows the time the simulation has published.
    ASSERT_TRUE(ControlsWaitFor([this] {
        return m_controls->GetClock()->text().toStdString() == GameTimeText::Format(FPDateTime::FromMinutes(Minutes()));
    }));
    EXPECT_EQ(m_controls->GetClock()->text().toStdString(), GameTimeText::Format(FPDateTime::FromMinutes(target)));
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    EXPECT_EQ(m_controls->GetStartTime()->text().toStdString(), GameTimeText::Format(scenario->GetStartTime()));
    EXPECT_EQ(m_controls->GetEndTime()->text().toStdString(), GameTimeText::Format(scenario->GetEndTime()));
}

TEST_F(GameControlsTest, RunUntilKeepsItsTimeBetweenTheClockAndTheEndAndRefusesATimeThatHasPassed)
{
    FGRunUntilDialog dialog(*m_document, m_window);
    const std::uint32_t now = Minutes();
    EXPECT_EQ(dialog.GetChosenTime().GetMinutes(), now);
    EXPECT_FALSE(dialog.Step(-1));
    EXPECT_EQ(dialog.GetChosenTime().GetMinutes(), now);
    // Steps past the end stop at the end.
    const FPDateTime end = ScenScenario::GetCurrentScenario()->GetEndTime();
    bool held = false;
    for (int i = 0; i < 10000 && !held; ++i)
        held = !dialog.Step(60);
    EXPECT_EQ(dialog.GetChosenTime(), end);
    EXPECT_TRUE(dialog.Step(-10));
    // The clock passes the chosen time between two minutes' refreshes: OK refuses it.
    FGRunUntilDialog late(*m_document, m_window);
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(now + 2), std::chrono::seconds(60)));
    EXPECT_FALSE(late.Apply());
    EXPECT_EQ(late.GetRefusal().toStdString(), FGRunUntilDialog::kPastTimeMessage);
    EXPECT_FALSE(m_document->GetLocalRunUntil().IsSet());
    // Once the minute reaches it, the chosen time moves with the clock.
    ASSERT_TRUE(ControlsWaitFor([this, &late] { return late.GetChosenTime().GetMinutes() >= Minutes() && Minutes() > 0; }));
    EXPECT_TRUE(late.Apply());
}

TEST_F(GameControlsTest, ArrowKeysWalkThePlayersUnitTree)
{
    ScenRealForce* root = nullptr;
    std::vector<std::string> below;
    std::string rootName;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        root = m_document->GetSide()->GetOnMapRootForce();
        ASSERT_NE(root, nullptr);
        rootName = root->GetName();
        for (std::int32_t i = 0; i < root->GetSubordinates().GetSize(); ++i)
            below.push_back(root->GetSubordinates()[i].Get()->GetName());
    }
    ASSERT_GE(below.size(), 2u);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    // Nothing selected: an arrow takes the top of the side's tree.
    KeyOnMap(Qt::Key_Right);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{rootName});
    // Down: its first unit; Right and Left: the brothers, wrapping at the ends.
    KeyOnMap(Qt::Key_Down);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{below[0]});
    KeyOnMap(Qt::Key_Right);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{below[1]});
    KeyOnMap(Qt::Key_Left);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{below[0]});
    KeyOnMap(Qt::Key_Left);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{below.back()});
    // Shift adds: the brother joins the selection.
    KeyOnMap(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SelectedNames().size(), 2u);
    // Up: the superior.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    KeyOnMap(Qt::Key_Right);
    KeyOnMap(Qt::Key_Down);
    KeyOnMap(Qt::Key_Up);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{rootName});
    // A held key acts once: the repeat is ignored.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    QTest::keyPress(m_view, Qt::Key_Right);
    QTest::keyEvent(QTest::Press, m_view, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{rootName});
}

TEST_F(GameControlsTest, TabStepsThroughTheUnitsWithOrdersFromTheMostSenior)
{
    const HeadlessPlan plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
    plan.Send(*m_document);
    std::set<std::string> ordered;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenRealForce* root = m_document->GetSide()->GetOnMapRootForce();
        std::vector<ScenRealForce*> units = root->CollectSubtree();
        units.push_back(root);
        for (ScenRealForce* unit : units)
            if (m_document->GetGamePlan().FindTaskForForce(unit) != nullptr)
                ordered.insert(unit->GetName());
    }
    ASSERT_GE(ordered.size(), 2u);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    std::vector<std::string> walked;
    for (std::size_t step = 0; step <= ordered.size(); ++step) {
        KeyOnMap(Qt::Key_Tab);
        const std::vector<std::string> names = SelectedNames();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(ordered.count(names.front()) == 1) << names.front() << " has no order";
        walked.push_back(names.front());
    }
    // Every ordered unit once, then round to the first again.
    EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end() - 1), ordered);
    EXPECT_EQ(walked.front(), walked.back());
}

// The selected waypoints (kind, object), in selection order.
std::vector<std::pair<std::int32_t, GameAnimWayPoint*>> SelectedWayPoints()
{
    std::vector<std::pair<std::int32_t, GameAnimWayPoint*>> found;
    for (const auto& entry : GetToolSelections().GetSelectedWayPoints())
        if (const auto* waypoint = dynamic_cast<const ToolSelectedWayPoint*>(entry.get()))
            found.emplace_back(waypoint->GetKind(), waypoint->GetWayPoint());
    return found;
}

// Ctrl+Up takes the end point of the selected unit's pending order and, on
// a second press, goes back to the unit; Ctrl+Down steps through the
// waypoints of the unit's task routes in their order and round again.
TEST_F(GameControlsTest, CtrlUpAndDownStepThroughTheSelectedUnitsWayPoints)
{
    const HeadlessPlan plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
    plan.Send(*m_document);
    ScenRealForce* unit = Unit("B Company");
    ASSERT_NE(unit, nullptr);
    GameAnimForceObject* object = nullptr;
    std::int32_t orderNumber = 0;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        object = dynamic_cast<GameAnimForceObject*>(unit->GetAnimForce());
        const GameTask* order = m_document->GetGamePlan().FindTaskForForce(unit);
        ASSERT_NE(order, nullptr);
        orderNumber = order->GetNumber();
    }
    ASSERT_NE(object, nullptr);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedForce(object, ToolSelectionKind::kForce));
    QApplication::processEvents();

    // Ctrl+Up: the last waypoint of the unit's order, as a plan waypoint.
    KeyOnMap(Qt::Key_Up, Qt::ControlModifier);
    std::vector<std::pair<std::int32_t, GameAnimWayPoint*>> taken = SelectedWayPoints();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, ToolSelectionKind::kPlanWayPoint);
    ASSERT_NE(taken[0].second, nullptr);
    const GameAnimTask* route = taken[0].second->GetRoute();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetTaskKey(), orderNumber);
    EXPECT_EQ(taken[0].second, route->GetWaypoints().back().get());
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    // Again: the waypoint is let go and the unit stays selected.
    KeyOnMap(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(SelectedWayPoints().empty());
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});

    // Played a minute at a time until the company has a task route of its own.
    GameAnimManager& manager = GetGameAnimManager();
    std::vector<GameAnimWayPoint*> waypoints;
    for (int minute = 0; minute < 30 && waypoints.empty(); ++minute) {
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(Minutes() + 1), std::chrono::seconds(60)));
        std::lock_guard<ThreadResource> guard(manager.GetLock());
        object->Animate();
        for (const auto& taskRoute : object->GetTaskRoutes().GetRoutes())
            for (const auto& waypoint : taskRoute->GetWaypoints())
                waypoints.push_back(waypoint.get());
    }
    ASSERT_FALSE(waypoints.empty()) << "the company has no task route";
    // Wherever the stepping stood, one round of presses meets every waypoint
    // once, each after the one before it, and the next press starts again.
    std::vector<GameAnimWayPoint*> stepped;
    for (std::size_t press = 0; press <= waypoints.size(); ++press) {
        KeyOnMap(Qt::Key_Down, Qt::ControlModifier);
        taken = SelectedWayPoints();
        ASSERT_EQ(taken.size(), 1u) << press;
        EXPECT_EQ(taken[0].first, ToolSelectionKind::kTaskWayPoint);
        stepped.push_back(taken[0].second);
    }
    EXPECT_EQ(stepped.front(), stepped.back());
    const auto first = std::find(waypoints.begin(), waypoints.end(), stepped.front());
    ASSERT_NE(first, waypoints.end());
    const std::size_t start = static_cast<std::size_t>(first - waypoints.begin());
    for (std::size_t i = 0; i < waypoints.size(); ++i)
        EXPECT_EQ(stepped[i], waypoints[(start + i) % waypoints.size()]) << i;
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});

    // With two units selected neither key takes a waypoint.
    GetToolSelections().ClearSelection(ToolSelectionKind::kWayPoints);
    KeyOnMap(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(SelectedNames().size(), 2u);
    KeyOnMap(Qt::Key_Down, Qt::ControlModifier);
    KeyOnMap(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(SelectedWayPoints().empty());
}

TEST_F(GameControlsTest, AHaltedGameDisablesTheSpeedButtonsAndCancelKeepsTheRunUntilTime)
{
    const std::uint32_t start = Minutes();
    WhenModal([](QWidget* dialog) {
        dialog->findChild<QPushButton*>("control1146")->click();
        dialog->findChild<QPushButton*>("control2")->click();
    });
    m_speed->GetRunUntilButton()->click();
    EXPECT_FALSE(m_document->GetLocalRunUntil().IsSet());
    EXPECT_FALSE(m_speed->GetRunUntilButton()->isChecked());
    QTest::qWait(200);
    EXPECT_EQ(Minutes(), start) << "the game stays paused";
    m_speed->Update(FGGameSpeedControl::kHaltedCode, nullptr);
    EXPECT_TRUE(m_speed->GetButton(0)->isChecked());
    EXPECT_EQ(Marked(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_speed->GetButton(i)->isEnabled()) << i;
    EXPECT_EQ(m_speed->GetButton(1)->GetPictureRow(), 4);
}

TEST_F(GameControlsTest, AUnitsReportIsListedInItsColourFilteredAndLeadsToItsSender)
{
    FGMessageTab* tab = m_window->GetMessageLog()->GetTab();
    FGMessageListControl* list = tab->GetList();
    ScenRealForce* company = Unit("A Company");
    ASSERT_NE(company, nullptr);
    // The orders model's "location adjusted" report, through the network.
    m_document->SendLocationAdjustedReport(company, 1);
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(Minutes() + 1), std::chrono::seconds(60)));
    // It names the company and has no sender; it is listed in its urgency's colour.
    std::string name;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        name = company->GetSecondName();
    }
    const auto rowOf = [list](const std::function<bool(const FGMessageItem&)>& wanted) {
        for (int row = static_cast<int>(list->GetItems().size()) - 1; row >= 0; --row)
            if (wanted(list->GetItems()[static_cast<std::size_t>(row)]))
                return row;
        return -1;
    };
    const auto adjusted = [](const FGMessageItem& item) {
        return item.text.find("adjusted") != std::string::npos && item.unitObjectID == 0;
    };
    ASSERT_TRUE(ControlsWaitFor([&rowOf, &adjusted] { return rowOf(adjusted) >= 0; })) << [list, &name] {
        std::string texts = name + " not in:";
        for (const FGMessageItem& item : list->GetItems())
            texts += "\n" + item.text + " (" + std::to_string(item.unitObjectID) + ")";
        return texts;
    }();
    const FGMessageItem adjustedItem = list->GetItems()[static_cast<std::size_t>(rowOf(adjusted))];
    EXPECT_EQ(adjustedItem.colour, FGMessageTab::ColourOf(adjustedItem.category));
    EXPECT_NE(adjustedItem.location, FPPoint<std::int32_t>(-1, -1));
    // A report the company sends itself leads back to it.
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ASSERT_NE(ReportVerySlowProgress(company), nullptr);
    }
    const std::int32_t id = company->GetObjectID();
    const auto sent = [id](const FGMessageItem& item) { return item.unitObjectID == id; };
    ASSERT_TRUE(ControlsWaitFor([&rowOf, &sent] { return rowOf(sent) >= 0; }));
    const int row = rowOf(sent);
    const FGMessageItem item = list->GetItems()[static_cast<std::size_t>(row)];
    EXPECT_NE(item.text.find(" - "), std::string::npos);
    EXPECT_EQ(item.colour, FGMessageTab::ColourOf(item.category));
    EXPECT_FALSE(list->isRowHidden(row));
    // Its urgency's button hides it and shows it again.
    FGIconRadioButton* filter = tab->GetFilterButton(item.category);
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_TRUE(list->isRowHidden(row));
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_FALSE(list->isRowHidden(row));
    // A click on the line selects its sender on the map.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A Company"});
}

// The summary pane's page of reports: a click on a report with a sender
// tells the pane first, then selects the sender; a report without one, and
// a double click, tell the pane nothing.
TEST_F(GameControlsTest, ThePanesMessagePageTellsThePaneOfAClickedReportWithASender)
{
    ScenRealForce* company = Unit("A Company");
    ASSERT_NE(company, nullptr);
    m_document->SendLocationAdjustedReport(company, 1);
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ASSERT_NE(ReportVerySlowProgress(company), nullptr);
    }
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(Minutes() + 1), std::chrono::seconds(60)));
    // The page lists the reports the player holds when it is made.
    QWidget pane;
    pane.resize(300, 440);
    FGMessageTab* page = FGMessageTab::CreateInPane(*m_document, &pane);
    std::vector<std::int32_t> told;
    page->SetNotificationHandler([&told](std::int32_t code) { told.push_back(code); });
    EXPECT_EQ(page->pos(), QPoint(4, 4));
    FGMessageListControl* list = page->GetList();
    EXPECT_GE(list->minimumHeight(), FGMessageTab::kPaneListHeight);
    const std::int32_t id = company->GetObjectID();
    int withSender = -1;
    int without = -1;
    for (int row = 0; row < static_cast<int>(list->GetItems().size()); ++row) {
        const FGMessageItem& item = list->GetItems()[static_cast<std::size_t>(row)];
        if (item.unitObjectID == id)
            withSender = row;
        else if (item.unitObjectID == 0)
            without = row;
    }
    ASSERT_GE(withSender, 0);
    ASSERT_GE(without, 0);
    pane.show();
    QApplication::processEvents();
    const auto click = [list](int row) {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    };
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    click(withSender);
    EXPECT_EQ(told, std::vector<std::int32_t>{FGMessageTab::kActivatePaneCode});
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A Company"});
    told.clear();
    click(without);
    EXPECT_TRUE(told.empty());
    // A double click selects the sender without a word to the pane.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    list->setCurrentRow(withSender);
    emit list->itemDoubleClicked(list->item(withSender));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A Company"});
}

// While the message log is up the reports are not drawn over the map and
// the map's are emptied; once it is closed the player's reports go up over
// the map again, once each.
TEST_F(GameControlsTest, TheMessageLogTakesTheReportsOffTheMapWhileItIsUp)
{
    auto* view = dynamic_cast<Win32GameView*>(m_window->GetMapView());
    ASSERT_NE(view, nullptr);
    FGMsgLogDialog* log = m_window->GetMessageLog();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->IsShowing()) << "the log is up in a first game";
    EXPECT_FALSE(view->IsMessageDisplayOn());
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        for (const char* name : {"A Company", "B Company"}) {
            ScenRealForce* company = Unit(name);
            ASSERT_NE(company, nullptr);
            ASSERT_NE(ReportVerySlowProgress(company), nullptr);
        }
    }
    ToolViewReports& reports = GetToolViewReports();
    ASSERT_TRUE(ControlsWaitFor([log] { return log->GetTab()->GetList()->GetItems().size() >= 2; }));
    // Closed: the map shows its reports again, each of the player's once.
    m_window->ToggleDialog(FGMsgLogDialog::kDialogType);
    ASSERT_FALSE(log->IsShowing());
    EXPECT_TRUE(view->IsMessageDisplayOn());
    std::vector<std::string> shown;
    for (int i = 0; i <= reports.GetNewest(); ++i)
        shown.push_back(reports.GetEntry(i).text);
    ASSERT_GE(reports.GetNewest(), 1);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size()) << "a report went up twice";
    // Up again: the map's reports are emptied and no longer drawn.
    m_window->ToggleDialog(FGMsgLogDialog::kDialogType);
    ASSERT_TRUE(log->IsShowing());
    EXPECT_FALSE(view->IsMessageDisplayOn());
    EXPECT_EQ(reports.GetNewest(), -1);
    // Shown again while up changes nothing.
    log->ShowDialog(false);
    EXPECT_FALSE(view->IsMessageDisplayOn());
}

TEST_F(GameControlsTest, AReportThatAsksForAPausePausesTheGameOnceAndListedReportsNeverAct)
{
    QTest::mouseClick(m_speed->GetButton(2), Qt::LeftButton);
    ASSERT_TRUE(ControlsWaitFor([this] { return RunSpeed() == 2; }));
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        PostReport(m_document->GetPlayer(), Unit("A Company"), kReportFlash, FPPoint<std::int32_t>(-1, -1),
                   "Enemy contact", kReportActionPause);
    }
    ASSERT_TRUE(ControlsWaitFor([this] { return m_document->GetLocalSpeed() == 0 && RunSpeed() == 0; }));
    FGMessageListControl* list = m_window->GetMessageLog()->GetTab()->GetList();
    ASSERT_TRUE(ControlsWaitFor([list] { return !list->GetItems().empty() && list->GetItems().back().category == 1; }));
    EXPECT_EQ(list->GetItems().back().colour, 0x5050FFu);
    // Running again, a newly opened log lists the report but nothing pauses.
    QTest::mouseClick(m_speed->GetButton(2), Qt::LeftButton);
    ASSERT_TRUE(ControlsWaitFor([this] { return RunSpeed() == 2; }));
    {
        FGMsgLogDialog another(*m_document, m_window);
        QTest::qWait(200);
        EXPECT_EQ(another.GetTab()->GetList()->GetItems().back().text, list->GetItems().back().text);
    }
    EXPECT_EQ(m_document->GetLocalSpeed(), 2);
    QTest::mouseClick(m_speed->GetButton(0), Qt::LeftButton);
}

TEST_F(GameControlsTest, TheVictoryMeterAndTheWeatherShowTheGameAsItStands)
{
    FGVictoryMeterControl* meter = m_controls->GetVictoryMeter();
    CPodFloat balance;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        balance = m_document->GetSide()->GetVictoryMeter();
    }
    EXPECT_EQ(meter->ReadBalance(), balance);
    FGWeatherControl* weather = m_controls->GetWeather();
    ASSERT_TRUE(weather->GetConditions().has_value());
    // The sample's weather: its region's hour, or the record's defaults without one.
    ScenWeatherConditions now;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenScenario* scenario = m_document->GetScenario();
        const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
        if (region == nullptr && scenario->GetWeatherRegions().GetSize() > 0)
            region = scenario->GetWeatherRegions()[0].Get();
        if (region != nullptr)
            region->GetCurrentWeather(now);
    }
    EXPECT_EQ(*weather->GetConditions(), now);
    EXPECT_EQ(weather->GetVisibility() % 100, 0);
    EXPECT_GT(weather->GetVisibility(), 0);
    EXPECT_NE(weather->toolTip().indexOf("Visibility: " + QString::number(weather->GetVisibility()) + "m"), -1);
    EXPECT_NE(weather->toolTip().indexOf("Temp: " + QString::number(now.temperature) + "c"), -1);
}

TEST(VictoryMeter, TheNeedleAndLampsFollowTheBalanceHeldToItsEnds)
{
    struct Case
    {
        double balance;
        double fraction;
    };
    for (const Case& c : {Case{-1.0, 0.0}, Case{0.0, 0.5}, Case{1.0, 1.0}, Case{-3.0, 0.0}, Case{2.5, 1.0},
                          Case{0.5, 0.75}})
        EXPECT_DOUBLE_EQ(FGVictoryMeterControl::NeedleFraction(CPodFloat::FromRaw(static_cast<std::int32_t>(c.balance * 4096))), c.fraction) << c.balance;
    EXPECT_EQ(FGVictoryMeterControl::Blend(0x293836, 0x394D4A, 0.0), 0x293836u);
    EXPECT_EQ(FGVictoryMeterControl::Blend(0x293836, 0x394D4A, 1.0), 0x394D4Au);
    EXPECT_EQ(FGVictoryMeterControl::Blend(0x000000, 0xFEFEFE, 0.5), 0x7F7F7Fu);
}

TEST(WeatherPicture, TheLayersFollowTheConditions)
{
    ScenWeatherConditions clear;
    clear.baseType = ScenWeatherConditions::kBaseClear;
    clear.strength = 2;
    clear.lightType = ScenWeatherConditions::kLightAfternoon;
    EXPECT_EQ(FGWeatherControl::SkyLayer(clear), "Graphics/Weather/Base/Day002.bmp");
    EXPECT_EQ(FGWeatherControl::PrecipitationLayer(clear), "");
    ScenWeatherConditions rain = clear;
    rain.baseType = ScenWeatherConditions::kBaseRain;
    EXPECT_EQ(FGWeatherControl::SkyLayer(rain), "Graphics/Weather/Base/Day000.bmp");
    EXPECT_EQ(FGWeatherControl::PrecipitationLayer(rain), "Graphics/Weather/Sky/Rain002.bmp");
    rain.lightType = ScenWeatherConditions::kLightEvening;
    EXPECT_EQ(FGWeatherControl::SkyLayer(rain), "Graphics/Weather/Base/nght000.bmp");
    clear.strength = 0;
    const std::string tip = FGWeatherControl::ComposeToolTip(clear, 4200, 4, nullptr);
    EXPECT_NE(tip.find("Clear skies\nTemp: 15c\nGround: Normal\nVisibility: 4200m "), std::string::npos) << tip;
}

TEST_F(GameControlsTest, TheDisplayBarCyclesItsSettingsBothWays)
{
    FGDisplayToolBar* bar = m_window->GetToolBars()->GetDisplayBar();
    FPMapViewOptions* options = m_view->GetOptions();
    options->SetUnitInfoMode(14);
    bar->RefreshCaptions();
    bar->Click(FGDisplayToolBar::kUnitInfo, false);
    EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kUnitInfo)->text(), "F1 - Task");
    EXPECT_EQ(options->GetUnitInfoMode(), 0);
    QTest::mouseClick(bar->GetButton(FGDisplayToolBar::kUnitInfo), Qt::RightButton);
    EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kUnitInfo)->text(), "F7 - Supply Line");
    // The message filter goes down on a left click: None, then Routine.
    MapMessageLevel::Set(0);
    QTest::mouseClick(bar->GetButton(FGDisplayToolBar::kMessageFilter), Qt::LeftButton);
    EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kMessageFilter)->text(), "Routine");
    QTest::mouseClick(bar->GetButton(FGDisplayToolBar::kMessageFilter), Qt::RightButton);
    EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kMessageFilter)->text(), "None");
    // The dialog bar's buttons widen with the screen.
    EXPECT_EQ(FGToolBarRow::DialogButtonWidth(1920), 59);
    EXPECT_EQ(436 + FGToolBarRow::DialogBarExtraWidth(1920), 980);
    EXPECT_EQ(FGToolBarRow::DialogButtonWidth(1280), 25);
    // The "Msg" button hides and shows the message log.
    ASSERT_TRUE(m_window->GetMessageLog()->isVisible());
    m_window->GetToolBars()->GetDialogButton(5)->click();
    EXPECT_FALSE(m_window->GetMessageLog()->isVisible());
    m_window->GetToolBars()->GetDialogButton(5)->click();
    EXPECT_TRUE(m_window->GetMessageLog()->isVisible());
}

TEST_F(GameControlsTest, TheZoomControlFollowsTheMapAndStopsAtItsEnds)
{
    FGZoomLevelControl* zoom = m_controls->GetZoom();
    m_view->ZoomAboutCentre(2);
    QApplication::processEvents();
    EXPECT_EQ(zoom->GetNotch(), 4);
    zoom->ZoomIn();
    EXPECT_EQ(m_view->GetZoom(), 1);
    EXPECT_EQ(zoom->GetNotch(), 5);
    zoom->ZoomIn();
    EXPECT_EQ(m_view->GetZoom(), 1);
    QTest::mouseClick(zoom->findChild<QToolButton*>("control1001"), Qt::LeftButton);
    EXPECT_EQ(m_view->GetZoom(), 2);
    zoom->ApplyNotch(0);
    EXPECT_EQ(m_view->GetZoom(), 6);
    zoom->ZoomOut();
    EXPECT_EQ(m_view->GetZoom(), 6);
    // The view bar's buttons are their bitmap's size and 4 pixels more.
    FGIconRadioButton* units = m_window->GetToolBars()->GetViewButton(1);
    ASSERT_FALSE(units->GetBitmapSize().isEmpty()) << "the bitmap was drawn at build time";
    EXPECT_EQ(units->size(), units->GetBitmapSize() + QSize(4, 4));
}

// The controls box, the tools palette and the message log are the window's
// floating dialogs: the lists keep whether each is up from game to game.
TEST_F(GameControlsTest, TheControlsPaletteAndLogAreFloatingDialogsKeptFromGameToGame)
{
    ASSERT_EQ(m_window->GetDialog(1), static_cast<FGFloatingDialog*>(m_controls));
    ASSERT_NE(m_window->GetMessageLog(), nullptr);
    ASSERT_NE(m_window->GetDialog(2), nullptr);
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(1)));
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(6)));
    EXPECT_TRUE(m_window->IsDialogClosed(m_window->GetDialog(2))) << "the palette waits to be asked for";
    // "Tool" brings up the palette, "Msg" closes the log.
    m_window->GetToolBars()->GetDialogButton(1)->click();
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(2)));
    EXPECT_TRUE(m_window->GetDialog(2)->isVisible());
    EXPECT_NE(m_window->GetToolsTab(), nullptr);
    m_window->GetToolBars()->GetDialogButton(5)->click();
    EXPECT_TRUE(m_window->IsDialogClosed(m_window->GetDialog(6)));
    EXPECT_FALSE(m_window->GetMessageLog()->isVisible());
    // "All" hides the shown ones and brings them back.
    m_window->GetToolBars()->GetDialogButton(15)->click();
    EXPECT_FALSE(m_controls->isVisible());
    EXPECT_TRUE(m_window->IsDialogHidden(m_window->GetDialog(2)));
    m_window->GetToolBars()->GetDialogButton(15)->click();
    EXPECT_TRUE(m_controls->isVisible());
    EXPECT_TRUE(m_window->GetDialog(2)->isVisible());
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(ControlsWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    StartNewGame();
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(1)));
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(2)));
    EXPECT_TRUE(m_window->IsDialogClosed(m_window->GetDialog(6)));
    EXPECT_FALSE(m_window->GetMessageLog()->isVisible());
}

// The bars go where the window lays out its bars, under the map; the game
// bar's buttons are the window's Menu and Surrender.
TEST_F(GameControlsTest, TheToolBarsLieInTheWindowsBarPlacesUnderTheMap)
{
    QPushButton* menu = m_window->GetMenuButton();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, m_window->GetToolBars()->GetMenuButton());
    EXPECT_EQ(m_window->GetSurrenderButton(), m_window->GetToolBars()->GetSurrenderButton());
    QWidget* gameBar = m_window->GetToolBar(FGGameWindow::kGameBar);
    ASSERT_NE(gameBar, nullptr);
    EXPECT_EQ(menu->parentWidget(), gameBar);
    EXPECT_EQ(gameBar->geometry().bottom(), m_window->height() - 1);
    EXPECT_EQ(gameBar->geometry().right(), m_window->width() - 1);
    EXPECT_EQ(m_window->GetToolBar(FGGameWindow::kDisplayBar), m_window->GetToolBars()->GetDisplayBar());
    const QRect mapPlace(m_view->mapTo(m_window, QPoint(0, 0)), m_view->size());
    EXPECT_LE(mapPlace.bottom(), gameBar->geometry().top() - 1);
}

// At the smallest window the game offers, 1024 x 768, the bars wrap to a
// second row and every button lies whole inside the window, clear of every
// other and of the map; the picture goes to the build folder.
TEST_F(GameControlsTest, AtTheSmallestWindowEveryBarButtonIsWholeAndApart)
{
    m_control->resize(1024, 768);
    m_window->setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();
    EXPECT_EQ(m_window->GetBarsHeight(), 2 * FGGameWindow::kBarHeight);
    std::vector<std::pair<QRect, std::string>> buttons;
    for (int bar = 0; bar < FGGameWindow::kBarCount; ++bar) {
        QWidget* holder = m_window->GetToolBar(static_cast<FGGameWindow::Bar>(bar));
        ASSERT_NE(holder, nullptr) << bar;
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>())
            buttons.emplace_back(QRect(button->mapTo(m_window, QPoint(0, 0)), button->size()),
                                 button->objectName().toStdString() + " " + button->text().toStdString());
    }
    ASSERT_GE(buttons.size(), 7u + 6u + 16u + 3u);
    const QRect mapPlace(m_view->mapTo(m_window, QPoint(0, 0)), m_view->size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& [place, name] = buttons[i];
        EXPECT_TRUE(m_window->rect().contains(place)) << name;
        EXPECT_FALSE(place.intersects(mapPlace)) << name;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(place.intersects(buttons[j].first)) << name << " over " << buttons[j].second;
    }
    // A button is clipped by nothing: its bar holds it whole.
    for (int bar = 0; bar < FGGameWindow::kBarCount; ++bar) {
        QWidget* holder = m_window->GetToolBar(static_cast<FGGameWindow::Bar>(bar));
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>())
            EXPECT_TRUE(holder->rect().contains(button->geometry())) << button->objectName().toStdString();
    }
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/game-window-narrow.png";
    EXPECT_TRUE(m_window->grab().save(QString::fromStdString(file), "PNG")) << file;
}

// The task tool palette's buttons are pictures drawn at build time: each its
// own, the pressed look and the disabled look apart from the raised one.
TEST_F(GameControlsTest, TheToolPalettesButtonsShowTheirOwnPictures)
{
    Win32ToolPalette* palette = m_window->GetToolPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->HasPictures());
    const QSize size(Win32ToolPalette::kButtonWidth, Win32ToolPalette::kButtonHeight);
    // The drawn buttons' looks, and the air strike's and Cancel's pictures.
    const auto look = [&size](QAbstractButton* button, int state) {
        if (auto* drawn = dynamic_cast<Win32ToolButton*>(button))
            return drawn->DrawLook(static_cast<Win32ToolButton::State>(state)).convertToFormat(QImage::Format_RGB32);
        auto* pictured = static_cast<QToolButton*>(button);
        const QIcon::Mode mode = state == Win32ToolButton::kDisabled ? QIcon::Disabled : QIcon::Normal;
        const QIcon::State on = state == Win32ToolButton::kPressed ? QIcon::On : QIcon::Off;
        return pictured->icon().pixmap(size, mode, on).toImage().convertToFormat(QImage::Format_RGB32);
    };
    std::vector<QAbstractButton*> buttons = palette->GetButtons();
    buttons.push_back(palette->GetCancelButton());
    std::vector<QImage> raised;
    for (QAbstractButton* button : buttons) {
        EXPECT_EQ(button->size(), size);
        raised.push_back(look(button, Win32ToolButton::kRaised));
        EXPECT_EQ(raised.back().size(), size);
        EXPECT_NE(raised.back(), look(button, Win32ToolButton::kPressed)) << button->text().toStdString();
        EXPECT_NE(raised.back(), look(button, Win32ToolButton::kDisabled)) << button->text().toStdString();
    }
    for (std::size_t i = 0; i < raised.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(raised[i], raised[j]) << buttons[i]->text().toStdString() << " looks like "
                                            << buttons[j]->text().toStdString();
    // The task icon is inked in the middle of the frame, whose face shows
    // in the corner.
    const QImage defend = raised[1];
    int inked = 0;
    for (int y = 6; y < 17; ++y)
        for (int x = 10; x < 21; ++x)
            inked += defend.pixelColor(x, y) != defend.pixelColor(4, 4) ? 1 : 0;
    EXPECT_GE(inked, 10);
    palette->show();
    QApplication::processEvents();
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/game-window-tool-palette.png";
    EXPECT_TRUE(palette->grab().save(QString::fromStdString(file), "PNG")) << file;
}

// Page Up, Page Down and End step through the reports over the map; the
// current one's unit becomes the selection, as a click in the log does.
TEST_F(GameControlsTest, TheReportKeysStepThroughTheReportsAndSelectTheirUnits)
{
    ScenRealForce* a = Unit("A Company");
    ScenRealForce* b = Unit("B Company");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    MapMessages::Clear();
    for (ScenRealForce* unit : {a, b})
        MapMessages::Add(unit->GetName(), MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), unit->GetObjectID(),
                         MapMessages::kNoticeColour, 1);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    ToolKeyboard::StepReports(*m_document, ToolKey::kPageUp);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A Company"});
    ToolKeyboard::StepReports(*m_document, ToolKey::kEnd);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    // Home shows the current report again after the selection moved away.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    ToolKeyboard::StepReports(*m_document, ToolKey::kHome);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    // The keys reach the ring through the map view.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_PageUp);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A Company"});
}

TEST_F(GameControlsTest, AScreenshotShowsTheWindowWithItsBarsControlsAndMessageLog)
{
    m_control->resize(1440, 900);
    m_window->setGeometry(0, 0, 1440, 900);
    QApplication::processEvents();
    QTest::mouseClick(m_speed->GetButton(2), Qt::LeftButton);
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(Minutes() + 5), std::chrono::seconds(60)));
    m_document->SendLocationAdjustedReport(Unit("B Company"), 1);
    // Reports composed to fill the log for the picture: none that would read
    // as a fault of the game five minutes in (a company that has just set
    // off is neither making slow progress, nor on its objective, nor falling
    // back): a battery short of shells and an airstrike to call.
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ReportEmergencyResupply(Unit("1st Field Battery"));
        ReportAirstrikeAvailable(Unit("A Company")->GetSide());
    }
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(Minutes() + 2), std::chrono::seconds(60)));
    FGMessageListControl* log = m_window->GetMessageLog()->GetTab()->GetList();
    ASSERT_TRUE(ControlsWaitFor([this, log] {
        return log->GetItems().size() >= 2 && m_controls->GetClock()->text().toStdString() ==
                                                   GameTimeText::Format(FPDateTime::FromMinutes(Minutes()));
    })) << log->GetItems().size() << " " << m_controls->GetClock()->text().toStdString() << " "
        << GameTimeText::Format(FPDateTime::FromMinutes(Minutes()));
    m_view->ZoomToCentreOn(4, FPPoint<std::int32_t>(3800, 3000));
    m_controls->move(m_window->mapToGlobal(QPoint(8, 8)));
    m_window->GetMessageLog()->move(m_window->mapToGlobal(QPoint(8, m_window->height() - 300)));
    QTest::qWait(300);
    // The floating dialogs are windows of their own: drawn over the window's
    // picture where they stand.
    QImage picture = m_window->grab().toImage();
    QPainter painter(&picture);
    for (QWidget* dialog : {static_cast<QWidget*>(m_controls), static_cast<QWidget*>(m_window->GetMessageLog())})
        painter.drawImage(dialog->pos() - m_window->mapToGlobal(QPoint(0, 0)), dialog->grab().toImage());
    painter.end();
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/game-window-controls.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
    // The speed buttons are drawn from their sheet: not blank.
    const QImage speed = m_speed->grab().toImage();
    EXPECT_NE(speed.pixelColor(5, 9), speed.pixelColor(5, 1));
}

// Where one key steps through several displays, the button's tooltip names
// them in the key's order, so that labels sharing a key read as one key's
// steps.
TEST_F(GameControlsTest, TheUnitInfoTooltipNamesEveryDisplayItsKeyStepsThrough)
{
    struct Case {
        std::int32_t mode;
        const char* label;
        const char* tip;
    };
    const Case cases[] = {
        {0, "F1 - Task", "Unit Info: F1 shows Task"},
        {3, "F4 - Combat Power", "Unit Info: F4 shows Combat Power"},
        {5, "F5 - Facing", "Unit Info: F5 shows Deployment, Facing in turn; press F5 again for the next"},
        {7, "F6 - Cohesion",
         "Unit Info: F6 shows Morale, Cohesion, Fatigue, Asslt. Cap. in turn; press F6 again for the next"},
        {14, "F7 - Supply Line",
         "Unit Info: F7 shows Ammo, Arty Ammo, Basic Supply, Fuel, Supply Line in turn; press F7 again for the next"},
    };
    FGDisplayToolBar* bar = m_window->GetToolBars()->GetDisplayBar();
    FPMapViewOptions* options = m_view->GetOptions();
    for (const Case& c : cases) {
        options->SetUnitInfoMode(c.mode);
        bar->RefreshCaptions();
        EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kUnitInfo)->text().toStdString(), c.label);
        EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kUnitInfo)->toolTip().toStdString(), c.tip);
    }
    // The key the tooltip names reaches the next display it lists.
    options->SetUnitInfoMode(4);
    KeyOnMap(Qt::Key_F5);
    EXPECT_EQ(options->GetUnitInfoMode(), 5);
    // The unit filter's shared keys say the same.
    options->SetUnitFilter(3);
    bar->RefreshCaptions();
    EXPECT_EQ(bar->GetButton(FGDisplayToolBar::kUnitFilter)->toolTip().toStdString(),
              "Unit Filter: 4 shows Support units, Bases in turn; press 4 again for the next");
}

// The map scrolls by the middle button's drag (the map follows the pointer)
// and by Alt with the arrow keys (a tenth of the view, nine tenths with
// Shift), while the plain arrows still step the unit selection.
TEST_F(GameControlsTest, AMiddleDragAndAltArrowsScrollTheMap)
{
    m_view->ZoomAboutCentre(1);
    QApplication::processEvents();
    const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
    };
    const QPoint start = m_view->GetScrollOffset();
    const QPoint grab(m_view->width() / 2, m_view->height() / 2);
    send(QEvent::MouseButtonPress, grab, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, grab + QPoint(40, 30), Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseMove, grab + QPoint(60, 50), Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(60, 50), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(m_view->GetScrollOffset(), start - QPoint(60, 50));
    // A move after the release scrolls nothing, and the drag selected nothing.
    send(QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_view->GetScrollOffset(), start - QPoint(60, 50));
    EXPECT_TRUE(SelectedNames().empty());

    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint step;
    };
    const int across = m_view->width() / 10;
    const int down = m_view->height() / 10;
    const KeyCase keys[] = {
        {Qt::Key_Right, Qt::AltModifier, {across, 0}},
        {Qt::Key_Left, Qt::AltModifier, {-across, 0}},
        {Qt::Key_Down, Qt::AltModifier, {0, down}},
        {Qt::Key_Up, Qt::AltModifier, {0, -down}},
        {Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, {m_view->width() * 9 / 10, 0}},
    };
    for (const KeyCase& k : keys) {
        const QPoint before = m_view->GetScrollOffset();
        KeyOnMap(k.key, k.modifiers);
        EXPECT_EQ(m_view->GetScrollOffset(), before + k.step) << k.key;
    }
    EXPECT_TRUE(SelectedNames().empty());
    // Without Alt an arrow still selects.
    KeyOnMap(Qt::Key_Right);
    EXPECT_FALSE(SelectedNames().empty());
}
} // namespace game_controls
