// The checksum a scenario database keeps between calls is the checksum worked
// out afresh, whatever changed in between: a member, a linked object, a
// route's points, the objects themselves or the whole file; and it works out
// again only what changed.

#include "app/GameStateChecksum.h"
#include "app/GameStateChecksumCache.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTypes.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "pod/CPodObjectIterator.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <functional>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// A headquarters over a unit with a task along a five-point route, and a
// base the unit draws from.
struct ChecksumCacheWorld
{
    ChecksumCacheWorld()
    {
        head = world.AddUnit(world.builder.GetHeadquarters(), 50);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        base = world.AddUnit(world.builder.GetSupplyBase(), 40);
        unit->SetSuperior(head);
        base->GetDepot().AddDrawingUnit(unit);
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task = world.Add<ScenTask>();
        task->SetForceGroup(group);
        task->SetType(TaskType::kMove);
        CPodVector<Point> points;
        for (std::int32_t i = 0; i < 5; ++i)
            points.push_back(Point(1000 + 100 * i, 2000));
        FPRouteOutput route;
        route.GetPoints() = points;
        task->SetRoute(route);
        task->AssignWaypoints(CPodVector<Point>{points.back()});
    }

    std::int32_t Kept() { return ComputeGameStateChecksum(*world.scenarioDatabase); }
    std::int32_t Afresh() { return ComputeGameStateChecksumAfresh(*world.scenarioDatabase); }
    std::int32_t Recomputed() { return world.scenarioDatabase->GetChecksumCache().GetOwnTermsRecomputed(); }
    std::int32_t LinksRecomputed() { return world.scenarioDatabase->GetChecksumCache().GetUnitLinksRecomputed(); }
    std::int32_t TaskLinksRecomputed() { return world.scenarioDatabase->GetChecksumCache().GetTaskLinksRecomputed(); }
    std::int64_t FullWalks() { return world.scenarioDatabase->GetChecksumCache().GetFullWalks(); }

    // A request of the unit and a supply run to it, held by the base's depot.
    void GiveTheBaseARequestAndARun()
    {
        request = world.Add<ScenResupplyRequest>();
        request->SetRequestingUnit(unit);
        run = world.Add<ScenSupplyTransportEvent>();
        run->SetRequest(request);
        run->GetColumn().SetPersonnel(20);
        base->GetDepot().AddRequest(request);
        base->GetDepot().AddSupplyRun(run);
    }

    // The unit on a move task, naming an operation plan and a current event
    // besides, as the tests of what a unit names start.
    void PlanTheUnitsTaskUnderAnOpPlanAndEvent()
    {
        PlanTheUnitsTask(TaskType::kMove);
        unit->SetOpPlan(world.Add<ScenOpPlan>());
        unit->SetCurrentEvent(world.Add<ScenReceiveOrdersEvent>());
    }

    // The unit on the task, under a mission plan whose mission is another
    // task of the type given; the checksum kept with it all.
    ScenMissionPlan* PlanTheUnitsTask(std::int32_t missionType)
    {
        auto* mission = world.Add<ScenTask>();
        mission->SetType(missionType);
        auto* plan = world.Add<ScenMissionPlan>();
        plan->SetMissionTask(mission);
        task->SetMissionPlan(plan);
        unit->SetTask(task);
        EXPECT_EQ(Kept(), Afresh());
        return plan;
    }

    ForceTestWorld world;
    ScenRealForce* head = nullptr;
    ScenRealForce* unit = nullptr;
    ScenRealForce* base = nullptr;
    ScenTask* task = nullptr;
    ScenResupplyRequest* request = nullptr;
    ScenSupplyTransportEvent* run = nullptr;
    // The base's depot as a caller may hold it from one step to the next.
    ScenDepot* heldDepot = nullptr;
};

class GameStateChecksumCacheTest : public ::testing::Test, public ChecksumCacheWorld
{
};

// A change to something an object's kept link terms read, made after the
// state it starts from was kept, the object itself left alone.
struct LinkChange
{
    const char* change;
    std::function<void(ChecksumCacheWorld&)> prepare;
    std::function<void(ChecksumCacheWorld&)> make;
};

// Each change leaves the object (whose modification count `countOf` reads)
// untouched, moves the kept checksum and keeps it the one worked out afresh.
void ExpectEachLinkChangeFollowed(const std::vector<LinkChange>& cases,
                                  const std::function<std::int32_t(ChecksumCacheWorld&)>& countOf)
{
    for (const LinkChange& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld fresh;
        c.prepare(fresh);
        const std::int32_t before = fresh.Kept();
        ASSERT_EQ(before, fresh.Afresh());
        const std::int32_t count = countOf(fresh);
        c.make(fresh);
        ASSERT_EQ(countOf(fresh), count) << "the object itself is left alone";
        const std::int32_t after = fresh.Kept();
        EXPECT_EQ(after, fresh.Afresh());
        EXPECT_NE(after, before) << "the change counts in the checksum";
    }
}

