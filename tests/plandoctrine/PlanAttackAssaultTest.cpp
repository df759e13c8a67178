// The assault task of a single-axis attack: made once with its thresholds a
// band harder (Attack) or softer (Probe) than the mission's, timed between
// the mission's start and the final reorganisation; and the weightiest
// reason when every candidate is refused. The routes themselves are tested
// on the sample map.

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "foundation/Random.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

class PlanAttackAssaultTest : public ::testing::Test
{
protected:
    // The mission runs from now to minute 600 and the final reorganisation from minute 300 to 400,
    // so by default the assault has until minute 299. The subject at (1000, 1000) is well away
    // from the objective at (6000, 6000).
    PlanAttackAssaultTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        world.side->GetSideIntel().Resize(100, 100);
        subject = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        subject->SetLocation({1000, 1000});
        plan = world.Add<ScenMissionPlan>();
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(subject);
        plan->SetTotalForceGroup(total);
        mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        // The mission task's group is a separate object from the plan's total group, but both are
        // rooted at the subject.
        mission->GetForceGroup()->SetRootForce(subject);
        mission->SetForce(subject);
        mission->SetType(TaskType::kAttack);
        mission->SetLocation({6000, 6000});
        mission->SetStart(Now());
        mission->SetEnd(Now() + FPDuration::FromMinutes(600));
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        // Not added to the plan; it reaches the doctrine only as an argument of PlanAssaultTask.
        // Tests move its start to change the time the assault has left.
        finalReorg = world.Add<ScenTask>();
        finalReorg->SetType(TaskType::kReorg);
        finalReorg->SetStart(Now() + FPDuration::FromMinutes(300));
        finalReorg->SetEnd(Now() + FPDuration::FromMinutes(400));
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // The handle works both ways. A null one makes the doctrine create the assault, and one that
    // already holds a task gets that task back with new times. The option is a new, empty one at
    // each call, so nothing is carried over through it.
    std::int32_t Plan(CPtr<ScenTask>& assault, bool& dropFinalReorg)
    {
        AttackOption option;
        bool fromPosition = false;
        return PlanAttack::GetInstance()->PlanAssaultTask(*plan, assault, *finalReorg, option, fromPosition,
                                                          dropFinalReorg);
    }

    // Counts the plan's assaults, skipping null entries, to show that a repeated call does not add
    // another one.
    std::int32_t CountAssaults() const
    {
        std::int32_t count = 0;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (entry.Get() != nullptr && entry.Get()->GetType() == TaskType::kAssault)
                ++count;
        return count;
    }

    StaffTestWorld world;
    ScenRealForce* subject = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    ScenTask* finalReorg = nullptr;
};

