/*
 * Paints coloured overlays on the scenario map: influence, movement and control squares, and the
 * line of sight with its area. Draw picks an overlay by the option's mode; its update step asks
 * IsStale and, if needed, samples the visible map into a list of points with levels, which
 * DrawCells turns into a picture and puts on screen. That picture and the freshness flags belong
 * to the single instance, so changing the view, options or overlay makes it build again. The line
 * of sight methods keep nothing and draw straight from the list they are given.
 */
#include "anim/OverlayRenderer.h"

#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <iostream>
#include <utility>

namespace
{
// The tables as the Windows colour words 0x00BBGGRR.
constexpr std::array<std::uint32_t, 11> kInfluenceTable = {0x4800FF, 0x0026FF, 0x0094FF, 0x00FFFF,
                                                           0x00FF90, 0x00FF21, 0x4CFF00, 0xB6FF00,
                                                           0xFFD800, 0xFF6A00, 0xFF0000};
constexpr std::array<std::uint32_t, 9> kMovementTable = {0xFF0000, 0xFF0000, 0xFF6A00, 0xFFD800, 0xB6FF00,
                                                         0x4CFF00, 0x00FF21, 0x00FF00, 0x0000FF};
constexpr std::array<std::uint32_t, 4> kControlTable = {0x0000FF, 0x0094FF, 0xFFD800, 0xFF0000};
constexpr std::array<std::uint32_t, 5> kAreaTable = {0x000040, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00};

constexpr QRgb FromColourWord(std::uint32_t word)
{
    // The lowest byte is red, the reverse of QRgb's layout: 0x0094FF becomes red 255, green 148,
    // blue 0, an orange.
    return qRgb(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                static_cast<int>((word >> 16) & 0xFF));
}

constexpr std::int32_t kInfluenceFirstMode = 1;
constexpr std::int32_t kInfluenceLastMode = 6;
constexpr std::int32_t kFootMode = 7;
constexpr std::int32_t kMotorisedMode = 8;
constexpr std::int32_t kControlMode = 9;
constexpr std::int32_t kControlSkipped = 4;

void LogFailure(const char* where, const std::exception& error)
{
    std::cerr << "OverlayRenderer::" << where << ": " << error.what() << '\n';
}

QColor WithOpacity(QRgb colour, double opacity)
{
    QColor c(colour);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}
} // namespace

OverlayRenderer& OverlayRenderer::GetInstance()
{
    // Built on the first call. The constructor runs Invalidate, so that call already reads the
    // current scenario.
    static OverlayRenderer instance;
    return instance;
}

OverlayRenderer::OverlayRenderer()
{
    Invalidate();
}

void OverlayRenderer::Invalidate()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    m_time = scenario != nullptr ? scenario->GetStartTime() + FPDuration(1) : FPDateTime();
    m_influenceFresh = false;
    m_controlFresh = false;
    m_movementFresh = false;
    // The flags make the lists get built again; the new generation number makes DrawCells reject
    // the picture it holds, even if the view has not moved.
    ++m_listGeneration;
}

// Steps of ten from level 1, capped at 10: 5 gives 1, 10 gives 2, 90 and above give 10. Zero and
// negative values give -1, which the caller takes as no square.
std::int32_t OverlayRenderer::GetInfluenceLevel(std::int32_t value)
{
    if (value <= 0)
        return -1;
    return std::min(10, value / 10 + 1);
}