// Every kind of change the kept terms must follow, each made after the
// checksum was kept: the kept checksum moves with it and stays the one
// worked out afresh.
TEST(GameStateChecksumCacheChangesTest, EveryKindOfChangeIsFollowed)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&)> make;
    };
    const Case cases[] = {
        {"a unit's own member", [](auto& t) { t.unit->SetPersonnel(250); }},
        {"a unit's location", [](auto& t) { t.unit->SetLocation(Point(1500, 2500)); }},
        {"a task's own member", [](auto& t) { t.task->SetStatus(t.task->GetStatus() + 1); }},
        {"a task's waypoints", [](auto& t) { t.task->AssignWaypoints(CPodVector<Point>{Point(900, 900)}); }},
        {"the unit's task changes type, the unit untouched",
         [](auto& t) {
             t.unit->SetTask(t.task);
             ASSERT_EQ(t.Kept(), t.Afresh());
             t.task->SetType(TaskType::kAttack);
         }},
        {"the superior leaves the database, the unit untouched",
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.head); }},
        {"the task's force group leaves the database, the task untouched",
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.task->GetForceGroup()); }},
        {"the force reaches the task's location, the task untouched",
         [](auto& t) { t.unit->SetLocation(t.task->GetLocation()); }},
        {"a route point moved in place",
         [](auto& t) { t.task->GetRoute().GetRoute().GetPoints()[2] = Point(1234, 2345); }},
        {"a route point added in place",
         [](auto& t) { t.task->GetRoute().GetRoute().GetPoints().push_back(Point(1600, 2000)); }},
        {"the route replaced by a shorter copy, the task untouched",
         [](auto& t) {
             FPRouteOutput route = t.task->GetRoute().GetRoute();
             route.GetPoints().pop_back();
             t.task->GetRoute().GetRoute() = route;
         }},
        {"the route emptied", [](auto& t) { t.task->GetRoute().Reset(); }},
        {"a base's depot gains a drawing unit, the base untouched",
         [](auto& t) { t.base->GetDepot().AddDrawingUnit(t.head); }},
        // The base's depot counts the bases among its drawing units, one of
        // which the walk meets after the base.
        {"a unit drawing from the base, after it in the walk, becomes a base, the base untouched",
         [](auto& t) {
             ScenRealForce* late = t.world.AddUnit(t.world.builder.GetInfantryBattalion(), 100);
             t.base->GetDepot().AddDrawingUnit(late);
             ASSERT_EQ(t.Kept(), t.Afresh());
             late->SetEstab(t.world.builder.GetSupplyBase());
         }},
        {"a unit joins", [](auto& t) { t.world.AddUnit(t.world.builder.GetTankCompany(), 60); }},
        {"a unit leaves", [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.unit); }},
        {"a task leaves", [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.task); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld fresh;
        const std::int32_t before = fresh.Kept();
        ASSERT_EQ(before, fresh.Afresh());
        c.make(fresh);
        const std::int32_t after = fresh.Kept();
        EXPECT_EQ(after, fresh.Afresh());
        EXPECT_NE(after, before) << "the change counts in the checksum";
    }
}

// A unit's link terms are kept while nothing they read moves. Each change
// here moves one thing they read and leaves the unit alone, after the state
// it starts from was kept.
TEST(GameStateChecksumCacheChangesTest, AUnitsKeptLinkTermsFollowWhatTheyRead)
{
    const std::vector<LinkChange> cases = {
        {"the unit's current event leaves the database",
         [](auto& t) { t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>()); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.unit->GetCurrentEvent()); }},
        {"the unit's plan leaves the database", [](auto& t) { t.unit->SetOpPlan(t.world.template Add<ScenOpPlan>()); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.unit->GetOpPlan()); }},
        {"the unit's task leaves the database", [](auto& t) { t.unit->SetTask(t.task); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.task); }},
        {"the unit's task changes type", [](auto& t) { t.unit->SetTask(t.task); },
         [](auto& t) { t.task->SetType(TaskType::kDefend); }},
        {"the unit's task gets a mission plan to rest",
         [](auto& t) {
             t.PlanTheUnitsTask(TaskType::kRest);
             t.task->SetMissionPlan(nullptr);
         },
         [](auto& t) {
             for (CPodObjectIterator<ScenMissionPlan> it(t.world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
                 t.task->SetMissionPlan(it.Current());
         }},
        {"the mission plan's mission becomes a rest",
         [](auto& t) {
             t.PlanTheUnitsTask(TaskType::kMove);
             t.world.template Add<ScenTask>()->SetType(TaskType::kRest);
         },
         [](auto& t) {
             ScenMissionPlan* plan = t.task->GetMissionPlan();
             for (CPodObjectIterator<ScenTask> it(t.world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
                 if (it.Current()->GetType() == TaskType::kRest)
                     plan->SetMissionTask(it.Current());
         }},
        {"the mission task's type becomes rest", [](auto& t) { t.PlanTheUnitsTask(TaskType::kMove); },
         [](auto& t) { t.task->GetMissionPlan()->GetMissionTask()->SetType(TaskType::kRest); }},
        {"the resting mission's plan leaves the database", [](auto& t) { t.PlanTheUnitsTask(TaskType::kRest); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.task->GetMissionPlan()); }},
    };
    ExpectEachLinkChangeFollowed(cases, [](ChecksumCacheWorld& t) { return t.unit->GetModificationCount(); });
}

// A unit that names another current event counts only what it names again,
// keeping what its task reads. Each step here names another event and, in
// the same step, moves something the kept part reads (or nothing): the
// kept checksum stays the one worked out afresh, and what the unit's task
// reads is read again exactly when something it reads moved.
TEST(GameStateChecksumCacheChangesTest, AUnitNamingAnotherEventKeepsWhatItsTaskReadsUnlessThatMoved)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&)> make;
        bool readsAgain;
    };
    const auto nameAnotherEvent = [](ChecksumCacheWorld& t) {
        t.world.scenarioDatabase->DeleteObject(t.unit->GetCurrentEvent());
        t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>());
    };
    const Case cases[] = {
        {"another event alone", nameAnotherEvent, false},
        {"and the task names another event too",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.task->SetTaskEvent(t.unit->GetCurrentEvent());
         },
         false},
        {"and the task changes a figure of its own",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.task->SetStatus(t.task->GetStatus() + 1);
         },
         false},
        {"the old event left, none named",
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.unit->GetCurrentEvent()); }, false},
        {"and the task changes type",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.task->SetType(TaskType::kDefend);
         },
         true},
        {"and the mission task's type becomes rest",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.task->GetMissionPlan()->GetMissionTask()->SetType(TaskType::kRest);
         },
         true},
        {"and the mission plan leaves",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.world.scenarioDatabase->DeleteObject(t.task->GetMissionPlan());
         },
         true},
        {"and the unit rests",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.unit->SetReactionStatus(kScenReactionResting);
         },
         true},
        {"and the plan leaves",
         [&](auto& t) {
             nameAnotherEvent(t);
             t.world.scenarioDatabase->DeleteObject(t.unit->GetOpPlan());
         },
         false},
        {"and another task is taken up",
         [&](auto& t) {
             nameAnotherEvent(t);
             auto* other = t.world.template Add<ScenTask>();
             other->SetType(TaskType::kRest);
             t.unit->SetTask(other);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld t;
        t.PlanTheUnitsTaskUnderAnOpPlanAndEvent();
        const std::int32_t before = t.Kept();
        ASSERT_EQ(before, t.Afresh());
        c.make(t);
        const std::int32_t after = t.Kept();
        EXPECT_EQ(after, t.Afresh());
        EXPECT_NE(after, before);
        const GameStateChecksumCache& cache = t.world.scenarioDatabase->GetChecksumCache();
        EXPECT_GE(cache.GetUnitLinksRecomputed(), 1);
        // (A unit worked out before the task it reads is worked out again
        // once the task is found to have changed.)
        if (c.readsAgain)
            EXPECT_GE(cache.GetUnitReadLinksRecomputed(), 1);
        else
            EXPECT_EQ(cache.GetUnitReadLinksRecomputed(), 0);
        // And the step after, which names yet another event, follows too.
        nameAnotherEvent(t);
        EXPECT_EQ(t.Kept(), t.Afresh());
    }
}

