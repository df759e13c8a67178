/*
 * Runs the one modeless window that edits a scenario task; showing another task points the open
 * window at it instead of opening a second. The window holds the task's edit lock, keeps the map
 * keys off and observes both the task and the selections, and Finish gives all of these back. Load
 * fills m_values from the task and DoDataExchange moves them to and from the fields. Save reads
 * the fields, checks them, writes the task through Apply and tells the task's observers. A change
 * of the selection can move the window to another task, and the deletion of its task closes it.
 */
#include "tools/TaskDataWindow.h"

#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "app/ScenarioDocument.h"
#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "frontend/TaskPriorityComboBox.h"
#include "frontend/TaskTypeComboBox.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tools/DataWindowButtonRow.h"
#include "tools/EditLock.h"
#include "tools/ToolDeleteSelection.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"
#include "tools/Win32ToolView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace
{
// Owns nothing: set when the constructor has returned and cleared by Finish as the window closes.
TaskDataWindow* g_taskDataWindow = nullptr;
bool g_taskDataCloseHookAdded = false;

// A static inside a function is made at its first use, so a handler can be set before any window
// exists. An empty one means that messages go to a message box.
TaskDataWindow::MessageHandler& TaskDataMessageHandler()
{
    static TaskDataWindow::MessageHandler handler;
    return handler;
}

// Load, Check and Apply all count their time texts from this value. Without a scenario it is a
// default date, the same for all of them.
FPDateTime TaskDataScenarioStart()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetStartTime() : FPDateTime();
}

// The task's own side comes first and its victory condition's side is the fallback; null when
// neither gives one.
ScenSide* TaskDataSideOf(const ScenTask& task)
{
    if (ScenSide* side = task.FindOwningSide())
        return side;
    ScenVictoryCondition* condition = task.GetVictoryCondition();
    return condition != nullptr ? condition->GetSide().Get() : nullptr;
}

// The scenario task behind a selected waypoint of an order; null for any
// other selection.
ScenTask* TaskDataTaskOf(const ToolSelectedObject* object)
{
    // The way goes from waypoint to route, from the route's task key to the plan's order, and from
    // the order to its scenario task. The casts give null for a null or foreign object, so each
    // missing link ends in a null result.
    auto* game = dynamic_cast<GameDocument*>(GetCurrentDocument());
    const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(object);
    const GameAnimWayPoint* waypoint = selected != nullptr ? selected->GetWayPoint() : nullptr;
    if (game == nullptr || waypoint == nullptr || waypoint->GetRoute() == nullptr ||
        !waypoint->GetRoute()->HasGameTask())
        return nullptr;
    GamePlan& plan = game->GetGamePlan();
    const GameTask* order = plan.FindTaskByNumber(waypoint->GetRoute()->GetTaskKey());
    return order != nullptr ? plan.FindScenTask(*order) : nullptr;
}

// The first selected waypoint of an order's.
ScenTask* TaskDataSelectedTask()
{
    // Waypoints that lead to no task are passed over, so the first one that does decides.
    for (const auto& entry : GetToolSelections().GetSelectedWayPoints())
        if (ScenTask* task = TaskDataTaskOf(entry.get()))
            return task;
    return nullptr;
}
} // namespace

bool TaskDataWindow::ShowTaskDataWindow(ScenTask* task, QWidget* parent)
{
    if (task == nullptr)
        return false;
    if (!g_taskDataCloseHookAdded) {
        g_taskDataCloseHookAdded = true;
        ScenarioDocument::AddCloseHook([] { CloseTaskDataWindow(); });
    }
    // Showing the task that is already open goes through Retarget too: its values are loaded again
    // and unsaved edits are dropped.
    if (g_taskDataWindow != nullptr)
        g_taskDataWindow->Retarget(task, parent);
    else
        g_taskDataWindow = new TaskDataWindow(task, parent);
    g_taskDataWindow->show();
    g_taskDataWindow->raise();
    g_taskDataWindow->activateWindow();
    // Retarget has taken the lock of the new task already; asking again
    // only tells whether another editor holds it.
    return GetEditLockHolder(task) == g_taskDataWindow;
}

void TaskDataWindow::CloseTaskDataWindow()
{
    if (g_taskDataWindow != nullptr)
        g_taskDataWindow->close();
}

TaskDataWindow* TaskDataWindow::GetOpenWindow()
{
    return g_taskDataWindow;
}

