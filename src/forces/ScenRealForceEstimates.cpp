// How long a real unit's staff takes to plan and how long orders take to
// reach it and to pass through a force group.

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "forcegroups/GetLevelsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr std::int32_t kEstimateFirstHourMinutes = 60;
constexpr std::int32_t kEstimateRoleLine = 0;
constexpr std::int32_t kEstimateRoleHQ = 3;
// Size numbers grow as units get smaller, so adding 1 steps down an echelon and this is the last
// one visited.
constexpr std::int32_t kEstimateSmallestSize = 8;
constexpr CPodFloat kEstimateCommanderThreshold = CPodFloat(0.4);

// What every estimate reads of the scenario and the side once the unit has
// passed the tests that make it zero.
struct EstimateTerms
{
    CPodFloat ordersDelay;
    CPodFloat startFactor;
    FPDateTime now;
};

// The tests that make an estimate zero, in their order: no delay in the
// scenario, the unit off the map, its side's start factor 0. A unit without
// a scenario or a side has nothing to measure and is zero too.
bool EstimateGate(const ScenRealForce& unit, EstimateTerms& terms)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    // The terms are filled step by step and are complete only when the result is true; after false
    // a caller must not read them.
    terms.ordersDelay = scenario->GetOrdersDelay();
    if (terms.ordersDelay == CPodFloat(0) || !unit.IsOnMap())
        return false;
    const ScenSide* side = unit.GetSide();
    if (side == nullptr)
        return false;
    terms.startFactor = side->GetStartFactor();
    if (terms.startFactor == CPodFloat(0))
        return false;
    terms.now = scenario->GetCurrentTime();
    return true;
}

// A unit that entered play after the start is still in its first hour.
bool EstimateInFirstHour(const ScenRealForce& unit, FPDateTime now)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime arrival = unit.GetArrivalTime();
    // A unit present from the start never qualifies, because the arrival must be later than the
    // start. One arriving at 10:00 qualifies up to, but not at, 11:00.
    return scenario != nullptr && arrival > scenario->GetStartTime() &&
           now < arrival + FPDuration::FromMinutes(kEstimateFirstHourMinutes);
}

// A personal factor, falling as the value rises: from a 0.4 value up it
// runs over good.first (at 1) .. good.second (at 0); below 0.4 over
// poor.first (at 0.4) .. poor.second (at 0).
using EstimateRange = std::pair<CPodFloat, CPodFloat>;
CPodFloat EstimateFactor(CPodFloat value, EstimateRange good, EstimateRange poor)
{
    // With a good range of 0.75 to 1.25 the factor at 0.4 is 1.25 - 0.5 * 0.4 = 1.05, which is
    // where a poor range starting at 1.05 takes over.
    if (value >= kEstimateCommanderThreshold)
        return CPodFloatLerp(value, good.first, good.second, 1);
    // 2.5 stretches 0 to 0.4 over the full 0 to 1: a value of 0.2 becomes 0.5 and lies midway in
    // the poor range, 1.275 for 1.05 to 1.5.
    return CPodFloatLerp(value * CPodFloat(2.5), poor.first, poor.second, 1);
}

CPodFloat EstimateRandomFactor(bool noRandom)
{
    // Without randomness no number is drawn, so such an estimate leaves the generator's sequence
    // untouched.
    return noRandom ? CPodFloat(1) : CPodFloatLerp(Random(), CPodFloat(0.9), CPodFloat(1.1), 1);
}

bool EstimateIsCommandRole(std::int32_t role)
{
    return role == kEstimateRoleLine || role == kEstimateRoleHQ;
}

FPDuration EstimateWholeMinutes(CPodFloat minutes)
{
    // Raised to 0 before the cast, since a negative number would turn into a huge unsigned one.
    return FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(0, minutes.ToInt())));
}
} // namespace

