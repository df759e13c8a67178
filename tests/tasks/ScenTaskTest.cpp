// A task's defaults, setters and copies, and its stored form: the current
// data version, every older version the layout gates, the repairs applied to
// older files, and damaged files.

#include "scenario/ScenTestSupport.h"

#include "intel/TaskRouteTestSupport.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "map/MapTestSupport.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCrossingPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using ScenVersions::kScenVersionCurrent;
using Point = ScenTask::Point;

// Writes the raw fixed-point number, so two values give the same text exactly when they are equal,
// with no decimal rounding in between.
std::string Text(CPodFloat value)
{
    return std::to_string(value.GetRaw());
}
std::string Text(FPDateTime value)
{
    return std::to_string(value.GetMinutes());
}
std::string Text(FPDuration value)
{
    return std::to_string(value.GetMinutes());
}
std::string Text(Point value)
{
    return std::to_string(value.x) + "," + std::to_string(value.y);
}
// Lists the references by class and object ID in their stored order. IDs can be compared across a
// save and a reload, where addresses cannot. An empty list gives an empty text, the same as a new
// task's.
template <class T>
std::string Text(const CPodVector<CPodIDPtr<T>>& references)
{
    std::string text;
    for (const CPodIDPtr<T>& reference : references)
        text += std::to_string(reference.GetClassID()) + ":" + std::to_string(reference.GetObjectID()) + " ";
    return text;
}

// These defaults matter beyond new orders: the storage test below expects an older file to load
// them for each field that its version does not hold, so changing one also changes how old files
// read.
TEST(ScenTaskTest, ANewTaskHasTheDefaultsOfAnUnplannedOrder)
{
    const ScenTask task;
    EXPECT_EQ(task.GetStatus(), TaskStatus::kFuture);
    EXPECT_EQ(task.GetType(), TaskType::kBlank);
    EXPECT_EQ(task.GetPlanTaskType(), PlanTaskType::kUnspecified);
    EXPECT_EQ(task.GetAuthoredType(), TaskType::kBlank);
    EXPECT_EQ(task.GetTaskClass(), 7);
    for (FPDateTime time : {task.GetStartTime(), task.GetEndTime(), task.GetHHour(), task.GetStartAtTime(),
                            task.GetActivationTime(), task.GetTimestamp()})
        EXPECT_EQ(time, FPZeroDateTime);
    EXPECT_EQ(task.GetPriority(), CPodFloat(1));
    EXPECT_EQ(task.GetAggro(), CPodFloat(0.5));
    EXPECT_EQ(task.GetLosses(), CPodFloat(0.5));
    for (CPodFloat level : {task.GetAmmoLevel(), task.GetBasicsLevel(), task.GetFuelLevel(), task.GetTimingFactor()})
        EXPECT_EQ(level, CPodFloat(1));
    EXPECT_EQ(task.GetOptionDistance(), 99999);
    EXPECT_EQ(task.GetRestLevel(), TaskRestLevel::kNormalRest);
    EXPECT_EQ(task.GetSupportDuration(), FPDuration::FromMinutes(0));
    EXPECT_EQ(task.GetSupportDuration2(), FPDuration::FromMinutes(5));
    EXPECT_EQ(task.GetMoveRate(), TaskMoveRate::kNormal);
    EXPECT_EQ(task.GetRouteType(), RouteType::kUnspecified);
    EXPECT_EQ(task.GetROF(), RateOfFire::kNormal);
    EXPECT_EQ(task.GetFormationType(), 11);
    EXPECT_EQ(task.GetAuxiliaryPoint(), FPNullPoint);
    EXPECT_TRUE(task.GetFacingAuto());
    EXPECT_FALSE(task.IsFacingSetByHand());
    EXPECT_TRUE(task.GetFormationFlag());
    // These options start switched on, unlike the three checked next. A file from before the
    // option flags therefore loads with them on.
    EXPECT_TRUE(task.GetAttackFlag() && task.GetBypassFlag() && task.GetStragglersFlag() && task.GetOffsetFlag() &&
                task.GetRetakePositionFlag() && task.GetAvoidFriendliesFlag());
    EXPECT_FALSE(task.GetAmbushFlag() || task.GetDefendInPlaceFlag() || task.GetSeizeBridgesFlag());
    // The route has to point back at the very task that holds it, even before it has any points.
    EXPECT_EQ(task.GetRoute().GetOwner(), &task);
    EXPECT_FALSE(task.GetRoute().HasRoute());
}

TEST(ScenTaskTest, SettersMarkTheTaskModified)
{
    ScenTask task;
    // Each value differs from the new task's default, so the test says nothing about setting a
    // value that is already there. The target test below covers that case for SetTarget.
    const std::function<void(ScenTask&)> setters[] = {
        [](ScenTask& t) { t.SetStatus(TaskStatus::kCurrent); },
        [](ScenTask& t) { t.SetEnd(FPDateTime(10)); },
        [](ScenTask& t) { t.SetRouteType(RouteType::kCovered); },
        [](ScenTask& t) { t.SetAmbushFlag(true); },
        [](ScenTask& t) { t.SetAggro(CPodFloat(0.9)); },
        [](ScenTask& t) { t.SetWaypoints(CPodVector<Point>{Point(1, 2)}); },
    };
    for (const auto& set : setters) {
        // Read anew on each pass, since all setters work on one task and its count keeps rising.
        const std::int32_t before = task.GetModificationCount();
        set(task);
        // Exactly one step per call, also for the setter that replaces a whole list of waypoints.
        EXPECT_EQ(task.GetModificationCount(), before + 1);
    }
}

TEST(ScenTaskTest, AnotherTargetMarksTheTaskTheSameOneDoesNot)
{
    ScenTestScenario fixture;
    auto* task = new ScenTask();
    auto* target = new ScenTask();
    fixture.database->AddObject(task);
    fixture.database->AddObject(target);
    task->SetTarget(target);
    // Taken after the first SetTarget, so the step made by that real change is not part of the
    // comparison.
    const std::int32_t before = task->GetModificationCount();
    task->SetTarget(target);
    EXPECT_EQ(task->GetModificationCount(), before);
    EXPECT_EQ(task->GetTarget(), target);
    task->SetTarget(nullptr);
    // Clearing the target is a change like any other. The repeated call added nothing, so the
    // count stands just one above `before`.
    EXPECT_EQ(task->GetModificationCount(), before + 1);
}

TEST(ScenTaskTest, TheForceIsTheHeadOfTheTasksGroup)
{
    ScenTestScenario fixture;
    auto* force = new ScenRealForce();
    fixture.database->AddObject(force);
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    // Without a group there is nowhere to put the force.
    task->SetForce(force);
    // The force is kept in the group and not in the task, so a SetForce without a group is dropped
    // silently. Callers must give the task its group first.
    EXPECT_EQ(task->GetForce(), nullptr);

    auto* group = new ScenForceGroup();
    fixture.database->AddObject(group);
    task->SetForceGroup(group);
    task->SetForce(force);
    EXPECT_EQ(task->GetForce(), force);
    EXPECT_EQ(group->GetHead(), force);
    task->SetForce(nullptr);
    EXPECT_EQ(task->GetForce(), nullptr);
    // Setting no force takes the head out of the group itself, so others who hold that group see
    // it empty too.
    EXPECT_TRUE(group->IsEmpty());
}