// What a unit names (its plan, current event and superior) counts a part
// per name: a step that names another object, or one that left, counts
// that part again and keeps the others, and never reads what its task reads
// again. Each step is followed by the leaving of every object then named,
// which the kept parts must follow too.
TEST(GameStateChecksumCacheChangesTest, AUnitNamingAnotherObjectCountsThatNameAgainAlone)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&)> make;
        bool moves;
        // Units that came in, whose terms are all read.
        std::int32_t unitsIn = 0;
    };
    const Case cases[] = {
        {"nothing it names: a figure of its own", [](auto& t) { t.unit->SetPersonnel(77); }, true},
        {"its superior's figure alone", [](auto& t) { t.head->SetPersonnel(3); }, true},
        {"another event, the old one left",
         [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.unit->GetCurrentEvent());
             t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>());
         },
         true},
        {"another event, the old one still there",
         [](auto& t) { t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>()); }, true},
        {"another superior", [](auto& t) { t.unit->SetSuperior(t.base); }, true},
        {"no superior", [](auto& t) { t.unit->SetSuperior(nullptr); }, true},
        {"another plan and another event",
         [](auto& t) {
             t.unit->SetOpPlan(t.world.template Add<ScenOpPlan>());
             t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>());
         },
         true},
        {"the superior leaves while another event is named",
         [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.head);
             t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>());
         },
         true},
        {"the event and the plan leave, none named", [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.unit->GetCurrentEvent());
             t.world.scenarioDatabase->DeleteObject(t.unit->GetOpPlan());
         },
         true},
        {"the superior leaves and a unit comes in",
         [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.head);
             t.unit->SetSuperior(t.world.AddUnit(t.world.builder.GetHeadquarters(), 60));
         },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld t;
        t.PlanTheUnitsTaskUnderAnOpPlanAndEvent();
        const std::int32_t before = t.Kept();
        ASSERT_EQ(before, t.Afresh());
        c.make(t);
        const std::int32_t after = t.Kept();
        EXPECT_EQ(after, t.Afresh());
        EXPECT_EQ(after != before, c.moves);
        EXPECT_EQ(t.world.scenarioDatabase->GetChecksumCache().GetUnitReadLinksRecomputed(), c.unitsIn)
            << "what the unit's task reads stands";
        // What it names now is followed to its leaving, name by name.
        const std::function<CPodPersistent*(ChecksumCacheWorld&)> named[] = {
            [](auto& w) -> CPodPersistent* { return w.unit->GetCurrentEvent(); },
            [](auto& w) -> CPodPersistent* { return w.unit->GetOpPlan(); },
            [](auto& w) -> CPodPersistent* { return w.unit->GetSuperior(); },
        };
        for (const auto& of : named)
            if (CPodPersistent* object = of(t)) {
                t.world.scenarioDatabase->DeleteObject(object);
                EXPECT_EQ(t.Kept(), t.Afresh());
            }
    }
}

