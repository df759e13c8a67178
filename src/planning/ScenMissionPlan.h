#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenTask;

// One mission of a headquarters' operation plan. So far what the unit
// records read of it: its mission task. Its stored form and the rest of its
// members come with the planners' own work.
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
    // The task the plan's forces are formed behind, and the task of the
    // plan's objective; both may be null. Not stored yet.
    ScenTask* GetBossTask() const;
    void SetBossTask(ScenTask* task);
    ScenTask* GetObjectiveTask() const;
    void SetObjectiveTask(ScenTask* task);

private:
    CPodIDPtr<ScenTask> m_missionTask;
    CPodIDPtr<ScenTask> m_bossTask;
    CPodIDPtr<ScenTask> m_objectiveTask;
};
