// Falling back: a force whose nerve breaks retreats or routs toward a safe
// place, or, when it cannot or will not give ground, recovers where it stands.

#include "tasks/TaskDoctrine.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabForce.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "intel/ScenSideIntel.h"
#include "intel/ScenVisibleThreats.h"
#include "intel/UnitActionHistory.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// The two modes are themselves rout status values, so Retreat hands its mode straight to
// SetRoutStatus and compares it with the status the force had before.
constexpr std::int32_t kRetreatMode = kScenRoutRetreating;
constexpr std::int32_t kRoutMode = kScenRoutRouting;
constexpr std::int32_t kActionRetreat = 10;
constexpr std::int32_t kActionRout = 11;
// The same 1000 caps the threat distance in WillGiveGround. With neither friend nor threat within
// it, both distances read 1000, their gap is 0 and the friend factor stays neutral.
constexpr std::int32_t kNearestFriendLimit = 1000;
// Category codes of self-propelled artillery, which drives its guns away.
constexpr std::int32_t kSelfPropelledCodes[] = {202, 204, 206, 208, 210, 212, 214};

FPDateTime RetreatNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Falls back to 100 without a terrain table or with a cell size of 0 or less, so callers may
// divide by the result.
std::int32_t RetreatCellSize()
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr && terrain->GetCellSize() > 0 ? terrain->GetCellSize() : 100;
}

// The mean of a straight step and a diagonal one, with 17/12 standing in for the square root of
// two. A cell of 100 gives a diagonal of 141 and a mean of 120, in whole numbers.
std::int32_t RetreatAverageStep()
{
    const std::int32_t cell = RetreatCellSize();
    return (cell + cell * 17 / 12) / 2;
}

// No lasting strain is kept on a force yet: its stress reads 0, so the test
// passes on any draw above 0. It still draws, as the test always does.
bool RetreatPassesStressTest(CPodFloat aggression)
{
    const CPodFloat stress;
    // The bar is stress times a factor that falls from 1.25 at aggression 0 to 0.75 at aggression
    // 1, so a bolder force passes more easily under the same stress.
    return Random() > stress * (CPodFloat(1.25) - CPodFloat(0.5) * aggression);
}

// Reads one layer of the side's intelligence at the force's own cell. Without intelligence or
// cells it answers 0, which WillGiveGround takes as no cover there.
std::uint16_t RetreatLayerAt(const ScenRealForce& force, int layer)
{
    const ScenSideIntel* intel = force.GetSideIntel();
    if (intel == nullptr || intel->GetCellCount() == 0)
        return 0;
    const FPPoint<std::int32_t> location = force.GetLocation();
    const std::int32_t cell = RetreatCellSize();
    // A location beyond the grid reads the nearest edge cell. The test for an empty grid has to
    // come first, since clamping to an upper bound of -1 is undefined.
    const GridLoc at{std::clamp(location.x / cell, 0, intel->GetColumnCount() - 1),
                     std::clamp(location.y / cell, 0, intel->GetRowCount() - 1)};
    return intel->GetLayerValue(layer, at);
}

// The distance to the nearest other unit of the side on the map, the limit
// when none is nearer.
std::int32_t RetreatNearestFriendDistance(ScenRealForce& force, std::int32_t limit)
{
    ScenSide* side = force.GetSide();
    std::int32_t nearest = limit;
    if (side == nullptr)
        return nearest;
    // Starting from the limit means the result never exceeds it, and the force itself is skipped
    // because its distance of 0 would always win.
    for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
        const ScenRealForce* other = entry.Get();
        if (other == nullptr || other == &force || !other->IsOnMap())
            continue;
        nearest = std::min(nearest, force.GetLocation().DistanceTo(other->GetLocation()));
    }
    return nearest;
}

// Casualties over the smaller of the establishment's men and the men the
// unit had; 1 for a unit without men.
CPodFloat RetreatCasualtyRatio(const ScenRealForce& force)
{
    const std::int32_t personnel = force.GetPersonnel();
    if (personnel <= 0)
        return CPodFloat(1);
    // A unit that now has more men than it began with counts no casualties rather than a negative
    // number.
    const std::int32_t casualties = std::max(0, force.GetInitialPersonnel() - personnel);
    const EstabForce* estab = force.GetEstab();
    std::int32_t base = personnel + casualties;
    if (estab != nullptr && estab->GetFullStrength() > 0)
        base = std::min(base, estab->GetFullStrength());
    // With 80 men left of 100 and an establishment of 90, casualties are 20, the base is 90 and
    // the ratio about 0.22. The base is above 0 here because units without men have already
    // returned.
    return CPodFloat(casualties) / CPodFloat(base);
}

