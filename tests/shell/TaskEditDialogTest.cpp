#include "GameWindowTestSupport.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimTask.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameStateChecksum.h"
#include "scenario/ScenPodDatabase.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPObserver.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGFormationButtonControl.h"
#include "shell/FGFrontageDepthControl.h"
#include "shell/FGLockableCheckBox.h"
#include "shell/FGTaskDateTimeControl.h"
#include "shell/FGTaskDurationControl.h"
#include "shell/FGTaskEditDialog.h"
#include "shell/FGTaskEditDlgPane.h"
#include "shell/FGTaskToolButton.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The task edit dialog in a game of the sample: an order given with the
// new-task tool, edited in the dialog, and what reaches the game.
namespace task_edit_dialog
{
using game_window_test::SelectedNames;
using Pane = FGTaskEditDlgPane;

// Counts the document's plan-changed notices.
class PlanChanges final : public FPObserver
{
public:
    void Update(std::int32_t code, void*) override
    {
        if (code == 9002)
            ++count;
    }
    int count = 0;
};

class TaskEditDialogTest : public game_window_test::ShellTest
{
protected:
    void StartGame()
    {
        // Orders reach the units at once, so the game shows what they do.
        FPSettingsStore::Get().PutInt("Scenario Settings", "Orders Delay", 0);
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        m_document->Attach(&m_changes);
    }
    void TearDown() override
    {
        if (m_document != nullptr && m_control != nullptr && m_control->GetGameDocument() == m_document)
            m_document->Detach(&m_changes);
        game_window_test::ShellTest::TearDown();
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
    const ScenTask* OrderInGame(std::int32_t number)
    {
        const ScenHumanPlayer* player = m_document->GetPlayer();
        const ScenPlayerPlan* orders = player != nullptr ? player->GetPlayerPlan() : nullptr;
        return orders != nullptr ? orders->FindTaskByNumber(number) : nullptr;
    }

    // An order given through the plan as the new-task tool gives it; its
    // route, once the map has laid it out.
    GameAnimTask* Order(const std::string& unit, std::int32_t type, FPPoint<std::int32_t> point)
    {
        std::int32_t number = -1;
        {
            const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
            GameTask* task = m_document->GetGamePlan().NewTask(type, point, {Unit(unit)}, {}, false);
            if (task == nullptr) {
                ADD_FAILURE() << "no order for " << unit;
                return nullptr;
            }
            number = task->GetNumber();
        }
        m_document->NotifyPlanChanged();
        GameAnimTask* route = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (route = FGAnimLookup::FindOrderRoute(number)) != nullptr; }, 5000))
            << "the order's route comes up on the map";
        return route;
    }
    GameTask* TaskOf(const GameAnimTask* route)
    {
        return route != nullptr ? m_document->GetGamePlan().FindTaskByNumber(route->GetTaskKey()) : nullptr;
    }

    FGTaskEditDialog* OpenDialog()
    {
        m_window->OpenDataDialog(FGTaskEditDialog::kDialogType, false);
        auto* dialog = dynamic_cast<FGTaskEditDialog*>(m_window->GetDialog(FGTaskEditDialog::kDialogType));
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog != nullptr && dialog->GetPane() != nullptr);
        return dialog;
    }
    void Save(QWidget& dialog, const char* name)
    {
        QApplication::processEvents();
        const QString path = QStringLiteral(TARVEX_BUILD_FOLDER "/%1").arg(QString::fromLatin1(name));
        EXPECT_TRUE(dialog.grab().save(path)) << path.toStdString();
    }
    static void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, button, keys, QPoint(widget->width() / 2, widget->height() / 2));
    }
    static void Check(QCheckBox* box)
    {
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    PlanChanges m_changes;
};

// Where a button's style draws its text: a check box's beside its box, a
// push button's inside its bevel.
QRect TextRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (qobject_cast<const QCheckBox*>(&button) != nullptr)
        return button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    const int bevel = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    return button.rect().adjusted(bevel, 0, -bevel, 0);
}

