#include "shell/FGScenPlanDialog.h"

#include "app/GameDocument.h"
#include "shell/FGScenPlanTab.h"

#include <QPushButton>
#include <QVBoxLayout>

FGScenPlanDialog::FGScenPlanDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("planDialog"));
    setWindowTitle(QStringLiteral("Player Plan"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tab = FGScenPlanTab::CreateInDialog(4, 4, document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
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
    if (code == kMinuteCode && IsShowing())
        m_tab->Refresh();
}
