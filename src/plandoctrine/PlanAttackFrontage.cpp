// The frontage of one axis of an attack by several units: where each task
// goes in, where it starts from and how wide it is, one behind the other or
// up to three abreast in rows along the axis.

#include "plandoctrine/PlanAttack.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "foundation/FPMath.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/Random.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/TaskStrengthLess.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Values of the mission's formation type. The line and vee values are also what FrontageMeasure
// passes on to size each task.
constexpr std::int32_t kFrontageLine = 2;
constexpr std::int32_t kFrontageSuccessiveLines = 3;
constexpr std::int32_t kFrontageVee = 8;
// The order tables in LayOutAbreast are written out for rows of one, two and three, so a larger
// row needs new tables there as well.
constexpr std::int32_t kFrontageRowSize = 3;
constexpr std::int32_t kFrontageGapLeast = 100;
constexpr std::int32_t kFrontageGapMost = 500;
constexpr std::int32_t kFrontageClearanceMost = 500;
// Share of the distance from axis point to objective that the clearance may take before
// kFrontageClearanceMost caps it.
constexpr CPodFloat kFrontageClearanceShare = CPodFloat(0.9);
constexpr CPodFloat kFrontageLinesBelowRatio = CPodFloat(5);
const CPodFloat kFrontageQuarterTurn = FPPi / 2;

// Where one task stands in the layout and what it takes up.
struct FrontageSlot
{
    // Borrowed from the task list, not owned; a slot lives no longer than one layout call.
    ScenTask* task = nullptr;
    // Stays 1 for a task that has no force group values.
    std::int32_t movementType = 1;
    // Measured in line formation first; LayOutAbreast replaces it with a share of the mission's
    // frontage when there is one.
    std::int32_t width = 0;
    // Spaces the start points back from the axis point, while the vee depth spaces the locations
    // beyond the objective.
    std::int32_t lineDepth = 0;
    std::int32_t veeDepth = 0;
    Point location;
    Point start;
};

// The margin behind a formation of this half depth.
std::int32_t FrontageGap(std::int32_t halfDepth)
{
    // A half depth of 40 gives a gap of 100, 250 gives 250 and 900 gives 500.
    return std::clamp(halfDepth, kFrontageGapLeast, kFrontageGapMost);
}

// The point at this distance along a bearing in radians. Callers add half or quarter turns to the
// bearing without wrapping the sum.
Point FrontageOffset(const Point& from, CPodFloat bearing, std::int32_t distance)
{
    const Point offset(FPPolarCoord<std::int32_t>(bearing, distance));
    return {from.x + offset.x, from.y + offset.y};
}

// Multiplies by the raw fixed-point value in 64 bits, so that the product does not overflow, then
// shifts the fraction away. The result is rounded down, not to nearest.
std::int32_t FrontageScale(std::int32_t value, CPodFloat factor)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) * factor.GetRaw()) >> CPodFloat::kFractionBits);
}

// The task's line frontage and depth and its vee depth for its men.
FrontageSlot FrontageMeasure(ScenTask& task)
{
    FrontageSlot slot;
    slot.task = &task;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // Without values the task is measured as having no men; FitRowWidths has a case for a row
    // whose widths then add up to nothing.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    if (values != nullptr)
        slot.movementType = values->GetMovementType();
    GetFormationFrontageDepth(slot.width, slot.lineDepth, kFrontageLine, personnel, true);
    // Needed only as an output argument: of the vee, just the depth is kept.
    std::int32_t veeFrontage = 0;
    GetFormationFrontageDepth(veeFrontage, slot.veeDepth, kFrontageVee, personnel, true);
    return slot;
}

// The start point moved to where the task can stand, connected with the
// axis point (on a bridge or ferry through any crossing, and then also with
// the link cell when one is given), clear of the objective-side points
// placed so far.
void FrontagePlaceStart(MapTerrainTable& terrain, FrontageSlot& slot, const Point& axisPoint, bool bridgeAtAxis,
                        const Point& linkCell, std::int32_t clearance, const std::vector<Point>& placed)
{
    ReachableLocationRequest request;
    request.start = axisPoint;
    // Variant 0 is for an axis point on a bridge or ferry, 1 for one that is not.
    request.variant = bridgeAtAxis ? 0 : 1;
    request.secondPoint = linkCell;
    request.exclusionRadius = clearance;
    // The request holds a pointer to the caller's list, so the list must outlive the search.
    request.exclusionList = &placed;
    // slot.start goes in as the wished-for point and comes out as the point found.
    FindNearestReachableLocation(terrain, slot.start, slot.movementType, request);
}

