/*
 * Shows the scenario tab in a floating dialog and keeps it current from two sources, the map's
 * selections and the document's minute notices. Notices are ignored while the dialog is hidden,
 * and the refresh on showing makes up for them.
 */
#include "shell/FGScenObjDialog.h"

#include "app/GameDocument.h"
#include "shell/FGScenarioTab.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"


FGScenObjDialog::FGScenObjDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("objectivesDialog"));
    setWindowTitle(QStringLiteral("Objectives"));
    m_tab = FGScenarioTab::CreateInDialog(4, 4, document, this);
    LayOutTabWithClose(m_tab);
    GetToolSelections().Attach(this);
    // The selections are observed even without a document; only the minute notices need one.
    if (m_document != nullptr)
        m_document->Attach(this);
}

FGScenObjDialog::~FGScenObjDialog()
{
    StopObserving();
}

void FGScenObjDialog::ShowDialog(bool followSelection)
{
    // Comes before adjustSize, so the dialog is fitted to the rows it is about to show.
    m_tab->RefreshDetails();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGScenObjDialog::Update(std::int32_t code, void*)
{
    if (!IsShowing())
        return;
    // A marker of an objective picked on the map selects its row; the
    // minute brings the points earned.
    if ((code == ToolSelections::kChangedCode && GetToolSelections().HasSelection(ToolSelectionKind::kObjectiveWayPoint)) ||
        code == kMinuteCode)
        m_tab->RefreshDetails();
}
