// Whether a position search may aim for a task's exact point: crossings
// never, a held or resting group always, otherwise by the task type.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/TargetPointExclusion.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// Asks whether a target point is excluded for a group of one unit that carries out a mission task
// within a plan. The answer depends on several things together: the task type asked about, the
// point, the unit's reaction, the mission's type, role, place and route, and the plan's objective.
// The fixture sets a baseline of a defending mission, a hold objective and no special role, in
// which the task type decides, and the tests change parts of it and ask again. Tests that alter
// this shared state in a loop have to set or restore it between cases.
constexpr std::int32_t kExclusionTestBridge = 46;
constexpr std::int32_t kExclusionTestUnspecified = 16;
constexpr std::int32_t kExclusionTestStaticDefend = 20;
constexpr std::int32_t kExclusionTestInterimMove = 26;

class TargetPointExclusionTest : public ScenSideTestWorld
{
protected:
    TargetPointExclusionTest()
    {
        // The bridge goes into the terrain before the map is set on the scenario again, so the
        // scenario works with terrain that has it.
        terrain.Put(8, 3, kExclusionTestBridge);
        fixture.scenario->SetMap(nullptr);
        fixture.scenario->SetMap(terrain.map);
        // Created before the tasks, because NewTask gives each task this unit as its force.
        unit = AddUnit(own, Centre(2, 2));
        group.SetRootForce(unit);
        objective = NewTask(TaskType::kHold, Centre(9, 9));
        mission = NewTask(TaskType::kDefend, Centre(5, 5));
        plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(mission);
        // Links the mission back to its plan, so that each can be reached from the other; the unit
        // then gets the mission as its current task.
        mission->SetMissionPlan(plan);
        unit->SetTask(mission);
    }
    // Empties the group while the base class's world still stands, as this body runs before the
    // members and the base are destroyed.
    ~TargetPointExclusionTest() override { group.Clear(); }

    ScenTask* NewTask(std::int32_t type, const Point& at)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(type);
        task->SetPlanTaskType(kExclusionTestUnspecified);
        task->SetLocation(at);
        task->SetForce(unit);
        return task;
    }

    bool Excluded(std::int32_t type, const Point& point) const
    {
        // The type is passed apart from the mission, so a test can ask about a bombardment while
        // the mission itself stays a defence. The cast is needed because this helper is const and
        // the function takes a group it could change.
        return IsTargetPointExcluded(plan, type, const_cast<ScenForceGroup*>(&group), mission, point);
    }

    ScenRealForce* unit = nullptr;
    ScenForceGroup group;
    ScenTask* objective = nullptr;
    ScenTask* mission = nullptr;
    ScenMissionPlan* plan = nullptr;
    // The same cell as the constructor puts the bridge in; the two have to be changed together.
    const Point bridge = Centre(8, 3);
    const Point open = Centre(6, 6);
};

TEST_F(TargetPointExclusionTest, TheTaskTypeDecidesForAGroupFreeToMove)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        Point point;
        bool excluded;
    };
    // A bombardment appears with both points, excluded on the bridge and allowed in the open, so
    // there the point decides. With no point at all the type decides: denying a crossing is
    // excluded and a move is not.
    const Case cases[] = {
        {"a bridge is never aimed for", TaskType::kBombard, bridge, true},
        {"nor for an attack", TaskType::kAttack, bridge, true},
        {"a crossing to secure", TaskType::kSecureCrossing, open, true},
        {"a crossing to deny", TaskType::kDenyCrossing, FPNullPoint, true},
        {"guns fire from the point", TaskType::kBombard, open, false},
        {"guns fire from the point (fire)", TaskType::kFire, open, false},
        {"an attack goes for the point", TaskType::kAttack, open, false},
        {"a defence outside a crossing mission", TaskType::kDefend, open, false},
        {"a move without a mission route", TaskType::kMove, open, false},
        {"a move to no point", TaskType::kMove, FPNullPoint, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Excluded(c.type, c.point), c.excluded);
    }
    // A defence under a mission to deny or secure a crossing stays off the point.
    for (const std::int32_t type : {TaskType::kDenyCrossing, TaskType::kSecureCrossing}) {
        // Only the plan's objective changes. The table has just shown a defence at this same open
        // point to be allowed under a hold objective.
        objective->SetType(type);
        EXPECT_TRUE(Excluded(TaskType::kDefend, open)) << type;
    }
}

