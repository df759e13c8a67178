#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include "foundation/FPDateTime.h"
#include "pod/CPodVector.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenCrossingPoint;
class ScenForceGroup;
class ScenOpPlan;
class ScenRealForce;
class ScenTask;

// One mission of a headquarters' operation plan. So far what the unit
// records and the map binding read of it: its op plan, its objective, mission
// and boss tasks, the forces it uses and the crossing point it is tied to. Its
// stored form and the rest of its members come with the planners' own work.
class ScenMissionPlan : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenMissionPlan; }
    static constexpr const char* GetStaticClassName() { return "ScenMissionPlan"; }

    using TaskList = CPodVector<CPodIDPtr<ScenTask>>;

    // Where a mission stands.
    static constexpr std::int32_t kStatusCompleted = 0;
    static constexpr std::int32_t kStatusCurrent = 1;
    static constexpr std::int32_t kStatusFuture = 2;
    static constexpr std::int32_t kStatusSuspended = 3;
    static constexpr std::int32_t kStatusAbandoned = 4;

    ScenMissionPlan() = default;
    ~ScenMissionPlan() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its op plan's deferred plans, then its database.
    virtual void Delete();

    // Null when the plan has no mission task.
    ScenTask* GetMissionTask() const;
    void SetMissionTask(ScenTask* task);
    // The task the mission achieves (the headquarters' own copy of the order
    // it carries out); null only in damaged data.
    ScenTask* GetObjectiveTask() const;
    void SetObjectiveTask(ScenTask* task);
    // The superior's task the mission serves; null at the top of the chain.
    ScenTask* GetBossTask() const;
    void SetBossTask(ScenTask* task);
    ScenOpPlan* GetOpPlan() const;
    void SetOpPlan(ScenOpPlan* plan);
    // Every force of the mission; its head is the plan subject.
    ScenForceGroup* GetTotalForceGroup() const;
    void SetTotalForceGroup(ScenForceGroup* group);
    // Null without a total force group or head.
    ScenRealForce* GetPlanSubject() const;
    // The forces the mission cannot do without, and those of its main effort.
    ScenForceGroup* GetCoreForceGroup() const;
    void SetCoreForceGroup(ScenForceGroup* group);
    ScenForceGroup* GetMainForceGroup() const;
    void SetMainForceGroup(ScenForceGroup* group);

    // The least the units' clean-up after a loss reads and changes of a
    // plan's working state; the planners fill it, and it is stored with the
    // rest of the plan's members when they come.
    std::int32_t GetStatus() const noexcept { return m_status; }
    void SetStatus(std::int32_t status);
    FPDateTime GetStartTime() const noexcept { return m_startTime; }
    void SetStartTime(FPDateTime time);
    // The revision and change level of the boss task the plan was last made for.
    std::int32_t GetFirstBossTaskVersion() const noexcept { return m_firstBossTaskVersion; }
    std::int32_t GetSecondBossTaskVersion() const noexcept { return m_secondBossTaskVersion; }
    void SetBossTaskVersions(std::int32_t first, std::int32_t second);
    // The weighted enemy strength the mission has already stood up to: a
    // force under pressure withdraws only above it. 0 for a new plan.
    CPodFloat GetStrengthThreshold() const noexcept { return m_strengthThreshold; }
    void SetStrengthThreshold(CPodFloat threshold);
    // The tasks of the plan ("Plan Tasks"), in order.
    const TaskList& GetPlanTasks() const noexcept { return m_planTasks; }
    void AddPlanTask(ScenTask* task);
    // Drops the first entry of the task; nothing when it is not listed.
    void RemovePlanTask(const ScenTask* task);
    // Drops the entry at the position; nothing past the end.
    void RemovePlanTaskAt(std::size_t index);
    // The listed tasks (the first extra list) and the second extra list.
    void AddListedTask(ScenTask* task);
    const TaskList& GetListedTasks() const noexcept { return m_listedTasks; }
    bool ContainsListedTask(const ScenTask* task) const;
    bool IsExtraTaskListEmpty() const noexcept { return m_listedTasks.empty(); }
    void ClearExtraTaskList();
    void RemoveFromFirstExtraList(const ScenTask* task);
    void AddToSecondExtraList(ScenTask* task);
    bool IsInSecondExtraTaskList(const ScenTask* task) const;
    void RemoveFromSecondExtraList(const ScenTask* task);

    // Among the plan tasks, a Move task that is not listed, is the required
    // task when one is given, and goes by the route kind (its route type, or
    // any type for kAnyRouteKind).
    static constexpr std::int32_t kAnyRouteKind = 11;
    bool HasMoveTaskForRoute(const ScenTask* requiredTask, std::int32_t routeKind) const;
    // Whether the task (the mission task when none is given) leads its
    // forces through a formation sub-group; without either, whether the
    // objective is held by another force than the plan's subject in a
    // formation of some kind.
    bool TestTaskFlag(const ScenTask* task) const;
    // The objective task was assigned by the headquarters of the plan's own
    // op plan.
    bool IsSelfAssigned() const;

    // Whether the plan is current and its Attack or Probe mission has an
    // Assault task under way among its tasks. The flag is the planners'
    // (whether sub-plans count); they are not searched yet.
    bool IsAssaultUnderway(bool includeSubPlans) const;
    // The crossing point the mission is tied to.
    ScenCrossingPoint* GetCrossingPoint() const;
    // Only the plan's own link: the crossing's lists are not touched.
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    // The crossings the mission bridges on its way, each listed once.
    const CPodVector<CPodIDPtr<ScenCrossingPoint>>& GetBridgeCrossings() const noexcept { return m_bridgeCrossings; }
    void AddBridgeCrossing(ScenCrossingPoint* crossing);
    // Whether a mission for the task depends on a crossing: crossing and
    // bridge missions always, a hold when the plan subject is static, an
    // attack or probe told to seize the bridges.
    bool NeedsCrossingPoint(const ScenTask& task) const;
    // A plan without a crossing point whose objective task needs one takes
    // that task's crossing point, else the scenario's nearest to the task's
    // location; none when the scenario has none.
    void AssignCrossingPoint();

    // Queries over the plan's total force group at a crossing's location,
    // each limited to the range in metres. The unit nearest the crossing
    // (the first met of equals); null when none.
    ScenRealForce* FindClosestForceToCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // The engineering value of the engineers at work near the crossing, a
    // routed one counting half: what primes or clears its charges.
    CPodFloat GetStrengthNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // Whether an on-map unit with a bridge left is at bridge work near it.
    bool IsForceNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const;
    // Adds to the group every unit at bridge work near the crossing.
    void GetForcesNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing, ScenForceGroup& out) const;

private:
    CPodIDPtr<ScenTask> m_missionTask;
    CPodIDPtr<ScenTask> m_objectiveTask;
    CPodIDPtr<ScenTask> m_bossTask;
    CPodIDPtr<ScenOpPlan> m_opPlan;
    CPodIDPtr<ScenForceGroup> m_totalForceGroup;
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
    CPodVector<CPodIDPtr<ScenCrossingPoint>> m_bridgeCrossings;
    CPodIDPtr<ScenForceGroup> m_coreForceGroup;
    CPodIDPtr<ScenForceGroup> m_mainForceGroup;
    std::int32_t m_status = kStatusCurrent;
    FPDateTime m_startTime;
    std::int32_t m_firstBossTaskVersion = 0;
    std::int32_t m_secondBossTaskVersion = 0;
    TaskList m_planTasks;
    CPodFloat m_strengthThreshold;
    TaskList m_listedTasks;
    TaskList m_secondExtraTasks;
};
