/*
 * Exercises the path from a map vector to a drawn polyline. PrepareLine or PrepareArea turns the
 * vector's points into control points in device units, and Draw smooths these and hands the result
 * to a polyline device. A recording device stands at the end of that path, so the tests can
 * compare what arrives there with the drawer's own output.
 */
#include "map/MapArea.h"
#include "map/MapLine.h"
#include "map/MapPolylineDevice.h"
#include "map/Win32MapVectorDraw.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the points of the latest call and counts the calls. The points are copied because a span
// only refers to the caller's storage.
class RecordingDevice : public MapPolylineDevice
{
public:
    bool Polyline(std::span<const FPPoint<std::int32_t>> points) override
    {
        drawn.assign(points.begin(), points.end());
        ++calls;
        return true;
    }
    std::vector<FPPoint<std::int32_t>> drawn;
    int calls = 0;
};
} // namespace

TEST(Win32MapVectorDrawTest, ToDeviceShiftsScalesAndOffsets)
{
    MapLine line;
    Win32MapVectorDraw draw;
    // The shift comes first, then the scale, then the offset: 1000 >> 4 = 62, 62 * 1 - 10 = 52,
    // and 2000 >> 4 = 125, 125 - 20 = 105.
    draw.PrepareLine(line, 4, 1, -10, -20);
    EXPECT_EQ(draw.ToDevice({1000, 2000}), FPPoint<std::int32_t>(52, 105));
    draw.PrepareLine(line, 1, 3, 0, 0);
    // -5 >> 1 is -3, and times 3 that is -9; a division rounding towards zero would give -6.
    // Scaling before the shift would turn 7 into 10 instead of 9.
    EXPECT_EQ(draw.ToDevice({-5, 7}), FPPoint<std::int32_t>(-9, 9)); // arithmetic shift
}

TEST(Win32MapVectorDrawTest, LineEndsAreCornersAndAreasClose)
{
    MapLine line;
    line.AddPoint({0, 0}, true);
    line.AddPoint({64, 0}, true);
    Win32MapVectorDraw lineDraw;
    lineDraw.PrepareLine(line, 0, 1, 0, 0);
    const std::vector<BezierPoint>& linePoints = lineDraw.GetControlPoints();
    ASSERT_EQ(linePoints.size(), 2U);
    // Both points were entered as curved, but an open line has no neighbour beyond its ends to
    // curve towards.
    EXPECT_FALSE(linePoints[0].curved);
    EXPECT_FALSE(linePoints[1].curved);

    MapArea area;
    area.AddPoint({0, 0}, true);
    area.AddPoint({64, 0});
    area.AddPoint({64, 64});
    Win32MapVectorDraw areaDraw;
    areaDraw.PrepareArea(area, 0, 1, 0, 0);
    const std::vector<BezierPoint>& areaPoints = areaDraw.GetControlPoints();
    // Three points give four control points: the first is repeated at the end, with its curved
    // flag, to close the outline.
    ASSERT_EQ(areaPoints.size(), 4U);
    EXPECT_EQ(areaPoints[3].x, areaPoints[0].x);
    EXPECT_EQ(areaPoints[3].y, areaPoints[0].y);
    EXPECT_TRUE(areaPoints[3].curved);
}

TEST(Win32MapVectorDrawTest, DrawHandsTheSmoothedPolylineToTheDevice)
{
    MapLine line;
    line.AddPoint({0, 0});
    line.AddPoint({160, 0});
    line.AddPoint({160, 160});
    Win32MapVectorDraw draw;
    draw.PrepareLine(line, 4, 1, 0, 0);
    RecordingDevice device;
    EXPECT_TRUE(draw.Draw(device));
    EXPECT_EQ(device.calls, 1);
    EXPECT_EQ(device.drawn, draw.GetOutput());
    EXPECT_FALSE(device.drawn.empty());
}

TEST(Win32MapVectorDrawTest, NothingIsDrawnForAVectorWithoutPoints)
{
    MapArea area;
    Win32MapVectorDraw draw;
    RecordingDevice device;
    // Draw must also cope with a drawer that was never prepared.
    EXPECT_FALSE(draw.Draw(device));
    draw.PrepareArea(area, 2, 1, 0, 0);
    EXPECT_FALSE(draw.Draw(device));
    EXPECT_EQ(device.calls, 0);
}
