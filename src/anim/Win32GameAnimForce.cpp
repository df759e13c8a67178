/*
 * Draws a unit on the map view: icon, name, footprint, range rings and markers. DrawSymbol gathers
 * the view's options into one set of parameters, chooses an icon form from the unit's size and the
 * zoom, and then works in a fixed order: footprint outline, name label, icon. Outline and icon go
 * through the style selector, while the label is only handed to the context for later. The tiles,
 * rings and markers are drawn by separate calls that do not depend on DrawSymbol having run.
 */
#include "anim/Win32GameAnimForce.h"

#include "anim/FootprintTileSet.h"
#include "anim/ForceIconForms.h"
#include "anim/ForceIconStyleSelector.h"
#include "anim/ForceIconRendererTraditional.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"

#include "mapview/OutlinedTextRenderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <vector>

Win32GameAnimForce::~Win32GameAnimForce()
{
    // Done here because this class's members and overrides still exist at this point; in a base
    // destructor they would already be gone.
    DetachFromUnit();
}

int Win32GameAnimForce::GetIconForm(int32_t sizeCode, int32_t zoom, bool autoscale, bool extended)
{
    return ForceIconForms::ChooseForm(sizeCode, zoom, autoscale, extended);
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
    ForceIconStyleSelector& selector = GetForceIconStyleSelector();
    const std::int32_t iconStyle = options != nullptr ? options->GetIconStyle() : 0;
    // Must come before any drawing: DrawFootprintOutline fetches the selector again and relies on
    // the style set here.
    selector.SetStyle(iconStyle);
    const EstabForce* estab = GetData().GetEstab();
    // Without options the form is chosen for zoom 0, autoscaled and not extended; a unit without
    // an establishment counts as size 0.
    const int form = GetIconForm(estab != nullptr ? estab->GetSize() : 0, options != nullptr ? options->GetZoomLevel() : 0,
                                 options == nullptr || options->IsAutoscaleIcons(),
                                 options != nullptr && options->IsExtendedIconInfo());
    // Styles 4 and beyond draw no outline.
    const int32_t footprintStyle = options != nullptr ? options->GetFootprintStyle() : 0;
    if (IsSelected() && footprintStyle >= 0 && footprintStyle <= 3) {
        // The plain outline of a unit that stands still (a paused map, a unit
        // at rest) is written from the picture of its last paint rather than
        // stroked again: a paint with many units selected drew most of their
        // time in these lines. The outlines of the other styles take their
        // colours from the unit, and are drawn afresh.
        if (iconStyle == 0) {
            const GameAnimForceData& data = GetData();
            // The values that tell one outline from another. A further unit value that alters the
            // plain outline has to join them, or the picture of the old shape could be used for
            // the new one.
            const std::vector<int32_t> signature = {params.position.x, params.position.y, data.GetFrontage(),
                                                    data.GetDepth(),   data.GetFacing().GetRaw(), footprintStyle};
            view->DrawKeptPicture(m_footprintPicture, signature, [this, &params](GameAnimRefreshContext& on) {
                // The outline goes to the context handed in, which need not be the view's own, so
                // it is narrowed again here.
                if (auto* inner = dynamic_cast<Win32GameAnimRefreshContext*>(&on))
                    DrawFootprintOutline(*inner, params);
            });
        } else {
            DrawFootprintOutline(*view, params);
        }
    }
    const int zoom = options != nullptr ? options->GetZoomLevel() : 0;
    // The modern icons carry their own name labels.
    if (iconStyle == 0 && (form == kFormNormal || form == kFormLargeExtended) && zoom <= kMaxNameLabelZoom)
        DrawNameLabel(*view, IsSelected());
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
        // The extended forms share their drawing methods with the plain ones, and this flag tells
        // them apart. It is set only now, so the outline above is drawn without it.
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

// A selected unit shows its long name, or the short one when the long is empty. The result can
// still be empty, and DrawNameLabel then adds no label.
std::string Win32GameAnimForce::GetNameLabel(const GameAnimForceData& data, bool selected)
{
    if (selected && !data.GetLongName().empty())
        return data.GetLongName();
    return data.GetShortName();
}

void Win32GameAnimForce::DrawNameLabel(Win32GameAnimRefreshContext& context, bool selected)
{
    QPainter* dc = context.GetDC();
    const std::string name = GetNameLabel(GetData(), selected);
    if (dc == nullptr || name.empty())
        return;
    // Under the icon, centred on it, unless a label or an icon covers that
    // place: the labels are laid out and drawn once every icon is drawn, so
    // that a name never lies under a neighbour's icon nor over it.
    QFont font = dc->font();
    // Set on a copy of the painter's font, so the painter keeps its own. A size in pixels does not
    // follow the screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    const EstabForceIcon& style = GetData().GetIcon();
    const auto colour = [](const FPColor& value) { return QColor(value.GetRed(), value.GetGreen(), value.GetBlue()); };
    context.AddNameLabel(QRect(context.MapToView(GetDisplayLocation()), MapViewGlobals::kLargeIconSize),
                         QString::fromStdString(name), font, colour(style.GetColour(0)), colour(style.GetColour(3)),
                         selected);
}

int32_t Win32GameAnimForce::GetMaxRangeOfRow(const std::array<int16_t, 8>& bands)
{
    // Widened to the 32-bit row that GetMaximumRange takes; the row must stay as long as the bands
    // array.
    int32_t row[8] = {};
    for (std::size_t band = 0; band < bands.size(); ++band)
        row[band] = bands[band];
    return ForceIconForms::GetMaximumRange(row);
}

void Win32GameAnimForce::DrawRangeRings(GameAnimRefreshContext& context)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    const EstabForce* estab = GetData().GetEstab();
    if (view == nullptr || view->GetDC() == nullptr || estab == nullptr)
        return;
    const GameAnimForceData& data = GetData();
    // The unit's own reach from its centre: half the depth for a road column, otherwise the mean
    // of half the frontage and half the depth. Frontage 400 and depth 200 give 600 / 4 = 150, and
    // the same unit in column gives 100. The sum is made in 64 bits so that it cannot overflow.
    int32_t radius = data.GetFormation() == kScenFormationRoadColumn
                         ? data.GetDepth() / 2
                         : static_cast<int32_t>((int64_t{data.GetFrontage()} + data.GetDepth()) / 4);
    if (radius == 0)
        radius = kDefaultRingRadius;
    std::array<int16_t, 8> antiArmour{};
    std::array<int16_t, 8> antiPersonnel{};
    estab->GetAArmTable(1, antiArmour);
    estab->GetAPerTable(1, antiPersonnel);
    const int zoom = context.GetZoomLevel();
    struct Ring {
        int32_t pixels;
        QColor colour;
    };
    // Each zoom level halves the pixels: a range of 1500 plus a radius of 150 at zoom 2 is 1650 >>
    // 2 = 412. The bombardment range is taken without the radius, so a range of 0 leaves that ring
    // out, while the other two still show the radius.
    const Ring rings[] = {
        {estab->GetBombardMaxRange(1) >> zoom, QColor(0, 0, 128)},
        {(GetMaxRangeOfRow(antiArmour) + radius) >> zoom, QColor(128, 0, 0)},
        {(GetMaxRangeOfRow(antiPersonnel) + radius) >> zoom, QColor(0, 128, 0)},
    };
    const QPoint centre = view->MapToView(GetDisplayLocation());
    QPainter& dc = *view->GetDC();
    dc.save();
    dc.setBrush(Qt::NoBrush);
    for (const Ring& ring : rings) {
        if (ring.pixels == 0)
            continue;
        QPen pen(ring.colour);
        // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
        pen.setWidth(0);
        dc.setPen(pen);
        dc.drawEllipse(QRect(centre - QPoint(ring.pixels, ring.pixels), centre + QPoint(ring.pixels, ring.pixels)));
    }
    dc.restore();
}