TEST_F(TargetPointExclusionTest, AMoveAimsForThePointOnlyWhereItsMissionRouteEnds)
{
    // A Move mission whose route runs east along row 4.
    mission->SetType(TaskType::kMove);
    FPRouteOutput route;
    for (std::int32_t column = 1; column <= 9; column += 2)
        route.GetPoints().push_back(Centre(column, 4));
    mission->SetRoute(route);
    plan->AddPlanTask(NewTask(TaskType::kMove, Centre(9, 4)));
    struct Case
    {
        const char* name;
        Point point;
        bool excluded;
    };
    // The route has points at columns 1, 3, 5, 7 and 9 of row 4, and what counts is the one
    // nearest the target. (3, 5) is nearest column 3, a point on the way, and is excluded. (8, 4)
    // is one column from both 7 and 9, and the tie goes to 9, the end, so it is allowed.
    const Case cases[] = {
        {"the route's end", Centre(9, 4), false},
        {"nearest the end", Centre(10, 6), false},
        {"nearest a point on the way", Centre(3, 5), true},
        // Halfway between the last two: the later one counts.
        {"as near the end as the point before it", Centre(8, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Excluded(TaskType::kMove, c.point), c.excluded);
    }
}

TEST_F(TargetPointExclusionTest, AGroupThatHoldsRestsOrBuildsMayTakeThePoint)
{
    // The baseline: with nothing special about the group, this type is excluded in the open, so
    // each allowed case below is owed to what that case changes.
    ASSERT_TRUE(Excluded(TaskType::kSecureCrossing, open));
    struct Case
    {
        const char* name;
        std::int32_t reaction;
        std::int32_t missionRole;
        std::int32_t objectiveType;
        std::int32_t missionType;
    };
    // Each row departs from the baseline in a single field: the reaction, the mission's role, the
    // objective's type or the mission's type.
    const Case cases[] = {
        {"bunkering down", kScenReactionBunkeringDown, kExclusionTestUnspecified, TaskType::kHold, TaskType::kDefend},
        {"resting", kScenReactionResting, kExclusionTestUnspecified, TaskType::kHold, TaskType::kDefend},
        {"reorganising", kScenReactionReorging, kExclusionTestUnspecified, TaskType::kHold, TaskType::kDefend},
        {"refuelling", kScenReactionRefueling, kExclusionTestUnspecified, TaskType::kHold, TaskType::kDefend},
        {"a static defence", kScenReactionNone, kExclusionTestStaticDefend, TaskType::kHold, TaskType::kDefend},
        {"under a bridge-building mission", kScenReactionNone, kExclusionTestUnspecified, TaskType::kConstructBridge,
         TaskType::kDefend},
        {"building the bridge", kScenReactionNone, kExclusionTestUnspecified, TaskType::kHold, TaskType::kConstructBridge},
        {"an interim leg to open ground", kScenReactionNone, kExclusionTestInterimMove, TaskType::kHold, TaskType::kDefend},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit->SetReactionStatus(c.reaction);
        mission->SetPlanTaskType(c.missionRole);
        objective->SetType(c.objectiveType);
        mission->SetType(c.missionType);
        EXPECT_FALSE(Excluded(TaskType::kSecureCrossing, open));
        // A crossing stays excluded whatever the group does.
        EXPECT_TRUE(Excluded(TaskType::kSecureCrossing, bridge));
        // The loop sets these four anew for each case; putting them back matters for the checks
        // after it, which count on the baseline.
        unit->SetReactionStatus(kScenReactionNone);
        mission->SetPlanTaskType(kExclusionTestUnspecified);
        objective->SetType(TaskType::kHold);
        mission->SetType(TaskType::kDefend);
    }
    // An interim leg whose task stands on an enterable bridge keeps the test.
    mission->SetPlanTaskType(kExclusionTestInterimMove);
    // The point asked about is still the open one. In the table the same role lifted the exclusion
    // while the mission stood at (5, 5), so here the mission's own place decides.
    mission->SetLocation(bridge);
    EXPECT_TRUE(Excluded(TaskType::kSecureCrossing, open));
    // A move of a bridge-building mission takes its point too.
    mission->SetPlanTaskType(kExclusionTestUnspecified);
    mission->SetType(TaskType::kMove);
    // A move alone is not enough: the exclusion goes only when the objective becomes building a
    // bridge.
    EXPECT_TRUE(Excluded(TaskType::kSecureCrossing, open));
    objective->SetType(TaskType::kConstructBridge);
    EXPECT_FALSE(Excluded(TaskType::kSecureCrossing, open));
}

TEST_F(TargetPointExclusionTest, AGroupWithoutAHeadIsExcludedOnlyOnACrossing)
{
    ScenForceGroup empty;
    EXPECT_TRUE(IsTargetPointExcluded(plan, TaskType::kSecureCrossing, &empty, mission, bridge));
    // A group with a head is excluded here at the baseline, so it is the lack of a head that lets
    // the point through.
    EXPECT_FALSE(IsTargetPointExcluded(plan, TaskType::kSecureCrossing, &empty, mission, open));
    // Plan, group and mission may all be null, and the answer for open ground is then no.
    EXPECT_FALSE(IsTargetPointExcluded(nullptr, TaskType::kSecureCrossing, nullptr, nullptr, open));
}
} // namespace
