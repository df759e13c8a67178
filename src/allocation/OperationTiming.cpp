/*
 * Turns the size of a force into the times and distances used to schedule an operation. A fraction
 * of the personnel gives a size class, which picks entries from the service's tables or the factor
 * arrays here, and EstimateTaskStartTime joins the resulting spans into one. The standard approach
 * distance also feeds the attack move, so a change to it shifts both. EstimateStaffPlanningTime
 * draws from the simulation's generator, so an extra or reordered call changes the draws that
 * follow.
 */
#include "allocation/OperationTiming.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/EstimateTaskTimeFactor.h"
#include "allocation/GetForceSizeClass.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::int32_t kPlanningTable = 6;
constexpr std::int32_t kBriefingTable = 5;
constexpr std::int32_t kOrdersTable = 4;
constexpr std::int32_t kReviewTable = 3;

constexpr std::int32_t kVeeFormation = 8;
constexpr std::int32_t kArmourHeavy = 1;
constexpr std::int32_t kCompanySize = 6;

// Indexed directly by size class, without a clamp, so it must keep one entry for each class from 0
// to 8.
constexpr std::array<int, 9> kBaseMinutes{240, 240, 180, 120, 60, 60, 60, 60, 60};
// By size class; class 6 and smaller take the last entry.
constexpr std::array<CPodFloat, 7> kApproachFactors{CPodFloat(2.0),  CPodFloat(1.75), CPodFloat(1.5), CPodFloat(1.25),
                                                    CPodFloat(1.15), CPodFloat(1.0),  CPodFloat(0.5)};
constexpr std::array<CPodFloat, 7> kAttackFactors{CPodFloat(4.0), CPodFloat(3.0), CPodFloat(2.5), CPodFloat(2.0),
                                                  CPodFloat(1.5), CPodFloat(1.0), CPodFloat(0.5)};

// The whole part of n x f, worked out in 64 bits so that a large count
// cannot wrap the fixed-point product.
std::int32_t WholeTimes(std::int32_t n, CPodFloat f)
{
    // The shift drops the fraction bits and so rounds down: 1001 x 0.5 gives 500.
    const std::int64_t product = (std::int64_t{n} * f.GetRaw()) >> CPodFloat::kFractionBits;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, INT32_MIN, INT32_MAX));
}

// The fraction is applied to the men before classing, so half a group can fall into a smaller
// class with a higher number.
std::int32_t SizeClassOf(const ScenForceGroupValues& values, CPodFloat x)
{
    return GetForceSizeClass(WholeTimes(values.personnel, x));
}

FPDuration TableEntry(const EstabService* service, std::int32_t table, std::int32_t sizeClass)
{
    // The service's accessor answers 0 outside its nine entries.
    return service != nullptr ? service->GetTime(table, sizeClass) : FPDuration();
}

CPodFloat FactorForClass(const std::array<CPodFloat, 7>& factors, std::int32_t sizeClass)
{
    // The clamp keeps classes 7 and 8 inside the seven entries.
    const std::size_t index = static_cast<std::size_t>(std::clamp<std::int32_t>(sizeClass, 0, 6));
    return factors[index];
}

// A real position that equals the null point would also read as not given.
bool IsGiven(const FPPoint<std::int32_t>& point)
{
    return point != FPNullPoint;
}
} // namespace

FPDuration GetDurationForForceSize(const EstabService* service, const ScenForceGroupValues& values, CPodFloat x)
{
    return TableEntry(service, kPlanningTable, SizeClassOf(values, x));
}

FPDuration GetBriefingDurationForForceSize(const EstabService* service, const ScenForceGroupValues& values,
                                           CPodFloat x)
{
    return TableEntry(service, kBriefingTable, SizeClassOf(values, x));
}

FPDuration GetOrdersDurationForForceSize(const EstabService* service, const ScenForceGroupValues& values,
                                         CPodFloat x)
{
    return TableEntry(service, kOrdersTable, SizeClassOf(values, x));
}

