// A headquarters calls down fire on the enemy near its task: per enemy cell,
// nearest first, one known enemy drawn at random, its worth, the guns sent
// against it (each at most once a call) and the strikes asked for, led ahead
// of a moving enemy unless own troops stand near the led point.

#include "forces/StaffTestWorld.h"

#include "intel/RouteTestSupport.h"

#include "estab/EstabFireTable.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/PlanDoctrine.h"
#include "plandoctrine/PlanMove.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Record = TaskDoctrine::FireSupportRecord;

// Distances in these tests are picked from here. An enemy at (4050, 3050), for example, is exactly
// 3000 m away, half of the default reach of 6000.
constexpr Point kFireSupportHq(1050, 3050);

// Each test lays out enemies, the cells they stand in, guns and sorties by hand, then calls Raise
// and reads the outcome in two places: the target on each gun's own task, and the strike requests
// left in the scenario database. An enemy without its cell in the list, or a cell without a known
// enemy, is only half a target, so tests add both.
class PlanDoctrineFireSupportTest : public ::testing::Test
{
protected:
    PlanDoctrineFireSupportTest()
    {
        // The seed 0 draws 0 every time: every chance above 0 is taken.
        SeedRandom(0);
        // The scenario has its map before the side's intelligence grids are sized from the same
        // ground; the tests write cell values into those grids later.
        world.scenario->SetMap(ground.map);
        world.side->SizeIntelGrids(*ground.map);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        hq = world.Unit(kEstabSizeBattalion);
        world.side->AddForce(hq);
        hq->SetLocation(kFireSupportHq);
        plan = world.Add<ScenMissionPlan>();
        mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        mission->SetForce(hq);
        mission->SetType(TaskType::kMove);
        mission->SetLocation({8050, 3050});
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(hq);
        plan->SetTotalForceGroup(total);
        cells = std::make_unique<TaskEnemySuperGrids>(*mission);
        // The default reach. Tests that need another margin overwrite it before calling Raise.
        cells->reach = 6000;
        // Fire shifts at 500 m a minute, in 5 minutes at most; a mission
        // takes 1 to 5 minutes to set up.
        for (const auto& [figure, value] : {std::pair{3, 5}, {4, 500}, {5, 5}, {6, 1}})
            world.builder.GetService()->SetFigure(figure, value);
    }
    // Leaves a seed other than 0 behind, so that a later test in the same process does not inherit
    // the constant draws, and takes the map off the scenario while both still exist.
    ~PlanDoctrineFireSupportTest() override
    {
        SeedRandom(1);
        world.scenario->SetMap(nullptr);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // The side's picture, seen now, of an enemy unit of the men given.
    ScenIntelEnemyForce* Enemy(Point at, std::int32_t men = 50)
    {
        // The picture is registered with the side but in no cell list. Tests that run several
        // cases retire it by setting its status to destroyed, since nothing here removes it from
        // the known enemies.
        auto* picture = world.Add<ScenIntelEnemyForce>();
        picture->SetOwnerSide(world.side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetPersonnel(men);
        picture->SetLastSeenTime(Now());
        world.side->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    // Adds the cell unconditionally: the same point given twice is listed twice.
    void Cell(Point at) { cells->cells.push_back(GridLoc(at)); }

    // A battery on a Bombard task where it stands; its guns reach 8000 m.
    ScenRealForce* Guns(Point at)
    {
        // The establishment is built on the first call and shared by every battery of the test, so
        // the weapon and its fire table are added to the builder once.
        if (gunEstab == nullptr) {
            EstabAmmo* shells = world.builder.AddAmmo("Test shells", CPodFloat(1), 10);
            EstabWeapon* gun =
                world.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800, true);
            EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, shells, 10, CPodFloat(1), 500, 50,
                                             {{0, 0.5, 1}, {8000, 0.5, 1}});
            gunEstab = world.Estab(kEstabSizeCompany, kEstabRoleSupport);
            gunEstab->GetCapability(TaskType::kBombard).SetEnabled(true);
            gunEstab->SetEquipmentCount(gun, 4);
            gunEstab->ComputeFirepower();
        }
        ScenRealForce* unit = world.Unit(gunEstab);
        world.side->AddForce(unit);
        unit->SetLocation(at);
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetType(TaskType::kBombard);
        task->SetLocation(at);
        unit->SetTask(task);
        // Only batteries in this list are offered to Raise. Clearing it takes earlier batteries
        // out of play although the units stay on the side.
        supports.push_back({CPtr<ScenRealForce>(unit), false, CPodFloat(1)});
        return unit;
    }

    void Sorties(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            world.side->GetAirSorties2().push_back(Now() + FPDuration(30));
    }

    // True means that guns were left unsent. False means that none remain, either because all were
    // sent or because the list was empty to begin with.
    bool Raise(std::int32_t strikes)
    {
        return PlanMove::GetInstance()->RaiseStrikeRequests(*plan, *cells, supports, strikes);
    }

    // Collects the targets of all requests in the database, those of earlier calls included, so a
    // test with several cases must set the older ones apart itself.
    std::vector<Point> RequestedTargets()
    {
        std::vector<Point> points;
        for (CPodObjectIterator<ScenStrikeRequest> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
            if (const ScenStrikeRequest* request = it.Current())
                points.push_back(request->GetTarget());
        return points;
    }

    // Null until the guns have been given an enemy. The unit must already have a task, as every
    // battery from Guns does.
    static const CPodPersistent* TargetOf(const ScenRealForce* unit) { return unit->GetTask()->GetTarget(); }

    // Members are destroyed in reverse order: the cells, built on the mission, go before the world
    // that holds it, and the ground outlives the world.
    RouteMap ground{100, 60};
    StaffTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    std::unique_ptr<TaskEnemySuperGrids> cells;
    std::vector<Record> supports;
    EstabForce* gunEstab = nullptr;
};

// The rows fit one minus distance over reach, with a correction for density. At 3000 of 6000 the
// base is 0.5; a thin cell loses 0.2, a dense one gains 0.2 and a very dense one a further 0.4,
// hence 1.1. Nothing is clamped: a thin cell at full reach comes out at -0.2.
TEST(PlanDoctrineStrikeWorthTest, NearAndDenseIsWorthMoreThanFarAndThin)
{
    const struct
    {
        const char* name;
        std::int32_t distance;
        std::int32_t men;
        std::int32_t vehicles;
        CPodFloat worth;
    } cases[] = {
        {"half-way, middling", 3000, 100, 10, CPodFloat(0.5)},
        {"half-way, thin", 3000, 29, 3, CPodFloat(0.3)},
        {"thin needs both few men and few vehicles", 3000, 29, 4, CPodFloat(0.5)},
        {"dense", 3000, 131, 16, CPodFloat(0.7)},
        {"dense only strictly above", 3000, 130, 16, CPodFloat(0.5)},
        {"very dense adds both", 3000, 301, 31, CPodFloat(1.1)},
        {"very dense only strictly above", 3000, 300, 31, CPodFloat(0.7)},
        {"at the search distance, thin", 6000, 0, 0, CPodFloat(-0.2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance absorbs rounding and is far smaller than the 0.2 steps between the rows.
        EXPECT_NEAR(PlanDoctrine::GetStrikeWorth(c.distance, 6000, c.men, c.vehicles).ToDouble(), c.worth.ToDouble(),
                    0.001);
    }
}

// Own troops matter only to a led strike. At 400 m from the led point it goes in, at 300 m it is
// dropped altogether rather than moved back to where the enemy stands, and a standing enemy is
// struck with own troops 100 m away.
TEST_F(PlanDoctrineFireSupportTest, AStandingEnemyIsStruckWhereItIsAndAMovingOneAheadUnlessOwnTroopsAreThere)
{
    // 12 km/h northward with the side's strike delay of 5 minutes: 1000 m on.
    const Point at(4050, 3050);
    // Facing 0 is north, which is towards smaller y: 12 km/h is 200 m a minute, so five minutes
    // take 3050 to 2050.
    const Point ahead(4050, 2050);
    const struct
    {
        const char* name;
        CPodFloat speed;
        Point ownAt;
        std::vector<Point> strikes;
    } cases[] = {
        {"moving, nobody near the led point", CPodFloat(12), Point(4050, 2450), {ahead}},
        {"moving, own troops 300 m from the led point", CPodFloat(12), Point(4050, 2350), {}},
        {"standing, own troops at its side", CPodFloat(0), Point(4050, 3150), {at}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenIntelEnemyForce* enemy = Enemy(at);
        enemy->SetMoveRate(c.speed);
        enemy->SetFacing(CPodFloat(0));
        Cell(at);
        ScenRealForce* friendly = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        world.side->AddForce(friendly);
        friendly->SetLocation(c.ownAt);
        // Guns, without which no strike is called.
        Guns(Point(1050, 2050));
        const std::vector<Point> before = RequestedTargets();
        Sorties(1);
        Raise(1);
        std::vector<Point> made = RequestedTargets();
        // Drops the requests of earlier cases, which relies on the database yielding new requests
        // after the old ones.
        made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(made, c.strikes);
        // The cases share one world, so each must clear up: a friend left alive could block a
        // later led point, and an enemy left alive could be drawn in place of the new one.
        friendly->SetStatus(kScenForceDestroyed);
        enemy->SetStatus(kScenForceDestroyed);
        cells->cells.clear();
        supports.clear();
        world.side->GetAirSorties2().clear();
    }
}

// The second and third enemies are equally far from the headquarters, about 5385 m, so which comes
// first rests on the order their cells were added. The near guns could also reach the second, at
// about 5831 m; only the rule of one dispatch per call leaves it to the far guns.
TEST_F(PlanDoctrineFireSupportTest, EachGunIsSentOnceAndTheWalkStopsWhenAllAreSent)
{
    // The near guns reach the first enemy; the far guns only the second.
    ScenIntelEnemyForce* first = Enemy(Point(2050, 3050));
    ScenIntelEnemyForce* second = Enemy(Point(6050, 5050));
    ScenIntelEnemyForce* third = Enemy(Point(6050, 1050));
    Cell(first->GetLocation());
    Cell(second->GetLocation());
    Cell(third->GetLocation());
    ScenRealForce* near = Guns(Point(1050, 2050));
    ScenRealForce* far = Guns(Point(9950, 5950));
    // Guards the layout: the far guns are about 8415 m from the first enemy, just outside their
    // 8000 m, and about 4002 m from the second.
    ASSERT_GT(far->GetLocation().DistanceTo(first->GetLocation()), 8000);
    ASSERT_LT(far->GetLocation().DistanceTo(second->GetLocation()), 8000);
    // Far enough to search that every cell is worth a shot.
    cells->reach = 12000;
    Sorties(9);
    EXPECT_FALSE(Raise(9)) << "every gun was sent";
    EXPECT_EQ(TargetOf(near), first) << "sent to the first cell and not sent again";
    EXPECT_EQ(TargetOf(far), second);
    EXPECT_TRUE(near->GetTask()->GetSupportRequestFlag());
    EXPECT_TRUE(far->GetTask()->GetSupportRequestFlag());
    for (const Point& point : RequestedTargets())
        EXPECT_NE(point, third->GetLocation()) << "the walk stopped once both guns were sent";
}

// Either lack stops the walk before its first draw or dispatch. A strike count of zero therefore
// holds back the guns too, not just the strikes.
TEST_F(PlanDoctrineFireSupportTest, WithoutGunsOrWithoutStrikesNothingIsCalled)
{
    ScenIntelEnemyForce* enemy = Enemy(Point(3050, 3050));
    Cell(enemy->GetLocation());
    Sorties(3);
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_FALSE(Raise(3));
    EXPECT_TRUE(RequestedTargets().empty()) << "no guns: the walk does not start";
    EXPECT_EQ(GetRandomDrawCount(), draws);

    ScenRealForce* guns = Guns(Point(1050, 2050));
    EXPECT_TRUE(Raise(0)) << "the guns were left";
    EXPECT_EQ(TargetOf(guns), nullptr) << "no strikes: the walk does not start";
    EXPECT_TRUE(RequestedTargets().empty());
}

// The enemy is 3000 m from the headquarters, so the cutoff lies a little past the reach: 2999
// still admits it and 2998 does not. With distance above reach the base worth is slightly
// negative, and only the bonus for density makes fire worthwhile.
TEST_F(PlanDoctrineFireSupportTest, AnEnemyBeyondTheSearchDistanceIsLeftAlone)
{
    const struct
    {
        const char* name;
        std::int32_t reach;
        bool struck;
    } cases[] = {
        {"one metre inside the margin", 2999, true},
        {"beyond the margin", 2998, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenIntelEnemyForce* enemy = Enemy(Point(4050, 3050), 500);
        Cell(enemy->GetLocation());
        // A dense cell, so that fire there is worth something at the edge.
        world.side->GetSideIntel().SetLayerValue(16, GridLoc(enemy->GetLocation()), 400);
        world.side->GetSideIntel().SetLayerValue(12, GridLoc(enemy->GetLocation()), 40);
        cells->reach = c.reach;
        ScenRealForce* guns = Guns(Point(1050, 2050));
        Sorties(1);
        Raise(1);
        EXPECT_EQ(TargetOf(guns) == enemy, c.struck);
        enemy->SetStatus(kScenForceDestroyed);
        cells->cells.clear();
        supports.clear();
    }
}

TEST_F(PlanDoctrineFireSupportTest, TheGunsFireTimeIsTheirShiftFromTheirTaskAndTheirSetUp)
{
    ScenRealForce* guns = Guns(Point(1050, 2050));
    // Staff, training and fatigue in the middle: each factor 1. The shift is
    // 1500 m at 500 m a minute, the set-up the service's least of 1 minute.
    guns->GetTask()->SetLocation(Point(2550, 2050));
    EXPECT_EQ(PlanDoctrine::EstimateSupportFireTime(*guns), FPDuration::FromMinutes(3 + 1));
    // A long shift takes the service's longest, 5 minutes.
    guns->GetTask()->SetLocation(Point(9550, 2050));
    // The 8500 m shift would take 17 minutes at 500 m a minute, so the cap decides.
    EXPECT_EQ(PlanDoctrine::EstimateSupportFireTime(*guns), FPDuration::FromMinutes(5 + 1));
    // A service without a shift speed shifts as slowly as it ever does
    // rather than dividing by nothing.
    world.builder.GetService()->SetFigure(4, 0);
    guns->GetTask()->SetLocation(Point(1550, 2050));
    EXPECT_EQ(PlanDoctrine::EstimateSupportFireTime(*guns), FPDuration::FromMinutes(5 + 1));

    ScenIntelEnemyForce* enemy = Enemy(Point(3050, 3050));
    Cell(enemy->GetLocation());
    // The same estimate must end up on the task of the guns sent. With the shift speed still zero,
    // the shift counts as five minutes whatever its length.
    Raise(1);
    EXPECT_EQ(guns->GetTask()->GetSupportDuration(), FPDuration::FromMinutes(5 + 1));
}

TEST_F(PlanDoctrineFireSupportTest, TheEnemyOfACellIsDrawnByTheSeed)
{
    std::vector<ScenIntelEnemyForce*> enemies;
    for (std::int32_t i = 0; i < 4; ++i)
        enemies.push_back(Enemy(Point(3010 + 20 * i, 3050)));
    Cell(Point(3050, 3050));
    ScenRealForce* guns = Guns(Point(1050, 2050));
    // Seeded after the set-up, so that the pick of the enemy is the first draw; under the
    // fixture's seed 0 it would not vary.
    SeedRandom(11);
    const std::uint64_t draws = GetRandomDrawCount();
    Raise(1);
    const auto chosen = std::find(enemies.begin(), enemies.end(), TargetOf(guns));
    ASSERT_NE(chosen, enemies.end());
    // Pinned to this seed and to the order of the known enemies. A change to the generator, or an
    // extra draw before the pick, would shift it.
    EXPECT_EQ(chosen - enemies.begin(), 1);
    // One pick, one draw for the gun, one for the strike.
    EXPECT_EQ(GetRandomDrawCount() - draws, 3U);
}

// Goes through the outer call, which takes the plan and the cells but no list of guns. With no
// cells it must not draw at all, so later random results stay as they were.
TEST_F(PlanDoctrineFireSupportTest, AnEmptyCellListCallsNothing)
{
    Guns(Point(1050, 2050));
    Sorties(2);
    const std::uint64_t draws = GetRandomDrawCount();
    PlanMove::GetInstance()->RequestStrikesOnEnemyCells(*plan, *cells);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_TRUE(RequestedTargets().empty());
}
} // namespace
