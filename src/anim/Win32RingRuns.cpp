#include "anim/Win32RingRuns.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

// The painter decides each step of its walk on sums of the half sizes in
// double precision. Those sums are whole sixteenths no larger than about
// (width * height)^2 / 16, so up to this area they are exact, and the same
// sums in whole numbers decide alike; beyond it the painter rounds, and a
// ring is drawn by the painter.
constexpr std::int64_t kRingMostArea = std::int64_t{1} << 26;
// A run's length is a byte: a longer one is cut in pieces.
constexpr int kRingLongestRun = 255;
// A run's colour is a byte too.
constexpr std::size_t kRingMostColours = 256;

} // namespace

std::vector<Win32RingRuns::RowRun>& Win32RingRuns::Added()
{
    thread_local std::vector<RowRun> added;
    return added;
}

bool Win32RingRuns::Fits(const QRect& box, const QSize& device)
{
    const std::int64_t width = box.width();
    const std::int64_t height = box.height();
    return width >= 3 && height >= 3 && std::llabs(width - height) <= 2 && width * height <= kRingMostArea &&
           device.width() > 0 && device.height() > 0 && device.width() <= 65536 && device.height() <= 65536;
}

void Win32RingRuns::WalkQuarter(int width, int height, std::vector<Span>& rows)
{
    // The ellipse's semi-axes are half the box's sides (a = width / 2,
    // b = height / 2). The walk goes from the top rightward, one column at a
    // time while the curve runs flatter than a diagonal, then one row at a
    // time down to the middle, each step to the nearer of its two pixels by
    // the sign of the ellipse's equation halfway between them. The values
    // are the painter's sums times 16, whole numbers; the first one is the
    // painter's too, taken at the height b also where the top row lies half
    // a pixel above it (an odd height).
    const std::int64_t w2 = static_cast<std::int64_t>(width) * width;
    const std::int64_t h2 = static_cast<std::int64_t>(height) * height;
    std::int64_t x = 0;
    std::int64_t y = (height + 1) / 2;
    rows.assign(static_cast<std::size_t>(y) + 1, Span{1, 0});
    std::int64_t d = 4 * h2 - 2 * w2 * height + w2;
    std::int64_t start = 0;
    while (w2 * (2 * y - 1) > 2 * h2 * (x + 1)) {
        if (d < 0) {
            d += 4 * h2 * (2 * x + 3);
            ++x;
        } else {
            d += 4 * h2 * (2 * x + 3) + 4 * w2 * (2 - 2 * y);
            rows[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(start), static_cast<std::int32_t>(x)};
            start = ++x;
            --y;
        }
    }
    rows[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(start), static_cast<std::int32_t>(x)};
    d = h2 * (2 * x + 1) * (2 * x + 1) + 4 * w2 * (y - 1) * (y - 1) - w2 * h2;
    while (y > 0) {
        if (d < 0) {
            d += 4 * h2 * (2 * x + 2) + 4 * w2 * (3 - 2 * y);
            ++x;
        } else {
            d += 4 * w2 * (3 - 2 * y);
        }
        --y;
        rows[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(x)};
    }
}

void Win32RingRuns::Begin(const QSize& device)
{
    m_device = device;
    m_colours.clear();
    m_addedCount = 0;
    m_runs.clear();
    m_rowStarts.clear();
}

