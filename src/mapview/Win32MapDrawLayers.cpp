/*
 * Rasterises a map rectangle into one byte code per output pixel. Render sets up the output box
 * and the bit masks, then sends itself through the map as a visitor. Shapes only set bits in the
 * masks; the codes change when the next layer begins, or at the end of Render, when FlushMasks
 * combines each drawn mask with what earlier layers left. The order of layers and of masks
 * therefore decides what lies on top. m_state holds the code of the layer whose shapes are being
 * collected, and m_codes is non-null only during Render, which makes shape visits outside it do
 * nothing.
 */
#include "mapview/Win32MapDrawLayers.h"

#include "map/Map.h"
#include "map/MapArea.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapAreaLayer.h"
#include "map/MapLine.h"
#include "map/MapLineLayer.h"
#include "map/MapPolylineDevice.h"
#include "map/MapRasterizer.h"
#include "map/MapText.h"
#include "mapview/MapTextFont.h"
#include "map/MapTextLayer.h"
#include "map/Win32MapVectorDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kDrawLayersLineMargin = 8;

// Collects the smoothed outline the vector drawing hands over.
class DrawLayersPointCollector : public MapPolylineDevice
{
public:
    // Each call replaces the points of the one before, so only the last polyline handed over is
    // kept. The parameter hides the member of the same name, hence the explicit this.
    bool Polyline(std::span<const FPPoint<std::int32_t>> points) override
    {
        this->points.clear();
        this->points.reserve(points.size());
        for (const FPPoint<std::int32_t>& point : points)
            this->points.push_back(MapRasterPoint{point.x, point.y});
        return true;
    }

    std::vector<MapRasterPoint> points;
};

// The codes a layer writes through its masks, in mask order; 0 means that mask paints nothing for
// the layer.
struct DrawLayersCodes
{
    std::int32_t layer;
    std::uint8_t masks[Win32MapDrawLayers::kMaskCount];
};

constexpr DrawLayersCodes kDrawLayersTable[] = {
    {3, {0, 16, 0}},     {4, {0, 48, 0}},     {5, {0, 32, 0}},     {6, {0, 244, 0}},    {7, {0, 252, 0}},
    {9, {241, 240, 0}},  {10, {241, 240, 0}}, {12, {0, 64, 0}},    {13, {0, 96, 0}},    {14, {0, 128, 0}},
    {15, {0, 160, 0}},   {17, {0, 176, 0}},   {18, {0, 192, 0}},   {19, {0, 208, 0}},   {20, {0, 242, 0}},
    {21, {0, 224, 0}},   {23, {243, 251, 243}}, {42, {250, 248, 0}}, {43, {250, 249, 0}}, {44, {250, 249, 0}},
    {45, {250, 249, 0}}, {46, {250, 243, 0}}, {47, {250, 243, 0}}, {48, {250, 243, 0}}, {49, {250, 243, 0}},
    {52, {250, 243, 0}}, {53, {250, 243, 0}}, {55, {250, 241, 0}}, {56, {250, 241, 0}}, {58, {243, 0, 0}},
    {60, {245, 246, 247}},
};

// Base pen widths in tenths of an output pixel at scale 1; GetLineWidth adds the zoom's share and
// divides by 10. A layer not listed gets its width from the zoom alone.
std::int32_t DrawLayersBaseWidth(std::int32_t layerCode)
{
    switch (layerCode) {
    case 42: return 25;
    case 43: return 15;
    case 44: return 10;
    case 45: return 5;
    case 46: return 40;
    case 47: return 35;
    case 48: return 30;
    case 49: return 40;
    case 52: return 15;
    case 53: return 40;
    case 55: return 30;
    case 56: return 10;
    default: return 0;
    }
}

std::int32_t DrawLayersClampPen(std::int64_t width)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 1, MapRasterizer::kMaxPenWidth));
}

