/*
 * Whole unit icons and their single markers are drawn from a made-up sheet, and chosen pixels are
 * compared with the sheet rectangle or the unit colour they must come from. SetUp builds that
 * sheet in a temporary content root, and Unit supplies a unit with known icon values and six
 * distinct colours, which the tests then vary. View options reach the drawing code through
 * ForceIconDrawParams, which holds a pointer to them, so they must live until the drawing is done.
 * Further tests cover clipping, the reuse of rendered icons and the preview bitmap.
 */
#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/GameIcons.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32TaskIcons.h"

#include "estab/EstabForceIcon.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>

namespace {

constexpr QRgb kUnitIconGround = qRgb(0x60, 0x60, 0x60);
// The six unit colours differ from each other, from the ground and from the sheet's colours, so a
// pixel tells which of them was used.
constexpr QRgb kUnitFill = qRgb(10, 200, 30);
constexpr QRgb kUnitLight = qRgb(220, 240, 120);
constexpr QRgb kUnitDark = qRgb(20, 60, 10);
constexpr QRgb kUnitName = qRgb(250, 250, 5);
constexpr QRgb kUnitPanel = qRgb(230, 120, 120);
constexpr QRgb kUnitInk = qRgb(5, 5, 90);

// FPColor takes red in its lowest byte and blue in its third, the reverse of QRgb. The fill colour
// (10, 200, 30) becomes 0x001EC80A.
FPColor ToFPColor(QRgb rgb)
{
    return FPColor(static_cast<uint32_t>(qRed(rgb)) | static_cast<uint32_t>(qGreen(rgb)) << 8 |
                   static_cast<uint32_t>(qBlue(rgb)) << 16);
}

// A force icon sheet where every opaque pixel has a colour of its own, so each
// piece of an icon can be traced back to the sheet rectangle it came from.
class Win32ForceIconsUnitIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("tarvex-unit-icons-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        // The task icon set is one for the whole program and loads its sheet
        // once: give it the built sheet, whichever test draws a task first.
        const std::filesystem::path taskSheet = GameIcons::GetResourceFile(Win32TaskIcons::kResourceID);
        std::filesystem::create_directories((root_ / taskSheet).parent_path());
        std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / taskSheet, root_ / taskSheet);
        // The root is switched only after the task sheet has been copied, and it has to be
        // switched before the path of the force icon sheet is asked for below.
        FPContentFolders::SetContentRoot(root_);
        QImage sheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight, QImage::Format_RGB32);
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                sheet.setPixel(x, y, SheetColour(x, y));
        const auto path = GameIcons::GetResourcePath(Win32ForceIcons::kResourceID);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(sheet.save(QString::fromStdString(path.string())));
    }
    void TearDown() override
    {
        // The root is shared by the whole program, so it is cleared before the folder is deleted.
        FPContentFolders::SetContentRoot({});
        std::filesystem::remove_all(root_);
    }

    static bool IsOpaque(int x, int y) { return (x * 7 + y * 3) % 5 < 2; }
    static QRgb SheetColour(int x, int y)
    {
        // Rows 256 apart would share red and green, so blue counts the blocks of 256: row 0 has
        // 40, row 256 has 41 and row 512 has 42. Opaque pixels thus never repeat a colour, and
        // none is white, the colour that stands for transparent.
        return IsOpaque(x, y) ? qRgb(x, y % 256, 40 + y / 256) : qRgb(255, 255, 255);
    }

    // Values not set here, such as supply state, ammunition or deployment, keep their defaults,
    // and several tests rely on that.
    static ForceIconUnitValues Unit()
    {
        ForceIconUnitValues unit;
        // The order matters: fill, light edge, dark edge, name, panel and ink are told apart only
        // by their place in the list.
        unit.colours = {ToFPColor(kUnitFill), ToFPColor(kUnitLight), ToFPColor(kUnitDark),
                        ToFPColor(kUnitName), ToFPColor(kUnitPanel), ToFPColor(kUnitInk)};
        unit.icon.SetValue(0, 4); // size marker
        unit.icon.SetValue(1, 0); // variant
        unit.icon.SetValue(2, 7); // symbol
        unit.icon.SetValue(3, 3); // pictogram
        unit.shortName = "1";
        return unit;
    }

    static QImage Ground()
    {
        QImage target(80, 50, QImage::Format_RGB32);
        target.fill(kUnitIconGround);
        return target;
    }

    // Every pixel of the sheet rectangle drawn transparently at the point: its
    // own colour where opaque, the colour under it elsewhere.
    static void ExpectTransparentPiece(const QImage& target, QPoint at, const QRect& source, QRgb under)
    {
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const int sx = source.left() + x;
                const int sy = source.top() + y;
                ASSERT_EQ(target.pixel(at.x() + x, at.y() + y), IsOpaque(sx, sy) ? SheetColour(sx, sy) : under)
                    << "piece pixel " << x << "," << y;
            }
    }
    // A stencil paints its whole rectangle, ink where the sheet is opaque and the back colour
    // elsewhere, so the ground must not show through. Columns before fromColumn are skipped, for
    // pieces that something else is drawn over later.
    static void ExpectStencil(const QImage& target, QPoint at, const QRect& source, QRgb ink, QRgb back,
                              int fromColumn = 0)
    {
        for (int y = 0; y < source.height(); ++y)
            for (int x = fromColumn; x < source.width(); ++x)
                ASSERT_EQ(target.pixel(at.x() + x, at.y() + y),
                          IsOpaque(source.left() + x, source.top() + y) ? ink : back)
                    << "stencil pixel " << x << "," << y;
    }

    std::filesystem::path root_;
};

