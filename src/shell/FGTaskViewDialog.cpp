/*
 * Hosts the pane that shows a simulated task and decides which route it gets. ShowTask and
 * FollowSelection offer routes to the live pane. When the dialog is hidden without closing, the
 * shown route is kept in m_remembered, and CreateContent lets the new pane pick it up before
 * forgetting it. That route is observed meanwhile, so a destroyed one is not shown again.
 */
#include "shell/FGTaskViewDialog.h"

#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "shell/FGTaskViewDlgPane.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

void FGTaskViewDialog::Remembered::Set(GameAnimTask* task)
{
    // The old route is left before the new one is watched, so setting the same route again leaves
    // one registration.
    if (m_task != nullptr)
        m_task->Detach(this);
    m_task = task;
    if (m_task != nullptr)
        m_task->Attach(this);
}

void FGTaskViewDialog::Remembered::Update(std::int32_t code, void* data)
{
    if ((code == GameAnimTask::kDestroyedCode || code == kFPSubjectDestroyedCode) && data == m_task &&
        m_task != nullptr) {
        m_task->Detach(this);
        m_task = nullptr;
    }
}

FGTaskViewDialog::FGTaskViewDialog(FGGameWindow* window, GameDocument* document)
    : FGDataDialog(kDialogType, kPositionKey, window, document)
{
    setObjectName(QStringLiteral("taskViewDialog"));
    setWindowTitle(QStringLiteral("Task View"));
}

FGTaskViewDialog::~FGTaskViewDialog() = default;

GameAnimTask* FGTaskViewDialog::GetShownTask() const
{
    return m_pane ? m_pane->GetShownTask() : nullptr;
}

GameAnimTask* FGTaskViewDialog::GetRememberedTask() const
{
    return m_remembered.Get();
}

FGTaskViewDlgPane* FGTaskViewDialog::GetPane() const
{
    return m_pane.data();
}

void FGTaskViewDialog::ShowTask(GameAnimTask* task)
{
    if (!m_pane || task == nullptr || task->HasGameTask())
        return;
    // The pane's UpdatePane takes an offered route only while the loading flag is set, so the flag
    // must enclose the call.
    SetLoadingObject(true);
    m_pane->SetOfferedTask(task);
    m_pane->UpdatePane();
    SetLoadingObject(false);
}

void FGTaskViewDialog::FollowSelection()
{
    if (!m_pane || !IsContentShown())
        return;
    const auto& waypoints = GetToolSelections().GetSelectedWayPoints();
    if (waypoints.empty())
        return;
    // Only the first selected waypoint counts. The cast gives null for another kind of selected
    // object, and the dialog then keeps what it shows.
    const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(waypoints.front().get());
    const GameAnimWayPoint* waypoint = selected != nullptr ? selected->GetWayPoint() : nullptr;
    auto* route = waypoint != nullptr ? const_cast<GameAnimTask*>(waypoint->GetRoute()) : nullptr;
    if (route != nullptr && !route->HasGameTask() && route != m_pane->GetShownTask())
        ShowTask(route);
}

void FGTaskViewDialog::CreateContent()
{
    m_pane = new FGTaskViewDlgPane(this);
    m_pane->CreateControls(kMargin, kMargin, this);
    m_pane->UpdatePane();
    LayOutAround(m_pane);
    m_pane->show();
    // A dialog other than the main one returns to the position OnHide stored; that position is
    // used once and then reset.
    if (!IsMainDialog() && GetOwnPosition() != kNoPosition)
        SetPlacement(GetOwnPosition());
    SetOwnPosition(kNoPosition);
    // Must come after CreateControls and UpdatePane, which both read the remembered route.
    m_remembered.Set(nullptr);
    SetLoadingObject(false);
}

void FGTaskViewDialog::RefreshContent()
{
    if (IsContentShown() && m_pane)
        m_pane->UpdatePane();
}

void FGTaskViewDialog::OnHide(bool closing)
{
    if (!IsMainDialog())
        SetOwnPosition(pos());
    // Read before m_pane is cleared below, as the route is known only to the pane.
    if (m_pane && m_pane->GetShownTask() != nullptr && !closing)
        m_remembered.Set(m_pane->GetShownTask());
    m_pane = nullptr;
}
