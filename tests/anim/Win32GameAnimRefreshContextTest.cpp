#include "anim/Win32GameAnimRefreshContext.h"

#include "anim/GameAnimWayPointData.h"

#include "foundation/Bezier.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPRect.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A white image with a painter and the view options at a zoom level.
struct Canvas {
    explicit Canvas(int zoom, QPoint origin = QPoint(0, 0)) : image(200, 200, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        options.SetZoomLevel(static_cast<int16_t>(zoom));
        painter.begin(&image);
        context = std::make_unique<Win32GameAnimRefreshContext>(&painter, origin, &options);
    }
    QImage Finish()
    {
        context.reset();
        painter.end();
        return image;
    }
    QImage image;
    FPMapViewOptions options;
    QPainter painter;
    std::unique_ptr<Win32GameAnimRefreshContext> context;
};

// Labels for one icon place after place: under it, over it, a line further
// down, a line further up, right of it, left of it, then none; a label clear
// of them all stays under its own icon.
TEST(Win32GameAnimRefreshContextTest, ANameLabelThatWouldCoverAnEarlierOneMovesOrIsLeftOut)
{
    Canvas canvas(1);
    Win32GameAnimRefreshContext& context = *canvas.context;
    const QRect icon(100, 50, 36, 33);
    const QSize size(60, 14);
    const int left = 100 + 18 - 30;
    struct Case
    {
        const char* what;
        QRect icon;
        QRect expected;
    } const cases[] = {
        {"under the icon", icon, QRect(left, 84, 60, 14)},
        {"over it", icon, QRect(left, 35, 60, 14)},
        {"a line further down", icon, QRect(left, 100, 60, 14)},
        {"a line further up", icon, QRect(left, 19, 60, 14)},
        {"right of it", icon, QRect(137, 59, 60, 14)},
        {"left of it", icon, QRect(39, 59, 60, 14)},
        {"no room left", icon, QRect()},
        // One pixel of ground between it and the first label is room enough.
        {"a pixel apart", icon.translated(61, 0), QRect(left + 61, 84, 60, 14)},
        {"far away", icon.translated(200, 0), QRect(left + 200, 84, 60, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(context.PlaceNameLabel(c.icon, size, QString::fromLatin1(c.what)), c.expected);
    }
    const std::vector<Win32GameAnimRefreshContext::NameLabel>& placed = context.GetNameLabels();
    ASSERT_EQ(placed.size(), 8U) << "the label left out is not kept";
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placed[i].place.intersects(placed[j].place))
                << placed[i].text.toStdString() << " over " << placed[j].text.toStdString();
    EXPECT_EQ(placed.back().text, "far away");
}

// A part of the view a window over the map hides takes no name, nor does a
// place the view's edge cuts: the label goes to the next place round its
// icon, or is left out when none is left.
TEST(Win32GameAnimRefreshContextTest, NoNameIsPutWhereAWindowOverTheMapHidesIt)
{
    Canvas canvas(1);
    Win32GameAnimRefreshContext& context = *canvas.context;
    const QSize size(60, 14);
    // A box over the top left corner, its bottom edge just under the icon.
    context.SetCoveredAreas({QRect(0, 0, 120, 90)});
    const QRect icon(40, 50, 36, 33);
    const QRect placed = context.PlaceNameLabel(icon, size, QStringLiteral("Able"));
    EXPECT_FALSE(placed.intersects(QRect(0, 0, 120, 90))) << "under the box";
    // The first place clear of it: a line further down.
    EXPECT_EQ(placed, QRect(28, 100, 60, 14));
    // An icon deep under a bigger box: no place round it shows its name.
    context.SetCoveredAreas({QRect(-50, -50, 200, 160)});
    EXPECT_EQ(context.PlaceNameLabel(QRect(40, 30, 36, 33), size, QStringLiteral("Baker")), QRect());
    // Clear of the box, under the icon as ever.
    EXPECT_EQ(context.PlaceNameLabel(QRect(150, 100, 36, 33), size, QStringLiteral("Charlie")),
              QRect(138, 134, 60, 14));
    // Nor is a name cut by the view's edge: at the bottom it goes over its
    // icon, by the left edge right of it.
    context.SetCoveredAreas({});
    context.SetLabelBounds(QRect(0, 0, 400, 300));
    EXPECT_EQ(context.PlaceNameLabel(QRect(300, 260, 36, 33), size, QStringLiteral("Dog")), QRect(288, 245, 60, 14));
    EXPECT_EQ(context.PlaceNameLabel(QRect(0, 200, 36, 33), size, QStringLiteral("Easy")), QRect(37, 209, 60, 14));
}

// A route's label reads right of its marker, but by the view's right edge
// it goes left of the marker rather than be cut.
TEST(Win32GameAnimRefreshContextTest, ARouteLabelByTheViewsRightEdgeGoesLeftOfItsMarker)
{
    const auto darkColumns = [](const QImage& image, int from, int to) {
        int dark = 0;
        for (int x = from; x <= to; ++x)
            for (int y = 40; y < 80; ++y)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    // Away from the edge: right of the marker at (60, 50).
    {
        Canvas canvas(1);
        canvas.context->SetLabelBounds(QRect(0, 0, 200, 200));
        canvas.context->DrawRouteLabel(FPPoint<int32_t>(120, 100), "B Company");
        const QImage image = canvas.Finish();
        EXPECT_GT(darkColumns(image, 78, 120), 100);
        EXPECT_EQ(darkColumns(image, 0, 58), 0);
    }
    // The marker at (180, 50): the label ends left of it, whole.
    {
        Canvas canvas(1);
        canvas.context->SetLabelBounds(QRect(0, 0, 200, 200));
        canvas.context->DrawRouteLabel(FPPoint<int32_t>(360, 100), "B Company");
        const QImage image = canvas.Finish();
        EXPECT_EQ(darkColumns(image, 179, 199), 0) << "the label runs on past the marker to the view's edge";
        EXPECT_GT(darkColumns(image, 100, 176), 100);
    }
}

// A route's label is drawn from a picture kept for its name: over a map of
// many colours it leaves the pixels the box and the name drawn one after the
// other leave, within a level or two of a colour channel, for each name it
// is asked for, the first time and again.
TEST(Win32GameAnimRefreshContextTest, ARouteLabelFromItsKeptPictureIsTheBoxAndNameDrawnAfresh)
{
    const auto ground = [](QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    };
    for (const char* name : {"B Company", "1st Battalion HQ", "B Company"}) {
        SCOPED_TRACE(name);
        Canvas canvas(1);
        ground(canvas.image);
        canvas.context->DrawRouteLabel(FPPoint<int32_t>(120, 100), name);
        const QImage drawn = canvas.Finish();

        QImage expected(drawn.size(), QImage::Format_RGB32);
        ground(expected);
        {
            QPainter painter(&expected);
            QFont font = painter.font();
            font.setPixelSize(11);
            font.setBold(true);
            painter.setFont(font);
            const QString label = QString::fromLatin1(name);
            const QFontMetrics metrics(font);
            // Right of the marker at (60, 50).
            const QRect box(QPoint(78, 51), QSize(metrics.horizontalAdvance(label) + 6, metrics.height() + 2));
            painter.fillRect(box, QColor(0, 0, 0, 190));
            painter.setPen(QColor(255, 255, 255));
            painter.drawText(box, Qt::AlignCenter, label);
        }
        int worst = 0;
        int white = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                white += qGray(a) > 240 && x >= 78 && y >= 51 && y < 70 ? 1 : 0;
            }
        EXPECT_LE(worst, 2);
        EXPECT_GT(white, 10) << "no name in the box";
    }
    // A painter that scales draws the label itself, twice as large: the box
    // begins at twice the unscaled corner and reaches twice as far.
    Canvas canvas(1);
    canvas.painter.scale(2, 2);
    canvas.context->DrawRouteLabel(FPPoint<int32_t>(40, 40), "B Company");
    const QImage scaled = canvas.Finish();
    // Unscaled the box would stand from (38, 21) and be about 70 pixels long.
    EXPECT_GT(qGray(scaled.pixel(74, 44)), 240) << "white ground before the box";
    EXPECT_LT(qGray(scaled.pixel(78, 44)), 120) << "the box";
    EXPECT_LT(qGray(scaled.pixel(180, 44)), 120) << "the box, twice as long";
}

// A unit drawn twice in one paint (again over a selected headquarters'
// links) is named once; the selected unit's name is placed before the others.
TEST(Win32GameAnimRefreshContextTest, AUnitDrawnTwiceIsNamedOnceAndTheSelectedNameComesFirst)
{
    Canvas canvas(1);
    Win32GameAnimRefreshContext& context = *canvas.context;
    QFont font;
    font.setPixelSize(11);
    const QRect icon(60, 60, 36, 33);
    context.AddNameLabel(icon, QStringLiteral("Able"), font, Qt::black, Qt::white);
    context.AddNameLabel(icon, QStringLiteral("Able"), font, Qt::black, Qt::white);
    context.AddNameLabel(icon.translated(4, 0), QStringLiteral("Baker, selected"), font, Qt::black, Qt::white, true);
    context.DrawNameLabels();
    // A copy: the places are read again after the context is gone.
    const std::vector<Win32GameAnimRefreshContext::NameLabel> placed = context.GetNameLabels();
    ASSERT_EQ(placed.size(), 2U);
    EXPECT_EQ(placed[0].text, "Baker, selected");
    EXPECT_EQ(placed[0].place.top(), icon.bottom() + 2) << "the selected name keeps its place under its icon";
    EXPECT_EQ(placed[1].text, "Able");
    EXPECT_EQ(placed[1].place.bottom(), icon.top() - 2) << "the other goes over its icon";
    const QImage image = canvas.Finish();
    int inked = 0;
    for (int y = placed[1].place.top(); y <= placed[1].place.bottom(); ++y)
        for (int x = placed[1].place.left(); x <= placed[1].place.right(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(inked, 20) << "the name is drawn where it was placed";
}

TEST(Win32GameAnimRefreshContextTest, DrawOffsetScopesNestAndUnwind)
{
    Canvas canvas(1);
    int x = -1;
    int y = -1;
    {
        GameAnimSetDrawOffset outer(*canvas.context, -7, -8);
        {
            GameAnimSetDrawOffset inner(*canvas.context, 10, 10);
            canvas.context->GetDrawOffset(x, y);
            EXPECT_EQ(x, 3);
            EXPECT_EQ(y, 2);
        }
        canvas.context->GetDrawOffset(x, y);
        EXPECT_EQ(x, -7);
        EXPECT_EQ(y, -8);
    }
    canvas.context->GetDrawOffset(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(Win32GameAnimRefreshContextTest, ConversionsUseZoomOriginAndOffset)
{
    Canvas canvas(6, QPoint(50, 100));
    const FPPoint<int32_t> point(6400, 12800);
    EXPECT_EQ(canvas.context->MapToView(point), QPoint(50, 100));
    EXPECT_EQ(canvas.context->GetViewTransform().map(QPointF(6400, 12800)), QPointF(50, 100));
    canvas.context->SetDrawOffset(4, -2);
    EXPECT_EQ(canvas.context->MapToView(point), QPoint(54, 98));
    EXPECT_EQ(canvas.context->ViewToMap(QPoint(54, 98)), point);
    // Negative map points shift arithmetically.
    canvas.context->SetDrawOffset(0, 0);
    EXPECT_EQ(canvas.context->MapToView(FPPoint<int32_t>(-64, -65)), QPoint(-51, -102));
    EXPECT_EQ(canvas.context->PixelsToMetres(3), 192);
}

TEST(Win32GameAnimRefreshContextTest, RouteOfTwoPointsIsALineOverABlackEdge)
{
    Canvas canvas(1);
    // (20, 100) to (180, 100) in pixels at 2 m per pixel.
    canvas.context->DrawRouteYellow({FPPoint<int32_t>(40, 200), FPPoint<int32_t>(360, 200)});
    const QImage image = canvas.Finish();
    EXPECT_EQ(image.pixelColor(100, 100), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(100, 99), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(100, 101), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(100, 98), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(100, 102), QColor(255, 255, 255));
}

// Pixels of one colour in a with no pixel of that colour in b at or next to them.
int CountFarFrom(const QImage& a, const QImage& b, const QColor& colour)
{
    const auto near = [&b, &colour](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (b.valid(x + dx, y + dy) && b.pixelColor(x + dx, y + dy) == colour)
                    return true;
            }
        }
        return false;
    };
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixelColor(x, y) == colour && !near(x, y))
                ++far;
        }
    }
    return far;
}