// A dashed pen: dashes and gaps of `dash` pixels along the line, measured on
// each segment's longer axis and carried from one segment to the next.
void DrawLayersStrokeDashed(MapRasterMask& mask, const std::vector<MapRasterPoint>& points, std::int32_t width,
                            std::int32_t dash)
{
    // Distance along the whole polyline, kept across segments so the pattern does not restart at a
    // corner. With dash 6, a first segment of 8 steps draws 6 and leaves 2 blank; the next one
    // starts at phase 8 and leaves 4 more blank before it draws.
    std::int64_t travelled = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const MapRasterPoint from = points[i];
        const MapRasterPoint to = points[i + 1];
        const std::int64_t dx = std::int64_t{to.x} - from.x;
        const std::int64_t dy = std::int64_t{to.y} - from.y;
        const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
        // Repeated points have no length; skipping them also avoids dividing by zero below.
        if (steps == 0)
            continue;
        std::int64_t at = 0;
        while (at < steps) {
            const std::int64_t phase = travelled % (2 * dash);
            // A run stops at the end of the segment or of the current dash or gap, whichever comes
            // first.
            const std::int64_t run = std::min(steps - at, (phase < dash ? dash : 2 * dash) - phase);
            if (phase < dash) {
                const MapRasterPoint a{static_cast<std::int32_t>(from.x + dx * at / steps),
                                       static_cast<std::int32_t>(from.y + dy * at / steps)};
                const MapRasterPoint b{static_cast<std::int32_t>(from.x + dx * (at + run) / steps),
                                       static_cast<std::int32_t>(from.y + dy * (at + run) / steps)};
                MapRasterizer::StrokeSegment(mask, a, b, width);
            }
            at += run;
            travelled += run;
        }
    }
}

} // namespace

std::uint8_t Win32MapDrawLayers::GetLayerMaskCode(std::int32_t layerCode, int mask)
{
    if (mask < 0 || mask >= kMaskCount)
        return 0;
    // Layers 26 to 40 write the codes 1 to 15 through mask 1 alone. A layer found neither here nor
    // in the table yields 0, so its shapes reach the masks but are never applied.
    if (layerCode >= 26 && layerCode <= 40)
        return mask == 1 ? static_cast<std::uint8_t>(layerCode - 25) : 0;
    for (const DrawLayersCodes& row : kDrawLayersTable) {
        if (row.layer == layerCode)
            return row.masks[mask];
    }
    return 0;
}

// The code a pixel gets when a layer's code c is laid over its present code x. Below 240 a code is
// a band (the low 16 values) plus an overlay (a multiple of 16), and the two are merged; from 240
// up, codes replace instead of merging.
std::uint8_t Win32MapDrawLayers::GetCombinedCode(std::uint8_t c, std::uint8_t x)
{
    // Mask 0's 250 goes under the line cores: it leaves 243, 248 and 249 in place, so where two
    // such lines cross, the later outline does not cut through the earlier core.
    if (c == 250)
        return (x == 243 || x == 248 || x == 249) ? x : 250;
    if (c >= 240)
        return c;
    if (x >= 240 || c == 0)
        return x;
    const int band = x % 16;
    const int overlay = x - band;
    // A new band keeps the overlay: 5 over 67 (64 + 3) gives 69.
    if (c < 16)
        return static_cast<std::uint8_t>(c + overlay);
    // 48 merges with the overlays 64, 96 and 128 into 80, 112 and 144: 48 over 67 gives 83. Any
    // other overlay is lost and only the band stays.
    if (c == 48) {
        switch (overlay) {
        case 64: return static_cast<std::uint8_t>(80 + band);
        case 96: return static_cast<std::uint8_t>(112 + band);
        case 128: return static_cast<std::uint8_t>(144 + band);
        default: return static_cast<std::uint8_t>(48 + band);
        }
    }
    // The pixel already contains 48, so the new overlay takes its merged form: 64 over 51 gives
    // 83, the same as 48 over 67, whichever layer came first.
    if (overlay == 48 || overlay == 80 || overlay == 112 || overlay == 144) {
        const int combined = c == 64 ? 80 : (c == 96 ? 112 : (c == 128 ? 144 : c));
        return static_cast<std::uint8_t>(band + combined);
    }
    return static_cast<std::uint8_t>(c + band);
}

