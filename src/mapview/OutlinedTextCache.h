#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <string>
#include <unordered_map>

class QFont;
class QPainter;
class QRectF;

namespace D2D {

// Outlined text (OutlinedTextRenderer::DrawText with solid colours) kept as
// pictures, so that a name drawn again at every repaint costs two image
// blends instead of laying it out, stroking and filling its glyph outlines
// each time (that was most of a frame with names).
//
// A picture holds two layers, the stroked outline and the fill over it, each
// drawn alone onto a clear image and laid one after the other over the view
// at the layout's corner. The fill blends every pixel exactly as the fill
// drawn straight onto the view does; the thin outline, which the renderer
// blends segment by segment where segments meet, may differ there by a
// level or two of a colour channel. A name drawn from its kept picture is
// the same pixels wherever and whenever it is drawn.
//
// The pictures serve a painter on a 32-bit image with no transform, the
// whole opacity and plain blending, at a whole-pixel corner; anything else
// is drawn straight by the renderer. One cache per thread: the painting
// thread keeps its own.
class OutlinedTextCache
{
public:
    // The most pictures kept; past it the cache starts again.
    static constexpr std::size_t kMaxPictures = 4096;

    // Draws what OutlinedTextRenderer(target, outline, fill).DrawText(text,
    // font, layout) draws, antialiased, from the kept picture where the
    // painter takes one.
    static void DrawText(QPainter& target, const QString& text, const QFont& font, const QRectF& layout,
                         const QColor& outline, const QColor& fill);

    // The calling thread's cache.
    static OutlinedTextCache& ForThisThread();
    std::size_t GetPictureCount() const { return m_pictures.size(); }
    // Pictures made since the cache was made (a name drawn again makes none).
    std::size_t GetMadeCount() const { return m_made; }
    void Clear() { m_pictures.clear(); }

    // Whether a painter takes the kept pictures (see above).
    static bool TakesPictures(const QPainter& target);

private:
    struct Picture
    {
        QImage outline;
        QImage fill;
        // The pictures' corner from the layout's corner.
        QPoint offset;
    };
    const Picture& Find(const QString& text, const QFont& font, const QRectF& layout, const QColor& outline,
                        const QColor& fill);

    std::unordered_map<std::string, Picture> m_pictures;
    std::size_t m_made = 0;
};

} // namespace D2D
