// The operations doctrines share: the subject's own task, the Defend tasks
// that park a group apart, the frontage, and work stretched over light and
// darkness.

#include "forces/StaffTestWorld.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// Checks the tasks a doctrine makes for a mission and the time it allows for work that runs into
// the night. The base fixture builds one scenario with a weather region, a clock at noon of the
// second day and a headquarters holding a move mission. Each fixture test then changes that
// mission, a unit's fuel or the clock and calls the doctrine on it. A derived fixture adds the
// coming nightfall and dawn for the duration tests. The order of setup matters: the region must
// exist before the clock is set, and the clock must be set before a mission is built. The last
// test needs no scenario, since it calls a static division.
constexpr std::int32_t kDefaultsTestRole = 23;

// The shared scenario. Its raw pointers are filled from the world and never deleted here. Plan()
// can be called again by a test to give another subject, or the same one, a further mission.
class PlanDoctrineDefaultsTest : public ::testing::Test
{
protected:
    PlanDoctrineDefaultsTest()
    {
        region = world.Add<ScenWeatherRegion>();
        // Sun from 08:00 to 19:00: ten hours from nightfall to dawn.
        CPodVector<ScenDailyWeather> days(6);
        for (ScenDailyWeather& day : days)
            day.SetSunHours(8, 19);
        // The days have to be in the region before ApplySunHours() is called, and both come before
        // the first SetTime(), which goes through the region pointer.
        region->SetDays(days);
        region->ApplySunHours();
        world.scenario->GetWeatherRegions().emplace_back(region);
        world.scenario->GetWeatherRegion() = region;
        SetTime(SecondDay() + FPDuration::FromMinutes(12 * 60));
        // Four days leave room for the longest walk over a night. The darkness test that wants an
        // early end sets its own.
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(4 * 1440));

        hq = world.Unit(kEstabSizeBattalion, kEstabRoleHQ);
        hq->SetLocation({1000, 1000});
        world.Command(hq, {});
        // The mission lies away from the headquarters at (1000, 1000), so a task's place shows
        // which of the two it was taken from.
        plan = Plan(hq, TaskType::kMove, {8000, 9000});
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    FPDateTime SecondDay() const
    {
        const std::uint32_t start = world.scenario->GetStartTime().GetMinutes();
        // Drops the part of a day and adds a whole one: a start at minute 2000 gives 2000 - 560 +
        // 1440 = 2880.
        return FPDateTime::FromMinutes(start - start % 1440 + 1440);
    }
    // Moves the clock and the region's current weather together; setting the scenario's time alone
    // would leave the region on the weather of the earlier time.
    void SetTime(FPDateTime time)
    {
        world.scenario->SetCurrentTime(time);
        region->SetCurrentWeather(Now());
    }

