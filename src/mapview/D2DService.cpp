/*
 * Lends a painter to the map view's anti-aliased drawing and caches brushes and images between
 * paints. SetBindRect comes before BeginDraw, which saves the painter's state and applies the
 * clip; EndDraw restores that state and must run while the painter still exists, since the service
 * holds a plain pointer to it. The brush and image caches do not depend on a paint being open.
 */
#include "mapview/D2DService.h"

#include "mapview/D2DRuntimeException.h"
#include "mapview/InterfaceThread.h"
#include "mapview/OutlinedTextRenderer.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>

namespace D2D {

D2DService& D2DService::GetInstance()
{
    static D2DService service;
    return service;
}

D2DService::D2DService()
{
    m_textFormat.setFamily(QString::fromLatin1(kTextFamily));
    m_textFormat.setStyleHint(QFont::SansSerif);
    m_textFormat.setBold(true);
    // One unit high: callers scale the painter to the size they want.
    m_textFormat.setPointSizeF(1.0);
}

void D2DService::SetBindRect(int left, int top, int right, int bottom)
{
    // QRect's second corner is inclusive while right and bottom are exclusive: (0, 0, 100, 50)
    // covers 100 x 50 pixels. An empty rectangle becomes invalid, and BeginDraw then sets no clip.
    m_bindRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void D2DService::BeginDraw(QPainter& dc)
{
    if (!InterfaceThread::IsCurrent())
        throw D2DRuntimeException("Drawing outside the interface thread");
    if (!dc.isActive())
        throw D2DRuntimeException("Could not create DC render target");
    // A paint left open is closed first, so that its painter gets the restore matching its save.
    if (m_target != nullptr)
        EndDraw();
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setRenderHint(QPainter::TextAntialiasing, true);
    if (m_bindRect.isValid())
        dc.setClipRect(m_bindRect, Qt::IntersectClip);
    m_target = &dc;
}

bool D2DService::EndDraw()
{
    if (m_target == nullptr)
        return false;
    m_target->restore();
    m_target = nullptr;
    return true;
}

const QBrush& D2DService::GetSolidBrush(FPColor colour, float opacity)
{
    // The key holds the opacity before clamping, so 1.0 and 1.5 make two entries that look alike.
    // References into the map stay valid as brushes are added.
    const auto key = std::make_pair(colour, opacity);
    auto found = m_brushes.find(key);
    if (found == m_brushes.end()) {
        QColor solid(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
        solid.setAlphaF(std::clamp(opacity, 0.0f, 1.0f));
        found = m_brushes.emplace(key, QBrush(solid)).first;
    }
    return found->second;
}

bool D2DService::RegisterImage(const std::string& path, std::int32_t id)
{
    if (m_images.count(id) != 0)
        return false;
    QImage image;
    if (path.empty() || !image.load(QString::fromStdString(path)))
        return false;
    m_images.emplace(id, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return true;
}

const QImage* D2DService::GetImage(std::int32_t id) const
{
    const auto found = m_images.find(id);
    return found == m_images.end() ? nullptr : &found->second;
}

QPainterPath D2DService::CreateEllipseGeometry(const QRectF& ellipse)
{
    QPainterPath path;
    path.addEllipse(ellipse);
    return path;
}

QPainterPath D2DService::CreateTransformedGeometry(const QPainterPath& source, const QTransform& transform)
{
    return transform.map(source);
}

void D2DService::DrawOutlinedText(const std::string& text, const QRectF& layout, const QBrush& outline,
                                  const QBrush& fill)
{
    if (m_target == nullptr)
        return;
    OutlinedTextRenderer renderer(*m_target, outline, fill);
    renderer.DrawText(QString::fromStdString(text), m_textFormat, layout);
}

// Brush references and image pointers handed out earlier dangle after this. The text format and
// the painter in use are kept.
void D2DService::ReleaseDeviceResources()
{
    m_images.clear();
    m_brushes.clear();
}

} // namespace D2D
