// The movement of one minute along a task's route: the speed the force's
// establishment, move rate, condition, the weather, the ground, the crowd at
// its cell, the threats ahead and its formation give, the walk of that step
// along the route's points, and the station keeping of formation members.

#include "intel/ScenRoute.h"

#include "estab/EstabForce.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainCell.h"
#include "map/TerrainMoveRules.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <utility>

namespace
{
// MovementStep picks one of these two kinds for a force, and the kind then selects the weather
// factor and the terrain rules and table that GetMeanTerrainFactor reads.
constexpr std::int32_t kRouteMoveKindFoot = 1;
constexpr std::int32_t kRouteMoveKindWheeled = 5;
// Sub-group roles.
constexpr std::int32_t kRouteRoleAdvanceGuard = 0;
constexpr std::int32_t kRouteRoleMainGuard = 1;
constexpr std::int32_t kRouteRoleRearGuard = 2;
constexpr std::int32_t kRouteRoleLeftGuard = 3;
constexpr std::int32_t kRouteRoleCentreGuard = 4;
constexpr std::int32_t kRouteRoleRightGuard = 5;
constexpr std::int32_t kRouteRoleNone = 9;
// Plan roles of a task that advances to reserve.
constexpr std::int32_t kRoutePlanAdvanceToReserve = 6;
constexpr std::int32_t kRoutePlanIndependentAdvanceToReserve = 34;
// Used by FormationPacing as the time a paced member still waits for its lead, counted from the
// start of the game and from the superior's last move.
constexpr std::int32_t kRouteMinutesOfStationKeeping = 5;

// The rear guard and a task without a sub-group are not paced. In FormationPacing a paced member
// checks its station only at a marked point, an unpaced one at each step.
bool RouteIsPacedRole(std::int32_t role)
{
    return role == kRouteRoleAdvanceGuard || role == kRouteRoleMainGuard || role == kRouteRoleLeftGuard ||
           role == kRouteRoleCentreGuard || role == kRouteRoleRightGuard;
}

// A force recovering from a rout is not fleeing, so it keeps to its task and its task's move rate.
bool RouteIsFleeing(std::int32_t rout)
{
    return rout == kScenRoutRetreating || rout == kScenRoutRouting;
}

// Metres a minute at the speed in km/h, at least 1 and at most the limit.
std::int32_t RouteStepAt(CPodFloat speed, std::int32_t limit)
{
    // At 6 km/h this gives 6000 / 60 = 100 metres. The floor of 1 is applied last, so even a zero
    // speed or a zero limit gives a step of 1, and callers that want a standstill must decide it
    // themselves.
    const std::int32_t metres = (speed * 1000 / 60).ToInt();
    return std::max(1, std::min(metres, limit));
}

CPodFloat RouteClamp(CPodFloat value, CPodFloat low, CPodFloat high)
{
    return std::min(high, std::max(low, value));
}

// The speed of the establishment at the move rate: its own figure, held to
// the vehicles' per-rate limit.
CPodFloat RouteEstabSpeed(const EstabForce& estab, std::int32_t rate)
{
    // The lower of the two figures counts, so neither can lift a force above the other.
    return std::min(estab.GetBaseSpeed(rate), estab.GetSpeed(rate));
}

// The weather's factor for the kind of movement at the current hour; 1.0
// without a weather region.
CPodFloat RouteWeatherFactor(const ScenRealForce& force, std::int32_t kind)
{
    const ScenWeatherRegion* region = force.GetWeatherRegion();
    if (region == nullptr)
        return CPodFloat(1);
    ScenWeatherConditions weather;
    region->GetCurrentWeather(weather);
    return region->GetMovementFactor(kind, weather);
}

// A task outside any sub-group answers kRouteRoleNone, which matches none of the guard roles and
// so takes the default branch wherever roles are compared.
std::int32_t RouteSubGroupRole(const ScenTask& task)
{
    const ScenFormationSubGroup* subGroup = task.GetFormationSubGroup();
    return subGroup != nullptr ? subGroup->GetRole() : kRouteRoleNone;
}

// An enemy of the force's visible threats, neither routing nor recovering
// from a rout, within the distance (plus its radius and the extra) of a route
// point of the range; with the bearing test only one that lies ahead of the
// reference along the bearing to that point.
bool RouteIsThreatNearRoute(ScenRealForce& force, const FPRouteOutput& route, std::int32_t first,
                            std::int32_t last, std::int32_t distance, bool bearingTest,
                            const FPPoint<std::int32_t>& reference, std::int32_t extra)
{
    const CPodVector<FPPoint<std::int32_t>>& points = route.GetPoints();
    // The caller's range may run past the route, so it is cut to the last point here; an empty
    // route gives -1 and the inner loop never runs.
    last = std::min(last, points.GetSize() - 1);
    for (const ScenUnitThreat& threat : force.GetVisibleThreats().GetThreats()) {
        const ScenIntelEnemyForce* enemy = threat.GetEnemy();
        if (enemy == nullptr)
            continue;
        const std::int32_t rout = enemy->GetRoutStatus();
        // A retreating enemy still counts as a threat; only these two states are passed over.
        if (rout == kScenRoutRouting || rout == kScenRoutRoutRecovery)
            continue;
        const FPPoint<std::int32_t> location = enemy->GetLocation();
        // With a distance of 500, an enemy radius of 200 and an extra of 100 the enemy counts
        // within 800 metres of a route point. The sum is taken in 64 bits so that large distances
        // cannot overflow.
        const std::int64_t reach = std::int64_t{distance} + enemy->GetRadius() + extra;
        for (std::int32_t index = std::max(0, first); index <= last; ++index) {
            const FPPoint<std::int32_t> point = points[index];
            // No bearing can be taken from the reference to itself, so a route point the force
            // stands on is left out, also when the bearing test is off.
            if (point == reference)
                continue;
            if (std::int64_t{location.DistanceTo(point)} > reach)
                continue;
            // The bearing runs from the reference to this route point, so on a winding route an
            // enemy may fail the test for one point and pass it for a later one.
            if (!bearingTest || IsAheadOnBearing(reference.BearingTo(point), reference, location))
                return true;
        }
    }
    return false;
}
} // namespace

