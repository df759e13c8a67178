#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

// One corner of an outline to be smoothed; curved corners become arcs.
struct BezierPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool curved = false;
};

// Turns an outline of corner points, some marked as curved, into a smooth
// polygon of quadratic arcs evaluated in fixed point, so that every machine
// draws the same outline. Use: Clear, one AddPoint per corner,
// CloseAndGenerate, then draw GetOutput() as one polygon. Drawing subclasses
// add the device.
class Bezier {
public:
    Bezier() = default;
    virtual ~Bezier() = default;

    // Room for n corners and n * 5 / 4 output points.
    void Reserve(unsigned n);
    void Clear();

    // A corner within 3 units of the previous one (once more than two exist)
    // passes its curved mark to that previous corner; it is added in any case.
    void AddPoint(int32_t x, int32_t y, bool curved);

    // Closes the outline and fills the output; the corners are consumed, the
    // output stays until the next Clear.
    void CloseAndGenerate();

    const std::vector<FPPoint<int32_t>>& GetOutput() const { return m_output; }

private:
    void AppendArc(const FPPoint<int32_t>& start, const BezierPoint& control, const FPPoint<int32_t>& end);

    std::vector<FPPoint<int32_t>> m_output;
    std::vector<BezierPoint> m_input;
};
