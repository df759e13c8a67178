#include "shell/FGMsgLogDialog.h"

#include "shell/FGGameWindow.h"
#include "shell/FGMessageTab.h"

#include <algorithm>

#include <QPushButton>
#include <QVBoxLayout>

FGMsgLogDialog::FGMsgLogDialog(GameDocument& document, FGGameWindow* gameWindow)
    : FGFloatingDialog(kDialogType, kPositionKey, gameWindow)
{
    setObjectName("messageLog");
    setWindowTitle("Message Log");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tab = new FGMessageTab(document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("control1");
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Closing is the dialog's OK: the game window closes it in its lists.
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
    resize(480, 200);
}

FGMsgLogDialog::~FGMsgLogDialog() = default;

QPoint FGMsgLogDialog::DefaultPlacement() const
{
    const QWidget* anchor = parentWidget();
    if (anchor == nullptr)
        return FGFloatingDialog::DefaultPlacement();
    const int top = std::max(8, anchor->height() - FGGameWindow::kBarHeight - height() - 8);
    return anchor->mapToGlobal(QPoint(8, top));
}