// The zoom's share falls by 10 tenths per level and turns negative past level 5. Layer 42 at zoom
// 2 and scale 1 gives (30 + 25) / 10 = 5 pixels; layer 45 at zoom 6 gives 0, raised to 1.
std::int32_t Win32MapDrawLayers::GetLineWidth(std::int32_t layerCode, int zoom, std::int32_t scale)
{
    const std::int32_t width = ((100 - 20 * zoom) / 2 + DrawLayersBaseWidth(layerCode)) * scale / 10;
    return std::max(width, 1);
}

void Win32MapDrawLayers::Render(Map& map, int zoom, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, std::uint8_t* codes, std::int32_t scale)
{
    // An empty box, a null buffer or a scale other than 1 or 2 leaves the buffer untouched.
    // Otherwise it must hold (right - left) * (bottom - top) * scale * scale bytes, with no
    // padding between rows.
    if (codes == nullptr || right <= left || bottom <= top || scale < 1 || scale > 2)
        return;
    m_map = &map;
    m_zoom = static_cast<std::int16_t>(zoom);
    m_scale = scale;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_outLeft = left * scale;
    m_outTop = top * scale;
    m_outRight = right * scale;
    m_outBottom = bottom * scale;
    m_codes = codes;
    m_state = kStartCode;
    // The masks lie over the output pixels themselves: shapes are drawn in
    // zoomed-map pixels (times the scale) and clipped by the masks.
    for (MapRasterMask& mask : m_masks)
        mask = MapRasterMask(m_outRight - m_outLeft, m_outBottom - m_outTop, m_outLeft, m_outTop);
    m_drawn.fill(false);
    std::memset(codes, 0, static_cast<std::size_t>(m_outRight - m_outLeft) * (m_outBottom - m_outTop));
    map.Accept(*this);
    // Layers are painted only when a later one begins, so the last one needs this flush.
    FlushMasks(kStartCode);
    for (MapRasterMask& mask : m_masks)
        mask = MapRasterMask();
    m_codes = nullptr;
}

void Win32MapDrawLayers::VisitMap(Map& map)
{
    m_map = &map;
}

void Win32MapDrawLayers::VisitAreaLayer(MapAreaLayer& layer)
{
    BeginLayer(layer.GetLayerCode());
}

void Win32MapDrawLayers::VisitAltitudeLayer(MapAltitudeLayer& layer)
{
    BeginLayer(layer.GetLayerCode());
}

void Win32MapDrawLayers::VisitLineLayer(MapLineLayer& layer)
{
    BeginLayer(layer.GetLayerCode());
}

void Win32MapDrawLayers::VisitTextLayer(MapTextLayer& layer)
{
    BeginTextLayer(layer.GetLayerCode());
}

void Win32MapDrawLayers::BeginLayer(std::int32_t code)
{
    FlushMasks(code);
}

void Win32MapDrawLayers::BeginTextLayer(std::int32_t code)
{
    FlushMasks(code);
}

// Paints the finished layer under its own code, then switches to the new one; m_state must change
// only after the masks are applied. Masks go in rising order, so mask 1's core covers the middle
// of mask 0's outline. Only masks drawn into are cleared.
void Win32MapDrawLayers::FlushMasks(std::int32_t newCode)
{
    for (int i = 0; i < kMaskCount; ++i) {
        const std::uint8_t code = GetLayerMaskCode(m_state, i);
        if (code != 0 && m_drawn[static_cast<std::size_t>(i)])
            ApplyMask(i, code);
    }
    m_state = newCode;
    for (int i = 0; i < kMaskCount; ++i) {
        if (m_drawn[static_cast<std::size_t>(i)])
            m_masks[static_cast<std::size_t>(i)].Clear();
        m_drawn[static_cast<std::size_t>(i)] = false;
    }
}

