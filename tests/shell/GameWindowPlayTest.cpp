#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "anim/GameAnimForceObject.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameStateChecksum.h"
#include "app/GameStateRecorder.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPScriptedFileDialog.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "shell/CGameControl.h"
#include "shell/FGGameWindow.h"
#include "shell/Win32GameDocument.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolView.h"

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A player's game in the window, with Qt's test events only: selecting on
// the map, an order with the new-task tool, a dragged waypoint, and what the
// game makes of them.
namespace window_play
{
using game_window_test::NoAlert;
using game_window_test::WhenModal;
using game_window_test::SelectedNames;
bool PlayWaitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

class GameWindowPlayTest : public game_window_test::ShellTest
{
protected:
    // NEW, the first scenario (the sample), Begin: the game window, paused.
    void StartNewGame()
    {
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        ASSERT_NE(m_window->GetToolView(), nullptr);
    }

    void Show(int zoom, FPPoint<std::int32_t> centre)
    {
        m_view->ZoomToCentreOn(zoom, centre);
        QApplication::processEvents();
    }

    // A click that the arrow tool takes once the double-click time passed.
    void ClickAt(FPPoint<std::int32_t> point, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(m_view, Qt::LeftButton, keys, m_view->MapToClient(point));
        QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    }

    void DragOnMap(FPPoint<std::int32_t> from, FPPoint<std::int32_t> to)
    {
        const QPoint start = m_view->MapToClient(from);
        const QPoint end = m_view->MapToClient(to);
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(m_view, start + (end - start) * step / 4);
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, end);
        QApplication::processEvents();
    }

    // Where a tool event at the point lands on the map (pixels of the zoom).
    FPPoint<std::int32_t> OnPixel(FPPoint<std::int32_t> point) const
    {
        const int zoom = m_view->GetZoom();
        return FPPoint<std::int32_t>((point.x >> zoom) << zoom, (point.y >> zoom) << zoom);
    }

    ScenRealForce* Unit(const std::string& name)
    {
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, name);
        return units.size() == 1 ? units.front() : nullptr;
    }

    FPPoint<std::int32_t> LocationOf(const std::string& name)
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenRealForce* unit = Unit(name);
        return unit != nullptr ? unit->GetLocation() : FPPoint<std::int32_t>();
    }

    std::uint32_t Minutes() const { return m_document->GetEventThread()->GetRunState().gameMinutes; }

    std::int32_t ChecksumNow()
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        return ComputeGameStateChecksum(m_document->GetScenarioDatabase());
    }

    // The scenario task the player's orders hold for the order number, or null.
    const ScenTask* OrderInGame(std::int32_t number)
    {
        const ScenHumanPlayer* player = m_document->GetPlayer();
        const ScenPlayerPlan* orders = player != nullptr ? player->GetPlayerPlan() : nullptr;
        return orders != nullptr ? orders->FindTaskByNumber(number) : nullptr;
    }

    // The company's order across the river by the Move tool, given on a
    // view centred there; its number.
    std::int32_t OrderAcross(const std::string& unit, FPPoint<std::int32_t> target, FPPoint<std::int32_t> centre)
    {
        Show(3, centre);
        ClickAt(LocationOf(unit));
        EXPECT_EQ(SelectedNames(), std::vector<std::string>{unit});
        m_window->GetTaskButton(TaskType::kMove)->click();
        EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kNewTask);
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(target));
        // Back to the arrow, with the order in the plan, waiting to be sent.
        EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
        EXPECT_TRUE(m_window->AreOrdersPending());
        GameTask* order = m_document->GetGamePlan().FindTaskForForce(Unit(unit));
        if (order == nullptr) {
            ADD_FAILURE() << "no order for " << unit;
            return -1;
        }
        EXPECT_EQ(order->GetType(), TaskType::kMove);
        EXPECT_EQ(order->GetWaypointCount(), 1);
        EXPECT_EQ(order->GetWaypoint(0), OnPixel(target));
        EXPECT_TRUE(GetToolSelections().HasSelection(ToolSelectionKind::kPlanWayPoint));
        return order->GetNumber();
    }

};