    // A mission of the subject's own: its three groups the subject alone,
    // its objective and mission tasks of the type at the point for ten hours.
    ScenMissionPlan* Plan(ScenRealForce* subject, std::int32_t type, FPPoint<std::int32_t> at)
    {
        auto* mission = world.Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            // Each setter gets a group object of its own, so taking a unit out of the main group
            // does not edit the total or core group.
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(subject);
            (mission->*setter)(group);
        }
        for (auto setter : {&ScenMissionPlan::SetObjectiveTask, &ScenMissionPlan::SetMissionTask}) {
            auto* task = world.Add<ScenTask>();
            task->SetForceGroup(world.Add<ScenForceGroup>());
            task->SetForce(subject);
            task->SetType(type);
            task->SetLocation(at);
            task->SetStart(Now());
            task->SetEnd(Now() + FPDuration::FromMinutes(600));
            // Differs from the start on purpose of telling them apart: a plan task is expected at
            // Now() + 1, which is neither this time nor the mission task's start.
            task->SetStartAtTime(Now() + FPDuration::FromMinutes(30));
            // The role and the priority of 2.5 are distinctive values, so finding them on a plan
            // task shows they were copied from here.
            task->SetPlanTaskType(kDefaultsTestRole);
            task->SetPriority(CPodFloat(2.5));
            task->SetMissionPlan(mission);
            (mission->*setter)(task);
        }
        mission->SetStatus(ScenMissionPlan::kStatusCurrent);
        subject->GetOpPlan()->AddMissionPlan(mission);
        // The link is made in both directions: the op plan lists the mission, and the mission
        // points back to its op plan.
        mission->SetOpPlan(subject->GetOpPlan());
        return mission;
    }

    PlanDoctrine& Doctrine() { return *PlanDoctrine::GetDoctrine(TaskType::kMove); }

    StaffTestWorld world;
    ScenWeatherRegion* region = nullptr;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(PlanDoctrineDefaultsTest, ThePlanTaskMirrorsTheMissionTaskFromTheNextMinute)
{
    ScenTask* mission = plan->GetMissionTask();
    // The two constants ask for the mission task's own type and role, which come back as kMove and
    // 23. The later call passes kDefend and 5, and gets exactly those.
    ScenTask* task = Doctrine().CreatePlanTask(*plan, 1, PlanDoctrine::kMissionTaskType,
                                               PlanDoctrine::kMissionTaskRole);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetForce(), hq);
    EXPECT_EQ(task->GetType(), TaskType::kMove);
    EXPECT_EQ(task->GetPlanTaskType(), kDefaultsTestRole);
    EXPECT_EQ(task->GetLocation(), mission->GetLocation());
    EXPECT_EQ(task->GetStartTime(), Now() + FPDuration::FromMinutes(1));
    EXPECT_EQ(task->GetEndTime(), mission->GetEndTime());
    EXPECT_EQ(task->GetPriority(), CPodFloat(2.5));
    EXPECT_EQ(task->GetMissionPlan(), plan);
    EXPECT_TRUE(plan->ContainsPlanTask(task));
    EXPECT_EQ(task->GetStatus(), TaskStatus::kFuture);

    // Asked for another type and role; a mission ending now starts the task then.
    mission->SetEnd(Now());
    ScenTask* other = Doctrine().CreatePlanTask(*plan, 1, TaskType::kDefend, 5);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetType(), TaskType::kDefend);
    EXPECT_EQ(other->GetPlanTaskType(), 5);
    // The usual start of Now() + 1 would fall after the mission's end, so the end is taken
    // instead.
    EXPECT_EQ(other->GetStartTime(), Now());
}

TEST_F(PlanDoctrineDefaultsTest, AStaticSubjectDefendsWhereItStandsButItsGunsFireAtTheMissionsPlace)
{
    ScenRealForce* guns = world.Unit(world.Estab(kEstabSizeCompany, kEstabRoleStatic));
    guns->SetLocation({2000, 2000});
    world.Command(guns, {});
    const struct
    {
        std::int32_t type;
        FPPoint<std::int32_t> at;
    } cases[] = {
        {TaskType::kDefend, {2000, 2000}},
        {TaskType::kBombard, {8000, 9000}},
        {TaskType::kFire, {8000, 9000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each pass adds one more mission to the same guns, and the doctrine is handed the new one
        // directly. Only the type differs between the cases.
        ScenMissionPlan* own = Plan(guns, c.type, {8000, 9000});
        ScenTask* task = Doctrine().CreatePlanTask(*own, 1, PlanDoctrine::kMissionTaskType,
                                                   PlanDoctrine::kMissionTaskRole);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetLocation(), c.at);
    }
}

// Formation 10 keeps the company at its own (3000, 3000), while formation 4 sends it to the
// mission's (8000, 9000). Both give the task role 17 and put it in the second extra list.
TEST_F(PlanDoctrineDefaultsTest, AParkedGroupDefendsInPlaceOrAtTheMissionAndLeavesTheMainGroup)
{
    const struct
    {
        const char* name;
        std::int32_t formation;
        FPPoint<std::int32_t> at;
    } cases[] = {
        {"in situ", 10, {3000, 3000}},
        {"in line", 4, {8000, 9000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* company = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        company->SetLocation({3000, 3000});
        // The company has to be in the main group first, or its absence after the call would prove
        // nothing.
        plan->GetMainForceGroup()->AddChild(company);
        ScenForceGroup parked;
        parked.SetRootForce(company);
        ScenTask* task = Doctrine().CreateDefendTask(*plan, parked, c.formation);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetType(), TaskType::kDefend);
        EXPECT_EQ(task->GetPlanTaskType(), 17);
        EXPECT_EQ(task->GetForce(), company);
        EXPECT_EQ(task->GetLocation(), c.at);
        EXPECT_EQ(task->GetFormationType(), c.formation);
        EXPECT_TRUE(plan->IsInSecondExtraTaskList(task));
        EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(company));
        EXPECT_TRUE(plan->GetMainForceGroup()->ContainsForce(hq));
    }

    ScenRealForce* company = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    plan->GetMainForceGroup()->AddChild(company);
    ScenForceGroup parked;
    parked.SetRootForce(company);
    // The position given wins over both the company's place and the mission's, and the role is 33
    // instead of 17.
    ScenTask* at = Doctrine().CreateDefendTaskAt(*plan, parked, {6000, 6000});
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->GetPlanTaskType(), 33);
    EXPECT_EQ(at->GetLocation(), FPPoint<std::int32_t>(6000, 6000));
    EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(company));
}

