// Building the operation plan: the headquarters settles its missions,
// shares its forces among them, falls back when a mission cannot be carried
// out, and plans or hands down every mission that stands.

#include "planning/ScenPlanScheduling.h"
#include "planning/MissionAssessment.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "allocation/CullUnitsNotAssignedToFunction.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Turns the orders a headquarters holds into standing mission plans. BuildOperationPlan refreshes
// the current missions, settles them against each other when there are several, spreads the
// command's forces over them through an allocation, then checks its own missions and delegates the
// others. What joining forces mean for a mission travels in the assessment's joinResult, or in
// singleJoin when there was one mission, and the last step reads it to leave, enlarge or remake
// the plan. Objective markers must be saved before they are cleared, so that they can be handed
// back later. When no mission survives, the headquarters falls back on an abandoned one and may
// surrender the side.
constexpr FPDuration kBuildOneMinute = FPDuration::FromMinutes(1);
constexpr std::int32_t kBuildHoldType = 12;
// Mission plans cannot be carried out, or the headquarters has no interest
// in one whose forces stand while no one is to carry it out.
constexpr std::int32_t kBuildNotInterested = 17;
// A fifth of a share of forces is a full need: a share of 5.0 needs all.
constexpr CPodFloat kBuildFullShare = CPodFloat::FromRaw(20480);
// Fallback missions farther than this from the headquarters are not chosen
// by distance.
constexpr std::int32_t kBuildFallbackReach = 99999;
// The standing procedure of planning a mission.
constexpr std::int32_t kBuildPlannedProcedure = 15;
// A side with less than a fifth of the enemy's men gives up.
constexpr CPodFloat kBuildSurrenderRatio = CPodFloat::FromRaw(819);

FPDateTime BuildNow()
{
    // Without a running scenario this gives a default time instead of failing, so the comparisons
    // that use it still work on a defined value.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

void BuildCopyInto(const ScenForceGroup* from, ScenForceGroup* to)
{
    // A missing group on either side makes the copy a no-op and leaves the target as it was. The
    // identity test matters because the plan's own groups are sometimes passed as the source.
    if (from != nullptr && to != nullptr && from != to)
        from->CopyTo(*to);
}

void BuildSetMissionGroups(ScenMissionPlan& plan, const ScenForceGroup* group)
{
    // The three groups start out with the same forces. CheckMissionPlan later narrows the core and
    // main groups to what the mission task really uses.
    BuildCopyInto(group, plan.GetTotalForceGroup());
    BuildCopyInto(group, plan.GetCoreForceGroup());
    BuildCopyInto(group, plan.GetMainForceGroup());
}

void BuildClearMissionGroups(ScenMissionPlan& plan)
{
    for (ScenForceGroup* group : {plan.GetTotalForceGroup(), plan.GetCoreForceGroup(), plan.GetMainForceGroup()})
        if (group != nullptr)
            group->Clear();
}

void BuildReleaseCrossings(ScenMissionPlan& plan)
{
    plan.ReleaseCrossingPoint();
    plan.ReleaseCrossingList();
}

// The objective takes its boss task's settings again, keeping what made it
// the mission's own: its class, its assigner and its mission.
void BuildRelinkObjective(ScenMissionPlan& plan, ScenTask& objective, std::int32_t taskClass,
                          ScenRealForce* assigner)
{
    // Callers must read the task class and the assigner before this call, because copying the boss
    // task can overwrite both. Without a boss task the objective keeps its settings and only the
    // three links below are set.
    if (const ScenTask* boss = plan.GetBossTask()) {
        objective.CopyFrom(*boss);
        objective.SetFormationSubGroup(boss->GetFormationSubGroup());
    }
    objective.SetTaskClass(taskClass);
    objective.SetAssigner(assigner);
    objective.SetMissionPlan(&plan);
}

// Men on the map and still to come.
std::int32_t BuildCountPersonnel(const ScenSide& side)
{
    ScenForceGroup all;
    side.CopyOnMapGroupTo(all);
    side.AddScheduledReinforcements(all, FPDateTime());
    // A side whose group yields no values counts as having no men, which ShouldSideSurrender
    // relies on when it tests the enemy's count for zero.
    const ScenForceGroupValues* values = all.GetValues(true);
    return values != nullptr ? values->personnel : 0;
}

const MissionAssessment* BuildFindAssessmentForPlan(const MissionAssessments& assessments,
                                                    const ScenMissionPlan* plan)
{
    // Matches on the plan itself, where FindAssessmentForTask matches on the objective. The last
    // step has only plans in hand, so it needs this form.
    for (const MissionAssessment& assessment : assessments)
        if (assessment.plan.Get() == plan)
            return &assessment;
    return nullptr;
}
} // namespace

