// What the Windows form of a unit object draws: the symbol by the form the
// size code and the zoom give, the footprint outline of a selected unit by
// the view's footprint style, and the establishment's range rings.

#include "anim/Win32GameAnimForce.h"

#include "anim/GameAnimManager.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "estab/EstabForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"
#include "forces/ForceTestWorld.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>
#include <string>

namespace {

constexpr QRgb kWin32ForceGround = 0xFF203020u;

struct Win32ForceDrawing {
    Win32ForceDrawing() { FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT); }

    // The unit drawn alone, its display location in the middle of the picture.
    QImage Draw(Win32GameAnimForce& object, const std::function<void(GameAnimRefreshContext&)>& draw)
    {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(kWin32ForceGround);
        QPainter painter(&image);
        const int zoom = options.GetZoomLevel();
        const FPPoint<int32_t> at = object.GetDisplayLocation();
        Win32GameAnimRefreshContext context(&painter, QPoint((at.x >> zoom) - 200, (at.y >> zoom) - 200), &options);
        draw(context);
        painter.end();
        return image;
    }
    static int Changed(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != kWin32ForceGround ? 1 : 0;
        return count;
    }
    static int Coloured(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u) ? 1 : 0;
        return count;
    }

    ForceTestWorld world;
    FPMapViewOptions options;
};

// Size code 5 at zoom 6 has no form while icons scale with the zoom: a
// selected unit shows only its footprint outline; unscaled, the normal icon.
// Footprint style 4 draws no outline.
TEST(Win32GameAnimForceTest, TheFormAndTheFootprintStyleDecideWhatASelectedUnitShows)
{
    Win32ForceDrawing d;
    ScenRealForce* unit = d.world.AddUnit(d.world.builder.GetInfantryBattalion(), 600);
    ASSERT_EQ(d.world.builder.GetInfantryBattalion()->GetSize(), 5);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(30000, 30000));
    unit->SetFrontage(3000);
    unit->SetDepth(2000);
    Win32GameAnimForce object(unit, nullptr, nullptr, {});
    object.SetSelected(true);
    d.options.SetZoomLevel(6);
    const auto draw = [&d, &object] {
        return d.Draw(object, [&object](GameAnimRefreshContext& context) {
            object.DrawUnit(context, GameAnimForceObject::ReadViewSettings(context.GetOptions()), 0);
        });
    };
    struct Case {
        const char* what;
        bool autoscale;
        int32_t footprintStyle;
        bool symbol;
        bool outline;
    } const cases[] = {
        {"scaled, box outline", true, 0, false, true},
        {"scaled, no outline", true, 4, false, false},
        {"unscaled, box outline", false, 1, true, true},
        {"unscaled, no outline", false, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (d.options.IsAutoscaleIcons() != c.autoscale)
            d.options.ToggleAutoscaleIcons();
        d.options.SetFootprintStyle(c.footprintStyle);
        const QImage image = draw();
        const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/unit-form-" + std::to_string(c.autoscale) +
                                 "-footprint-" + std::to_string(c.footprintStyle) + ".png";
        image.save(QString::fromStdString(file), "PNG");
        // The icon covers the middle; the 3 km by 2 km footprint at 64 m a
        // pixel lies about 23 pixels out from it.
        int middle = 0;
        for (int y = 195; y <= 205; ++y)
            for (int x = 195; x <= 205; ++x)
                middle += image.pixel(x, y) != kWin32ForceGround ? 1 : 0;
        EXPECT_EQ(middle > 50, c.symbol) << middle << " pixels in the middle";
        int rim = 0;
        for (int y = 160; y <= 240; ++y)
            for (int x = 160; x <= 240; ++x)
                if ((std::abs(x - 200) > 20 || std::abs(y - 200) > 20) && image.pixel(x, y) != kWin32ForceGround)
                    ++rim;
        EXPECT_EQ(rim > 20, c.outline) << rim << " pixels around the icon";
    }
}