TEST(ScenTaskTest, FacingSetWhileAutomaticIsMarkedAsSetByHand)
{
    ScenTask task;
    // A new task has automatic facing, so turning it now leaves the mark that it was set by hand.
    task.SetFacing(CPodFloat(1.5));
    EXPECT_TRUE(task.IsFacingSetByHand());
    // Switching automatic facing on clears the mark again.
    task.SetFacingAuto(true);
    EXPECT_FALSE(task.IsFacingSetByHand());
    task.SetFacingAuto(false);
    // With automatic facing already off, a new facing is an ordinary change and leaves no mark.
    task.SetFacing(CPodFloat(0.5));
    EXPECT_FALSE(task.IsFacingSetByHand());
}

TEST(ScenTaskTest, RadiusIsAQuarterOfFrontageAndDepth)
{
    ScenTask task;
    task.SetFrontage(1000);
    task.SetDepth(403);
    // The sum is divided by four in whole numbers: (1000 + 403) / 4 = 350.75, cut down to 350.
    EXPECT_EQ(task.GetRadius(), 350);
}

TEST(ScenTaskTest, CopiedThresholdsAndOptions)
{
    ScenTask source;
    source.SetType(TaskType::kAttack);
    source.SetAggro(CPodFloat(0.9));
    source.SetLosses(CPodFloat(0.3));
    source.SetFuelLevel(CPodFloat(0.25));
    source.SetMoveRate(TaskMoveRate::kMax);
    source.SetROF(RateOfFire::kRapid);
    source.SetAmbushFlag(true);
    source.SetRetakePositionFlag(false);
    source.SetOptionDistance(1200);
    source.SetRestLevel(TaskRestLevel::kNoRest);
    // Set only to show that it stays behind: the copy must keep its own unspecified route type.
    source.SetRouteType(RouteType::kSafest);

    ScenTask copy;
    // Copying the thresholds brings the options along as well. The retake flag arrives as the
    // source's false although true is passed here, because the copy is not a Defend task.
    copy.CopyThresholdsFrom(source, true);
    EXPECT_EQ(copy.GetAggro(), CPodFloat(0.9));
    EXPECT_EQ(copy.GetLosses(), CPodFloat(0.3));
    EXPECT_EQ(copy.GetFuelLevel(), CPodFloat(0.25));
    EXPECT_EQ(copy.GetMoveRate(), TaskMoveRate::kMax);
    EXPECT_EQ(copy.GetROF(), RateOfFire::kRapid);
    EXPECT_TRUE(copy.GetAmbushFlag());
    EXPECT_FALSE(copy.GetRetakePositionFlag());
    EXPECT_EQ(copy.GetOptionDistance(), 1200);
    EXPECT_EQ(copy.GetRestLevel(), TaskRestLevel::kNoRest);
    // Not a threshold nor an option.
    EXPECT_EQ(copy.GetRouteType(), RouteType::kUnspecified);

    // A Defend task takes the game option when copying from another type,
    // the source's flag when copying from a Defend task.
    struct Case
    {
        std::int32_t sourceType;
        bool sourceFlag;
        bool gameOption;
        bool expected;
    };
    // In each row the source's flag and the game option are opposites, so the expected value shows
    // which of the two was used: the option for the Attack sources, the flag for the Defend
    // sources.
    const Case cases[] = {{TaskType::kAttack, false, true, true},
                          {TaskType::kAttack, true, false, false},
                          {TaskType::kDefend, false, true, false},
                          {TaskType::kDefend, true, false, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.sourceType) + " " + std::to_string(row.gameOption));
        ScenTask from;
        from.SetType(row.sourceType);
        from.SetRetakePositionFlag(row.sourceFlag);
        ScenTask defend;
        // The type has to be set before the copy, since the rule for the retake flag depends on
        // the type of the task that receives it.
        defend.SetType(TaskType::kDefend);
        defend.CopyOptionsFrom(from, row.gameOption);
        EXPECT_EQ(defend.GetRetakePositionFlag(), row.expected);
    }
}

// One field of the stored form: the first data version that stores it, and
// its value as text. A version before it loads the value of a new task.
struct StoredField
{
    const char* name;
    // Compared with >=, so this is the first version that holds the field. Versions below it are
    // expected to give the new task's value.
    std::int32_t fromVersion;
    // Returning text lets one loop compare fields of quite different types.
    std::function<std::string(const ScenTask&)> read;
};