TEST(Win32GameAnimRefreshContextTest, WindingRouteShowsTheWholeSmoothedCurve)
{
    // A winding route of a point every 2 pixels, with a sharp turn, at 2 m per pixel.
    GameAnimRoutePoints route;
    for (int i = 0; i <= 60; ++i)
        route.emplace_back(40 + i * 4, 200 + static_cast<int32_t>(std::lround(120 * std::sin(i / 8.0))));
    route.emplace_back(300, 20);
    route.emplace_back(330, 380);
    route.emplace_back(360, 40);
    Canvas canvas(1);
    canvas.context->DrawRouteYellow(route);
    const QImage drawn = canvas.Finish();

    // The same smoothed curve, every point of it, in a plain one-pixel pen.
    Bezier curve;
    for (std::size_t i = 0; i < route.size(); ++i)
        curve.AddPoint(route[i].x / 2, route[i].y / 2, i != 0 && i + 1 != route.size());
    curve.CloseAndGenerate();
    QPolygon full;
    for (const FPPoint<int32_t>& p : curve.GetOutput())
        full << QPoint(p.x, p.y);
    QImage reference(200, 200, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setPen(QPen(QColor(255, 255, 0), 1));
        painter.drawPolyline(full);
    }
    int lineLength = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            lineLength += reference.pixelColor(x, y) == QColor(255, 255, 0) ? 1 : 0;
    ASSERT_GT(lineLength, 300);
    // The line drawn follows the curve to within a pixel: a point left out
    // that mattered would cut a turn by more.
    EXPECT_EQ(CountFarFrom(reference, drawn, QColor(255, 255, 0)), 0);
    EXPECT_EQ(CountFarFrom(drawn, reference, QColor(255, 255, 0)), 0);
    // Every pixel of the curve shows the line or its black edge: no turn is cut.
    int uncovered = 0;
    int edge = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QColor shown = drawn.pixelColor(x, y);
            edge += shown == QColor(0, 0, 0) ? 1 : 0;
            if (reference.pixelColor(x, y) == QColor(255, 255, 0) && shown != QColor(255, 255, 0) &&
                shown != QColor(0, 0, 0))
                ++uncovered;
        }
    }
    EXPECT_EQ(uncovered, 0);
    // The edge lies on both sides of the line.
    EXPECT_GT(edge, lineLength * 3 / 2);
    drawn.save(QStringLiteral(TARVEX_BUILD_FOLDER "/route-winding-detail.png"));
}

