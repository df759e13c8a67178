/*
 * Shows the supply tab in a floating dialog and creates that tab only on showing, destroying it
 * again on hiding. A permanent holder widget keeps its place in the dialog's layout meanwhile.
 */
#include "shell/FGScenSupplyDialog.h"

#include "shell/FGSupplyTab.h"

#include <QVBoxLayout>

FGScenSupplyDialog::FGScenSupplyDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("supplyDialog"));
    setWindowTitle(QStringLiteral("Supply"));
    m_holder = new QWidget(this);
    auto* layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    LayOutTabWithClose(m_holder);
}

FGScenSupplyDialog::~FGScenSupplyDialog() = default;

void FGScenSupplyDialog::ShowDialog(bool followSelection)
{
    // Showing a dialog that is already up keeps its tab rather than adding a second one.
    if (m_tab == nullptr) {
        m_tab = FGSupplyTab::CreateInDialog(4, 4, m_document, m_holder);
        m_holder->layout()->addWidget(m_tab);
    }
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGScenSupplyDialog::Hide(bool destroyControls)
{
    FGFloatingDialog::Hide(destroyControls);
    // Qt takes a deleted child out of its parent and layout. Clearing the pointer makes the next
    // showing build a new tab, and a second Hide deletes null, which does nothing.
    delete m_tab;
    m_tab = nullptr;
}
