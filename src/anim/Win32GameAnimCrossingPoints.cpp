/*
 * Draws one crossing point by turning its map location into view pixels and handing it, with its
 * class, half-built state and selection, to the shared icon set.
 */
#include "anim/Win32GameAnimCrossingPoints.h"

#include "anim/Win32GameAnimRefreshContext.h"

#include "mapview/MapViewGlobals.h"
#include "mapview/Win32CrossingPointIcons.h"

Win32GameAnimCrossingPoints::~Win32GameAnimCrossingPoints() = default;

void Win32GameAnimCrossingPoints::DrawCrossingPoint(GameAnimRefreshContext& context, const Crossing& crossing)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    // A context of another kind, or one without a painter, draws nothing.
    if (view == nullptr || view->GetDC() == nullptr)
        return;
    MapViewGlobals::GetCrossingPointIcons().DrawCrossingPoint(*view->GetDC(), view->MapToView(crossing.location),
                                                             crossing.crossingClass, crossing.halfBuilt,
                                                             IsSelected());
}
