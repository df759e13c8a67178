#pragma once

#include "foundation/FPColor.h"
#include "foundation/FPPoint.h"

#include <QSize>

class GameAnimForceData;
class Win32GameAnimRefreshContext;
struct ForceIconColours;
struct ForceIconDrawParams;

// How a unit is drawn on the map: its icon in four sizes and the outline of
// the ground it covers. The renderers are interchangeable (the view's icon
// style picks one) and each is a process-wide object. They are called on the
// interface thread while the view paints, with the animation manager's lock
// held, and read only the unit's display snapshot.
class IForceIconRenderer
{
public:
    virtual ~IForceIconRenderer();

    // The unit's icon centred on its display location.
    virtual void DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                           const ForceIconDrawParams& params) = 0;
    virtual void DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                            const ForceIconDrawParams& params) = 0;
    virtual void DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                           const ForceIconDrawParams& params) = 0;
    virtual void DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                          const ForceIconDrawParams& params) = 0;
    // The footprint: frontage across the facing, depth along it, around the location.
    virtual void DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                             const ForceIconDrawParams& params) = 0;
    virtual void DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                         const ForceIconDrawParams& params) = 0;
    virtual FPColor GetFootprintOutlineColour(const GameAnimForceData& data, bool highlighted) = 0;
    // Whether an icon of the given half size in pixels around the unit's view
    // point can show in the view being painted.
    virtual bool IsIconVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                               const ForceIconDrawParams& params, QSize halfSize) = 0;
    virtual void GetIconColours(const GameAnimForceData& data, const ForceIconDrawParams& params,
                                ForceIconColours& colours) = 0;

    // The culling test both renderers share: the rectangle of the half size
    // around the view pixel of the map point, against the painter's clip.
    // The half size is in pixels, so an icon whose centre lies just outside
    // the view but whose picture reaches into it is still drawn.
    static bool IsViewRectVisible(Win32GameAnimRefreshContext& context, const FPPoint<int32_t>& location,
                                  QSize halfSize);
};
