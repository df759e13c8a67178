// The forces-to-tasks allocation's suitabilities: which force may take
// which task, how well it fits, and the rescoring after every move.

#include "allocation/ScenForcesToTasksAllocation.h"

#include "allocation/AllocationForceProfile.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenFTTSuitability.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenVisibleThreats.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>

namespace
{
// The plan roles of tasks that the rules single out.
constexpr std::int32_t kFTTRoleAssault = 3;
// In an attack this is the one plan role that a routing or recovering force may still be given.
constexpr std::int32_t kFTTRoleReserve = 5;
// The range points of the eight firepower bands.
constexpr std::array<std::int32_t, 8> kFTTBandRanges{0, 100, 250, 500, 1000, 1500, 2000, 3000};

// Distance term: from 0.01 for the farthest to 0.9 for the nearest; a static
// force gets half the best.
constexpr CPodFloat kFTTNearest = CPodFloat(0.9);
constexpr CPodFloat kFTTFarthest = CPodFloat(0.01);
constexpr CPodFloat kFTTStaticDistance = CPodFloat(0.45);
// Both scores set by ScoreResource are held at or above this, so a feasible pairing keeps a
// positive score even when the penalty outweighs its other terms.
constexpr CPodFloat kFTTScoreFloor = CPodFloat(0.01);
// Enemy ground farther than this counts half as far again.
constexpr std::int32_t kFTTFarGround = 3000;
constexpr CPodFloat kFTTFarGroundFactor = CPodFloat(1.5);
// Time term: only with more than this left of the scenario.
constexpr std::uint32_t kFTTTimeTermMinutes = 720;
// Applies only to a force that would arrive late. One that arrives in time keeps its whole
// distance weight, so being slightly late already costs about half of it.
constexpr CPodFloat kFTTTimeFactorTop = CPodFloat(0.5);
constexpr std::int32_t kFTTVehicleMetresPerHour = 10000;
constexpr std::int32_t kFTTFootMetresPerHour = 2000;
// Added to each travel estimate, so even a force already at the task is reckoned to need an hour.
constexpr std::uint32_t kFTTTravelExtraMinutes = 60;
// Strength penalty in enemy or contested ground.
constexpr CPodFloat kFTTWeak = CPodFloat(0.5);
constexpr CPodFloat kFTTLeaderPenalty = CPodFloat(0.75);
constexpr CPodFloat kFTTWeakPenalty = CPodFloat(0.2);

// The effective distance's share of the distance, by distance, when a
// threat is near: the nearer the threat, the less the distance counts.
CPodFloat FTTThreatShare(std::int32_t distance, bool veryNear)
{
    // The shares change in steps, so the effective distance jumps at the limits: with a threat
    // very near, 500 becomes 125, while 600 becomes about 198.
    if (distance <= 500)
        return veryNear ? CPodFloat(0.25) : CPodFloat(0.5);
    if (distance <= 1000)
        return veryNear ? CPodFloat(0.33) : CPodFloat(0.67);
    return veryNear ? CPodFloat(0.5) : CPodFloat(0.75);
}

CPodFloat FTTDeploymentTerm(std::int32_t deployment)
{
    switch (deployment) {
    case kScenDeploymentDeployed: return CPodFloat(0.2);
    case kScenDeploymentDugIn: return CPodFloat(0.5);
    case kScenDeploymentEntrenched: return CPodFloat(0.6);
    case kScenDeploymentFortified: return CPodFloat(0.7);
    // Other deployments add nothing, so the term can only raise a score.
    default: return CPodFloat();
    }
}

// The range of the last anti-personnel band of the establishment's row
// before its first empty band; 3000 when none is empty.
std::int32_t FTTAntiPersonnelReach(const EstabForce& estab, std::int32_t row)
{
    EstabForce::BandRow bands{};
    estab.GetAPerTable(row, bands);
    // Stops at the shorter of the two arrays. With the first three bands filled and the fourth
    // empty, the result is 250, the range point of the third; an empty first band gives 0.
    for (std::size_t band = 0; band < bands.size() && band < kFTTBandRanges.size(); ++band) {
        if (bands[band] == 0)
            return band == 0 ? 0 : kFTTBandRanges[band - 1];
    }
    return kFTTBandRanges.back();
}

// Connected on the table; with no terrain at all nothing stands between two
// points, while a movement type without a table of its own never connects.
bool FTTConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    // Must come before the table check, because without terrain a missing movement table still has
    // to count as connected.
    if (ScenScenario::GetTerrainTable() == nullptr)
        return true;
    return table != nullptr && table->AreConnected(a, b);
}

