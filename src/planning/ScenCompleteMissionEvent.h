#pragma once

#include "planning/ScenMissionEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenTask;

// Hands a finished task back to the headquarters that assigned it. So far
// the record the units' queries read: the unit it is for (its force), the
// headquarters that reports, the mission plan and the task. Its stored
// members and what it does when it runs come with the planner's mission
// completion.
class ScenCompleteMissionEvent final : public ScenMissionEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCompleteMissionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCompleteMissionEvent"; }
    static constexpr std::int32_t kEventType = 42;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Nothing yet.
    void Execute() override {}

    ScenTask* GetTask() const;
    void SetTask(ScenTask* task);

private:
    CPodIDPtr<ScenTask> m_task;
};
