// A mission keeps its artillery placed: firebases that must react to the
// threats to the mission take a new position, unless the assault is going
// in, and the long-range guns marching with a Move mission whose unit cannot
// bombard leave for firebases of their own.

#include "forces/StaffTestWorld.h"

#include "intel/RouteTestSupport.h"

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
#include "pod/CPodVector.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
// The hold in the unit's last-actioned times and the code in its action history are both looked up
// with this number.
constexpr std::int32_t kFireSupportProcedure = 10;
// Read back only in the first test, where moving firebases has to stamp this procedure at the same
// minute as the fire support one.
constexpr std::int32_t kSmallChangeProcedure = 14;
// A battery at (2000, 1000) stands 18000 m from here, far outside its 8000 m reach, so it has a
// reason to move.
const Point kObjective(20000, 1000);

// A battalion headquarters on an Attack mission of its own plan toward the
// objective 19 km away, over open ground its side holds.
class FireSupportMission
{
public:
    // The map and the control grids must agree on these dimensions: a control grid holds one byte
    // per cell, 250 * 40 = 10000 of them.
    static constexpr std::int32_t kColumns = 250;
    static constexpr std::int32_t kRows = 40;

    // Sets up a mission in which the gates of the check stand open, so that a test can shut one
    // and see its effect alone. The batteries are not part of it: Firebase() adds them, or the
    // test builds its own.
    FireSupportMission()
    {
        world.scenario->SetMap(ground.map);
        world.side->SizeIntelGrids(*ground.map);
        CPodVector<unsigned char> control;
        // Held ground matters to the outcome: with the same grid filled with enemy control, the
        // check finds no move to make.
        control.assign(static_cast<std::size_t>(kColumns * kRows), ScenSide::kControlHeldNow);
        EXPECT_TRUE(world.side->SetControlGrid(control, kColumns, kRows));
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        unit = world.Unit(kEstabSizeBattalion);
        world.side->AddForce(unit);
        unit->SetLocation({1000, 1000});
        task = Task(unit, TaskType::kAttack, kObjective);
        // With this flag clear the check returns 0 and leaves the firebases where they are.
        task->SetOffsetFlag(true);
        unit->SetTask(task);
        plan = world.Add<ScenMissionPlan>();
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetMissionTask(task);
        // The objective and boss tasks belong to no force. The boss task still has to exist, since
        // a plan without one makes the check do nothing.
        plan->SetObjectiveTask(Task(nullptr, TaskType::kAttack, kObjective));
        plan->SetBossTask(Task(nullptr, TaskType::kAttack, kObjective));
        task->SetMissionPlan(plan);
        // Both groups start with the headquarters alone as root. Until a second unit joins the
        // total group this is a single-unit mission, which the check passes over.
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
        // Both range entries carry the same figures, so the table is flat from 0 to 8000 m and
        // distance changes nothing inside the reach.
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, shells, 10, CPodFloat(1), 500, 50,
                                         {{0, 0.5, 1}, {8000, 0.5, 1}});
        EstabForce* estab = world.Estab(kEstabSizeCompany, kEstabRoleSupport);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        estab->SetEquipmentCount(gun, 4);
        // Comes after the fire table and the count of four guns are in place, as the firepower is
        // worked out from them.
        estab->ComputeFirepower();
        return estab;
    }

    // A battery of the mission standing at the point, on a current Firebase
    // task there.
    ScenTask* Firebase(Point at)
    {
        ScenRealForce* guns = world.Unit(GunEstab());
        world.side->AddForce(guns);
        // Firepower and range are written straight into the unit, so the tests do not depend on
        // how a force derives them. The 8000 m repeats the last range entry of the establishment's
        // fire table.
        ScenForceTestAccess::SetBombardFirepower(*guns, 1, 20);
        ScenForceTestAccess::SetBombardRange(*guns, 1, 0, 8000);
        guns->SetLocation(at);
        // The total group's values are reset after its membership changes, so that figures worked
        // out without the battery are not used again.
        total->AddChild(guns);
        total->ResetValues();
        ScenTask* firebase = Task(guns, TaskType::kBombard, at);
        guns->SetTask(firebase);
        // The role makes this Bombard task a firebase to the check. The link is needed both ways:
        // the task names its plan and the plan lists the task.
        firebase->SetPlanTaskType(PlanTaskType::kFirebase);
        firebase->SetMissionPlan(plan);
        plan->AddPlanTask(firebase);
        return firebase;
    }

    // Counts the history entries whose code matches the fire support procedure. The procedure
    // number is first turned into an action code, because that is what the entries store. An empty
    // history gives 0.
    std::int32_t ProceduresRecorded() const
    {
        const UnitActionHistory& history = unit->GetActionHistory();
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < history.GetCount(); ++i)
            if (history.GetEntry(i).code == UnitActionHistory::GetActionCode(kFireSupportProcedure))
                ++count;
        return count;
    }

    // Takes the map away from the scenario while the ground that holds it still exists.
    ~FireSupportMission() { world.scenario->SetMap(nullptr); }

    // Declared before the world so that it is destroyed after it, members being destroyed in
    // reverse order.
    RouteMap ground{kColumns, kRows};
    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenForceGroup* total = nullptr;
    ScenForceGroup* core = nullptr;
};

