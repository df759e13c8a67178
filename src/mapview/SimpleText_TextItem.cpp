/*
 * Measures and draws one text item; Measure and Draw share TextFlags and the same left inset, so
 * that the height reported fits what is painted. A picture that is absent or reports itself null
 * counts as none. The painter's font and pen are changed only between save and restore, so one
 * item's settings don't reach the next.
 */
#include "mapview/SimpleText_TextItem.h"

#include "mapview/BetterBitmap.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>

namespace
{
QColor TextItemColour(std::int64_t bgr)
{
    // Red is the lowest byte: 0x8080FF gives red 255, green 128 and blue 128.
    const auto value = static_cast<std::uint32_t>(bgr);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
} // namespace

SimpleText_TextItem::SimpleText_TextItem(const QFont* font, std::int64_t colour, std::string text, int alignment,
                                         const BetterBitmap* picture)
    : m_font(font), m_colour(colour), m_text(std::move(text)), m_alignment(alignment), m_picture(picture)
{
}

int SimpleText_TextItem::TextFlags() const
{
    int flags = Qt::TextWordWrap | Qt::AlignTop;
    if (m_alignment == kCentred)
        flags |= Qt::AlignHCenter;
    else if (m_alignment == kRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    return flags;
}

int SimpleText_TextItem::Measure(QPainter& dc, int width) const
{
    QRect area(0, 0, width, 0);
    const bool picture = m_picture != nullptr && !m_picture->IsNull();
    // Text beside a picture gets the rest of the width: a picture 30 wide in a width of 200 moves
    // the left edge to 32 and leaves 168.
    if (picture && m_alignment != kCentred)
        area.setLeft(area.left() + m_picture->Width() + 2);
    int textHeight = 0;
    if (!m_text.empty()) {
        dc.save();
        if (m_font != nullptr)
            dc.setFont(*m_font);
        // An empty rectangle height lets the text take what it needs.
        const QRect measured =
            dc.boundingRect(QRect(area.left(), 0, std::max(1, area.width()), 100000), TextFlags(),
                            QString::fromStdString(m_text));
        textHeight = measured.height();
        dc.restore();
    }
    // The picture and the text start at the same top, so the taller one sets the height.
    return std::max(textHeight, picture ? m_picture->Height() : 0);
}

void SimpleText_TextItem::Draw(QPainter& dc, int width, int x, int y) const
{
    QRect area(x, y, width, 100000);
    if (m_picture != nullptr && !m_picture->IsNull()) {
        if (m_alignment == kCentred) {
            BlitBitmap(dc, *m_picture, x + (width - m_picture->Width()) / 2, y);
        } else {
            BlitBitmap(dc, *m_picture, x, y);
            area.setLeft(area.left() + m_picture->Width() + 2);
        }
    }
    if (m_text.empty())
        return;
    dc.save();
    if (m_font != nullptr)
        dc.setFont(*m_font);
    if (m_colour != kKeepColour)
        dc.setPen(TextItemColour(m_colour));
    dc.drawText(area, TextFlags(), QString::fromStdString(m_text));
    dc.restore();
}
