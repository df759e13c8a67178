// What a crossing does a minute after it was blown or raised a class: the
// terrain, the tasks and routes, the units round it and every side's plans
// catch up with the crossing as it now stands.

#include "scenario/ScenCrossingPoint.h"

#include "events/ApplyBombardmentToArea.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "estab/EstabWeapon.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/DetermineCrossingDemolitionEffectFunction.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <vector>

namespace
{
constexpr std::int32_t kCrossingResponseReplanValue = 10;
// In map coordinate units. Both player plan corrections leave alone any task whose location lies
// farther than this from the middle of the crossing's line.
constexpr std::int32_t kCrossingResponseNearRange = 500;
// Equal to ScenCrossingPoint::kLightRoadBridge, the class asked for when a side's lone
// secure-crossing task turns into a rebuild.
constexpr std::int32_t kCrossingResponseBridgeClass = 2;
constexpr std::int32_t kCrossingResponseDemolitionMode = 1;
constexpr std::int32_t kCrossingResponseAbandonBridgeBlown = 1;
constexpr FPDuration kCrossingResponseMinute(1);
// Movement type assumed for a task whose force group, or that group's values, cannot be had.
constexpr int kCrossingResponseFoot = 1;

// Plan roles.
constexpr std::int32_t kRoleUnspecified = 16;
constexpr std::int32_t kRoleConstructBridge = 24;
// A bridge task in one of the five interim roles is a step within a longer mission, so finishing
// it early does not shorten that mission; see RetimeBridgingTasks.
constexpr std::int32_t kRoleInitialInterimMove = 25;
constexpr std::int32_t kRoleInterimMove = 26;
constexpr std::int32_t kRoleFinalInterimMove = 27;
constexpr std::int32_t kRoleInterimConstructBridge = 29;
constexpr std::int32_t kRoleInterimDefend = 30;

// Without a current scenario this yields a default FPDateTime, so callers need no null check of
// their own.
FPDateTime CrossingResponseNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Every object of the class in object ID order, read once, so that a step
// that changes or deletes objects does not change what the walk visits.
template <class T>
std::vector<CPtr<T>> CrossingResponseCollect(CPodDatabase* database)
{
    std::vector<CPtr<T>> objects;
    for (CPodObjectIterator<T> it(database); !it.AtEnd(); it.Next())
        if (T* object = it.Current())
            objects.emplace_back(object);
    return objects;
}

// Stamps a task with the replan value and the present time. Call it after the type, status or
// place has changed, and only then, so that untouched tasks keep their earlier stamp.
void CrossingResponseReset(ScenTask& task)
{
    task.SetPlannerValue(kCrossingResponseReplanValue);
    task.SetTimestamp(CrossingResponseNow());
}

// Abandoned and completed tasks do not count as live. Both retasking methods rely on this to leave
// finished work alone and to pick out abandoned tasks they may reopen.
bool CrossingResponseIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

int CrossingResponseMovementType(const ScenTask& task)
{
    ScenForceGroup* group = task.GetForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    return values != nullptr ? values->GetMovementType() : kCrossingResponseFoot;
}

// The task's location moved onto a cell its group can enter; true when it moved.
bool CrossingResponseSnapLocation(ScenTask& task)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || task.GetWaypointCount() == 0)
        return false;
    const FPPoint<std::int32_t> before = task.GetLocation();
    FPPoint<std::int32_t> point = before;
    // The call edits the point in place, so the saved copy is what shows whether anything moved.
    // Writing the location only on a real change spares the task a needless rebinding.
    SnapToPassableCell(*terrain, point, CrossingResponseMovementType(task), 0);
    if (point == before)
        return false;
    task.SetLocation(point);
    return true;
}

// The task's nearest crossing is this one.
bool CrossingResponseIsNearest(const ScenTask& task, const ScenCrossingPoint& crossing)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Matches by place and not by the task's own crossing reference. The waypoint count is tested
    // first because the location is read from the task's waypoints.
    return scenario != nullptr && task.GetWaypointCount() > 0 &&
           scenario->FindNearestCrossingPoint(task.GetLocation()) == &crossing;
}

// A task becomes Future when it starts more than a minute from now, else Current.
void CrossingResponseReopen(ScenTask& task)
{
    const FPDateTime next = CrossingResponseNow() + kCrossingResponseMinute;
    // The comparison is strict: at 10:00 the limit is 10:01, so a task starting at 10:01 becomes
    // Current and one starting at 10:02 becomes Future.
    task.SetStatus(task.GetStartTime() > next ? TaskStatus::kFuture : TaskStatus::kCurrent);
}