// Half of 8000 m plus 500 m is 4500 m, while the batteries stand 18000 m and about 18111 m from
// the objective, so both must react. The second one shows that the mark left by the first does not
// stop the same run.
TEST(TaskDoctrineCheckFireSupportTest, TwoFirebasesThatMustReactAreBothMovedEachWithItsOwnMarks)
{
    FireSupportMission m;
    ScenTask* first = m.Firebase({2000, 1000});
    ScenTask* second = m.Firebase({2000, 3000});
    // The old places are copied before the check, which changes the tasks themselves.
    const Point firstBefore = first->GetLocation();
    const Point secondBefore = second->GetLocation();
    // Without this the check could return early and the failures below would point at the wrong
    // cause.
    ASSERT_TRUE(m.unit->GetSOPLastActionedTimes().IsPastHold(kFireSupportProcedure, m.Now()));

    // The objective lies beyond half the guns' 8000 m reach plus 500 m:
    // each battery takes a new site near it, well within its reach.
    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*m.task), AbandonReason::kLackOfTime);
    for (const auto& [firebase, before] : {std::pair{first, firstBefore}, std::pair{second, secondBefore}}) {
        const Point moved = firebase->GetLocation();
        EXPECT_NE(moved, before);
        EXPECT_LT(moved.DistanceTo(kObjective), 8000);
        EXPECT_GE(firebase->GetPlannerValue(), 8);
        EXPECT_EQ(firebase->GetTimestamp(), m.Now());
    }
    EXPECT_EQ(m.ProceduresRecorded(), 2) << "one mark per firebase moved";
    EXPECT_EQ(m.unit->GetSOPLastActionedTimes().GetLastActioned(kFireSupportProcedure), m.Now());
    EXPECT_EQ(m.unit->GetSOPLastActionedTimes().GetLastActioned(kSmallChangeProcedure), m.Now());
    // The marks start a hold, so the procedure is no longer due in the same minute.
    EXPECT_FALSE(m.unit->GetSOPLastActionedTimes().IsPastHold(kFireSupportProcedure, m.Now()));
}