TEST_F(PlanDoctrineDefaultsTest, OnlyUnitsOutOfFuelAreParkedInPlace)
{
    ScenRealForce* company = world.AddUnit(world.builder.GetTankCompany(), 200);
    company->SetSide(world.side);
    company->SetLocation({4000, 4000});
    CPodVector<ScenUnitEquipment> trucks;
    trucks.emplace_back(world.builder.GetTruck(), 10);
    company->SetEquipment(trucks);
    company->RecomputeEquipment();
    plan->GetMainForceGroup()->AddChild(company);
    for (ScenRealForce* unit : {hq, company}) {
        // A fresh dump for each unit, because the requirements are added to it; a shared one would
        // carry the headquarters' need into the company's fuel.
        ScenDump need;
        unit->AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        unit->SetFuelQuantity(CPodFloat(need.GetFuel()));
        ASSERT_FALSE(unit->IsLowOnFuel(CPodFloat(0.1)));
    }
    // With both units holding their full need nothing is parked, so the single task after the
    // second call comes from draining the company alone.
    Doctrine().DefendLowFuelUnits(*plan);
    EXPECT_EQ(plan->CountSecondExtraTasks(), 0);

    company->SetFuelQuantity(CPodFloat());
    ASSERT_TRUE(company->IsLowOnFuel(CPodFloat(0.1)));
    Doctrine().DefendLowFuelUnits(*plan);
    ASSERT_EQ(plan->CountSecondExtraTasks(), 1);
    const ScenTask* parked = plan->GetSecondExtraTasks()[0].Get();
    EXPECT_EQ(parked->GetForce(), company);
    EXPECT_EQ(parked->GetLocation(), company->GetLocation());
    EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(company));
}

// Only the floor of 1.5 x 300 = 450 is checked, so a formation with a wider front passes too.
TEST_F(PlanDoctrineDefaultsTest, TheFrontageIsNeverBelowOneAndAHalfTimesThreeHundredMetres)
{
    for (const std::int32_t formation : {1, 8, 10, 11, 12, 13})
        EXPECT_GE(Doctrine().GetPlanFrontage(*plan, formation), 450) << formation;
}

// The base constructor has already run, so region and clock are ready when the night is looked up
// from noon. Adjust() has the doctrine write the finish time into the fixture, where it holds the
// result of the latest call only.
class PlanDoctrineDarknessTest : public PlanDoctrineDefaultsTest
{
protected:
    PlanDoctrineDarknessTest()
    {
        nightfall = region->GetNextNightfallTime(Now());
        dawn = region->GetNextDawnTime(nightfall);
    }

    FPDuration Adjust(std::int32_t work, FPDateTime start, CPodFloat rate, std::int32_t restKind = 0)
    {
        return Doctrine().AdjustDurationForDarkness(FPDuration::FromMinutes(work), start, finish, rate, restKind,
                                                    nullptr);
    }

    FPDateTime nightfall;
    FPDateTime dawn;
    FPDateTime finish;
};

