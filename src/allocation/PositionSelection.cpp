/*
 * Places a force group by scoring grid points around a target. Both searches read the ground, fix
 * a radius, decide whether the target may serve as ideal point, shift each grid point to a
 * reachable location, score it and draw among the equal best. SelectionGround carries terrain,
 * head and the start and ideal points through these steps, so ReadSelectionGround must succeed
 * before the other helpers use it. The deployment search multiplies factors and wants the lowest
 * product; the move search wants the highest movement factor. When no candidate is left, the
 * fallbacks look for a point nearest the target.
 */
#include "allocation/PositionSelection.h"

#include "allocation/PositionSiteFactors.h"
#include "allocation/TargetPointExclusion.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainFireEffect.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
using SelectionPoint = FPPoint<std::int32_t>;

// The formation whose frontage sizes a group's own footprint.
constexpr std::int32_t kSelectionVeeFormation = 8;
// The terrain's hit effect as position scoring reads it: area fire on a
// force taking cover, in the scoring's own mode.
constexpr std::int32_t kSelectionHitEffect = 0;
constexpr std::int32_t kSelectionHitCover = 2;
constexpr std::int32_t kSelectionHitMode = 11;
constexpr std::int32_t kSelectionDeployed = 2;
constexpr std::int32_t kSelectionFirstPrepared = 3;
constexpr std::int32_t kSelectionLastPrepared = 5;
// Armour and guns this strong against armour at 500 m weigh by that range.
constexpr std::int32_t kSelectionAntiArmourStrong = 10;
constexpr std::int32_t kSelectionAntiArmourTestRange = 500;
constexpr std::int32_t kSelectionCoverMaxHalfFrontage = 700;
constexpr std::int32_t kSelectionCoverMinRange = 500;
// Own forces' presence at which crowding doubles the score.
constexpr std::int32_t kSelectionCrowdingFull = 1000;
constexpr std::int32_t kSelectionMoveRadius = 500;
const CPodFloat kSelectionTargetBonus(0.8);
const CPodFloat kSelectionNoRoadPenalty(5);
// A quarter turn either side of the facing: half of pi as the game stores it.
const CPodFloat kSelectionQuarterTurn = CPodFloat(3.14159265) / 2;
// Larger than any score a candidate gets.
const CPodFloat kSelectionWorstScore(99999.9);

// What both searches read of the group and the ground before they look.
struct SelectionGround
{
    // These pointers are borrowed and not freed here. Terrain and head are non-null once
    // ReadSelectionGround has returned true, but values can still be null, so its uses test for
    // that.
    MapTerrainTable* terrain = nullptr;
    ScenRealForce* head = nullptr;
    const ScenForceGroupValues* values = nullptr;
    std::int32_t movementType = kEstabMoveFoot;
    SelectionPoint start = FPNullPoint;
    SelectionPoint ideal = FPNullPoint;
};

// The head, its values and movement type, and the start: the head's
// location, moved to the nearest cell its movement type can use when it
// stands where it cannot.
bool ReadSelectionGround(ScenForceGroup* group, const SelectionPoint& target, SelectionGround& ground)
{
    ground.terrain = ScenScenario::GetTerrainTable();
    ground.head = group != nullptr ? group->GetHead() : nullptr;
    // A false return makes both searches hand back the target as given. The head test also covers
    // a null group, which is why group can be dereferenced just below.
    if (ground.terrain == nullptr || ground.head == nullptr || target == FPNullPoint)
        return false;
    ground.values = group->GetValues(false);
    ground.movementType = ground.values != nullptr ? ground.values->GetMovementType() : kEstabMoveFoot;
    ground.start = ground.head->GetLocation();
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(ground.movementType, 0);
    // Later steps measure reachability from start, so a head standing on ground closed to its
    // movement type could leave the candidates nothing to be joined to. Only the copy in ground is
    // shifted; the head keeps its location.
    if (table.Get() == nullptr || !table->IsSetAt(ground.start))
        FindNearestReachableCell(*ground.terrain, ground.start, target, ground.movementType, 0, true, false);
    return true;
}

