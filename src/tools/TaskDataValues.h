#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <string>

class ScenTask;

// The copy of an objective's values that the task data window edits: the
// task itself is written only by Apply, after Check has passed. Times are
// held as the game-time texts the player types.
class TaskDataValues
{
public:
    // A radius below this is raised to it; frontage and depth are twice it.
    static constexpr std::int32_t kMinimumRadius = 200;

    static constexpr const char* kStartInvalid = "Start time is invalid.";
    static constexpr const char* kEndInvalid = "End time is invalid.";
    static constexpr const char* kActivationInvalid = "Activation time is invalid.";
    static constexpr const char* kStartAfterEnd = "Cannot save task.  Start time is after the end time.";
    static constexpr const char* kActivationOutOfBounds =
        "Activation time out of bounds ... now set to the start time.";

    // What Check found: ok says whether saving may go on; message, when not
    // empty, is for the player either way.
    struct CheckResult
    {
        bool ok = false;
        std::string message;
    };

    std::int32_t taskType = 0;
    std::string title;
    std::string start;
    std::string activation;
    std::string end;
    std::string duration;
    CPodFloat priority = CPodFloat(1.0);
    std::int32_t radius = 0;
    std::int32_t aggressionBand = 0;
    std::int32_t lossesBand = 0;
    std::int32_t ammunitionBand = 0;
    std::int32_t basicsBand = 0;
    std::int32_t fuelBand = 0;
    bool rebuildBridge = false;

    // The task's values, its times as texts from the scenario's start.
    static TaskDataValues Load(const ScenTask& task, FPDateTime scenarioStart);
    // The validation of a save: the three times must read, start must not
    // be after end; an empty activation becomes the start quietly, one
    // outside start..end becomes the start with a message.
    CheckResult Check(FPDateTime scenarioStart);
    // Writes every value back: the times that read, the band midpoints of
    // the five levels, frontage and depth from the radius (at least the
    // minimum) and the bridge flag.
    void Apply(ScenTask& task, FPDateTime scenarioStart) const;

    // The radius as leaving its field leaves it.
    static std::int32_t RaiseRadius(std::int32_t radius);
    // The bridge flag is a Secure Crossing's alone.
    static bool TypeHasBridgeFlag(std::int32_t taskType);
    // The type changed: any other type than Secure Crossing drops the flag.
    void OnTypeChanged(std::int32_t newType);
};
