// Planning a Secure mission end to end on a small map: when the
// headquarters only moves or defends, and the full plan of a main body at
// the objective with Delay tasks out on the enemy's routes.

#include "plandoctrine/HeadquartersMissionTestWorld.h"

#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/PlanSecure.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// A battalion headquarters dug in on the objective at column 10 of 100 x 60
// cells, row 30; enemy cells and units placed by each test.
class PlanSecureMissionTest : public ::testing::Test
{
protected:
    PlanSecureMissionTest() : hqw(100, 60, 30, 10)
    {
        SeedRandom(0);
        hqw.Plan(TaskType::kSecure, {10});
        hqw.hq->SetDeployment(kScenDeploymentDugIn);
    }
    ~PlanSecureMissionTest() override { SeedRandom(1); }

    ScenSideIntel& Intel() { return hqw.world.side->GetSideIntel(); }
    // A company of the enemy at the cell: its known strength and its unit.
    void EnemyCompany(std::int32_t column, std::int32_t row, std::uint16_t antiPersonnel)
    {
        const GridLoc cell(column, row);
        Intel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, cell, antiPersonnel);
        Intel().SetLayerValue(ScenSideIntel::kEnemyPersonnelLayer, cell, 120);
        Intel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, cell, 4);
        EstabForce* estab = hqw.world.Estab(kEstabSizeCompany, kEstabRoleLine, kEstabMoveFoot);
        estab->SetSpeed(0, CPodFloat(1));
        estab->SetSpeed(1, CPodFloat(1));
        auto* picture = hqw.world.Add<ScenIntelEnemyForce>();
        picture->SetOwnerSide(hqw.world.side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(cell.GetCentre());
        picture->SetPersonnel(120);
        picture->SetEstab(estab);
        picture->SetLastSeenTime(hqw.Now());
        hqw.world.side->GetKnownEnemies().emplace_back(picture);
    }
    // Fuelled companies on trucks with rifles and machine guns, in the
    // core group at the objective.
    void LineCompanies(std::int32_t n)
    {
        for (std::int32_t i = 0; i < n; ++i) {
            ScenRealForce* company = hqw.Unit(10, kEstabRoleLine, true);
            CPodVector<ScenUnitEquipment> arms;
            arms.emplace_back(hqw.world.builder.GetTruck(), 10);
            arms.emplace_back(hqw.world.builder.GetRifle(), 80);
            arms.emplace_back(hqw.world.builder.GetMachineGun(), 8);
            company->SetEquipment(arms);
            company->RecomputeEquipment();
            hqw.Fuel(company, true);
        }
        hqw.Changed();
    }
    std::int32_t Plan() { return PlanSecure::GetInstance()->PlanMission(*hqw.plan, 1, 0, 0); }
    // The plan's tasks of the type other than the original mission task,
    // with the headquarters' own task the staff's check made the plan's
    // mission task.
    std::vector<ScenTask*> PlanTasksOfType(std::int32_t type) const
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : hqw.plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task != hqw.mission && task->GetType() == type)
                out.push_back(task);
        if (ScenTask* own = hqw.plan->GetMissionTask(); own != nullptr && own != hqw.mission && own->GetType() == type)
            out.push_back(own);
        return out;
    }
    // The one Defend the headquarters got along the mission's waypoints,
    // with nothing else planned.
    void ExpectSingleDefend(const char* why)
    {
        const std::vector<ScenTask*> defends = PlanTasksOfType(TaskType::kDefend);
        ASSERT_EQ(defends.size(), 1U) << why;
        EXPECT_EQ(defends[0]->GetWaypoints(), hqw.mission->GetWaypoints()) << why;
        EXPECT_EQ(hqw.mission->GetType(), TaskType::kSecure) << why;
        EXPECT_EQ(hqw.plan->CountFirstExtraTasks(), 0) << why;
        EXPECT_TRUE(PlanTasksOfType(TaskType::kDelay).empty()) << why;
    }

    HeadquartersMissionTestWorld hqw;
};