TEST(Win32GameAnimRefreshContextTest, RouteFarBeyondThePictureShowsItsPartInside)
{
    Canvas canvas(1);
    // From a million pixels left to a million right along y = 100, bending far off the picture.
    canvas.context->DrawRouteYellow({FPPoint<int32_t>(-2000000, 200), FPPoint<int32_t>(-1000000, 200),
                                     FPPoint<int32_t>(0, 200), FPPoint<int32_t>(1000000, 200),
                                     FPPoint<int32_t>(1000000, 900000000), FPPoint<int32_t>(2000000, 200)});
    // Wholly off the picture: nothing.
    canvas.context->DrawRouteWhite({FPPoint<int32_t>(-4000, -4000), FPPoint<int32_t>(-2000, -3000),
                                    FPPoint<int32_t>(-1000, -3500)});
    const QImage image = canvas.Finish();
    for (const int x : {0, 50, 100, 150, 199}) {
        EXPECT_EQ(image.pixelColor(x, 100), QColor(255, 255, 0)) << x;
        EXPECT_EQ(image.pixelColor(x, 99), QColor(0, 0, 0)) << x;
        EXPECT_EQ(image.pixelColor(x, 102), QColor(255, 255, 255)) << x;
    }
}

TEST(Win32GameAnimRefreshContextTest, SelectionCornersAreAThirdOfEachSide)
{
    Canvas canvas(1);
    // 90 by 60 pixels from (30, 40).
    canvas.context->DrawSelectionCorners(FPRect<int32_t>(60, 80, 240, 200));
    const QImage image = canvas.Finish();
    const QColor yellow(255, 255, 0);
    // Top edge from the top-left corner: 30 pixels (corner included: 0..30).
    EXPECT_EQ(image.pixelColor(30 + 29, 40), yellow);
    EXPECT_NE(image.pixelColor(30 + 32, 40), yellow);
    // Left edge down from it: 20 pixels.
    EXPECT_EQ(image.pixelColor(30, 40 + 19), yellow);
    EXPECT_NE(image.pixelColor(30, 40 + 22), yellow);
    // The middle of the sides is empty; the bottom-right corner is drawn.
    EXPECT_NE(image.pixelColor(75, 40), yellow);
    EXPECT_EQ(image.pixelColor(120 - 5, 100), yellow);
    EXPECT_EQ(image.pixelColor(120, 100 - 5), yellow);
}

