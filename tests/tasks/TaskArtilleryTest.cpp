// The artillery doctrines: when a fire plan is over, the steps of a
// bombardment, of a battery on call and of a fire task, and the target a
// fire task picks in its cell.

#include "combat/FireTestWorld.h"

#include "events/ScenBombardEvent.h"
#include "events/ScenDefendEvent.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/TaskBombard.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskFire.h"
#include "tasks/TaskOnCallSupport.h"

#include <gtest/gtest.h>

namespace
{
using Point = FPPoint<std::int32_t>;

class TaskArtilleryTest : public ::testing::Test
{
protected:
    // The firer as a battery of four howitzers that reach 8000 m, with
    // rounds, deployed and registered, under a task of the type at the point.
    ScenTask& Battery(std::int32_t taskType, Point at)
    {
        EstabWeapon* gun = w.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800, true);
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, w.ammo, 10, CPodFloat(1), 500, 50,
                                         {{0, 0.5, 1}, {8000, 0.5, 1}});
        EstabForce* estab = w.world.AddEstab(kEstabRoleSupport);
        estab->SetFullStrength(100);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        // Lorries idling at 2.5 % of 24 l/h: a tenth of a litre a minute.
        EstabVehicle* lorry = w.builder.AddVehicle("Lorry", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(24));
        estab->SetEquipmentCount(gun, 4);
        estab->SetEquipmentCount(lorry, 10);
        estab->ComputeFirepower();
        w.firer->SetEstab(estab);
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(gun, 4);
        equipment.emplace_back(lorry, 10);
        w.firer->SetEquipment(equipment);
        w.firer->RecomputeEquipment();
        w.GiveRounds(*w.firer, 100);
        w.firer->SetDeployment(kScenDeploymentDeployed);
        ScenTask& task = *w.firer->GetTask();
        task.SetType(taskType);
        task.AssignWaypoints(CPodVector<Point>{at});
        task.SetSupportDuration(FPDuration());
        return task;
    }

    void Step(ScenTask& task) { TaskDoctrine::GetDoctrineForTask(task)->ScheduleNextEvent(task); }

    template <class Event>
    Event* Posted(const ScenTask& task) const
    {
        auto* event = dynamic_cast<Event*>(task.GetTaskEvent());
        return static_cast<const ScenEvent*>(event) != w.event ? event : nullptr;
    }

    FireTestWorld w;
};

TEST_F(TaskArtilleryTest, AFirePlanIsOverExactlyAtItsEnd)
{
    ScenTask& task = *w.firer->GetTask();
    const FPDateTime now = w.world.Now();
    for (std::int32_t type : {TaskType::kBombard, TaskType::kOnCallSupport, TaskType::kFire}) {
        SCOPED_TRACE(type);
        task.SetType(type);
        TaskDoctrine* doctrine = TaskDoctrine::GetDoctrine(type);
        task.SetEnd(FPDateTime());
        EXPECT_FALSE(doctrine->IsAchieved(task)) << "an unset end never comes";
        task.SetEnd(now);
        EXPECT_TRUE(doctrine->IsAchieved(task));
        task.SetEnd(now - FPDuration::FromMinutes(1));
        EXPECT_FALSE(doctrine->IsAchieved(task));
        task.SetEnd(now + FPDuration::FromMinutes(1));
        EXPECT_FALSE(doctrine->IsAchieved(task));
    }
    // Bombard and Fire never arrive; On Call Support arrives on its location.
    task.AssignWaypoints(CPodVector<Point>{w.firer->GetLocation()});
    EXPECT_FALSE(TaskDoctrine::GetDoctrine(TaskType::kBombard)->HasArrived(task, false));
    EXPECT_FALSE(TaskDoctrine::GetDoctrine(TaskType::kFire)->HasArrived(task, false));
    EXPECT_TRUE(TaskDoctrine::GetDoctrine(TaskType::kOnCallSupport)->HasArrived(task, false));
}

