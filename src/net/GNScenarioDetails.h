#pragma once

#include "foundation/FPDuration.h"
#include "net/GNSideDescription.h"
#include "pod/CPodVector.h"

#include <string>

// What a scenario offers the players. Stored: title, description, length
// (int32 minutes), sides (int32 count, descriptions).
class ScenScenario;

class GNScenarioDetails final : public CPodStorable
{
public:
    void Serialize(CPodArchive& archive) override;

    // Describes a loaded scenario. In a saved game (a database that holds
    // human players) only the commands a person plays are listed.
    void ReadFromScenario(const ScenScenario& scenario);
    // The same, told whether only the commands a person plays are listed: a
    // new two-player game offers every command, the computer's included,
    // even of a scenario that names its human commands.
    void ReadFromScenario(const ScenScenario& scenario, bool humanCommandsOnly);

    std::string title;
    std::string description;
    // End time plus one minute, minus the start time.
    FPDuration length;
    CPodVector<GNSideDescription> sides;
};
