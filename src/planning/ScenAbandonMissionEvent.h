#pragma once

#include "planning/ScenMissionEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenTask;

// Tells a headquarters (the event's force) that a subordinate (the other
// force) gave up the task it was handed, after the subordinate's
// commander's delay. When it runs the headquarters absorbs the loss: it
// carries on without the subordinate (the task becomes an independent
// defence where the subordinate stands, a reserve may be committed),
// replans the mission, or gives up its own mission in turn; then it
// replans its subordinates. News about a plan no longer Current, no longer
// the headquarters', or no longer holding the task is dropped.
//
// Stored after the event base: the headquarters, the subordinate, the
// mission plan and the task as references, then the reason as one byte
// (from the version that added them; older files hold none of it).
class ScenAbandonMissionEvent final : public ScenMissionEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenAbandonMissionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenAbandonMissionEvent"; }
    static constexpr std::int32_t kEventType = 23;
    // Morale failure, until a reason is given.
    static constexpr std::int32_t kDefaultReason = 11;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Also leaves the task's list of abandon events.
    void Cancel() override;
    void Execute() override;

    ScenTask* GetTask() const;
    // Lists the event with the new task.
    void SetTask(ScenTask* task);
    std::int32_t GetReason() const noexcept { return m_reason; }
    void SetReason(std::int32_t reason);

    // The three ways the headquarters takes the news.
    void HandleSubGroupAbandoned();
    void HandleMissionAbandoned();
    void HandleSubTaskAbandoned();

private:
    CPodIDPtr<ScenTask> m_task;
    std::int32_t m_reason = kDefaultReason;
};
