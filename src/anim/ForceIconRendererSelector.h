#pragma once

#include <cstdint>

class ForceIconRendererTraditional;
class GameAnimForceData;
class IForceIconRenderer;
class Win32GameAnimRefreshContext;
struct ForceIconDrawParams;

// Picks the force icon renderer by the view's "Force Icon Style", which the
// unit drawing stores before each call: 0 the traditional renderer. The
// modern styles (1 and 2) have no renderer yet and, like any other value,
// draw nothing. Interface thread only.
class ForceIconRendererSelector
{
public:
    static ForceIconRendererSelector& GetInstance();

    void SetStyle(std::int32_t style) { m_style = style; }
    std::int32_t GetStyle() const { return m_style; }
    // The renderer of the stored style, or null.
    IForceIconRenderer* GetRenderer() const;

    void DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                   const ForceIconDrawParams& params);
    void DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                    const ForceIconDrawParams& params);
    void DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                   const ForceIconDrawParams& params);
    void DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                  const ForceIconDrawParams& params);
    void DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                 const ForceIconDrawParams& params);
    void DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                     const ForceIconDrawParams& params);

    // The traditional renderer, made on first use and kept until exit.
    static ForceIconRendererTraditional& GetTraditionalRenderer();

private:
    ForceIconRendererSelector() = default;
    std::int32_t m_style = 0;
};
