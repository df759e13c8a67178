#pragma once

#include <cstdint>

class ForceIconRendererModern;
class ForceIconRendererTraditional;
class GameAnimForceData;
class IForceIconRenderer;
class Win32GameAnimRefreshContext;
struct ForceIconDrawParams;

// Turns the view's "Force Icon Style", which the unit drawing stores before
// each call, into the renderer that draws in it and forwards the drawing:
// 0 "Traditional" the traditional renderer; 1 "NATO (APP-6)" and 2 "2525C"
// the one modern renderer, its symbol set made the style's on every request,
// so a change of style shows at the next drawing without another renderer.
// Any other style draws nothing. Interface thread only.
class ForceIconStyleSelector
{
public:
    void SetStyle(std::int32_t style) { m_style = style; }
    std::int32_t GetStyle() const { return m_style; }
    // The renderer of the stored style (the modern one set to its symbol
    // set), or null for a style outside 0 to 2. Style 0 leaves the modern
    // renderer untouched.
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

    // The two renderers, each made on first use and kept until exit.
    static ForceIconRendererTraditional& GetTraditionalRenderer();
    static ForceIconRendererModern& GetModernRenderer();

private:
    friend ForceIconStyleSelector& GetForceIconStyleSelector();
    ForceIconStyleSelector() = default;
    std::int32_t m_style = 0;
};

// The one selector, made on first use with style 0.
ForceIconStyleSelector& GetForceIconStyleSelector();
