/*
 * Builds the order-of-battle tab when the dialog is shown and deletes it on hiding, while the
 * holder and its layout are made once and stay.
 */
#include "shell/FGOrbatDialog.h"

#include "shell/FGForceTreeTab.h"
#include "shell/FGGameWindow.h"

#include <QVBoxLayout>

FGOrbatDialog::FGOrbatDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("orbatDialog"));
    setWindowTitle(QStringLiteral("Order of Battle"));
    m_holder = new QWidget(this);
    auto* layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    LayOutTabWithClose(m_holder);
}

FGOrbatDialog::~FGOrbatDialog() = default;

void FGOrbatDialog::ShowDialog(bool followSelection)
{
    // A second showing without a hide in between keeps the present tab.
    if (m_tab == nullptr) {
        m_tab = FGForceTreeTab::CreateInDialog(4, 4, m_document, m_holder, GetGameWindow());
        m_holder->layout()->addWidget(m_tab);
        m_tab->ShowUnitCount();
    }
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGOrbatDialog::Hide(bool destroyControls)
{
    FGFloatingDialog::Hide(destroyControls);
    // Qt takes a deleted widget out of its layout, so only the pointer needs clearing for the next
    // showing.
    delete m_tab;
    m_tab = nullptr;
}