TEST_F(PlanAttackAssaultTest, AnAttackPressesItsAssaultABandHarderAndAProbeABandSofter)
{
    // The results fall on three midpoints, 0.15, 0.5 and 0.85. An attack at 0.2 moves from the low
    // band to 0.5, and one at 0.5 moves to 0.85. At 0.95 there is no higher band, so the level
    // settles on the top band's midpoint, 0.85. Probes mirror this downwards, with 0.05 settling
    // on 0.15.
    const struct
    {
        const char* name;
        std::int32_t type;
        double level;
        double expected;
    } cases[] = {
        {"attack from normal", TaskType::kAttack, 0.5, 0.85},
        {"attack from minimum", TaskType::kAttack, 0.2, 0.5},
        {"attack at max stays", TaskType::kAttack, 0.95, 0.85},
        {"probe from normal", TaskType::kProbe, 0.5, 0.15},
        {"probe from max", TaskType::kProbe, 0.8, 0.5},
        {"probe at minimum stays", TaskType::kProbe, 0.05, 0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mission->SetType(c.type);
        // Losses and aggro get the same level, so one expected value serves for both and shows
        // that the shift applies to each.
        mission->SetLosses(CPodFloat(c.level));
        mission->SetAggro(CPodFloat(c.level));
        // A null handle for each case, because thresholds are set only when the assault is
        // created; a reused one would keep those of the case before.
        CPtr<ScenTask> assault;
        bool drop = false;
        Plan(assault, drop);
        ASSERT_NE(assault.Get(), nullptr);
        EXPECT_EQ(assault->GetType(), TaskType::kAssault);
        EXPECT_EQ(assault->GetPlanTaskType(), 3);
        // A band's midpoint is its whole percent over 100.
        EXPECT_NEAR(assault->GetLosses().ToDouble(), c.expected, 0.001);
        EXPECT_NEAR(assault->GetAggro().ToDouble(), c.expected, 0.001);
        EXPECT_EQ(assault->GetLocation(), mission->GetLocation());
        EXPECT_EQ(assault->GetRouteType(), RouteType::kShortest);
    }
}

TEST_F(PlanAttackAssaultTest, ASecondCallKeepsTheTaskAndItsThresholdsButTimesItAgain)
{
    mission->SetLosses(CPodFloat(0.5));
    CPtr<ScenTask> assault;
    bool drop = false;
    Plan(assault, drop);
    ASSERT_NE(assault.Get(), nullptr);
    ScenTask* first = assault.Get();
    // Read from the task after the first call, so the later comparison is exact and free of the
    // rounding that the check against 0.85 allows for.
    const CPodFloat raised = first->GetLosses();
    ASSERT_NEAR(raised.ToDouble(), 0.85, 0.001);

    // Moves the reorganisation from minute 300 to minute 200. The assault's end follows it to
    // minute 199, the last minute before the reorganisation starts.
    finalReorg->SetStart(Now() + FPDuration::FromMinutes(200));
    Plan(assault, drop);
    EXPECT_EQ(assault.Get(), first);
    EXPECT_EQ(CountAssaults(), 1);
    EXPECT_EQ(first->GetLosses(), raised) << "not a second band up";
    EXPECT_EQ(first->GetEndTime(), Now() + FPDuration::FromMinutes(199)) << "timed to the moved reorganisation";
}

// The final reorganisation is given up when an assault awaiting its H-hour
// could not have its 15 minutes before the reorganisation begins.
TEST_F(PlanAttackAssaultTest, AnAssaultAtItsHHourKeepsOrDropsTheFinalReorganisation)
{
    // The assault's first minute is 100 and its fifteenth is 114. A reorganisation starting at 115
    // lets it end at 114, just enough. One starting at 114 would cut it off at 113, after 14
    // minutes, and is given up.
    const FPDateTime hHour = Now() + FPDuration::FromMinutes(100);
    mission->SetHHour(hHour);
    mission->SetStartAtTime(Now());
    // The rule applies only to a mission still waiting for its H-hour, so the setup is checked
    // before the cases are run.
    ASSERT_TRUE(mission->IsWaitingForHHour());
    const struct
    {
        const char* name;
        std::uint32_t reorgStart;
        bool dropped;
    } cases[] = {
        {"H + 14 is latest", 115, false},
        {"H + 14 one past latest", 114, true},
        {"plenty of time", 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finalReorg->SetStart(Now() + FPDuration::FromMinutes(c.reorgStart));
        CPtr<ScenTask> assault;
        // Starts at false for each case, so a true can only come from the call that follows.
        bool drop = false;
        Plan(assault, drop);
        ASSERT_NE(assault.Get(), nullptr);
        EXPECT_EQ(drop, c.dropped);
        // With the reorganisation given up, the assault takes over its time as well and runs to
        // the reorganisation's end instead of stopping a minute before its start.
        EXPECT_EQ(assault->GetEndTime(),
                  c.dropped ? finalReorg->GetEndTime() : Now() + FPDuration::FromMinutes(c.reorgStart - 1));
        EXPECT_EQ(assault->GetStartTime(), hHour);
        EXPECT_EQ(assault->GetHHour(), hHour);
    }
}

TEST_F(PlanAttackAssaultTest, WithEveryCandidateRefusedLackOfTimeWeighsMostThenRouteThenInterference)
{
    // Builds one option per number, rejected for that reason; a 0 stands for an option that was
    // not rejected.
    const auto refused = [](std::vector<std::int32_t> reasons) {
        std::vector<AttackOption> options(reasons.size());
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            options[i].SetRejected(reasons[i] != 0);
            options[i].SetRejectReason(reasons[i]);
        }
        return PlanAttack::CombineRejectReasons(options);
    };
    // Each of the next lines leaves out the reason that won the one before. Without the 4 the
    // missing route wins, without the 5 the attack in the way, and with only 6 left the river
    // crossing. The winning reason comes last or in the middle, so its position in the list does
    // not decide.
    EXPECT_EQ(refused({6, 19, 5, 4}), AbandonReason::kLackOfTime);
    EXPECT_EQ(refused({6, 19, 5}), AbandonReason::kNoValidRoute);
    EXPECT_EQ(refused({6, 19, 6}), PlanAttack::kReasonAttackInTheWay);
    EXPECT_EQ(refused({6, 6, 6}), PlanAttack::kReasonFupAcrossRiver);
    // The 4 would outweigh everything if all were refused, but the middle option is viable and
    // that settles it.
    EXPECT_EQ(refused({6, 0, 4}), AbandonReason::kNotAbandoned) << "one viable option is enough";
}
// ----- Sharing tasks among the axes -----

class PlanAttackAxesTest : public PlanAttackAssaultTest
{
protected:
    // The forming-up point is also the route's only point, so a task that took over the option's
    // route can be recognised by a route of exactly one point.
    static AttackOption Viable(std::int32_t index, Point fup, std::uint32_t minutes)
    {
        AttackOption option;
        option.SetIndex(index);
        option.SetFormingUpPoint(fup);
        option.SetTotalDuration(FPDuration::FromMinutes(minutes));
        option.GetRoute().GetPoints().push_back(fup);
        return option;
    }

    // Bare tasks that are not added to the plan; the allotment receives them as a list of its own.
    PlanAttack::TaskList Tasks(std::int32_t count)
    {
        PlanAttack::TaskList tasks;
        for (std::int32_t i = 0; i < count; ++i)
            tasks.emplace_back(world.Add<ScenTask>());
        return tasks;
    }

    // The mission's situation as the planner reads it this minute.
    void StrengthRatio(double ratio) { mission->GetSituation(false).strengthRatio = CPodFloat(ratio); }
};

TEST_F(PlanAttackAxesTest, WithOneViableOptionEveryTaskGoesToItAndOnlyTheTaskDrawsAreMade)
{
    StrengthRatio(5);
    // With a single option there is nothing to choose between, so it is not scored, and its score
    // stays at the default.
    std::vector<AttackOption> options = {Viable(0, {3000, 3000}, 60)};
    const PlanAttack::TaskList tasks = Tasks(4);
    // The generator counts draws from all callers, so only the difference between two readings
    // says anything about this call.
    const std::uint64_t before = GetRandomDrawCount();
    // Three of the four tasks are attackers. The fourth is passed a second time as the reserve,
    // which excludes it from the draws, the task count and the forming-up point.
    PlanAttack::GetInstance()->AllotTasksToAxes(*plan, options, tasks, tasks[3].Get(), nullptr);
    EXPECT_EQ(GetRandomDrawCount() - before, 3U) << "one draw per task but the reserve; no scoring";
    EXPECT_EQ(options[0].GetTaskCount(), 3);
    EXPECT_EQ(options[0].GetScore(), CPodFloat()) << "not scored";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tasks[i]->GetAuxiliaryPoint(), Point(3000, 3000));
        EXPECT_EQ(tasks[i]->GetRoutePoints().size(), 1U);
    }
    EXPECT_EQ(tasks[3]->GetAuxiliaryPoint(), FPNullPoint) << "the reserve stays off the axes";
}