CPodFloat GetMissionNeedFraction(CPodFloat forceShare)
{
    // A share of 2.0 gives 2.0 / 5.0 = 0.4 of the command; a share of 7.5 would give 1.5 and is
    // capped at 1, as a mission cannot need more than the whole command.
    return std::min(CPodFloat(1), forceShare / kBuildFullShare);
}

CPodFloat GetMissionNeedAmount(CPodFloat commandPower, CPodFloat needFraction)
{
    // With a command power of 300 and a need of 0.4 the mission requires 120. The floor of 1 keeps
    // a requirement above zero even when the command has no power or the need is tiny.
    return std::max(CPodFloat(1), commandPower * needFraction);
}

// A run takes one of several forms. A plain run rebuilds the command's group and plans afresh; a
// run with joining forces keeps that group and the missions' former groups so that the new
// allocation can be compared with them; a filtered run works on the listed missions and leaves the
// mission statuses alone.
void ScenPlanScheduling::BuildOperationPlan(bool keepPlans, int mode, ScenRealForce* sender,
                                            ScenForceGroup* joiningForces, const MissionList* missionFilter)
{
    if (m_owner == nullptr)
        return;
    // 1. Opening.
    m_owner->SetReactionStatus(kScenReactionNone);
    const FPDateTime now = BuildNow();
    ScenSide* side = m_owner->GetSide();
    const ScenRealForce* top = side != nullptr ? side->GetOnMapRootForce() : nullptr;
    // A group without a head counts as no joining forces at all, the same test
    // ClassifyJoiningForces makes, so both agree on when plans are made afresh.
    const bool joining = joiningForces != nullptr && joiningForces->HasHead();
    const bool filtered = missionFilter != nullptr && !missionFilter->empty();
    ObjectiveMarkers markers;
    // This has to come before the markers are cleared below. A plain run saves nothing, so its
    // later restores find no entry and change nothing.
    if (joining || filtered)
        SaveObjectiveMarkers(markers);

    // 2. Statuses.
    ScenOpPlan* opPlan = m_owner->GetOpPlan();
    if (opPlan == nullptr)
        return;
    if (!filtered)
        UpdateMissionStatuses(keepPlans, sender);
    ClearObjectiveMarkers();
    MissionList missions;
    CollectCurrentMissions(missions, missionFilter);

    // 3. The top headquarters takes up the side's due tasks as forces join.
    if (joining && m_owner == top) {
        std::vector<ScenTask*> due;
        CollectDueSideTasks(due);
        for (ScenTask* task : due) {
            // A side task that is already the boss task of a current mission is skipped, since
            // creating it again would give the headquarters two missions for one order.
            const bool held = std::any_of(missions.begin(), missions.end(), [task](const CPtr<ScenMissionPlan>& plan) {
                return plan != nullptr && plan->GetBossTask() == task;
            });
            if (held)
                continue;
            CreateMissionForTask(task);
            CollectCurrentMissions(missions);
            for (const CPtr<ScenMissionPlan>& plan : missions)
                if (plan != nullptr && plan->GetBossTask() == task) {
                    // The groups of a mission just created are emptied because a joining run does
                    // not clear them before the allocation. Left filled, they could pass for
                    // forces the mission already held when ClassifyJoiningForces compares groups.
                    BuildClearMissionGroups(*plan);
                    break;
                }
        }
    }

    // 4. The command's group.
    if (!joining && !filtered && !missions.empty())
        BuildCommandGroup(missions);
    // Fetched only after BuildCommandGroup has had its turn; from here on this group stands for
    // the whole command.
    ScenForceGroup* opGroup = opPlan->GetForceGroup();

    // 5. Nothing current: a standing Hold where the headquarters stands.
    if (missions.empty()) {
        DropOrphanMissions();
        PlanStandingMission(1, 0, kScenReactionNone, nullptr, FPZeroDateTime, kBuildHoldType, FPNullPoint);
        // Collected again so that the standing mission takes the same path as an ordered one
        // through the steps below.
        CollectCurrentMissions(missions);
    }

    // 6. The remainder: the command less the forces that join it, made in
    // the side's database for this call.
    CPodDatabase* sideDatabase = side != nullptr ? side->GetDatabase() : nullptr;
    CPtr<ScenForceGroup> remainder;
    if (sideDatabase != nullptr)
        remainder = PlanSchedulingCreateIn<ScenForceGroup>(*sideDatabase);
    if (remainder != nullptr && joining && opGroup != nullptr) {
        // If the command is A, B, C and D, and D is joining, the remainder is A, B and C. When
        // nothing joins, the remainder stays empty.
        opGroup->CopyTo(*remainder);
        remainder->RemoveGroup(*joiningForces);
    }
    bool failed = false;
    int singleJoin = kJoinPlanAfresh;
    MissionAssessments assessments;
    // The count is fixed before settling shrinks the list. The last step uses it to tell whether
    // singleJoin was worked out at all: three missions reduced to one still go by their
    // assessments.
    const std::size_t countAtShare = missions.size();

    if (countAtShare > 1) {
        // 7. Several missions: assess and settle them, then share the forces.
        AssessMissions(assessments, missionFilter);
        // Each settling pass can change which missions stand, so the shares are apportioned again
        // after it and the list is collected anew. The next pass runs only while more than one
        // mission is left, as a single one has nobody to compete with.
        ResolveSharedObjectives(assessments, joiningForces, remainder.Get(), missionFilter);
        ApportionForces(assessments);
        RankMissions(assessments);
        CollectCurrentMissions(missions, missionFilter);
        if (missions.size() > 1) {
            ReviewSideMissions(assessments, joiningForces, remainder.Get(), missionFilter);
            ApportionForces(assessments);
            RankMissions(assessments);
        }
        CollectCurrentMissions(missions, missionFilter);
        if (missions.size() > 1) {
            ShedUnaffordableMissions(assessments, joiningForces, remainder.Get());
            ApportionForces(assessments);
        }
        CollectCurrentMissions(missions, missionFilter);
        if (missions.empty()) {
            failed = true;
        } else if (missions.size() == 1) {
            ScenMissionPlan* plan = missions.front().Get();
            // The last mission standing takes the whole command, so no allocation is needed. Its
            // crossings were chosen for an earlier division of forces and are released before
            // feasibility is judged.
            BuildSetMissionGroups(*plan, opGroup);
            BuildReleaseCrossings(*plan);
            if (!AssessMissionFeasibility(plan, plan->GetPlanSubject(), nullptr, nullptr, false)) {
                failed = true;
                EndMissionPlan(plan, AbandonReason::kNotFeasible, sender);
            }
        } else {
            // 8. The allocation of the command's forces to the missions. Its
            // objects live in a store of their own, as every allocation's do.
            ScenAllocationStore store;
            ScenForcesToTasksAllocation* allocation = store.Create<ScenForcesToTasksAllocation>();
            if (allocation != nullptr) {
                const ScenForceGroupValues* values = opGroup != nullptr ? opGroup->GetValues(false) : nullptr;
                // A command without values has a power of 0, and GetMissionNeedAmount then raises
                // every requirement to 1.
                const CPodFloat opPower = values != nullptr ? values->combatPower : CPodFloat();
                allocation->SetResourceGroup(opGroup);
                allocation->SetSide(side);
                if (joining) {
                    allocation->SetInitialisationGroup(joiningForces);
                    allocation->SetThirdGroup(remainder.Get());
                }
                for (const CPtr<ScenMissionPlan>& plan : missions) {
                    ScenTask* objective = plan->GetObjectiveTask();
                    if (objective == nullptr)
                        continue;
                    if (ScenForceGroup* group = objective->GetForceGroup())
                        group->Clear();
                    // A joining run keeps the missions' former groups, because
                    // ClassifyJoiningForces has to compare the newly allocated group with the old
                    // total group. Clearing them here would make an unchanged mission look
                    // changed.
                    if (!joining)
                        BuildClearMissionGroups(*plan);
                    BuildReleaseCrossings(*plan);
                    allocation->AddTask(objective);
                }
                allocation->Initialise(joiningForces);
                for (ScenFTTAllocationRequirement* requirement : allocation->GetTaskRequirements()) {
                    if (requirement == nullptr)
                        continue;
                    // Requirements are traced back to their missions through the objective task,
                    // which is why the objectives themselves were added as the allocation's tasks
                    // above.
                    const MissionAssessment* assessment = FindAssessmentForTask(requirement->GetTask(), assessments);
                    if (assessment == nullptr)
                        continue;
                    requirement->SetEnemyStrength(assessment->enemyEstimate);
                    if (requirement->GetTask() != nullptr)
                        if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(*requirement->GetTask()))
                            doctrine->AddRequirementCriteria(*requirement, 0);
                    // The need and the required power are set after the doctrine has added its
                    // criteria, so they are the last values written before the run. A share of 2.0
                    // in a command of power 300 gives a need of 0.4 and a required power of 120.
                    const CPodFloat need = GetMissionNeedFraction(assessment->forceShare);
                    requirement->SetNeed(need);
                    requirement->SetRequiredPower(GetMissionNeedAmount(opPower, need));
                    requirement->SetSingleForceFlag(assessment->victoryWeight);
                }
                allocation->Run(true);
                CheckApproaches(assessments, joiningForces, remainder.Get(), missionFilter);
                for (ScenFTTAllocationRequirement* requirement : allocation->GetTaskRequirements()) {
                    ScenTask* task = requirement != nullptr ? requirement->GetTask() : nullptr;
                    MissionAssessment* assessment = FindAssessmentForTask(task, assessments);
                    ScenMissionPlan* plan = assessment != nullptr ? assessment->plan.Get() : nullptr;
                    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
                    if (objective == nullptr)
                        continue;
                    // The assessment was found by this very task, so task and objective are the
                    // same object here. Its group, force, class and assigner are therefore read
                    // before BuildRelinkObjective copies the boss task over it.
                    ScenForceGroup* group = task->GetForceGroup();
                    const ScenRealForce* force = task->GetForce();
                    const std::int32_t taskClass = objective->GetTaskClass();
                    ScenRealForce* assigner = objective->GetAssigner();
                    if (force == nullptr || group == nullptr) {
                        // A mission that received no force is relinked first, so that it is ended
                        // with its orders' own settings and not with leftovers of the allocation.
                        BuildRelinkObjective(*plan, *objective, taskClass, assigner);
                        EndMissionPlan(plan, AbandonReason::kNotFeasible, sender);
                        continue;
                    }
                    assessment->joinResult = ClassifyJoiningForces(*plan, *group, joiningForces, remainder.Get());
                    if (assessment->joinResult == kJoinPlanAfresh) {
                        // The groups must be copied before the relink, because the source group
                        // belongs to the objective that the relink rewrites.
                        BuildSetMissionGroups(*plan, group);
                        BuildRelinkObjective(*plan, *objective, taskClass, assigner);
                        continue;
                    }
                    // Reached only when the mission is unchanged or takes in added forces. Both
                    // keep their existing plan, so the marker cleared at the start goes back; a
                    // plan made afresh does without it.
                    RestoreObjectiveMarker(markers, objective);
                    if (assessment->joinResult != kJoinIntegrate)
                        continue;
                    BuildSetMissionGroups(*plan, group);
                    BuildRelinkObjective(*plan, *objective, taskClass, assigner);
                    // For a mission led by a subordinate the enlarged group is passed on here,
                    // through the plan's first task. The last step does nothing more for such a
                    // mission, since it attaches added forces only where this headquarters is the
                    // plan's subject.
                    if (force != m_owner && plan->CountPlanTasks() > 0)
                        if (ScenTask* first = plan->GetPlanTasks()[0].Get()) {
                            BuildCopyInto(plan->GetTotalForceGroup(), first->GetForceGroup());
                            first->SetPlannerValue(2);
                            first->SetTimestamp(now);
                        }
                }
                CollectCurrentMissions(missions, missionFilter);
                if (missions.empty()) {
                    failed = true;
                } else if (allocation->GetFreeCount() != 0) {
                    // Forces left free are disposed of until the first mission's orders end. The
                    // objective's end time stands in when the mission has no boss task.
                    const ScenTask* firstBoss = missions.front()->GetBossTask();
                    if (firstBoss == nullptr)
                        firstBoss = missions.front()->GetObjectiveTask();
                    allocation->DisposeLeftovers(firstBoss != nullptr ? firstBoss->GetEndTime() : FPDateTime(),
                                                 m_owner, nullptr);
                }
                allocation->Delete();
            }
        }
    } else if (!missions.empty()) {
        // 9. One mission: the whole command on it, if it can be done.
        ScenMissionPlan* plan = missions.front().Get();
        BuildSetMissionGroups(*plan, opGroup);
        if (!AssessMissionFeasibility(plan, plan->GetPlanSubject(), nullptr, nullptr, false)) {
            failed = true;
            EndMissionPlan(plan, AbandonReason::kNotFeasible, sender);
        } else {
            // The total group has just been filled with the whole command and is compared with
            // itself, so equality holds. Whether the mission counts as unchanged then depends on
            // the forces it touches and on its having a mission task and plan tasks.
            if (const ScenForceGroup* total = plan->GetTotalForceGroup())
                singleJoin = ClassifyJoiningForces(*plan, *total, joiningForces, remainder.Get());
            if (singleJoin == kJoinIntegrate || filtered)
                RestoreObjectiveMarker(markers, plan->GetObjectiveTask());
        }
    }

    // 10. The remainder goes.
    if (remainder != nullptr && remainder->GetDatabase() != nullptr)
        remainder->GetDatabase()->DeleteObject(remainder.Get());
    remainder = nullptr;

    // 11. A failed mission: fall back to the nearest one given up, or give
    // the side up.
    if (failed) {
        MissionList abandoned;
        CollectDueAbandonedMissions(abandoned);
        ScenMissionPlan* chosen = nullptr;
        // With a single mission in the operation plan there is no choice to make, so it is taken
        // without the distance test. It must still be due, or the list is empty and nothing is
        // chosen.
        if (opPlan->CountCurrentOrAbandoned() == 1) {
            chosen = abandoned.empty() ? nullptr : abandoned.front().Get();
        } else {
            const FPPoint<std::int32_t> hq = m_owner->GetLocation();
            std::int32_t best = kBuildFallbackReach;
            for (const CPtr<ScenMissionPlan>& plan : abandoned) {
                const ScenTask* objective = plan->GetObjectiveTask();
                if (objective == nullptr)
                    continue;
                const FPPoint<std::int32_t> at = objective->GetLocation();
                // The range test drops objectives beyond the best so far before their distance is
                // worked out. As the comparison below is strict, the earlier of two equal missions
                // wins: distances of 4000, 2500 and 2500 choose the second.
                if (!at.IsWithinDistance(hq, best))
                    continue;
                const std::int32_t distance = at.DistanceTo(hq);
                if (distance < best) {
                    best = distance;
                    chosen = plan.Get();
                }
            }
        }
        // With no mission to fall back from there is nothing to do.
        if (chosen == nullptr)
            return;
        const CPtr<ScenMissionPlan> keep(chosen);
        // Surrender is decided before the fallback is planned, so the decision rests on the
        // situation that caused the failure. The fallback is planned either way, and then the side
        // surrenders or the failure is reported, not both.
        const bool surrender = ShouldSideSurrender();
        BuildSetMissionGroups(*chosen, opGroup);
        PlanFallback(chosen, std::min(mode, 1), 0, kScenReactionBunkeringDown, nullptr, nullptr, FPNullPoint, 0,
                     false);
        if (surrender && side != nullptr)
            side->Surrender();
        else
            ReportMissionFailure(chosen->GetObjectiveTask(), AbandonReason::kNotFeasible, sender);
        return;
    }

    // 12. Every mission planned here or handed to its subordinate.
    CollectCurrentMissions(missions, missionFilter);
    SOPLastActionedTimes& procedures = m_owner->GetSOPLastActionedTimes();
    // The reset has to come first, as it would otherwise wipe out the stamp for planning set on
    // the next line.
    procedures.ResetAll();
    procedures.SetActioned(kBuildPlannedProcedure, now, FPDuration());
    for (const CPtr<ScenMissionPlan>& entry : missions) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr)
            continue;
        ScenRealForce* subject = plan->GetPlanSubject();
        int join = kJoinPlanAfresh;
        // Missions that went through the sharing carry their result in the assessment. A lone
        // mission has none and uses singleJoin, and a plan with neither is made afresh.
        if (const MissionAssessment* assessment = BuildFindAssessmentForPlan(assessments, plan))
            join = assessment->joinResult;
        else if (countAtShare == 1)
            join = singleJoin;
        if (join == kJoinUnchanged) {
            // An unchanged plan is left alone as long as somebody is there to carry it out;
            // without a subject it is sent to be replanned.
            if (subject == nullptr)
                ReplanMission(plan, kBuildNotInterested, 0);
            continue;
        }
        if (join == kJoinIntegrate) {
            if (subject == m_owner && joiningForces != nullptr && plan->GetTotalForceGroup() != nullptr) {
                // The culling works on a copy, because the mission's total group must stay whole.
                // With a total of A, B and D, where D has just joined, the aim is to attach D
                // without planning A and B again.
                const CPtr<ScenForceGroup> added(new ScenForceGroup());
                plan->GetTotalForceGroup()->CopyTo(*added);
                CullUnitsNotAssignedTo(*joiningForces, *added);
                AttachAddedForces(plan, *added);
            }
            continue;
        }
        if (subject == m_owner) {
            // CheckMissionPlan takes a filled first list of extra tasks as a sign of support
            // tasks: it takes their forces out of the mission task's group and withholds the old
            // tasks instead of dropping them. Clearing the list lets it plan from the beginning.
            if (!plan->GetFirstExtraTasks().empty())
                plan->ClearFirstExtraTasks();
            BuildCopyInto(plan->GetTotalForceGroup(), plan->GetCoreForceGroup());
            const std::int32_t reason = CheckMissionPlan(plan, mode, 0, kScenReactionNone, nullptr);
            // The check was called with a handling value of 0, so it hands back the real reason.
            // With 1 it would replan and return kNotAbandoned, and this fallback would not run.
            if (reason != AbandonReason::kNotAbandoned) {
                PlanFallback(plan, std::min(mode, 1), 0, kScenReactionBunkeringDown, nullptr,
                             plan->GetTotalForceGroup(), FPNullPoint, 0, false);
                ReportMissionFailure(plan->GetObjectiveTask(), reason, sender);
            }
        } else if (subject != nullptr) {
            // A mission without a subject falls through both branches and is left as it is.
            DelegateMission(plan);
        }
    }
}