// The side's tasks that are Current or Future.
std::int32_t CrossingResponseLiveCount(ScenSide& side)
{
    // Null references are passed over. A result of exactly one sends both retasking methods down
    // their single-task branch.
    std::int32_t count = 0;
    for (const CPodIDPtr<ScenTask>& entry : side.GetSideTasks())
        if (const ScenTask* task = entry.Get(); task != nullptr && CrossingResponseIsLive(*task))
            ++count;
    return count;
}

// The tasks of a list held, so that a step that removes or deletes tasks does
// not change what the walk visits.
std::vector<CPtr<ScenTask>> CrossingResponseHoldTasks(const CPodVector<CPodIDPtr<ScenTask>>& entries)
{
    std::vector<CPtr<ScenTask>> tasks;
    for (const CPodIDPtr<ScenTask>& entry : entries)
        if (ScenTask* task = entry.Get())
            tasks.emplace_back(task);
    return tasks;
}

std::vector<CPtr<ScenTask>> CrossingResponseSideTasks(ScenSide& side)
{
    return CrossingResponseHoldTasks(side.GetSideTasks());
}

// The plan of the side's human player, if the side has one.
ScenPlayerPlan* CrossingResponsePlayerPlan(ScenSide& side)
{
    // Any missing link, whether root force, human player or plan, gives null, which callers take
    // to mean there is no player plan to correct.
    ScenRealForce* root = side.GetOnMapRootForce();
    ScenHumanPlayer* player = root != nullptr ? root->GetHumanPlayer() : nullptr;
    return player != nullptr ? player->GetPlayerPlan() : nullptr;
}

// The mission of the task's force that serves the task, or else the one whose
// objective has the task's type and place.
ScenMissionPlan* CrossingResponseFindMission(const ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    const ScenOpPlan* opPlan = force != nullptr ? force->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return nullptr;
    if (ScenMissionPlan* plan = opPlan->FindMissionPlanByBossTask(&task))
        return plan;
    // The fallback needs the same type and exactly the same location, and the first match wins.
    // Both present callers only ask whether a mission exists, to decide if a report is due.
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective != nullptr && objective->GetType() == task.GetType() && objective->GetWaypointCount() > 0 &&
            task.GetWaypointCount() > 0 && objective->GetLocation() == task.GetLocation())
            return plan;
    }
    return nullptr;
}

bool CrossingResponseIsInterimRole(std::int32_t role)
{
    return role == kRoleInitialInterimMove || role == kRoleInterimMove || role == kRoleFinalInterimMove ||
           role == kRoleInterimConstructBridge || role == kRoleInterimDefend;
}

// The objective and mission tasks end now, and the plan's tasks after the
// bridge task come forward by the time saved.
void CrossingResponseEndEarly(ScenMissionPlan& plan, const ScenTask* bridgeTask, FPDateTime next)
{
    // Does nothing when there is no objective or it already ends by the given time, so a plan is
    // never lengthened here.
    ScenTask* objective = plan.GetObjectiveTask();
    if (objective == nullptr || !(objective->GetEndTime() > next))
        return;
    // The saving must be taken before the objective's end is overwritten on the next line. With
    // next at 10:01 and an objective ending at 12:01, it is two hours.
    const FPDuration saving = objective->GetEndTime() - next;
    objective->SetEndTimeAfter(next);
    if (ScenTask* mission = plan.GetMissionTask())
        mission->SetEndTimeAfter(next);
    // Without a bridge task there is nothing to wait for in the list, so the tasks are considered
    // from the first one on.
    bool later = bridgeTask == nullptr;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // Tasks up to and including the bridge task are skipped. The bridge task itself has
        // already been retimed by RetimeBridgingTasks.
        if (!later) {
            later = task == bridgeTask;
            continue;
        }
        // These two were given their new end above; shifting them as well would take the saving
        // off twice.
        if (task == objective || task == plan.GetMissionTask())
            continue;
        // Only a time beyond next plus saving is moved, so a shifted time still falls after next.
        // With next at 10:01 and two hours saved, a start at 12:31 becomes 10:31, while one at
        // 11:30 stays.
        if (task->GetStartTime() > next + saving)
            task->SetStart(task->GetStartTime() - saving);
        if (task->GetEndTime() > next + saving)
            task->SetEnd(task->GetEndTime() - saving);
    }
}
} // namespace

