/*
 * Shows the plan tab in a floating dialog and refreshes it on showing and on minute notices while
 * it is up. The tab follows changes to the plan by itself.
 */
#include "shell/FGScenPlanDialog.h"

#include "app/GameDocument.h"
#include "shell/FGScenPlanTab.h"


FGScenPlanDialog::FGScenPlanDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("planDialog"));
    setWindowTitle(QStringLiteral("Player Plan"));
    m_tab = FGScenPlanTab::CreateInDialog(4, 4, document, this);
    LayOutTabWithClose(m_tab);
    if (m_document != nullptr)
        m_document->Attach(this);
}

FGScenPlanDialog::~FGScenPlanDialog()
{
    StopObserving();
}

void FGScenPlanDialog::ShowDialog(bool followSelection)
{
    m_tab->Refresh();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGScenPlanDialog::Update(std::int32_t code, void*)
{
    // A hidden dialog skips the work, since ShowDialog reads the plan again anyway.
    if (code == kMinuteCode && IsShowing())
        m_tab->Refresh();
}
