// A headquarters' staff: the load its units place on it, its capacity, its
// quality as the load grows past the capacity, and the smaller questions
// answered from the staff, the commander and the unit's other members.

#include "ForceTestEvent.h"
#include "StaffTestWorld.h"

#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Checks how a headquarters copes with the units under it and what else a unit answers from its
// staff, commander, tasks and events. The central path is load against capacity: each unit of the
// command weighs something, the sum is compared with the staff's capacity, and the effective staff
// quality falls once the sum is larger. The tests first pin down the load and the capacity and
// only then the quality that follows from them. StaffTestWorld makes the units, the commands and
// the top headquarters.
class ScenRealForceStaffTest : public ::testing::Test
{
protected:
    // Runs before every test body, ahead of the tests that add a ForceTestEvent to the world.
    ScenRealForceStaffTest() { ForceTestEventClass(); }

    StaffTestWorld world;
};

// A Brigade headquarters' floor is 0.2, reached at three times its capacity.
TEST_F(ScenRealForceStaffTest, ABrigadeStaffLosesQualityFromItsCapacityToThreeTimesIt)
{
    ScenRealForce* hq = world.Unit(world.Estab(kEstabSizeBrigade, kEstabRoleHQ, kEstabMoveWheeled, 9));
    hq->SetStaffQuality(CPodFloat(0.8));
    ASSERT_EQ(hq->GetStaffCapacity(nullptr), CPodFloat(10)) << "9 x 1.19, in whole units";
    struct Case
    {
        // Each unit weighs 2 against a capacity of 10. Ten units make 20, halfway from one to
        // three times the capacity, so the share is halfway from 1 to 0.2, and 0.6 x 0.8 = 0.48.
        // Fifteen reach the floor, 0.2 x 0.8 = 0.16, and twenty cannot go below it.
        std::int32_t units;
        double quality;
    } const cases[] = {{5, 0.8}, {10, 0.48}, {15, 0.16}, {20, 0.16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The same headquarters gets a new command in each pass; the load asserted next shows that
        // the units of earlier passes no longer count.
        world.CommandOf(hq, c.units, kEstabSizeBrigade);
        ASSERT_EQ(hq->GetStaffLoad(), CPodFloat(2 * c.units));
        // Compared in raw steps with room for two, since the share is computed and rounded on the
        // way.
        EXPECT_LE(std::abs(hq->GetEffectiveStaffQuality().GetRaw() - CPodFloat(c.quality).GetRaw()), 2)
            << hq->GetEffectiveStaffQuality().ToDouble();
    }
}

TEST_F(ScenRealForceStaffTest, ASectionAtFourTimesItsCapacityKeepsTheSmallestShareOfItsQuality)
{
    ScenRealForce* hq = world.Unit(world.Estab(kEstabSizeSection, kEstabRoleHQ, kEstabMoveWheeled, 1));
    hq->SetStaffQuality(CPodFloat(0.8));
    ASSERT_EQ(hq->GetStaffCapacity(nullptr), CPodFloat(1));
    world.CommandOf(hq, 2, kEstabSizeSection);
    ASSERT_EQ(hq->GetStaffLoad(), CPodFloat(4));
    // The expected value is multiplied in CPodFloat, so that it is rounded as the unit's own
    // arithmetic is; a literal 0.04 might differ in the last step.
    EXPECT_EQ(hq->GetEffectiveStaffQuality(), CPodFloat(0.8) * CPodFloat(0.05));
}

TEST_F(ScenRealForceStaffTest, AUnitsLoadFollowsItsLinkItsSizeAndItsRole)
{
    ScenRealForce* hq = world.Unit(kEstabSizeBrigade);
    ScenRealForce* other = world.Unit(kEstabSizeBrigade);
    struct Case
    {
        const char* name;
        std::int32_t size;
        std::int32_t role;
        // 0 second superior is hq, 1 further down hq's chain, 2 none.
        int link;
        // A direct subordinate of the staff's own size weighs 2, and each size smaller halves it.
        // Being support or a base halves it again: 0.5 becomes 0.25, and 2 becomes 1. A unit
        // outside the direct link weighs double, so the battalion further down weighs 2 where a
        // direct one weighs 1. A larger stranger weighs no more than one of equal size.
        double load;
    } const cases[] = {
        {"a direct subordinate of its own size", kEstabSizeBrigade, kEstabRoleLine, 0, 2.0},
        {"one a size smaller", kEstabSizeBattalion, kEstabRoleLine, 0, 1.0},
        {"one two sizes smaller", kEstabSizeCompany, kEstabRoleLine, 0, 0.5},
        {"a support unit two sizes smaller", kEstabSizeCompany, kEstabRoleSupport, 0, 0.25},
        {"a base of its own size", kEstabSizeBrigade, kEstabRoleBase, 0, 1.0},
        {"one further down the chain", kEstabSizeBattalion, kEstabRoleHQ, 1, 2.0},
        {"a stranger of its own size", kEstabSizeBrigade, kEstabRoleLine, 2, 4.0},
        {"a larger stranger", kEstabSizeDivision, kEstabRoleLine, 2, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = world.Unit(c.size, c.role);
        if (c.link == 0)
            unit->SetSecondSuperior(hq);
        if (c.link == 1) {
            // A link between the two, so that the unit reaches the headquarters only through a
            // second step.
            ScenRealForce* middle = world.Unit(kEstabSizeBrigade);
            middle->SetSecondSuperior(hq);
            unit->SetSecondSuperior(middle);
        }
        if (c.link == 2)
            unit->SetSecondSuperior(other);
        // The load is asked for one pair of units, so no command has to be set up here.
        EXPECT_EQ(ScenRealForce::GetStaffLoadOf(*hq, *unit), CPodFloat(c.load));
    }
}

TEST_F(ScenRealForceStaffTest, OnlyAStaffOnTheMapWithAnEstablishmentCarriesALoad)
{
    ScenRealForce* hq = world.Unit(kEstabSizeBrigade);
    world.CommandOf(hq, 3, kEstabSizeBrigade);
    EXPECT_EQ(hq->GetStaffLoad(), CPodFloat(6));
    hq->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(hq->GetStaffLoad(), CPodFloat(0));
    // Back on the map first, so that the missing establishment alone explains the zero that
    // follows.
    hq->SetStatus(kScenForceOnMap);
    hq->SetEstab(nullptr);
    EXPECT_EQ(hq->GetStaffLoad(), CPodFloat(0));
    EXPECT_EQ(hq->GetStaffCapacity(nullptr), CPodFloat(1)) << "nothing to scale";
    EXPECT_EQ(hq->GetEffectiveStaffQuality(), CPodFloat(0.5));
}

TEST_F(ScenRealForceStaffTest, TheTopHeadquartersOfAGameHasHalfAsMuchCapacityAgain)
{
    ScenRealForce* hq = world.Unit(world.Estab(kEstabSizeBrigade, kEstabRoleHQ, kEstabMoveWheeled, 20));
    const CPodFloat own = hq->GetStaffCapacity(nullptr);
    EXPECT_EQ(own, CPodFloat(19)) << "20 x 0.99, in whole units";
    world.MakeTop(hq);
    // The half is added after the cut to whole units: 19 x 1.5 = 28.5, not 19.8 x 1.5 = 29.7.
    EXPECT_EQ(hq->GetStaffCapacity(nullptr), own * CPodFloat(1.5));
}

TEST_F(ScenRealForceStaffTest, AUnitWhoseMissionServesALentStaffHasTheLendersFigures)
{
    ScenRealForce* lender = world.Unit(world.Estab(kEstabSizeDivision, kEstabRoleHQ, kEstabMoveWheeled, 40));
    lender->SetStaffQuality(CPodFloat(0.9));
    ScenRealForce* unit = world.Unit(kEstabSizeBattalion);
    // The lender is found in steps: the unit's task, its mission plan, the plan's boss task and
    // that task's assigner. If one link is missing or the boss task's flag is off, the unit falls
    // back on its own figures.
    auto* boss = world.Add<ScenTask>();
    boss->SetAssigner(lender);
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetBossTask(boss);
    auto* own = world.Add<ScenTask>();
    own->SetMissionPlan(plan);
    unit->SetTask(own);
    EXPECT_EQ(unit->GetStaffQuality(nullptr), CPodFloat(0.5)) << "no staff support on the boss task";
    EXPECT_EQ(unit->GetEffectiveStaffQuality(), CPodFloat(0.5));

    boss->SetStaffSupportFlag(true);
    EXPECT_EQ(unit->GetStaffQuality(nullptr), CPodFloat(0.9));
    EXPECT_EQ(unit->GetEffectiveStaffQuality(), CPodFloat(0.9)) << "the lender's staff, within its capacity";
    EXPECT_EQ(unit->GetStaffQuality(), CPodFloat(0.9)) << "the virtual form looks through too";
    // The lender is asked with the unit as argument, which makes it answer with its own capacity
    // and not look through to a further lender.
    EXPECT_EQ(unit->GetStaffCapacity(nullptr), lender->GetStaffCapacity(unit));
    EXPECT_EQ(unit->GetStaffQuality(unit), CPodFloat(0.5)) << "asked for a unit: its own";

    // Whether any task lends is counted as the flags change: cleared, the
    // unit's figures are its own again; set twice, it counts once.
    boss->SetStaffSupportFlag(false);
    EXPECT_FALSE(ScenTask::AnyLendsStaff());
    EXPECT_EQ(unit->GetEffectiveStaffQuality(), CPodFloat(0.5));
    boss->SetStaffSupportFlag(true);
    boss->SetStaffSupportFlag(true);
    auto* other = world.Add<ScenTask>();
    other->SetStaffSupportFlag(true);
    EXPECT_EQ(unit->GetEffectiveStaffQuality(), CPodFloat(0.9));
    // A lending task that goes takes its count with it, and only its own.
    world.scenarioDatabase->DeleteObject(other);
    EXPECT_TRUE(ScenTask::AnyLendsStaff());
    EXPECT_EQ(unit->GetEffectiveStaffQuality(), CPodFloat(0.9));
    // This was the last lending task. Had its flag, set twice above, been counted twice, one count
    // would remain here and the next check would fail.
    world.scenarioDatabase->DeleteObject(boss);
    EXPECT_FALSE(ScenTask::AnyLendsStaff());
    EXPECT_EQ(unit->GetEffectiveStaffQuality(), CPodFloat(0.5));
}

// The load is summed only when the units might weigh more than the staff
// carries: a staff of 8 fits two units at the heaviest (4 each), and three
// only by what they weigh; one of 7 no longer fits two of the heaviest.
TEST_F(ScenRealForceStaffTest, AStaffIsOverloadedByWhatItsUnitsWeighNotByHowManyThereAre)
{
    struct Case
    {
        const char* name;
        std::int32_t commandValue; // times 0.99 with every rating at 0.5, in whole units
        std::int32_t units;
        bool ownSubordinates; // else strangers, each weighing 4
        CPodFloat load;
        // Two of these cases sit exactly on the limit: a load of 8 on a staff of 8 is not an
        // overload. Three of its own units could weigh 3 x 4 = 12 at the heaviest, so the load has
        // to be summed to find the 6 that fits.
        bool overloaded;
    } const cases[] = {
        {"two strangers fill a staff of 8 exactly", 9, 2, false, CPodFloat(8), false},
        {"three of its own fit", 9, 3, true, CPodFloat(6), false},
        {"four of its own fill it exactly", 9, 4, true, CPodFloat(8), false},
        {"three strangers overload it", 9, 3, false, CPodFloat(12), true},
        {"two strangers overload a staff of 7", 8, 2, false, CPodFloat(8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* hq =
            world.Unit(world.Estab(kEstabSizeBrigade, kEstabRoleHQ, kEstabMoveWheeled, c.commandValue));
        // For both command values used here the cut to whole units takes off exactly one: 9 x 0.99
        // = 8.91 gives 8, and 8 x 0.99 = 7.92 gives 7.
        ASSERT_EQ(hq->GetStaffCapacity(nullptr), CPodFloat(c.commandValue - 1));
        std::vector<ScenRealForce*> units;
        for (std::int32_t i = 0; i < c.units; ++i)
            units.push_back(world.Unit(kEstabSizeBrigade, kEstabRoleLine));
        world.Command(hq, units, c.ownSubordinates);
        ASSERT_EQ(hq->GetStaffLoad(), c.load);
        if (c.overloaded)
            EXPECT_LT(hq->GetEffectiveStaffQuality(), CPodFloat(0.5));
        else
            EXPECT_EQ(hq->GetEffectiveStaffQuality(), CPodFloat(0.5));
    }
}

TEST_F(ScenRealForceStaffTest, AssessmentQualityRunsFromTheFourthPowerOfNineTenthsToOne)
{
    ScenRealForce* unit = world.Unit(kEstabSizeBattalion);
    for (const double value : {0.0, 1.0}) {
        SCOPED_TRACE(value);
        unit->GetCommander()->SetJudgement(CPodFloat(value));
        unit->SetStaffQuality(CPodFloat(value));
        unit->SetExperience(CPodFloat(value));
        unit->SetTraining(CPodFloat(value));
        // Four ratings enter as factors, each 0.9 at its lowest, so the worst result is about
        // 0.656 and not 0. The product is formed in CPodFloat to match the rounding.
        const CPodFloat expected = value == 0.0 ? CPodFloat(0.9) * CPodFloat(0.9) * CPodFloat(0.9) * CPodFloat(0.9)
                                                : CPodFloat(1);
        EXPECT_EQ(unit->GetAssessmentQuality(), expected);
    }
    EXPECT_NEAR(unit->GetAssessmentQuality().ToDouble(), 1.0, 1e-9);
    // Without a commander the judgement counts as middling.
    unit->SetCommander(nullptr);
    // The other three ratings are still 1 from the loop's last pass, so the result is the
    // judgement's factor alone, halfway between 0.9 and 1.
    EXPECT_EQ(unit->GetAssessmentQuality(), CPodFloat(0.95));
}

TEST_F(ScenRealForceStaffTest, ChangingFormationTakesLongerForMoreMen)
{
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    struct Case
    {
        std::int32_t men;
        std::uint32_t minutes;
    } const cases[] = {{1, 3}, {50, 3}, {51, 7}, {150, 7}, {151, 15}, {900, 15}};
    // The limits belong to the lower step: 50 men still take 3 minutes and 150 still take 7, while
    // one man more moves the unit up.
    for (const Case& c : cases) {
        unit->SetPersonnel(c.men);
        EXPECT_EQ(unit->GetFormationChangeTime().GetMinutes(), c.minutes) << c.men;
    }
}

TEST_F(ScenRealForceStaffTest, TheFirstQueuedChangeOfFacingOrFormationIsFound)
{
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    EXPECT_EQ(unit->FindChangeFacingEvent(), nullptr);
    std::vector<ForceTestEvent*> events;
    // Facing changes have type 32 and formation changes 33. With two of type 33 in the queue, the
    // search has to return the earlier one, at index 1, and pass over the 9 in front.
    for (const std::int32_t type : {9, 33, 32, 33}) {
        auto* event = world.Add<ForceTestEvent>();
        event->type = type;
        unit->AddEvent(event);
        events.push_back(event);
    }
    EXPECT_EQ(unit->FindChangeFacingEvent(), events[2]);
    EXPECT_EQ(unit->FindChangeFormationEvent(), events[1]);
}

TEST_F(ScenRealForceStaffTest, OnlyAHumanPlayersTopHeadquartersCanDoWithoutStaffSupport)
{
    ScenRealForce* hq = world.Unit(kEstabSizeBrigade);
    ScenRealForce* unit = world.Unit(kEstabSizeBattalion);
    auto* command = world.Add<ScenCommand>();
    auto* player = world.Add<ScenHumanPlayer>();
    player->SetCommand(command);
    player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    hq->SetCommand(command);
    unit->SetCommand(command);
    EXPECT_EQ(hq->GetStaffSupport(), ScenHumanPlayer::kTotalStaffSupport) << "not yet the top";
    // Only the top position changes here, so it alone explains why the player's choice now applies
    // to the headquarters. The battalion shares the command and still has total support.
    world.MakeTop(hq);
    EXPECT_EQ(hq->GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
    EXPECT_EQ(unit->GetStaffSupport(), ScenHumanPlayer::kTotalStaffSupport);
}
TEST_F(ScenRealForceStaffTest, BridgesAreBuiltOnlyWithBridgingLeftMenToWorkItAndTheSkill)
{
    EstabForce* engineers = world.Estab(kEstabSizeCompany, kEstabRoleLine);
    engineers->SetEngineerValue(2);
    engineers->GetCapability(kEstabTaskConstructBridge).SetEnabled(true);
    ScenRealForce* unit = world.Unit(engineers);
    EXPECT_FALSE(unit->CanConstructBridges()) << "no bridges left";
    unit->SetBridgeCount(1);
    EXPECT_TRUE(unit->CanConstructBridges());
    // A fifth of its men: 2 x 0.2 bridging, nothing in whole units.
    unit->SetPersonnel(20);
    // Losing men does not take the bridges away: the stored count stays 1, and the capacity is
    // looked at again when the question is asked.
    EXPECT_EQ(unit->GetBridgeCount(), 1);
    EXPECT_FALSE(unit->CanConstructBridges());
    // The strength is restored before the capability goes, so that only one condition fails at a
    // time.
    unit->SetPersonnel(100);
    engineers->GetCapability(kEstabTaskConstructBridge).SetEnabled(false);
    EXPECT_FALSE(unit->CanConstructBridges());
}

TEST_F(ScenRealForceStaffTest, AUnitWithoutAFormationToFollowHasNoUnitAhead)
{
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    EXPECT_EQ(unit->GetFormationUnitAhead(nullptr), nullptr) << "no task";
    auto* task = world.Add<ScenTask>();
    unit->SetTask(task);
    // A task alone is not enough: the search must also stop quietly when that task leads to no
    // formation and no plan.
    EXPECT_EQ(unit->GetFormationUnitAhead(nullptr), nullptr) << "a task without a formation or a plan";
}
} // namespace
