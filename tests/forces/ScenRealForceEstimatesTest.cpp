// How long a unit's staff takes to plan, how long a player's orders take to
// reach a unit, and how long orders take through a force group; when each
// is zero, and which of them draw from the simulation's generator.

#include "StaffTestWorld.h"

#include "foundation/Random.h"
#include "planning/ScenOpPlan.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Measures the planning time, orders delay and task time of units in whole minutes, and counts the
// random draws behind them. Each test sets up units, a top headquarters or a group with an op
// plan, then changes one condition at a time and compares the estimate. The orders delay is built
// on the planning time of the side's top headquarters, and the task time on that of the group's
// head plus a step for the levels below. The boolean that ends the planning and task calls, and
// comes first in the delay call, separates a figure for display, which draws nothing, from one the
// game uses.
class ScenRealForceEstimatesTest : public ::testing::Test
{
protected:
    static std::uint32_t Minutes(FPDuration duration) { return duration.GetMinutes(); }

    // A chain of units from the size down to a section, each under the one
    // before it, in the first unit's op plan's group.
    std::vector<ScenRealForce*> Chain(std::int32_t fromSize, std::int32_t toSize)
    {
        std::vector<ScenRealForce*> units;
        for (std::int32_t size = fromSize; size <= toSize; ++size)
            units.push_back(world.Unit(size, size == fromSize ? kEstabRoleHQ : kEstabRoleLine));
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(units.front());
        ScenForceNode* node = group;
        // Starts at 1 because the first unit is already the group's root. Each child is added to
        // the node made just before it, which gives one level per unit instead of a row of
        // siblings.
        for (std::size_t i = 1; i < units.size(); ++i) {
            node = node->AddChild(units[i]);
            units[i]->SetSecondSuperior(units[i - 1]);
        }
        auto* opPlan = world.Add<ScenOpPlan>();
        // The estimates find the group through the head's op plan, so the plan, its headquarters
        // and the group are linked before the chain is handed out.
        opPlan->SetHQ(units.front());
        opPlan->SetForceGroup(group);
        units.front()->SetOpPlan(opPlan);
        return units;
    }

    StaffTestWorld world;
};

