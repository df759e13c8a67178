#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenCrossingPoint;
class ScenForceGroup;
class ScenRealForce;
class ScenTask;

// One mission of a headquarters' operation plan. So far what the unit
// records and the map binding read of it: its objective and mission tasks,
// the forces it uses and the crossing point it is tied to. Its stored form
// and the rest of its members come with the planners' own work.
class ScenMissionPlan : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenMissionPlan; }
    static constexpr const char* GetStaticClassName() { return "ScenMissionPlan"; }

    ScenMissionPlan() = default;
    ~ScenMissionPlan() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // Null when the plan has no mission task.
    ScenTask* GetMissionTask() const;
    void SetMissionTask(ScenTask* task);
    // The task the plan's forces are formed behind; may be null.
    ScenTask* GetBossTask() const;
    void SetBossTask(ScenTask* task);
    // The headquarters' own copy of the order the mission carries out.
    ScenTask* GetObjectiveTask() const;
    void SetObjectiveTask(ScenTask* task);
    // Every force of the mission; its head is the plan subject.
    ScenForceGroup* GetTotalForceGroup() const;
    void SetTotalForceGroup(ScenForceGroup* group);
    // Null without a total force group or head.
    ScenRealForce* GetPlanSubject() const;

    // The crossing point the mission is tied to.
    ScenCrossingPoint* GetCrossingPoint() const;
    // Only the plan's own link: the crossing's lists are not touched.
    void SetCrossingPoint(ScenCrossingPoint* crossing);
    // Whether a mission for the task depends on a crossing: crossing and
    // bridge missions always, a hold when the plan subject is static, an
    // attack or probe told to seize the bridges.
    bool NeedsCrossingPoint(const ScenTask& task) const;
    // A plan without a crossing point whose objective task needs one takes
    // that task's crossing point, else the scenario's nearest to the task's
    // location; none when the scenario has none.
    void AssignCrossingPoint();

private:
    CPodIDPtr<ScenTask> m_objectiveTask;
    CPodIDPtr<ScenTask> m_missionTask;
    CPodIDPtr<ScenTask> m_bossTask;
    CPodIDPtr<ScenForceGroup> m_totalForceGroup;
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
};
