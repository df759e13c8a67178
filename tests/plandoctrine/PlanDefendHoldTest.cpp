// Defend and Hold missions of a headquarters: in position or not, split off
// units low on fuel or dug in; and the subject's own move to the mission,
// its defence in place and its withdrawal.

#include "forces/StaffTestWorld.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "estab/EstabCapability.h"
#include "estab/EstabService.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTestAccess.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/PlanDefend.h"
#include "plandoctrine/PlanHold.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr Point kTown(4000, 4000);
constexpr std::int32_t kRoleMainDefend = 15;
constexpr std::int32_t kRoleIndependentDefend = 17;
constexpr std::int32_t kInSitu = 10;
constexpr std::int32_t kDefendRoleFirebase = 0;
constexpr std::int32_t kDefendRoleReserve = 5;

class PlanDefendHoldTest : public ::testing::Test
{
protected:
    PlanDefendHoldTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(4 * 1440));
        for (std::int32_t size = 0; size < EstabService::kSizeClassCount; ++size)
            world.builder.GetService()->SetTime(5, size, FPDuration::FromMinutes(600));
        world.side->GetSideIntel().Resize(100, 100);
        hq = world.Unit(kEstabSizeBattalion, kEstabRoleHQ);
        hq->SetLocation({1000, 1000});
        hq->SetDeployment(kScenDeploymentUndeployed);
        Fuel(hq, true);
        world.Command(hq, {});
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // The subject's mission of the type at the place for ten hours, its
    // mission task still the plan's derived one; its groups the subject.
    ScenMissionPlan* Plan(ScenRealForce* subject, std::int32_t type, Point at)
    {
        auto* mission = world.Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(subject);
            (mission->*setter)(group);
        }
        for (auto setter : {&ScenMissionPlan::SetObjectiveTask, &ScenMissionPlan::SetMissionTask}) {
            auto* task = world.Add<ScenTask>();
            task->SetForceGroup(world.Add<ScenForceGroup>());
            task->SetForce(subject);
            task->SetType(type);
            task->SetLocation(at);
            task->SetStart(Now());
            task->SetEnd(Now() + FPDuration::FromMinutes(600));
            task->SetStartAtTime(Now() + FPDuration::FromMinutes(30));
            task->SetPriority(CPodFloat(2.5));
            task->SetMissionPlan(mission);
            (mission->*setter)(task);
        }
        mission->SetPendingMissionTask(mission->GetMissionTask());
        mission->SetStatus(ScenMissionPlan::kStatusCurrent);
        subject->GetOpPlan()->AddMissionPlan(mission);
        mission->SetOpPlan(subject->GetOpPlan());
        return mission;
    }

    void Fuel(ScenRealForce* unit, bool full)
    {
        ScenDump need;
        unit->AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        unit->SetFuelQuantity(full ? CPodFloat(need.GetFuel()) : CPodFloat());
    }

    // A company with its trucks in the plan's main group at the point.
    ScenRealForce* Company(ScenMissionPlan* plan, Point at, bool fuelled, std::int32_t deployment = 0)
    {
        ScenRealForce* company = world.AddUnit(world.builder.GetTankCompany(), 200);
        company->SetSide(world.side);
        company->SetLocation(at);
        CPodVector<ScenUnitEquipment> trucks;
        trucks.emplace_back(world.builder.GetTruck(), 10);
        company->SetEquipment(trucks);
        company->RecomputeEquipment();
        Fuel(company, fuelled);
        company->SetDeployment(deployment);
        company->SetSuperior(plan->GetPlanSubject());
        ScenForceGroup member;
        member.SetRootForce(company);
        plan->GetMainForceGroup()->InsertGroupUnder(plan->GetPlanSubject(), member);
        plan->GetMainForceGroup()->ResetValues();
        return company;
    }

    // A battery under the plan's subject at the point, its guns reaching
    // 8 km, in the plan's main and core groups.
    ScenRealForce* Battery(ScenMissionPlan* plan, Point at)
    {
        EstabForce* estab = world.Estab(kEstabSizeCompany, kEstabRoleSupport);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        ScenRealForce* battery = world.Unit(estab);
        battery->SetLocation(at);
        Fuel(battery, true);
        ScenForceTestAccess::SetBombardFirepower(*battery, 1, 20);
        ScenForceTestAccess::SetBombardRange(*battery, 1, 0, 8000);
        battery->SetSuperior(plan->GetPlanSubject());
        ScenForceGroup member;
        member.SetRootForce(battery);
        for (ScenForceGroup* group : {plan->GetMainForceGroup(), plan->GetCoreForceGroup()}) {
            group->InsertGroupUnder(plan->GetPlanSubject(), member);
            group->ResetValues();
        }
        return battery;
    }

    std::vector<ScenTask*> TasksOfType(const ScenMissionPlan* plan, std::int32_t type) const
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetType() == type)
                out.push_back(task);
        return out;
    }

    StaffTestWorld world;
    ScenRealForce* hq = nullptr;
};

