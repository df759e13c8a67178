// Routes of tasks, orders and objectives: which tasks of a selected unit get
// a route, where each route's legs start, when a route is shown, how the
// player's orders follow the plan, which of the side's objectives are shown,
// and what the drawing context is asked to draw.

#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectiveData.h"
#include "estab/EstabForce.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimTaskRoutes.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameOrdersTestWorld.h"
#include "foundation/FPMapViewOptions.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The layers of a game for the side, as the game's start builds them.
void TaskTestBuildLayers(GameAnimManager& manager, ScenSide* side, GamePlan* plan)
{
    // Only the plan is filled in; the rest of the context keeps its defaults, and the builder's
    // second argument is null.
    GameAnimForceData::Context context;
    context.plan = plan;
    GameAnimObjectBuilder(side, nullptr, context).Build(manager);
}

using Point = FPPoint<int32_t>;

// Records what the routes ask of the context, in map metres, with the
// drawing offset in force at each marker.
class RecordingContext final : public GameAnimRefreshContext {
public:
    // Tests that depend on the zoom level or on the view's switches pass options. The others leave
    // them null.
    explicit RecordingContext(FPMapViewOptions* options = nullptr) : GameAnimRefreshContext(options) {}

    // The colour is the name of the drawing call that was made, not a colour value, so a test can
    // tell which style a route chose.
    struct Leg {
        std::string colour;
        GameAnimRoutePoints points;
    };
    // The offset is copied at the moment of the call, because a later SetDrawOffset would
    // otherwise hide what was in force for this marker.
    struct Marker {
        int32_t code;
        Point location;
        int offsetX;
        int offsetY;
        bool selected;
    };
    std::vector<Leg> legs;
    std::vector<Marker> markers;
    std::vector<GameAnimPackedPoints> outlines;

    void SetDrawOffset(int x, int y) override { m_x = x, m_y = y; }
    void GetDrawOffset(int& x, int& y) const override { x = m_x, y = m_y; }
    // All the route calls append to one list, so its order is the order of drawing across the
    // colours.
    void DrawRouteWhite(const GameAnimRoutePoints& p) override { legs.push_back({"white", p}); }
    void DrawRouteYellow(const GameAnimRoutePoints& p) override { legs.push_back({"yellow", p}); }
    void DrawRouteGreyOnBlue(const GameAnimRoutePoints& p) override { legs.push_back({"grey on blue", p}); }
    void DrawRouteOliveOnBlue(const GameAnimRoutePoints& p) override { legs.push_back({"olive on blue", p}); }
    void DrawRouteGrey(const GameAnimRoutePoints& p) override { legs.push_back({"grey", p}); }
    void DrawRouteOlive(const GameAnimRoutePoints& p) override { legs.push_back({"olive", p}); }
    void DrawRouteInColour(const GameAnimRoutePoints& p, FPColor) override { legs.push_back({"colour", p}); }
    void DrawWaypointMarker(const GameAnimWayPointData& w) override
    {
        // The two marker calls differ here only in the flag, which records which of them was made.
        markers.push_back({w.markerCode, w.location, m_x, m_y, false});
    }
    void DrawWaypointMarkerSelected(const GameAnimWayPointData& w) override
    {
        markers.push_back({w.markerCode, w.location, m_x, m_y, true});
    }
    // Footprint circles, objective circles and the other calls with empty bodies are accepted and
    // forgotten, as no test here looks at them.
    void DrawFootprintCircle(const GameAnimWayPointData&, const GameAnimTaskData&) override {}
    void DrawObjectiveCircle(const GameAnimWayPointData&) override {}
    void DrawWaypointOutline(const GameAnimWayPointData&) override {}
    void DrawTaskOutlineAt(const Point&) override {}
    void DrawLine(const Point&, const Point&, const FPColor&, int) override {}
    void DrawCircle(const Point&, uint32_t, const FPColor&, int) override {}
    // Kept because a footprint's outline arrives through this call as one run of points.
    void DrawLines(const GameAnimPackedPoints& points, const FPColor&, int) override { outlines.push_back(points); }
    void DrawFilledCircleInPixels(const Point&, const FPColor&, const FPColor&, int, int) override {}
    void DrawArc(const GameAnimPackedPoints&, const FPColor&, int) override {}
    void DrawEllipse(const GameAnimEllipseRecord&) override {}
    void DrawRouteLabel(const Point& point, const std::string& text) override { labels.push_back({point, text}); }

    struct Label {
        Point location;
        std::string text;
        // Lets a test compare whole lists of labels, which checks place, text and number at once.
        bool operator==(const Label&) const = default;
    };
    std::vector<Label> labels;

private:
    int m_x = 0;
    int m_y = 0;
};

// Unit a of the orders fixture with a mission plan of tasks.
struct TaskWorld {
    // The plan is added to the fixture's database before any task is linked to it.
    TaskWorld()
    {
        plan = new ScenMissionPlan();
        world.fixture.database->AddObject(plan);
    }

