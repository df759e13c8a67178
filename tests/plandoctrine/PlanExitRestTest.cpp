// Exit missions (withdraw when the way out is threatened, else defend along
// it), the Destroy and Cross River Assault missions that plan nothing, and
// Rest and Reorg missions that stop a force where it stands or once there.

#include "HeadquartersMissionTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "plandoctrine/PlanCrossRiverAssault.h"
#include "plandoctrine/PlanDestroy.h"
#include "plandoctrine/PlanExit.h"
#include "plandoctrine/PlanReorg.h"
#include "plandoctrine/PlanRest.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The middle of the 20 rows. The whole test runs along this row, so distances are differences of
// columns.
constexpr std::int32_t kExitTestRow = 10;
constexpr std::int32_t kExitTestHqColumn = 5;

class PlanExitRestTest : public ::testing::Test
{
protected:
    PlanExitRestTest() { Reset(); }
    // Tests here seed the generator themselves. This leaves it at a fixed seed and not wherever
    // the last case stopped.
    ~PlanExitRestTest() override { SeedRandom(1); }

    // A world of its own for the next case: the last one goes first.
    void Reset()
    {
        // Assigning alone would build the new world while the old one still stood, so two would
        // exist at once. Dropping the old one first avoids that.
        world.reset();
        world = std::make_unique<HeadquartersMissionTestWorld>(80, 20, kExitTestRow, kExitTestHqColumn);
    }

    // The plan's tasks of the type, with a new own task the staff's check
    // took as the plan's mission.
    std::vector<ScenTask*> OfType(std::int32_t type) const
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : w().plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetType() == type)
                out.push_back(task);
        // The mission the test set up is left out, because it has the very type being looked for.
        // A Rest that merely moves would otherwise count as a stop as well.
        if (ScenTask* mission = w().plan->GetMissionTask();
            mission != nullptr && mission != w().mission && mission->GetType() == type)
            out.push_back(mission);
        return out;
    }

    // A known enemy, strong and seen now, a few hundred metres from the
    // headquarters.
    void EnemyNearTheHeadquarters()
    {
        const FPPoint<std::int32_t> at = w().At(kExitTestHqColumn + 3);
        // The enemy is entered twice: as a picture in the side's list of known enemies, and as
        // values in the intelligence grids further down.
        auto* picture = w().world.Add<ScenIntelEnemyForce>();
        picture->SetOwnerSide(w().world.side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetPersonnel(800);
        picture->SetLastSeenTime(w().Now());
        w().world.side->GetKnownEnemies().emplace_back(picture);
        ScenSideIntel& intel = w().world.side->GetSideIntel();
        // With the headquarters at column 5 these are columns 7, 8, 10 and 12, so the threat lies
        // along the way to the first waypoint at column 15 and not just in the enemy's own cell.
        for (const std::int32_t column : {kExitTestHqColumn + 2, kExitTestHqColumn + 3, kExitTestHqColumn + 5, kExitTestHqColumn + 7})
            for (const std::int32_t layer : {ScenSideIntel::kKnownEnemyLayer, ScenSideIntel::kEnemyPersonnelLayer,
                                             ScenSideIntel::kEnemyAntiPersonnelLayer})
                intel.SetLayerValue(layer, GridLoc(w().At(column)), 5000);
    }

    // The side's control grid marks the enemy's hold on every cell, and the
    // exit spreads over some of them.
    void EnemyHoldsTheGround()
    {
        w().mission->SetFrontage(1000);
        // The size has to match the 80 by 20 world that Reset builds, 1600 cells in all. The
        // assertion below checks that the side accepted the grid.
        CPodVector<unsigned char> grid(static_cast<std::size_t>(80 * 20), ScenSide::kControlEnemyNow);
        ASSERT_TRUE(w().world.side->SetControlGrid(grid, 80, 20));
    }

    // One of the side's own Exit tasks at the column, with the radius.
    void SideExit(std::int32_t column, std::int32_t radius)
    {
        ScenTask* exit = w().world.Add<ScenTask>();
        exit->SetType(TaskType::kExit);
        exit->SetLocation(w().At(column));
        // Frontage and depth are both the diameter: a radius of 800 makes an exit of 1600 by 1600.
        exit->SetFrontage(2 * radius);
        exit->SetDepth(2 * radius);
        w().world.side->AddSideTask(exit);
    }

    HeadquartersMissionTestWorld& w() const { return *world; }

    // This method shares its name with the doctrine's class. A name before :: is looked up among
    // types and namespaces only, so the call still reaches the class.
    std::int32_t PlanExit() { return PlanExit::GetInstance()->PlanMission(*w().plan, 1, 0, 0); }

    std::unique_ptr<HeadquartersMissionTestWorld> world;
};

// ----- Exit -----