// ----- In position or not -----

TEST_F(PlanDefendHoldTest, ASubjectIsInPositionOnItsPlaceAndNearItOnlyWithASingleWaypoint)
{
    const struct
    {
        const char* name;
        Point at;
        std::vector<Point> waypoints;
        Point ordered;
        bool inPosition;
    } cases[] = {
        {"on the place, three waypoints", kTown, {{1000, 4000}, {2000, 4000}, kTown}, FPNullPoint, true},
        {"50 m off, one waypoint", {4050, 4000}, {kTown}, FPNullPoint, true},
        {"50 m off, two waypoints", {4050, 4000}, {{1000, 4000}, kTown}, FPNullPoint, false},
        {"on the place it was first ordered to", {6000, 6000}, {{1000, 4000}, kTown}, {6000, 6000}, true},
        {"near where it was first ordered, one waypoint", {6050, 6000}, {kTown}, {6000, 6000}, true},
        {"far from both", {6500, 6000}, {{1000, 4000}, kTown}, {6000, 6000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hq->SetLocation(c.at);
        ScenMissionPlan* plan = Plan(hq, TaskType::kHold, kTown);
        ScenTask* mission = plan->GetMissionTask();
        CPodVector<Point> points;
        for (const Point& point : c.waypoints)
            points.push_back(point);
        mission->AssignWaypoints(points);
        mission->SetSecondPoint(c.ordered);
        // Known enemy at the place: no close-range allowance.
        world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(kTown), 50);
        const std::int32_t result = PlanHold::GetInstance()->PlanMission(*plan, 1, 0, 0);
        world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(kTown), 0);
        EXPECT_EQ(TasksOfType(plan, TaskType::kHold).size(), c.inPosition ? 1U : 0U);
        // Not in position: the move there finds no route on this mapless
        // scenario, and that is the answer.
        EXPECT_EQ(result, c.inPosition ? AbandonReason::kNotAbandoned : AbandonReason::kNoValidRoute);
        EXPECT_TRUE(TasksOfType(plan, TaskType::kMove).empty()) << "a failed move is deleted";
        EXPECT_EQ(plan->GetPendingMissionTask(), nullptr) << "the derived task is cleared either way";
    }
}

TEST_F(PlanDefendHoldTest, CloseRangeCountsOnlyWhereNoEnemyIsKnown)
{
    // The nearest point east of the town within the core group's close range
    // but beyond half a cell's diagonal.
    const std::int32_t men = hq->GetPersonnel();
    Point at = kTown;
    for (std::int32_t offset = 100; offset < 5000; offset += 50)
        if (IsWithinCloseRange(Point(kTown.x + offset, kTown.y), kTown, men, false))
            at = Point(kTown.x + offset, kTown.y);
    ASSERT_NE(at, kTown) << "no point in close range beyond the cell";
    hq->SetLocation(at);

    ScenMissionPlan* open = Plan(hq, TaskType::kHold, kTown);
    EXPECT_EQ(PlanHold::GetInstance()->PlanMission(*open, 1, 0, 0), AbandonReason::kNotAbandoned);
    EXPECT_EQ(TasksOfType(open, TaskType::kHold).size(), 1U);

    world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(kTown), 50);
    ScenMissionPlan* contested = Plan(hq, TaskType::kHold, kTown);
    EXPECT_EQ(PlanHold::GetInstance()->PlanMission(*contested, 1, 0, 0), AbandonReason::kNoValidRoute);
    EXPECT_TRUE(TasksOfType(contested, TaskType::kHold).empty());
}

