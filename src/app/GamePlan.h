#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPtr.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPodArchive;
class CPodObjectStore;
class GameTask;
class ScenForceGroup;
class ScenHumanPlayer;
class ScenRealForce;
class ScenSide;
class ScenTask;

// The orders the player is composing: the tasks, and which of the player's
// forces they hold. The document owns one; a copy of its changed tasks, with
// the numbers of all its tasks, travels in a send-orders action and in the
// game recording, and the simulation turns it into the player's scenario
// tasks.
//
// Of the six groups only the tasked and untasked forces are this plan's own
// bookkeeping: the other four are copies of the sides' groups.
class GamePlan : public CPodStorable, public FPObserver
{
public:
    // A new minute has begun (from the run loop, through the document).
    static constexpr std::int32_t kNewMinuteCode = 9003;
    // Bounds on a stored plan: no player composes more orders than these.
    static constexpr std::int32_t kMaxTasks = 4096;
    static constexpr std::int32_t kMaxTaskNumbers = 65536;
    static constexpr std::int32_t kMaxCommandDepth = 64;

    GamePlan();
    ~GamePlan() override;
    GamePlan(const GamePlan&) = delete;
    GamePlan& operator=(const GamePlan&) = delete;

    // Reads replace every task; counts beyond what the bytes can hold or
    // beyond the caps fail the archive. The forces and crossings of the tasks
    // resolve in the reference database.
    void Serialize(CPodArchive& archive) override;
    void Update(std::int32_t code, void* data) override;

    // Where stored references resolve: the one set here, else the current
    // scenario's database.
    CPodObjectStore* GetReferenceDatabase() const;
    void SetReferenceDatabase(CPodObjectStore* database) noexcept { m_referenceDatabase = database; }
    static CPodObjectStore* GetCurrentReferenceDatabase();

    ScenForceGroup& GetOwnForces() const noexcept { return *m_ownForces; }
    ScenForceGroup& GetEnemyForces() const noexcept { return *m_enemyForces; }
    ScenForceGroup& GetOwnOnMapForces() const noexcept { return *m_ownOnMapForces; }
    ScenForceGroup& GetEnemyOnMapForces() const noexcept { return *m_enemyOnMapForces; }
    ScenForceGroup& GetTaskedForces() const noexcept { return *m_taskedForces; }
    ScenForceGroup& GetUntaskedForces() const noexcept { return *m_untaskedForces; }
    const std::vector<std::unique_ptr<GameTask>>& GetTasks() const noexcept { return m_tasks; }
    const std::vector<std::int32_t>& GetTaskNumbers() const noexcept { return m_taskNumbers; }
    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    // The head of the tasked forces, or null.
    ScenRealForce* GetHeadquarters() const;

    // ----- Finding tasks -----
    GameTask* FindTaskForForce(const ScenRealForce* force) const;
    GameTask* FindTaskForScenTask(const ScenTask& scenTask) const;
    GameTask* FindTaskByNumber(std::int32_t number) const;
    // The scenario task of the side's human player that carries the task's number.
    ScenTask* FindScenTask(const GameTask& task) const;
    // Among the other tasks of the same force, the one ending last after the
    // scenario start.
    GameTask* FindPreviousTask(const GameTask& task) const;
    // Where a force hangs in the panes of the orders: the task holding it
    // and the task holding its superior. False for the headquarters, and when
    // neither the tasks nor the untasked forces hold the superior.
    bool FindTaskOfSuperior(const ScenRealForce* force, GameTask*& ownTask, GameTask*& superiorTask,
                            ScenRealForce*& superior) const;
    void CopyLiveTasks(std::vector<GameTask*>& out) const;
    void CopyAllTasks(std::vector<GameTask*>& out) const;

    // ----- Adding and removing tasks -----
    GameTask* AddMirrorTask(const ScenTask& scenTask, bool syncGroups);
    // Appends a task made elsewhere (the plan owns it from here).
    GameTask* AddTask(std::unique_ptr<GameTask> task);
    // A selected waypoint of an order: the order's number and the index.
    struct SelectedWaypoint
    {
        std::int32_t taskNumber = 0;
        std::int32_t index = -1;
    };
    // A new task of the type at the point with the defaults of its type,
    // appended; it has no forces yet. Its start and start-at time lie the
    // scenario's orders delay (5 minutes at factor 1) after now, its end at
    // the scenario's end.
    GameTask* CreateTask(std::int32_t taskType, const FPPoint<std::int32_t>& point);
    // The player's click with the new-task tool: the selected units that
    // the plan's tasked forces hold give the order, led by the headquarters
    // when it is among them, else by the most senior. With a selected
    // waypoint of the lead's own task a Probe or Attack (or any type but
    // Fire and Bombard) goes into that task after the waypoint; otherwise a
    // new task replaces the lead's. The task gets its forces and its times:
    // it starts once the previous task of the force has ended and the
    // staff's orders delay has passed, and ends when the estimate of its
    // type says. Null when no selected unit is the plan's, or for a type the
    // game does not know. Caller holds the simulation's state lock (or no
    // game runs). Draws nothing from the simulation's generator.
    GameTask* NewTask(std::int32_t taskType, const FPPoint<std::int32_t>& point,
                      const std::vector<ScenRealForce*>& selectedForces,
                      const std::vector<SelectedWaypoint>& selectedWaypoints, bool syncGroups);
    GameTask* CreateOrReworkTaskForForce(ScenRealForce* force, std::int32_t taskType,
                                         const FPPoint<std::int32_t>& point, std::int32_t waypointIndex,
                                         bool syncGroups);
    // Start now, and the end a fire task (13 minutes), a rest (6 hours),
    // a standing task (the scenario's end) or any other (12 hours) takes.
    void SetDefaultTimes(GameTask& task);
    // Not before readyTime, and not before the force's orders can reach it.
    void SetTimesAfterOrders(GameTask& task, FPDateTime readyTime);
    // True when the task's waypoint at the index already is the point.
    bool InsertWaypointIfNew(GameTask& task, const FPPoint<std::int32_t>& point, std::int32_t index);
    // The selected units that the tasked forces hold, in selection order.
    void CollectSelectedForces(const std::vector<ScenRealForce*>& selected, std::vector<ScenRealForce*>& forces) const;
    // The headquarters when among the forces, else the most senior (the
    // first of equals); null for none.
    ScenRealForce* ChooseLeadForce(const std::vector<ScenRealForce*>& forces) const;
    // A force halted where it stands: its task gives way to a Hold at its
    // location, carried out from now to the scenario's end.
    GameTask* HaltForce(ScenRealForce* force);

