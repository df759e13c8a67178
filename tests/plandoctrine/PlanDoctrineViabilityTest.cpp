// The door every mission is planned through: when it postpones a mission
// for the night, when a base tops itself up, when the subject halts to
// refuel, and that otherwise the doctrine's own planning answers.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A doctrine that only counts being asked to plan, and answers as told.
class CountingDoctrine final : public PlanDoctrine
{
public:
    // Records the halt kind it was handed, so a test can see both that planning was reached and
    // that the caller's fourth argument came through unchanged. The plan and the two middle
    // arguments are ignored.
    std::int32_t PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t haltKind) override
    {
        ++calls;
        lastHaltKind = haltKind;
        return answer;
    }

    std::int32_t calls = 0;
    // Starts at -1, which no test passes, so a halt kind of 0 that was handed over can be told
    // from never having been asked.
    std::int32_t lastHaltKind = -1;
    std::int32_t answer = 0;
};

// Lives outside the fixture because the trace hook is a plain function pointer and cannot carry a
// test object. The fixture's constructor sets it back to 0 for each test.
std::int32_t g_nightHaltAsked = 0;

void ViabilityTestTrace(const char* check)
{
    // The hook is given the name of a check. The text is compared, not the pointer, so it does not
    // matter where the caller keeps the string.
    if (std::strcmp(check, "CheckNightHalt") == 0)
        ++g_nightHaltAsked;
}

class PlanDoctrineViabilityTest : public ::testing::Test
{
protected:
    // Members are built in the order of declaration, so the seed is read after the world has been
    // built and before the body below reseeds. The destructor puts this value back.
    PlanDoctrineViabilityTest() : m_seed(GetRandomSeed())
    {
        // Sun from 07:00 to 19:00 on every day.
        region = world.Add<ScenWeatherRegion>();
        // The clock stands on the scenario's second day and the end is set three days later, on
        // the fifth, so five days cover the whole span.
        CPodVector<ScenDailyWeather> days(5);
        for (ScenDailyWeather& day : days)
            day.SetSunHours(7, 19);
        region->SetDays(days);
        region->ApplySunHours();
        world.scenario->GetWeatherRegions().emplace_back(region);
        world.scenario->GetWeatherRegion() = region;
        // Needs the region to be set already, because SetTime refreshes its weather. The end time
        // below is counted from Now() and so has to follow.
        SetHour(12);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));

        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        mission = AddCurrentTask(world, *unit, TaskType::kMove, 2 * 1440);
        mission->SetRestLevel(2);
        // Far from where it is to go, in quiet country.
        mission->SetLocation(FPPoint<std::int32_t>(unit->GetLocation().x + 30000, unit->GetLocation().y));
        plan = AddMissionPlanAround(world, *mission, TaskType::kMove, 2 * 1440);
        // Every draw is 0: a chance above nothing is always met.
        SeedRandom(0);
        g_nightHaltAsked = 0;
        // The hook is static to TaskDoctrine and outlives the fixture, which is why the destructor
        // clears it again.
        TaskDoctrine::SetCheckTrace(&ViabilityTestTrace);
    }
    ~PlanDoctrineViabilityTest() override
    {
        TaskDoctrine::SetCheckTrace(nullptr);
        SeedRandom(m_seed);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    // An hour of the game's second day.
    void SetHour(std::int32_t hour) { SetTime(SecondDay() + FPDuration::FromMinutes(hour * 60)); }
    FPDateTime SecondDay() const
    {
        const std::uint32_t start = world.scenario->GetStartTime().GetMinutes();
        // The remainder takes the start back to its midnight and 1440 adds one day. A start at
        // minute 2000 gives 2000 - 560 + 1440 = 2880.
        return FPDateTime::FromMinutes(start - start % 1440 + 1440);
    }
    void SetTime(FPDateTime time)
    {
        // The clock moves first, because the region's weather is then set from Now().
        world.scenario->SetCurrentTime(time);
        region->SetCurrentWeather(Now());
    }
    // A unit of the establishment on its trucks, on a Move mission of its
    // own far from where it is to go; the plan checked is its.
    ScenRealForce* MotorisedUnit(EstabForce* estab)
    {
        // Replaces the fixture's mission and plan but not its unit. A test that goes on to use the
        // unit has to assign the returned force to it.
        ScenRealForce* force = world.AddUnit(estab, 200);
        force->SetStatus(kScenForceOnMap);
        force->SetSide(world.side);
        CPodVector<ScenUnitEquipment> trucks;
        trucks.emplace_back(world.builder.GetTruck(), 10);
        force->SetEquipment(trucks);
        force->RecomputeEquipment();
        mission = AddCurrentTask(world, *force, TaskType::kMove, 2 * 1440);
        mission->SetLocation(FPPoint<std::int32_t>(force->GetLocation().x + 30000, force->GetLocation().y));
        plan = AddMissionPlanAround(world, *mission, TaskType::kMove, 2 * 1440);
        return force;
    }
    // Empty tanks on trucks that need fuel.
    void Dry(ScenRealForce& force)
    {
        force.SetFuelQuantity(CPodFloat());
        // A failed assertion here leaves this helper and not the test that called it. The check
        // proves that the trucks really count as short of fuel, without which the tests below
        // would say nothing.
        ASSERT_TRUE(force.IsLowOnFuel(CPodFloat(0.1)));
    }
    std::int32_t Check(std::int32_t haltKind = 0) { return doctrine.CheckMissionViability(*plan, 1, 0, haltKind); }

    StaffTestWorld world;
    ScenWeatherRegion* region = nullptr;
    ScenRealForce* unit = nullptr;
    ScenTask* mission = nullptr;
    ScenMissionPlan* plan = nullptr;
    CountingDoctrine doctrine;

private:
    std::uint32_t m_seed;
};

