// Sprite sequences: explosion sets of one pair of files a frame, strips of
// frames one below the other, the factory's table of sets and the
// repository that asks the factory once per set.

#include "anim/GameAnimSequenceFactory.h"
#include "anim/GameAnimSequenceRepository.h"
#include "anim/Win32GameAnimAlphaSequence.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32GameAnimSequence.h"
#include "anim/Win32GameAnimSequenceFactory.h"
#include "foundation/FPMapViewOptions.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

namespace sequence_test
{
using Point = FPPoint<int32_t>;

// A frame of one colour, fully opaque, and its opacity picture.
void WriteFrame(const std::string& base, int n, QSize size, bool withAlpha, QSize alphaSize = {})
{
    QImage colour(size, QImage::Format_RGB32);
    colour.fill(QColor(255, 0, 0));
    // A failed ASSERT_TRUE here leaves this helper but not the test that called it, so the test
    // goes on with the files it has.
    ASSERT_TRUE(colour.save(QString::fromStdString(Win32GameAnimAlphaSequence::ColourFile(base, n)), "BMP"));
    if (!withAlpha)
        return;
    // The default QSize is (-1, -1), which is not valid, so an omitted alphaSize gives the opacity
    // picture the size of the colours.
    QImage alpha(alphaSize.isValid() ? alphaSize : size, QImage::Format_RGB32);
    alpha.fill(Qt::white);
    ASSERT_TRUE(alpha.save(QString::fromStdString(Win32GameAnimAlphaSequence::AlphaFile(base, n)), "BMP"));
}

// Draws through a context on a 200 x 160 picture at zoom 1 (2 metres a
// pixel), origin at the map's corner.
struct Canvas
{
    Canvas() : image(200, 160, QImage::Format_RGB32)
    {
        // A new QImage holds undefined pixels. The black fill is the background Changed() counts
        // against, so whatever is drawn must not be pure black.
        image.fill(Qt::black);
        options.SetZoomLevel(1);
        painter = std::make_unique<QPainter>(&image);
        context = std::make_unique<Win32GameAnimRefreshContext>(painter.get(), QPoint(0, 0), &options);
    }
    // Counts the pixels that are no longer black. It ends the painter first, so call it once,
    // after the last draw through the context.
    int Changed()
    {
        painter->end();
        int changed = 0;
        // RGB32 pixels read back with full alpha, as qRgb builds them, so a plain comparison tells
        // painted from untouched.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                changed += image.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
        return changed;
    }
    // The order of these members matters: they are destroyed in reverse, so the context and the
    // painter go before the options and the picture they were given pointers to.
    QImage image;
    FPMapViewOptions options;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<Win32GameAnimRefreshContext> context;
};

// Counting runs upward from frame 0 and stops at the first gap. Frame 2 lacks its opacity file, so
// the count is 2 even though frame 3 is whole.
TEST(Win32GameAnimAlphaSequenceTest, FramesEndAtTheFirstPairThatIsNotWhole)
{
    TempFolder temp;
    const std::string base = (temp.Path() / "Set").string();
    WriteFrame(base, 0, QSize(32, 32), true);
    WriteFrame(base, 1, QSize(32, 32), true);
    WriteFrame(base, 2, QSize(32, 32), false); // the colours alone
    WriteFrame(base, 3, QSize(32, 32), true);  // never reached
    Win32GameAnimAlphaSequence sequence(base, QSize(32, 32), QPoint(0, 32), QPoint(16, 16));
    EXPECT_EQ(sequence.GetFrameCount(), 2);
}

TEST(Win32GameAnimAlphaSequenceTest, AnOpacityPictureSmallerThanItsColoursEndsTheFrames)
{
    TempFolder temp;
    const std::string base = (temp.Path() / "Set").string();
    WriteFrame(base, 0, QSize(32, 32), true);
    // The opacity picture is 12 rows short of the 32 its colours have, so frame 1 does not count
    // and only frame 0 is left.
    WriteFrame(base, 1, QSize(32, 32), true, QSize(32, 20));
    Win32GameAnimAlphaSequence sequence(base, QSize(32, 32), QPoint(0, 32), QPoint(16, 16));
    EXPECT_EQ(sequence.GetFrameCount(), 1);
    // A base with no files at all gives an empty sequence, and drawing its frame 0 must leave the
    // canvas black.
    Win32GameAnimAlphaSequence none((temp.Path() / "Missing").string(), QSize(32, 32), QPoint(0, 32), QPoint(16, 16));
    EXPECT_EQ(none.GetFrameCount(), 0);
    Canvas canvas;
    none.Draw(0, Point(200, 160), *canvas.context);
    EXPECT_EQ(canvas.Changed(), 0);
}

TEST(Win32GameAnimAlphaSequenceTest, AFrameCoversItsSizeFromThePointLessTheHotspot)
{
    TempFolder temp;
    const std::string base = (temp.Path() / "Set").string();
    WriteFrame(base, 0, QSize(32, 32), true);
    WriteFrame(base, 1, QSize(32, 32), true);
    Win32GameAnimAlphaSequence sequence(base, QSize(32, 32), QPoint(0, 32), QPoint(16, 16));
    // (200, 160) metres at 2 metres a pixel is pixel (100, 80).
    const Point at(200, 160);
    // One below the first frame and one past the last: with two frames the valid numbers are 0 and
    // 1, and others draw nothing.
    for (int frame : {-1, 2}) {
        Canvas canvas;
        sequence.Draw(frame, at, *canvas.context);
        EXPECT_EQ(canvas.Changed(), 0) << "frame " << frame;
    }
    Canvas canvas;
    sequence.Draw(1, at, *canvas.context);
    // All 1024 pixels change because the frame lies wholly inside the 200 x 160 picture and its
    // opacity is white throughout.
    EXPECT_EQ(canvas.Changed(), 32 * 32);
    // The hotspot (16, 16) taken from pixel (100, 80) gives the first pixel (84, 64). With 32
    // pixels a side the last is (115, 95), and the neighbours just outside must still be black.
    EXPECT_EQ(canvas.image.pixel(84, 64), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.image.pixel(115, 95), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.image.pixel(83, 64), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.image.pixel(116, 95), qRgb(0, 0, 0));
    Canvas extentCanvas;
    // The extent is in metres, not pixels, and its bottom right is one pixel past the last one
    // drawn: 116 * 2 = 232 and 96 * 2 = 192.
    const FPRect<int32_t> extent = sequence.GetExtent(at, *extentCanvas.context);
    EXPECT_EQ(extent.topLeft, Point(168, 128));     // pixel (84, 64)
    EXPECT_EQ(extent.bottomRight, Point(232, 192)); // pixel (116, 96)
}

// One row of the strip table: the picture's size in pixels and the number of 32 x 32 frames
// expected from it.
struct StripCase
{
    const char* name;
    int stripHeight;
    int stripWidth;
    int frames;
};

class Win32GameAnimSequenceStrip : public testing::TestWithParam<StripCase>
{
};

// The count is the strip's height divided by the frame's, rounded down, and it is 0 when the strip
// is too narrow. A height of 80 gives 2 frames and leaves 16 rows unused.
TEST_P(Win32GameAnimSequenceStrip, CountsTheWholeFramesInTheStrip)
{
    TempFolder temp;
    const std::string file = (temp.Path() / "East.bmp").string();
    QImage strip(GetParam().stripWidth, GetParam().stripHeight, QImage::Format_RGB32);
    strip.fill(QColor(0, 0, 255));
    ASSERT_TRUE(strip.save(QString::fromStdString(file), "BMP"));
    // With the hotspot and the drawing point both at zero, a frame lands in the canvas's top left
    // corner, where none of it is clipped.
    Win32GameAnimSequence sequence(file, QSize(32, 32), QPoint(0, 32), QPoint(0, 0));
    EXPECT_EQ(sequence.GetFrameCount(), GetParam().frames);
    // The last frame draws whole; the one after it draws nothing.
    Canvas last;
    // For the cases without frames this asks for frame -1, which must draw nothing, hence the
    // expected 0 below.
    sequence.Draw(GetParam().frames - 1, Point(0, 0), *last.context);
    EXPECT_EQ(last.Changed(), GetParam().frames > 0 ? 32 * 32 : 0);
    Canvas beyond;
    sequence.Draw(GetParam().frames, Point(0, 0), *beyond.context);
    EXPECT_EQ(beyond.Changed(), 0);
}

// The name of each case becomes part of its test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Win32GameAnimSequenceStrip,
                         testing::Values(StripCase{"three_frames", 96, 32, 3}, StripCase{"a_part_frame_left_out", 80, 32, 2},
                                         StripCase{"shorter_than_a_frame", 20, 32, 0},
                                         StripCase{"narrower_than_a_frame", 96, 16, 0}),
                         [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// A file that cannot be loaded is no error for the constructor: the sequence simply has no frames.
TEST(Win32GameAnimSequenceTest, AMissingStripHasNoFrames)
{
    Win32GameAnimSequence sequence("/nonexistent/East.bmp", QSize(32, 32), QPoint(0, 32), QPoint(0, 0));
    EXPECT_EQ(sequence.GetFrameCount(), 0);
}

// What the factory is asked for and what it must set up. The side serves as both width and height
// of a frame, the hotspot as both of its coordinates.
struct SetCase
{
    int kind;
    int size;
    const char* baseEnd;
    int side;
    int hotspot;
};

class Win32GameAnimSequenceFactorySets : public testing::TestWithParam<SetCase>
{
};

TEST_P(Win32GameAnimSequenceFactorySets, MakesTheSetOfTheKindAndSize)
{
    const SetCase& c = GetParam();
    // The factory returns a plain pointer that the caller owns, so it goes straight into a
    // unique_ptr. The cast below only borrows it.
    std::unique_ptr<GameAnimSequence> made(GetSequenceFactory()->CreateExplosionSequence(c.kind, c.size));
    auto* sequence = dynamic_cast<Win32GameAnimAlphaSequence*>(made.get());
    ASSERT_NE(sequence, nullptr);
    const std::string& base = sequence->GetBase();
    // This must be fatal: with a base shorter than the expected end, the subtraction below would
    // wrap round and substr would throw.
    ASSERT_GE(base.size(), std::string(c.baseEnd).size());
    // Only the end of the path is compared, so the test does not depend on the folder the content
    // lies in.
    EXPECT_EQ(base.substr(base.size() - std::string(c.baseEnd).size()), c.baseEnd);
    EXPECT_EQ(sequence->GetFrameSize(), QSize(c.side, c.side));
    EXPECT_EQ(sequence->GetHotspot(), QPoint(c.hotspot, c.hotspot));
}

// The hotspot is half the side in every row: 32 and 16, 24 and 12, 50 and 25. Kind 6 has one set
// for both sizes, and a bad size falls back just as a bad kind does, as with kind 2 and size 3.
INSTANTIATE_TEST_SUITE_P(Table, Win32GameAnimSequenceFactorySets,
                         testing::Values(SetCase{0, 0, "Graphics/Expl/Large/Size1/Lrg1", 32, 16},
                                         SetCase{0, 1, "Graphics/Expl/Large/Size2/Lrg2", 24, 12},
                                         SetCase{4, 1, "Graphics/Expl/Pattern5/Size2/Pt52", 24, 12},
                                         SetCase{6, 0, "Graphics/Expl/Bridge/Bdg", 50, 25},
                                         SetCase{6, 1, "Graphics/Expl/Bridge/Bdg", 50, 25},
                                         // Anything else: the small size 0 set.
                                         SetCase{9, 0, "Graphics/Expl/Small/Size1/Sml1", 32, 16},
                                         SetCase{2, 3, "Graphics/Expl/Small/Size1/Sml1", 32, 16},
                                         SetCase{-1, 1, "Graphics/Expl/Small/Size1/Sml1", 32, 16}));

// Every set of the built content has frames (the build draws them).
TEST(Win32GameAnimSequenceFactoryTest, TheBuiltExplosionSetsHaveFrames)
{
    // Seven kinds by two sizes make 14 requests. Each set needs at least two frames, so a lone
    // picture would fail.
    for (int kind = 0; kind < 7; ++kind)
        for (int size = 0; size < 2; ++size) {
            std::unique_ptr<GameAnimSequence> sequence(GetSequenceFactory()->CreateExplosionSequence(kind, size));
            EXPECT_GT(sequence->GetFrameCount(), 1) << kind << ", " << size;
        }
    std::unique_ptr<GameAnimSequence> gunfire(GetSequenceFactory()->CreateGunFireSequence(2));
    EXPECT_EQ(gunfire->GetFrameCount(), 4);
}

// Stands in for the program's factory while it exists, since constructing it is enough for
// GetSequenceFactory() to return it, and counts the explosion sets asked for.
class CountingFactory final : public GameAnimSequenceFactory
{
public:
    GameAnimSequence* CreateExplosionSequence(int kind, int size) override
    {
        ++calls;
        // Every call makes a new sequence on a file name with no picture behind it. Two requests
        // can therefore return the same pointer only if the repository kept the first sequence.
        return new Win32GameAnimSequence("none" + std::to_string(kind) + std::to_string(size), QSize(1, 1),
                                         QPoint(0, 1), QPoint());
    }
    GameAnimSequence* CreateForceSequence(int, int) override { return nullptr; }
    GameAnimSequence* CreateGunFireSequence(int) override { return nullptr; }
    int calls = 0;
};

TEST(GameAnimSequenceRepositoryTest, AsksTheFactoryOncePerSet)
{
    // Noted before the counting factory exists, to check at the end that the same one is back in
    // force.
    GameAnimSequenceFactory* program = GetSequenceFactory();
    {
        CountingFactory factory;
        EXPECT_EQ(GetSequenceFactory(), &factory);
        // Declared after the factory, so it is destroyed before the factory is.
        GameAnimSequenceRepository repository;
        GameAnimSequence* first = repository.GetExplosionSequence(3, 1);
        // The second request for the same kind and size is answered from the repository: same
        // pointer, and the count stays at 1. Another size is a set of its own and raises it to 2.
        EXPECT_EQ(repository.GetExplosionSequence(3, 1), first);
        EXPECT_EQ(factory.calls, 1);
        EXPECT_NE(repository.GetExplosionSequence(3, 0), first);
        EXPECT_EQ(factory.calls, 2);
        // Two requests for this set leave a single reference, so a caller of GetExplosionSequence
        // is given none of its own to release.
        EXPECT_EQ(first->GetReferenceCount(), 1);
        repository.Clear();
    }
    // The program's factory is back.
    EXPECT_EQ(GetSequenceFactory(), program);
}
} // namespace
