/*
 * Holds the briefing tab in a floating dialog sized from the dialog's font, and refreshes the tab
 * before the dialog is fitted and shown.
 */
#include "shell/FGScenBriefDialog.h"

#include "shell/FGBriefingTab.h"

#include <QFontMetrics>

FGScenBriefDialog::FGScenBriefDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window)
{
    setObjectName(QStringLiteral("briefingDialog"));
    setWindowTitle(QStringLiteral("Briefing"));
    // Room for 60 characters on each of 25 lines.
    const QFontMetrics metrics(font());
    // If an x is 7 pixels wide, 60 of them take 420, and the extra 16 makes 436.
    const int width = metrics.horizontalAdvance(QString(60, QLatin1Char('x'))) + 16;
    const int height = metrics.lineSpacing() * 25 + 12;
    m_tab = FGBriefingTab::CreateInDialog(4, 4, width, height, document, this);
    LayOutTabWithClose(m_tab);
}

FGScenBriefDialog::~FGScenBriefDialog() = default;

void FGScenBriefDialog::ShowDialog(bool followSelection)
{
    m_tab->Refresh();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}