void ScenPlanScheduling::SaveObjectiveMarkers(ObjectiveMarkers& out) const
{
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return;
    // Goes through all plans of the operation plan, not just the current ones, to match what
    // ClearObjectiveMarkers wipes. Objectives without a marker are left out, and entries are added
    // to the list without emptying it first.
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* plan = entry.Get();
        ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective != nullptr && objective->GetThirdPoint() != FPNullPoint)
            out.emplace_back(CPtr<ScenTask>(objective), objective->GetThirdPoint());
    }
}

void ScenPlanScheduling::ClearObjectiveMarkers()
{
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (const ScenMissionPlan* plan = entry.Get())
            if (ScenTask* objective = plan->GetObjectiveTask())
                objective->SetThirdPoint(FPNullPoint);
}

void ScenPlanScheduling::RestoreObjectiveMarker(const ObjectiveMarkers& markers, ScenTask* task)
{
    if (task == nullptr)
        return;
    // Found by identity, not by equal contents. An objective with no saved marker keeps the null
    // point that clearing gave it.
    for (const auto& [marked, point] : markers)
        if (marked.Get() == task) {
            task->SetThirdPoint(point);
            return;
        }
}

void ScenPlanScheduling::CollectDueSideTasks(std::vector<ScenTask*>& out) const
{
    out.clear();
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    if (side == nullptr)
        return;
    const FPDateTime now = BuildNow();
    for (const CPodIDPtr<ScenTask>& entry : side->GetSideTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // An abandoned task gets the status its times call for, so it can be taken up again. At
        // 10:00 a task from 08:00 to 12:00 becomes current, one from 11:00 to 14:00 future, and
        // one that ended at 09:00 or exactly at 10:00 completed. The change is made on the side's
        // own tasks, although this method is const.
        if (task->GetStatus() == TaskStatus::kAbandoned) {
            if (task->GetStartTime() > now)
                task->SetStatus(TaskStatus::kFuture);
            else if (task->GetEndTime() <= now)
                task->SetStatus(TaskStatus::kCompleted);
            else
                task->SetStatus(TaskStatus::kCurrent);
        }
        // The end time is tested again because a task that was already current skips the
        // correction above and may have run out.
        if (task->GetStatus() == TaskStatus::kCurrent && task->GetEndTime() > now)
            out.push_back(task);
    }
}

