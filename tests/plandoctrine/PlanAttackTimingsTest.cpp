// The timings of a single-axis attack: legs back to back from the first free
// minute with the mission pulled in to their end, squeezed in a fixed order
// when time is short, and laid back from a fixed H-hour with the spare time
// given to the march.

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/AttackTimeline.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace
{
// Checks how PlanAttack lays the legs of an attack out in time. The fixture builds one company
// with a mission, an advance, a reorganisation, an assault and a final reorganisation, and puts
// lengths of 60, 20 and 30 minutes for the first three legs in the option. A test moves the
// mission's end, start-at time or H-hour, calls Schedule, and reads the rewritten tasks back
// through Of as minutes from now. Ends are inclusive: 60 minutes from +1 end at +60. Scheduling
// changes the tasks in place, so a test that schedules twice first restores what its next numbers
// depend on.
FPDuration TimingMinutes(std::uint32_t minutes)
{
    return FPDuration::FromMinutes(minutes);
}

// Start, end, H-hour and start-at of a task in minutes from now.
struct Times
{
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t hHour;
    std::uint32_t startAt;
    // Lets one EXPECT_EQ compare all four times of a leg, so a wrong H-hour or start-at fails just
    // as a wrong start does.
    bool operator==(const Times&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Times for failures to print readable minutes.
void PrintTo(const Times& t, std::ostream* out)
{
    *out << "start +" << t.start << ", end +" << t.end << ", H +" << t.hHour << ", at +" << t.startAt;
}

class PlanAttackTimingsTest : public ::testing::Test
{
protected:
    PlanAttackTimingsTest()
    {
        world.scenario->SetEndTime(Now() + TimingMinutes(2 * 1440));
        subject = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        plan = world.Add<ScenMissionPlan>();
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(subject);
        plan->SetTotalForceGroup(total);
        // Task() hands subject and plan to the task it makes, so both must be set before this
        // first call.
        mission = Task(TaskType::kAttack, 0);
        mission->SetStart(Now());
        mission->SetEnd(At(600));
        mission->SetStartAtTime(Now());
        // An H-hour of now leaves the legs to be laid forward; the tests of a fixed H-hour move it
        // later.
        mission->SetHHour(Now());
        mission->SetMoveRate(1);
        plan->SetMissionTask(mission);
        // One task serves as both mission and objective here, so moving the mission's end moves
        // the objective's too.
        plan->SetObjectiveTask(mission);
        advance = Task(TaskType::kMove, PlanAttack::kRoleAdvanceToFup);
        advance->SetMoveRate(1);
        reorg = Task(TaskType::kReorg, PlanAttack::kRoleFupReorg);
        assault = Task(TaskType::kAssault, PlanAttack::kRoleAssault);
        finalReorg = Task(TaskType::kReorg, PlanAttack::kRoleFinalReorg);
        // The option sets no length for this leg: its own times give it, +500 to +539 inclusive
        // being 40 minutes. The far-off start also shows whether the leg was retimed at all.
        finalReorg->SetStart(At(500));
        finalReorg->SetEnd(At(539));
        option.SetApproachDuration(TimingMinutes(60));
        option.SetReorgDuration(TimingMinutes(20));
        option.SetAssaultDuration(TimingMinutes(30));
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    FPDateTime At(std::uint32_t minutes) const { return Now() + TimingMinutes(minutes); }
    // The result is unsigned, so a time before now would show up as a huge number, not a negative
    // one.
    std::uint32_t Since(FPDateTime time) const { return time.GetMinutes() - Now().GetMinutes(); }

    ScenTask* Task(std::int32_t type, std::int32_t role)
    {
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        task->SetPlanTaskType(role);
        task->SetForce(subject);
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->GetForceGroup()->SetRootForce(subject);
        task->SetMissionPlan(plan);
        return task;
    }

    // Passing false hands over a null advance, which stands for an attack without a march. The
    // outcome reaches the tests in three ways: the returned reason, the drop flag and the
    // rewritten tasks.
    std::int32_t Schedule(bool withAdvance = true)
    {
        return PlanAttack::GetInstance()->ScheduleAttackTimings(*plan, *reorg, *assault, finalReorg, option, drop,
                                                                withAdvance ? advance : nullptr);
    }

    Times Of(const ScenTask& task) const
    {
        return {Since(task.GetStartTime()), Since(task.GetEndTime()), Since(task.GetHHour()),
                Since(task.GetStartAtTime())};
    }

    StaffTestWorld world;
    ScenRealForce* subject = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    ScenTask* advance = nullptr;
    ScenTask* reorg = nullptr;
    ScenTask* assault = nullptr;
    ScenTask* finalReorg = nullptr;
    AttackOption option;
    // Set by scheduling when the final reorganisation has to go; that task then keeps its old
    // times, so they must not be read as part of the plan.
    bool drop = false;
};

// After one lead minute the legs take 60, 20, 30 and 40 minutes, ending at +60, +80, +110 and
// +150. The mission's end comes in from +600 to that last minute.
TEST_F(PlanAttackTimingsTest, TimeToSpareLaysTheLegsBackToBackAndPullsTheMissionEndIn)
{
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_FALSE(drop);
    EXPECT_EQ(Of(*advance), (Times{1, 60, 1, 1}));
    EXPECT_EQ(Of(*reorg), (Times{61, 80, 61, 61}));
    EXPECT_EQ(Of(*assault), (Times{81, 110, 81, 81}));
    EXPECT_EQ(Of(*finalReorg), (Times{111, 150, 111, 111}));
    EXPECT_EQ(mission->GetEndTime(), finalReorg->GetEndTime());
    EXPECT_EQ(advance->GetMoveRate(), 1) << "no squeeze, no change of pace";
}

// The wait is added to the advance's span, not put before it: 60 minutes of marching from +30 end
// at +89, while the task itself already starts at +1.
TEST_F(PlanAttackTimingsTest, AMissionThatMayStartOnlyLaterStartsItsAdvanceThere)
{
    mission->SetStartAtTime(At(30));
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_EQ(Of(*advance), (Times{1, 89, 1, 30})) << "it starts now and moves off at its start-at time";
    EXPECT_EQ(Of(*reorg).start, 90U);
}

// The time short of the legs comes out of the final reorganisation first,
// then the reorganisation and the advance down to their least, then the
// assault; the advance slows to the force's best pace once it is cut.
TEST_F(PlanAttackTimingsTest, AnOverflowIsTakenFromTheLegsInTheirOrder)
{
    // Before the assault is touched the legs can give 40 + 10 + 20 = 70 minutes. An overflow of 95
    // therefore takes 25 from the assault and leaves it 5, while 100 would need all 30 and is
    // refused.
    const struct
    {
        const char* name;
        std::uint32_t overflow;
        std::int32_t result;
        bool dropped;
        std::uint32_t finalReorg;
        std::uint32_t reorg;
        std::uint32_t advance;
        std::uint32_t assault;
        std::int32_t advanceRate;
    } cases[] = {
        {"less than the final reorganisation", 10, AbandonReason::kNotAbandoned, false, 30, 20, 60, 30, 1},
        {"just the final reorganisation", 40, AbandonReason::kNotAbandoned, true, 0, 20, 60, 30, 1},
        {"into the reorganisation", 45, AbandonReason::kNotAbandoned, true, 0, 15, 60, 30, 1},
        {"into the advance", 60, AbandonReason::kNotAbandoned, true, 0, 10, 50, 30, 0},
        {"into the assault", 95, AbandonReason::kNotAbandoned, true, 0, 10, 40, 5, 0},
        {"more than the assault can give", 100, AbandonReason::kLackOfTime, true, 0, 10, 40, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The squeeze shortens the durations in place, so each row needs a timeline at full
        // length.
        AttackTimeline timeline;
        timeline.finalReorg.duration = TimingMinutes(40);
        timeline.reorg.duration = TimingMinutes(20);
        timeline.reorg.minimum = TimingMinutes(10);
        timeline.advance.duration = TimingMinutes(60);
        timeline.advance.minimum = TimingMinutes(40);
        timeline.assault.duration = TimingMinutes(30);
        // The advance task is shared by the rows, and a row that cuts the march leaves its rate at
        // 0.
        advance->SetMoveRate(1);
        bool dropped = false;
        EXPECT_EQ(PlanAttack::SqueezeForward(timeline, advance, finalReorg, TimingMinutes(c.overflow), dropped), c.result);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(timeline.finalReorg.duration, TimingMinutes(c.finalReorg));
        EXPECT_EQ(timeline.reorg.duration, TimingMinutes(c.reorg));
        EXPECT_EQ(timeline.advance.duration, TimingMinutes(c.advance));
        // A refused squeeze leaves the assault at its full 30, although the cuts already made to
        // the earlier legs stay.
        EXPECT_EQ(timeline.assault.duration, TimingMinutes(c.assault));
        EXPECT_EQ(advance->GetMoveRate(), c.advanceRate);
    }
}

TEST_F(PlanAttackTimingsTest, ASmallOverflowOnlyShortensTheFinalReorganisationALargeOneDropsIt)
{
    // The legs need 151 minutes with the lead minute.
    mission->SetEnd(At(140));
    // 151 minutes against 140 is 11 over, which the final reorganisation covers alone: 40 - 11 =
    // 29 minutes, from +111 to +139.
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_FALSE(drop);
    EXPECT_EQ(Of(*assault), (Times{81, 110, 81, 81}));
    EXPECT_EQ(Of(*finalReorg).start, 111U);
    EXPECT_EQ(Of(*finalReorg).end, 139U) << "shortened by the 11 minutes over";
    EXPECT_EQ(mission->GetEndTime(), finalReorg->GetEndTime());

    // 61 minutes over: the final reorganisation's 40, the reorganisation's
    // 10 to its least and 11 of the advance.
    mission->SetEnd(At(90));
    // The first schedule left this leg 29 minutes long. Without its 40 back, the overflow would
    // not be the 61 minutes counted above.
    finalReorg->SetStart(At(500));
    finalReorg->SetEnd(At(539));
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_TRUE(drop);
    EXPECT_EQ(advance->GetMoveRate(), 0) << "the squeeze reached the advance";
    // 60 - 11 leaves a march of 49 minutes. The reorganisation's 10 then fill +50 to +59, which
    // puts the assault at +60.
    EXPECT_EQ(Of(*advance), (Times{1, 49, 1, 1}));
    EXPECT_EQ(Of(*assault), (Times{60, 89, 60, 60}));
    EXPECT_EQ(mission->GetEndTime(), assault->GetEndTime());
    EXPECT_EQ(Since(finalReorg->GetStartTime()), 500U) << "a dropped final reorganisation is not retimed";
}

// The headquarters' own objective simply takes the time the legs need, the
// objective's end following the mission's, where another's would have them
// squeezed.
TEST_F(PlanAttackTimingsTest, AnObjectiveOfTheHeadquartersOwnIsExtendedRatherThanSqueezed)
{
    auto* opPlan = world.Add<ScenOpPlan>();
    opPlan->SetHQ(subject);
    plan->SetOpPlan(opPlan);
    // A task apart from the mission, so that the two ends can be told apart: the objective is
    // extended to +150 while the mission closes at +149.
    ScenTask* objective = Task(TaskType::kAttack, 0);
    objective->SetAssigner(subject);
    objective->SetStart(Now());
    objective->SetEnd(At(140));
    plan->SetObjectiveTask(objective);
    mission->SetEnd(At(140));
    // The objective's assigner and the operation plan's headquarters are both the subject; were
    // this false, the 11 minutes over would be squeezed out as in the test before.
    ASSERT_TRUE(plan->IsObjectiveSelfAssigned());
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_FALSE(drop);
    EXPECT_EQ(Of(*finalReorg).start, 111U);
    EXPECT_EQ(Of(*finalReorg).end, 149U) << "only the lead minute is squeezed out";
    EXPECT_EQ(Since(objective->GetEndTime()), 150U);
    EXPECT_EQ(mission->GetEndTime(), finalReorg->GetEndTime());
}

// The legs are 111 minutes over. The first three cuts yield 70, and the 41 still missing are more
// than the assault's 30.
TEST_F(PlanAttackTimingsTest, TooLittleTimeForEvenTheAssaultLacksTime)
{
    mission->SetEnd(At(40));
    EXPECT_EQ(Schedule(), AbandonReason::kLackOfTime);
}

TEST_F(PlanAttackTimingsTest, UnderAFixedHHourTheSpareTimeGoesToTheAdvance)
{
    // Laid back from +200, the reorganisation ends at +199 and starts at +179, and the advance
    // stretches from 60 to 178 minutes to fill the gap from +1.
    mission->SetHHour(At(200));
    ASSERT_TRUE(mission->IsWaitingForHHour());
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_FALSE(drop);
    EXPECT_EQ(Of(*advance), (Times{1, 178, 1, 1})) << "it still starts at the first free minute";
    EXPECT_EQ(Of(*reorg), (Times{179, 199, 179, 179}));
    EXPECT_EQ(Of(*assault), (Times{200, 229, 200, 200}));
    EXPECT_EQ(Of(*finalReorg), (Times{230, 600, 230, 230})) << "the final reorganisation runs to the deadline";

    // Without an advance leg the reorganisation takes the spare time.
    mission->SetEnd(At(600));
    ASSERT_EQ(Schedule(false), AbandonReason::kNotAbandoned);
    EXPECT_EQ(Of(*reorg), (Times{1, 199, 1, 1}));
    EXPECT_EQ(Of(*assault).start, 200U);
}

// A full assault would run to +229. It is cut at the deadline of +220 instead of being refused,
// which leaves no minute for a final reorganisation.
TEST_F(PlanAttackTimingsTest, AnAssaultThatRunsToTheDeadlineUnderAFixedHHourHasNoFinalReorganisation)
{
    mission->SetHHour(At(200));
    mission->SetEnd(At(220));
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_TRUE(drop);
    EXPECT_EQ(Of(*assault), (Times{200, 220, 200, 200}));
}

TEST_F(PlanAttackTimingsTest, BeforeAFixedHHourTheReorganisationAndAdvanceAreSqueezedAndSlowed)
{
    // 81 minutes of lead, march and reorganisation before an H-hour 71
    // minutes off: 10 to find, the reorganisation gives them.
    mission->SetHHour(At(72));
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    // The advance still ends at +60, so its pace is untouched; only a cut to the march itself
    // changes the rate.
    EXPECT_EQ(Of(*reorg), (Times{61, 71, 61, 61}));
    EXPECT_EQ(advance->GetMoveRate(), 1);

    // 39 to find: 10 from the reorganisation, 20 from the advance (at its
    // least of 40), 9 more from the reorganisation.
    mission->SetHHour(At(43));
    ASSERT_EQ(Schedule(), AbandonReason::kNotAbandoned);
    EXPECT_EQ(Of(*advance), (Times{1, 40, 1, 1}));
    // Before a fixed H-hour the reorganisation may fall below its least of 10, unlike in the
    // forward squeeze, where it stops there.
    EXPECT_EQ(Of(*reorg), (Times{41, 42, 41, 41}));
    EXPECT_EQ(Of(*assault).start, 43U);
    EXPECT_EQ(advance->GetMoveRate(), 0);

    mission->SetHHour(At(30));
    // Even the shortest march, 40 minutes from +1, would end after this H-hour, so no cut to the
    // reorganisation can help.
    EXPECT_EQ(Schedule(), AbandonReason::kLackOfTime);
}
} // namespace