// Picks the drawing method in the test below. Full and Normal share the large box, both Small
// forms share the small one, and Tiny has neither panel nor markers.
enum class Size { Full, Normal, SmallExtended, Small, Tiny };

// One icon to draw: the form, the properties of the unit, and the view settings that choose
// between symbol and pictogram and select the info marker.
struct UnitIconCase {
    const char* label;
    Size size;
    bool hq;
    int bridges;
    bool pictorial;
    bool allied;
    int mode;
};

TEST_F(Win32ForceIconsUnitIconTest, IconPartsLandInTheirPixelsForEveryFormAndUnit)
{
    const UnitIconCase cases[] = {
        {"large line unit, strength", Size::Normal, false, 0, false, true, 2},
        {"large headquarters with bridges", Size::Full, true, 3, false, true, 15},
        {"large bridging unit", Size::Normal, false, 2, false, true, 15},
        {"large allied pictogram", Size::Normal, false, 0, true, true, 9},
        {"large axis pictogram", Size::Normal, false, 0, true, false, 14},
        {"small extended headquarters", Size::SmallExtended, true, 0, false, true, 2},
        {"small plain bridging", Size::Small, false, 1, false, true, 2},
        {"tiny axis pictogram", Size::Tiny, false, 0, true, false, 2},
    };
    for (const UnitIconCase& c : cases) {
        SCOPED_TRACE(c.label);
        Win32ForceIcons icons;
        // The options are made afresh for each case because the calls below toggle: on a shared
        // object the second pictorial case would switch back to military symbols.
        FPMapViewOptions view;
        if (c.pictorial)
            view.ToggleMilitarySymbols();
        view.SetUnitInfoMode(c.mode);
        if (c.size == Size::SmallExtended)
            view.ToggleExtendedIconInfo();
        ForceIconDrawParams options;
        options.viewOptions = &view;
        ForceIconUnitValues unit = Unit();
        unit.icon.SetFlag(c.hq);
        unit.bridges = c.bridges;
        unit.allied = c.allied;
        // A strength of one half puts the swatch midway down ramp 6, away from both ends, so a
        // swapped or clamped value would show.
        unit.strength = CPodFloat(0.5);
        const QPoint p(4, 5);
        QImage target = Ground();
        {
            QPainter dc(&target);
            switch (c.size) {
            case Size::Full: icons.DrawFullIcon(dc, p, unit, options); break;
            case Size::Normal: icons.DrawIcon(dc, p, unit, options); break;
            case Size::SmallExtended: icons.DrawSmallIconExtended(dc, p, unit, options); break;
            case Size::Small: icons.DrawSmallIcon(dc, p, unit, options); break;
            case Size::Tiny: icons.DrawTinyIcon(dc, p, unit, options); break;
            }
        }
        ASSERT_TRUE(icons.GetError().empty()) << icons.GetError();
        const bool large = c.size == Size::Full || c.size == Size::Normal;
        const bool tiny = c.size == Size::Tiny;
        // The large box is 36 wide and the small one 24. With p at x 4 the large outline's right
        // side falls on x 39, the dark edge on x 38 and the first bare column on x 40.
        const QSize box = large ? MapViewGlobals::kLargeIconSize
                                : (tiny ? MapViewGlobals::kTinyIconSize : MapViewGlobals::kSmallIconSize);
        // The box: open top-left corner, black outline, light top edge, dark right edge, fill.
        EXPECT_EQ(target.pixel(p), kUnitIconGround);
        EXPECT_EQ(target.pixel(p + QPoint(1, 0)), qRgb(0, 0, 0));
        EXPECT_EQ(target.pixel(p + QPoint(box.width() - 1, 1)), qRgb(0, 0, 0));
        EXPECT_EQ(target.pixel(p + QPoint(5, 1)), kUnitLight);
        EXPECT_EQ(target.pixel(p + QPoint(box.width() - 2, 5)), kUnitDark);
        EXPECT_EQ(target.pixel(p + QPoint(2, 2)), kUnitFill);
        EXPECT_EQ(target.pixel(p + QPoint(box.width(), 5)), kUnitIconGround);
        // The symbol region.
        const QPoint symbolAt = p + (large ? QPoint(3, 3) : QPoint(4, 3));
        // Military symbols are the same for both sides, while a pictogram comes from the second
        // block of the sheet when the unit is not allied. The numbers 7 and 3 are the ones Unit
        // stores in slots 2 and 3.
        const QRect symbol = c.pictorial ? GetPictogramRect(3, 0, !c.allied) : GetSymbolRect(7, 0);
        ExpectTransparentPiece(target, symbolAt, symbol, kUnitFill);
        // The tiny icon ends after row 14, so row 15 already shows the ground and none of the
        // panel checks below apply to it.
        if (tiny) {
            EXPECT_EQ(target.pixel(p + QPoint(0, 14)), qRgb(0, 0, 0)); // the one closed corner
            EXPECT_EQ(target.pixel(p + QPoint(5, 15)), kUnitIconGround);
            continue;
        }
        // The size marker in ink on the panel, and the flag or bridge mark.
        const QPoint sizeAt = p + (large ? QPoint(9, 24) : QPoint(4, 15));
        // In a small icon the flag or bridge mark covers the size marker's first columns.
        ExpectStencil(target, sizeAt, GetSizeMarkerRect(4), kUnitInk, kUnitPanel, large ? 0 : 4);
        // The flag comes before the bridge mark: the headquarters case has three bridges as well
        // and must still show the flag.
        const QPoint flagAt = p + (large ? MapViewGlobals::kLargeFlagPosition : MapViewGlobals::kSmallFlagPosition);
        if (c.hq) {
            EXPECT_EQ(target.pixel(flagAt + QPoint(3, 2)), kUnitInk);
            // The flag's shading is the mean of ink and panel in each channel, rounded down: (5 +
            // 230) / 2 = 117, (5 + 120) / 2 = 62 and (90 + 120) / 2 = 105.
            EXPECT_EQ(target.pixel(flagAt + QPoint(1, 4)),
                      qRgb((qRed(kUnitInk) + qRed(kUnitPanel)) / 2, (qGreen(kUnitInk) + qGreen(kUnitPanel)) / 2,
                           (qBlue(kUnitInk) + qBlue(kUnitPanel)) / 2));
        } else if (c.bridges > 0) {
            ExpectStencil(target, flagAt, GetBridgeMarkRect(), kUnitInk, kUnitPanel);
        } else {
            // With neither a headquarters nor bridges the panel stays empty at this place.
            EXPECT_EQ(target.pixel(flagAt), kUnitPanel);
        }
        if (large) {
            // The name centred on (18, 15): "1" is 4 wide, from x 16.
            ExpectStencil(target, p + QPoint(16, 15), GetGlyphRect('1'), kUnitName, kUnitFill);
            const QPoint marker = p + QPoint(22, 3);
            // The mode picks what the marker shows. Mode 15 shows none, so the fill is still
            // there; the colours expected for 9 and 14 follow from values that Unit leaves at
            // their defaults.
            switch (c.mode) {
            case 15:
                EXPECT_EQ(target.pixel(marker), kUnitFill);
                break;
            case 2:
                EXPECT_EQ(target.pixel(marker), qRgb(0, 0, 0));
                // Copied opaquely: the sheet's transparent pixels come out black.
                ExpectTransparentPiece(target, marker + QPoint(1, 1), GetRampSwatchRect(CPodFloat(0.5), 6),
                                       qRgb(0, 0, 0));
                break;
            case 9:
                EXPECT_EQ(target.pixel(marker + QPoint(5, 5)), qRgb(255, 0, 0)); // no assault capability
                break;
            case 14:
                EXPECT_EQ(target.pixel(marker + QPoint(5, 5)), qRgb(0, 255, 0)); // supply state 0
                break;
            default:
                break;
            }
        } else if (c.size == Size::SmallExtended) {
            // The small box ends at column 23 and column 24 stays bare, so the extended column
            // begins at 25. Without the view option the ground is still there.
            EXPECT_EQ(target.pixel(p + QPoint(25, 1)), qRgb(0, 0, 0));
        } else {
            EXPECT_EQ(target.pixel(p + QPoint(25, 1)), kUnitIconGround);
        }
    }
}