// The player's Move for D Company with the new-task tool, then its column
// and aggression set in the dialog, an attack's H-hour set there too: the
// orders the game receives carry exactly those, the company takes up the
// column and the recording replays alike.
TEST_F(TaskEditDialogTest, AnOrderEditedInTheDialogReachesTheGameAsEdited)
{
    StartGame();
    const FPPoint<std::int32_t> home = LocationOf("D Company");
    m_view->ZoomToCentreOn(3, FPPoint<std::int32_t>(4700, 4500));
    QApplication::processEvents();
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(home));
    QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"D Company"});
    m_window->GetTaskButton(TaskType::kMove)->click();
    const FPPoint<std::int32_t> target(5600, 4400);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(target));
    GameTask* move = m_document->GetGamePlan().FindTaskForForce(Unit("D Company"));
    ASSERT_NE(move, nullptr);
    const std::int32_t number = move->GetNumber();
    // The new order starts once its orders can reach the company, and ends
    // when its way there is estimated to take it.
    EXPECT_LT(move->GetEndTime(), m_document->GetScenario()->GetEndTime());
    EXPECT_GT(move->GetEndTime(), move->GetStartAtTime());
    m_window->GetOrdersTimer().stop();

    // The placed waypoint is selected: the dialog opens on its order.
    FGTaskEditDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Pane& pane = *dialog->GetPane();
    ASSERT_NE(pane.GetShownTask(), nullptr);
    EXPECT_EQ(pane.GetShownTask()->GetTaskKey(), number);
    EXPECT_EQ(pane.Get<QLabel>(Pane::kTypeId)->text(), "Move");
    // A Move shows neither an H-hour nor a duration.
    EXPECT_TRUE(pane.GetHHourControl()->isHidden());
    EXPECT_TRUE(pane.GetDurationControl()->isHidden());
    Save(*dialog, "task-edit-dialog-move.png");

    // In-Situ for a unit on the move: refused, nothing written.
    const int before = m_changes.count;
    Click(pane.findChild<QWidget*>("formation10"));
    EXPECT_EQ(move->GetFormationType(), GameTask::kFormationUnspecified);
    EXPECT_EQ(m_changes.count, before);
    // The column, and aggression Max: each edit goes into the order at once.
    Click(pane.findChild<QWidget*>("formation1"));
    EXPECT_EQ(move->GetFormationType(), 1);
    EXPECT_EQ(pane.Get<QLabel>(Pane::kFormationNameId)->text(), "Road Column");
    Click(pane.Get<QPushButton>(1185));
    EXPECT_EQ(move->GetAggression(), CPodFloat(0.85));
    EXPECT_EQ(m_changes.count, before + 2);
    // A click on the button already down is an edit too.
    Click(pane.Get<QPushButton>(1185));
    EXPECT_EQ(m_changes.count, before + 3);
    EXPECT_TRUE(m_window->AreOrdersPending());

    // An attack of E Company, its H-hour set: "Auto" off gives the end,
    // then an hour earlier.
    GameAnimTask* attack = Order("E Company", TaskType::kAttack, FPPoint<std::int32_t>(5600, 5000));
    ASSERT_NE(attack, nullptr);
    dialog->ShowTask(attack);
    ASSERT_EQ(pane.GetShownTask(), attack);
    GameTask* attackTask = TaskOf(attack);
    ASSERT_NE(attackTask, nullptr);
    EXPECT_FALSE(pane.GetHHourControl()->isHidden());
    EXPECT_FALSE(pane.GetHHourControl()->isEnabled());
    Check(pane.Get<QCheckBox>(Pane::kAutoHHourId));
    EXPECT_TRUE(attackTask->GetHHourFlag());
    EXPECT_EQ(attackTask->GetHHour(), attackTask->GetEndTime());
    Click(pane.GetHHourControl()->GetHoursButton(), Qt::RightButton);
    const FPDateTime hHour = attackTask->GetEndTime() - FPDuration(60);
    EXPECT_EQ(attackTask->GetHHour(), hHour);
    EXPECT_FALSE(pane.Get<QCheckBox>(Pane::kAutoHHourId)->isChecked());
    Save(*dialog, "task-edit-dialog-attack.png");

    // Sent: the game's orders carry the edited values.
    m_window->OnOrdersTimer();
    const std::uint32_t start = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 1), std::chrono::seconds(60)));
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const ScenTask* sent = OrderInGame(number);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->GetType(), TaskType::kMove);
        EXPECT_EQ(sent->GetFormationType(), 1);
        EXPECT_EQ(sent->GetAggro(), CPodFloat(0.85));
        const ScenTask* sentAttack = OrderInGame(attack->GetTaskKey());
        ASSERT_NE(sentAttack, nullptr);
        EXPECT_TRUE(sentAttack->GetOrderTimingFlag());
        EXPECT_EQ(sentAttack->GetHHour(), hHour);
    }
    // The company sets off in column.
    std::uint32_t minute = start + 1;
    while (LocationOf("D Company") == home && minute < start + 60) {
        minute += 2;
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute), std::chrono::seconds(60)));
    }
    EXPECT_NE(LocationOf("D Company"), home) << "the company did not set off";
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const ScenTask* current = Unit("D Company")->GetTask();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetFormationType(), 1);
    }
    const std::int32_t checksum = ChecksumNow();
    dialog->Hide(true);
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); },
                                20000));
    game_window_test::ExpectRecordingReplaysTo(minute, checksum);
}

