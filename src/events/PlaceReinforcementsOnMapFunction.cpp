/*
 * Puts a group of reinforcing units on the map, one call per unit, with its depth below the top of
 * the group. Each unit lands near the point last stored for the depth above it, so a superior must
 * be placed before its subordinates, or they scatter from the wrong point. Strength, landing
 * losses, location, orders and the enemy's chance to notice follow in that order, each building on
 * the results before it. The settings stay the same throughout; the list of points by depth is the
 * state that passes from one call to the next.
 */
#include "events/PlaceReinforcementsOnMapFunction.h"

#include "estab/EstabForce.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReassessTaskEvent.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <limits>

namespace
{
// Personnel losses of a landing are booked under this cause.
constexpr std::int32_t kLandingLossCause = 5;
constexpr std::int32_t kHoldTaskType = 12;
// The quality of what the enemy learns of a landing it notices.
constexpr CPodFloat kNoticeQuality = CPodFloat::FromRaw(410);
// Square metres a man of a drop covers, by kind, and the root of pi.
constexpr std::int32_t kDropAreaPerMan = 340;
constexpr std::int32_t kBadDropAreaPerMan = 450;
constexpr CPodFloat kSqrtPi = CPodFloat::FromRaw(7232);

// The radius of a circle with room for all the men: the root of the area over the root of pi. 100
// men at 340 square metres need 34000, whose root is 184, which gives 104 m. The product is made
// in 64 bits and capped because the root takes an int.
std::int32_t PlaceDropRadius(std::int32_t personnel, std::int32_t areaPerMan)
{
    const std::int64_t area = std::int64_t{std::max(0, personnel)} * areaPerMan;
    const auto clamped = static_cast<int>(std::min<std::int64_t>(area, std::numeric_limits<int>::max()));
    return (CPodFloat(IntegerSqrt(clamped)) / kSqrtPi).ToInt();
}

bool PlaceIsAirborne(std::int32_t kind)
{
    return kind == kScenReinforcementParachute || kind == kScenReinforcementGlider ||
           kind == kScenReinforcementAircraft || kind == kScenReinforcementBadPara;
}

// men x fraction, cut to whole men, without overflowing for any strength.
std::int32_t PlaceMenTimes(std::int32_t men, CPodFloat fraction)
{
    // The raw value carries 12 fraction bits, so 600 men at raw 410 (about 0.1) give 246000 >> 12
    // = 60. The clamp keeps a fraction above 1 from taking more men than there are; men must not
    // be negative, or its bounds would cross.
    const std::int64_t product = (std::int64_t{men} * fraction.GetRaw()) >> 12;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, 0, men));
}
} // namespace

// Personnel counts only for the parachute, glider and bad drop kinds, and the number of units only
// for a deployed ground arrival, where a lone unit stays exactly on the centre.
std::int32_t PlaceReinforcementsOnMapFunction::ScatterRadius(std::int32_t kind, std::int32_t personnel,
                                                             std::int32_t unitCount)
{
    switch (kind) {
    case kScenReinforcementGroundAsDeployed:
        return unitCount <= 1 ? 0 : 100;
    case kScenReinforcementParachute:
    case kScenReinforcementGlider:
        return PlaceDropRadius(personnel, kDropAreaPerMan);
    case kScenReinforcementAircraft:
        return 400;
    case kScenReinforcementBadPara:
        return PlaceDropRadius(personnel, kBadDropAreaPerMan);
    default:
        return 100;
    }
}

// Moves the draw a further q / 4 away from zero, so that a subordinate keeps some distance from
// its superior on both axes. With q = 100, a draw of 30 becomes -20 and then -45, while a draw of
// 50 becomes 0 and then 25.
std::int32_t PlaceReinforcementsOnMapFunction::DrawScatterOffset(std::int32_t q)
{
    std::int32_t offset = RandomInt(q) - q / 2;
    offset = offset < 0 ? offset - q / 4 : offset + q / 4;
    return offset;
}

FPPoint<std::int32_t> PlaceReinforcementsOnMapFunction::DrawPosition(const ScenRealForce& unit, std::int32_t depth)
{
    // The top unit, or one with no point stored for the depth above, takes the centre as it is,
    // without the search for a passable cell.
    if (depth <= 0 || m_placedAtDepth.size() < static_cast<std::size_t>(depth))
        return m_settings.centre;
    FPPoint<std::int32_t> point = m_placedAtDepth[static_cast<std::size_t>(depth) - 1];
    // The scatter tightens further down: a radius of 400 gives 400 at depth 1, 200 at depth 2 and
    // 133 at depth 3.
    const std::int32_t q = m_settings.scatterRadius / depth;
    const std::int32_t ox = DrawScatterOffset(q);
    const std::int32_t oy = DrawScatterOffset(q);
    point.x += ox;
    point.y += oy;
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        SnapToPassableCell(*terrain, point, unit.GetMoveType(), 0);
    return point;
}

void PlaceReinforcementsOnMapFunction::ApplyStrength(ScenRealForce& unit) const
{
    const CPodFloat a = m_settings.minimumStrength;
    const CPodFloat b = m_settings.maximumStrength;
    // A highest strength of 0 or less leaves the unit as it is, and so does a range with both ends
    // at 1. A range from 0.8 to 1 is drawn from, and 0.8 to 0.8 is applied without a draw.
    if (!(b > CPodFloat(0) && (b < CPodFloat(1) || a < b)))
        return;
    const CPodFloat fraction = a == b ? b : RandomCPodFloatBetween(a, b);
    const EstabForce* estab = unit.GetEstab();
    const std::int32_t full = estab != nullptr ? estab->GetFullStrength() : 0;
    // Rounding may not lift the unit above its establishment; without an establishment full
    // strength counts as 0, and so do the men.
    const std::int32_t men = std::min(full, RandomRound(CPodFloat(full) * fraction));
    unit.SetPersonnel(std::max(0, men));
    unit.RecordInitialPersonnel();
    unit.ReconcileWithStrength();
    unit.RecordInitialCounts();
}

