#include "shell/FGReinfDialog.h"

#include "shell/FGReinforcementTab.h"

#include <QPushButton>
#include <QVBoxLayout>

FGReinfDialog::FGReinfDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window)
{
    setObjectName(QStringLiteral("reinforcementDialog"));
    setWindowTitle(QStringLiteral("Reinforcements"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tab = FGReinforcementTab::CreateInDialog(4, 4, document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
}

FGReinfDialog::~FGReinfDialog() = default;

void FGReinfDialog::ShowDialog(bool followSelection)
{
    m_tab->Refresh();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}