TEST_F(PlanSecureMissionTest, AUnitUnderThePlayersOrdersDefendsAlongTheWaypointsWhateverTheEnemy)
{
    LineCompanies(7);
    EnemyCompany(60, 30, 60);
    EnemyCompany(60, 10, 60);
    hqw.hq->SetPlayerOrdersFlag(true);
    EXPECT_EQ(Plan(), AbandonReason::kNotAbandoned);
    ExpectSingleDefend("the player's unit");
}

TEST_F(PlanSecureMissionTest, FewerThanThreeUsableLineUnitsGiveTheSingleDefend)
{
    LineCompanies(2);
    EnemyCompany(60, 30, 60);
    EXPECT_EQ(Plan(), AbandonReason::kNotAbandoned);
    ExpectSingleDefend("two line units");
}

TEST_F(PlanSecureMissionTest, NoEnemyKnownAroundGivesTheSingleDefend)
{
    LineCompanies(7);
    EXPECT_EQ(Plan(), AbandonReason::kNotAbandoned);
    ExpectSingleDefend("no enemy");
}

TEST_F(PlanSecureMissionTest, AHeadquartersAwayFromTheObjectiveMovesThereAndLetsTheMissionGo)
{
    LineCompanies(7);
    EnemyCompany(60, 30, 60);
    hqw.hq->SetDeployment(kScenDeploymentDeployed);
    hqw.hq->SetLocation(hqw.At(40));
    Plan();
    EXPECT_EQ(PlanTasksOfType(TaskType::kMove).size(), 1U);
    EXPECT_TRUE(PlanTasksOfType(TaskType::kDelay).empty());
    EXPECT_EQ(hqw.plan->GetPendingMissionTask(), nullptr);
    EXPECT_EQ(hqw.mission->GetType(), TaskType::kSecure);
}

TEST_F(PlanSecureMissionTest, EnemyAroundSendsDelayTasksOutOnItsRoutesAndTheMissionDefendsTheObjective)
{
    LineCompanies(7);
    // Each a match for a good part of the battalion: no easy prey.
    EnemyCompany(60, 30, 1500);
    EnemyCompany(55, 5, 1500);
    const Point objective = hqw.At(10);
    EXPECT_EQ(Plan(), AbandonReason::kNotAbandoned);

    EXPECT_EQ(hqw.mission->GetType(), TaskType::kDefend) << "the mission task is the main body's";
    const std::vector<ScenTask*> delays = PlanTasksOfType(TaskType::kDelay);
    ASSERT_FALSE(delays.empty());
    for (const ScenTask* task : delays) {
        const auto& extra = hqw.plan->GetFirstExtraTasks();
        EXPECT_TRUE(std::any_of(extra.begin(), extra.end(),
                                [task](const CPodIDPtr<ScenTask>& entry) { return entry.Get() == task; }))
            << "in the plan's first extra list";
        ASSERT_NE(task->GetForce(), nullptr) << "a Delay task without a force is deleted";
        EXPECT_NE(task->GetForce(), hqw.hq) << "the commander stays with the main body";
        EXPECT_EQ(task->GetLocation(), objective) << "located at the objective";
        const FPRouteOutput& line = task->GetRoute().GetRoute();
        ASSERT_TRUE(line.HasRoute());
        EXPECT_TRUE(line.PassesWithin(objective, 150)) << "the delay line leads back to the objective";
        EXPECT_TRUE(line.GetPoints()[0].IsFartherThan(objective, 500)) << "and starts out on the enemy's route";
        EXPECT_FALSE(hqw.plan->GetCoreForceGroup()->ContainsForce(task->GetForce()))
            << "the blocking company left the core group";
    }
    EXPECT_EQ(hqw.plan->CountActiveFirstExtraTasks(), static_cast<std::int32_t>(delays.size()));
    EXPECT_TRUE(hqw.mission->GetForceGroup()->ContainsForce(hqw.hq));
}
} // namespace