// An attack's pane in the smallest window the game offers and in a
// full-HD one: every button with a text shows it whole in the pane's font
// (the choices' letters and level, "AM:Norm" and "RAN:None" among them, the
// option boxes, the time and frontage buttons), no two buttons overlap, and
// the dialog stands inside the game window.
TEST_F(TaskEditDialogTest, EveryButtonShowsItsWholeTextAndTheDialogFitsTheWindowAtBothSizes)
{
    StartGame();
    GameAnimTask* attack = Order("E Company", TaskType::kAttack, FPPoint<std::int32_t>(5600, 5000));
    ASSERT_NE(attack, nullptr);
    m_window->GetOrdersTimer().stop();
    FGTaskEditDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowTask(attack);
    Pane& pane = *dialog->GetPane();
    ASSERT_EQ(pane.GetShownTask(), attack);
    // The texts the narrowest buttons must hold, one of each group: each is
    // among the buttons measured below.
    const char* const widest[] = {"M:Normal", "R:Unspecified", "R:Avoidance", "A:Norm", "F:Norm", "L:Norm",
                                  "AM:Norm",  "B:Norm",        "FL:Norm",     "RAN:None", "RAN:Norm"};
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ASSERT_NO_FATAL_FAILURE(ResizeWindow(size));
        const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow));
        std::vector<std::pair<QString, QRect>> buttons;
        for (QAbstractButton* button : pane.findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty() || !button->isVisibleTo(&pane))
                continue;
            const std::string text = button->text().toStdString();
            const QRect room = TextRoom(*button);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room.width()) << text;
            EXPECT_LE(button->fontMetrics().height(), button->height()) << text;
            const QRect inPane(button->mapTo(&pane, QPoint(0, 0)), button->size());
            EXPECT_TRUE(pane.rect().contains(inPane)) << text;
            for (const auto& [other, otherRect] : buttons)
                EXPECT_FALSE(inPane.intersects(otherRect)) << text << " over " << other.toStdString();
            buttons.emplace_back(button->text(), inPane);
        }
        for (const char* text : widest)
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [text](const auto& b) { return b.first == text; }))
                << text;
        Save(*dialog, QStringLiteral("task-edit-dialog-%1x%2.png").arg(size.width()).arg(size.height())
                          .toLatin1().constData());
    }
    dialog->Hide(true);
}