// Lists the fields whose loaded value is either the stored one or the default. Planner value,
// losses, committed revision and the facing mark are left out because older files convert or
// derive them; the storage test checks those by hand. References to single objects are compared by
// presence, as the reloaded objects are new ones.
std::vector<StoredField> StoredFields()
{
    using V = std::int32_t;
    // Zero lies below each version tested, so these fields must come back from all of them.
    const V always = 0;
    return {
        {"status", always, [](const ScenTask& t) { return std::to_string(t.GetStatus()); }},
        {"mission plan", always, [](const ScenTask& t) { return std::to_string(t.GetMissionPlan() != nullptr); }},
        {"start", always, [](const ScenTask& t) { return Text(t.GetStartTime()); }},
        {"end", always, [](const ScenTask& t) { return Text(t.GetEndTime()); }},
        {"hhour", always, [](const ScenTask& t) { return Text(t.GetHHour()); }},
        {"start at", ScenVersions::kScenVersionTaskStartAt, [](const ScenTask& t) { return Text(t.GetStartAtTime()); }},
        {"activation", ScenVersions::kScenVersionTaskActivation,
         [](const ScenTask& t) { return Text(t.GetActivationTime()); }},
        {"order timing", ScenVersions::kScenVersionTaskOrderTimingFlag,
         [](const ScenTask& t) { return std::to_string(t.GetOrderTimingFlag()); }},
        // One each: the older single links carry them too.
        {"preceding", always, [](const ScenTask& t) { return Text(t.GetPrecedingTasks()); }},
        {"following", always, [](const ScenTask& t) { return Text(t.GetFollowingTasks()); }},
        {"linked", ScenVersions::kScenVersionTaskLinkedTasks,
         [](const ScenTask& t) { return Text(t.GetLinkedTasks()); }},
        {"force group", always, [](const ScenTask& t) { return std::to_string(t.GetForceGroup() != nullptr); }},
        // Groups older than their stored tree load without a head.
        {"force", ScenVersions::kScenVersionForceGroupTree,
         [](const ScenTask& t) { return std::to_string(t.GetForce() != nullptr); }},
        {"revision time", always, [](const ScenTask& t) { return Text(t.GetTimestamp()); }},
        {"revision", always, [](const ScenTask& t) { return std::to_string(t.GetRevision()); }},
        {"type", always, [](const ScenTask& t) { return std::to_string(t.GetType()); }},
        {"plan role", always, [](const ScenTask& t) { return std::to_string(t.GetPlanTaskType()); }},
        {"authored type", always, [](const ScenTask& t) { return std::to_string(t.GetAuthoredType()); }},
        {"rebuild bridge", always, [](const ScenTask& t) { return std::to_string(t.GetRebuildBridge()); }},
        {"waypoints", always,
         [](const ScenTask& t) {
             // Points are joined in list order, so a reload that kept the points but changed their
             // order would fail too.
             std::string text;
             for (Point point : t.GetWaypoints())
                 text += Text(point) + " ";
             return text;
         }},
        {"auxiliary point", always, [](const ScenTask& t) { return Text(t.GetAuxiliaryPoint()); }},
        {"second point", always, [](const ScenTask& t) { return Text(t.GetSecondPoint()); }},
        {"third point", always, [](const ScenTask& t) { return Text(t.GetThirdPoint()); }},
        {"target", always, [](const ScenTask& t) { return std::to_string(t.GetTarget() != nullptr); }},
        {"route points", always, [](const ScenTask& t) { return std::to_string(t.GetRoute().GetRoute().GetPointCount()); }},
        {"route progress", always, [](const ScenTask& t) { return std::to_string(t.GetRoute().GetProgressIndex()); }},
        {"formation type", always, [](const ScenTask& t) { return std::to_string(t.GetFormationType()); }},
        {"frontage", always, [](const ScenTask& t) { return std::to_string(t.GetFrontage()); }},
        {"depth", always, [](const ScenTask& t) { return std::to_string(t.GetDepth()); }},
        {"facing", always, [](const ScenTask& t) { return Text(t.GetFacing()); }},
        {"facing auto", always, [](const ScenTask& t) { return std::to_string(t.GetFacingAuto()); }},
        {"full frontage", always, [](const ScenTask& t) { return std::to_string(t.GetFormationFlag()); }},
        {"aggro", always, [](const ScenTask& t) { return Text(t.GetAggro()); }},
        {"move rate", always, [](const ScenTask& t) { return std::to_string(t.GetMoveRate()); }},
        {"route type", always, [](const ScenTask& t) { return std::to_string(t.GetRouteType()); }},
        {"rate of fire", always, [](const ScenTask& t) { return std::to_string(t.GetROF()); }},
        {"doctrine level", ScenVersions::kScenVersionTaskDoctrineLevel,
         [](const ScenTask& t) { return Text(t.GetDoctrineLevel()); }},
        {"direct arty", always, [](const ScenTask& t) { return std::to_string(t.GetDirectArtySupportFlag()); }},
        {"seize bridges", ScenVersions::kScenVersionTaskSeizeBridges,
         [](const ScenTask& t) { return std::to_string(t.GetSeizeBridgesFlag()); }},
        {"task event", always, [](const ScenTask& t) { return std::to_string(t.GetTaskEvent() != nullptr); }},
        {"priority", always, [](const ScenTask& t) { return Text(t.GetPriority()); }},
        {"support request", always, [](const ScenTask& t) { return std::to_string(t.GetSupportRequestFlag()); }},
        {"support duration", always, [](const ScenTask& t) { return Text(t.GetSupportDuration()); }},
        {"execution", always, [](const ScenTask& t) { return std::to_string(t.GetExecutionFlag()); }},
        {"mission plans", always, [](const ScenTask& t) { return Text(t.GetMissionPlans()); }},
        {"task class", always, [](const ScenTask& t) { return std::to_string(t.GetTaskClass()); }},
        {"event started", always, [](const ScenTask& t) { return std::to_string(t.GetEventStartedFlag()); }},
        {"waypoint mark", ScenVersions::kScenVersionTaskWaypointMark,
         [](const ScenTask& t) { return std::to_string(t.GetWaypointMark()); }},
        {"attack", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetAttackFlag()); }},
        {"bypass", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetBypassFlag()); }},
        {"stragglers", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetStragglersFlag()); }},
        {"offset", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetOffsetFlag()); }},
        {"ambush", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetAmbushFlag()); }},
        {"retake position", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetRetakePositionFlag()); }},
        {"avoid friendlies", ScenVersions::kScenVersionTaskAvoidFriendlies,
         [](const ScenTask& t) { return std::to_string(t.GetAvoidFriendliesFlag()); }},
        {"reserved 1", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetReservedOptionFlag1()); }},
        {"reserved 2", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetReservedOptionFlag2()); }},
        {"option count", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetOptionCount()); }},
        {"option distance", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return std::to_string(t.GetOptionDistance()); }},
        {"option level", ScenVersions::kScenVersionTaskOptionFlags,
         [](const ScenTask& t) { return Text(t.GetOptionLevel()); }},
        {"defend in place", ScenVersions::kScenVersionTaskDefendInPlace,
         [](const ScenTask& t) { return std::to_string(t.GetDefendInPlaceFlag()); }},
        {"rest level", ScenVersions::kScenVersionTaskRestLevel,
         [](const ScenTask& t) { return std::to_string(t.GetRestLevel()); }},
        {"ammo", ScenVersions::kScenVersionTaskSupplyLevels, [](const ScenTask& t) { return Text(t.GetAmmoLevel()); }},
        {"basics", ScenVersions::kScenVersionTaskSupplyLevels,
         [](const ScenTask& t) { return Text(t.GetBasicsLevel()); }},
        {"fuel", ScenVersions::kScenVersionTaskSupplyLevels, [](const ScenTask& t) { return Text(t.GetFuelLevel()); }},
        {"crossing point", ScenVersions::kScenVersionTaskLinkLists,
         [](const ScenTask& t) { return std::to_string(t.GetCrossingPoint() != nullptr); }},
        {"bridge class", ScenVersions::kScenVersionTaskLinkLists,
         [](const ScenTask& t) { return std::to_string(t.GetBridgeClass()); }},
        {"timing factor", ScenVersions::kScenVersionTaskTimingFactor,
         [](const ScenTask& t) { return Text(t.GetTimingFactor()); }},
        {"attack plan", ScenVersions::kScenVersionTaskAttackPlanFlag,
         [](const ScenTask& t) { return std::to_string(t.GetAttackPlanFlag()); }},
        {"support duration 2", ScenVersions::kScenVersionTaskSupportDuration2,
         [](const ScenTask& t) { return Text(t.GetSupportDuration2()); }},
        {"main group task", ScenVersions::kScenVersionTaskMainGroupTaskFlag,
         [](const ScenTask& t) { return std::to_string(t.GetMainGroupTaskFlag()); }},
    };
}

