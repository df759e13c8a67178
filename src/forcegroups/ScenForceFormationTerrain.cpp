// Moving a built formation's sub-groups onto usable ground: near the place
// the formation-position search prefers, or off impassable ground.

#include "forcegroups/ScenForceFormation.h"

#include "allocation/PositionSelection.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceQueries.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSize.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
using Role = ScenFormationSubGroup::Role;

// Within this distance a dug-in head keeps its own position.
constexpr std::int32_t kDugInKeepDistance = 100;
// Ground this hard to cross counts as impassable.
constexpr CPodFloat kImpassableEffect = CPodFloat(0.1);

// What both passes need to know about the task's surroundings, gathered once by GetGround. It
// turns a sub-group's polar offset into a map point and a chosen point back into an offset.
struct Ground
{
    FPPoint<std::int32_t> taskLocation;
    // Average cell step of the terrain table, and the smallest search radius. It stays 0 without a
    // table.
    std::int32_t step = 0;
    bool unitFlag = false;
    const Map* map = nullptr;

    // The search may reach about 0.7 of the sub-group's distance but never less than one step.
    // With a step of 100, distance 1000 gives about 700, while distance 100 would give about 70
    // and so gets 100. With the unit flag set the radius is a single step.
    std::int32_t Radius(std::int32_t distance) const
    {
        return unitFlag ? step : std::max(step, (CPodFloat(0.7) * distance).ToInt());
    }

    // The sub-group's planned place: its offset added to the task's location and pulled back
    // inside the map, when a map is known.
    FPPoint<std::int32_t> Wanted(const ScenFormationSubGroup& g) const
    {
        const FPPoint<std::int32_t> local = ScenForceFormation::ToPoint(g.GetOffset());
        FPPoint<std::int32_t> point = taskLocation + FPSize<std::int32_t>(local.x, local.y);
        if (map != nullptr)
            map->ClampToMap(point);
        return point;
    }

    // The offset from the task's location to the point; (0, 1) for the
    // location itself, so that the sub-group still counts as placed.
    FPPolarCoord<std::int32_t> OffsetTo(const FPPoint<std::int32_t>& point) const
    {
        if (point == taskLocation)
            return {CPodFloat(), 1};
        const FPSize<std::int32_t> v = point - taskLocation;
        return ScenForceFormation::ToPolar(v.cx, v.cy);
    }
};

Ground GetGround(const ScenTask& task)
{
    Ground ground;
    ground.taskLocation = task.GetLocation();
    if (const MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        ground.step = terrain->GetAverageCellStep();
    const ScenRealForce* force = task.GetForce();
    ground.unitFlag = force != nullptr && ScenForceQueries::GetUnitFlag(*force);
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        ground.map = scenario->GetMap();
    return ground;
}

// Whether a task up the chain of mission plans already holds a stored route
// for the mission; its sub-groups then follow that route as it is.
bool HasMissionRoute(const ScenTask& task)
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    // The level limit and the test for a plan that leads back to itself keep a looped chain of
    // plans from running on. The task's own route does not count.
    for (std::int32_t level = 0; plan != nullptr && level < 32; ++level) {
        const ScenTask* mission = plan->GetMissionTask();
        if (mission != nullptr && mission != &task && mission->HasRoute())
            return true;
        const ScenTask* boss = plan->GetBossTask();
        const ScenMissionPlan* next = boss != nullptr ? boss->GetMissionPlan() : nullptr;
        if (next == plan)
            break;
        plan = next;
    }
    return false;
}

// How easily the movement type crosses the ground at the point: a Road
// Column counts the roads, other formations the open cell first and the
// roads only where the cell alone stops them.
CPodFloat MoveEffectAt(std::int32_t formationType, std::int32_t movementType, const FPPoint<std::int32_t>& point)
{
    // Without usable terrain data all ground counts as fully passable, so no sub-group is moved on
    // its account.
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || terrain->GetCellSize() <= 0)
        return CPodFloat(1);
    // Converts metres to a cell and holds it inside the table: with a cell size of 100 and 10
    // columns, x = 1250 gives column 12, which becomes 9. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    const std::int32_t column =
        std::clamp(point.x / terrain->GetCellSize(), 0, std::max(0, terrain->GetColumnCount() - 1));
    const std::int32_t row = std::clamp(point.y / terrain->GetCellSize(), 0, std::max(0, terrain->GetRowCount() - 1));
    bool impassable = false;
    std::int32_t featureCode = 2;
    const auto effect = [&](int withRoads) {
        // Set again on each call, so that the second try with roads starts from the same code as
        // the first.
        featureCode = 2;
        return terrain->ComputeMoveEffect(movementType, column, row, impassable, featureCode, withRoads);
    };
    if (formationType == kScenFormationRoadColumn)
        return effect(1);
    const CPodFloat open = effect(0);
    return open == CPodFloat() ? effect(1) : open;
}

