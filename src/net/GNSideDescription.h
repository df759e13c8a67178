#pragma once

#include "net/GNCommandDescription.h"
#include "pod/CPodVector.h"

#include <string>

// One side of the scenario as the set-up shows it. Stored: name, the names of
// the reinforcement schedules it offers (int32 count, strings), its commands in
// pre-order of the command tree (int32 count, descriptions).
class ScenSide;

class GNSideDescription final : public CPodStorable
{
public:
    // Name length and the two counts.
    static constexpr int kMinStoredSize = 12;

    void Serialize(CPodArchive& archive) override;

    // The display name of a reinforcement schedule kind for the side.
    static std::string ReinforcementScheduleName(const ScenSide& side, std::int32_t kind);
    // Describes the side: its name, the schedules it offers and its commands
    // in pre-order of the command tree (only those a person plays when
    // humanCommandsOnly is set; the depth still counts every level).
    void ReadFromSide(const ScenSide& side, bool humanCommandsOnly);

    std::string name;
    CPodVector<std::string> reinforcementScheduleNames;
    CPodVector<GNCommandDescription> commands;
};