// A scenario database with a task whose every stored field differs from a
// new task's, and the objects it refers to.
class ScenTaskStorageTest : public ::testing::Test
{
protected:
    // Putting the task in the database is what gives it the object ID by which it is found again
    // after a reload.
    ScenTask* AddTask()
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        return task;
    }

    // Order matters in a few places: the group comes before the force, and the crossing comes
    // after the type and the waypoints. A new stored field needs a value here that differs from
    // its default, or the storage test cannot tell a loaded value from a missing one.
    ScenTask* AddFilledTask()
    {
        auto* plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        auto* crossing = new ScenCrossingPoint();
        fixture.database->AddObject(crossing);
        ScenTask* before = AddTask();
        ScenTask* after = AddTask();
        ScenTask* linked = AddTask();
        TestTimedEvent* event = fixture.AddEvent(30);

        auto* force = new ScenRealForce();
        fixture.database->AddObject(force);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);

        ScenTask* task = AddTask();
        task->SetForceGroup(group);
        // Must follow SetForceGroup: a task without a group ignores the force.
        task->SetForce(force);
        task->SetStatus(TaskStatus::kCurrent);
        task->SetMissionPlan(plan);
        task->SetStart(FPDateTime(1000));
        task->SetEnd(FPDateTime(2000));
        task->SetHHour(FPDateTime(1100));
        task->SetStartAtTime(FPDateTime(1200));
        task->SetActivationTime(FPDateTime(1300));
        task->SetOrderTimingFlag(true);
        task->GetPrecedingTasks().push_back(CPodIDPtr<ScenTask>(before));
        task->GetFollowingTasks().push_back(CPodIDPtr<ScenTask>(after));
        task->GetLinkedTasks().push_back(CPodIDPtr<ScenTask>(linked));
        task->SetPlannerValue(3);
        task->SetTimestamp(FPDateTime(1400));
        task->SetRevision(7);
        // Differs from revision 7 on purpose. Older files hold no committed revision and take the
        // revision instead, so 7 and 4 show which path was used.
        task->SetCommittedRevision(4);
        task->SetType(TaskType::kAttack);
        task->SetPlanTaskType(PlanTaskType::kFupReorg);
        // Another type than the task's own Attack, so that mixing up the two fields would be
        // noticed.
        task->SetAuthoredType(TaskType::kDefend);
        task->SetRebuildBridge(true);
        task->SetWaypoints(CPodVector<Point>{Point(100, 200), Point(300, 400)});
        task->SetAuxiliaryPoint(Point(5, 6));
        task->SetSecondPoint(Point(7, 8));
        task->SetThirdPoint(Point(9, 10));
        task->SetTarget(linked);
        FPRouteOutput& route = task->GetRoute().GetRoute();
        // The points go straight into the route's list, without any path finding, so the test
        // needs no map.
        route.GetPoints().assign({Point(50, 50), Point(150, 50), Point(250, 50)});
        // Index 1 lies inside the three points. An index beyond the route would make the load
        // fail.
        task->GetRoute().SetProgressIndex(1);
        task->SetFormationType(4);
        task->SetFrontage(900);
        task->SetDepth(700);
        // Facing turned, then made automatic again: not set by hand.
        task->SetFacing(CPodFloat(0.5));
        // The facing was turned while automatic, which marks it as set by hand. Switching
        // automatic on again removes the mark, so a mark found after loading an older file must
        // come from the load.
        task->SetFacingAuto(true);
        task->SetFormationFlag(false);
        task->SetAggro(CPodFloat(0.9));
        // Older files store losses on another scale, where 0.7 lies above the top band and loads
        // as 1.
        task->SetLosses(CPodFloat(0.7));
        task->SetMoveRate(TaskMoveRate::kMax);
        task->SetRouteType(RouteType::kAvoidance);
        task->SetROF(RateOfFire::kRapid);
        task->SetDoctrineLevel(CPodFloat(2));
        task->SetDirectArtySupportFlag(true);
        task->SetSeizeBridgesFlag(true);
        task->SetTaskEvent(event);
        task->SetPriority(CPodFloat(2.5));
        task->SetSupportRequestFlag(true);
        task->SetSupportDuration(FPDuration::FromMinutes(25));
        task->SetExecutionFlag(true);
        task->GetMissionPlans().push_back(CPodIDPtr<ScenMissionPlan>(plan));
        task->SetTaskClass(TaskClass::kPlayerTask);
        task->SetEventStartedFlag(true);
        task->SetWaypointMark(9);
        // The options that are on in a new task are switched off here, and the ambush flag, off by
        // default, is switched on, so that each differs from its default.
        task->SetAttackFlag(false);
        task->SetBypassFlag(false);
        task->SetStragglersFlag(false);
        task->SetOffsetFlag(false);
        task->SetAmbushFlag(true);
        task->SetRetakePositionFlag(false);
        task->SetAvoidFriendliesFlag(false);
        task->SetReservedOptionFlag1(true);
        task->SetReservedOptionFlag2(true);
        task->SetOptionCount(12);
        task->SetOptionDistance(4500);
        task->SetOptionLevel(CPodFloat(0.75));
        task->SetDefendInPlaceFlag(true);
        task->SetRestLevel(TaskRestLevel::kMaxRest);
        task->SetAmmoLevel(CPodFloat(0.4));
        task->SetBasicsLevel(CPodFloat(0.3));
        task->SetFuelLevel(CPodFloat(0.2));
        // Crossing and bridge class are set after the type and the waypoints, because changing
        // those can refresh the crossing and overwrite both values.
        task->SetCrossingPoint(crossing);
        task->SetBridgeClass(2);
        task->SetTimingFactor(CPodFloat(0.8));
        task->SetAttackPlanFlag(true);
        task->SetSupportDuration2(FPDuration::FromMinutes(40));
        task->SetMainGroupTaskFlag(true);
        return task;
    }

    // Writes the scenario at the given data version, reads it back and finds the task by its ID.
    // Returns null when the file cannot be written or reopened, or when no task has that ID. Treat
    // pointers from before the call as gone and note down IDs first.
    ScenTask* Reopen(std::int32_t version, std::int32_t objectID)
    {
        if (!fixture.WriteAndReopen(file.GetPath(), version))
            return nullptr;
        return dynamic_cast<ScenTask*>(fixture.database->GetObject(ScenTask::GetStaticClassID(), objectID));
    }

    // Declared before the fixture and so destroyed after it: the database is gone before the file
    // object is.
    ScenTestFile file;
    ScenTestScenario fixture;
};