bool FTTIsSibling(const ScenAllocationResource& x, const ScenRealForce* parent)
{
    return x.GetParentForce() == parent;
}
} // namespace

void ScenForcesToTasksAllocation::ComputeSuitabilities()
{
    // A local list, so that the pre-allocated resources can be appended below without touching the
    // allocation's own free list.
    ResourceList resources = GetFreeResources();
    if (IsInitialisedFromGroup())
        resources.insert(resources.end(), GetPreAllocatedResources().begin(), GetPreAllocatedResources().end());
    // The passes build on each other: scoring needs a resource's complete set of feasible pairings
    // to find its greatest distance, and sorting needs the finished scores.
    for (ScenAllocationResource* resource : resources)
        MakeSuitabilities(*resource);
    for (ScenAllocationResource* resource : resources)
        ScoreResource(*resource);
    for (ScenAllocationResource* resource : resources)
        resource->SortSuitabilities();
}

// Gives the resource one suitability per forces-to-tasks requirement, then runs the tests in
// order. The first failure fixes the reason and ends the tests for that pairing, so values set
// further down are not filled in for it. What depends on the force alone is read once, before the
// loop.
void ScenForcesToTasksAllocation::MakeSuitabilities(ScenAllocationResource& resource)
{
    ScenAllocationStore* store = GetStore();
    ScenRealForce* force = resource.GetForce();
    if (store == nullptr || force == nullptr)
        return;
    const FPPoint<std::int32_t> location = force->GetLocation();
    const AllocationForceProfile profile = AllocationForceProfile::Of(*force);
    const CPodFloat power = force->GetCombatPower();
    const CPodFloat strength = force->GetMainStrengthRatio();
    const std::int32_t moveType = force->GetMoveType();
    const bool isStatic = force->IsStatic();
    const bool canBombard = force->CanBombard();
    const bool lowFuel = force->IsLowOnFuel(kLowFuel);
    const bool attack = IsAttackMission();
    const std::int32_t routStatus = force->GetRoutStatus();
    const bool routing = routStatus == kScenRoutRouting || routStatus == kScenRoutRoutRecovery;
    const CPtr<const MapMovementTable> normal = ScenScenario::GetMovementTable(moveType, 0);
    const CPtr<const MapMovementTable> second = ScenScenario::GetMovementTable(moveType, 2);
    const EstabForce* estab = force->GetEstab();

    for (ScenAllocationRequirement* base : GetRequirements()) {
        auto* requirement = dynamic_cast<ScenFTTAllocationRequirement*>(base);
        ScenFTTSuitability* suitability = store->Create<ScenFTTSuitability>();
        if (requirement == nullptr || suitability == nullptr)
            continue;
        suitability->SetRequirement(requirement);
        // Attached before any test, so refused pairings stay in the list with their reason.
        // RelaxReachability later picks out the ones it may reopen by that reason.
        resource.AddSuitability(suitability);
        const ScenTask* task = requirement->GetTask();
        // A missing task is refused just like one of priority zero, so the tests below can use the
        // task without checking it again.
        if (task == nullptr || task->GetPriority() == CPodFloat()) {
            suitability->MakeUnsuitable(ScenFTTSuitability::kPriorityZero);
            continue;
        }
        if (attack && task->GetPlanTaskType() != kFTTRoleReserve && routing) {
            suitability->MakeUnsuitable(ScenFTTSuitability::kRoutingInAttack);
            continue;
        }
        if (attack && task->GetPlanTaskType() == kFTTRoleAssault && !force->IsWithinLossTolerance(task)) {
            suitability->MakeUnsuitable(ScenFTTSuitability::kUnfitToAssault);
            continue;
        }
        const FPPoint<std::int32_t> taskLocation = requirement->GetLocation();
        const std::int32_t distance = location.DistanceTo(taskLocation);
        suitability->SetDistance(distance);
        // A distance equal to the maximum is still accepted. The distance has already been stored,
        // so a pairing refused here keeps it.
        if (requirement->GetMaxDistance() < distance) {
            suitability->MakeUnsuitable(ScenFTTSuitability::kTooFar);
            continue;
        }
        // Being near needs both the task's radius to cover the force and control class 0 or 1. The
        // deployment is stored only then, and ScoreResource reads it only for near pairings.
        if (requirement->GetTaskRadius() >= distance &&
            (requirement->GetControlClass() == 0 || requirement->GetControlClass() == 1)) {
            suitability->SetNear(true);
            suitability->SetDeployment(force->GetDeployment());
        }
        // For a static force, weapon reach is tested in place of a route: either its
        // anti-personnel fire or, if it can bombard, its guns must cover the distance. Without an
        // establishment neither can, and the pairing is refused.
        if (isStatic) {
            const bool withinFire = estab != nullptr && FTTAntiPersonnelReach(*estab, 1) >= distance;
            const bool withinGuns = canBombard && estab != nullptr && estab->GetBombardMaxRange(1) >= distance;
            if (!withinFire && !withinGuns) {
                suitability->MakeUnsuitable(ScenFTTSuitability::kStaticOutOfReach);
                continue;
            }
            // Both flags get the same value, so RelaxReachability, which needs the first to fail
            // and the second to hold, never reopens a pairing of a static force.
            suitability->SetConnected(location == taskLocation);
            suitability->SetConnectedByVariant2(location == taskLocation);
        } else {
            suitability->SetConnected(FTTConnected(normal.Get(), location, taskLocation));
            suitability->SetConnectedByVariant2(FTTConnected(second.Get(), location, taskLocation));
        }
        // A force low on fuel may still take a task whose radius already reaches it: with a radius
        // of 500, a distance of 500 passes and 501 is refused.
        if (lowFuel && task->GetRadius() < distance) {
            suitability->MakeUnsuitable(ScenFTTSuitability::kLowOnFuel);
            continue;
        }
        const bool passes = requirement->PassesHardCriteria(profile);
        suitability->SetPassesHardCriteria(passes);
        suitability->SetCombatPower(power);
        suitability->SetStrength(strength);
        // The hard criteria are judged before the connection, so the reason kNotConnected means
        // that every other test was passed. RelaxReachability relies on this when it makes such a
        // pairing feasible without testing it again; swapping the two would let through forces
        // that fail the criteria.
        if (!passes)
            suitability->MakeUnsuitable(ScenFTTSuitability::kFailsHardCriteria);
        else if (!suitability->IsConnected())
            suitability->MakeUnsuitable(ScenFTTSuitability::kNotConnected);
    }
}

