// The objective's data window: what it shows, how it checks and writes a
// save in the editor, that it writes nothing in a game, and how it holds the
// map keys and its task.

#include "DataWindowPictures.h"
#include "DataWindowSample.h"

#include "frontend/DialogItem.h"
#include "frontend/TaskPriorityComboBox.h"
#include "frontend/TaskTypeComboBox.h"
#include "pod/CPtr.h"
#include "tasks/TaskEnumerations.h"
#include "tools/EditLock.h"
#include "tools/SupplyDataWindow.h"
#include "tools/TaskDataWindow.h"
#include "tools/ToolDeleteSelection.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kTaskWindowDay = 24 * 60;

// Qt destroys an object passed to deleteLater only when its DeferredDelete event is delivered. No
// event loop runs in these tests, so the events are sent by hand; the null receiver means those of
// all objects.
void FlushClosedTaskWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TaskDataWindowTest : public ::testing::Test
{
protected:
    explicit TaskDataWindowTest(ScenarioDocument::Kind kind = ScenarioDocument::Kind::Editor) : world(kind)
    {
        // The handler captures this fixture, so the destructor has to replace it before the
        // fixture is gone. Tests read the collected texts from messages.
        TaskDataWindow::SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
        // Objectives of both sides, the first side's first.
        for (std::int32_t s = 0; s < world.Scenario().GetSideCount(); ++s) {
            ScenSide* side = world.Scenario().GetSide(s);
            // A null side ends the loop at once, and conditions without an objective task are
            // passed over.
            for (std::int32_t i = 0; side != nullptr && i < side->GetVictoryConditions().GetSize(); ++i)
                if (ScenVictoryCondition* condition = side->GetVictoryConditions()[i].Get())
                    if (ScenTask* objective = condition->GetObjectiveTask())
                        tasks.push_back(objective);
        }
        // The sample has one objective with a task: the second side gets another.
        if (ScenSide* second = world.Scenario().GetSide(1)) {
            CPodDatabase& database = world.document->GetScenarioDatabase();
            auto* task = new ScenTask();
            database.AddObject(task);
            auto* condition = new ScenVictoryCondition();
            database.AddObject(condition);
            // The links run both ways: the condition knows its task and side, which the window
            // needs for its title, and the side lists the condition. The objects are added to the
            // database before they are linked.
            condition->GetObjective() = task;
            condition->SetSide(second);
            condition->SetDescription("Hold the mill.");
            second->AddVictoryCondition(condition);
            tasks.push_back(task);
        }
        const FPDateTime start = world.Scenario().GetStartTime();
        midnight = start.GetMinutes() - start.GetMinutes() % kTaskWindowDay;
    }
    // The windows are closed and their deferred deletion carried out while the world still exists,
    // since members are destroyed only after this body. The message handler goes last, so a
    // message sent during closing still finds the fixture alive.
    ~TaskDataWindowTest() override
    {
        TaskDataWindow::CloseTaskDataWindow();
        SupplyDataWindow::CloseAllSupplyDataWindows();
        FlushClosedTaskWindows();
        TaskDataWindow::SetMessageHandler({});
    }

    // Returns whichever window is open after the call, so a second call with another task shows
    // whether the same window was reused.
    TaskDataWindow* Open(ScenTask* task)
    {
        TaskDataWindow::ShowTaskDataWindow(task, nullptr);
        return TaskDataWindow::GetOpenWindow();
    }
    // Gives null when the window has no such item or the item is of another type.
    template <class T>
    static T* Item(TaskDataWindow* window, std::int32_t id)
    {
        return dynamic_cast<T*>(GetDialogItem(window, id));
    }
    // Setting the text from code does not emit editingFinished, so whatever happens on leaving a
    // field has to be triggered separately.
    static void Type(TaskDataWindow* window, std::int32_t id, const char* text)
    {
        Item<QLineEdit>(window, id)->setText(QString::fromLatin1(text));
    }
    // Days count from 1 and start at the midnight before the scenario's start, so At(2, 7, 5) is
    // what the text "D2, 07:05" means.
    FPDateTime At(std::uint32_t day, std::uint32_t hour, std::uint32_t minute) const
    {
        return FPDateTime::FromMinutes(midnight + (day - 1) * kTaskWindowDay + hour * 60 + minute);
    }

    ToolSampleWorld world;
    // Not owned here. The first side's objectives come first and the one made for the second side
    // is last.
    std::vector<ScenTask*> tasks;
    std::vector<std::string> messages;
    std::uint32_t midnight = 0;
};

