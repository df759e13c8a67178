/*
 * Lays out the orders palette, arms tools from its buttons and puts a selected unit back under its
 * headquarters' order. A click on a task button, the air strike or Cancel only selects a tool; the
 * checked and enabled looks are set by ShowCurrentTool, SetToolState and SetOrderState.
 * SetToolState and OnMinute share m_airStrikeGroupDisabled, which must agree with what the air
 * strike controls show. Reattach is the one method here that changes the plan, and it holds the
 * event thread's state lock while it does.
 */
#include "shell/FGOrdersTab.h"

#include "anim/GameAnimForceObject.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDuration.h"
#include "scenario/ScenSide.h"
#include "shell/FGAirStrikeButton.h"
#include "shell/FGCancelToolButton.h"
#include "shell/FGTaskToolButton.h"
#include "shell/FGToolsTab.h"
#include "estab/EstabForce.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <QLabel>
#include <QPushButton>

#include <mutex>
#include <string>

FGOrdersTab::FGOrdersTab() : ToolPalette(true)
{
    setObjectName(QStringLiteral("ordersTab"));
}

FGOrdersTab::~FGOrdersTab()
{
    StopObserving();
}

// The order of the list is the order on the palette, four to a row, so moving an entry moves its
// button.
const std::vector<std::int32_t>& FGOrdersTab::GetTaskTypes()
{
    static const std::vector<std::int32_t> types = {
        TaskType::kMove,       TaskType::kProbe, TaskType::kAttack,   TaskType::kBombard, TaskType::kDefend,
        TaskType::kDelay,      TaskType::kWithdraw, TaskType::kFire,  TaskType::kSecureCrossing,
        TaskType::kDenyCrossing, TaskType::kRest, TaskType::kReorg,   TaskType::kConstructBridge,
        TaskType::kExit};
    return types;
}

void FGOrdersTab::CreateControls(QPoint origin, QWidget* parent)
{
    setParent(parent);
    setGeometry(QRect(origin, QSize(kWidth, kHeight)));
    const std::vector<std::int32_t>& types = GetTaskTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto* button = new FGTaskToolButton(this);
        const int index = static_cast<int>(i);
        // Column is the remainder and row the quotient by 4: index 6, Withdraw, lands in column 2
        // of row 1, counted from 0.
        button->Create(QPoint(FGTaskToolButton::kWidth * (index % 4), FGTaskToolButton::kHeight * (index / 4)),
                       types[i]);
        connect(button, &QAbstractButton::clicked, this, [this, button] { OnTaskButton(button); });
        m_taskButtons.push_back(button);
    }
    m_reattach = new QPushButton(QStringLiteral("Reattach"), this);
    m_reattach->setObjectName(QStringLiteral("control1482"));
    m_reattach->setFocusPolicy(Qt::NoFocus);
    // Given in fixed pixels, so it does not move when task types are added or the task buttons
    // change size.
    m_reattach->setGeometry(74, 72, 74, 24);
    m_reattach->setToolTip(QStringLiteral("H - Reattach: the selected unit goes back under its headquarters' order"));
    m_reattach->setEnabled(false);
    connect(m_reattach, &QPushButton::clicked, this, [this] { Reattach(); });

    // The right-hand column: the air strike, its two times, Cancel.
    ScenSide* side = nullptr;
    if (GameDocument* game = GameDocument::GetCurrentGame())
        side = game->GetSide();
    m_airStrike = new FGAirStrikeButton(this);
    m_airStrike->Create(GetButtonColumnRect(0), side);
    connect(m_airStrike, &QAbstractButton::clicked, this, [] { SelectTool(ToolId::kAirStrike); });
    // Makes one caption and its time label and stores them through the two reference parameters.
    // QRect::right() is left + width - 1, so the caption ends at 151 + 22 - 1 = 172 and the time
    // starts at 174.
    const auto timeRow = [this](int row, const char* label, std::int32_t id, QLabel*& name, QLabel*& time) {
        const QRect place = GetButtonColumnRect(row);
        name = new QLabel(QString::fromLatin1(label), this);
        name->setGeometry(151, place.top() + 6, 22, 12);
        time = new QLabel(QString::fromLatin1(kNoTime), this);
        time->setObjectName(QStringLiteral("control%1").arg(id));
        time->setGeometry(name->geometry().right() + 2, place.top() + 4, place.right() - name->geometry().right() - 2,
                          16);
        for (QLabel* text : {name, time}) {
            QFont small = text->font();
            small.setPixelSize(10);
            text->setFont(small);
            text->setEnabled(false);
        }
    };
    timeRow(1, "Min", kEarliestId, m_minLabel, m_earliest);
    timeRow(2, "Max", kLatestId, m_maxLabel, m_latest);
    m_earliest->setToolTip(QStringLiteral("Until the first waiting air sortie lapses"));
    m_latest->setToolTip(QStringLiteral("Until the last waiting air sortie lapses"));
    m_cancel = new FGCancelToolButton(this);
    m_cancel->setGeometry(GetButtonColumnRect(3));
    m_cancel->setEnabled(false);
    connect(m_cancel, &QAbstractButton::clicked, this, [] { SelectTool(ToolId::kArrow); });
    m_airStrike->setEnabled(false);
    // The flag has to match the greyed controls, or OnMinute would not enable them when the first
    // sorties appear.
    m_airStrikeGroupDisabled = true;
    show();
    // Attached only once the controls exist, so that a notification finds them all.
    AttachToDocument();
    // The tool already in use shows from the start.
    Update(ToolState::kToolChangedCode, nullptr);
    // Fills in the two times at once instead of leaving them blank until the next minute.
    OnMinute();
}

