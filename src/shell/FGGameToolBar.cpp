#include "shell/FGGameToolBar.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "scenario/ScenSide.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace
{
// Room either side of a text beyond what the style keeps for the frame.
constexpr int kGameToolBarTextRoom = 4;
// Between the buttons and at the bar's ends.
constexpr int kGameToolBarGap = 1;
} // namespace

FGGameToolBar::FGGameToolBar(GameDocument& document, std::function<void(std::int32_t)> command, QWidget* parent)
    : QWidget(parent), m_document(document), m_command(std::move(command))
{
    setObjectName(QStringLiteral("gameToolBar"));
    const auto button = [this](std::int32_t id, const char* caption) {
        auto* made = new QPushButton(QString::fromLatin1(caption), this);
        made->setObjectName(QStringLiteral("control%1").arg(id));
        made->setFocusPolicy(Qt::NoFocus);
        connect(made, &QPushButton::clicked, this, [this, id] { ReceiveNotification(kButtonCode, id); });
        return made;
    };
    m_menu = button(kMenuId, "Menu");
    m_surrender = button(kSurrenderId, kSurrenderText);
    m_minimise = button(kMinimiseId, "Min");
    LayOutButtons();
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
        m_surrender->setText(QString::fromLatin1(kReportText));
        m_surrender->setToolTip(QStringLiteral("The end-of-game report"));
    } else if (halted) {
        m_surrender->setEnabled(false);
        m_surrender->setToolTip(QStringLiteral("The connection to the other player is lost"));
    } else {
        m_surrender->setEnabled(true);
        const bool offered = m_document.IsSurrenderOffered();
        m_surrender->setText(QString::fromLatin1(offered ? kAcceptSurrenderText : kSurrenderText));
        m_surrender->setToolTip(offered ? QStringLiteral("The enemy offers its surrender: accept it")
                                        : QStringLiteral("Offer your side's surrender"));
    }
}

void FGGameToolBar::Update(std::int32_t code, void*)
{
    if (code == kGameOverReportCode || code == kHaltedCode || code == kSurrenderStateCode)
        RefreshSurrender();
}

QSize FGGameToolBar::ButtonSizeFor(const QPushButton& button, const QStringList& texts) const
{
    // What the style takes of a button for its frame and margins.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 200, 100);
    const QSize frame = option.rect.size() - button.style()->subElementRect(QStyle::SE_PushButtonContents, &option,
                                                                            &button).size();
    // The bar's font, which its buttons take (they may not have heard of a
    // change yet when the bar lays them out).
    const QFontMetrics metrics(font());
    QSize text;
    for (const QString& shown : texts) {
        const QStringList lines = shown.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            text.setWidth(std::max(text.width(), metrics.horizontalAdvance(line)));
        text.setHeight(std::max(text.height(), metrics.size(0, shown).height()));
    }
    return QSize(text.width() + frame.width() + 2 * kGameToolBarTextRoom,
                 std::max(kButtonHeight, text.height() + frame.height()));
}

void FGGameToolBar::LayOutButtons()
{
    // Each button as wide as the longest text it shows, whatever the font,
    // and all as high as the tallest (the offer to accept takes two lines).
    const QSize menu = ButtonSizeFor(*m_menu, {m_menu->text()});
    const QSize surrender = ButtonSizeFor(
        *m_surrender, {QString::fromLatin1(kSurrenderText), QString::fromLatin1(kAcceptSurrenderText),
                       QString::fromLatin1(kReportText)});
    const QSize minimise = ButtonSizeFor(*m_minimise, {m_minimise->text()});
    const int height = std::max({menu.height(), surrender.height(), minimise.height()});
    int x = kGameToolBarGap;
    for (const auto& [button, size] :
         {std::pair{m_menu, menu}, std::pair{m_surrender, surrender}, std::pair{m_minimise, minimise}}) {
        button->setGeometry(x, 1, size.width(), height);
        x += size.width() + kGameToolBarGap;
    }
    updateGeometry();
}

QSize FGGameToolBar::sizeHint() const
{
    return QSize(m_minimise->geometry().right() + 1 + kGameToolBarGap, m_minimise->height() + 2);
}

void FGGameToolBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The bar's font is set after it is made: the buttons follow it.
    if (event->type() == QEvent::FontChange && m_minimise != nullptr)
        LayOutButtons();
}
