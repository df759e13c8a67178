#pragma once

#include "foundation/Bezier.h"
#include "foundation/FPPoint.h"
#include "map/Win32Bezier.h"

#include <cstdint>
#include <vector>

class MapArea;
class MapLine;
class MapVector;

// Turns one area or line of the map into a smoothed polyline in device
// points for a zoom level, and draws it. Zoom level L shows 2^L metres per
// pixel: map coordinates become pixels by an arithmetic shift right by L.
class Win32MapVectorDraw : public Win32Bezier
{
public:
    static constexpr int kZoomLevelCount = 6;

    void PrepareArea(const MapArea& area, std::int16_t zoomShift, std::int32_t multiplier, std::int32_t xOffset,
                     std::int32_t yOffset);
    void PrepareLine(const MapLine& line, std::int16_t zoomShift, std::int32_t multiplier, std::int32_t xOffset,
                     std::int32_t yOffset);

    // Computes the polyline when it is not yet, then draws it. False, drawing
    // nothing, for a vector without points or when nothing was prepared.
    bool Draw(MapPolylineDevice& device);

    // ((x >> shift) * multiplier + x offset, likewise for y).
    FPPoint<std::int32_t> ToDevice(const FPPoint<std::int32_t>& point) const;

    // The corners handed to the smoothing, computing them when needed.
    const std::vector<BezierPoint>& GetControlPoints();

private:
    void Prepare(const MapVector& vector, bool closed, std::int16_t zoomShift, std::int32_t multiplier,
                 std::int32_t xOffset, std::int32_t yOffset);
    void ComputeControlPoints();
    void AddControlPoint(std::uint32_t index, bool curved);

    const MapVector* m_vector = nullptr;
    std::int16_t m_zoomShift = 0;
    std::int32_t m_multiplier = 1;
    std::int32_t m_xOffset = 0;
    std::int32_t m_yOffset = 0;
    bool m_closed = false;
    bool m_computed = false;
    std::vector<BezierPoint> m_controlPoints;
};
