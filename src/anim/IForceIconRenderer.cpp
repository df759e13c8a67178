/*
 * Tests whether an icon around a map point can show in the view being painted; without a painter
 * nothing counts as visible.
 */
#include "anim/IForceIconRenderer.h"

#include "mapview/Win32ForceIcons.h"

#include "anim/Win32GameAnimRefreshContext.h"

#include <QPainter>

IForceIconRenderer::~IForceIconRenderer() = default;

bool IForceIconRenderer::IsViewRectVisible(Win32GameAnimRefreshContext& context, const FPPoint<int32_t>& location,
                                           QSize halfSize)
{
    QPainter* dc = context.GetDC();
    if (dc == nullptr)
        return false;
    const QPoint centre = context.MapToView(location);
    // QRect includes both corner points: a half width of 10 around x = 100 spans 90 to 110, which
    // is 21 pixels.
    const QRect rect(QPoint(centre.x() - halfSize.width(), centre.y() - halfSize.height()),
                     QPoint(centre.x() + halfSize.width(), centre.y() + halfSize.height()));
    return Win32ForceIcons::IsRectVisible(*dc, rect);
}