// Distances are weighed relative to the resource's own farthest feasible task, so the first loop
// must finish before the second starts. Any change in which pairings are feasible therefore calls
// for scoring the whole resource again, not just the changed pairing.
void ScenForcesToTasksAllocation::ScoreResource(ScenAllocationResource& resource)
{
    ScenRealForce* force = resource.GetForce();
    if (force == nullptr)
        return;
    std::int32_t maxDistance = 0;
    for (const ScenSuitability* s : resource.GetSuitabilities()) {
        const auto* suitability = dynamic_cast<const ScenFTTSuitability*>(s);
        if (suitability != nullptr && suitability->IsFeasible())
            maxDistance = std::max(maxDistance, suitability->GetDistance());
    }
    const std::int32_t threat = force->GetVisibleThreats().GetNearestThreatDistance(false);
    const CPodFloat strength = force->GetMainStrengthRatio();
    const bool isStatic = force->IsStatic();
    const bool bigHQ = force->IsHQOfSizeOrLarger(kEstabSizeDivision);
    const bool commander = force == GetCommander();
    const bool vehicles = force->IsVehicleBorne();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const FPDateTime start = scenario != nullptr ? scenario->GetStartTime() : FPZeroDateTime;
    const FPDateTime end = scenario != nullptr ? scenario->GetEndTime() : FPZeroDateTime;
    const FPDuration minute = FPDuration::FromMinutes(1);
    // Durations are unsigned: a scenario or task end already past leaves a
    // huge difference, which the rules below take as plenty of time.
    const FPDuration remaining = (end + minute) - now;
    const AllocationForceProfile profile = AllocationForceProfile::Of(*force);

    for (ScenSuitability* s : resource.GetSuitabilities()) {
        auto* suitability = dynamic_cast<ScenFTTSuitability*>(s);
        if (suitability == nullptr || !suitability->IsFeasible())
            continue;
        const auto* requirement = dynamic_cast<const ScenFTTAllocationRequirement*>(suitability->GetRequirement());
        if (requirement == nullptr)
            continue;
        const ScenTask* task = requirement->GetTask();
        const std::int32_t distance = suitability->GetDistance();
        const std::int32_t ground = requirement->GetControlClass();
        const std::int32_t enemyDistance = requirement->GetEnemyDistance();

        CPodFloat w;
        std::int32_t effective = distance;
        if (isStatic) {
            w = kFTTStaticDistance;
        } else if (maxDistance == 0) {
            // Every feasible task lies at distance zero. Handling this apart also keeps the share
            // below from dividing by zero.
            w = kFTTNearest;
        } else {
            // The first matching case wins, so far ground of control class 2 is stretched even
            // when a threat is near. The cap keeps the share at one or less: 4000 becomes 6000,
            // but counts as 5000 if that is the greatest distance.
            if (ground == 2 && distance > kFTTFarGround)
                effective = std::min(maxDistance, (CPodFloat(distance) * kFTTFarGroundFactor).ToInt());
            else if (threat < 500 && distance < kFTTFarGround)
                effective = std::max(0, (CPodFloat(distance) * FTTThreatShare(distance, true)).ToInt());
            else if (enemyDistance < kFTTFarGround && distance < enemyDistance)
                effective = std::max(0, distance / 2);
            else if (threat < 1000 && distance < kFTTFarGround)
                effective = std::max(0, (CPodFloat(distance) * FTTThreatShare(distance, false)).ToInt());
            // An effective distance of 1000 against a greatest distance of 4000 gives a share of
            // 0.25, which places the weight a quarter of the way from the nearest value to the
            // farthest.
            const CPodFloat share = CPodFloat(effective) / maxDistance;
            w = CPodFloatLerp(share, kFTTFarthest, kFTTNearest, 1);
        }

        // The time term is skipped for tasks that end outside the scenario's span, and for static
        // forces, which do not travel.
        if (!isStatic && remaining.GetMinutes() > kFTTTimeTermMinutes && task != nullptr &&
            task->GetEndTime() >= start && task->GetEndTime() <= end) {
            // At least one minute, so the ratio below does not start from zero when the task's
            // time has just run out.
            const FPDuration available = std::max(minute, (task->GetEndTime() + minute) - now);
            const std::int32_t metresPerHour = vehicles ? kFTTVehicleMetresPerHour : kFTTFootMetresPerHour;
            // Uses the effective distance, so a near threat shortens the estimate as well. On foot
            // 3000 metres take 90 minutes, 150 with the extra hour; vehicle-borne they take 18, so
            // 78.
            const std::int32_t travelMinutes = (CPodFloat(effective) / metresPerHour * 60).ToInt();
            const std::uint32_t travel = static_cast<std::uint32_t>(std::max(0, travelMinutes)) + kFTTTravelExtraMinutes;
            if (travel > available.GetMinutes()) {
                // The time available is the smaller value here, so the ratio stays below one: 100
                // minutes for a journey of 150 gives about 0.67.
                const CPodFloat ratio = CPodFloat(static_cast<std::int32_t>(available.GetMinutes())) /
                                        CPodFloat(static_cast<std::int32_t>(travel));
                w = w * CPodFloatLerp(ratio, kFTTFarthest, kFTTTimeFactorTop, 0);
            }
        }

        const CPodFloat deployment =
            suitability->IsNear() ? FTTDeploymentTerm(suitability->GetDeployment()) : CPodFloat();
        const CPodFloat criteria = requirement->ScoreCriteria(profile);
        CPodFloat penalty;
        // The commander and large headquarters take the flat penalty whatever their strength.
        // Other forces are penalised only below half strength, on a sliding scale: a strength of
        // 0.25 is halfway along it and costs 0.1.
        if ((ground == 2 || ground == 4) && (strength < kFTTWeak || commander || bigHQ)) {
            penalty = commander || bigHQ ? kFTTLeaderPenalty
                                         : CPodFloatLerp(strength / kFTTWeak, CPodFloat(), kFTTWeakPenalty, 1);
        }
        // The base score leaves out the criteria because RescoreResource adds them itself, along
        // with the bonuses for related forces. Including them here would count them twice after a
        // move.
        suitability->SetBaseScore(std::max(kFTTScoreFloor, w + deployment - penalty));
        suitability->SetScore(std::max(kFTTScoreFloor, w + deployment + criteria - penalty));
    }
}

