#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

class GameIcons;
class MaskedImageDC;
class QPainter;

// Draws pieces of an icon set's sheet for one drawing operation: made on the
// stack, it takes the sheet's shared drawing context and gives it back when
// it ends. Every drawing takes a rectangle of the sheet, the destination and
// the place of the rectangle's top-left corner there; a rectangle that does
// not lie wholly on the loaded sheet draws nothing. Made on any thread but
// the interface thread, it draws nothing at all.
class GameIconsDC
{
public:
    explicit GameIconsDC(GameIcons& icons);
    virtual ~GameIconsDC();

    GameIconsDC(const GameIconsDC&) = delete;
    GameIconsDC& operator=(const GameIconsDC&) = delete;

    // The sheet's opaque pixels in the destination's text colour and its
    // transparent ones in its background colour (SetStencilColours).
    void DrawStencil(const QRect& source, QPainter& dc, QPoint point);
    // The same stencil ANDed and ORed onto the destination.
    void AndStencil(const QRect& source, QPainter& dc, QPoint point);
    void PaintStencil(const QRect& source, QPainter& dc, QPoint point);
    // The sheet's pixels as they are, and its opaque pixels only.
    void DrawImage(const QRect& source, QPainter& dc, QPoint point);
    void DrawTransparent(const QRect& source, QPainter& dc, QPoint point);

    // The text and background colours the stencils take; without colours,
    // black text on white.
    void SetStencilColours(QPainter& dc, QColor text, QColor back);
    void SetStencilColours(QPainter& dc);
    static void FillRect(QPainter& dc, const QRect& rect, QColor colour);

    // False when made off the interface thread: nothing is drawn then.
    bool IsDrawing() const;

private:
    // Whether the rectangle lies wholly on the loaded sheet.
    bool IsOnSheet(const QRect& source) const;

    MaskedImageDC* dc_ = nullptr;
    GameIcons& icons_;
};
