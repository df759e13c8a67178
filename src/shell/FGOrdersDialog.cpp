/*
 * Makes the Close button and the window's fixed size once, leaving room for the orders tab, which
 * comes with a showing and goes with a hide or the destructor. CreateControls keeps a tab that
 * exists, and DeleteControls accepts having none.
 */
#include "shell/FGOrdersDialog.h"

#include "shell/FGOrdersTab.h"
#include "shell/FGPaletteDialogPlace.h"

#include <QPushButton>

FGOrdersDialog::FGOrdersDialog(FGGameWindow* gameWindow)
    : FGFloatingDialog(kDialogType, kPositionKey, gameWindow), m_savedPlacement(FGPaletteDialogPlace::Read(kPositionKey))
{
    setObjectName(QStringLiteral("ordersDialog"));
    setWindowTitle(QStringLiteral("Orders"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
    m_close = close;
    const QSize button = close->sizeHint();
    const int tabRight = kMargin + FGOrdersTab::kWidth;
    const int tabBottom = kMargin + FGOrdersTab::kHeight;
    // The button's right edge lines up with the tab's. For a tab of W by H and a margin of 4, the
    // button's top is at H + 8 and the window is W + 8 wide and H + 12 plus the button's height
    // tall.
    close->setGeometry(tabRight - button.width(), tabBottom + kMargin, button.width(), button.height());
    setFixedSize(tabRight + kMargin, tabBottom + kMargin + button.height() + kMargin);
}

FGOrdersDialog::~FGOrdersDialog()
{
    DeleteControls();
}

void FGOrdersDialog::CreateControls()
{
    if (m_tab != nullptr)
        return;
    m_tab = new FGOrdersTab();
    m_tab->CreateControls(QPoint(kMargin, kMargin), this);
}

void FGOrdersDialog::DeleteControls()
{
    delete m_tab;
    m_tab = nullptr;
}

void FGOrdersDialog::ShowDialog(bool followSelection)
{
    CreateControls();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGOrdersDialog::Hide(bool destroyControls)
{
    FGFloatingDialog::Hide(destroyControls);
    DeleteControls();
}