// The radius limited by maxRadius and kept within one to three diagonal
// cell steps.
std::int32_t ClampSelectionRadius(std::int32_t radius, std::int32_t maxRadius, const MapTerrainTable& terrain)
{
    if (maxRadius != 0)
        radius = std::min(maxRadius, radius);
    // With a step of 140 the result lies between 140 and 420: a radius of 550 becomes 420, and a
    // maxRadius of 100 still yields 140. The uncut maxRadius goes separately into reach.limit.
    const std::int32_t step = terrain.GetDiagonalCellStep();
    return std::clamp(radius, step, 3 * step);
}

// The target is aimed for itself only when it may be, holds no crossing at
// either end and is joined to the start on the ground without crossings.
void FindSelectionIdeal(SelectionGround& ground, const SelectionPoint& target, ScenMissionPlan* plan,
                        std::int32_t taskType, ScenForceGroup* group, ScenTask* exclusionTask)
{
    // Cleared first, so that each early return leaves no ideal point. Terrain is dereferenced
    // below without a test, which relies on ReadSelectionGround having succeeded.
    ground.ideal = FPNullPoint;
    if (IsTargetPointExcluded(plan, taskType, group, exclusionTask, FPNullPoint) ||
        ground.terrain->HasBridgeOrFerryAt(ground.start) || ground.terrain->HasBridgeOrFerryAt(target))
        return;
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(ground.movementType, 1);
    if (table.Get() != nullptr && table->IsSetAt(target) && table->AreConnected(target, ground.start))
        ground.ideal = target;
}

// The nearest location to the target reachable from the start; else the
// nearest cell the movement type can use.
SelectionPoint SelectionFallbackNearest(const SelectionGround& ground, const SelectionPoint& target)
{
    SelectionPoint result = target;
    ReachableLocationRequest reach;
    reach.start = ground.start;
    if (FindNearestReachableLocation(*ground.terrain, result, ground.movementType, reach))
        return result;
    // The failed search may have changed result, so it is set back before the snap. The snap is
    // not given the start, so its answer need not be reachable from there.
    result = target;
    SnapToPassableCell(*ground.terrain, result, ground.movementType, 0);
    return result;
}

// As above, first aiming for the ideal point within maxRadius of the target.
SelectionPoint SelectionFallbackWithin(const SelectionGround& ground, const SelectionPoint& target,
                                       std::int32_t maxRadius)
{
    SelectionPoint result = target;
    ReachableLocationRequest reach;
    reach.start = ground.start;
    // The ideal point and the limit narrow this first try. SelectionFallbackNearest sets neither,
    // so the second try can answer with a point outside maxRadius.
    reach.secondPoint = ground.ideal;
    reach.limit = maxRadius;
    reach.centre = target;
    if (FindNearestReachableLocation(*ground.terrain, result, ground.movementType, reach))
        return result;
    return SelectionFallbackNearest(ground, target);
}

// Moves a candidate to the nearest location reachable from the start (and
// joined to the ideal point, within maxRadius of the target); false when
// there is none or it lies too far from the point to keep near.
bool ReachSelectionCandidate(const SelectionGround& ground, SelectionPoint& candidate, const SelectionPoint& target,
                             std::int32_t maxRadius, const SelectionPoint& keepNear, std::int32_t keepNearRadius)
{
    ReachableLocationRequest reach;
    reach.start = ground.start;
    reach.secondPoint = ground.ideal;
    reach.limit = maxRadius;
    reach.centre = target;
    if (!FindNearestReachableLocation(*ground.terrain, candidate, ground.movementType, reach))
        return false;
    // Measured after the shift, so a grid point close to keepNear is still refused when its
    // reachable location lies too far off.
    return keepNear == FPNullPoint || !candidate.IsFartherThan(keepNear, keepNearRadius);
}

// Keeps the candidates of the best score: a better one starts the list
// again, an equal one joins it.
void KeepSelectionBest(std::vector<SelectionPoint>& best, CPodFloat& bestScore, const SelectionPoint& candidate,
                       CPodFloat score, bool higherIsBetter)
{
    // With lower being better, scores of 1.2, 0.8, 0.8 and 1 leave the second and third candidates
    // in the list and bestScore at 0.8. Duplicates are not removed, so a location reached from two
    // grid points can be listed twice and weigh more in the draw.
    const bool better = higherIsBetter ? score > bestScore : score < bestScore;
    if (better) {
        best.assign(1, candidate);
        bestScore = score;
    } else if (score == bestScore) {
        best.push_back(candidate);
    }
}