TEST_F(GameWindowPlayTest, APlayerSelectsOrdersAndDragsAWaypointAndTheRecordedGameReplays)
{
    StartNewGame();
    // A click on a company selects it (it is drawn highlighted: selected).
    Show(3, FPPoint<std::int32_t>(3600, 2700));
    ClickAt(LocationOf("A Company"));
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"A Company"});
    // A click on empty ground clears the selection.
    ClickAt(FPPoint<std::int32_t>(4400, 1600));
    EXPECT_TRUE(SelectedNames().empty());

    // From far out the units of the battalion stand in one stack: repeated
    // clicks walk down it from the top and start again at the top.
    Show(6, FPPoint<std::int32_t>(3800, 2600));
    const FPPoint<std::int32_t> stack = LocationOf("A Company");
    ToolSelections::Entries found;
    ASSERT_TRUE(GetToolSelections().FindForcesAt(*m_window->GetToolView(), OnPixel(stack), 6, found));
    ASSERT_GE(found.size(), 2u);
    std::vector<std::string> walked;
    for (std::size_t click = 0; click <= found.size(); ++click) {
        ClickAt(stack);
        const std::vector<std::string> names = SelectedNames();
        ASSERT_EQ(names.size(), 1u);
        walked.push_back(names.front());
    }
    EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end() - 1).size(), found.size());
    EXPECT_EQ(walked.front(), walked.back());

    // A rubber band over three companies selects those three.
    Show(3, FPPoint<std::int32_t>(3600, 2700));
    DragOnMap(FPPoint<std::int32_t>(3200, 2100), FPPoint<std::int32_t>(4000, 3400));
    QTest::qWait(50);
    const std::vector<std::string> banded = SelectedNames();
    EXPECT_EQ(std::set<std::string>(banded.begin(), banded.end()),
              (std::set<std::string>{"A Company", "B Company", "C Company"}));
    EXPECT_EQ(m_view->GetDragRect(), FPRect<std::int32_t>(-1, -1, -1, -1));

    // The order: the tanks Move across the river, sent half a second after
    // the click. (The tanks cannot wade the river as infantry can.)
    const std::string company = "1st Tank Company";
    const FPPoint<std::int32_t> target(5600, 4200);
    const std::int32_t number = OrderAcross(company, target, FPPoint<std::int32_t>(3300, 4400));
    ASSERT_GE(number, 0);
    ASSERT_TRUE(PlayWaitFor([this] { return !m_window->AreOrdersPending(); }, 2000));
    const std::uint32_t start = Minutes();
    const FPPoint<std::int32_t> from = LocationOf(company);
    // Once the order has come down to the company, its route is planned.
    std::vector<FPPoint<std::int32_t>> route;
    for (std::uint32_t minute = start + 1; minute <= start + 20 && route.empty(); ++minute) {
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute), std::chrono::seconds(60)));
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const ScenTask* order = OrderInGame(number);
        ASSERT_NE(order, nullptr) << "the order did not reach the game";
        for (const ScenTask* task : {order, static_cast<const ScenTask*>(Unit(company)->GetTask())})
            if (task != nullptr && route.empty())
                route.assign(task->GetRoutePoints().begin(), task->GetRoutePoints().end());
    }
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 20), std::chrono::seconds(60)));
    EXPECT_NE(LocationOf(company), from) << "the company did not set off";
    // Its route crosses the river on the road bridge or at the ford.
    bool crosses = false;
    for (const auto& point : route)
        crosses = crosses || (point.x >= 4600 && point.x <= 5000 && point.y >= 3900 && point.y <= 4100) ||
                  (point.x >= 4900 && point.x <= 5300 && point.y >= 6400 && point.y <= 6600);
    std::string shown;
    for (const auto& point : route)
        shown += " (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    EXPECT_TRUE(crosses) << "the route:" << shown;

    // A picture of the window with the company selected and its route, and
    // one without the selection: the selection is what they differ by.
    const FPPoint<std::int32_t> reachedAt = LocationOf(company);
    Show(3, FPPoint<std::int32_t>((reachedAt.x + target.x) / 2, (reachedAt.y + target.y) / 2));
    m_view->Invalidate();
    QApplication::processEvents();
    const QImage selected = m_window->grab().toImage();
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/game-window-selected-unit.png";
    EXPECT_TRUE(selected.save(QString::fromStdString(file), "PNG")) << file;
    {
        const std::vector<std::string> names = SelectedNames();
        EXPECT_EQ(names, std::vector<std::string>{company});
        GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
        m_view->Invalidate();
        QApplication::processEvents();
        EXPECT_NE(m_window->grab().toImage(), selected);
        ClickAt(LocationOf(company));
        ASSERT_EQ(SelectedNames(), names);
    }

    // Dragging the order's waypoint south replans the route.
    Show(3, FPPoint<std::int32_t>(5200, 4400));
    const FPPoint<std::int32_t> moved(5600, 3700);
    DragOnMap(OnPixel(target), moved);
    GameTask* order = m_document->GetGamePlan().FindTaskByNumber(number);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetWaypoint(0), OnPixel(moved));
    ASSERT_TRUE(PlayWaitFor([this] { return !m_window->AreOrdersPending(); }, 2000));
    const std::uint32_t dragged = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(dragged + 3), std::chrono::seconds(60)));
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const ScenTask* task = OrderInGame(number);
        ASSERT_NE(task, nullptr);
        ASSERT_GT(task->GetWaypoints().GetSize(), 0);
        const FPPoint<std::int32_t> last = task->GetWaypoints()[task->GetWaypoints().GetSize() - 1];
        EXPECT_EQ(last, OnPixel(moved));
    }
    const std::uint32_t reached = Minutes();
    const std::int32_t checksum = ChecksumNow();

    // The recording of the game replays to the same state.
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(PlayWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    game_window_test::ExpectRecordingReplaysTo(reached, checksum);
}

