/*
 * Carries the settings of a task or order between the model and a plain value struct. The two
 * CopyFrom overloads fill the same fields from differently named getters, so code that reads the
 * struct need not know which kind of task it came from. ApplyToGameTask goes the other way, into a
 * GameTask only. A field added to the struct has to be added by hand to each copy that should
 * carry it.
 */
#include "anim/GameAnimTaskSettings.h"

#include "app/GameTask.h"
#include "tasks/ScenTask.h"

void GameAnimTaskSettings::CopyFrom(const GameTask& order)
{
    taskType = order.GetType();
    start = order.GetStartTime();
    startAt = order.GetStartAtTime();
    end = order.GetEndTime();
    hHour = order.GetHHour();
    hHourFlag = order.GetHHourFlag();
    formationType = order.GetFormationType();
    frontage = order.GetFrontage();
    depth = order.GetDepth();
    facingAuto = order.GetFacingAuto();
    facing = order.GetFacing();
    aggression = order.GetAggression();
    losses = order.GetLosses();
    ammunition = order.GetAmmunition();
    basics = order.GetBasics();
    fuel = order.GetFuel();
    moveRate = order.GetMoveRate();
    routeType = order.GetRouteType();
    rateOfFire = order.GetRateOfFire();
    restSetting = order.GetRestSetting();
    // Flags are numbered from 1 in the order and from 0 in the array: flag 1 goes to index 0, flag
    // 10 to index 9.
    for (std::int32_t k = 1; k <= kOptionFlagCount; ++k)
        optionFlags[static_cast<std::size_t>(k - 1)] = order.GetOptionFlag(k);
}

void GameAnimTaskSettings::CopyFrom(const ScenTask& task)
{
    taskType = task.GetType();
    start = task.GetStartTime();
    startAt = task.GetStartAtTime();
    end = task.GetEndTime();
    hHour = task.GetHHour();
    hHourFlag = task.GetOrderTimingFlag();
    formationType = task.GetFormationType();
    frontage = task.GetFrontage();
    depth = task.GetDepth();
    facingAuto = task.GetFacingAuto();
    facing = task.GetFacing();
    aggression = task.GetAggro();
    losses = task.GetLosses();
    ammunition = task.GetAmmoLevel();
    basics = task.GetBasicsLevel();
    fuel = task.GetFuelLevel();
    moveRate = task.GetMoveRate();
    routeType = task.GetRouteType();
    rateOfFire = task.GetROF();
    restSetting = task.GetRestLevel();
    // Position decides the flag number here, so the sequence must keep to that of GetOptionFlag(1)
    // to GetOptionFlag(10). Swapping two getters still compiles but exchanges two options, and
    // leaving one out at the end sets the last flag to false.
    optionFlags = {task.GetDirectArtySupportFlag(), task.GetSeizeBridgesFlag(), task.GetRetakePositionFlag(),
                   task.GetBypassFlag(),           task.GetOffsetFlag(),        task.GetAttackFlag(),
                   task.GetStragglersFlag(),       task.GetAmbushFlag(),        task.GetDefendInPlaceFlag(),
                   task.GetAvoidFriendliesFlag()};
}

// The start field is filled by CopyFrom but, like the task type, is not written back; of the two
// start values only startAt reaches the order.
void GameAnimTaskSettings::ApplyToGameTask(GameTask& order) const
{
    order.SetFormationType(formationType, true);
    order.SetFrontage(frontage, true);
    order.SetDepth(depth, true);
    order.SetFacingAuto(facingAuto, true);
    order.SetFacing(facing, true);
    order.SetAggression(aggression, true);
    order.SetLosses(losses, true);
    order.SetAmmunition(ammunition, true);
    order.SetBasics(basics, true);
    order.SetFuel(fuel, true);
    order.SetMoveRate(moveRate, true);
    order.SetRouteType(routeType, true);
    order.SetRateOfFire(rateOfFire, true);
    order.SetRestSetting(restSetting, true);
    for (std::int32_t k = 1; k <= kOptionFlagCount; ++k)
        order.SetOptionFlag(k, optionFlags[static_cast<std::size_t>(k - 1)], true);
    // The end first, so a later start-at or H-hour is not cut to the old end.
    order.SetEndTime(end, true);
    order.SetStartAtTime(startAt, true);
    order.SetHHour(hHour, true);
    order.SetHHourFlag(hHourFlag);
}
