#pragma once

#include "foundation/FPColor.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

class Win32GameAnimRefreshContext;
struct ForceIconDrawParams;
struct ForceIconUnitValues;

// What the traditional renderer does with a unit once its display values are
// read: the GDI icon at the unit's view point, and the footprint box around
// its map location. Interface thread only, inside the view's paint.
class ForceIconTraditionalDrawing
{
public:
    enum class IconForm
    {
        Large,
        Normal,
        Small,
        Tiny
    };

    // The outline colour of every footprint: yellow.
    static constexpr FPColor kOutlineColour = FPColor(0x0000FFFF);

    // The icon of the form from the view pixel of the location (the
    // context's draw offset included); a selected unit gets the fuller form
    // of the large and small icons.
    static void DrawIcon(Win32GameAnimRefreshContext& context, const ForceIconUnitValues& values,
                         const FPPoint<int32_t>& location, const ForceIconDrawParams& params, IconForm form);

    // The four corners of the footprint: rear and front of one side, then
    // front and rear of the other, the depth along the facing and the
    // frontage across it.
    static std::array<FPPoint<int32_t>, 4> GetFootprintCorners(const FPPoint<int32_t>& location,
                                                               std::int32_t frontage, std::int32_t depth,
                                                               CPodFloat facing);
    // The footprint as an open box (the rear side left out): a black line of
    // 3 pixels under a yellow one of 2, with the draw offset set aside.
    static void DrawBoxFootprint(Win32GameAnimRefreshContext& context, const FPPoint<int32_t>& location,
                                 std::int32_t frontage, std::int32_t depth, CPodFloat facing);
};