// A multiplier on the chance of giving ground, so the lower values further down the table hold a
// force in place. A deployment outside the table is neutral.
CPodFloat RetreatDeploymentFactor(std::int32_t deployment, bool shelled, bool builtUp)
{
    // Rows by deployment: shelled in a built-up area, shelled, otherwise.
    static constexpr CPodFloat kFactors[kScenDeploymentCount][3] = {
        {CPodFloat(0.6), CPodFloat(0.8), CPodFloat(1.0)}, {CPodFloat(0.5), CPodFloat(0.7), CPodFloat(0.9)},
        {CPodFloat(0.4), CPodFloat(0.6), CPodFloat(0.8)}, {CPodFloat(0.3), CPodFloat(0.3), CPodFloat(0.6)},
        {CPodFloat(0.2), CPodFloat(0.2), CPodFloat(0.5)}, {CPodFloat(0.1), CPodFloat(0.1), CPodFloat(0.4)},
    };
    if (deployment < 0 || deployment >= kScenDeploymentCount)
        return CPodFloat(1);
    // Built-up ground matters only under shelling; an unshelled force uses the last column
    // wherever it stands.
    const int column = shelled && builtUp ? 0 : shelled ? 1 : 2;
    return kFactors[deployment][column];
}

// Takes the force's pending rout recoveries off its list and cancels them.
void RetreatCancelRecoveries(ScenRealForce& force)
{
    // The events are gathered first and removed in a second loop, so the force's list is not
    // altered while it is being walked. The pointers gathered here keep each event usable for
    // Cancel after it has left the list. A recovery that is executing at this moment is left
    // alone.
    std::vector<CPtr<ScenEvent>> recoveries;
    for (const CPodIDPtr<ScenEvent>& entry : force.GetEvents()) {
        ScenEvent* event = entry.Get();
        if (event != nullptr && event->IsExecuting() == 0 &&
            event->IsKindOf(ScenRoutRecoveryEvent::GetStaticClassID()))
            recoveries.emplace_back(event);
    }
    for (const CPtr<ScenEvent>& event : recoveries) {
        force.RemoveEvent(event.Get());
        force.MarkModified();
        event->Cancel();
    }
}

// Where along its own route a force that holds one falls back to: back or
// on, whichever way is free of threats; the null point when neither is or
// the point is too near to matter.
FPPoint<std::int32_t> RetreatAlongRoute(ScenTask& task, ScenRealForce& force, std::int32_t distance)
{
    const std::int32_t step = RetreatAverageStep();
    FPRouteOutput route = task.GetRoute().GetRoute();
    const std::int32_t count = route.GetPointCount();
    if (count == 0)
        return FPNullPoint;
    const std::int32_t last = count - 1;
    // A force that stands on no point of its route is placed at the nearest one, and all movement
    // along the route is then counted in points from there.
    std::int32_t index = route.FindPointIndex(force.GetLocation());
    if (index < 0)
        index = route.FindNearestPoint(force.GetLocation());
    index = std::clamp(index, 0, last);
    // Converts the distance into route points, rounded to the nearest. With a step of 120, the
    // default retreat of 420 gives (60 + 420) / 120 = 4 points.
    const std::int32_t points = (step / 2 + distance) / step;
    // A group holding just this force, so the route is weighed for it alone and not for its
    // mission's whole group.
    ScenForceGroup alone;
    alone.SetRootForce(&force);
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.threatDivisor = CPodFloat(1);
    settings.avoidanceFactor = CPodFloat(1);
    PrepareRouteSearch(request, &alone, route.GetPoints()[0], route.GetPoints()[last], settings);
    // The route is evaluated against the request before it is asked about threats on either side
    // of the force.
    route.Evaluate(request, nullptr);
    // An end of the route counts as blocked, since there is nowhere to go beyond it. A route of a
    // single point is therefore blocked both ways and yields the null point.
    const bool blockedAhead = index == last || route.HasSignificantThreatAfter(request, index);
    const bool blockedBehind = index == 0 || route.HasSignificantThreatBefore(request, index);
    std::int32_t chosen = -1;
    if (blockedAhead && blockedBehind) {
        return FPNullPoint;
    } else if (blockedAhead) {
        chosen = std::max(0, index - points);
    } else if (blockedBehind) {
        chosen = std::min(last, index + points);
    } else {
        // With both ways free, a withdrawing force goes on along its route. Another goes on only
        // if it has an exit point whose surroundings the enemy does not control now; otherwise it
        // turns back.
        bool forward = force.IsUnderMissionOfType(TaskType::kWithdraw, nullptr, nullptr);
        FPPoint<std::int32_t> exitPoint = FPNullPoint;
        std::int32_t exitRadius = 0;
        const ScenSide* side = force.GetSide();
        if (!forward && side != nullptr && force.FindExitPoint(exitPoint, exitRadius, task.GetMissionPlan(), nullptr))
            forward = side->GetDominantControlAround(exitPoint, force.GetFrontage()) != ScenSide::kControlEnemyNow;
        chosen = forward ? std::min(last, index + points) : std::max(0, index - points);
    }
    const FPPoint<std::int32_t> point = route.GetPoints()[chosen];
    return point.DistanceTo(force.GetLocation()) < step ? FPNullPoint : point;
}
} // namespace