void TaskDataWindow::SetMessageHandler(MessageHandler handler)
{
    // Setting an empty handler brings the message box back.
    TaskDataMessageHandler() = std::move(handler);
}

void TaskDataWindow::RegisterShowData()
{
    Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kPlanWayPoint,
                                      [](const ToolSelectedObject& object, Win32ToolView& view) {
                                          if (ScenTask* task = TaskDataTaskOf(&object))
                                              ShowTaskDataWindow(task, view.GetView());
                                      });
}

bool TaskDataWindow::CanWrite()
{
    return CurrentDocumentIsEditor();
}

TaskDataWindow::TaskDataWindow(ScenTask* task, QWidget* parent) : QDialog(parent), m_task(task)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Built first because the load at the end of the constructor fills these controls.
    BuildControls();
    // The map keys stay off while this window edits; a count, so another
    // data window still open keeps them off when this one closes.
    SetMapKeysEnabled(false);
    m_holdsMapKeys = true;
    AcquireEditLock(m_task, this);
    // AttachTask and the attachment below are what bring Update its calls: the task reports its
    // changes and its end, the selections report what is picked on the map.
    AttachTask();
    GetToolSelections().Attach(this);
    m_observingSelections = true;
    Load();
    OnInitDialog();
}

TaskDataWindow::~TaskDataWindow()
{
    Finish();
}

// Called by closeEvent and by the destructor; m_finished lets only the first call act, so the
// count of the map keys is given back once. The destructor's call serves a window that goes with
// its parent and was never closed.
void TaskDataWindow::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_task != nullptr)
        ReleaseEditLock(m_task);
    DetachTask();
    if (m_observingSelections) {
        GetToolSelections().Detach(this);
        m_observingSelections = false;
    }
    if (m_holdsMapKeys) {
        SetMapKeysEnabled(true);
        m_holdsMapKeys = false;
    }
    // From here on ShowTaskDataWindow makes a new window, even while this one still waits for its
    // deletion.
    if (g_taskDataWindow == this)
        g_taskDataWindow = nullptr;
}

void TaskDataWindow::AttachTask()
{
    // The flag pairs each Attach with one Detach, whichever of Retarget, Finish and Update comes
    // first.
    if (m_task != nullptr && !m_observingTask) {
        m_task->Attach(this);
        m_observingTask = true;
    }
}

void TaskDataWindow::DetachTask()
{
    if (m_task != nullptr && m_observingTask)
        m_task->Detach(this);
    m_observingTask = false;
}

void TaskDataWindow::BuildControls()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one labelled line to the grid and gives the field the id that DoDataExchange uses for
    // it.
    const auto addRow = [&](const char* label, QWidget* field, std::int32_t id) {
        SetDialogItemId(field, id);
        auto* text = new QLabel(QString::fromLatin1(label), this);
        text->setBuddy(field);
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    m_type = new TaskTypeComboBox(this);
    addRow("Type:", m_type, kTypeId);
    m_title = new QLineEdit(this);
    addRow("Title:", m_title, kTitleId);
    m_start = new QLineEdit(this);
    addRow("Start:", m_start, kStartId);
    m_activation = new QLineEdit(this);
    addRow("Activation:", m_activation, kActivationId);
    m_end = new QLineEdit(this);
    addRow("End:", m_end, kEndId);
    m_duration = new QLineEdit(this);
    // Worked out from start and end when the task is loaded; Apply does not write it to the task.
    m_duration->setReadOnly(true);
    addRow("Duration:", m_duration, kDurationId);
    m_priority = new TaskPriorityComboBox(this);
    addRow("Priority:", m_priority, kPriorityId);
    m_radius = new QLineEdit(this);
    addRow("Radius:", m_radius, kRadiusId);
    const QString timeTip = QStringLiteral("Day and time, as D1, 07:05");
    m_start->setToolTip(timeTip);
    m_activation->setToolTip(timeTip + QStringLiteral("; empty: the start"));
    m_end->setToolTip(timeTip);
    m_radius->setToolTip(QStringLiteral("Metres; at least %1").arg(TaskDataValues::kMinimumRadius));
    m_rebuildBridge = new QCheckBox(QStringLiteral("AI Should Rebuild Bridge"), this);
    SetDialogItemId(m_rebuildBridge, kRebuildBridgeId);
    grid->addWidget(m_rebuildBridge, row++, 1);
    grid->setColumnStretch(1, 1);

    DataWindowButtonRow buttonRow(*this, *grid, {kOkId, kCancelId, kSaveId, kRevertId});
    m_ok = buttonRow.ok;
    m_save = buttonRow.save;
    QPushButton* cancel = buttonRow.cancel;
    QPushButton* revert = buttonRow.revert;

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(revert, &QPushButton::clicked, this, [this] { OnRevert(); });
    // The activated signal comes only when the user picks a type. A type set by loading does not
    // run OnTypeChanged, so OnInitDialog shows or hides the bridge box itself.
    connect(m_type, &QComboBox::activated, this, [this](int) { OnTypeChanged(); });
    // Comes when Return is pressed or the field loses the focus, so a 5 typed on the way to 500 is
    // not raised to the minimum at once.
    connect(m_radius, &QLineEdit::editingFinished, this, [this] { OnRadiusLeft(); });

    if (!CanWrite())
        buttonRow.DisableWriting(QStringLiteral("A running game's objectives are not changed from this window"));
    setMinimumWidth(440);
}

