#pragma once

#include "planning/ScenMissionEvent.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenForceGroupValues;
class ScenTask;

// Hands a finished task back to the headquarters that assigned it. Posted
// when a unit's planner closes the mission plan made for the task; when it
// runs, the headquarters (the event's force) marks the task completed, or
// closes the mission it delegated, or brings forward the tasks timed after
// the finished one, and then replans. The subordinate is the unit whose
// mission is over; the event is queued with both units and listed with the
// task.
//
// Stored after the event base: the headquarters, the subordinate, the
// mission plan and the task as references, then (from the versions that
// added them) whether the closed plan's boss task was achieved and the
// task's revision at posting. A file older than the revision takes the
// loaded task's revision instead.
class ScenCompleteMissionEvent final : public ScenMissionEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCompleteMissionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCompleteMissionEvent"; }
    static constexpr std::int32_t kEventType = 42;
    // The scenario data versions from which the event stores whether the
    // closed plan's boss task was achieved, and the task's revision at posting.
    static constexpr std::int32_t kScenVersionCompletedFlag = 140;
    static constexpr std::int32_t kScenVersionTaskRevision = 155;
    // A delegated group this large is always a big share of the operation;
    // one this small never is.
    static constexpr std::int32_t kBigGroupPersonnel = 3000;
    static constexpr std::int32_t kSmallGroupPersonnel = 200;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Also leaves the task's list of completion events.
    void Cancel() override;
    void Execute() override;

    ScenRealForce* GetSubordinate() const { return GetOtherForce(); }
    void SetSubordinate(ScenRealForce* force) { SetOtherForce(force); }
    ScenTask* GetTask() const;
    // Lists the event with the new task; the old task's list is left alone
    // (a task being deleted clears its list itself).
    void SetTask(ScenTask* task);
    bool GetCompleted() const noexcept { return m_completed; }
    void SetCompleted(bool completed);
    std::int32_t GetTaskRevision() const noexcept { return m_taskRevision; }
    void SetTaskRevision(std::int32_t revision);

    // Whether the forces a finished delegated mission frees make a big share
    // of the operation, so that the headquarters reviews all its plans rather
    // than plans for them alone: never for 200 men or fewer; always above
    // 3000; otherwise above 0.4 of the operation's men, or half its combat
    // power when both have some. An operation without men gives no share.
    static bool IsBigShareOfOperation(const ScenForceGroupValues& freed, const ScenForceGroupValues* operation);

private:
    void CompleteDelegatedMission(ScenRealForce& hq, ScenMissionPlan& plan);

    CPodIDPtr<ScenTask> m_task;
    bool m_completed = true;
    std::int32_t m_taskRevision = 0;
};
