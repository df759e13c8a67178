// Choosing a safe position: which of the side's proposed positions a unit
// moves to, so that its route there meets no known enemy and no threat.
#include "intel/ScenSideIntel.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "scenario/PositionCandidate.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"

#include <algorithm>

namespace
{
// The commander's judgement moves every chance between these.
constexpr CPodFloat kSafeLowJudgement = CPodFloat(0.85);
// Applied to the best candidate's 0.8 this gives 0.92, and the low end gives 0.68, so even the
// best position can be passed over.
constexpr CPodFloat kSafeHighJudgement = CPodFloat(1.15);
// A unit without a commander judges as an average one would.
constexpr CPodFloat kSafeAverageJudgement = CPodFloat(0.5);
// The chance of the best candidate before judgement.
constexpr CPodFloat kSafeBestChance = CPodFloat(0.8);
// How heavily threats weigh in the planned route. The lead is tested for being a base first, so a
// base that can also bombard takes this weight.
constexpr CPodFloat kSafeBaseThreatWeight = CPodFloat(3);
constexpr CPodFloat kSafeBombardThreatWeight = CPodFloat(2);
constexpr CPodFloat kSafeThreatWeight = CPodFloat(1);
// A route's first points lie at the unit: a known enemy there is the one it leaves.
constexpr int kSafeFirstCheckedPoint = 2;
// Control-grid states of ground the enemy holds or held.
constexpr std::int32_t kSafeEnemyHeld = 2;
constexpr std::int32_t kSafeEnemyHeldBefore = 3;
} // namespace

// Gathers the side's candidates and leaves the choice to ChooseAmongCandidates. The result stays
// FPNullPoint when the group has no head, the head has no side or no candidate is taken; route is
// written only when one is.
void ScenSideIntel::ChooseSafePosition(FPPoint<std::int32_t>& result, ScenForceGroup& group, std::int32_t minDistance,
                                       std::int32_t radius, const FPPoint<std::int32_t>& reference,
                                       const FPPoint<std::int32_t>& target, bool skipStart, bool avoid,
                                       bool skipEnemyHeld, bool noRouteCheck, const PointList* keepClear,
                                       bool overrideMovement, std::int32_t movementType, bool checkBase,
                                       FPRouteOutput* route) const
{
    result = FPNullPoint;
    const ScenRealForce* lead = group.GetHead();
    const ScenSide* side = lead != nullptr ? lead->GetSide() : nullptr;
    if (side == nullptr)
        return;
    // FPNullPoint as the reference means the lead's own location. This start only steers the
    // search for candidates: the routes are still planned from where the lead is.
    const FPPoint<std::int32_t> start = reference == FPNullPoint ? lead->GetLocation() : reference;
    std::vector<PositionCandidate> candidates;
    side->FindPositionCandidates(candidates, group, start, target, minDistance, radius, skipStart, avoid,
                                 skipEnemyHeld, noRouteCheck, overrideMovement, movementType, keepClear);
    ChooseAmongCandidates(result, group, candidates, checkBase, route);
}

// Walks the candidates from the best down and gives each one that passes the checks a single
// random draw; the first to win it is the result. The caller's list is left sorted.
void ScenSideIntel::ChooseAmongCandidates(FPPoint<std::int32_t>& result, ScenForceGroup& group,
                                          std::vector<PositionCandidate>& candidates, bool checkBase,
                                          FPRouteOutput* route) const
{
    result = FPNullPoint;
    const ScenRealForce* lead = group.GetHead();
    if (lead == nullptr || candidates.empty())
        return;
    const ScenSide* side = lead->GetSide();
    const FPPoint<std::int32_t> location = lead->GetLocation();
    // Everything below relies on this order: the front is taken as the best score, and the walk
    // ends at the first blocked candidate. Being stable, the sort keeps equal candidates in the
    // order they were proposed.
    std::stable_sort(candidates.begin(), candidates.end());
    // Chances are shares of the best value: with nothing worth having (or
    // only blocked positions) there is nothing to choose.
    const CPodFloat best = candidates.front().score;
    // This also keeps the division by best below away from zero.
    if (candidates.front().blocked || best <= CPodFloat())
        return;
    const ScenCommander* commander = lead->GetCommander();
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : kSafeAverageJudgement;
    const CPodFloat leaning = CPodFloatLerp(judgement, kSafeLowJudgement, kSafeHighJudgement, 0);
    // Scales scores so that the best one gets 0.8: with a best of 40, a candidate of 20 has a
    // chance of 0.4 before the leaning.
    const CPodFloat scale = kSafeBestChance / best;
    const CPodFloat threatWeight = lead->IsBase()       ? kSafeBaseThreatWeight
                                   : lead->CanBombard() ? kSafeBombardThreatWeight
                                                        : kSafeThreatWeight;
    const bool baseChecked = checkBase && lead->IsBase();

    // Counts routes tried, not routes found, so failed plans use up the limit too.
    int routesPlanned = 0;
    FPRouteOutput planned;
    for (const PositionCandidate& candidate : candidates) {
        // Leaves result at FPNullPoint: the group gets no position rather than one whose route was
        // not checked.
        if (routesPlanned >= kMaxSafePositionRoutes || candidate.blocked)
            return;
        // Staying in place needs no route, so such a candidate skips every check below and goes
        // straight to its draw.
        const bool moves = !(candidate.location == location);
        if (moves) {
            ++routesPlanned;
            // The object is shared by all candidates, so it is emptied lest points of a rejected
            // route remain in it.
            planned = FPRouteOutput();
            RouteAlongWaypointsRequest request;
            request.forceGroup = &group;
            request.output = &planned;
            request.start = location;
            request.waypoints = {candidate.location};
            request.threatWeight = threatWeight;
            if (!PlanRouteAlongWaypoints(request))
                continue;
            // A rejected candidate is skipped before the draw, so it uses up no random number.
            if (planned.FindFirstPointAtKnownEnemy(*this, kSafeFirstCheckedPoint, FPNullPoint, 0) >= 0)
                continue;
            const FPPoint<std::int32_t> threat = planned.GetFirstThreatPoint();
            const bool threatened = !(threat == FPNullPoint);
            // A base accepts no threat at all and no route point on ground the enemy holds or
            // held. Other units accept a route whose first threat point is the cell they already
            // stand on.
            if (baseChecked) {
                const auto enemyHeld = [side](const FPRouteOutput::Point& point) {
                    const std::int32_t state = side != nullptr ? side->GetControlValueAt(point) : 0;
                    return state == kSafeEnemyHeld || state == kSafeEnemyHeldBefore;
                };
                const auto& points = planned.GetPoints();
                if (threatened || std::any_of(points.begin(), points.end(), enemyHeld))
                    continue;
            } else if (threatened && !(threat == location)) {
                continue;
            }
        }
        const CPodFloat chance = candidate.score * scale * leaning;
        if (Random() <= chance) {
            result = candidate.location;
            // No route was planned for staying in place, so the candidate's own is handed out
            // then.
            if (route != nullptr)
                *route = moves ? planned : candidate.route;
            return;
        }
    }
}