// Returns null for a type that has no button on the palette.
FGTaskToolButton* FGOrdersTab::GetTaskButton(std::int32_t taskType) const
{
    for (FGTaskToolButton* button : m_taskButtons)
        if (button->GetTaskType() == taskType)
            return button;
    return nullptr;
}

void FGOrdersTab::OnTaskButton(FGTaskToolButton* button)
{
    const std::int32_t type = button->GetTaskType();
    SelectNewTaskTool(type);
    // The status line says what the next click does.
    const std::string name = GetTaskTypeName(type);
    // The tool is armed in both cases; only the hint depends on whether a unit is selected.
    if (GetToolSelections().GetSelectedForces().empty())
        ShowToolStatus(name + " order armed: select one of your units, then click the map.");
    else
        ShowToolStatus(name + " order armed: click the map where it goes.");
}

void FGOrdersTab::Update(std::int32_t code, void* data)
{
    // Does the same as the Reattach button. The code is used up here and does not reach
    // ToolPalette.
    if (code == kReattachRequestCode) {
        Reattach();
        return;
    }
    ToolPalette::Update(code, data);
}

void FGOrdersTab::SetToolState(std::int32_t tool, bool enabled)
{
    if (tool == ToolId::kNewTask) {
        EnableTaskButtons(enabled);
    } else if (tool == ToolId::kAirStrike) {
        // The minute's refresh then starts from the group as it stands.
        EnableAirStrikeGroup(enabled);
        m_airStrikeGroupDisabled = !enabled;
    }
}

void FGOrdersTab::ShowCurrentTool(std::int32_t tool, std::int32_t taskType)
{
    // The task type counts only while the new-task tool is in use; with another tool every task
    // button is unchecked.
    for (FGTaskToolButton* button : m_taskButtons)
        button->setChecked(tool == ToolId::kNewTask && button->GetTaskType() == taskType);
    if (m_airStrike != nullptr)
        m_airStrike->setChecked(tool == ToolId::kAirStrike);
    if (m_cancel != nullptr)
        m_cancel->setEnabled(tool == ToolId::kNewTask || tool == ToolId::kAirStrike || tool == ToolId::kLOS ||
                             tool == ToolId::kUnitToUnitLOS);
    update();
}

void FGOrdersTab::SetOrderState(bool enabled)
{
    if (m_reattach != nullptr)
        m_reattach->setEnabled(enabled);
}

// Enabling is a permission, not a promise: each button also needs the selection to allow its own
// task type, so some may stay grey.
void FGOrdersTab::EnableTaskButtons(bool enable)
{
    const ToolSelections& selections = GetToolSelections();
    for (FGTaskToolButton* button : m_taskButtons)
        button->setEnabled(enable && selections.CanCreateTask(button->GetTaskType()));
}

void FGOrdersTab::EnableAirStrikeGroup(bool enable)
{
    // The air strike button stands for all five controls, which CreateControls makes together.
    if (m_airStrike == nullptr)
        return;
    for (QWidget* control : {static_cast<QWidget*>(m_airStrike), static_cast<QWidget*>(m_earliest),
                             static_cast<QWidget*>(m_latest), static_cast<QWidget*>(m_minLabel),
                             static_cast<QWidget*>(m_maxLabel)})
        control->setEnabled(enable);
    // Disabling wipes the times so that no old countdown stays on show. Enabling leaves the texts
    // alone; OnMinute writes them.
    if (!enable) {
        m_earliest->setText(QString::fromLatin1(kNoTime));
        m_latest->setText(QString::fromLatin1(kNoTime));
    }
}

