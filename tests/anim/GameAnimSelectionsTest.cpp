// What the selections layer draws for what the player has selected: the
// single unit's command links, every selected unit's range rings by the
// view's rings mode and the new-task tool, the highlighted legs of selected
// waypoints, the footprint of a selected order, the ghost of a dragged
// waypoint.

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimSelections.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "app/GameOrdersTestWorld.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPSubject.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Point = FPPoint<int32_t>;

// Records lines, circles and legs in map metres, with the draw offset in
// force when each was asked for.
class SelectionsContext final : public GameAnimRefreshContext {
public:
    explicit SelectionsContext(FPMapViewOptions* options) : GameAnimRefreshContext(options) {}

    struct Line {
        Point from;
        Point to;
        uint32_t colour;
        int width;
    };
    struct Circle {
        Point centre;
        uint32_t radius;
        uint32_t colour;
    };
    struct Leg {
        std::string colour;
        GameAnimRoutePoints points;
    };
    std::vector<Line> lines;
    std::vector<Circle> circles;
    std::vector<Leg> legs;
    std::vector<Point> objectiveCircles;
    std::vector<GameAnimPackedPoints> footprints;
    std::vector<Point> selectedMarkers;
    std::vector<Point> outlines;
    std::vector<std::pair<int, int>> outlineOffsets;

    void SetDrawOffset(int x, int y) override { m_x = x, m_y = y; }
    void GetDrawOffset(int& x, int& y) const override { x = m_x, y = m_y; }
    void DrawRouteWhite(const GameAnimRoutePoints& p) override { legs.push_back({"white", p}); }
    void DrawRouteYellow(const GameAnimRoutePoints& p) override { legs.push_back({"yellow", p}); }
    void DrawRouteGreyOnBlue(const GameAnimRoutePoints&) override {}
    void DrawRouteOliveOnBlue(const GameAnimRoutePoints&) override {}
    void DrawRouteGrey(const GameAnimRoutePoints& p) override { legs.push_back({"grey", p}); }
    void DrawRouteOlive(const GameAnimRoutePoints& p) override { legs.push_back({"olive", p}); }
    void DrawRouteInColour(const GameAnimRoutePoints& p, FPColor) override { legs.push_back({"colour", p}); }
    void DrawWaypointMarker(const GameAnimWayPointData&) override {}
    void DrawWaypointMarkerSelected(const GameAnimWayPointData& w) override { selectedMarkers.push_back(w.location); }
    void DrawFootprintCircle(const GameAnimWayPointData&, const GameAnimTaskData&) override {}
    void DrawObjectiveCircle(const GameAnimWayPointData& w) override { objectiveCircles.push_back(w.location); }
    void DrawWaypointOutline(const GameAnimWayPointData& w) override
    {
        outlines.push_back(w.location);
        outlineOffsets.emplace_back(m_x, m_y);
    }
    void DrawTaskOutlineAt(const Point&) override {}
    void DrawLine(const Point& from, const Point& to, const FPColor& colour, int width) override
    {
        lines.push_back({from, to, colour.GetValue(), width});
    }
    void DrawCircle(const Point& centre, uint32_t radius, const FPColor& colour, int) override
    {
        circles.push_back({centre, radius, colour.GetValue()});
    }
    void DrawLines(const GameAnimPackedPoints& points, const FPColor&, int) override { footprints.push_back(points); }
    void DrawFilledCircleInPixels(const Point&, const FPColor&, const FPColor&, int, int) override {}
    void DrawArc(const GameAnimPackedPoints&, const FPColor&, int) override {}
    void DrawEllipse(const GameAnimEllipseRecord&) override {}

    std::vector<std::string> YellowLegsFrom() const
    {
        std::vector<std::string> out;
        for (const Leg& leg : legs)
            if (leg.colour == "yellow" && !leg.points.empty())
                out.push_back(std::to_string(leg.points.front().x) + "," + std::to_string(leg.points.back().x));
        return out;
    }

private:
    int m_x = 0;
    int m_y = 0;
};

