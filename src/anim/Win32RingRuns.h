#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

class QImage;

// Range rings two pixels wide, as the painter draws them without smoothing
// (a thin ellipse in the ring's box and one a pixel inside it), worked out
// from the ellipses themselves rather than drawn and read back: kept as
// runs of one colour along the rows of a device, so that a paint writes a
// screenful of rings from a few bytes a run. Each pixel is the one the
// painter's thin aliased pen sets, for the boxes Fits accepts.
class Win32RingRuns {
public:
    // Whether a ring in the box (device pixels) comes out here pixel for
    // pixel as the painter draws it: a near circle (sides at most two
    // pixels apart) three pixels across or more, small enough that the
    // painter's own sums are exact (its walk along the ellipse decides in
    // double precision), on a device whose rows and columns fit the runs.
    static bool Fits(const QRect& box, const QSize& device);

    // Starts the rings of a device of the size, dropping any before. A
    // thread makes one picture at a time, from Begin to Finish.
    void Begin(const QSize& device);
    // Adds a ring in the box (a box that Fits) over the rings before it;
    // false, with nothing added, when the picture holds as many colours as
    // its runs can name.
    bool Add(const QRect& box, QRgb colour);
    // Puts the runs in the order they are written, row by row; after the
    // last Add, before Write.
    void Finish();
    // Writes the rings into an image of 32-bit opaque pixels the size of the
    // device: each pixel as the painter, drawing the rings in order over the
    // image, would leave it.
    void Write(QImage& target) const;

    const QSize& GetDevice() const { return m_device; }
    std::size_t GetRunCount() const { return m_runs.size(); }

private:
    // A run of one colour along a row: the colour is the picture's, by index.
    struct Run {
        std::uint16_t x;
        std::uint8_t length;
        std::uint8_t colour;
    };
    // A run as a ring gives it, before the runs are put in rows.
    struct RowRun {
        std::uint16_t y;
        Run run;
    };
    // The pixels of an ellipse's top right quarter, by rows above its
    // middle: the columns right of the middle from `first` to `last` (none
    // when first > last).
    struct Span {
        std::int32_t first;
        std::int32_t last;
    };
    static void WalkQuarter(int width, int height, std::vector<Span>& rows);

    QSize m_device;
    std::vector<QRgb> m_colours;
    // The runs added so far: the first m_addedCount of a list that the
    // pictures made on a thread share, one from Begin to Finish at a time,
    // so that it keeps its room from picture to picture.
    static std::vector<RowRun>& Added();
    std::size_t m_addedCount = 0;
    // The runs row by row, each row's in the order of its rings; a row's
    // runs end where the next row's begin.
    std::vector<Run> m_runs;
    std::vector<std::uint32_t> m_rowStarts;
    // The two ellipses' quarters of the ring being added, kept for their room.
    std::vector<Span> m_outer;
    std::vector<Span> m_inner;
};