TEST_F(PlanDefendHoldTest, GunsOnAHoldOrDefendMissionStandOnCall)
{
    ScenRealForce* battery = world.Unit(world.builder.GetArtilleryBattery());
    CPodVector<ScenUnitEquipment> guns;
    guns.emplace_back(world.builder.GetHowitzer(), 4);
    battery->SetEquipment(guns);
    battery->RecomputeEquipment();
    CPodVector<ScenUnitAmmo> rounds;
    rounds.emplace_back(world.builder.GetHowitzer()->GetTableAmmo(kEstabTableBombard), 200);
    battery->SetAmmo(rounds);
    ASSERT_TRUE(battery->CanBombard());
    battery->SetLocation(kTown);
    world.Command(battery, {});
    for (const std::int32_t type : {TaskType::kHold, TaskType::kDefend}) {
        SCOPED_TRACE(type);
        ScenMissionPlan* plan = Plan(battery, type, kTown);
        PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(type);
        EXPECT_EQ(doctrine->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
        EXPECT_EQ(TasksOfType(plan, TaskType::kOnCallSupport).size(), 1U);
        EXPECT_TRUE(TasksOfType(plan, type).empty());
    }
}

// ----- Defend: what stays and what is split off -----

TEST_F(PlanDefendHoldTest, ASubjectDugInWithinTheRadiusDefendsThereAndNoRadiusMeans500Metres)
{
    hq->SetLocation({4400, 4000});
    hq->SetDeployment(kScenDeploymentDugIn);
    ScenMissionPlan* plan = Plan(hq, TaskType::kDefend, kTown);
    ASSERT_EQ(plan->GetMissionTask()->GetRadius(), 0);
    EXPECT_EQ(PlanDefend::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    const std::vector<ScenTask*> defends = TasksOfType(plan, TaskType::kDefend);
    ASSERT_EQ(defends.size(), 1U);
    EXPECT_EQ(defends[0]->GetPlanTaskType(), kRoleMainDefend);
    EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);

    // A radius of 300 m leaves it 400 m out: it moves (and finds no route).
    // Known enemy at the town allows it no close range either.
    world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(kTown), 50);
    ScenMissionPlan* narrow = Plan(hq, TaskType::kDefend, kTown);
    narrow->GetMissionTask()->SetFrontage(600);
    narrow->GetMissionTask()->SetDepth(600);
    ASSERT_EQ(narrow->GetMissionTask()->GetRadius(), 300);
    EXPECT_EQ(PlanDefend::GetInstance()->PlanMission(*narrow, 1, 0, 0), AbandonReason::kNoValidRoute);
    EXPECT_TRUE(TasksOfType(narrow, TaskType::kDefend).empty());
    EXPECT_EQ(narrow->GetPendingMissionTask(), nullptr);
}

TEST_F(PlanDefendHoldTest, UnitsLowOnFuelAreSplitOffToDefendWhereTheyStand)
{
    hq->SetLocation(kTown);
    ScenMissionPlan* plan = Plan(hq, TaskType::kDefend, kTown);
    ScenRealForce* dry = Company(plan, {3000, 3000}, false);
    ScenRealForce* ready = Company(plan, {4100, 4000}, true);
    EXPECT_EQ(PlanDefend::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);

    ScenTask* own = plan->FindTaskByRole(kRoleMainDefend, true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetForce(), hq);
    EXPECT_TRUE(own->GetForceGroup()->ContainsForce(ready));
    EXPECT_FALSE(own->GetForceGroup()->ContainsForce(dry));
    ASSERT_EQ(plan->CountSecondExtraTasks(), 1);
    const ScenTask* apart = plan->GetSecondExtraTasks()[0].Get();
    EXPECT_EQ(apart->GetForce(), dry);
    EXPECT_EQ(apart->GetPlanTaskType(), kRoleIndependentDefend);
    EXPECT_EQ(apart->GetFormationType(), kInSitu);
    EXPECT_EQ(apart->GetLocation(), dry->GetLocation());
    EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(dry));
}