// The same sample opened as a game, for the tests in which the window must not write.
class TaskDataWindowGameTest : public TaskDataWindowTest
{
protected:
    TaskDataWindowGameTest() : TaskDataWindowTest(ScenarioDocument::Kind::Game) {}
};
} // namespace

TEST_F(TaskDataWindowTest, ShowsTheObjectiveTitledWithItsSide)
{
    ASSERT_FALSE(tasks.empty());
    ScenTask* task = tasks.front();
    task->SetType(TaskType::kSecure);
    task->SetFrontage(800);
    task->SetPriority(CPodFloat(1.75));
    TaskDataWindow* window = Open(task);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Objective Data - " + world.Scenario().GetSide(0)->GetName());
    EXPECT_EQ(Item<QLineEdit>(window, TaskDataWindow::kTitleId)->text().toStdString(),
              task->GetVictoryCondition()->GetDescription());
    // The window shows half the frontage of 800.
    EXPECT_EQ(Item<QLineEdit>(window, TaskDataWindow::kRadiusId)->text(), QStringLiteral("400"));
    EXPECT_EQ(Item<TaskTypeComboBox>(window, TaskDataWindow::kTypeId)->GetValue(), TaskType::kSecure);
    EXPECT_EQ(Item<TaskPriorityComboBox>(window, TaskDataWindow::kPriorityId)->GetValue(), TaskPriorityLevel::kHigh);
    EXPECT_TRUE(Item<QLineEdit>(window, TaskDataWindow::kDurationId)->isReadOnly());
    // isHidden tells whether the box itself was hidden. isVisible would also be false whenever its
    // window is not on screen.
    EXPECT_TRUE(Item<QCheckBox>(window, TaskDataWindow::kRebuildBridgeId)->isHidden()) << "no crossing task";
    SaveDataWindowPictures(*window, "task-data-window");
}

TEST_F(TaskDataWindowTest, SavingATypedStartWritesItAndABadOneWritesNothing)
{
    ASSERT_FALSE(tasks.empty());
    ScenTask* task = tasks.front();
    // The end is moved to 20:00 on day 2 so that the start typed below, 07:05 on the same day,
    // lies before it.
    task->SetEnd(At(2, 20, 0));
    TaskDataWindow* window = Open(task);
    Type(window, TaskDataWindow::kStartId, "d2, 7:5");
    Type(window, TaskDataWindow::kActivationId, "");
    ASSERT_TRUE(window->Save());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(task->GetStartTime(), At(2, 7, 5));
    EXPECT_EQ(task->GetActivationTime(), At(2, 7, 5)) << "an empty activation is the start";
    // The text is copied, not formatted anew: it stays "d2, 7:5" and does not become "D2, 07:05".
    EXPECT_EQ(Item<QLineEdit>(window, TaskDataWindow::kActivationId)->text(), QStringLiteral("d2, 7:5"))
        << "the start's text, as typed";

    // The day is below 1, the hour is above 23, and there is text after the minutes.
    for (const char* bad : {"D0, 07:05", "D1, 24:00", "D1, 07:05 x"}) {
        SCOPED_TRACE(bad);
        // Emptied in each round, so that exactly one message can be expected from each failed
        // save.
        messages.clear();
        Type(window, TaskDataWindow::kStartId, bad);
        EXPECT_FALSE(window->Save());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Start time is invalid.");
        // The start written by the good save above is still there, so a failed check leaves the
        // task's start alone.
        EXPECT_EQ(task->GetStartTime(), At(2, 7, 5));
    }

    messages.clear();
    Type(window, TaskDataWindow::kStartId, "D1, 06:00");
    // Day 3 is past the end on day 2 at 20:00. The save still goes through, with one message, and
    // the activation falls back to the start, D1 06:00.
    Type(window, TaskDataWindow::kActivationId, "D3, 01:00");
    EXPECT_TRUE(window->Save());
    EXPECT_EQ(messages, std::vector<std::string>{TaskDataValues::kActivationOutOfBounds});
    EXPECT_EQ(task->GetActivationTime(), At(1, 6, 0));
}