void TaskDataWindow::DoDataExchange(bool save)
{
    DataExchange exchange(this, save);
    DDX_EnumValue(exchange, kTypeId, m_values.taskType);
    DDX_Text(exchange, kTitleId, m_values.title);
    DDX_Text(exchange, kStartId, m_values.start);
    DDX_Text(exchange, kActivationId, m_values.activation);
    DDX_Text(exchange, kEndId, m_values.end);
    DDX_Text(exchange, kDurationId, m_values.duration);
    DDX_TaskPriority(exchange, kPriorityId, m_values.priority);
    DDX_Text(exchange, kRadiusId, m_values.radius);
    // The check box has no DDX call here and is moved by hand in both directions.
    if (save) {
        m_values.rebuildBridge = m_rebuildBridge->isChecked();
    } else {
        m_rebuildBridge->setChecked(m_values.rebuildBridge);
        // A long title shows its beginning.
        m_title->setCursorPosition(0);
    }
}

void TaskDataWindow::Load()
{
    if (m_task != nullptr)
        m_values = TaskDataValues::Load(*m_task, TaskDataScenarioStart());
}

void TaskDataWindow::OnInitDialog()
{
    // Without a side the title simply ends after the dash.
    const ScenSide* side = m_task != nullptr ? TaskDataSideOf(*m_task) : nullptr;
    setWindowTitle(QStringLiteral("Objective Data - ") +
                   QString::fromStdString(side != nullptr ? side->GetName() : std::string()));
    m_rebuildBridge->setVisible(TaskDataValues::TypeHasBridgeFlag(m_values.taskType));
    DoDataExchange(false);
}

void TaskDataWindow::Retarget(ScenTask* task, QWidget* parent)
{
    // The old task's lock and observer are given up while m_task still names that task; after the
    // assignment below they could no longer be reached.
    if (m_task != nullptr)
        ReleaseEditLock(m_task);
    DetachTask();
    m_task = task;
    AcquireEditLock(m_task, this);
    AttachTask();
    // Qt's setParent hides the widget, which is why show follows below, and the window flags are
    // passed along because otherwise the dialog would be embedded in its new parent.
    if (parent != nullptr && parent != parentWidget())
        setParent(parent, windowFlags());
    Load();
    show();
    OnInitDialog();
}

void TaskDataWindow::OnTypeChanged()
{
    // Sets the copy and the check box together. A box left checked while hidden would be read back
    // as true by the next saving exchange, and the flag would go to a task of another type.
    const std::int32_t type = m_type->GetValue();
    m_values.OnTypeChanged(type);
    const bool shown = TaskDataValues::TypeHasBridgeFlag(type);
    if (!shown)
        m_rebuildBridge->setChecked(false);
    m_rebuildBridge->setVisible(shown);
}

void TaskDataWindow::OnRadiusLeft()
{
    // The whole form is read, not just the radius, because showing the raised value rewrites all
    // the fields and would otherwise undo other unsaved edits. A radius of 120 comes back as 200;
    // one of 200 or more rewrites nothing.
    DoDataExchange(true);
    if (m_values.radius < TaskDataValues::kMinimumRadius) {
        m_values.radius = TaskDataValues::RaiseRadius(m_values.radius);
        DoDataExchange(false);
    }
}

// Returns false on both paths. A handler takes the place of the message box, which would block
// until it is answered.
bool TaskDataWindow::ShowMessage(const std::string& text)
{
    if (const MessageHandler& handler = TaskDataMessageHandler()) {
        handler(text);
        return false;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Task Data"), QString::fromStdString(text), QMessageBox::Ok,
                    this);
    box.exec();
    return false;
}