TEST_F(PlanDefendHoldTest, ASubjectLowOnFuelStaysWithTheSplitUnitsAndTheRestDefendApart)
{
    // A company headquarters of its own: its trucks have run dry far from
    // the town.
    ScenMissionPlan* scratch = Plan(hq, TaskType::kDefend, kTown);
    ScenRealForce* subject = Company(scratch, {6000, 6000}, false);
    ASSERT_TRUE(subject->IsLowOnFuel(CPodFloat(0.1)));
    world.Command(subject, {});
    ScenMissionPlan* plan = Plan(subject, TaskType::kDefend, kTown);
    plan->GetMissionTask()->SetFormationType(8);
    ScenRealForce* ready = Company(plan, {4100, 4000}, true);
    EXPECT_EQ(PlanDefend::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);

    ScenTask* own = plan->FindTaskByRole(kRoleMainDefend, true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetForce(), subject);
    EXPECT_EQ(own->GetFormationType(), kInSitu);
    EXPECT_FALSE(own->GetForceGroup()->ContainsForce(ready));
    ASSERT_EQ(plan->CountSecondExtraTasks(), 1);
    const ScenTask* rest = plan->GetSecondExtraTasks()[0].Get();
    EXPECT_EQ(rest->GetForce(), ready);
    EXPECT_EQ(rest->GetFormationType(), 8) << "the rest keep the mission's formation";
    EXPECT_EQ(rest->GetLocation(), kTown);
}

