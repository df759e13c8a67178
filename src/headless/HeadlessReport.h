#pragma once

#include "headless/HeadlessGame.h"

#include <string>

// The headless game's texts: the live progress line and the closing summary.
class HeadlessReport
{
public:
    // "Playing  17 Sep 1944 07:30   90/240 min   412.3 min/s"
    static std::string FormatProgress(const HeadlessGame::Progress& progress);
    static std::string FormatSummary(const HeadlessGame::Summary& summary, double wallSeconds);
    // The checksum as eight hexadecimal digits.
    static std::string FormatChecksum(std::int32_t checksum);
};