// The class has already fallen when this runs; the class before the blow serves only to size the
// blast. Does nothing without a current scenario.
void ScenCrossingPoint::RespondToBlown(std::int32_t classBefore)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    // Holds the crossing for the whole response, since the steps below change and delete objects
    // that refer to it.
    const CPtr<ScenCrossingPoint> keepAlive(this);
    // Must come before the snapping below, which tests waypoints and routes against the terrain
    // and movement tables.
    scenario->ApplyCrossingStates();
    // A bare crossing site has nothing left to deny or to cross. The bridging missions stay
    // listed, because the site can still be bridged.
    m_denyingMissions.clear();
    m_crossingMissions.clear();
    SnapTaskRoutes();
    ApplyDemolitionBlast(classBefore);
    for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides()) {
        ScenSide* side = entry.Get();
        if (side == nullptr)
            continue;
        // Tasks are retasked and the demolition effect is run over the side's force groups before
        // the side replans, so that planning starts from the corrected state.
        RetaskAfterBlow(*side);
        if (const ScenForceGroup* group = side->GetOnMapForceGroup().Get()) {
            DetermineCrossingDemolitionEffectFunction function(this);
            ProcessForceGroup(*group, function);
        }
        ReplanSide(*side, true);
        ReportTerrainTablesRecalculated(side->GetOnMapRootForce(), this);
    }
    MarkModified();
}

// The earlier class is not needed: UpgradeClass works from the class the crossing holds now.
void ScenCrossingPoint::RespondToUpgraded(std::int32_t)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const CPtr<ScenCrossingPoint> keepAlive(this);
    // Raises the class by one step, without cycling, before tasks and plans are revised, so that
    // they are revised against the new bridge.
    UpgradeClass(false);
    // Walks the bridging missions, so it has to run before that list is cleared on the next line.
    RetimeBridgingTasks();
    m_bridgingMissions.clear();
    for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides()) {
        ScenSide* side = entry.Get();
        if (side == nullptr)
            continue;
        RetaskAfterUpgrade(*side);
        ReplanSide(*side, false);
        ReportTerrainTablesRecalculated(side->GetOnMapRootForce(), this);
    }
    MarkModified();
}

// Covers the tasks of all sides in the crossing's database, provided they have a force. Waypoints
// are moved onto passable cells first, then stored routes are checked against the group's movement
// table.
void ScenCrossingPoint::SnapTaskRoutes()
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return;
    const std::int32_t cellSize = terrain->GetCellSize();
    for (const CPtr<ScenTask>& task : CrossingResponseCollect<ScenTask>(GetDatabase())) {
        if (task->GetForce() == nullptr)
            continue;
        const int movementType = CrossingResponseMovementType(*task);
        // Fire is aimed at the point itself, wherever it lies.
        const bool aimed = task->GetType() == TaskType::kBombard || task->GetType() == TaskType::kFire;
        // The aimed flag sits in the loop condition, so a fire task keeps its waypoints but still
        // goes on to the route check below.
        for (std::int32_t i = 0; i < task->GetWaypointCount() && !aimed; ++i) {
            const FPPoint<std::int32_t> before = task->GetWaypoint(i);
            FPPoint<std::int32_t> point = before;
            SnapToPassableCell(*terrain, point, movementType, 0);
            // Only a moved point is written back: writing rebinds a crossing
            // task to its nearest crossing.
            if (point != before)
                task->SetWaypoint(point, i);
        }
        if (!task->HasRoute())
            continue;
        // Tables are kept by movement type, so a route is judged by what the task's own group can
        // cross. The cell size test also guards the divisions that follow.
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(movementType, 0);
        if (table == nullptr || cellSize <= 0)
            continue;
        // Coordinates become cells by integer division: with cells of 100, the point (250, 730) is
        // cell (2, 7). A single point on a cell of value 0 drops the whole route, since the path
        // can no longer be followed through.
        for (const FPPoint<std::int32_t>& point : task->GetRoutePoints())
            if (table->GetValue(point.x / cellSize, point.y / cellSize) == 0) {
                task->ResetRoute();
                break;
            }
    }
}

