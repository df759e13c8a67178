#include "shell/FGScenBriefDialog.h"

#include "shell/FGBriefingTab.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>

FGScenBriefDialog::FGScenBriefDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window)
{
    setObjectName(QStringLiteral("briefingDialog"));
    setWindowTitle(QStringLiteral("Briefing"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Room for 60 characters on each of 25 lines.
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(QString(60, QLatin1Char('x'))) + 16;
    const int height = metrics.lineSpacing() * 25 + 12;
    m_tab = FGBriefingTab::CreateInDialog(4, 4, width, height, document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
}

FGScenBriefDialog::~FGScenBriefDialog() = default;

void FGScenBriefDialog::ShowDialog(bool followSelection)
{
    m_tab->Refresh();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}
