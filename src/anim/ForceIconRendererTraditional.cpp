/*
 * Draws units in the traditional look by turning a snapshot into plain values and handing them,
 * with a map location, to the shared traditional drawing functions. The icon methods follow one
 * path: read the values, filter their colours if the parameters ask for it, find the display
 * location, then draw in the form for that size. Footprints skip the values and take their
 * measures straight from the snapshot. The methods here keep nothing between calls, so a change in
 * the snapshot shows at the next draw.
 */
#include "anim/ForceIconRendererTraditional.h"

#include "anim/ForceIconTraditionalDrawing.h"
#include "anim/GameAnimForceData.h"
#include "anim/GameAnimForceObject.h"
#include "mapview/ForceIconDrawParams.h"

#include "mapview/ForceIconColours.h"
#include "mapview/ForceIconUnitValues.h"

#include "scenario/ScenSide.h"

// Icons, footprints and the visibility test all take their position from here, which keeps them
// together while a unit moves.
FPPoint<int32_t> ForceIconRendererTraditional::GetDisplayLocation(const GameAnimForceData& data)
{
    // A unit with an animation object glides along its leg; a bare snapshot
    // stands where it was copied.
    if (const auto* object = dynamic_cast<const GameAnimForceObject*>(data.GetOwner()))
        return object->GetDisplayLocation();
    // Reached both when the owner is null and when it is an object of another type, since the cast
    // gives null in either case.
    return data.GetLocation();
}

// Gives the colours as the snapshot holds them; the overload with drawing parameters builds on
// this one and adds the filter.
ForceIconUnitValues ForceIconRendererTraditional::ReadUnitValues(const GameAnimForceData& data)
{
    ForceIconUnitValues values;
    const EstabForceIcon& icon = data.GetIcon();
    // The braces fill the colours by position: the icon's colours 0 to 3, then primary and
    // secondary. Reordering either side would swap colours without a compile error where the types
    // agree.
    values.colours = {icon.GetColour(0), icon.GetColour(1), icon.GetColour(2), icon.GetColour(3),
                      data.GetPrimaryColour(), data.GetSecondaryColour()};
    values.icon = icon;
    values.shortName = data.GetShortName();
    values.longName = data.GetLongName();
    // A unit without a side counts as allied. The null test must come first, as it guards the call
    // after it.
    values.allied = data.GetSide() == nullptr || data.GetSide()->IsAllied();
    values.isRealUnit = data.IsRealUnit();
    values.routStatus = data.GetRoutStatus();
    values.strength = data.GetStrength();
    values.deployment = data.GetDeployment();
    values.facing = data.GetFacing();
    values.morale = data.GetMorale();
    values.cohesion = data.GetCohesion();
    values.fatigue = data.GetFatigue();
    values.ammoLevel = data.GetAmmoLevel();
    values.basicsLevel = data.GetBasicsLevel();
    values.fuelLevel = data.GetFuelLevel();
    values.infoQuality = data.GetInfoQuality();
    values.bridges = data.GetBridges();
    values.recentActivity = data.GetRecentActivity();
    values.missionTaskType = data.GetMissionTaskType();
    values.hasPendingOrders = data.HasPendingOrders();
    values.combatPowerClass = data.GetCombatPowerClass();
    values.capacityFlag = data.GetCapacityFlag();
    values.artyAmmoLevel = data.GetArtyAmmoLevel();
    values.supplyState = data.GetSupplyState();
    values.currentActionType = data.GetCurrentActionType();
    return values;
}

ForceIconUnitValues ForceIconRendererTraditional::ReadUnitValues(const GameAnimForceData& data,
                                                                 const ForceIconDrawParams& params)
{
    ForceIconUnitValues values = ReadUnitValues(data);
    // A filter value of 0 keeps the raw colours. Only the copy in the values is changed, so the
    // snapshot keeps its own colours for the next call.
    if (params.colourFilter != 0)
        ApplyColourFilter(data, values.colours);
    return values;
}

// Changes the caller's colours in place. When the snapshot reports no filter, they stay as they
// were and the local filter is never applied.
void ForceIconRendererTraditional::ApplyColourFilter(const GameAnimForceData& data, ForceIconColours& colours)
{
    GameAnimForceData::ColourFilter filter;
    if (!data.GetColourFilter(filter))
        return;
    // The list holds pointers so that the loop writes to the caller's fields rather than to
    // copies. A colour added to the structure is filtered only if it is listed here too.
    for (FPColor* colour : {&colours.fill, &colours.light, &colours.dark, &colours.name, &colours.primary,
                            &colours.secondary})
        *colour = filter.Apply(*colour);
}

// The parameters serve twice: they decide the filtering of the values and then go on to the
// drawing itself. The other three sizes differ only in the form they pass.
void ForceIconRendererTraditional::DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                             const ForceIconDrawParams& params)
{
    ForceIconTraditionalDrawing::DrawIcon(context, ReadUnitValues(data, params), GetDisplayLocation(data), params,
                                          ForceIconTraditionalDrawing::IconForm::Large);
}

void ForceIconRendererTraditional::DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                              const ForceIconDrawParams& params)
{
    ForceIconTraditionalDrawing::DrawIcon(context, ReadUnitValues(data, params), GetDisplayLocation(data), params,
                                          ForceIconTraditionalDrawing::IconForm::Normal);
}

void ForceIconRendererTraditional::DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                             const ForceIconDrawParams& params)
{
    ForceIconTraditionalDrawing::DrawIcon(context, ReadUnitValues(data, params), GetDisplayLocation(data), params,
                                          ForceIconTraditionalDrawing::IconForm::Small);
}

void ForceIconRendererTraditional::DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                            const ForceIconDrawParams& params)
{
    ForceIconTraditionalDrawing::DrawIcon(context, ReadUnitValues(data, params), GetDisplayLocation(data), params,
                                          ForceIconTraditionalDrawing::IconForm::Tiny);
}

// This look has no rounded shape, so both footprint requests give the same box.
void ForceIconRendererTraditional::DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context,
                                                               const GameAnimForceData& data,
                                                               const ForceIconDrawParams& params)
{
    DrawBoxFootprintOutline(context, data, params);
}

// The drawing parameters are ignored, so neither the colour filter nor any other drawing option
// alters this outline.
void ForceIconRendererTraditional::DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context,
                                                           const GameAnimForceData& data, const ForceIconDrawParams&)
{
    ForceIconTraditionalDrawing::DrawBoxFootprint(context, GetDisplayLocation(data), data.GetFrontage(),
                                                  data.GetDepth(), data.GetFacing());
}

// One fixed colour serves for either side, highlighted or not.
FPColor ForceIconRendererTraditional::GetFootprintOutlineColour(const GameAnimForceData&, bool)
{
    return ForceIconTraditionalDrawing::kOutlineColour;
}

// Tests the place where the icon would be drawn, not the snapshot's stored location, so a gliding
// unit is judged by its current position.
bool ForceIconRendererTraditional::IsIconVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                                 const ForceIconDrawParams&, QSize halfSize)
{
    return IsViewRectVisible(context, GetDisplayLocation(data), halfSize);
}

// Replaces the whole output with the colours the icon methods would use for the same parameters,
// at the cost of reading all the unit's values.
void ForceIconRendererTraditional::GetIconColours(const GameAnimForceData& data, const ForceIconDrawParams& params,
                                                  ForceIconColours& colours)
{
    colours = ReadUnitValues(data, params).colours;
}
