// The two waits of an attacking mission: its forces standing at the
// forming-up point for the next phase, and its assault done ahead of time;
// for a mission without an assault of its own, through its subordinates'
// attack plans.

#include "MissionPlanTestWorld.h"

#include "planning/ScenPlanRoles.h"
#include "planning/ScenReceiveOrdersEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace Role = ScenPlanRole;

class ScenMissionPlanWaitsTest : public ::testing::Test
{
protected:
    // An attack the headquarters carries out itself: its advance to the
    // forming-up point is over and its FUP Reorg starts in the minutes given.
    struct OwnAttack
    {
        ScenRealForce* hq = nullptr;
        ScenMissionPlan* plan = nullptr;
        ScenTask* advance = nullptr;
        ScenTask* reorg = nullptr;
    };
    OwnAttack AtFUP(std::int32_t reorgIn)
    {
        OwnAttack attack;
        attack.hq = w.Unit();
        attack.plan = w.Plan(attack.hq, attack.hq, TaskType::kAttack);
        attack.advance =
            w.PlanTask(attack.plan, attack.hq, TaskType::kMove, Role::kAdvanceToFUP, TaskStatus::kCompleted, 0, 0);
        attack.reorg =
            w.PlanTask(attack.plan, attack.hq, TaskType::kReorg, Role::kFUPReorg, TaskStatus::kFuture, reorgIn, 30);
        return attack;
    }

    // An attack of the headquarters carried out by its subordinates: one
    // Attack plan task for each and the plan each made for it, the attack's
    // H-hour still to come. The first `ready` stand at their forming-up
    // point with 12 minutes to wait.
    struct SubordinateAttack
    {
        ScenRealForce* hq = nullptr;
        ScenMissionPlan* plan = nullptr;
        std::vector<ScenMissionPlan*> below;
    };
    SubordinateAttack Subordinates(std::int32_t count, std::int32_t ready)
    {
        SubordinateAttack attack;
        attack.hq = w.Unit();
        attack.plan = w.Plan(attack.hq, attack.hq, TaskType::kAttack);
        attack.plan->GetMissionTask()->SetHHour(w.In(60));
        for (std::int32_t i = 0; i < count; ++i) {
            ScenRealForce* sub = w.Unit({1000 + 100 * i, 1000});
            ScenTask* task = w.PlanTask(attack.plan, sub, TaskType::kAttack, Role::kUnspecified);
            ScenMissionPlan* below = w.PlanBelow(task, TaskType::kAttack);
            w.PlanTask(below, sub, TaskType::kMove, Role::kAdvanceToFUP,
                       i < ready ? TaskStatus::kCompleted : TaskStatus::kCurrent, 0, 5);
            w.PlanTask(below, sub, TaskType::kReorg, Role::kFUPReorg, TaskStatus::kFuture, 13, 30);
            attack.below.push_back(below);
        }
        return attack;
    }

    MissionPlanTestWorld w;
};