TEST(Win32GameAnimRefreshContextTest, BaseCornersDrawThroughLinesInMetres)
{
    // A context that only records lines: the base class's corners.
    class LineRecorder : public Win32GameAnimRefreshContext {
    public:
        using Win32GameAnimRefreshContext::Win32GameAnimRefreshContext;
        void DrawLine(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, const FPColor&, int) override
        {
            lengths.push_back(std::abs(to.x - from.x) + std::abs(to.y - from.y));
        }
        std::vector<int32_t> lengths;
    };
    FPMapViewOptions options;
    LineRecorder recorder(nullptr, QPoint(), &options);
    recorder.GameAnimRefreshContext::DrawSelectionCorners(FPRect<int32_t>(0, 0, 900, 600));
    EXPECT_EQ(recorder.lengths, (std::vector<int32_t>{300, 200, 300, 200, 300, 200, 300, 200}));
}

TEST(Win32GameAnimRefreshContextTest, CirclesAndAntialiasedShapesLandAtTheirPixels)
{
    Canvas canvas(2, QPoint(10, 10));
    // Centre (400, 400) m is pixel (90, 90); 80 m is 20 pixels.
    canvas.context->DrawCircle(FPPoint<int32_t>(400, 400), 80, FPColor(0x0000FFu), 1);
    canvas.context->DrawFilledCircleInPixels(FPPoint<int32_t>(200, 600), FPColor(0x00FF00u), FPColor(0x00FF00u), 5, 1);
    canvas.context->DrawLine_D2D(FPPoint<int32_t>(40, 680), FPPoint<int32_t>(640, 680), FPColor(0xFF0000u), 4);
    const QImage image = canvas.Finish();
    EXPECT_EQ(image.pixelColor(110, 90), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(90, 90), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(40, 140), QColor(0, 255, 0));
    // The anti-aliased line is 4 m wide: one pixel at 4 m per pixel, at y 160.
    EXPECT_LT(image.pixelColor(100, 160).green(), 128);
    EXPECT_EQ(image.pixelColor(100, 155), QColor(255, 255, 255));
}

}  // namespace

