// The fire step the doctrines share: whom a unit fires at, when it fires
// instead of taking its task's own step, and when it does not fire at all.

#include "events/TaskEventTestWorld.h"

#include "combat/ScenFireEvent.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenUnitEquipment.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Point = FPPoint<std::int32_t>;

class TaskDoctrineFireTest : public ::testing::Test
{
protected:
    // A unit of ten weapons reaching 1000 m.
    ScenRealForce* Firer(std::int32_t taskType)
    {
        ScenRealForce* unit = world.AddUnit(taskType, Point(3000, 3000));
        unit->SetFrontage(0);
        unit->SetDepth(0);
        EstabSampleBuilder builder(world.estab.database);
        EstabWeapon* rifle = builder.AddWeapon("Rifle", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1, 700, false);
        EstabSampleBuilder::SetFireTable(*rifle, kEstabTableAntiPersonnel, nullptr, 10, CPodFloat(1), 0, 0,
                                         {{0, 0.5}, {1000, 0.5}});
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(rifle, 10);
        unit->SetEquipment(equipment);
        return unit;
    }

    // An enemy unit and the firer's side's picture of it, listed as a threat.
    ScenRealForce* Threat(ScenRealForce& firer, Point at, std::int32_t rout = kScenRoutNormal)
    {
        ScenRealForce* enemy = world.AddUnit(TaskType::kDefend, at);
        auto* picture = new ScenIntelEnemyForce();
        world.fixture.database->AddObject(picture);
        picture->SetRealForce(enemy);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetRoutStatus(rout);
        picture->SetFrontage(0);
        picture->SetDepth(0);
        firer.GetVisibleThreats().AddThreat(ScenUnitThreat(&firer, picture));
        return enemy;
    }

    TaskEventTestWorld world;
};

TEST_F(TaskDoctrineFireTest, TheNearestEnemyInReachIsFiredAtOnceAMinute)
{
    ScenRealForce* firer = Firer(TaskType::kAttack);
    EXPECT_EQ(TaskDoctrine::GetDirectFireReach(*firer), 1000);
    Threat(*firer, Point(4200, 3000));
    ScenTask& task = *firer->GetTask();
    EXPECT_FALSE(TaskDoctrine::PostFireStep(task)) << "out of reach: the task's own step";
    EXPECT_EQ(task.GetTaskEvent(), nullptr);

    ScenRealForce* far = Threat(*firer, Point(3000, 3900));
    ScenRealForce* near = Threat(*firer, Point(3700, 3000));
    Threat(*firer, Point(3000, 3700));
    EXPECT_EQ(TaskDoctrine::FindFireTarget(*firer), near) << "the first of two as near";
    ASSERT_TRUE(TaskDoctrine::PostFireStep(task));
    auto* fire = dynamic_cast<ScenFireEvent*>(task.GetTaskEvent());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetTarget(), near);
    EXPECT_EQ(fire->GetTargetPoint(), near->GetLocation());
    EXPECT_EQ(fire->GetWeight(), CPodFloat(1));
    EXPECT_EQ(fire->GetTime(), world.Now() + FPDuration(1));
    EXPECT_TRUE(world.fixture.scenario->GetEvents().Contains(fire));

    // While it waits no second one is posted; once it runs, the next step
    // is the task's own.
    EXPECT_TRUE(TaskDoctrine::PostFireStep(task));
    EXPECT_EQ(task.GetTaskEvent(), fire);
    fire->SetExecuting(1);
    EXPECT_FALSE(TaskDoctrine::PostFireStep(task));
    fire->SetExecuting(0);
    (void)far;
}

TEST_F(TaskDoctrineFireTest, NoFireOnAMarchWhileRoutingOrWithoutWeapons)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        std::int32_t rout;
        bool armed;
    } const cases[] = {
        {"a move order", TaskType::kMove, kScenRoutNormal, true},
        {"routing", TaskType::kDefend, kScenRoutRouting, true},
        {"no weapons", TaskType::kDefend, kScenRoutNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* firer = Firer(c.taskType);
        if (!c.armed)
            firer->SetEquipment({});
        firer->SetRoutStatus(c.rout);
        Threat(*firer, Point(3300, 3000));
        EXPECT_FALSE(TaskDoctrine::PostFireStep(*firer->GetTask()));
        EXPECT_EQ(firer->GetTask()->GetTaskEvent(), nullptr);
    }
    // A routing enemy is still fired at.
    ScenRealForce* firer = Firer(TaskType::kDefend);
    ScenRealForce* routed = Threat(*firer, Point(3300, 3000), kScenRoutRouting);
    EXPECT_EQ(TaskDoctrine::FindFireTarget(*firer), routed);
}
} // namespace