// A selected unit's outline comes out the same at every paint, the later
// ones written from the picture the first left, and follows the unit when it
// turns: what it shows then is what a new object of the turned unit draws.
TEST(Win32GameAnimForceTest, ASelectedUnitsOutlineIsTheSameAtEveryPaintAndTurnsWithTheUnit)
{
    Win32ForceDrawing d;
    ScenRealForce* unit = d.world.AddUnit(d.world.builder.GetInfantryBattalion(), 600);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(30000, 30000));
    unit->SetFrontage(3000);
    unit->SetDepth(2000);
    d.options.SetZoomLevel(6);
    d.options.SetFootprintStyle(0);
    const auto draw = [&d](Win32GameAnimForce& object) {
        return d.Draw(object, [&object](GameAnimRefreshContext& context) {
            object.DrawUnit(context, GameAnimForceObject::ReadViewSettings(context.GetOptions()), 0);
        });
    };
    Win32GameAnimForce object(unit, nullptr, nullptr, {});
    object.SetSelected(true);
    const QImage first = draw(object);
    ASSERT_GT(Win32ForceDrawing::Changed(first), 100);
    for (int paint = 1; paint <= 3; ++paint)
        EXPECT_EQ(draw(object), first) << "paint " << paint;

    unit->SetFacing(FPPi / 4);
    object.SyncFromModelLocked(false, true);
    const QImage turned = draw(object);
    EXPECT_NE(turned, first) << "the outline of the unit before it turned";
    EXPECT_EQ(draw(object), turned);
    Win32GameAnimForce fresh(unit, nullptr, nullptr, {});
    fresh.SetSelected(true);
    EXPECT_EQ(draw(fresh), turned);
}

