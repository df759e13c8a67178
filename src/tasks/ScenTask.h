#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenMissionPlan;

// The order of a force or force group. So far what the unit records read of
// it: its type and the mission plan it belongs to. Its stored form and the
// rest of its members come with the tasks' own work.
class ScenTask : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenTask; }
    static constexpr const char* GetStaticClassName() { return "ScenTask"; }

    ScenTask() = default;
    ~ScenTask() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    std::int32_t GetType() const noexcept { return m_type; }
    void SetType(std::int32_t type);
    // Null when the task belongs to no mission plan.
    ScenMissionPlan* GetMissionPlan() const;
    void SetMissionPlan(ScenMissionPlan* plan);

private:
    // Blank, the type of a new task.
    std::int32_t m_type = 26;
    CPodIDPtr<ScenMissionPlan> m_missionPlan;
};