// A node holds a few of the terms that read its object itself and the rest
// in lists of their own: an object read by more terms than it holds, then
// by fewer again, is followed as one read by a few, at every step.
TEST(GameStateChecksumCacheChangesTest, AnObjectReadByManyTermsIsFollowedAsOneReadByAFew)
{
    ChecksumCacheWorld t;
    std::vector<ScenRealForce*> units{t.unit};
    for (std::int32_t i = 0; i < 6; ++i) {
        ScenRealForce* other = t.world.AddUnit(t.world.builder.GetInfantryBattalion(), 100 + i);
        other->SetSuperior(t.head);
        units.push_back(other);
    }
    auto* shared = t.world.Add<ScenOpPlan>();
    std::vector<ScenOpPlan*> own;
    for (std::size_t i = 0; i < units.size(); ++i)
        own.push_back(t.world.Add<ScenOpPlan>());
    auto* task = t.world.Add<ScenTask>();
    ASSERT_EQ(t.Kept(), t.Afresh());
    // The first units name the shared plan, the others a plan of their own.
    const auto nameShared = [&](std::size_t count) {
        for (std::size_t i = 0; i < units.size(); ++i)
            if (ScenOpPlan* plan = i < count ? shared : own[i]; units[i]->GetOpPlan() != plan)
                units[i]->SetOpPlan(plan);
    };
    struct Step
    {
        const char* step;
        std::function<void()> make;
        // Units whose link terms are counted again, or -1: not checked.
        std::int32_t unitLinks;
    };
    const Step steps[] = {
        {"every unit names the shared plan and takes up the same task",
         [&] {
             nameShared(units.size());
             for (ScenRealForce* unit : units)
                 unit->SetTask(task);
         },
         7},
        {"the shared plan changes: it is named alone", [&] { shared->MarkModified(); }, 0},
        {"the task every unit reads changes type", [&] { task->SetType(TaskType::kDefend); }, 7},
        {"three units name it no more", [&] { nameShared(4); }, 3},
        {"two more do", [&] { nameShared(2); }, 2},
        {"five name it again", [&] { nameShared(5); }, 3},
        {"the shared plan leaves: the five that name it count again",
         [&] { t.world.scenarioDatabase->DeleteObject(shared); }, 5},
        {"the task every unit reads leaves", [&] { t.world.scenarioDatabase->DeleteObject(task); }, 7},
        {"the headquarters over them leaves", [&] { t.world.scenarioDatabase->DeleteObject(t.head); }, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.step);
        const std::int32_t before = t.Kept();
        step.make();
        const std::int32_t after = t.Kept();
        EXPECT_EQ(after, t.Afresh());
        if (step.unitLinks >= 0) {
            EXPECT_EQ(t.LinksRecomputed(), step.unitLinks);
        }
        if (step.unitLinks != 0) {
            EXPECT_NE(after, before);
        }
    }
}

// A base whose depot holds many requests reads a long list of objects: a
// request removed, added or gone from the middle of it keeps the watches
// of those before and after it, which still follow their requests, as
// every request replaced at once does.
TEST(GameStateChecksumCacheChangesTest, ABasesLongListOfRequestsFollowsThoseThatStand)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&, std::vector<ScenResupplyRequest*>&)> make;
    };
    const auto add = [](ChecksumCacheWorld& t) {
        auto* request = t.world.Add<ScenResupplyRequest>();
        request->SetRequestingUnit(t.unit);
        // Each one told apart from the next by its load.
        request->GetLoad().SetAmmo(10 + t.base->GetDepot().GetRequests().GetSize());
        t.base->GetDepot().AddRequest(request);
        return request;
    };
    const Case cases[] = {
        {"a request in the middle taken off the depot",
         [](auto& t, auto& requests) {
             t.base->GetDepot().RemoveRequest(requests[10]);
             requests.erase(requests.begin() + 10);
         }},
        {"a request added", [&](auto& t, auto& requests) { requests.push_back(add(t)); }},
        {"a request in the middle leaves the database, still listed",
         [](auto& t, auto& requests) {
             t.world.scenarioDatabase->DeleteObject(requests[7]);
             requests.erase(requests.begin() + 7);
         }},
        {"a request in the middle taken off and another added",
         [&](auto& t, auto& requests) {
             t.base->GetDepot().RemoveRequest(requests[3]);
             requests.erase(requests.begin() + 3);
             requests.push_back(add(t));
         }},
        {"every request but the first and last replaced",
         [&](auto& t, auto& requests) {
             const ScenResupplyRequest* last = requests.back();
             for (std::size_t i = 1; i + 1 < requests.size(); ++i)
                 t.base->GetDepot().RemoveRequest(requests[i]);
             t.base->GetDepot().RemoveRequest(last);
             std::vector<ScenResupplyRequest*> kept{requests.front()};
             for (std::int32_t i = 0; i < 20; ++i)
                 kept.push_back(add(t));
             requests = kept;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld t;
        std::vector<ScenResupplyRequest*> requests;
        for (std::int32_t i = 0; i < 24; ++i)
            requests.push_back(add(t));
        const std::int32_t before = t.Kept();
        ASSERT_EQ(before, t.Afresh());
        c.make(t, requests);
        const std::int32_t after = t.Kept();
        EXPECT_EQ(after, t.Afresh());
        EXPECT_NE(after, before);
        // Those before, after and in place of the change are still followed.
        for (ScenResupplyRequest* request : {requests.front(), requests[requests.size() / 2], requests.back()}) {
            const std::int32_t standing = t.Kept();
            request->SetState(request->GetState() + 3);
            const std::int32_t moved = t.Kept();
            EXPECT_EQ(moved, t.Afresh());
            EXPECT_NE(moved, standing);
        }
    }
}

// A task's link terms beside its force's, route's and neighbours' are kept
// while nothing they read moves; those are read afresh. Each change here
// leaves the task alone, after the state it starts from was kept.
TEST(GameStateChecksumCacheChangesTest, ATasksKeptLinkTermsFollowWhatTheyRead)
{
    const std::vector<LinkChange> cases = {
        {"the task's event leaves the database",
         [](auto& t) { t.task->SetTaskEvent(t.world.template Add<ScenReceiveOrdersEvent>()); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.task->GetTaskEvent()); }},
        {"the task's mission plan leaves the database",
         [](auto& t) { t.task->SetMissionPlan(t.world.template Add<ScenMissionPlan>()); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.task->GetMissionPlan()); }},
        {"the task's assigner leaves the database", [](auto& t) { t.task->SetAssigner(t.head); },
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.head); }},
        {"the task's force group takes another force", [](auto&) {},
         [](auto& t) { t.task->GetForceGroup()->SetRootForce(t.head); }},
        {"a first following task put in the task's list in place",
         [](auto& t) { t.world.template Add<ScenTask>()->SetType(TaskType::kDefend); },
         [](auto& t) {
             for (CPodObjectIterator<ScenTask> it(t.world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
                 if (it.Current() != t.task)
                     t.task->GetFollowingTasks().push_back(CPodIDPtr<ScenTask>(it.Current()));
         }},
    };
    ExpectEachLinkChangeFollowed(cases, [](ChecksumCacheWorld& t) { return t.task->GetModificationCount(); });
}