// The orders fixture's layers, with the plan's copies of both sides' trees.
struct SelectionsWorld {
    SelectionsWorld()
    {
        world.sides[0]->CopyOnMapGroupTo(world.plan.GetOwnOnMapForces());
        world.sides[1]->CopyOnMapGroupTo(world.plan.GetEnemyOnMapForces());
        world.plan.SyncForceGroups();
        GameAnimForceData::Context context;
        context.plan = &world.plan;
        builder = std::make_unique<GameAnimObjectBuilder>(world.sides[0], nullptr, context);
        builder->Build(manager);
        manager.AnimateAll();
    }
    ~SelectionsWorld() { manager.Clear(); }

    GameAnimForceObject& Object(ScenRealForce* unit)
    {
        return *dynamic_cast<GameAnimForceObject*>(unit->GetAnimForce());
    }
    std::unique_ptr<SelectionsContext> Draw()
    {
        auto context = std::make_unique<SelectionsContext>(&options);
        builder->GetSelections()->Draw(*context);
        return context;
    }
    // Rings of the given ranges (kinds 0 to 7) and footprint radius.
    void GiveRings(ScenRealForce* unit, std::array<int32_t, 8> ranges, int32_t radius, bool bombards)
    {
        GameAnimForceData::RingRanges rings;
        rings.ranges = ranges;
        rings.footprintRadius = radius;
        rings.canBombard = bombards;
        rings.valid = true;
        Object(unit).GetData().SetRingRanges(rings);
    }

    GameOrdersTestWorld world;
    GameAnimManager manager;
    std::unique_ptr<GameAnimObjectBuilder> builder;
    FPMapViewOptions options;
};

bool SelectionsHasLine(const SelectionsContext& drawn, Point from, Point to, uint32_t colour, int width)
{
    return std::any_of(drawn.lines.begin(), drawn.lines.end(), [&](const SelectionsContext::Line& line) {
        return line.from == from && line.to == to && line.colour == colour && line.width == width;
    });
}

// A single selected headquarters shows its subordinates linked to it and
// itself linked to its superior; two selected units show no links.
TEST(GameAnimSelectionsTest, OneSelectedUnitIsLinkedToItsSubordinatesAndSuperiorButTwoAreNot)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    w.Object(o.a).SetSelected(true);
    const auto oneDrawn = w.Draw();
    const SelectionsContext& one = *oneDrawn;
    const Point a(2000, 1000);
    for (const Point& below : {Point(2100, 1000), Point(2200, 1000)}) {
        EXPECT_TRUE(SelectionsHasLine(one, below, a, 0x206020u, 3)) << below.x;
        EXPECT_TRUE(SelectionsHasLine(one, below, a, 0x40C040u, 1)) << below.x;
    }
    EXPECT_TRUE(SelectionsHasLine(one, Point(1000, 1000), a, 0xFF4040u, 1)) << "no link to the superior";
    EXPECT_FALSE(SelectionsHasLine(one, Point(3100, 1000), a, 0x40C040u, 1)) << "linked to a unit of another branch";

    w.Object(o.b).SetSelected(true);
    EXPECT_TRUE(w.Draw()->lines.empty());
    // Supply lines instead of command links: a unit without a base has none.
    w.Object(o.b).SetSelected(false);
    w.options.NextDisplayLines();
    EXPECT_TRUE(w.Draw()->lines.empty());
}

// A unit just selected shows every figure of its record at once, the force
// data pane's among them, also in a game that is not running: the selection
// copies a record that lacks them complete, without waiting for a minute.
TEST(GameAnimSelectionsTest, AUnitJustSelectedHasItsRecordCopiedCompleteAtOnce)
{
    // The tools' selection, as the window installs it (outliving the layers).
    FPSubject selection;
    SelectionsWorld w;
    GameAnimSelections::InstallToolState(nullptr, &selection);
    GameAnimForceObject& unit = w.Object(w.world.a);
    ASSERT_FALSE(unit.GetData().HasPaneFigures()) << "the layers' first copy read the pane's figures";
    unit.SetSelected(true);
    GameAnimSelections::NotifySelectionChanged();
    GameAnimSelections::InstallToolState(nullptr, nullptr);
    EXPECT_TRUE(unit.GetData().HasPaneFigures());
    EXPECT_FALSE(w.Object(w.world.b).GetData().HasPaneFigures()) << "a unit not selected was copied complete";
}