bool TaskDataWindow::Save()
{
    if (!CanWrite() || m_task == nullptr)
        return false;
    DoDataExchange(true);
    // A message does not always stop the save: an activation out of bounds is reported with ok
    // true, and the mended value is saved. A failed check leaves the task untouched and the fields
    // as typed.
    const TaskDataValues::CheckResult result = m_values.Check(TaskDataScenarioStart());
    if (!result.message.empty())
        ShowMessage(result.message);
    if (!result.ok)
        return false;
    Apply();
    // The mended activation goes back to its field.
    DoDataExchange(false);
    // Comes after the write, so observers find the new values. This window observes the task as
    // well, and its own Update shows the same values once more.
    m_task->Notify(kTaskChangedCode, nullptr);
    return true;
}

void TaskDataWindow::Apply()
{
    m_values.Apply(*m_task, TaskDataScenarioStart());
    // In a game document the plan has an order of its own for the task. It is refreshed from the
    // task, and the plan's change announced, so that the two do not drift apart; a task without an
    // order needs only the redraw.
    if (auto* game = dynamic_cast<GameDocument*>(GetCurrentDocument())) {
        if (GameTask* order = game->GetGamePlan().FindTaskForScenTask(*m_task)) {
            order->RefreshFromScenTask(*m_task);
            game->NotifyPlanChanged();
        }
    }
    ToolView::InvalidateAllViews();
}

// A save that fails leaves the window open with the typed values, so they can be corrected.
void TaskDataWindow::OnOK()
{
    if (Save())
        close();
}

void TaskDataWindow::OnCancel()
{
    Load();
    close();
}

// Escape discards the edits just as the Cancel button does.
void TaskDataWindow::reject()
{
    OnCancel();
}

// Goes through OnInitDialog and not a bare exchange, because the type loaded again may need the
// bridge box shown or hidden.
void TaskDataWindow::OnRevert()
{
    Load();
    OnInitDialog();
}

void TaskDataWindow::closeEvent(QCloseEvent* event)
{
    // Done at the close and not at the later deletion, so that the lock and the map keys are free
    // at once.
    Finish();
    QDialog::closeEvent(event);
}

// Two subjects report here, and when one ends, data tells which. The task is cast to its FPSubject
// base before the comparison because the base part may lie at another address than the task
// itself.
void TaskDataWindow::Update(std::int32_t code, void* data)
{
    if (code == kFPSubjectDestroyedCode) {
        // A subject that ends detaches its observers itself.
        if (data != nullptr && data == static_cast<FPSubject*>(m_task)) {
            // The lock is released while m_task still names the task. Both the flag and the
            // pointer are cleared before close, so that Finish does not turn to a task that is
            // ending.
            m_observingTask = false;
            ReleaseEditLock(m_task);
            m_task = nullptr;
            close();
        } else {
            // Taken to be the selection model, the other subject; Finish then skips detaching from
            // it.
            m_observingSelections = false;
        }
        return;
    }
    if (code == ScenTask::kTaskDeletedCode && m_task != nullptr) {
        // The task goes: nothing may reach it from here on.
        DetachTask();
        // Done by hand before the pointer is cleared, since Finish releases the lock only of a
        // task it still has.
        ReleaseEditLock(m_task);
        m_task = nullptr;
        close();
    } else if (code == kTaskChangedCode && m_task != nullptr) {
        DoDataExchange(false);
    } else if (code == ToolSelections::kChangedCode) {
        FollowSelection();
    }
}

// Moves the window along when the user selects a waypoint of another task. A selection that leads
// to no task, or to the one shown, leaves the window and its edits alone.
void TaskDataWindow::FollowSelection()
{
    if (m_task == nullptr || m_finished)
        return;
    ScenTask* selected = TaskDataSelectedTask();
    if (selected == nullptr || selected == m_task)
        return;
    // The two descriptions are compared, not the tasks: a different task whose condition has the
    // same text does not take over the window, nor does one where either side has no condition.
    // When the window does switch, unsaved edits of the old task are dropped by Retarget.
    const ScenVictoryCondition* selectedCondition = selected->GetVictoryCondition();
    const ScenVictoryCondition* ownCondition = m_task->GetVictoryCondition();
    if (selectedCondition != nullptr && ownCondition != nullptr &&
        selectedCondition->GetDescription() != ownCondition->GetDescription())
        ShowTaskDataWindow(selected, parentWidget());
}