// Seed 0 draws only zeros, so every draw would send a task to the second
// axis when the attack may split.
TEST_F(PlanAttackAxesTest, AStrongUnhurriedAttackSendsTasksAlongTheSecondOption)
{
    const struct
    {
        const char* name;
        double ratio;
        std::int32_t moveRate;
        bool split;
    } cases[] = {
        {"strong, unhurried", 5, 1, true},
        {"strong, at full speed", 5, 0, false},
        {"not strong enough", 3, 1, false},
    };
    // Splitting needs both strength and time: a ratio of 5 splits and one of 3 does not, and a
    // move rate of 0 prevents it even at 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mission->SetMoveRate(c.moveRate);
        StrengthRatio(c.ratio);
        std::vector<AttackOption> options = {Viable(0, {3000, 3000}, 60), Viable(1, {3500, 2500}, 90)};
        const PlanAttack::TaskList tasks = Tasks(2);
        // Seeded anew in each case, so that all three see the same draws and differ only in ratio
        // and move rate.
        SeedRandom(0);
        const std::uint64_t before = GetRandomDrawCount();
        PlanAttack::GetInstance()->AllotTasksToAxes(*plan, options, tasks, nullptr, nullptr);
        // Two options at five draws and two tasks at one make 12. The number is the same in all
        // three cases, so the task draws are made even when the attack may not split and their
        // outcome cannot matter.
        EXPECT_EQ(GetRandomDrawCount() - before, 12U) << "five per option scored, one per task";
        EXPECT_EQ(options[0].GetTaskCount() + options[1].GetTaskCount(), 2);
        // With the split allowed, both tasks land on the second option and the first stays empty;
        // otherwise it is the other way round.
        EXPECT_EQ(options[1].GetTaskCount(), c.split ? 2 : 0);
        for (const CPtr<ScenTask>& task : tasks)
            EXPECT_EQ(task->GetAuxiliaryPoint(), options[c.split ? 1 : 0].GetFormingUpPoint());
    }
}
} // namespace