namespace kept_picture_test {

// What a kept picture shows: rings in map metres, and the view they are
// seen through.
struct Scene {
    std::vector<int32_t> rings{800, 600, 500, 0x0000C0, 1500, 900, 2400, 0x00C000};
    int zoom = 3;
    QPoint origin{0, 0};
    QPoint offset{0, 0};
    QSize size{320, 240};
    QPoint shift{0, 0};
    bool rotated = false;
    // The painter's image, clip (none when null) and smoothing.
    QImage::Format format = QImage::Format_RGB32;
    QRect clip;
    bool antialiased = false;
    // Kept as rings (DrawKeptRings) rather than as any picture, and whether
    // rings that cannot be kept as runs are kept as a picture instead.
    bool asRings = false;
    bool ringsPictureOtherwise = true;
    // Routes over the rings: orders' (white) and units' own (grey), and
    // waypoint markers (selected or not), as the selected units' routes are.
    std::vector<std::vector<FPPoint<int32_t>>> orders;
    std::vector<std::vector<FPPoint<int32_t>>> tasks;
    struct Marker {
        FPPoint<int32_t> at;
        bool selected = false;
        // A held objective's marker, framed.
        bool framed = false;
    };
    std::vector<Marker> markers;
};

void DrawRings(GameAnimRefreshContext& on, const std::vector<int32_t>& rings)
{
    for (std::size_t i = 0; i + 3 < rings.size(); i += 4)
        on.DrawCircle(FPPoint<int32_t>(rings[i], rings[i + 1]), static_cast<uint32_t>(rings[i + 2]),
                      FPColor(static_cast<uint32_t>(rings[i + 3])), 2);
}

void DrawScene(GameAnimRefreshContext& on, const Scene& scene)
{
    DrawRings(on, scene.rings);
    for (const auto& route : scene.orders)
        on.DrawRouteWhite(route);
    for (const auto& route : scene.tasks)
        on.DrawRouteGrey(route);
    GameAnimSetDrawOffset shift(on, -7, -8);
    for (const Scene::Marker& marker : scene.markers) {
        GameAnimWayPointData waypoint;
        waypoint.location = marker.at;
        if (marker.framed) {
            waypoint.routeMode = GameAnimWayPointData::kObjectiveMode;
            waypoint.objectiveFlag = true;
        }
        if (marker.selected)
            on.DrawWaypointMarkerSelected(waypoint);
        else
            on.DrawWaypointMarker(waypoint);
    }
}

// Everything the scene draws, as the picture's signature.
std::vector<int32_t> SceneSignature(const Scene& scene)
{
    std::vector<int32_t> signature = scene.rings;
    for (const auto* routes : {&scene.orders, &scene.tasks}) {
        signature.push_back(static_cast<int32_t>(routes->size()));
        for (const auto& route : *routes) {
            signature.push_back(static_cast<int32_t>(route.size()));
            for (const FPPoint<int32_t>& point : route)
                signature.insert(signature.end(), {point.x, point.y});
        }
    }
    for (const Scene::Marker& marker : scene.markers)
        signature.insert(signature.end(), {marker.at.x, marker.at.y, marker.selected ? 1 : 0, marker.framed ? 1 : 0});
    return signature;
}

// The scene painted over a grey ground, from `kept` or (without it) drawn directly.
QImage Paint(const Scene& scene, std::unique_ptr<GameAnimKeptPicture>* kept)
{
    QImage image(scene.size, scene.format);
    image.fill(qRgb(90, 90, 70));
    FPMapViewOptions options;
    options.SetZoomLevel(static_cast<int16_t>(scene.zoom));
    QPainter painter(&image);
    if (!scene.clip.isNull())
        painter.setClipRect(scene.clip);
    painter.setRenderHint(QPainter::Antialiasing, scene.antialiased);
    painter.translate(scene.shift);
    if (scene.rotated)
        painter.rotate(10);
    Win32GameAnimRefreshContext context(&painter, scene.origin, &options);
    context.SetDrawOffset(scene.offset.x(), scene.offset.y());
    const auto draw = [&scene](GameAnimRefreshContext& on) { DrawScene(on, scene); };
    if (kept != nullptr && scene.asRings)
        context.DrawKeptRings(*kept, scene.rings, 2, scene.ringsPictureOtherwise);
    else if (kept != nullptr)
        context.DrawKeptPicture(*kept, SceneSignature(scene), draw);
    else
        draw(context);
    painter.end();
    return image;
}

// Rings are kept from the first paint that shows them, each drawn once and
// only the tiles it crosses looked over: every paint, the first among them,
// shows what the rings drawn directly show, wherever a ring lies against
// the tiles and the view. The scenes follow one another through the same
// picture, so a pixel a ring left outside the tiles looked over (and never
// cleared) would show in a later scene.
TEST(Win32GameAnimRefreshContextTest, KeptRingsAreMadeAtTheirFirstPaintAndShowWhatRingsDrawnDirectlyShow)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> set;
    };
    const Case cases[] = {
        {"two rings", [](Scene&) {}},
        // At zoom 3 a tile is 256 metres across.
        {"a ring about a corner of four tiles", [](Scene& s) { s.rings = {512, 512, 256, 0x0000C0}; }},
        {"a ring along a tile's edges", [](Scene& s) { s.rings = {768, 640, 128, 0xC00000}; }},
        {"a ring of a few pixels", [](Scene& s) { s.rings = {1000, 700, 16, 0x00C000}; }},
        {"a ring of an odd size", [](Scene& s) { s.rings = {1111, 777, 813, 0x808000}; }},
        {"a ring whose edge crosses the view from outside it", [](Scene& s) { s.rings = {-2000, 900, 3000, 0x0080FF}; }},
        {"a ring around the whole view, and one inside", [](Scene& s) {
             s.rings = {1280, 960, 9000, 0x0000C0, 1280, 960, 700, 0x00C000};
         }},
        {"a ring off the view", [](Scene& s) { s.rings = {-5000, -5000, 100, 0x0000C0}; }},
        // Near in, a ring 10,000 pixels across is larger than the runs
        // worked out from a circle allow: it is drawn and read back.
        {"a ring too large to be worked out, crossing the view, beside a small one", [](Scene& s) {
             s.zoom = 0;
             s.rings = {-4900, 120, 5000, 0x00C000, 200, 120, 60, 0xC00000};
         }},
        {"scrolled, dragged and shifted", [](Scene& s) {
             s.origin = QPoint(37, -21);
             s.offset = QPoint(5, 3);
             s.shift = QPoint(7, 11);
         }},
        {"many rings near in", [](Scene& s) {
             s.zoom = 0;
             s.rings.clear();
             for (int32_t i = 0; i < 30; ++i)
                 s.rings.insert(s.rings.end(), {40 + 9 * i, 30 + 7 * i, 5 + 13 * i, 0x102030 * (i % 7)});
         }},
        {"two rings again", [](Scene&) {}},
    };
    std::unique_ptr<GameAnimKeptPicture> kept;
    for (const Case& c : cases) {
        Scene scene;
        scene.asRings = true;
        c.set(scene);
        const QImage expected = Paint(scene, nullptr);
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_EQ(Paint(scene, &kept), expected) << c.name << ", paint " << paint;
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, 1u) << c.name;
    }
    // Without a picture to fall back on, rings too large to be worked out
    // are drawn directly at every paint, and those that can be are kept.
    for (const bool tooLarge : {true, false}) {
        Scene scene;
        scene.asRings = true;
        scene.ringsPictureOtherwise = false;
        if (tooLarge) {
            scene.zoom = 0;
            scene.rings = {-4900, 120, 5000, 0x00C000, 200, 120, 60, 0xC00000};
        }
        const QImage expected = Paint(scene, nullptr);
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_EQ(Paint(scene, &kept), expected) << "too large " << tooLarge << ", paint " << paint;
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, tooLarge ? 0u : 1u) << tooLarge;
    }
    // A painter the runs cannot be written through draws the rings directly.
    Scene clipped;
    clipped.asRings = true;
    clipped.clip = QRect(20, 20, 150, 100);
    for (int paint = 0; paint < 2; ++paint)
        EXPECT_EQ(Paint(clipped, &kept), Paint(clipped, nullptr)) << paint;
}