// Levels are places on the colour scale and not the control values themselves, so 2 and 3 change
// places: value 2 becomes level 3 (red) and value 3 level 2 (orange). Value 4 gets no square, and
// 0 or an unlisted value falls to level 0 (blue).
std::int32_t OverlayRenderer::GetControlLevel(std::int32_t value)
{
    switch (value) {
    case kControlSkipped:
        return -1;
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Anything below 0.01 gets no square, and exactly 0.01 is a level of its own, so both are settled
// before the bands.
std::int32_t OverlayRenderer::GetMovementLevel(CPodFloat effect)
{
    const CPodFloat floor(0.01);
    if (effect < floor)
        return -1;
    if (effect == floor)
        return 0;
    struct Band
    {
        CPodFloat upTo;
        std::int32_t level;
    };
    static const std::array<Band, 6> kBands = {{{CPodFloat(0.1), 1},
                                                {CPodFloat(0.2), 2},
                                                {CPodFloat(0.3), 3},
                                                {CPodFloat(0.5), 4},
                                                {CPodFloat(0.7), 5},
                                                {CPodFloat(0.8), 6}}};
    // The first band whose upper limit is not exceeded wins, so the bands must stay in ascending
    // order. The limits are inclusive: 0.3 gives level 3, 0.31 gives 4, and anything above 0.8
    // falls through to 7.
    for (const Band& band : kBands)
        if (effect <= band.upTo)
            return band.level;
    return 7;
}

QRgb OverlayRenderer::GetInfluenceColour(std::int32_t level)
{
    // The table runs from the strongest level to the weakest: level 10 reads entry 0 and level 1
    // entry 9. The clamp keeps the index inside the table for a level such as -1.
    return FromColourWord(kInfluenceTable[static_cast<std::size_t>(10 - std::clamp(level, 1, 10))]);
}

QRgb OverlayRenderer::GetMovementColour(std::int32_t level)
{
    // Counted back from entry 8: level 0 reads the red at the end, level 7 the blue at entry 1.
    return FromColourWord(kMovementTable[static_cast<std::size_t>(8 - std::clamp(level, 0, 7))]);
}

QRgb OverlayRenderer::GetControlColour(std::int32_t level)
{
    return FromColourWord(kControlTable[static_cast<std::size_t>(3 - std::clamp(level, 0, 3))]);
}

QRgb OverlayRenderer::GetAreaColour(CPodFloat visibility, double& opacity)
{
    // A negative value is a marker and not a visibility: it is painted opaque green, while real
    // values are half transparent.
    if (visibility < CPodFloat(0)) {
        opacity = 1.0;
        return FromColourWord(0x00FF00);
    }
    opacity = 0.5;
    // Truncation makes quarters: 0.2 gives entry 0, 0.6 gives 2, and only 1 or more reaches entry
    // 4. The clamp holds values above 1 to the last entry.
    const int index = std::clamp(static_cast<int>(4.0f * visibility.ToFloat()), 0, 4);
    return FromColourWord(kAreaTable[static_cast<std::size_t>(index)]);
}

QRgb OverlayRenderer::GetVisibilityColour(CPodFloat visibility)
{
    if (visibility <= CPodFloat(0))
        return FromColourWord(0x0000FF);
    const double v = std::min(1.0, visibility.ToDouble());
    // Navy where barely seen to cyan where plainly seen.
    const auto blend = [v](int from, int to) { return static_cast<int>(from * (1.0 - v) + to * v); };
    // Red stays 0 throughout. A visibility of 0.5 gives green 127 and blue 191, the fractions
    // being cut off.
    return qRgb(blend(0, 0), blend(0, 255), blend(128, 255));
}

// Finds whose intelligence to read and in which layer. On false the two outputs are left as they
// were, so the caller must not use them.
bool OverlayRenderer::GetInfluenceSource(std::int32_t mode, std::int32_t perspective, bool& enemySide, int& layer)
{
    if (mode < kInfluenceFirstMode || mode > kInfluenceLastMode)
        return false;
    if (mode <= 3) {
        // The enemy's influence: as the own side pictures it, as it is, or
        // as the enemy pictures the own side's.
        const int offset = mode - 1;
        enemySide = perspective != 0;
        // Mode 2 reads layer 18 of the enemy side under perspective 1, but layer 21 under the
        // others: of the own side under 0, of the enemy side under 2.
        layer = (perspective == 1 ? 17 : 20) + offset;
        return true;
    }
    enemySide = perspective == 2;
    // Modes 4 to 6 map to layers 17 to 19, so mode 5 reads 18; the perspective changes only the
    // side.
    layer = 17 + (mode - 4);
    return true;
}

// Returns null when there is neither a player's side nor a first side in a scenario, and callers
// check for that before reading from it.
ScenSide* OverlayRenderer::GetChosenSide(const Win32ScenarioView& view, bool enemySide)
{
    // The player's side in a game; the scenario's first side elsewhere (the
    // editor has no player).
    auto* game = dynamic_cast<GameDocument*>(view.GetDocument());
    ScenSide* own = game != nullptr ? game->GetSide() : nullptr;
    if (own == nullptr)
        if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
            own = scenario->GetSide(0);
    if (own == nullptr)
        return nullptr;
    return enemySide ? own->GetEnemySide() : own;
}

// Asking has an effect: a true answer also marks the kind as fresh. Call it once per update and
// refill the list straight after a true, because the next call will answer false until something
// changes.
bool OverlayRenderer::IsStale(const Win32ScenarioView& view, Kind kind)
{
    const FPMapViewOptions* options = view.GetOptions();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Movement cells do not follow the clock. A movement check also leaves m_time alone; otherwise
    // it would use up the time change, though this branch would still clear the other two flags.
    if (kind != Kind::kMovement && scenario != nullptr && scenario->GetCurrentTime() != m_time) {
        m_time = scenario->GetCurrentTime();
        m_influenceFresh = false;
        m_controlFresh = false;
    }
    const QPoint origin = view.GetMapOrigin();
    const QSize extent = view.GetMapExtent();
    const std::int32_t mode = options != nullptr ? options->GetOverlay() : 0;
    const std::uint64_t count = options != nullptr ? options->GetChangeCount() : 0;
    // The options pointer is compared as well as the count, since two different options objects
    // may have the same count. A change clears all three flags, because each list covers just the
    // part of the map that was visible.
    if (origin != m_origin || extent != m_extent || mode != m_mode || count != m_optionsCount ||
        options != m_options) {
        m_origin = origin;
        m_extent = extent;
        m_mode = mode;
        m_optionsCount = count;
        m_options = options;
        m_influenceFresh = false;
        m_controlFresh = false;
        m_movementFresh = false;
    }
    bool stale = true;
    switch (kind) {
    case Kind::kInfluence:
        stale = !std::exchange(m_influenceFresh, true);
        break;
    case Kind::kControl:
        stale = !std::exchange(m_controlFresh, true);
        break;
    case Kind::kMovement:
        stale = !std::exchange(m_movementFresh, true);
        break;
    }
    // The caller builds its list afresh: a picture of the old one is stale.
    if (stale)
        ++m_listGeneration;
    return stale;
}

std::vector<FPPoint<std::int32_t>> OverlayRenderer::GetSamplePoints(const Win32ScenarioView& view)
{
    std::vector<FPPoint<std::int32_t>> points;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || terrain->GetCellSize() <= 0)
        return points;
    const int zoom = view.GetZoom();
    const QPoint origin = view.GetMapOrigin();
    const QRect visible = QRect(origin, view.GetMapExtent()).intersected(view.rect());
    if (visible.isEmpty())
        return points;
    // Taking off the origin turns a client pixel into a map pixel, and the shift by the zoom turns
    // that into map units. In an 800 by 600 view filled by the map, with origin (-100, -50) and
    // zoom 3, the centre (399, 299) becomes (499, 349) and then (3992, 2792); the width becomes
    // 6400.
    const QPoint centre = visible.center() - origin;
    const FPPoint<std::int32_t> mapCentre(centre.x() << zoom, centre.y() << zoom);
    terrain->GetGridPointsInRect(mapCentre, visible.width() << zoom, visible.height() << zoom, points);
    return points;
}

void OverlayRenderer::UpdateInfluenceCells(const Win32ScenarioView& view)
{
    if (!IsStale(view, Kind::kInfluence))
        return;
    // Cleared before the checks below, so an early return leaves an empty list, for which
    // DrawCells paints nothing, and not the squares of the former view.
    m_influenceCells.clear();
    bool enemySide = false;
    int layer = 0;
    const FPMapViewOptions* options = view.GetOptions();
    if (options == nullptr || !GetInfluenceSource(options->GetOverlay(), options->GetPerspective(), enemySide, layer))
        return;
    ScenSide* side = GetChosenSide(view, enemySide);
    if (side == nullptr)
        return;
    const ScenSideIntel& intel = side->GetSideIntel();
    for (const FPPoint<std::int32_t>& point : GetSamplePoints(view)) {
        // Points of level -1 are not stored, so the map shows through there unchanged.
        const std::int32_t level = GetInfluenceLevel(intel.GetLayerValue(layer, GridLoc(point)));
        if (level >= 0)
            m_influenceCells.push_back({point, level});
    }
}

void OverlayRenderer::UpdateControlCells(const Win32ScenarioView& view)
{
    if (!IsStale(view, Kind::kControl))
        return;
    m_controlCells.clear();
    const FPMapViewOptions* options = view.GetOptions();
    // Without options the own side is used; only perspective 2 turns to the enemy's view of
    // control.
    ScenSide* side = GetChosenSide(view, options != nullptr && options->GetPerspective() == 2);
    if (side == nullptr)
        return;
    for (const FPPoint<std::int32_t>& point : GetSamplePoints(view)) {
        const std::int32_t level = GetControlLevel(side->GetControlValueAt(point));
        if (level >= 0)
            m_controlCells.push_back({point, level});
    }
}

void OverlayRenderer::UpdateMoveEffectCells(const Win32ScenarioView& view)
{
    if (!IsStale(view, Kind::kMovement))
        return;
    m_movementCells.clear();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const FPMapViewOptions* options = view.GetOptions();
    if (terrain == nullptr || terrain->GetCellSize() <= 0 || options == nullptr)
        return;
    // The movement type passed to the terrain table is 1 for the foot mode and 5 for the other
    // mode that Draw sends here.
    const int type = options->GetOverlay() == kFootMode ? 1 : 5;
    const std::int32_t cell = terrain->GetCellSize();
    for (const FPPoint<std::int32_t>& point : GetSamplePoints(view)) {
        bool impassable = false;
        std::int32_t feature = 2;
        // The division turns map units into a column and row: with cells of 100, x = 250 lies in
        // column 2. Update returns early for a cell size of zero or less, so the divisor is
        // positive here. Only the returned effect decides the level; impassable is not looked at
        // afterwards.
        const std::int32_t level =
            GetMovementLevel(terrain->ComputeMoveEffect(type, point.x / cell, point.y / cell, impassable, feature, 1));
        if (level >= 0)
            m_movementCells.push_back({point, level});
    }
}

void OverlayRenderer::DrawCells(QPainter& painter, const Win32ScenarioView& view,
                                const std::vector<OverlayCell>& cells, QRgb (*colour)(std::int32_t),
                                const char* name)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (cells.empty() || terrain == nullptr)
        return;
    const std::int32_t half = terrain->GetCellSize() / 2;
    const QRect client = view.rect();
    const QPoint origin = view.GetMapOrigin();
    // One picture serves all three lists. The list's address tells which overlay it shows and the
    // generation tells whether its contents are still those, while the other terms catch a moved,
    // resized or zoomed view.
    const bool current = !m_picture.isNull() && m_pictureList == &cells && m_pictureGeneration == m_listGeneration &&
                         m_pictureOrigin == origin && m_pictureSize == client.size() &&
                         m_pictureZoom == view.GetZoom() && m_pictureCellSize == terrain->GetCellSize();
    if (!current) {
        // Forgotten until the new picture is complete. If the image cannot be made or the build is
        // left by an exception, the next paint finds no match and builds again.
        m_pictureList = nullptr;
        m_picture = QImage(client.size(), QImage::Format_ARGB32_Premultiplied);
        if (m_picture.isNull())
            return;
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        // The picture starts at (0, 0) whereas the squares are in client coordinates, so the
        // client's corner is taken off here and given back when the image is drawn.
        picture.translate(-client.topLeft());
        picture.setPen(Qt::NoPen);
        for (const OverlayCell& cell : cells) {
            // Caught per cell, so one failing square is logged and the rest are still painted.
            try {
                const QPoint a = view.MapToClient(FPPoint<std::int32_t>(cell.point.x - half, cell.point.y - half));
                const QPoint b = view.MapToClient(FPPoint<std::int32_t>(cell.point.x + half, cell.point.y + half));
                // The width is the plain difference of the corners, so neighbours meet without
                // overlapping: with cells of 100, the square around 250 runs from 200 to 300 and
                // the next starts at 300. The minimum of one pixel keeps cells visible when zoomed
                // far out.
                const QRect square(a, QSize(std::max(1, b.x() - a.x()), std::max(1, b.y() - a.y())));
                if (!square.intersects(client))
                    continue;
                picture.fillRect(square, WithOpacity(colour(cell.level), 0.5));
            } catch (const std::exception& error) {
                LogFailure(name, error);
            }
        }
        // The painter must be finished with the image before the image is drawn or replaced.
        picture.end();
        m_pictureList = &cells;
        m_pictureGeneration = m_listGeneration;
        m_pictureOrigin = origin;
        m_pictureSize = client.size();
        m_pictureZoom = view.GetZoom();
        m_pictureCellSize = terrain->GetCellSize();
        ++m_pictureBuilds;
    }
    try {
        painter.drawImage(client.topLeft(), m_picture);
    } catch (const std::exception& error) {
        LogFailure(name, error);
    }
}