FPDuration GetBaseDurationForForceSize(const ScenForceGroupValues& values, CPodFloat x)
{
    // The size classes run 0..8 whatever the personnel.
    return FPDuration(kBaseMinutes[static_cast<std::size_t>(SizeClassOf(values, x))]);
}

FPDuration GetReviewIntervalForForce(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    // This size stands unless the whole chain below, from task to plan to force group to values,
    // is present.
    std::int32_t sizeClass = estab != nullptr ? estab->GetSize() : kEstabSizeBattalion;
    if (const ScenTask* task = force.GetTask(); task != nullptr) {
        const ScenMissionPlan* plan = task->GetMissionPlan();
        if (ScenForceGroup* total = plan != nullptr ? plan->GetTotalForceGroup() : nullptr; total != nullptr) {
            // Here the full personnel count is classed, with no fraction applied.
            if (const ScenForceGroupValues* values = total->GetValues(false); values != nullptr)
                sizeClass = GetForceSizeClass(values->personnel);
        }
    }
    return TableEntry(force.GetService(), kReviewTable, sizeClass);
}

FPDuration GetDurationForLevel(std::int32_t level)
{
    switch (level) {
    case 1: return FPDuration(360);
    case 2: return FPDuration(540);
    case 3: return FPDuration(720);
    default: return FPDuration();
    }
}

FPDuration AdjustDurationForStrength(std::int32_t level, ScenForceGroup& group)
{
    const FPDuration duration = GetDurationForLevel(level);
    const ScenRealForce* head = group.GetHead();
    // The values are fetched only when there is a head, because the time factor below needs both.
    const ScenForceGroupValues* values = head != nullptr ? group.GetValues(false) : nullptr;
    if (values == nullptr)
        return duration;
    const CPodFloat s = EstimateTaskTimeFactor(*head, *values);
    if (s <= CPodFloat(1)) {
        // Maps a factor of 0.75..1 onto 0..1; anything below 0.75 counts as 0.75.
        CPodFloat t = (s - CPodFloat(0.75)) * 4;
        Clamp(CPodFloat(0), t, CPodFloat(1));
        // The cut runs from 60 minutes at a factor of 0.75 to none at 1. A factor of 0.875 gives t
        // = 0.5 and a cut of 30, so level 1 takes 330 minutes instead of 360.
        const std::int32_t cut = abs(CPodFloat(-60) + CPodFloat(60) * t).ToInt();
        // A level without a duration stays at none rather than wrapping
        // below zero into the longest wait there is.
        const std::uint32_t minutes = duration.GetMinutes();
        return FPDuration::FromMinutes(minutes > static_cast<std::uint32_t>(cut) ? minutes - cut : 0);
    }
    // Above 1 the extra time grows to an hour at a factor of 2 and stays there: 1.5 adds 30
    // minutes. A level without a duration gets this addition too.
    CPodFloat t = s - CPodFloat(1);
    Clamp(CPodFloat(0), t, CPodFloat(1));
    return duration + FPDuration((CPodFloat(60) * t).ToInt());
}

std::int32_t GetStandardApproachDistance(const ScenForceGroupValues& values, CPodFloat x)
{
    const std::int32_t men = WholeTimes(values.personnel, x);
    const std::int32_t base = values.GetCompositionClass() == kArmourHeavy ? 2000 : 1000;
    // The scaled part depends on the size class alone: a class 3 group that is not armour-heavy
    // gets 1000 x 1.25 = 1250 m.
    const std::int32_t scaled = WholeTimes(base, FactorForClass(kApproachFactors, GetForceSizeClass(men)));
    // Even an empty group is laid out as one man.
    const std::int32_t m = std::max(1, WholeTimes(men, CPodFloat(0.67)));
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    // Frontage is filled in as well but plays no part here. Half the depth is added below, so a
    // depth of 400 m turns 1250 into 1450.
    GetFormationFrontageDepth(frontage, depth, kVeeFormation, m, true);
    return scaled + WholeTimes(depth, CPodFloat(0.5));
}

