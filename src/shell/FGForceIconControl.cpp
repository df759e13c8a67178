/*
 * Shows the base that a link leads to and passes clicks on it to a handler. SetBase works out the
 * text once, while painting and clicking each resolve the link afresh instead of keeping an object
 * pointer. Painting also records where the text went, and mousePressEvent tests the click against
 * that rectangle.
 */
#include "shell/FGForceIconControl.h"

#include "anim/GameAnimForceObject.h"

#include <QMouseEvent>
#include <QPainter>

namespace
{
const char* const kNoBaseText = "- No Supplying Base -";
} // namespace

FGForceIconControl::FGForceIconControl(QWidget* parent) : QWidget(parent), m_text(kNoBaseText)
{
    // A virtual call in a constructor does not reach a derived class, so this is the size hint
    // given below even for a subclass that overrides it.
    setMinimumSize(sizeHint());
}

QSize FGForceIconControl::sizeHint() const
{
    return QSize(200, kIconHeight + 2);
}

void FGForceIconControl::SetBase(const GameAnimForceData::Link& base)
{
    m_base = base;
    const GameAnimForceObject* object = m_base.Resolve();
    if (object == nullptr) {
        m_text = kNoBaseText;
    } else {
        // The short name stands in when the long one is empty.
        const std::string& name = object->GetData().GetLongName().empty() ? object->GetData().GetShortName()
                                                                           : object->GetData().GetLongName();
        m_text = QString::fromStdString(name);
    }
    update();
}

void FGForceIconControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The text in the palette's colour: the page behind it is light.
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(ink);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const GameAnimForceObject* object = m_base.Resolve();
    if (object == nullptr) {
        // Centres the text on the symbol's height even when no symbol is drawn: a text 14 pixels
        // high starts at y 3.
        m_textRect = QRect(0, (kIconHeight - textHeight) / 2, metrics.horizontalAdvance(m_text), textHeight);
        painter.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter, m_text);
        return;
    }
    // The base's symbol: a framed box in its side's colour with the supply
    // mark, the name beside it.
    const QRect icon(0, 0, kIconWidth, kIconHeight);
    const FPColor colour = object->GetData().GetPrimaryColour();
    painter.fillRect(icon.adjusted(1, 1, -1, -1), QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue()));
    painter.setPen(Qt::black);
    // An outline reaches one pixel beyond its rectangle's size, so this one is a pixel smaller
    // than the fill and lands on the fill's outer edge.
    painter.drawRect(icon.adjusted(1, 1, -2, -2));
    painter.drawLine(icon.left() + 4, icon.bottom() - 5, icon.right() - 4, icon.bottom() - 5);
    painter.setPen(ink);
    m_textRect = QRect(kIconWidth + 2, (kIconHeight - textHeight) / 2, metrics.horizontalAdvance(m_text), textHeight);
    painter.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void FGForceIconControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // With no base to go to, a click does nothing, even on the text.
    if (event->button() != Qt::LeftButton || m_base.Resolve() == nullptr)
        return;
    const QPoint point = event->position().toPoint();
    const bool onIcon = point.x() >= 0 && point.x() <= kIconWidth && point.y() >= 0 && point.y() <= kIconHeight;
    // The text rectangle is empty until the first paint. The handler is tested because calling an
    // empty std::function throws.
    if ((onIcon || m_textRect.contains(point)) && m_onClick)
        m_onClick();
}