TEST_F(GameWindowPlayTest, TheWindowsOrderPlaysAsTheSameOrderFromAPlanFile)
{
    // The headless game plays the scenario's own orders delay (full): the
    // player's set-up is given the same.
    FPSettingsStore::Get().PutInt("Scenario Settings", "Orders Delay", 100);
    StartNewGame();
    const std::int32_t seed = dynamic_cast<GNSinglePlayerGameLink&>(m_document->GetRecordingCodec()).GetRandomSeed();
    const FPPoint<std::int32_t> target(6000, 4400);
    const std::int32_t number = OrderAcross("D Company", target, FPPoint<std::int32_t>(4700, 4500));
    ASSERT_GE(number, 0);
    // The window's order starts once its orders can reach the company and
    // ends when its way is estimated to end; a plan file's order runs to the
    // scenario's end and starts the minutes it gives after the start. Kept
    // to the end and started alike, the two are the same move (the plan
    // file's order alone has no H-hour, which a move does not wait for).
    std::uint32_t after = 0;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        GameTask* order = m_document->GetGamePlan().FindTaskByNumber(number);
        ASSERT_NE(order, nullptr);
        order->SetEndTime(m_document->GetScenario()->GetEndTime(), true);
        after = order->GetStartAtTime().GetMinutes() - m_document->GetScenario()->GetStartTime().GetMinutes();
    }
    ASSERT_TRUE(PlayWaitFor([this] { return !m_window->AreOrdersPending(); }, 2000));
    const std::uint32_t start = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 30), std::chrono::seconds(60)));
    const FPPoint<std::int32_t> reached = LocationOf("D Company");
    const FPPoint<std::int32_t> point = OnPixel(target);
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(PlayWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));

    const std::filesystem::path planPath = m_data.Path() / "window-plan.json";
    std::ofstream(planPath) << "{ \"orders\": [ { \"unit\": \"D Company\", \"task\": \"Move\", \"after\": " << after
                            << ", \"waypoints\": [[" << point.x << ", " << point.y << "]] } ] }\n";
    HeadlessGame::Settings settings;
    settings.scenario = std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / HeadlessGame::kSampleScenario;
    settings.recording = m_data.Path() / "headless.tvr";
    settings.seed = seed;
    settings.minutes = 30;
    settings.plan = HeadlessPlan::Load(planPath);
    settings.planPath = planPath;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.live.endMinutes, start + 30);
    ASSERT_EQ(summary.orders.size(), 1U);
    EXPECT_NE(summary.orders[0].to, summary.orders[0].from);
    EXPECT_EQ(summary.orders[0].to, reached);
}
TEST_F(GameWindowPlayTest, AnAutoSavedGameLoadsFromTheStartScreenAndPlaysOnAlike)
{
    StartNewGame();
    const std::int32_t number =
        OrderAcross("D Company", FPPoint<std::int32_t>(5600, 4400), FPPoint<std::int32_t>(4700, 4500));
    ASSERT_GE(number, 0);
    // The order waiting to be sent goes before the file is written.
    ASSERT_TRUE(m_window->AreOrdersPending());
    ASSERT_TRUE(m_window->AutoSave());
    EXPECT_FALSE(m_window->AreOrdersPending());
    EXPECT_EQ(m_window->GetAutoSaveNumber(), 1);
    const std::filesystem::path saved = FGGameWindow::AutoSavePath(1);
    ASSERT_TRUE(std::filesystem::exists(saved));
    // Paused and no plan change since: no second file.
    EXPECT_FALSE(m_window->AutoSave());
    EXPECT_FALSE(std::filesystem::exists(FGGameWindow::AutoSavePath(2)));
    const std::uint32_t start = Minutes();
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 1), std::chrono::seconds(60)));
    const std::int32_t checksum = ChecksumNow();
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(PlayWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));

    m_files.AddAnswer(saved.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_NE(m_control->GetGameWindow(), nullptr) << (m_alert.texts.empty() ? "" : m_alert.texts.front());
    m_document = m_control->GetGameDocument();
    EXPECT_EQ(Minutes(), start);
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 1), std::chrono::seconds(60)));
    EXPECT_EQ(ChecksumNow(), checksum);
}

