/*
 * Hosts the tools tab above a Close button and ties the tab's life to the dialog's showing.
 * ShowDialog makes the tab if there is none, and Hide or the destructor detaches and deletes it,
 * so GetTab is null while the dialog is hidden. The dialog's size is fixed at construction from
 * the tab's constants, before a tab exists.
 */
#include "shell/FGToolsPaletteDialog.h"

#include "shell/FGPaletteDialogPlace.h"
#include "shell/FGToolsTab.h"

#include <QPushButton>

FGToolsPaletteDialog::FGToolsPaletteDialog(FGGameWindow* gameWindow)
    : FGFloatingDialog(kDialogType, kPositionKey, gameWindow), m_savedPlacement(FGPaletteDialogPlace::Read(kPositionKey))
{
    setObjectName(QStringLiteral("toolsDialog"));
    setWindowTitle(QStringLiteral("Tools"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
    // The tab lies at (2, 4); the button under its right end.
    const QSize button = close->sizeHint();
    const int tabLeft = 2;
    const int tabTop = 4;
    close->setGeometry(tabLeft + FGToolsTab::kWidth - button.width(), tabTop + FGToolsTab::kHeight + 8,
                       button.width(), button.height());
    setFixedSize(FGToolsTab::kWidth + 4, tabTop + FGToolsTab::kHeight + 8 + button.height() + 4);
}

FGToolsPaletteDialog::~FGToolsPaletteDialog()
{
    DeleteControls();
}

void FGToolsPaletteDialog::DeleteControls()
{
    // Safe to repeat: after the first call the pointer is null and nothing happens.
    if (m_tab != nullptr)
        m_tab->Detach();
    delete m_tab;
    m_tab = nullptr;
}

void FGToolsPaletteDialog::ShowDialog(bool followSelection)
{
    if (m_tab == nullptr) {
        m_tab = new FGToolsTab();
        // Create takes 4 from x, which puts the tab at the (2, 4) the constructor laid out for.
        m_tab->Create(QPoint(6, 4), this);
    }
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGToolsPaletteDialog::Hide(bool destroyControls)
{
    // The tab goes whatever destroyControls says.
    FGFloatingDialog::Hide(destroyControls);
    DeleteControls();
}
