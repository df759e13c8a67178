#pragma once

#include "scenario/ScenSideStatistics.h"

#include <string>
#include <vector>

// The after-action texts of a finished game: the result and the side's texts
// from the local side, the summary of the settings and of each side, and
// each side's statistics (one record per side, in scenario order).
struct GameSummary
{
    std::string resultText;
    std::string sideText;
    std::string summaryText;
    std::vector<ScenSideStatistics> sideStatistics;
};
