// The abandon checks' shared operations (stragglers, splitting off, the loss
// factor, falling back and bunkering down) and the fuel, fall-back and
// bunker-down checks of the reassessment.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "forces/ScenUnitEquipment.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Gives each test one line company at (20000, 20000) on a current move, with helpers for further
// units, formations, plans and human control. The usual order is to set up the forces, have the
// task's situation judged, overwrite the figures under test, and then call the doctrine. A
// situation judged before the forces are set up would not show their state.
class TaskDoctrineAbandonChecksTest : public ::testing::Test
{
protected:
    TaskDoctrineAbandonChecksTest()
    {
        // Three days, a day more than the 2 * 1440 that NewTask hands to AddCurrentTask, so the
        // scenario's end lies beyond that figure.
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        unit = NewUnit();
        unit->SetLocation({20000, 20000});
        task = NewTask(unit, TaskType::kMove);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ScenRealForce* NewUnit()
    {
        ScenRealForce* made = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        // A fixed aggression puts the units of all tests on the same footing, so that differences
        // between table rows come from what the row sets.
        made->SetAggression(CPodFloat(0.5));
        return made;
    }

    ScenTask* NewTask(ScenRealForce* force, std::int32_t type) { return AddCurrentTask(world, *force, type, 2 * 1440); }

    // Gives the task a formation of sub-groups headed by new units, each
    // also a member of the task's group; the heads in the stored order.
    std::vector<ScenRealForce*> GiveFormation(ScenTask& on, std::int32_t count)
    {
        // The formation is attached to the task before it is filled. Each head is then entered
        // twice, once as the root of a sub-group and once in the task's own force group under the
        // task's force, because the tests look at both: the count of sub-units and whether the
        // group still contains a head.
        auto* formation = world.Add<ScenForceFormation>();
        on.SetForceFormation(formation);
        std::vector<ScenRealForce*> heads;
        for (std::int32_t i = 0; i < count; ++i) {
            ScenRealForce* head = NewUnit();
            auto* subGroup = world.Add<ScenFormationSubGroup>();
            subGroup->SetRootForce(head);
            subGroup->SetRole(0);
            formation->AddSubGroup(subGroup);
            ScenForceGroup member;
            member.SetRootForce(head);
            on.GetForceGroup()->InsertGroupUnder(on.GetForce(), member);
            heads.push_back(head);
        }
        // Index i is the i-th sub-group added, so tests can pick out a head by its place in the
        // formation.
        return heads;
    }

    // A mission plan of the unit around the task, with an objective task.
    ScenMissionPlan* GivePlan(ScenTask& on, std::int32_t missionType)
    {
        // The mission and objective tasks are new objects, distinct from the task passed in, which
        // is tied to the plan by SetMissionPlan alone. The objective gets neither a force nor a
        // location here; a test that depends on them sets them itself.
        auto* plan = world.Add<ScenMissionPlan>();
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(on.GetForce());
        plan->SetTotalForceGroup(total);
        auto* mission = world.Add<ScenTask>();
        mission->SetType(missionType);
        mission->SetEnd(Now() + FPDuration::FromMinutes(600));
        auto* objective = world.Add<ScenTask>();
        objective->SetType(missionType);
        objective->SetEnd(Now() + FPDuration::FromMinutes(600));
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(objective);
        on.SetMissionPlan(plan);
        auto* opPlan = world.Add<ScenOpPlan>();
        // The links run in both directions: the op plan lists the mission plan, the mission plan
        // names its op plan, and the force is given the op plan too.
        opPlan->AddMissionPlan(plan);
        plan->SetOpPlan(opPlan);
        on.GetForce()->SetOpPlan(opPlan);
        return plan;
    }

    void MakeHumanPlayed(ScenRealForce& force)
    {
        // Human control comes from sharing one command: the force is put under it and the human
        // player holds it. Staff support is switched off as well. The assertion at the end stops
        // this helper alone if it fails; the calling test would run on.
        auto* command = world.Add<ScenCommand>();
        force.SetCommand(command);
        auto* human = world.Add<ScenHumanPlayer>();
        human->SetCommand(command);
        human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        ASSERT_TRUE(force.IsHumanControlled());
    }

    // The situation as judged this minute; the tests then set what they weigh.
    ScenTaskSituation& Situation(ScenTask& of) { return of.GetSituation(false); }

    // A new unit of the deployment on a move in a mission of the type, its
    // group halfway between full strength and the floor its task allows (a
    // loss factor of 1), judging the enemy's strength against its own at the
    // odds, with middling drive.
    ScenTask* HalfSpentOnAMove(std::int32_t mission, std::int32_t deployment, CPodFloat odds)
    {
        ScenRealForce* force = NewUnit();
        ScenTask* own = NewTask(force, TaskType::kMove);
        GivePlan(*own, mission);
        force->SetDeployment(deployment);
        // Judged first: the judgement works the group's values out afresh.
        Situation(*own);
        // The figures are written in place through the reference, so what is set here is what the
        // doctrine's later calls on this task read.
        ScenForceGroupValues& values = *own->GetForceGroupValues(false);
        // Fixed-point product, rounded down: the raw fraction times 1000, shifted back by the
        // fraction bits. A minimum strength of one half would give a floor of 500, and the next
        // lines would then put the group at (1000 + 500) / 2 = 750 men.
        const std::int32_t floor = (1000 * own->GetMinimumStrength().GetRaw()) >> CPodFloat::kFractionBits;
        values.estabPersonnel = 1000;
        values.personnel = (1000 + floor) / 2;
        // Asked for again in the same minute, after the group's values were set. The second ratio
        // is cleared so that the odds passed in stand alone in the first.
        ScenTaskSituation& situation = Situation(*own);
        situation.strengthRatio = odds;
        situation.secondStrengthRatio = CPodFloat();
        situation.drive = CPodFloat(0.5);
        return own;
    }

    // Built before the constructor's body runs, which already makes units through it. The pointers
    // below refer to objects made through this world, and the tests do not delete them.
    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
};

// ----- Stragglers -----

TEST_F(TaskDoctrineAbandonChecksTest, TheStragglerCountTestOfAFourSubUnitFormation)
{
    // The expected value is the check's return: an abandon reason, or 0 for carrying on. The rows
    // separate some sub-units being unfit, which makes stragglers, from the whole formation
    // sharing one condition, which is a matter for a general halt or refuel.
    const struct
    {
        const char* name;
        std::int32_t tired;
        std::int32_t lowOnFuel;
        std::int32_t expected;
    } cases[] = {
        {"one tired sub-unit is a straggler", 1, 0, AbandonReason::kLackOfTime},
        {"all four tired and none short of fuel is a halt, not stragglers", 4, 0, 0},
        {"all four tired and two low on fuel", 4, 2, AbandonReason::kLackOfTime},
        {"all short of fuel is a refuel, not stragglers", 0, 4, 0},
        {"nobody unfit", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new leader for each row, because a positive check puts procedure 7 on hold for that
        // leader and a shared one would carry the hold into the next row.
        ScenRealForce* leader = NewUnit();
        ScenTask* march = NewTask(leader, TaskType::kMove);
        const std::vector<ScenRealForce*> heads = GiveFormation(*march, 4);
        // Both counts start from the first head, so the conditions overlap. With four tired and
        // two low on fuel, heads 0 and 1 are tired and refuelling while heads 2 and 3 are just
        // tired.
        for (std::int32_t i = 0; i < 4; ++i) {
            ScenRealForce* head = heads[static_cast<std::size_t>(i)];
            head->SetFatigue(i < c.tired ? CPodFloat(0.8) : CPodFloat(0.2));
            head->SetReactionStatus(i < c.lowOnFuel ? kScenReactionRefueling : kScenReactionNone);
        }
        const ScenTaskSituation& situation = Situation(*march);
        // Confirms that the judgement took in the whole formation; with another count the rows
        // about "all four" would mean nothing.
        ASSERT_EQ(situation.subUnitCount, 4);
        EXPECT_EQ(TaskDoctrine::CheckStragglers(*march), c.expected);
        // Finding stragglers leaves two marks besides the returned reason: the task's execution
        // flag is set, and procedure 7 is placed on hold for the leader.
        if (c.expected != 0) {
            EXPECT_TRUE(march->GetExecutionFlag());
            EXPECT_FALSE(leader->GetSOPLastActionedTimes().IsPastHold(7, Now()));
        }
    }
}

// One head is at fatigue 0.9, more than the 0.8 that makes a straggler in the table above, so the
// recent move is what turns the check down. The last move is three minutes old, inside the
// five-minute limit.
TEST_F(TaskDoctrineAbandonChecksTest, AUnitThatMovedWithinFiveMinutesIsNeverHeldUpByStragglers)
{
    const std::vector<ScenRealForce*> heads = GiveFormation(*task, 4);
    heads[0]->SetFatigue(CPodFloat(0.9));
    unit->SetLastMoveTime(Now() - FPDuration::FromMinutes(3));
    Situation(*task);
    EXPECT_EQ(TaskDoctrine::CheckStragglers(*task), 0);
    // Procedure 7 is still free, so the check turned the unit down without recording an action.
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(7, Now()));
}

// The same weakness, one head of two with its cohesion down to 0.1, is put to three leaders. It
// leads to a replan for the undeployed hold, but not once that hold is deployed, and not for a
// defence even though it is undeployed.
TEST_F(TaskDoctrineAbandonChecksTest, HoldingTasksCallForAReplanOnlyWhileUndeployedAndNeverWhenDefending)
{
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t deployment;
        std::int32_t expected;
    } cases[] = {
        {"an undeployed hold", TaskType::kHold, kScenDeploymentUndeployed, AbandonReason::kLackOfTime},
        {"a deployed hold", TaskType::kHold, kScenDeploymentDeployed, 0},
        {"an undeployed defence", TaskType::kDefend, kScenDeploymentUndeployed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* leader = NewUnit();
        ScenTask* holding = NewTask(leader, c.type);
        const std::vector<ScenRealForce*> heads = GiveFormation(*holding, 2);
        leader->SetDeployment(c.deployment);
        // The heads take the leader's deployment, so leader and sub-units agree on whether the
        // force is deployed.
        for (ScenRealForce* head : heads)
            head->SetDeployment(c.deployment);
        heads[0]->SetCohesion(CPodFloat(0.1));
        Situation(*holding);
        EXPECT_EQ(TaskDoctrine::CheckStragglers(*holding), c.expected);
    }
}

TEST_F(TaskDoctrineAbandonChecksTest, AMoveWithTheStragglersOptionSplitsOffItsRestingSubGroups)
{
    // Splitting off needs somewhere to put the new tasks: they turn up among the plan's first
    // extra tasks, so the plan is made before the check is called.
    ScenMissionPlan* plan = GivePlan(*task, TaskType::kMove);
    task->SetStragglersFlag(true);
    task->SetPlanTaskType(1); // Advance to FUP
    // The procedure was just carried out: the option acts regardless.
    unit->GetSOPLastActionedTimes().MarkActioned(7, Now(), FPDuration::FromMinutes(600));
    const std::vector<ScenRealForce*> heads = GiveFormation(*task, 4);
    // The states are set on head 2 first and head 0 second, the reverse of the formation's order.
    // The order checked below therefore comes from the formation and not from the order in which
    // the heads became unfit.
    heads[2]->SetReactionStatus(kScenReactionResting);
    heads[0]->SetReactionStatus(kScenReactionRefueling);
    Situation(*task);

    EXPECT_EQ(TaskDoctrine::CheckStragglers(*task), AbandonReason::kLackOfTime);
    // Split off in the formation's stored order.
    ASSERT_EQ(plan->GetFirstExtraTasks().size(), 2U);
    ASSERT_NE(plan->GetFirstExtraTasks()[0].Get(), nullptr);
    EXPECT_EQ(plan->GetFirstExtraTasks()[0]->GetForce(), heads[0]);
    ScenTask* split = plan->GetFirstExtraTasks()[1].Get();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetForce(), heads[2]);
    EXPECT_EQ(split->GetType(), TaskType::kMove);
    EXPECT_EQ(split->GetPlanTaskType(), 7); // Independent Advance to FUP
    // The new task inherits the parent's end time. Its head also leaves the parent's force group,
    // while head 1, which was neither resting nor refuelling, stays in it.
    EXPECT_EQ(split->GetEndTime(), task->GetEndTime());
    EXPECT_FALSE(task->GetForceGroup()->ContainsForce(heads[2]));
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(heads[1]));
}