bool Win32RingRuns::Add(const QRect& box, QRgb colour)
{
    auto named = std::find(m_colours.begin(), m_colours.end(), colour);
    if (named == m_colours.end()) {
        if (m_colours.size() == kRingMostColours)
            return false;
        named = m_colours.insert(m_colours.end(), colour);
    }
    const auto index = static_cast<std::uint8_t>(named - m_colours.begin());
    const int width = box.width();
    const int height = box.height();
    WalkQuarter(width, height, m_outer);
    WalkQuarter(width - 2, height - 2, m_inner);
    // Both ellipses have the same middle: the inner one's box is a pixel
    // smaller on every side. The middle is the pixel right of and below the
    // box's centre; a quarter's row above it is mirrored below it, and its
    // columns right of it are mirrored left of it (one further out for an
    // odd side, whose middle column is on the right).
    const std::int64_t middleX = static_cast<std::int64_t>(box.left()) + (width + 1) / 2;
    const std::int64_t middleY = static_cast<std::int64_t>(box.top()) + (height + 1) / 2;
    const int oddX = width & 1;
    const int oddY = height & 1;
    const std::int64_t columns = m_device.width();
    const std::int64_t rows = m_device.height();
    // Room for the ring's runs at most: four pieces a row, two rows a row
    // of the quarter, and a run more for every byte's length of the two
    // ellipses' pixels (each has fewer than twice its box's sides).
    const std::size_t most = m_outer.size() * 8 +
                             static_cast<std::size_t>(4 * (width + height + 2) / kRingLongestRun) + 8;
    std::vector<RowRun>& list = Added();
    if (list.size() < m_addedCount + most)
        list.resize(m_addedCount + most);
    RowRun* added = list.data() + m_addedCount;
    const auto keep = [&added, index](std::int64_t y, std::int64_t first, std::int64_t last) {
        for (std::int64_t x = first; x <= last; x += kRingLongestRun) {
            const std::int64_t length = std::min<std::int64_t>(kRingLongestRun, last - x + 1);
            *added++ = {static_cast<std::uint16_t>(y),
                        Run{static_cast<std::uint16_t>(x), static_cast<std::uint8_t>(length), index}};
        }
    };
    // A row's pieces, left of the middle then right of it, each side's in
    // order along the row.
    std::array<std::pair<std::int64_t, std::int64_t>, 4> pieces;
    const auto inOrder = [&pieces](std::size_t first) {
        if (pieces[first + 1].first < pieces[first].first)
            std::swap(pieces[first], pieces[first + 1]);
    };
    for (std::size_t up = 0; up < m_outer.size(); ++up) {
        const std::int64_t top = middleY - static_cast<std::int64_t>(up);
        const std::int64_t bottom = middleY + static_cast<std::int64_t>(up) - oddY;
        const bool topShows = top >= 0 && top < rows;
        // The middle row of an odd height is the top's alone.
        const bool bottomShows = bottom > top && bottom >= 0 && bottom < rows;
        if (!topShows && !bottomShows)
            continue;
        const Span outer = m_outer[up];
        const Span inner = up < m_inner.size() ? m_inner[up] : Span{1, 0};
        std::size_t lefts = 0;
        std::size_t count = 0;
        // The left piece stops short of the right one, as the painter's does.
        for (const Span& span : {outer, inner}) {
            if (span.first > span.last)
                continue;
            const std::int64_t leftFirst = middleX - span.last - oddX;
            const std::int64_t leftLast = std::min(middleX - span.first - oddX, middleX - 1);
            if (leftFirst <= leftLast)
                pieces[lefts++] = {leftFirst, leftLast};
        }
        count = lefts;
        for (const Span& span : {outer, inner})
            if (span.first <= span.last)
                pieces[count++] = {middleX + span.first, middleX + span.last};
        if (lefts == 2)
            inOrder(0);
        if (count - lefts == 2)
            inOrder(lefts);
        // The pieces that touch or overlap are one run, cut to the device.
        std::size_t i = 0;
        while (i < count) {
            std::int64_t first = pieces[i].first;
            std::int64_t last = pieces[i++].second;
            while (i < count && pieces[i].first <= last + 1)
                last = std::max(last, pieces[i++].second);
            first = std::max<std::int64_t>(first, 0);
            last = std::min(last, columns - 1);
            if (first > last)
                continue;
            if (topShows)
                keep(top, first, last);
            if (bottomShows)
                keep(bottom, first, last);
        }
    }
    m_addedCount = static_cast<std::size_t>(added - list.data());
    return true;
}

void Win32RingRuns::Finish()
{
    // The runs sorted by row, each row's kept in the order they came.
    const auto rows = static_cast<std::size_t>(std::max(0, m_device.height()));
    m_rowStarts.assign(rows + 1, 0);
    const RowRun* added = Added().data();
    const RowRun* const addedEnd = added + m_addedCount;
    for (const RowRun* run = added; run != addedEnd; ++run)
        ++m_rowStarts[run->y];
    std::uint32_t total = 0;
    for (std::uint32_t& start : m_rowStarts) {
        const std::uint32_t count = start;
        start = total;
        total += count;
    }
    m_runs.resize(total);
    for (const RowRun* run = added; run != addedEnd; ++run)
        m_runs[m_rowStarts[run->y]++] = run->run;
    // Each row's start has moved on to its end, the next row's start.
    std::copy_backward(m_rowStarts.begin(), m_rowStarts.end() - 1, m_rowStarts.end());
    m_rowStarts.front() = 0;
    m_addedCount = 0;
}

void Win32RingRuns::Write(QImage& target) const
{
    if (target.size() != m_device || target.depth() != 32 || m_rowStarts.size() != static_cast<std::size_t>(m_device.height()) + 1)
        return;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const QRgb* colours = m_colours.data();
    const Run* runs = m_runs.data();
    // Row by row, with no pixels of later rows asked for ahead: the stores
    // overlap their waits for memory by themselves, and a prefetch of the
    // rows six ahead made twenty units' rings a sixth slower to write.
    for (int y = 0; y < m_device.height(); ++y) {
        std::uint32_t i = m_rowStarts[static_cast<std::size_t>(y)];
        const std::uint32_t end = m_rowStarts[static_cast<std::size_t>(y) + 1];
        if (i == end)
            continue;
        auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
        for (; i < end; ++i) {
            const Run run = runs[i];
            const QRgb colour = colours[run.colour];
            QRgb* to = line + run.x;
            const int length = run.length;
            // Most runs are a ring's side, one or two pixels across, a few
            // up to four: written by two or four stores that overlap for
            // the shorter ones (a store costs more than a test of the length).
            to[0] = colour;
            to[length - 1] = colour;
            if (length > 2) {
                if (length <= 4) {
                    to[1] = colour;
                    to[length - 2] = colour;
                } else {
                    std::fill_n(to + 1, length - 2, colour);
                }
            }
        }
    }
}
