#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the end-of-game display shows of a side. The loss counts are those the
// side inflicted on its enemy, as the side's counters hold them.
struct ScenSideStatistics
{
    std::string sideName;
    std::string resultText;
    std::int32_t victoryPercent = 0;
    std::int32_t personnelLosses = 0;
    std::array<std::int32_t, 7> personnelLossesByCause{};
    std::int32_t vehicleLosses = 0;
    std::array<std::int32_t, 8> vehicleLossesByCause{};
    std::int32_t gunLosses = 0;
    std::int32_t enemyUnitsKilled = 0;
    std::int32_t enemyUnitsSurrendered = 0;
    std::int32_t enemyUnitsDisbanded = 0;
};