// The list must not be empty, since the bound would then be -1; both searches test for that first.
// RandomUpTo is called even for a single entry.
SelectionPoint DrawSelectionBest(const std::vector<SelectionPoint>& best)
{
    return best[static_cast<std::size_t>(RandomUpTo(static_cast<int>(best.size()) - 1))];
}

// A force without estab data counts as line here and as infantry in SelectionArmOf, which keeps it
// out of the artillery, base and HQ cases of the scoring.
std::int32_t SelectionRoleOf(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    return estab != nullptr ? estab->GetRole() : kEstabRoleLine;
}

std::int32_t SelectionArmOf(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    return estab != nullptr ? estab->GetArm() : kEstabArmInfantry;
}

// Crowding by the side's own forces, less the group's own share where its
// footprint covers the candidate's cell: up to twice the score at 1000.
CPodFloat SelectionCrowdingFactor(const ScenRealForce& head, const SelectionPoint& candidate, const GridLoc& startCell,
                                  std::int32_t footprintCells, std::int32_t ownPresence)
{
    ScenSide* side = head.GetSide();
    if (side == nullptr)
        return CPodFloat(1);
    const GridLoc cell(candidate);
    std::int32_t presence = side->GetSideIntel().GetLayer5SumNear(cell, 0);
    // With footprintCells 2, a presence of 600 and an ownPresence of 100, a candidate two cells
    // from the start counts 500 and gets a share of 0.5. Three cells off, the full 600 counts and
    // the share is 0.6.
    if (std::abs(cell.column - startCell.column) <= footprintCells &&
        std::abs(cell.row - startCell.row) <= footprintCells)
        presence -= ownPresence;
    // The group's own share is an estimate and can exceed the reading, so zero or less means no
    // crowding.
    if (presence <= 0)
        return CPodFloat(1);
    const CPodFloat share = presence >= kSelectionCrowdingFull
                                ? CPodFloat(1)
                                : CPodFloat(presence) / CPodFloat(kSelectionCrowdingFull);
    return CPodFloatLerp(share, CPodFloat(1), CPodFloat(2), 0);
}
} // namespace

