// The facing a task's force takes, the weight its routes give threats, and
// the share of its strength it must keep before the task costs too much.

#include "tasks/ScenTask.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace
{
// How far the facing looks along the route for its base bearing, and the
// rings of cell steps searched for enemy ground.
constexpr std::int32_t kFacingRouteLook = 2000;
constexpr std::int32_t kFacingSearchSteps = 200;
// The composition class whose groups weigh the enemy by the second layer.
constexpr std::int32_t kFacingSecondLayerClass = 1;
constexpr std::int32_t kFacingOctants = 8;
constexpr std::int64_t kFacingDrawRange = 0x3FFFFFFF;

FPDateTime FacingNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

bool FacingIsMarchType(std::int32_t type)
{
    return type == TaskType::kMove || type == TaskType::kAssault || type == TaskType::kWithdraw;
}

// The bearing that turns a facing toward the octant, counted clockwise.
CPodFloat FacingOctantBearing(std::int32_t octant)
{
    return -CPodFloat(octant) * FPTwoPi / kFacingOctants + FPTwoPi / 16;
}

// How far along its row, in cells, the cell of the code nearest the centre's
// column (index `centre`) lies within the row's stretch [begin, end) of the
// codes; -1 when the stretch holds none. The two searches out from the
// centre are the C library's, fast in every build.
std::int64_t FacingNearestInRow(const unsigned char* codes, std::int64_t begin, std::int64_t end, std::int64_t centre,
                                unsigned char code)
{
    std::int64_t nearest = -1;
    const std::int64_t split = std::clamp(centre, begin, end);
    if (split < end)
        if (const void* right = std::memchr(codes + split, code, static_cast<std::size_t>(end - split)))
            nearest = (static_cast<const unsigned char*>(right) - codes) - centre;
    if (begin < split)
        if (const void* left = memrchr(codes + begin, code, static_cast<std::size_t>(split - begin))) {
            const std::int64_t distance = centre - (static_cast<const unsigned char*>(left) - codes);
            if (nearest < 0 || distance < nearest)
                nearest = distance;
        }
    return nearest;
}

// The centre of a random cell of the nearest square ring around the cell that
// holds ground the enemy holds or contests now, searched out to the radius in
// cells; failing any, of the nearest ring holding ground it held earlier;
// null when neither does. Facing is asked for often, and the enemy's ground
// is mostly far off or nowhere: rather than walk ring after ring, the rows
// nearest the centre are read first, each for the nearest cell of each code
// on either side of the centre, until no farther row could hold a nearer
// cell; only the ring found is then walked, in its own order, so the cells
// listed and the one draw are those of the walk ring by ring. Cells off the
// grid hold no code.
FPPoint<std::int32_t> FacingFindRingCell(const ScenSide& side, const GridLoc& centre, std::int32_t radius)
{
    const CPodVector<unsigned char>& grid = side.GetControlGrid();
    const std::int64_t width = side.GetControlGridWidth();
    const std::int64_t height = side.GetControlGridHeight();
    if (radius < 0 || width <= 0 || height <= 0)
        return FPNullPoint;
    const unsigned char* const codes = grid.data();
    const auto codeCount = static_cast<std::int64_t>(grid.size());
    const std::int64_t firstColumn = std::max<std::int64_t>(std::int64_t{centre.column} - radius, 0);
    const std::int64_t lastColumn = std::min<std::int64_t>(std::int64_t{centre.column} + radius, width - 1);
    const auto isNow = [](std::int32_t code) {
        return code == ScenSide::kControlEnemyNow || code == ScenSide::kControlContested;
    };
    const auto isEarlier = [](std::int32_t code) { return code == ScenSide::kControlEnemyEarlier; };

    // The nearest ring holding a cell of each kind; past the radius when none.
    const std::int64_t none = std::int64_t{radius} + 1;
    std::int64_t nearestNow = none;
    std::int64_t nearestEarlier = none;
    const auto readRow = [&](std::int64_t row, std::int64_t rowDistance) {
        if (row < 0 || row >= height)
            return;
        const std::int64_t rowStart = row * width;
        const std::int64_t begin = rowStart + firstColumn;
        const std::int64_t end = std::min(rowStart + lastColumn + 1, codeCount);
        if (begin >= end)
            return;
        const std::int64_t centreIndex = rowStart + centre.column;
        const auto note = [&](std::int64_t& nearest, unsigned char code) {
            const std::int64_t along = FacingNearestInRow(codes, begin, end, centreIndex, code);
            if (along >= 0)
                nearest = std::min(nearest, std::max(rowDistance, along));
        };
        note(nearestNow, ScenSide::kControlEnemyNow);
        note(nearestNow, ScenSide::kControlContested);
        note(nearestEarlier, ScenSide::kControlEnemyEarlier);
    };
    for (std::int64_t rowDistance = 0; rowDistance <= radius && rowDistance < nearestNow; ++rowDistance) {
        const std::int64_t above = std::int64_t{centre.row} - rowDistance;
        const std::int64_t below = std::int64_t{centre.row} + rowDistance;
        if (above < 0 && below >= height)
            break;
        readRow(above, rowDistance);
        if (rowDistance != 0)
            readRow(below, rowDistance);
    }
    const bool now = nearestNow <= radius;
    if (!now && nearestEarlier > radius)
        return FPNullPoint;

    // That ring's cells of its kind, row by row from the top, each row's from
    // the left.
    const std::int64_t ring = now ? nearestNow : nearestEarlier;
    std::vector<GridLoc> cells;
    const auto look = [&](std::int64_t column, std::int64_t row) {
        const std::int64_t index = row * width + column;
        if (index >= codeCount)
            return;
        const std::int32_t code = codes[index];
        if (now ? isNow(code) : isEarlier(code))
            cells.emplace_back(static_cast<int>(column), static_cast<int>(row));
    };
    const std::int64_t top = std::int64_t{centre.row} - ring;
    const std::int64_t bottom = std::int64_t{centre.row} + ring;
    const std::int64_t left = std::int64_t{centre.column} - ring;
    const std::int64_t right = std::int64_t{centre.column} + ring;
    for (std::int64_t row = std::max<std::int64_t>(top, 0); row <= std::min(bottom, height - 1); ++row) {
        if (row == top || row == bottom) {
            for (std::int64_t column = std::max<std::int64_t>(left, 0); column <= std::min(right, width - 1);
                 ++column)
                look(column, row);
        } else {
            if (left >= 0 && left < width)
                look(left, row);
            if (right >= 0 && right < width)
                look(right, row);
        }
    }
    if (cells.empty())
        return FPNullPoint;
    const std::int32_t pick = RandomInt(static_cast<std::int32_t>(cells.size()) - 1);
    const GridLoc& cell = cells[static_cast<std::size_t>(
        std::clamp<std::int32_t>(pick, 0, static_cast<std::int32_t>(cells.size()) - 1))];
    const std::int32_t size = ScenSide::GetControlGridCellSize();
    return {cell.column * size + size / 2, cell.row * size + size / 2};
}
} // namespace

