// The map tools in a map view over the built sample, driven by Qt's test
// events: each tool chosen by its key or the view's command, its drawing
// checked pixel by pixel, and a picture of each in the build folder.

#include "ToolSampleWorld.h"

#include "anim/OverlayRenderer.h"
#include "anim/Win32MapInfoPopup.h"
#include "anim/Win32MapTerrainPopup.h"
#include "anim/Win32ScenarioView.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "mapview/InteractionFilter.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/Win32MapDrawFactory.h"
#include "pod/CPodVector.h"
#include "scenario/ScenSide.h"
#include "tools/ToolPath.h"
#include "tools/ToolPathDisplay.h"
#include "tools/Win32ToolView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>

namespace map_tools_view_test
{
using Point = FPPoint<std::int32_t>;

// Counts the positions where two pictures differ. The walk follows the first picture's bounds, so
// the second must be at least as large; callers compare pictures of one view at one size.
int ChangedPixels(const QImage& a, const QImage& b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

// Counts the pixels of exactly this colour. Both sides are masked to their low 24 bits, so the
// alpha byte that qRgb sets to 255 plays no part in the match.
int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++count;
    return count;
}

// Whether the pixel is the colour laid at the opacity over the plain one.
bool IsBlend(QRgb shown, QRgb plain, QRgb colour, double opacity)
{
    // Checks one channel against the mix, cut to a whole number, with a tolerance of 2 for the
    // painter's own rounding. For a plain 200 under a colour channel of 0 at opacity 0.5 the mix
    // is 100, so 98 to 102 pass.
    const auto near = [&](int s, int p, int c) {
        return std::abs(s - static_cast<int>(p * (1 - opacity) + c * opacity)) <= 2;
    };
    return near(qRed(shown), qRed(plain), qRed(colour)) && near(qGreen(shown), qGreen(plain), qGreen(colour)) &&
           near(qBlue(shown), qBlue(plain), qBlue(colour));
}

// Gives each test a shown 800 by 600 view over its own sample world, with the arrow as the tool.
// The members' order matters: they are destroyed from the last up, so the tool view goes before
// the view, and the view before the options, cache and world whose pointers it was given.
class MapToolsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache gets its content root, draw factory and map before the view is handed a
        // pointer to it, so the view's first paint finds it ready.
        cache.SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
        cache.SetMap(world.document->GetMap(), false, MapOffscreenCache::GetGroundName(0));
        view.SetDocument(world.document.get(), &cache);
        view.SetAnimManager(&world.BuildAnimation());
        view.resize(800, 600);
        view.show();
        // The tests' map points are picked to lie inside this zoom and centre; changing either
        // moves the pixels they click and compare.
        view.ZoomToCentreOn(3, Point(4800, 3200));
        toolView = std::make_unique<Win32ToolView>(&view, world.document.get());
        SelectTool(ToolId::kArrow);
        // The overlay renderer is one object for the whole program, so squares kept from an
        // earlier test would otherwise be drawn here.
        OverlayRenderer::GetInstance().Invalidate();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The tools are let go and the retired ones deleted while the tool view and the map view
        // still exist; only then does the tool view go.
        ReleaseTools();
        DeleteRetiredTools();
        toolView.reset();
    }

    // Paints the view into a picture of its own size. The view is invalidated first, so the
    // picture shows the present state, and the image is filled because a new QImage holds
    // undefined pixels.
    QImage Render()
    {
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        view.Invalidate();
        view.render(&image);
        return image;
    }
    void Save(const QImage& image, const std::string& name)
    {
        image.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/maptools-" + name + ".png"));
    }
    // Presses at one map point and moves to another in four equal steps, the last landing exactly
    // on the end. With release false the button stays down, so a test can look at the drag half
    // done and must send the release itself.
    void Drag(Point from, Point to, bool release)
    {
        const QPoint start = view.MapToClient(from);
        const QPoint end = view.MapToClient(to);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, start);
        // Several moves rather than one jump, so the tool sees a drag in progress: for a travel of
        // 80 pixels the pointer stops at 20, 40, 60 and 80.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&view, start + (end - start) * step / 4);
        if (release)
            QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, end);
        QApplication::processEvents();
    }
    // Runs the event loop until 150 ms past the click interval, for clicks that are acted on only
    // when that time has run out. A plain processEvents would return too early for them.
    void WaitForClick() { QTest::qWait(InteractionFilter::kClickMilliseconds + 150); }

    ToolSampleWorld world{ScenarioDocument::Kind::Editor};
    MapOffscreenCache cache;
    FPMapViewOptions options;
    Win32ScenarioView view{&options};
    std::unique_ptr<Win32ToolView> toolView;
};