TEST_F(Win32ForceIconsUnitIconTest, ExtendedColumnOnlyWithTheFullIconAndTheViewOption)
{
    Win32ForceIcons icons;
    FPMapViewOptions view;
    view.ToggleExtendedIconInfo();
    ForceIconDrawParams options;
    options.viewOptions = &view;
    ForceIconUnitValues unit = Unit();
    unit.deployment = 2;
    QImage full = Ground();
    QImage plain = Ground();
    {
        QPainter dc(&full);
        // Both calls get the same unit and the same options with the extended info switched on, so
        // the difference between the pictures comes from the method alone.
        icons.DrawFullIcon(dc, QPoint(0, 0), unit, options);
    }
    {
        QPainter dc(&plain);
        icons.DrawIcon(dc, QPoint(0, 0), unit, options);
    }
    // The task marker's frame at (37, 2) and the deployment sprite at (37, 15).
    EXPECT_EQ(full.pixel(37, 2), qRgb(0, 0, 0));
    EXPECT_EQ(plain.pixel(37, 2), kUnitIconGround);
    // The column stands to the right of the box, where there is no fill, so the ground shows
    // between the sprite's opaque pixels.
    ExpectTransparentPiece(full, QPoint(37, 15), GetDeploymentRect(2), kUnitIconGround);
}

