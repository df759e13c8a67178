#pragma once

#include <QBrush>

class QFont;
class QPainter;
class QPointF;
class QRectF;
class QString;

namespace D2D {

// Draws text as glyph outlines: each run's outline is stroked thinly with the
// outline brush and then filled with the fill brush over the inner half of
// the stroke, so labels stay legible on any ground. Lives for one text.
class OutlinedTextRenderer
{
public:
    OutlinedTextRenderer(QPainter& target, QBrush outline, QBrush fill);

    // One run of text on its baseline at the origin.
    void DrawGlyphRun(const QPointF& baselineOrigin, const QString& text, const QFont& font);
    // The text leading-aligned and centred vertically in the rectangle, on one line.
    void DrawText(const QString& text, const QFont& font, const QRectF& layout);

private:
    QPainter& m_target;
    QBrush m_outline;
    QBrush m_fill;
};

} // namespace D2D