// The position halves the service's 40 minutes at best and doubles them at worst, which gives 20
// and 80. Going on foot adds about a third to either, and the part of a minute is dropped: 26 and
// 106.
TEST_F(ScenRealForceEstimatesTest, APlanningTimeIsTheServicesTimeScaledByPositionAndMovement)
{
    struct Case
    {
        const char* name;
        std::int32_t moveType;
        double editorFactor;
        std::uint32_t minutes;
    } const cases[] = {
        // A battalion plans in 40 minutes; every personal factor is 1.
        {"riding, in the best position", kEstabMoveWheeled, 1.0, 20},
        {"riding, in the worst position", kEstabMoveWheeled, 0.0, 80},
        {"on foot, in the best position", kEstabMoveFoot, 1.0, 26},
        {"on foot, in the worst position", kEstabMoveFoot, 0.0, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = world.Unit(world.Estab(kEstabSizeBattalion, kEstabRoleLine, c.moveType));
        unit->SetEditorFactor(CPodFloat(c.editorFactor));
        EXPECT_EQ(Minutes(unit->EstimatePlanningTime(true)), c.minutes);
        // Without a commander the estimate takes a middling one.
        unit->SetCommander(nullptr);
        EXPECT_EQ(Minutes(unit->EstimatePlanningTime(true)), c.minutes);
    }
}

TEST_F(ScenRealForceEstimatesTest, ABetterCommanderAndStaffPlanFasterAndAPoorStaffUpToItsSizesCap)
{
    struct Case
    {
        double efficiency;
        double staffQuality;
        std::uint32_t minutes;
    } const cases[] = {
        // A battalion riding in its best position: 20 minutes at 0.5 each.
        {1.0, 0.5, 15}, {0.4, 0.5, 21}, {0.0, 0.5, 30}, {0.5, 1.0, 15}, {0.5, 0.4, 21},
        // A staff of no quality: 3, the cap of a battalion.
        {0.5, 0.0, 60},
        // Both at their worst: 1.5 x 3, held to the cap.
        {0.0, 0.0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.efficiency << " " << c.staffQuality);
        // A new unit for each row, so that ratings set for one row do not reach the next.
        ScenRealForce* unit = world.Unit(kEstabSizeBattalion, kEstabRoleLine);
        unit->GetCommander()->SetEfficiency(CPodFloat(c.efficiency));
        unit->SetStaffQuality(CPodFloat(c.staffQuality));
        EXPECT_EQ(Minutes(unit->EstimatePlanningTime(true)), c.minutes);
    }
}

TEST_F(ScenRealForceEstimatesTest, APlanningTimeThatPassesItsTestsIsAtLeastAMinute)
{
    ScenRealForce* unit = world.Unit(kEstabSizeSection, kEstabRoleLine);
    // A service time of 0 and one of 1 both need the floor: half of 1 minute would otherwise read
    // as 0, which is the answer kept for units that do not plan at all.
    for (const std::int32_t minutes : {0, 1}) {
        world.builder.GetService()->SetTime(6, kEstabSizeSection, FPDuration::FromMinutes(minutes));
        EXPECT_EQ(Minutes(unit->EstimatePlanningTime(true)), 1U) << minutes;
    }
}

TEST_F(ScenRealForceEstimatesTest, WithoutAnOrdersDelayInTheScenarioEveryEstimateIsZero)
{
    // The one setting under test. The rest of the setup removes other reasons for a zero: the
    // chain has an op plan and a group, the side has a top headquarters, and the units are under a
    // player's orders.
    world.scenario->SetOrdersDelay(CPodFloat(0));
    std::vector<ScenRealForce*> units = Chain(kEstabSizeArmyGroup, kEstabSizeSection);
    world.MakeTop(units.front());
    for (ScenRealForce* unit : units) {
        SCOPED_TRACE(unit->GetEstab()->GetSize());
        unit->SetPlayerOrdersFlag(true);
        // Counted afresh for each unit. The estimates below are the game's kind, which normally
        // draw, so an unchanged count shows that they return before reaching the generator.
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(Minutes(unit->EstimatePlanningTime(false)), 0U);
        EXPECT_EQ(Minutes(unit->EstimateOrdersDelay(false, true)), 0U);
        EXPECT_EQ(Minutes(unit->EstimateTaskTime(units.front()->GetOpPlan()->GetForceGroup(), CPodFloat(1), false)),
                  0U);
        EXPECT_EQ(GetRandomDrawCount(), draws) << "nothing drawn for a zero estimate";
    }
}

TEST_F(ScenRealForceEstimatesTest, UnitsOffTheMapOrOfASideNotYetStartedTakeNoTime)
{
    ScenRealForce* unit = world.Unit(kEstabSizeBattalion, kEstabRoleLine);
    // Confirms that the unit plans in some time at first, so the zeros below come from the status
    // and the side and not from the setup.
    ASSERT_GT(Minutes(unit->EstimatePlanningTime(true)), 0U);
    unit->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(Minutes(unit->EstimatePlanningTime(true)), 0U);
    // Back on the map before the side is changed, so the second zero has a single cause.
    unit->SetStatus(kScenForceOnMap);
    world.side->SetStartFactor(CPodFloat(0), FPDuration::FromMinutes(60));
    EXPECT_EQ(Minutes(unit->EstimatePlanningTime(true)), 0U);
}

TEST_F(ScenRealForceEstimatesTest, AReinforcementInItsFirstHourPlansAtOnceAndPassesOrdersFaster)
{
    const FPDateTime now = world.scenario->GetCurrentTime();
    // The scenario began 120 minutes ago. The first row's battalion arrives exactly at the start
    // and so is no reinforcement, while the later rows arrive after it.
    world.scenario->SetStartTime(now - FPDuration::FromMinutes(120));
    // A battalion's group: a brigade that was there from the start over it
    // and a company below it (two levels).
    ScenRealForce* brigade = world.Unit(kEstabSizeBrigade);
    ScenRealForce* battalion = world.Unit(kEstabSizeBattalion);
    ScenForceGroup* group = world.Command(brigade, {battalion});
    world.CommandOf(battalion, 1, kEstabSizeCompany);
    // Two effects are separated here. At 30 minutes the battalion's own planning is 0 and its
    // second 18 is halved to 9, but the brigade's 30 minutes remain, giving 59 instead of 68. On
    // arrival the whole task time is 0. At exactly an hour the unit is back to normal.
    struct Case
    {
        const char* name;
        std::int32_t arrivedAgo;
        std::uint32_t planning;
        std::uint32_t taskTime;
    } const cases[] = {
        // The brigade plans in 30 minutes; the company step adds 20 and 18
        // (20 x 0.90), that is 9 in the battalion's first half hour.
        {"there from the start", 120, 20, 30 + 20 + 18},
        {"arrived an hour ago", 60, 20, 30 + 20 + 18},
        {"arrived half an hour ago", 30, 0, 30 + 20 + 9},
        {"arriving this minute", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The battalion is shared by the rows, and its arrival time is the one thing that changes
        // between them.
        battalion->SetArrivalTime(now - FPDuration::FromMinutes(c.arrivedAgo));
        EXPECT_EQ(Minutes(battalion->EstimatePlanningTime(true)), c.planning);
        EXPECT_EQ(Minutes(battalion->EstimateTaskTime(group, CPodFloat(1), true)), c.taskTime);
    }
}

// The delay is the top's planning time, cut for depth. For the first row 202 / 2 = 101, and 80 %
// of it is 80.8, read as 80. Eight levels leave half: 100 of 200. One level down nothing is taken
// off, and neither is it for a base under a line headquarters, although that stands three levels
// below.
TEST_F(ScenRealForceEstimatesTest, OrdersReachAUnitFasterTheFurtherBelowTheTopItStands)
{
    struct Case
    {
        const char* name;
        std::int32_t topSize;
        std::int32_t topRole;
        std::int32_t topMinutes;
        std::int32_t size;
        std::int32_t role;
        std::uint32_t delay;
    } const cases[] = {
        // The top plans in half its service's time; three levels: 80 %.
        {"a battalion three levels below", kEstabSizeCorps, kEstabRoleHQ, 202, kEstabSizeBattalion, kEstabRoleLine,
         80},
        {"a section eight levels below", kEstabSizeArmyGroup, kEstabRoleHQ, 400, kEstabSizeSection, kEstabRoleLine,
         100},
        {"a base below a line headquarters", kEstabSizeCorps, kEstabRoleHQ, 202, kEstabSizeBattalion, kEstabRoleBase,
         101},
        {"a support section below a support headquarters", kEstabSizeBattalion, kEstabRoleSupport, 42,
         kEstabSizeSection, kEstabRoleSupport, 16},
        {"a unit one level below", kEstabSizeCorps, kEstabRoleHQ, 202, kEstabSizeDivision, kEstabRoleLine, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the estimate, as the top's planning time is looked up by its size. The choice
        // of minutes makes the dropped fraction visible in several rows.
        world.builder.GetService()->SetTime(6, c.topSize, FPDuration::FromMinutes(c.topMinutes));
        ScenRealForce* top = world.Unit(c.topSize, c.topRole);
        ScenRealForce* unit = world.Unit(c.size, c.role);
        world.MakeTop(top);
        // Guards the basis of the row: if the top did not plan in half its service time, the delay
        // below would be wrong for another reason.
        ASSERT_EQ(Minutes(top->EstimatePlanningTime(true)), static_cast<std::uint32_t>(c.topMinutes / 2));
        EXPECT_EQ(Minutes(unit->EstimateOrdersDelay(true, true)), c.delay);
        // Has to come before the flag is set. Without that flag the delay is zero unless the last
        // argument asks for it regardless, as the line above does.
        EXPECT_EQ(Minutes(unit->EstimateOrdersDelay(true, false)), 0U) << "not under a player's orders";
        unit->SetPlayerOrdersFlag(true);
        EXPECT_EQ(Minutes(unit->EstimateOrdersDelay(true, false)), c.delay);
        // The service is shared by the rows, so the usual time for this size is put back before
        // the next row uses it.
        world.builder.GetService()->SetTime(6, c.topSize,
                                            FPDuration::FromMinutes(StaffTestWorld::kPlanningMinutes[c.topSize]));
    }
}

TEST_F(ScenRealForceEstimatesTest, WithNothingToMeasureTheEstimatesAreZero)
{
    ScenRealForce* unit = world.Unit(kEstabSizeBattalion, kEstabRoleLine);
    // The steps build up in order: first no top headquarters, then no op plan, then an op plan
    // whose group was never set. Each must give zero without failing on the missing link.
    EXPECT_EQ(Minutes(unit->EstimateOrdersDelay(true, true)), 0U) << "the side has no top headquarters";
    EXPECT_EQ(Minutes(unit->EstimateTaskTime(nullptr, CPodFloat(1), true)), 0U) << "no op plan";
    auto* opPlan = world.Add<ScenOpPlan>();
    opPlan->SetHQ(unit);
    unit->SetOpPlan(opPlan);
    EXPECT_EQ(Minutes(unit->EstimateTaskTime(nullptr, CPodFloat(1), true)), 0U) << "an op plan without a group";
}

// The full sum is 30 + 76 + 38 + 19 + 11 = 174. Half of five levels is 2.5, and the result keeps
// two, the brigade and the battalion: 30 + 76 = 106. A tenth leaves the brigade's own planning, so
// the head's 30 minutes are not reduced by the share.
TEST_F(ScenRealForceEstimatesTest, AShareOfTheLevelsOfAGroupKeepsThatShareOfItsSteps)
{
    // Brigade, battalion, company, platoon, section: five levels. The
    // brigade plans in 30 minutes; the steps below add 40 + 36, 20 + 18,
    // 10 + 9 and 6 + 5.
    const std::vector<ScenRealForce*> units = Chain(kEstabSizeBrigade, kEstabSizeSection);
    ScenForceGroup* group = units.front()->GetOpPlan()->GetForceGroup();
    struct Case
    {
        double fraction;
        std::uint32_t minutes;
    } const cases[] = {{1.0, 30 + 76 + 38 + 19 + 11}, {0.5, 30 + 76}, {0.1, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(units.front()->EstimateTaskTime(group, CPodFloat(c.fraction), true)), c.minutes)
            << c.fraction;
    // Its own op plan's group when none is given; a section head adds no steps.
    EXPECT_EQ(Minutes(units.front()->EstimateTaskTime(nullptr, CPodFloat(1), true)), 30U + 76 + 38 + 19 + 11);
    ScenRealForce* section = world.Unit(kEstabSizeSection);
    world.CommandOf(section, 1, kEstabSizeSection);
    // Half of the section's 6 minutes. The group has a further section in it, yet no step is added
    // for it.
    EXPECT_EQ(Minutes(section->EstimateTaskTime(nullptr, CPodFloat(1), true)), 3U);
}

TEST_F(ScenRealForceEstimatesTest, OnlyTheGamesEstimatesDrawAndEachDrawsAsOftenAsItsStaffsPlan)
{
    const std::vector<ScenRealForce*> units = Chain(kEstabSizeBrigade, kEstabSizeCompany);
    world.MakeTop(units.front());
    ScenRealForce* company = units.back();
    // The orders delay row passes false for its last argument, so without this flag it would be
    // zero and draw nothing.
    company->SetPlayerOrdersFlag(true);
    struct Case
    {
        const char* name;
        // Wrapped in a function so that the estimate runs between the two readings of the counter
        // in the loop and not while the table is built.
        std::function<void()> estimate;
        std::uint64_t draws;
    } const cases[] = {
        {"a planning time", [&] { company->EstimatePlanningTime(false); }, 1},
        {"a planning time shown", [&] { company->EstimatePlanningTime(true); }, 0},
        {"an orders delay: the top's planning time", [&] { company->EstimateOrdersDelay(false, false); }, 1},
        {"a task time: the head's planning and the steps' chance",
         [&] { units.front()->EstimateTaskTime(nullptr, CPodFloat(1), false); }, 2},
        {"a task time shown", [&] { units.front()->EstimateTaskTime(nullptr, CPodFloat(1), true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter keeps running across rows, so the difference is compared and not the total.
        // An extra or missing draw would shift the sequence for whatever draws next.
        const std::uint64_t before = GetRandomDrawCount();
        c.estimate();
        EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
    }
}
} // namespace