MissionAssessment* ScenPlanScheduling::FindAssessmentForTask(const ScenTask* objective,
                                                             MissionAssessments& assessments)
{
    if (objective == nullptr)
        return nullptr;
    // The result points into the caller's collection, which is how BuildOperationPlan writes
    // joinResult back. It must not be used after the collection has been changed.
    for (MissionAssessment& assessment : assessments)
        if (assessment.plan != nullptr && assessment.plan->GetObjectiveTask() == objective)
            return &assessment;
    return nullptr;
}

int ScenPlanScheduling::ClassifyJoiningForces(const ScenMissionPlan& plan, const ScenForceGroup& group,
                                              const ScenForceGroup* joiningForces, const ScenForceGroup* remainder)
{
    if (joiningForces == nullptr || !joiningForces->HasHead())
        return kJoinPlanAfresh;
    const bool touchesJoining = group.SharesForceWith(*joiningForces);
    const bool touchesRemainder = remainder != nullptr && group.SharesForceWith(*remainder);
    // Take a command of A, B and C joined by D. A mission given A and B, just as before, is
    // unchanged if it already has a mission task and plan tasks; given A alone, it is planned
    // afresh.
    if (touchesRemainder && !touchesJoining) {
        const ScenForceGroup* total = plan.GetTotalForceGroup();
        return plan.GetMissionTask() != nullptr && plan.CountPlanTasks() > 0 && total != nullptr &&
                       group.IsEqual(*total)
                   ? kJoinUnchanged
                   : kJoinPlanAfresh;
    }
    // A mission made up of newcomers alone, such as D, has no earlier plan that fits its forces.
    if (touchesJoining && !touchesRemainder)
        return kJoinPlanAfresh;
    // With a mixed group such as A and D the head decides first. If D leads, the plan is made
    // afresh, as the old one was built around another leader; if A leads, the existing plan may
    // take D in.
    if (joiningForces->ContainsForce(group.GetHead()))
        return kJoinPlanAfresh;
    return plan.GetMissionTask() != nullptr && AcceptsAddedForces(plan, group, joiningForces, remainder)
               ? kJoinIntegrate
               : kJoinPlanAfresh;
}