TEST_F(PlanExitRestTest, AnExitIsJudgedOnATrialMoveOnlyWhenFarAwayWithAnEnemyNearAndTheGroundNotTheEnemys)
{
    // The first case meets all the conditions for a withdrawal. Each of the others changes one of
    // them, which is enough to turn the plan into a defence.
    const struct
    {
        const char* name;
        std::int32_t exitColumn;
        bool enemyNear;
        bool enemyHoldsTheExit;
        bool withdraws;
    } cases[] = {
        {"far, enemy near: the way out is threatened", 70, true, false, true},
        {"exit within 3000 m", 30, true, false, false},
        {"no enemy within 3000 m", 70, false, false, false},
        {"the enemy's control prevails round the exit", 70, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The plan comes before the enemy's hold, because EnemyHoldsTheGround widens the frontage
        // of the mission that is being planned.
        w().Plan(TaskType::kExit, {kExitTestHqColumn + 10, c.exitColumn});
        if (c.enemyNear)
            EnemyNearTheHeadquarters();
        if (c.enemyHoldsTheExit)
            EnemyHoldsTheGround();
        // The same seed in each case, so that a difference in the result comes from the case and
        // not from the draws.
        SeedRandom(3);
        EXPECT_EQ(PlanExit(), AbandonReason::kNotAbandoned);
        const std::vector<ScenTask*> withdrawals = OfType(TaskType::kWithdraw);
        const std::vector<ScenTask*> defends = OfType(TaskType::kDefend);
        // The two outcomes exclude each other: one task of the one type and none of the other.
        // This also makes the front() below valid, since a mismatch here does not end the test.
        EXPECT_EQ(withdrawals.size(), c.withdraws ? 1U : 0U);
        EXPECT_EQ(defends.size(), c.withdraws ? 0U : 1U);
        EXPECT_TRUE(OfType(TaskType::kMove).empty()) << "the trial move is deleted";
        ScenTask* own = c.withdraws ? withdrawals.front() : defends.front();
        // Either way along the objective's waypoints.
        EXPECT_EQ(own->GetWaypoints(), w().AtColumns({kExitTestHqColumn + 10, c.exitColumn}));
        // Once something has been planned the derived task is gone from the plan, unlike for the
        // missions that plan nothing.
        EXPECT_EQ(w().plan->GetPendingMissionTask(), nullptr);
    }
}

TEST_F(PlanExitRestTest, TheDefenceAlongTheWayOutTakesTheNearestSideExitsRadiusAnd500MetresWithoutOne)
{
    const struct
    {
        const char* name;
        // Column and radius of each of the side's exits. The mission's exit is at column 72, so
        // column 70 is 2 away and column 20 is 52 away: the radius of 800 wins although 300 is
        // listed too.
        std::vector<std::pair<std::int32_t, std::int32_t>> exits;
        std::int32_t frontage;
    } cases[] = {
        {"the nearest exit's radius", {{70, 800}, {20, 300}}, 800},
        {"an exit of radius 0", {{70, 0}}, 500},
        {"no exit at all", {}, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        w().Plan(TaskType::kExit, {kExitTestHqColumn + 10, 72});
        for (const auto& [column, radius] : c.exits)
            SideExit(column, radius);
        EXPECT_EQ(PlanExit(), AbandonReason::kNotAbandoned);
        const std::vector<ScenTask*> defends = OfType(TaskType::kDefend);
        ASSERT_EQ(defends.size(), 1U);
        // The radius itself becomes the frontage, not the exit's full width of 1600. A nearest
        // exit without any extent counts like none and gives 500.
        EXPECT_EQ(defends[0]->GetFrontage(), c.frontage);
    }
}

TEST_F(PlanExitRestTest, AnExitRequirementWantsLineUnitsNearTheEnemyAndNeverStaticOnes)
{
    const struct
    {
        const char* name;
        // 3000 with control class 1 is how a requirement starts. The distance counts from 2999
        // down, and the class counts at 2 but not at 0 or 1.
        std::int32_t enemyDistance;
        std::int32_t controlClass;
        bool wantsLine;
    } cases[] = {
        {"as a requirement starts", 3000, 1, false},
        {"enemy 2999 m off", 2999, 1, true},
        {"control class 0", 3000, 0, false},
        {"control class 2", 3000, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenFTTAllocationRequirement requirement;
        requirement.SetEnemyDistance(c.enemyDistance);
        requirement.SetControlClass(c.controlClass);
        PlanExit::GetInstance()->AddRequirementCriteria(requirement, 0);
        EXPECT_EQ(requirement.HasCriterion(AllocationCriterion::kCodeLine, AllocationCriterion::kWanted), c.wantsLine);
        EXPECT_TRUE(requirement.HasCriterion(AllocationCriterion::kCodeStatic, AllocationCriterion::kExcluded));
        // The count rules out further criteria: the excluded static units are there in each case,
        // and the wanted line units make the second.
        EXPECT_EQ(requirement.GetCriteriaCount(), c.wantsLine ? 2 : 1);
    }
}

// ----- Destroy and Cross River Assault -----

TEST_F(PlanExitRestTest, DestroyAndCrossRiverAssaultMissionsPlanNothing)
{
    const std::pair<std::int32_t, PlanDoctrine*> doctrines[] = {
        {TaskType::kDestroy, PlanDestroy::GetInstance()},
        {TaskType::kCrossRiverAssault, PlanCrossRiverAssault::GetInstance()}};
    // Both types run in one world without a Reset, as nothing but the new plan is looked at.
    for (const auto& [type, doctrine] : doctrines) {
        SCOPED_TRACE(type);
        w().Plan(type, {40});
        EXPECT_EQ(doctrine->PlanMission(*w().plan, 1, 0, 0), AbandonReason::kNotAbandoned);
        EXPECT_EQ(w().plan->CountPlanTasks(), 0);
        // The mission is still the very task the test set up, so no task of the doctrine's own has
        // taken its place.
        EXPECT_EQ(w().plan->GetMissionTask(), w().mission);
        EXPECT_EQ(w().plan->GetPendingMissionTask(), w().mission) << "nothing changes, the derived task neither";
    }
}

// ----- Rest and Reorg -----

TEST_F(PlanExitRestTest, ARestAtTheHeadquartersPlaceStartsAtOnceAndOneElsewhereMovesThereFirst)
{
    // Known enemy at the far place: no close-range allowance there.
    w().world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(w().At(40)), 50);
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t column;
        // The formation matters for the last case: In-Situ makes a force reorganise where it
        // stands even though the mission's place is 35 columns away.
        std::int32_t formation;
        bool moves;
    } cases[] = {
        {"rest where it stands", TaskType::kRest, kExitTestHqColumn, kEstabFormationUnspecified, false},
        {"rest elsewhere", TaskType::kRest, 40, kEstabFormationUnspecified, true},
        {"reorganise where it stands", TaskType::kReorg, kExitTestHqColumn, kEstabFormationUnspecified, false},
        {"reorganise elsewhere", TaskType::kReorg, 40, kEstabFormationUnspecified, true},
        {"reorganise elsewhere, In-Situ", TaskType::kReorg, 40, kEstabFormationInSitu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w().Plan(c.type, {c.column});
        // Set after Plan, which makes the mission afresh for the case, and before the doctrine
        // reads it.
        w().mission->SetFormationType(c.formation);
        // The doctrine is looked up by type here and not named, so the link between Rest and Reorg
        // and their doctrines is tested along with the planning.
        EXPECT_EQ(PlanDoctrine::GetDoctrine(c.type)->PlanMission(*w().plan, 1, 0, 0), AbandonReason::kNotAbandoned);
        const std::vector<ScenTask*> stops = OfType(c.type);
        const std::vector<ScenTask*> moves = OfType(TaskType::kMove);
        EXPECT_EQ(stops.size(), c.moves ? 0U : 1U);
        EXPECT_EQ(moves.size(), c.moves ? 1U : 0U);
        if (c.moves) {
            ASSERT_EQ(moves.size(), 1U);
            // The Move ends at the place the mission named. No stop is planned alongside it, as
            // the count above shows.
            EXPECT_EQ(moves[0]->GetLocation(), w().At(c.column));
        } else {
            ASSERT_EQ(stops.size(), 1U);
            EXPECT_EQ(stops[0]->GetForce(), w().hq);
            // Starting at once means one minute from now, not the present minute.
            EXPECT_EQ(stops[0]->GetStartTime(), w().Now() + FPDuration::FromMinutes(1));
        }
        EXPECT_EQ(w().plan->GetPendingMissionTask(), nullptr);
    }
}

TEST_F(PlanExitRestTest, ARestSpreadsAllRoundNotInAVee)
{
    // The All Round Defense's figures, not the Vee's a Defend takes.
    const auto effects = [this](std::int32_t type, double frontage, double depth) {
        auto* made = new EstabFormationEffects();
        w().world.estabDatabase.AddObject(made);
        made->SetFormationType(type);
        made->SetFrontagePerMan(CPodFloat(frontage));
        made->SetDepthPerMan(CPodFloat(depth));
        w().world.scenario->SetFormationEffects(type, made);
        return made;
    };
    // The two formations get figures that differ in both directions, 3 by 2 against 8 by 1, so
    // taking the wrong one shows in the frontage as well as in the depth.
    const EstabFormationEffects* allRound = effects(kEstabFormationAllRoundDefense, 3, 2);
    effects(kEstabFormationVee, 8, 1);
    ScenTask* task = w().world.Add<ScenTask>();
    task->SetForceGroup(w().world.Add<ScenForceGroup>());
    task->GetForceGroup()->SetRootForce(w().hq);
    task->SetForce(w().hq);
    // All five are filled by the call. The first three are compared with fixed values, the last
    // two with the formation's own figures.
    CPodFloat targets[5];
    PlanRest::GetInstance()->GetFormationTargets(*task, targets[0], targets[1], targets[2], targets[3], targets[4]);
    EXPECT_EQ(targets[0], CPodFloat(0.33));
    EXPECT_EQ(targets[1], CPodFloat());
    EXPECT_EQ(targets[2], CPodFloat(1));
    // The expected sizes use the group's own head count, so they stay right if the world's default
    // unit changes its strength.
    const std::int32_t men = task->GetForceGroupValues(false)->personnel;
    EXPECT_EQ(targets[3], allRound->GetFrontagePerUnit(men, task->GetFormationFlag()));
    EXPECT_EQ(targets[4], allRound->GetDepthPerUnit(men, task->GetFormationFlag()));
}
} // namespace