void OverlayRenderer::Draw(QPainter& painter, const Win32ScenarioView& view, bool gameRunning)
{
    const FPMapViewOptions* options = view.GetOptions();
    // No overlay is built or drawn while the game runs, and a mode outside 1 to 9 draws nothing.
    if (options == nullptr || gameRunning)
        return;
    const std::int32_t mode = options->GetOverlay();
    if (mode >= kInfluenceFirstMode && mode <= kInfluenceLastMode)
        DrawFPInfluenceMapOverlay(painter, view);
    else if (mode == kFootMode || mode == kMotorisedMode)
        DrawMoveEffectMapOverlay(painter, view);
    else if (mode == kControlMode)
        DrawMapControlOverlay(painter, view);
}

void OverlayRenderer::DrawFPInfluenceMapOverlay(QPainter& painter, const Win32ScenarioView& view)
{
    try {
        UpdateInfluenceCells(view);
    } catch (const std::exception& error) {
        LogFailure("DrawFPInfluenceMapOverlay", error);
        // Leaves before DrawCells, so a list that was only partly filled is not painted now.
        return;
    }
    DrawCells(painter, view, m_influenceCells, &GetInfluenceColour, "DrawFPInfluenceMapOverlay");
}

void OverlayRenderer::DrawMoveEffectMapOverlay(QPainter& painter, const Win32ScenarioView& view)
{
    try {
        UpdateMoveEffectCells(view);
    } catch (const std::exception& error) {
        LogFailure("DrawMoveEffectMapOverlay", error);
        return;
    }
    DrawCells(painter, view, m_movementCells, &GetMovementColour, "DrawMoveEffectMapOverlay");
}

