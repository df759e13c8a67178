#include "map/MapRasterizer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{

// 128-bit integers for the few products of two coordinate differences, each
// up to 2^32 in magnitude, that int64 cannot hold.
__extension__ typedef __int128 Wide;

// The ceiling of n / d for d > 0.
Wide CeilDiv(Wide n, Wide d)
{
    Wide q = n / d;
    if (n % d != 0 && n > 0)
        ++q;
    return q;
}

// The floor of n / d for d > 0.
int64_t FloorDiv(int64_t n, int64_t d)
{
    int64_t q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

int64_t Abs(int64_t v)
{
    return v < 0 ? -v : v;
}

void CheckPenWidth(int32_t penWidth)
{
    if (penWidth < 0 || penWidth > MapRasterizer::kMaxPenWidth)
        throw std::invalid_argument("pen width out of range");
}

// A half-open rectangle of grid coordinates.
struct ClipBox
{
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

ClipBox MaskBox(const MapRasterMask& mask, int64_t margin)
{
    const int64_t left = mask.GetFirstColumn();
    const int64_t top = mask.GetFirstRow();
    return {left - margin, top - margin, left + mask.GetColumnCount() + margin, top + mask.GetRowCount() + margin};
}

// Calls plot(x, y) for every pixel of the one-pixel line from `from` up to
// but not including `to` that lies inside the box. Pixel i along the longer
// axis (0 <= i < its length) has, on the shorter axis, the exact position
// rounded half down: minor = start + ceil((2 i d - len) / (2 len)) with d the
// shorter axis's difference and len the longer one's length.
template <typename Plot>
void WalkSegment(MapRasterPoint from, MapRasterPoint to, const ClipBox& box, Plot&& plot)
{
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    if (dx == 0 && dy == 0)
        return;
    const bool xMajor = Abs(dx) >= Abs(dy);
    const int64_t majorStart = xMajor ? from.x : from.y;
    const int64_t majorDelta = xMajor ? dx : dy;
    const int64_t minorStart = xMajor ? from.y : from.x;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t majorLow = xMajor ? box.left : box.top;
    const int64_t majorHigh = xMajor ? box.right : box.bottom;
    const int64_t minorLow = xMajor ? box.top : box.left;
    const int64_t minorHigh = xMajor ? box.bottom : box.right;
    const int64_t length = Abs(majorDelta);
    const int64_t majorStep = majorDelta > 0 ? 1 : -1;

    // Only the steps whose major coordinate lies in the box are walked.
    int64_t first = 0;
    int64_t end = length;
    if (majorStep > 0)
    {
        first = std::max(first, majorLow - majorStart);
        end = std::min(end, majorHigh - majorStart);
    }
    else
    {
        first = std::max(first, majorStart - majorHigh + 1);
        end = std::min(end, majorStart - majorLow + 1);
    }
    if (first >= end)
        return;

    // minor offset q = ceil(N / D) with N = 2 i d - len, D = 2 len, kept as
    // q and the remainder q D - N in 0 .. D - 1 while i advances.
    const int64_t denominator = 2 * length;
    const Wide numerator = Wide{2} * first * minorDelta - length;
    int64_t offset = static_cast<int64_t>(CeilDiv(numerator, denominator));
    int64_t remainder = static_cast<int64_t>(Wide{offset} * denominator - numerator);
    const int64_t numeratorStep = 2 * minorDelta;

    int64_t major = majorStart + majorStep * first;
    for (int64_t i = first; i < end; ++i)
    {
        const int64_t minor = minorStart + offset;
        if (minor >= minorLow && minor < minorHigh)
        {
            if (xMajor)
                plot(major, minor);
            else
                plot(minor, major);
        }
        major += majorStep;
        remainder -= numeratorStep;
        if (remainder < 0)
        {
            ++offset;
            remainder += denominator;
        }
        else if (remainder >= denominator)
        {
            --offset;
            remainder -= denominator;
        }
    }
}

// The round brush of a pen: for each row offset from `top`, the columns
// lo .. hi - 1 relative to the point. A pixel (dx, dy) belongs to it when its
// centre lies within w / 2 of the brush's centre; in doubled coordinates,
// (2 dx + 1 - w mod 2)^2 + (2 dy + 1 - w mod 2)^2 <= w^2.
class PenBrush
{
public:
    explicit PenBrush(int32_t width) : width_(std::max(width, 1))
    {
        const int64_t w = width_;
        const int64_t parity = w % 2;
        top_ = -(w / 2);
        for (int64_t dy = top_; dy < top_ + w; ++dy)
        {
            const int64_t ry = 2 * dy + 1 - parity;
            // Each row of a disc is one run; it always holds the middle column.
            const auto inDisc = [&](int64_t dx) {
                const int64_t rx = 2 * dx + 1 - parity;
                return rx * rx + ry * ry <= w * w;
            };
            int64_t lo = top_;
            while (lo < top_ + w && !inDisc(lo))
                ++lo;
            int64_t hi = top_ + w;
            while (hi > lo && !inDisc(hi - 1))
                --hi;
            spans_.emplace_back(lo, hi);
        }
    }

    // How far the brush reaches from its point, at most, in any direction.
    int64_t Reach() const { return width_; }

    void Stamp(MapRasterMask& mask, int64_t x, int64_t y) const
    {
        if (width_ == 1)
        {
            mask.Set(x, y);
            return;
        }
        for (size_t k = 0; k < spans_.size(); ++k)
        {
            const auto& [lo, hi] = spans_[k];
            mask.SetSpan(y + top_ + static_cast<int64_t>(k), x + lo, x + hi);
        }
    }

private:
    int32_t width_;
    int64_t top_ = 0;
    std::vector<std::pair<int64_t, int64_t>> spans_;
};

void StrokeWithBrush(MapRasterMask& mask, const PenBrush& brush, MapRasterPoint from, MapRasterPoint to)
{
    WalkSegment(from, to, MaskBox(mask, brush.Reach()),
                [&](int64_t x, int64_t y) { brush.Stamp(mask, x, y); });
}

// One polygon edge for the scan-line fill, walked row by row: at row
// y0 + t its crossing is x0 + ceil(t dx / dy), kept as offset and remainder.
struct FillEdge
{
    int64_t firstRow;
    int64_t endRow;
    int64_t x0;
    int64_t offset;    // ceil(t dx / dy) at the current row
    int64_t remainder; // offset dy - t dx, 0 .. dy - 1
    int64_t dy;
    int64_t stepWhole;     // floor(dx / dy)
    int64_t stepRemainder; // dx - stepWhole dy, 0 .. dy - 1
};

} // namespace

MapRasterPoint MapRasterizer::ToCell(int32_t x, int32_t y, int32_t cellSize)
{
    if (cellSize <= 0)
        throw std::invalid_argument("cell size must be positive");
    return {x / cellSize, y / cellSize};
}

void MapRasterizer::FillPolygon(MapRasterMask& mask, std::span<const MapRasterPoint> points)
{
    if (points.size() < 3)
        return;
    const ClipBox box = MaskBox(mask, 0);

    std::vector<FillEdge> edges;
    edges.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        MapRasterPoint a = points[i];
        MapRasterPoint b = points[(i + 1) % points.size()];
        if (a.y == b.y)
            continue; // a horizontal edge crosses no row
        if (a.y > b.y)
            std::swap(a, b);
        const int64_t firstRow = std::max<int64_t>(a.y, box.top);
        const int64_t endRow = std::min<int64_t>(b.y, box.bottom);
        if (firstRow >= endRow)
            continue;
        const int64_t dx = int64_t{b.x} - a.x;
        const int64_t dy = int64_t{b.y} - a.y;
        const Wide startNumerator = Wide{firstRow - a.y} * dx;
        const auto offset = static_cast<int64_t>(CeilDiv(startNumerator, dy));
        const auto remainder = static_cast<int64_t>(Wide{offset} * dy - startNumerator);
        const int64_t stepWhole = FloorDiv(dx, dy);
        edges.push_back({firstRow, endRow, a.x, offset, remainder, dy, stepWhole, dx - stepWhole * dy});
    }
    if (edges.empty())
        return;
    std::stable_sort(edges.begin(), edges.end(),
                     [](const FillEdge& l, const FillEdge& r) { return l.firstRow < r.firstRow; });

    int64_t lastRow = 0;
    for (const FillEdge& e : edges)
        lastRow = std::max(lastRow, e.endRow);

    std::vector<FillEdge> active;
    std::vector<int64_t> crossings;
    size_t next = 0;
    for (int64_t row = edges.front().firstRow; row < lastRow; ++row)
    {
        while (next < edges.size() && edges[next].firstRow == row)
            active.push_back(edges[next++]);
        std::erase_if(active, [row](const FillEdge& e) { return e.endRow <= row; });
        if (active.empty())
        {
            if (next == edges.size())
                break;
            row = edges[next].firstRow - 1;
            continue;
        }

        // A pixel is inside when an odd number of crossings lie at or left of
        // it; crossings beyond the box act like ones at its edge.
        crossings.clear();
        for (FillEdge& e : active)
        {
            crossings.push_back(std::clamp(e.x0 + e.offset, box.left, box.right));
            e.offset += e.stepWhole;
            e.remainder -= e.stepRemainder;
            if (e.remainder < 0)
            {
                ++e.offset;
                e.remainder += e.dy;
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            mask.SetSpan(row, crossings[k], crossings[k + 1]);
    }
}

void MapRasterizer::StrokeSegment(MapRasterMask& mask, MapRasterPoint from, MapRasterPoint to, int32_t penWidth)
{
    CheckPenWidth(penWidth);
    StrokeWithBrush(mask, PenBrush(penWidth), from, to);
}

void MapRasterizer::StrokePolyline(MapRasterMask& mask, std::span<const MapRasterPoint> points, int32_t penWidth)
{
    CheckPenWidth(penWidth);
    if (points.empty())
        return;
    const PenBrush brush(penWidth);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        StrokeWithBrush(mask, brush, points[i], points[i + 1]);
    brush.Stamp(mask, points.back().x, points.back().y);
}

void MapRasterizer::StrokePolygon(MapRasterMask& mask, std::span<const MapRasterPoint> points, int32_t penWidth)
{
    CheckPenWidth(penWidth);
    const PenBrush brush(penWidth);
    for (size_t i = 0; i < points.size(); ++i)
    {
        StrokeWithBrush(mask, brush, points[i], points[(i + 1) % points.size()]);
        brush.Stamp(mask, points[i].x, points[i].y);
    }
}

void MapRasterizer::FillAndStrokePolygon(MapRasterMask& mask, std::span<const MapRasterPoint> points)
{
    FillPolygon(mask, points);
    StrokePolygon(mask, points, 1);
}

void MapRasterizer::StampPoint(MapRasterMask& mask, MapRasterPoint point, int32_t penWidth)
{
    CheckPenWidth(penWidth);
    PenBrush(penWidth).Stamp(mask, point.x, point.y);
}

std::vector<MapRasterCellCount> MapRasterizer::CountPolygonPixelsByCell(std::span<const MapRasterPoint> points,
                                                                         int32_t cellPixels, int32_t gridColumns,
                                                                         int32_t gridRows)
{
    if (cellPixels <= 0 || cellPixels > 46340)
        throw std::invalid_argument("pixels per cell out of range");
    if (gridColumns < 0 || gridRows < 0)
        throw std::invalid_argument("grid size must not be negative");
    std::vector<MapRasterCellCount> counts;
    if (points.empty())
        return counts;

    int64_t minX = points.front().x;
    int64_t maxX = minX;
    int64_t minY = points.front().y;
    int64_t maxY = minY;
    for (const MapRasterPoint& p : points)
    {
        minX = std::min<int64_t>(minX, p.x);
        maxX = std::max<int64_t>(maxX, p.x);
        minY = std::min<int64_t>(minY, p.y);
        maxY = std::max<int64_t>(maxY, p.y);
    }
    // The raster: the polygon's bounds within the counted cells. Its far
    // edges stay within int32, which the coordinates themselves guarantee.
    constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
    const int64_t left = std::max<int64_t>(minX, 0);
    const int64_t top = std::max<int64_t>(minY, 0);
    const int64_t right = std::min({maxX + 1, int64_t{gridColumns} * cellPixels, kInt32Max});
    const int64_t bottom = std::min({maxY + 1, int64_t{gridRows} * cellPixels, kInt32Max});
    if (left >= right || top >= bottom)
        return counts;

    MapRasterMask raster(static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top),
                         static_cast<int32_t>(left), static_cast<int32_t>(top));
    FillAndStrokePolygon(raster, points);

    const int64_t n = cellPixels;
    for (int64_t row = top / n; row <= (bottom - 1) / n; ++row)
    {
        for (int64_t column = left / n; column <= (right - 1) / n; ++column)
        {
            const int64_t count = raster.CountSetInRect(column * n, row * n, column * n + n, row * n + n);
            if (count > 0)
                counts.push_back({static_cast<int32_t>(column), static_cast<int32_t>(row), static_cast<int32_t>(count)});
        }
    }
    return counts;
}
