/*
 * Fills an objective's display snapshot from the victory condition that a side holds for a task.
 * The values are copied out, so the display need not touch the model again until the next copy.
 */
#include "anim/GameAnimObjectiveData.h"

#include "estab/EstabForce.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

GameAnimObjectiveData::~GameAnimObjectiveData() = default;

void GameAnimObjectiveData::CopyFromTask(const ScenTask& task, ScenSide* side)
{
    const char* typeName = GetTaskTypeName(task.GetType());
    const std::string taskName = typeName != nullptr ? typeName : "";
    if (side == nullptr)
        side = task.FindOwningSide();
    // No side, or a side without a condition for this task, both lead to the short form below.
    ScenVictoryCondition* condition = side != nullptr ? side->FindVictoryCondition(&task) : nullptr;
    // The assignment resets every field, so nothing of an earlier objective remains; only the
    // owner is carried over. The early return therefore leaves the points at 0 and the group at
    // -1.
    const GameAnimTaskData* owner = m_owner;
    *this = GameAnimObjectiveData(owner);
    if (condition == nullptr) {
        Description = taskName;
        return;
    }
    Description = condition->GetDescription().empty() ? taskName : condition->GetDescription();
    Group = condition->GetConditionGroup();
    SideBestA = side->GetBestOccupationPointsScored(condition);
    SideBestB = side->GetBestTimePointsScored(condition);
    ConditionFirst = condition->GetOccupationPoints();
    ConditionSecond = condition->GetTimePoints();
    // The seven objective values in the order the condition keeps them:
    // the three exit quotas, the units exited, then the three exited counts.
    ConditionValue1 = condition->GetExitQuota(1);
    ConditionValue2 = condition->GetExitQuota(2);
    ConditionValue3 = condition->GetExitQuota(3);
    ConditionValue4 = condition->GetExitedUnits();
    ConditionValue5 = condition->GetExited(1);
    ConditionValue6 = condition->GetExited(2);
    ConditionValue7 = condition->GetExited(3);
    const ScenTask* objective = condition->GetObjective().Get();
    // The condition's own objective decides the radius; the task passed in is only the fallback.
    Radius = objective != nullptr ? objective->GetRadius() : task.GetRadius();
    ObjectiveFlag = condition->IsHeld() ? 1 : 0;
}