// Two rings of one range lie 2 pixels apart, the larger kind outside; mode
// 4 (the default) shows none unless the new-task tool asks for some.
TEST(GameAnimSelectionsTest, RingsOfOneRangeLieTwoPixelsApartAndModeFourShowsNone)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    w.options.SetZoomLevel(3);
    // Anti-armour maximum and anti-personnel maximum both 500 from a 100 m
    // footprint; indirect fire 4000 and its minimum 800.
    w.GiveRings(o.b1, {150, 300, 500, 200, 400, 500, 800, 4000}, 100, true);
    w.Object(o.b1).SetSelected(true);
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<std::pair<uint32_t, uint32_t>> rings;  // radius, colour
    } const cases[] = {
        {"all", 0,
         {{4000, 0xC00000u},
          {800, 0x000000u},
          {600, 0x00C000u},
          {600 - 16, 0x0000C0u},
          {500, 0x00A000u},
          {400, 0x0000A0u},
          {300, 0x008000u},
          {250, 0x000080u}}},
        {"anti-personnel", 1, {{600, 0x00C000u}, {500, 0x00A000u}, {300, 0x008000u}}},
        {"anti-armour", 2, {{600, 0x0000C0u}, {400, 0x0000A0u}, {250, 0x000080u}}},
        {"indirect", 3, {{4000, 0xC00000u}, {800, 0x000000u}}},
        {"none", 4, {}},
    };
    while (w.options.GetRangeRings() != 0)
        w.options.NextRangeRings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (w.options.GetRangeRings() != c.mode)
            w.options.NextRangeRings();
        const auto drawn = w.Draw();
        std::vector<std::pair<uint32_t, uint32_t>> rings;
        for (const SelectionsContext::Circle& circle : drawn->circles) {
            EXPECT_EQ(circle.centre, Point(3100, 1000));
            rings.emplace_back(circle.radius, circle.colour);
        }
        EXPECT_EQ(rings, c.rings);
    }
    // The new-task tool shows its own rings whatever the mode: the
    // bombardment tool's the indirect ones, the fire tool's the two reaches.
    struct Tool {
        int32_t cursor;
        std::vector<std::pair<uint32_t, uint32_t>> rings;
    } const tools[] = {
        {14, {{4000, 0xC00000u}, {800, 0x000000u}}},
        {16, {{600, 0x00C000u}, {600 - 16, 0x0000C0u}}},
        {3, {}},
    };
    static int32_t s_cursor = 0;
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.cursor);
        s_cursor = tool.cursor;
        GameAnimSelections::InstallToolState(
            [](GameAnimSelections::ToolState& out) {
                out.activeTool = GameAnimSelections::kNewTaskTool;
                out.cursorId = s_cursor;
            },
            nullptr);
        const auto drawn = w.Draw();
        GameAnimSelections::InstallToolState(nullptr, nullptr);
        std::vector<std::pair<uint32_t, uint32_t>> rings;
        for (const SelectionsContext::Circle& circle : drawn->circles)
            rings.emplace_back(circle.radius, circle.colour);
        EXPECT_EQ(rings, tool.rings);
    }
    // A unit that cannot bombard shows no indirect rings; one without ranges none at all.
    while (w.options.GetRangeRings() != 0)
        w.options.NextRangeRings();
    w.GiveRings(o.b1, {150, 300, 500, 200, 400, 500, 800, 4000}, 100, false);
    EXPECT_EQ(w.Draw()->circles.size(), 6u);
    w.GiveRings(o.b1, {}, 100, true);
    EXPECT_TRUE(w.Draw()->circles.empty()) << "a unit without an establishment has no rings";
}

