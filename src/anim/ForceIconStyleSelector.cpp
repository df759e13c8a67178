/*
 * Routes each drawing call to the renderer of the stored style. The draw methods ask GetRenderer
 * anew on every call and keep no pointer, so the style has to be stored before the call it is
 * meant for. GetRenderer in turn takes the renderer from one of two static getters, which prefer
 * an instance that already lives over making their own.
 */
#include "anim/ForceIconStyleSelector.h"

#include "anim/ForceIconRendererModern.h"
#include "anim/ForceIconRendererTraditional.h"

ForceIconStyleSelector& GetForceIconStyleSelector()
{
    static ForceIconStyleSelector selector;
    return selector;
}

ForceIconRendererTraditional& ForceIconStyleSelector::GetTraditionalRenderer()
{
    // The static below is constructed only when control first gets past this test, so an instance
    // made elsewhere beforehand is the one used.
    if (ForceIconRendererTraditional* living = ForceIconRendererTraditional::GetInstancePointer())
        return *living;
    static ForceIconRendererTraditional renderer;
    return renderer;
}

ForceIconRendererModern& ForceIconStyleSelector::GetModernRenderer()
{
    if (ForceIconRendererModern* living = ForceIconRendererModern::GetInstancePointer())
        return *living;
    static ForceIconRendererModern renderer;
    return renderer;
}

IForceIconRenderer* ForceIconStyleSelector::GetRenderer() const
{
    switch (m_style) {
    case 0:
        return &GetTraditionalRenderer();
    case 1:
    case 2: {
        ForceIconRendererModern& modern = GetModernRenderer();
        // Styles 1 and 2 share this one object, so the set is made right on every request. A
        // pointer kept from a request under style 1 draws as style 2 once the renderer has been
        // requested under style 2.
        modern.SetSymbolSet(m_style);
        return &modern;
    }
    default:
        // Callers have to test for null, as each draw method here does; a style such as 3 or -1
        // then simply leaves the unit undrawn.
        return nullptr;
    }
}

void ForceIconStyleSelector::DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                       const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawLarge(context, data, params);
}

void ForceIconStyleSelector::DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                        const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawNormal(context, data, params);
}

void ForceIconStyleSelector::DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                       const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawSmall(context, data, params);
}

void ForceIconStyleSelector::DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                      const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawTiny(context, data, params);
}

void ForceIconStyleSelector::DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context,
                                                     const GameAnimForceData& data,
                                                     const ForceIconDrawParams& params)
{
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawBoxFootprintOutline(context, data, params);
}

void ForceIconStyleSelector::DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context,
                                                         const GameAnimForceData& data,
                                                         const ForceIconDrawParams& params)
{
    // Forwarded as asked, whatever the style: the choice of what a rounded outline looks like is
    // left to the renderer.
    if (IForceIconRenderer* renderer = GetRenderer())
        renderer->DrawRoundedFootprintOutline(context, data, params);
}
