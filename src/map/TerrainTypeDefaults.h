#pragma once

#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

// The built-in terrain attributes of every layer code: what a new region
// layer of that code starts with. Columns in the order of the terrain CSV.
class TerrainTypeDefaults
{
public:
    static constexpr int kVisEffectCount = 9;

    struct Row
    {
        std::int32_t height = 0;
        CPodFloat hitEffDirectFire;
        CPodFloat hitEffAreaFire;
        CPodFloat moveEffectMotorised;
        CPodFloat moveEffectNonMotorised;
        // Pers, Veh, Guns deployed; then moving; then firing.
        std::array<CPodFloat, kVisEffectCount> visEffects{};
    };

    // The visibility slot (3 x target + activity) of each of a row's nine
    // visibility columns.
    static constexpr std::array<int, kVisEffectCount> kVisSlotOfColumn = {0, 3, 6, 1, 4, 7, 2, 5, 8};

    // The row of the code; every column 0 for codes without defaults and for
    // codes outside 0..60.
    static const Row& Get(std::int32_t code);
};