TEST_F(Win32ForceIconsUnitIconTest, NegativeArtilleryAmmoAndFuelDrawNoMarker)
{
    Win32ForceIcons icons;
    ForceIconUnitValues unit = Unit();
    // Unit sets neither value, so both modes meet the defaults, for which not even a frame may be
    // drawn.
    for (int mode : {11, 13}) {
        QImage target = Ground();
        {
            QPainter dc(&target);
            icons.DrawInfoMarker(dc, QPoint(2, 2), mode, unit);
        }
        EXPECT_EQ(target, Ground()) << mode;
    }
}

TEST_F(Win32ForceIconsUnitIconTest, IconWhollyOutsideTheClipDrawsNothingNotEvenItsBox)
{
    Win32ForceIcons icons;
    ForceIconDrawParams options;
    const ForceIconUnitValues unit = Unit();
    QImage target = Ground();
    {
        QPainter dc(&target);
        dc.setClipRect(QRect(60, 0, 20, 50));
        // The clip covers columns 60 to 79. The large icon fills 2 to 37, the small one 30 to 53,
        // and the tiny one lies left of the picture, so each misses the clip on its own account.
        icons.DrawIcon(dc, QPoint(2, 2), unit, options);        // ends at x 37: outside
        icons.DrawSmallIcon(dc, QPoint(30, 20), unit, options); // ends at x 53: outside
        icons.DrawTinyIcon(dc, QPoint(-30, 2), unit, options);  // left of the image
    }
    EXPECT_EQ(target, Ground());
    {
        QPainter dc(&target);
        dc.setClipRect(QRect(60, 0, 20, 50));
        // Columns 30 to 65 overlap the clip, so the icon is drawn but only from column 60 on;
        // column 59 must keep the ground although the icon covers it.
        icons.DrawIcon(dc, QPoint(30, 2), unit, options); // its right end reaches the clip
    }
    EXPECT_EQ(target.pixel(60, 20), kUnitFill);
    EXPECT_EQ(target.pixel(59, 20), kUnitIconGround);
}

