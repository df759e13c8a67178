// The support tasks of a mission: the base's depot, and the firebases of guns
// that stand apart, as a mission is checked and as its order's support flag
// changes.

#include "MissionPlanTestWorld.h"

#include "estab/EstabWeapon.h"
#include "intel/RouteTestSupport.h"
#include "map/MapLine.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitEquipment.h"
#include "pod/CPodVector.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A headquarters with a base unit under it, carrying out a mission with both.
struct SupportWorld
{
    // Builds the chain of command from the top order down: the superior assigns the boss task to
    // the headquarters, and the plan carries that task out through a mission task of its own.
    explicit SupportWorld(std::int32_t type = TaskType::kAttack, bool withBase = true)
    {
        w.world.scenario->SetStartTime(w.In(-24 * 60));
        hq = w.Unit({1000, 1000});
        hq->SetStatus(kScenForceOnMap);
        if (withBase) {
            EstabForce* estab = w.world.builder.AddForce("Base", kEstabArmLogistics, 901, kEstabSizeCompany,
                                                         kEstabRoleBase, 1, 1, 100, kEstabMoveWheeled,
                                                         CPodFloat(25), CPodFloat(15));
            base = w.world.AddUnit(estab, 100);
            base->SetLocation({1500, 1000});
            base->SetStatus(kScenForceOnMap);
        }
        superior = w.Unit({3000, 3000});
        boss = w.Task(hq, type, TaskStatus::kCurrent, 0, 600);
        boss->SetAssigner(superior);
        plan = w.Plan(hq, hq, type);
        plan->SetBossTask(boss);
        // The base goes into all four groups of the plan, so that a test can tell which of them a
        // depot takes it out of. Without a base the pointer stays null and the headquarters is
        // alone.
        if (base != nullptr)
            for (ScenForceGroup* group : {plan->GetTotalForceGroup(), plan->GetCoreForceGroup(),
                                          plan->GetMainForceGroup(), plan->GetMissionTask()->GetForceGroup()}) {
                ScenForceGroup single;
                single.SetRootForce(base);
                group->InsertGroupUnder(hq, single);
            }
    }

    // Not the boss task: that is the order received, this is the plan's own task. Tests of
    // AdjustSupportTasks change the support flag on the order, those of PlanSupportTasks on this
    // one.
    ScenTask* Mission() const { return plan->GetMissionTask(); }
    ScenPlanScheduling& Planner() { return hq->GetPlanScheduling(); }

    // The base's own Defend in the plan, for it alone.
    ScenTask* BaseDefend()
    {
        ScenTask* task = w.PlanTask(plan, base, TaskType::kDefend, ScenPlanRole::kUnspecified);
        task->SetMissionPlan(plan);
        return task;
    }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    // Null when the world is built without a base, so tests that vary this must check before using
    // it.
    ScenRealForce* base = nullptr;
    ScenRealForce* superior = nullptr;
    ScenTask* boss = nullptr;
    ScenMissionPlan* plan = nullptr;
};