void ScenCrossingPoint::ApplyDemolitionBlast(std::int32_t classBefore)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    ScenBlastEffect blast;
    // Fills the blast as well as returning its strength, so it must run before the half-width is
    // worked out from that blast.
    const CPodFloat strength = ComputeDemolitionBlast(blast, classBefore);
    const std::int32_t halfWidth = GetBlastHalfWidth(blast);
    const FPPoint<std::int32_t> centre = GetLocation();
    // A half-width of 100 round (1000, 2000) gives a square from (900, 1900) to (1100, 2100).
    const FPRect<std::int32_t> square(centre.x - halfWidth, centre.y - halfWidth, centre.x + halfWidth,
                                      centre.y + halfWidth);
    std::vector<ScenForceInArea> forces;
    scenario->CollectForcesInRect(square, forces);
    ApplyBombardmentToArea(forces, blast, square, strength.ToInt(), 1);
    // The bombardment is worked out over all records first; only then does each unit take the
    // effects from its own record. Records whose unit no longer resolves are skipped.
    for (ScenForceInArea& record : forces)
        if (ScenRealForce* unit = record.unit.Get())
            unit->ApplyBombardmentEffects(record, kCrossingResponseDemolitionMode);
}

// Turns the side's tasks away from a bridge that is gone. A task is stamped for replanning only
// when something about it changed. RetaskAfterUpgrade undoes much of this when a bridge stands
// again.
void ScenCrossingPoint::RetaskAfterBlow(ScenSide& side)
{
    const std::vector<CPtr<ScenTask>> tasks = CrossingResponseSideTasks(side);
    if (tasks.empty())
        return;
    // With one live task this branch changes types and abandons nothing, so that the side is not
    // left without work. The walk further down may abandon tasks, since others remain.
    if (CrossingResponseLiveCount(side) == 1) {
        ScenTask& task = *tasks.front();
        if (task.GetType() == TaskType::kDenyCrossing) {
            task.SetType(TaskType::kSecure);
            CrossingResponseReset(task);
        } else if (task.GetType() == TaskType::kSecureCrossing && task.GetCrossingPoint() == this) {
            // The rebuild flag decides whether the side must replace the lost bridge or merely
            // hold the ground there.
            if (task.GetRebuildBridge()) {
                task.SetType(TaskType::kConstructBridge);
                task.SetPlanTaskType(kRoleConstructBridge);
                task.SetCrossingPoint(this);
                task.SetBridgeClass(kCrossingResponseBridgeClass);
            } else {
                task.SetType(TaskType::kSecure);
            }
            CrossingResponseReset(task);
        }
        return;
    }
    const FPDateTime now = CrossingResponseNow();
    for (const CPtr<ScenTask>& entry : tasks) {
        ScenTask& task = *entry;
        // Both facts are read before the switch, because its cases change the type, status and
        // crossing of the task.
        const bool live = CrossingResponseIsLive(task);
        const bool bound = task.GetCrossingPoint() == this;
        switch (task.GetType()) {
        case TaskType::kSecureCrossing:
            if (live && bound) {
                if (task.GetRebuildBridge()) {
                    task.SetType(TaskType::kConstructBridge);
                    task.SetPlanTaskType(kRoleConstructBridge);
                    task.SetCrossingPoint(this);
                } else {
                    task.SetStatus(TaskStatus::kAbandoned);
                }
                CrossingResponseReset(task);
            }
            break;
        // A bridging task may have become a defence of the finished bridge in RetaskAfterUpgrade.
        // With the bridge gone it goes back to building, matched by nearest crossing.
        case TaskType::kDefend:
            if (live && task.GetAuthoredType() == TaskType::kConstructBridge && CrossingResponseIsNearest(task, *this)) {
                task.SetType(task.GetAuthoredType());
                CrossingResponseReset(task);
            }
            break;
        // A bridge is wanted here again, so an abandoned bridging task is revived, but only while
        // its end time still lies ahead.
        case TaskType::kConstructBridge:
            if (bound && task.GetStatus() == TaskStatus::kAbandoned && task.GetEndTime() > now) {
                CrossingResponseReopen(task);
                CrossingResponseReset(task);
            }
            break;
        // Abandoned and not deleted, so that RetaskAfterUpgrade can reopen it if a bridge returns
        // before the task's end time.
        case TaskType::kDenyCrossing:
            if (live && bound) {
                task.SetStatus(TaskStatus::kAbandoned);
                CrossingResponseReset(task);
            }
            break;
        // Other live tasks keep their type. They are moved and stamped only if their location has
        // become impassable for their group.
        default:
            if (live && CrossingResponseSnapLocation(task))
                CrossingResponseReset(task);
            break;
        }
    }
}