TEST_F(ScenTaskStorageTest, EachDataVersionKeepsWhatItStoresAndLoadsTheRestAsANewTask)
{
    // Many of the versions are direct neighbours, such as 168 and 167, so that a field which
    // arrives between them is seen once stored and once missing. A new version gate needs both its
    // own number and the one before it here.
    const std::int32_t versions[] = {kScenVersionCurrent, 207, 187, 186, 185, 184, 178, 177, 176, 168, 167, 162, 161,
                                     160, 159, 149, 148, 146, 145, 143, 142, 139, 138, 137, 136, 135, 134, 133,
                                     131, 130, 129, 128, 124, 123, 120, 119, 118, 117, 108, 107, 69, 62, 61};
    const std::vector<StoredField> fields = StoredFields();
    // Supplies the expected text for fields that a version does not hold, so a changed default
    // needs no change in this test.
    const ScenTask blank;
    for (std::int32_t version : versions) {
        SCOPED_TRACE("data version " + std::to_string(version));
        // Starts from a new scenario each time, because the one before was last loaded from an
        // older file and has lost or converted values.
        fixture = ScenTestScenario();
        const ScenTask* task = AddFilledTask();
        const std::int32_t id = task->GetObjectID();
        // The texts are read before the scenario is reopened; the filled task itself is not used
        // after that.
        std::vector<std::string> filled;
        for (const StoredField& field : fields)
            filled.push_back(field.read(*task));

        const ScenTask* loaded = Reopen(version, id);
        // An assert, because the loop below reads through the pointer.
        ASSERT_NE(loaded, nullptr);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(fields[i].name);
            EXPECT_EQ(fields[i].read(*loaded), version >= fields[i].fromVersion ? filled[i] : fields[i].read(blank));
        }
        // The fields older files store on another scale or derive.
        const std::int32_t changeLevel = version >= ScenVersions::kScenVersionTaskChangeLevel ? 3
                                         : version >= ScenVersions::kScenVersionTaskCommittedRevision ? 0
                                         : version >= ScenVersions::kScenVersionTaskChangeLevelsShifted ? 4
                                                                                                         : 5;
        // The stored 3 comes back as 3, 0, 4 or 5 depending on the version. The gates above are
        // tested from newest to oldest, so the first match is the right band. The renumbering test
        // below covers other levels.
        EXPECT_EQ(loaded->GetPlannerValue(), changeLevel);
        EXPECT_EQ(loaded->GetLosses(),
                  version >= ScenVersions::kScenVersionTaskLossesScale ? CPodFloat(0.7) : CPodFloat(1));
        // A file without a committed revision is taken as fully committed, so it gets the
        // revision, 7.
        EXPECT_EQ(loaded->GetCommittedRevision(), version >= ScenVersions::kScenVersionTaskCommittedRevision ? 4 : 7);
        // Older files hold no such mark. For this task, with its turned facing, the load then sets
        // it, although it was clear when saved.
        EXPECT_EQ(loaded->IsFacingSetByHand(), version < ScenVersions::kScenVersionTaskFacingSetByHand);
        EXPECT_EQ(loaded->GetPlayerOrderNumber(), 0);
    }
}

// A refresh of the crossing that changes what is stored (here the bridge
// class of a crossing task that a file held without one) reaches the next
// save of the open file even when nothing else of the task changed; a
// refresh that changes nothing leaves the task as it was.
TEST_F(ScenTaskStorageTest, ACrossingRefreshThatChangesTheTaskReachesTheNextSave)
{
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    task->SetType(TaskType::kSecureCrossing);
    // Has to follow the type, so that the file really holds a crossing task without a bridge
    // class.
    task->SetBridgeClass(0);
    const std::int32_t id = task->GetObjectID();
    ScenTask* loaded = Reopen(kScenVersionCurrent, id);
    ASSERT_NE(loaded, nullptr);
    // Loading must not repair the class by itself, or the refresh below would have nothing to
    // change.
    ASSERT_EQ(loaded->GetBridgeClass(), 0);

    const std::int32_t before = loaded->GetModificationCount();
    loaded->RemoveWaypointEqualTo(Point(100, 100)); // no such waypoint: the refresh alone
    // The crossing is refreshed even though no waypoint was removed, and a crossing task then
    // takes class 2.
    EXPECT_EQ(loaded->GetBridgeClass(), 2);
    // Asks for a different count, not for exactly one step more, since the refresh may mark the
    // task more than once.
    EXPECT_NE(loaded->GetModificationCount(), before);
    ASSERT_TRUE(fixture.database->Save());

    // The file is closed and read by a new database, so the class found below comes from the file
    // and not from memory. The scenario pointer is cleared because it belonged to the old
    // database.
    fixture.database->Close();
    fixture.scenario = nullptr;
    fixture.database = std::make_unique<ScenPodDatabase>();
    std::string message;
    ASSERT_TRUE(fixture.database->OpenScenario(file.GetPath(), CPodDatabase::kModeReadWrite, message)) << message;
    auto* saved = dynamic_cast<ScenTask*>(fixture.database->GetObject(ScenTask::GetStaticClassID(), id));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetBridgeClass(), 2);

    const std::int32_t unchanged = saved->GetModificationCount();
    // The class is already 2, so this refresh finds nothing to do and must not mark the task.
    // Otherwise opening and looking at a file could make it seem changed.
    saved->RefreshCrossing();
    EXPECT_EQ(saved->GetModificationCount(), unchanged);
}

TEST_F(ScenTaskStorageTest, ChangeLevelsOfOlderFilesAreRenumbered)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t stored;
        std::int32_t loaded;
    };
    // The same level loads differently by version: 3 becomes 5 at 140, 4 at 144, 0 at 150 and
    // stays 3 at 168. Level 0 stays 0 at 140. At 150 the upper levels spread out, 8 to 9 and 10 to
    // 12. The current version keeps even 255 as it is.
    const Case cases[] = {{140, 3, 5}, {140, 0, 0}, {144, 3, 4}, {150, 10, 12}, {150, 8, 9},
                          {150, 3, 0}, {167, 10, 12}, {168, 3, 3}, {kScenVersionCurrent, 255, 255}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.version) + ": " + std::to_string(row.stored));
        fixture = ScenTestScenario();
        // A bare task is enough here, as its planner value is the one field under test.
        ScenTask* task = AddTask();
        task->SetPlannerValue(row.stored);
        const ScenTask* loaded = Reopen(row.version, task->GetObjectID());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetPlannerValue(), row.loaded);
    }
}

TEST_F(ScenTaskStorageTest, LossesOfOlderFilesMoveToTheirBand)
{
    struct Case
    {
        CPodFloat stored;
        CPodFloat loaded;
    };
    // Small stored shares stand for much larger ones on the present scale. Neighbouring values
    // share a band, as 0.05 and 0.07 both load as 0.1, while 0.12 is already 0.3 and 0.15 is 0.5.
    // Anything past 0.5, such as 0.6, becomes 1.
    const Case cases[] = {{CPodFloat(0.05), CPodFloat(0.1)}, {CPodFloat(0.07), CPodFloat(0.1)},
                          {CPodFloat(0.12), CPodFloat(0.3)}, {CPodFloat(0.15), CPodFloat(0.5)},
                          {CPodFloat(0.2), CPodFloat(0.7)},  {CPodFloat(0.5), CPodFloat(0.9)},
                          {CPodFloat(0.6), CPodFloat(1)}};
    for (const Case& row : cases) {
        SCOPED_TRACE(Text(row.stored));
        fixture = ScenTestScenario();
        ScenTask* task = AddTask();
        task->SetLosses(row.stored);
        // Version 130 is older than the change of the losses scale, so each value goes through the
        // conversion.
        const ScenTask* loaded = Reopen(130, task->GetObjectID());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetLosses(), row.loaded);
    }
}

