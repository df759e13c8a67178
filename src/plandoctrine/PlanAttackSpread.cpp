// Attacks by several units that are not coordinated go in at separate
// points around the objective, the first at the objective leading.

#include "plandoctrine/PlanAttack.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/InfluenceLess.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kSpreadLine = 2;
constexpr CPodFloat kSpreadFrontageShare = CPodFloat(0.67);
constexpr std::int32_t kSpreadLeastSpacing = 300;
constexpr std::int32_t kSpreadEnemyRadius = 500;
constexpr CPodFloat kSpreadPriorityStep = CPodFloat(0.1);
const CPodFloat kSpreadQuarterTurn = FPPi / 2;

// Turns a bearing and a distance into an x and y offset and adds it to the starting point.
Point SpreadOffset(const Point& from, CPodFloat bearing, std::int32_t distance)
{
    const Point offset(FPPolarCoord<std::int32_t>(bearing, distance));
    return {from.x + offset.x, from.y + offset.y};
}
} // namespace

// This changes locations and priorities and nothing else, and PlanSubordinateAttacks calls it
// before allocation so that forces are shared out by the final places. The first attack takes the
// centre, the next three take shuffled outer points and further ones go to the centre as well.
void PlanAttack::SpreadAttackTasks(ScenMissionPlan& plan, const TaskList& taskList)
{
    ScenTask* mission = plan.GetMissionTask();
    if (mission == nullptr)
        return;
    std::vector<ScenTask*> attacks;
    for (const CPtr<ScenTask>& entry : taskList)
        if (ScenTask* task = entry.Get();
            task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe))
            attacks.push_back(task);
    const std::int32_t n = static_cast<std::int32_t>(attacks.size());
    if (n == 0)
        return;

    const ScenForceGroupValues* values = mission->GetForceGroupValues(false);
    // A frontage set on the mission takes precedence. A zero means none is set, and it is then
    // estimated for 67 percent of the personnel in formation type 2.
    std::int32_t frontage = mission->GetFrontage();
    if (frontage == 0) {
        const std::int32_t personnel = values != nullptr ? values->personnel : 0;
        const std::int32_t men = (kSpreadFrontageShare * CPodFloat(personnel)).ToInt();
        std::int32_t depth = 0;
        GetFormationFrontageDepth(frontage, depth, kSpreadLine, men, false);
    }
    // The divisor is at least 2, which also covers a single attack, where n - 1 is zero. A
    // frontage of 1200 gives 600 for three attacks and 300 for five, and the spacing never drops
    // below 300.
    const std::int32_t spacing = std::max(kSpreadLeastSpacing, frontage / std::max(2, n - 1));
    // With up to four attacks the lead gains exactly what the others lose: for four it is 0.3
    // against three times 0.1.
    const CPodFloat leadBonus = kSpreadPriorityStep * CPodFloat(n - 1);

    const Point objective = mission->GetLocation();
    const ScenForceGroup* group = mission->GetForceGroup();
    // The group's head unit stands for the force, and without one the mission's own force does. If
    // both are missing, no outer points arise and the attacks all go to the objective.
    const ScenRealForce* head = group != nullptr && group->HasHead() ? group->GetHead() : mission->GetForce();
    Point centre = objective;
    std::array<Point, 3> outer = {FPNullPoint, FPNullPoint, FPNullPoint};
    if (head != nullptr && head->GetLocation() != objective) {
        // Both flanks and beyond, as the force looks at the objective.
        const CPodFloat bearing = head->GetLocation().BearingTo(objective);
        // A quarter turn to either side of the line of advance gives the flanks, and the unchanged
        // bearing gives the point behind the objective.
        outer[0] = SpreadOffset(objective, bearing + kSpreadQuarterTurn, spacing);
        outer[1] = SpreadOffset(objective, bearing - kSpreadQuarterTurn, spacing);
        outer[2] = SpreadOffset(objective, bearing, spacing);
    } else if (head != nullptr) {
        // Standing on the objective already: at the enemy known around it,
        // the weakest first.
        ScenSide* side = head->GetSide();
        ScenSideIntel::CellList cells;
        // With no side the list stays empty, the centre remains the objective and no outer points
        // are set.
        if (side != nullptr)
            side->GetSideIntel().CollectCellsWithLayer16(GridLoc(objective), 0, kSpreadEnemyRadius, cells, false);
        std::vector<Point> centres;
        for (const GridLoc& cell : cells)
            centres.push_back(cell.GetCentre());
        std::sort(centres.begin(), centres.end(), InfluenceLess{side});
        // The centre moves off the objective to the first cell in the sorted order, so the lead
        // attack goes there.
        if (!centres.empty())
            centre = centres[0];
        // The next three cells at most become outer points: of six cells, the first is the centre,
        // the second to fourth are outer and the last two go unused.
        for (std::size_t k = 1; k < centres.size() && k <= outer.size(); ++k)
            outer[k - 1] = centres[k];
    }

    std::vector<Point> points;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : 1;
    for (Point& point : outer) {
        if (point == FPNullPoint)
            continue;
        // The search works on the point in place, starting from the centre, and a point that is
        // null afterwards is dropped. Without a terrain table the points are used as they are.
        if (terrain != nullptr) {
            ReachableLocationRequest request;
            request.start = centre;
            request.variant = 0;
            FindNearestReachableLocation(*terrain, point, movementType, request);
        }
        if (point != FPNullPoint)
            points.push_back(point);
    }
    // Shuffled with the game's generator, one draw per position.
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Each round picks among the points not yet placed and swaps the pick to the front of
        // them. Three points give ranges of 3, 2 and 1, so the last round can only leave its point
        // where it is.
        const std::int32_t remaining = static_cast<std::int32_t>(points.size() - i);
        const std::int32_t pick = RandomUpTo(remaining - 1);
        if (pick != 0)
            std::swap(points[i], points[i + static_cast<std::size_t>(pick)]);
    }

    for (std::int32_t k = 0; k < n; ++k) {
        ScenTask* task = attacks[static_cast<std::size_t>(k)];
        if (k == 0) {
            task->SetLocation(centre);
            task->SetPriority(task->GetPriority() + leadBonus);
        } else if (k <= 3) {
            const std::size_t index = static_cast<std::size_t>(k - 1);
            // There may be fewer points than attacks, since unreachable ones were dropped. The
            // attacks left over go to the centre but still lose the priority step.
            task->SetLocation(index < points.size() ? points[index] : centre);
            task->SetPriority(task->GetPriority() - kSpreadPriorityStep);
        } else {
            // From the fifth attack on the priority stays as it was.
            task->SetLocation(centre);
        }
    }
}
