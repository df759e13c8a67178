#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// One formation a task could take, scored against the doctrine's targets:
// made and dropped within one formation choice.
struct FormationCandidate
{
    // Unspecified until the candidate is set.
    std::int32_t formationType = 11;
    // The relative miss of each of the five formation properties from its
    // target; 0 is a perfect fit.
    CPodFloat score1;
    CPodFloat score2;
    CPodFloat score3;
    CPodFloat score4;
    CPodFloat score5;
    // The mean of the scores: lower is better.
    CPodFloat total;
    // The formation's frontage-to-depth shape does not fit the task.
    bool unsuitable = false;
};

// Suitable before unsuitable; of two suitable ones the lower total; the
// lower formation type otherwise (equal totals, or both unsuitable). A
// strict order, so sorting by it gives one result on every machine.
bool FormationCandidateLess(const FormationCandidate& a, const FormationCandidate& b);