SelectionPoint SelectDeploymentPosition(const DeploymentPositionRequest& request)
{
    const SelectionPoint& target = request.target;
    SelectionGround ground;
    if (!ReadSelectionGround(request.group, target, ground))
        return target;
    MapTerrainTable& terrain = *ground.terrain;
    const ScenRealForce& head = *ground.head;
    const std::int32_t personnel = ground.values != nullptr ? ground.values->personnel : 0;
    const std::int32_t role = SelectionRoleOf(head);
    const std::int32_t arm = SelectionArmOf(head);
    const std::int32_t deployment = head.GetDeployment();

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* vee =
        scenario != nullptr ? scenario->GetFormationEffects(kSelectionVeeFormation) : nullptr;
    const std::int32_t halfFrontage = vee != nullptr ? vee->GetFrontage(personnel, true).ToInt() / 2 : 0;

    std::int32_t weaponRange = 0;
    if (ground.values != nullptr) {
        // When the choice is by composition, armour with a value of 10 takes the anti-armour
        // range, while armour with 9, or infantry of any value, takes the anti-personnel range.
        // Without values the range stays 0.
        const bool byAntiArmour = !request.chooseRangeByComposition ||
                                  ((arm == kEstabArmArmour || arm == kEstabArmArtillery) &&
                                   ground.values->GetAntiArmourValue(1, kSelectionAntiArmourTestRange) >=
                                       kSelectionAntiArmourStrong);
        weaponRange = byAntiArmour ? ground.values->GetAntiArmourRange(CPodFloat(1))
                                   : ground.values->GetAntiPersonnelRange(CPodFloat(1));
    }
    // A frontage of 600 gives a halfFrontage of 300, and with a weapon range of 400 the radius is
    // 150 + 400 = 550 before clamping.
    std::int32_t radius = halfFrontage / 2 + weaponRange;
    // Tested before the clamp, which would raise 0 to one cell step and start a search.
    if (radius == 0)
        return SelectionFallbackNearest(ground, target);
    radius = ClampSelectionRadius(radius, request.maxRadius, terrain);

    // Must come before the candidate loop and SelectionFallbackWithin, as both read ground.ideal.
    FindSelectionIdeal(ground, target, request.missionPlan, request.taskType, request.group,
                       request.exclusionArgument);

    std::vector<SelectionPoint> candidates;
    terrain.GetGridPointsInRadius(target, radius, candidates);
    std::vector<SelectionPoint> area;
    // Kept apart from area being empty: an area task that yields no grid points refuses every
    // candidate and leads to the fallback, while having no area lets them all through.
    bool hasArea = false;
    const ScenTask* objective = request.missionPlan != nullptr ? request.missionPlan->GetObjectiveTask() : nullptr;
    // The request's areaTask wins over the plan's objective. An objective lacking a location,
    // frontage or depth sets no limit.
    if (request.areaTask != nullptr) {
        request.areaTask->GetAreaGridPoints(area);
        hasArea = true;
    } else if (objective != nullptr && objective->GetLocation() != FPNullPoint && objective->GetFrontage() != 0 &&
               objective->GetDepth() != 0) {
        objective->GetAreaGridPoints(area);
        hasArea = true;
    }
    if (candidates.size() <= 1)
        return SelectionFallbackWithin(ground, target, request.maxRadius);

    std::int32_t footprintCells = 0;
    CPodFloat footprintShare;
    SpreadShare(head.GetRadius(), footprintCells, footprintShare);
    // A personnel of 800 with a share of 0.25 gives 200, which SelectionCrowdingFactor takes off
    // near the start. The result is at least 1, even for a personnel of 0.
    const std::int32_t ownPresence = std::max(1, (CPodFloat(personnel) * footprintShare).ToInt());
    // Taken from the head's real location, not from ground.start, which may have been shifted.
    const GridLoc startCell(head.GetLocation());
    const std::int32_t nearDeployed = terrain.GetAverageCellStep() / 2;

    const SelectionPoint* reference =
        request.sectorReference != nullptr && *request.sectorReference != FPNullPoint ? request.sectorReference
                                                                                       : nullptr;
    const ScenTask* sectorTask = request.sectorFormation != nullptr ? request.sectorFormation->GetTask() : nullptr;
    // At least one diagonal step, so that a reference on or beside the target still leaves a zone
    // around it where the facing is not tested.
    const std::int32_t sectorDistance =
        reference != nullptr ? std::max(reference->DistanceTo(target), terrain.GetDiagonalCellStep()) : 0;

    std::vector<SelectionPoint> best;
    CPodFloat bestScore = kSelectionWorstScore;
    // Loops over copies because ReachSelectionCandidate shifts the candidate in place. The area
    // test has to come before that shift: it looks for an equal grid point, and a shifted location
    // might match none.
    for (SelectionPoint candidate : candidates) {
        if (hasArea && std::find(area.begin(), area.end(), candidate) == area.end())
            continue;
        if (!ReachSelectionCandidate(ground, candidate, target, request.maxRadius, request.keepNear,
                                     request.keepNearRadius))
            continue;
        CPodFloat score(1);
        // A base skips protection, prepared positions and height; its site is judged by the
        // obstacle score, roads and crowding further down.
        if (role != kEstabRoleBase) {
            score *= terrain.GetEffectAt(kSelectionHitEffect, candidate, kSelectionHitCover, kSelectionHitMode);
            const std::int32_t level = scenario != nullptr ? scenario->GetMaxDeploymentWithin(candidate, halfFrontage)
                                                           : 0;
            if (level >= kSelectionFirstPrepared && level <= kSelectionLastPrepared)
                score *= DirectFireDeploymentFactor(level, score);
            // The target goes first: a candidate above it gets 0.8 and one below it 1.2. Swapping
            // the arguments would favour low ground.
            score *= GetHeightAdvantageFactor(target, candidate);
            // The head's present deployment counts only for candidates within half an average cell
            // step of where it stands now.
            if (deployment >= kSelectionDeployed && !candidate.IsFartherThan(head.GetLocation(), nearDeployed))
                score *= DirectFireDeploymentFactor(deployment, score);
        }
        // With all other factors at 1, the target scores 0.8, the same as a candidate on higher
        // ground, so the two tie and go to the draw.
        if (candidate == target)
            score *= kSelectionTargetBonus;
        if (arm == kEstabArmArtillery && role == kEstabRoleSupport) {
            std::int32_t roads = 0;
            score *= terrain.GetBuiltUpTerrainScore(candidate, 0, roads);
            score *= SelectionCrowdingFactor(head, candidate, startCell, footprintCells, ownPresence);
        } else if (role == kEstabRoleBase) {
            std::int32_t roads = 0;
            std::int32_t towns = 0;
            score *= terrain.GetObstacleTerrainScore(candidate, 0, roads, towns);
            // A score of 0.8 becomes 4, so a site without a road loses to one with a road unless
            // that one scores worse than 4.
            if (roads == 0)
                score *= kSelectionNoRoadPenalty;
            score *= SelectionCrowdingFactor(head, candidate, startCell, footprintCells, ownPresence);
        }
        CPodFloat cover(1);
        // Both limits are strict: a halfFrontage of 700 or a weaponRange of 500 leaves cover at 1.
        if (role != kEstabRoleHQ && role != kEstabRoleBase && halfFrontage < kSelectionCoverMaxHalfFrontage &&
            weaponRange > kSelectionCoverMinRange && terrain.IsCoveredArea(candidate, 0))
            cover = CPodFloatLerp(terrain.GetCoveredFraction(candidate, halfFrontage), CPodFloat(0.5), CPodFloat(1),
                                  1);
        score *= cover;
        // Cover also acts as a switch here: a candidate whose cover factor differs from 1 is not
        // held to the sector.
        if (reference != nullptr && sectorTask != nullptr && candidate != target &&
            (role == kEstabRoleLineSupport || role == kEstabRoleSupport) && cover == CPodFloat(1) &&
            candidate.IsFartherThan(*reference, sectorDistance)) {
            const CPodFloat facing = sectorTask->GetFacing();
            const CPodFloat bearing = candidate.BearingTo(target);
            // The bearing runs from the candidate to the target. With a facing of 1 the kept
            // bearings run from about -0.57 to 2.57, so a candidate with a bearing of 3 is
            // dropped.
            if (bearing < facing - kSelectionQuarterTurn || bearing > facing + kSelectionQuarterTurn)
                continue;
        }
        KeepSelectionBest(best, bestScore, candidate, score, false);
    }
    if (best.empty())
        return SelectionFallbackWithin(ground, target, request.maxRadius);
    return DrawSelectionBest(best);
}