// Gives free resources a second chance at tasks that only the connection test closed to them, this
// time accepting a connection on the second movement table that MakeSuitabilities looked up.
void ScenForcesToTasksAllocation::RelaxReachability()
{
    const ResourceList free = GetFreeResources();
    for (ScenAllocationResource* resource : free) {
        for (ScenSuitability* s : resource->GetSuitabilities()) {
            auto* suitability = dynamic_cast<ScenFTTSuitability*>(s);
            if (suitability == nullptr || suitability->IsFeasible() ||
                suitability->GetReason() != ScenFTTSuitability::kNotConnected ||
                !suitability->IsConnectedByVariant2())
                continue;
            const auto* requirement =
                dynamic_cast<const ScenFTTAllocationRequirement*>(suitability->GetRequirement());
            const ScenTask* task = requirement != nullptr ? requirement->GetTask() : nullptr;
            // Bridge construction stays closed even when the second table connects the force to
            // it.
            if (task != nullptr && task->GetType() == TaskType::kConstructBridge)
                continue;
            suitability->SetFeasible(true);
        }
        // The whole resource is scored again, since a reopened task may be its farthest: if the
        // greatest distance grows from 3000 to 6000, the shares of the others halve. This also
        // resets the scores to their values without bonuses for related forces.
        ScoreResource(*resource);
        resource->SortSuitabilities();
    }
}