std::int32_t ScenRoute::GetStretchEnd(std::int32_t distance) const
{
    const std::int32_t step = GetAverageStep();
    const std::int32_t count = m_route.GetPointCount();
    // Rounded to the nearest whole point: 500 metres at an average step of 200 give (500 + 100) /
    // 200 = 3 points. A negative distance counts as 0.
    const std::int32_t points = step > 0 ? (std::max(0, distance) + step / 2) / step : 0;
    // The end is an inclusive index, never past the last point and -1 for an empty route, so
    // callers test HasRoute first and hold their own first index to the last point.
    return std::min(count - 1, m_progressIndex + points);
}

// Steady and recovering forces follow their task, fleeing ones run for their retreat destination.
// The step fields may be used only when the result is true, since several of the other codes
// return before anything is written to them.
bool ScenRoute::GetMoveStatus(std::int32_t& code, ScenCrossingPoint*& crossing)
{
    code = kMoveStepping;
    crossing = nullptr;
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    if (force == nullptr) {
        code = kMoveNone;
        return false;
    }
    const std::int32_t rout = force->GetRoutStatus();
    if (!RouteIsFleeing(rout)) {
        if (IsForceAtTaskLocation()) {
            code = kMoveNone;
        } else if (HasRoute()) {
            if (IsTaskMovingInFormation(*m_owner, false)) {
                bool reported = false;
                // Without the bearing test this look also reads which side controls the ground
                // around the next 1000 metres of points, so contested ground ahead is enough to
                // send the member to FormationPacing.
                const bool blocked = IsBlockedAhead(1000, false, reported, false);
                const bool paced = RouteIsPacedRole(RouteSubGroupRole(*m_owner));
                CPodFloat factor(1);
                std::int32_t gap = 0;
                // Only road columns ask for the gap. In other formations it stays 0, which
                // MovementStep takes as no unit to close up on.
                const bool hold =
                    m_owner->GetFormationType() == kScenFormationRoadColumn && RoadColumnHold(factor, gap);
                // A held column member stays put. A paced member with a clear way, no formation of
                // its own and no marked point underfoot walks freely with the gap it was given;
                // the remaining cases must first compare their place with the lead in
                // FormationPacing.
                if (hold)
                    code = kMoveNone;
                else if (blocked || m_owner->GetForceFormation() != nullptr || IsAtMarkedPoint() || !paced)
                    code = FormationPacing(CPodFloat(1), 0);
                else
                    code = MovementStep(CPodFloat(1), kNoLimit, gap);
            } else {
                code = MovementStep(CPodFloat(1), kNoLimit, 0);
            }
            // The movement functions write the reached index and the step into this record, so the
            // task is marked whatever code they answered.
            m_owner->MarkModified();
        } else {
            code = kMoveNone;
        }
        return code == kMoveStepping;
    }

    const FPPoint<std::int32_t> retreat = force->GetRetreatDestination();
    if (force->GetLocation() != retreat) {
        const CPodVector<FPPoint<std::int32_t>>& points = std::as_const(m_route).GetPoints();
        // The route is kept from minute to minute and planned again only when it does not end at
        // the retreat destination. HasRoute is tested first because an empty route has no last
        // point to read.
        if (!HasRoute() || points[points.GetSize() - 1] != retreat)
            PlanRetreatRoute();
        // Planning may leave the route empty, so it is tested once more before the walk.
        code = HasRoute() ? MovementStep(CPodFloat(1), kNoLimit, 0) : kMoveNone;
    } else {
        // Already there: the step stands where the force stands, so the move
        // it carries cannot take the force anywhere stale.
        m_reachedIndex = m_progressIndex;
        // The code is still kMoveStepping, so the caller gets true and a step without speed that
        // ends where it began.
        SetStep(force->GetLocation(), force->GetFacing(), CPodFloat());
    }
    return code == kMoveStepping;
}

// This runs the real movement functions, so the reached index and the step are overwritten just as
// in a minute's move; the progress index is left to CommitStep.
FPPoint<std::int32_t> ScenRoute::GetNextPosition()
{
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    if (force == nullptr)
        return FPNullPoint;
    // The task location holds back only a force whose rout status is at most kScenRoutHalted;
    // above that the force goes on along its route even there.
    if ((force->GetRoutStatus() <= kScenRoutHalted && IsForceAtTaskLocation()) || !HasRoute())
        return force->GetLocation();
    // Formation members go through FormationPacing here with a gap of 0, as RoadColumnHold is not
    // asked.
    const std::int32_t code = IsTaskMovingInFormation(*m_owner, false) ? FormationPacing(CPodFloat(1), 0)
                                                                       : MovementStep(CPodFloat(1), kNoLimit, 0);
    m_owner->MarkModified();
    return code == kMoveStepping ? m_stepPosition : force->GetLocation();
}

