#include "foundation/Bezier.h"

#include <cstdlib>

namespace {

constexpr int kDegree = 2;
constexpr int kArcSteps = 8;

// C(n, i) as a CPodFloat: 1.0 times each integer from i + 1 to n, divided
// (raw, truncating) by each integer from 1 to n - i.
CPodFloat Binomial(int n, int i)
{
    CPodFloat c(1);
    for (int k = i + 1; k <= n; ++k)
        c *= k;
    for (int k = 1; k <= n - i; ++k)
        c /= k;
    return c;
}

// The Bernstein weight C(n, i) t^i (1 - t)^(n - i), each factor a flooring
// CPodFloat product in this order.
CPodFloat Weight(int n, int i, CPodFloat t)
{
    CPodFloat w = Binomial(n, i);
    for (int k = 0; k < i; ++k)
        w *= t;
    const CPodFloat rest = 1 - t;
    for (int k = 0; k < n - i; ++k)
        w *= rest;
    return w;
}

} // namespace

void Bezier::Reserve(unsigned n)
{
    m_input.reserve(n);
    m_output.reserve(static_cast<size_t>(n) * 5 / 4);
}

void Bezier::Clear()
{
    m_input.clear();
    m_output.clear();
}

void Bezier::AddPoint(int32_t x, int32_t y, bool curved)
{
    if (m_input.size() > 2) {
        BezierPoint& last = m_input.back();
        if (std::llabs(int64_t{x} - last.x) < 4 && std::llabs(int64_t{y} - last.y) < 4)
            last.curved = curved;
    }
    m_input.push_back(BezierPoint{x, y, curved});
}

void Bezier::AppendArc(const FPPoint<int32_t>& start, const BezierPoint& control, const FPPoint<int32_t>& end)
{
    const int32_t xs[kDegree + 1] = {start.x, control.x, end.x};
    const int32_t ys[kDegree + 1] = {start.y, control.y, end.y};
    for (int step = 0; step <= kArcSteps; ++step) {
        const CPodFloat t = CPodFloat(step) / kArcSteps;
        CPodFloat x;
        CPodFloat y;
        for (int i = 0; i <= kDegree; ++i) {
            const CPodFloat w = Weight(kDegree, i, t);
            x += xs[i] * w;
            y += ys[i] * w;
        }
        m_output.emplace_back(x.ToInt(), y.ToInt());
    }
}

void Bezier::CloseAndGenerate()
{
    if (m_input.empty())
        return;
    m_input.push_back(m_input.front());
    // The closing copy only serves as the successor of the last corner.
    for (size_t i = 0; i + 1 < m_input.size(); ++i) {
        const BezierPoint& p = m_input[i];
        if (!p.curved) {
            m_output.emplace_back(p.x, p.y);
            continue;
        }
        const BezierPoint& q = m_input[i + 1];
        const FPPoint<int32_t> end = q.curved
            ? FPPoint<int32_t>(CPodFloat::Wrap((int64_t{p.x} + q.x) / 2), CPodFloat::Wrap((int64_t{p.y} + q.y) / 2))
            : FPPoint<int32_t>(q.x, q.y);
        if (m_output.empty()) {
            m_output.push_back(end);
            continue;
        }
        const FPPoint<int32_t> start = m_output.back();
        AppendArc(start, p, end);
    }
    m_input.clear();
}