// Until it is registered the battery stands, a minute of preparation less
// each step and the reason kept on the unit; then it shells its target.
TEST_F(TaskArtilleryTest, ABombardmentWaitsOutItsPreparationThenFires)
{
    ScenTask& task = Battery(TaskType::kBombard, Point(3000, 6000));
    task.SetSupportDuration(FPDuration::FromMinutes(2));
    // Every step, standing or shelling, burns one minute's idling fuel.
    const CPodFloat idle = w.firer->GetFuelUsePerMinute(5, 1, CPodFloat());
    ASSERT_GT(idle, CPodFloat());
    w.firer->SetFuelQuantity(CPodFloat(50));
    CPodFloat fuel = w.firer->GetFuelQuantity();
    const auto burnt = [&] {
        const CPodFloat before = fuel;
        fuel = w.firer->GetFuelQuantity();
        return before - fuel;
    };
    Step(task);
    EXPECT_EQ(burnt(), idle);
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr);
    EXPECT_EQ(w.firer->GetFireStatus(), ScenFireStatus::kNotRegistered);
    EXPECT_EQ(task.GetSupportDuration(), FPDuration::FromMinutes(1));
    Step(task);
    EXPECT_EQ(task.GetSupportDuration(), FPDuration());
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr);
    Step(task);
    auto* shelling = Posted<ScenBombardEvent>(task);
    ASSERT_NE(shelling, nullptr);
    EXPECT_EQ(burnt(), idle + idle) << "a standing step and a shelling step";
    EXPECT_EQ(shelling->GetDuration(), FPDuration());
    EXPECT_EQ(task.GetSupportDuration(), FPDuration()) << "never below zero";

    // Out of rounds it stands and asks for more.
    w.GiveRounds(*w.firer, 0);
    Step(task);
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr);
    EXPECT_EQ(w.firer->GetFireStatus(), ScenFireStatus::kOutOfAmmo);
    EXPECT_EQ(task.GetSupportDuration(), FPDuration());
}

TEST(TaskOnCallSupportRulesTest, AMissionShortensAsTheShellsRunLow)
{
    struct Case
    {
        double ratio;
        double factor;
    } cases[] = {{0.0, 0.2}, {0.1, 0.32}, {0.25, 0.5}, {0.5, 1.0}, {0.75, 1.0}, {1.5, 1.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(TaskOnCallSupport::GetMissionFactor(CPodFloat(c.ratio)).ToDouble(), c.factor, 0.001) << c.ratio;
    EXPECT_EQ(TaskOnCallSupport::GetAimLead(CPodFloat(20)), 333);
    EXPECT_EQ(TaskOnCallSupport::GetAimLead(CPodFloat(0)), 0);
    EXPECT_EQ(TaskOnCallSupport::GetAimLead(CPodFloat(-5)), 0);
}

// Uncalled it stands; called on a moving enemy it fires a mission aimed
// ahead of the target, keeps firing while the mission lasts and stands
// again, the call answered, once it is shot.
TEST_F(TaskArtilleryTest, ABatteryOnCallFiresItsMissionAheadOfAMovingTarget)
{
    ScenTask& task = Battery(TaskType::kOnCallSupport, Point(3000, 6000));
    task.SetSupportDuration2(FPDuration::FromMinutes(60));
    auto* picture = new ScenIntelEnemyForce();
    w.world.fixture.database->AddObject(picture);
    picture->SetStatus(kScenForceOnMap);
    picture->SetLocation(Point(3000, 6000));
    picture->SetDeployment(kScenDeploymentUndeployed);
    picture->SetMoveRate(CPodFloat(20));
    picture->SetFacing(CPodFloat(0));
    task.SetTarget(picture);

    Step(task);
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr) << "no call: it stands";

    task.SetSupportRequestFlag(true);
    Step(task);
    auto* first = Posted<ScenBombardEvent>(task);
    ASSERT_NE(first, nullptr);
    // No second stock at all: 0.2 (raw 819) of the hour is 11 whole minutes,
    // less the minute of this step.
    EXPECT_EQ(first->GetDuration(), FPDuration::FromMinutes(10));
    EXPECT_EQ(task.GetLocation(), Point(3000, 5667)) << "333 m along its facing";

    Step(task);
    auto* second = Posted<ScenBombardEvent>(task);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetDuration(), FPDuration::FromMinutes(9)) << "the running mission's minutes go on";
    EXPECT_EQ(task.GetLocation(), Point(3000, 5667)) << "a running mission keeps its aim";
    EXPECT_TRUE(task.GetSupportRequestFlag());

    // Its last minute shot, the call is answered and the battery stands.
    second->SetDuration(FPDuration());
    Step(task);
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr);
    EXPECT_FALSE(task.GetSupportRequestFlag());
    EXPECT_EQ(task.GetTarget(), w.firer);
}