TEST_F(GameStateChecksumCacheTest, OnlyWhatChangedIsWorkedOutAgain)
{
    Kept();
    EXPECT_EQ(Recomputed(), 4) << "first: every unit and task";
    EXPECT_EQ(LinksRecomputed(), 3) << "first: every unit";
    EXPECT_EQ(TaskLinksRecomputed(), 1) << "first: the task";
    EXPECT_EQ(FullWalks(), 1);
    Kept();
    EXPECT_EQ(Recomputed(), 0) << "nothing changed";
    EXPECT_EQ(LinksRecomputed(), 0) << "nothing changed, the base's depot included";
    EXPECT_EQ(TaskLinksRecomputed(), 0);
    unit->SetPersonnel(120);
    task->SetPriority(CPodFloat(3));
    EXPECT_EQ(Kept(), Afresh());
    EXPECT_EQ(Recomputed(), 2);
    EXPECT_EQ(LinksRecomputed(), 0) << "the unit's figures changed, not its links; the base it draws from counts "
                                      "only whether it is a base";
    EXPECT_EQ(TaskLinksRecomputed(), 1) << "the changed task";
    // A new object of another class leaves the units and tasks alone.
    world.Add<ScenForceGroup>();
    Kept();
    EXPECT_EQ(Recomputed(), 0);
    EXPECT_EQ(FullWalks(), 1) << "every step followed from the notes";
}

// What one change works out again: the object changed and the terms that
// read what changed, nothing else.
TEST(GameStateChecksumCacheWorkTest, AChangeWorksOutItselfAndWhatReadsItAlone)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&)> make;
        std::int32_t own;
        std::int32_t unitLinks;
        std::int32_t taskLinks;
    };
    const Case cases[] = {
        {"the task's force moves: the unit's own terms, and the task through its force",
         [](auto& t) { t.unit->SetLocation(Point(1100, 2000)); }, 1, 0, 1},
        {"a route point moved in place: the task alone, its own terms kept",
         [](auto& t) { t.task->GetRoute().GetRoute().GetPoints()[1] = Point(1111, 2222); }, 0, 0, 1},
        {"a request of the base's depot changes state: the base alone",
         [](auto& t) { t.request->SetState(1); }, 0, 1, 0},
        {"a supply run's column changed in place: the base alone",
         [](auto& t) { t.run->GetColumn().SetPersonnel(5); }, 0, 1, 0},
        {"the headquarters moves: its own terms alone (its unit names it, no more)",
         [](auto& t) { t.head->SetLocation(Point(10, 10)); }, 1, 0, 0},
        {"the task's force changes a figure where it stands: the unit's own terms alone, the task reads only its "
         "place",
         [](auto& t) { t.unit->SetPersonnel(120); }, 1, 0, 0},
        // A unit's link terms read members of its own: a change of any of
        // them works them out again.
        {"the unit takes another superior: its own and link terms",
         [](auto& t) { t.unit->SetSuperior(t.base); }, 1, 1, 0},
        {"the unit takes up the task: its own and link terms",
         [](auto& t) { t.unit->SetTask(t.task); }, 1, 1, 0},
        {"the unit gets an operation plan: its own and link terms",
         [](auto& t) { t.unit->SetOpPlan(t.world.template Add<ScenOpPlan>()); }, 1, 1, 0},
        {"the unit gets a current event: its own and link terms",
         [](auto& t) { t.unit->SetCurrentEvent(t.world.template Add<ScenReceiveOrdersEvent>()); }, 1, 1, 0},
        {"the unit rests (its reaction status): its own and link terms",
         [](auto& t) { t.unit->SetReactionStatus(kScenReactionResting); }, 1, 1, 0},
        {"the base's stock changes: the base's own and link terms (its depot)",
         [](auto& t) { t.base->GetDepot().GetStock().SetAmmo(77); t.base->MarkModified(); }, 1, 1, 0},
        {"a drawing unit becomes a base where it stands: it and the base that counts it",
         [](auto& t) { t.unit->SetEstab(t.world.builder.GetSupplyBase()); }, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld t;
        t.GiveTheBaseARequestAndARun();
        const std::int32_t before = t.Kept();
        t.Kept();
        ASSERT_EQ(t.Recomputed() + t.LinksRecomputed() + t.TaskLinksRecomputed(), 0);
        c.make(t);
        const std::int32_t after = t.Kept();
        EXPECT_EQ(t.Recomputed(), c.own);
        EXPECT_EQ(t.LinksRecomputed(), c.unitLinks);
        EXPECT_EQ(t.TaskLinksRecomputed(), c.taskLinks);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, t.Afresh());
        EXPECT_EQ(t.FullWalks(), 1);
    }
}

