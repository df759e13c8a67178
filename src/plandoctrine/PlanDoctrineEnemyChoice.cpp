// The choice of an enemy unit for a headquarters to turn aside and attack:
// the known enemy near its task, nearest first, each weighed by whether it
// can be reached and seen, the odds against it and a commander's draw.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/EstimateCombatStrength.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/RouteParts.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapSightLine.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/ChanceFromForceRatio.h"
#include "plandoctrine/EnemyChoice.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// These four are the reasons ChooseEnemyToEngage returns when it picks nothing; success is
// AbandonReason::kNotAbandoned.
constexpr std::int32_t kChoiceTooRisky = 16;
constexpr std::int32_t kChoiceUnreachable = 25;
constexpr std::int32_t kChoiceTooFar = 20;
constexpr std::int32_t kChoiceNotInterested = 17;
// Route points this near the enemy see it from the road itself.
constexpr std::int32_t kChoiceRouteNearby = 500;
constexpr std::int32_t kChoiceSightRange = 2000;
constexpr std::int32_t kChoiceLeastLookAhead = 2000;
constexpr std::int32_t kChoiceLookAheadMargin = 1000;
// The footprint given to both ends of a sighting from the route.
constexpr std::int32_t kChoiceSightRadius = 150;
// Counted back from the farthest point looked at, so up to six points are tried, both ends
// included.
constexpr std::int32_t kChoiceRouteSightPoints = 5;
// A route ending this near its start leaves the force little to leave.
constexpr std::int32_t kChoiceShortRoute = 3000;
constexpr std::int32_t kChoiceLeastReach = 2000;
// The plain ground subordinates cover in a Vee for the engagement group.
constexpr std::int32_t kChoiceVee = kEstabFormationVee;
constexpr std::int32_t kChoiceRangeRow = 1;
constexpr std::int32_t kChoiceFireRange = 100;

// Both outputs start at daylight and level 0, and keep those values if there is no scenario or
// region, or if a lookup answers with a negative number.
void ChoiceSightConditions(std::int32_t& light, std::int32_t& visibility)
{
    light = MapSightLine::kDaylight;
    visibility = 0;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
    if (region == nullptr)
        return;
    ScenWeatherConditions weather;
    // The editor uses the standard weather in place of the region's current weather.
    if (CurrentDocumentIsEditor())
        ScenWeatherRegion::MakeStandardWeather(0, weather);
    else
        region->GetCurrentWeather(weather);
    const int condition = ScenWeatherRegion::GetLightCondition(weather, region->GetCurrentMoonPhase());
    const int level = ScenWeatherRegion::GetVisibilityLevel(weather);
    if (condition >= 0)
        light = condition;
    if (level >= 0)
        visibility = level;
}

bool HasNoStrength(const ScenStrengthCounts& counts)
{
    return counts == ScenStrengthCounts{};
}

// Missing or empty intelligence gives zero counts, which HasNoStrength reads as no enemy, so such
// a cell is skipped.
ScenStrengthCounts CountEnemyAround(const ScenSideIntel* intel, const GridLoc& cell)
{
    ScenStrengthCounts counts;
    if (intel != nullptr && intel->GetCellCount() != 0)
        intel->AddEnemyCountsAroundExcept(cell, counts, nullptr);
    return counts;
}

// The objective's formation comes before the mission's; the subject's current one serves if
// neither task has a formation.
std::int32_t ChoiceFormationType(const ScenMissionPlan& plan, const ScenRealForce& subject)
{
    for (const ScenTask* task : {plan.GetObjectiveTask(), plan.GetMissionTask()})
        if (const ScenForceFormation* formation = task != nullptr ? task->GetForceFormation() : nullptr)
            return formation->GetType();
    return subject.GetFormation();
}
} // namespace

std::int32_t PlanDoctrine::GridLocDistance(const GridLoc& a, const GridLoc& b)
{
    return a.GetCentre().DistanceTo(b.GetCentre());
}