TEST_F(MapToolsViewTest, APathAcrossTheRiverShowsTheRouteAndTheCellsItsSearchVisited)
{
    // Taken before the unit is selected and the path asked for, so it serves as the bare map for
    // the comparisons below.
    const QImage plain = Render();
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    ASSERT_NE(company, nullptr);
    // The selection has to come before the command, because the path tool works for the unit that
    // is selected.
    GetToolSelections().Select(ToolSelectedForce(company));
    // The path tool for the selected unit, as the view's menu chooses it.
    ASSERT_TRUE(view.OnCommand(2331));
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kPath);
    const Point target(5800, 2200);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.MapToClient(target));
    QApplication::processEvents();
    ASSERT_NE(GetToolSelections().GetPathDisplay(), nullptr);
    const QImage shown = Render();
    Save(shown, "path");
    // Red dots where the search went, none on the plain map.
    EXPECT_GT(CountPixels(shown, qRgb(255, 0, 0)), 20);
    EXPECT_EQ(CountPixels(plain, qRgb(255, 0, 0)), 0);
    // The route itself, on both banks of the river.
    const auto& route = GetToolSelections().GetPathDisplay()->GetRoute();
    // With more than four points the quarter and three-quarter indexes are distinct and are
    // neither end of the route: five points give 1 and 3, twenty give 5 and 15.
    ASSERT_GT(route.size(), 4u);
    for (const Point& p : {route[route.size() / 4], route[route.size() * 3 / 4]}) {
        const QPoint pixel = view.MapToClient(p);
        EXPECT_NE(shown.pixel(pixel), plain.pixel(pixel)) << p.x << "," << p.y;
    }
    // The ends lie on either side of the strip from x 4800 to 5100, so the route runs from west to
    // east and must cross it.
    EXPECT_LT(route.front().x, 4800);
    EXPECT_GT(route.back().x, 5100);
}

