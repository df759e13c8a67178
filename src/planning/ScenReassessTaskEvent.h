#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenRealForce;

// The event that has a unit look again at its task. Each unit with a task
// keeps one queued; when it runs it waits a minute while the unit has no
// task, waits a short interval while the task has not started, and otherwise
// has the task's doctrine reassess it, which posts the successor. The unit
// reference is not stored yet: it comes with the rest of the planners' stored
// members.
class ScenReassessTaskEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReassessTaskEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenReassessTaskEvent"; }
    static constexpr std::int32_t kEventType = 26;

    // A new event made through the class descriptor, in no database yet.
    static void Create(CPtr<ScenReassessTaskEvent>& event);
    // A new event for the force, stored in the force's database and posted
    // on the current scenario's list at the time; null without either.
    static ScenReassessTaskEvent* Post(ScenRealForce& force, FPDateTime time);
    // The force's queued reassessment that falls due first (the earlier
    // object ID on a tie); null when none.
    static ScenReassessTaskEvent* FindFor(const ScenRealForce& force);

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;
    // Leaves the unit's queued events, then the list and the database.
    void Cancel() override;

    // Leaves the old unit's queued events and joins the new one's.
    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    // The same force's next reassessment, due at the time.
    void PostNext(FPDateTime time);

private:
    CPodIDPtr<ScenRealForce> m_force;
};
