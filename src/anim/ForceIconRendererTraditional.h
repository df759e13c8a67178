#pragma once

#include "anim/IForceIconRenderer.h"

#include "mapview/Singleton.h"

#include "foundation/FPPoint.h"

struct ForceIconColours;
struct ForceIconUnitValues;

// The traditional look of units on the map: the bevelled GDI icons, and the
// footprint as an open yellow box. It draws nothing itself beyond handing the
// icon to the force icon set at the unit's view point. Interface thread only.
class ForceIconRendererTraditional final : public IForceIconRenderer,
                                           public Singleton<ForceIconRendererTraditional>
{
public:
    ForceIconRendererTraditional() = default;

    // Large icons are always the full form; normal and small icons of a
    // selected unit are the full and extended forms; tiny icons are one form.
    void DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                   const ForceIconDrawParams& params) override;
    void DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                    const ForceIconDrawParams& params) override;
    void DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                   const ForceIconDrawParams& params) override;
    void DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                  const ForceIconDrawParams& params) override;
    // The rounded style has no traditional form: it draws the box.
    void DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                     const ForceIconDrawParams& params) override;
    void DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                 const ForceIconDrawParams& params) override;
    // Yellow, whatever the unit.
    FPColor GetFootprintOutlineColour(const GameAnimForceData& data, bool highlighted) override;
    bool IsIconVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                       const ForceIconDrawParams& params, QSize halfSize) override;
    // The icon style's four colours and the command's two, never filtered.
    void GetIconColours(const GameAnimForceData& data, const ForceIconDrawParams& params,
                        ForceIconColours& colours) override;

    // What the icons show of the unit's snapshot.
    static ForceIconUnitValues ReadUnitValues(const GameAnimForceData& data);
    // The same with the unit's colour filter applied when the drawing asks
    // for it (the selected unit yellowed, old pictures darkened).
    static ForceIconUnitValues ReadUnitValues(const GameAnimForceData& data, const ForceIconDrawParams& params);
    static void ApplyColourFilter(const GameAnimForceData& data, ForceIconColours& colours);
    // Where the unit is drawn.
    static FPPoint<int32_t> GetDisplayLocation(const GameAnimForceData& data);
};