// Zoomed out until the cells are a pixel or two, the view lays them on its
// ground's tiles: the red dots are there, from marked copies of the tiles,
// and they go with the path.
TEST_F(MapToolsViewTest, FarOutThePathsCellsLieOnTheGroundUntilThePathGoes)
{
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    ASSERT_NE(company, nullptr);
    GetToolSelections().Select(ToolSelectedForce(company));
    ASSERT_TRUE(view.OnCommand(2331));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.MapToClient(Point(5800, 2200)));
    QApplication::processEvents();
    ASSERT_NE(GetToolSelections().GetPathDisplay(), nullptr);
    // The path is found at the nearer zoom first and the view zoomed out afterwards, so the cells
    // of a path that already exists have to be laid on the ground's tiles.
    view.ZoomToCentreOn(6, Point(4800, 3200));
    const QImage shown = Render();
    Save(shown, "path-far-out");
    EXPECT_GT(CountPixels(shown, qRgb(255, 0, 0)), 20);
    EXPECT_GT(cache.GetMarkedTileCount(), 0u);
    EXPECT_NE(cache.GetGroundMarks(), nullptr);

    // Only the path display is deleted; the render that follows is what brings the cache up to
    // date, so the marks and marked tiles are checked after it and not before.
    GetToolSelections().DeletePathDisplay();
    const QImage cleared = Render();
    EXPECT_EQ(CountPixels(cleared, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(cache.GetGroundMarks(), nullptr);
    EXPECT_EQ(cache.GetMarkedTileCount(), 0u);
}

TEST_F(MapToolsViewTest, ALineOfSightIsDrawnWithItsTerrainProfileWhileTheButtonIsDown)
{
    const QImage plain = Render();
    QTest::keyClick(&view, Qt::Key_L);
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kLOS);
    const Point from(3000, 4000);
    const Point to(7000, 2600);
    // The button is left down, since the line lasts only as long as the drag; the release comes at
    // the end of the test.
    Drag(from, to, false);
    // Three points is the least that gives the middle one a successor: size 3 makes the middle
    // index 1, and the check below also reads index 2.
    ASSERT_GE(toolView->GetLOSList().size(), 3u);
    ASSERT_EQ(view.GetSightLine().size(), toolView->GetLOSList().size());
    const QImage shown = Render();
    Save(shown, "line-of-sight");
    // The line's middle is drawn in the visibility colour of the segments
    // that meet there.
    const auto& line = view.GetSightLine();
    // Two segments meet at the middle point and either may be painted last there, so the colour of
    // this point's value or of the next one's is accepted.
    const std::size_t m = line.size() / 2;
    const QRgb middle = shown.pixel(view.MapToClient(line[m].point)) & 0xFFFFFF;
    EXPECT_TRUE(middle == (OverlayRenderer::GetVisibilityColour(line[m].value) & 0xFFFFFF) ||
                middle == (OverlayRenderer::GetVisibilityColour(line[m + 1].value) & 0xFFFFFF))
        << std::hex << middle;
    // The profile stands off the line: pixels changed beyond the line's width.
    EXPECT_GT(ChangedPixels(plain, shown), 1500);
    // Ends the drag that was left open above. The release must clear the view's sight line, which
    // the next check reads straight from the view without painting.
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, view.MapToClient(to));
    QApplication::processEvents();
    EXPECT_TRUE(view.GetSightLine().empty());
}

TEST_F(MapToolsViewTest, ALineOfSightAreaColoursWhatThePointSees)
{
    const QImage plain = Render();
    QTest::keyClick(&view, Qt::Key_K);
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kLOSArea);
    const Point point(4200, 3200);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.MapToClient(point));
    // The area appears only after the click interval has passed, so the test waits before it reads
    // the sight area.
    WaitForClick();
    ASSERT_FALSE(view.GetSightArea().empty());
    const QImage shown = Render();
    Save(shown, "line-of-sight-area");
    EXPECT_GT(ChangedPixels(plain, shown), 1000);
    // A cell the point sees plainly is green at half opacity.
    for (const SightProfilePoint& cell : view.GetSightArea())
        if (cell.value >= CPodFloat(1)) {
            // One cell is enough, and the loop stops at the first with a value of 1 or more. Half
            // green over a plain pixel of 200, 200, 200 should give about 100, 227, 100.
            const QPoint pixel = view.MapToClient(cell.point);
            EXPECT_TRUE(IsBlend(shown.pixel(pixel), plain.pixel(pixel), qRgb(0, 255, 0), 0.5));
            break;
        }
}

