#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// A headquarters' operation plan: its mission plans in the order the staff
// planner keeps them, the group of every force it commands for them, the
// group its current missions hold and the plans whose start the side put off.
// The plan owns its two groups and its mission plans.
class ScenOpPlan : public CPodPersistent
{
public:
    using PlanList = CPodVector<CPodIDPtr<ScenMissionPlan>>;

    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenOpPlan; }
    static constexpr const char* GetStaticClassName() { return "ScenOpPlan"; }

    // Made at the current game time (the unset time outside a scenario).
    ScenOpPlan();
    ~ScenOpPlan() override;

    // Headquarters, force group, current force group, mission plans,
    // deferred plans and creation time. Older files lack the deferred plans
    // and the current group, which then starts as a copy of the force group.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes the mission plans and both groups, then the plan itself.
    virtual void Delete();

    ScenRealForce* GetHQ() const;
    void SetHQ(ScenRealForce* hq);
    ScenForceGroup* GetForceGroup() const;
    void SetForceGroup(ScenForceGroup* group);
    ScenForceGroup* GetCurrentForceGroup() const;
    void SetCurrentForceGroup(ScenForceGroup* group);
    FPDateTime GetCreated() const noexcept { return m_created; }

    const PlanList& GetMissionPlans() const noexcept { return m_missionPlans; }
    bool HasMissionPlans() const noexcept { return !m_missionPlans.empty(); }
    // Appends the plan (no duplicate test) and makes this its op plan.
    void AddMissionPlan(ScenMissionPlan* plan);
    // Drops the first entry; the plan it named is untouched.
    void EraseFirstMissionPlan();
    // Drops every entry of the plan; the plan itself is untouched.
    void RemoveMissionPlan(const ScenMissionPlan* plan);
    bool ContainsMissionPlan(const ScenMissionPlan* plan) const;
    // Empties the list, then appends the boss task of each mission plan that
    // has one, in order.
    void CollectBossTasks(std::vector<ScenTask*>& list) const;
    // The first mission plan whose boss task is the task (with null, the
    // first without one), or null.
    ScenMissionPlan* FindMissionPlanByBossTask(const ScenTask* task) const;
    // The first mission plan whose objective task has the task's type and
    // stands at its location, or within 500 m of it when the task or the
    // plan's boss task is a Player Task; null when none.
    ScenMissionPlan* FindMissionPlanForTask(const ScenTask& task) const;
    std::int32_t CountCurrent() const;
    std::int32_t CountCurrentOrAbandoned() const;
    // Some Current plan has the force, other than the headquarters, as subject.
    bool IsSubjectOfCurrentPlan(const ScenRealForce* force) const;
    // An assault under way in a Current plan, or in the plan a subordinate
    // made for the first task of one.
    bool IsAnyAssaultUnderway(bool throughSubordinates) const;
    // The Future plan with a live boss task that starts soonest after now
    // (the first of equal starts); null when none.
    ScenMissionPlan* FindNextFuturePlan(const ScenMissionPlan* leaveOut) const;
    // Sorts the plans by start and appends those Future plans that share the
    // earliest start after now.
    void CollectDueFuturePlans(std::vector<CPtr<ScenMissionPlan>>& out);
    // The earliest start of the deferred plans; the scenario's end plus a
    // minute when none.
    FPDateTime GetEarliestDeferredStart() const;
    // Sets the current force group to what the Current missions hold, and
    // puts the forces of the force group they leave out under the HQ.
    void RebuildForceGroups();
    // Deletes the Current plans whose objective this headquarters set itself.
    void DropOwnCurrentPlans();
    // Hands the plans of the old assigner to the new one; non-Current plans
    // for side tasks are dropped.
    void ReassignPlans(ScenRealForce* newAssigner, ScenRealForce* oldAssigner);
    // Clears every chain link of the plans (the links only).
    void UnlinkPlanChains();
    // Earlier start first; equal starts by object ID.
    void SortMissionPlansByStart();
    // Current, Future, Suspended, Abandoned, Completed, then any other
    // status; equal statuses by object ID.
    void SortMissionPlansByStatus();

    const PlanList& GetDeferredPlans() const noexcept { return m_deferredPlans; }
    bool HasDeferredPlans() const noexcept { return !m_deferredPlans.empty(); }
    void AddDeferredPlan(ScenMissionPlan* plan);
    void RemoveDeferredPlan(const ScenMissionPlan* plan);
    bool IsDeferredPlan(const ScenMissionPlan* plan) const;

private:
    CPodIDPtr<ScenRealForce> m_hq;
    CPodIDPtr<ScenForceGroup> m_forceGroup;
    CPodIDPtr<ScenForceGroup> m_currentForceGroup;
    PlanList m_missionPlans;
    PlanList m_deferredPlans;
    FPDateTime m_created;
};