SelectionPoint SelectMovePosition(const MovePositionRequest& request)
{
    const SelectionPoint& target = request.target;
    SelectionGround ground;
    if (!ReadSelectionGround(request.group, target, ground))
        return target;
    MapTerrainTable& terrain = *ground.terrain;
    // A cell step of 100 cuts the 500 to 300, and a step of 600 raises it to 600.
    const std::int32_t radius = ClampSelectionRadius(kSelectionMoveRadius, request.maxRadius, terrain);
    FindSelectionIdeal(ground, target, request.missionPlan, request.taskType, request.group,
                       request.exclusionArgument);
    std::vector<SelectionPoint> candidates;
    terrain.GetGridPointsInRadius(target, radius, candidates);
    if (candidates.size() <= 1)
        return SelectionFallbackWithin(ground, target, request.maxRadius);

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const std::int32_t cellSize = terrain.GetCellSize();
    std::vector<SelectionPoint> best;
    // Starts at the default CPodFloat: a candidate scoring exactly that joins the list, and a
    // lower one is dropped.
    CPodFloat bestScore;
    for (SelectionPoint candidate : candidates) {
        if (!ReachSelectionCandidate(ground, candidate, target, request.maxRadius, request.keepNear,
                                     request.keepNearRadius))
            continue;
        const CPodFloat table =
            scenario != nullptr ? scenario->GetMovementFactorAt(ground.movementType, candidate) : CPodFloat();
        CPodFloat score = table;
        // The cell is found by integer division, so an x of 1250 with a cell size of 100 gives 12;
        // the cellSize test keeps that division from dividing by zero.
        if (request.moveMode != 1 && cellSize > 0) {
            bool impassable = false;
            std::int32_t featureCode = 2;
            score = terrain.ComputeMoveEffect(ground.movementType, candidate.x / cellSize, candidate.y / cellSize,
                                              impassable, featureCode, request.moveMode);
            // A zero from the terrain's computation is replaced by the table value, so such a
            // candidate still competes on the prebuilt factor.
            if (score == CPodFloat())
                score = table;
        }
        KeepSelectionBest(best, bestScore, candidate, score, true);
    }
    if (best.empty())
        return SelectionFallbackWithin(ground, target, request.maxRadius);
    return DrawSelectionBest(best);
}
