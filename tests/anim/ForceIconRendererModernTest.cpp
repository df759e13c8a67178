// The modern unit icons on rendered pictures: the symbol of each size, side
// and set at the unit's pixel, its size marker, tiles, badge and labels
// where they belong, the footprints over the traditional one's corners, the
// style selector's switching, and what a bad symbol sheet or a drawing
// failure costs.

#include "anim/ForceIconRendererModern.h"
#include "anim/ForceIconRendererTraditional.h"
#include "anim/ForceIconStyleSelector.h"
#include "anim/ForceIconTraditionalDrawing.h"
#include "anim/GameAnimForceData.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "app/GameLog.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/D2DService.h"
#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconSymbolSheets.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/SingletonInstanceException.h"
#include "mapview/Win32UnitGlyph.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Size = ForceIconRendererModern::Size;

constexpr QRgb kModernGround = qRgb(30, 60, 30);
const FPColor kModernFill(0x00C08040u);    // (64, 128, 192)
const FPColor kModernName(0x0000FFFFu);    // yellow
const FPColor kModernPrimary(0x00FF00FFu); // magenta
const QRgb kModernFillRgb = qRgb(64, 128, 192);
const QRgb kModernNameRgb = qRgb(255, 255, 0);
const QRgb kModernPrimaryRgb = qRgb(255, 0, 255);
constexpr QPoint kModernCentre(200, 150);

ForceIconRendererModern& Modern()
{
    return ForceIconStyleSelector::GetModernRenderer();
}

ForceIconUnitValues ModernUnit(bool headquarters, bool enemy)
{
    ForceIconUnitValues values;
    values.colours = {kModernFill, kModernFill, FPColor(0), kModernName, kModernPrimary, FPColor(0)};
    values.icon = EstabForceIcon({kModernFill, FPColor(0x00FFFFFFu), FPColor(0), kModernName}, {7, 0, 4, 14},
                                 headquarters);
    values.shortName = "A Coy";
    values.longName = "Able Company of the Rifle Battalion";
    values.isRealUnit = !enemy;
    return values;
}