TEST_F(TaskDataWindowTest, ASmallRadiusIsRaisedOnLeavingTheFieldAndSavedDoubled)
{
    ASSERT_FALSE(tasks.empty());
    TaskDataWindow* window = Open(tasks.front());
    auto* radius = Item<QLineEdit>(window, TaskDataWindow::kRadiusId);
    // A text that is no number counts as 0, so "wide" is raised to 200 just like 150.
    for (const char* typed : {"150", "wide"}) {
        SCOPED_TRACE(typed);
        radius->setText(QString::fromLatin1(typed));
        // Emitted by hand to stand for the user leaving the field, since setText does not do it.
        emit radius->editingFinished();
        EXPECT_EQ(radius->text(), QStringLiteral("200"));
    }
    radius->setText(QStringLiteral("300"));
    emit radius->editingFinished();
    EXPECT_EQ(radius->text(), QStringLiteral("300"));
    ASSERT_TRUE(window->Save());
    // The shown 300 is doubled to 600 on saving.
    EXPECT_EQ(tasks.front()->GetFrontage(), 600);
    EXPECT_EQ(tasks.front()->GetDepth(), 600);
}

TEST_F(TaskDataWindowTest, LeavingSecureCrossingClearsAndHidesTheBridgeFlag)
{
    ASSERT_FALSE(tasks.empty());
    ScenTask* task = tasks.front();
    task->SetType(TaskType::kSecureCrossing);
    task->SetRebuildBridge(true);
    TaskDataWindow* window = Open(task);
    auto* bridge = Item<QCheckBox>(window, TaskDataWindow::kRebuildBridgeId);
    EXPECT_FALSE(bridge->isHidden());
    EXPECT_TRUE(bridge->isChecked());

    auto* type = Item<TaskTypeComboBox>(window, TaskDataWindow::kTypeId);
    // The row is looked up by value, as a row in the list need not equal the task type's number.
    const int defend = type->VisibleIndexOfValue(TaskType::kDefend);
    type->setCurrentIndex(defend);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to run the window's handler.
    emit type->activated(defend);
    EXPECT_TRUE(bridge->isHidden());
    // Hiding alone would not do: a box still checked could be saved with the new type.
    EXPECT_FALSE(bridge->isChecked());
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(task->GetType(), TaskType::kDefend);
    EXPECT_FALSE(task->GetRebuildBridge());
}

TEST_F(TaskDataWindowTest, CancelDropsTheEditsAndClosesTheWindow)
{
    ASSERT_FALSE(tasks.empty());
    ScenTask* task = tasks.front();
    const FPDateTime start = task->GetStartTime();
    const std::int32_t frontage = task->GetFrontage();
    TaskDataWindow* window = Open(task);
    Type(window, TaskDataWindow::kStartId, "D2, 01:00");
    Type(window, TaskDataWindow::kRadiusId, "900");
    // The click takes the same path as a user's cancel. The edits live only in the window, so the
    // task must still have the start and frontage read above.
    Item<QPushButton>(window, TaskDataWindow::kCancelId)->click();
    FlushClosedTaskWindows();
    EXPECT_EQ(TaskDataWindow::GetOpenWindow(), nullptr);
    EXPECT_EQ(task->GetStartTime(), start);
    EXPECT_EQ(task->GetFrontage(), frontage);
    // Closing has to give back both things the open window holds: the map keys and the edit lock
    // on its task.
    EXPECT_TRUE(AreMapKeysEnabled());
    EXPECT_FALSE(IsEditLocked(task));
}