// Multiplies the service's planning time for this size by the scenario, side, movement, position
// and personal factors. A zero duration means that no estimate applies.
FPDuration ScenRealForce::EstimatePlanningTime(bool noRandom) const
{
    EstimateTerms terms;
    if (!EstimateGate(*this, terms) || EstimateInFirstHour(*this, terms.now))
        return FPDuration();
    const EstabForce* estab = GetEstab();
    const EstabService* service = estab != nullptr ? estab->GetService() : nullptr;
    if (service == nullptr)
        return FPDuration();
    const std::int32_t size = estab->GetSize();
    const auto base = static_cast<std::int32_t>(service->GetPlanningTime(size).GetMinutes());
    const CPodFloat cap = ScenConstantTables::GetEchelonFactorCap(size);

    const CPodFloat foot = IsVehicleBorne() ? CPodFloat(1.0) : CPodFloat(1.33);
    // A position factor of 0.5 is the midpoint and gives 1.25.
    const CPodFloat position = CPodFloatLerp(CPodFloat(1) - GetPositionFactor(), CPodFloat(0.5), CPodFloat(2.0), 0);
    const ScenCommander* commander = GetCommander();
    const CPodFloat efficiency = commander != nullptr ? commander->GetEfficiency() : kNeutralCommanderRating;
    const EstimateRange good{CPodFloat(0.75), CPodFloat(1.25)};
    const CPodFloat command = EstimateFactor(efficiency, good, {CPodFloat(1.05), CPodFloat(1.5)});
    const CPodFloat staff = EstimateFactor(GetEffectiveStaffQuality(), good, {CPodFloat(1.05), cap});
    const CPodFloat rating = CPodFloatLerp(GetOverallRating(), CPodFloat(0.75), CPodFloat(1.25), 1);
    const CPodFloat chance = EstimateRandomFactor(noRandom);
    CPodFloat personal = command * staff * rating * chance;
    // Several good ratings multiply quickly: 0.75 * 0.75 * 0.75 * 0.9 is about 0.38 and is held at
    // 0.5. The upper limit depends on the unit's size.
    Clamp(CPodFloat(0.5), personal, cap);

    CPodFloat minutes = terms.ordersDelay * base;
    minutes = minutes * terms.startFactor * foot * position * personal;
    // Past the tests above, planning takes at least a minute, which keeps a short estimate
    // distinct from the zero of "no estimate".
    if (minutes < CPodFloat(1))
        minutes = CPodFloat(1);
    return EstimateWholeMinutes(minutes);
}

FPDuration ScenRealForce::EstimateOrdersDelay(bool noRandom, bool always) const
{
    // Unless the caller insists, a unit without the player orders flag has no delay.
    if (!always && !GetPlayerOrdersFlag())
        return FPDuration();
    EstimateTerms terms;
    if (!EstimateGate(*this, terms) || EstimateInFirstHour(*this, terms.now))
        return FPDuration();
    // The side can be used unchecked because EstimateGate has already refused a unit without one.
    const ScenRealForce* top = GetSide()->GetOnMapRootForce();
    if (top == nullptr)
        return FPDuration();

    CPodFloat share(1.0);
    const EstabForce* own = GetEstab();
    const EstabForce* topEstab = top->GetEstab();
    if (own != nullptr && topEstab != nullptr) {
        const std::int32_t levels = own->GetSize() - topEstab->GetSize();
        const bool sameKind = EstimateIsCommandRole(own->GetRole()) == EstimateIsCommandRole(topEstab->GetRole());
        // Each level beyond the first takes a tenth off, down to half: 3 levels below the top
        // leave 0.8, and 6 or more leave 0.5. A command unit compared with a non-command one keeps
        // the full share.
        if (sameKind && levels >= 2)
            share = CPodFloat(1) - std::min(CPodFloat(0.5), CPodFloat(0.1) * (levels - 1));
    }
    // The delay rests on the top force's planning time, not on this unit's own, so it is zero
    // whenever that estimate is.
    const auto topMinutes = static_cast<std::int32_t>(top->EstimatePlanningTime(noRandom).GetMinutes());
    return EstimateWholeMinutes(terms.ordersDelay * topMinutes * share);
}

