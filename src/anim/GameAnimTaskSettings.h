#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

class GameTask;
class ScenTask;

// The settings of a task or order as its data dialogs show and edit them:
// times, formation, frontage and depth, facing, the levels and choices the
// staff plans with, and the ten option flags, held as values. The task edit
// pane edits an order's copy and writes it back whole (ApplyToGameTask); the
// task view pane only reads a scenario task's. The copies read the model:
// the caller holds the simulation's state lock, or no game is running.
struct GameAnimTaskSettings
{
    static constexpr std::int32_t kOptionFlagCount = 10;

    std::int32_t taskType = 0;
    FPDateTime start;
    FPDateTime startAt;
    FPDateTime end;
    FPDateTime hHour;
    bool hHourFlag = false;
    std::int32_t formationType = 11;
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    bool facingAuto = true;
    CPodFloat facing;
    CPodFloat aggression = CPodFloat(0.5);
    CPodFloat losses = CPodFloat(0.5);
    CPodFloat ammunition = CPodFloat(1);
    CPodFloat basics = CPodFloat(1);
    CPodFloat fuel = CPodFloat(1);
    std::int32_t moveRate = 1;
    std::int32_t routeType = 5;
    std::int32_t rateOfFire = 1;
    std::int32_t restSetting = 2;
    // Flags 1 to 10 at indices 0 to 9.
    std::array<bool, kOptionFlagCount> optionFlags{};

    void CopyFrom(const GameTask& order);
    void CopyFrom(const ScenTask& task);
    // Every setting into the order; each of its setters marks only a value
    // that changed. The task type is the order's own and is not written.
    void ApplyToGameTask(GameTask& order) const;
};
