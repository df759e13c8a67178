// A mission keeps its artillery within reach: firebases that no longer cover
// the mission's objective move up, unless the assault is going in, and a
// Move mission without guns of its own asks for a supporting task.

#include "forces/StaffTestWorld.h"

#include "estab/EstabFireTable.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTestAccess.h"
#include "forces/ScenRealForce.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodIDPtr.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskTestBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
constexpr std::int32_t kFireSupportProcedure = 10;
constexpr std::int32_t kSmallChangeProcedure = 14;
const Point kObjective(20000, 1000);

// A battalion headquarters on an Attack mission of its own plan toward the
// objective 19 km away.
class FireSupportMission
{
public:
    FireSupportMission()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        unit = world.Unit(kEstabSizeBattalion);
        world.side->AddForce(unit);
        unit->SetLocation({1000, 1000});
        task = Task(unit, TaskType::kAttack, kObjective);
        task->SetOffsetFlag(true);
        unit->SetTask(task);
        plan = world.Add<ScenMissionPlan>();
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetMissionTask(task);
        plan->SetObjectiveTask(Task(nullptr, TaskType::kAttack, kObjective));
        plan->SetBossTask(Task(nullptr, TaskType::kAttack, kObjective));
        task->SetMissionPlan(plan);
        total = world.Add<ScenForceGroup>();
        total->SetRootForce(unit);
        plan->SetTotalForceGroup(total);
        core = world.Add<ScenForceGroup>();
        core->SetRootForce(unit);
        plan->SetCoreForceGroup(core);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ScenTask* Task(ScenRealForce* force, std::int32_t type, Point at) { return AddTaskAt(world, force, type, at); }

    // Guns that reach 8000 m when deployed.
    EstabForce* GunEstab()
    {
        EstabAmmo* shells = world.builder.AddAmmo("Test shells", CPodFloat(1), 10);
        EstabWeapon* gun = world.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800,
                                                   true);
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, shells, 10, CPodFloat(1), 500, 50,
                                         {{0, 0.5, 1}, {8000, 0.5, 1}});
        EstabForce* estab = world.Estab(kEstabSizeCompany, kEstabRoleSupport);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        estab->SetEquipmentCount(gun, 4);
        estab->ComputeFirepower();
        return estab;
    }

    // A battery of the mission standing at the point, on a current Firebase
    // task there.
    ScenTask* Firebase(Point at)
    {
        ScenRealForce* guns = world.Unit(GunEstab());
        world.side->AddForce(guns);
        ScenForceTestAccess::SetBombardFirepower(*guns, 1, 20);
        guns->SetLocation(at);
        total->AddChild(guns);
        total->ResetValues();
        ScenTask* firebase = Task(guns, TaskType::kBombard, at);
        guns->SetTask(firebase);
        firebase->SetPlanTaskType(PlanTaskType::kFirebase);
        firebase->SetMissionPlan(plan);
        plan->AddPlanTask(firebase);
        return firebase;
    }

    std::int32_t ProceduresRecorded() const
    {
        const UnitActionHistory& history = unit->GetActionHistory();
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < history.GetCount(); ++i)
            if (history.GetEntry(i).code == UnitActionHistory::GetActionCode(kFireSupportProcedure))
                ++count;
        return count;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenForceGroup* total = nullptr;
    ScenForceGroup* core = nullptr;
};

TEST(TaskDoctrineCheckFireSupportTest, TwoFirebasesOutOfReachAreBothMovedEachWithItsOwnMarks)
{
    FireSupportMission m;
    ScenTask* first = m.Firebase({2000, 1000});
    ScenTask* second = m.Firebase({2000, 3000});
    ASSERT_TRUE(m.unit->GetSOPLastActionedTimes().IsPastHold(kFireSupportProcedure, m.Now()));

    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*m.task), AbandonReason::kLackOfTime);
    for (ScenTask* firebase : {first, second}) {
        const Point moved = firebase->GetLocation();
        // Within its guns' reach of the objective, with a margin of 500 m,
        // on the way from where the guns stand.
        EXPECT_LE(moved.DistanceTo(kObjective), 7500);
        EXPECT_GE(moved.DistanceTo(kObjective), 7490);
        EXPECT_LT(moved.x, kObjective.x);
        EXPECT_GE(firebase->GetPlannerValue(), 8);
        EXPECT_EQ(firebase->GetTimestamp(), m.Now());
    }
    EXPECT_EQ(first->GetLocation(), Point(12500, 1000));
    EXPECT_EQ(m.ProceduresRecorded(), 2) << "one mark per firebase moved";
    EXPECT_EQ(m.unit->GetSOPLastActionedTimes().GetLastActioned(kFireSupportProcedure), m.Now());
    EXPECT_EQ(m.unit->GetSOPLastActionedTimes().GetLastActioned(kSmallChangeProcedure), m.Now());
    EXPECT_FALSE(m.unit->GetSOPLastActionedTimes().IsPastHold(kFireSupportProcedure, m.Now()));
}