// Moves the location to ground connected with the objective for this movement type. It sets no
// exclusion list, so tasks are spread by the offsets worked out beforehand and not by this search.
void FrontagePlaceLocation(MapTerrainTable& terrain, FrontageSlot& slot, const Point& objective)
{
    ReachableLocationRequest request;
    request.start = objective;
    request.variant = 0;
    FindNearestReachableLocation(terrain, slot.location, slot.movementType, request);
}

// A cell by the axis point that joins it to the objective without using a
// bridge or ferry, for starts near a crossing.
Point FrontageLinkCell(MapTerrainTable& terrain, const Point& axisPoint, const Point& objective,
                       std::int32_t movementType)
{
    // The stricter search comes first; the plain reachable search is only the fallback when it
    // finds nothing.
    Point cell = axisPoint;
    if (FindNearestConnectedCell(terrain, cell, objective, movementType, 1, true, 0, FPNullPoint))
        return cell;
    // Begin again at the axis point, so that nothing the failed search wrote into the cell carries
    // over.
    cell = axisPoint;
    FindNearestReachableCell(terrain, cell, objective, movementType, 1, true, false);
    return cell;
}

// What both layouts derive from the mission and the axis point, worked out once per call.
struct FrontageGeometry
{
    Point objective;
    // Runs from the axis point to the objective. Adding it to the objective goes further on;
    // turned by half a circle at the axis point it goes back.
    CPodFloat bearing;
    std::int32_t clearance = 0;
};

// The clearance shrinks with a short axis so that starts are not pushed back by more than the axis
// is long: at a distance of 300 it is about 270, and from roughly 556 upwards it is the full 500.
FrontageGeometry FrontageGeometryFor(const ScenTask& mission, const Point& axisPoint)
{
    FrontageGeometry geometry;
    geometry.objective = mission.GetLocation();
    geometry.bearing = axisPoint.BearingTo(geometry.objective);
    const std::int32_t distance = axisPoint.DistanceTo(geometry.objective);
    geometry.clearance = std::min(kFrontageClearanceMost, FrontageScale(distance, kFrontageClearanceShare));
    return geometry;
}
} // namespace

// Sorts the caller's list in place, so the list comes back strongest first. Both layouts rely on
// that order: the first task gets the axis itself or the middle of the first row of three.
void PlanAttack::LayOutAttackFrontage(ScenMissionPlan& plan, const Point& axisPoint, TaskList& tasks,
                                      bool attackFromPosition)
{
    if (tasks.empty())
        return;
    // A lone task needs no layout: it only gets the axis point to start from, and its location and
    // frontage stay as they are.
    if (tasks.size() == 1) {
        if (ScenTask* task = tasks.front().Get())
            task->SetAuxiliaryPoint(axisPoint);
        return;
    }
    // Strongest first; equal strengths go by object ID so that a replay or
    // the other machine of a two-player game lays the axis out the same.
    std::stable_sort(tasks.begin(), tasks.end(), TaskStrengthLess());
    // An attack from position goes abreast without asking ChooseSuccessiveLines, so no random
    // number is drawn for it.
    if (!attackFromPosition && ChooseSuccessiveLines(plan, static_cast<std::int32_t>(tasks.size())))
        LayOutSuccessiveLines(plan, axisPoint, tasks);
    else
        LayOutAbreast(plan, axisPoint, tasks);
}

// True for one behind the other, false for abreast. The mission's formation type decides if it is
// line or successive lines; otherwise up to two tasks against a ratio below 5 leave it to a
// weighted chance.
bool PlanAttack::ChooseSuccessiveLines(const ScenMissionPlan& plan, std::int32_t taskCount)
{
    ScenTask* mission = plan.GetMissionTask();
    if (mission == nullptr)
        return false;
    if (mission->GetFormationType() == kFrontageLine)
        return false;
    if (mission->GetFormationType() == kFrontageSuccessiveLines)
        return true;
    if (taskCount > 2)
        return false;
    const CPodFloat ratio = mission->GetSituation(false).strengthRatio;
    // Checked before the draw, so a strong attack uses no random number. Moving the draw would
    // shift the random sequence for whatever draws next.
    if (!(ratio < kFrontageLinesBelowRatio))
        return false;
    // Falls in a straight line from 1 at a ratio of 1 or less to 0 at 5: a ratio of 2 gives 0.75
    // and a ratio of 3 gives 0.5. The weaker the attack, the likelier are successive lines.
    const CPodFloat weakness =
        CPodFloat(1) - std::clamp((ratio - CPodFloat(1)) / CPodFloat(4), CPodFloat(0), CPodFloat(1));
    return !(Random() > weakness);
}