// A saved game loaded on another establishment file than the one it was
// saved with says so before it starts, naming the file, and then plays on.
TEST_F(GameWindowPlayTest, ASavedGameLoadedOnAnotherEstablishmentSaysSoBeforeItStarts)
{
    StartNewGame();
    ASSERT_TRUE(m_window->AutoSave());
    const std::filesystem::path saved = FGGameWindow::AutoSavePath(1);
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(PlayWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));

    // A byte longer, it still loads, but is another file.
    const std::filesystem::path root = m_data.Path() / "other-content";
    std::filesystem::copy(TARVEX_TEST_CONTENT_ROOT, root, std::filesystem::copy_options::recursive);
    const std::filesystem::path estab = root / "Estabs" / "Sample.tve";
    std::ofstream(estab, std::ios::binary | std::ios::app).put('\0');
    FPContentFolders::SetContentRoot(root);
    m_alert.texts.clear();
    m_files.AddAnswer(saved.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_NE(m_control->GetGameWindow(), nullptr);
    ASSERT_EQ(m_alert.texts.size(), 1u);
    EXPECT_NE(m_alert.texts.front().find("the establishment file " + estab.string() + " ("), std::string::npos)
        << m_alert.texts.front();
    EXPECT_NE(m_alert.texts.front().find("differs from the one the saved game was made with (Sample.tve, "),
              std::string::npos)
        << m_alert.texts.front();
}

