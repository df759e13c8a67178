#include "events/CoverageOffsetTable.h"

#include "foundation/FPMath.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
// The first step of the integer line from the origin toward (a, b): one cell
// along the longer axis (y when both are as long), and one along the other
// too when the error, starting at half the long length, goes below 0.
std::pair<std::int32_t, std::int32_t> CoverageFirstStep(std::int32_t a, std::int32_t b)
{
    const std::int32_t lengthA = std::abs(a);
    const std::int32_t lengthB = std::abs(b);
    const bool alongY = lengthB >= lengthA;
    const std::int32_t longLength = alongY ? lengthB : lengthA;
    const std::int32_t shortLength = alongY ? lengthA : lengthB;
    const std::int32_t signA = a < 0 ? -1 : (a > 0 ? 1 : 0);
    const std::int32_t signB = b < 0 ? -1 : (b > 0 ? 1 : 0);
    std::int32_t stepX = alongY ? 0 : signA;
    std::int32_t stepY = alongY ? signB : 0;
    const std::int32_t error = (longLength >> 1) - shortLength;
    if (error < 0) {
        if (alongY)
            stepX = signA;
        else
            stepY = signB;
    }
    return {stepX, stepY};
}
} // namespace

CoverageOffsetTable& CoverageOffsetTable::Get()
{
    static CoverageOffsetTable table;
    return table;
}

void CoverageOffsetTable::Build(std::int32_t cellStep, std::int32_t radius)
{
    m_entries.clear();
    m_cellStep = cellStep;
    if (cellStep < 1 || radius < 0)
        return;
    const std::int64_t reach = (std::int64_t{radius} + cellStep / 2 - 1) / cellStep;
    const std::int32_t cells = static_cast<std::int32_t>(std::clamp<std::int64_t>(reach, 0, kMaxCellReach));
    for (std::int32_t dx = -cells; dx <= cells; ++dx)
        for (std::int32_t dy = -cells; dy <= cells; ++dy) {
            const CPodFloat length =
                CPodFloatHypot(CPodFloat(static_cast<int>(std::int64_t{dx} * cellStep)),
                               CPodFloat(static_cast<int>(std::int64_t{dy} * cellStep)));
            const std::int32_t distance = std::max(0, length.ToInt());
            if (distance <= radius)
                m_entries.push_back({dx, dy, distance, 0, 0, CPodFloat()});
        }
    // Offsets of one distance keep the order they were made in.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CoverageOffset& a, const CoverageOffset& b) { return a.distance < b.distance; });
    // Where each offset of the square stands in the table; -1 outside the radius.
    const std::int32_t side = 2 * cells + 1;
    std::vector<std::int32_t> indexOf(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), -1);
    const auto slot = [cells, side](std::int32_t dx, std::int32_t dy) {
        return static_cast<std::size_t>(dy + cells) * static_cast<std::size_t>(side) + static_cast<std::size_t>(dx + cells);
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        indexOf[slot(m_entries[i].dx, m_entries[i].dy)] = static_cast<std::int32_t>(i);
    for (CoverageOffset& entry : m_entries) {
        if (entry.dx == 0 && entry.dy == 0)
            continue;
        const auto [stepX, stepY] = CoverageFirstStep(entry.dx, entry.dy);
        const std::int32_t found = indexOf[slot(entry.dx - stepX, entry.dy - stepY)];
        entry.parent = found >= 0 ? found : 0;
    }
}
