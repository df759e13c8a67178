// The guns' missions: Bombard and Fire give the subject its own task
// mirroring the mission; On Call Support does the same for guns that can
// shell and leaves any other unit to defend where it stands. Their
// allocation criteria and formation targets.

#include "forces/StaffTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "plandoctrine/PlanBombard.h"
#include "plandoctrine/PlanFire.h"
#include "plandoctrine/PlanOnCallSupport.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// The two points differ by 5000 in x and 1000 in y, so a task placed at one cannot pass for a task
// placed at the other. The location checks of the tests rest on that difference.
constexpr Point kGuns(2000, 2000);
constexpr Point kTarget(7000, 3000);
// The roles go in through SetPlanTaskType on the mission and are expected back unchanged on the
// task the doctrine makes for the guns.
constexpr std::int32_t kRoleFirebase = 0;
constexpr std::int32_t kRoleSupport = 12;

class PlanArtilleryTest : public ::testing::Test
{
protected:
    // Two days, 2880 minutes, leave the 300-minute missions built by Plan() well inside the
    // scenario.
    PlanArtilleryTest() { world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440)); }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // With armed set, the battery gets four howitzers and 200 rounds on top of what the builder
    // gives it. Without it nothing is added, and the on-call test asserts that such a unit cannot
    // shell.
    ScenRealForce* Battery(bool armed)
    {
        ScenRealForce* battery = world.Unit(world.builder.GetArtilleryBattery());
        if (armed) {
            CPodVector<ScenUnitEquipment> guns;
            guns.emplace_back(world.builder.GetHowitzer(), 4);
            battery->SetEquipment(guns);
            // Comes after SetEquipment, because a recompute made earlier would not see the
            // howitzers.
            battery->RecomputeEquipment();
            CPodVector<ScenUnitAmmo> rounds;
            // The ammunition is looked up in the howitzer's own bombard table, so round and weapon
            // match whatever the builder sets up.
            rounds.emplace_back(world.builder.GetHowitzer()->GetTableAmmo(kEstabTableBombard), 200);
            battery->SetAmmo(rounds);
        }
        battery->SetLocation(kGuns);
        world.Command(battery, {});
        return battery;
    }

    // The subject's mission of the type at the target, still the plan's
    // derived task.
    ScenMissionPlan* Plan(ScenRealForce* subject, std::int32_t type, std::int32_t role)
    {
        // The objective task and the mission task are two objects with the same settings, and the
        // three force groups are separate objects rooted at the same subject. A doctrine that
        // changes one of them leaves the others as they were.
        auto* plan = world.Add<ScenMissionPlan>();
        // Loops over pointers to member setters, so that each of the three groups is built the
        // same way and handed to its own setter.
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(subject);
            (plan->*setter)(group);
        }
        for (auto setter : {&ScenMissionPlan::SetObjectiveTask, &ScenMissionPlan::SetMissionTask}) {
            auto* task = world.Add<ScenTask>();
            // The task's group is left without a root force. The formation test needs men in it
            // and sets the root itself after calling Plan().
            task->SetForceGroup(world.Add<ScenForceGroup>());
            task->SetForce(subject);
            task->SetType(type);
            task->SetLocation(kTarget);
            task->SetStart(Now());
            task->SetEnd(Now() + FPDuration::FromMinutes(300));
            task->SetPlanTaskType(role);
            task->SetMissionPlan(plan);
            (plan->*setter)(task);
        }
        // The pending pointer is set here so that the tests can see planning clear it; a null
        // afterwards would prove nothing if it had been null before.
        plan->SetPendingMissionTask(plan->GetMissionTask());
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        // Plan and op plan are linked in both directions. The subject's op plan is used unchecked,
        // so a subject passed in must already have one.
        subject->GetOpPlan()->AddMissionPlan(plan);
        plan->SetOpPlan(subject->GetOpPlan());
        return plan;
    }

    // Collects the plan's tasks other than the mission task, skipping entries whose pointer is
    // null. What is left is what the doctrine added, in plan order.
    static std::vector<ScenTask*> OwnTasks(const ScenMissionPlan* plan)
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task != plan->GetMissionTask())
                out.push_back(task);
        return out;
    }

    StaffTestWorld world;
};

TEST_F(PlanArtilleryTest, BombardAndFireMissionsGiveTheGunsTheirOwnTaskAtTheTarget)
{
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t role;
        PlanDoctrine* doctrine;
    } cases[] = {
        {"bombard", TaskType::kBombard, kRoleFirebase, PlanBombard::GetInstance()},
        {"fire", TaskType::kFire, kRoleSupport, PlanFire::GetInstance()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh battery and plan in the shared world, so the second doctrine does
        // not start from tasks the first one made.
        ScenRealForce* battery = Battery(true);
        ScenMissionPlan* plan = Plan(battery, c.type, c.role);
        EXPECT_EQ(c.doctrine->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
        const std::vector<ScenTask*> own = OwnTasks(plan);
        // An assertion rather than an expectation, since the lines after it index own[0].
        ASSERT_EQ(own.size(), 1U);
        EXPECT_EQ(own[0]->GetType(), c.type);
        EXPECT_EQ(own[0]->GetPlanTaskType(), c.role);
        EXPECT_EQ(own[0]->GetForce(), battery);
        EXPECT_EQ(own[0]->GetLocation(), kTarget) << "guns shoot where the mission points, not where they stand";
        EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);
    }
}