void Win32MapDrawLayers::ApplyMask(int maskIndex, std::uint8_t code)
{
    std::uint8_t table[256];
    // The layer's code is the same for the whole mask, so the merge is worked out once per
    // possible pixel value. Values above 252 are treated as 252.
    for (int x = 0; x < 256; ++x)
        table[x] = GetCombinedCode(code, static_cast<std::uint8_t>(std::min(x, 252)));
    const MapRasterMask& mask = m_masks[static_cast<std::size_t>(maskIndex)];
    const std::int32_t width = m_outRight - m_outLeft;
    for (std::int32_t row = 0; row < m_outBottom - m_outTop; ++row) {
        const std::uint64_t* words = mask.GetRowWords(row);
        std::uint8_t* out = m_codes + static_cast<std::size_t>(row) * width;
        for (std::int32_t word = 0; word * 64 < width; ++word) {
            std::uint64_t bits = words[word];
            // Visits set bits only, lowest first, which is the leftmost pixel: bit 5 of word 1 is
            // column 69. The column is not checked against the width, so the mask must hold no
            // bits past the row's end.
            while (bits != 0) {
                const int bit = std::countr_zero(bits);
                bits &= bits - 1;
                std::uint8_t& pixel = out[word * 64 + bit];
                pixel = table[pixel];
            }
        }
    }
}

// Right and bottom are exclusive on both boxes, so boxes that merely touch do not meet.
bool Win32MapDrawLayers::MeetsOutput(std::int64_t left, std::int64_t top, std::int64_t right,
                                     std::int64_t bottom) const
{
    return left < m_outRight && right > m_outLeft && top < m_outBottom && bottom > m_outTop;
}