void Win32GameAnimForce::DrawFootprintTiles(Win32GameAnimRefreshContext& context)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || context.GetDC() == nullptr)
        return;
    const int32_t cell = terrain->GetCellSize();
    const QImage* tile = nullptr;
    QSize size;
    // Levels without a tile (0, 7 and 8) show no footprint.
    if (cell <= 0 || !GetFootprintTileSet(cell).GetTile(context.GetZoomLevel(), !GetData().IsRealUnit(), tile, size))
        return;
    std::vector<FPPoint<int32_t>> cells;
    terrain->GetGridPointsInRect(GetDisplayLocation(), GetData().GetFrontage() / 2, GetData().GetDepth() / 2, cells,
                                 cell);
    const QRect destination(0, 0, cell, cell);
    const double facing = GetData().GetFacing().ToDouble();
    context.BeginTransformedDrawing();
    context.ResetTransform();
    QPainter& dc = *context.GetDC();
    // Taken after the reset, so every tile starts from the same clean transform.
    const QTransform kept = dc.worldTransform();
    for (const FPPoint<int32_t>& point : cells) {
        // The order matters: the tile's middle is moved to the origin, turned there, and only then
        // carried to its grid point and into the view. With a cell of 100 the middle (50, 50) goes
        // to (0, 0), so the turn leaves it in place and it lands exactly on the point.
        context.Translate(-cell / 2.0, -cell / 2.0);
        context.Rotate(-facing);
        context.Translate(point.x, point.y);
        context.ApplyViewTransform();
        context.AlphaBlendBitmap(*tile, destination);
        // The steps add up on the painter; without this the next tile would be placed relative to
        // this one.
        dc.setWorldTransform(kept);
    }
    context.EndTransformedDrawing();
}

