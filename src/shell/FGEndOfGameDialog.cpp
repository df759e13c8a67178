#include "shell/FGEndOfGameDialog.h"

#include "anim/sound/Win32InterfaceSound.h"
#include "frontend/KXButtonControl.h"
#include "frontend/KXStaticTextWidget.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

FGEndOfGameDialog::FGEndOfGameDialog(const Report& report, QWidget* parent) : KXWidgetDialog(kResourceID, parent)
{
    SetCaption("End of Game");
    auto* layout = new QVBoxLayout(GetWindow());
    QLabel* heading = AddText(kHeading, report.heading).GetWidget();
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    QLabel* result = AddText(kResult, report.result).GetWidget();
    QFont big = result->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    result->setFont(big);
    result->setAlignment(Qt::AlignCenter);
    layout->addWidget(result);
    QLabel* points = AddText(kVictoryPoints, VictoryPointsText(report.victoryPoints)).GetWidget();
    points->setAlignment(Qt::AlignCenter);
    layout->addWidget(points);
    QLabel* message = AddText(kMessage, report.message, true).GetWidget();
    layout->addWidget(message);
    // A scenario without a closing message or commander shows none.
    message->setVisible(!report.message.empty());
    heading->setVisible(report.heading.find_first_not_of(" \n") != std::string::npos);
    auto* details = new QHBoxLayout();
    details->addWidget(AddText(kLosses, report.losses, true).GetWidget(), 1);
    QLabel* summary = AddText(kSummary, report.summary, true).GetWidget();
    summary->setVisible(!report.summary.empty());
    details->addWidget(summary, 1);
    layout->addLayout(details);
    auto* buttons = new QHBoxLayout();
    // The stamp comes down left of the buttons, on a place kept empty for
    // it, so that it hides none of the report's lines.
    m_stampPlace = new QWidget(GetWindow());
    buttons->addWidget(m_stampPlace, 0, Qt::AlignBottom);
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kCancelButton, "View Map").GetWidget());
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    layout->addLayout(buttons);
    GetWindow()->setMinimumWidth(420);

    // The stamp: the result in red capitals in a frame, translucent, at the
    // bottom left of the report, hidden until its moment.
    m_stamp = new QLabel(QString::fromStdString(report.result).section(':', -1).trimmed().toUpper(), GetWindow());
    m_stamp->setObjectName("stamp");
    // Stamped over the report, it must not take the clicks meant for the buttons under it.
    m_stamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont stampFont = m_stamp->font();
    stampFont.setPointSize(stampFont.pointSize() + 8);
    stampFont.setBold(true);
    m_stamp->setFont(stampFont);
    m_stamp->setStyleSheet("color: rgba(190, 20, 20, 200); border: 3px solid rgba(190, 20, 20, 200);"
                           " padding: 4px; background: transparent;");
    m_stamp->adjustSize();
    m_stamp->hide();
    m_stampPlace->setFixedSize(m_stamp->size());
    StartTimer(kStampTimer, kStampDelayMs);
}

FGEndOfGameDialog::~FGEndOfGameDialog() = default;

std::string FGEndOfGameDialog::VictoryPointsText(std::int32_t points)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d victory point%s", points, points == 1 ? "" : "s");
    return text;
}

void FGEndOfGameDialog::StartTimer(std::int32_t id, std::int32_t milliseconds)
{
    if (m_timer == nullptr) {
        // A child of the window: it goes, and stops, with the dialog.
        m_timer = new QTimer(GetWindow());
        QObject::connect(m_timer, &QTimer::timeout, GetWindow(), [this] { OnTimer(m_timerID); });
        QObject::connect(GetWindow(), &QDialog::finished, m_timer, &QTimer::stop);
    }
    m_timerID = id;
    m_timer->start(milliseconds);
}

void FGEndOfGameDialog::OnTimer(std::int32_t id)
{
    if (id != kStampTimer || m_stampCount > 0)
        return;
    m_timer->stop();
    ++m_stampCount;
    Win32InterfaceSound::Play(Win32InterfaceSound::kStamp);
    m_stamp->move(m_stampPlace->pos());
    m_stamp->raise();
    m_stamp->show();
}

bool FGEndOfGameDialog::Run()
{
    return !DoModal();
}
