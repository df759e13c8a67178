#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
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
#include "foundation/FPNotificationQueue.h"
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
#include "scenario/ScenSide.h"
#include "shell/CGameControl.h"
#include "shell/FGGameWindow.h"
#include "shell/FGAirStrikeButton.h"
#include "shell/FGOrdersTab.h"
#include "shell/FGTaskToolButton.h"
#include "shell/Win32GameDocument.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolView.h"

#include <QPushButton>

#include <fstream>
#include <sstream>
#include <utility>
#include <functional>
#include <memory>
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
    void StartNewGame(std::function<void(QWidget*)> setUp = {})
    {
        OpenFirstScenario(std::move(setUp));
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

    // Where the map shows the unit: a unit on the move is drawn on its way
    // from its last place to its new one.
    FPPoint<std::int32_t> ShownLocationOf(const std::string& name)
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenRealForce* unit = Unit(name);
        const auto* object = unit != nullptr ? dynamic_cast<GameAnimForceObject*>(unit->GetAnimForce()) : nullptr;
        return object != nullptr ? object->GetDisplayLocation() : FPPoint<std::int32_t>();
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
        ClickAt(ShownLocationOf(company));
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
// The sample plan given only with the palettes: each order a task button,
// then clicks on the map (Shift held for the points after the first), and a
// stray order taken back with Reattach. The game plays to the same checksum
// as the plan file does in the headless game. Played on, the side taken from
// its staff after the hour and the air strike from its button at the first
// sortie that then waits: the recording replays to the same state, and the
// plan file whose strike waits the hour plays to it too.
TEST_F(GameWindowPlayTest, TheSamplePlanGivenWithThePalettesPlaysAsThePlanFile)
{
    FPSettingsStore::Get().PutInt("Scenario Settings", "Orders Delay", 100);
    // A game's seed is the clock's: on it hang the minute the first sortie
    // after the hour comes, and so how long the two games run before they
    // are compared. One seed of its own plays the same game every run; on
    // this one the sortie comes late enough (three hours in) that the games
    // also meet the supply their sides' dumps send to their bases.
    static constexpr std::int32_t kSeed = 1;
    GameDocument::SetSinglePlayerOutletMaker([](GameDocument& document, std::int32_t, bool savedGame) {
        return std::unique_ptr<GameActionOutlet>(std::make_unique<GNSinglePlayerGameLink>(document, kSeed, savedGame));
    });
    // The set-up's supplies as the scenario holds them, which the headless
    // game plays: both sides on less supply (the set-up offers normal
    // supply to a new game). The supply a side's dump starts with, and so
    // what reaches its bases from the second hour on, follows them.
    StartNewGame([](QWidget* setup) {
        for (const char* name : {"control1541", "control1542"}) {
            auto* supply = setup->findChild<QComboBox*>(name);
            ASSERT_NE(supply, nullptr) << name;
            ASSERT_GE(supply->findText("Less Supply"), 0) << name;
            // As the player's choice from the list comes.
            const int less = supply->findText("Less Supply");
            supply->setCurrentIndex(less);
            emit supply->activated(less);
        }
    });
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        for (std::int32_t i = 0; i < m_document->GetScenario()->GetSideCount(); ++i)
            ASSERT_EQ(m_document->GetScenario()->GetSide(i)->GetSupplyLevel(), ScenSide::kLessSupply) << i;
    }
    // The headless games below play on the seed they are given.
    GNSinglePlayerGameLink::Install();
    const std::int32_t seed = dynamic_cast<GNSinglePlayerGameLink&>(m_document->GetRecordingCodec()).GetRandomSeed();
    ASSERT_EQ(seed, kSeed);
    FGOrdersTab* tab = m_window->GetOrdersTab();
    ASSERT_NE(tab, nullptr) << "the orders palette is up in a first game";
    const HeadlessPlan plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
    ASSERT_FALSE(plan.GetOrders().empty());
    // Nothing goes to the game until every order is in: the orders go as
    // the plan file's go, at once.
    const auto hold = [this] { m_window->GetOrdersTimer().stop(); };
    // A click of the new-task tool on the map at 2 metres a pixel, where
    // every point of the plan is a pixel's.
    const auto clickOrderPoint = [this, &hold](FPPoint<std::int32_t> point, bool shift) {
        Show(1, point);
        ASSERT_EQ(OnPixel(point), point);
        QTest::mouseClick(m_view, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier,
                          m_view->MapToClient(point));
        hold();
        QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
        hold();
    };
    for (const HeadlessPlan::Order& order : plan.GetOrders()) {
        SCOPED_TRACE(order.unit);
        Show(3, LocationOf(order.unit));
        ClickAt(LocationOf(order.unit));
        ASSERT_EQ(SelectedNames(), std::vector<std::string>{order.unit});
        FGTaskToolButton* button = tab->GetTaskButton(order.taskType);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(GetActiveToolId(), ToolId::kNewTask);
        for (std::size_t i = 0; i < order.waypoints.size(); ++i)
            clickOrderPoint(order.waypoints[i], i + 1 < order.waypoints.size());
        EXPECT_EQ(GetActiveToolId(), ToolId::kArrow);
        const GameTask* task = m_document->GetGamePlan().FindTaskForForce(Unit(order.unit));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetType(), order.taskType);
        ASSERT_EQ(task->GetWaypointCount(), static_cast<std::int32_t>(order.waypoints.size()));
        for (std::size_t i = 0; i < order.waypoints.size(); ++i)
            EXPECT_EQ(task->GetWaypoint(static_cast<std::int32_t>(i)), order.waypoints[i]) << i;
    }
    // A stray order to a company the plan leaves alone, taken back.
    const std::string stray = "A Company";
    Show(3, LocationOf(stray));
    ClickAt(LocationOf(stray));
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{stray});
    QTest::mouseClick(tab->GetTaskButton(TaskType::kMove), Qt::LeftButton);
    clickOrderPoint(FPPoint<std::int32_t>(3000, 3000), false);
    ASSERT_NE(m_document->GetGamePlan().FindTaskForForce(Unit(stray)), nullptr);
    Show(3, LocationOf(stray));
    ClickAt(LocationOf(stray));
    ASSERT_TRUE(tab->GetReattachButton()->isEnabled());
    QTest::mouseClick(tab->GetReattachButton(), Qt::LeftButton);
    hold();
    EXPECT_EQ(m_document->GetGamePlan().FindTaskForForce(Unit(stray)), nullptr);
    EXPECT_FALSE(tab->GetReattachButton()->isEnabled());
    ASSERT_EQ(m_document->GetGamePlan().GetTasks().size(), plan.GetOrders().size());
    // The window's orders start once their orders can reach each unit and
    // end when their way is estimated to end; a plan file's run to the
    // scenario's end and start the minutes it gives after now. Kept to the
    // end, each is the plan file's order given as many minutes later.
    std::string laterOrders;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const FPDateTime now = m_document->GetScenario()->GetCurrentTime();
        for (const HeadlessPlan::Order& order : plan.GetOrders()) {
            ASSERT_EQ(order.taskType, TaskType::kMove) << "the sample plan's orders are moves";
            GameTask* task = m_document->GetGamePlan().FindTaskForForce(Unit(order.unit));
            ASSERT_NE(task, nullptr);
            task->SetStartTime(now, true);
            task->SetEndTime(m_document->GetScenario()->GetEndTime(), true);
            const std::uint32_t after = task->GetStartAtTime().GetMinutes() - now.GetMinutes();
            ASSERT_GT(after, 0u) << "the staff's orders delay";
            task->SetHHour(task->GetStartAtTime(), true);
            laterOrders += std::string(laterOrders.empty() ? "" : ", ") + "{ \"unit\": \"" + order.unit +
                           "\", \"task\": \"Move\", \"after\": " + std::to_string(after) + ", \"waypoints\": [";
            for (std::size_t i = 0; i < order.waypoints.size(); ++i)
                laterOrders += std::string(i == 0 ? "" : ", ") + "[" + std::to_string(order.waypoints[i].x) + ", " +
                               std::to_string(order.waypoints[i].y) + "]";
            laterOrders += "] }";
        }
    }
    ASSERT_TRUE(m_window->AreOrdersPending());
    m_window->OnOrdersTimer();
    EXPECT_FALSE(m_window->AreOrdersPending());

    // An hour of the orders (the plan file's hour is played last, once this
    // game has gone).
    const std::uint32_t start = Minutes();
    const std::uint32_t compared = start + 60;
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(compared), std::chrono::seconds(60)));
    const std::int32_t checksum = ChecksumNow();

    // Played on: the side taken from its staff (who would keep its
    // sorties), and the first minute a sortie waits, the strike on the
    // enemy armour where it then stands.
    m_document->SendStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    // The change travels to the simulation thread through the game's link;
    // taken before the clock runs on, as a save between passes takes it, so a
    // slow machine cannot let the staff keep the day's sorties meanwhile.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
            m_document->GetEventThread()->ApplyPendingActions();
            const ScenHumanPlayer* player = m_document->GetPlayer();
            return player != nullptr && player->GetStaffSupport() == ScenHumanPlayer::kNoStaffSupport;
        },
        5000))
        << "the side is taken from its staff";
    const std::string target = "2 Armour Company";
    std::uint32_t minute = compared;
    const auto sortieWaits = [this] {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const ScenSide* side = m_document->GetSide();
        return side != nullptr && std::as_const(*side).GetAirSorties().GetSize() != 0;
    };
    while (!sortieWaits()) {
        ASSERT_LT(minute, start + 24 * 60) << "no sortie came for a day";
        ++minute;
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute), std::chrono::seconds(60)));
    }
    FPPoint<std::int32_t> aim;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const std::vector<ScenRealForce*> enemy = HeadlessPlan::FindEnemyUnits(*m_document, target);
        ASSERT_EQ(enemy.size(), 1u);
        aim = enemy.front()->GetLocation();
    }
    // The minute's notices, queued by the simulation thread, reach the tab.
    ASSERT_TRUE(QTest::qWaitFor(
        [tab] {
            DeliverPendingUpdates();
            return tab->GetAirStrikeButton()->isEnabled();
        },
        5000))
        << "the air strike comes up with its sortie";
    EXPECT_GE(tab->GetAirStrikeButton()->GetShownCount(), 1);
    EXPECT_NE(tab->GetEarliestTime()->text(), "00:00:00");
    QTest::mouseClick(tab->GetAirStrikeButton(), Qt::LeftButton);
    ASSERT_EQ(GetActiveToolId(), ToolId::kAirStrike);
    // A metre a pixel: the click is on the very point the plan file's strike
    // aims at, where the unit stands.
    Show(0, aim);
    ASSERT_EQ(OnPixel(aim), aim);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(aim));
    EXPECT_EQ(GetActiveToolId(), ToolId::kArrow);
    std::size_t strikes = 0;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        strikes = std::as_const(*m_document->GetSide()).GetAirSorties().GetSize();
    }
    const std::uint32_t end = minute + 20;
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(end), std::chrono::seconds(60)));
    {
        // The waiting sortie was taken for the strike.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        EXPECT_LT(std::as_const(*m_document->GetSide()).GetAirSorties().GetSize(), strikes);
    }
    const std::int32_t reached = ChecksumNow();
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(PlayWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    game_window_test::ExpectRecordingReplaysTo(end, reached);

    // The plan file's hour in the headless game.
    HeadlessGame::Settings settings;
    settings.scenario = std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / HeadlessGame::kSampleScenario;
    settings.recording = m_data.Path() / "headless.tvr";
    settings.seed = seed;
    settings.minutes = static_cast<std::int32_t>(compared - start);
    const std::filesystem::path planPath = m_data.Path() / "palette-plan.json";
    std::ofstream(planPath) << "{ \"orders\": [ " << laterOrders << " ] }\n";
    settings.plan = HeadlessPlan::Load(planPath);
    settings.planPath = planPath;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.live.endMinutes, compared);
    EXPECT_EQ(summary.live.finalChecksum, checksum) << "the palettes' orders play as the plan file's";

    // The same orders and the strike, not before the hour (when the side
    // leaves its staff), played to where the window's game ended: the
    // strike goes the minute the button's did, and the games end alike.
    const std::filesystem::path strikePath = m_data.Path() / "palette-strike-plan.json";
    std::ofstream(strikePath) << "{ \"orders\": [ " << laterOrders << " ],\n  \"strikes\": [ { \"target\": \"" << target
                              << "\", \"after\": " << compared - start << " } ] }\n";
    settings.plan = HeadlessPlan::Load(strikePath);
    settings.planPath = strikePath;
    settings.recording = m_data.Path() / "headless-strike.tvr";
    settings.minutes = static_cast<std::int32_t>(end - start);
    HeadlessGame::Summary struck;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, struck)) << struck.error;
    EXPECT_EQ(struck.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(struck.live.endMinutes, end);
    EXPECT_EQ(struck.strikeMinutes, std::vector<std::uint32_t>{minute}) << "the strike goes with the first sortie";
    EXPECT_EQ(struck.live.finalChecksum, reached) << "the palettes' strike plays as the plan file's";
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
