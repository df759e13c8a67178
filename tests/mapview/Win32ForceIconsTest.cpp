/*
 * The sheet's layout is checked as plain arithmetic, with no sheet loaded and nothing drawn. Fixed
 * rectangles pin down the position of single entries, and loops over the index ranges make sure
 * that they stay on the sheet. The remaining tests cover the choice of an entry from a value, such
 * as an angle or a level, and the text measuring that decides whether a name fits an icon.
 */
#include "mapview/Win32ForceIcons.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Win32ForceIconsTest, EntryRectanglesFollowTheSheetLayout)
{
    struct Case {
        const char* name;
        QRect actual;
        QRect expected;
    };
    // Symbols stand five to a row, 17 apart across and 11 down: number 7 is in row 1, column 2, so
    // at 1 + 2 * 17 = 35 and 1 + 11 = 12. The grey ones follow 110 rows further down. Pictograms
    // also stand five to a row, 13 apart down, with six rows to a colour set: number 29 of set 2
    // is in row 2 * 6 + 5 = 17, column 4.
    const Case cases[] = {
        {"first symbol", GetSymbolRect(0, 0), QRect(1, 1, 16, 10)},
        {"symbol 7 black", GetSymbolRect(7, 0), QRect(35, 12, 16, 10)},
        {"symbol 49 black", GetSymbolRect(49, 0), QRect(69, 100, 16, 10)},
        {"symbol 0 grey", GetSymbolRect(0, 1), QRect(1, 111, 16, 10)},
        {"symbol 49 grey", GetSymbolRect(49, 1), QRect(69, 210, 16, 10)},
        {"any other variant is black", GetSymbolRect(3, 2), GetSymbolRect(3, 0)},
        {"pictogram 0 black first", GetPictogramRect(0, 0, false), QRect(2, 222, 16, 10)},
        {"pictogram 29 yellow first", GetPictogramRect(29, 2, false), QRect(70, 222 + 13 * 17, 16, 10)},
        {"pictogram 6 pale second", GetPictogramRect(6, 1, true), QRect(19, 595 + 13 * 7, 16, 10)},
        {"pictogram 29 yellow second", GetPictogramRect(29, 2, true), QRect(70, 816, 16, 10)},
        {"size marker 0", GetSizeMarkerRect(0), QRect(2, 456, 18, 7)},
        {"size marker 9", GetSizeMarkerRect(9), QRect(78, 464, 18, 7)},
        {"deployment 5", GetDeploymentRect(5), QRect(88, 157, 11, 11)},
        {"rout state 0", GetRoutStateRect(0), QRect(88, 169, 11, 11)},
        {"combat status 5", GetCombatStatusRect(5), QRect(88, 301, 11, 11)},
        {"bridge mark", GetBridgeMarkRect(), QRect(88, 313, 5, 5)},
        {"glyph 1", GetGlyphRect('1'), QRect(1, 473, 3, 8)},
        {"glyph M", GetGlyphRect('M'), QRect(77, 483, 8, 8)},
        {"glyph Z", GetGlyphRect('Z'), QRect(88, 491, 5, 8)},
        {"tank photograph", GetEquipmentPhotoRect(0), QRect(2, 536, 38, 13)},
        {"rifle photograph", GetEquipmentPhotoRect(5), QRect(2, 550, 22, 13)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(Win32ForceIconsTest, EveryEntryLiesOnTheSheet)
{
    const QRect sheet(0, 0, Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight);
    for (int n = 0; n < Win32ForceIcons::kSymbolCount; ++n)
        for (int variant = 0; variant < 2; ++variant)
            EXPECT_TRUE(sheet.contains(GetSymbolRect(n, variant))) << n;
    for (int n = 0; n < Win32ForceIcons::kPictogramCount; ++n)
        for (int set = 0; set < Win32ForceIcons::kPictogramSetCount; ++set)
            for (bool second : {false, true})
                EXPECT_TRUE(sheet.contains(GetPictogramRect(n, set, second))) << n;
    for (int ramp = 0; ramp < Win32ForceIcons::kRampCount; ++ramp) {
        EXPECT_TRUE(sheet.contains(GetRampRect(ramp)));
        // Both ends of the range are tried because one ramp runs the other way; the swatches
        // between them lie between these two.
        EXPECT_TRUE(GetRampRect(ramp).contains(GetRampSwatchRect(CPodFloat(1), ramp)));
        EXPECT_TRUE(GetRampRect(ramp).contains(GetRampSwatchRect(CPodFloat(0), ramp)));
    }
    // A character without a glyph has a rectangle of width 0, which QRect::contains would refuse,
    // so it is let through separately.
    for (char c = Win32ForceIcons::kFirstGlyph; c <= Win32ForceIcons::kLastGlyph; ++c)
        EXPECT_TRUE(sheet.contains(GetGlyphRect(c)) || GetGlyphRect(c).width() == 0) << c;
}

// The angle grows against the order of the markers, in sectors of 45 degrees centred on each
// direction: a quarter turn is two sectors, so marker 8 - 2 = 6. The sector of marker 0 reaches
// 22.5 degrees to both sides, which is why -0.1 and a full turn less 0.1 both give 0.
TEST(Win32ForceIconsTest, FacingMarkersCountClockwiseFromNorth)
{
    struct Case {
        double radians;
        int marker;
    };
    constexpr double kPi = 3.14159265358979;
    const Case cases[] = {
        {0.0, 0},           {kPi / 4, 7},        {kPi / 2, 6},          {kPi, 4}, {3 * kPi / 2, 2},
        {0.3900, 0},        {0.3960, 7},  // 22.35 and 22.69 degrees: either side of the sector's edge
        {2 * kPi - 0.1, 0}, {-0.1, 0},    {7 * kPi / 4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFacingMarker(CPodFloat(c.radians)), c.marker) << c.radians;
        EXPECT_EQ(GetFacingRect(CPodFloat(c.radians)), QRect(88, 1 + 12 * c.marker, 11, 11)) << c.radians;
    }
}

// A swatch travels 34 rows within its ramp, and the ramps start 48 rows apart. Half way down ramp
// 6 is therefore 6 * 48 + 1 + 17 = 306. Ramp 1 has its value 0 at the bottom.
TEST(Win32ForceIconsTest, RampSwatchesRunFromTopToBottomAndTheRedRampIsInverted)
{
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(0), 0), QRect(101, 1, 9, 9));
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(1), 0), QRect(101, 35, 9, 9));
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(0), 1), QRect(101, 48 + 1 + 34, 9, 9));
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(1), 1), QRect(101, 48 + 1, 9, 9));
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(0.5), 6).top(), 306);
    // Values outside 0..1 are clamped.
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(-3), 2), GetRampSwatchRect(CPodFloat(0), 2));
    EXPECT_EQ(GetRampSwatchRect(CPodFloat(7), 2), GetRampSwatchRect(CPodFloat(1), 2));
}