// Picks the enemy with the most personnel. On a tie the first in the list stays, and an enemy with
// no personnel is never picked, so null can come back from a list that is not empty.
ScenIntelEnemyForce* PlanDoctrine::PickEnemyInCell(const std::vector<ScenIntelEnemyForce*>& enemies,
                                                    const ScenSide& side)
{
    // One enemy within this margin of an offensive task of the side rules out the whole cell, not
    // just that enemy.
    const std::int32_t margin = GridLoc::GetHalfDiagonal();
    for (const ScenIntelEnemyForce* enemy : enemies)
        if (side.IsNearOffensiveTask(enemy->GetLocation(), margin))
            return nullptr;
    ScenIntelEnemyForce* best = nullptr;
    std::int32_t most = 0;
    for (ScenIntelEnemyForce* enemy : enemies)
        if (enemy->GetPersonnel() > most) {
            best = enemy;
            most = enemy->GetPersonnel();
        }
    return best;
}

// Tries sight lines to the target from the few route points just before the look-ahead distance,
// and is content with one that succeeds. It takes route points to be about one average cell step
// apart, turning a distance into an index by division. No terrain or an empty route means not
// visible.
bool PlanDoctrine::IsVisibleFromRoute(const FPPoint<std::int32_t>& target,
                                      const std::vector<FPPoint<std::int32_t>>& points, std::int32_t lookAhead,
                                      std::int32_t formationType, std::int32_t range)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || points.empty())
        return false;
    // At least 1, as it divides below.
    const std::int32_t step = std::max(terrain->GetAverageCellStep(), 1);
    // The whole part of lookAhead / step + 0.5.
    const std::int64_t ahead = (2 * std::int64_t{std::max(lookAhead, 0)} + step) / (2 * std::int64_t{step});
    // Held to the route's last point. With a look-ahead of 2000 and a step of 150 the index is
    // (4000 + 150) / 300 = 13, so a long enough route is tried at points 8 to 13.
    const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(points.size()) - 1, ahead);
    const std::int64_t first = std::max<std::int64_t>(0, last - kChoiceRouteSightPoints);
    std::int32_t light = MapSightLine::kDaylight;
    std::int32_t visibility = 0;
    ChoiceSightConditions(light, visibility);
    for (std::int64_t i = first; i <= last; ++i) {
        const FPPoint<std::int32_t>& from = points[static_cast<std::size_t>(i)];
        // Points out of range are skipped rather than ending the loop, since a later one may be
        // closer.
        if (from.IsFartherThan(target, range))
            continue;
        MapSightLine line(from, target);
        line.lightCondition = light;
        line.visibilityLevel = visibility;
        line.targetFormation = formationType;
        if (terrain->RollLineOfSight(line, kChoiceSightRadius, kChoiceSightRadius))
            return true;
    }
    return false;
}

// Fills the group with those sub-units under the core's head that are close enough to the target
// to join an attack. The old content is cleared first, so the caller can reuse one group for cell
// after cell.
void PlanDoctrine::BuildEngagementGroup(ScenMissionPlan& plan, ScenForceGroup& group,
                                        const FPPoint<std::int32_t>& target)
{
    group.Clear();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    if (subject == nullptr)
        return;
    const std::int32_t distance = subject->GetLocation().DistanceTo(target);
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kChoiceVee, values != nullptr ? values->personnel : 0, true);
    const std::int64_t footprint = (std::int64_t{depth} + frontage) / 4;
    // Reach is the subject's own distance plus a margin of at least 2000. At 5000 away, a frontage
    // of 1200 and depth of 800 give a footprint of 500, and twice that is below 2000, so reach is
    // 7000. The 64-bit sums leave room for large values.
    const std::int64_t reach = std::int64_t{distance} + std::max<std::int64_t>(kChoiceLeastReach, 2 * footprint);

    // Set before the core is checked, so without a core head the group still has its root force
    // but no units.
    group.SetRootForce(subject);
    if (core == nullptr || !core->HasHead())
        return;
    const ScenForceNode* head = core->FindNode(core->GetHead());
    if (head == nullptr)
        return;
    for (const ScenForceNode* child : head->CollectChildren()) {
        ScenRealForce* unit = child->GetForce();
        if (unit == nullptr)
            continue;
        std::int64_t within = reach;
        const EstabForce* estab = unit->GetEstab();
        // Supporting guns join from as far as they can shoot.
        if (estab != nullptr && estab->GetRole() == kEstabRoleLineSupport)
            within += estab->GetBombardMaxRange(kChoiceRangeRow);
        // Measured from the unit itself, not from the subject: a sub-unit lagging far behind is
        // left out even if its headquarters is close.
        const std::int64_t apart = unit->GetLocation().DistanceTo(target);
        if (apart > within)
            continue;
        // The child comes with everything under it; distance is tested for the child alone.
        ScenForceGroup subTree;
        core->ExtractSubGroup(unit, subTree);
        group.AddGroup(subTree);
    }
}

