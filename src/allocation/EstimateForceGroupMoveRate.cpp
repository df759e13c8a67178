/*
 * Turns a group's slowest speed into a move rate or a travel time at three levels of care. The
 * quick estimate uses only a straight distance, the route estimate uses the raw speed, and the
 * dated route estimate runs the raw one first to learn which hours the move covers, then repeats
 * it at a speed reduced for weather and the group's state. Weather, the clock and the end time
 * come from the current scenario; without one, weather has no effect and the dated estimate falls
 * back to the raw one.
 */
#include "allocation/EstimateForceGroupMoveRate.h"

#include "allocation/GetForceSizeClass.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "intel/FPRouteOutput.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kMoveRateWheeled = 5;
const CPodFloat kMoveRateLowestFactor = CPodFloat(0.33);
const CPodFloat kMoveRateSteadyLineShare = CPodFloat(0.7);
const CPodFloat kMoveRateCohesionThreshold = CPodFloat(0.8);

// Only the two move rates index the speed pair; any other reads the normal one.
CPodFloat MoveRateSlowestSpeed(const ScenForceGroupValues& values, std::int32_t moveRate)
{
    return values.minSpeed[moveRate == 0 ? 0 : 1];
}
} // namespace

CPodFloat EstimateForceGroupMoveRate(const ScenForceGroupValues& values, CPodFloat share, std::int32_t moveRate,
                                     std::int32_t formationType, const FPDateTime& from, const FPDateTime& to)
{
    const CPodFloat speed = MoveRateSlowestSpeed(values, moveRate);
    const std::int32_t movers = (CPodFloat(std::clamp(values.personnel, 0, 524287)) * share).ToInt();
    const CPodFloat size = GetFormationSizeMoveFactor(movers, formationType);
    const std::int32_t movementType = values.GetMovementType();
    CPodFloat weather(1);
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr)
        weather = region->GetAverageMovementFactor(movementType, from, to);
    Clamp(kMoveRateLowestFactor, weather, CPodFloat(1));
    const CPodFloat fatigue = CPodFloatLerp(
        values.fatigue, movementType == kMoveRateWheeled ? CPodFloat(0.8) : CPodFloat(0.7), CPodFloat(1), 1);
    // Cohesion counts only below 0.8, and is measured against 0.8 so that the factor reaches 1
    // exactly at the threshold without a jump: cohesion 0.4 is halfway and gives 0.85.
    CPodFloat cohesion(1);
    // A group without forces has no share of steady line forces to judge.
    if (values.forceCount > 0 &&
        CPodFloat::FromRatio(values.lineSteadyCount, values.forceCount) < kMoveRateSteadyLineShare &&
        values.cohesion < kMoveRateCohesionThreshold)
        cohesion = CPodFloatLerp(values.cohesion / kMoveRateCohesionThreshold, CPodFloat(0.7), CPodFloat(1), 0);
    CPodFloat state = size * fatigue * cohesion;
    Clamp(kMoveRateLowestFactor, state, CPodFloat(1));
    return speed * std::min(weather, state);
}

FPDuration EstimateRouteTravelTime(const ScenForceGroupValues& values, std::int32_t moveRate,
                                   const FPRouteOutput& route)
{
    return route.GetTravelTime(MoveRateSlowestSpeed(values, moveRate));
}

FPDuration EstimateRouteTravelTimeFrom(const ScenForceGroupValues& values, std::int32_t moveRate,
                                       const FPRouteOutput& route, std::int32_t formationType, const FPDateTime& start)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return EstimateRouteTravelTime(values, moveRate, route);
    const FPDateTime earliest = scenario->GetCurrentTime() + FPDuration::FromMinutes(1);
    // A start already past is moved up, so the weather window never begins before the next minute.
    const FPDateTime begin = start == FPZeroDateTime || start < earliest ? earliest : start;
    const FPDuration raw = EstimateRouteTravelTime(values, moveRate, route);
    const FPDateTime end = std::min(scenario->GetEndTime(), begin + raw);
    // The window comes from the raw time and is not widened for the slower rate: a raw time of 120
    // minutes at half speed becomes 240, with weather averaged over the first 120 only.
    const CPodFloat rate = EstimateForceGroupMoveRate(values, CPodFloat(1), moveRate, formationType, begin, end);
    return route.GetTravelTime(rate);
}

FPDuration EstimateMoveDuration(const ScenForceGroupValues& values, std::int32_t moveRate, std::int32_t distance)
{
    // Worked out in 64 bits: the "no speed" mark of an empty group (9999
    // km/h) would wrap in the fixed-point product.
    const std::int64_t metresPerMinute =
        ((std::int64_t{MoveRateSlowestSpeed(values, moveRate).GetRaw()} * 1000) >> CPodFloat::kFractionBits) / 60;
    // At 4 km/h the pace is 4000 / 60 = 66 metres a minute, and 40 % of that is about 26; 1000
    // metres then take 37 whole minutes.
    const std::int64_t paceRaw = metresPerMinute * CPodFloat(0.4).GetRaw();
    if (paceRaw <= 0)
        return FPMaximumDuration;
    // Multiplying the distance by 4096 puts it on the same fixed-point scale as paceRaw, so the
    // quotient is plain minutes. A negative distance gives 0.
    const std::int64_t minutes = std::max<std::int64_t>(0, std::int64_t{distance} * 4096 / paceRaw);
    return FPDuration::FromMinutes(
        static_cast<std::uint32_t>(std::min<std::int64_t>(minutes, FPMaximumDuration.GetMinutes())));
}
