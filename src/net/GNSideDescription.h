#pragma once

#include "net/GNCommandDescription.h"
#include "pod/CPodVector.h"

#include <string>

// One side of the scenario as the set-up shows it. Stored: name, the names of
// the reinforcement schedules it offers (int32 count, strings), its commands in
// pre-order of the command tree (int32 count, descriptions).
class GNSideDescription final : public CPodStorable
{
public:
    // Name length and the two counts.
    static constexpr int kMinStoredSize = 12;

    void Serialize(CPodArchive& archive) override;

    std::string name;
    CPodVector<std::string> reinforcementScheduleNames;
    CPodVector<GNCommandDescription> commands;
};
