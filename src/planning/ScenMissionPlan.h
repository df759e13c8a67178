#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenOpPlan;
class ScenTask;

// One mission of a headquarters' operation plan. So far what the unit
// records read of it: its op plan, its objective, mission and boss tasks.
// Its stored form and the rest of its members come with the planners' own
// work.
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
    // Leaves its op plan's deferred plans, then its database.
    virtual void Delete();

    // Null when the plan has no mission task.
    ScenTask* GetMissionTask() const;
    void SetMissionTask(ScenTask* task);
    // The task the mission achieves; null only in damaged data.
    ScenTask* GetObjectiveTask() const;
    void SetObjectiveTask(ScenTask* task);
    // The superior's task the mission serves; null at the top of the chain.
    ScenTask* GetBossTask() const;
    void SetBossTask(ScenTask* task);
    ScenOpPlan* GetOpPlan() const;
    void SetOpPlan(ScenOpPlan* plan);

private:
    CPodIDPtr<ScenTask> m_missionTask;
    CPodIDPtr<ScenTask> m_objectiveTask;
    CPodIDPtr<ScenTask> m_bossTask;
    CPodIDPtr<ScenOpPlan> m_opPlan;
};
