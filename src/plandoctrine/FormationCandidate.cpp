/*
 * Ranks candidates by suitability, then total among suitable ones, with the formation type
 * settling what remains.
 */
#include "plandoctrine/FormationCandidate.h"

bool FormationCandidateLess(const FormationCandidate& a, const FormationCandidate& b)
{
    if (a.unsuitable != b.unsuitable)
        return !a.unsuitable;
    if (!a.unsuitable && a.total != b.total)
        return a.total < b.total;
    return a.formationType < b.formationType;
}
