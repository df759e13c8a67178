// A Withdraw mission of a battalion headquarters: the force pulls back to
// the mission's place and defends there, a rearguard delaying on the way
// when the force is large enough.

#include "HeadquartersMissionTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanDelay.h"
#include "plandoctrine/PlanWithdraw.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Each test puts companies behind a headquarters on a small map, runs the Withdraw doctrine on its
// mission plan and reads the result back from that plan. The world class sets up the mission, and
// the tests then add companies, call Changed() and only then plan, since the doctrine works on the
// forces present at that moment. Results are seen through the extra tasks, the core group and the
// mission tasks. The last two tests call the doctrine's allocation criteria and formation targets
// directly, without planning.
constexpr std::int32_t kWithdrawColumns = 40;
constexpr std::int32_t kWithdrawRows = 12;
constexpr std::int32_t kWithdrawRow = 5;


// The headquarters at column 30 with its companies in the core group,
// ordered back to column 5 for ten hours.
class WithdrawWorld : public HeadquartersMissionTestWorld
{
public:
    // The companies the tests add from column 31 on stand farther from column 5 than the
    // headquarters at 30, so the whole force has at least 25 columns to go back.
    WithdrawWorld() : HeadquartersMissionTestWorld(kWithdrawColumns, kWithdrawRows, kWithdrawRow, 30)
    {
        Plan(TaskType::kWithdraw, {5});
    }

    ScenRealForce* Company(std::int32_t column) { return Unit(column, kEstabRoleLine, true); }

    // Searches the plan's extra tasks by role rather than by type, passing over empty entries.
    // Null means that planning made no rearguard, a result the table of cases below relies on.
    ScenTask* Rearguard() const
    {
        for (const CPodIDPtr<ScenTask>& entry : plan->GetFirstExtraTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == PlanWithdraw::kRearguardRole)
                return task;
        return nullptr;
    }

    // Calls the doctrine directly on the world's plan. The answer is an abandon reason, so
    // kNotAbandoned means the plan stands.
    std::int32_t PlanIt() { return PlanWithdraw::GetInstance()->PlanMission(*plan, 1, 0, 0); }
};

class PlanWithdrawTest : public ::testing::Test, public WithdrawWorld
{
};

TEST_F(PlanWithdrawTest, ALargeEnoughForceLeavesARearguardAndTheMainBodyDefendsAtTheMissionsPlace)
{
    ScenRealForce* first = Company(31);
    ScenRealForce* second = Company(32);
    ScenRealForce* third = Company(33);
    Changed();
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);

    ScenTask* rearguard = Rearguard();
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(rearguard, nullptr);
    EXPECT_EQ(rearguard->GetType(), TaskType::kDelay);
    EXPECT_EQ(rearguard->GetPriority(), CPodFloat(2.5)) << "whatever the mission's priority";
    // The 600 minutes are the mission's ten hours, so the rearguard delays until the mission's
    // end.
    EXPECT_EQ(rearguard->GetEndTime(), Now() + FPDuration::FromMinutes(600));
    // From where the headquarters stands to the mission's place.
    EXPECT_EQ(rearguard->GetWaypoints(), CPodVector<Point>({At(30), At(5)}));
    std::int32_t rearguardCompanies = 0;
    // Counts the companies in the rearguard's group. One or two of the three are accepted, so the
    // test does not fix the exact split.
    for (const ScenRealForce* company : {first, second, third})
        rearguardCompanies += rearguard->GetForceGroup()->ContainsForce(company) ? 1 : 0;
    EXPECT_GE(rearguardCompanies, 1);
    EXPECT_LT(rearguardCompanies, 3) << "the main body keeps companies of its own";

    // The mission is now a Defend; the core group is the main body alone.
    EXPECT_EQ(mission->GetType(), TaskType::kDefend);
    // Comparing the two answers for inequality works as an exclusive or: a company in both groups
    // fails, and so does one in neither.
    for (const ScenRealForce* company : {first, second, third})
        EXPECT_NE(plan->GetCoreForceGroup()->ContainsForce(company),
                  rearguard->GetForceGroup()->ContainsForce(company));
    // The subject's own Defend at the mission's place, taken up by the
    // staff's check as the plan's mission task.
    ScenTask* own = plan->GetMissionTask();
    // The world's pointer still leads to the task that was ordered as a Withdraw and is now a
    // Defend, while the plan's mission task has become a different one.
    ASSERT_NE(own, mission);
    EXPECT_EQ(own->GetType(), TaskType::kDefend);
    EXPECT_EQ(own->GetLocation(), At(5));
    // Nothing may be left pending once the new task has been taken up.
    EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);
}

