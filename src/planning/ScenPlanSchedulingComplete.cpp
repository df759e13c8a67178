// Whether a unit's task is done before its end time: the move has arrived
// and the area round it is quiet, the mission's own time is up, the reserve
// has reached its place, the assault force stands at its objective. The unit
// task cycle then ends the task and takes up the next one, or, where the
// attack's arrival calls for it, checks the mission plan instead.

#include "planning/ScenPlanScheduling.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

namespace
{
namespace Role = ScenPlanRole;

// The standing procedure a finished assault records as it turns to its
// final reorganisation.
constexpr std::int32_t kCompleteFinalReorgProcedure = 27;
// Route codes of a route that cannot be followed any further.
constexpr std::int32_t kCompleteRouteBlocked = 4;
constexpr std::int32_t kCompleteRouteFailed = 5;

bool CompleteIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

bool CompleteHasArrived(const ScenTask& task, bool strict)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->HasArrived(task, strict);
}

bool CompleteIsAttack(std::int32_t type)
{
    return type == TaskType::kAttack || type == TaskType::kProbe;
}

// The area round the task's location is quiet: no enemy influence in its
// cell's block, no enemy fire on its cell, no enemy control round it within
// the radius, and the unit within close range of it. With ownPresence the
// side's own influence must stand on the cell as well.
bool CompleteIsQuietAt(const ScenRealForce& unit, const ScenTask& task, std::int32_t radius, std::int32_t personnel,
                       bool ownPresence)
{
    const ScenSide* side = unit.GetSide();
    const ScenSideIntel* intel = unit.GetSideIntel();
    if (side == nullptr || intel == nullptr)
        return false;
    const FPPoint<std::int32_t> location = task.GetLocation();
    const GridLoc cell(location);
    return (!ownPresence || intel->GetLayer6SumNear(cell, 0) > 0) && intel->SumLayer16Around(cell) == 0 &&
           intel->GetLayer20MaxNear(cell, 0) == 0 && side->GetDominantControlAround(location, radius) <= 1 &&
           IsWithinCloseRange(unit.GetLocation(), location, personnel, false);
}
} // namespace