    // Start and end are minutes after the fixture's start time, and the last waypoint is where the
    // task ends. Without a force the task goes to unit a.
    ScenTask* AddTask(int32_t type, int32_t status, int32_t start, int32_t end, std::vector<Point> waypoints,
                      ScenRealForce* force = nullptr)
    {
        auto* task = new ScenTask();
        world.fixture.database->AddObject(task);
        // Every task gets a force group of its own, so no two tasks of a test share one.
        auto* group = new ScenForceGroup();
        world.fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetForce(force != nullptr ? force : world.a);
        task->SetType(type);
        // The status is set apart from the times and the clock, so a test can build combinations
        // such as a future task whose end has already passed.
        task->SetStatus(status);
        task->SetStartTimeAfter(At(start));
        task->SetEndTimeAfter(At(end));
        CPodVector<Point> points;
        for (const Point& p : waypoints)
            points.push_back(p);
        task->SetWaypoints(points);
        // The link is made in both directions: the task knows its plan, and the plan lists the
        // task.
        task->SetMissionPlan(plan);
        plan->AddPlanTask(task);
        return task;
    }
    FPDateTime At(int32_t minute) const { return FPDateTime(kScenTestStartMinutes + minute); }
    // Moves the scenario's clock and nothing else. Routes have to be synced, or given the time
    // through SetClock, before they take notice.
    void Now(int32_t minute) { world.fixture.scenario->SetCurrentTime(At(minute)); }

    GameOrdersTestWorld world;
    ScenMissionPlan* plan = nullptr;
};

// Finds a route by the task's object ID and returns null when the task has none. The pointer is
// borrowed from the routes, so do not use it after another Sync, which may drop the route.
const GameAnimTask* RouteOf(const GameAnimTaskRoutes& routes, const ScenTask* task)
{
    for (const auto& route : routes.GetRoutes())
        if (route->GetTaskKey() == task->GetObjectID())
            return route.get();
    return nullptr;
}

// Of five tasks only two may get a route. The others are refused for three different reasons: one
// is completed, one is a hold, and one is marked as future although its end is past.
TEST(GameAnimTaskTest, ASelectedUnitGetsRoutesOfItsCurrentAndComingTasksOnlyLatestFirst)
{
    TaskWorld w;
    ScenTask* current = w.AddTask(TaskType::kMove, GameAnimTaskData::kCurrent, 0, 30, {{2500, 1500}, {3000, 2000}});
    ScenTask* next = w.AddTask(TaskType::kAttack, GameAnimTaskData::kFuture, 31, 90, {{3500, 2500}});
    w.AddTask(TaskType::kMove, GameAnimTaskData::kCompleted, 0, 20, {{100, 100}});
    // Its time has not come and its status would do, so it is the type that keeps it from getting
    // a route.
    w.AddTask(TaskType::kHold, GameAnimTaskData::kFuture, 40, 90, {{200, 200}});
    // It ends at minute 5 and the clock is set to 10, so its future status does not save it.
    ScenTask* ended = w.AddTask(TaskType::kMove, GameAnimTaskData::kFuture, 0, 5, {{300, 300}});
    // Names the unit's current task; being in the plan with a current status does not set this
    // link.
    w.world.a->SetTask(current);
    w.Now(10);
    (void)ended;

    GameAnimTaskRoutes routes;
    routes.Sync(*w.world.a, true);
    ASSERT_EQ(routes.GetRoutes().size(), 2u);
    // Latest first: the attack starts at minute 31, the current move at minute 0.
    EXPECT_EQ(routes.GetRoutes()[0]->GetTaskKey(), next->GetObjectID());
    EXPECT_EQ(routes.GetRoutes()[1]->GetTaskKey(), current->GetObjectID());

    // The current task starts at the unit; the next one, starting a minute
    // after the current one ends, at the current task's location.
    const GameAnimTask* first = RouteOf(routes, current);
    const GameAnimTask* second = RouteOf(routes, next);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetWaypoints().size(), 2u);
    // A waypoint holds the leg that leads to it, not the one leaving it, so the first waypoint's
    // leg begins at the unit.
    EXPECT_EQ(first->GetWaypoints()[0]->GetData().legs,
              (std::vector<GameAnimRoutePoints>{{w.world.a->GetLocation(), {2500, 1500}}}));
    EXPECT_EQ(first->GetWaypoints()[1]->GetData().legs,
              (std::vector<GameAnimRoutePoints>{{{2500, 1500}, {3000, 2000}}}));
    // The current task ends at minute 30 and this one starts at 31, so its leg begins at the
    // current task's last waypoint, (3000, 2000).
    EXPECT_EQ(second->GetWaypoints()[0]->GetData().legs,
              (std::vector<GameAnimRoutePoints>{{{3000, 2000}, {3500, 2500}}}));
    // Plain markers before the last, the task's own at the last.
    EXPECT_EQ(first->GetWaypoints()[0]->GetData().markerCode, GameAnimWayPointData::kPlainWaypointMarker);
    EXPECT_EQ(first->GetWaypoints()[1]->GetData().markerCode, TaskType::kMove);
    EXPECT_EQ(second->GetWaypoints()[0]->GetData().markerCode, TaskType::kAttack);

    // Drawn as a unit's task: grey legs first, then the markers shifted to
    // centre their icons.
    RecordingContext context;
    routes.DrawTaskRoutes(context);
    // Two legs for the current task's two waypoints and one for the attack's single waypoint.
    ASSERT_EQ(context.legs.size(), 3u);
    for (const auto& leg : context.legs)
        EXPECT_EQ(leg.colour, "grey");
    ASSERT_EQ(context.markers.size(), 3u);
    for (const auto& marker : context.markers) {
        // The offset moves the drawing left and up, so that the icon's middle, not its corner,
        // lies on the waypoint.
        EXPECT_EQ(marker.offsetX, -7);
        EXPECT_EQ(marker.offsetY, -8);
    }
}