// Each change to what the picture shows, or to the view it is seen through,
// draws it afresh; the paints after it show what a direct drawing shows.
TEST(Win32GameAnimRefreshContextTest, AKeptPictureIsDrawnAgainWhenWhatItShowsChanges)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool redrawn;
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, false},
        {"a ring moved", [](Scene& s) { s.rings[0] += 160; }, true},
        {"a ring grew", [](Scene& s) { s.rings[6] += 400; }, true},
        {"a ring's colour", [](Scene& s) { s.rings[3] = 0x0080FF; }, true},
        {"a ring more", [](Scene& s) { s.rings.insert(s.rings.end(), {1200, 1200, 300, 0xC00000}); }, true},
        {"the view scrolled", [](Scene& s) { s.origin = QPoint(40, -25); }, true},
        {"the zoom", [](Scene& s) { s.zoom = 2; }, true},
        {"a drag's offset", [](Scene& s) { s.offset = QPoint(12, 7); }, true},
        {"the view's size", [](Scene& s) { s.size = QSize(300, 260); }, true},
        {"the painter shifted", [](Scene& s) { s.shift = QPoint(5, 9); }, true},
        {"nothing again", [](Scene&) {}, false},
    };
    Scene scene;
    std::unique_ptr<GameAnimKeptPicture> kept;
    Paint(scene, &kept);
    Paint(scene, &kept);
    for (const Case& c : cases) {
        c.change(scene);
        const QImage expected = Paint(scene, nullptr);
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        // The first paint after a change, the one that keeps the picture, and one from it.
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_EQ(Paint(scene, &kept), expected) << c.name << ", paint " << paint;
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, c.redrawn ? 1u : 0u) << c.name;
    }
    // The pictures are not all alike: the rings show.
    Scene bare;
    bare.rings.clear();
    EXPECT_NE(Paint(scene, nullptr), Paint(bare, nullptr));
}