bool PlaceReinforcementsOnMapFunction::operator()(const ScenForceNode*, ScenRealForce& unit, std::int32_t depth)
{
    const std::int32_t kind = m_settings.kind;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const std::int32_t deployment = kind == kScenReinforcementGroundAsDeployed ? unit.GetDeployment() : 0;

    unit.SetStatus(kScenForceOnMap);
    unit.SetArrivalTime(now);
    unit.RecomputeEquipment();
    unit.SetDeployment(deployment);
    unit.ApplyStockLevels();

    // The first look at the task: sooner under a commander of sound judgement.
    const ScenCommander* commander = unit.GetCommander();
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat spread = CPodFloatLerp(judgement, CPodFloat::FromRaw(1352), CPodFloat::FromRaw(6840), 1);
    // The ends of the spread are about 0.33 and 1.67, so the random part is limited to about 15 at
    // one end and 75 at the other, on top of a fixed 15.
    const std::int32_t delay = 15 + std::max(0, RandomCPodFloat(CPodFloat(45) * spread).ToInt());
    ScenReassessTaskEvent::Post(unit, now + FPDuration(delay));

    const FPPoint<std::int32_t> point = DrawPosition(unit, depth);
    // A later unit at the same depth overwrites this entry, so it names the latest superior. Depth
    // must not be negative, as it is used as an index.
    if (m_placedAtDepth.size() <= static_cast<std::size_t>(depth))
        m_placedAtDepth.resize(static_cast<std::size_t>(depth) + 1);
    m_placedAtDepth[static_cast<std::size_t>(depth)] = point;

    // Landing loss: the enemy's fire, then what the ground does to a drop.
    CPodFloat loss = m_settings.dropLoss;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Cohesion is drawn from about 0.05 to 0.1 for parachutes and gliders, 0.1 to 0.2 for aircraft
    // and 0.03 to 0.05 for a bad drop; other kinds keep theirs.
    switch (kind) {
    case kScenReinforcementParachute:
        if (terrain != nullptr)
            loss = loss + terrain->GetArrivalDisruptionA(point);
        unit.SetCohesion(CPodFloat::FromRaw(205) + RandomCPodFloat(CPodFloat(1)) * CPodFloat::FromRaw(205));
        break;
    case kScenReinforcementGlider:
        if (terrain != nullptr)
            loss = loss + terrain->GetArrivalDisruptionB(point);
        unit.SetCohesion(CPodFloat::FromRaw(205) + RandomCPodFloat(CPodFloat(1)) * CPodFloat::FromRaw(205));
        break;
    case kScenReinforcementAircraft:
        unit.SetCohesion(CPodFloat::FromRaw(410) + RandomCPodFloat(CPodFloat(1)) * CPodFloat::FromRaw(410));
        break;
    case kScenReinforcementBadPara:
        if (terrain != nullptr)
            loss = loss + terrain->GetArrivalDisruptionC(point);
        unit.SetCohesion(CPodFloat::FromRaw(123) + RandomCPodFloat(CPodFloat(1)) * CPodFloat::FromRaw(82));
        break;
    default:
        break;
    }

    // Must come before the losses: it sets personnel outright and would wipe them out.
    ApplyStrength(unit);

    if (loss > CPodFloat(0)) {
        // Half the loss is certain and a random share of the other half is added: a loss of 0.2
        // costs 600 men roughly 60 to 120.
        const CPodFloat half = loss / CPodFloat(2);
        const CPodFloat fraction = half + RandomCPodFloat(half);
        unit.ApplyPersonnelLosses(PlaceMenTimes(unit.GetPersonnel(), fraction), kLandingLossCause);
        unit.ReconcileWithStrength();
    }

    unit.SetLocation(point);
    if (ScenOpPlan* opPlan = unit.GetOpPlan())
        if (ScenForceGroup* group = opPlan->GetForceGroup())
            group->SetRootForce(&unit);
    ScenPlanScheduling& planner = unit.GetPlanScheduling();
    planner.PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, kHoldTaskType, FPNullPoint);
    planner.Replan(0, 1, false);

    ScenIntelEnemyForce* picture = unit.GetEnemyPicture();
    if (PlaceIsAirborne(kind)) {
        // Counts the men left after losses, with 100 or more giving the full chance of about 0.8,
        // or 0.2 for aircraft. A glider unit of 50 men is noticed with a chance of about 0.4.
        const CPodFloat men = std::min(CPodFloat(std::min(unit.GetPersonnel(), 100)) / CPodFloat(100), CPodFloat(1));
        const CPodFloat chance =
            (kind == kScenReinforcementAircraft ? CPodFloat::FromRaw(819) : CPodFloat::FromRaw(3277)) * men;
        // The draw comes before the test for a picture, so the same number of random values is
        // used either way.
        if (RandomCPodFloat(CPodFloat(1)) < chance && picture != nullptr)
            picture->RefreshFromRealForce(kNoticeQuality, false);
    }

    // A scattered drop comes down slowly into action: its guns fire short
    // of their rate for the first hour.
    if (kind == kScenReinforcementBadPara)
        unit.SetBombardedMark(true);

    unit.Notify(ScenReinforcementEvent::kPlacedCode, &unit);
    if (picture != nullptr)
        picture->Notify(ScenReinforcementEvent::kPlacedCode, picture);
    return false;
}
