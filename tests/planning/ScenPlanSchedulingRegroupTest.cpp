// A mission's forces after the headquarters' contribution changed, and forces
// that join a running mission.

#include "MissionPlanTestWorld.h"

#include "forces/ScenForceTestAccess.h"
#include "forces/ScenForceTypes.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A headquarters with three companies under it, carrying out a Defend with
// all of them.
struct RegroupWorld
{
    RegroupWorld()
    {
        w.world.scenario->SetStartTime(w.In(-24 * 60));
        hq = w.Unit({1000, 1000});
        // The loop variable is a reference to the pointer, so each new unit lands in the companies
        // array itself; a plain copy would leave the array null.
        for (ScenRealForce*& company : companies) {
            company = w.world.AddUnit(nullptr);
            company->SetLocation({1200, 1000});
        }
        plan = w.Plan(hq, hq, TaskType::kDefend);
        // The four groups start with the same headquarters and companies. A test can then take a
        // company out of the objective task's group alone and see whether the rebuild carries that
        // over to the others.
        for (ScenForceGroup* group : {plan->GetTotalForceGroup(), plan->GetCoreForceGroup(),
                                      plan->GetMainForceGroup(), plan->GetObjectiveTask()->GetForceGroup()})
            Fill(*group, hq, {companies[0], companies[1], companies[2]});
    }

    // Makes head the root and hangs each further unit directly under it as a group of one. With an
    // empty list the group gets its root and nothing is inserted, which the joining tests use for
    // a lone company.
    static void Fill(ScenForceGroup& group, ScenRealForce* head, const std::vector<ScenRealForce*>& under)
    {
        group.SetRootForce(head);
        for (ScenRealForce* unit : under) {
            ScenForceGroup single;
            single.SetRootForce(unit);
            group.InsertGroupUnder(head, single);
        }
    }

    // A plan task of the forces, the first their head.
    ScenTask* TaskOf(const std::vector<ScenRealForce*>& forces, std::int32_t type = TaskType::kDefend)
    {
        // The list must not be empty, since its first entry becomes the task's force. A list of
        // one gives an empty range in the next step, so the group is left with its head alone.
        ScenTask* task = w.PlanTask(plan, forces.front(), type, ScenPlanRole::kUnspecified);
        Fill(*task->GetForceGroup(), forces.front(), {forces.begin() + 1, forces.end()});
        task->SetMissionPlan(plan);
        return task;
    }

    // Both answers come back through the fields, which the tests read afterwards. They carry over
    // from one call to the next, so a test that rebuilds twice must reset what it wants to see set
    // anew.
    void Rebuild()
    {
        hq->GetPlanScheduling().RebuildMissionForceGroups(*plan, regrouped, dropIt);
    }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* companies[3] = {};
    ScenMissionPlan* plan = nullptr;
    bool regrouped = false;
    // Starts as true so that a later check for false shows that the rebuild really wrote it.
    bool dropIt = true;
};

TEST(ScenPlanSchedulingRegroupTest, AnUnchangedContributionLeavesEveryTaskAlone)
{
    RegroupWorld r;
    ScenTask* task = r.TaskOf({r.companies[0], r.companies[1]});
    // Revision and planner value are noted beforehand because a task that was given again would
    // show it there, even with its forces the same.
    const std::int32_t revision = task->GetRevision();
    const std::int32_t level = task->GetPlannerValue();
    r.Rebuild();
    EXPECT_FALSE(r.dropIt);
    EXPECT_TRUE(r.plan->ContainsPlanTask(task));
    EXPECT_EQ(task->GetRevision(), revision);
    EXPECT_EQ(task->GetPlannerValue(), level);
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(r.companies[1]));

    // regrouped then says only whether the forces lie outside the command.
    auto* command = r.w.world.Add<ScenForceGroup>();
    // The command now holds the very companies the mission uses, so nothing lies outside it and
    // the flag must stay false.
    RegroupWorld::Fill(*command, r.hq, {r.companies[0], r.companies[1], r.companies[2]});
    r.hq->GetOpPlan()->SetForceGroup(command);
    r.regrouped = false;
    r.Rebuild();
    EXPECT_FALSE(r.regrouped);
    // Only the command shrinks here; the mission keeps all three companies. The third is now in
    // the mission but not in the command, and that alone must raise the flag.
    command->RemoveForce(r.companies[2]);
    r.Rebuild();
    EXPECT_TRUE(r.regrouped);
}