    // ----- Estimates -----
    // How long the task's attack takes: a rout to recover from, the staff's
    // planning (twice) and briefing, the way there and 3 hours. 0 minutes
    // when the task starts where the force (or its previous task) stands,
    // or when no route there can be planned.
    FPDuration EstimateAttackDuration(const GameTask& task, const GameTask* previous, std::int32_t routeType) const;
    // How long the task's move takes: a rout to recover from, the way there,
    // the staff's planning and a day to rebuild a bridge the move needs
    // (bridgeNeeded then says so). 0 minutes as for an attack.
    FPDuration EstimateMoveDuration(const GameTask& task, const GameTask* previous, std::int32_t routeType,
                                    bool& bridgeNeeded) const;
    // The fixed time a Fire or Bombard order lasts.
    static constexpr std::int32_t kFireMinutes = 10;

    void RemoveTask(GameTask* task, bool keepSubordinateDisplay, bool syncGroups);
    void RemoveTasksOfForce(const ScenRealForce* force);
    // The subordinates' tasks first, depth first, then the force's own.
    void RemoveTasksOfForceTree(const ScenRealForce* force);
    void RemoveTasksOfForcesNotOnMap();
    void RemoveForcelessTasks(const GameTask* exceptTask);
    void Clear(bool syncGroups);
    void RemoveWaypoint(GameTask* task, std::int32_t index);
    // Turns the task into a Hold at once.
    void StopTask(GameTask& task);
    void StopTaskOfForce(const ScenRealForce* force);

    // ----- Sending -----
    void ClearChangeMarks();
    // Fills target with copies of the dirty tasks and the numbers of every task.
    void CopyForSending(GamePlan& target) const;
    // Fire and Bombard tasks whose time is up become Defend (or Rest) tasks at
    // their force's location; true when one was changed. The document hears
    // of a change unless notify is false (the caller tells it later, outside
    // the simulation's state lock, which the plan's readers take).
    bool ConvertExpiredFireTasks(bool notify = true);

    // ----- Refreshing from the scenario -----
    void LoadFromPlayer(ScenHumanPlayer& player);
    void RefreshTimesFromScenTasks();
    void RemoveTasksOfLostForces(bool& removed, bool& changed);

    // The editor's orders of a side: its side tasks mirrored, and written back.
    void LoadFromSideTasks(ScenSide& side);
    void ApplyToSideTasks(ScenSide& side);

    // ----- Force bookkeeping -----
    // Rebuilds the tasked and untasked forces from the own on-map forces and
    // the live tasks.
    void SyncForceGroups();
    void AssignForces(GameTask& task, ScenRealForce* lead, const std::vector<ScenRealForce*>& forces);
    bool AssignSubGroup(GameTask& task, ScenRealForce* force);
    bool AssignSelectedForces(GameTask& task, ScenRealForce* lead, const std::vector<ScenRealForce*>& forces);
    void ReleaseSelectedForces(const GameTask& task, const std::vector<ScenRealForce*>& forces);

private:
    ScenSide* FindStorageSide() const;
    // The route the estimate measures and the time it takes at the group's
    // rate; false when the route cannot be planned.
    bool EstimateTravel(const GameTask& task, std::int32_t routeType, std::int32_t crossingMode, bool assault,
                        FPDuration& travel) const;
    FPDuration EstimateRoutAllowance(const ScenRealForce& force) const;
    GameTask* FindTaskContaining(const ScenRealForce* force) const;
    void TrimToOwnForces(GameTask& task);
    void TrimForeignBranches(GameTask& task, const ScenRealForce* force);
    void TakeFromOtherTasks(const GameTask& task, const ScenRealForce* force);
    void TrimPartToFree(const GameTask& task, ScenForceGroup& part, const ScenRealForce* force);
    void TakePartFromOtherTasks(const GameTask& task, const ScenForceGroup& part, const ScenRealForce* force);
    void DeleteTaskAt(std::size_t index);
    void RemoveTasksOfForceTree(const ScenRealForce* force, std::int32_t depth);

    CPodPtr<ScenForceGroup> m_ownForces;
    CPodPtr<ScenForceGroup> m_enemyForces;
    CPodPtr<ScenForceGroup> m_ownOnMapForces;
    CPodPtr<ScenForceGroup> m_enemyOnMapForces;
    CPodPtr<ScenForceGroup> m_taskedForces;
    CPodPtr<ScenForceGroup> m_untaskedForces;
    std::vector<std::unique_ptr<GameTask>> m_tasks;
    std::vector<std::int32_t> m_taskNumbers;
    CPodIDPtr<ScenSide> m_side;
    CPodObjectStore* m_referenceDatabase = nullptr;
};
