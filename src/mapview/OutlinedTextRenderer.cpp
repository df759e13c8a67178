/*
 * Turns text into a glyph path and paints it twice, stroke first and fill second. DrawText works
 * out the baseline from the font's metrics and hands the run to DrawGlyphRun. Neither sets a
 * render hint, so antialiasing is left to the caller.
 */
#include "mapview/OutlinedTextRenderer.h"

#include "mapview/D2DService.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <utility>

namespace D2D {

OutlinedTextRenderer::OutlinedTextRenderer(QPainter& target, QBrush outline, QBrush fill)
    : m_target(target), m_outline(std::move(outline)), m_fill(std::move(fill))
{
}

void OutlinedTextRenderer::DrawGlyphRun(const QPointF& baselineOrigin, const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return;
    QPainterPath glyphs;
    glyphs.addText(baselineOrigin, font, text);
    m_target.save();
    m_target.strokePath(glyphs, QPen(m_outline, D2DService::kOutlineWidth));
    m_target.fillPath(glyphs, m_fill);
    m_target.restore();
}

void OutlinedTextRenderer::DrawText(const QString& text, const QFont& font, const QRectF& layout)
{
    const QFontMetricsF metrics(font);
    // Paragraph centred: the line's box in the middle of the rectangle.
    const qreal top = layout.top() + (layout.height() - metrics.height()) / 2;
    DrawGlyphRun(QPointF(layout.left(), top + metrics.ascent()), text, font);
}

} // namespace D2D