TEST_F(ScenTaskStorageTest, OldSideTasksGetAFrontageAndDepth)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t taskClass;
        std::int32_t frontage;
        std::int32_t depth;
        std::int32_t loadedFrontage;
        std::int32_t loadedDepth;
    };
    // A missing side is taken from the other one: 0 by 800 loads as 800 by 800. With both missing
    // the area becomes 500 by 500. The last two rows hold the limits of the repair: a player's
    // task and a side task of version 69 keep their zeros.
    const Case cases[] = {{60, TaskClass::kSideTask, 0, 800, 800, 800}, {60, TaskClass::kSideTask, 600, 0, 600, 600},
                          {60, TaskClass::kSideTask, 0, 0, 500, 500},   {60, TaskClass::kPlayerTask, 0, 0, 0, 0},
                          {69, TaskClass::kSideTask, 0, 0, 0, 0}};
    for (const Case& row : cases) {
        // The trace names version, class and size, because several rows share the same version and
        // class.
        SCOPED_TRACE(std::to_string(row.version) + " class " + std::to_string(row.taskClass) + " " +
                     std::to_string(row.frontage) + "x" + std::to_string(row.depth));
        fixture = ScenTestScenario();
        ScenTask* task = AddTask();
        task->SetTaskClass(row.taskClass);
        task->SetFrontage(row.frontage);
        task->SetDepth(row.depth);
        const ScenTask* loaded = Reopen(row.version, task->GetObjectID());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetFrontage(), row.loadedFrontage);
        EXPECT_EQ(loaded->GetDepth(), row.loadedDepth);
    }
}

TEST_F(ScenTaskStorageTest, OldSideTasksShiftTheirTimesAndOldObjectivesMarkEveryWaypoint)
{
    ScenTask* side = AddTask();
    side->SetTaskClass(TaskClass::kSideTask);
    side->SetStart(FPDateTime(100));
    side->SetHHour(FPDateTime(200));
    side->SetActivationTime(FPDateTime(300));
    ScenTask* objective = AddTask();
    objective->SetTaskClass(TaskClass::kTempObjectiveTask);
    objective->SetWaypoints(CPodVector<Point>{Point(1, 1), Point(2, 2), Point(3, 3)});
    // Noted before the reload, after which the old objective is no longer used. One reload then
    // serves both tasks.
    const std::int32_t objectiveID = objective->GetObjectID();
    const ScenTask* loaded = Reopen(107, side->GetObjectID());
    ASSERT_NE(loaded, nullptr);
    // Each time takes the value of the one before it: activation 300 becomes the H-hour's 200, and
    // the H-hour becomes the start's 100. The activation must be moved first, or it would receive
    // the start as well.
    EXPECT_EQ(loaded->GetActivationTime(), FPDateTime(200));
    EXPECT_EQ(loaded->GetHHour(), FPDateTime(100));
    // The start has nothing before it and stays at 100, so start and H-hour are equal after the
    // load.
    EXPECT_EQ(loaded->GetStartTime(), FPDateTime(100));
    // A side task gets no mark from the repair for objectives.
    EXPECT_EQ(loaded->GetWaypointMark(), 0);
    const auto* loadedObjective =
        dynamic_cast<ScenTask*>(fixture.database->GetObject(ScenTask::GetStaticClassID(), objectiveID));
    ASSERT_NE(loadedObjective, nullptr);
    // The mark equals the number of waypoints, here three, so that all of them count as marked.
    EXPECT_EQ(loadedObjective->GetWaypointMark(), 3);
}

// The bytes of a task stored at the current version outside any database.
std::vector<std::uint8_t> StoredBytes(ScenTask& task)
{
    // An archive built without bytes writes, and one built with bytes reads. Serialize serves both
    // directions, which is why it needs a task it may change.
    MapTestArchive out(kScenVersionCurrent);
    task.Serialize(out);
    return out.Bytes();
}

