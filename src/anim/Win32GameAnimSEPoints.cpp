/*
 * Draws a supply entry point by turning its map location into view pixels and passing that, with
 * its state, to the icon set from MapViewGlobals.
 */
#include "anim/Win32GameAnimSEPoints.h"

#include "anim/Win32GameAnimRefreshContext.h"

#include "mapview/MapViewGlobals.h"
#include "mapview/SupplyEntryPointIcons.h"

Win32GameAnimSEPoints::~Win32GameAnimSEPoints() = default;

void Win32GameAnimSEPoints::DrawEntryPoint(GameAnimRefreshContext& context, const EntryPoint& point)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    // A context of another type casts to null and draws nothing.
    if (view == nullptr || view->GetDC() == nullptr)
        return;
    MapViewGlobals::GetSupplyEntryPointIcons().DrawEntryPoint(*view->GetDC(), view->MapToView(point.location),
                                                             point.state);
}