TEST_F(PlanDoctrineViabilityTest, ByDayWithFuelTheDoctrinePlansAndItsAnswerComesBack)
{
    // Any number but 0 would do: a postponed or halted mission returns 0, so 39 can only have come
    // from the doctrine.
    doctrine.answer = 39;
    EXPECT_EQ(Check(3), 39);
    EXPECT_EQ(doctrine.calls, 1);
    EXPECT_EQ(doctrine.lastHaltKind, 3);
    EXPECT_EQ(g_nightHaltAsked, 0);
}

TEST_F(PlanDoctrineViabilityTest, AMissionInTheDarkIsPostponedAndNotPlanned)
{
    // Three hours after sunset and nine before sunrise, with the scenario's end three days after
    // the noon the fixture set, so neither dawn nor the end is close enough to prevent the halt.
    SetHour(22);
    doctrine.answer = 39;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(doctrine.calls, 0);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);
}

TEST_F(PlanDoctrineViabilityTest, ThePostponementIsAskedOnlyInTheDarkWithTimeBeforeDawnAndTheEnd)
{
    SetHour(22);
    // Dawn is asked of the region and not taken to be 07:00, so the 59 and 61 minute cases stay on
    // either side of the limit however the region reckons it.
    const FPDateTime dawn = region->GetNextDawnTime(Now());
    ASSERT_GT(dawn, Now() + FPDuration::FromMinutes(120));
    const struct
    {
        const char* name;
        FPDateTime now;
        std::int32_t endInMinutes; // 0: three days on
        bool resting;
        std::int32_t missionType;
        bool asked;
    } cases[] = {
        {"dark", SecondDay() + FPDuration::FromMinutes(22 * 60), 0, false, TaskType::kMove, true},
        {"by day", SecondDay() + FPDuration::FromMinutes(12 * 60), 0, false, TaskType::kMove, false},
        {"the scenario ends in 61 minutes", SecondDay() + FPDuration::FromMinutes(22 * 60), 61, false,
         TaskType::kMove, false},
        {"the scenario ends in 62 minutes", SecondDay() + FPDuration::FromMinutes(22 * 60), 62, false,
         TaskType::kMove, true},
        {"dawn 59 minutes away", dawn - FPDuration::FromMinutes(59), 0, false, TaskType::kMove, false},
        {"dawn 61 minutes away", dawn - FPDuration::FromMinutes(61), 0, false, TaskType::kMove, true},
        {"the subject rests", SecondDay() + FPDuration::FromMinutes(22 * 60), 0, true, TaskType::kMove, false},
        {"a Rest mission", SecondDay() + FPDuration::FromMinutes(22 * 60), 0, false, TaskType::kRest, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The end is counted from Now(), so the case's clock has to be set before it.
        SetTime(c.now);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(c.endInMinutes != 0 ? c.endInMinutes : 3 * 1440));
        // The cases share one unit and one mission, so the status and the type are written each
        // time, or the resting case would spill into the next.
        unit->SetReactionStatus(c.resting ? kScenReactionResting : kScenReactionNone);
        mission->SetType(c.missionType);
        // Held off: the postponement is asked but sets nothing up.
        unit->GetSOPLastActionedTimes().MarkActioned(0, Now(), FPDuration::FromMinutes(1440));
        g_nightHaltAsked = 0;
        doctrine.calls = 0;
        EXPECT_EQ(Check(), 0);
        // The trace alone tells the cases apart. The limits are close: 61 minutes before the
        // scenario's end are too few and 62 enough, 59 before dawn too few and 61 enough.
        EXPECT_EQ(g_nightHaltAsked, c.asked ? 1 : 0);
        // With the halt held off even the cases that ask for it go on to planning, so the doctrine
        // is called once in each.
        EXPECT_EQ(doctrine.calls, 1);
    }
}