TEST_F(MapToolsViewTest, EachOverlayOverTheSampleMap)
{
    ScenSide* side = world.Scenario().GetSide(0);
    ASSERT_NE(side, nullptr);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenSideIntel& intel = side->GetSideIntel();
    // The grid is sized to the terrain only when the side has none yet, so that the cells written
    // below exist.
    if (intel.GetWidth() == 0)
        intel.Resize(terrain->GetColumnCount(), terrain->GetRowCount());
    // Friendly anti-personnel influence and control in a block west of the river.
    const GridLoc first(Point(3600, 2800));
    CPodVector<unsigned char> control;
    // The whole grid starts as 4 and the block alone becomes 1, so a control colour found inside
    // the block comes from the values set here.
    control.assign(static_cast<std::size_t>(intel.GetWidth() * intel.GetHeight()), 4);
    for (int row = first.row; row < first.row + 6; ++row)
        for (int column = first.column; column < first.column + 6; ++column) {
            // The cases below expect a layer value of 95 to be painted as influence colour 10. The
            // block is 6 by 6, so 36 cells carry it.
            intel.SetLayerValue(17, GridLoc(column, row), 95);
            // The control grid is one flat run of rows: a cell's index is its row times the width
            // plus its column, so in a grid 100 wide row 2, column 5 is entry 205.
            control[static_cast<std::size_t>(row * intel.GetWidth() + column)] = 1;
        }
    ASSERT_TRUE(side->SetControlGrid(control, intel.GetWidth(), intel.GetHeight()));
    // Rendered after the data is set but before an overlay is chosen, so any difference found
    // later comes from the overlay and not from the data.
    const QImage plain = Render();
    const Point inside(3600 + 250, 2800 + 250);
    const QPoint pixel = view.MapToClient(inside);
    struct Case
    {
        std::int32_t mode;
        const char* name;
        // Zero means that no colour is checked: the two movement overlays are tested only by how
        // many pixels they change.
        QRgb colourInside;
    };
    // Each chosen as the map's menu chooses it.
    const Case cases[] = {{32924, "influence", OverlayRenderer::GetInfluenceColour(10)},
                          {32923, "control", OverlayRenderer::GetControlColour(1)},
                          {32908, "movement-foot", 0},
                          {32909, "movement-motorised", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(view.OnCommand(c.mode));
        EXPECT_TRUE(view.IsCommandChecked(c.mode));
        const QImage shown = Render();
        Save(shown, std::string("overlay-") + c.name);
        EXPECT_GT(ChangedPixels(plain, shown), 1000) << c.name;
        if (c.colourInside != 0) {
            EXPECT_TRUE(IsBlend(shown.pixel(pixel), plain.pixel(pixel), c.colourInside, 0.5)) << c.name;
        }
    }
    // Influence and control only where the block is: one cell outside it is plain.
    options.SetOverlay(4);
    // This point lies 250 map units west and north of the block's first point, the mirror of the
    // inside point, and should carry no influence.
    const QPoint outside = view.MapToClient(Point(3600 - 250, 2800 - 250));
    EXPECT_EQ(Render().pixel(outside), plain.pixel(outside));
    // Switching the overlay off must bring back the plain picture exactly, down to the last pixel.
    options.SetOverlay(0);
    EXPECT_EQ(ChangedPixels(plain, Render()), 0);
}

TEST_F(MapToolsViewTest, APausedOverlayFollowsAChangedOptionWithinTheMinuteAndARunningGameShowsNone)
{
    ScenSide* side = world.Scenario().GetSide(0);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenSideIntel& intel = side->GetSideIntel();
    if (intel.GetWidth() == 0)
        intel.Resize(terrain->GetColumnCount(), terrain->GetRowCount());
    const Point inside(4050, 3050);
    intel.SetLayerValue(17, GridLoc(inside), 5);
    options.SetOverlay(4);
    const QPoint pixel = view.MapToClient(inside);
    // The plain picture is made by switching the overlay off for one render and on again. Those
    // option changes also drop the kept squares, so the next render builds them from the value 5
    // set above.
    const QImage plain = [&] {
        options.SetOverlay(0);
        QImage image = Render();
        options.SetOverlay(4);
        return image;
    }();
    EXPECT_TRUE(IsBlend(Render().pixel(pixel), plain.pixel(pixel), OverlayRenderer::GetInfluenceColour(1), 0.5));
    // The picture changes within the minute: the squares are kept...
    intel.SetLayerValue(17, GridLoc(inside), 95);
    EXPECT_TRUE(IsBlend(Render().pixel(pixel), plain.pixel(pixel), OverlayRenderer::GetInfluenceColour(1), 0.5));
    // ...until any view option changes.
    options.SetUnitFilter(options.GetUnitFilter());
    EXPECT_TRUE(IsBlend(Render().pixel(pixel), plain.pixel(pixel), OverlayRenderer::GetInfluenceColour(10), 0.5));

    // While the game runs no overlay is drawn; the line of sight still is.
    QImage running = plain.copy();
    {
        QPainter painter(&running);
        // The last argument says that the game is running. The overlay option is still 4 here, so
        // it is this argument that keeps the picture unchanged.
        OverlayRenderer::GetInstance().Draw(painter, view, true);
    }
    EXPECT_EQ(ChangedPixels(plain, running), 0);
    {
        // The same picture is reused. It was just shown to equal the plain one, so the changes
        // counted below come from the sight line alone.
        QPainter painter(&running);
        OverlayRenderer::GetInstance().DrawLineOfSight(
            painter, view, {SightProfilePoint(Point(3000, 3000), CPodFloat(1)), SightProfilePoint(inside, CPodFloat(0))});
    }
    EXPECT_GT(ChangedPixels(plain, running), 0);
}

TEST_F(MapToolsViewTest, TheOverlaysKeptPictureIsDrawnAgainWhenWhatItShowsChanges)
{
    ScenSide* side = world.Scenario().GetSide(0);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenSideIntel& intel = side->GetSideIntel();
    if (intel.GetWidth() == 0)
        intel.Resize(terrain->GetColumnCount(), terrain->GetRowCount());
    // Strong friendly influence in one block; the block's edge cells are
    // checked inside and just outside.
    const GridLoc first(Point(4400, 3000));
    for (int row = first.row; row < first.row + 4; ++row)
        for (int column = first.column; column < first.column + 4; ++column)
            intel.SetLayerValue(17, GridLoc(column, row), 95);
    const std::int32_t cell = terrain->GetCellSize();
    // The centre of the block's first cell, clear of the cell's edges. With a cell size of 100,
    // column 44 would give 44 * 100 + 50 = 4450. The outside point is the centre of the diagonal
    // neighbour up and to the left.
    const Point inside(first.column * cell + cell / 2, first.row * cell + cell / 2);
    const Point outside(inside.x - cell, inside.y - cell);
    const QRgb colour = OverlayRenderer::GetInfluenceColour(10);
    OverlayRenderer& overlays = OverlayRenderer::GetInstance();
    options.SetOverlay(4);
    // Builds the picture once, so that the first case, which changes nothing, has a kept one to
    // reuse.
    Render();

    // One change and whether it must cause a new picture. The cases run in order on one view and
    // each starts from what the last left behind: the zoom of 2 and the smaller size stay, and
    // going back to influence needs the other overlay chosen just before it.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool redrawn;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the view scrolled", [&] { view.ZoomToCentreOn(3, Point(4700, 3300)); }, true},
        {"the zoom", [&] { view.ZoomToCentreOn(2, Point(4700, 3300)); }, true},
        {"the view's size", [&] { view.resize(640, 480); }, true},
        {"another overlay", [&] { options.SetOverlay(7); }, true},
        {"back to influence", [&] { options.SetOverlay(4); }, true},
        {"a view option", [&] { options.SetUnitFilter(options.GetUnitFilter()); }, true},
        {"the lists dropped", [&] { overlays.Invalidate(); }, true},
        {"nothing again", [] {}, false},
    };
    for (const Case& c : cases) {
        // The view may paint itself while the events are processed: that paint counts.
        const std::uint64_t before = overlays.GetPictureBuilds();
        c.change();
        QApplication::processEvents();
        const QImage shown = Render();
        EXPECT_EQ(overlays.GetPictureBuilds() != before, c.redrawn) << c.name;
        EXPECT_EQ(overlays.GetPicture().size(), view.size()) << c.name;
        // The checks below expect the influence colour, so they are left out while the other
        // overlay is shown; its rebuild and picture size have been checked by then.
        if (options.GetOverlay() != 4)
            continue;
        // The squares stand where the view now shows the block, over the map.
        const std::int32_t mode = options.GetOverlay();
        // The plain picture has to be made again in each round, because the scroll, zoom or size
        // may have changed since the last one.
        options.SetOverlay(0);
        const QImage plain = Render();
        options.SetOverlay(mode);
        const QPoint in = view.MapToClient(inside);
        const QPoint out = view.MapToClient(outside);
        EXPECT_TRUE(IsBlend(shown.pixel(in), plain.pixel(in), colour, 0.5)) << c.name;
        EXPECT_EQ(shown.pixel(out), plain.pixel(out)) << c.name;
        // Building the plain picture dropped the lists: the next paint starts again.
        Render();
    }
}

