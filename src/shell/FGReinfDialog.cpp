/*
 * Wraps one reinforcement tab, parented to the dialog, in a floating window.
 */
#include "shell/FGReinfDialog.h"

#include "shell/FGReinforcementTab.h"


FGReinfDialog::FGReinfDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window)
{
    setObjectName(QStringLiteral("reinforcementDialog"));
    setWindowTitle(QStringLiteral("Reinforcements"));
    m_tab = FGReinforcementTab::CreateInDialog(4, 4, document, this);
    LayOutTabWithClose(m_tab);
}

FGReinfDialog::~FGReinfDialog() = default;

void FGReinfDialog::ShowDialog(bool followSelection)
{
    // Each showing reads the schedule again before the window appears; an unchanged schedule
    // leaves the rows alone.
    m_tab->Refresh();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}