TEST(Win32ForceIconsTest, GlyphsCoverPlusToZExceptSixCharacters)
{
    for (char c = Win32ForceIcons::kFirstGlyph; c <= Win32ForceIcons::kLastGlyph; ++c) {
        // The question mark lies between these characters in ASCII but does have a glyph.
        const bool empty = std::string(":;<=>@").find(c) != std::string::npos;
        EXPECT_EQ(Win32ForceIcons::HasGlyph(c), !empty) << c;
        EXPECT_EQ(GetGlyphRect(c).width() == 0, empty) << c;
    }
    EXPECT_FALSE(Win32ForceIcons::HasGlyph('*'));
    EXPECT_FALSE(Win32ForceIcons::HasGlyph('['));
    // Lower-case letters have no glyph of their own here, although measuring and drawing accept
    // them by using the capitals.
    EXPECT_FALSE(Win32ForceIcons::HasGlyph('a'));
    EXPECT_FALSE(Win32ForceIcons::HasGlyph(' '));
}

TEST(Win32ForceIconsTest, TextWidthAddsOnePixelPerGlyphAndTwoPerBlank)
{
    EXPECT_EQ(Win32ForceIcons::GetTextWidth(""), 0);
    EXPECT_EQ(Win32ForceIcons::GetTextWidth("1/23"), 20);
    // A and B take 6 + 1 each, the blank 2 and the digit 3 + 1, which makes 20.
    EXPECT_EQ(Win32ForceIcons::GetTextWidth("AB 1"), 20);
    EXPECT_EQ(Win32ForceIcons::GetTextWidth("ab 1"), 20); // drawn with the upper-case glyphs
    EXPECT_EQ(Win32ForceIcons::GetTextWidth("MW"), 18);
}

TEST(Win32ForceIconsTest, OnlyNarrowTextsOfGlyphsFitAnIcon)
{
    struct Case {
        const char* text;
        bool fits;
    };
    // Each character must have a glyph of its own, so blanks and lower-case letters are refused
    // even where the text is narrow. The width must stay below the icon's 36: three M take 27 and
    // fit, four take exactly 36 and do not.
    const Case cases[] = {
        {"", true},          {"1/23", true},       {"2-34", true},     {"A B", false},     {"ab", false},
        {"1:2", false},      {"1;2", false},       {"<", false},       {"=", false},       {">", false},
        {"A@", false},       {"MMM", true},        {"MMMM", false}, // 36 pixels: as wide as the icon
        {"12345", true},     {"1234567", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32ForceIcons::TextFitsIcon(c.text), c.fits) << '"' << c.text << '"';
}

} // namespace
