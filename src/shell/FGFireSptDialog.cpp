/*
 * Builds the tab when the dialog is shown and deletes it when it is hidden, inside a holder widget
 * that stays as long as the dialog.
 */
#include "shell/FGFireSptDialog.h"

#include "shell/FGArtyTab.h"

#include <QVBoxLayout>

FGFireSptDialog::FGFireSptDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("fireSupportDialog"));
    setWindowTitle(QStringLiteral("Fire Support"));
    m_holder = new QWidget(this);
    auto* layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    LayOutTabWithClose(m_holder);
}

FGFireSptDialog::~FGFireSptDialog() = default;

void FGFireSptDialog::ShowDialog(bool followSelection)
{
    // Showing a dialog that is already up keeps its tab. The tab must be in the layout before the
    // base runs, because the base places the dialog by its size hint.
    if (m_tab == nullptr) {
        m_tab = FGArtyTab::CreateInDialog(4, 4, m_document, m_holder);
        m_holder->layout()->addWidget(m_tab);
        m_tab->FollowSelection();
        m_tab->RefreshSelectedUnit();
    }
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGFireSptDialog::Hide(bool destroyControls)
{
    FGFloatingDialog::Hide(destroyControls);
    delete m_tab;
    m_tab = nullptr;
}