// Two units selected: each drawn with its rings when the view shows unit
// details, none without.
TEST(GameAnimSelectionsTest, TwoSelectedUnitsEachShowTheirRingsWhileUnitDetailsAreShown)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    while (w.options.GetRangeRings() != 1)
        w.options.NextRangeRings();
    w.GiveRings(o.a1, {0, 0, 0, 100, 200, 300, 0, 0}, 0, false);
    w.GiveRings(o.b1, {0, 0, 0, 100, 200, 300, 0, 0}, 0, false);
    w.Object(o.a1).SetSelected(true);
    w.Object(o.b1).SetSelected(true);
    const auto drawn = w.Draw();
    EXPECT_EQ(drawn->circles.size(), 6u);
    EXPECT_TRUE(drawn->lines.empty());
    w.options.SetUnitDetailsShown(false);
    EXPECT_TRUE(w.Draw()->circles.empty());
}

// Selecting a route's first waypoint highlights the legs into it; a later
// one only its own legs. A selected order shows the footprint at the point;
// a dragged one its outline where it is going.
TEST(GameAnimSelectionsTest, SelectedWaypointsHighlightTheirLegsAndShowFootprintsAndGhosts)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    GameTask& order = o.Order(o.a, TaskType::kMove, {4000, 1000});
    o.plan.NewTask(TaskType::kMove, {6000, 1000}, {o.a}, {{order.GetNumber(), 0}}, true);
    w.manager.AnimateAll();
    GameAnimGameTaskHandler* orders = w.builder->GetOrders();
    ASSERT_NE(orders, nullptr);
    const GameAnimTask* route = nullptr;
    for (const auto& candidate : orders->GetRoutes())
        if (candidate->GetTaskKey() == order.GetNumber())
            route = candidate.get();
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->GetWaypoints().size(), 2u);
    GameAnimWayPoint& first = *route->GetWaypoints()[0];
    GameAnimWayPoint& second = *route->GetWaypoints()[1];

    first.SetSelected(true);
    auto drawn = w.Draw();
    EXPECT_EQ(drawn->YellowLegsFrom(), std::vector<std::string>{"2000,4000"});
    EXPECT_EQ(drawn->selectedMarkers, std::vector<Point>{Point(4000, 1000)});
    EXPECT_EQ(drawn->footprints.size(), 1u) << "the order's footprint at the waypoint";

    first.SetSelected(false);
    second.SetSelected(true);
    drawn = w.Draw();
    EXPECT_EQ(drawn->YellowLegsFrom(), std::vector<std::string>{"4000,6000"});

    GameAnimSelections::SetWayPointDrag(true, 640, -320);
    w.options.SetZoomLevel(5);
    drawn = w.Draw();
    GameAnimSelections::SetWayPointDrag(false, 0, 0);
    ASSERT_EQ(drawn->outlines, std::vector<Point>{Point(6000, 1000)});
    EXPECT_EQ(drawn->outlineOffsets.front(), std::make_pair(-7 + 20, -8 - 10));
    second.SetSelected(false);
}

// Draws every kept picture directly, as the reference the kept ones must match.
class SelectionsDirectContext final : public Win32GameAnimRefreshContext {
public:
    using Win32GameAnimRefreshContext::Win32GameAnimRefreshContext;
    void DrawKeptPicture(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& signature,
                         const std::function<void(GameAnimRefreshContext&)>& draw) override
    {
        GameAnimRefreshContext::DrawKeptPicture(kept, signature, draw);
    }
    void DrawKeptRings(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& rings, int width,
                       bool pictureOtherwise) override
    {
        GameAnimRefreshContext::DrawKeptRings(kept, rings, width, pictureOtherwise);
    }
};

QImage SelectionsFrame(SelectionsWorld& w, bool direct)
{
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(qRgb(90, 110, 70));
    QPainter painter(&image);
    std::unique_ptr<Win32GameAnimRefreshContext> context =
        direct ? std::make_unique<SelectionsDirectContext>(&painter, QPoint(0, 0), &w.options)
               : std::make_unique<Win32GameAnimRefreshContext>(&painter, QPoint(0, 0), &w.options);
    w.builder->GetSelections()->Draw(*context);
    context.reset();
    painter.end();
    return image;
}

// The view the kept pictures' tests draw: zoom 3, the rings mode given, and
// no outlines of the selected units, which keep pictures of their own and
// would be counted with the picture a test is about.
void ViewForKeptPictures(SelectionsWorld& w, int32_t ringsMode)
{
    w.options.SetZoomLevel(3);
    while (w.options.GetRangeRings() != ringsMode)
        w.options.NextRangeRings();
    w.options.SetFootprintStyle(4);
}