TEST_F(PlanDefendHoldTest, WhenEveryUnitIsLowOnFuelOrDugInNothingIsSplitOff)
{
    hq->SetLocation(kTown);
    hq->SetDeployment(kScenDeploymentDeployed);
    ScenMissionPlan* plan = Plan(hq, TaskType::kDefend, kTown);
    Company(plan, {3000, 3000}, false);
    Company(plan, {4100, 4000}, true, kScenDeploymentDugIn);
    EXPECT_EQ(PlanDefend::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    ScenTask* own = plan->FindTaskByRole(kRoleMainDefend, true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetFormationType(), kInSitu);
    EXPECT_EQ(plan->CountSecondExtraTasks(), 0);
}

TEST_F(PlanDefendHoldTest, AnInSituMissionSplitsNothingEvenWithUnitsLowOnFuel)
{
    hq->SetLocation({6000, 6000});
    ScenMissionPlan* plan = Plan(hq, TaskType::kDefend, kTown);
    plan->GetMissionTask()->SetFormationType(kInSitu);
    ScenRealForce* dry = Company(plan, {3000, 3000}, false);
    EXPECT_EQ(PlanDefend::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    EXPECT_EQ(plan->CountSecondExtraTasks(), 0);
    ScenTask* own = plan->FindTaskByRole(kRoleMainDefend, true);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->GetForceGroup()->ContainsForce(dry));
}

// A battery 2 km west of the town the battalion holds facing north, the
// town abeam of it: where the guns stand is a firing position, so a
// firebase there is theirs when the mission asks for one. A force that
// holds in situ, one in reserve, one whose core is empty and one on its way
// out of the battle by an exit keep them.
TEST_F(PlanDefendHoldTest, TheGunsTakeAFirebaseOfTheirOwnOnlyWhenTheMissionAsksForIt)
{
    const struct
    {
        const char* name;
        bool asked;
        std::int32_t formation;
        std::int32_t objectiveRole;
        bool emptyCore;
        bool exit;
        bool firebase;
    } cases[] = {
        {"not asked", false, 8, PlanTaskType::kUnspecified, false, false, false},
        {"asked", true, 8, PlanTaskType::kUnspecified, false, false, true},
        {"asked, in situ", true, kInSitu, PlanTaskType::kUnspecified, false, false, false},
        {"asked, in reserve", true, 8, kDefendRoleReserve, false, false, false},
        {"asked, no core", true, 8, PlanTaskType::kUnspecified, true, false, false},
        {"asked, bound for an exit", true, 8, PlanTaskType::kUnspecified, false, true, false},
    };
    hq->SetLocation(kTown);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = Plan(hq, TaskType::kDefend, kTown);
        ScenTask* mission = plan->GetMissionTask();
        mission->SetMainGroupTaskFlag(c.asked);
        mission->SetFormationType(c.formation);
        plan->GetObjectiveTask()->SetPlanTaskType(c.objectiveRole);
        if (c.exit) {
            // The objective leads off the map, by the side's own exit.
            plan->GetObjectiveTask()->SetType(TaskType::kExit);
            auto* exit = world.Add<ScenTask>();
            exit->SetType(TaskType::kExit);
            exit->SetLocation({9000, 4000});
            world.side->AddSideTask(exit);
        }
        ScenRealForce* battery = Battery(plan, {2000, 4000});
        if (c.emptyCore)
            plan->GetCoreForceGroup()->Clear();
        ASSERT_EQ(PlanDefend::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);

        ScenTask* firebase = nullptr;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetSecondExtraTasks())
            if (entry.Get() != nullptr && entry.Get()->GetPlanTaskType() == kDefendRoleFirebase)
                firebase = entry.Get();
        ASSERT_EQ(firebase != nullptr, c.firebase);
        ScenTask* own = plan->FindTaskByRole(kRoleMainDefend, true);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetForceGroup()->ContainsForce(battery), !c.firebase);
        EXPECT_EQ(plan->GetMainForceGroup()->ContainsForce(battery), !c.firebase);
        if (!c.firebase)
            continue;
        EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
        EXPECT_EQ(firebase->GetForce(), battery);
        EXPECT_EQ(firebase->GetLocation(), battery->GetLocation());
        EXPECT_TRUE(own->GetForceGroup()->ContainsForce(hq));
    }
}

TEST_F(PlanDefendHoldTest, TheDefendTargetsAndFactorTable)
{
    PlanDoctrine::FactorTable table;
    table.value = CPodFloat(2);
    table.flag = true;
    PlanDefend::GetInstance()->GetFactorTable(table, 0, CPodFloat(1));
    EXPECT_FALSE(table.flag);
    const CPodFloat expected[7] = {CPodFloat(2), CPodFloat(2),   CPodFloat(2), CPodFloat(),
                                   CPodFloat(0.5), CPodFloat(), CPodFloat(1)};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(table.entries[i].factor, expected[i]) << i;
    table.value = CPodFloat(0.5);
    PlanDefend::GetInstance()->GetFactorTable(table, 0, CPodFloat(1));
    EXPECT_EQ(table.entries[6].factor, CPodFloat(0.5) * CPodFloat(1.15));
}

// ----- The subject's own move, defence and withdrawal -----

// Accepts whatever task it is asked to plan and plans nothing more: the
// headquarters' own task is then what the operation under test made of it.
class AcceptingDoctrine final : public PlanDoctrine
{
public:
    std::int32_t PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t) override { return 0; }
};

