// Construct Bridge missions of a headquarters: when the force is in
// position, who builds and who defends the site, how long the work takes
// and what the allocation asks of forces for it.

#include "HeadquartersMissionTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "foundation/GridLoc.h"
#include "plandoctrine/PlanConstructBridge.h"
#include "scenario/ScenCrossingPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Plans Construct Bridge missions for one headquarters and checks the tasks that come out, then
// tests the work estimate and the allocation criteria on their own. The fixture binds a mission at
// a fixed column to a crossing; a test places units around it, calls PlanIt, and collects the
// resulting tasks through OfType. A force out of position gets a move; one in position splits into
// builders and defenders, depending on whether the subject itself is an engineer. The estimate and
// criteria tests skip that planning and call the doctrine with tasks of their own, sharing only
// the crossing.
constexpr std::int32_t kBridgeTestRow = 10;
// A column is 100 m wide, so a unit at this value minus 3 stands 300 m west of the site before any
// difference in rows.
constexpr std::int32_t kBridgeTestSite = 40;
constexpr std::int32_t kBridgeTestRoleConstructBridge = 24;
constexpr std::int32_t kBridgeTestRoleUnspecified = 16;
// Differs from the other two roles, so a planned task that carries 7 shows that it took over the
// mission's role.
constexpr std::int32_t kBridgeTestRoleMissionOwn = 7;

class PlanConstructBridgeTest : public ::testing::Test
{
protected:
    PlanConstructBridgeTest() : w(60, 20, kBridgeTestRow, 5)
    {
        crossing = w.world.Add<ScenCrossingPoint>();
        // Known enemy at the site: the subject is in position there by
        // standing on it or by its engineers, never by its close range.
        w.world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(w.At(kBridgeTestSite)), 50);
        // Mission() binds the plan to the crossing, so the crossing has to exist by now.
        Mission();
    }

    // The headquarters' Construct Bridge mission at the site's column, bound
    // to the crossing there.
    void Mission()
    {
        w.Plan(TaskType::kConstructBridge, {kBridgeTestSite});
        // The tests that need another role, such as the reserve case, must set it after calling
        // Mission(), or this line overwrites it.
        w.mission->SetPlanTaskType(kBridgeTestRoleMissionOwn);
        w.plan->SetCrossingPoint(crossing);
    }

    // A unit of the headquarters; an engineer when asked.
    ScenRealForce* Unit(std::int32_t column, bool engineer, bool inCore)
    {
        ScenRealForce* unit = w.Unit(column, kEstabRoleSupport, inCore);
        if (engineer)
            MakeEngineer(unit);
        return unit;
    }

    void MakeEngineer(ScenRealForce* unit)
    {
        // The rating sits in the estab record, not in the unit, so any other unit that shares the
        // record turns engineer with it.
        const_cast<EstabForce*>(unit->GetEstab())->SetEngineerValue(30);
        w.Changed();
    }

    std::int32_t PlanIt() { return PlanConstructBridge::GetInstance()->PlanMission(*w.plan, 1, 0, 0); }

    std::vector<ScenTask*> OfType(std::int32_t type) const
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : w.plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetType() == type)
                out.push_back(task);
        // The staff's check may take a new own task as the plan's mission.
        if (ScenTask* mission = w.plan->GetMissionTask();
            mission != nullptr && mission != w.mission && mission->GetType() == type &&
            std::find(out.begin(), out.end(), mission) == out.end())
            out.push_back(mission);
        return out;
    }

    HeadquartersMissionTestWorld w;
    ScenCrossingPoint* crossing = nullptr;
};

// ----- In position or not -----