// Only a rout is weighted, by a value between 4 and 7 that depends on morale. Retreat uses the
// same weight for the distance, the recovery time and the chance of abandoning guns.
CPodFloat TaskDoctrine::GetRoutWeight(std::int32_t mode, CPodFloat morale)
{
    if (mode != kRoutMode)
        return CPodFloat(1);
    return CPodFloatLerp(morale * CPodFloat(1.5), CPodFloat(4), CPodFloat(7), 1);
}

// With cells of 100 a retreat covers 300 + 120 = 420. A rout of weight 4 covers 1200 + 120 = 1320.
std::int32_t TaskDoctrine::GetDefaultRetreatDistance(std::int32_t mode, CPodFloat routWeight)
{
    const std::int32_t threeCells = 3 * RetreatCellSize();
    const std::int32_t distance = mode == kRoutMode ? (routWeight * threeCells).ToInt() : threeCells;
    return distance + RetreatAverageStep();
}

// Sets the new status, decides whether the force gives ground and looks for a safe position. The
// destination starts as the force's own location, and whatever leaves it there leads to recovery
// in place; any other destination starts a move. A distance of 0 asks for the default, and
// forceMove skips the WillGiveGround draw but not the conditions that pin a force.
void TaskDoctrine::Retreat(ScenTask& task, std::int32_t mode, std::int32_t distance, bool forceMove)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const FPDateTime now = RetreatNow();
    // Kept from before the status changes, because the route preference and the action history
    // below depend on what the force was doing until now.
    const std::int32_t before = force->GetRoutStatus();
    // Read before the rout start below stamps the same time.
    const FPDateTime lastStart = force->GetRoutStartTime();
    const CPodFloat weight = GetRoutWeight(mode, force->GetMorale());
    if (mode == kRoutMode && before != kRoutMode)
        force->MarkRoutStart();
    force->SetRoutStatus(mode);
    // A recovery left over from an earlier fall-back would otherwise still be pending alongside
    // this one.
    RetreatCancelRecoveries(*force);

    CPodFloat aggression;
    ComputeForceAggression(aggression, force, &task);
    const bool noFuel = force->IsLowOnFuel(CPodFloat());
    const bool stressFailed = !RetreatPassesStressTest(aggression);

    // A force that already fell back this minute stays: it has nowhere new to go.
    bool givesGround = false;
    // These conditions come before forceMove, so even a forced move cannot shift a static force,
    // one low on fuel or one that started falling back at this same time. A force not yet deployed
    // whose task is a move or withdrawal goes without a draw; the rest ask WillGiveGround.
    if (force->IsStatic() || noFuel || lastStart == now)
        givesGround = false;
    else if (forceMove)
        givesGround = true;
    else if (force->GetDeployment() >= kScenDeploymentDeployed ||
             (task.GetType() != TaskType::kMove && task.GetType() != TaskType::kWithdraw))
        givesGround = WillGiveGround(task);
    else
        givesGround = true;

    FPPoint<std::int32_t> destination = force->GetLocation();
    if (givesGround) {
        const std::int32_t step = RetreatAverageStep();
        const std::int32_t reach = distance != 0 ? distance + step : GetDefaultRetreatDistance(mode, weight);
        FPPoint<std::int32_t> preferred = FPNullPoint;
        task.UpdateRoute(false);
        // The old route must be read before the reset below drops it. Its point is only a
        // preference passed to the search, and the null point means there is none.
        if (task.HasRoute() && before <= kScenRoutHalted)
            preferred = RetreatAlongRoute(task, *force, reach);
        if (task.HasRoute())
            task.ResetRoute();
        const ScenSideIntel* intel = force->GetSideIntel();
        if (intel != nullptr && intel->GetCellCount() > 0) {
            ScenForceGroup alone;
            alone.SetRootForce(force);
            std::vector<FPPoint<std::int32_t>> threats;
            force->GetVisibleThreats().ListThreatLocations(threats);
            FPRouteOutput route;
            FPPoint<std::int32_t> safe = FPNullPoint;
            intel->ChooseSafePosition(safe, alone, step, reach, force->GetLocation(), preferred, true, true, false,
                                      true, &threats, false, 1, false, &route);
            // When the search finds nothing the destination stays at the force's location, so a
            // force willing to give ground still recovers where it stands.
            if (safe != FPNullPoint) {
                destination = safe;
                if (route.GetPointCount() > 0)
                    task.SetRoute(route);
            }
        }
    }
    force->SetRetreatDestination(destination);
    force->SetRoutStartTime(now);

    // An unchanged location is the sign of staying, whether the force was pinned, refused to go or
    // found no safe position.
    if (destination == force->GetLocation()) {
        // Recovering in place strains the force and loosens it.
        CPodFloat cohesion = force->GetCohesion() - CPodFloat(0.1);
        force->SetCohesion(std::min(CPodFloat(1), std::max(CPodFloat(), cohesion)));
        (void)stressFailed;
        // Replaces the mode set above with its recovery counterpart, so a force that stays is not
        // left marked as falling back.
        force->SetRoutStatus(mode == kRoutMode ? kScenRoutRoutRecovery : kScenRoutRetreatRecovery);
        FPDuration recovery;
        force->EstimateRoutDuration(recovery, mode, weight);
        PostRoutRecoveryEvent(task, recovery);
        if (!noFuel)
            ConsumeFuel(task);
        PostDefendEvent(task);
        // If no ground was given, the earlier reset was never reached and the task may still hold
        // its old route.
        if (task.HasRoute())
            task.ResetRoute();
    } else {
        MoveStep(task);
        const EstabForce* estab = force->GetEstab();
        if (estab != nullptr && force->GetDeployment() >= kScenDeploymentDeployed &&
            estab->GetArm() == kEstabArmArtillery &&
            std::find(std::begin(kSelfPropelledCodes), std::end(kSelfPropelledCodes), estab->GetSubType()) ==
                std::end(kSelfPropelledCodes)) {
            // A rout of weight 4 gives a chance of 0.4 and one of weight 7 gives 0.7. A retreat
            // stays far lower: a training factor of 1.75 gives 0.035.
            const CPodFloat chance =
                mode == kRoutMode
                    ? CPodFloat(0.1) * weight
                    : CPodFloat(0.02) * CPodFloatLerp(force->GetTraining(), CPodFloat(0.25), CPodFloat(1.75), 1);
            force->AbandonWeapons(chance);
        }
        // The depot of a base that falls back loses stocks with the supply work.
    }

    // Passing no superior makes the call use the force's own. That superior's next look comes
    // forward to about half its interval, at least a minute away, and is never put back.
    if (force->IsOnMap())
        HurryReassessment(*force, nullptr, CPodFloat(0.5));
    UnitActionHistory& history = force->GetActionHistory();
    // An action is recorded only on entering a mode. Falling back again in the same mode, or out
    // of its recovery, adds nothing, while a retreat that turns into a rout is recorded anew.
    if (mode == kRetreatMode && before != kScenRoutRetreating && before != kScenRoutRetreatRecovery)
        history.RecordAction(now, kActionRetreat);
    if (mode == kRoutMode && before != kScenRoutRouting && before != kScenRoutRoutRecovery)
        history.RecordAction(now, kActionRout);
}