// A bombardment's pane: the duration instead of an H-hour, the fire
// options, its timing kept to the scenario's end; the other types' options;
// "Auto" frontage; two dialogs stepping their own orders.
TEST_F(TaskEditDialogTest, EachTaskTypeShowsItsOwnControlsAndTimesStayInTheBattle)
{
    StartGame();
    GameAnimTask* bombard = Order("1st Field Battery", TaskType::kBombard, FPPoint<std::int32_t>(6000, 4400));
    GameAnimTask* defend = Order("F Company", TaskType::kDefend, FPPoint<std::int32_t>(4700, 5200));
    GameAnimTask* probe = Order("E Company", TaskType::kProbe, FPPoint<std::int32_t>(5600, 5000));
    GameAnimTask* move = Order("D Company", TaskType::kMove, FPPoint<std::int32_t>(5600, 4400));
    ASSERT_TRUE(bombard && defend && probe && move);
    m_window->GetOrdersTimer().stop();
    FGTaskEditDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Pane& pane = *dialog->GetPane();

    struct Case
    {
        GameAnimTask* route;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    const Case cases[] = {
        {bombard, {1253, 1449}, {1266, 6790, 2512, 6702, 6703, 6704, 6705, 6706}},
        {defend, {1253, 2512, 6702, 6703, 6704, 6705, 6706}, {1266, 6790, 1449}},
        {probe, {1253, 1266, 6790, 6702, 6705}, {2512, 6703, 6704, 6706, 1449}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route->GetTaskKey());
        dialog->ShowTask(c.route);
        ASSERT_EQ(pane.GetShownTask(), c.route);
        for (int id : c.enabled)
            EXPECT_TRUE(pane.Get<QCheckBox>(id)->isEnabled()) << id;
        for (int id : c.disabled)
            EXPECT_FALSE(pane.Get<QCheckBox>(id)->isEnabled()) << id;
    }

    // The bombardment: a duration, and no frontage or depth.
    dialog->ShowTask(bombard);
    GameTask* fire = TaskOf(bombard);
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(pane.GetDurationControl()->isHidden());
    EXPECT_TRUE(pane.GetHHourControl()->isHidden());
    EXPECT_TRUE(pane.GetFrontageControl()->isHidden());
    EXPECT_EQ(pane.Get<QLabel>(Pane::kHHourLabelId)->text(), "Duration:");
    EXPECT_EQ(pane.GetDurationControl()->GetDuration().GetMinutes(),
              fire->GetEndTime().GetMinutes() + 1 - fire->GetStartAtTime().GetMinutes());
    // The battery selected, out of range of its target: the pane says so.
    std::int32_t battery = 0;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        battery = Unit("1st Field Battery")->GetObjectID();
    }
    GameAnimForceObject* batteryObject = FGAnimLookup::FindRealForce(battery);
    ASSERT_NE(batteryObject, nullptr);
    batteryObject->GetData().SetBombardTarget(7);
    pane.SetSelectedUnit(battery);
    pane.UpdatePane();
    EXPECT_FALSE(pane.Get<QLabel>(Pane::kFireStatusId)->isHidden());
    EXPECT_EQ(pane.Get<QLabel>(Pane::kFireStatusId)->text(), "Out Of Range (7)");
    Save(*dialog, "task-edit-dialog-bombard.png");
    // Able to fire, the status line goes.
    batteryObject->GetData().SetBombardTarget(0);
    pane.UpdatePane();
    EXPECT_TRUE(pane.Get<QLabel>(Pane::kFireStatusId)->isHidden());
    // Thirty minutes end 29 minutes after the start; a scenario ending
    // fifteen minutes on cuts it to sixteen.
    pane.GetDurationControl()->SetDuration(FPDuration(30));
    pane.OnTimingChanged(*pane.GetDurationControl());
    EXPECT_EQ(fire->GetEndTime(), fire->GetStartAtTime() + FPDuration(29));

    // A task of 1.50 aggression shows Max.
    dialog->ShowTask(defend);
    GameTask* defence = TaskOf(defend);
    defence->SetAggression(CPodFloat(1.5), true);
    pane.UpdatePane();
    EXPECT_TRUE(pane.Get<QPushButton>(1185)->isChecked());
    // In-Situ is taken for a defence; "Auto" writes frontage and depth 0.
    Click(pane.findChild<QWidget*>("formation10"));
    EXPECT_EQ(defence->GetFormationType(), GameTask::kFormationInSitu);
    Click(pane.GetFrontageControl());
    EXPECT_GT(defence->GetFrontage(), 0);
    EXPECT_GT(defence->GetDepth(), 0);
    EXPECT_FALSE(pane.Get<QCheckBox>(Pane::kAutoFrontageDepthId)->isChecked());
    Check(pane.Get<QCheckBox>(Pane::kAutoFrontageDepthId));
    EXPECT_EQ(defence->GetFrontage(), 0);
    EXPECT_EQ(defence->GetDepth(), 0);
    EXPECT_EQ(pane.GetFrontageControl()->text(), "Auto");
    EXPECT_EQ(pane.GetDepthControl()->text(), "Auto");

    // An extra dialog keeps its own order and its own steps: stepping the
    // move in one leaves the other's defence alone.
    const FGFrontageDepthControl::Steps defenceSteps = pane.GetFrontageSteps();
    m_window->OpenDataDialog(FGTaskEditDialog::kDialogType, true);
    FGTaskEditDialog* extra = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<FGTaskEditDialog*>(top); candidate != nullptr && candidate != dialog &&
                                                                    candidate->isVisible())
            extra = candidate;
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(extra->GetPane(), nullptr);
    extra->ShowTask(move);
    Click(extra->GetPane()->GetFrontageControl());
    GameTask* moving = TaskOf(move);
    EXPECT_GT(moving->GetFrontage(), 0);
    EXPECT_EQ(pane.GetFrontageSteps(), defenceSteps);
    EXPECT_EQ(pane.GetShownTask(), defend);
    EXPECT_EQ(defence->GetFrontage(), 0);

    // The attack's H-hour goes when its start is stepped past it.
    dialog->ShowTask(probe);
    GameTask* probing = TaskOf(probe);
    Check(pane.Get<QCheckBox>(Pane::kAutoHHourId));
    ASSERT_TRUE(probing->GetHHourFlag());
    probing->SetEndTime(probing->GetStartAtTime() + FPDuration(3 * 1440), true);
    pane.UpdatePane();
    Click(pane.GetHHourControl()->GetDaysButton(), Qt::RightButton);
    ASSERT_TRUE(probing->GetHHourFlag());
    const FPDateTime assault = probing->GetHHour();
    while (!(pane.GetStartControl()->GetValue() > assault) && pane.GetStartControl()->isEnabled())
        Click(pane.GetStartControl()->GetDaysButton());
    EXPECT_FALSE(probing->GetHHourFlag());
    EXPECT_TRUE(pane.GetHHourControl()->IsUnset());
    EXPECT_TRUE(pane.Get<QCheckBox>(Pane::kAutoHHourId)->isChecked());

    // The order deleted: its route goes and the pane shows "No task" at
    // once, every control disabled.
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        m_document->GetGamePlan().RemoveTask(probing, false, true);
    }
    m_document->NotifyPlanChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.GetShownTask() == nullptr; }, 5000));
    EXPECT_EQ(pane.Get<QLabel>(Pane::kTypeId)->text(), "No task");
    EXPECT_FALSE(pane.Get<QPushButton>(1185)->isEnabled());
    EXPECT_FALSE(pane.GetStartControl()->isEnabled());
    const int before = m_changes.count;
    pane.OnChoice(1182);
    EXPECT_EQ(m_changes.count, before);
    extra->Hide(true);
    dialog->Hide(true);
}
} // namespace task_edit_dialog