// A change to what the selection shows, the kept pictures it makes afresh.
struct KeptCase {
    const char* name;
    std::function<void()> change;
    int builds;
};

// After two paints, each case's change in turn: every paint of the three
// after it shows what drawing directly shows, and they make the case's
// number of pictures between them.
template <std::size_t N>
void ExpectKeptPicturesFollow(SelectionsWorld& w, const KeptCase (&cases)[N])
{
    SelectionsFrame(w, false);
    SelectionsFrame(w, false);
    for (const KeptCase& c : cases) {
        c.change();
        const QImage expected = SelectionsFrame(w, true);
        const std::uint64_t before = Win32GameAnimRefreshContext::GetKeptPictureBuilds();
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_EQ(SelectionsFrame(w, false), expected) << c.name << ", paint " << paint;
        EXPECT_EQ(Win32GameAnimRefreshContext::GetKeptPictureBuilds() - before, static_cast<std::uint64_t>(c.builds))
            << c.name;
    }
}

// The selected units' rings, however few, are drawn from what is kept of
// them: any change to a ring, a unit's place, the selection, the mode or the
// zoom works them out afresh, and every paint shows what drawing the rings
// directly shows.
TEST(GameAnimSelectionsTest, TheKeptPictureOfManyUnitsRingsFollowsEveryChange)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    // Every ring.
    ViewForKeptPictures(w, 0);
    // Eight rings a unit, 24 in all.
    for (ScenRealForce* unit : {o.a1, o.a2, o.b1}) {
        w.GiveRings(unit, {150, 300, 500, 200, 400, 500, 800, 4000}, 100, true);
        w.Object(unit).SetSelected(true);
    }
    const KeptCase cases[] = {
        {"nothing", [] {}, 0},
        {"a unit's ranges", [&] { w.GiveRings(o.a2, {150, 300, 700, 200, 400, 500, 800, 3000}, 100, true); }, 1},
        {"a unit moved", [&] { w.Object(o.b1).ShowAt(Point(2600, 1000)); }, 1},
        {"fewer rings, still kept", [&] { w.options.NextRangeRings(); }, 1},
        {"every ring again", [&] {
             while (w.options.GetRangeRings() != 0)
                 w.options.NextRangeRings();
         }, 1},
        {"one unit less, still kept", [&] { w.Object(o.a1).SetSelected(false); }, 1},
        {"a unit more", [&] {
             w.GiveRings(o.b, {150, 300, 500, 200, 400, 500, 800, 4000}, 100, true);
             w.Object(o.a1).SetSelected(true);
             w.Object(o.b).SetSelected(true);
         }, 1},
        {"the zoom", [&] { w.options.SetZoomLevel(2); }, 1},
        {"nothing again", [] {}, 0},
    };
    ExpectKeptPicturesFollow(w, cases);
}

// A single selected headquarters' links to its subordinates are drawn from a
// kept picture: a subordinate or the headquarters moved, or the zoom, draws
// it afresh; a second unit selected shows no links, and the headquarters
// alone again shows the links kept; every paint shows what drawing the
// links directly shows.
TEST(GameAnimSelectionsTest, TheKeptPictureOfAHeadquartersLinksFollowsEveryChange)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    // The links alone: no rings.
    ViewForKeptPictures(w, 4);
    w.Object(o.a).SetSelected(true);
    const KeptCase cases[] = {
        {"nothing", [] {}, 0},
        {"a subordinate moved", [&] { w.Object(o.a1).ShowAt(Point(2600, 1900)); }, 1},
        {"the headquarters moved", [&] { w.Object(o.a).ShowAt(Point(1800, 600)); }, 1},
        {"the zoom", [&] { w.options.SetZoomLevel(2); }, 1},
        {"a second unit, no links", [&] { w.Object(o.b).SetSelected(true); }, 0},
        // The links are where they were: the picture is still the one kept.
        {"the headquarters alone again", [&] { w.Object(o.b).SetSelected(false); }, 0},
        {"nothing again", [] {}, 0},
    };
    ExpectKeptPicturesFollow(w, cases);
    // The kept links show: at zoom 2 the headquarters stands at pixel
    // (450, 150) and the moved subordinate at (650, 475), and the light line
    // between them crosses column 550 half way down.
    const QImage linked = SelectionsFrame(w, false);
    bool crossed = false;
    for (int y = 305; y <= 320; ++y)
        crossed = crossed || linked.pixel(550, y) == qRgb(0x40, 0xC0, 0x40);
    EXPECT_TRUE(crossed);
}

