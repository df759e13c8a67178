/*
 * Sums, ranks and searches the enemy threats that one blocking group faces. The sums and the
 * chosen route are worked out afresh from the threat list at each call, so nothing goes stale when
 * a threat is removed. FindShortest serves both route getters, which differ in what they do when
 * it finds none.
 */
#include "plandoctrine/SecureBlockGroup.h"

#include "forcegroups/ScenStrengthCounts.h"
#include "intel/FPRouteOutput.h"
#include "plandoctrine/SecureThreat.h"
#include "tasks/ScenTask.h"

#include <algorithm>

std::int32_t SecureBlockGroup::GetThreatSum() const
{
    // Added in 64 bits and capped at the top: two threats of 1500000000 give 2147483647, not a
    // negative number that would sort the group last.
    std::int64_t sum = 0;
    for (const SecureThreat* threat : threats)
        sum += threat->threat;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

CPodFloat SecureBlockGroup::GetWeightSum() const
{
    CPodFloat sum;
    for (const SecureThreat* threat : threats)
        sum += threat->weight;
    return sum;
}

CPodFloat SecureBlockGroup::GetShareSum() const
{
    CPodFloat sum;
    for (const SecureThreat* threat : threats)
        sum += threat->share;
    return sum;
}

void SecureBlockGroup::GetEnemyCounts(ScenStrengthCounts& counts) const
{
    counts.Clear();
    for (const SecureThreat* threat : threats)
        counts.Add(threat->counts);
}

bool SecureBlockGroup::ComesBefore(const SecureBlockGroup& a, const SecureBlockGroup& b)
{
    if (a.placed != b.placed)
        return !a.placed;
    const std::int32_t sumA = a.GetThreatSum();
    const std::int32_t sumB = b.GetThreatSum();
    if (sumA != sumB)
        return sumA > sumB;
    // Both task pointers are followed here, so groups must be sorted while their tasks still
    // exist.
    if (a.task != nullptr && b.task != nullptr)
        return a.task->GetObjectID() < b.task->GetObjectID();
    if (a.threats.empty() || b.threats.empty())
        return !a.threats.empty() && b.threats.empty();
    const GridLoc& cellA = a.threats.front()->cell;
    const GridLoc& cellB = b.threats.front()->cell;
    if (cellA.column != cellB.column)
        return cellA.column < cellB.column;
    return cellA.row < cellB.row;
}

std::int32_t SecureBlockGroup::FindShortest() const
{
    // Starting at the limit with a strict comparison rules out routes of 99999 or more and keeps
    // the earlier of two equal ones.
    std::int32_t best = kNoRouteLength;
    std::int32_t index = -1;
    for (std::size_t i = 0; i < threats.size(); ++i) {
        const std::int32_t length = threats[i]->route.GetStepLength();
        if (length < best) {
            best = length;
            index = static_cast<std::int32_t>(i);
        }
    }
    return index;
}

SecureThreat* SecureBlockGroup::GetLeadThreat(FPRouteOutput& route) const
{
    if (threats.empty())
        return nullptr;
    const std::int32_t index = FindShortest();
    SecureThreat* lead = threats[static_cast<std::size_t>(index >= 0 ? index : 0)];
    route = lead->route;
    return lead;
}

void SecureBlockGroup::GetDivergentThreats(std::vector<SecureThreat*>& out, std::int32_t distance,
                                           const FPPoint<std::int32_t>& point, const SecureThreat* lead) const
{
    for (SecureThreat* threat : threats)
        if (threat != lead && !threat->route.PassesWithin(point, distance))
            out.push_back(threat);
}

void SecureBlockGroup::RemoveThreat(const SecureThreat* threat)
{
    // Erasing keeps the order of the rest, which matters because the first threat breaks ties in
    // ComesBefore.
    const auto found = std::find(threats.begin(), threats.end(), threat);
    if (found != threats.end())
        threats.erase(found);
}

void SecureBlockGroup::GetShortestRoute(FPRouteOutput& route) const
{
    // Unlike GetLeadThreat, there is no fallback to the first threat: the caller's route stays as
    // it was.
    const std::int32_t index = FindShortest();
    if (index >= 0)
        route = threats[static_cast<std::size_t>(index)]->route;
}