// The establishment's reach as thin rings: none without an establishment;
// the three colours otherwise, anti-personnel from the footprint's edge.
TEST(Win32GameAnimForceTest, RangeRingsShowTheEstablishmentsReachAndNothingWithoutOne)
{
    Win32ForceDrawing d;
    d.options.SetZoomLevel(5);
    ScenRealForce* battery = d.world.AddUnit(d.world.builder.GetArtilleryBattery(), 100);
    ScenRealForce* unknown = d.world.AddUnit(nullptr, 100);
    for (ScenRealForce* unit : {battery, unknown}) {
        unit->SetStatus(GameAnimForceData::kOnMap);
        unit->SetLocation(FPPoint<int32_t>(20000, 20000));
        unit->SetFrontage(400);
        unit->SetDepth(400);
    }
    Win32GameAnimForce withEstab(battery, nullptr, nullptr, {});
    Win32GameAnimForce without(unknown, nullptr, nullptr, {});
    const auto rings = [&d](Win32GameAnimForce& object) {
        return d.Draw(object, [&object](GameAnimRefreshContext& context) { object.DrawRangeRings(context); });
    };
    EXPECT_EQ(Win32ForceDrawing::Changed(rings(without)), 0);
    const QImage image = rings(withEstab);
    image.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/unit-range-rings.png"), "PNG");
    // Each ring crosses the row through the middle at its radius.
    const EstabForce& estab = *d.world.builder.GetArtilleryBattery();
    EstabForce::BandRow antiPersonnel{};
    EstabForce::BandRow antiArmour{};
    estab.GetAPerTable(1, antiPersonnel);
    estab.GetAArmTable(1, antiArmour);
    const int32_t radius = (400 + 400) / 4;
    struct Ring {
        const char* what;
        int32_t metres;
        QRgb colour;
    } const expected[] = {
        {"anti-personnel", Win32GameAnimForce::GetMaxRangeOfRow(antiPersonnel) + radius, qRgb(0, 128, 0)},
        {"anti-armour", Win32GameAnimForce::GetMaxRangeOfRow(antiArmour) + radius, qRgb(128, 0, 0)},
        {"indirect", estab.GetBombardMaxRange(1), qRgb(0, 0, 128)},
    };
    int checked = 0;
    for (const Ring& ring : expected) {
        SCOPED_TRACE(ring.what);
        const int pixels = ring.metres >> 5;
        if (pixels <= 0 || pixels >= 198)
            continue;
        bool found = false;
        for (int x = 200 + pixels - 1; x <= 200 + pixels + 1; ++x)
            found = found || (image.pixel(x, 200) | 0xFF000000u) == ring.colour;
        EXPECT_TRUE(found) << "no ring at " << pixels << " pixels";
        ++checked;
    }
    EXPECT_GE(checked, 2);
    // The row's reach: the limit of the band before its first empty band.
    EXPECT_EQ(Win32GameAnimForce::GetMaxRangeOfRow({5, 5, 5, 0, 5, 5, 5, 5}), 250);
    EXPECT_EQ(Win32GameAnimForce::GetMaxRangeOfRow({0, 0, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(Win32GameAnimForce::GetMaxRangeOfRow({1, 1, 1, 1, 1, 1, 1, 1}), 3000);
}

}  // namespace

namespace {

// The view's icon style decides who writes a unit's name: the traditional
// style under the icon, the modern styles beside their symbols.
TEST(Win32GameAnimForceTest, TheIconStyleDecidesWhereTheNameIsWritten)
{
    Win32ForceDrawing d;
    ScenRealForce* unit = d.world.AddUnit(d.world.builder.GetTankCompany(), 80);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(20000, 20000));
    unit->SetName("Able Company");
    Win32GameAnimForce object(unit, nullptr, nullptr, {});
    d.options.SetZoomLevel(3);
    const auto changedIn = [](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != kWin32ForceGround ? 1 : 0;
        return count;
    };
    const QRect under(QPoint(180, 219), QPoint(220, 230));
    const QRect beside(QPoint(228, 180), QPoint(300, 192));
    for (int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        d.options.SetIconStyle(style);
        const QImage image = d.Draw(object, [&object](GameAnimRefreshContext& context) {
            object.DrawUnit(context, GameAnimForceObject::ReadViewSettings(context.GetOptions()), 0);
            static_cast<Win32GameAnimRefreshContext&>(context).DrawNameLabels();
        });
        image.save(QString(TARVEX_BUILD_FOLDER "/unit-name-style-") + QString::number(style) + ".png");
        EXPECT_EQ(changedIn(image, under) > 0, style == 0);
        EXPECT_EQ(changedIn(image, beside) > 0, style != 0);
    }
    d.options.SetIconStyle(0);
}

// Units standing close together: every name drawn lies clear of every
// other, whole; a name with room under its icon stays there.
TEST(Win32GameAnimForceTest, NamesOfUnitsStandingTogetherNeverCoverOneAnother)
{
    Win32ForceDrawing d;
    d.options.SetZoomLevel(3);
    d.options.SetIconStyle(0);
    struct Placed
    {
        const char* name;
        int dx;
        int dy;
    } const places[] = {
        {"1st Support Company", 0, 0},   {"1st Battalion HQ", 96, 80},  {"3rd Battalion HQ", -40, 160},
        {"3rd Support Company", 24, 24}, {"I Company", 0, 240},         {"Far Company", 1200, 0},
    };
    std::vector<std::unique_ptr<Win32GameAnimForce>> objects;
    for (const Placed& p : places) {
        ScenRealForce* unit = d.world.AddUnit(d.world.builder.GetTankCompany(), 80);
        unit->SetStatus(GameAnimForceData::kOnMap);
        unit->SetLocation(FPPoint<int32_t>(20000 + p.dx, 20000 + p.dy));
        unit->SetName(p.name);
        objects.push_back(std::make_unique<Win32GameAnimForce>(unit, nullptr, nullptr, GameAnimForceData::Context{}));
    }
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(kWin32ForceGround);
    QPainter painter(&image);
    Win32GameAnimRefreshContext context(&painter, QPoint((20000 >> 3) - 200, (20000 >> 3) - 200), &d.options);
    for (const auto& object : objects)
        object->DrawUnit(context, GameAnimForceObject::ReadViewSettings(context.GetOptions()), 0);
    context.DrawNameLabels();
    painter.end();
    image.save(QString(TARVEX_BUILD_FOLDER "/unit-names-crowded.png"));

    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const std::vector<Win32GameAnimRefreshContext::NameLabel>& labels = context.GetNameLabels();
    // Six units, four of them nearly on one another: names give way.
    ASSERT_GE(labels.size(), 3U);
    ASSERT_LT(labels.size(), std::size(places));
    const auto iconOf = [](const Placed& p) {
        return QRect(QPoint(((20000 + p.dx) >> 3) - ((20000 >> 3) - 200) - 36 / 2,
                            ((20000 + p.dy) >> 3) - ((20000 >> 3) - 200) - 33 / 2),
                     QSize(36, 33));
    };
    int moved = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string text = labels[i].text.toStdString();
        const auto own = std::find_if(std::begin(places), std::end(places),
                                      [&text](const Placed& p) { return text == p.name; });
        ASSERT_NE(own, std::end(places)) << text << " is not a whole name";
        EXPECT_GE(labels[i].place.width(), metrics.horizontalAdvance(labels[i].text)) << text << " is cut";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(labels[i].place.intersects(labels[j].place))
                << text << " covers " << labels[j].text.toStdString();
        for (const Placed& p : places)
            EXPECT_FALSE(labels[i].place.intersects(iconOf(p))) << text << " covers the icon of " << p.name;
        // Under the icon: its top two pixels below the icon's bottom.
        const bool under = labels[i].place.top() == iconOf(*own).bottom() + 2;
        moved += under ? 0 : 1;
        if (std::string(own->name) == "Far Company") {
            EXPECT_TRUE(under) << "a name with room keeps its place";
        }
    }
    EXPECT_GT(moved, 0) << "the fixture's names should crowd one another";
}

} // namespace
