#pragma once

#include "foundation/FPColor.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRect>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class QPainter;
class QRectF;
class QTransform;

namespace D2D {

// The one anti-aliased drawing service of the map view: overlays, modern unit
// icons, animation lines and labels draw through it. It is bound to the
// painter of the paint in progress (BeginDraw .. EndDraw) and keeps what is
// worth keeping between paints: solid brushes by colour and opacity, images
// decoded once per id, and the bold text format of outlined labels.
// Interface thread only.
class D2DService
{
public:
    static constexpr const char* kTextFamily = "Verdana";
    static constexpr qreal kOutlineWidth = 0.2;

    static D2DService& GetInstance();

    D2DService(const D2DService&) = delete;
    D2DService& operator=(const D2DService&) = delete;

    // The part of the painter's surface the next paint draws into.
    void SetBindRect(int left, int top, int right, int bottom);
    QRect GetBindRect() const { return m_bindRect; }

    // Binds the service to the painter: anti-aliased shapes and text, clipped
    // to the binding rectangle. Throws D2DRuntimeException off the interface
    // thread or for a painter that is not painting.
    void BeginDraw(QPainter& dc);
    // Gives the painter back as it was; false when no paint was begun.
    bool EndDraw();
    // The painter of the paint in progress, else null.
    QPainter* GetRenderTarget() const { return m_target; }
    const QFont& GetTextFormat() const { return m_textFormat; }

    // The cached brush of the colour at the opacity (0..1), made on first request.
    const QBrush& GetSolidBrush(FPColor colour, float opacity);
    std::size_t GetBrushCount() const { return m_brushes.size(); }

    // Decodes the picture file once under the id: false, keeping the first
    // image, when the id is taken, and false, storing nothing, when the file
    // cannot be read.
    bool RegisterImage(const std::string& path, std::int32_t id);
    // The image of the id, or null.
    const QImage* GetImage(std::int32_t id) const;

    static QPainterPath CreateEllipseGeometry(const QRectF& ellipse);
    static QPainterPath CreateTransformedGeometry(const QPainterPath& source, const QTransform& transform);

    // The text in the service's bold face, its outline stroked with the
    // first brush and filled with the second, leading-aligned and centred
    // vertically in the rectangle, without wrapping.
    void DrawOutlinedText(const std::string& text, const QRectF& layout, const QBrush& outline, const QBrush& fill);

    // Lets go of the brushes and images, as a lost drawing surface does:
    // brushes are made again on request, images must be registered again.
    void ReleaseDeviceResources();

private:
    D2DService();
    ~D2DService() = default;

    QPainter* m_target = nullptr;
    QFont m_textFormat;
    QRect m_bindRect;
    std::map<std::int32_t, QImage> m_images;
    // By colour first, then opacity.
    std::map<std::pair<FPColor, float>, QBrush> m_brushes;
};

} // namespace D2D