TEST_F(PlanConstructBridgeTest, AnEngineerNearTheSitePutsTheWholeForceInPositionOnlyWhenTheCoreHasUnits)
{
    // With the row between them, 3, 4 and 5 columns give about 316, 412 and 510 m, so the
    // engineers' reach ends somewhere between the last two. The final row keeps the engineer in
    // reach and takes away the core's units, which alone turns the result into a move.
    const struct
    {
        const char* name;
        std::int32_t engineerColumn;
        bool coreHasUnits;
        bool inPosition;
    } cases[] = {
        // Each unit stands a row (100 m) off the site's row.
        {"engineer 320 m off", kBridgeTestSite - 3, true, true},
        {"engineer 410 m off", kBridgeTestSite - 4, true, true},
        {"engineer 510 m off", kBridgeTestSite - 5, true, false},
        {"engineer by the site, core of the headquarters alone", kBridgeTestSite - 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row plans a mission of its own, because the row before has already had its pending
        // task cleared and its tasks made.
        Mission();
        // The engineer is kept out of the core, so that only the next unit decides whether the
        // core has any.
        Unit(c.engineerColumn, true, false);
        // Column 8 is 3.2 km from the site, so this unit fills the core without being near enough
        // to put the force in position itself.
        if (c.coreHasUnits)
            Unit(8, false, true);
        const std::int32_t result = PlanIt();
        EXPECT_EQ(result, AbandonReason::kNotAbandoned);
        EXPECT_EQ(OfType(TaskType::kConstructBridge).size(), c.inPosition ? 1U : 0U);
        EXPECT_EQ(OfType(TaskType::kDefend).size(), c.inPosition ? 1U : 0U);
        EXPECT_EQ(OfType(TaskType::kMove).size(), c.inPosition ? 0U : 1U) << "out of position it moves there";
        EXPECT_EQ(w.plan->GetPendingMissionTask(), nullptr) << "the derived task is cleared either way";
    }
}

// A Hold mission does count the place it was first ordered to, as PlanDefendHoldTest shows. Here
// the bridge has to be built at the crossing, so standing on the second point still leads to a
// move.
TEST_F(PlanConstructBridgeTest, ThePlaceTheMissionWasFirstOrderedToDoesNotCount)
{
    // Ordered to where it stands, the mission moved on to the crossing.
    w.mission->SetSecondPoint(w.hq->GetLocation());
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    EXPECT_EQ(OfType(TaskType::kMove).size(), 1U);
    EXPECT_TRUE(OfType(TaskType::kDefend).empty());
}

// ----- Who builds and who defends -----

TEST_F(PlanConstructBridgeTest, AnEngineerSubjectBuildsAndTheOthersDefendTheSite)
{
    // Rating the headquarters itself makes the subject the builder, so its own task becomes the
    // bridge and the defence passes to the company.
    MakeEngineer(w.hq);
    // Standing on the site puts the force in position whatever the reach of its engineers.
    w.hq->SetLocation(w.At(kBridgeTestSite));
    ScenRealForce* company = Unit(kBridgeTestSite + 2, false, true);
    ASSERT_EQ(PlanIt(), AbandonReason::kNotAbandoned);

    const std::vector<ScenTask*> bridges = OfType(TaskType::kConstructBridge);
    ASSERT_EQ(bridges.size(), 1U);
    ScenTask* own = bridges[0];
    EXPECT_EQ(own->GetForce(), w.hq);
    // The subject's bridge task gets a role of its own, while a subject that defends keeps the
    // mission's role 7, as the next test checks.
    EXPECT_EQ(own->GetPlanTaskType(), kBridgeTestRoleConstructBridge);
    EXPECT_EQ(own->GetCrossingPoint(), crossing);
    EXPECT_EQ(own->GetBridgeClass(), 2);
    // The two groups must not overlap: a company listed here as well as under the Defend would be
    // given two tasks for the same time.
    EXPECT_FALSE(own->GetForceGroup()->ContainsForce(company));

    const std::vector<ScenTask*> defends = OfType(TaskType::kDefend);
    ASSERT_EQ(defends.size(), 1U);
    ScenTask* site = defends[0];
    EXPECT_EQ(site->GetForce(), company);
    EXPECT_TRUE(site->GetForceGroup()->ContainsForce(company));
    EXPECT_FALSE(site->GetForceGroup()->ContainsForce(w.hq));
    EXPECT_EQ(site->GetLocation(), w.At(kBridgeTestSite));
    EXPECT_EQ(site->GetFrontage(), 1000);
    EXPECT_EQ(site->GetDepth(), 1000);
    EXPECT_TRUE(site->GetFormationFlag());
    EXPECT_EQ(site->GetPlanTaskType(), kBridgeTestRoleUnspecified);
    EXPECT_EQ(site->GetRestLevel(), 2);
    EXPECT_EQ(site->GetPriority(), w.mission->GetPriority());
    EXPECT_EQ(site->GetStartTime(), w.Now() + FPDuration::FromMinutes(1));
    EXPECT_EQ(site->GetEndTime(), w.mission->GetEndTime());
}

// The mirror of the test before: the subject's own task is now the Defend, and the bridge goes to
// a unit found below it.
TEST_F(PlanConstructBridgeTest, ANonEngineerSubjectDefendsAndItsEngineersBuildAtThePlansCrossing)
{
    w.hq->SetLocation(w.At(kBridgeTestSite));
    ScenRealForce* company = Unit(kBridgeTestSite + 2, false, true);
    // These engineers are not in the core, yet they are still picked to build.
    ScenRealForce* engineers = Unit(kBridgeTestSite - 2, true, false);
    ASSERT_EQ(PlanIt(), AbandonReason::kNotAbandoned);

    const std::vector<ScenTask*> defends = OfType(TaskType::kDefend);
    ASSERT_EQ(defends.size(), 1U);
    ScenTask* own = defends[0];
    EXPECT_EQ(own->GetForce(), w.hq);
    EXPECT_EQ(own->GetPlanTaskType(), kBridgeTestRoleMissionOwn) << "the subject's Defend keeps the mission's role";
    EXPECT_TRUE(own->GetForceGroup()->ContainsForce(company));
    // The builders are taken out of the subject's group, so the Defend does not hold them back
    // from the bridge.
    EXPECT_FALSE(own->GetForceGroup()->ContainsForce(engineers));

    const std::vector<ScenTask*> bridges = OfType(TaskType::kConstructBridge);
    ASSERT_EQ(bridges.size(), 1U);
    ScenTask* bridge = bridges[0];
    EXPECT_EQ(bridge->GetForce(), engineers);
    EXPECT_TRUE(bridge->GetForceGroup()->ContainsForce(engineers));
    EXPECT_FALSE(bridge->GetForceGroup()->ContainsForce(w.hq));
    // Mission() gives the crossing to the plan, and the planner has to pass it on to the
    // engineers' task for them to know what to build.
    EXPECT_EQ(bridge->GetCrossingPoint(), crossing);
    EXPECT_EQ(bridge->GetBridgeClass(), 2);
    EXPECT_EQ(bridge->GetPlanTaskType(), kBridgeTestRoleConstructBridge);
    EXPECT_EQ(bridge->GetLocation(), w.At(kBridgeTestSite));
    EXPECT_EQ(bridge->GetFrontage(), 1000);
    EXPECT_EQ(bridge->GetDepth(), 1000);
    // Unlike the Defend given to the other forces when the subject builds, which has the formation
    // flag set and rest level 2, the bridge task has the flag clear and rest level 0.
    EXPECT_FALSE(bridge->GetFormationFlag());
    EXPECT_EQ(bridge->GetRestLevel(), 0);
}

// A lack of builders does not abandon the mission: the result is still kNotAbandoned, and the plan
// simply holds no bridge task.
TEST_F(PlanConstructBridgeTest, WithoutEngineersTheSubjectDefendsTheSiteAlone)
{
    w.hq->SetLocation(w.At(kBridgeTestSite));
    Unit(kBridgeTestSite + 2, false, true);
    ASSERT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    EXPECT_EQ(OfType(TaskType::kDefend).size(), 1U);
    EXPECT_TRUE(OfType(TaskType::kConstructBridge).empty());
}

// ----- The main group's guns -----

// A battery 2 km west of the crossing, which lies abeam of the site's north
// facing: a firing position where it stands. Asked for, the guns take a
// firebase there and build and defend with nobody; a force in situ and one
// in reserve keep them.
TEST_F(PlanConstructBridgeTest, TheGunsTakeAFirebaseOfTheirOwnOnlyWhenTheMissionAsksForIt)
{
    const struct
    {
        const char* name;
        bool asked;
        std::int32_t formation;
        std::int32_t objectiveRole;
        bool firebase;
    } cases[] = {
        {"not asked", false, 8, kBridgeTestRoleMissionOwn, false},
        {"asked", true, 8, kBridgeTestRoleMissionOwn, true},
        {"asked, in situ", true, 10, kBridgeTestRoleMissionOwn, false},
        {"asked, in reserve", true, 8, 5, false},
    };
    w.hq->SetLocation(w.At(kBridgeTestSite));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mission();
        w.mission->SetMainGroupTaskFlag(c.asked);
        w.mission->SetFormationType(c.formation);
        // Follows Mission(), which has just set role 7; the row in reserve needs its 5 to survive
        // until planning.
        w.mission->SetPlanTaskType(c.objectiveRole);
        ScenRealForce* engineers = Unit(kBridgeTestSite - 2, true, true);
        // Twenty columns are 2000 m, well inside the guns' 8000, so range is not what decides any
        // of the rows.
        ScenRealForce* battery = w.Battery(w.At(kBridgeTestSite - 20), 8000);
        ASSERT_EQ(PlanIt(), AbandonReason::kNotAbandoned);

        ScenTask* firebase = w.Firebase();
        ASSERT_EQ(firebase != nullptr, c.firebase);
        EXPECT_EQ(w.plan->GetMainForceGroup()->ContainsForce(battery), !c.firebase);
        ScenTask* own = nullptr;
        // With a firebase there are two Defend tasks, the battery's and the subject's, so the
        // subject's is picked by its force and not by its place in the list.
        for (ScenTask* task : OfType(TaskType::kDefend))
            if (task->GetForce() == w.hq)
                own = task;
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetForceGroup()->ContainsForce(battery), !c.firebase);
        const std::vector<ScenTask*> bridges = OfType(TaskType::kConstructBridge);
        ASSERT_EQ(bridges.size(), 1U);
        EXPECT_EQ(bridges[0]->GetForce(), engineers);
        // Holds in every row: guns without a firebase stay with the subject's Defend and never
        // join the builders.
        EXPECT_FALSE(bridges[0]->GetForceGroup()->ContainsForce(battery));
        if (!c.firebase)
            continue;
        EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
        EXPECT_EQ(firebase->GetForce(), battery);
        EXPECT_EQ(firebase->GetLocation(), battery->GetLocation());
    }
}

