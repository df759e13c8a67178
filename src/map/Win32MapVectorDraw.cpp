/*
 * Converts the points of a map vector to device coordinates, feeds them to the inherited curve
 * smoothing and draws the result. Preparing only stores the vector and the transform and drops
 * earlier results; the work happens at the first request for control points or the first draw and
 * is then kept. A vector changed after that shows its new shape only once it is prepared again.
 */
#include "map/Win32MapVectorDraw.h"

#include "map/MapArea.h"
#include "map/MapLine.h"

namespace
{
// Shifts outside 0..31 are undefined for int32; no zoom level needs them.
int ClampShift(std::int16_t shift)
{
    return shift < 0 ? 0 : (shift > 31 ? 31 : shift);
}

// Shifts first, then multiplies: coordinate 1000 with shift 3, multiplier 2 and offset 10 gives
// 125 x 2 + 10 = 260. The shift rounds down for negatives too, so -5 with shift 1 becomes -3.
std::int32_t Scale(std::int32_t coordinate, int shift, std::int32_t multiplier, std::int32_t offset)
{
    // Wide, then narrowed: far-off points wrap instead of overflowing.
    const std::int64_t device = std::int64_t{coordinate >> shift} * multiplier + offset;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(device)));
}
} // namespace

void Win32MapVectorDraw::PrepareArea(const MapArea& area, std::int16_t zoomShift, std::int32_t multiplier,
                                     std::int32_t xOffset, std::int32_t yOffset)
{
    Prepare(area, true, zoomShift, multiplier, xOffset, yOffset);
}

void Win32MapVectorDraw::PrepareLine(const MapLine& line, std::int16_t zoomShift, std::int32_t multiplier,
                                     std::int32_t xOffset, std::int32_t yOffset)
{
    Prepare(line, false, zoomShift, multiplier, xOffset, yOffset);
}

void Win32MapVectorDraw::Prepare(const MapVector& vector, bool closed, std::int16_t zoomShift,
                                 std::int32_t multiplier, std::int32_t xOffset, std::int32_t yOffset)
{
    // Only the address is kept, so the vector must stay alive until the control points have been
    // computed.
    m_vector = &vector;
    m_closed = closed;
    m_zoomShift = zoomShift;
    m_multiplier = multiplier;
    m_xOffset = xOffset;
    m_yOffset = yOffset;
    m_computed = false;
    m_controlPoints.clear();
    Clear();
}

FPPoint<std::int32_t> Win32MapVectorDraw::ToDevice(const FPPoint<std::int32_t>& point) const
{
    const int shift = ClampShift(m_zoomShift);
    return FPPoint<std::int32_t>(Scale(point.x, shift, m_multiplier, m_xOffset),
                                 Scale(point.y, shift, m_multiplier, m_yOffset));
}

void Win32MapVectorDraw::AddControlPoint(std::uint32_t index, bool curved)
{
    const FPPoint<std::int32_t> device = ToDevice(m_vector->GetPoint(index));
    m_controlPoints.push_back(BezierPoint{device.x, device.y, curved});
}

void Win32MapVectorDraw::ComputeControlPoints()
{
    m_controlPoints.clear();
    const std::uint32_t count = m_vector != nullptr ? m_vector->GetPointCount() : 0;
    if (count == 0)
        return;
    // One more than the point count leaves room for the repeated first point of a closed outline:
    // a triangle yields four control points.
    m_controlPoints.reserve(count + 1);
    if (m_closed) {
        for (std::uint32_t i = 0; i < count; ++i)
            AddControlPoint(i, m_vector->GetCurveFlag(i));
        // The outline ends where it began.
        AddControlPoint(0, m_vector->GetCurveFlag(0));
        return;
    }
    // A line's end points are always corners.
    AddControlPoint(0, false);
    for (std::uint32_t i = 1; i + 1 < count; ++i)
        AddControlPoint(i, m_vector->GetCurveFlag(i));
    // A line of one point has already been added as its own start; without this test it would
    // appear twice.
    if (count > 1)
        AddControlPoint(count - 1, false);
}

const std::vector<BezierPoint>& Win32MapVectorDraw::GetControlPoints()
{
    if (!m_computed) {
        ComputeControlPoints();
        // The base class is emptied before the points go in, and the curve is generated only after
        // the last one.
        Reserve(static_cast<unsigned>(m_controlPoints.size()));
        Clear();
        for (const BezierPoint& point : m_controlPoints)
            AddPoint(point.x, point.y, point.curved);
        if (!m_controlPoints.empty())
            CloseAndGenerate();
        // Set for an empty result too, so a vector without points is not walked again until the
        // next Prepare.
        m_computed = true;
    }
    return m_controlPoints;
}

bool Win32MapVectorDraw::Draw(MapPolylineDevice& device)
{
    // This call also generates the curve that the base class draws below, so it has to come first.
    if (GetControlPoints().empty())
        return false;
    return Win32Bezier::Draw(device);
}