CPodFloat ScenForcesToTasksAllocation::GetParentBonus(const ScenRealForce* parent, const ScenRealForce& force)
{
    const EstabForce* estab = parent != nullptr ? parent->GetEstab() : nullptr;
    // Without a parent, or without an establishment to take the size from, there is no bonus.
    if (estab == nullptr)
        return CPodFloat();
    // Support artillery is drawn to its parent more strongly: where others get 0.75, it gets 2.25.
    const bool supportArtillery = AllocationForceProfile::Of(force).IsSupportArtillery();
    const std::int32_t size = estab->GetSize();
    if (size >= kEstabSizeCompany)
        return supportArtillery ? CPodFloat(0.75) + CPodFloat(1.5) : CPodFloat(0.75);
    if (size == kEstabSizeBattalion)
        return supportArtillery ? CPodFloat(0.5) + CPodFloat(1) : CPodFloat(0.5);
    if (size == kEstabSizeBrigade)
        return supportArtillery ? CPodFloat(0.33) + CPodFloat(0.5) : CPodFloat(0.33);
    // Sizes not handled above get this small bonus, with nothing extra for support artillery.
    return CPodFloat(0.1);
}

// Builds each feasible score afresh from the base score, so repeated calls do not pile up bonuses.
// The bonuses depend on who is assigned to the requirement at the time of the call, so the move
// must already have been made. ScoreResource must have set the base scores beforehand.
void ScenForcesToTasksAllocation::RescoreResource(ScenAllocationResource& resource)
{
    const ScenRealForce* force = resource.GetForce();
    if (force == nullptr)
        return;
    const ScenRealForce* parent = resource.GetParentForce();
    const AllocationForceProfile profile = AllocationForceProfile::Of(*force);
    const bool hq = profile.IsHQ();
    const CPodFloat cap = hq ? CPodFloat(0.5) : CPodFloat(0.3);
    // Headquarters gain twice as much for each subordinate and have a higher cap: two subordinates
    // give 0.4 and three give 0.5 instead of 0.6. For other forces three give 0.3, which is
    // already the cap.
    const std::int32_t step = hq ? 2 : 1;
    const bool halve = profile.size >= kEstabSizeDivision;
    bool rescored = false;
    for (ScenSuitability* s : resource.GetSuitabilities()) {
        auto* suitability = dynamic_cast<ScenFTTSuitability*>(s);
        if (suitability == nullptr || !suitability->IsFeasible())
            continue;
        const auto* requirement = dynamic_cast<const ScenFTTAllocationRequirement*>(suitability->GetRequirement());
        if (requirement == nullptr)
            continue;
        const CPodFloat criteria = requirement->ScoreCriteria(profile);
        // A tenth for each resource counted, up to three: two give 0.2, and four still give 0.3.
        const CPodFloat sibling =
            std::min(CPodFloat(0.3), CPodFloat(requirement->CountResourcesWithParent(resource)) / 10);
        // The parent has to be assigned to this same requirement; having one elsewhere earns
        // nothing.
        const CPodFloat parentBonus = parent != nullptr && requirement->FindResource(parent) != nullptr
                                          ? GetParentBonus(parent, *force)
                                          : CPodFloat();
        CPodFloat subordinate =
            std::min(cap, CPodFloat(requirement->CountResourcesUnder(resource) * step) / 10);
        // Halved after the cap, so a headquarters affected by this gets at most 0.25.
        if (subordinate > CPodFloat() && halve)
            subordinate = subordinate / 2;
        suitability->SetScore(suitability->GetBaseScore() + parentBonus + sibling + subordinate + criteria);
        rescored = true;
    }
    // With no feasible pairing no score has changed, and the existing order still holds.
    if (rescored)
        resource.SortSuitabilities();
}

// A move changes the bonuses of the forces related to the moved one, so only that resource, its
// parent, its siblings and its direct subordinates are rescored, which spares going over every
// pairing after each move.
void ScenForcesToTasksAllocation::OnResourceMoved(ScenAllocationResource& moved)
{
    const ScenRealForce* force = moved.GetForce();
    const ScenRealForce* parent = moved.GetParentForce();
    const auto related = [&](const ScenAllocationResource& x) {
        return &x == &moved || (parent != nullptr && x.GetForce() == parent) || FTTIsSibling(x, parent) ||
               (force != nullptr && x.GetParentForce() == force);
    };
    for (ScenAllocationResource* x : GetFreeResources()) {
        if (related(*x))
            RescoreResource(*x);
    }
    // Relatives that already hold a task are rescored too, so their scores reflect the new
    // assignments just as those of the free ones do.
    for (ScenAllocationRequirement* requirement : GetRequirements()) {
        for (ScenAllocationResource* x : requirement->GetAssigned()) {
            if (related(*x))
                RescoreResource(*x);
        }
    }
}