TEST_F(Win32ForceIconsUnitIconTest, ReusedIconsShowEachDestinationBetweenTheirPixels)
{
    Win32ForceIcons icons;
    ForceIconDrawParams options;
    ForceIconUnitValues unit = Unit();
    unit.recentActivity = 2;
    QImage first = Ground();
    QImage second(80, 50, QImage::Format_RGB32);
    second.fill(qRgb(0, 0, 255));
    // The first pass renders the icon and the second finds it in the cache. A cached picture that
    // had kept the first ground would show grey on the blue target.
    for (QImage* target : {&first, &second}) {
        QPainter dc(target);
        icons.DrawIcon(dc, QPoint(4, 5), unit, options);
    }
    EXPECT_EQ(icons.GetIconCacheSize(), 1u);
    // The icon's open top-left corner, a point just right of the box and one below it: the stored
    // picture has to be transparent at all three.
    for (const QPoint& outside : {QPoint(4, 5), QPoint(40, 20), QPoint(4, 40)}) {
        EXPECT_EQ(first.pixel(outside), kUnitIconGround);
        EXPECT_EQ(second.pixel(outside), qRgb(0, 0, 255));
    }
    // The loop leaves out column 0, which holds the open corner where the two grounds rightly
    // differ.
    for (int y = 0; y < 33; ++y)
        for (int x = 1; x < 35; ++x)
            ASSERT_EQ(first.pixel(4 + x, 5 + y), second.pixel(4 + x, 5 + y)) << x << "," << y;
    // Another name is another icon.
    unit.shortName = "2";
    {
        QPainter dc(&first);
        icons.DrawIcon(dc, QPoint(4, 5), unit, options);
    }
    EXPECT_EQ(icons.GetIconCacheSize(), 2u);
}

TEST_F(Win32ForceIconsUnitIconTest, LevelGaugeRowsFollowTheQualityBands)
{
    struct GaugeCase {
        double value;
        int darkRows;
    };
    // The values sit on and just below each band's edge, since a band includes its lower end: 0.8
    // still gives seven dark rows, 0.79 only four. Below 0.1, negative values included, no row is
    // dark.
    for (const GaugeCase& c : {GaugeCase{1.0, 7}, GaugeCase{0.8, 7}, GaugeCase{0.79, 4}, GaugeCase{0.4, 4},
                               GaugeCase{0.39, 2}, GaugeCase{0.1, 2}, GaugeCase{0.09, 0}, GaugeCase{-1.0, 0}}) {
        QImage target = Ground();
        {
            QPainter dc(&target);
            Win32ForceIcons::DrawLevelGauge(dc, QPoint(0, 0), CPodFloat(c.value));
        }
        EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0)) << c.value;
        EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255)) << c.value;
        // The gauge fills from the bottom. With two dark rows, rows 5 and 6 are dark, which are
        // the pixel rows 7 and 8.
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(target.pixel(5, 2 + row), row >= 7 - c.darkRows ? qRgb(0xA8, 0, 0) : qRgb(0xC0, 0xC0, 0xC0))
                << c.value << " row " << row;
    }
}

TEST_F(Win32ForceIconsUnitIconTest, CombatDigitOneSitsOnePixelFurtherRight)
{
    Win32ForceIcons icons;
    for (int digit : {1, 4}) {
        QImage target = Ground();
        {
            QPainter dc(&target);
            icons.DrawCombatStatus(dc, QPoint(0, 0), digit, 0);
        }
        const QRect glyph = GetGlyphRect(static_cast<char>('0' + digit));
        // The '1' is only 3 pixels wide, so it starts at column 4 instead of 3 to look centred
        // like the other digits.
        const QPoint at(digit == 1 ? 4 : 3, 2);
        // Only the glyph's opaque pixels are compared, because between them the status sprite
        // underneath shows through.
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (IsOpaque(glyph.left() + x, glyph.top() + y)) {
                    ASSERT_EQ(target.pixel(at + QPoint(x, y)), qRgb(255, 255, 255)) << digit;
                }
    }
}