TEST(TaskDoctrineCheckFireSupportTest, NothingMovesWhenAGateIsShut)
{
    const struct
    {
        const char* name;
        std::function<void(FireSupportMission&)> arrange;
    } cases[] = {
        {"a single-unit mission",
         [](FireSupportMission& t) {
             t.total->Clear();
             t.total->SetRootForce(t.unit);
             t.total->ResetValues();
         }},
        {"the assault under way",
         [](FireSupportMission& t) {
             ScenTask* assault = t.Task(t.unit, TaskType::kAssault, kObjective);
             t.plan->AddPlanTask(assault);
         }},
        {"the checking unit's own firebase",
         [](FireSupportMission& t) {
             for (const CPodIDPtr<ScenTask>& entry : t.plan->GetPlanTasks())
                 entry.Get()->SetForce(t.unit);
             EstabForce* estab = t.unit->GetEstab();
             estab->GetCapability(TaskType::kBombard).SetEnabled(true);
             ScenForceTestAccess::SetBombardFirepower(*t.unit, 1, 20);
         }},
        {"the firebase no longer current",
         [](FireSupportMission& t) {
             t.plan->GetPlanTasks()[0].Get()->SetStatus(TaskStatus::kFuture);
         }},
        {"the check's procedure not yet due",
         [](FireSupportMission& t) {
             t.unit->GetSOPLastActionedTimes().MarkActioned(kFireSupportProcedure, t.Now(), FPDuration(60));
         }},
        {"the offset flag clear", [](FireSupportMission& t) { t.task->SetOffsetFlag(false); }},
        {"no boss task", [](FireSupportMission& t) { t.plan->SetBossTask(nullptr); }},
        {"an In-Situ formation",
         [](FireSupportMission& t) { t.task->SetFormationType(kScenFormationInSitu); }},
        {"the guns already in reach",
         [](FireSupportMission& t) {
             t.plan->GetPlanTasks()[0].Get()->SetLocation({13000, 1000});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FireSupportMission t;
        ScenTask* firebase = t.Firebase({2000, 1000});
        c.arrange(t);
        const Point before = firebase->GetLocation();
        EXPECT_EQ(TaskDoctrine::CheckFireSupport(*t.task), 0);
        EXPECT_EQ(firebase->GetLocation(), before);
        EXPECT_EQ(t.ProceduresRecorded(), 0);
    }
}

TEST(TaskDoctrineCheckFireSupportTest, AMoveMissionWithoutGunsOfItsOwnAsksForSupport)
{
    FireSupportMission m;
    m.task->SetType(TaskType::kMove);
    ScenRealForce* other = m.world.Unit(kEstabSizeCompany, kEstabRoleLine);
    m.total->AddChild(other);
    m.total->ResetValues();
    m.core->AddChild(other);
    const std::size_t before = m.plan->GetPlanTasks().size();

    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*m.task), AbandonReason::kNoValidRoute);
    ASSERT_EQ(m.plan->GetPlanTasks().size(), before + 1);
    const ScenTask* support = m.plan->GetPlanTasks()[before].Get();
    EXPECT_EQ(support->GetType(), TaskType::kMove);
    EXPECT_EQ(support->GetMissionPlan(), m.plan);
    EXPECT_EQ(m.ProceduresRecorded(), 1);
}

TEST(TaskDoctrineCheckFireSupportTest, AMoveMissionWithGunsOfItsOwnNeedsNoSupport)
{
    FireSupportMission m;
    m.task->SetType(TaskType::kMove);
    ScenRealForce* other = m.world.Unit(kEstabSizeCompany, kEstabRoleLine);
    m.total->AddChild(other);
    m.total->ResetValues();
    m.core->AddChild(other);
    m.unit->GetEstab()->GetCapability(TaskType::kBombard).SetEnabled(true);
    ScenForceTestAccess::SetBombardFirepower(*m.unit, 1, 20);
    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*m.task), 0);
    EXPECT_TRUE(m.plan->GetPlanTasks().empty());
}
} // namespace
