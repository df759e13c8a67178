#include "allocation/DetermineUncommittedFGFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "foundation/FPDuration.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"

namespace
{
// The force's next task in the plan after the given one. The mission plan
// keeps no lookup of its tasks by force yet (it lands with the headquarters'
// mission planning): until then no unit has a next task, so every unit
// counts as uncommitted.
ScenTask* UncommittedNextTaskOfForce(const ScenMissionPlan* plan, const ScenRealForce&, const ScenTask&)
{
    (void)plan;
    return nullptr;
}
} // namespace

DetermineUncommittedFGFunction::DetermineUncommittedFGFunction(const ScenTask& task, ScenForceGroup& target,
                                                               FPDateTime& earliestStart, bool ignoreTiming)
    : m_task(task), m_target(target), m_earliestStart(earliestStart), m_ignoreTiming(ignoreTiming)
{
}

bool DetermineUncommittedFGFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    ScenTask* next = UncommittedNextTaskOfForce(m_task.GetMissionPlan(), force, m_task);
    if (next == nullptr) {
        m_target.AddForce(&force);
        return false;
    }
    const FPDateTime start = next->GetStartTime();
    if (start < m_earliestStart)
        m_earliestStart = start;
    if (!m_ignoreTiming && start > m_task.GetEndTime() + FPDuration::FromMinutes(1)) {
        m_target.AddForce(&force);
        if (start == m_earliestStart)
            m_result = next;
    }
    return false;
}

ScenTask* DetermineUncommittedFG(const ScenTask& task, ScenForceGroup& target, FPDateTime& earliestStart,
                                 bool ignoreTiming)
{
    const ScenForceGroup* group = task.GetForceGroup();
    if (group == nullptr)
        return nullptr;
    DetermineUncommittedFGFunction function(task, target, earliestStart, ignoreTiming);
    ProcessForceGroup(*group, function);
    return function.GetResult();
}