TEST(PlanWithdrawCasesTest, NoRearguardForAForceAtItsPlaceAPlanKeepingTasksOrOneUsableLineUnit)
{
    const struct
    {
        const char* name;
        std::int32_t companies;
        bool atThePlace;
        bool keptTasks;
        // How many companies, counted from the first, are out of fuel; it must not exceed the
        // number of companies, as it indexes them. Two dry out of three leave one usable, which
        // gives the same result as a single company.
        std::int32_t dry;
        bool rearguard;
    } cases[] = {
        {"three companies away from the place", 3, false, false, 0, true},
        {"already at the place", 3, true, false, 0, false},
        {"a plan keeping tasks", 3, false, true, 0, false},
        {"a single company", 1, false, false, 0, false},
        {"two of three out of fuel", 3, false, false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that fuel, waypoints and the withheld count of one case
        // cannot reach the next.
        WithdrawWorld fixture;
        std::vector<ScenRealForce*> companies;
        for (std::int32_t i = 0; i < c.companies; ++i)
            companies.push_back(fixture.Company(31 + i));
        for (std::int32_t i = 0; i < c.dry; ++i)
            fixture.Fuel(companies[static_cast<std::size_t>(i)], false);
        fixture.Changed();
        // The only waypoint becomes the headquarters' own location, which leaves no way to cover
        // and so nothing for a rearguard to delay along.
        if (c.atThePlace)
            fixture.mission->AssignWaypoints(CPodVector<Point>{fixture.hq->GetLocation()});
        if (c.keptTasks)
            fixture.plan->SetWithheldTaskCount(1);
        // Called again because the waypoints and the withheld count were altered after the first
        // call.
        fixture.Changed();
        EXPECT_EQ(fixture.PlanIt(), AbandonReason::kNotAbandoned);
        EXPECT_EQ(fixture.Rearguard() != nullptr, c.rearguard);
        // The mission turns into a Defend in all five cases, with or without a rearguard.
        EXPECT_EQ(fixture.mission->GetType(), TaskType::kDefend);
    }
}

TEST_F(PlanWithdrawTest, TheRearguardFollowsAnObjectiveOfTwoOrMoreWaypoints)
{
    // Three companies, because a single one would leave no rearguard to look at.
    Company(31);
    Company(32);
    Company(33);
    // With several waypoints the rearguard takes exactly these three. The headquarters' position
    // at column 30 is not put in front, as it is when the mission has one waypoint.
    mission->AssignWaypoints(AtColumns({20, 12, 5}));
    Changed();
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    ScenTask* rearguard = Rearguard();
    ASSERT_NE(rearguard, nullptr);
    EXPECT_EQ(rearguard->GetWaypoints(), AtColumns({20, 12, 5}));
}

TEST(PlanWithdrawCriteriaTest, LineUnitsAreWantedAndFireAndDirectFireAddedUnlessAlreadyWanted)
{
    const auto criterion = [](std::int32_t code, std::int32_t value) {
        AllocationCriterion made;
        made.code = code;
        made.value = value;
        return made;
    };
    const AllocationCriterion line = criterion(AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
    const AllocationCriterion fire = criterion(AllocationCriterion::kCodeFire, AllocationCriterion::kWanted);
    const AllocationCriterion direct = criterion(AllocationCriterion::kCodeDirectFire, AllocationCriterion::kWanted);
    const AllocationCriterion noFire = criterion(AllocationCriterion::kCodeFire, AllocationCriterion::kExcluded);
    const struct
    {
        const char* name;
        std::vector<AllocationCriterion> before;
        // Compared element by element, so order counts. An excluded line entry gives way to the
        // wanted one, whereas an excluded fire entry stays: one entry before becomes four after.
        std::vector<AllocationCriterion> after;
    } cases[] = {
        {"none", {}, {line, fire, direct}},
        {"line units excluded", {criterion(AllocationCriterion::kCodeLine, AllocationCriterion::kExcluded)},
         {line, fire, direct}},
        // Another value of fire stays; the wanted one is appended beside it.
        {"fire excluded", {noFire}, {noFire, line, fire, direct}},
        {"all wanted already", {direct, fire, line}, {direct, fire, line}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Withdraw and Delay must give the same lists. The casts give both pointers one type,
        // which the braced list needs.
        for (PlanDoctrine* doctrine :
             {static_cast<PlanDoctrine*>(PlanWithdraw::GetInstance()), static_cast<PlanDoctrine*>(PlanDelay::GetInstance())}) {
            // A fresh copy for each doctrine, since the call changes the list in place and the
            // second doctrine would otherwise start from the first one's result.
            std::vector<AllocationCriterion> criteria = c.before;
            doctrine->AddAllocationCriteria(criteria, 0);
            EXPECT_EQ(criteria, c.after);
        }
    }
}

TEST_F(PlanWithdrawTest, TheFormationTargetsAreARoadColumnsShape)
{
    Company(31);
    Changed();
    CPodFloat targets[5];
    PlanWithdraw::GetInstance()->GetFormationTargets(*mission, targets[0], targets[1], targets[2], targets[3],
                                                     targets[4]);
    EXPECT_EQ(targets[0], CPodFloat(0.25));
    EXPECT_EQ(targets[1], CPodFloat(1));
    EXPECT_EQ(targets[2], CPodFloat(0.5));
    EXPECT_EQ(targets[3], CPodFloat(20));
}
} // namespace