// The first case meets every condition and each of the others drops just one, so a failure names
// the condition that was missed.
TEST(ScenPlanSchedulingSupportTasksTest, AMissionGetsADepotOnlyFromAFreeBaseWhenItAsksForSupport)
{
    struct Case
    {
        std::string name;
        bool withBase;
        bool baseUnderPlayer;
        bool support;
        bool depot;
    };
    const std::vector<Case> cases = {
        {"a free base, support asked", true, false, true, true},
        {"no base", false, false, true, false},
        {"a base under the player's own orders", true, true, true, false},
        {"no support asked", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupportWorld s(TaskType::kDefend, c.withBase);
        if (s.base != nullptr)
            s.base->SetPlayerOrdersFlag(c.baseUnderPlayer);
        s.Mission()->SetSupportRequestFlag(c.support);
        // Held where it stands: no cut-off parts to look for.
        s.Mission()->SetFormationType(10);

        EXPECT_EQ(s.Planner().PlanSupportTasks(s.plan, s.Mission(), 0), c.depot);
        const ScenTask* depot = s.plan->FindDepotTask(nullptr);
        // Stops here on a mismatch, so the null check below only skips the cases in which no depot
        // is expected.
        ASSERT_EQ(depot != nullptr, c.depot);
        if (depot == nullptr)
            continue;
        EXPECT_EQ(depot->GetForce(), s.base);
        EXPECT_TRUE(s.plan->ContainsListedTask(depot));
        // Checked again, the mission keeps the one depot.
        EXPECT_TRUE(s.Planner().PlanSupportTasks(s.plan, s.Mission(), 0));
        // The second check also reports true, though it adds nothing: the result tells that the
        // mission has its support, and a count of 2 would mean a duplicate depot.
        EXPECT_EQ(s.plan->CountFirstExtraTasks(), 1);
    }
}

TEST(ScenPlanSchedulingSupportTasksTest, APartCutOffFromABridgingMissionHoldsWhereItCanReachTheCrossing)
{
    // A river no one can cross down column 10 (x 1000-1099): the base stands
    // on its west bank, the headquarters and the bridge's site on the east.
    struct Case
    {
        std::string name;
        std::int32_t formation;
        FPPoint<std::int32_t> site;
        bool supported;
        std::int32_t role;
    };
    // The west bank ends at x 999. From there a site at x 1150 is about 151 m off, within the 500
    // m, so the part can hold beside it; one at x 1900 is some 900 m off, so the part stays put as
    // a static defence. Formation 10 rules out the search for cut-off parts even with the near
    // site.
    const std::vector<Case> cases = {
        {"a crossing the part's bank reaches to within 500 m", 11, {1150, 600}, true, ScenPlanRole::kUnspecified},
        {"a crossing far from the part's bank", 11, {1900, 600}, true, ScenPlanRole::kStaticDefend},
        {"a mission held where it stands", 10, {1150, 600}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the support world and so destroyed after it, which keeps the map alive
        // as long as the scenario that points to it.
        RouteMap terrain(20, 12);
        terrain.SetEffect(RiverFixture::kMajorRiver, 0, 0);
        // The river fills all 12 rows; a single gap would join the banks, and the base would no
        // longer be cut off.
        for (std::int32_t row = 0; row < 12; ++row)
            terrain.Put(RiverFixture::kRiverColumn, row, RiverFixture::kMajorRiver);
        SupportWorld s(TaskType::kConstructBridge);
        s.w.world.scenario->SetMap(terrain.map);
        s.hq->SetLocation({1500, 500});
        s.base->SetLocation({500, 500});
        s.Mission()->SetLocation({1800, 600});
        s.Mission()->SetFormationType(c.formation);
        auto* line = new MapLine;
        // The same point twice makes a line of no length, so the crossing lies exactly at the
        // case's site and distances to it are plain.
        line->AddPoint(c.site);
        line->AddPoint(c.site);
        terrain.database.AddObject(line);
        auto* crossing = s.w.world.Add<ScenCrossingPoint>();
        crossing->SetMapLine(line);
        s.Mission()->SetCrossingPoint(crossing);

        EXPECT_EQ(s.Planner().PlanSupportTasks(s.plan, s.Mission(), 0), c.supported);
        // Must hold before the list's front is read below, since the front of an empty list is not
        // valid.
        ASSERT_EQ(s.plan->CountFirstExtraTasks(), c.supported ? 1 : 0);
        if (!c.supported)
            continue;
        const ScenTask* task = s.plan->GetFirstExtraTasks().front().Get();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetForce(), s.base);
        EXPECT_EQ(task->GetType(), TaskType::kDefend);
        EXPECT_EQ(task->GetPlanTaskType(), c.role);
        if (c.role == ScenPlanRole::kStaticDefend) {
            // Static means the base's own position, (500, 500), and not the mission's at (1800,
            // 600).
            EXPECT_EQ(task->GetLocation(), s.base->GetLocation()) << "it holds where it stands";
        } else {
            EXPECT_FALSE(task->GetLocation().IsFartherThan(c.site, 500)) << "it holds its bank by the crossing";
        }
    }
}

// Starts from a plan that already has a depot, built by hand in the state in which support would
// have left it, and then withdraws the support.
TEST(ScenPlanSchedulingSupportTasksTest, ClearingTheSupportFlagTurnsTheDepotBackIntoADefendOfTheMission)
{
    struct Case
    {
        std::string name;
        std::int32_t type;
        bool withReserve;
        FPPoint<std::int32_t> expected; // the reserve stands at (4000, 4000), the mission at (5000, 5000)
    };
    // The new place depends on the mission first and the reserve second. The attack goes to its
    // reserve if it has one and otherwise keeps the depot's (1500, 1500); the defence goes to the
    // mission's ground even though a reserve exists.
    const std::vector<Case> cases = {
        {"an attack: with its reserve", TaskType::kAttack, true, {4000, 4000}},
        {"an attack without reserve: where it stands", TaskType::kAttack, false, {1500, 1500}},
        {"a delay without reserve: on the mission's ground", TaskType::kDelay, false, {5000, 5000}},
        {"a defence: on the mission's ground", TaskType::kDefend, true, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupportWorld s(c.type);
        ScenTask* depot = s.BaseDefend();
        depot->SetLocation({1500, 1500});
        depot->SetPlanTaskType(ScenPlanRole::kDepot);
        // Later than the boss order's end at 600, so the check on the end time below would fail if
        // the depot's end were simply kept.
        depot->SetEnd(s.w.In(900));
        s.plan->AddFirstExtraTask(depot);
        // A base that runs a depot stands outside the core and main groups. Taking it out here is
        // what gives the last two checks their meaning: they pass only if it is put back.
        s.plan->GetCoreForceGroup()->RemoveForce(s.base);
        s.plan->GetMainForceGroup()->RemoveForce(s.base);
        if (c.withReserve) {
            ScenTask* reserve = s.w.PlanTask(s.plan, s.hq, TaskType::kDefend, ScenPlanRole::kReserve);
            reserve->SetLocation({4000, 4000});
        }
        // Cleared on the order alone; AdjustSupportTasks has to carry it over to the mission task,
        // which the first check confirms.
        s.boss->SetSupportRequestFlag(false);

        s.Planner().AdjustSupportTasks(*s.plan, 0);
        EXPECT_FALSE(s.Mission()->GetSupportRequestFlag());
        // The depot only leaves the plan's list. The task itself lives on with another role, so
        // the same pointer is used for the checks that follow.
        EXPECT_FALSE(s.plan->ContainsListedTask(depot));
        EXPECT_EQ(depot->GetPlanTaskType(), ScenPlanRole::kUnspecified);
        EXPECT_EQ(depot->GetType(), TaskType::kDefend);
        EXPECT_EQ(depot->GetPlannerValue(), 10);
        EXPECT_EQ(depot->GetLocation(), c.expected);
        EXPECT_EQ(depot->GetEndTime(), s.Mission()->GetEndTime()) << "no later than the mission";
        EXPECT_TRUE(s.plan->GetCoreForceGroup()->ContainsForce(s.base));
        EXPECT_TRUE(s.plan->GetMainForceGroup()->ContainsForce(s.base));
    }
}

// Both rounds ask for support while a depot is already listed; only its status differs. A current
// one must be found and left alone, a completed one must not count as support and has to make way
// for a new one.
TEST(ScenPlanSchedulingSupportTasksTest, ALiveDepotIsKeptWhenSupportIsAskedAgainAndAnEndedOneReplaced)
{
    for (const std::int32_t status : {TaskStatus::kCurrent, TaskStatus::kCompleted}) {
        SCOPED_TRACE(status);
        SupportWorld s;
        ScenTask* depot = s.BaseDefend();
        depot->SetPlanTaskType(ScenPlanRole::kDepot);
        depot->SetStatus(status);
        s.plan->AddFirstExtraTask(depot);
        // Taken before the call, because an unchanged pointer alone would not show whether the
        // kept depot had been edited.
        const std::int32_t revision = depot->GetRevision();
        // The checks go through this handle and not the raw pointer, since in the completed round
        // the depot is removed from the plan.
        const CPtr<ScenTask> old(depot);
        // A replacement depot needs a task of the base to start from; a base with none gets no
        // depot at all, as a later test shows.
        s.base->SetTask(s.w.Task(s.base, TaskType::kDefend));
        s.boss->SetSupportRequestFlag(true);

        s.Planner().AdjustSupportTasks(*s.plan, 0);
        const ScenTask* now = s.plan->FindDepotTask(&s.base->GetDepot());
        ASSERT_NE(now, nullptr);
        if (status == TaskStatus::kCurrent) {
            EXPECT_EQ(now, old.Get());
            EXPECT_EQ(old->GetRevision(), revision) << "left as it was";
        } else {
            EXPECT_NE(now, old.Get());
            EXPECT_FALSE(s.plan->ContainsListedTask(old.Get())) << "the ended one is gone";
            EXPECT_EQ(s.plan->CountFirstExtraTasks(), 1);
        }
    }
}

// The base's own task is turned into the depot in place. That takes both a Defend and an
// unspecified role: the move fails on its type, the reserve's defend on its role, and either way
// the base is left without a depot.
TEST(ScenPlanSchedulingSupportTasksTest, ABaseOnItsOwnPlainDefendRunsTheDepotFromIt)
{
    struct Case
    {
        std::string name;
        std::int32_t type;
        std::int32_t role;
        bool becomesDepot;
    };
    const std::vector<Case> cases = {
        {"a plain defend", TaskType::kDefend, ScenPlanRole::kUnspecified, true},
        {"a move", TaskType::kMove, ScenPlanRole::kUnspecified, false},
        {"a defend of the reserve", TaskType::kDefend, ScenPlanRole::kReserve, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupportWorld s;
        ScenTask* own = s.BaseDefend();
        own->SetType(c.type);
        own->SetPlanTaskType(c.role);
        own->SetEnd(s.w.In(900));
        s.boss->SetSupportRequestFlag(true);

        s.Planner().AdjustSupportTasks(*s.plan, 0);
        EXPECT_EQ(own->GetPlanTaskType() == ScenPlanRole::kDepot, c.becomesDepot);
        EXPECT_EQ(s.plan->ContainsListedTask(own), c.becomesDepot);
        // Follows the change of role: a base that runs the depot leaves the core group, one that
        // keeps its task stays in it.
        EXPECT_EQ(s.plan->GetCoreForceGroup()->ContainsForce(s.base), !c.becomesDepot);
        if (c.becomesDepot) {
            // The end set above, 900, gives way to that of the objective task, so the depot does
            // not outlast what it supports.
            EXPECT_EQ(own->GetEndTime(), s.plan->GetObjectiveTask()->GetEndTime());
        }
        EXPECT_EQ(s.plan->CountFirstExtraTasks(), c.becomesDepot ? 1 : 0) << "no second depot is made";
    }
}

TEST(ScenPlanSchedulingSupportTasksTest, ABaseWithoutATaskGetsNoDepotFromNothing)
{
    // No task of its own in the plan and none at all: nothing to take it from.
    SupportWorld s;
    // The base is still in the plan's groups, so membership alone is shown not to be enough for a
    // depot.
    s.base->SetTask(nullptr);
    s.boss->SetSupportRequestFlag(true);
    s.Planner().AdjustSupportTasks(*s.plan, 0);
    EXPECT_EQ(s.plan->FindDepotTask(nullptr), nullptr);

    // On a task of a mission nobody ordered, it runs one.
    SupportWorld free;
    // A second plan with no ordering force, given as null. The base's task comes from there and
    // not from the headquarters' plan, yet it can still be drawn on for a depot.
    ScenMissionPlan* standing = free.w.Plan(nullptr, free.base, TaskType::kDefend);
    free.base->SetTask(standing->GetMissionTask());
    free.boss->SetSupportRequestFlag(true);
    free.Planner().AdjustSupportTasks(*free.plan, 0);
    const ScenTask* depot = free.plan->FindDepotTask(nullptr);
    ASSERT_NE(depot, nullptr);
    // The base leaves the core group of the headquarters' plan, the one that gains the depot,
    // although its former task was in the other plan.
    EXPECT_FALSE(free.plan->GetCoreForceGroup()->ContainsForce(free.base));
}

// Run twice because the battery's task may or may not be on the plan's list beforehand; both ways
// it must end up there exactly once.
TEST(ScenPlanSchedulingSupportTasksTest, AnIdleBatteryOnAPlainDefendBecomesAFirebaseEndingWithTheMission)
{
    for (const bool listedAlready : {false, true}) {
        SCOPED_TRACE(listedAlready ? "listed already" : "not listed yet");
        // Built without a base, so no depot can be made and the battery is the only source of
        // support tasks.
        SupportWorld s(TaskType::kAttack, false);
        ScenRealForce* battery = s.w.world.AddUnit(s.w.world.builder.GetArtilleryBattery(), 80);
        CPodVector<ScenUnitEquipment> guns;
        guns.emplace_back(s.w.world.builder.GetHowitzer(), 4);
        battery->SetEquipment(guns);
        // What the battery can fire is derived from its equipment, so this must follow
        // SetEquipment for the check on CanBombard below to hold.
        battery->RecomputeEquipment();
        battery->SetStatus(kScenForceOnMap);
        battery->SetLocation({2500, 2500});
        // A precondition of the test: guns that could not bombard would be no firebase, and the
        // later checks would fail without showing why.
        ASSERT_TRUE(battery->CanBombard());
        ScenForceGroup single;
        single.SetRootForce(battery);
        s.plan->GetMainForceGroup()->InsertGroupUnder(s.hq, single);
        // Runs from 0 to 900, past the boss order's 600, so that its end has to be brought forward
        // to the mission's.
        ScenTask* defend = s.w.PlanTask(s.plan, battery, TaskType::kDefend, ScenPlanRole::kUnspecified,
                                        TaskStatus::kCurrent, 0, 900);
        defend->SetMissionPlan(s.plan);
        if (listedAlready)
            s.plan->AddListedTask(defend);
        s.boss->SetSupportRequestFlag(true);

        s.Planner().AdjustSupportTasks(*s.plan, 0);
        EXPECT_EQ(defend->GetPlanTaskType(), ScenPlanRole::kFirebase);
        // Only the role changes. A firebase is still a Defend by type, so code that looks for
        // firebases has to test the plan role.
        EXPECT_EQ(defend->GetType(), TaskType::kDefend);
        EXPECT_EQ(s.plan->CountSecondExtraTasks(), 1) << "listed once";
        EXPECT_EQ(defend->GetEndTime(), s.Mission()->GetEndTime()) << "never after the mission task";
        // As with a depot and its base, guns that stand apart are taken out of the main group.
        EXPECT_FALSE(s.plan->GetMainForceGroup()->ContainsForce(battery));
        EXPECT_EQ(defend->GetPlannerValue(), 10);
    }
}

// The reverse of the test above, for a mission that is itself a fire task.
TEST(ScenPlanSchedulingSupportTasksTest, ClearedFirebasesRejoinTheMainBodyAndFireMissionsKeepThemWhereTheyStand)
{
    SupportWorld s(TaskType::kBombard, false);
    // The unit has no establishment, so it is the role on the task that marks it as a firebase to
    // be cleared, not what the unit could fire.
    ScenRealForce* guns = s.w.world.AddUnit(nullptr);
    guns->SetLocation({2500, 2500});
    ScenTask* firebase = s.w.PlanTask(s.plan, guns, TaskType::kDefend, ScenPlanRole::kFirebase);
    // Set apart from the guns at (2500, 2500) on purpose: the last check can then tell the unit's
    // present position, which is wanted, from the firebase's old ground at (2000, 2000).
    firebase->SetLocation({2000, 2000});
    s.plan->AddListedTask(firebase);
    s.boss->SetSupportRequestFlag(false);

    s.Planner().AdjustSupportTasks(*s.plan, 0);
    EXPECT_EQ(firebase->GetPlanTaskType(), ScenPlanRole::kUnspecified);
    EXPECT_FALSE(s.plan->IsInSecondExtraTaskList(firebase));
    // The test never puts the guns into this group itself, so finding them there shows that
    // clearing the firebase did.
    EXPECT_TRUE(s.plan->GetMainForceGroup()->ContainsForce(guns));
    EXPECT_EQ(firebase->GetLocation(), FPPoint<std::int32_t>(2500, 2500));
}

} // namespace
