/*
 * Draws outlined text from stored images when the painter, colours and position allow it, and
 * through OutlinedTextRenderer otherwise. DrawText makes that choice, asks the thread's cache for
 * the picture and draws its outline layer and then its fill. Find looks the picture up under a key
 * of text, font, colours and layout height, and renders it on a miss. The pictures hold no view
 * position, so one picture serves the same name at different places.
 */
#include "mapview/OutlinedTextCache.h"

#include "mapview/D2DService.h"
#include "mapview/OutlinedTextRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <cmath>
#include <functional>

namespace D2D {

namespace {

// The glyphs' outlines as OutlinedTextRenderer::DrawText lays them in the
// layout rectangle (the same arithmetic).
QPainterPath OutlinedTextGlyphs(const QString& text, const QFont& font, const QRectF& layout)
{
    // Must stay in step with OutlinedTextRenderer::DrawText, or a name would shift between its
    // kept picture and the direct drawing.
    const QFontMetricsF metrics(font);
    const qreal top = layout.top() + (layout.height() - metrics.height()) / 2;
    QPainterPath glyphs;
    glyphs.addText(QPointF(layout.left(), top + metrics.ascent()), font, text);
    return glyphs;
}

bool IsWholePixel(qreal value)
{
    // The bound keeps DrawText's casts to int in range. It also turns away infinity, which equals
    // its own floor, while NaN fails the first test.
    return std::floor(value) == value && std::abs(value) < (1 << 24);
}

} // namespace

OutlinedTextCache& OutlinedTextCache::ForThisThread()
{
    thread_local OutlinedTextCache cache;
    return cache;
}

bool OutlinedTextCache::TakesPictures(const QPainter& target)
{
    const QPaintDevice* device = target.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return false;
    const auto* image = static_cast<const QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    return image->devicePixelRatio() == 1.0 && target.worldTransform().isIdentity() && target.opacity() == 1.0 &&
           target.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void OutlinedTextCache::DrawText(QPainter& target, const QString& text, const QFont& font, const QRectF& layout,
                                 const QColor& outline, const QColor& fill)
{
    if (text.isEmpty())
        return;
    if (!TakesPictures(target) || !IsWholePixel(layout.left()) || !IsWholePixel(layout.top()) ||
        outline.alpha() != 255 || fill.alpha() != 255) {
        target.save();
        target.setRenderHint(QPainter::Antialiasing, true);
        OutlinedTextRenderer(target, QBrush(outline), QBrush(fill)).DrawText(text, font, layout);
        target.restore();
        return;
    }
    const Picture& picture = ForThisThread().Find(text, font, layout, outline, fill);
    if (picture.outline.isNull())
        return;
    // With the layout's corner at 100 and an offset of -3, the picture starts at 97, which leaves
    // room for the stroke outside the layout.
    const QPoint corner = QPoint(static_cast<int>(layout.left()), static_cast<int>(layout.top())) + picture.offset;
    target.drawImage(corner, picture.outline);
    target.drawImage(corner, picture.fill);
}

const OutlinedTextCache::Picture& OutlinedTextCache::Find(const QString& text, const QFont& font, const QRectF& layout,
                                                          const QColor& outline, const QColor& fill)
{
    // The width is left out because the text starts at the left edge on one line, so only the
    // height moves the glyphs. The separators keep the text and the font from running together.
    std::string key = text.toStdString();
    key += '\x1f';
    key += font.key().toStdString();
    key += '\x1f';
    key += std::to_string(outline.rgba()) + ',' + std::to_string(fill.rgba()) + ',' + std::to_string(layout.height());
    const auto found = m_pictures.find(key);
    if (found != m_pictures.end())
        return found->second;
    // Clearing ends the references that earlier calls returned, so a caller must be done with its
    // picture before the next Find.
    if (m_pictures.size() >= kMaxPictures)
        m_pictures.clear();

    // Laid at the picture's own corner first, to find how far the glyphs and
    // their stroke reach; then again, placed in the picture.
    const QRectF local(0, 0, layout.width(), layout.height());
    const qreal reach = D2DService::kOutlineWidth + 2;
    const QRect bounds =
        OutlinedTextGlyphs(text, font, local).controlPointRect().adjusted(-reach, -reach, reach, reach).toAlignedRect();
    Picture picture;
    picture.offset = bounds.topLeft();
    if (!bounds.isEmpty()) {
        // Shifting by the bounds' corner brings the glyphs inside the image: bounds that start at
        // -3 lay them 3 pixels further along.
        const QPainterPath glyphs = OutlinedTextGlyphs(text, font, local.translated(-bounds.left(), -bounds.top()));
        const auto layer = [&bounds](const std::function<void(QPainter&)>& draw) {
            QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            draw(painter);
            return image;
        };
        picture.outline = layer([&](QPainter& painter) {
            painter.strokePath(glyphs, QPen(QBrush(outline), D2DService::kOutlineWidth));
        });
        picture.fill = layer([&](QPainter& painter) { painter.fillPath(glyphs, QBrush(fill)); });
    }
    ++m_made;
    return m_pictures.emplace(std::move(key), std::move(picture)).first->second;
}

} // namespace D2D