std::int32_t PlanDoctrine::ChooseEnemyToEngage(EnemyChoice& choice)
{
    ScenMissionPlan* plan = choice.plan;
    ScenRealForce* subject = plan != nullptr ? plan->GetPlanSubject() : nullptr;
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    ScenForceGroup* core = plan != nullptr ? plan->GetCoreForceGroup() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    // Non-null values also prove the core group, which is used below without another test.
    if (subject == nullptr || mission == nullptr || values == nullptr || side == nullptr || scenario == nullptr ||
        choice.enemyCells == nullptr || choice.group == nullptr)
        return kChoiceUnreachable;

    // 1. Where the force stands and where its route ends.
    const FPPoint<std::int32_t> here = subject->GetLocation();
    const GridLoc hereCell(here);
    const FPRouteOutput* route = choice.route;
    const bool hasRoute = route != nullptr && route->GetPointCount() != 0;
    const FPPoint<std::int32_t> routeEnd = hasRoute ? route->GetPoints().back() : FPNullPoint;
    // Straight distance from the force to the route's end, not the length along the road.
    const std::int32_t routeLength = hasRoute ? here.DistanceTo(routeEnd) : 0;
    const ScenTask* objective = plan->GetObjectiveTask();

    // 2. A force without fire at close range cannot attack anything.
    const CPodFloat factor = choice.factor;
    // Both values are cut to whole numbers after the factor, so a value of 1 at factor 0.5 counts
    // as none. One kind of fire is enough to go on.
    if ((CPodFloat(values->GetAntiPersonnelValue(kChoiceRangeRow, kChoiceFireRange)) * factor).ToInt() == 0 &&
        (CPodFloat(values->GetAntiArmourValue(kChoiceRangeRow, kChoiceFireRange)) * factor).ToInt() == 0)
        return kChoiceTooRisky;

    // 3. The odds the situation gives the mission (judged only now: a force
    //    that cannot fire is refused without it).
    ScenTaskSituation& situation = mission->GetSituation(false);
    // A factor below 1 marks a reduced engagement: it is judged with the whole core group and
    // skips the final weighing of a full one.
    const bool reduced = factor < CPodFloat(1);
    // A strength ratio of 1 in a hasty probe becomes 2 * 1.25 * 1.5 = 3.75 before it is turned
    // into a chance.
    CPodFloat base = CPodFloat(2) * situation.strengthRatio;
    if (choice.hasty)
        base = base * CPodFloat(1.25);
    if (choice.probe)
        base = base * CPodFloat(1.5);
    // Lifts the chance into the upper half, so a poor situation can at most halve the ratios
    // below: a chance of 0.6 gives odds of 0.8.
    const CPodFloat odds = CPodFloat(0.5) + CPodFloat(0.5) * ChanceFromForceRatio(base);

    // 4. Why nothing was chosen, should nothing be.
    bool noneReachable = true;
    bool tooRisky = false;
    bool tooFar = false;

    const ScenSideIntel* intel = subject->GetSideIntel();
    const CPtr<const MapMovementTable> movement =
        ScenScenario::GetMovementTable(values->GetMovementType(), 0);
    // The cells' search reach scales the distance factor below; zero is allowed for there.
    const std::int32_t searchDistance = choice.enemyCells->reach;
    const std::int32_t formationType = ChoiceFormationType(*plan, *subject);
    std::vector<FPPoint<std::int32_t>> routePoints;
    if (hasRoute)
        routePoints.assign(route->GetPoints().begin(), route->GetPoints().end());
    std::vector<ScenIntelEnemyForce*> enemies;
    ScenForceGroup& group = *choice.group;

    for (const GridLoc& cell : choice.enemyCells->cells) {
        // 5.1 Known strength about the cell.
        if (HasNoStrength(CountEnemyAround(intel, cell)))
            continue;
        // 5.2 The unit worth attacking there.
        CollectKnownEnemiesNear(*side, cell, enemies);
        if (enemies.empty())
            continue;
        const ScenIntelEnemyForce* enemy = PickEnemyInCell(enemies, *side);
        if (enemy == nullptr)
            continue;
        const FPPoint<std::int32_t> at = enemy->GetLocation();
        // 5.3 It can be reached.
        if (movement == nullptr || !movement->AreConnected(here, at))
            continue;
        // Cleared by the first enemy the movement table connects to. If no cell gets this far, for
        // lack of enemies as much as of a way, the answer is unreachable.
        noneReachable = false;
        // 5.4 It can be seen from the road unless the road passes by it.
        if (hasRoute) {
            // One route point within 500 of the enemy is enough to drop the sight test. Without a
            // route neither test is made.
            const bool passes = std::any_of(routePoints.begin(), routePoints.end(), [&at](const auto& point) {
                return !point.IsFartherThan(at, kChoiceRouteNearby);
            });
            // An enemy 4500 away gives 5500, one 600 away gives the least value of 2000. The sum
            // is made in 64 bits and capped before it is narrowed.
            const std::int32_t lookAhead = std::max<std::int32_t>(
                kChoiceLeastLookAhead,
                static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{at.DistanceTo(here)} + kChoiceLookAheadMargin,
                                                                 INT32_MAX)));
            if (!passes && !IsVisibleFromRoute(at, routePoints, lookAhead, formationType, kChoiceSightRange))
                continue;
        }
        // 5.5 Obstacles or crossings in the way.
        const CPodFloat obstacle =
            at != here && IsDirectPathBlockedOrCrossing(here, at) ? CPodFloat(0.25) : CPodFloat(1);
        // 5.6 The enemy about it.
        const ScenStrengthCounts enemyStrength = CountEnemyAround(intel, GridLoc(at));
        // 5.7 The force that would attack.
        const bool copied = reduced || core->IsEmpty();
        // A reduced engagement, or an empty core, takes the core as it is; otherwise only the
        // sub-units near this enemy are gathered.
        if (copied)
            core->CopyTo(group);
        else
            BuildEngagementGroup(*plan, group, at);
        const ScenForceGroupValues* groupValues = group.GetValues(true);
        // Sub-units were gathered, but none is a fit line unit. The copied core is exempt from
        // this test, so it cannot give the too-far answer.
        if (!copied && (groupValues == nullptr || groupValues->lineCount == 0 || groupValues->lineFitCount == 0)) {
            tooFar = true;
            continue;
        }
        if (groupValues == nullptr)
            continue;
        // 5.8 The odds against it.
        const CPodFloat ratio = EstimateCombatStrength(*groupValues, enemyStrength, factor, CPodFloat(1)) * odds;
        // 5.9 - 5.12 The chance of committing.
        CPodFloat pressed = ratio * obstacle;
        // The same two factors already raised the mission's odds; here they act on the chance of
        // this one attack and leave ratio unchanged for the final weighing.
        if (choice.hasty)
            pressed = pressed * CPodFloat(1.25);
        if (choice.probe)
            pressed = pressed * CPodFloat(1.5);
        CPodFloat chance = ChanceFromForceRatio(pressed);
        const std::int32_t cellDistance = GridLocDistance(hereCell, cell);
        CPodFloat nearness = CPodFloat(1);
        // Grows with distance in spite of its name: 0 in the force's own cell, 1 at the search
        // limit or beyond. A search distance of zero skips the division and leaves 1.
        if (searchDistance > 0)
            nearness = CPodFloat::FromRatio(std::min(std::max(cellDistance, 0), searchDistance), searchDistance);
        // Multiplies the chance by 1.3 in the force's own cell, 1.0 halfway out and 0.7 at the
        // search limit.
        chance = chance * (CPodFloat(0.7) + CPodFloat(0.6) * (CPodFloat(1) - nearness));
        // Holds back a force whose route is short and ends nearer than the enemy. A route end 1000
        // away and a cell 4000 away give 0.2 + 0.6 * 0.25 = 0.35. The last condition keeps the
        // division from zero.
        if (!reduced && hasRoute && at.IsFartherThan(routeEnd, kChoiceRouteNearby) &&
            routeLength < kChoiceShortRoute && routeLength < cellDistance && cellDistance > 0)
            chance = chance * (CPodFloat(0.2) + CPodFloat(0.6) * CPodFloat::FromRatio(routeLength, cellDistance));
        // On a securing objective an enemy more than half the radius from the force counts a
        // quarter: with a radius of 2000, one 1500 away is cut. The distance is from the force,
        // not from the objective.
        if (objective != nullptr &&
            (objective->GetType() == TaskType::kSecure || objective->GetType() == TaskType::kSecureCrossing) &&
            here.IsFartherThan(at, objective->GetRadius() / 2))
            chance = chance * CPodFloat(0.25);
        // The factors above can push the chance past 1.
        chance = std::clamp(chance, CPodFloat(0), CPodFloat(1));
        // 5.13 The commander's draw.
        if (Random() > chance) {
            // Ends this cell only; a later one can still be chosen. The flag matters if none is.
            tooRisky = true;
            continue;
        }
        // 5.14 - 5.16 A full engagement weighs the odds once more.
        if (!reduced) {
            // For a Move each of the two conditions below takes a quarter off; both together leave
            // 0.5625.
            CPodFloat weight = CPodFloat(1);
            if (mission->GetType() == TaskType::kMove) {
                if (situation.timingState == 2)
                    weight = weight * CPodFloat(0.75);
                if (!situation.hHourAhead && scenario->GetCurrentTime() > scenario->GetStartTime())
                    weight = weight * CPodFloat(0.75);
            }
            CPodFloat threat = CPodFloat(1);
            // A trouble score of 0.5 gives 0.1 + 0.6 * 0.5 = 0.4, and a score of 1 gives 0.1. Zero
            // or less leaves 1.
            if (situation.troubleScore > CPodFloat(0))
                threat = CPodFloat(0.1) + CPodFloat(0.6) * (CPodFloat(1) - situation.troubleScore);
            const CPodFloat weighed = ratio * weight * threat;
            if (weighed > CPodFloat(10)) {
                // Overwhelming odds may not be worth the detour.
                const CPodFloat draw = Random();
                // One draw serves both tests, so the smaller limit decides. A weighed value of 15
                // gives 0.75: with a threat of 1 the cell is passed over on draws up to 0.75, with
                // 0.4 only up to 0.4. No reason flag is set here.
                if (draw <= weighed / CPodFloat(20) && draw <= threat)
                    continue;
            }
        }
        choice.target = at;
        return AbandonReason::kNotAbandoned;
    }
    // The order of these tests ranks the reasons: a single lost draw hides any cells that were too
    // far, and the last answer is left for cells dropped without a flag, such as those out of
    // sight.
    if (noneReachable)
        return kChoiceUnreachable;
    if (tooRisky)
        return kChoiceTooRisky;
    if (tooFar)
        return kChoiceTooFar;
    return kChoiceNotInterested;
}
