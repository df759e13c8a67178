#include "shell/FGGameToolBar.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "scenario/ScenSide.h"

#include <QPushButton>

FGGameToolBar::FGGameToolBar(GameDocument& document, std::function<void(std::int32_t)> command, QWidget* parent)
    : QWidget(parent), m_document(document), m_command(std::move(command))
{
    setObjectName(QStringLiteral("gameToolBar"));
    const auto button = [this](std::int32_t id, const char* caption, const QRect& place) {
        auto* made = new QPushButton(QString::fromLatin1(caption), this);
        made->setObjectName(QStringLiteral("control%1").arg(id));
        made->setGeometry(place);
        made->setFocusPolicy(Qt::NoFocus);
        connect(made, &QPushButton::clicked, this, [this, id] { ReceiveNotification(kButtonCode, id); });
        return made;
    };
    m_menu = button(kMenuId, "Menu", QRect(1, 1, 36, 24));
    m_surrender = button(kSurrenderId, "Surrender", QRect(38, 1, 51, 24));
    m_minimise = button(kMinimiseId, "Min", QRect(90, 1, 36, 24));
    m_menu->setToolTip(QStringLiteral("The game menu: resume, save, load, options, leave or quit"));
    m_minimise->setToolTip(QStringLiteral("Minimise the game's window"));
    // The game, the local side and its surrender record tell of changes.
    m_document.Attach(this);
    if (ScenSide* side = m_document.GetSide())
        side->Attach(this);
    RefreshSurrender();
}

FGGameToolBar::~FGGameToolBar()
{
    StopObserving();
}

bool FGGameToolBar::ReceiveNotification(std::int32_t code, std::int32_t controlId)
{
    if (code != kButtonCode || controlId == 1 || controlId == 2)
        return false;
    if (m_command)
        m_command(controlId);
    return true;
}

void FGGameToolBar::RefreshSurrender()
{
    const GameEventThread* thread = m_document.GetEventThread();
    // The run state tells of the end without the state lock.
    const bool over = thread != nullptr ? thread->GetRunState().gameOver : m_document.IsGameOver();
    const bool halted = m_document.IsConnectionLost();
    if (over) {
        m_surrender->setEnabled(true);
        m_surrender->setText(QStringLiteral("AAR"));
        m_surrender->setToolTip(QStringLiteral("The end-of-game report"));
    } else if (halted) {
        m_surrender->setEnabled(false);
        m_surrender->setToolTip(QStringLiteral("The connection to the other player is lost"));
    } else {
        m_surrender->setEnabled(true);
        const bool offered = m_document.IsSurrenderOffered();
        m_surrender->setText(offered ? QStringLiteral("Accept\n\rSurrender") : QStringLiteral("Surrender"));
        m_surrender->setToolTip(offered ? QStringLiteral("The enemy offers its surrender: accept it")
                                        : QStringLiteral("Offer your side's surrender"));
    }
}

void FGGameToolBar::Update(std::int32_t code, void*)
{
    if (code == kGameOverReportCode || code == kHaltedCode || code == kSurrenderStateCode)
        RefreshSurrender();
}