TEST_F(Win32ForceIconsUnitIconTest, CombatStatusShowsOwnUnitsClassAndNoFigureForAnEnemyPicture)
{
    Win32ForceIcons icons;
    const QRect glyph = GetGlyphRect('7');
    const QPoint at(3, 2);
    struct Case {
        bool realUnit;
        bool digitDrawn;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        ForceIconUnitValues unit = Unit();
        unit.isRealUnit = c.realUnit;
        // Both cases carry the same class, so whether the digit appears depends on isRealUnit
        // alone.
        unit.combatPowerClass = 7;
        QImage target = Ground();
        {
            QPainter dc(&target);
            icons.DrawInfoMarker(dc, QPoint(0, 0), 3, unit);
        }
        // White can be counted as the digit because no opaque pixel of the sheet is white and the
        // ground is grey; the sprite under the digit adds none.
        int white = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (IsOpaque(glyph.left() + x, glyph.top() + y) &&
                    target.pixel(at + QPoint(x, y)) == qRgb(255, 255, 255))
                    ++white;
        if (c.digitDrawn)
            EXPECT_GT(white, 0) << "own unit";
        else
            EXPECT_EQ(white, 0) << "enemy picture";
    }
}

TEST_F(Win32ForceIconsUnitIconTest, ActivitySquareAndLocationMarkerColours)
{
    QImage target = Ground();
    ForceIconUnitValues unit = Unit();
    Win32ForceIcons icons;
    {
        QPainter dc(&target);
        Win32ForceIcons::DrawActivitySquare(dc, QPoint(0, 0), 3);
        icons.DrawLocationMarker(dc, QPoint(30, 20), unit, true);
    }
    // From the corner inwards the square has a dark red frame, a white ring and a lighter red
    // centre. Pixel (5, 5) is already outside it.
    EXPECT_EQ(target.pixel(0, 0), qRgb(0xF4, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(0xFF, 0x4A, 0x4A));
    EXPECT_EQ(target.pixel(5, 5), kUnitIconGround);
    // The marker stands above the point it is given: for (30, 20) its frame starts 12 rows higher
    // and 2 columns to the left, and the bar reaches out to column 25.
    EXPECT_EQ(target.pixel(28, 8), qRgb(255, 255, 0));  // the frame's top-left corner
    EXPECT_EQ(target.pixel(29, 15), kUnitPanel);        // the stem
    EXPECT_EQ(target.pixel(25, 12), qRgb(255, 255, 0)); // the bar's left end
    EXPECT_EQ(target.pixel(27, 12), kUnitPanel);
}

// An establishment icon brings its fill colour but no panel or ink colours from a unit, so the
// preview uses fixed ones. The shading again lies half way between them: (0 + 0xC0) / 2 = 0x60.
TEST_F(Win32ForceIconsUnitIconTest, EstabIconPreviewUsesSilverPanelAndBlackInk)
{
    Win32ForceIcons icons;
    EstabForceIcon style;
    style.SetColour(0, ToFPColor(kUnitFill));
    style.SetFlag(true);
    style.SetValue(0, 2);
    const QImage bitmap = icons.CreateEstabIconBitmap(style, "");
    ASSERT_EQ(bitmap.size(), MapViewGlobals::kLargeIconSize);
    EXPECT_EQ(bitmap.pixel(5, 27), qRgb(0, 0, 0));          // the flag in black
    EXPECT_EQ(bitmap.pixel(4, 29), qRgb(0x60, 0x60, 0x60)); // its shading
    EXPECT_EQ(bitmap.pixel(30, 27), qRgb(0xC0, 0xC0, 0xC0));
    // In the bitmap the symbol starts at (2, 2), one pixel nearer the corner than the (3, 3) of a
    // large icon drawn on the map. Its number is read back from slot 2 of the style, which this
    // test does not set.
    ExpectTransparentPiece(bitmap, QPoint(2, 2), GetSymbolRect(style.GetValue(2), 0), kUnitFill);
}

}  // namespace