void Win32GameAnimForce::DrawMarker(GameAnimRefreshContext& context)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (view == nullptr || view->GetDC() == nullptr)
        return;
    const QPoint point = view->MapToView(GetDisplayLocation());
    // Needs nothing of the unit but its place, so neither the icon style nor the unit's values are
    // read.
    Win32ForceIcons::DrawIconOutline(*view->GetDC(), point);
}

void Win32GameAnimForce::DrawAtModelLocation(GameAnimRefreshContext& context, bool selected)
{
    auto* view = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (view == nullptr || view->GetDC() == nullptr)
        return;
    // A destroyed unit's leg was put at the model's own location when it fell.
    const QPoint point = view->MapToView(GetDisplayLocation());
    // The values are read through the traditional renderer whatever icon style the view uses,
    // since this marker does not pass through the selector.
    MapViewGlobals::GetForceIcons().DrawLocationMarker(*view->GetDC(), point,
                                                       ForceIconRendererTraditional::ReadUnitValues(GetData()),
                                                       selected);
}

void Win32GameAnimForce::DrawFootprintOutline(Win32GameAnimRefreshContext& context, const ForceIconDrawParams& params)
{
    const FPMapViewOptions* options = context.GetOptions();
    const int32_t style = options != nullptr ? options->GetFootprintStyle() : 0;
    // Styles 4 and beyond draw no outline.
    ForceIconStyleSelector& selector = GetForceIconStyleSelector();
    // The style comes from the context handed in, not from the parameters. Without options it
    // counts as 0, which draws the box.
    if (style == 0 || style == 1)
        selector.DrawBoxFootprintOutline(context, GetData(), params);
    else if (style == 2 || style == 3)
        selector.DrawRoundedFootprintOutline(context, GetData(), params);
}

GameAnimForceObject* CreateGameAnimForce(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                                         const GameAnimForceData::Context& context)
{
    // Made with plain new and returned as the base type, so callers need not know the Win32 class;
    // whoever takes it over must delete it.
    return new Win32GameAnimForce(unit, manager, stateLock, context);
}