// The routes of many selected units are drawn from a kept picture: any
// change to an order's waypoints, a waypoint's selection, the selection or
// the zoom draws it afresh, and every paint shows what drawing the routes
// directly shows. A few routes are drawn directly.
TEST(GameAnimSelectionsTest, TheKeptPictureOfManyUnitsRoutesFollowsEveryChange)
{
    SelectionsWorld w;
    GameOrdersTestWorld& o = w.world;
    // No rings: the routes alone.
    ViewForKeptPictures(w, 4);
    // Eight waypoints in all, four for each unit.
    GameTask& order = o.Order(o.a1, TaskType::kMove, {3600, 1800});
    for (int32_t i = 1; i < 4; ++i)
        o.plan.NewTask(TaskType::kMove, {3600 + 500 * i, 1800 - 400 * i}, {o.a1}, {{order.GetNumber(), 0}}, true);
    GameTask& other = o.Order(o.b1, TaskType::kMove, {3200, 400});
    for (int32_t i = 1; i < 4; ++i)
        o.plan.NewTask(TaskType::kMove, {3200 + 300 * i, 400 + 500 * i}, {o.b1}, {{other.GetNumber(), 0}}, true);
    w.manager.AnimateAll();
    GameAnimGameTaskHandler* orders = w.builder->GetOrders();
    ASSERT_NE(orders, nullptr);
    const auto routeOf = [orders](const GameTask& task) -> const GameAnimTask* {
        for (const auto& candidate : orders->GetRoutes())
            if (candidate->GetTaskKey() == task.GetNumber())
                return candidate.get();
        return nullptr;
    };
    ASSERT_NE(routeOf(order), nullptr);
    ASSERT_NE(routeOf(other), nullptr);
    ASSERT_EQ(routeOf(order)->GetWaypoints().size(), 4u);
    ASSERT_EQ(routeOf(other)->GetWaypoints().size(), 4u);
    for (ScenRealForce* unit : {o.a1, o.b1})
        w.Object(unit).SetSelected(true);
    const KeptCase cases[] = {
        {"nothing", [] {}, 0},
        {"a waypoint selected", [&] { routeOf(order)->GetWaypoints()[1]->SetSelected(true); }, 1},
        {"the waypoint let go", [&] { routeOf(order)->GetWaypoints()[1]->SetSelected(false); }, 1},
        {"a waypoint moved", [&] {
             order.MoveWaypoint({3600, 2200}, 1);
             w.manager.AnimateAll();
         }, 1},
        {"a waypoint more", [&] {
             o.plan.NewTask(TaskType::kMove, {1200, 2400}, {o.a1}, {{order.GetNumber(), 0}}, true);
             w.manager.AnimateAll();
         }, 1},
        {"the zoom", [&] { w.options.SetZoomLevel(2); }, 1},
        {"one unit less, its few routes drawn directly", [&] { w.Object(o.b1).SetSelected(false); }, 0},
        {"the unit again", [&] { w.Object(o.b1).SetSelected(true); }, 1},
        {"no unit with a route", [&] {
             w.Object(o.a1).SetSelected(false);
             w.Object(o.b1).SetSelected(false);
         }, 0},
        {"nothing again", [] {}, 0},
    };
    ExpectKeptPicturesFollow(w, cases);
    // The routes show: the frame with the first unit selected is not the bare one.
    w.Object(o.a1).SetSelected(true);
    const QImage withRoutes = SelectionsFrame(w, true);
    w.Object(o.a1).SetSelected(false);
    EXPECT_NE(withRoutes, SelectionsFrame(w, true));
}

}  // namespace
