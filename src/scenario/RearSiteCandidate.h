#pragma once

#include "scenario/SiteCandidate.h"

#include <cstdint>

// A site behind a route, off its squares, where a force could stand back.
struct RearSiteCandidate : SiteCandidate
{
    // Kept for the caller's own measures.
    CPodFloat callerValueA;
    CPodFloat callerValueB;
    CPodFloat callerValueC;
    std::int32_t callerCount = 0;

    friend bool operator<(const RearSiteCandidate& a, const RearSiteCandidate& b) { return IsCheaperOrFirst(a, b); }
};