// The first task runs from the axis point to the objective. Each later one starts further back but
// is sent further on beyond the objective, so the two sides are spaced separately, by line depth
// and by vee depth.
void PlanAttack::LayOutSuccessiveLines(ScenMissionPlan& plan, const Point& axisPoint, const TaskList& tasks)
{
    ScenTask* mission = plan.GetMissionTask();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (mission == nullptr)
        return;
    const FrontageGeometry geometry = FrontageGeometryFor(*mission, axisPoint);
    const bool bridgeAtAxis = terrain != nullptr && terrain->HasBridgeOrFerryAt(axisPoint);

    // How far the formations placed so far reach, back from the axis point and on from the
    // objective.
    std::int32_t lineEnd = 0;
    std::int32_t veeEnd = 0;
    std::vector<Point> placed;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        ScenTask* task = tasks[i].Get();
        if (task == nullptr)
            continue;
        FrontageSlot slot = FrontageMeasure(*task);
        if (i == 0) {
            slot.location = geometry.objective;
            slot.start = axisPoint;
            lineEnd = slot.lineDepth / 2;
            veeEnd = slot.veeDepth / 2;
        } else {
            const std::int32_t lineHalf = slot.lineDepth / 2;
            const std::int32_t veeHalf = slot.veeDepth / 2;
            // Centre of the next formation: the end of the last one, a gap, then half its own
            // depth. With depths of 200 and 300 the first ends at 100, the second is centred at
            // 100 + 150 + 150 = 400 and ends at 550.
            const std::int32_t back = lineEnd + lineHalf + FrontageGap(lineHalf);
            const std::int32_t on = veeEnd + veeHalf + FrontageGap(veeHalf);
            lineEnd = back + lineHalf;
            veeEnd = on + veeHalf;
            slot.start = FrontageOffset(axisPoint, geometry.bearing + FPPi, back);
            slot.location = FrontageOffset(geometry.objective, geometry.bearing, on);
            // Without a terrain table the plain geometric points are used unadjusted.
            if (terrain != nullptr) {
                FrontagePlaceLocation(*terrain, slot, geometry.objective);
                // Goes in before the start is searched, because the start must keep clear of this
                // task's own location too.
                placed.push_back(slot.location);
                FrontagePlaceStart(*terrain, slot, axisPoint, bridgeAtAxis, FPNullPoint, geometry.clearance, placed);
            }
        }
        task->SetLocation(slot.location);
        task->SetAuxiliaryPoint(slot.start);
        // Set here only; LayOutAbreast leaves the flag alone and sets the frontage instead.
        task->SetFormationFlag(true);
    }
}

// Scales the widths in proportion so that they add up to exactly the frontage. Widths of 100, 200
// and 300 on a frontage of 500 become 83, 166 and 251.
void PlanAttack::FitRowWidths(std::vector<std::int32_t>& widths, std::int32_t frontage)
{
    if (widths.empty())
        return;
    if (widths.size() == 1) {
        widths.front() = frontage;
        return;
    }
    std::int64_t sum = 0;
    for (std::int32_t width : widths)
        sum += width;
    const std::int64_t count = static_cast<std::int64_t>(widths.size());
    std::int64_t given = 0;
    for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
        // Tasks without men measure nothing: the row then shares alike
        // rather than dividing by nothing.
        const std::int64_t share = sum > 0 ? std::int64_t{widths[i]} * frontage / sum : frontage / count;
        widths[i] = static_cast<std::int32_t>(share);
        given += share;
    }
    // The last width takes what rounding down left over, so no part of the frontage is lost.
    widths.back() = static_cast<std::int32_t>(frontage - given);
}