void Win32MapDrawLayers::VisitArea(MapArea& area)
{
    if (m_codes == nullptr || area.GetPointCount() == 0)
        return;
    const FPRect<std::int32_t> bounds = area.GetBounds();
    const int shift = std::clamp<int>(m_zoom, 0, 31);
    // Each zoom level halves the coordinates. The added 1 keeps the last pixel inside: bounds 1000
    // to 1007 at zoom 3 and scale 2 become 250 to 252 rather than an empty box.
    if (!MeetsOutput(std::int64_t{bounds.GetLeft() >> shift} * m_scale,
                     std::int64_t{bounds.GetTop() >> shift} * m_scale,
                     (std::int64_t{bounds.GetRight() >> shift} + 1) * m_scale,
                     (std::int64_t{bounds.GetBottom() >> shift} + 1) * m_scale))
        return;
    Win32MapVectorDraw draw;
    draw.PrepareArea(area, m_zoom, m_scale, 0, 0);
    DrawLayersPointCollector outline;
    if (!draw.Draw(outline) || outline.points.size() < 3)
        return;
    MapRasterizer::FillAndStrokePolygon(m_masks[1], outline.points);
    m_drawn[1] = true;
    if (m_state == 9 || m_state == 10 || m_state == 23) {
        // The shore or the rim: the area grown by one pixel every way.
        static constexpr int kMoves[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        std::vector<MapRasterPoint> moved(outline.points.size());
        for (const auto& move : kMoves) {
            for (std::size_t i = 0; i < moved.size(); ++i)
                moved[i] = MapRasterPoint{outline.points[i].x + move[0], outline.points[i].y + move[1]};
            // The four shifted copies add up in mask 0. Mask 1 is applied after it and covers the
            // body, leaving mask 0's code only on the rim.
            MapRasterizer::FillAndStrokePolygon(m_masks[0], moved);
        }
        m_drawn[0] = true;
    }
}

void Win32MapDrawLayers::VisitLine(MapLine& line)
{
    if (m_codes == nullptr || line.GetPointCount() == 0)
        return;
    const FPRect<std::int32_t> bounds = line.GetBounds();
    const int shift = std::clamp<int>(m_zoom, 0, 31);
    if (!MeetsOutput(std::int64_t{bounds.GetLeft() >> shift} * m_scale - kDrawLayersLineMargin,
                     std::int64_t{bounds.GetTop() >> shift} * m_scale - kDrawLayersLineMargin,
                     (std::int64_t{bounds.GetRight() >> shift} + 1) * m_scale + kDrawLayersLineMargin,
                     (std::int64_t{bounds.GetBottom() >> shift} + 1) * m_scale + kDrawLayersLineMargin))
        return;
    Win32MapVectorDraw draw;
    draw.PrepareLine(line, m_zoom, m_scale, 0, 0);
    DrawLayersPointCollector path;
    if (!draw.Draw(path) || path.points.empty())
        return;
    const auto stroke = [&](int mask, std::int32_t width) {
        MapRasterizer::StrokePolyline(m_masks[static_cast<std::size_t>(mask)], path.points, DrawLayersClampPen(width));
        m_drawn[static_cast<std::size_t>(mask)] = true;
    };
    if (m_state == 60) {
        // A dike narrows with the zoom: the wider pens only where they show.
        std::vector<std::int32_t> pens;
        if (m_zoom <= 2)
            pens.push_back(5 * m_scale);
        if (m_zoom <= 4)
            pens.push_back(3 * m_scale);
        pens.push_back(m_scale);
        // The pens run from wide to narrow into masks 0, 1 and 2, so each narrower one lies on
        // top. With a single pen left, the dike takes mask 0's code.
        for (std::size_t i = 0; i < pens.size(); ++i)
            stroke(static_cast<int>(i), pens[i]);
        return;
    }
    const std::int32_t width = GetLineWidth(m_state, m_zoom, m_scale);
    if (line.GetLineValue() != 0) {
        // The outline is centred on the same path, so half the extra width shows on each side: at
        // zoom 2 and scale 1 a core of 5 gets an outline of 9, 2 pixels a side. At zoom 6 both are
        // equal and the core hides it.
        const std::int32_t outline = (6 - m_zoom) * m_scale + width;
        if (outline > 0)
            stroke(0, outline);
    }
    if (m_state == 45) {
        // Only the core is dashed; an outline, if there is one, is solid and shows in the gaps.
        // GetLineWidth gives at least 1, so the dash length is never zero.
        DrawLayersStrokeDashed(m_masks[1], path.points, DrawLayersClampPen(width), 2 * width);
        m_drawn[1] = true;
        return;
    }
    stroke(1, width);
}

void Win32MapDrawLayers::VisitText(MapText& text)
{
    if (m_codes == nullptr || m_zoom < 1)
        return;
    // Label sizes are looked up one level below the zoom, which is why zoom 0 has no text; a size
    // of 0 or less hides the label at this level.
    const std::int16_t size = text.GetSizeForLevel(static_cast<std::int16_t>(m_zoom - 1));
    if (size <= 0)
        return;
    // The label's own face, size and style; codes are exact classes, never
    // blends: no smoothed edges.
    QFont font = MapTextFont::MakeLabelFont(text, m_zoom, m_scale);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString label = QString::fromStdString(text.GetText());
    const QFontMetrics metrics(font);
    const int shift = std::clamp<int>(m_zoom, 0, 31);
    const std::int64_t anchorX = std::int64_t{text.GetPosition().x >> shift} * m_scale;
    const std::int64_t anchorY = std::int64_t{text.GetPosition().y >> shift} * m_scale;
    const int width = metrics.horizontalAdvance(label);
    const int ascent = metrics.ascent();
    const int height = metrics.height();
    // The text's box from its baseline anchor.
    if (label.isEmpty() || width <= 0 ||
        !MeetsOutput(anchorX, anchorY - ascent, anchorX + width, anchorY - ascent + height))
        return;
    // One spare pixel on every side catches glyph parts that reach slightly past the measured box.
    // Column 1 and row 1 + ascent of the image fall on the anchor, which is why 1 is taken off
    // again when the bits are set.
    QImage glyphs(width + 2, height + 2, QImage::Format_Grayscale8);
    glyphs.fill(0);
    {
        QPainter painter(&glyphs);
        const MapTextFont labelFont(painter, text, m_zoom, m_scale, 0x00FFFFFFu);
        // Set last, so the text is drawn with the unsmoothed font that was measured above. The
        // inner scope ends the painter before the image is read.
        painter.setFont(font);
        painter.drawText(1, 1 + ascent, label);
    }
    for (int y = 0; y < glyphs.height(); ++y) {
        const std::uint8_t* row = glyphs.constScanLine(y);
        for (int x = 0; x < glyphs.width(); ++x) {
            if (row[x] >= 128)
                m_masks[0].Set(anchorX - 1 + x, anchorY - ascent - 1 + y);
        }
    }
    // Labels use mask 0 alone, so their code comes from the first column of the layer table.
    m_drawn[0] = true;
}