TEST(ScenTaskBadDataTest, EverySmallFieldKeepsItsByte)
{
    // 200 and 255 lie above 127 and would come back negative if the byte were read as signed.
    for (std::int32_t value : {0, 1, 127, 200, 255}) {
        SCOPED_TRACE(value);
        ScenTask task;
        task.SetPlannerValue(value);
        // Two fields carry the same value, so each must keep the full range of a byte by itself.
        task.SetOptionCount(value);
        MapTestArchive in(kScenVersionCurrent, StoredBytes(task));
        ScenTask loaded;
        loaded.Serialize(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(loaded.GetPlannerValue(), value);
        EXPECT_EQ(loaded.GetOptionCount(), value);
    }
}

TEST(ScenTaskBadDataTest, ACodeOutsideItsEnumerationFailsTheLoad)
{
    struct Case
    {
        const char* name;
        std::function<void(ScenTask&, std::int32_t)> set;
        std::function<std::int32_t(const ScenTask&)> get;
        // The lowest code that is no longer valid. The one below it must still load.
        std::int32_t firstBad;
        // The value the field holds after a failed load, so that no code outside the enumeration
        // stays in the task.
        std::int32_t fallback;
    };
    const Case cases[] = {
        {"status", &ScenTask::SetStatus, &ScenTask::GetStatus, TaskStatus::kCount, TaskStatus::kDefault},
        {"type", &ScenTask::SetType, &ScenTask::GetType, TaskType::kCount, TaskType::kDefault},
        {"plan role", &ScenTask::SetPlanTaskType, &ScenTask::GetPlanTaskType, PlanTaskType::kCount,
         PlanTaskType::kDefault},
        {"authored type", &ScenTask::SetAuthoredType, &ScenTask::GetAuthoredType, TaskType::kCount,
         TaskType::kDefault},
        {"move rate", &ScenTask::SetMoveRate, &ScenTask::GetMoveRate, TaskMoveRate::kCount, TaskMoveRate::kDefault},
        {"route type", &ScenTask::SetRouteType, &ScenTask::GetRouteType, RouteType::kCount, RouteType::kDefault},
        {"rate of fire", &ScenTask::SetROF, &ScenTask::GetROF, RateOfFire::kCount, RateOfFire::kDefault},
        {"rest level", &ScenTask::SetRestLevel, &ScenTask::GetRestLevel, TaskRestLevel::kCount,
         TaskRestLevel::kDefault},
        {"task class", &ScenTask::SetTaskClass, &ScenTask::GetTaskClass, TaskClass::kUnclassified + 1,
         TaskClass::kDefault},
        {"formation type", &ScenTask::SetFormationType, &ScenTask::GetFormationType, 13, 11},
        // A bridge aimed for is one of the six crossing classes.
        {"bridge class", &ScenTask::SetBridgeClass, &ScenTask::GetBridgeClass, 6, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Tries the last valid code, the first invalid one and the largest a byte can hold. For
        // the formation type these are 12, 13 and 255.
        for (std::int32_t code : {row.firstBad - 1, row.firstBad, 255}) {
            SCOPED_TRACE(code);
            ScenTask task;
            // The setter takes a bad code as it is given, and this is how the damaged bytes are
            // made. The check belongs to the load.
            row.set(task, code);
            MapTestArchive in(kScenVersionCurrent, StoredBytes(task));
            ScenTask loaded;
            loaded.Serialize(in);
            const bool valid = code < row.firstBad;
            EXPECT_EQ(in.HasFailed(), !valid);
            // A valid code comes back unchanged; a bad one is replaced by the fallback in addition
            // to failing the archive.
            EXPECT_EQ(row.get(loaded), valid ? code : row.fallback);
        }
    }
}

// A flag is stored as a byte 0 or 1; any other byte is damage and fails the
// load. The flag's byte is found as the one byte that setting it changes.
TEST(ScenTaskBadDataTest, AFlagByteOtherThanZeroOrOneFailsTheLoad)
{
    struct Case
    {
        const char* name;
        void (ScenTask::*set)(bool);
    } cases[] = {{"rebuild bridge", &ScenTask::SetRebuildBridge},
                 {"retake position", &ScenTask::SetRetakePositionFlag},
                 {"support request", &ScenTask::SetSupportRequestFlag},
                 {"avoid friendlies", &ScenTask::SetAvoidFriendliesFlag}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both states are set explicitly, since retake position and avoid friendlies start as true
        // and a new task would not do for the clear one.
        ScenTask clear;
        (clear.*row.set)(false);
        ScenTask set;
        (set.*row.set)(true);
        const std::vector<std::uint8_t> off = StoredBytes(clear);
        std::vector<std::uint8_t> on = StoredBytes(set);
        // Equal sizes make the bytes comparable index by index. Otherwise a difference could
        // merely be a shift.
        ASSERT_EQ(off.size(), on.size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < on.size(); ++i)
            if (on[i] != off[i])
                changed.push_back(i);
        // More than one changed byte would mean that the setter touches another stored field too,
        // and the damage below could then hit the wrong one.
        ASSERT_EQ(changed.size(), 1U);
        {
            // The undamaged bytes must load first, so that the failures below can only come from
            // the damaged flag.
            MapTestArchive in(kScenVersionCurrent, on);
            ScenTask loaded;
            loaded.Serialize(in);
            EXPECT_FALSE(in.HasFailed());
        }
        for (const std::uint8_t bad : {std::uint8_t{2}, std::uint8_t{255}}) {
            // Each pass overwrites the same byte, so the rest of the data stays whole and needs no
            // fresh copy.
            on[changed.front()] = bad;
            MapTestArchive in(kScenVersionCurrent, on);
            ScenTask loaded;
            loaded.Serialize(in);
            // The braces turn the byte into a number, which would otherwise be printed as a
            // character.
            EXPECT_TRUE(in.HasFailed()) << int{bad};
        }
    }
}

// Replaces the first int32 `from` followed by the int32 `next` in the bytes.
bool ReplaceCount(std::vector<std::uint8_t>& bytes, std::int32_t from, std::int32_t next, std::int32_t to)
{
    // The count alone, such as a 3, could occur anywhere in the bytes. Searching for it together
    // with the value that follows makes the place distinctive. Both are laid out in the byte order
    // of the machine, so the stored form must use the same order.
    std::uint8_t pattern[8];
    std::memcpy(pattern, &from, 4);
    std::memcpy(pattern + 4, &next, 4);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
    // Nothing is changed when the pair is not found. Callers must check the result, or they would
    // go on to test undamaged bytes.
    if (found == bytes.end())
        return false;
    // Overwrites the count alone; the value after it served just to find the place.
    std::memcpy(&*found, &to, 4);
    return true;
}

TEST(ScenTaskBadDataTest, AWaypointCountBeyondTheBytesFailsTheLoad)
{
    ScenTask task;
    // The first x is an unusual number, so that the pair 3 and 0x13579 marks the waypoint count
    // and nothing else.
    task.SetWaypoints(CPodVector<Point>{Point(0x13579, 0x2468), Point(1, 1), Point(2, 2)});
    std::vector<std::uint8_t> bytes = StoredBytes(task);
    // The count now claims 268,435,455 points where three follow. The load has to notice this from
    // the bytes that remain instead of reserving room for them all.
    ASSERT_TRUE(ReplaceCount(bytes, 3, 0x13579, 0x0fffffff));
    MapTestArchive in(kScenVersionCurrent, bytes);
    ScenTask loaded;
    loaded.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    // A failed list is left empty, without the points that could still have been read.
    EXPECT_TRUE(loaded.GetWaypoints().empty());
}

TEST(ScenTaskBadDataTest, ARouteIndexOutsideTheRouteFailsTheLoad)
{
    struct Case
    {
        const char* name;
        std::function<void(ScenRoute&)> damage;
    };
    // For a route of three points: progress may be at most 3, so 4 fails; a mark must name a real
    // point, so 3 fails; -1 is the lowest hold index; and lead indices, once there are any, must
    // number one per point, so a single one is too few.
    const Case cases[] = {
        {"progress past the end", [](ScenRoute& r) { r.SetProgressIndex(4); }},
        {"negative progress", [](ScenRoute& r) { r.SetProgressIndex(-1); }},
        {"reached past the end", [](ScenRoute& r) { r.SetReachedIndex(5); }},
        {"marked point missing", [](ScenRoute& r) { r.SetMark(3, 0); }},
        {"hold index below -1", [](ScenRoute& r) { r.SetHoldIndex(-2); }},
        {"a lead index short", [](ScenRoute& r) { r.AppendLeadIndex(0); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScenTask task;
        task.GetRoute().GetRoute().GetPoints().assign({Point(0, 0), Point(100, 0), Point(200, 0)});
        // The damage is applied once the points are there, so each row differs from a sound route
        // in one index alone.
        row.damage(task.GetRoute());
        MapTestArchive in(kScenVersionCurrent, StoredBytes(task));
        ScenTask loaded;
        loaded.Serialize(in);
        EXPECT_TRUE(in.HasFailed());
        // One bad index discards the whole route, since the other indices would otherwise refer to
        // points that cannot be relied on.
        EXPECT_FALSE(loaded.GetRoute().HasRoute());
    }
    // The same route whole loads: the force may stand on its last point or past it.
    ScenTask task;
    task.GetRoute().GetRoute().GetPoints().assign({Point(0, 0), Point(100, 0), Point(200, 0)});
    // Progress 3 equals the number of points, one past the last index. This is the largest value
    // that loads.
    task.GetRoute().SetProgressIndex(3);
    // Index 2 is the last real point, the counterpart of the row above that marks the missing
    // index 3.
    task.GetRoute().SetMark(2, 1);
    // Three lead indices for three points, as the load demands.
    for (std::int32_t lead : {0, 0, 1})
        task.GetRoute().AppendLeadIndex(lead);
    MapTestArchive in(kScenVersionCurrent, StoredBytes(task));
    ScenTask loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetRoute().GetProgressIndex(), 3);
    EXPECT_EQ(loaded.GetRoute().GetMarkedIndex(), 2);
    EXPECT_EQ(loaded.GetRoute().GetLeadIndices().GetSize(), 3);
}

TEST(ScenTaskBadDataTest, ATruncatedTaskFailsTheLoad)
{
    ScenTask task;
    task.SetWaypoints(CPodVector<Point>{Point(1, 1)});
    std::vector<std::uint8_t> bytes = StoredBytes(task);
    // Cuts at the very start, after one byte, in the middle and just before the end. The last cut
    // shows that even a single missing final byte is noticed.
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        // The number kept must not exceed the size of the bytes, or the range would run past their
        // end.
        MapTestArchive in(kScenVersionCurrent, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + keep));
        ScenTask loaded;
        loaded.Serialize(in);
        EXPECT_TRUE(in.HasFailed());
    }
}

} // namespace