bool IsColour(const QImage& image, QPoint p, QRgb colour, int tolerance = 0)
{
    if (!image.valid(p))
        return false;
    const QRgb pixel = image.pixel(p);
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

int CountColour(const QImage& image, const QRect& area, QRgb colour, int tolerance = 0)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += IsColour(image, QPoint(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

bool NearColour(const QImage& image, QPoint p, QRgb colour, int reach, int tolerance = 0)
{
    return CountColour(image, QRect(p - QPoint(reach, reach), p + QPoint(reach, reach)), colour, tolerance) > 0;
}

// A map point whose view pixel is the picture's centre at the zoom.
constexpr FPPoint<int32_t> kModernLocation(8000, 6000);

struct ModernScene {
    FPMapViewOptions options;
    ForceIconDrawParams params;

    explicit ModernScene(int zoom)
    {
        options.SetZoomLevel(static_cast<int16_t>(zoom));
        params.viewOptions = &options;
    }
    QPoint Origin() const
    {
        const int zoom = options.GetZoomLevel();
        return QPoint((kModernLocation.x >> zoom) - kModernCentre.x(), (kModernLocation.y >> zoom) - kModernCentre.y());
    }
    template <class Draw>
    QImage Paint(Draw draw)
    {
        return PaintAt(Origin(), draw);
    }
    // With the view's corner at the origin: a snapshot at the map's corner
    // lands on the picture's centre with the origin (-200, -150).
    template <class Draw>
    QImage PaintAt(QPoint origin, Draw draw)
    {
        QImage image(420, 300, QImage::Format_RGB32);
        image.fill(kModernGround);
        QPainter painter(&image);
        Win32GameAnimRefreshContext context(&painter, origin, &options);
        draw(context);
        painter.end();
        return image;
    }
    QImage Icon(int symbolSet, const ForceIconUnitValues& values, Size size)
    {
        Modern().SetSymbolSet(symbolSet);
        return Paint([&](Win32GameAnimRefreshContext& context) {
            Modern().DrawIcon(context, values, kModernLocation, params, size);
        });
    }
};

int PixelsOf(Size size)
{
    switch (size) {
    case Size::Large: return 48;
    case Size::Normal: return 36;
    case Size::Small: return 24;
    default: return 16;
    }
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// The game log in a folder of the test's own, read back as text.
struct ModernLog {
    TempFolder folder;
    ModernLog() { GetGameLog().Open(folder.Path() / "Game.log"); }
    ~ModernLog() { GetGameLog().Close(); }
    std::string Text() const { return ReadFile(folder.Path() / "Game.log"); }
};

TEST(ForceIconRendererModernTest, OnlyOneRendererMayExistAndTheStyleSelectorSharesIt)
{
    ForceIconRendererModern& renderer = Modern();
    EXPECT_EQ(&renderer, ForceIconRendererModern::GetInstancePointer());
    EXPECT_THROW(ForceIconRendererModern second, SingletonInstanceException);
    ForceIconStyleSelector& selector = GetForceIconStyleSelector();
    selector.SetStyle(1);
    EXPECT_EQ(selector.GetRenderer(), &renderer);
    EXPECT_EQ(renderer.GetSymbolSet(), 1);
    selector.SetStyle(2);
    EXPECT_EQ(selector.GetRenderer(), &renderer);
    EXPECT_EQ(renderer.GetSymbolSet(), 2);
    // Style 0 never touches the modern renderer's set; unknown styles draw nothing.
    selector.SetStyle(0);
    EXPECT_EQ(selector.GetRenderer(), &ForceIconStyleSelector::GetTraditionalRenderer());
    EXPECT_EQ(renderer.GetSymbolSet(), 2);
    for (int style : {3, -1}) {
        selector.SetStyle(style);
        EXPECT_EQ(selector.GetRenderer(), nullptr) << style;
    }
    selector.SetStyle(0);
}

// Set 1 is one sheet whatever the side and size; set 2 takes the sheet of
// the kind, the unit's side and the symbol's size.
TEST(ForceIconRendererModernTest, SheetsAreLookedUpBySetKindSideAndSize)
{
    ForceIconRendererModern& renderer = Modern();
    using Key = ForceIconRendererModern::SheetKey;
    for (int kind : {0, 1})
        for (int size : {48, 36, 24, 16})
            for (bool friendly : {false, true})
                EXPECT_EQ(renderer.GetSheetId(Key{1, kind, size, friendly}), ForceIconSymbolSheets::kSingleSheetId);
    for (const ForceIconSymbolSheets::Sheet& sheet : ForceIconSymbolSheets::kSetTwoSheets)
        EXPECT_EQ(renderer.GetSheetId(Key{2, sheet.kind, sheet.size, sheet.friendly}), sheet.id) << sheet.file;
    EXPECT_EQ(renderer.GetSheetId(Key{2, 0, 20, true}), 0);

    struct Case {
        int set;
        bool pictorial;
        int size;
        bool enemy;
        int expected;
    } const cases[] = {
        {1, false, 48, false, 7438}, {1, true, 16, true, 7438},  {2, false, 48, true, 7443},
        {2, true, 48, true, 7451},   {2, false, 24, false, 7449}, {2, true, 16, false, 7458},
    };
    for (const Case& c : cases) {
        renderer.SetSymbolSet(c.set);
        Win32UnitGlyph* glyph = renderer.CreateGlyph(c.pictorial, c.size, c.enemy);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->GetImageId(), c.expected) << c.set << " " << c.pictorial << " " << c.size;
        EXPECT_EQ(glyph->GetCellSize(), c.size);
    }
    renderer.SetSymbolSet(0);
    EXPECT_EQ(renderer.CreateGlyph(false, 48, false), nullptr);
}

// Every size of a headquarters and a line unit of each side in both sets:
// the symbol spans its pixel size around the unit's pixel whatever the zoom,
// and the size marker above it shows the command's colour except at the
// tiny size.
TEST(ForceIconRendererModernTest, EachSizeDrawsItsSymbolAndMarkerAroundTheUnitsPixel)
{
    for (int zoom : {1, 4}) {
        ModernScene scene(zoom);
        for (int set : {1, 2}) {
            for (Size size : {Size::Large, Size::Normal, Size::Small, Size::Tiny}) {
                for (bool headquarters : {false, true}) {
                    for (bool enemy : {false, true}) {
                        const int p = PixelsOf(size);
                        SCOPED_TRACE("zoom " + std::to_string(zoom) + " set " + std::to_string(set) + " size " +
                                     std::to_string(p) + (headquarters ? " hq" : " line") +
                                     (enemy ? " enemy" : " own"));
                        const QImage image = scene.Icon(set, ModernUnit(headquarters, enemy), size);
                        const QPoint c = kModernCentre;
                        EXPECT_FALSE(IsColour(image, c + QPoint(-p / 2 + 4, 0), kModernGround));
                        // A small enemy's intelligence tile stands close on the left.
                        if (size != Size::Small || !enemy) {
                            EXPECT_TRUE(IsColour(image, c + QPoint(-p / 2 - 3, 0), kModernGround));
                        }
                        const int markerY = static_cast<int>(std::lround((set == 1 ? -0.45 : -0.5) * p));
                        const QPoint marker = c + QPoint(static_cast<int>(-0.2 * p), markerY);
                        EXPECT_EQ(IsColour(image, marker, kModernPrimaryRgb, 8), size != Size::Tiny);
                        if (set == 1)
                            EXPECT_TRUE(NearColour(image, c + QPoint(-p / 2 + 4, 0), kModernFillRgb, 1, 8));
                        else
                            EXPECT_TRUE(NearColour(image, c + QPoint(-p / 2 + 6, 0),
                                                   enemy ? qRgb(255, 128, 128) : qRgb(128, 224, 255), 2, 8));
                    }
                }
            }
        }
    }
}

// With "Military Symbols" off, set 2 draws the pictorial sheet's row of the
// pictogram number; set 1 draws the symbol number's row either way.
TEST(ForceIconRendererModernTest, PictorialSymbolsChangeOnlyTheSecondSet)
{
    ModernScene scene(2);
    const ForceIconUnitValues unit = ModernUnit(false, false);
    const QImage set2Organisational = scene.Icon(2, unit, Size::Large);
    const QImage set1Organisational = scene.Icon(1, unit, Size::Large);
    scene.options.ToggleMilitarySymbols();
    ASSERT_TRUE(scene.params.UsePictorialSymbols());
    EXPECT_NE(scene.Icon(2, unit, Size::Large), set2Organisational);
    EXPECT_EQ(scene.Icon(1, unit, Size::Large), set1Organisational);
}

// Which tiles and labels show by size, side, selection and headquarters:
// the intelligence tile of an enemy only while selected at the large and
// normal sizes, always at the small size; a small headquarters shows its
// name and no information tile, a small line unit a tile only when both
// extended and selected.
TEST(ForceIconRendererModernTest, TilesShowBySizeSideSelectionAndHeadquarters)
{
    ModernScene scene(3);
    const QRgb darkRed = qRgb(168, 0, 0);
    struct Case {
        Size size;
        bool enemy;
        bool selected;
        bool extended;
        bool headquarters;
        int intelX;      // the intelligence tile's centre
        int unit;        // its unit in pixels
        bool intel;      // shown
        bool infoTile;   // the small icon's information tile at (3, 0)
        bool nameLabel;  // the small headquarters' name
    } const cases[] = {
        {Size::Large, true, false, false, false, -40, 8, false, false, false},
        {Size::Large, true, true, false, false, -40, 8, true, false, false},
        {Size::Large, false, true, false, false, -40, 8, false, false, false},
        {Size::Normal, true, false, false, false, -32, 8, false, false, false},
        {Size::Normal, true, true, false, false, -32, 8, true, false, false},
        {Size::Small, true, false, false, false, -18, 6, true, false, false},
        {Size::Small, false, true, true, false, -18, 6, false, true, false},
        {Size::Small, false, true, false, false, -18, 6, false, false, false},
        {Size::Small, false, false, true, false, -18, 6, false, false, false},
        {Size::Small, false, true, true, true, -30, 10, false, false, true},
        {Size::Small, true, false, false, true, -30, 10, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(PixelsOf(c.size)) + (c.enemy ? " enemy" : " own") +
                     (c.selected ? " selected" : "") + (c.extended ? " extended" : "") + (c.headquarters ? " hq" : ""));
        scene.params.selected = c.selected ? 1 : 0;
        scene.params.extended = c.extended ? 1 : 0;
        const QImage image = scene.Icon(1, ModernUnit(c.headquarters, c.enemy), Size(c.size));
        // Quality 1.0: the full dark red bar in the tile's lower part.
        const QPoint bar = kModernCentre + QPoint(c.intelX, static_cast<int>(0.5 * c.unit));
        EXPECT_EQ(IsColour(image, bar, darkRed, 8), c.intel);
        if (c.size == Size::Small) {
            const QRect tile(kModernCentre + QPoint(14, -7), kModernCentre + QPoint(24, 7));
            EXPECT_EQ(CountColour(image, tile, qRgb(0, 0, 0), 30) > 0, c.infoTile);
            const QRect label(kModernCentre + QPoint(15, -6), kModernCentre + QPoint(90, 6));
            EXPECT_EQ(CountColour(image, label, kModernNameRgb, 40) > 0, c.nameLabel);
        }
    }
    scene.params.selected = 0;
    scene.params.extended = 0;
}

// The intelligence level's bar: 0.8 and above the full dark red bar, below
// it two thirds or one third in silver, under 0.1 an empty framed tile.
TEST(ForceIconRendererModernTest, IntelligenceBarFollowsTheQuality)
{
    ModernScene scene(2);
    scene.params.selected = 1;
    const QRgb darkRed = qRgb(168, 0, 0);
    const QRgb silver = qRgb(192, 192, 192);
    struct Case {
        double quality;
        QRgb low;  // just above the tile's lower frame
        QRgb high; // at a third of its height from the top
    } const cases[] = {
        {1.0, darkRed, darkRed}, {0.8, darkRed, darkRed}, {0.79, silver, kModernGround},
        {0.39, silver, kModernGround}, {0.09, kModernGround, kModernGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        ForceIconUnitValues unit = ModernUnit(false, true);
        unit.infoQuality = CPodFloat(c.quality);
        const QImage image = scene.Icon(1, unit, Size::Large);
        const QPoint tile = kModernCentre + QPoint(-40, 0);
        EXPECT_TRUE(IsColour(image, tile + QPoint(0, 5), c.low, 24));
        EXPECT_TRUE(IsColour(image, tile + QPoint(0, 1), c.high, 8));
        // The frame is drawn whatever the bar.
        EXPECT_TRUE(NearColour(image, tile + QPoint(-7, 0), qRgb(0, 0, 0), 1, 30));
    }
    // Two thirds is higher than one third.
    ForceIconUnitValues twoThirds = ModernUnit(false, true);
    twoThirds.infoQuality = CPodFloat(0.5);
    ForceIconUnitValues oneThird = ModernUnit(false, true);
    oneThird.infoQuality = CPodFloat(0.2);
    const QPoint twoThirdsOnly = kModernCentre + QPoint(-40, 4);
    EXPECT_TRUE(IsColour(scene.Icon(1, twoThirds, Size::Large), twoThirdsOnly, silver, 8));
    EXPECT_TRUE(IsColour(scene.Icon(1, oneThird, Size::Large), twoThirdsOnly, kModernGround));
    scene.params.selected = 0;
}

// Fuel or artillery ammunition below zero (none carried) shows the full swatch.
TEST(ForceIconRendererModernTest, NegativeFuelAndArtilleryAmmunitionShowTheFullSwatch)
{
    ModernScene scene(2);
    for (int mode : {11, 13}) {
        scene.options.SetUnitInfoMode(mode);
        const auto level = [&](double value) {
            ForceIconUnitValues unit = ModernUnit(false, false);
            (mode == 13 ? unit.fuelLevel : unit.artyAmmoLevel) = CPodFloat(value);
            return scene.Icon(1, unit, Size::Large);
        };
        EXPECT_EQ(level(-1.0), level(1.0)) << mode;
        EXPECT_NE(level(-1.0), level(0.0)) << mode;
    }
    scene.options.SetUnitInfoMode(3);
}

// The name label: the long name of a selected unit, the short name of an
// unselected one, nothing for an empty name; the activity label only for a
// recent activity.
TEST(ForceIconRendererModernTest, NameAndActivityLabels)
{
    ModernScene scene(2);
    const QRect nameRow(kModernCentre + QPoint(25, -20), kModernCentre + QPoint(200, -10));
    const QRect farRight(kModernCentre + QPoint(90, -20), kModernCentre + QPoint(200, -10));
    const QRect activityRow(kModernCentre + QPoint(25, 10), kModernCentre + QPoint(200, 20));
    ForceIconUnitValues unit = ModernUnit(false, false);

    QImage image = scene.Icon(1, unit, Size::Large);
    EXPECT_GT(CountColour(image, nameRow, kModernNameRgb, 40), 0);
    EXPECT_EQ(CountColour(image, farRight, kModernNameRgb, 40), 0) << "the short name is short";
    scene.params.selected = 1;
    image = scene.Icon(1, unit, Size::Large);
    EXPECT_GT(CountColour(image, farRight, kModernNameRgb, 40), 0) << "the long name reaches far";
    scene.params.selected = 0;

    unit.shortName.clear();
    EXPECT_EQ(CountColour(scene.Icon(1, unit, Size::Large), nameRow, kModernNameRgb, 40), 0);

    const QRgb firing = qRgb(0, 188, 242);
    const QRgb underFire = qRgb(255, 198, 0);
    struct Case {
        int activity;
        QRgb fill;
        bool shown;
    } const cases[] = {{0, firing, false}, {0, underFire, false}, {1, firing, true}, {3, underFire, true}};
    for (const Case& c : cases) {
        unit.recentActivity = c.activity;
        EXPECT_EQ(CountColour(scene.Icon(1, unit, Size::Normal), activityRow.translated(-8, 0), c.fill, 40) > 0,
                  c.shown)
            << c.activity;
    }
}

// A headquarters carries its badge up and left of the symbol; a line unit none.
TEST(ForceIconRendererModernTest, HeadquartersBadge)
{
    ModernScene scene(2);
    const QRect badge(kModernCentre + QPoint(-32, -28), kModernCentre + QPoint(-26, -20));
    EXPECT_GT(CountColour(scene.Icon(2, ModernUnit(true, false), Size::Large), badge, kModernFillRgb, 8), 0);
    EXPECT_EQ(CountColour(scene.Icon(2, ModernUnit(false, false), Size::Large), badge, kModernFillRgb, 8), 0);
}

TEST(ForceIconRendererModernTest, CombatPowerDigitsCoverTheWholeRange)
{
    struct Case {
        int value;
        const char* text;
    } const cases[] = {{-1, "0"}, {0, "0"}, {9, "9"}, {10, "10"}, {11, "10"}};
    for (const Case& c : cases)
        EXPECT_EQ(ForceIconRendererModern::GetCombatPowerText(c.value), c.text) << c.value;
    EXPECT_EQ(ForceIconRendererModern::RadiansToDegrees(CPodFloat(3.14159265)).ToInt(), 180);
    EXPECT_EQ(ForceIconRendererModern::WidenText("Firing"), QString("Firing"));
    EXPECT_TRUE(ForceIconRendererModern::WidenText(std::string(600, 'x')).isEmpty());
}

// The icon is centred on the unit's own pixel whatever draw offset the
// context holds for the traditional icons.
TEST(ForceIconRendererModernTest, TheDrawOffsetDoesNotMoveTheIcon)
{
    ModernScene scene(2);
    const ForceIconUnitValues unit = ModernUnit(false, false);
    const QImage plain = scene.Icon(2, unit, Size::Normal);
    const QImage shifted = scene.Paint([&](Win32GameAnimRefreshContext& context) {
        context.SetDrawOffset(-18, -16);
        Modern().DrawIcon(context, unit, kModernLocation, scene.params, Size::Normal);
    });
    EXPECT_EQ(shifted, plain);
}

// An icon is culled by what it covers on the screen: one whose centre lies
// just above or left of the picture still shows the part that reaches in;
// one far off shows nothing.
TEST(ForceIconRendererModernTest, IconsAreCulledByTheirPixelsNotByTheirMetres)
{
    ModernScene scene(3);
    const ForceIconUnitValues unit = ModernUnit(false, false);
    Modern().SetSymbolSet(1);
    struct Case {
        QPoint centre; // the unit's view pixel
        bool shows;
    } const cases[] = {{QPoint(200, -10), true}, {QPoint(-12, 150), true}, {QPoint(200, -400), false},
                       {QPoint(-300, 150), false}};
    for (const Case& c : cases) {
        const QImage image = scene.PaintAt(scene.Origin() + kModernCentre - c.centre,
                                           [&](Win32GameAnimRefreshContext& context) {
                                               Modern().DrawIcon(context, unit, kModernLocation, scene.params,
                                                                 Size::Large);
                                           });
        QImage ground(image.size(), image.format());
        ground.fill(kModernGround);
        EXPECT_EQ(image != ground, c.shows) << c.centre.x() << ", " << c.centre.y();
    }
}

// The footprints lie where the traditional one lies: the box's corners and
// the ellipse's four extreme points on the traditional box's corners and
// side middles, to the pixel the conversion gives, at two zooms and a
// turned facing; the box is left open at its rear.
TEST(ForceIconRendererModernTest, FootprintsMatchTheTraditionalBox)
{
    for (int zoom : {1, 3}) {
        SCOPED_TRACE(zoom);
        ModernScene scene(zoom);
        ForceIconRendererModern::Footprint footprint;
        footprint.location = kModernLocation;
        footprint.frontage = 400;
        footprint.depth = 200;
        footprint.facing = CPodFloat(0.6);
        const ForceIconColours colours = ModernUnit(false, false).colours;
        const QImage box = scene.Paint([&](Win32GameAnimRefreshContext& context) {
            Modern().DrawFootprint(context, footprint, colours, false);
        });
        const QImage rounded = scene.Paint([&](Win32GameAnimRefreshContext& context) {
            Modern().DrawFootprint(context, footprint, colours, true);
        });
        const auto corners = ForceIconTraditionalDrawing::GetFootprintCorners(footprint.location, footprint.frontage,
                                                                             footprint.depth, footprint.facing);
        const QPoint origin = scene.Origin();
        const auto view = [&](const FPPoint<int32_t>& p) {
            return QPoint((p.x >> zoom) - origin.x(), (p.y >> zoom) - origin.y());
        };
        for (const FPPoint<int32_t>& corner : corners)
            EXPECT_TRUE(NearColour(box, view(corner), kModernPrimaryRgb, 1, 60));
        const auto middle = [](const FPPoint<int32_t>& a, const FPPoint<int32_t>& b) {
            return FPPoint<int32_t>((a.x + b.x) / 2, (a.y + b.y) / 2);
        };
        // Corners: rear and front of one side, front and rear of the other.
        const FPPoint<int32_t> front = middle(corners[1], corners[2]);
        const FPPoint<int32_t> rear = middle(corners[0], corners[3]);
        EXPECT_TRUE(NearColour(box, view(front), kModernPrimaryRgb, 1, 60));
        EXPECT_FALSE(NearColour(box, view(rear), kModernPrimaryRgb, 1, 60)) << "the rear stays open";
        for (const FPPoint<int32_t>& side : {front, rear, middle(corners[0], corners[1]), middle(corners[2], corners[3])})
            EXPECT_TRUE(NearColour(rounded, view(side), kModernPrimaryRgb, 1, 60));
        // The traditional footprint of the same unit, for the eye.
        const QImage traditional = scene.Paint([&](Win32GameAnimRefreshContext& context) {
            ForceIconTraditionalDrawing::DrawBoxFootprint(context, footprint.location, footprint.frontage,
                                                          footprint.depth, footprint.facing);
        });
        for (const FPPoint<int32_t>& corner : corners)
            EXPECT_TRUE(NearColour(traditional, view(corner), qRgb(255, 255, 0), 1, 30));
        box.save(QString(TARVEX_BUILD_FOLDER "/modern-footprint-box-zoom") + QString::number(zoom) + ".png");
        rounded.save(QString(TARVEX_BUILD_FOLDER "/modern-footprint-rounded-zoom") + QString::number(zoom) + ".png");
    }
}

// Styles 1 and 3 fill the shape at half opacity; the others only outline it.
TEST(ForceIconRendererModernTest, FootprintFillFollowsTheStyle)
{
    ModernScene scene(1);
    ForceIconRendererModern::Footprint footprint;
    footprint.location = kModernLocation;
    footprint.frontage = 300;
    footprint.depth = 200;
    const ForceIconColours colours = ModernUnit(false, false).colours;
    struct Case {
        int style;
        bool rounded;
        bool filled;
    } const cases[] = {{0, false, false}, {1, false, true}, {3, false, false},
                       {2, true, false},  {3, true, true},  {1, true, false}};
    for (const Case& c : cases) {
        footprint.style = c.style;
        const QImage image = scene.Paint([&](Win32GameAnimRefreshContext& context) {
            Modern().DrawFootprint(context, footprint, colours, c.rounded);
        });
        EXPECT_EQ(IsColour(image, kModernCentre, kModernGround), !c.filled) << c.style << " " << c.rounded;
    }
}

// A sheet that is missing, too small for the cells read or not a PNG
// leaves its symbols blank and is named once in the game log; the
// renderer keeps drawing everything else.
TEST(ForceIconRendererModernTest, BadSheetsLeaveBlankSymbolsAndOneLogLineEach)
{
    ModernLog log;
    TempFolder sheets;
    const std::filesystem::path good = ForceIconRendererModern::GetDefaultSheetFolder();
    for (const char* file : {ForceIconSymbolSheets::kMarkerSheetFile, ForceIconSymbolSheets::kTaskSheetFile})
        std::filesystem::copy_file(good / file, sheets.Path() / file);
    // Set 1's sheet with only its first four rows.
    QImage(good.string().c_str() + QString("/") + ForceIconSymbolSheets::kSingleSheetFile)
        .copy(0, 0, 132, 4 * 130)
        .save(QString::fromStdString((sheets.Path() / ForceIconSymbolSheets::kSingleSheetFile).string()));
    // A friendly organisational sheet that is not a picture at all, and one that is a BMP under a PNG name.
    std::ofstream(sheets.Path() / "Org_ForceIcons_2525C_Friendly_48.png") << "not a picture";
    QImage(good.string().c_str() + QString("/Org_ForceIcons_2525C_Friendly_36.png"))
        .save(QString::fromStdString((sheets.Path() / "Org_ForceIcons_2525C_Friendly_36.png").string()), "BMP");

    D2D::D2DService& service = D2D::D2DService::GetInstance();
    ForceIconRendererModern& renderer = Modern();
    // The service lets the content root's sheets go, as a lost surface makes it.
    service.ReleaseDeviceResources();
    renderer.RegisterSheets(sheets.Path());
    ModernScene scene(2);
    ForceIconUnitValues unit = ModernUnit(false, false);
    struct Case {
        int set;
        Size size;
        int symbol;
        bool drawn;
        const char* file; // named in the log, or null
    } const cases[] = {
        {1, Size::Large, 3, true, nullptr},
        {1, Size::Large, 4, false, ForceIconSymbolSheets::kSingleSheetFile},
        {2, Size::Large, 4, false, "Org_ForceIcons_2525C_Friendly_48.png"},
        {2, Size::Normal, 4, false, "Org_ForceIcons_2525C_Friendly_36.png"},
        {2, Size::Small, 4, false, "Org_ForceIcons_2525C_Friendly_24.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(PixelsOf(c.size)) + " " + std::to_string(c.symbol));
        unit.icon.SetValue(2, c.symbol);
        const QPoint probe = kModernCentre + QPoint(-PixelsOf(c.size) / 2 + 4, 0);
        for (int paint = 0; paint < 2; ++paint) {
            const QImage image = scene.Icon(c.set, unit, c.size);
            EXPECT_EQ(IsColour(image, probe, kModernGround), !c.drawn);
            // The size marker and the name still show.
            EXPECT_TRUE(IsColour(image, kModernCentre + QPoint(static_cast<int>(-0.2 * PixelsOf(c.size)),
                                                               static_cast<int>(std::lround(
                                                                   (c.set == 1 ? -0.45 : -0.5) * PixelsOf(c.size)))),
                                 kModernPrimaryRgb, 8));
        }
        if (c.file != nullptr) {
            EXPECT_EQ(CountLines(log.Text(), (sheets.Path() / c.file).string()), 1) << log.Text();
        }
    }
    EXPECT_EQ(CountLines(log.Text(), "ForceIconsAlpha.png"), 0);

    service.ReleaseDeviceResources();
    Modern().RegisterSheets(ForceIconRendererModern::GetDefaultSheetFolder());
    unit.icon.SetValue(2, 4);
    EXPECT_FALSE(IsColour(scene.Icon(1, unit, Size::Large), kModernCentre + QPoint(-20, 0), kModernGround));
}

// A drawing failure loses that icon only: one log line with the
// operation's name, and the next icon is drawn.
TEST(ForceIconRendererModernTest, ADrawingFailureIsLoggedWithTheOperationAndTheNextIconDraws)
{
    ModernLog log;
    ModernScene scene(2);
    GameAnimForceData data;
    Modern().SetSymbolSet(1);
    QImage elsewhere(420, 300, QImage::Format_RGB32);
    elsewhere.fill(kModernGround);
    // The drawing service refuses any thread but the interface's.
    std::thread([&] {
        QPainter painter(&elsewhere);
        Win32GameAnimRefreshContext context(&painter, QPoint(-200, -150), &scene.options);
        Modern().DrawLarge(context, data, scene.params);
        Modern().DrawBoxFootprintOutline(context, data, scene.params);
    }).join();
    const std::string text = log.Text();
    EXPECT_EQ(CountLines(text, "ForceIconRendererModern::DrawLarge: "), 1) << text;
    EXPECT_EQ(CountLines(text, "ForceIconRendererModern::DrawBoxFootprintOutline: "), 1) << text;
    const QImage drawn = scene.PaintAt(QPoint(-200, -150), [&](Win32GameAnimRefreshContext& context) {
        Modern().DrawLarge(context, data, scene.params);
    });
    QImage blank(420, 300, QImage::Format_RGB32);
    blank.fill(kModernGround);
    EXPECT_NE(drawn, blank);
}

// Through the selector, as the unit drawing calls it: switching the style
// from 1 to 2 between two frames changes the next frame's symbol with the
// same renderer.
TEST(ForceIconRendererModernTest, SwitchingStylesBetweenFramesChangesTheNextFrame)
{
    ModernScene scene(2);
    GameAnimForceData data;
    ForceIconStyleSelector& selector = GetForceIconStyleSelector();
    const ForceIconRendererModern* before = &Modern();
    const auto frame = [&](int style) {
        selector.SetStyle(style);
        return scene.PaintAt(QPoint(-200, -150), [&](Win32GameAnimRefreshContext& context) {
            selector.DrawNormal(context, data, scene.params);
        });
    };
    const QImage first = frame(1);
    const QImage second = frame(2);
    const QImage traditional = frame(0);
    EXPECT_NE(first, second);
    EXPECT_NE(second, traditional);
    EXPECT_EQ(ForceIconRendererModern::GetInstancePointer(), before);
    EXPECT_EQ(frame(1), first);
    selector.SetStyle(0);
}

} // namespace