TEST(ScenPlanSchedulingRegroupTest, TasksArePrunedToTheNewContributionAndThoseLeftWithoutForcesDeleted)
{
    RegroupWorld r;
    ScenTask* kept = r.TaskOf({r.companies[0]});
    ScenTask* gone = r.TaskOf({r.companies[2]});
    ScenTask* listedGone = r.TaskOf({r.companies[2]});
    r.plan->AddFirstExtraTask(listedGone);
    ScenTask* pruned = r.TaskOf({r.companies[1], r.companies[2]});
    const std::int32_t keptRevision = kept->GetRevision();
    // The rebuild takes these two tasks out of the plan, yet the checks after it still ask about
    // them, so they are held through CPtr and not used through the raw pointers.
    const CPtr<ScenTask> goneRef(gone);
    const CPtr<ScenTask> listedRef(listedGone);
    // The third company leaves the headquarters' part of the order.
    r.plan->GetObjectiveTask()->GetForceGroup()->RemoveForce(r.companies[2]);

    r.Rebuild();
    EXPECT_FALSE(r.dropIt);
    // The test changed none of these groups itself: their loss of the third company comes from the
    // rebuild, which follows the objective task's group.
    for (const ScenForceGroup* group :
         {r.plan->GetTotalForceGroup(), r.plan->GetCoreForceGroup(), r.plan->GetMainForceGroup(),
          r.plan->GetMissionTask()->GetForceGroup()}) {
        EXPECT_TRUE(group->ContainsForce(r.companies[1]));
        EXPECT_FALSE(group->ContainsForce(r.companies[2]));
    }
    EXPECT_TRUE(r.plan->ContainsPlanTask(kept));
    EXPECT_EQ(kept->GetRevision(), keptRevision) << "its forces all stayed";
    EXPECT_FALSE(r.plan->ContainsPlanTask(goneRef.Get()));
    EXPECT_FALSE(r.plan->ContainsPlanTask(listedRef.Get()));
    EXPECT_FALSE(r.plan->ContainsListedTask(listedRef.Get())) << "a support task goes from its list too";
    // An assertion, because the lines below read the task and make sense only if it outlived the
    // rebuild.
    ASSERT_TRUE(r.plan->ContainsPlanTask(pruned));
    EXPECT_FALSE(pruned->GetForceGroup()->ContainsForce(r.companies[2]));
    EXPECT_EQ(pruned->GetPlannerValue(), 10) << "a Current task of another unit is given again in full";
    EXPECT_EQ(pruned->GetTimestamp(), r.w.Now());
}

// The second company stays in the assault, so its group is not empty, and the first company's task
// loses no forces at all. Both still go, along with the mission task, and the caller is told to
// drop the plan.
TEST(ScenPlanSchedulingRegroupTest, AnAssaultLeftWithoutStrengthTakesThePlansTasksWithIt)
{
    RegroupWorld r;
    ScenTask* other = r.TaskOf({r.companies[0]});
    // The assault's strength was all in the company that leaves.
    ScenTask* assault = r.TaskOf({r.companies[2], r.companies[1]}, TaskType::kAssault);
    const CPtr<ScenTask> otherRef(other);
    const CPtr<ScenTask> assaultRef(assault);
    const CPtr<ScenTask> missionRef(r.plan->GetMissionTask());
    r.plan->GetObjectiveTask()->GetForceGroup()->RemoveForce(r.companies[2]);

    r.Rebuild();
    EXPECT_TRUE(r.dropIt);
    EXPECT_TRUE(r.regrouped);
    EXPECT_EQ(r.plan->CountPlanTasks(), 0);
    EXPECT_EQ(r.plan->GetMissionTask(), nullptr);
}

TEST(ScenPlanSchedulingRegroupTest, JoiningForcesAreTakenInUpToAQuarterOfTheMissionsStrength)
{
    struct Case
    {
        std::string name;
        std::int32_t joiningRaw;
        std::int32_t missionRaw;
        bool accepted;
    };
    // The limit is inclusive: 1024 of 4096 is exactly a quarter and passes, 1025 does not. A
    // mission of zero strength refuses even a joining strength of zero, while zero joining a
    // mission with strength is accepted.
    const std::vector<Case> cases = {
        {"exactly a quarter", 1024, 4096, true},
        {"a little more", 1025, 4096, false},
        {"none", 0, 4096, true},
        {"more than the mission itself", 8192, 4096, false},
        {"a mission of no strength", 0, 0, false},
        {"against no strength", 1024, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScenPlanScheduling::AcceptsJoiningShare(CPodFloat::FromRaw(c.joiningRaw),
                                                         CPodFloat::FromRaw(c.missionRaw)),
                  c.accepted);
    }
}