// ----- How long the work takes -----

TEST_F(PlanConstructBridgeTest, TheWorkTakesTheWorkLeftOverTheSlowerOfTheCrossingAndTheEngineers)
{
    // A crossing without a line counts as 100 m long: from a bare site or a
    // ferry 10000 work to a light road bridge, 20000 on to a medium one. The
    // crossing works at 50 a minute below a light bridge, 75 on one.
    const struct
    {
        const char* name;
        std::int32_t crossingClass;
        std::int32_t targetClass;
        std::int32_t workDone;
        std::int32_t engineering;
        // The work left is divided by the smaller of the two rates: 10000 / 40 = 250, but 10000 /
        // 50 = 200 when the engineers could do 400. 20000 / 75 is 266.7 and drops to 266, yet 10 /
        // 40 still counts as 1, so unfinished work never takes 0 minutes. Work beyond the need
        // gives 0, and a rating of 0 gives the longest duration in place of a division by zero.
        std::uint32_t minutes;
    } cases[] = {
        {"already a light bridge", 2, 2, 0, 40, 0},
        {"already above the class", 3, 2, 0, 40, 0},
        {"engineers slower than the crossing", 0, 2, 0, 40, 250},
        {"the crossing's own pace caps them", 0, 2, 0, 400, 200},
        {"a light bridge raised to a medium one", 2, 3, 0, 400, 266},
        {"half done", 1, 2, 5000, 40, 125},
        {"less than a minute left", 0, 2, 9990, 40, 1},
        {"more done than needed", 0, 2, 12000, 40, 0},
        {"no engineers at all", 0, 2, 0, 0, FPMaximumDuration.GetMinutes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The crossing is shared by the rows, so its class and its work done are both set each
        // time, even where the work is 0.
        crossing->SetCrossingClass(c.crossingClass);
        crossing->SetBridgingWork(c.workDone);
        ScenTask* task = w.world.Add<ScenTask>();
        task->SetCrossingPoint(crossing);
        task->SetBridgeClass(c.targetClass);
        ScenForceGroupValues values;
        values.engineerRating = c.engineering;
        // Starts false so that the check below proves the estimate set it, including in the rows
        // that come out at 0 or at the maximum.
        bool exact = false;
        const FPDuration took =
            PlanConstructBridge::GetInstance()->EstimateTaskDuration(exact, *task, 2, 2, 16, &values, nullptr);
        EXPECT_EQ(took.GetMinutes(), c.minutes);
        EXPECT_TRUE(exact);
    }
}

// With nothing to work on the answer is zero, not the maximum that a lack of engineers gives, even
// though this group could build.
TEST_F(PlanConstructBridgeTest, ATaskWithoutACrossingHasNoWork)
{
    ScenTask* task = w.world.Add<ScenTask>();
    task->SetBridgeClass(2);
    ScenForceGroupValues values;
    values.engineerRating = 40;
    bool exact = false;
    EXPECT_EQ(PlanConstructBridge::GetInstance()->EstimateTaskDuration(exact, *task, 2, 2, 16, &values, nullptr),
              FPDuration());
}

// ----- What the allocation asks for -----

std::vector<AllocationCriterion> BridgeTestCriteria()
{
    std::vector<AllocationCriterion> out;
    // The order matters, since the tests compare whole lists: engineering, bridge building, then
    // bridges.
    for (const auto& [code, minimum] : {std::pair{AllocationCriterion::kCodeEngineering, 15},
                                        std::pair{AllocationCriterion::kCodeBridgeBuilding, 15},
                                        std::pair{AllocationCriterion::kCodeBridges, 1}}) {
        // A new record each time, so the fields not set here keep their defaults, which the
        // comparison with the planner's records relies on.
        AllocationCriterion criterion;
        criterion.code = code;
        criterion.value = AllocationCriterion::kWanted;
        criterion.minimum = minimum;
        out.push_back(criterion);
    }
    return out;
}

TEST_F(PlanConstructBridgeTest, TheCriteriaAskForBridgingEngineersAndOverwriteWhatIsThere)
{
    std::vector<AllocationCriterion> criteria;
    AllocationCriterion line;
    line.code = AllocationCriterion::kCodeLine;
    criteria.push_back(line);
    AllocationCriterion refused;
    refused.code = AllocationCriterion::kCodeEngineering;
    // The opposite of what the doctrine asks, with no minimum set, so an entry left as it was
    // would fail the comparison.
    refused.value = AllocationCriterion::kExcluded;
    criteria.push_back(refused);
    PlanConstructBridge::GetInstance()->AddAllocationCriteria(criteria, 0);

    std::vector<AllocationCriterion> expected = BridgeTestCriteria();
    // The line record was first and is left alone. The engineering record behind it turns from
    // excluded to wanted with a minimum of 15, and the other two are appended, which makes four
    // records and no second engineering one.
    expected.insert(expected.begin(), line);
    EXPECT_EQ(criteria, expected) << "the engineering record there is overwritten in its place";
}

TEST_F(PlanConstructBridgeTest, ARequirementAsksForEngineersOnlyWhileTheCrossingNeedsWork)
{
    const struct
    {
        const char* name;
        bool withCrossing;
        std::int32_t crossingClass;
        // A value of 1 skips the look at the crossing: the same class 2 crossing asks for nothing
        // with 0 and for all three criteria with 1.
        std::int32_t flag;
        bool asks;
    } cases[] = {
        {"a bare crossing site", true, 0, 0, true},
        // Without a map line the crossing's map class is a bare site.
        {"already raised above the map's class", true, 2, 0, false},
        {"no crossing", false, 0, 0, false},
        {"told to ask whatever the crossing", true, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        crossing->SetCrossingClass(c.crossingClass);
        ScenTask* task = w.world.Add<ScenTask>();
        task->SetType(TaskType::kConstructBridge);
        // The row without a crossing leaves the task unbound; the class set above then has no
        // bearing on it.
        if (c.withCrossing)
            task->SetCrossingPoint(crossing);
        ScenFTTAllocationRequirement requirement;
        requirement.SetTask(task);
        PlanConstructBridge::GetInstance()->AddRequirementCriteria(requirement, c.flag);
        // Where no work is needed the list must stay quite empty, not hold criteria with a minimum
        // of 0.
        EXPECT_EQ(requirement.GetCriteria(), c.asks ? BridgeTestCriteria() : std::vector<AllocationCriterion>());
        if (c.asks) {
            // Checked only where criteria were added; the other rows say nothing about this
            // answer.
            EXPECT_TRUE(requirement.IsBridgingTask());
        }
    }
}
} // namespace