// The speed starts from the establishment and is multiplied by condition, closing up, ground and
// crowd, then capped by threats and the formation's pace. Only then does it become the step in
// metres that WalkStep spends along the route. The order matters: the multipliers must come before
// the caps, or a capped force could be slowed twice or lifted above its cap.
std::int32_t ScenRoute::MovementStep(CPodFloat factor, std::int32_t limit, std::int32_t gap)
{
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (force == nullptr || !HasRoute())
        return kMoveNone;
    // A force without an establishment has no speed of its own: it creeps
    // the model's least step.
    const std::int32_t targetClass = estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
    const std::int32_t rout = force->GetRoutStatus();
    const bool steady = rout == kScenRoutNormal || rout == kScenRoutHalted;

    // Forces that must not stumble into the enemy look ahead first.
    const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleLine;
    const std::int32_t planRole = m_owner->GetPlanTaskType();
    // Bases are cautious, as are headquarters up to brigade size. Support units and larger
    // headquarters join them only while their plan role is one of the two advances to reserve.
    const bool cautious =
        force->IsBase() || (role == kEstabRoleHQ && estab != nullptr && estab->GetSize() <= kEstabSizeBrigade) ||
        ((role == kEstabRoleSupport || role == kEstabRoleHQ) &&
         (planRole == kRoutePlanAdvanceToReserve || planRole == kRoutePlanIndependentAdvanceToReserve));
    if (m_owner->GetBypassFlag() && steady && cautious) {
        // With a radius of 200 the look is 700 metres, and 1200 when less than 67 percent of the
        // points over the next 500 metres are covered.
        std::int32_t look = force->GetRadius() + 500;
        if (!IsRouteAheadCovered(500, CPodFloat(0.67)))
            look += 500;
        bool reported = false;
        // This returns before WalkStep, so the reached index and the step still hold what an
        // earlier call left there.
        if (IsBlockedAhead(look, true, reported, false))
            return kMoveBlocked;
    }

    // A fleeing force runs at its best pace, whatever the task's rate.
    const bool hasRate = !RouteIsFleeing(rout);
    // The task's rate is held to 0 or 1 because it selects figures of the establishment; a fleeing
    // force takes the highest rate instead.
    const std::int32_t rate = hasRate ? std::clamp(m_owner->GetMoveRate(), 0, 1) : TaskMoveRate::kMax;
    CPodFloat speed = estab != nullptr ? RouteEstabSpeed(*estab, rate) : CPodFloat();
    const std::int32_t moveType = force->GetMoveType();
    const bool mounted = force->CanMoveMounted();
    std::int32_t kind = (moveType == kEstabMoveHalfTracked || moveType == kEstabMoveTracked ||
                         moveType == kEstabMoveWheeled)
                            ? kRouteMoveKindWheeled
                            : kRouteMoveKindFoot;
    // On foot the speed is held to 6 km/h, or 9 when fleeing. The cap comes before the flight
    // multipliers, so a routing force on foot may still reach 9 x 1.8 = 16.2 km/h.
    if (!mounted) {
        speed = std::min(speed, hasRate ? CPodFloat(6) : CPodFloat(9));
        kind = kRouteMoveKindFoot;
    }
    if (rout == kScenRoutRetreating)
        speed = speed * CPodFloat(1.4);
    else if (rout == kScenRoutRouting)
        speed = speed * CPodFloat(1.8);

    // Condition: tiredness and cohesion, never below half pace, and the weather.
    const CPodFloat rested = CPodFloat(1) - RouteClamp(force->GetFatigue(), CPodFloat(0), CPodFloat(1));
    // Full fatigue leaves 0.8 of the pace when mounted and 0.7 on foot; a fatigue of 0.5 leaves
    // 0.9 and 0.85.
    const CPodFloat fatigueFactor =
        mounted ? CPodFloat(0.8) + CPodFloat(0.2) * rested : CPodFloat(0.7) + CPodFloat(0.3) * rested;
    CPodFloat cohesionFactor(1);
    // Cohesion counts below 0.8 only, and the factor meets 1 exactly there, so the pace does not
    // jump at the threshold. A cohesion of 0.4 gives 0.7 + 0.3 x 0.5 = 0.85. Fleeing and
    // recovering forces are not slowed by it.
    if (steady && force->GetCohesion() < CPodFloat(0.8))
        cohesionFactor = CPodFloat(0.7) + CPodFloat(0.3) * (force->GetCohesion() / CPodFloat(0.8));
    // Weather and condition are not multiplied: the worse of the two counts. The floor of 0.5
    // holds for fatigue and cohesion alone (0.7 x 0.7 = 0.49 is raised to 0.5), while bad weather
    // may still go below it.
    const CPodFloat condition =
        std::min(RouteWeatherFactor(*force, kind),
                 RouteClamp(fatigueFactor * cohesionFactor, CPodFloat(0.5), CPodFloat(1)));
    speed = speed * condition;
    std::int32_t step = RouteStepAt(speed, limit);

    // Closing up on the unit ahead at the best pace; an establishment without
    // a speed at its own rate keeps its pace.
    if (estab != nullptr && force->GetUnitAhead() != nullptr && gap != 0 && step < gap && hasRate) {
        // The speed is scaled by the ratio of the best rate to the present one, so the condition
        // factors stay in it: a force at 8 km/h with base speeds of 10 and 20 goes to 16. The test
        // for zero keeps the division valid.
        const CPodFloat own = estab->GetBaseSpeed(rate);
        if (own > CPodFloat(0))
            speed = speed * (estab->GetBaseSpeed(TaskMoveRate::kMax) / own);
        // This step sets how far ahead the ground is averaged on the next lines; the step that is
        // walked is taken afresh from the speed further down.
        step = RouteStepAt(speed, gap);
    }

    // The ground is averaged over the distance the force would cover at this speed, which is why
    // the step is worked out before it.
    speed = speed * GetMeanTerrainFactor(step, kind, force->GetFormation());

    // The crowd at the force's cell; the side's own layers count only men.
    const ScenSideIntel* intel = force->GetSideIntel();
    if (intel != nullptr && terrain != nullptr && terrain->GetCellSize() > 0) {
        const FPPoint<std::int32_t> location = force->GetLocation();
        // A location on or beyond the map's edge is held to the nearest cell, so the layer is not
        // read outside its grid.
        const GridLoc cell{std::clamp(location.x / terrain->GetCellSize(), 0, std::max(0, intel->GetColumnCount() - 1)),
                           std::clamp(location.y / terrain->GetCellSize(), 0, std::max(0, intel->GetRowCount() - 1))};
        // The layer holds all the side's men at the cell, so the force's own are taken off to
        // leave the others; the result is held to 0 in case the layer counts fewer than the force
        // has.
        const std::int32_t others = intel->GetCellCount() > 0
                                        ? std::max(0, std::int32_t{intel->GetLayerValue(
                                                          ScenSideIntel::kOwnPersonnelLayer, cell)} -
                                                          force->GetPersonnel())
                                        : 0;
        // The ground is looked at only for a crowd that could be too many
        // for covered ground.
        const bool cover = others > 75 && terrain->IsCoveredArea(location, 0) && !terrain->IsBuiltUpArea(location, 0);
        // Covered ground that is not built up crowds at 75 men, other ground at 150.
        const std::int32_t personnelLimit = cover ? 75 : 150;
        if (others > personnelLimit) {
            // With 300 others and a limit of 150 the ratio is 0.5, so the advance guard keeps
            // 0.875 of its speed, the main guard 0.8125 and others 0.75. As the crowd grows the
            // result sinks towards the base and never below it.
            const CPodFloat ratio = CPodFloat(personnelLimit) / CPodFloat(others);
            const std::int32_t subRole = RouteSubGroupRole(*m_owner);
            const CPodFloat base = subRole == kRouteRoleAdvanceGuard ? CPodFloat(0.75)
                                   : subRole == kRouteRoleMainGuard  ? CPodFloat(0.625)
                                                                     : CPodFloat(0.5);
            // The caller's factor acts only here, as an upper bound on the crowd's factor; without
            // a crowd it has no effect.
            speed = speed * std::min(base + (CPodFloat(1) - base) * ratio, factor);
        }
    }

    // Threats on the way: a reported block crawls, others walk.
    step = RouteStepAt(speed, limit);
    bool reported = false;
    // The look reaches as far as this minute's step and takes only what lies ahead. The side check
    // is on, as it alone can set reported.
    const bool blocked = IsBlockedAhead(step, true, reported, true);
    // A reported block also counts as blocked, so it must be tested first or the slower cap would
    // never apply. 0.4 km/h is less than 7 metres a minute.
    if (reported)
        speed = std::min(speed, CPodFloat(0.4));
    else if (blocked)
        speed = std::min(speed, CPodFloat(4));
    else if (GetDangerAhead(step, targetClass == kEstabTargetSoft) != 0)
        speed = std::min(speed, CPodFloat(4));

    // A formation moves at the pace of its slowest member.
    if (IsTaskMovingInFormation(*m_owner, false) && rout <= kScenRoutRetreating) {
        // Left at zero, the cap means no limit. A force that owns a formation keeps to that
        // formation's speed, while a sub-group member may go up to 1.3 times its formation's: 13
        // km/h for a group speed of 10.
        CPodFloat cap;
        if (const ScenForceFormation* formation = m_owner->GetForceFormation())
            cap = formation->GetGroupSpeed(rate);
        else if (const ScenFormationSubGroup* subGroup = m_owner->GetFormationSubGroup())
            if (const ScenForceFormation* formation = subGroup->GetFormation())
                cap = CPodFloat(1.3) * formation->GetGroupSpeed(rate);
        // A formation built without its members' speeds sets no limit.
        if (cap > CPodFloat(0))
            speed = std::min(speed, cap);
    }

    step = RouteStepAt(speed, limit);
    // RouteStepAt never answers less than 1, so the halt of a worn-out force has to be decided
    // here. The reached index and the step are put back to the present place so that no earlier
    // step remains in the record.
    if (step <= 1 && force->GetFatigue() > CPodFloat(0.9)) {
        m_reachedIndex = m_progressIndex;
        SetStep(force->GetLocation(), force->GetFacing(), CPodFloat());
        return kMoveHalted;
    }

    // An assault of armour slows to the pace of its infantry near the objective.
    if (steady && m_owner->GetType() == TaskType::kAssault &&
        (targetClass == kEstabTargetHard || targetClass == kEstabTargetMixed)) {
        // The force's radius is added to the distance, so a large force starts to slow nearer to
        // the objective, measured from its own location.
        const std::int64_t distance =
            std::int64_t{force->GetLocation().DistanceTo(m_owner->GetLocation())} + force->GetRadius();
        if (distance <= 1500) {
            const std::int32_t pace = targetClass == kEstabTargetHard ? 75 : 100;
            // The cap shrinks evenly towards the objective: for a hard target class it is 150
            // metres at 1500, 75 + 37 = 112 at 1000 and 75 from 500 inwards; for a mixed one it
            // runs from 200 down to 100.
            const std::int64_t cap =
                distance > 500 ? pace + (distance - 500) * pace / 1000 : std::int64_t{pace};
            // Only the metres are cut. The speed passed on to the step keeps its earlier value.
            step = std::max(1, static_cast<std::int32_t>(std::min<std::int64_t>(step, cap)));
        }
    }

    // The force's own table serves both the walk and the reachable check.
    const CPtr<const MapMovementTable> table =
        terrain != nullptr ? terrain->GetMovementTable(moveType, 0) : CPtr<const MapMovementTable>();
    WalkStep(step, speed, table.Get());

    // Without a terrain table nothing can be checked for reach, so the walked position stands as
    // it is.
    if (terrain == nullptr)
        return kMoveStepping;
    ReachableLocationRequest request;
    request.start = force->GetLocation();
    FPPoint<std::int32_t> position = m_stepPosition;
    // The table already fetched for the walk is handed on when there is one; otherwise the search
    // is called without it.
    const bool reachable = table != nullptr
                               ? FindNearestReachableLocation(*terrain, position, moveType, request, *table)
                               : FindNearestReachableLocation(*terrain, position, moveType, request);
    // The search works on a copy, so a failure leaves the walked position in the record and only
    // the code tells that it cannot be reached.
    if (!reachable)
        return kMoveUnreachable;
    m_stepPosition = position;
    return kMoveStepping;
}