// The authored type is what a task was first given, and it decides what a task returns to once the
// bridge stands. As after a blow, a side with one live task is handled apart from the rest.
void ScenCrossingPoint::RetaskAfterUpgrade(ScenSide& side)
{
    const std::vector<CPtr<ScenTask>> tasks = CrossingResponseSideTasks(side);
    if (tasks.empty())
        return;
    // The two task types that act on a standing bridge and so make sense again after an upgrade.
    const auto wasCrossingType = [](std::int32_t type) {
        return type == TaskType::kSecureCrossing || type == TaskType::kDenyCrossing;
    };
    if (CrossingResponseLiveCount(side) == 1) {
        ScenTask& task = *tasks.front();
        if (task.GetType() == TaskType::kConstructBridge && task.GetCrossingPoint() == this) {
            // A task made in the game has no earlier type to go back to; it
            // holds the new bridge as one first given to bridge would.
            if (task.GetAuthoredType() == TaskType::kConstructBridge || task.GetAuthoredType() == TaskType::kBlank) {
                task.SetType(TaskType::kDefend);
                task.SetPlanTaskType(kRoleUnspecified);
            } else {
                task.SetType(task.GetAuthoredType());
            }
            CrossingResponseReset(task);
        } else if (task.GetType() == TaskType::kSecure && wasCrossingType(task.GetAuthoredType()) &&
                   CrossingResponseIsNearest(task, *this)) {
            task.SetType(task.GetAuthoredType());
            CrossingResponseReset(task);
        }
        return;
    }
    const FPDateTime now = CrossingResponseNow();
    for (const CPtr<ScenTask>& entry : tasks) {
        ScenTask& task = *entry;
        const bool bound = task.GetCrossingPoint() == this;
        if (task.GetType() == TaskType::kSecure && wasCrossingType(task.GetAuthoredType())) {
            task.SetType(task.GetAuthoredType());
            // Revives tasks that RetaskAfterBlow abandoned at this crossing, as long as their end
            // time has not passed.
            CrossingResponseReset(task);
        } else if (wasCrossingType(task.GetType()) && task.GetStatus() == TaskStatus::kAbandoned &&
                   task.GetEndTime() > now && bound) {
            CrossingResponseReopen(task);
            CrossingResponseReset(task);
        } else if (task.GetType() == TaskType::kConstructBridge && CrossingResponseIsLive(task) && bound) {
            // Building is done. A task that began as securing the crossing goes back to that, and
            // any other bridging task is finished.
            if (task.GetAuthoredType() == TaskType::kSecureCrossing)
                task.SetType(TaskType::kSecureCrossing);
            else
                task.SetStatus(TaskStatus::kCompleted);
            CrossingResponseReset(task);
        }
    }
}

// Works on the player's own plan, not the side's task list. Missions that need the lost bridge are
// removed, and other tasks near it are only moved off impassable ground.
void ScenCrossingPoint::CorrectPlayerPlanAfterBlow(ScenSide& side)
{
    ScenPlayerPlan* plan = CrossingResponsePlayerPlan(side);
    if (plan == nullptr)
        return;
    const FPPoint<std::int32_t> location = GetLocation();
    // Held copies are walked because RemoveTask changes the plan's list while the loop runs.
    const std::vector<CPtr<ScenTask>> tasks = CrossingResponseHoldTasks(plan->GetTasks());
    for (const CPtr<ScenTask>& entry : tasks) {
        ScenTask& task = *entry;
        // Bridging tasks stay, as a blown crossing can still be bridged. The waypoint test must
        // precede the distance test, which reads the location.
        if (task.GetType() == TaskType::kConstructBridge || task.GetWaypointCount() == 0 ||
            task.GetLocation().IsFartherThan(location, kCrossingResponseNearRange))
            continue;
        if (task.GetType() == TaskType::kDenyCrossing || task.GetType() == TaskType::kSecureCrossing) {
            if (!CrossingResponseIsNearest(task, *this))
                continue;
            // The mission lookup and the report both use the task, so they come before it is
            // removed and deleted. A task with no mission behind it goes without a report.
            if (CrossingResponseFindMission(task) != nullptr)
                ReportMissionAbandoned(task.GetForce(), &task, kCrossingResponseAbandonBridgeBlown);
            plan->RemoveTask(&task);
            task.Delete();
        } else {
            CrossingResponseSnapLocation(task);
        }
    }
}