TEST_F(TaskDataWindowTest, OpeningItForAnotherTaskRetargetsTheOneWindowAndMovesTheLock)
{
    ASSERT_GE(tasks.size(), 2u);
    TaskDataWindow* window = Open(tasks[0]);
    EXPECT_FALSE(AreMapKeysEnabled()) << "map keys beep and do nothing while it is open";
    EXPECT_TRUE(IsEditLocked(tasks[0]));
    // The pointer is the same, so the open window was given the new task and no second one was
    // made.
    EXPECT_EQ(Open(tasks[1]), window);
    EXPECT_EQ(window->GetTask(), tasks[1]);
    // The old task's lock must go with the change, or that task would stay locked with no window
    // editing it.
    EXPECT_FALSE(IsEditLocked(tasks[0]));
    EXPECT_TRUE(IsEditLocked(tasks[1]));
    EXPECT_EQ(Item<QLineEdit>(window, TaskDataWindow::kTitleId)->text().toStdString(),
              tasks[1]->GetVictoryCondition()->GetDescription());
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Objective Data - " + tasks[1]->GetVictoryCondition()->GetSide()->GetName());
    // Re-targeting took no second hold of the map keys: one close gives them back.
    TaskDataWindow::CloseTaskDataWindow();
    FlushClosedTaskWindows();
    EXPECT_TRUE(AreMapKeysEnabled());
    EXPECT_FALSE(IsEditLocked(tasks[1]));
}

TEST_F(TaskDataWindowTest, ClosingOneOfTwoDataWindowsKeepsTheMapKeysOff)
{
    ASSERT_FALSE(tasks.empty());
    ScenSupplyEntryPoint* point = FirstEntryPoint(world.Scenario());
    ASSERT_NE(point, nullptr);
    // Both windows hold the map keys off at the same time; the keys return only when the last of
    // them has closed.
    Open(tasks.front());
    SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    SupplyDataWindow::CloseAllSupplyDataWindows();
    FlushClosedTaskWindows();
    EXPECT_FALSE(AreMapKeysEnabled()) << "the task window still edits";
    TaskDataWindow::CloseTaskDataWindow();
    FlushClosedTaskWindows();
    EXPECT_TRUE(AreMapKeysEnabled());
}

TEST_F(TaskDataWindowTest, TheTaskGoingClosesTheWindowWithoutTouchingIt)
{
    ASSERT_FALSE(tasks.empty());
    Open(tasks.front());
    // Only the notice is sent and the task itself stays alive, which is why its lock can still be
    // asked about below.
    tasks.front()->Notify(ScenTask::kTaskDeletedCode, nullptr);
    FlushClosedTaskWindows();
    EXPECT_EQ(TaskDataWindow::GetOpenWindow(), nullptr);
    EXPECT_TRUE(AreMapKeysEnabled());
    EXPECT_FALSE(IsEditLocked(tasks.front()));
}

TEST_F(TaskDataWindowGameTest, InAGameTheWindowShowsTheObjectiveAndWritesNothing)
{
    ASSERT_FALSE(tasks.empty());
    ScenTask* task = tasks.front();
    const FPDateTime start = task->GetStartTime();
    TaskDataWindow* window = Open(task);
    for (const std::int32_t id : {TaskDataWindow::kOkId, TaskDataWindow::kSaveId}) {
        auto* button = Item<QPushButton>(window, id);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(button->toolTip().isEmpty()) << "says why";
    }
    EXPECT_TRUE(Item<QPushButton>(window, TaskDataWindow::kCancelId)->isEnabled());
    Type(window, TaskDataWindow::kStartId, "D2, 01:00");
    // Called directly, past the disabled buttons, to show that Save itself refuses in a game.
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(task->GetStartTime(), start);
    EXPECT_FALSE(Item<QLineEdit>(window, TaskDataWindow::kStartId)->text().isEmpty());
    SaveDataWindowPictures(*window, "task-data-window-game");
}

TEST_F(TaskDataWindowTest, ATaskDestroyedOutrightClosesTheWindowWhichNeverReachesItAgain)
{
    // This task belongs to no scenario and has no victory condition, so the window must open
    // without a title or side to read. The pointer here is what keeps it alive.
    CPtr<ScenTask> loose(new ScenTask());
    loose->SetFrontage(500);
    TaskDataWindow* window = Open(loose.Get());
    ASSERT_NE(window, nullptr);
    // Half of the frontage of 500.
    EXPECT_EQ(window->GetValues().radius, 250);
    loose = nullptr;
    // Checked before the flush: the window object still exists at this point, waiting for its
    // deferred deletion, and must already have let go of the task.
    EXPECT_EQ(window->GetTask(), nullptr);
    FlushClosedTaskWindows();
    EXPECT_EQ(TaskDataWindow::GetOpenWindow(), nullptr);
    EXPECT_TRUE(AreMapKeysEnabled());
}