// Needs an owner with a force and a route of at least one point, both of which MovementStep has
// checked; an empty route would give a last index of -1 and an invalid clamp. Writes the reached
// index and the step but leaves the force and the progress index alone.
void ScenRoute::WalkStep(std::int32_t step, CPodFloat speed, const MapMovementTable* table)
{
    const ScenRealForce* force = m_owner->GetForce();
    const CPodVector<FPPoint<std::int32_t>>& points = std::as_const(m_route).GetPoints();
    const std::int32_t last = points.GetSize() - 1;
    FPPoint<std::int32_t> at = force->GetLocation();
    FPPoint<std::int32_t> position = at;
    // The step faces along the last segment it walked; its bearing is taken
    // once the walk is done.
    std::int32_t facingIndex = -1;
    // The progress index may stand one past the last point once the route is done, so it is
    // brought back to the last point.
    std::int32_t index = std::clamp(m_progressIndex, 0, last);
    std::int32_t remaining = step;
    // Each turn either ends the walk or moves the index on, so the walk ends
    // within the route's length.
    while (remaining > 0 && index <= last) {
        const FPPoint<std::int32_t> next = points[index];
        // Points equal to the present place cost no metres and are skipped, which also keeps a
        // segment of length 0 out of the division below. At the last point there is nothing left
        // to walk to.
        if (at == next) {
            if (index < last) {
                ++index;
                continue;
            }
            position = at;
            break;
        }
        const std::int32_t distance = at.DistanceTo(next);
        facingIndex = index;
        // Landing exactly on a point counts it as passed, so the index already names the following
        // one.
        if (remaining == distance) {
            position = next;
            ++index;
            break;
        }
        if (remaining < distance) {
            // From (0, 0) towards (300, 400), 500 metres away, 100 remaining metres end at (60,
            // 80). The product is taken in 64 bits, since a difference times the metres may not
            // fit in 32.
            const FPPoint<std::int32_t> inside(
                static_cast<std::int32_t>(at.x + std::int64_t{next.x - at.x} * remaining / distance),
                static_cast<std::int32_t>(at.y + std::int64_t{next.y - at.y} * remaining / distance));
            // A step may not end on ground the force cannot enter: it goes
            // on to the end of the segment. Only a step ending inside a
            // segment reads the table.
            if (table != nullptr && table->IsSetAt(inside)) {
                position = inside;
            } else {
                // The step then covers more than the minute's metres: with 100 left on a segment
                // of 500 the force still goes the whole 500.
                position = next;
                ++index;
            }
            break;
        }
        at = next;
        position = at;
        ++index;
        // A walk that has covered the segment to the last point but one stops there with its
        // remaining metres unspent, and the last segment waits for a later step. The walk also
        // ends here after passing the last point itself.
        if (index >= last)
            break;
        remaining -= distance;
    }
    // A reached index one past the last point means that the whole route has been passed.
    m_reachedIndex = std::min(index, last + 1);
    // The facing is the bearing between the two route points of that segment, not from where the
    // force stood. A walk that covered no segment keeps the force's present facing.
    SetStep(position, facingIndex >= 0 ? GetStepBearing(facingIndex) : force->GetFacing(), speed);
}