CPodFloat ScenTask::GetMinimumStrength() const
{
    const CPodFloat losses = GetLosses();
    CPodFloat value(1);
    if (losses <= CPodFloat(0.2))
        value = CPodFloat(0.5);
    else if (losses <= CPodFloat(0.4))
        value = CPodFloat(0.4);
    else if (losses <= CPodFloat(0.6))
        value = CPodFloat(0.3);
    else if (losses <= CPodFloat(0.8))
        value = CPodFloat(0.2);
    else if (losses <= CPodFloat(1))
        value = CPodFloat(0.1);

    const ScenRealForce* force = GetForce();
    if (force == nullptr)
        return value;
    ScenMissionPlan* plan = GetMissionPlan();
    FPPoint<std::int32_t> point;
    bool waiting = false;
    if (force->IsUnderMissionOfType(TaskType::kDelay, plan, nullptr))
        return value - CPodFloat(0.2);
    if (force->FindMissionLocation(point, waiting, plan, nullptr, true, false))
        return value;
    const ScenSide* side = force->GetSide();
    if (GetType() == TaskType::kAttack || force->FindMissionLocation(point, waiting, plan, nullptr, false, true) ||
        (side != nullptr && side->GetDominantControlAround(GetLocation(), GetFrontage()) == ScenSide::kControlEnemyNow))
        return value + CPodFloat(0.2);
    return value;
}