// The start of a route is looked for in three steps: a task ending exactly one minute before, then
// the latest end before that, then the unit itself. Tasks that tie each give a leg of their own.
TEST(GameAnimTaskTest, TheFirstLegStartsAtTheExactNeighbourElseAtTheLatestEarlierEndElseAtTheUnit)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> earlier;  // start, end of the other tasks
        std::vector<Point> expectedStarts;
    };
    // The other tasks end at (1000 + 100 * i, 5000); the examined task runs 60 to 90.
    const Case cases[] = {
        {"one ends a minute before", {{0, 59}, {0, 40}}, {{1000, 5000}}},
        {"an exact neighbour wins over a later end", {{0, 50}, {0, 59}, {0, 55}}, {{1100, 5000}}},
        {"none exact: the latest end before", {{0, 40}, {0, 50}}, {{1100, 5000}}},
        {"two ending together", {{0, 50}, {0, 50}}, {{1000, 5000}, {1100, 5000}}},
        {"nothing before: the unit", {}, {{2000, 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskWorld w;
        // Added before the tasks that precede it in time, so the answer has to come from the times
        // and not from the order in the plan.
        ScenTask* examined = w.AddTask(TaskType::kMove, GameAnimTaskData::kFuture, 60, 90, {{6000, 6000}});
        ScenTask* first = nullptr;
        for (std::size_t i = 0; i < c.earlier.size(); ++i) {
            // Position i in the case fixes the end point, which is how an expected start tells
            // which task was chosen.
            ScenTask* task = w.AddTask(TaskType::kMove, GameAnimTaskData::kCurrent, c.earlier[i].first,
                                       c.earlier[i].second, {{1000 + 100 * static_cast<int32_t>(i), 5000}});
            first = first != nullptr ? first : task;
        }
        // The unit's task is the first of the earlier ones, or the examined task itself when the
        // case has none.
        w.world.a->SetTask(first != nullptr ? first : examined);
        GameAnimTaskRoutes routes;
        routes.Sync(*w.world.a, true);
        const GameAnimTask* route = RouteOf(routes, examined);
        ASSERT_NE(route, nullptr);
        std::vector<Point> starts;
        // Only the first waypoint matters, as later ones start from the waypoint before them. It
        // has more than one leg when tasks end together.
        for (const auto& leg : route->GetWaypoints()[0]->GetData().legs)
            starts.push_back(leg.front());
        // The order of tied legs is not part of the rule, so the starts are sorted by x, the order
        // the table lists them in.
        std::sort(starts.begin(), starts.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        EXPECT_EQ(starts, c.expectedStarts);
    }
}

TEST(GameAnimTaskTest, ARouteIsHiddenAfterItsEndBeforeASideTaskStartsAndWhenAbandoned)
{
    TaskWorld w;
    ScenTask* task = w.AddTask(TaskType::kMove, GameAnimTaskData::kFuture, 20, 40, {{2500, 1500}});
    // Built straight from the key, without a unit's Sync, so the rule for showing can be checked
    // on its own.
    GameAnimTask route(GameAnimTask::kUnitTaskMode, task->GetObjectID());
    route.RefreshData(*task);
    struct Case {
        const char* name;
        int32_t now;
        int32_t status;
        int32_t taskClass;
        bool gameOver;
        bool shown;
    };
    // The task runs from 20 to 40. Its end counts as inside, so it shows at 40 and is hidden at 41
    // unless the game is over. A side task follows another rule: hidden until it starts, then
    // shown even when abandoned.
    const Case cases[] = {
        {"future, before its start", 10, GameAnimTaskData::kFuture, 0, false, true},
        {"at its end", 40, GameAnimTaskData::kCurrent, 0, false, true},
        {"after its end", 41, GameAnimTaskData::kCurrent, 0, false, false},
        {"abandoned", 30, GameAnimTaskData::kAbandoned, 0, false, false},
        {"after its end once the game is over", 41, GameAnimTaskData::kCurrent, 0, true, true},
        {"side task before its start", 10, GameAnimTaskData::kFuture, GameAnimTaskData::kSideTaskClass, false, false},
        {"side task running, even abandoned", 30, GameAnimTaskData::kAbandoned, GameAnimTaskData::kSideTaskClass,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task->SetStatus(c.status);
        task->SetTaskClass(c.taskClass);
        // The route works on its own copy of the task, so changes of status and class reach it
        // only through another refresh. The clock is handed over separately.
        route.RefreshData(*task);
        route.SetClock(w.At(c.now), c.gameOver);
        EXPECT_EQ(route.IsShown(), c.shown);
    }
}

// Three causes of drawing less: a selected waypoint, a route past its end, and a task type whose
// waypoints are not joined by legs.
TEST(GameAnimTaskTest, HiddenRoutesAndSelectedWaypointsDrawNothingAndADefendTaskHasNoLegs)
{
    TaskWorld w;
    ScenTask* move = w.AddTask(TaskType::kMove, GameAnimTaskData::kCurrent, 0, 30, {{2500, 1500}, {3000, 2000}});
    ScenTask* defend = w.AddTask(TaskType::kDefend, GameAnimTaskData::kFuture, 31, 90, {{3000, 2000}, {3200, 2000}});
    GameAnimTask route(GameAnimTask::kUnitTaskMode, move->GetObjectID());
    route.RefreshData(*move);
    route.RebuildWaypoints(*move, GameAnimTask::kPlannedRouteLegs, nullptr);
    route.SetClock(w.At(10), false);
    // Selects the second of two waypoints, so one leg and one marker remain for this drawing.
    route.GetWaypoints()[1]->SetSelected(true);
    RecordingContext context;
    route.Draw(context);
    EXPECT_EQ(context.legs.size(), 1u);
    EXPECT_EQ(context.markers.size(), 1u);

    RecordingContext hidden;
    // The move ends at minute 30, so one minute later the whole route is hidden, the unselected
    // waypoint included.
    route.SetClock(w.At(31), false);
    route.Draw(hidden);
    EXPECT_TRUE(hidden.legs.empty());
    EXPECT_TRUE(hidden.markers.empty());

    GameAnimTask held(GameAnimTask::kUnitTaskMode, defend->GetObjectID());
    held.RefreshData(*defend);
    held.RebuildWaypoints(*defend, GameAnimTask::kPlannedRouteLegs, nullptr);
    // The defence has two waypoints 200 metres apart and still neither may carry a leg.
    for (const auto& waypoint : held.GetWaypoints())
        EXPECT_TRUE(waypoint->GetData().legs.empty());
}

// Routes hold copies and a key, never the task itself, because the simulation may delete a task
// between two syncs.
TEST(GameAnimTaskTest, RoutesKeepNoPointerToATaskTheModelDeletes)
{
    TaskWorld w;
    ScenTask* current = w.AddTask(TaskType::kMove, GameAnimTaskData::kCurrent, 0, 30, {{2500, 1500}});
    ScenTask* next = w.AddTask(TaskType::kMove, GameAnimTaskData::kFuture, 31, 60, {{2600, 1600}});
    w.world.a->SetTask(current);
    GameAnimTaskRoutes routes;
    routes.Sync(*w.world.a, true);
    ASSERT_EQ(routes.GetRoutes().size(), 2u);
    // The simulation drops the coming task: the routes still draw from
    // their own copies, and the next sync lets the route go.
    const int32_t key = next->GetObjectID();
    // The task leaves the plan before it is deleted. Its key was read beforehand, as the pointer
    // must not be used after Delete.
    w.plan->RemovePlanTask(next);
    next->Delete();
    RecordingContext context;
    routes.DrawTaskRoutes(context);
    // Both routes still draw, one marker each, though the model now has a single task.
    EXPECT_EQ(context.markers.size(), 2u);
    routes.Sync(*w.world.a, true);
    ASSERT_EQ(routes.GetRoutes().size(), 1u);
    // The route left is the current task's; the deleted task's went because the sync no longer
    // found it.
    EXPECT_NE(routes.GetRoutes()[0]->GetTaskKey(), key);
}

TEST(GameAnimTaskTest, OnlyASelectedUnitKeepsRoutesAndTheSelectionsLayerDrawsThem)
{
    TaskWorld w;
    ScenTask* current = w.AddTask(TaskType::kMove, GameAnimTaskData::kCurrent, 0, 30, {{2500, 1500}, {3000, 2000}});
    w.world.a->SetTask(current);
    GameAnimManager manager;
    TaskTestBuildLayers(manager, w.world.sides[0], &w.world.plan);
    // The unit's map object exists only once the layers are built, hence the cast after the
    // builder and the fatal check for null.
    auto* object = dynamic_cast<GameAnimForceObject*>(w.world.a->GetAnimForce());
    ASSERT_NE(object, nullptr);
    manager.AnimateAll();
    // The unit has a current task but is not selected, so it keeps no routes and nothing is drawn
    // for it.
    EXPECT_TRUE(object->GetTaskRoutes().IsEmpty());
    RecordingContext unselected;
    manager.DrawAll(unselected);
    EXPECT_TRUE(unselected.legs.empty());

    object->SetSelected(true);
    // The selection is followed by AnimateAll before the routes are checked, since that is where
    // they are brought in line with it.
    manager.AnimateAll();
    ASSERT_EQ(object->GetTaskRoutes().GetRoutes().size(), 1u);
    RecordingContext selected;
    manager.DrawAll(selected);
    // One leg and one marker for each of the task's two waypoints, drawn by the layers without any
    // call to the routes here.
    EXPECT_EQ(selected.legs.size(), 2u);
    EXPECT_EQ(selected.markers.size(), 2u);

    object->SetSelected(false);
    // Deselecting empties the unit's routes at the next animation, not merely their drawing.
    manager.AnimateAll();
    EXPECT_TRUE(object->GetTaskRoutes().IsEmpty());
}

// An order that ends under its unit's icon (a defence where the unit
// stands) leaves the name to the icon; once the end lies beyond the icon at
// the view's scale, the route names the unit at its end.
TEST(GameAnimTaskTest, AnOrderEndingUnderItsUnitsIconDoesNotNameTheUnitASecondTime)
{
    struct Case
    {
        int32_t eastMetres;
        int16_t level;
        bool named;
    };
    // What counts is the distance in pixels, not in metres: 200 metres are enough at level 2,
    // while 400 metres are not at level 4. The limit lies between 25 and 37 pixels.
    const Case cases[] = {
        {0, 0, false},   // where the unit stands
        {100, 2, false}, // 25 pixels at 4 metres a pixel: under the icon
        {200, 2, true},  // 50 pixels
        {400, 4, false}, // 25 pixels at 16 metres a pixel
        {600, 4, true},  // 37 pixels
    };
    for (const Case& c : cases) {
        GameOrdersTestWorld w;
        // Declared after the world, so the manager is destroyed first, while the plan and units
        // are still there.
        GameAnimManager manager;
        auto* handler = new GameAnimGameTaskHandler(&w.plan, nullptr);
        manager.Add(handler, GameAnimManager::kGameTasksLayer);
        w.a->SetName("A Company");
        const Point at = w.a->GetLocation();
        // The end lies due east of the unit, so the column of metres is the whole distance.
        const Point end(at.x + c.eastMetres, at.y);
        w.Order(w.a, GameTask::kTypeDefend, end);
        FPMapViewOptions options;
        options.SetZoomLevel(c.level);
        // The options carry the zoom level to the route, which needs it to turn metres into
        // pixels.
        RecordingContext context(&options);
        manager.DrawAll(context);
        // The route must exist in every case; otherwise a missing label would prove nothing.
        ASSERT_EQ(handler->GetRoutes().size(), 1u);
        EXPECT_EQ(context.labels.size(), c.named ? 1u : 0u) << c.eastMetres << " metres at level " << c.level;
    }
}

TEST(GameAnimTaskTest, OrderRoutesFollowThePlanWithFormUpMarkersAndWhiteLegs)
{
    GameOrdersTestWorld w;
    GameAnimManager manager;
    auto* handler = new GameAnimGameTaskHandler(&w.plan, nullptr);
    manager.Add(handler, GameAnimManager::kGameTasksLayer);
    // A sync with an empty plan is allowed and makes no routes.
    handler->Sync();
    EXPECT_TRUE(handler->GetRoutes().empty());

    w.a->SetName("A Company");
    GameTask& attack = w.Order(w.a, GameTask::kTypeAttack, {4000, 1000});
    // The last waypoint repeats the order's own end point, so the route ends where the order does.
    attack.SetWaypoints({{2500, 1200}, {3000, 1200}, {4000, 1000}});
    // A change of the plan shows at the next drawing, even while paused.
    RecordingContext context;
    manager.DrawAll(context);
    ASSERT_EQ(handler->GetRoutes().size(), 1u);
    const GameAnimTask& route = *handler->GetRoutes()[0];
    EXPECT_EQ(route.GetMode(), GameAnimTask::kOrderMode);
    ASSERT_EQ(route.GetWaypoints().size(), 3u);
    EXPECT_EQ(route.GetWaypoints()[0]->GetData().markerCode, GameAnimWayPointData::kPlainWaypointMarker);
    // An attack marks the waypoint before its last as the form-up point. With three waypoints that
    // is index 1, between a plain marker and the attack's own.
    EXPECT_EQ(route.GetWaypoints()[1]->GetData().markerCode, GameAnimWayPointData::kFormUpMarker);
    EXPECT_EQ(route.GetWaypoints()[2]->GetData().markerCode, GameTask::kTypeAttack);
    // Unlike a unit's tasks, which are grey, an order's legs are white. There are three, the first
    // from the unit to the first waypoint.
    ASSERT_EQ(context.legs.size(), 3u);
    EXPECT_EQ(context.legs[0].colour, "white");
    EXPECT_EQ(context.legs[0].points, (GameAnimRoutePoints{w.a->GetLocation(), {2500, 1200}}));
    // The unit that took the order is named once, by the route's last marker.
    EXPECT_EQ(context.labels, (std::vector<RecordingContext::Label>{{{4000, 1000}, "A Company"}}));
    // Zoomed out beyond the units' names, the route names nobody.
    for (const int16_t level : {4, 5}) {
        FPMapViewOptions options;
        options.SetZoomLevel(level);
        RecordingContext zoomed(&options);
        manager.DrawAll(zoomed);
        // The expected count follows the constant, so changing kMaxTakerLabelZoom does not by
        // itself break this check.
        EXPECT_EQ(zoomed.labels.size(), level <= GameAnimTask::kMaxTakerLabelZoom ? 1u : 0u) << level;
    }

    // Only the unit's pending orders are drawn for it.
    RecordingContext ofUnit;
    handler->DrawTasksOfForce(w.a, ofUnit);
    // Three markers for the three waypoints of unit a's order, and below none for unit b, which
    // has no order.
    EXPECT_EQ(ofUnit.markers.size(), 3u);
    RecordingContext ofOther;
    handler->DrawTasksOfForce(w.b, ofOther);
    EXPECT_TRUE(ofOther.markers.empty());
    // An order that ends now is no longer pending. Relayout passes the new end to the route, and
    // after that the unit's drawing leaves it out.
    attack.SetEndTime(w.fixture.scenario->GetCurrentTime(), true);
    handler->Relayout();
    RecordingContext ended;
    handler->DrawTasksOfForce(w.a, ended);
    EXPECT_TRUE(ended.markers.empty());

    // An order the plan drops loses its route.
    w.plan.RemoveTask(&attack, false, true);
    // The animation also compares the routes with the plan, so a dropped order's route goes
    // without a drawing. The order itself must not be used after its removal.
    manager.AnimateAll();
    EXPECT_TRUE(handler->GetRoutes().empty());
}

TEST(GameAnimTaskTest, AFootprintIsOpenAtTheBackUnlessClosedAndFacesTheTaskFacing)
{
    TaskWorld w;
    ScenTask* task = w.AddTask(TaskType::kDefend, GameAnimTaskData::kCurrent, 0, 30, {{5000, 5000}});
    // The key 1 belongs to no task looked up here: the footprint is drawn from the route's data
    // alone.
    GameAnimTask route(GameAnimTask::kOrderMode, 1);
    route.RefreshData(*task);
    // Set after RefreshData, so that the test's own numbers are the ones the outline is drawn
    // from.
    route.GetData().SetShownFrontage(400);
    route.GetData().SetShownDepth(200);
    // At facing 0 the front lies towards smaller y, here 4900, and the back at 5100.
    route.GetData().SetShownFacing(CPodFloat(0));
    RecordingContext context;
    route.DrawFootprint(context, {5000, 5000});
    ASSERT_EQ(context.outlines.size(), 1u);
    const GameAnimPackedPoints& outline = context.outlines[0];
    // Four points joined in a run make three sides. A closed outline would need a fifth point back
    // at the start.
    ASSERT_EQ(outline.size(), 4u);
    // Three sides: back left, front left, front right, back right; the
    // depth split is half the depth (100 m on each side of the point).
    std::vector<Point> corners;
    for (const auto& p : outline)
        corners.push_back(p.GetPoint());
    const int32_t back = 5000 + 100;
    const int32_t front = 5000 - 100;
    std::vector<int32_t> ys;
    for (const Point& p : corners)
        ys.push_back(p.y);
    EXPECT_EQ(ys, (std::vector<int32_t>{back, front, front, back}));
    // The first and last points are the two back corners, and the gap between them is the full
    // frontage of 400 metres.
    EXPECT_EQ(std::abs(corners[0].x - corners[3].x), 400);
}

// A victory condition of the side worth the given points, on a new task at
// the point held by the force (null: none); no task when at is null.
ScenTask* AddObjective(GameOrdersTestWorld& w, ScenSide* side, const Point* at, int32_t points, int32_t timePoints,
                       ScenRealForce* holder = nullptr)
{
    // Stays null when no point is given. The condition is still added to the side, but without a
    // task.
    ScenTask* task = nullptr;
    if (at != nullptr) {
        task = new ScenTask();
        w.fixture.database->AddObject(task);
        auto* group = new ScenForceGroup();
        w.fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetType(TaskType::kSecure);
        task->SetStartTimeAfter(w.fixture.scenario->GetCurrentTime());
        // The objective's task runs for 60 from now; a later test moves the clock by 61 to get
        // just past it.
        task->SetEndTimeAfter(w.fixture.scenario->GetCurrentTime() + FPDuration(60));
        task->SetLocation(*at);
        // Frontage and depth decide the objective's radius: (800 + 400) / 4 = 300.
        task->SetFrontage(800);
        task->SetDepth(400);
        // The holder may be null, which leaves the objective's task without a force.
        task->SetForce(holder);
    }
    auto* condition = new ScenVictoryCondition();
    w.fixture.database->AddObject(condition);
    condition->SetOccupationPoints(points);
    condition->SetTimePoints(timePoints);
    condition->SetObjective(task);
    side->AddVictoryCondition(condition);
    return task;
}

// Keeps the order of the routes, so comparing the result checks both which routes there are and
// how they are sorted.
std::vector<int32_t> KeysOf(const GameAnimTask::Routes& routes)
{
    std::vector<int32_t> keys;
    for (const auto& route : routes)
        keys.push_back(route->GetTaskKey());
    return keys;
}

// A condition gets a route when it belongs to the player's side, has a task and is worth points of
// either kind. The routes outlive changes in the model until the next reset.
TEST(GameAnimTaskTest, ObjectiveRoutesFollowTheSidesObjectivesWorthPointsAndDrawMarkersOnly)
{
    GameOrdersTestWorld w;
    const Point bridgeAt(4000, 2000);
    const Point ridgeAt(6000, 3000);
    const Point fordAt(4000, 4000);
    const Point enemyAt(5000, 5000);
    // Held by a unit, so that a unit task's route would have a leg from it.
    ScenTask* bridge = AddObjective(w, w.sides[0], &bridgeAt, 100, 20, w.a);
    ScenTask* ford = AddObjective(w, w.sides[0], &fordAt, 0, 0);
    // Worth time points alone, which is enough for a route. The ford before it is worth neither
    // kind and gets none yet.
    ScenTask* ridge = AddObjective(w, w.sides[0], &ridgeAt, 0, 30);
    // Worth points but without a task, so there is no place to mark.
    AddObjective(w, w.sides[0], nullptr, 50, 0);
    AddObjective(w, w.sides[1], &enemyAt, 100, 40);
    GameAnimManager manager;
    auto* handler = new GameAnimGameTaskHandler(&w.plan, nullptr);
    manager.Add(handler, GameAnimManager::kGameTasksLayer);
    // Builds the objective routes for the first time; no drawing or animation is needed before
    // they are read.
    handler->Reset();

    // Objectives worth points, of the player's side only, in condition order.
    ASSERT_EQ(KeysOf(handler->GetObjectiveRoutes()),
              (std::vector<int32_t>{bridge->GetObjectID(), ridge->GetObjectID()}));
    // Held on to so that the check after the reset can tell a kept route from a new one with the
    // same key.
    const std::shared_ptr<GameAnimTask> bridgeRoute = handler->GetObjectiveRoutes()[0];
    EXPECT_EQ(bridgeRoute->GetMode(), GameAnimTask::kObjectiveMode);
    ASSERT_EQ(bridgeRoute->GetWaypoints().size(), 1u);
    const GameAnimWayPointData& marker = bridgeRoute->GetWaypoints()[0]->GetData();
    EXPECT_EQ(marker.markerCode, TaskType::kSecure);
    EXPECT_EQ(marker.location, bridgeAt);
    EXPECT_EQ(marker.objectiveRadius, (800 + 400) / 4);
    EXPECT_EQ(marker.GetMarkerStyle(), 2);
    // Objectives have a list of their own and do not appear among the order routes.
    EXPECT_TRUE(handler->GetRoutes().empty());

    RecordingContext context;
    handler->DrawObjectives(context);
    // The bridge's task has unit a as its force, yet no leg runs from it: an objective is only a
    // marker.
    EXPECT_TRUE(context.legs.empty());
    ASSERT_EQ(context.markers.size(), 2u);
    EXPECT_EQ(context.markers[0].location, bridgeAt);
    EXPECT_EQ(context.markers[1].location, ridgeAt);
    EXPECT_EQ(context.markers[0].offsetX, -7);
    EXPECT_EQ(context.markers[0].offsetY, -8);

    // At a minute's end: an objective no longer worth points loses its
    // route, one newly worth points gains one at the end, the others keep
    // theirs.
    for (const CPodIDPtr<ScenVictoryCondition>& entry : w.sides[0]->GetVictoryConditions()) {
        ScenVictoryCondition* condition = entry.Get();
        // The condition without a task gives null here and matches neither pointer.
        if (condition->GetObjective().Get() == ridge)
            condition->SetTimePoints(0);
        if (condition->GetObjective().Get() == ford)
            condition->SetOccupationPoints(50);
    }
    manager.ResetAll();
    // The ridge now scores 0 and 0 and is gone, the ford scores 50 and is new. It comes after the
    // bridge because kept routes stay ahead of added ones.
    ASSERT_EQ(KeysOf(handler->GetObjectiveRoutes()),
              (std::vector<int32_t>{bridge->GetObjectID(), ford->GetObjectID()}));
    // The very same object as before the reset: the route was kept, not built again.
    EXPECT_EQ(handler->GetObjectiveRoutes()[0], bridgeRoute);

    // The simulation deletes an objective's task: the routes draw from their
    // copies until the next minute's end lets the route go.
    const int32_t bridgeKey = bridge->GetObjectID();
    bridge->Delete();
    RecordingContext afterDelete;
    handler->DrawObjectives(afterDelete);
    // The bridge's marker is still drawn from the route's copy, next to the ford's, although its
    // task is deleted.
    EXPECT_EQ(afterDelete.markers.size(), 2u);
    manager.ResetAll();
    // The side still has the bridge's condition, but without a living task it no longer earns a
    // route.
    EXPECT_EQ(KeysOf(handler->GetObjectiveRoutes()), (std::vector<int32_t>{ford->GetObjectID()}));
    EXPECT_NE(handler->GetObjectiveRoutes()[0]->GetTaskKey(), bridgeKey);
}

// An objective's data: its side's condition on the task, or, for a task the
// side has made no objective, the task type's name, nothing scored, no group.
TEST(GameAnimTaskTest, ObjectiveDataCopiesTheSidesConditionOrShowsTheTaskTypeAlone)
{
    GameOrdersTestWorld w;
    const Point bridgeAt(4000, 2000);
    ScenTask* bridge = AddObjective(w, w.sides[0], &bridgeAt, 100, 20);
    // The side has this one condition, so the loop is just the way to reach it.
    for (const CPodIDPtr<ScenVictoryCondition>& entry : w.sides[0]->GetVictoryConditions()) {
        entry.Get()->SetDescription("The bridge");
        entry.Get()->SetConditionGroup(3);
    }
    GameAnimObjectiveData data;
    data.CopyFromTask(*bridge, w.sides[0]);
    EXPECT_EQ(data.Description, "The bridge");
    EXPECT_EQ(data.ConditionFirst, 100);
    EXPECT_EQ(data.ConditionSecond, 20);
    EXPECT_EQ(data.Group, 3);
    EXPECT_EQ(data.Radius, (800 + 400) / 4);
    // Stays 0 until hold scoring is switched on for the condition further down, where it becomes
    // 1.
    EXPECT_EQ(data.ObjectiveFlag, 0);

    // The other side has no condition on the task.
    GameAnimObjectiveData none;
    none.CopyFromTask(*bridge, w.sides[1]);
    EXPECT_EQ(none.Description, GetTaskTypeName(TaskType::kSecure));
    // Without this, an empty description on both sides of the comparison above would pass as well.
    EXPECT_FALSE(none.Description.empty());
    for (const int32_t value : {none.SideBestA, none.SideBestB, none.ConditionValue1, none.ConditionValue2,
                                none.ConditionValue3, none.ConditionValue4, none.ConditionValue5, none.ConditionValue6,
                                none.ConditionValue7, none.ConditionFirst, none.ConditionSecond, none.Radius})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(none.ObjectiveFlag, 0);
    // -1 stands for no group, since 0 could be mistaken for a real one.
    EXPECT_EQ(none.Group, -1);

    // The objective's route keeps the data; a held objective takes the held marker.
    for (const CPodIDPtr<ScenVictoryCondition>& entry : w.sides[0]->GetVictoryConditions())
        entry.Get()->UpdateHoldScoring(true);
    GameAnimGameTaskHandler handler(&w.plan, nullptr);
    // The handler is used without a manager here, so the objectives are built by a direct call.
    handler.RebuildObjectives();
    ASSERT_EQ(handler.GetObjectiveRoutes().size(), 1u);
    const GameAnimTask& route = *handler.GetObjectiveRoutes()[0];
    EXPECT_EQ(route.GetData().GetObjectiveData().Description, "The bridge");
    EXPECT_EQ(route.GetData().GetObjectiveData().ObjectiveFlag, 1);
    // The held objective gives 18, where an objective not held gives 2 in the test before.
    EXPECT_EQ(route.GetWaypoints()[0]->GetData().GetMarkerStyle(), 18);
}

TEST(GameAnimTaskTest, ObjectivesAreDrawnOnlyWhileTheViewShowsThemAndTheirTaskIsOpen)
{
    GameOrdersTestWorld w;
    const Point bridgeAt(4000, 2000);
    AddObjective(w, w.sides[0], &bridgeAt, 100, 20);
    GameAnimManager manager;
    TaskTestBuildLayers(manager, w.sides[0], &w.plan);
    FPMapViewOptions options;
    // Draws everything into a fresh context and counts the markers at the bridge, since the other
    // layers may draw markers too. The options are taken by reference, so a switch changed between
    // calls takes effect.
    const auto objectiveMarkers = [&] {
        RecordingContext context(&options);
        manager.DrawAll(context);
        int count = 0;
        for (const RecordingContext::Marker& marker : context.markers)
            count += marker.location == bridgeAt ? 1 : 0;
        return count;
    };
    // The switch is read when drawing: turning it on shows the objective with no reset in between.
    options.SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, false);
    EXPECT_EQ(objectiveMarkers(), 0);
    options.SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, true);
    EXPECT_EQ(objectiveMarkers(), 1);

    // Past the objective's end it is hidden; once the game is over every
    // objective shows again.
    w.fixture.scenario->SetCurrentTime(w.fixture.scenario->GetCurrentTime() + FPDuration(61));
    // The reset brings the new time to the routes. The task ended at 60 and the clock stands at
    // 61, so the objective is hidden.
    manager.ResetAll();
    EXPECT_EQ(objectiveMarkers(), 0);
    w.fixture.scenario->SetGameOver();
    // The time is unchanged; only the end of the game brings the marker back, and again it takes a
    // reset to reach the route.
    manager.ResetAll();
    EXPECT_EQ(objectiveMarkers(), 1);
}

// Notes the routes a walk visits.
class RouteWalk final : public GameAnimObjectVisitor {
public:
    // Returning false lets the walk go on to the next object. Objects that are not routes are
    // passed over by the cast.
    bool Visit(GameAnimObject& object) override
    {
        if (const auto* route = dynamic_cast<const GameAnimTask*>(&object))
            keys.push_back(route->GetTaskKey());
        return false;
    }
    std::vector<int32_t> keys;
};

TEST(GameAnimTaskTest, AWalkVisitsTheOrdersThenTheObjectivesEachBackwardsWhenReversed)
{
    GameOrdersTestWorld w;
    const Point first(4000, 2000);
    const Point second(6000, 3000);
    // The keys are taken at once, since the walk is compared by key and the tasks are not needed
    // again.
    const int32_t one = AddObjective(w, w.sides[0], &first, 100, 0)->GetObjectID();
    const int32_t two = AddObjective(w, w.sides[0], &second, 100, 0)->GetObjectID();
    GameTask& early = w.Order(w.a, GameTask::kTypeMove, {2500, 1500});
    GameTask& late = w.Order(w.b, GameTask::kTypeMove, {3500, 1500});
    // Starts 10 after the other order, which puts it first in the list though it was given second.
    late.SetStartTime(w.fixture.scenario->GetCurrentTime() + FPDuration(10), true);
    GameAnimManager manager;
    auto* handler = new GameAnimGameTaskHandler(&w.plan, nullptr);
    manager.Add(handler, GameAnimManager::kGameTasksLayer);
    handler->Reset();
    // The orders run latest start first.
    const std::vector<int32_t> orders{late.GetNumber(), early.GetNumber()};
    RouteWalk forward;
    manager.Visit(forward, false);
    EXPECT_EQ(forward.keys, (std::vector<int32_t>{orders[0], orders[1], one, two}));
    RouteWalk backward;
    manager.Visit(backward, true);
    // Reversing turns round each group but not the groups themselves: orders still come before
    // objectives. A full mirror image would have started with objective two.
    EXPECT_EQ(backward.keys, (std::vector<int32_t>{orders[1], orders[0], two, one}));
}

}  // namespace