// Places are compared in points of the lead's route: the member either waits, or gets a limit in
// metres up to its next target and passes it to MovementStep. When station keeping does not apply
// the limit stays at kNoLimit and the force walks at its own pace.
std::int32_t ScenRoute::FormationPacing(CPodFloat factor, std::int32_t gap)
{
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (force == nullptr || estab == nullptr || scenario == nullptr || terrain == nullptr)
        return MovementStep(factor, kNoLimit, gap);
    const FPDateTime now = scenario->GetCurrentTime();
    // Held to at least 1 because depths and distances are divided by it below.
    const std::int32_t averageStep = std::max(1, terrain->GetAverageCellStep());
    const std::int32_t diagonalStep = terrain->GetDiagonalCellStep();
    std::int32_t limit = kNoLimit;
    const std::int32_t progress = m_progressIndex;

    // Near its way off the map the force no longer waits for anyone.
    FPPoint<std::int32_t> exitPoint = FPNullPoint;
    std::int32_t exitRadius = 0;
    if (force->FindExitPoint(exitPoint, exitRadius, m_owner->GetMissionPlan(), nullptr)) {
        const ScenRealForce* superior = force->GetSuperior();
        // It is the superior's distance from the exit that counts, not the force's own, so the
        // members stop waiting together.
        if (superior != nullptr && superior->GetLocation().DistanceTo(exitPoint) <= exitRadius)
            return MovementStep(factor, kNoLimit, gap);
    }

    const ScenFormationSubGroup* subGroup = m_owner->GetFormationSubGroup();
    const std::int32_t role = RouteSubGroupRole(*m_owner);
    const bool paced = RouteIsPacedRole(role);
    const std::int32_t formationType = m_owner->GetFormationType();
    const ScenForceFormation* outer = subGroup != nullptr ? subGroup->GetFormation() : nullptr;
    // In a road column or in successive lines only the sub-group at the column's head keeps
    // station on the lead; in other formations each sub-group does.
    const bool columnHead = (formationType != kScenFormationRoadColumn &&
                             formationType != kScenFormationSuccessiveLines) ||
                            (outer != nullptr && outer->IsColumnHead(subGroup));
    // Whether a paced member ahead of its lead must let the lead catch up:
    // at the start of the game and while its superior is still moving.
    const auto waitsForLead = [&] {
        const ScenRealForce* superior = force->GetSuperior();
        const FPDuration settle = FPDuration(kRouteMinutesOfStationKeeping);
        // The superior's last move counts as well as the start, so the wait lasts until the
        // superior has stood still for the five minutes.
        return now < scenario->GetStartTime() + settle ||
               (superior != nullptr && now < superior->GetLastMoveTime() + settle);
    };
    // Station keeping needs a force that is on its route and between the start and the end of the
    // formation stretch. Before and after that stretch the member moves without a limit.
    if (subGroup != nullptr && !m_leadIndices.empty() && IsForceOnRoute() && (IsAtMarkedPoint() || !paced) &&
        IsPastFormationStart() && !IsPastFormationEnd() && columnHead) {
        const ScenMissionPlan* plan = m_owner->GetMissionPlan();
        ScenTask* lead = plan != nullptr ? plan->GetBossTask() : nullptr;
        // With no lead to follow, or when the task is itself the lead, the force stays where it
        // is.
        if (lead == nullptr || lead == m_owner)
            return kMoveNone;
        const ScenRealForce* leadForce = lead->GetForce();
        const bool guard = role >= kRouteRoleAdvanceGuard && role <= 6;
        // A lead that is retreating or worse stops its members. The exception is a lead with the
        // stragglers flag, whose members in the roles 0 to 6 go on.
        if (!(lead->GetStragglersFlag() && guard) && leadForce != nullptr &&
            leadForce->GetRoutStatus() >= kScenRoutRetreating)
            return kMoveNone;
        const ScenSideIntel* intel = force->GetSideIntel();
        // While withdrawing, a member other than the rear guard does not wait for its lead when
        // layer 15 has a sum other than zero within 3000 metres of its cell. An assault task is
        // left out of this.
        if (intel != nullptr && intel->GetCellCount() > 0 && m_owner->GetType() != TaskType::kAssault &&
            role != kRouteRoleRearGuard && force->IsUnderMissionOfType(TaskType::kWithdraw, nullptr, nullptr)) {
            const FPPoint<std::int32_t> location = force->GetLocation();
            const GridLoc cell{std::clamp(location.x / terrain->GetCellSize(), 0, intel->GetColumnCount() - 1),
                               std::clamp(location.y / terrain->GetCellSize(), 0, intel->GetRowCount() - 1)};
            if (intel->SumLayer15Within(cell, 3000) != 0)
                return MovementStep(factor, kNoLimit, gap);
        }
        ScenRoute& leadRoute = lead->GetRoute();
        const std::int32_t leadProgress = leadRoute.GetProgressIndex();
        // The member's own progress is translated into an index of the lead's route, so that both
        // places can be compared.
        const std::int32_t myLead = GetLeadIndexAtProgress();
        // The lead's route is evaluated again first if it is old, so that its code points are up
        // to date before the next one is looked up. This may change the lead's record.
        const std::int32_t next = leadRoute.RefreshEvaluation(false).GetNextCodePoint(leadProgress);
        std::int32_t extra = 0;
        // Paced members of a road column allow for their offset: 600 metres count as 600 / 200 + 2
        // = 5 further points for the lead.
        if (paced && formationType == kScenFormationRoadColumn)
            extra = subGroup->GetOffset().distance / 200 + 2;
        // The member's own depth stands for the length of a formation it owns.
        const ScenForceFormation* own = m_owner->GetForceFormation();
        const std::int32_t formationLength = own != nullptr ? own->GetDepth() / averageStep : 0;
        const std::int32_t sinceMark = m_stepsSinceMark;
        // With the lead at 20 and 3 steps past its mark, leadAt is 23. A member at lead index 18
        // with a formation 4 points long and 1 step past its mark has 21, so it is behind and may
        // move.
        const std::int32_t leadAt = leadProgress + leadRoute.GetStepsSinceMark() + extra;
        const std::int32_t mine = myLead + formationLength - sinceMark;
        // A paced member ahead of the lead waits only while waitsForLead holds; after that it goes
        // on to its next target regardless.
        if (paced && leadAt < mine && waitsForLead())
            return kMoveNone;
        // An unpaced member waits whenever it is level with the lead or ahead of it, without a
        // time limit.
        if (!paced && mine >= leadAt)
            return kMoveNone;
        const std::int32_t last = m_route.GetPointCount() - 1;
        // The lead's next code point is translated into an index of this route; when there is
        // none, or no point here matches it, the last point is the target.
        std::int32_t target = next >= 0 ? FindLeadIndex(next) : -1;
        if (target < 0)
            target = last;
        // A force that leads a formation of its own stops short by that formation's length.
        target -= formationLength;
        std::int32_t points = 0;
        if (progress < target) {
            points = target - progress;
        } else if (progress == target) {
            // Standing on its target, the member either waits for the lead or takes aim at the
            // code point after the next one.
            if (waitsForLead())
                return kMoveNone;
            const std::int32_t after = next >= 0 ? leadRoute.GetRoute().GetNextCodePoint(next) : -1;
            std::int32_t further = last;
            if (after != -1) {
                const std::int32_t found = FindLeadIndex(after);
                // When no point here matches that code point, a member without a formation aims
                // for the last point. One with a formation gets a negative index, which the next
                // line turns into 0 points and so into a wait.
                further = found == -1 && formationLength == 0 ? last : found - formationLength;
            }
            points = std::max(0, further - progress);
        }
        // A member already past its target also arrives here with 0 points, and waits.
        if (points == 0)
            return kMoveNone;
        // Points are turned into metres at the diagonal step, the longer one, so that the limit
        // does not stop the force short of the target: 5 points at 141 metres give 705.
        limit = points * diagonalStep;
    }

    // Looking ahead for danger (the group check of a formation's own sub-groups
    // reads the same look).
    const bool hardy = estab->GetTargetClass() == kEstabTargetHard || estab->GetTargetClass() == kEstabTargetMixed;
    // Forces of a hard or mixed target class look a fixed 1000 metres ahead, others 500 beyond
    // their own radius.
    const std::int32_t look = hardy ? 1000 : force->GetRadius() + 500;
    const std::int32_t danger = GetDangerAhead(look, !hardy);
    bool threatened = false;
    // The list of threats is searched only when the fire cover ahead shows nothing, since one of
    // the two is enough for the test below.
    if (danger == 0 && !force->GetVisibleThreats().GetThreats().empty()) {
        const std::int32_t lastAhead =
            std::min(m_route.GetPointCount() - 1, progress + (look + averageStep / 2) / averageStep);
        threatened = RouteIsThreatNearRoute(*force, m_route, progress, lastAhead, look, true, force->GetLocation(),
                                            force->GetRadius());
    }
    if (m_owner->GetForceFormation() != nullptr && (IsAtMarkedPoint() || danger != 0 || threatened) &&
        m_owner->GetType() != TaskType::kAssault &&
        force->IsUnderMissionOfType(TaskType::kWithdraw, nullptr, nullptr))
        return MovementStep(factor, limit, gap);

    return limit != 0 ? MovementStep(factor, limit, gap) : kMoveNone;
}