// A drawing that changes at every paint shows what the direct drawing shows
// at each: it is made at its first paint and then, changing again, drawn
// directly, whether drawn through the context's operations or straight
// through the painter; one under a rotation is never kept. Once it stands
// still, the second paint that shows the same makes it.
TEST(Win32GameAnimRefreshContextTest, APictureThatChangesAtEveryPaintIsDrawnDirectlyAfterItsFirst)
{
    struct Case {
        const char* name;
        bool throughPainter;
        bool rotated;
        unsigned builds;
    };
    const Case cases[] = {
        {"the context's operations", false, false, 2},
        {"straight through the painter", true, false, 2},
        {"under a rotation", false, true, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GameAnimKeptPicture> kept;
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        // Five paints on the move, then three standing still.
        for (int step = 0; step < 8; ++step) {
            const int32_t move = 40 * std::min(step, 4);
            const auto paint = [&](bool keep) {
                QImage image(320, 240, QImage::Format_RGB32);
                image.fill(qRgb(90, 90, 70));
                FPMapViewOptions options;
                options.SetZoomLevel(3);
                QPainter painter(&image);
                if (c.rotated)
                    painter.rotate(10);
                Win32GameAnimRefreshContext context(&painter, QPoint(0, 0), &options);
                const auto draw = [&](GameAnimRefreshContext& on) {
                    on.DrawCircle(FPPoint<int32_t>(800 + move, 600), 500, FPColor(0x0000C0), 2);
                    if (c.throughPainter)
                        static_cast<Win32GameAnimRefreshContext&>(on).GetDC()->fillRect(
                            QRect(20 + move / 8, 150, 30, 20), QColor(200, 40, 40));
                };
                if (keep)
                    context.DrawKeptPicture(kept, {move}, draw);
                else
                    draw(context);
                painter.end();
                return image;
            };
            EXPECT_EQ(paint(true), paint(false)) << c.name << ", step " << step;
        }
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, c.builds) << c.name;
    }
}

// Routes and waypoint markers are kept from the first paint that shows
// them, and only the tiles their lines and markers touch are looked over:
// every paint shows what drawing them directly shows, wherever they lie
// against the tiles and the view's edges, however the view is scrolled,
// dragged or shifted. The scenes follow one another through the same
// picture, so a pixel left outside the tiles looked over (and never
// cleared) would show in a later scene.
TEST(Win32GameAnimRefreshContextTest, KeptRoutesAreMadeAtTheirFirstPaintAndShowWhatRoutesDrawnDirectlyShow)
{
    using P = FPPoint<int32_t>;
    struct Case {
        const char* name;
        std::function<void(Scene&)> set;
    };
    // At zoom 3 the 320 x 240 view is 2560 x 1920 metres, a tile 64 metres across.
    const Case cases[] = {
        {"an order of two points with its markers", [](Scene& s) {
             s.orders = {{P(400, 400), P(2000, 1400)}};
             s.markers = {{P(400, 400)}, {P(2000, 1400)}};
         }},
        {"a winding task route", [](Scene& s) {
             s.tasks = {{P(200, 1700), P(700, 300), P(1300, 1500), P(1900, 200), P(2400, 1200)}};
             s.markers = {{P(200, 1700)}, {P(1300, 1500)}, {P(2400, 1200)}};
         }},
        {"lines along the tiles' edges", [](Scene& s) {
             s.orders = {{P(128, 512), P(2048, 512)}, {P(1024, 64), P(1024, 1856)}};
             s.markers = {{P(1024, 512)}};
         }},
        {"a steep line and a shallow one", [](Scene& s) {
             s.orders = {{P(600, 0), P(640, 1900)}, {P(0, 900), P(2550, 960)}};
         }},
        {"a route leaving the view on every side", [](Scene& s) {
             s.orders = {{P(1200, 900), P(4000, 1000)}, {P(1200, 900), P(-1500, 700)}};
             s.tasks = {{P(1300, 1000), P(1400, -2000)}, {P(1300, 1000), P(1100, 3500)}};
             s.markers = {{P(4000, 1000)}, {P(-1500, 700)}, {P(1400, -2000)}, {P(1100, 3500)}};
         }},
        {"markers cut by the view's edges and corners", [](Scene& s) {
             s.markers = {{P(20, 20)}, {P(2550, 1910), true}, {P(2545, 900)}, {P(1200, 5), true}, {P(30, 1915)}};
         }},
        // Drawn from 7 and 8 pixels up and left of their places, a held
        // objective's marker with its frame 2 pixels around it: these
        // frames begin on a tile's last pixel before the marker's own tile.
        {"framed markers reaching into the tiles before them", [](Scene& s) {
             s.markers = {{P(640, 648), false, true}, {P(1280, 1288), true, true}};
         }},
        {"a route far beyond the view both ways, crossing it", [](Scene& s) {
             s.orders = {{P(-2000000, -1500000), P(0, 300), P(2000000, 1500000)}};
         }},
        {"a route off the view", [](Scene& s) { s.tasks = {{P(-5000, -5000), P(-3000, -4000)}}; }},
        {"selected markers over their routes, scrolled, dragged and shifted", [](Scene& s) {
             s.orders = {{P(500, 500), P(1500, 700), P(2300, 1600)}};
             s.markers = {{P(500, 500), true}, {P(1500, 700)}, {P(2300, 1600), true}};
             s.origin = QPoint(37, -21);
             s.offset = QPoint(5, 3);
             s.shift = QPoint(7, 11);
         }},
        {"many routes near in", [](Scene& s) {
             s.zoom = 0;
             for (int32_t i = 0; i < 12; ++i) {
                 s.orders.push_back({P(10 + 25 * i, 5 + 9 * i), P(300 - 20 * i, 230 - 15 * i), P(160, 20 * i)});
                 s.markers.push_back({P(300 - 20 * i, 230 - 15 * i), i % 3 == 0});
             }
         }},
        {"an order of two points again", [](Scene& s) {
             s.orders = {{P(400, 400), P(2000, 1400)}};
             s.markers = {{P(400, 400)}, {P(2000, 1400)}};
         }},
    };
    std::unique_ptr<GameAnimKeptPicture> kept;
    for (const Case& c : cases) {
        Scene scene;
        scene.rings.clear();
        c.set(scene);
        const QImage expected = Paint(scene, nullptr);
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_EQ(Paint(scene, &kept), expected) << c.name << ", paint " << paint;
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, 1u) << c.name;
    }
    // The routes and markers show.
    Scene bare;
    bare.rings.clear();
    Scene routes = bare;
    routes.orders = {{FPPoint<int32_t>(400, 400), FPPoint<int32_t>(2000, 1400)}};
    Scene markers = bare;
    markers.markers = {{FPPoint<int32_t>(400, 400)}};
    EXPECT_NE(Paint(routes, nullptr), Paint(bare, nullptr));
    EXPECT_NE(Paint(markers, nullptr), Paint(bare, nullptr));
}

