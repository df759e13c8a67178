#include "anim/Win32GameAnimForce.h"

#include "anim/ForceIconRendererSelector.h"
#include "anim/ForceIconRendererTraditional.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "estab/EstabForce.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"

namespace {

// Rows: the establishment's size code; columns: the zoom level.
constexpr int kIconForms[9][9] = {
    {0, 3, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 0, 0, 4}, {0, 3, 0, 0, 0, 0, 0, 4, 2},
    {0, 3, 0, 0, 0, 0, 4, 2, 5}, {0, 3, 0, 0, 0, 4, 2, 5, 5}, {0, 3, 0, 0, 4, 2, 5, 5, 5},
    {0, 3, 0, 4, 2, 5, 5, 5, 0}, {0, 0, 4, 2, 5, 5, 5, 5, 5}, {0, 4, 1, 2, 5, 5, 5, 5, 5},
};

}  // namespace

Win32GameAnimForce::~Win32GameAnimForce()
{
    DetachFromUnit();
}

int Win32GameAnimForce::GetIconForm(int32_t sizeCode, int32_t zoom, bool autoscale, bool extended)
{
    int form = kFormNormal;
    if (sizeCode >= 0 && sizeCode < 9 && zoom >= 0 && zoom < 9)
        form = kIconForms[sizeCode][zoom];
    if (!autoscale) {
        if (form == kFormSmall || form == kFormTiny || form == kFormNone)
            form = kFormNormal;
        else if (form == kFormSmallExtended)
            form = kFormLargeExtended;
    }
    if (!extended) {
        if (form == kFormLargeExtended)
            form = kFormNormal;
        else if (form == kFormSmallExtended)
            form = kFormSmall;
    }
    return form;
}

void Win32GameAnimForce::DrawSymbol(GameAnimRefreshContext& context, int /*flags*/, int /*style*/, bool colourFilter)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (view == nullptr)
        return;
    const FPMapViewOptions* options = context.GetOptions();
    ForceIconDrawParams params;
    params.viewOptions = options;
    params.colourFilter = colourFilter ? 1 : 0;
    params.position = GetDisplayLocation();
    params.selected = IsSelected() ? 1 : 0;
    ForceIconRendererSelector& selector = ForceIconRendererSelector::GetInstance();
    selector.SetStyle(options != nullptr ? options->GetIconStyle() : 0);
    const EstabForce* estab = GetData().GetEstab();
    const int form = GetIconForm(estab != nullptr ? estab->GetSize() : 0, options != nullptr ? options->GetZoomLevel() : 0,
                                 options == nullptr || options->IsAutoscaleIcons(),
                                 options != nullptr && options->IsExtendedIconInfo());
    if (IsSelected())
        DrawFootprintOutline(*view, params);
    switch (form) {
    case kFormNormal:
        selector.DrawNormal(*view, GetData(), params);
        break;
    case kFormSmall:
        selector.DrawSmall(*view, GetData(), params);
        break;
    case kFormTiny:
        selector.DrawTiny(*view, GetData(), params);
        break;
    case kFormLargeExtended:
        params.extended = 1;
        selector.DrawLarge(*view, GetData(), params);
        break;
    case kFormSmallExtended:
        params.extended = 1;
        selector.DrawSmall(*view, GetData(), params);
        break;
    default:
        break;
    }
}

void Win32GameAnimForce::DrawMarker(GameAnimRefreshContext& context)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (view == nullptr || view->GetDC() == nullptr)
        return;
    const QPoint point = view->MapToView(GetDisplayLocation());
    Win32ForceIcons::DrawIconOutline(*view->GetDC(), point);
}

void Win32GameAnimForce::DrawAtModelLocation(GameAnimRefreshContext& context, bool selected)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (view == nullptr || view->GetDC() == nullptr)
        return;
    // A destroyed unit's leg was put at the model's own location when it fell.
    const QPoint point = view->MapToView(GetDisplayLocation());
    MapViewGlobals::GetForceIcons().DrawLocationMarker(*view->GetDC(), point,
                                                       ForceIconRendererTraditional::ReadUnitValues(GetData()),
                                                       selected);
}

void Win32GameAnimForce::DrawFootprintOutline(Win32GameAnimRefreshContext& context, const ForceIconDrawParams& params)
{
    const FPMapViewOptions* options = context.GetOptions();
    const int32_t style = options != nullptr ? options->GetFootprintStyle() : 0;
    ForceIconRendererSelector& selector = ForceIconRendererSelector::GetInstance();
    if (style == 0 || style == 1)
        selector.DrawBoxFootprintOutline(context, GetData(), params);
    else if (style == 2 || style == 3)
        selector.DrawRoundedFootprintOutline(context, GetData(), params);
}

GameAnimForceObject* CreateGameAnimForce(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                                         const ScenSide* playerSide)
{
    return new Win32GameAnimForce(unit, manager, stateLock, playerSide);
}