// True means wait. False leaves the member free to move, and only the last way out, behind a unit
// that is far enough ahead, sets a gap; a gap of 0 therefore means none was worked out.
bool ScenRoute::RoadColumnHold(CPodFloat& factor, std::int32_t& gap)
{
    factor = CPodFloat(1);
    gap = 0;
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    if (force == nullptr)
        return false;
    const bool ownsFormation = m_owner->GetForceFormation() != nullptr;
    if (m_owner->GetFormationSubGroup() == nullptr && !ownsFormation)
        return false;
    const std::int32_t formationStart = m_route.GetFormationStartIndex();
    // On its way to the formation stretch a member is not held by the column, unless it leads a
    // formation of its own.
    if (m_progressIndex < formationStart && !ownsFormation)
        return false;
    ScenRealForce* ahead = force->GetUnitAhead();
    // The first unit of the column has nobody to wait for.
    if (ahead == nullptr)
        return false;
    ScenTask* aheadTask = ahead->GetTask();
    if (aheadTask == nullptr)
        return true;
    // A unit ahead that is on another type of task and still has orders pending has yet to set off
    // as part of this move, so the force waits.
    if (aheadTask->GetType() != m_owner->GetType() && ahead->HasPendingOrders(FPZeroDateTime, nullptr))
        return true;
    // A unit that has arrived will not move on, and waiting for it would hold the column for good.
    if (aheadTask->IsForceAtLocation())
        return false;
    const ScenRoute& aheadRoute = aheadTask->GetRoute();
    // The unit's place is taken from its route first and from its location only when that route is
    // empty.
    FPPoint<std::int32_t> point = aheadRoute.GetPointAtProgress();
    if (point == FPNullPoint)
        point = ahead->GetLocation();
    const std::int32_t last = m_route.GetPointCount() - 1;
    if (last < 0)
        return false;
    // The search for the unit ahead covers the formation stretch; a formation's owner that has not
    // reached the stretch searches from the first point on.
    const std::int32_t from = m_progressIndex < formationStart && ownsFormation ? 0 : std::max(0, formationStart);
    std::int32_t k = last;
    if (from < last)
        k = m_route.FindNearestPointByHeading(point, std::min(from, last), last, aheadRoute.GetStepFacing());
    k = std::clamp(k, 0, last);
    // Half of each depth is the distance between the centres when the two units touch: depths of
    // 400 and 600 need 500 metres.
    const std::int32_t spacing = ahead->GetDepth() / 2 + force->GetDepth() / 2;
    const std::int32_t distance = force->GetLocation().DistanceTo(point);
    // The unit ahead matches a point this force has already passed, so the force has run too far
    // and waits for it.
    if (k < m_progressIndex)
        return true;
    if (spacing >= distance)
        return true;
    // With 800 metres between the centres and a spacing of 500 the gap is 300. It is above 0 here,
    // which MovementStep needs to see that there is room to close up.
    gap = distance - spacing;
    return false;
}