// A base's depot lies in the base, but its requests and supply runs are
// objects of their own: each change here leaves the base alone.
TEST(GameStateChecksumCacheChangesTest, ABasesKeptTermsFollowItsDepotsRequestsAndRuns)
{
    const auto prepare = [](ChecksumCacheWorld& t) {
        t.GiveTheBaseARequestAndARun();
        t.heldDepot = &t.base->GetDepot();
    };
    const std::vector<LinkChange> cases = {
        {"a request's state", prepare, [](auto& t) { t.request->SetState(4); }},
        {"a request's load changed in place", prepare, [](auto& t) { t.request->GetLoad().SetAmmo(300); }},
        {"a request's unit leaves the database", prepare,
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.request->GetRequestingUnit()); }},
        {"the request leaves the database, still listed", prepare,
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.request); }},
        {"a run's time", prepare, [](auto& t) { t.run->SetTime(FPDateTime::FromMinutes(600)); }},
        {"a run's load changed in place", prepare, [](auto& t) { t.run->GetLoad().SetFuel(40); }},
        {"a run's column changed in place", prepare, [](auto& t) { t.run->GetColumn().SetBasics(9); }},
        // Changes through the depot held from before the last checksum.
        {"a request added through the held depot", prepare,
         [](auto& t) { t.heldDepot->AddRequest(t.world.template Add<ScenResupplyRequest>()); }},
        {"a drawing unit removed through the held depot", prepare,
         [](auto& t) { t.heldDepot->RemoveDrawingUnit(t.unit); }},
        {"a run removed through the held depot", prepare, [](auto& t) { t.heldDepot->RemoveSupplyRun(t.run); }},
        {"the stock changed in place through the held depot", prepare,
         [](auto& t) { t.heldDepot->GetStock().SetFuel(1234); }},
        {"the last threat report through the held depot", prepare,
         [](auto& t) { t.heldDepot->SetLastThreatReportTime(FPDateTime::FromMinutes(700)); }},
    };
    ExpectEachLinkChangeFollowed(cases, [](ChecksumCacheWorld& t) { return t.base->GetModificationCount(); });
}

// Objects that come and go between two checksums, whether or not the
// database then holds another where one stood.
TEST(GameStateChecksumCacheChangesTest, ObjectsAddedAndDeletedBetweenTwoChecksumsCountAsTheyStand)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&)> make;
        bool moves;
    };
    const Case cases[] = {
        {"a unit added and deleted",
         [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.world.AddUnit(t.world.builder.GetTankCompany(), 60));
         },
         false},
        {"a task added and deleted",
         [](auto& t) { t.world.scenarioDatabase->DeleteObject(t.world.template Add<ScenTask>()); }, false},
        {"a unit deleted and another added",
         [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.head);
             t.world.AddUnit(t.world.builder.GetHeadquarters(), 50);
         },
         true},
        {"a task deleted and another added with the unit as its force",
         [](auto& t) {
             t.world.scenarioDatabase->DeleteObject(t.task);
             auto* group = t.world.template Add<ScenForceGroup>();
             group->SetRootForce(t.unit);
             t.world.template Add<ScenTask>()->SetForceGroup(group);
         },
         true},
        {"a request added to the depot and deleted",
         [](auto& t) {
             auto* request = t.world.template Add<ScenResupplyRequest>();
             t.base->GetDepot().AddRequest(request);
             t.world.scenarioDatabase->DeleteObject(request);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld t;
        const std::int32_t before = t.Kept();
        c.make(t);
        const std::int32_t after = t.Kept();
        EXPECT_EQ(after, t.Afresh());
        EXPECT_EQ(after != before, c.moves);
        EXPECT_EQ(t.FullWalks(), 1) << "followed from the notes";
        // And the next change after is followed too.
        t.unit->SetPersonnel(77);
        EXPECT_EQ(t.Kept(), t.Afresh());
    }
}