std::int32_t GetStandardAttackDistance(const ScenForceGroupValues& values, CPodFloat x)
{
    const std::int32_t base = values.GetCompositionClass() == kArmourHeavy ? 3000 : 2000;
    // For example, a class 1 group that is not armour-heavy gets 2000 x 3.0 = 6000 m.
    return WholeTimes(base, FactorForClass(kAttackFactors, SizeClassOf(values, x)));
}

FPDuration EstimateApproachDuration(const ScenForceGroupValues& values, CPodFloat x, const FPPoint<std::int32_t>& from,
                                    const FPPoint<std::int32_t>& via, const FPPoint<std::int32_t>& to)
{
    std::int32_t distance = 0;
    // Two given points are measured as they are, however far apart; the cap at half the way
    // applies to the standard distance alone.
    if (IsGiven(via) && IsGiven(to)) {
        distance = via.DistanceTo(to);
    } else {
        distance = GetStandardApproachDistance(values, x);
        // With a standard distance of 1250 m and 2000 m between the points, the cap gives 1000 m.
        if (IsGiven(from) && IsGiven(to))
            distance = std::min(distance, WholeTimes(from.DistanceTo(to), CPodFloat(0.5)));
    }
    return std::max(FPDuration(15), EstimateMoveDuration(values, 0, distance));
}

FPDuration EstimateAttackMoveDuration(const ScenForceGroupValues& values, CPodFloat x, bool hasty,
                                      const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& via,
                                      const FPPoint<std::int32_t>& to)
{
    std::int32_t distance = 0;
    if (IsGiven(from) && IsGiven(via)) {
        distance = from.DistanceTo(via);
    } else if (IsGiven(from) && IsGiven(to)) {
        // The approach is taken off because its time is estimated separately. With 5000 m between
        // the points and an approach of 1450 m, 3550 m lie beyond.
        const std::int32_t beyond = std::max(0, from.DistanceTo(to) - GetStandardApproachDistance(values, x));
        // The lower bound leaves at least 500 m to cover even when the approach swallows the whole
        // way. For 3550 m beyond, the margin is 1775 and the distance 5325.
        std::int32_t margin = std::clamp(WholeTimes(beyond, CPodFloat(0.5)), 500, 3000);
        // Added after the clamp, so an armour-heavy margin runs from 2500 to 5000 m.
        if (values.GetCompositionClass() == kArmourHeavy)
            margin += 2000;
        distance = beyond + margin;
    } else {
        distance = GetStandardAttackDistance(values, x);
    }
    return EstimateMoveDuration(values, hasty ? 0 : 1, distance);
}

FPDuration EstimateTaskStartTime(ScenForceGroup*, const ScenRealForce& force, const ScenForceGroupValues& values,
                                 CPodFloat x, FPDateTime time, FPDateTime* start, bool hasty,
                                 const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& via,
                                 const FPPoint<std::int32_t>& to, FPDateTime hHour)
{
    const EstabService* service = force.GetService();
    // Planning for the fraction x becomes the preparation after the start, while the planning
    // before the start is taken for the whole group further down.
    const FPDuration planning = GetDurationForForceSize(service, values, x);
    FPDuration briefing = GetBriefingDurationForForceSize(service, values, x);
    FPDuration preparation = planning * CPodFloat(1);
    const FPDuration approach = EstimateApproachDuration(values, x, from, via, to);
    const FPDuration attackMove = EstimateAttackMoveDuration(values, x, hasty, from, via, to);
    const FPDuration wholePlanning = GetDurationForForceSize(service, values, CPodFloat(1));
    // Haste halves the briefing and shortens the preparation; the whole group's planning keeps its
    // full length.
    if (hasty) {
        briefing *= CPodFloat(0.5);
        preparation *= CPodFloat(0.67);
    }
    FPDuration beforeStart = wholePlanning + attackMove + briefing;
    // The unset time compares later than every time: taken as an H-hour it
    // would put the start thousands of years away.
    if (hHour != FPZeroDateTime && hHour.IsSet() && hHour > time)
        beforeStart = hHour - time;
    // The start is both input and output: a caller who wants it filled in must pass a value other
    // than the zero time. An H-hour 90 minutes ahead puts it at time plus 90, even if planning,
    // attack move and briefing add up to more.
    if (start != nullptr && *start != FPZeroDateTime)
        *start = time + beforeStart;
    // The returned span also holds the approach and preparation, so it reaches past the start
    // written above.
    return beforeStart + approach + preparation;
}

