/*
 * Compares rejection first, then score for two viable options only, and leaves every remaining tie
 * to the index.
 */
#include "plandoctrine/AttackOptionLess.h"

#include "plandoctrine/AttackOption.h"

bool AttackOptionLess::operator()(const AttackOption& a, const AttackOption& b) const
{
    if (a.IsRejected() != b.IsRejected())
        return !a.IsRejected();
    if (!a.IsRejected() && a.GetScore() != b.GetScore())
        return a.GetScore() > b.GetScore();
    return a.GetIndex() < b.GetIndex();
}