// Removes the player's finished bridging tasks. Unlike after a blow, a task must be bound to this
// very crossing as well as lie near it, so bridging under way at a neighbouring site is untouched.
void ScenCrossingPoint::CorrectPlayerPlanAfterUpgrade(ScenSide& side)
{
    ScenPlayerPlan* plan = CrossingResponsePlayerPlan(side);
    if (plan == nullptr)
        return;
    const FPPoint<std::int32_t> location = GetLocation();
    const std::vector<CPtr<ScenTask>> tasks = CrossingResponseHoldTasks(plan->GetTasks());
    for (const CPtr<ScenTask>& entry : tasks) {
        ScenTask& task = *entry;
        if (task.GetType() != TaskType::kConstructBridge || task.GetCrossingPoint() != this ||
            task.GetWaypointCount() == 0 || task.GetLocation().IsFartherThan(location, kCrossingResponseNearRange))
            continue;
        if (CrossingResponseFindMission(task) != nullptr)
            ReportMissionCompleted(task.GetForce(), &task, false);
        plan->RemoveTask(&task);
        task.Delete();
    }
}

// Exactly one path is taken: a human-controlled side has its plan corrected and its orders issued
// again, and any other side has its root force receive orders anew. A side with no force on the
// map is skipped.
void ScenCrossingPoint::ReplanSide(ScenSide& side, bool blown)
{
    ScenRealForce* root = side.GetOnMapRootForce();
    if (root == nullptr)
        return;
    if (root->IsHumanControlled()) {
        if (blown)
            CorrectPlayerPlanAfterBlow(side);
        else
            CorrectPlayerPlanAfterUpgrade(side);
        if (ScenPlayerPlan* plan = CrossingResponsePlayerPlan(side)) {
            // Has to follow the correction above, so that groups and orders are drawn from a plan
            // without the removed tasks.
            plan->RebuildForceGroups();
            plan->IssueOrders(0, nullptr, false, true, nullptr);
        }
        return;
    }
    root->GetPlanScheduling().ReceiveOrders(0, nullptr, nullptr, nullptr, 0, 1);
}

// Ends the bridging a minute from now in each listed mission, then shortens the mission where
// bridging was its whole purpose.
void ScenCrossingPoint::RetimeBridgingTasks()
{
    const FPDateTime next = CrossingResponseNow() + kCrossingResponseMinute;
    // Plans are held before the walk, so changes made to them cannot disturb the list being read.
    std::vector<CPtr<ScenMissionPlan>> plans;
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_bridgingMissions)
        if (ScenMissionPlan* plan = entry.Get())
            plans.emplace_back(plan);
    for (const CPtr<ScenMissionPlan>& entry : plans) {
        ScenMissionPlan& plan = *entry;
        ScenTask* bridgeTask = nullptr;
        for (const CPodIDPtr<ScenTask>& taskEntry : plan.GetPlanTasks())
            if (ScenTask* task = taskEntry.Get();
                task != nullptr && task->GetType() == TaskType::kConstructBridge && task->GetCrossingPoint() == this) {
                // The first bridging task bound to this crossing is taken; later ones in the same
                // plan are not looked at.
                bridgeTask = task;
                break;
            }
        if (bridgeTask != nullptr) {
            if (bridgeTask->GetStatus() == TaskStatus::kCurrent) {
                bridgeTask->SetEndTimeAfter(next);
                bridgeTask->SetTimestamp(next);
            } else if (bridgeTask->GetStatus() == TaskStatus::kFuture) {
                // A bridging task that has not begun gets the same start and end, leaving it no
                // duration, because the bridge it was to build already stands.
                bridgeTask->SetStart(next);
                bridgeTask->SetStartAtTime(next);
                bridgeTask->SetHHour(next);
                bridgeTask->SetEnd(next);
                bridgeTask->SetTimestamp(next);
            }
            // The mission is cut short only if the bridge task is no interim step, belongs to the
            // plan's own subject and no extra tasks are waiting. Otherwise just the bridge task is
            // retimed.
            if (!CrossingResponseIsInterimRole(bridgeTask->GetPlanTaskType()) &&
                bridgeTask->GetForce() == plan.GetPlanSubject() && plan.IsExtraTaskListEmpty())
                CrossingResponseEndEarly(plan, bridgeTask, next);
        } else if (plan.GetStatus() == ScenMissionPlan::kStatusCurrent) {
            // With no bridge task to be found, only a mission already under way is shortened; one
            // that is not current keeps its times.
            CrossingResponseEndEarly(plan, nullptr, next);
        }
    }
}