// The tests run in order and the first that succeeds decides: the side's reported check, the
// control of the ground, the force's own visible threats, then the side's general check. Only the
// first sets reported, and only when withSideCheck is set.
bool ScenRoute::IsBlockedAhead(std::int32_t distance, bool directional, bool& reported, bool withSideCheck) const
{
    reported = false;
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    if (force == nullptr || !HasRoute())
        return false;
    // A progress index past the end is taken as the last point, so the stretch holds at least one
    // point.
    const std::int32_t first = std::min(m_progressIndex, m_route.GetPointCount() - 1);
    const std::int32_t last = GetStretchEnd(distance);
    ScenSide* side = force->GetSide();
    const FPPoint<std::int32_t> location = force->GetLocation();
    const std::int32_t radius = force->GetRadius();
    if (withSideCheck && side != nullptr &&
        side->CheckRouteStretchReported(m_route, first, last, distance, directional, location, radius)) {
        reported = true;
        return true;
    }
    if (!directional && side != nullptr) {
        const std::int32_t frontage = force->GetFrontage();
        for (std::int32_t index = first; index <= last; ++index) {
            // Ground held by the enemy or contested blocks the way when it dominates within the
            // force's frontage around any point of the stretch.
            const std::int32_t dominant = side->GetDominantControlAround(std::as_const(m_route).GetPoints()[index], frontage);
            if (dominant == ScenSide::kControlEnemyNow || dominant == ScenSide::kControlContested)
                return true;
        }
    }
    if (!force->GetVisibleThreats().GetThreats().empty() &&
        RouteIsThreatNearRoute(*force, m_route, first, last, distance, directional, location, radius))
        return true;
    // Without a side, only the force's own visible threats can block it.
    return side != nullptr && side->CheckRouteStretch(m_route, first, last, distance, directional, location, radius);
}

// The answer is the sum of the cover values, point by point, so a longer stretch under fire weighs
// more; 0 means no cover over the stretch or no data to read. The callers here only ask whether it
// is 0.
std::int32_t ScenRoute::GetDangerAhead(std::int32_t distance, bool soft) const
{
    const ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    if (side == nullptr || !HasRoute())
        return 0;
    // A short step still looks 1000 metres ahead for soft forces and 2000 for others, so danger is
    // seen before the force is under it.
    const std::int32_t look = std::max(distance, soft ? 1000 : 2000);
    const std::int32_t first = std::min(m_progressIndex, m_route.GetPointCount() - 1);
    const std::int32_t last = GetStretchEnd(look);
    // The side's fire cover over each point's cell, as the side reads it
    // point by point, with the grid looked up once for the whole stretch.
    const ScenSideIntel* intel = force->GetSideIntel();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (intel == nullptr || terrain == nullptr || terrain->GetCellSize() <= 0 || intel->GetCellCount() <= 0)
        return 0;
    const std::uint16_t* values = intel->GetLayer(soft ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                                       : ScenSideIntel::kEnemyAntiArmourCoverLayer);
    // A layer may be absent, and then there is no danger to report.
    if (values == nullptr)
        return 0;
    const std::int32_t cellSize = terrain->GetCellSize();
    const std::int32_t width = intel->GetColumnCount();
    const std::int32_t lastColumn = width - 1;
    const std::int32_t lastRow = intel->GetRowCount() - 1;
    const CPodVector<FPPoint<std::int32_t>>& points = std::as_const(m_route).GetPoints();
    std::int64_t sum = 0;
    for (std::int32_t index = first; index <= last; ++index) {
        const FPPoint<std::int32_t> point = points[index];
        const std::int32_t column = std::clamp(point.x / cellSize, 0, lastColumn);
        const std::int32_t row = std::clamp(point.y / cellSize, 0, lastRow);
        // The layer is stored row by row, so a cell's place is its row times the width plus its
        // column.
        sum += values[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)];
    }
    // The sum is built in 64 bits and capped at 99999 so that it fits the result; kNoLimit serves
    // here merely as that ceiling.
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, kNoLimit));
}

