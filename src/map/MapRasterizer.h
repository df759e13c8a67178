#pragma once

#include "map/MapRasterCellCount.h"
#include "map/MapRasterMask.h"
#include "map/MapRasterPoint.h"

#include <cstdint>
#include <span>
#include <vector>

// Draws map areas and lines onto raster grids: the terrain grid (one pixel per
// terrain cell) and the finer raster that measures how much of a cell an area
// covers. The terrain every machine sees is built from these pixels, so the
// rasteriser uses integers only and its pixel rules are fixed here, once:
//
// - A vertex (x, y) names pixel (x, y): the pixel is the point, as for a pen
//   drawing through pixel centres. Shapes are given in pixel coordinates;
//   callers divide map metres by the pixel size first (ToCell).
// - Polygon interior: pixel (x, y) is inside when the point (x, y) is inside
//   by the even-odd (alternate) rule. A point exactly on an edge counts when
//   the edge is a left or top edge and not when it is a right or bottom edge
//   (edges span the rows top <= y < bottom; a crossing at x includes the
//   pixels from x on). So a filled rectangle from (0, 0) to (3, 3) holds the
//   pixels 0 to 2 of each axis, and polygons sharing an edge never overlap.
// - One-pixel line from A to B: along the longer axis every pixel from A up to
//   but not including B; on the other axis the nearest pixel to the exact
//   line, a tie going to the smaller coordinate, so a segment and its reverse
//   set the same pixels apart from their end pixels.
// - Wider pens (width w > 1): a round brush of diameter w pixels stamped on
//   every pixel of the one-pixel line, which gives round ends and joins; for
//   even widths the brush reaches one pixel further up and left than down and
//   right. Width 0 and 1 both mean one pixel.
// - An outlined area is its interior and its closed one-pixel outline: every
//   pixel inside the polygon or on its edges, vertices included.
//
// Everything outside the target mask is clipped. Coordinates may be anything
// an int32 holds: the arithmetic is done wide enough never to overflow, and
// the work done is bounded by the size of the mask, not of the shape.
class MapRasterizer
{
public:
    static constexpr int32_t kMaxPenWidth = 1024;

    // The cell of the point (x, y) on a grid of cells of cellSize: each
    // coordinate divided by cellSize, truncating. Throws
    // std::invalid_argument when cellSize is not positive.
    static MapRasterPoint ToCell(int32_t x, int32_t y, int32_t cellSize);

    // The interior of the polygon (closed: the last point joins the first),
    // by the even-odd rule. Fewer than three points have no interior.
    static void FillPolygon(MapRasterMask& mask, std::span<const MapRasterPoint> points);

    // The line from `from` up to but not including `to`; nothing when the two
    // are equal. Throws std::invalid_argument for a pen width outside
    // 0 .. kMaxPenWidth (likewise every operation below that takes one).
    static void StrokeSegment(MapRasterMask& mask, MapRasterPoint from, MapRasterPoint to, int32_t penWidth = 1);

    // The open polyline: each segment in turn, then the last point, so both
    // end points are set. A single point sets only itself; none sets nothing.
    static void StrokePolyline(MapRasterMask& mask, std::span<const MapRasterPoint> points, int32_t penWidth = 1);

    // The closed outline: each segment in turn, the last back to the first,
    // and every vertex (so a polygon whose points all coincide still sets its
    // one pixel).
    static void StrokePolygon(MapRasterMask& mask, std::span<const MapRasterPoint> points, int32_t penWidth = 1);

    // Interior and one-pixel outline together: every pixel inside the
    // polygon or on its outline. The shape of a map area on a raster.
    static void FillAndStrokePolygon(MapRasterMask& mask, std::span<const MapRasterPoint> points);

    // The brush of the pen at one point.
    static void StampPoint(MapRasterMask& mask, MapRasterPoint point, int32_t penWidth = 1);

    // Draws the polygon as FillAndStrokePolygon does on a raster of pixels and
    // counts, for each cell of cellPixels x cellPixels pixels (cell (c, r)
    // holds the pixels c * cellPixels .. c * cellPixels + cellPixels - 1, and
    // likewise for rows), the pixels set in it. Only the cells 0 .. gridColumns
    // - 1 by 0 .. gridRows - 1 are counted, and only those with a count above
    // 0 are returned, ordered by row and then column. The raster drawn covers
    // only the polygon's bounds within those cells. Throws
    // std::invalid_argument when cellPixels is not in 1 .. 46340 (so that a
    // count fits 32 bits) or a grid size is negative.
    static std::vector<MapRasterCellCount> CountPolygonPixelsByCell(std::span<const MapRasterPoint> points,
                                                                    int32_t cellPixels, int32_t gridColumns,
                                                                    int32_t gridRows);
};