TEST_F(MapToolsViewTest, ARightClickOverOpenGroundWithNothingSelectedShowsTheTerrainAtOnce)
{
    // With no selection a right click over open ground leads straight to the terrain popup; no
    // menu is put up first, as the null check below confirms.
    ReleaseToolSelections();
    const Point open(4000, 1000);
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, view.MapToClient(open));
    WaitForClick();
    EXPECT_EQ(toolView->GetContextMenu(), nullptr);
    Win32MapTerrainPopup* popup = view.GetTerrainPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    ASSERT_EQ(popup->GetItems().size(), 1u);
    EXPECT_EQ(popup->GetItems().front().name, QStringLiteral("Clear"));
    EXPECT_EQ(popup->GetItems().front().icon, Win32MapTerrainPopup::kClearIcon);
    const QImage shown = Render();
    Save(shown, "terrain-popup");
    // The sample has no legend sheet: the icons stay blank, the text shows.
    ASSERT_FALSE(view.GetPopupRect().isEmpty());
    const QRect box = view.GetPopupRect();
    // The middle of the popup's top edge is black, which shows that its frame was painted at the
    // rectangle the view reports.
    EXPECT_EQ(QColor(shown.pixel(box.topLeft() + QPoint(box.width() / 2, 0))), QColor(0, 0, 0));
    int dark = 0;
    // The bounds keep clear of the frame, so the dark pixels counted are the text. A box from row
    // 100 to 149 is read from row 102 to 147.
    for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
        for (int x = box.left() + 2; x < box.right() - 1; ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 50);
    // The leader runs from the popup to the point.
    const QPoint anchor = view.MapToClient(open);
    const QPoint start = Win32MapInfoPopup::GetLeaderStart(box, anchor);
    // Halfway along the leader lies off both of its ends, so a dark pixel there can't come from
    // the popup's frame.
    const QPoint midway = (start + anchor) / 2;
    EXPECT_LT(qGray(shown.pixel(midway)), 60);
    // A right click inside the popup hides it.
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, box.center());
    WaitForClick();
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(MapToolsViewTest, WithAUnitSelectedTheMenuOffersTheUnitsDataOnceItsWindowExists)
{
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    ASSERT_NE(company, nullptr);
    GetToolSelections().Select(ToolSelectedForce(company));
    // The two flags are the inputs and the rest is what the menu must hold. The builder is called
    // directly, so the game's menu can be checked although this fixture's document is an editor
    // one.
    struct Case
    {
        bool editor;
        bool windowExists;
        std::vector<QString> texts;
        bool dataEnabled;
    };
    const Case cases[] = {{false, false, {QStringLiteral("Terrain Info"), QStringLiteral("Force Data")}, false},
                          {false, true, {QStringLiteral("Terrain Info"), QStringLiteral("Force Data")}, true},
                          {true, true, {QStringLiteral("Terrain Info")}, false}};
    for (const Case& c : cases) {
        // The last argument is asked which commands can be carried out; it says yes to the force
        // data alone, and only when the case has a window.
        const auto items = Win32ToolView::BuildContextMenu(
            c.editor, GetToolSelections(), [&c](std::int32_t command) {
                return c.windowExists && command == Win32ToolView::kForceDataCommand;
            });
        std::vector<QString> texts;
        for (const auto& item : items)
            texts.push_back(item.text);
        EXPECT_EQ(texts, c.texts) << c.editor << c.windowExists;
        // The editor's menu has a single item, so there is no second one to look at.
        if (items.size() > 1) {
            EXPECT_EQ(items[1].command, Win32ToolView::kForceDataCommand);
            EXPECT_EQ(items[1].enabled, c.dataEnabled);
            EXPECT_TRUE(items[1].separatorBefore);
        }
    }
    // The data commands go to the window that can carry them out.
    std::vector<std::int32_t> sent;
    // The first function carries a command out and the second says which ones it accepts. The
    // intelligence report is not accepted, so of the two commands run below only the force data
    // reaches the target.
    toolView->SetCommandTarget(
        [&sent](std::int32_t command) {
            sent.push_back(command);
            return true;
        },
        [](std::int32_t command) { return command == Win32ToolView::kForceDataCommand; });
    toolView->RunMenuCommand(Win32ToolView::kForceDataCommand);
    toolView->RunMenuCommand(Win32ToolView::kIntelReportCommand);
    EXPECT_EQ(sent, std::vector<std::int32_t>{Win32ToolView::kForceDataCommand});
    // In the editor the menu would hold only the terrain: it shows at once.
    toolView->ShowContextMenu(Point(10, 10), Point(3000, 3000));
    EXPECT_EQ(toolView->GetContextMenu(), nullptr);
    ASSERT_NE(view.GetTerrainPopup(), nullptr);
    EXPECT_EQ(view.GetTerrainPopup()->GetPoint(), Point(3000, 3000));
}
TEST_F(MapToolsViewTest, DraggingWithTheHandOrTheRightButtonMovesTheMapByThePointersTravel)
{
    struct Case
    {
        std::int32_t tool;
        Qt::MouseButton button;
    };
    for (const Case& c : {Case{ToolId::kDrag, Qt::LeftButton}, Case{ToolId::kArrow, Qt::RightButton}}) {
        // The view is put back before each case, so the second drag starts from the same place and
        // not from where the first one left the map.
        view.ZoomToCentreOn(1, Point(5000, 4000));
        SelectTool(c.tool);
        ASSERT_EQ(GetActiveTool()->GetToolId(), c.tool);
        const QPoint before = view.GetScrollOffset();
        const QPoint start(400, 300);
        QTest::mousePress(&view, c.button, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&view, start - QPoint(20, 10) * step);
        // Four steps of 20 and 10 add up to the 80 and 40 of the release point. The pointer goes
        // left and up, so the scroll offset grows by the same amounts.
        QTest::mouseRelease(&view, c.button, Qt::NoModifier, start - QPoint(80, 40));
        QApplication::processEvents();
        // The map follows the pointer: the view looks 80 pixels further east
        // and 40 further south.
        EXPECT_EQ(view.GetScrollOffset() - before, QPoint(80, 40)) << c.tool;
    }
}

