#pragma once

#include "net/GNPlayerSettings.h"
#include "net/GNScenarioOptions.h"
#include "pod/CPodVector.h"

#include <cstdint>

// How one game was set up: written at the head of every recording and sent in
// the set-up messages, so its stored form is a file format and a wire format.
// Stored: networkGame (byte), savedGame (byte), options, randomSeed (int32),
// players (int32 count, settings).
class GNGameSettings final : public CPodStorable
{
public:
    void Serialize(CPodArchive& archive) override;

    // 1 for a two-player game over the network.
    std::int32_t networkGame = 0;
    // 1 when the game continues a saved game; recomputed when applied.
    std::int32_t savedGame = 0;
    GNScenarioOptions options;
    std::int32_t randomSeed = 0;
    // The human players, in the order the set-up lists them.
    CPodVector<GNPlayerSettings> players;
};
