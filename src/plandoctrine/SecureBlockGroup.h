#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class FPRouteOutput;
class ScenTask;
struct ScenStrengthCounts;
struct SecureThreat;

// A blocking group of a secured objective: the threats it stands across,
// where it stands and the Delay task made for it. The threats belong to the
// planner's threat list, not to the group.
class SecureBlockGroup
{
public:
    // A route this long or longer counts as no route when a lead is chosen.
    static constexpr std::int32_t kNoRouteLength = 99999;

    std::vector<SecureThreat*> threats;
    FPPoint<std::int32_t> location = FPNullPoint;
    // The location is final.
    bool placed = false;
    // Compared, never followed once the planner deleted the tasks left
    // without a force.
    ScenTask* task = nullptr;

    // Sums over the threats.
    std::int32_t GetThreatSum() const;
    CPodFloat GetWeightSum() const;
    CPodFloat GetShareSum() const;
    // Counter by counter into the counts, which are zeroed first.
    void GetEnemyCounts(ScenStrengthCounts& counts) const;

    // Unplaced groups first; then the larger threat sum; then, when both
    // have a task, the older task; else the first threat's cell, column
    // then row. Groups equal on all of these order neither first.
    static bool ComesBefore(const SecureBlockGroup& a, const SecureBlockGroup& b);

    // The threat with the shortest route (the first of equals), its route
    // copied out. A group whose every route is 99999 m or longer leads with
    // its first threat, so that it is still walked; null without threats.
    SecureThreat* GetLeadThreat(FPRouteOutput& route) const;
    // Appends each threat other than the lead whose route has no point
    // within the distance of the point.
    void GetDivergentThreats(std::vector<SecureThreat*>& out, std::int32_t distance,
                             const FPPoint<std::int32_t>& point, const SecureThreat* lead) const;
    // Removes the first entry of the threat.
    void RemoveThreat(const SecureThreat* threat);
    // Copies the shortest route of the threats; nothing when none is
    // shorter than 99999 m.
    void GetShortestRoute(FPRouteOutput& route) const;

private:
    // The index of the shortest route under 99999 m, -1 when none.
    std::int32_t FindShortest() const;
};