// The sides' air support is kept between checksums and follows each side's
// changes, those made in place through the lists it hands out included, and
// sides that come and go; no unit or task is worked out again for them.
TEST(GameStateChecksumCacheChangesTest, TheSidesKeptAirSupportFollowsEachSide)
{
    struct Case
    {
        const char* change;
        std::function<void(ChecksumCacheWorld&, ScenSide&)> make;
    };
    const Case cases[] = {
        {"a waiting sortie added in place",
         [](auto&, ScenSide& side) { side.GetAirSorties().push_back(FPDateTime::FromMinutes(600)); }},
        {"a lapsed sortie's time changed in place",
         [](auto&, ScenSide& side) { side.GetAirSorties2().front() = FPDateTime::FromMinutes(530); }},
        {"a day's used counter changed in place",
         [](auto&, ScenSide& side) { side.GetAirAvailability()[0].types[0].used[2] = 3; }},
        {"the first waiting sortie changed through the side's iterator",
         [](auto&, ScenSide& side) { *side.GetAirSortieIterator() = FPDateTime::FromMinutes(505); }},
        {"a side with sorties comes in",
         [](auto& t, ScenSide&) {
             t.world.template Add<ScenSide>()->GetAirSorties().push_back(FPDateTime::FromMinutes(700));
         }},
        {"the side leaves", [](auto& t, ScenSide& side) { t.world.scenarioDatabase->DeleteObject(&side); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChecksumCacheWorld t;
        auto* side = t.world.Add<ScenSide>();
        ScenAirAvailability day;
        day.types[0].counts[3] = 4;
        side->GetAirAvailability().push_back(day);
        side->GetAirSorties().push_back(FPDateTime::FromMinutes(500));
        side->GetAirSorties2().push_back(FPDateTime::FromMinutes(520));
        const std::int32_t before = t.Kept();
        ASSERT_EQ(before, t.Afresh());
        c.make(t, *side);
        const std::int32_t after = t.Kept();
        EXPECT_EQ(after, t.Afresh());
        EXPECT_NE(after, before) << "the change counts in the checksum";
        EXPECT_EQ(t.Recomputed(), 0) << "no unit or task read the side";
        EXPECT_EQ(t.FullWalks(), 1) << "followed from the notes";
    }
}

// Each side's air support is kept apart: a change of one side works that
// side out again and leaves the others' as they were kept.
TEST_F(GameStateChecksumCacheTest, EachSidesAirSupportIsKeptApart)
{
    ScenSide* sides[] = {world.Add<ScenSide>(), world.Add<ScenSide>(), world.Add<ScenSide>()};
    for (ScenSide* side : sides)
        side->GetAirSorties().push_back(FPDateTime::FromMinutes(500));
    ASSERT_EQ(Kept(), Afresh());
    struct Case
    {
        const char* change;
        std::vector<std::size_t> changed;
    };
    const Case cases[] = {
        {"the first side", {0}},
        {"the last side", {2}},
        {"the middle one", {1}},
        {"two sides at once", {0, 2}},
        {"every side", {0, 1, 2}},
    };
    std::int32_t minutes = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::int32_t before = Kept();
        for (const std::size_t side : c.changed)
            sides[side]->GetAirSorties().push_back(FPDateTime::FromMinutes(minutes += 7));
        const std::int32_t after = Kept();
        EXPECT_EQ(after, Afresh());
        EXPECT_NE(after, before);
    }
    world.scenarioDatabase->DeleteObject(sides[1]);
    EXPECT_EQ(Kept(), Afresh()) << "a side that leaves";
    sides[2]->GetAirSorties2().push_back(FPDateTime::FromMinutes(900));
    EXPECT_EQ(Kept(), Afresh()) << "a side changed after another left";
    EXPECT_EQ(FullWalks(), 1);
}

// Objects no kept term reads come, change and go without any term being
// worked out again, while one a term reads still moves it when it leaves.
TEST_F(GameStateChecksumCacheTest, ObjectsNoTermReadsCostNoWork)
{
    auto* unread = world.Add<ScenReceiveOrdersEvent>();
    auto* read = world.Add<ScenReceiveOrdersEvent>();
    task->SetTaskEvent(read);
    const std::int32_t before = Kept();
    ASSERT_EQ(before, Afresh());
    unread->MarkModified();
    read->MarkModified();
    EXPECT_EQ(Kept(), before);
    EXPECT_EQ(Recomputed() + LinksRecomputed() + TaskLinksRecomputed(), 0)
        << "an event's change is read by no term, even one whose identity a term reads";
    world.scenarioDatabase->DeleteObject(unread);
    EXPECT_EQ(Kept(), before);
    EXPECT_EQ(TaskLinksRecomputed(), 0);
    world.scenarioDatabase->DeleteObject(read);
    const std::int32_t after = Kept();
    EXPECT_EQ(after, Afresh());
    EXPECT_NE(after, before);
    EXPECT_EQ(TaskLinksRecomputed(), 1) << "the task that named the event that left";
    EXPECT_EQ(FullWalks(), 1);
}

// Where a kept term and its readers lie is found from the object itself. An
// object that leaves gives up that place, and those that come in after it
// (at once, or some at the same address) each get one of their own: a term
// that read the one that left is never taken to read another.
TEST_F(GameStateChecksumCacheTest, PlacesGivenUpByObjectsThatLeftServeThoseThatComeIn)
{
    unit->SetTask(task);
    auto* gone = world.Add<ScenReceiveOrdersEvent>();
    auto* goneTaskEvent = world.Add<ScenReceiveOrdersEvent>();
    unit->SetCurrentEvent(gone);
    task->SetTaskEvent(goneTaskEvent);
    ASSERT_EQ(Kept(), Afresh());
    // Both leave, their readers left alone: each reader keeps a place empty.
    world.scenarioDatabase->DeleteObject(gone);
    world.scenarioDatabase->DeleteObject(goneTaskEvent);
    ASSERT_EQ(Kept(), Afresh());

    // Objects come in and are read at once, each read as its content.
    auto* nextTask = world.Add<ScenTask>();
    auto* nextGroup = world.Add<ScenForceGroup>();
    auto* nextPlan = world.Add<ScenMissionPlan>();
    auto* nextEvent = world.Add<ScenReceiveOrdersEvent>();
    nextGroup->SetRootForce(unit);
    nextTask->SetForceGroup(nextGroup);
    nextTask->SetMissionPlan(nextPlan);
    unit->SetTask(nextTask);
    unit->SetCurrentEvent(nextEvent);
    ASSERT_EQ(Kept(), Afresh());

    // Each change reaches the terms that read it, and only through its own place.
    struct Case
    {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"the new force group takes another force", [&] { nextGroup->SetRootForce(head); }},
        {"the new plan gets a resting mission", [&] {
             auto* rest = world.Add<ScenTask>();
             rest->SetType(TaskType::kRest);
             nextPlan->SetMissionTask(rest);
         }},
        {"the new task changes type", [&] { nextTask->SetType(TaskType::kDefend); }},
        {"the new event leaves", [&] { world.scenarioDatabase->DeleteObject(nextEvent); }},
        {"the old task leaves", [&] { world.scenarioDatabase->DeleteObject(task); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::int32_t before = Kept();
        c.make();
        const std::int32_t after = Kept();
        EXPECT_EQ(after, Afresh());
        EXPECT_NE(after, before);
    }
    EXPECT_EQ(FullWalks(), 1) << "every step followed from the notes";
}

// Objects keep the place a cache gave them after it forgot them, was used on
// another database or another cache took the notes: none of it is taken for
// what the cache keeps now.
TEST(GameStateChecksumCacheSlotsTest, PlacesLeftOnObjectsByAnEarlierUseAreNotTrusted)
{
    struct Case
    {
        const char* use;
        // Done between two kept checksums of the database, after a change.
        std::function<void(ChecksumCacheWorld&, GameStateChecksumCache&)> between;
        std::int64_t fullWalks;
    };
    const Case cases[] = {
        {"the database's own cache cleared",
         [](auto& t, GameStateChecksumCache&) { t.world.scenarioDatabase->GetChecksumCache().Clear(); }, 2},
        {"another cache took the notes of the same database",
         [](auto& t, GameStateChecksumCache& other) {
             EXPECT_EQ(other.Compute(*t.world.scenarioDatabase), t.Afresh());
         },
         2},
        {"the cache used on another database",
         [](auto& t, GameStateChecksumCache&) {
             ChecksumCacheWorld elsewhere;
             elsewhere.unit->SetPersonnel(31);
             GameStateChecksumCache& cache = t.world.scenarioDatabase->GetChecksumCache();
             EXPECT_EQ(cache.Compute(*elsewhere.world.scenarioDatabase), elsewhere.Afresh());
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        ChecksumCacheWorld t;
        GameStateChecksumCache other;
        t.unit->SetTask(t.task);
        ASSERT_EQ(t.Kept(), t.Afresh());
        t.unit->SetPersonnel(220);
        c.between(t, other);
        EXPECT_EQ(t.Kept(), t.Afresh());
        const std::int64_t walks = t.FullWalks();
        EXPECT_EQ(walks, c.fullWalks) << "the first walk, and one afresh after the earlier use";
        // From there on the notes are followed again: a change read only
        // through a link, then one of the unit itself.
        t.task->SetType(TaskType::kAttack);
        EXPECT_EQ(t.Kept(), t.Afresh());
        t.unit->SetLocation(Point(1700, 2100));
        EXPECT_EQ(t.Kept(), t.Afresh());
        t.world.scenarioDatabase->DeleteObject(t.task);
        EXPECT_EQ(t.Kept(), t.Afresh());
        EXPECT_EQ(t.FullWalks(), walks);
    }
}

// A unit and a task that came in after the first walk are followed like the
// others: their leaving takes their terms out again.
TEST_F(GameStateChecksumCacheTest, ObjectsThatCameInLaterAreFollowedToTheirLeaving)
{
    const std::int32_t before = Kept();
    ScenRealForce* joined = world.AddUnit(world.builder.GetTankCompany(), 60);
    auto* joinedTask = world.Add<ScenTask>();
    joinedTask->SetType(TaskType::kDefend);
    const std::int32_t with = Kept();
    ASSERT_EQ(with, Afresh());
    ASSERT_NE(with, before);
    world.scenarioDatabase->DeleteObject(joined);
    world.scenarioDatabase->DeleteObject(joinedTask);
    EXPECT_EQ(Kept(), before);
    EXPECT_EQ(FullWalks(), 1);
}

// A change the database's notes cannot follow makes the next checksum walk
// every unit and task afresh.
TEST_F(GameStateChecksumCacheTest, AChangeTheNotesCannotFollowWalksEverythingAgain)
{
    const std::int32_t before = Kept();
    head->SetObjectID(9000);
    EXPECT_EQ(Kept(), Afresh());
    EXPECT_NE(Kept(), before);
    EXPECT_EQ(FullWalks(), 2);
    EXPECT_EQ(Recomputed(), 0) << "and from there follows the notes again";
}

// A file written and read back, into a new database and into the same one
// after it held other objects under the same IDs: the kept checksum is the
// afresh one and the one the written state had.
TEST_F(GameStateChecksumCacheTest, AStateReadFromItsFileChecksumsAsItWasWritten)
{
    const std::int32_t written = Kept();
    ASSERT_TRUE(world.scenarioDatabase->Create(world.path, ScenVersions::kScenVersionCurrent, 256));
    EXPECT_EQ(Kept(), written);

    // The same database object, changed and then reopened on the file.
    unit->SetPersonnel(10);
    task->SetStatus(task->GetStatus() + 3);
    ASSERT_NE(Kept(), written);
    ASSERT_TRUE(world.scenarioDatabase->Close());
    ASSERT_TRUE(world.scenarioDatabase->Open(world.path, CPodDatabase::kModeReadWrite));
    EXPECT_EQ(Kept(), Afresh());
    EXPECT_EQ(Kept(), written);

    world.Reopen();
    EXPECT_EQ(Kept(), written);
    EXPECT_EQ(Kept(), Afresh());
}

} // namespace