CPodFloat ScenTask::GetBaseThreatWeight() const
{
    const CPodFloat aggro = GetAggro();
    CPodFloat weight(3);
    if (aggro > CPodFloat(0.8))
        weight = CPodFloat(0.33);
    else if (aggro > CPodFloat(0.6))
        weight = CPodFloat(0.67);
    else if (aggro > CPodFloat(0.4))
        weight = CPodFloat(1);
    else if (aggro > CPodFloat(0.2))
        weight = CPodFloat(2);
    const ScenRealForce* force = GetForce();
    FPPoint<std::int32_t> point;
    bool waiting = false;
    if (force != nullptr && force->FindMissionLocation(point, waiting, nullptr, nullptr, false, false))
        weight += CPodFloat(1);
    return weight;
}

CPodFloat ScenTask::GetThreatWeight(std::int32_t routeType) const
{
    switch (routeType) {
    case RouteType::kQuickest:
    case RouteType::kShortest:
        return CPodFloat();
    case RouteType::kCovered:
    case RouteType::kAvoidance:
    case RouteType::kUnspecified:
        return std::max(GetBaseThreatWeight(), CPodFloat(1));
    case RouteType::kSafest:
        return GetBaseThreatWeight() * CPodFloat(1.5);
    default:
        return GetBaseThreatWeight();
    }
}

CPodFloat ScenTask::FaceNearestEnemy(const Point& point, std::int32_t& distance) const
{
    const ScenRealForce* force = GetForce();
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    FPPoint<std::int32_t> found = FPNullPoint;
    if (side != nullptr && terrain != nullptr && side->GetControlGridWidth() > 0) {
        const std::int32_t size = std::max(1, ScenSide::GetControlGridCellSize());
        const std::int32_t radius =
            static_cast<std::int32_t>(std::int64_t{kFacingSearchSteps} * terrain->GetAverageCellStep() / size);
        const GridLoc centre(point.x / size, point.y / size);
        found = FacingFindRingCell(*side, centre, radius);
    }
    if (found == FPNullPoint)
        return RandomCPodFloat(FPTwoPi);
    distance = point.DistanceTo(found);
    return found != point ? point.BearingTo(found) : CPodFloat();
}

CPodFloat ScenTask::ComputeFacing(std::int32_t& distance, ScenTask* objectiveHint)
{
    distance = 0;
    ScenForceGroup* group = GetForceGroup();
    ScenRealForce* force = group != nullptr && group->GetHead() != nullptr ? group->GetHead() : GetForce();
    if (force == nullptr)
        return GetFacing();
    const std::int32_t type = GetType();
    const Point location = GetLocation();
    // Bombardments face from where the guns stand.
    const Point reference =
        type == TaskType::kBombard || type == TaskType::kOnCallSupport ? force->GetLocation() : location;

    const std::vector<GridLoc> cells = GetEnemySuperGridCells();
    if (cells.empty())
        return FaceNearestEnemy(reference, distance);

    // The base facing and the cell the enemy is weighed from.
    CPodFloat base;
    GridLoc from(force->GetLocation());
    const ScenRoute& route = GetRoute();
    FPRouteOutput ahead;
    if (route.HasPointsBeyond(0))
        route.GetRouteAhead(ahead, 0);
    if (ahead.GetPointCount() > 0) {
        const CPodVector<Point>& points = ahead.GetPoints();
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const std::int32_t step = terrain != nullptr ? std::max(1, terrain->GetAverageCellStep()) : 1;
        std::int32_t k = std::min(ahead.GetPointCount() - 1, kFacingRouteLook / step);
        while (k >= 1 && points[k] == points[0])
            --k;
        base = k < 1 ? force->GetFacing() : points[0].BearingTo(points[k]);
        from = GridLoc(points[0]);
    } else if (FacingNow() > GetStartTime()) {
        const bool marching = FacingIsMarchType(type) && force->GetLocation() != location;
        base = marching ? force->GetLocation().BearingTo(location) : force->GetFacing();
    } else if (!FacingIsMarchType(type)) {
        base = FaceNearestEnemy(reference, distance);
        from = GridLoc(location);
    } else {
        const Point approach = GetApproachPoint(objectiveHint);
        if (approach != FPNullPoint && approach != location) {
            base = approach.BearingTo(location);
            from = GridLoc(approach);
        } else {
            base = FaceNearestEnemy(reference, distance);
            from = GridLoc(location);
        }
    }

    // The enemy weighed by octant around the base facing: most to the octant
    // a cell lies in, a tenth to each beside it, less the farther it is.
    std::array<std::int64_t, kFacingOctants> scores{};
    const ScenSideIntel* intel = force->GetSideIntel();
    const ScenForceGroupValues* values = GetForceGroupValues(false);
    const bool secondLayer = values != nullptr && values->GetCompositionClass() == kFacingSecondLayerClass;
    for (const GridLoc& cell : cells) {
        if (cell == from)
            continue;
        FPPoint<CPodFloat> offset(CPodFloat(cell.column - from.column), CPodFloat(cell.row - from.row));
        offset.Rotate(base);
        const std::int32_t octant = offset.GetOctant();
        const std::int64_t apart = cell.GetCentre().DistanceTo(from.GetCentre());
        std::int64_t weight = 0;
        if (intel != nullptr)
            weight = secondLayer ? intel->SumLayer8Around(cell) : intel->SumLayer7Around(cell);
        if (apart > 2000)
            weight /= 2;
        else if (apart > 1000)
            weight = weight * 3 / 4;
        scores[static_cast<std::size_t>(octant)] += weight * 8 / 10;
        scores[static_cast<std::size_t>((octant + 1) % kFacingOctants)] += weight / 10;
        scores[static_cast<std::size_t>((octant + kFacingOctants - 1) % kFacingOctants)] += weight / 10;
    }

    // The three heaviest octants, ties to the lower octant; a march never
    // turns to face behind it.
    std::array<std::int32_t, kFacingOctants> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&scores](std::int32_t a, std::int32_t b) {
        return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
    });
    const bool forward = type == TaskType::kMove || type == TaskType::kAssault;
    std::vector<std::int32_t> candidates;
    for (const std::int32_t octant : order) {
        if (forward && octant >= 3 && octant <= 6)
            continue;
        candidates.push_back(octant);
        if (candidates.size() == 3)
            break;
    }
    std::array<std::int64_t, 3> weights{};
    for (std::size_t i = 0; i < candidates.size(); ++i)
        weights[i] = scores[static_cast<std::size_t>(candidates[i])];
    if (candidates.size() < 3 || weights[0] == 0)
        return base;
    // The draw takes whole numbers of the generator's range: a larger total
    // is scaled down by halves first.
    const std::int64_t total = weights[0] + weights[1] + weights[2];
    std::int64_t scale = 1;
    while (total / scale > kFacingDrawRange)
        scale *= 2;
    const std::int64_t draw = std::int64_t{RandomInt(static_cast<std::int32_t>(total / scale))} * scale;
    const std::int32_t chosen = draw <= weights[0]                ? candidates[0]
                                : draw <= weights[0] + weights[1] ? candidates[1]
                                                                  : candidates[2];
    if (chosen <= 1)
        return base;
    return base + FacingOctantBearing(chosen);
}

