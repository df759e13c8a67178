// The overlays' levels and colours, and the line-of-sight colours.

#include "anim/OverlayRenderer.h"

#include <gtest/gtest.h>

namespace
{
// Influence falls into bands ten wide, counted from 1: 9 gives 9 / 10 + 1 = 1, 10 gives 2 and 89
// gives 9. Zero has no band and yields -1, and from 90 up the level stays at 10, so 400 gives 10
// as well.
TEST(OverlayRendererTest, InfluenceLevels)
{
    struct Case
    {
        std::int32_t value;
        std::int32_t level;
    };
    for (const Case& c : {Case{0, -1}, Case{1, 1}, Case{9, 1}, Case{10, 2}, Case{19, 2}, Case{89, 9}, Case{90, 10},
                          Case{400, 10}})
        EXPECT_EQ(OverlayRenderer::GetInfluenceLevel(c.value), c.level) << c.value;
    // Level 10 red-purple, 5 green, 1 blue.
    EXPECT_EQ(OverlayRenderer::GetInfluenceColour(10), qRgb(0xFF, 0x00, 0x48));
    // qRgb sets alpha to 255, so these comparisons also require the colour to be fully opaque.
    EXPECT_EQ(OverlayRenderer::GetInfluenceColour(5), qRgb(0x21, 0xFF, 0x00));
    EXPECT_EQ(OverlayRenderer::GetInfluenceColour(1), qRgb(0x00, 0x6A, 0xFF));
}

TEST(OverlayRendererTest, ControlLevels)
{
    struct Case
    {
        std::int32_t value;
        std::int32_t level;
    };
    // The level is not the value itself: 2 and 3 trade places, 4 yields -1, and the values above
    // it tried here, 5 and 255, fall back to level 0.
    for (const Case& c : {Case{4, -1}, Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{5, 0}, Case{255, 0}})
        EXPECT_EQ(OverlayRenderer::GetControlLevel(c.value), c.level) << c.value;
    // Through the swap above, a control value of 2 reaches level 3 and so ends up red.
    EXPECT_EQ(OverlayRenderer::GetControlColour(3), qRgb(0xFF, 0x00, 0x00));
    EXPECT_EQ(OverlayRenderer::GetControlColour(0), qRgb(0x00, 0x00, 0xFF));
}

TEST(OverlayRendererTest, MovementLevels)
{
    // 0.0099 is the same fixed-point value as 0.01; the value just below is
    // the smallest step under it.
    const CPodFloat belowFloor = CPodFloat::FromRaw(CPodFloat(0.01).GetRaw() - 1);
    struct Case
    {
        CPodFloat effect;
        std::int32_t level;
    };
    // The floor is inclusive, so exactly 0.01 is level 0 while one raw step less gives -1. At the
    // top, 0.8 still belongs to level 6 and 0.81 is already 7.
    for (const Case& c : {Case{CPodFloat(0), -1}, Case{belowFloor, -1}, Case{CPodFloat(0.01), 0},
                          Case{CPodFloat(0.05), 1}, Case{CPodFloat(0.1), 1}, Case{CPodFloat(0.15), 2},
                          Case{CPodFloat(0.3), 3}, Case{CPodFloat(0.5), 4}, Case{CPodFloat(0.7), 5},
                          Case{CPodFloat(0.8), 6}, Case{CPodFloat(0.81), 7}, Case{CPodFloat(1), 7}})
        EXPECT_EQ(OverlayRenderer::GetMovementLevel(c.effect), c.level) << c.effect.ToDouble();
    // Level 0 red, 7 blue.
    EXPECT_EQ(OverlayRenderer::GetMovementColour(0), qRgb(0xFF, 0x00, 0x00));
    EXPECT_EQ(OverlayRenderer::GetMovementColour(7), qRgb(0x00, 0x00, 0xFF));
}

TEST(OverlayRendererTest, AreaAndLineColours)
{
    // Each call overwrites opacity, so a check of it has to come before the next call.
    double opacity = 0;
    EXPECT_EQ(OverlayRenderer::GetAreaColour(CPodFloat(1), opacity), qRgb(0x00, 0xFF, 0x00));
    EXPECT_EQ(opacity, 0.5);
    // A negative value keeps the green of 1 but doubles the opacity, from 0.5 to 1.0.
    EXPECT_EQ(OverlayRenderer::GetAreaColour(CPodFloat(-0.5), opacity), qRgb(0x00, 0xFF, 0x00));
    EXPECT_EQ(opacity, 1.0);
    EXPECT_EQ(OverlayRenderer::GetAreaColour(CPodFloat(0), opacity), qRgb(0x40, 0x00, 0x00));
    EXPECT_EQ(OverlayRenderer::GetAreaColour(CPodFloat(0.5), opacity), qRgb(0xFF, 0x80, 0x00));
    EXPECT_EQ(OverlayRenderer::GetVisibilityColour(CPodFloat(0)), qRgb(0xFF, 0x00, 0x00));
    EXPECT_EQ(OverlayRenderer::GetVisibilityColour(CPodFloat(1)), qRgb(0x00, 0xFF, 0xFF));
    // Halfway is no plain blend of red and cyan: red is already gone, green is 127 (half of 255,
    // rounded down) and blue is 191.
    EXPECT_EQ(OverlayRenderer::GetVisibilityColour(CPodFloat(0.5)), qRgb(0x00, 0x7F, 0xBF));
}

// The perspective can change the side, the layer or both: in mode 1, going from 0 to 1 turns own
// layer 20 into enemy layer 17, while mode 4 gives own layer 17 for both.
TEST(OverlayRendererTest, InfluenceSourceOfEachModeAndPerspective)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t perspective;
        bool enemy;
        int layer;
    };
    const Case cases[] = {{1, 0, false, 20}, {1, 1, true, 17}, {1, 2, true, 20}, {2, 0, false, 21},
                          {3, 1, true, 19},  {4, 0, false, 17}, {4, 1, false, 17}, {4, 2, true, 17},
                          {6, 2, true, 19}};
    for (const Case& c : cases) {
        // Fresh outputs in each round keep one case's answer from passing for the next.
        bool enemy = false;
        int layer = 0;
        // A failure here ends the test, since the outputs mean nothing without a source.
        ASSERT_TRUE(OverlayRenderer::GetInfluenceSource(c.mode, c.perspective, enemy, layer)) << c.mode;
        EXPECT_EQ(enemy, c.enemy) << c.mode << "/" << c.perspective;
        EXPECT_EQ(layer, c.layer) << c.mode << "/" << c.perspective;
    }
    bool enemy = false;
    int layer = 0;
    // Modes 7 and 0 have no source, so only the return value is checked.
    EXPECT_FALSE(OverlayRenderer::GetInfluenceSource(7, 0, enemy, layer));
    EXPECT_FALSE(OverlayRenderer::GetInfluenceSource(0, 0, enemy, layer));
}
} // namespace