// Multiplies ten factors, each neutral at 1, into a chance and draws against it. A true answer
// only means the force is willing; Retreat must still find it somewhere to go.
bool TaskDoctrine::WillGiveGround(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return false;
    const FPDateTime now = RetreatNow();
    const std::int32_t threat = force->GetVisibleThreats().GetNearestThreatDistance(false);
    const std::int32_t enemyCover = RetreatLayerAt(*force, ScenSideIntel::kEnemyAntiPersonnelCoverLayer);
    // With no enemy cover on its cell and the nearest threat beyond 500, the force stays without
    // any draw.
    if (enemyCover == 0 && threat > 500)
        return false;

    const CPodFloat one(1);
    // Enemy cover of 5 gives 0.5, and 10 or more gives 1. No cover gives 0.01 rather than 0, so a
    // close threat can still count.
    const CPodFloat cover = std::max(CPodFloat(0.01), std::min(one, CPodFloat(enemyCover) / 10));
    // The factor stays at 0.1 for threats beyond 500. A threat at 250 gives 0.1 + 1.4 * 0.5 = 0.8,
    // and one at 99 or nearer gives 1.5.
    CPodFloat distance(0.1);
    if (threat <= 99)
        distance = CPodFloat(1.5);
    else if (threat <= 500)
        distance = CPodFloat(0.1) + CPodFloat(1.4) * (one - CPodFloat(threat) / 500);

    const std::int32_t near = std::clamp(threat, 0, 1000);
    const std::int32_t friendDistance = RetreatNearestFriendDistance(*force, kNearestFriendLimit);
    // A threat nearer than the nearest friend raises the chance, a nearer friend lowers it, and a
    // gap of 100 or less changes nothing. Threat at 200 and friend at 800 give 1.375; the reverse
    // gives 0.625.
    CPodFloat friends = one;
    if (friendDistance > 0 && near < friendDistance && friendDistance - near > 100)
        friends = one + CPodFloat(0.5) * (one - CPodFloat(near) / CPodFloat(friendDistance));
    else if (near > 0 && friendDistance < near && near - friendDistance > 100)
        friends = CPodFloat(0.5) + CPodFloat(0.5) * CPodFloat(friendDistance) / CPodFloat(near);

    const std::int32_t ownCover = RetreatLayerAt(*force, ScenSideIntel::kOwnAntiPersonnelCoverLayer);
    // Own cover stronger than the enemy's steadies the force, down to half the chance. Own cover
    // of 8 against 2 gives 0.5 + 0.5 * 0.25 = 0.625.
    CPodFloat held = one;
    if (ownCover > enemyCover)
        held = CPodFloat(0.5) + CPodFloat(0.5) * std::min(one, CPodFloat(enemyCover) / CPodFloat(ownCover));

    CPodFloat aggression;
    ComputeForceAggression(aggression, force, &task);
    // Runs from 1.3 at aggression 0 down to 0.7 at aggression 1, so a bolder force is less
    // inclined to leave.
    const CPodFloat boldness = CPodFloat(0.7) + CPodFloat(0.6) * (one - aggression);
    const CPodFloat nerve = RetreatPassesStressTest(aggression) ? one : CPodFloat(0.8);

    CPodFloat losses = one;
    const FPDateTime lossTime = force->GetLastPersonnelLossTime();
    // Losses count only if they are recent and later than the last fall-back, so those that led to
    // it do not drive the force back again.
    if (lossTime > force->GetRoutStartTime() && lossTime > now - FPDuration(5)) {
        // Recent losses open this branch, but the ratio covers all casualties since the unit's
        // initial strength. A ratio of 0.1 gives 1.25, and 0.2 or more gives 1.5.
        const CPodFloat ratio = RetreatCasualtyRatio(*force);
        if (ratio >= CPodFloat(0.2))
            losses = CPodFloat(1.5);
        else if (ratio > CPodFloat(0.01))
            losses = one + CPodFloat(0.5) * ratio / CPodFloat(0.2);
    }

    const EstabForce* estab = force->GetEstab();
    const FPDateTime shelledAt = force->GetLastBombardedTime();
    // Armour and hard targets do not count as shelled, so they keep the unshelled column. A force
    // without an establishment can count as shelled.
    const bool shelled = shelledAt.IsSet() && shelledAt > now - FPDuration(10) &&
                         (estab == nullptr || (estab->GetArm() != kEstabArmArmour &&
                                               estab->GetTargetClass() != kEstabTargetHard));
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const bool builtUp = terrain != nullptr && terrain->IsBuiltUpArea(force->GetLocation(), 0);
    const CPodFloat deployment = RetreatDeploymentFactor(force->GetDeployment(), shelled, builtUp);
    const CPodFloat onTheMove =
        task.GetType() == TaskType::kMove || task.GetType() == TaskType::kWithdraw ? CPodFloat(1.1) : one;
    const CPodFloat strength = force->GetPersonnelRatio();
    // The factor steps up below 0.3 rather than growing from 1: a strength of 0.2 gives 1.1 + 0.4
    // * 0.8 = 1.42, while 0.3 gives 1.
    const CPodFloat weakness =
        strength < CPodFloat(0.3) ? CPodFloat(1.1) + CPodFloat(0.4) * (one - strength) : one;

    CPodFloat chance = cover * distance * friends * held * boldness * nerve * losses * deployment * onTheMove * weakness;
    // The product can pass 1 or come close to 0, and the limits keep either outcome possible.
    // Enemy cover 5 and a threat at 250, with all else neutral, give 0.5 * 0.8 = 0.4.
    chance = std::min(CPodFloat(0.99), std::max(CPodFloat(0.01), chance));
    return Random() <= chance;
}
