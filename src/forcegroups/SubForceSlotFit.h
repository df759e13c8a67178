#pragma once

#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <utility>

class ScenFormationSlot;

// How well one sub-force fits one formation slot: the distance between them,
// the mismatch of each strength category and the resulting cost (lower is
// better).
struct SubForceSlotFit
{
    SubForceSlotFit()
    {
        for (std::size_t i = 0; i < categoryFits.size(); ++i)
            categoryFits[i] = {static_cast<std::int32_t>(i), CPodFloat()};
    }

    const ScenFormationSlot* slot = nullptr;
    std::int32_t distance = 0;
    CPodFloat distanceRatio;
    std::array<std::pair<std::int32_t, CPodFloat>, 7> categoryFits;
    CPodFloat score;
};
