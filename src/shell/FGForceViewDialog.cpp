/*
 * Fills the force data dialog with a summary pane and feeds it the selected unit. CreateContent
 * makes the pane, ShowForce hands it a unit and the selection count, and FollowSelection calls
 * ShowForce only when one of these has changed. OnHide notes the unit and tab and lets go of the
 * pane, so m_pane may be null and is tested before use outside CreateContent.
 */
#include "shell/FGForceViewDialog.h"

#include "anim/GameAnimForceObject.h"
#include "mapview/Win32MapView.h"
#include "shell/FGForceSummaryDlgPane.h"
#include "shell/FGGameWindow.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabWidget>

FGForceViewDialog::FGForceViewDialog(FGGameWindow* window, FPSubject* document)
    : FGDataDialog(kDialogType, kPositionKey, window, document)
{
    setObjectName(QStringLiteral("forceViewDialog"));
    setWindowTitle(QStringLiteral("Force Data"));
}

FGForceViewDialog::~FGForceViewDialog() = default;

GameAnimForceObject* FGForceViewDialog::GetShownForce() const
{
    return m_pane ? m_pane->GetShownForce() : nullptr;
}

GameAnimForceObject* FGForceViewDialog::GetSelectedForce() const
{
    return m_pane ? m_pane->GetSelectedForce() : nullptr;
}

void FGForceViewDialog::ShowForce(GameAnimForceObject* force)
{
    if (!m_pane)
        return;
    SetLoadingObject(true);
    m_pane->SetSelectedForce(force);
    // Unit and count are both set before the update, so the pane never refreshes with a new unit
    // and an old count.
    m_pane->SetSelectedCount(static_cast<int>(GetToolSelections().GetSelectedForces().size()));
    m_pane->UpdatePane();
    SetLoadingObject(false);
}

void FGForceViewDialog::FollowSelection()
{
    if (!m_pane || !IsContentShown())
        return;
    const auto& selected = GetToolSelections().GetSelectedForces();
    GameAnimForceObject* first = nullptr;
    if (!selected.empty())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(selected.front().get()))
            first = force->GetAnimForce();
    // A changed number matters too: otherwise a unit added to a selection
    // would leave the summary empty until the first unit changed.
    if (first != m_pane->GetSelectedForce() || static_cast<int>(selected.size()) != m_pane->GetSelectedCount())
        ShowForce(first);
}

void FGForceViewDialog::CreateContent()
{
    m_pane = new FGForceSummaryDlgPane(this);
    m_pane->CreateControls(kMargin, kMargin, this);
    m_pane->UpdatePane();
    LayOutAround(m_pane);
    m_pane->show();
    // A position saved by OnHide is used once, for an extra copy only, and then cleared.
    if (!IsMainDialog() && GetOwnPosition() != kNoPosition)
        SetPlacement(GetOwnPosition());
    SetOwnPosition(kNoPosition);
    // Cleared after the pane's first update, so code that restores the unit and tab must have read
    // them by then.
    m_rememberedForce = {};
    m_rememberedTab = -1;
    SetLoadingObject(false);
}

void FGForceViewDialog::RefreshContent()
{
    if (IsContentShown() && m_pane)
        m_pane->UpdatePane();
}

void FGForceViewDialog::OnHide(bool closing)
{
    if (!IsMainDialog())
        SetOwnPosition(pos());
    if (m_pane && m_pane->GetShownForce() != nullptr) {
        // Closing skips the unit but still keeps the tab. With no unit shown, neither is recorded.
        if (!closing)
            m_rememberedForce = m_pane->GetShownForce()->GetUnitLink();
        m_rememberedTab = m_pane->GetTabControl()->currentIndex();
    }
    // The QPointer only watches the pane, so this does not delete it.
    m_pane = nullptr;
}

void FGForceViewDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    QWidget* view = GetGameWindow() != nullptr ? GetGameWindow()->GetMapView() : nullptr;
    // The event queue takes ownership of the new event. Modifiers are dropped, so Ctrl+Left
    // reaches the map as plain Left, and the base class still gets the original key below.
    if (arrow && view != nullptr)
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    FGDataDialog::keyPressEvent(event);
}

FGForceSummaryDlgPane* FGForceViewDialog::GetPane() const
{
    return m_pane.data();
}