FPDuration ScenRealForce::EstimateTaskTime(ScenForceGroup* group, CPodFloat levelFraction, bool noRandom) const
{
    EstimateTerms terms;
    if (!EstimateGate(*this, terms))
        return FPDuration();
    CPodFloat arrivalShare(1.0);
    if (EstimateInFirstHour(*this, terms.now)) {
        const auto since = static_cast<std::int32_t>((terms.now - GetArrivalTime()).GetMinutes());
        // A quarter of an hour after arrival the share is 0.25. It scales only the orders part of
        // the steps below, not the head's planning time.
        arrivalShare = CPodFloatLerp(CPodFloat::FromRatio(since, kEstimateFirstHourMinutes), CPodFloat(0),
                                     CPodFloat(1), 0);
        if (arrivalShare == CPodFloat(0))
            return FPDuration();
    }

    // Without a group from the caller, the one of the unit's own plan is used; if that is lacking
    // too, the result is zero.
    if (group == nullptr) {
        const ScenOpPlan* opPlan = GetOpPlan();
        group = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    }
    const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    const EstabForce* headEstab = head != nullptr ? head->GetEstab() : nullptr;
    if (headEstab == nullptr)
        return FPDuration();
    const CPodFloat cap = ScenConstantTables::GetEchelonFactorCap(headEstab->GetSize());

    FPDuration total = head->EstimatePlanningTime(noRandom);
    // Outside a game, or for an empty group, the head's planning time is the whole estimate.
    if (!CurrentDocumentIsGame() || group->IsEmpty())
        return total;

    std::int32_t levels = GetLevelsFunction::GetLevels(*group);
    // Half of 4 levels is (4 + 0.5) * 0.5 = 2.25, so 2. The result is never more than the real
    // depth, and a small fraction still leaves one level.
    if (levelFraction != CPodFloat(1.0))
        levels = std::min(levels, std::max(1, ((CPodFloat(levels) + CPodFloat(0.5)) * levelFraction).ToInt()));
    const ScenForceGroupValues* values = group->GetValues(false);
    const EstimateRange good{CPodFloat(0.85), CPodFloat(1.05)};
    const CPodFloat command = EstimateFactor(values->commanderRating, good, {CPodFloat(1.05), CPodFloat(1.15)});
    const CPodFloat staff = EstimateFactor(values->staffQuality, good, {CPodFloat(1.05), cap});
    const CPodFloat rating = CPodFloatLerp(values->quality, CPodFloat(0.9), CPodFloat(1.1), 1);
    const CPodFloat chance = EstimateRandomFactor(noRandom);
    CPodFloat personal = command * staff * rating * chance;
    Clamp(CPodFloat(0.75), personal, cap);
    CPodFloat onFoot(1.0);
    // A group without motor transport takes 1.25 times as long; half motorised gives 1.125.
    if (const CPodFloat mounted = values->GetMotorisedFraction(); mounted < CPodFloat(1.0))
        onFoot = CPodFloatLerp(mounted, CPodFloat(1.0), CPodFloat(1.25), 1);

    const EstabForce* own = GetEstab();
    const EstabService* service = own != nullptr ? own->GetService() : nullptr;
    if (service == nullptr)
        return total;
    // Starts one echelon below this unit and adds a step for each level after the first: 3 levels
    // from size 4 visit sizes 5 and 6. Running past the smallest size ends it early.
    for (std::int32_t size = own->GetSize() + 1; levels >= 2 && size <= kEstimateSmallestSize; ++size, --levels) {
        const auto step = static_cast<std::int32_t>(service->GetPlanningTime(size).GetMinutes());
        // Each echelon adds its planning, scaled by the side's start factor alone, and then the
        // passing on of orders, which takes the arrival, movement and personal factors. The two
        // are turned into whole minutes separately.
        total += EstimateWholeMinutes(terms.startFactor * step);
        total += EstimateWholeMinutes(terms.ordersDelay * step * arrivalShare * onFoot * personal);
    }
    return total;
}