void OverlayRenderer::DrawMapControlOverlay(QPainter& painter, const Win32ScenarioView& view)
{
    try {
        UpdateControlCells(view);
    } catch (const std::exception& error) {
        LogFailure("DrawMapControlOverlay", error);
        return;
    }
    DrawCells(painter, view, m_controlCells, &GetControlColour, "DrawMapControlOverlay");
}

void OverlayRenderer::DrawLineOfSight(QPainter& painter, const Win32ScenarioView& view, const SightList& points)
{
    if (points.empty())
        return;
    const QPoint first = view.MapToClient(points.front().point);
    const QPoint last = view.MapToClient(points.back().point);
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // The profile needs a point between the ends, and ends on different pixels: the length is
    // divided by below and would otherwise be zero.
    if (points.size() >= 3 && first != last && terrain != nullptr) {
        try {
            // The heights along the line, drawn as a profile standing off
            // the line towards the top of the screen.
            std::vector<std::int32_t> heights;
            heights.reserve(points.size());
            for (const SightProfilePoint& p : points)
                heights.push_back(terrain->GetHeightAt(p.point));
            const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
            const std::int32_t low = *lo;
            const std::int32_t range = *hi - low;
            const double dx = last.x() - first.x();
            const double dy = last.y() - first.y();
            const double length = std::sqrt(dx * dx + dy * dy);
            // Swapping dx and dy gives the parts of a vector across the line, about 100 long; the
            // signs are set next. A line of dx = 300 and dy = 400 has length 500 and gives a = 80,
            // b = 60.
            int a = static_cast<int>(dy * 100 / length);
            int b = static_cast<int>(dx * 100 / length);
            // Exactly one sign must flip for the vector to stand at right angles to the line, and
            // the choice leaves b at zero or below, which is up on screen. The example becomes
            // (80, -60). A vertical line has no upward side, so its profile goes to the left.
            if ((a > 0 && b > 0) || (a < 0 && b > 0))
                b = -b;
            else if ((a < 0 && b < 0) || (a > 0 && b < 0))
                a = -a;
            else if (a == 0 && b > 0)
                b = -b;
            else if (b == 0 && a > 0)
                a = -a;
            // At least 1, since it divides the base offset; cells of 100 give 25, and (80, -60)
            // becomes a base of (3, -2).
            const int quarter = std::max(1, terrain->GetCellSize() / 4);
            const QPoint base(a / quarter, b / quarter);
            QPolygon profile;
            profile << first;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Height as a share of the range, 0 for the lowest point and 1 for the highest.
                // Level ground has no range and would divide by zero, so it stays at the base
                // offset.
                const double t = range != 0 ? static_cast<double>(heights[i] - low) / range : 0.0;
                // The highest point stands off by two thirds of the vector, here (53, -40), on top
                // of the base; the lowest by the base alone.
                profile << view.MapToClient(points[i].point) + base +
                               QPoint(static_cast<int>(a * t * 100 / 150), static_cast<int>(b * t * 100 / 150));
            }
            // Back along the line itself, so that the filled shape lies between the line and the
            // heights.
            profile << last << first;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setBrush(WithOpacity(qRgb(255, 255, 255), 0.5));
            painter.setPen(QPen(QColor(255, 0, 0), 0.5));
            painter.drawPolygon(profile);
            painter.restore();
        } catch (const std::exception& error) {
            LogFailure("DrawLineOfSight", error);
        }
    }
    // Drawn last so that it lies over the profile, and outside the condition so that it appears
    // even when the profile is skipped or fails.
    DrawLOSLine(painter, view, points);
}