// Each case starts from a mission whose one firebase would move, as in the test above, and changes
// one condition. The firebase must stay put, the result must be 0 and no mark may be left in the
// history.
TEST(TaskDoctrineCheckFireSupportTest, NothingMovesWhenAGateIsShut)
{
    const struct
    {
        const char* name;
        std::function<void(FireSupportMission&)> arrange;
    } cases[] = {
        {"a single-unit mission",
         [](FireSupportMission& t) {
             // Clearing drops the battery from the group as well, and the headquarters goes back
             // in as the sole member.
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
             // The headquarters is made able to bombard too, so the firebase is not passed over
             // merely because its new unit has no guns.
             EstabForce* estab = t.unit->GetEstab();
             estab->GetCapability(TaskType::kBombard).SetEnabled(true);
             ScenForceTestAccess::SetBombardFirepower(*t.unit, 1, 20);
         }},
        {"the firebase no longer current",
         [](FireSupportMission& t) {
             // Entry 0 is the case's only firebase, because it is added before the arrangement
             // runs.
             t.plan->GetPlanTasks()[0].Get()->SetStatus(TaskStatus::kFuture);
         }},
        {"the check's procedure not yet due",
         [](FireSupportMission& t) {
             // Marked at the current time with a hold, so the procedure is not past its hold when
             // the check runs.
             t.unit->GetSOPLastActionedTimes().MarkActioned(kFireSupportProcedure, t.Now(), FPDuration(60));
         }},
        {"the offset flag clear", [](FireSupportMission& t) { t.task->SetOffsetFlag(false); }},
        {"no boss task", [](FireSupportMission& t) { t.plan->SetBossTask(nullptr); }},
        {"an In-Situ formation",
         [](FireSupportMission& t) { t.task->SetFormationType(kScenFormationInSitu); }},
        {"a firebase holding in place",
         [](FireSupportMission& t) { t.plan->GetPlanTasks()[0].Get()->SetFormationType(kScenFormationInSitu); }},
        {"the ground all the enemy's",
         [](FireSupportMission& t) {
             CPodVector<unsigned char> control;
             control.assign(static_cast<std::size_t>(FireSupportMission::kColumns * FireSupportMission::kRows),
                            ScenSide::kControlEnemyNow);
             EXPECT_TRUE(t.world.side->SetControlGrid(control, FireSupportMission::kColumns,
                                                      FireSupportMission::kRows));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mission per case keeps one arrangement from leaking into the next.
        FireSupportMission t;
        ScenTask* firebase = t.Firebase({2000, 1000});
        c.arrange(t);
        const Point before = firebase->GetLocation();
        EXPECT_EQ(TaskDoctrine::CheckFireSupport(*t.task), 0);
        EXPECT_EQ(firebase->GetLocation(), before);
        EXPECT_EQ(t.ProceduresRecorded(), 0);
    }
}

// Runs two missions: the first has only a line company beside the headquarters and acts as the
// control, the second has a battery in its place.
TEST(TaskDoctrineCheckFireSupportTest, TheLongRangeGunsOfAMoveMissionLeaveForFirebasesOfTheirOwn)
{
    FireSupportMission m;
    m.task->SetType(TaskType::kMove);
    ScenRealForce* other = m.world.Unit(kEstabSizeCompany, kEstabRoleLine);
    m.total->AddChild(other);
    m.total->ResetValues();
    m.core->AddChild(other);
    ScenForceGroup single;
    single.SetRootForce(other);
    // The local group is only a means of putting the company into the task's own group, and is
    // emptied once that is done.
    m.task->GetForceGroup()->InsertGroupUnder(m.unit, single);
    single.Clear();
    // Without guns in the task's group nothing leaves.
    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*m.task), 0);
    EXPECT_EQ(m.plan->CountFirstExtraTasks() + m.plan->CountSecondExtraTasks(), 0);

    FireSupportMission g;
    g.task->SetType(TaskType::kMove);
    // Built by hand and not with Firebase(), because the battery must begin without a firebase
    // task: making one is the check's work.
    ScenRealForce* guns = g.world.Unit(g.GunEstab());
    g.world.side->AddForce(guns);
    ScenForceTestAccess::SetBombardFirepower(*guns, 1, 20);
    ScenForceTestAccess::SetBombardRange(*guns, 1, 0, 8000);
    guns->SetLocation({1500, 1000});
    g.total->AddChild(guns);
    g.total->ResetValues();
    // The battery has to be in the total group, the core group and, below, the task's own group,
    // which is the one it is expected to leave.
    g.core->AddChild(guns);
    ScenForceGroup battery;
    battery.SetRootForce(guns);
    g.task->GetForceGroup()->InsertGroupUnder(g.unit, battery);
    battery.Clear();
    // The reason differs from the kLackOfTime returned when existing firebases are moved.
    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*g.task), AbandonReason::kNoValidRoute);
    EXPECT_FALSE(g.task->GetForceGroup()->ContainsForce(guns));
    // A Defend firebase of the mission for the guns, listed in the plan.
    const ScenTask* firebase = nullptr;
    // Either extra list may hold the new task, so both are searched for one whose force is the
    // battery.
    for (const auto* list : {&g.plan->GetFirstExtraTasks(), &g.plan->GetSecondExtraTasks()})
        for (const CPodIDPtr<ScenTask>& entry : *list)
            if (entry.Get() != nullptr && entry.Get()->GetForce() == guns)
                firebase = entry.Get();
    ASSERT_NE(firebase, nullptr);
    EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
    EXPECT_EQ(firebase->GetPlanTaskType(), PlanTaskType::kFirebase);
    // Together with its absence from the mission task's group, this shows that the battery was
    // moved across and not listed in both.
    EXPECT_TRUE(firebase->GetForceGroup()->ContainsForce(guns));
    EXPECT_EQ(g.ProceduresRecorded(), 1);
}

// The line company keeps this from being a single-unit mission, so the result of 0 has to come
// from the headquarters' own ability to bombard.
TEST(TaskDoctrineCheckFireSupportTest, AMoveMissionWithGunsOfItsOwnNeedsNoSupport)
{
    FireSupportMission m;
    m.task->SetType(TaskType::kMove);
    ScenRealForce* other = m.world.Unit(kEstabSizeCompany, kEstabRoleLine);
    m.total->AddChild(other);
    m.total->ResetValues();
    m.core->AddChild(other);
    // The capability and the firepower are both given, the first on the establishment and the
    // second on the unit itself.
    m.unit->GetEstab()->GetCapability(TaskType::kBombard).SetEnabled(true);
    ScenForceTestAccess::SetBombardFirepower(*m.unit, 1, 20);
    EXPECT_EQ(TaskDoctrine::CheckFireSupport(*m.task), 0);
    EXPECT_TRUE(m.plan->GetPlanTasks().empty());
}
} // namespace
