#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPDateTime.h"

#include <cstdint>

class ScenMissionPlan;
class ScenTask;

// Finds the units of a task's group that are free for other work: a unit
// with no later task in the task's mission plan, or, unless timing is
// ignored, one whose next task starts more than a minute after the task
// ends. Each goes to the target group. The earliest start of a next task met
// so far is kept (in and out), and the result is the next task of an
// uncommitted unit that starts at that earliest time when the unit was seen.
// Never stops.
class DetermineUncommittedFGFunction final : public ForceGroupProcessFunction
{
public:
    DetermineUncommittedFGFunction(const ScenTask& task, ScenForceGroup& target, FPDateTime& earliestStart,
                                   bool ignoreTiming);
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    ScenTask* GetResult() const noexcept { return m_result; }

private:
    const ScenTask& m_task;
    ScenForceGroup& m_target;
    FPDateTime& m_earliestStart;
    bool m_ignoreTiming;
    ScenTask* m_result = nullptr;
};

// Walks the task's own force group; none without one.
ScenTask* DetermineUncommittedFG(const ScenTask& task, ScenForceGroup& target, FPDateTime& earliestStart,
                                 bool ignoreTiming);