// ----- The loss factor and the strength floor -----

TEST_F(TaskDoctrineAbandonChecksTest, TheLossFactorRunsFromLowAtFullStrengthToHighAtTheFloor)
{
    // The factor is a straight line between the two bounds passed in. With bounds 0.5 and 1.5 and,
    // say, a floor of 500 out of 1000, 750 men have used up half of the permitted loss: 0.5 + 0.5
    // * (1.5 - 0.5) = 1. Below the floor it stays at the upper bound.
    const CPodFloat keep = task->GetMinimumStrength();
    const std::int32_t full = 1000;
    const std::int32_t floor = (full * keep.GetRaw()) >> CPodFloat::kFractionBits;
    // Keeps the "below the floor" row meaningful: floor - 1 is then still at least one man.
    ASSERT_GT(floor, 1);
    const struct
    {
        const char* name;
        std::int32_t full;
        std::int32_t current;
        CPodFloat expected;
    } cases[] = {
        {"full strength", full, full, CPodFloat(0.5)},
        {"at the floor", full, floor, CPodFloat(1.5)},
        {"below the floor", full, floor - 1, CPodFloat(1.5)},
        {"halfway", full, (full + floor) / 2, CPodFloat(1)},
        {"a group of one man: the floor is its full strength", 1, 1, CPodFloat(1.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own unit and task, so no personnel figures are left over from the row
        // before.
        ScenTask* fresh = NewTask(NewUnit(), TaskType::kMove);
        // Judged first: the judgement works the group's values out afresh.
        Situation(*fresh);
        ScenForceGroupValues& values = *fresh->GetForceGroupValues(false);
        values.estabPersonnel = c.full;
        values.personnel = c.current;
        // The tolerance covers the whole-man rounding of the floor and of the halfway strength,
        // and the limited precision of the fixed-point numbers.
        EXPECT_NEAR(TaskDoctrine::GetLossFactor(*fresh, CPodFloat(0.5), CPodFloat(1.5)).ToDouble(),
                    c.expected.ToDouble(), 0.01);
    }
}

// With an establishment of one, no men left counts as below the floor even when the second
// argument is zero, and one man does not count as below it even when that argument is 1. The floor
// is therefore one man here, and standing exactly on it is still enough.
TEST_F(TaskDoctrineAbandonChecksTest, TheStrengthFloorIsNeverBelowOneMan)
{
    ScenForceGroupValues& values = *task->GetForceGroupValues(false);
    values.estabPersonnel = 1;
    values.personnel = 0;
    EXPECT_TRUE(TaskDoctrine::IsBelowStrengthFloor(*task, CPodFloat()));
    values.personnel = 1;
    EXPECT_FALSE(TaskDoctrine::IsBelowStrengthFloor(*task, CPodFloat(1)));
}

// ----- Falling back and bunkering down -----

class TaskDoctrineFallBackTest : public TaskDoctrineAbandonChecksTest
{
protected:
    // Prepares the unit's side for choosing a place to defend: its intelligence layers and its
    // control grid get the same 80 by 80 cells, and all 6400 control cells are marked as held now,
    // so control does not differ from one place to another.
    TaskDoctrineFallBackTest()
    {
        side = unit->GetSide();
        side->GetSideIntel().Resize(kCells, kCells);
        CPodVector<unsigned char> grid;
        grid.assign(static_cast<std::size_t>(kCells * kCells), ScenSide::kControlHeldNow);
        // A non-fatal expectation, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(side->SetControlGrid(grid, kCells, kCells));
    }

    static constexpr std::int32_t kCells = 80;
    ScenSide* side = nullptr;
};

// Three conditions meet in the choice of place: how far the objective is, who holds it, and where
// the unit stands. The first and third rows have the same distance of 2000 and differ just in the
// holder, which shows that a unit's own objective is not used as a refuge.
TEST_F(TaskDoctrineFallBackTest, AUnitFallsBackOntoANearbyObjectiveHeldByAnotherElseWhereItStands)
{
    const struct
    {
        const char* name;
        std::int32_t distance;
        bool ownObjective;
        bool atObjective;
    } cases[] = {
        {"2 km from another unit's objective", 2000, false, true},
        {"3 km away", 3000, false, false},
        {"its own objective 2 km away", 2000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* falling = NewUnit();
        falling->SetLocation({2000, 2000});
        ScenTask* own = NewTask(falling, TaskType::kMove);
        ScenMissionPlan* plan = GivePlan(*own, TaskType::kMove);
        ScenTask* objective = plan->GetObjectiveTask();
        // The plan helper leaves the objective without a group or a force, so both are supplied
        // here; the force decides whether the objective counts as held by another unit.
        objective->SetForceGroup(world.Add<ScenForceGroup>());
        objective->SetForce(c.ownObjective ? falling : NewUnit());
        const Point objectiveAt{2000 + c.distance, 2000};
        objective->SetLocation(objectiveAt);
        objective->SetFrontage(1000);
        ScenMissionPlan* slot = nullptr;
        // Starts at a value other than 0, so that the 0 found afterwards must have been written by
        // the call.
        std::int32_t out = 9;
        EXPECT_EQ(TaskDoctrine::FallBackToDefend(*own, slot, out), AbandonReason::kNoValidRoute);
        EXPECT_EQ(out, 0);
        // Falling back replaces the order rather than amending it: the old plan and the old task
        // both end up abandoned, and the slot receives a new plan whose mission task is a defence.
        // That defence is already the unit's current task when the call returns.
        EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
        ASSERT_NE(slot, nullptr);
        ScenTask* defence = slot->GetMissionTask();
        ASSERT_NE(defence, nullptr);
        EXPECT_EQ(defence->GetType(), TaskType::kDefend);
        EXPECT_EQ(falling->GetTask(), defence);
        EXPECT_EQ(own->GetStatus(), TaskStatus::kAbandoned);
        EXPECT_TRUE(falling->IsBunkeringDown());
        // At the objective the location must match exactly. Otherwise the test accepts a position
        // up to 3000 from the unit, which leaves the doctrine free to pick the exact ground.
        if (c.atObjective)
            EXPECT_EQ(defence->GetLocation(), objectiveAt);
        else
            EXPECT_TRUE(defence->GetLocation().IsWithinDistance(falling->GetLocation(), 3000));
    }
}

// The two calls differ in the last argument alone, the permission to act on a human-played unit.
// The refused call must leave the slot empty and the unit on its old task, since the second call
// starts from the same objects.
TEST_F(TaskDoctrineFallBackTest, AHumanPlayedUnitBunkersDownOnlyWhenAllowed)
{
    MakeHumanPlayed(*unit);
    ScenMissionPlan* slot = nullptr;
    EXPECT_EQ(TaskDoctrine::BunkerDown(*task, slot, FPNullPoint, 0, false, false), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(unit->GetTask(), task);
    EXPECT_EQ(TaskDoctrine::BunkerDown(*task, slot, FPNullPoint, 0, false, true), AbandonReason::kNoValidRoute);
    EXPECT_NE(slot, nullptr);
}

TEST_F(TaskDoctrineFallBackTest, TheFallBackChanceByTheOddsAndTheUnitsState)
{
    const struct
    {
        const char* name;
        CPodFloat ratio;
        std::int32_t deployment;
        std::int32_t mission;
        bool shaken;
        double expected;
    } cases[] = {
        {"outmatched 0.4 in the open", CPodFloat(0.4), kScenDeploymentUndeployed, TaskType::kMove, false, 0.604},
        {"the same, shaken", CPodFloat(0.4), kScenDeploymentUndeployed, TaskType::kMove, true, 0.906},
        {"fortified", CPodFloat(0.4), kScenDeploymentFortified, TaskType::kMove, false, 0.604 * 0.01},
        {"dug in", CPodFloat(0.4), kScenDeploymentDugIn, TaskType::kMove, false, 0.604 * 0.2},
        {"deployed", CPodFloat(0.4), kScenDeploymentDeployed, TaskType::kMove, false, 0.604 * 0.75},
        {"attacking", CPodFloat(0.4), kScenDeploymentUndeployed, TaskType::kAttack, false, 0.604 * 0.33},
        {"probing", CPodFloat(0.4), kScenDeploymentUndeployed, TaskType::kProbe, false, 0.604 * 0.5},
        {"no enemy strength at all", CPodFloat(0), kScenDeploymentUndeployed, TaskType::kMove, false, 1.0},
        {"even odds or better", CPodFloat(2), kScenDeploymentUndeployed, TaskType::kMove, false, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* own = HalfSpentOnAMove(c.mission, c.deployment, c.ratio);
        // This has to be the situation the helper filled in, still valid because no time has
        // passed; a fresh judgement would replace the row's odds.
        ScenTaskSituation& situation = Situation(*own);
        // Distress is cleared and the two unit flags are set together, so "shaken" in the table
        // means reacting and having recent losses at once.
        situation.distress = CPodFloat();
        situation.unitReacting = c.shaken;
        situation.unitRecentLosses = c.shaken;
        EXPECT_NEAR(TaskDoctrine::GetFallBackChance(*own, CPodFloat()).ToDouble(), c.expected, 0.01);
    }
}

TEST_F(TaskDoctrineFallBackTest, AHumanPlayedUnitNeverFallsBackAndAUnitOutOfTroubleDrawsNothing)
{
    // Every trouble at once: artillery under fire, outmatched and routing.
    unit->SetRoutStatus(kScenRoutRetreating);
    ScenTaskSituation& situation = Situation(*task);
    situation.strengthRatio = CPodFloat(0);
    situation.secondStrengthRatio = CPodFloat();
    situation.unitReacting = situation.unitRecentLosses = true;
    situation.groupReacting = situation.groupRecentLosses = true;
    // Control is handed to the human after the troubles are in place, so the refusal cannot come
    // from a lack of trouble.
    MakeHumanPlayed(*unit);
    std::int32_t out = 5;
    SeedRandom(3);
    // The first number of seed 3 is noted and the generator is then put back. If the check draws
    // anything, the next number differs from the noted one.
    const CPodFloat next = Random();
    SeedRandom(3);
    EXPECT_EQ(TaskDoctrine::CheckFallBack(*task, out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Random(), next) << "nothing was drawn";

    ScenTask* calm = NewTask(NewUnit(), TaskType::kMove);
    ScenTaskSituation& calmOdds = Situation(*calm);
    calmOdds.strengthRatio = CPodFloat(1);
    calmOdds.secondStrengthRatio = CPodFloat(1);
    // Seeded again because the comparison above used up the first number.
    SeedRandom(3);
    EXPECT_EQ(TaskDoctrine::CheckFallBack(*calm, out), 0);
    EXPECT_EQ(Random(), next) << "nothing was drawn";
}

// With odds of 0, recent losses, a retreating unit and 100 men left of 1000, the chance is high
// enough that the outcome does not hang on the draw, so no seed is set.
TEST_F(TaskDoctrineFallBackTest, AShakenOutmatchedUnitGivingGroundFallsBackAndHoldsTheProcedure)
{
    unit->SetRoutStatus(kScenRoutRetreating);
    GivePlan(*task, TaskType::kMove);
    ScenTaskSituation& situation = Situation(*task);
    // Well below what its task allows it to lose: the loss factor is 1.5.
    ScenForceGroupValues& values = *task->GetForceGroupValues(false);
    values.estabPersonnel = 1000;
    values.personnel = 100;
    situation.strengthRatio = CPodFloat(0);
    situation.secondStrengthRatio = CPodFloat();
    situation.unitReacting = situation.unitRecentLosses = true;
    std::int32_t out = 5;
    // At odds of nothing to them, even the largest draw falls back.
    EXPECT_EQ(TaskDoctrine::CheckFallBack(*task, out), AbandonReason::kNoValidRoute);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(unit->IsBunkeringDown());
    // Procedure 3 is asked about an hour ahead, not just now: the hold set by falling back must
    // outlast those 60 minutes.
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(3, Now() + FPDuration::FromMinutes(60)));
}

// The casualties row and the odds row each block the action separately: two casualties fail even
// at odds of 0, and thirty casualties fail at odds of 1.1.
TEST_F(TaskDoctrineFallBackTest, BunkeringDownNeedsMoreThanTwoRecentCasualtiesAndPoorOdds)
{
    const struct
    {
        const char* name;
        std::int32_t casualties;
        CPodFloat strength;
        std::int32_t expected;
    } cases[] = {
        {"exactly two casualties never", 2, CPodFloat(0), 0},
        {"three casualties at hopeless odds", 3, CPodFloat(0), AbandonReason::kNoValidRoute},
        // Above 1 + the largest jitter (0.075 at judgement 0.5) the chance is below 0.
        {"odds better than even never", 30, CPodFloat(1.1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* force = NewUnit();
        ScenTask* own = NewTask(force, TaskType::kMove);
        GivePlan(*own, TaskType::kMove);
        // The losses are entered before the situation is judged, so the judgement can take them
        // in.
        force->AddRecentLosses(c.casualties);
        ScenTaskSituation& situation = Situation(*own);
        situation.strengthRatio = c.strength;
        situation.secondStrengthRatio = CPodFloat();
        situation.unitReacting = situation.unitRecentLosses = true;
        situation.drive = CPodFloat(0.5);
        std::int32_t out = 0;
        // Several seeds are tried so that the rows expecting nothing hold for more than one draw.
        // The loop stops at the first success, since bunkering down changes the unit's orders and
        // a further check would no longer test the same case.
        for (std::int32_t seed = 1; seed <= 5; ++seed) {
            SeedRandom(seed);
            if (TaskDoctrine::CheckBunkerDown(*own, out) != 0)
                break;
        }
        // Judged by the unit's state after the loop and turned into the reason code, so one
        // expected column serves both outcomes.
        EXPECT_EQ(force->IsBunkeringDown() ? AbandonReason::kNoValidRoute : 0, c.expected);
    }
}

TEST_F(TaskDoctrineFallBackTest, TheDeploymentFactorsOfBothChecks)
{
    // The raw values are fixed-point fractions with 4096 to the whole: 819 is about 0.2, 205 about
    // 0.05 and 41 about 0.01. Raw numbers allow an exact comparison. The last row, 9, is not one
    // of the named deployments above it and gets the neutral factor 1.
    const struct
    {
        std::int32_t deployment;
        CPodFloat factor;
    } cases[] = {
        {kScenDeploymentUndeployed, CPodFloat(1)},         {kScenDeploymentTakingCover, CPodFloat(1)},
        {kScenDeploymentDeployed, CPodFloat(0.75)},        {kScenDeploymentDugIn, CPodFloat::FromRaw(819)},
        {kScenDeploymentEntrenched, CPodFloat::FromRaw(205)}, {kScenDeploymentFortified, CPodFloat::FromRaw(41)},
        {9, CPodFloat(1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaskDoctrine::GetDeploymentFactor(c.deployment), c.factor) << c.deployment;
}

// ----- The fuel check -----

class TaskDoctrineFuelCheckTest : public TaskDoctrineAbandonChecksTest
{
protected:
    TaskDoctrineFuelCheckTest()
    {
        // The base supplies the depot in which the unit's resupply requests are looked up.
        base = world.Unit(world.Estab(kEstabSizeCompany, kEstabRoleBase));
        unit->SetBase(base);
    }

    std::int32_t CountRequestEvents() const
    {
        std::int32_t count = 0;
        // The cast picks resupply requests out of the unit's mixed events. An empty entry casts to
        // null as well and is not counted.
        for (const CPodIDPtr<ScenEvent>& entry : unit->GetEvents())
            if (dynamic_cast<const ScenResupplyRequestEvent*>(entry.Get()) != nullptr)
                ++count;
        return count;
    }

    ScenResupplyRequest* RequestAtBase(std::int32_t state)
    {
        // Places the request straight in the depot without queuing an event, so an event counted
        // later must come from the fuel check.
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
        request->SetState(state);
        return request;
    }

    ScenRealForce* base = nullptr;
};

// The same check is run twice with nothing changed in between. The first run queues a request
// event; the second finds it and adds none, and in neither run does the unit stop to refuel.
TEST_F(TaskDoctrineFuelCheckTest, AUnitShortOfSuppliesAsksOnceAndDoesNotHaltWhileItsRequestIsPending)
{
    ASSERT_TRUE(unit->NeedsResupply(CPodFloat(0.2), CPodFloat(0.2), CPodFloat(0.2)));
    std::int32_t out = 0;
    TaskDoctrine::CheckFuel(*task, out);
    EXPECT_EQ(CountRequestEvents(), 1);
    EXPECT_FALSE(unit->IsRefueling());
    TaskDoctrine::CheckFuel(*task, out);
    EXPECT_EQ(CountRequestEvents(), 1) << "a queued request is not repeated";
    EXPECT_FALSE(unit->IsRefueling());
}

// Unreachable, no route and hostile route are obstacles that may pass: the old request goes back
// to unprocessed and still counts. A despatched one counts and is left as it is. Not required and
// no transport keep their state but no longer count, so a new event is queued beside them.
TEST_F(TaskDoctrineFuelCheckTest, RequestStatesThatStillCountAsPendingAndThoseTriedAgain)
{
    const struct
    {
        std::int32_t state;
        bool pending;
        std::int32_t after;
    } cases[] = {
        {ScenResupplyRequest::kSuspendedUnreachable, true, ScenResupplyRequest::kUnprocessed},
        {ScenResupplyRequest::kSuspendedNoRoute, true, ScenResupplyRequest::kUnprocessed},
        {ScenResupplyRequest::kSuspendedHostileRoute, true, ScenResupplyRequest::kUnprocessed},
        {ScenResupplyRequest::kDespatched, true, ScenResupplyRequest::kDespatched},
        {ScenResupplyRequest::kSuspendedNotRequired, false, ScenResupplyRequest::kSuspendedNotRequired},
        {ScenResupplyRequest::kSuspendedNoTransport, false, ScenResupplyRequest::kSuspendedNoTransport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The rows share one unit, so both traces of the previous row are removed: the request in
        // the depot and any event queued on the unit. A leftover event would upset the count.
        base->GetDepot().CancelUnitRequests(unit);
        unit->CancelResupplyRequestEvents();
        ScenResupplyRequest* request = RequestAtBase(c.state);
        std::int32_t out = 0;
        TaskDoctrine::CheckFuel(*task, out);
        EXPECT_EQ(request->GetState(), c.after);
        // A request that no longer counts is made afresh.
        EXPECT_EQ(CountRequestEvents(), c.pending ? 0 : 1);
    }
}

TEST_F(TaskDoctrineFuelCheckTest, AUnitWithFuelHaltsWhenEveryFormationSubUnitIsRefuellingOrLow)
{
    // Fed and fuelled itself, so only its formation can halt it.
    unit->SetBase(nullptr);
    const std::vector<ScenRealForce*> heads = GiveFormation(*task, 3);
    heads[0]->SetReactionStatus(kScenReactionRefueling);
    heads[1]->SetReactionStatus(kScenReactionRefueling);
    // Guards the premise: if the unit itself were low on fuel, a halt would prove nothing about
    // its formation.
    ASSERT_FALSE(unit->IsLowOnFuel(CPodFloat(0.1)));
    std::int32_t out = 0;
    EXPECT_NE(TaskDoctrine::CheckFuel(*task, out), AbandonReason::kNoValidRoute);
    EXPECT_FALSE(unit->IsRefueling()) << "two of three is not all";

    // A second unit with all three heads refuelling, the one difference that matters here. The
    // halt is then reported twice over: the return value is the general reason and the out
    // parameter names the lack of fuel.
    ScenTask* all = NewTask(NewUnit(), TaskType::kMove);
    for (ScenRealForce* head : GiveFormation(*all, 3))
        head->SetReactionStatus(kScenReactionRefueling);
    EXPECT_EQ(TaskDoctrine::CheckFuel(*all, out), AbandonReason::kNoValidRoute);
    EXPECT_EQ(out, AbandonReason::kOutOfFuel);
    EXPECT_TRUE(all->GetForce()->IsRefueling());
}
TEST_F(TaskDoctrineFuelCheckTest, ABaseLowOnFuelTakesWhatItsDepotHoldsAndHaltsWhenThatIsNothing)
{
    ScenRealForce* supply = world.AddUnit(world.builder.GetSupplyBase(), 200);
    supply->SetStatus(kScenForceOnMap);
    supply->SetSide(unit->GetSide());
    CPodVector<ScenUnitEquipment> trucks;
    // The new equipment list is followed by a recompute, before the fuel requirement is worked out
    // below.
    trucks.emplace_back(world.builder.GetTruck(), 10);
    supply->SetEquipment(trucks);
    supply->RecomputeEquipment();
    ScenTask* holding = NewTask(supply, TaskType::kDefend);
    supply->SetFuelQuantity(CPodFloat());
    ASSERT_TRUE(supply->IsLowOnFuel(CPodFloat(0.1)));
    ScenDump need;
    // Adds up what the base needs at full measure for each of the three shares, starting from an
    // empty dump.
    supply->AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    // Ensures that half the need, rounded down, is at least 1 and still less than the need: a need
    // of 3 would give a stock of 1.
    ASSERT_GT(need.GetFuel(), 2);

    // Less than it needs: it takes all there is and is not low any more.
    const std::int32_t held = need.GetFuel() / 2;
    supply->GetDepot().GetStock().SetFuel(held);
    std::int32_t out = 0;
    EXPECT_EQ(TaskDoctrine::CheckFuel(*holding, out), 0);
    // The whole stock moves from the depot into the unit: the depot ends at 0 and the unit holds
    // exactly what was there. The empty depot is also the starting point of the second half of the
    // test.
    EXPECT_EQ(supply->GetDepot().GetStock().GetFuel(), 0);
    EXPECT_EQ(supply->GetFuelQuantity(), CPodFloat(held));
    EXPECT_FALSE(supply->IsRefueling());

    // An empty depot changes nothing, and the base halts to refuel.
    supply->SetFuelQuantity(CPodFloat());
    EXPECT_EQ(TaskDoctrine::CheckFuel(*holding, out), AbandonReason::kNoValidRoute);
    EXPECT_EQ(supply->GetFuelQuantity(), CPodFloat());
    EXPECT_TRUE(supply->IsRefueling());
    EXPECT_EQ(out, AbandonReason::kOutOfFuel);
}

TEST_F(TaskDoctrineFallBackTest, TheBunkerDownChanceByTheOddsAndTheUnitsState)
{
    const struct
    {
        const char* name;
        CPodFloat strength;
        std::int32_t deployment;
        std::int32_t mission;
        double expected;
    } cases[] = {
        {"hopeless odds in the open", CPodFloat(0), kScenDeploymentUndeployed, TaskType::kMove, 1.0},
        {"attacking", CPodFloat(0), kScenDeploymentUndeployed, TaskType::kAttack, 0.5},
        {"probing", CPodFloat(0), kScenDeploymentUndeployed, TaskType::kProbe, 0.75},
        {"fortified", CPodFloat(0), kScenDeploymentFortified, TaskType::kMove, 0.01},
        {"even odds", CPodFloat(1), kScenDeploymentUndeployed, TaskType::kMove, 0.0},
        {"the better side", CPodFloat(1.5), kScenDeploymentUndeployed, TaskType::kMove, -0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper's loss factor of 1 and the zero passed as second argument leave the odds, the
        // deployment and the mission type as what sets the rows apart.
        ScenTask* own = HalfSpentOnAMove(c.mission, c.deployment, c.strength);
        EXPECT_NEAR(TaskDoctrine::GetBunkerDownChance(*own, CPodFloat()).ToDouble(), c.expected, 0.01);
    }
}
} // namespace