void OverlayRenderer::DrawLOSLine(QPainter& painter, const Win32ScenarioView& view, const SightList& points)
{
    if (points.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Starts at 1 because each segment joins a point to the one before it and takes the colour of
    // its far end. A single point draws no segment but still gets its label.
    for (std::size_t i = 1; i < points.size(); ++i) {
        try {
            const QPoint from = view.MapToClient(points[i - 1].point);
            const QPoint to = view.MapToClient(points[i].point);
            // The black stroke of 5 lies under the coloured one of 3, leaving a dark edge of one
            // pixel on each side.
            painter.setPen(QPen(QColor(0, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(from, to);
            painter.setPen(QPen(QColor(GetVisibilityColour(points[i].value)), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(from, to);
        } catch (const std::exception& error) {
            LogFailure("DrawLOSLine", error);
        }
    }
    // The line's length at its end, where it can be read.
    try {
        const FPPoint<std::int32_t> a = points.front().point;
        const FPPoint<std::int32_t> b = points.back().point;
        // Measured between the end points in map coordinates, so zoom does not alter it:
        // differences of 300 and 400 read as 500 m. Fractions are cut off.
        const double metres = std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
        const QString label = QString::number(static_cast<int>(metres)) + QStringLiteral(" m");
        const QPoint end = view.MapToClient(b) + QPoint(8, -8);
        painter.setPen(QColor(0, 0, 0));
        // A black copy one pixel down and right goes first, so the white text stays readable on
        // light ground.
        painter.drawText(end + QPoint(1, 1), label);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(end, label);
    } catch (const std::exception& error) {
        LogFailure("DrawLOSLine", error);
    }
    // Outside the try blocks, so the painter gets its old state back even after a logged failure.
    painter.restore();
}

void OverlayRenderer::DrawLineOfSightArea(QPainter& painter, const Win32ScenarioView& view, const SightList& cells)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (cells.empty() || terrain == nullptr)
        return;
    // At least 1, so that the two corners differ in map units even for the smallest cells.
    const std::int32_t half = std::max(1, terrain->GetCellSize() / 2);
    const QRect client = view.rect();
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const SightProfilePoint& cell : cells) {
        try {
            const QPoint a = view.MapToClient(FPPoint<std::int32_t>(cell.point.x - half, cell.point.y - half));
            const QPoint b = view.MapToClient(FPPoint<std::int32_t>(cell.point.x + half, cell.point.y + half));
            const QRect square(a, QSize(std::max(1, b.x() - a.x()), std::max(1, b.y() - a.y())));
            if (!square.intersects(client))
                continue;
            double opacity = 0.5;
            // GetAreaColour overwrites the opacity too, so the marked cells with negative values
            // come out solid among the half transparent ones.
            const QRgb colour = GetAreaColour(cell.value, opacity);
            painter.fillRect(square, WithOpacity(colour, opacity));
        } catch (const std::exception& error) {
            LogFailure("DrawLineOfSightArea", error);
        }
    }
    painter.restore();
}
