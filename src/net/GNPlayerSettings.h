#pragma once

#include "net/GNPlayerPreferences.h"

#include <cstdint>
#include <string>

// One player of the set-up. Stored: name, commandID (int32), skillLevel (one
// byte), staffSupport (one byte); the preferences write nothing.
class CPodDatabase;
class ScenHumanPlayer;

class GNPlayerSettings final : public CPodStorable
{
public:
    static constexpr int kMinStoredSize = 10;
    static constexpr std::int32_t kNoCommand = -1;

    void Serialize(CPodArchive& archive) override;

    // Gives the player of the chosen command these settings, making the
    // command a human player first when it has none: null, and nothing
    // changed, when the database holds no such command.
    ScenHumanPlayer* ApplyToScenario(CPodDatabase& database) const;

    std::string name = "Human";
    // Object ID of the command the player takes; -1 none.
    std::int32_t commandID = kNoCommand;
    // 0 "Vantor", 1 "Experienced", 2 "Average", 3 "Inexperienced", 4 "Novice".
    std::int32_t skillLevel = 2;
    // 0 "No Staff Support", 1 "Total Staff Support".
    std::int32_t staffSupport = 0;
    GNPlayerPreferences preferences;
};
