/*
 * Stores the target, target point and weight of a fire step. The setters shown here mark the
 * object modified after each change, and serialization continues the base task's data.
 */
#include "combat/ScenTargetedTaskEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"

ScenTargetedTaskEvent::~ScenTargetedTaskEvent() = default;

void ScenTargetedTaskEvent::Serialize(CPodArchive& archive)
{
    ScenTaskEvent::Serialize(archive);
    // The order of these calls is the stored layout; moving one breaks existing data.
    archive.SerializeStorable(m_target);
    archive.SerializeInt32(m_targetPoint.x);
    archive.SerializeInt32(m_targetPoint.y);
    archive.SerializeFloat(m_weight);
}

void ScenTargetedTaskEvent::SetTarget(ScenRealForce* target)
{
    m_target = target;
    MarkModified();
}

ScenRealForce* ScenTargetedTaskEvent::GetTarget() const
{
    return m_target.Get();
}

void ScenTargetedTaskEvent::SetTargetPoint(const FPPoint<std::int32_t>& point)
{
    m_targetPoint = point;
    MarkModified();
}

void ScenTargetedTaskEvent::SetWeight(CPodFloat weight)
{
    m_weight = weight;
    MarkModified();
}