TEST_F(ScenMissionPlanWaitsTest, AnAttackAtItsFormingUpPointWaitsUntilAMinuteBeforeItsNextPhase)
{
    struct Case
    {
        const char* name;
        std::function<void(OwnAttack&)> setUp;
        bool waiting;
        std::uint32_t wait;
    };
    const std::vector<Case> cases = {
        {"reorg in 13 minutes", [](OwnAttack&) {}, true, 12},
        {"reorg in the next minute gives no wait",
         [this](OwnAttack& a) { a.reorg->SetStart(w.In(1)); }, false, 0},
        {"reorg already due", [this](OwnAttack& a) { a.reorg->SetStart(w.Now()); }, false, 0},
        {"advance still under way",
         [](OwnAttack& a) { a.advance->SetStatus(TaskStatus::kCurrent); }, false, 0},
        {"the reorg over: the assault's start counts",
         [this](OwnAttack& a) {
             a.reorg->SetStatus(TaskStatus::kCompleted);
             w.PlanTask(a.plan, a.hq, TaskType::kAssault, Role::kAssault, TaskStatus::kFuture, 20, 30);
         },
         true, 19},
        {"the subject does not attack",
         [this](OwnAttack& a) { a.hq->SetTask(w.Task(a.hq, TaskType::kDefend)); }, false, 0},
        {"the boss task's attack has an H-hour",
         [this](OwnAttack& a) {
             ScenTask* boss = w.Task(w.Unit(), TaskType::kAttack);
             boss->SetHHour(w.In(30));
             a.plan->SetBossTask(boss);
         },
         false, 0},
        {"the scenario's last minute",
         [this](OwnAttack&) { w.world.scenario->SetEndTime(w.Now()); }, false, 0},
        {"one minute before the scenario's end",
         [this](OwnAttack& a) {
             w.world.scenario->SetEndTime(w.In(1));
             a.reorg->SetStart(w.In(2));
         },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.world.scenario->SetEndTime(w.In(48 * 60));
        OwnAttack attack = AtFUP(13);
        c.setUp(attack);
        FPDuration wait = FPDuration::FromMinutes(99);
        EXPECT_EQ(attack.plan->IsWaitingAtFUP(wait, nullptr), c.waiting);
        EXPECT_EQ(wait, FPDuration::FromMinutes(c.wait));
    }
}

TEST_F(ScenMissionPlanWaitsTest, AnAssaultDoneOrAchievedIsAheadOfTime)
{
    struct Case
    {
        const char* name;
        std::int32_t status;
        bool atObjective;
        bool ahead;
        std::uint32_t wait;
    };
    const std::vector<Case> cases = {
        {"completed: ahead, no wait of its own", TaskStatus::kCompleted, false, true, 0},
        {"under way and achieved: the rest of its time", TaskStatus::kCurrent, true, true, 40},
        {"under way, not there yet", TaskStatus::kCurrent, false, false, 0},
        {"still to come", TaskStatus::kFuture, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
        ScenTask* assault = w.PlanTask(plan, hq, TaskType::kAssault, Role::kAssault, c.status, 0, 40);
        if (c.atObjective)
            hq->SetLocation(assault->GetLocation());
        FPDuration wait = FPDuration::FromMinutes(99);
        EXPECT_EQ(plan->IsAssaultAheadOfTime(wait, nullptr), c.ahead);
        EXPECT_EQ(wait, FPDuration::FromMinutes(c.wait));
        // The last minute of the scenario waits for nothing.
        w.world.scenario->SetEndTime(w.Now());
        EXPECT_FALSE(plan->IsAssaultAheadOfTime(wait, nullptr));
        EXPECT_EQ(wait, FPDuration());
        w.world.scenario->SetEndTime(w.In(48 * 60));
    }
}

// A mission without an assault of its own waits when at least half of its
// subordinates' attacks do, as long as the shortest of their waits.
TEST_F(ScenMissionPlanWaitsTest, HalfTheSubordinateAttacksWaitingMakeTheMissionWait)
{
    struct Case
    {
        std::int32_t count;
        std::int32_t ready;
        bool waiting;
    };
    for (const Case& c : {Case{2, 1, true}, Case{2, 0, false}, Case{3, 1, false}, Case{3, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.ready) + " of " + std::to_string(c.count));
        SubordinateAttack attack = Subordinates(c.count, c.ready);
        FPDuration wait;
        EXPECT_EQ(attack.plan->IsWaitingAtFUP(wait, nullptr), c.waiting);
        EXPECT_EQ(wait, FPDuration::FromMinutes(c.waiting ? 12 : 0));
    }

    // Without its H-hour still to come the mission does not wait at all.
    SubordinateAttack started = Subordinates(2, 2);
    started.plan->GetMissionTask()->SetHHour(w.Now());
    FPDuration wait;
    EXPECT_FALSE(started.plan->IsWaitingAtFUP(wait, nullptr));

    // A subordinate with new orders on their way is not counted as ready.
    SubordinateAttack ordered = Subordinates(2, 1);
    ScenRealForce* sub = ordered.below[0]->GetPlanSubject();
    ASSERT_NE(ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, ordered.hq, *sub, 0, 0,
                                           ordered.below[0]->GetBossTask()),
              nullptr);
    ASSERT_TRUE(sub->HasPendingOrders(FPZeroDateTime, nullptr));
    EXPECT_FALSE(ordered.plan->IsWaitingAtFUP(wait, nullptr));
}

// Subordinates' assaults that are merely over give no time to gain: the
// mission is ahead of time only when one of them has time left.
TEST_F(ScenMissionPlanWaitsTest, SubordinateAssaultsCountAheadOnlyWithTimeLeft)
{
    SubordinateAttack attack = Subordinates(2, 0);
    ScenMissionPlan* below = attack.below[0];
    ScenTask* assault =
        w.PlanTask(below, below->GetPlanSubject(), TaskType::kAssault, Role::kAssault, TaskStatus::kCompleted, 0, 25);
    FPDuration wait;
    EXPECT_TRUE(below->IsAssaultAheadOfTime(wait, attack.hq));
    EXPECT_FALSE(attack.plan->IsAssaultAheadOfTime(wait, nullptr));

    assault->SetStatus(TaskStatus::kCurrent);
    below->GetPlanSubject()->SetLocation(assault->GetLocation());
    EXPECT_TRUE(attack.plan->IsAssaultAheadOfTime(wait, nullptr));
    EXPECT_EQ(wait, FPDuration::FromMinutes(25));
}

// A plan that is its own subordinate's plan (damaged data) ends both walks.
TEST_F(ScenMissionPlanWaitsTest, ALoopOfPlansEndsBothWalks)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    plan->GetMissionTask()->SetHHour(w.In(60));
    ScenTask* task = w.PlanTask(plan, hq, TaskType::kAttack, Role::kUnspecified);
    plan->SetBossTask(task);
    ASSERT_EQ(hq->GetOpPlan()->FindMissionPlanByBossTask(task), plan);
    FPDuration wait;
    EXPECT_FALSE(plan->IsWaitingAtFUP(wait, nullptr));
    EXPECT_FALSE(plan->IsAssaultAheadOfTime(wait, nullptr));
    EXPECT_EQ(wait, FPDuration());
}
} // namespace