ScenTask::Point ScenTask::GetApproachPoint(ScenTask* hint) const
{
    const ScenRealForce* force = GetForce();
    if (force == nullptr)
        return FPNullPoint;
    const ScenMissionPlan* plan = GetMissionPlan();
    if (plan == nullptr)
        return force->GetLocation();
    const ScenTask* objective = hint != nullptr ? hint : plan->GetMissionTask();
    if (objective == nullptr || objective == this)
        return force->GetLocation();
    const ScenTask* previous = FindPreviousTaskOfForce(force);
    return previous != nullptr ? previous->GetLocation() : force->GetLocation();
}

ScenTask* ScenTask::FindPreviousTaskOfForce(const ScenRealForce* force) const
{
    const std::int32_t taskClass = GetTaskClass();
    const ScenMissionPlan* plan = GetMissionPlan();
    if (taskClass == TaskClass::kDerivedMissionTask || taskClass == TaskClass::kTempMissionTask || plan == nullptr)
        return nullptr;
    ScenTask* found = nullptr;
    FPDateTime latest = FPZeroDateTime;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetFirstExtraTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task == this || task->GetType() == TaskType::kBombard ||
            task->GetType() == TaskType::kFire)
            continue;
        if (task->GetEndTime() > GetStartTime() || !(task->GetEndTime() > latest))
            continue;
        const ScenForceGroup* group = task->GetForceGroup();
        if (group == nullptr || !group->ContainsForce(force))
            continue;
        latest = task->GetEndTime();
        found = task;
    }
    return found;
}

ScenTask::Point ScenTask::GetStartPoint() const
{
    const ScenRealForce* force = GetForce();
    if (force == nullptr)
        return FPNullPoint;
    const Point approach = GetApproachPoint(nullptr);
    if (approach != FPNullPoint && GetStartTime() > FacingNow() + FPDuration(1))
        return approach;
    return force->GetLocation();
}