TEST_F(PlanDoctrineDarknessTest, WorkGoesOnAtTheNightRateAfterNightfall)
{
    ASSERT_EQ((dawn - nightfall).GetMinutes(), 600U) << "the night the figures assume";
    const FPDateTime start = nightfall - FPDuration::FromMinutes(480);
    SetTime(start);
    // 481 minutes by day, then the 119 left take 238 at half rate.
    EXPECT_EQ(Adjust(600, start, CPodFloat(0.5)).GetMinutes(), 718U);
    // This is nightfall + 237, or 717 minutes after the start. The returned 718 is one more,
    // because the duration counts both the first and the last minute.
    EXPECT_EQ(finish, nightfall - FPDuration::FromMinutes(1) + FPDuration::FromMinutes(238));
}

// The 540 + 40 = 580 minutes fit inside the 600 of the night, so no daylight rate enters the
// figure. With 300 minutes left, the same rest kind adds nothing and 20 / 0.5 = 40 remains.
TEST_F(PlanDoctrineDarknessTest, ANightsRestComesFirstWhenTheNightIsLongEnough)
{
    SetTime(nightfall);
    // 540 minutes of rest, then 20 minutes of work take 40 at half rate.
    EXPECT_EQ(Adjust(20, nightfall, CPodFloat(0.5), 2).GetMinutes(), 580U);
    // Less than six hours of night left: no rest.
    const FPDateTime late = dawn - FPDuration::FromMinutes(300);
    SetTime(late);
    EXPECT_EQ(Adjust(20, late, CPodFloat(0.5), 2).GetMinutes(), 40U);
}

TEST_F(PlanDoctrineDarknessTest, EveryWalkEndsWithoutNightWorkOrAtTheScenariosEnd)
{
    SetTime(nightfall);
    // No work at night: it waits for the dawn.
    EXPECT_EQ(Adjust(100, nightfall, CPodFloat()).GetMinutes(), (dawn - nightfall).GetMinutes() + 100);
    // A negative rate counts as none rather than undoing work.
    EXPECT_EQ(Adjust(100, nightfall, CPodFloat(-1)).GetMinutes(), (dawn - nightfall).GetMinutes() + 100);
    // The scenario ends before the work does.
    world.scenario->SetEndTime(nightfall + FPDuration::FromMinutes(100));
    // The walk stops at the scenario's end, 100 minutes on, with work still left; counting both
    // end minutes gives 101.
    EXPECT_EQ(Adjust(600, nightfall, CPodFloat(0.5)).GetMinutes(), 101U);
    EXPECT_EQ(finish, world.scenario->GetEndTime());
    // Work after the scenario's end, and no work at all.
    const FPDateTime after = world.scenario->GetEndTime() + FPDuration::FromMinutes(10);
    // A start already past the end still yields the least duration of 2, not zero.
    EXPECT_EQ(Adjust(600, after, CPodFloat(0.5)).GetMinutes(), 2U);
    // Nightfall lies before the shortened end, so here the 2 comes from having no work, and the
    // finish is one minute after the start.
    EXPECT_EQ(Adjust(0, nightfall, CPodFloat(0.5)).GetMinutes(), 2U);
    EXPECT_EQ(finish, nightfall + FPDuration::FromMinutes(1));
}

// The quotient is cut to whole minutes: 10 / 3 gives 3. A factor of zero returns the largest
// 32-bit value, so callers get a number to compare rather than a failed division.
TEST(PlanDoctrineDivideDurationTest, AZeroFactorGivesTheLongestDurationInsteadOfDividing)
{
    EXPECT_EQ(PlanDoctrine::DivideDuration(FPDuration::FromMinutes(119), CPodFloat(0.5)).GetMinutes(), 238U);
    EXPECT_EQ(PlanDoctrine::DivideDuration(FPDuration::FromMinutes(10), CPodFloat(3)).GetMinutes(), 3U);
    EXPECT_EQ(PlanDoctrine::DivideDuration(FPDuration::FromMinutes(10), CPodFloat()).GetMinutes(), UINT32_MAX);
}
} // namespace
