#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>

class ScenTask;

// Whether a unit of a tree on the map is assaulting under a task: its
// current task is an Assault, and climbing from that task to the boss task of
// each task's mission plan reaches the given task. Stops at the first.
class HasAssaultUnderwayFunction final : public ForceGroupProcessFunction
{
public:
    // Deeper chains of plans than this are damaged data (a loop).
    static constexpr std::int32_t kMaxPlanDepth = 100;

    explicit HasAssaultUnderwayFunction(const ScenTask& task) : m_task(task) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    bool GetResult() const noexcept { return m_result; }

private:
    const ScenTask& m_task;
    bool m_result = false;
};

bool HasAssaultUnderway(const ScenForceGroup& group, const ScenTask& task);