// However the painter lets the picture be laid down (its pixels written
// straight into a plain image, or the picture drawn afresh through a
// clipped painter), every paint shows what the direct drawing shows, and
// the picture is made once. A smoothed drawing, partly clear at its edges,
// is never kept: laid over the ground it would round otherwise.
TEST(Win32GameAnimRefreshContextTest, AKeptPictureShowsTheSameThroughEveryPainter)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> set;
        unsigned builds;
    };
    const Case cases[] = {
        {"a plain image", [](Scene&) {}, 1},
        {"an image with a premultiplied alpha", [](Scene& s) { s.format = QImage::Format_ARGB32_Premultiplied; }, 1},
        {"an image with a straight alpha", [](Scene& s) { s.format = QImage::Format_ARGB32; }, 1},
        {"a clipped painter", [](Scene& s) { s.clip = QRect(60, 40, 150, 120); }, 1},
        {"a clipped and shifted painter", [](Scene& s) {
             s.clip = QRect(0, 0, 120, 240);
             s.shift = QPoint(-7, 11);
         }, 1},
        {"smoothed rings", [](Scene& s) { s.antialiased = true; }, 0},
    };
    for (const Case& c : cases) {
        Scene scene;
        // Rings that cross the clip's edges and the picture's.
        scene.rings.insert(scene.rings.end(), {1300, 1000, 900, 0x8000C0, 200, 1800, 700, 0x00A0A0});
        c.set(scene);
        const QImage expected = Paint(scene, nullptr);
        std::unique_ptr<GameAnimKeptPicture> kept;
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        for (int paint = 0; paint < 4; ++paint)
            EXPECT_EQ(Paint(scene, &kept), expected) << c.name << ", paint " << paint;
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, c.builds) << c.name;
    }
}

// A drawing with partly clear pixels of its own is drawn afresh at every
// paint: only opaque drawings are kept.
TEST(Win32GameAnimRefreshContextTest, ADrawingWithPartlyClearPixelsIsDrawnAfreshEachPaint)
{
    QImage reference;
    int drawings = 0;
    for (const bool kept : {false, true, true, true, true}) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(qRgb(90, 90, 70));
        FPMapViewOptions options;
        QPainter painter(&image);
        Win32GameAnimRefreshContext context(&painter, QPoint(0, 0), &options);
        static std::unique_ptr<GameAnimKeptPicture> picture;
        const auto draw = [&drawings](GameAnimRefreshContext& on) {
            ++drawings;
            static_cast<Win32GameAnimRefreshContext&>(on).GetDC()->fillRect(QRect(20, 20, 60, 40),
                                                                            QColor(255, 0, 0, 120));
            on.DrawCircle(FPPoint<int32_t>(100, 60), 30, FPColor(0x00C000), 2);
        };
        if (kept)
            context.DrawKeptPicture(picture, {1}, draw);
        else
            draw(context);
        painter.end();
        if (reference.isNull())
            reference = image;
        else
            EXPECT_EQ(image, reference);
    }
    // The direct drawing, then every paint's: the one that tried to keep it too.
    EXPECT_EQ(drawings, 6);
}

// Two pictures made one after the other, the second over less of the
// view: the second shows nothing of the first.
TEST(Win32GameAnimRefreshContextTest, APictureMadeAfterAnotherShowsNothingOfIt)
{
    Scene wide;
    wide.rings = {1200, 900, 1100, 0x0000C0, 600, 600, 300, 0xC00000};
    Scene small;
    small.rings = {400, 400, 200, 0x00C000};
    std::unique_ptr<GameAnimKeptPicture> first;
    std::unique_ptr<GameAnimKeptPicture> second;
    for (int paint = 0; paint < 3; ++paint)
        Paint(wide, &first);
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_EQ(Paint(small, &second), Paint(small, nullptr)) << paint;
    EXPECT_EQ(Paint(wide, &first), Paint(wide, nullptr));
}

} // namespace kept_picture_test