bool ScenRoute::IsRouteAheadCovered(std::int32_t distance, CPodFloat fraction) const
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || !HasRoute())
        return false;
    const std::int32_t first = std::min(m_progressIndex, m_route.GetPointCount() - 1);
    const std::int32_t last = GetStretchEnd(distance);
    std::int32_t covered = 0;
    for (std::int32_t index = first; index <= last; ++index)
        if (terrain->IsCoveredArea(std::as_const(m_route).GetPoints()[index], 0))
            ++covered;
    // A stretch without any covered point fails even for a fraction of 0.
    if (covered == 0)
        return false;
    // Counted by points, not metres: 4 of 6 give 0.667 and miss a fraction of 0.67, while 5 of 7
    // give 0.714 and meet it.
    return CPodFloat(covered) / CPodFloat(last - first + 1) >= fraction;
}

// The mean is taken over the points from the progress index on. A road column reads the movement
// table for each point, others the effect of the open ground and the table only where that effect
// is 0. Missing terrain or an empty route gives 1, which leaves the speed as it is.
CPodFloat ScenRoute::GetMeanTerrainFactor(std::int32_t distance, std::int32_t kind, std::int32_t unitFormation) const
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || terrain->GetCellSize() <= 0 || !HasRoute())
        return CPodFloat(1);
    const std::int32_t averageStep = std::max(1, terrain->GetAverageCellStep());
    // Rounded to the nearest point and at least one: at an average step of 100, 120 metres read 1
    // point and 160 read 2.
    const std::int32_t points = std::max(1, (std::max(0, distance) + averageStep / 2) / averageStep);
    const std::int32_t count = m_route.GetPointCount();
    const std::int32_t first = std::clamp(m_progressIndex, 0, count - 1);
    // The point at the progress index is itself one of the points read, hence the minus 1.
    const std::int32_t last = std::min(count - 1, first + points - 1);
    // The table is fetched only when a point needs it: a column reads the
    // roads, others only where the open ground alone stops them.
    CPtr<const MapMovementTable> table;
    const auto tableValue = [&](const FPPoint<std::int32_t>& point) {
        if (table == nullptr)
            table = ScenScenario::GetMovementTable(kind, 0);
        // Table values are percentages, so 50 becomes 0.5. Without a table the point counts as 1.
        return table != nullptr ? CPodFloat(static_cast<std::int32_t>(table->GetValueAt(point))) / 100 : CPodFloat(1);
    };
    // The map's rules for the kind, which the terrain table keeps whole for
    // every step, are what the table itself would read for each point.
    const TerrainMoveRules* rules = nullptr;
    const auto openEffect = [&](std::int32_t column, std::int32_t row) {
        // The rules are looked up on the first use and kept for the rest of the stretch.
        if (rules == nullptr)
            rules = terrain->GetMoveRules(kind);
        // Without kept rules the terrain table works out the effect for this cell itself.
        if (rules == nullptr) {
            bool impassable = false;
            std::int32_t featureCode = TerrainMoveRules::kOpenGround;
            return terrain->ComputeMoveEffect(kind, column, row, impassable, featureCode, 0);
        }
        const TerrainCell cell = terrain->GetCell(column, row);
        std::int32_t featureCode = TerrainMoveRules::kOpenGround;
        std::int32_t waterCode = TerrainMoveRules::kNoWater;
        const CPodFloat effect = rules->CellMoveEffect(cell, featureCode, waterCode, false);
        // Slope leaves a crossing as it is: its neighbours' heights are not read.
        if (effect == CPodFloat(0) || cell.GetCrossingNumber() != TerrainCell::kNoCrossing)
            return effect;
        bool impassable = false;
        return rules->ApplySlope(effect, terrain->GetKeptSlope(column, row), cell, impassable);
    };
    CPodFloat sum;
    for (std::int32_t index = first; index <= last; ++index) {
        const FPPoint<std::int32_t> point = std::as_const(m_route).GetPoints()[index];
        if (unitFormation == kScenFormationRoadColumn) {
            sum += tableValue(point);
            continue;
        }
        const std::int32_t column = std::clamp(point.x / terrain->GetCellSize(), 0, terrain->GetColumnCount() - 1);
        const std::int32_t row = std::clamp(point.y / terrain->GetCellSize(), 0, terrain->GetRowCount() - 1);
        const CPodFloat open = openEffect(column, row);
        // Ground that stops the force in the open may still have a way through it in the table, so
        // a 0 is replaced by the table's value before it enters the mean.
        sum += open != CPodFloat(0) ? open : tableValue(point);
    }
    // First never exceeds last, so there is at least one point to divide by. Factors of 1 and 0.5
    // give 0.75.
    return sum / CPodFloat(last - first + 1);
}

// An empty other route never differs, and any other route differs from an empty one of its own. A
// distance shorter than one average step compares nothing and answers false.
bool ScenRoute::DiffersFrom(const FPRouteOutput& other, std::int32_t distance, CPodFloat threshold) const
{
    const std::int32_t otherCount = other.GetPointCount();
    const std::int32_t ownCount = m_route.GetPointCount();
    if (otherCount == 0)
        return false;
    if (ownCount == 0)
        return true;
    const std::int32_t averageStep = GetAverageStep();
    std::int32_t points = averageStep > 0 ? distance / averageStep : 0;
    if (points <= 0)
        return false;
    const std::int32_t progress = std::clamp(m_progressIndex, 0, ownCount);
    // The count is cut to the longer of the two remainders, while the pairs below follow the
    // shorter. Points that only one route has thus count as different.
    points = std::min(points, std::max(otherCount - 1, ownCount - progress));
    // The other route's first point is where it starts, the force's place.
    const std::int32_t pairs = std::min(std::min(otherCount - 1, points), std::min(ownCount - progress, points));
    std::int32_t shared = 0;
    // Points are compared place by place, so the same path shifted by one point does not match.
    for (std::int32_t t = 0; t < pairs; ++t)
        if (other.GetPoints()[1 + t] == std::as_const(m_route).GetPoints()[progress + t])
            ++shared;
    // With 10 points asked for, 8 left on the other route and 6 here, points is 8 and pairs is 6.
    // If all 6 match, the share that differs is 1 - 6/8 = 0.25.
    return CPodFloat(1) - CPodFloat(shared) / CPodFloat(points) >= threshold;
}
