/*
 * Draws a unit's icon and its footprint by two independent paths. The icon's location is turned
 * into a view pixel here and passed to the shared icon set with the painter. The footprint stays
 * in map coordinates: its corners are worked out around the location and handed to the context as
 * lines.
 */
#include "anim/ForceIconTraditionalDrawing.h"

#include "anim/GameAnimRefreshContext.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"

#include "foundation/FPMath.h"
#include "foundation/FPPolarCoord.h"

#include <QPainter>

void ForceIconTraditionalDrawing::DrawIcon(Win32GameAnimRefreshContext& context, const ForceIconUnitValues& values,
                                           const FPPoint<int32_t>& location, const ForceIconDrawParams& params,
                                           IconForm form)
{
    QPainter* dc = context.GetDC();
    // Without a painter there is nothing to draw on, and the icon set takes it by reference.
    if (dc == nullptr)
        return;
    const QPoint point = context.MapToView(location);
    Win32ForceIcons& icons = MapViewGlobals::GetForceIcons();
    switch (form) {
    case IconForm::Large:
        icons.DrawFullIcon(*dc, point, values, params);
        break;
    case IconForm::Normal:
        // A selected unit gets the same full icon here as in the Large form.
        if (params.IsSelected())
            icons.DrawFullIcon(*dc, point, values, params);
        else
            icons.DrawIcon(*dc, point, values, params);
        break;
    case IconForm::Small:
        if (params.IsSelected())
            icons.DrawSmallIconExtended(*dc, point, values, params);
        else
            icons.DrawSmallIcon(*dc, point, values, params);
        break;
    case IconForm::Tiny:
        icons.DrawTinyIcon(*dc, point, values, params);
        break;
    }
}

std::array<FPPoint<int32_t>, 4> ForceIconTraditionalDrawing::GetFootprintCorners(const FPPoint<int32_t>& location,
                                                                                std::int32_t frontage,
                                                                                std::int32_t depth, CPodFloat facing)
{
    // The halves are whole numbers, so an odd size loses one: a depth of 25 reaches 12 either way,
    // 24 in all.
    const FPPoint<int32_t> along(FPPolarCoord<int32_t>(facing, depth / 2));
    // A quarter turn from the facing gives the direction of the frontage.
    const FPPoint<int32_t> across(FPPolarCoord<int32_t>(facing + FPPi / 2, frontage / 2));
    const auto corner = [&](int alongSign, int acrossSign) {
        return FPPoint<int32_t>(location.x + alongSign * along.x + acrossSign * across.x,
                                location.y + alongSign * along.y + acrossSign * across.y);
    };
    // The order decides which side stays open: the lines run rear to front, across the front, then
    // front to rear, and nothing joins the last corner to the first.
    return {corner(-1, 1), corner(1, 1), corner(1, -1), corner(-1, -1)};
}

void ForceIconTraditionalDrawing::DrawBoxFootprint(Win32GameAnimRefreshContext& context,
                                                   const FPPoint<int32_t>& location, std::int32_t frontage,
                                                   std::int32_t depth, CPodFloat facing)
{
    GameAnimPackedPoints points;
    for (const FPPoint<int32_t>& corner : GetFootprintCorners(location, frontage, depth, facing))
        points.push_back(GameAnimPackedPoint::Make(corner.x, corner.y, false));
    int offsetX = 0;
    int offsetY = 0;
    // Read before the shift below, which cancels it: an offset of (6, -4) is met by (-6, 4). The
    // shift object has to outlive both DrawLines calls.
    context.GetDrawOffset(offsetX, offsetY);
    // The footprint lies in map metres: the icon's shift must not move it.
    GameAnimSetDrawOffset unshifted(context, -offsetX, -offsetY);
    // The wider black line goes first so that it shows as an edge; drawn second it would cover the
    // yellow.
    context.DrawLines(points, FPColor(0), 3);
    context.DrawLines(points, kOutlineColour, 2);
}
