// Holding in place: a positional task marches its force to the location in
// road column, and there (or once its aim is achieved) the force takes up
// the task's formation and stands with defend steps.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr CPodFloat kHoldFormationCohesionCost = CPodFloat(0.9);

// Every change of formation costs a tenth of the cohesion, except while
// reorganising, which is what the task is for.
void HoldChangeFormation(ScenTask& task, ScenRealForce& force, std::int32_t formation)
{
    if (task.GetType() != TaskType::kReorg) {
        CPodFloat cohesion = force.GetCohesion() * kHoldFormationCohesionCost;
        Clamp(CPodFloat(0), cohesion, CPodFloat(1));
        force.SetCohesion(cohesion);
    }
    force.SetFormation(formation);
}

std::int32_t HoldAverageCellStep()
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t cell = terrain != nullptr && terrain->GetCellSize() > 0 ? terrain->GetCellSize() : 100;
    return (cell + cell * 17 / 12) / 2;
}
} // namespace

void TaskDoctrine::AdoptTaskFormation(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    if (force == nullptr || estab == nullptr)
        return;
    const std::int32_t wanted = task.GetFormationType();
    // In-Situ keeps whatever the force stands in; a dug-in force stays as dug.
    if (force->GetFormation() == wanted || wanted == kScenFormationInSitu ||
        force->GetDeployment() >= kScenDeploymentDugIn)
        return;
    std::vector<std::int32_t> allowed;
    estab->GetTaskFormations(task.GetType(), allowed);
    for (const std::int32_t formation : allowed)
        if (formation == wanted)
            HoldChangeFormation(task, *force, wanted);
}

void TaskDoctrine::ScheduleHold(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const TaskDoctrine* doctrine = GetDoctrineForTask(task);
    if (doctrine != nullptr && doctrine->IsAchieved(task)) {
        AdoptTaskFormation(task);
        ConsumeFuel(task);
        PostDefendEvent(task);
        task.ResetRoute();
        return;
    }
    if (task.IsForceAtLocation()) {
        AdoptTaskFormation(task);
        ConsumeFuel(task);
        PostDefendEvent(task);
        return;
    }
    if (!task.HasRoute())
        task.PlanRoute();
    // On the way there it marches in column; one already fanned out into an
    // arrowhead keeps it, and a force falling back is never re-formed here.
    const std::int32_t formation = force->GetFormation();
    const std::int32_t status = force->GetRoutStatus();
    if (formation != kScenFormationRoadColumn && formation != kScenFormationArrowhead &&
        (status == kScenRoutNormal || status == kScenRoutHalted) &&
        force->GetLocation().DistanceTo(task.GetLocation()) > force->GetRadius() + HoldAverageCellStep())
        HoldChangeFormation(task, *force, kScenFormationRoadColumn);
    // Nowhere to go (no route could be planned): it stands this minute.
    if (!task.HasRoute()) {
        PostDefendEvent(task);
        return;
    }
    MoveStep(task);
}