FPDuration EstimateStaffPlanningTime(const ScenRealForce& force, const ScenForceGroupValues& values, CPodFloat x)
{
    // This floor applies before scaling; the one on the result applies after it.
    const FPDuration base =
        std::max(FPDuration(2), GetDurationForForceSize(force.GetService(), values, x) * CPodFloat(0.2));
    const ScenCommander* commander = force.GetCommander();
    const CPodFloat efficiency =
        commander != nullptr ? commander->GetEfficiency() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat low(0.75);
    const CPodFloat high(1.25);
    // Higher efficiency, staff quality and cohesion bring their factors down towards 0.75 and
    // shorten the planning; fatigue works the other way.
    const CPodFloat k1 = CPodFloatLerp(efficiency, low, high, 1);
    const CPodFloat k2 = CPodFloatLerp(force.GetEffectiveStaffQuality(), low, high, 1);
    const CPodFloat k3 = CPodFloatLerp(force.GetCohesion(), low, high, 1);
    const CPodFloat k4 = CPodFloatLerp(force.GetFatigue(), low, high, 0);
    // The one draw, after the four factors.
    const CPodFloat k5 = CPodFloatLerp(Random(), low, high, 0);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Any time up to and including the start time counts as the start.
    const bool atStart = scenario != nullptr && scenario->GetCurrentTime() <= scenario->GetStartTime();
    const CPodFloat k6 = atStart ? CPodFloat(0.25) : CPodFloat(1);
    CPodFloat k = k1 * k2 * k3 * k4 * k5 * k6;
    // With inputs in 0..1 the first five factors multiply to between about 0.24 and 3.05, so both
    // limits can bite. At the start, five middling factors of 1 already give the lower limit of
    // 0.25, and better ratings save nothing more.
    Clamp(CPodFloat(0.25), k, CPodFloat(2.0));
    return std::max(FPDuration(1), base * k);
}

FPDuration EstimateOrdersCascadeDelay(const ScenRealForce& force)
{
    FPDuration delay(5);
    const EstabForce* estab = force.GetEstab();
    if (estab == nullptr)
        return delay;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const CPodFloat factor = scenario != nullptr ? scenario->GetOrdersDelay() : CPodFloat();
    const EstabService* service = force.GetService();
    const bool onFoot = !force.IsVehicleBorne();
    // A size below 0 cannot come from a file (the load refuses it); the
    // loop stays within the tables whatever the record says.
    for (std::int32_t level = std::max(0, estab->GetSize()); level <= kCompanySize; ++level) {
        delay += FPDuration(5);
        delay += TableEntry(service, kOrdersTable, level) * factor;
        // The multiplication covers the whole delay so far, so the earlier levels compound. A
        // company on foot with no orders time takes (5 + 5) x 1.33, about 13 minutes.
        if (onFoot)
            delay *= CPodFloat(1.33);
    }
    return delay;
}

FPDateTime GetLatestTaskEndTime(const std::vector<ScenTask*>& tasks)
{
    // Starting from the zero time makes it the answer for an empty list or one of null entries
    // alone.
    FPDateTime latest = FPZeroDateTime;
    for (const ScenTask* task : tasks)
        if (task != nullptr && task->GetEndTime() > latest)
            latest = task->GetEndTime();
    return latest;
}
