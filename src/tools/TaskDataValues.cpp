/*
 * Turns a task into the texts, band numbers and radius that a form can edit, and turns them back
 * into task values. Load fills the copy, Check validates its times and may rewrite the activation
 * text, and Apply writes the result. Check belongs before Apply, since Apply parses the same texts
 * again but reports nothing. All three need the same scenario start, from which the time texts are
 * counted.
 */
#include "tools/TaskDataValues.h"

#include "foundation/FPDuration.h"
#include "foundation/FPRatingScale.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

TaskDataValues TaskDataValues::Load(const ScenTask& task, FPDateTime scenarioStart)
{
    TaskDataValues values;
    values.taskType = task.GetType();
    const ScenVictoryCondition* condition = task.GetVictoryCondition();
    values.title = condition != nullptr ? condition->GetDescription() : std::string();
    values.start = GameTimeText::Format(task.GetStartTime(), scenarioStart);
    values.activation = GameTimeText::Format(task.GetActivationTime(), scenarioStart);
    values.end = GameTimeText::Format(task.GetEndTime(), scenarioStart);
    // The end minute is part of the task.
    const FPDuration length = (task.GetEndTime() + FPDuration::FromMinutes(1)) - task.GetStartTime();
    // A task from 07:00 to 07:59 therefore lasts 60 minutes, and one that starts and ends in the
    // same minute lasts one.
    length.GetText(values.duration);
    values.priority = task.GetPriority();
    // Only the band of a level is kept. Apply writes the band's midpoint, so saving can shift a
    // level that nobody edited to the middle of its band.
    values.aggressionBand = GetTaskAggroScale().FindBand(task.GetAggro());
    values.lossesBand = GetTaskLossesScale().FindBand(task.GetLosses());
    values.ammunitionBand = GetTaskAmmoScale().FindBand(task.GetAmmoLevel());
    values.basicsBand = GetTaskBasicsScale().FindBand(task.GetBasicsLevel());
    values.fuelBand = GetTaskFuelScale().FindBand(task.GetFuelLevel());
    // Whole-number halving drops an odd unit: a frontage of 501 loads as radius 250 and is saved
    // as 500.
    values.radius = task.GetFrontage() / 2;
    values.rebuildBridge = task.GetRebuildBridge();
    return values;
}

TaskDataValues::CheckResult TaskDataValues::Check(FPDateTime scenarioStart)
{
    FPDateTime startTime;
    FPDateTime endTime;
    FPDateTime activationTime;
    if (!GameTimeText::Parse(start, scenarioStart, startTime))
        return {false, kStartInvalid};
    if (!GameTimeText::Parse(end, scenarioStart, endTime))
        return {false, kEndInvalid};
    // The start has parsed by now, so the copied text will parse as well.
    if (activation.empty())
        activation = start;
    if (!GameTimeText::Parse(activation, scenarioStart, activationTime))
        return {false, kActivationInvalid};
    if (startTime > endTime)
        return {false, kStartAfterEnd};
    // Both ends count as inside. With start 07:00 and end 09:00, an activation of 10:00 becomes
    // 07:00 and the save still goes on, because ok is true.
    if (activationTime < startTime || activationTime > endTime) {
        activation = start;
        return {true, kActivationOutOfBounds};
    }
    return {true, {}};
}

void TaskDataValues::Apply(ScenTask& task, FPDateTime scenarioStart) const
{
    task.SetType(taskType);
    if (ScenVictoryCondition* condition = task.GetVictoryCondition())
        condition->SetDescription(title);
    // A text that does not parse leaves the task's own time as it was.
    FPDateTime time;
    if (GameTimeText::Parse(start, scenarioStart, time))
        task.SetStart(time);
    if (GameTimeText::Parse(end, scenarioStart, time))
        task.SetEnd(time);
    if (GameTimeText::Parse(activation, scenarioStart, time))
        task.SetActivationTime(time);
    task.SetPriority(priority);
    task.SetAggro(GetTaskAggroScale().GetBandMidpoint(aggressionBand));
    task.SetLosses(GetTaskLossesScale().GetBandMidpoint(lossesBand));
    task.SetAmmoLevel(GetTaskAmmoScale().GetBandMidpoint(ammunitionBand));
    task.SetBasicsLevel(GetTaskBasicsScale().GetBandMidpoint(basicsBand));
    task.SetFuelLevel(GetTaskFuelScale().GetBandMidpoint(fuelBand));
    // Doubling a typed-in radius must not overflow.
    const std::int32_t saved = std::min(RaiseRadius(radius), INT32_MAX / 2);
    // A radius of 50 is raised to 200 and gives 400; one of 2000000000 is cut to 1073741823 and
    // gives 2147483646, which still fits.
    task.SetFrontage(saved * 2);
    task.SetDepth(saved * 2);
    task.SetRebuildBridge(rebuildBridge);
}

std::int32_t TaskDataValues::RaiseRadius(std::int32_t radius)
{
    return std::max(radius, kMinimumRadius);
}

bool TaskDataValues::TypeHasBridgeFlag(std::int32_t taskType)
{
    return taskType == TaskType::kSecureCrossing;
}

// The flag does not come back by itself: changing away from Secure Crossing and back again leaves
// it off.
void TaskDataValues::OnTypeChanged(std::int32_t newType)
{
    taskType = newType;
    if (!TypeHasBridgeFlag(newType))
        rebuildBridge = false;
}