TEST_F(PlanDoctrineViabilityTest, ASubjectOutOfFuelHaltsToRefuelInsteadOfPlanning)
{
    // The fixture's own unit is swapped for a tank company on trucks. Dry() asserts that this one
    // can run short of fuel.
    unit = MotorisedUnit(world.builder.GetTankCompany());
    Dry(*unit);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(doctrine.calls, 0);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionRefueling);
}

TEST_F(PlanDoctrineViabilityTest, PlanningARefuelHaltOrADefenceSkipsTheRefuelHalt)
{
    const struct
    {
        const char* name;
        std::int32_t missionType;
        std::int32_t haltKind;
    } cases[] = {
        {"planning a refuel halt", TaskType::kMove, PlanDoctrine::kHaltKindRefuel},
        {"a Defend mission without a pending request", TaskType::kDefend, 0},
    };
    unit = MotorisedUnit(world.builder.GetTankCompany());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same force, so its tanks are emptied and its status cleared again. A
        // Refueling status left over would fail the last expectation for the wrong reason.
        Dry(*unit);
        unit->SetReactionStatus(kScenReactionNone);
        mission->SetType(c.missionType);
        doctrine.calls = 0;
        EXPECT_EQ(Check(c.haltKind), 0);
        EXPECT_EQ(doctrine.calls, 1);
        EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);
    }
}

TEST_F(PlanDoctrineViabilityTest, ABaseLowOnFuelTopsUpFromItsOwnDepotAndIsPlanned)
{
    ScenRealForce* base = MotorisedUnit(world.builder.GetSupplyBase());
    ScenDump need;
    // With all three factors at 1 this adds up the base's whole requirement, the measure for the
    // tanks and the depot below.
    base->AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    ASSERT_GT(need.GetFuel(), 0);
    // 5 % of its fuel left, and plenty in its depot.
    base->SetFuelQuantity(CPodFloat(need.GetFuel()));
    const CPodFloat full = base->GetFuelRatio();
    ASSERT_GT(full, CPodFloat());
    // The ratio that a full need gives is measured first and then divided out. If 1000 gave a
    // ratio of 0.5, the tanks would get 1000 * 0.05 / 0.5 = 100, which is a ratio of 0.05.
    base->SetFuelQuantity(CPodFloat(need.GetFuel()) * CPodFloat(0.05) / full);
    ASSERT_TRUE(base->IsBase());
    ASSERT_TRUE(base->IsLowOnFuel(CPodFloat(0.1)));
    base->GetDepot().GetStock().SetFuel(need.GetFuel() * 3);

    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(doctrine.calls, 1);
    EXPECT_FALSE(base->IsLowOnFuel(CPodFloat(0.1)));
    // Three needs were in stock and two are left, so the top-up drew exactly one need from the
    // depot.
    EXPECT_EQ(base->GetDepot().GetStock().GetFuel(), need.GetFuel() * 2);
    EXPECT_NE(base->GetReactionStatus(), kScenReactionRefueling);
}

TEST_F(PlanDoctrineViabilityTest, ABaseWithAnEmptyDepotStaysDryAndHalts)
{
    ScenRealForce* base = MotorisedUnit(world.builder.GetSupplyBase());
    Dry(*base);
    // With nothing to draw on, the base stays below the limit and goes the way of any other dry
    // force: it halts to refuel and is not planned.
    base->GetDepot().GetStock().SetFuel(0);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(doctrine.calls, 0);
    EXPECT_EQ(base->GetReactionStatus(), kScenReactionRefueling);
}
} // namespace