TEST_F(TaskArtilleryTest, ABatteryCalledButNotReadyCountsDownOrDropsTheCall)
{
    ScenTask& task = Battery(TaskType::kOnCallSupport, Point(3000, 6000));
    task.SetTarget(w.target);
    task.SetSupportRequestFlag(true);
    task.SetSupportDuration(FPDuration::FromMinutes(1));
    Step(task);
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr);
    EXPECT_EQ(task.GetSupportDuration(), FPDuration());
    EXPECT_TRUE(task.GetSupportRequestFlag()) << "still preparing";
    w.firer->SetDeployment(kScenDeploymentUndeployed);
    Step(task);
    EXPECT_NE(Posted<ScenDefendEvent>(task), nullptr);
    EXPECT_FALSE(task.GetSupportRequestFlag()) << "ready yet unable: the call is dropped";
}

// A fire task's cell holding only own units it can see or that stand near
// it gives no target: it fires at the ground with weight 1.
TEST_F(TaskArtilleryTest, AFireTaskAmongOwnUnitsOnlyFiresAtTheGround)
{
    ScenTask& task = *w.firer->GetTask();
    task.SetType(TaskType::kFire);
    auto* side = new ScenSide();
    w.world.fixture.database->AddObject(side);
    w.firer->SetSide(side);
    ScenRealForce* friendly = w.Unit(TaskType::kDefend, Point(3100, 3000));
    friendly->SetSide(side);
    task.AssignWaypoints(CPodVector<Point>{Point(3100, 3000)});
    ScenRealForce* target = w.target;
    CPodFloat weight;
    EXPECT_FALSE(TaskFire::SelectTarget(task, target, weight)) << "an own unit 100 m off is never taken";
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(weight, CPodFloat(1));
}

// The candidates are put in an order drawn from the one generator, one draw
// per unit; the first enemy in that order is taken, weighted by how fresh
// its side's picture of it is.
TEST_F(TaskArtilleryTest, TheFireTargetFollowsTheDrawnOrder)
{
    ScenTask& task = *w.firer->GetTask();
    task.SetType(TaskType::kFire);
    auto* own = new ScenSide();
    auto* other = new ScenSide();
    w.world.fixture.database->AddObject(own);
    w.world.fixture.database->AddObject(other);
    w.firer->SetSide(own);
    ScenRealForce* a = w.Unit(TaskType::kDefend, Point(5000, 3000));
    ScenRealForce* b = w.Unit(TaskType::kDefend, Point(5010, 3000));
    a->SetSide(other);
    b->SetSide(other);
    auto* picture = new ScenIntelEnemyForce();
    w.world.fixture.database->AddObject(picture);
    picture->SetLastSeenTime(w.world.Now());
    b->SetEnemyPicture(picture);
    task.AssignWaypoints(CPodVector<Point>{Point(5000, 3000)});

    bool sawFirst = false;
    bool sawSecond = false;
    for (int seed = 1; seed <= 40 && !(sawFirst && sawSecond); ++seed) {
        SeedRandom(seed);
        const bool swapped = RandomUpTo(1) != 0;
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        ScenRealForce* target = nullptr;
        CPodFloat weight;
        ASSERT_TRUE(TaskFire::SelectTarget(task, target, weight));
        EXPECT_EQ(GetRandomDrawCount(), draws + 2) << seed;
        EXPECT_EQ(target, swapped ? b : a) << seed;
        EXPECT_EQ(weight, swapped ? CPodFloat(0.75) : CPodFloat(0.25)) << seed;
        (swapped ? sawSecond : sawFirst) = true;
    }
    EXPECT_TRUE(sawFirst && sawSecond);
}
} // namespace