TEST_F(PlanArtilleryTest, OnCallSupportGunsStandOnCallAndAUnitThatCannotShellDefendsWhereItIs)
{
    ScenRealForce* guns = Battery(true);
    // Checks the premise of the first half: without four howitzers and their rounds taking effect,
    // the guns would be planned like the unarmed unit below.
    ASSERT_TRUE(guns->CanBombard());
    ScenMissionPlan* onCall = Plan(guns, TaskType::kOnCallSupport, kRoleSupport);
    EXPECT_EQ(PlanOnCallSupport::GetInstance()->PlanMission(*onCall, 1, 0, 0), AbandonReason::kNotAbandoned);
    std::vector<ScenTask*> own = OwnTasks(onCall);
    ASSERT_EQ(own.size(), 1U);
    EXPECT_EQ(own[0]->GetType(), TaskType::kOnCallSupport);
    EXPECT_EQ(own[0]->GetPlanTaskType(), kRoleSupport);
    EXPECT_EQ(onCall->GetPendingMissionTask(), nullptr);

    // The same mission type and role as for the guns; only the missing equipment differs, so the
    // change from on-call support to defence can come from nothing else.
    ScenRealForce* unarmed = Battery(false);
    ASSERT_FALSE(unarmed->CanBombard());
    ScenMissionPlan* plan = Plan(unarmed, TaskType::kOnCallSupport, kRoleSupport);
    EXPECT_EQ(PlanOnCallSupport::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    own = OwnTasks(plan);
    ASSERT_EQ(own.size(), 1U);
    EXPECT_EQ(own[0]->GetType(), TaskType::kDefend);
    // Plan() put the mission at kTarget, (7000, 3000), so finding the defence at (2000, 2000)
    // shows that the unit's own place was used instead of the mission's.
    EXPECT_EQ(own[0]->GetLocation(), kGuns) << "at its own place, not the target";
}

TEST_F(PlanArtilleryTest, CriteriaAreSetInPlaceWhenPresentAndAppendedOtherwise)
{
    using C = AllocationCriterion;
    const struct
    {
        const char* name;
        PlanDoctrine* doctrine;
        std::int32_t first;
        std::int32_t second;
    } cases[] = {
        {"bombard", PlanBombard::GetInstance(), C::kCodeBombard, C::kCodeIndirectFire},
        {"on call support", PlanOnCallSupport::GetInstance(), C::kCodeBombard, C::kCodeIndirectFire},
        {"fire", PlanFire::GetInstance(), C::kCodeFire, C::kCodeDirectFire},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C excluded;
        excluded.code = c.first;
        excluded.value = C::kExcluded;
        C other;
        other.code = C::kCodeLine;
        other.value = C::kExcluded;
        // Two entries go in, an unrelated one and the doctrine's first code marked excluded. Three
        // come out: the unrelated one untouched, the first code turned to wanted in its old slot,
        // and the second code appended behind them.
        std::vector<C> criteria = {other, excluded};
        c.doctrine->AddAllocationCriteria(criteria, 0);
        ASSERT_EQ(criteria.size(), 3U);
        EXPECT_EQ(criteria[0], other) << "another code is left alone";
        EXPECT_EQ(criteria[1].code, c.first);
        EXPECT_EQ(criteria[1].value, C::kWanted) << "overwritten, not appended";
        EXPECT_EQ(criteria[2].code, c.second);
        EXPECT_EQ(criteria[2].value, C::kWanted);
    }
}

TEST_F(PlanArtilleryTest, TheThreeDoctrinesShareTheGunsWideShallowTargets)
{
    auto* vee = new EstabFormationEffects();
    world.estabDatabase.AddObject(vee);
    vee->SetFormationType(kEstabFormationVee);
    // Frontage per man is twice the depth per man, which gives the Vee the wide, shallow shape
    // that the test's name speaks of.
    vee->SetFrontagePerMan(CPodFloat(4));
    vee->SetDepthPerMan(CPodFloat(2));
    world.scenario->SetFormationEffects(kEstabFormationVee, vee);
    ScenRealForce* battery = Battery(true);
    ScenMissionPlan* plan = Plan(battery, TaskType::kBombard, kRoleFirebase);
    // Gives the mission task's group the battery as root force, so that frontage and depth have
    // men to be reckoned from.
    plan->GetMissionTask()->GetForceGroup()->SetRootForce(battery);
    const ScenTask& task = *plan->GetMissionTask();
    // Bombard's answer serves as the yardstick for the other two doctrines. Its first three values
    // are pinned exactly, while frontage and depth need only be above zero, so the test does not
    // depend on the battery's headcount.
    CPodFloat expected[5];
    PlanBombard::GetInstance()->GetFormationTargets(task, expected[0], expected[1], expected[2], expected[3],
                                                    expected[4]);
    EXPECT_EQ(expected[0], CPodFloat(0.75));
    EXPECT_EQ(expected[1], CPodFloat());
    EXPECT_EQ(expected[2], CPodFloat(1));
    EXPECT_GT(expected[3], CPodFloat()) << "the Vee's frontage for the guns' men";
    EXPECT_GT(expected[4], CPodFloat());
    // The casts give both entries of the braced list the same type, without which the loop's
    // element type could not be deduced.
    for (PlanDoctrine* doctrine : {static_cast<PlanDoctrine*>(PlanFire::GetInstance()),
                                   static_cast<PlanDoctrine*>(PlanOnCallSupport::GetInstance())}) {
        CPodFloat t[5];
        doctrine->GetFormationTargets(task, t[0], t[1], t[2], t[3], t[4]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(t[i], expected[i]) << i;
    }
}
} // namespace