TEST_F(GameWindowPlayTest, KeysAndClicksWhileTheGameEndsReachNoToolOfIt)
{
    StartNewGame();
    Show(3, FPPoint<std::int32_t>(4700, 4500));
    QPointer<Win32ScenarioView> view(m_view);
    const QPoint unit = m_view->MapToClient(LocationOf("D Company"));
    game_window_test::LeaveGame(*m_window);
    // The view may still be on its way out: what reaches it goes nowhere.
    for (int i = 0; i < 20 && view; ++i) {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, unit);
        QTest::keyClick(view, Qt::Key_Delete);
        QApplication::processEvents();
    }
    ASSERT_TRUE(PlayWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    QTest::qWait(InteractionFilter::kClickMilliseconds + 100);
    EXPECT_EQ(GetActiveTool(), nullptr);
    EXPECT_FALSE(GetToolSelections().HasSelection(ToolSelectionKind::kAll));
}

// Delete on a unit whose order is under way stops it: the unit holds where
// it stands, rather than carrying out an order the plan no longer shows.
TEST_F(GameWindowPlayTest, DeletingAnOrderUnderWayHaltsTheUnitWhereItStands)
{
    FPSettingsStore::Get().PutInt("Scenario Settings", "Orders Delay", 0);
    StartNewGame();
    const FPPoint<std::int32_t> home = LocationOf("D Company");
    ASSERT_GE(OrderAcross("D Company", FPPoint<std::int32_t>(6000, 4400), FPPoint<std::int32_t>(4700, 4500)), 0);
    m_window->OnOrdersTimer();
    const std::uint32_t start = Minutes();
    std::uint32_t minute = start;
    while (LocationOf("D Company") == home && minute < start + 60) {
        minute += 2;
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute), std::chrono::seconds(60)));
    }
    const FPPoint<std::int32_t> moving = LocationOf("D Company");
    ASSERT_NE(moving, home) << "the order never set the company going";

    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    Show(3, moving);
    ClickAt(moving);
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"D Company"});
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Delete);
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const GameTask* order = m_document->GetGamePlan().FindTaskForForce(Unit("D Company"));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->GetType(), TaskType::kHold);
        EXPECT_EQ(order->GetWaypoint(order->GetWaypointCount() - 1), moving);
    }
    EXPECT_EQ(m_window->GetStatusText(), "Order of D Company cancelled: it halts and holds where it stands.");
    m_window->OnOrdersTimer();
    // A few minutes for the order to reach the company, then it stays.
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute + 5), std::chrono::seconds(60)));
    const FPPoint<std::int32_t> halted = LocationOf("D Company");
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute + 35), std::chrono::seconds(60)));
    EXPECT_EQ(LocationOf("D Company"), halted);
    // The last point of an order under way, deleted as a waypoint, halts
    // its unit the same way.
    ASSERT_GE(OrderAcross("F Company", FPPoint<std::int32_t>(5600, 6000), FPPoint<std::int32_t>(4700, 5500)), 0);
    m_window->OnOrdersTimer();
    // Under way once its start has come.
    FPDateTime begins;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        begins = m_document->GetGamePlan().FindTaskForForce(Unit("F Company"))->GetStartAtTime();
    }
    ASSERT_TRUE(m_document->RunUntil(begins, std::chrono::seconds(60)));
    ASSERT_TRUE(GetToolSelections().HasSelection(ToolSelectionKind::kPlanWayPoint));
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Delete);
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const GameTask* order = m_document->GetGamePlan().FindTaskForForce(Unit("F Company"));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->GetType(), TaskType::kHold);
    }
    // Delete on an order not yet sent only takes it out of the plan.
    ASSERT_GE(OrderAcross("E Company", FPPoint<std::int32_t>(5200, 5400), FPPoint<std::int32_t>(4700, 4500)), 0);
    // Held back from the game while the player clicks.
    m_window->GetOrdersTimer().stop();
    ClickAt(LocationOf("E Company"));
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"E Company"});
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Delete);
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        EXPECT_EQ(m_document->GetGamePlan().FindTaskForForce(Unit("E Company")), nullptr);
    }
    m_document->SetLocalSpeed(0);
}
} // namespace window_play
