/*
 * Fills the display snapshot from a scenario task or an order. Each of the two copies overwrites
 * the fields the other sets, and they differ over the extent: a scenario task may borrow its
 * unit's and shows no footprint, while an order keeps its own and shows it. CopyObjective fills
 * only the objective's part, which the other copies leave alone.
 */
#include "anim/GameAnimTaskData.h"

#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "tasks/ScenTask.h"

void GameAnimTaskData::CopyFromScenTask(const ScenTask& task)
{
    m_status = task.GetStatus();
    m_taskType = task.GetType();
    m_taskClass = task.GetTaskClass();
    const ScenRealForce* force = task.GetForce();
    m_forceID = force != nullptr ? force->GetObjectID() : 0;
    m_startTime = task.GetStartTime();
    m_endTime = task.GetEndTime();
    m_activationTime = task.GetActivationTime();
    m_location = task.GetWaypointCount() > 0 ? task.GetLocation() : FPPoint<int32_t>(-1, -1);
    m_formationType = task.GetFormationType();
    m_facing = task.GetFacing();
    m_closedFootprint = false;
    // A task without its own extent takes the unit's.
    m_frontage = task.GetFrontage();
    m_depth = task.GetDepth();
    // Each measure is replaced on its own: a task with frontage 400 and depth 0 keeps its 400 and
    // takes only the unit's depth.
    if (force != nullptr) {
        if (m_frontage == 0)
            m_frontage = force->GetFrontage();
        if (m_depth == 0)
            m_depth = force->GetDepth();
    }
    m_depthSplit = m_depth / 2;
    // A scenario task's route shows no footprint.
    m_shownFrontage = 0;
    m_shownDepth = 0;
    m_shownFacing = m_facing;
    m_settings.CopyFrom(task);
}

void GameAnimTaskData::CopyFromGameTask(const GameTask& order)
{
    m_status = order.GetStatus();
    m_taskType = order.GetType();
    m_taskClass = 0;
    const ScenRealForce* force = order.GetForce();
    m_forceID = force != nullptr ? force->GetObjectID() : 0;
    m_startTime = order.GetStartTime();
    m_endTime = order.GetEndTime();
    m_activationTime = order.GetActivationTime();
    m_location = order.GetWaypointCount() > 0 ? order.GetLocation() : FPPoint<int32_t>(-1, -1);
    m_formationType = order.GetFormationType();
    m_facing = order.GetFacing();
    m_closedFootprint = false;
    m_frontage = order.GetFrontage();
    m_depth = order.GetDepth();
    m_depthSplit = m_depth / 2;
    // Starting values for the footprint; a later copy overwrites whatever the SetShown setters
    // have put here.
    m_shownFrontage = m_frontage;
    m_shownDepth = m_depth;
    m_shownFacing = m_facing;
    m_settings.CopyFrom(order);
}

void GameAnimTaskData::CopyObjective(const ScenTask& task, ScenSide* side)
{
    m_objective.SetOwner(this);
    m_objective.CopyFromTask(task, side);
}