class PlanMoveToMissionTest : public PlanDefendHoldTest
{
protected:
    PlanMoveToMissionTest()
    {
        // This headquarters plans its moves as reorganisations: a move then
        // takes a known time (the staff's planning table) without a map.
        hq->GetEstab()->GetCapability(TaskType::kMove).SetPlanDoctrineType(TaskType::kReorg);
        plan = Plan(hq, TaskType::kHold, kTown);
        // The staff's check of the new task asks the task type's doctrine;
        // these tests look at the task before any doctrine re-plans it.
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* {
            static AcceptingDoctrine accepting;
            return &accepting;
        });
    }
    ~PlanMoveToMissionTest() override { SetMissionDoctrineLookup(nullptr); }

    // The staff's check takes the headquarters' new task as the plan's
    // mission task (its doctrine then plans the rest under it), so the own
    // task is found there; a plan task of the type counts as well.
    std::vector<ScenTask*> OwnTasks(std::int32_t type) const
    {
        std::vector<ScenTask*> out = TasksOfType(plan, type);
        if (ScenTask* mission = plan->GetMissionTask(); mission != nullptr && mission->GetType() == type)
            out.push_back(mission);
        return out;
    }

    ScenTask* Move() const
    {
        const std::vector<ScenTask*> moves = OwnTasks(TaskType::kMove);
        return moves.size() == 1 ? moves[0] : nullptr;
    }

    ScenMissionPlan* plan = nullptr;
};

TEST_F(PlanMoveToMissionTest, AMoveToAMissionWithoutAnEndStartsAMinuteFromNow)
{
    plan->GetObjectiveTask()->SetEnd(FPDateTime());
    const FPDateTime startAt = plan->GetMissionTask()->GetStartAtTime();
    EXPECT_EQ(PlanDoctrine::GetDoctrine(TaskType::kHold)->PlanMoveToMission(*plan, 1, 0, 0, false),
              AbandonReason::kNotAbandoned);
    ScenTask* move = Move();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetStartTime(), Now() + FPDuration::FromMinutes(1));
    EXPECT_GT(move->GetEndTime(), startAt);
    EXPECT_EQ(move->GetStartAtTime(), startAt);
    EXPECT_EQ(move->GetLocation(), kTown);
    EXPECT_TRUE(move->GetForceGroup()->ContainsForce(hq));
}

TEST_F(PlanMoveToMissionTest, AnAdvanceWithExactlyTheSlackItNeedsKeepsItsPace)
{
    ScenTask* objective = plan->GetObjectiveTask();
    ScenTask* mission = plan->GetMissionTask();
    objective->SetType(TaskType::kAttack);
    mission->SetPlanTaskType(1);
    mission->SetMoveRate(1);
    objective->SetMoveRate(1);
    const FPDateTime startAt = mission->GetStartAtTime();
    // Measure the move and the reorganisation as the planner will.
    bool exact = false;
    ScenTask* probe = world.Add<ScenTask>();
    probe->SetForceGroup(world.Add<ScenForceGroup>());
    probe->SetForce(hq);
    const FPDuration move =
        PlanDoctrine::GetDoctrine(TaskType::kReorg)->EstimateTaskDuration(exact, *probe, 0, 2, 16, nullptr, nullptr);
    const FPDuration reorg = PlanDoctrine::GetDoctrine(TaskType::kReorg)->EstimateTaskDuration(
        exact, *mission, 2, 1, 2, probe->GetForceGroupValues(true), nullptr);
    const FPDuration hurriedReorg = PlanDoctrine::GetDoctrine(TaskType::kReorg)->EstimateTaskDuration(
        exact, *mission, 2, 0, 2, probe->GetForceGroupValues(true), nullptr);
    ASSERT_GT(move, FPDuration());
    ASSERT_GT(reorg, hurriedReorg);

    // Each try plans a fresh mission: an accepted move replaces the plan's
    // mission task.
    const auto planWithHHour = [&](FPDateTime hHour) {
        plan = Plan(hq, TaskType::kHold, kTown);
        ScenTask* freshObjective = plan->GetObjectiveTask();
        ScenTask* freshMission = plan->GetMissionTask();
        freshObjective->SetType(TaskType::kAttack);
        freshMission->SetPlanTaskType(1);
        for (ScenTask* task : {freshObjective, freshMission}) {
            task->SetMoveRate(1);
            task->SetEnd(hHour + FPDuration::FromMinutes(600));
            task->SetHHour(hHour);
        }
        return PlanDoctrine::GetDoctrine(TaskType::kHold)->PlanMoveToMission(*plan, 1, 0, 0, false);
    };

    // Slack (H + 1 minute - StartAt) of exactly the move and the reorganisation.
    const FPDateTime exactHHour = startAt + move + reorg - FPDuration::FromMinutes(1);
    EXPECT_EQ(planWithHHour(exactHHour), AbandonReason::kNotAbandoned);
    ASSERT_NE(Move(), nullptr);
    EXPECT_EQ(Move()->GetMoveRate(), 1);
    EXPECT_EQ(Move()->GetEndTime(), startAt + move);
    EXPECT_EQ(Move()->GetPlanTaskType(), 1);
    EXPECT_EQ(Move()->GetFormationType(), 1);

    // A minute less: the move hurries and the force reorganises less,
    // arriving that reorganisation before the H-hour.
    EXPECT_EQ(planWithHHour(exactHHour - FPDuration::FromMinutes(1)), AbandonReason::kNotAbandoned);
    ASSERT_NE(Move(), nullptr);
    EXPECT_EQ(Move()->GetMoveRate(), 0);
    EXPECT_EQ(Move()->GetEndTime(), exactHHour - FPDuration::FromMinutes(1) - hurriedReorg);

    // No more slack than even the short reorganisation: no time.
    EXPECT_EQ(planWithHHour(startAt + hurriedReorg - FPDuration::FromMinutes(1)), AbandonReason::kLackOfTime);
    EXPECT_EQ(Move(), nullptr);
}