namespace
{
// Reads the movement table through the scenario class and not through an object, so a test has to
// set up its TaskRouteWorld before calling this.
bool IsPassableForFoot(const Point& point)
{
    return ScenScenario::GetMovementTable(1, 0)->IsSetAt(point);
}

TEST(ScenTaskWaypointTest, WaypointsAreSnappedOntoCellsTheForceCanEnterExceptForFireTasks)
{
    TaskRouteWorld routes;
    const Point inRiver = CellCentre(RiverFixture::kRiverColumn, 4);
    // Confirms the premise: were the river cell open to foot, the snapping checks below would
    // prove nothing.
    ASSERT_FALSE(IsPassableForFoot(inRiver));
    struct Case
    {
        const char* name;
        std::int32_t type;
        // The lambdas hold the river point by reference, which is sound because they run within
        // this test.
        std::function<void(ScenTask&)> set;
        bool snapped;
    } cases[] = {
        {"SetWaypoints", TaskType::kMove, [&](ScenTask& t) { t.SetWaypoints({CellCentre(2, 2), inRiver}); }, true},
        {"AddWaypoint", TaskType::kMove, [&](ScenTask& t) { t.AddWaypoint(inRiver); }, true},
        {"SetLocation", TaskType::kDefend, [&](ScenTask& t) { t.SetLocation(inRiver); }, true},
        {"SetWaypoint", TaskType::kMove,
         [&](ScenTask& t) {
             // Both waypoints start on open cells. The second is then moved into the river, which
             // tests the replacement of a single waypoint on its own.
             t.SetWaypoints({CellCentre(2, 2), CellCentre(3, 3)});
             t.SetWaypoint(inRiver, 1);
         },
         true},
        {"Fire task", TaskType::kFire, [&](ScenTask& t) { t.SetLocation(inRiver); }, false},
        {"Bombard task", TaskType::kBombard, [&](ScenTask& t) { t.AddWaypoint(inRiver); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell given here is not a waypoint of the task; the next test shows that a new task
        // has no location. The points checked below therefore all come from the row's own setter.
        ScenTask* task = routes.AddTask(CellCentre(2, 2), c.type);
        c.set(*task);
        for (const Point& point : task->GetWaypoints())
            EXPECT_EQ(IsPassableForFoot(point), c.snapped) << Text(point);
        // A snapped location must differ from the river point. Fire and Bombard tasks keep exactly
        // the point they were given, as they aim at a place and need not enter it.
        EXPECT_EQ(task->GetLocation() == inRiver, !c.snapped);
    }
}

TEST(ScenTaskWaypointTest, SetLocationLeavesOneWaypointAndTheLocationIsTheLast)
{
    TaskRouteWorld routes;
    ScenTask* task = routes.AddTask(CellCentre(2, 2));
    // Without waypoints both the location and the first waypoint give the null point, so callers
    // have to test for it before using either.
    EXPECT_EQ(task->GetLocation(), FPNullPoint);
    EXPECT_EQ(task->GetFirstWaypoint(), FPNullPoint);
    task->SetWaypoints({CellCentre(1, 1), CellCentre(2, 2), CellCentre(3, 3)});
    // The location follows the last waypoint. Adding one at the end therefore moves the location
    // of the task.
    EXPECT_EQ(task->GetLocation(), CellCentre(3, 3));
    EXPECT_EQ(task->FindWaypointIndex(CellCentre(2, 2)), 1);
    task->SetLocation(CellCentre(5, 5));
    ASSERT_EQ(task->GetWaypointCount(), 1);
    EXPECT_EQ(task->GetLocation(), CellCentre(5, 5));
    EXPECT_TRUE(task->ReplaceWaypoint(CellCentre(5, 5), CellCentre(6, 6)));
    // The first replacement has already taken (5, 5) out of the list, so the same search now finds
    // nothing and reports false.
    EXPECT_FALSE(task->ReplaceWaypoint(CellCentre(5, 5), CellCentre(7, 7)));
    task->RemoveWaypointEqualTo(CellCentre(6, 6));
    EXPECT_EQ(task->GetWaypointCount(), 0);
    // With the list empty, index 3 and index 0 are both out of range. Removing and setting ignore
    // them, and SetWaypoint does not add a first waypoint.
    task->RemoveWaypoint(3);
    task->SetWaypoint(CellCentre(1, 1), 0);
    EXPECT_EQ(task->GetWaypointCount(), 0) << "out of range: nothing";
}

TEST(ScenTaskWaypointTest, TheAreaCoversHalfTheFrontageAcrossAndHalfTheDepthAlong)
{
    TaskRouteWorld routes;
    ScenTask* task = routes.AddTask(CellCentre(2, 2));
    std::vector<Point> area;
    task->GetAreaGridPoints(area);
    // An area needs a centre, so a task without a location covers no points, whatever its size.
    EXPECT_TRUE(area.empty()) << "no location";
    task->SetLocation(CellCentre(5, 5));
    // Frontage 400 reaches 200 to either side in x, and depth 200 reaches 100 either way in y.
    // Across is x here because the task keeps the facing it started with.
    task->SetFrontage(400);
    task->SetDepth(200);
    task->GetAreaGridPoints(area);
    // The first point is read below to start the limits, so an empty area has to stop the test
    // here.
    ASSERT_FALSE(area.empty());
    for (const Point& point : area) {
        EXPECT_LE(std::abs(point.x - CellCentre(5, 5).x), 200) << Text(point);
        EXPECT_LE(std::abs(point.y - CellCentre(5, 5).y), 100) << Text(point);
    }
    // Wider across than along.
    std::int32_t minX = area[0].x, maxX = area[0].x, minY = area[0].y, maxY = area[0].y;
    for (const Point& point : area) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // The limits above would also hold for a single point or a square. This check makes sure that
    // frontage and depth are not swapped.
    EXPECT_GT(maxX - minX, maxY - minY);
}

TEST(ScenTaskWaypointTest, CrossingTasksTakeBridgeClassTwoOthersNone)
{
    TaskRouteWorld routes;
    ScenTask* task = routes.AddTask(CellCentre(2, 2), TaskType::kSecureCrossing);
    // Setting the location refreshes the crossing, and for a crossing task this includes bridge
    // class 2.
    task->SetLocation(CellCentre(9, 8));
    EXPECT_EQ(task->GetBridgeClass(), 2);
    // Changing to a type without a crossing drops both the crossing point and the class at once,
    // with no further call needed.
    task->SetType(TaskType::kMove);
    EXPECT_EQ(task->GetCrossingPoint(), nullptr);
    EXPECT_EQ(task->GetBridgeClass(), 0);
}
} // namespace