// Lays the tasks out in rows of up to three, the first row on the axis point and objective, later
// ones further back and further on. Each row is measured, fitted to the mission's frontage, spread
// across the axis and then moved to usable ground.
void PlanAttack::LayOutAbreast(ScenMissionPlan& plan, const Point& axisPoint, const TaskList& tasks)
{
    ScenTask* mission = plan.GetMissionTask();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (mission == nullptr)
        return;
    const FrontageGeometry geometry = FrontageGeometryFor(*mission, axisPoint);
    const bool bridgeAtAxis = terrain != nullptr && terrain->HasBridgeOrFerryAt(axisPoint);
    const std::int32_t missionFrontage = mission->GetFrontage();

    // Empty entries are dropped before the rows are cut, so that only the last row can be short:
    // seven tasks give rows of three, three and one.
    std::vector<FrontageSlot> all;
    for (const CPtr<ScenTask>& entry : tasks)
        if (entry.Get() != nullptr)
            all.push_back(FrontageMeasure(*entry.Get()));

    std::int32_t lineEnd = 0;
    std::int32_t veeEnd = 0;
    for (std::size_t first = 0; first < all.size(); first += kFrontageRowSize) {
        const std::size_t count = std::min<std::size_t>(kFrontageRowSize, all.size() - first);
        // Points into the vector, which must not grow from here on.
        FrontageSlot* row = &all[first];

        std::int32_t deepestLine = 0;
        std::int32_t deepestVee = 0;
        std::vector<std::int32_t> widths;
        for (std::size_t k = 0; k < count; ++k) {
            // A task is taken to be at least as deep as the mission asks. Only the line depth is
            // raised, so this widens the spacing of the starts and not of the locations.
            row[k].lineDepth = std::max(row[k].lineDepth, mission->GetDepth());
            deepestLine = std::max(deepestLine, row[k].lineDepth);
            deepestVee = std::max(deepestVee, row[k].veeDepth);
            widths.push_back(row[k].width);
        }
        // Each row gets the mission's whole frontage, not a part of it. Without one the measured
        // widths stand.
        if (missionFrontage > 0) {
            FitRowWidths(widths, missionFrontage);
            for (std::size_t k = 0; k < count; ++k)
                row[k].width = widths[k];
        }

        // The row's centre on each side, the rows following one another
        // along the axis.
        Point centreStart = axisPoint;
        Point centreObjective = geometry.objective;
        if (first == 0) {
            lineEnd = deepestLine / 2;
            veeEnd = deepestVee / 2;
        } else {
            // As in LayOutSuccessiveLines, but the deepest task of the row sets the spacing for
            // the whole row.
            const std::int32_t back = lineEnd + deepestLine / 2 + FrontageGap(deepestLine / 2);
            const std::int32_t on = veeEnd + deepestVee / 2 + FrontageGap(deepestVee / 2);
            lineEnd = back + deepestLine / 2;
            veeEnd = on + deepestVee / 2;
            centreStart = FrontageOffset(axisPoint, geometry.bearing + FPPi, back);
            centreObjective = FrontageOffset(geometry.objective, geometry.bearing, on);
        }

        // Across the row: the strongest in the middle of three; of two, the
        // stronger on either side by chance.
        std::array<std::size_t, kFrontageRowSize> order = {0, 1, 2};
        if (count == 3)
            order = {1, 0, 2};
        else if (count == 2 && !(Random() > CPodFloat(0.5)))
            order = {1, 0, 2};
        // Widths of 300, 400 and 200 from the left total 900, so the middle lies at 450. The task
        // centres at 150, 500 and 800 are then 300 to the left, 50 to the right and 350 to the
        // right.
        std::int64_t total = 0;
        for (std::size_t k = 0; k < count; ++k)
            total += row[k].width;
        const std::int64_t half = total / 2;
        std::int64_t before = 0;
        for (std::size_t k = 0; k < count; ++k) {
            FrontageSlot& slot = row[order[k]];
            const std::int64_t position = before + slot.width / 2;
            before += slot.width;
            // The offset is kept positive and the side goes into the bearing instead.
            const bool left = position < half;
            const std::int32_t offset = static_cast<std::int32_t>(left ? half - position : position - half);
            const CPodFloat side = left ? geometry.bearing + kFrontageQuarterTurn
                                        : geometry.bearing - kFrontageQuarterTurn;
            slot.location = count == 1 ? centreObjective : FrontageOffset(centreObjective, side, offset);
            slot.start = count == 1 ? centreStart : FrontageOffset(centreStart, side, offset);
        }

        if (terrain != nullptr) {
            // All locations of the row are found before any start, so that each start keeps clear
            // of the whole row and not just of the tasks handled earlier. The list begins afresh
            // with each row.
            std::vector<Point> rowPoints;
            for (std::size_t k = 0; k < count; ++k) {
                FrontagePlaceLocation(*terrain, row[k], geometry.objective);
                rowPoints.push_back(row[k].location);
            }
            Point linkCell = FPNullPoint;
            for (std::size_t k = 0; k < count; ++k) {
                // The link cell depends on the movement type, so neighbours of the same type share
                // one search. Away from a crossing it stays the null point.
                if (bridgeAtAxis && (k == 0 || row[k].movementType != row[k - 1].movementType))
                    linkCell = FrontageLinkCell(*terrain, axisPoint, geometry.objective, row[k].movementType);
                FrontagePlaceStart(*terrain, row[k], axisPoint, bridgeAtAxis, linkCell, geometry.clearance,
                                   rowPoints);
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            row[k].task->SetLocation(row[k].location);
            row[k].task->SetAuxiliaryPoint(row[k].start);
            row[k].task->SetFrontage(row[k].width);
        }
    }
}