TEST(ScenPlanSchedulingRegroupTest, TheJoiningShareIsMeasuredOnTheGroupsOwnCombatPower)
{
    // Four companies of equal strength: one of them is a quarter.
    RegroupWorld r;
    ScenRealForce* fourth = r.w.world.AddUnit(nullptr);
    ScenForceGroup* total = r.plan->GetTotalForceGroup();
    RegroupWorld::Fill(*total, r.hq, {r.companies[0], r.companies[1], r.companies[2], fourth});
    for (ScenRealForce* company : {r.companies[0], r.companies[1], r.companies[2], fourth}) {
        company->SetPersonnel(100);
        ScenForceTestAccess::SetCloseRangeFigures(*company, 100, 0, 0, 0);
    }
    // Without strength in the companies the share would be refused for that reason alone, and the
    // refusal further down would prove nothing.
    ASSERT_GT(r.companies[0]->GetCombatPower(), CPodFloat());
    ScenPlanScheduling& planner = r.hq->GetPlanScheduling();
    ScenForceGroup one;
    one.SetRootForce(fourth);
    ScenForceGroup two;
    RegroupWorld::Fill(two, r.companies[2], {});
    two.AddForce(fourth);
    // The total already includes the joining company: one of four is a quarter and passes, two of
    // four is a half and does not. Measured against the other three, one company would be a third
    // and be refused.
    EXPECT_TRUE(planner.AcceptsAddedForces(*r.plan, *total, &one, nullptr));
    EXPECT_FALSE(planner.AcceptsAddedForces(*r.plan, *total, &two, nullptr));

    // While a bridge is being built any forces are taken in.
    ScenTask* bridge = r.TaskOf({r.companies[0]}, TaskType::kConstructBridge);
    bridge->SetStatus(TaskStatus::kCurrent);
    // The same two companies that were just refused.
    EXPECT_TRUE(planner.AcceptsAddedForces(*r.plan, *total, &two, nullptr));
}

TEST(ScenPlanSchedulingRegroupTest, JoiningForcesMoveApartToTheSubjectUntilTheMissionTaskEnds)
{
    struct Case
    {
        std::string name;
        std::int32_t missionEndsIn;
        std::int32_t startsIn;
    };
    // The move normally starts a minute from now, but never after the mission task's end: with 600
    // minutes left it runs from 1 to 600, with none left it starts and ends now.
    const std::vector<Case> cases = {
        {"a mission with time left", 600, 1},
        {"a mission ending now", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegroupWorld r;
        r.plan->GetMissionTask()->SetEnd(r.w.In(c.missionEndsIn));
        ScenForceGroup added;
        RegroupWorld::Fill(added, r.companies[2], {});
        r.hq->GetPlanScheduling().AttachAddedForces(r.plan, added);

        // Asserted because the next line takes the front of this list.
        ASSERT_EQ(r.plan->GetSecondExtraTasks().size(), 1U);
        const ScenTask* join = r.plan->GetSecondExtraTasks().front().Get();
        EXPECT_EQ(join->GetType(), TaskType::kMove);
        EXPECT_EQ(join->GetForce(), r.companies[2]);
        EXPECT_EQ(join->GetEndTime(), r.w.In(c.missionEndsIn));
        EXPECT_EQ(join->GetStartTime(), r.w.In(c.startsIn));
        EXPECT_EQ(join->GetLocation(), r.hq->GetLocation()) << "without ground to draw from, at the subject";
        // The company was in both groups from the start. Joining takes it out of the main group,
        // so that it moves on its own, but it still counts in the mission's total.
        EXPECT_FALSE(r.plan->GetMainForceGroup()->ContainsForce(r.companies[2]));
        EXPECT_TRUE(r.plan->GetTotalForceGroup()->ContainsForce(r.companies[2]));
    }
}

} // namespace