TEST_F(MapToolsViewTest, TheMagnifierKeyZoomsAboutThePointerForOneClick)
{
    view.ZoomToCentreOn(3, Point(5000, 4000));
    const Point at(4600, 3600);
    const QPoint pixel = view.MapToClient(at);
    // Z makes the magnifier the tool while it is held.
    QTest::keyPress(&view, Qt::Key_Z);
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kMag);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, pixel);
    QApplication::processEvents();
    // A smaller zoom number is closer in: one click goes from 3 to 2.
    EXPECT_EQ(view.GetZoom(), 2);
    // The clicked point stays under the pointer, to the pixel.
    const QPoint after = view.MapToClient(at);
    // Two pixels in all, about one along each axis, leave room for rounding between map and
    // screen.
    EXPECT_LE((after - pixel).manhattanLength(), 2);
    // Letting the key go brings back the arrow, the tool that was chosen before the key went down.
    QTest::keyRelease(&view, Qt::Key_Z);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
}
TEST_F(MapToolsViewTest, ShowDataOpensTheWindowRegisteredForTheSelectionsKind)
{
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    ASSERT_NE(company, nullptr);
    std::vector<GameAnimObject*> opened;
    // The makers belong to the class and not to one tool view, so this one stays registered until
    // it is replaced.
    Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kForce,
                                      [&opened](const ToolSelectedObject& object, Win32ToolView&) {
                                          opened.push_back(object.GetObject());
                                      });
    toolView->ShowData(ToolSelectedForce(company));
    // A kind without a window opens nothing.
    toolView->ShowData(ToolSelectedForce(company, ToolSelectionKind::kForceOther));
    // An empty maker takes the registration away, which matters because the lambda refers to a
    // local list that ends with this test. The call after it must open nothing, so the list keeps
    // its single entry.
    Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kForce, {});
    toolView->ShowData(ToolSelectedForce(company));
    EXPECT_EQ(opened, std::vector<GameAnimObject*>{company});
}
} // namespace map_tools_view_test