// A group without values is taken to move on foot.
std::int32_t FormationTerrainMovementTypeOf(ScenForceGroup& group)
{
    const ScenForceGroupValues* values = group.GetValues(false);
    return values != nullptr ? values->GetMovementType() : kEstabMoveFoot;
}
} // namespace

// Searches a deployment position around each sub-group's planned place and stores the result as a
// new offset from the task's location. In Situ roles stay where they are.
void ScenForceFormation::FitSubGroupsToTerrain(ScenTask* task)
{
    if (task == nullptr)
        return;
    const Ground ground = GetGround(*task);
    const ScenRealForce* force = task->GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    // A force without estab data, or no force at all, also counts as not hard.
    const bool notHard = estab == nullptr || estab->GetTargetClass() != kEstabTargetHard;
    ScenMissionPlan* plan = task->GetMissionPlan();
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    for (const auto& ref : SubGroupList(m_subGroups)) {
        ScenFormationSubGroup* g = ref.Get();
        // Distance 0 marks a sub-group that is not placed yet, which is why the offsets written
        // here have a distance of at least 1 even at the task's location.
        if (g == nullptr || g->GetRole() == Role::kRoleInSituGuard || g->GetRole() == Role::kRoleInSituFiller ||
            g->GetDistance() == 0)
            continue;
        const FPPoint<std::int32_t> wanted = ground.Wanted(*g);
        DeploymentPositionRequest request;
        request.target = wanted;
        request.group = g;
        request.taskType = task->GetType();
        request.missionPlan = plan;
        request.areaTask = task;
        request.maxRadius = ground.Radius(g->GetDistance());
        request.chooseRangeByComposition = notHard;
        request.sectorReference = &ground.taskLocation;
        request.sectorFormation = this;
        request.exclusionArgument = mission;
        const FPPoint<std::int32_t> chosen = SelectDeploymentPosition(request);
        // Tested before the dug-in rule, so a sub-group sent to the task's own location goes there
        // even if its head is dug in nearby.
        if (chosen == ground.taskLocation) {
            g->SetOffset({CPodFloat(), 1});
            continue;
        }
        const ScenRealForce* head = g->GetHead();
        // A dug-in head 80 from the chosen point keeps its position, and the offset is measured to
        // where it stands. At 150 it takes the chosen point.
        if (head != nullptr && !head->GetLocation().IsFartherThan(chosen, kDugInKeepDistance) &&
            head->GetDeployment() >= kScenDeploymentDugIn) {
            g->SetOffset(ground.OffsetTo(head->GetLocation()));
            continue;
        }
        g->SetOffset(ground.OffsetTo(chosen));
    }
}

// Moves only sub-groups whose planned place is impassable for their own movement type, and leaves
// all others as they were built. Nothing is moved when a mission up the chain already has a route.
void ScenForceFormation::MoveSubGroupsOffImpassableGround(ScenTask* task)
{
    if (task == nullptr || HasMissionRoute(*task))
        return;
    ScenForceGroup* group = task->GetForceGroup();
    if (group == nullptr)
        return;
    const Ground ground = GetGround(*task);
    // If the task's own location is impassable for the whole group, no sub-group is moved.
    if (MoveEffectAt(m_type, FormationTerrainMovementTypeOf(*group), ground.taskLocation) <= kImpassableEffect)
        return;
    for (const auto& ref : SubGroupList(m_subGroups)) {
        ScenFormationSubGroup* g = ref.Get();
        if (g == nullptr || g->GetDistance() == 0)
            continue;
        const FPPoint<std::int32_t> wanted = ground.Wanted(*g);
        // The limit itself counts as impassable: an effect of 0.1 is moved, and anything above it
        // stays.
        if (MoveEffectAt(m_type, FormationTerrainMovementTypeOf(*g), wanted) > kImpassableEffect)
            continue;
        const std::int32_t d = g->GetDistance();
        MovePositionRequest request;
        request.target = wanted;
        request.group = g;
        request.moveMode = m_type;
        request.taskType = task->GetType();
        request.missionPlan = task->GetMissionPlan();
        request.maxRadius = ground.Radius(d);
        const FPPoint<std::int32_t> chosen = SelectMovePosition(request);
        g->SetOffset(ground.OffsetTo(chosen));
    }
}