// Keeps the countdowns current and switches the group only when sorties appear or run out. With
// the flag set, a first waiting sortie enables the group and clears it; later minutes change just
// the texts; an empty list then disables the group once. Having no game or no side counts as an
// empty list. Both times come from one snapshot, so they describe the same sorties.
void FGOrdersTab::OnMinute()
{
    if (m_airStrike == nullptr)
        return;
    GameDocument* game = GameDocument::GetCurrentGame();
    const ScenSide* side = game != nullptr ? game->GetSide() : nullptr;
    const ScenSide::AirSortieSnapshot snapshot =
        side != nullptr ? side->GetAirSortieSnapshot() : ScenSide::AirSortieSnapshot();
    if (!snapshot.sorties.empty()) {
        if (m_airStrikeGroupDisabled) {
            EnableAirStrikeGroup(true);
            m_airStrikeGroupDisabled = false;
        }
        m_earliest->setText(QString::fromStdString(ScenSide::GetTimeToNextSortie(snapshot).GetClockText()));
        m_latest->setText(QString::fromStdString(ScenSide::GetTimeToLastSortie(snapshot).GetClockText()));
    } else if (!m_airStrikeGroupDisabled) {
        EnableAirStrikeGroup(false);
        m_airStrikeGroupDisabled = true;
    }
}

// Moves the first selected unit out of its present place in the plan and into its superior's task.
// There are three cases: the unit leads its own task, it is part of another force's task, or it
// has no task and comes from the untasked forces.
void FGOrdersTab::Reattach()
{
    GameDocument* game = GameDocument::GetCurrentGame();
    const ToolSelections& selections = GetToolSelections();
    if (game == nullptr || selections.GetSelectedForces().empty())
        return;
    const auto* selected = dynamic_cast<const ToolSelectedForce*>(selections.GetSelectedForces().front().get());
    const GameAnimForceObject* object = selected != nullptr ? selected->GetAnimForce() : nullptr;
    {
        // The forces are looked up in the scenario's database, as the
        // simulation does: between its passes.
        std::unique_lock<std::mutex> lock;
        // Without an event thread the lock stays empty and nothing is locked.
        if (GameEventThread* thread = game->GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        auto* unit = object != nullptr ? dynamic_cast<ScenRealForce*>(object->GetForce()) : nullptr;
        GamePlan& plan = game->GetGamePlan();
        GameTask* own = nullptr;
        GameTask* parent = nullptr;
        ScenRealForce* superior = nullptr;
        // Leaves before anything has changed, so there is no notification and the button stays as
        // it was; the lock is released on return.
        if (unit == nullptr || !plan.FindTaskOfSuperior(unit, own, parent, superior) ||
            (own == nullptr && parent == nullptr))
            return;
        if (own != nullptr) {
            if (own->GetForce() == unit) {
                // The group must be handed over before RemoveTask, since it belongs to the task
                // being removed. With no parent task the unit's own task is simply removed.
                if (parent != nullptr)
                    parent->GetForceGroup().AddGroup(own->GetForceGroup());
                plan.RemoveTask(own, false, false);
            } else {
                ScenForceGroup part;
                own->GetForceGroup().ExtractSubGroup(unit, part);
                own->GetForceGroup().RemoveGroup(part);
                // This task lives on with fewer forces, so it needs replanning as well as the
                // parent.
                own->MarkForcesChanged(GameTask::kLevelReplan);
                if (parent != nullptr)
                    parent->GetForceGroup().AddGroup(part);
            }
        } else {
            ScenForceGroup part;
            plan.GetUntaskedForces().ExtractSubGroup(unit, part);
            // The parent cannot be null here: own is null, and the check above returned when both
            // were.
            parent->GetForceGroup().AddGroup(part);
        }
        if (parent != nullptr)
            parent->MarkForcesChanged(GameTask::kLevelReplan);
        // Comes after all the group changes and still under the lock.
        plan.SyncForceGroups();
    }
    // Sent after the block has released the lock. std::mutex is not recursive, so an observer that
    // took the state lock on this thread would otherwise block for good.
    game->NotifyPlanChanged();
    // Greyed at once; SetOrderState can enable it again.
    if (m_reattach != nullptr)
        m_reattach->setEnabled(false);
    ToolView::InvalidateAllViews();
}
