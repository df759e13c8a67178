/*
 * Carries a crossing's ID between the map, the pane and the next time the dialog is shown. The
 * pane lives from CreateContent to OnHide; OnHide may save its crossing, and the next pane picks
 * that up in CreateControls.
 */
#include "shell/FGCrossingPointViewDialog.h"

#include "app/GameDocument.h"
#include "shell/FGCrossingPointDlgPane.h"
#include "tools/ToolSelections.h"

FGCrossingPointViewDialog::FGCrossingPointViewDialog(FGGameWindow* window, GameDocument* document)
    : FGDataDialog(kDialogType, kPositionKey, window, document), m_gameDocument(document)
{
    setObjectName(QStringLiteral("crossingDialog"));
    setWindowTitle(QStringLiteral("Crossing Data"));
}

FGCrossingPointViewDialog::~FGCrossingPointViewDialog() = default;

std::int32_t FGCrossingPointViewDialog::GetShownCrossing() const
{
    return m_pane ? m_pane->GetShownCrossing() : 0;
}

void FGCrossingPointViewDialog::ShowCrossing(std::int32_t crossingID)
{
    if (!m_pane)
        return;
    // The flag has to surround the refresh, because the pane turns to the requested crossing only
    // while it is set.
    SetLoadingObject(true);
    m_pane->SetRequestedCrossing(crossingID);
    m_pane->Refresh();
    SetLoadingObject(false);
}

void FGCrossingPointViewDialog::FollowSelection()
{
    if (!m_pane || !IsContentShown())
        return;
    const std::int32_t selected = GetToolSelections().GetSelectedCrossingPoint();
    // Only a crossing picked on the map changes what is shown: selecting a
    // unit leaves the crossing up.
    if (selected != 0 && selected != m_pane->GetShownCrossing())
        ShowCrossing(selected);
}

void FGCrossingPointViewDialog::CreateContent()
{
    m_pane = new FGCrossingPointDlgPane(m_gameDocument, this);
    m_pane->CreateControls(kMargin, kMargin, this);
    m_pane->Refresh();
    LayOutAround(m_pane);
    m_pane->show();
    // Only an extra copy returns to the place OnHide stored for it; kNoPosition means nothing was
    // stored.
    if (!IsMainDialog() && GetOwnPosition() != kNoPosition)
        SetPlacement(GetOwnPosition());
    SetOwnPosition(kNoPosition);
    // Cleared only after the pane has taken it over. Left set, it would keep the pane from turning
    // to crossings requested later.
    m_remembered = 0;
    SetLoadingObject(false);
}

void FGCrossingPointViewDialog::RefreshContent()
{
    if (IsContentShown() && m_pane)
        m_pane->Refresh();
}

void FGCrossingPointViewDialog::OnHide(bool closing)
{
    if (!IsMainDialog())
        SetOwnPosition(pos());
    // On closing nothing is saved, and CreateContent has already cleared the old value, so the
    // next pane starts from the map's selection.
    if (m_pane && m_pane->GetShownCrossing() != 0 && !closing)
        m_remembered = m_pane->GetShownCrossing();
    // The pane is deleted later, not at once, so the pointer is cleared here to stop further calls
    // from reaching it.
    m_pane = nullptr;
}

FGCrossingPointDlgPane* FGCrossingPointViewDialog::GetPane() const
{
    return m_pane.data();
}