TEST_F(PlanMoveToMissionTest, AMoveThatCannotStartBeforeTheScenarioEndsIsDropped)
{
    world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(20));
    EXPECT_EQ(PlanDoctrine::GetDoctrine(TaskType::kHold)->PlanMoveToMission(*plan, 1, 0, 0, false),
              AbandonReason::kLackOfTime);
    EXPECT_EQ(Move(), nullptr);
    EXPECT_EQ(plan->CountPlanTasks(), 0);

    // Through the mission planners: the reason comes back unchanged and the
    // derived task is cleared all the same.
    for (const std::int32_t type : {TaskType::kHold, TaskType::kDefend}) {
        SCOPED_TRACE(type);
        ScenMissionPlan* mission = Plan(hq, type, kTown);
        EXPECT_EQ(PlanDoctrine::GetDoctrine(type)->PlanMission(*mission, 1, 0, 0), AbandonReason::kLackOfTime);
        EXPECT_EQ(mission->GetPendingMissionTask(), nullptr);
        EXPECT_EQ(mission->CountPlanTasks(), 0);
    }
}

TEST_F(PlanMoveToMissionTest, ADefenceInPlaceChangesAGivenTaskOnlyWhereAsked)
{
    PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(TaskType::kHold);
    // A new one: where the subject stands, over the objective's time.
    EXPECT_EQ(doctrine->PlanDefendInPlace(*plan, 1, 0, 0, 8, nullptr, {}, FPDuration(), 400),
              AbandonReason::kNotAbandoned);
    const std::vector<ScenTask*> made = OwnTasks(TaskType::kDefend);
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(made[0]->GetLocation(), hq->GetLocation());
    EXPECT_EQ(made[0]->GetFormationType(), 8);
    EXPECT_EQ(made[0]->GetFrontage(), 400);
    EXPECT_EQ(made[0]->GetStartTime(), Now() + FPDuration::FromMinutes(1));
    EXPECT_EQ(made[0]->GetEndTime(), plan->GetObjectiveTask()->GetEndTime()) << "a duration of 0 keeps the end";

    // A given one keeps its place, times and settings.
    ScenTask* given = made[0];
    given->SetDefendInPlaceFlag(true);
    const FPDateTime start = given->GetStartTime();
    EXPECT_EQ(doctrine->PlanDefendInPlace(*plan, 1, 0, 0, 2, given, {}, FPDuration(), 900),
              AbandonReason::kNotAbandoned);
    EXPECT_EQ(given->GetFormationType(), kInSitu);
    EXPECT_EQ(given->GetFrontage(), 400);
    EXPECT_EQ(given->GetLocation(), hq->GetLocation());
    EXPECT_EQ(given->GetStartTime(), start);
    // Waypoints and a duration change it.
    EXPECT_EQ(doctrine->PlanDefendInPlace(*plan, 1, 0, 0, 11, given, {{2000, 2000}, {2500, 2500}},
                                          FPDuration::FromMinutes(90), -1),
              AbandonReason::kNotAbandoned);
    EXPECT_EQ(given->GetWaypointCount(), 2);
    EXPECT_EQ(given->GetEndTime(), start + FPDuration::FromMinutes(90));
    EXPECT_EQ(OwnTasks(TaskType::kDefend).size(), 1U);
}