bool ScenPlanScheduling::IsTaskComplete(ScenTask* task, bool fromTaskEvent, int* checkAchieved, bool* checkPlan)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || task == nullptr || scenario == nullptr)
        return false;
    ScenMissionPlan* plan = task->GetMissionPlan();
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    // A task outside any mission is its own mission: a move is done once
    // its force has arrived.
    if (mission == nullptr)
        return task->GetType() == TaskType::kMove && CompleteIsAchieved(*task);

    // A mission led through a formation sub-group ends with its sub-group.
    if (plan->TestTaskFlag(mission))
        return false;
    // A unit on its way out of the battle that finds no mission location
    // goes on to the exit.
    FPPoint<std::int32_t> point = FPNullPoint;
    std::int32_t radius = 0;
    bool waiting = false;
    const bool exit = m_owner->FindExitPoint(point, radius, plan, nullptr);
    if (exit && !m_owner->FindMissionLocation(point, waiting, plan, nullptr, false, false))
        return false;

    const FPDateTime now = scenario->GetCurrentTime();
    const std::int32_t type = task->GetType();
    const std::int32_t missionType = mission->GetType();
    const bool canBombard = m_owner->CanBombard();
    const bool oneWaypoint = task->GetWaypointCount() == 1;
    const ScenForceGroupValues* values = task->GetForceGroupValues(false);
    if (values == nullptr)
        values = task->GetForceGroupValues(true);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    bool complete = false;
    bool askPlan = false;
    // A Move of a Move mission that leads to no further task of the unit
    // ends the mission with it, achieved or not.
    const auto endsMoveMission = [&] {
        if (type == TaskType::kMove && missionType == TaskType::kMove &&
            task->FindFollowingTaskOfForce(m_owner) == nullptr)
            *checkAchieved = 0;
    };

    if (mission->GetTaskClass() == TaskClass::kTempMissionTask) {
        if (now >= mission->GetEndTime() && (fromTaskEvent || now > mission->GetStartTime())) {
            complete = true;
            endsMoveMission();
        } else if (type == TaskType::kMove && missionType == TaskType::kMove) {
            if (CompleteIsAchieved(*mission) ||
                (!canBombard && oneWaypoint &&
                 CompleteIsQuietAt(*m_owner, *task, mission->GetFrontage(), personnel, true))) {
                complete = true;
                endsMoveMission();
            }
        }
    } else if (missionType == TaskType::kMove && type != TaskType::kHold) {
        if (CompleteIsAchieved(*mission)) {
            complete = true;
        } else if (type == TaskType::kMove && !task->HasNoFollowingTask() && !canBombard && oneWaypoint &&
                   CompleteIsQuietAt(*m_owner, *task, m_owner->GetFrontage(), personnel, false)) {
            const ScenSideIntel* intel = m_owner->GetSideIntel();
            if (intel != nullptr && intel->GetLayer6SumNear(GridLoc(task->GetLocation()), 0) > 0)
                complete = true;
            else if (ScenForceFormation* formation = task->GetForceFormation())
                complete = formation->HaveSubGroupsArrived(task, true, false, true, false);
        }
    }

    if (!complete) {
        const std::int32_t role = task->GetPlanTaskType();
        const ScenTask* following = task->FindFollowingTaskOfForce(m_owner);
        if ((role == Role::kAdvanceToReserve || role == Role::kIndependentAdvanceToReserve) &&
            CompleteIsAchieved(*task)) {
            complete = true;
        } else if (type == TaskType::kAssault && CompleteIsAchieved(*task) && following != nullptr &&
                   following->GetPlanTaskType() == Role::kFinalReorg) {
            complete = true;
            m_owner->GetSOPLastActionedTimes().SetActioned(kCompleteFinalReorgProcedure, now, FPDuration());
            m_owner->GetActionHistory().RecordProcedure(now, kCompleteFinalReorgProcedure);
        } else if (CompleteIsAttack(missionType)) {
            // An attack the unit was given as its own (not one of a superior's
            // attack it takes part in).
            const ScenTask* boss = plan->GetBossTask();
            const bool ownAttack = boss == nullptr || !CompleteIsAttack(boss->GetType()) ||
                                   boss->GetTaskClass() == TaskClass::kPlayerTask ||
                                   boss->GetPlanTaskType() == Role::kIndependentAttack;
            if (ownAttack && (m_owner->GetLocation() == mission->GetLocation() || CompleteHasArrived(*mission, true))) {
                if (CompleteHasArrived(*mission, false)) {
                    askPlan = true;
                } else {
                    const ScenTask* assault = plan->FindAssaultTask(true);
                    const ScenTask* reorg = plan->FindLastFinalReorg(true);
                    complete = assault != nullptr && assault->GetStatus() == TaskStatus::kCurrent &&
                               assault->GetForce() == m_owner && reorg != nullptr &&
                               reorg->GetStatus() == TaskStatus::kFuture;
                }
            }
        }
    }

    // A manoeuvre whose route can no longer be followed is over.
    if (!complete && !askPlan) {
        const TaskDoctrine* doctrine = nullptr;
        if (const EstabForce* estab = m_owner->GetEstab())
            doctrine = GetTaskDoctrineForEstab(type, *estab);
        else
            doctrine = TaskDoctrine::GetDoctrine(type);
        if (doctrine != nullptr && doctrine->IsManoeuvreTask()) {
            task->UpdateRoute(false);
            const std::int32_t code = task->GetRouteResultCode();
            complete = code == kCompleteRouteBlocked || code == kCompleteRouteFailed;
        }
    }
    if (askPlan)
        *checkPlan = true;
    return complete;
}
