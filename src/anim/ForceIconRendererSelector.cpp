/*
 * Passes unit drawing calls on to the renderer that matches the stored style, leaving the context,
 * snapshot and parameters untouched. The style belongs to one shared instance and holds until it
 * is set again, so a caller stores it before drawing. The draw methods look the renderer up anew
 * on each call, and a null answer turns the call into a no-op.
 */
#include "anim/ForceIconRendererSelector.h"

#include "anim/ForceIconRendererTraditional.h"

ForceIconRendererSelector& ForceIconRendererSelector::GetInstance()
{
    static ForceIconRendererSelector selector;
    return selector;
}

ForceIconRendererTraditional& ForceIconRendererSelector::GetTraditionalRenderer()
{
    // A renderer that already lives is preferred. The static below is constructed only when
    // control first reaches it, so returning here first avoids making a second one.
    if (ForceIconRendererTraditional* living = ForceIconRendererTraditional::GetInstancePointer())
        return *living;
    static ForceIconRendererTraditional renderer;
    return renderer;
}

// The caller must not delete the result. Style 0 gives the traditional renderer's address; style 2
// gives null without constructing that renderer, because only the chosen branch runs.
IForceIconRenderer* ForceIconRendererSelector::GetRenderer() const
{
    return m_style == 0 ? &GetTraditionalRenderer() : nullptr;
}

void ForceIconRendererSelector::DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                          const ForceIconDrawParams& params)
{
    // The pointer is fetched once, so the test and the call use the same renderer.
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawLarge(context, data, params);
}

void ForceIconRendererSelector::DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                           const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawNormal(context, data, params);
}

void ForceIconRendererSelector::DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                          const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawSmall(context, data, params);
}

void ForceIconRendererSelector::DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                         const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawTiny(context, data, params);
}

void ForceIconRendererSelector::DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context,
                                                        const GameAnimForceData& data,
                                                        const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawBoxFootprintOutline(context, data, params);
}

void ForceIconRendererSelector::DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context,
                                                            const GameAnimForceData& data,
                                                            const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawRoundedFootprintOutline(context, data, params);
}
