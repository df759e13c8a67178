/*
 * Composes the briefing as one plain text and shows it in a read-only edit. Refresh copies the
 * game's values into a Source through ReadSource, and BuildText then works from that copy alone,
 * so the text is put together and the widget filled after the state lock is released. The two
 * factories only place and size the tab; the text stays empty until Refresh or RefreshWith is
 * called.
 */
#include "shell/FGBriefingTab.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <mutex>

FGBriefingTab::FGBriefingTab(GameDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("briefingTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("control%1").arg(kTextId));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(m_text);
}

FGBriefingTab* FGBriefingTab::CreateInPane(GameDocument* document, QWidget* pane)
{
    auto* tab = new FGBriefingTab(document, pane);
    tab->move(4, 4);
    tab->m_text->setMinimumSize(210, 369);
    tab->adjustSize();
    return tab;
}

FGBriefingTab* FGBriefingTab::CreateInDialog(int x, int y, int width, int height, GameDocument* document,
                                             QWidget* dialog)
{
    auto* tab = new FGBriefingTab(document, dialog);
    tab->move(x, y);
    tab->m_text->setMinimumSize(width, height);
    tab->adjustSize();
    return tab;
}

std::string FGBriefingTab::BuildText(const Source& source)
{
    std::string text = "Scenario Settings:\n\n";
    // The delay is described only when it has both a length and an effect: a period of no minutes,
    // or a factor of exactly 1, gives the "no modification" sentence. A raw factor of half kOne
    // reads as "from 50% to 100%".
    if (source.delayPeriod.GetMinutes() > 0 && source.delayFactor != CPodFloat(1)) {
        // The whole per cent, worked out in 64 bits from the fixed-point
        // factor (toward zero, as the integer part of a product).
        const std::int64_t percent = std::int64_t{source.delayFactor.GetRaw()} * 100 / CPodFloat::kOne;
        std::string period;
        source.delayPeriod.GetClockText(period);
        text += "Initial orders delay will gravitate from " + std::to_string(percent) + "% to 100% during the first " +
                period + ".\n\n";
    } else {
        text += "No initial orders delay modification.\n\n";
    }
    if (source.hasSide) {
        text += source.sideName + " briefing:\n\n";
        if (!source.sideBriefing.empty())
            text += source.sideBriefing + "\n\n";
    }
    text += "Scenario briefing:\n\n" + source.scenarioBriefing;
    return text;
}

FGBriefingTab::Source FGBriefingTab::ReadSource(GameDocument& document)
{
    Source source;
    // Starts out owning nothing and takes the state lock only when there is an event thread. It is
    // then held until the return, so side and scenario come from the same moment of the game. The
    // mutex is not recursive, so the caller must not hold it already.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    // Without a side the Source keeps its defaults: the factor of 1 yields the "no modification"
    // sentence, and hasSide leaves out the side's section.
    if (const ScenSide* side = document.GetSide()) {
        source.hasSide = true;
        source.sideName = side->GetName();
        source.sideBriefing = side->GetBriefing();
        source.delayFactor = side->GetStartFactorValue();
        source.delayPeriod = side->GetStartFactorRamp();
    }
    if (const ScenScenario* scenario = document.GetScenario())
        source.scenarioBriefing = scenario->GetBriefing();
    return source;
}

void FGBriefingTab::Refresh()
{
    RefreshWith(m_document != nullptr ? ReadSource(*m_document) : Source());
}

void FGBriefingTab::RefreshWith(const Source& source)
{
    m_text->setPlainText(QString::fromStdString(BuildText(source)));
}