// The headquarters' own task takes the formation its objective implies: a
// defence of a defended objective its formation and facing, a defence of an
// objective held in place In-Situ, and a move to a mission whose formation
// it does not share a formation left open (chosen as it starts), facing the
// way the objective was told to.
TEST_F(PlanMoveToMissionTest, TheOwnTaskTakesTheFormationItsObjectiveImplies)
{
    PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(TaskType::kHold);
    const CPodFloat east = CPodFloat(1.5);
    struct Case
    {
        const char* name;
        std::int32_t objectiveType;
        std::int32_t objectiveFormation;
        bool move;
        std::int32_t ownType;
        std::int32_t formation;
    };
    const Case cases[] = {
        {"a defence of a defended objective", TaskType::kDefend, kScenFormationVee, false, TaskType::kDefend,
         kScenFormationVee},
        {"a defence of an objective held in place", TaskType::kDefend, kInSitu, false, TaskType::kDefend, kInSitu},
        {"a move to a hold", TaskType::kHold, kScenFormationLine, true, TaskType::kMove, kScenFormationUnspecified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan = Plan(hq, c.objectiveType, kTown);
        ScenTask* objective = plan->GetObjectiveTask();
        objective->SetFormationType(c.objectiveFormation);
        objective->SetFacing(east);
        objective->SetFacingAuto(false);
        const std::int32_t reason =
            c.move ? doctrine->PlanMoveToMission(*plan, 1, 0, 0, false)
                   : doctrine->PlanDefendInPlace(*plan, 1, 0, 0, kScenFormationUnspecified, nullptr, {}, FPDuration(), -1);
        ASSERT_EQ(reason, AbandonReason::kNotAbandoned);
        const std::vector<ScenTask*> own = OwnTasks(c.ownType);
        ASSERT_EQ(own.size(), 1U);
        EXPECT_EQ(own[0]->GetFormationType(), c.formation);
        EXPECT_EQ(own[0]->GetFacing(), east);
        EXPECT_FALSE(own[0]->GetFacingAuto());
    }
}

TEST_F(PlanMoveToMissionTest, AWithdrawalGoesAlongTheObjectivesWaypoints)
{
    ScenTask* objective = plan->GetObjectiveTask();
    CPodVector<Point> points;
    points.push_back({2000, 1000});
    points.push_back({3000, 500});
    objective->AssignWaypoints(points);
    objective->SetEnd(FPDateTime());
    EXPECT_EQ(PlanDoctrine::GetDoctrine(TaskType::kExit)->PlanWithdrawTask(*plan, 1, 0, 0),
              AbandonReason::kNotAbandoned);
    const std::vector<ScenTask*> withdrawals = OwnTasks(TaskType::kWithdraw);
    ASSERT_EQ(withdrawals.size(), 1U);
    EXPECT_EQ(withdrawals[0]->GetWaypointCount(), 2);
    EXPECT_EQ(withdrawals[0]->GetStartTime(), Now() + FPDuration::FromMinutes(1));
    EXPECT_TRUE(withdrawals[0]->GetForceGroup()->ContainsForce(hq));
}
} // namespace
