/*
 * Hosts the task edit pane and decides which order it shows. FollowSelection finds the selected
 * waypoint's route and passes it to ShowTask, which offers it to the pane and makes the pane
 * update. Hiding drops the pane but can keep the order's number and unit, which the next
 * CreateContent hands to a new pane. Between the two the pane pointer is null, so methods that can
 * run then check it first.
 */
#include "shell/FGTaskEditDialog.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "forces/ScenBaseForce.h"
#include "shell/FGTaskEditDlgPane.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

namespace
{
// The route of the first selected waypoint, or null.
GameAnimTask* TaskEditSelectedRoute()
{
    const auto& waypoints = GetToolSelections().GetSelectedWayPoints();
    if (waypoints.empty())
        return nullptr;
    const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(waypoints.front().get());
    const GameAnimWayPoint* waypoint = selected != nullptr ? selected->GetWayPoint() : nullptr;
    return waypoint != nullptr ? const_cast<GameAnimTask*>(waypoint->GetRoute()) : nullptr;
}
} // namespace

FGTaskEditDialog::FGTaskEditDialog(FGGameWindow* window, GameDocument* document)
    : FGDataDialog(kDialogType, kPositionKey, window, document), m_gameDocument(document)
{
    setObjectName(QStringLiteral("taskEditDialog"));
    setWindowTitle(QStringLiteral("Task Edit"));
}

FGTaskEditDialog::~FGTaskEditDialog() = default;

GameAnimTask* FGTaskEditDialog::GetShownTask() const
{
    return m_pane ? m_pane->GetShownTask() : nullptr;
}

std::int32_t FGTaskEditDialog::GetSelectedUnit() const
{
    return m_pane ? m_pane->GetSelectedUnit() : 0;
}

FGTaskEditDlgPane* FGTaskEditDialog::GetPane() const
{
    return m_pane.data();
}

void FGTaskEditDialog::ShowTask(GameAnimTask* task)
{
    if (!m_pane || task == nullptr || !task->HasGameTask())
        return;
    // UpdatePane takes the offered order in place of the shown one only while this flag is set.
    SetLoadingObject(true);
    m_pane->SetOfferedTask(task);
    const auto& units = GetToolSelections().GetSelectedForces();
    if (!units.empty())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(units.front().get()))
            if (const GameAnimForceObject* object = force->GetAnimForce())
                if (const ScenBaseForce* unit = object->GetForce())
                    m_pane->SetSelectedUnit(unit->GetObjectID());
    // Must be cleared before UpdatePane, which sticks to the shown order while one is remembered.
    m_rememberedTask = 0;
    m_rememberedUnit = 0;
    m_pane->UpdatePane();
    SetLoadingObject(false);
}

void FGTaskEditDialog::FollowSelection()
{
    if (!m_pane || !IsContentShown())
        return;
    GameAnimTask* route = TaskEditSelectedRoute();
    if (route != nullptr && route->HasGameTask() && route != m_pane->GetShownTask())
        ShowTask(route);
}

void FGTaskEditDialog::CreateContent()
{
    m_pane = new FGTaskEditDlgPane(m_gameDocument, this);
    m_pane->CreateControls(kMargin, kMargin, this);
    m_pane->UpdatePane();
    LayOutAround(m_pane);
    m_pane->show();
    if (!IsMainDialog() && GetOwnPosition() != kNoPosition)
        SetPlacement(GetOwnPosition());
    SetOwnPosition(kNoPosition);
    // Cleared only now, because CreateControls and UpdatePane above both read the remembered
    // order.
    m_rememberedTask = 0;
    m_rememberedUnit = 0;
    SetLoadingObject(false);
}

void FGTaskEditDialog::RefreshContent()
{
    if (!IsContentShown() || !m_pane)
        return;
    // UpdatePane would clear the pane of a finished order, so that one is left on show.
    GameAnimTask* shown = m_pane->GetShownTask();
    if (shown == nullptr || !shown->IsFinished())
        m_pane->UpdatePane();
}

void FGTaskEditDialog::OnHide(bool closing)
{
    if (!IsMainDialog())
        SetOwnPosition(pos());
    // Closing stores nothing, and CreateContent has already zeroed both numbers, so the next
    // opening starts from the selection.
    if (m_pane && m_pane->GetShownTask() != nullptr && !closing) {
        m_rememberedTask = m_pane->GetShownTask()->GetTaskKey();
        m_rememberedUnit = m_pane->GetSelectedUnit();
    }
    m_pane = nullptr;
}