void ScenPlanScheduling::CollectDueAbandonedMissions(MissionList& out) const
{
    out.clear();
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return;
    const FPDateTime now = BuildNow();
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusAbandoned)
            continue;
        // Missions starting within a minute count as due. At 10:00 a start at 10:01 still
        // qualifies and one at 10:02 does not, and a mission ending exactly now is too late.
        if (!(objective->GetStartTime() > now + kBuildOneMinute) && objective->GetEndTime() > now)
            out.emplace_back(plan);
    }
}

bool ScenPlanScheduling::ShouldSideSurrender() const
{
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    // A side can only be reached through m_owner, so the later tests may use m_owner without
    // checking it again. Only the side's top headquarters on the map decides, and not while it is
    // under human control.
    if (side == nullptr || side->GetSurrenderState() == ScenSide::kSurrendered || m_owner->IsHumanControlled() ||
        side->GetOnMapRootForce() != m_owner || side->GetResultLevel() != ScenSide::kDecisiveDefeat)
        return false;
    const ScenSide* enemy = side->GetEnemySide();
    if (enemy == nullptr)
        return false;
    const std::int32_t own = BuildCountPersonnel(*side);
    // The side must have fewer men left than the enemy has lost. With 900 men against enemy losses
    // of 1000 the test goes on; with 1000 or more it stops here.
    if (!(own < enemy->GetPersonnelLosses()))
        return false;
    // Against no enemy men at all there is no one to give up to.
    const std::int32_t theirs = BuildCountPersonnel(*enemy);
    // This also keeps a zero divisor out of the ratio below.
    if (theirs <= 0)
        return false;
    // 900 men against 5000 give 0.18, which is under the limit and means surrender; 900 against
    // 4000 give 0.225 and the side fights on.
    return CPodFloat::FromRatio(own, theirs) < kBuildSurrenderRatio;
}

void ScenPlanScheduling::ReportMissionFailure(ScenTask* objective, std::int32_t reason, ScenRealForce* sender)
{
    if (m_owner == nullptr)
        return;
    // With no sender the superior counts as the one who gave the orders. If that force has the
    // player orders flag the failure is reported with its reason; otherwise the objective and
    // reason are not used and a reassessment is hurried along, even when there is no superior.
    ScenRealForce* effective = sender != nullptr ? sender : m_owner->GetSuperior();
    if (effective != nullptr && effective->GetPlayerOrdersFlag())
        ReportTaskAbandoned(m_owner, objective, reason);
    else
        TaskDoctrine::HurryReassessment(*m_owner, effective, CPodFloat(1));
}

