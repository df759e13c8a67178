#pragma once

#include "foundation/FPColor.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <string>

// One command (headquarters) that a player may take, as the set-up shows it.
// Stored: name, commandID (int32), color1, color2, available (byte), depth (int32).
class ScenCommand;

class GNCommandDescription final : public CPodStorable
{
public:
    // Name length, ID, two colours, the flag and the depth.
    static constexpr int kMinStoredSize = 4 + 4 + 6 + 6 + 1 + 4;

    void Serialize(CPodArchive& archive) override;
    // Describes the command at that depth of its side's tree.
    void ReadFromCommand(const ScenCommand& command, std::int32_t depth);

    std::string name;
    // Object ID of the command in the scenario database.
    std::int32_t commandID = 0;
    FPColor color1;
    FPColor color2;
    std::uint8_t available = 0;
    // 0 for the side's top command, 1 for its subordinates, and so on.
    std::int32_t depth = 0;
};
