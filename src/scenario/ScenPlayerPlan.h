#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class GamePlan;
class ScenForceGroup;
class ScenReceiveOrdersEvent;
class ScenHumanPlayer;
class ScenRealForce;
class ScenSide;
class ScenTask;

// The simulation's copy of a human player's orders: one scenario task per
// order the player sent, paired with it by the task number, and the player's
// forces arranged by task. Sent orders are applied here on the simulation
// thread and then issued unit by unit as receive-orders events.
class ScenPlayerPlan final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenPlayerPlan; }
    static constexpr const char* GetStaticClassName() { return "ScenPlayerPlan"; }
    // The class of the tasks a player's orders become.
    static constexpr std::int32_t kPlayerTaskClass = 3;

    ScenPlayerPlan();
    ~ScenPlayerPlan() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes the force picture, every task, then the plan.
    void Delete();

    ScenHumanPlayer* GetHumanPlayer() const;
    // Sets the player and gives the plan two new empty groups in the database.
    void SetHumanPlayer(ScenHumanPlayer* player);
    ScenForceGroup* GetForcePicture() const;
    ScenForceGroup* GetUntaskedForces() const;
    const CPodVector<CPodIDPtr<ScenTask>>& GetTasks() const noexcept { return m_tasks; }
    const CPodVector<CPodIDPtr<ScenTask>>& GetCurrentOrders() const noexcept { return m_currentOrders; }
    const CPodVector<CPodIDPtr<ScenRealForce>>& GetOrderedForces() const noexcept { return m_orderedForces; }

    void AddTask(ScenTask* task);
    // Drops the task from the plan's tasks and from the orders being carried out.
    void RemoveTask(const ScenTask* task);
    // A unit that left play is no longer among the units under direct orders.
    void RemoveOrderedForce(const ScenRealForce* force);
    // The task that carries the number; null when none.
    ScenTask* FindTaskByNumber(std::int32_t number) const;
    // Gives every task a fresh number from the orders model's counter.
    void RenumberTasks();

    // The side the plan's player commands; null without one.
    ScenSide* GetSide() const;
    // Appends the plan's live tasks for the unit: not Completed and ending
    // after now.
    void ListTasksFor(const ScenRealForce* force, std::vector<ScenTask*>& list) const;
    // Replaces the list with the side tasks of the player's side.
    void ListSideTasks(std::vector<ScenTask*>& list) const;
    // Adds every task of the unit that is not Completed to the event.
    void AddUnitTasksToEvent(const ScenRealForce* force, ScenReceiveOrdersEvent* event) const;
    void RebuildForceGroups();
    // Orders reaching the headquarters by mode: 0 the side's own tasks, 1 the
    // superior player's plan, 2 the sender's missions. With staff support the
    // headquarters' staff plans for them; without, the plan's own orders are
    // issued directly.
    void IssueOrders(std::int32_t mode, ScenRealForce* sender, bool retimeOnly, bool withOrdersDelay,
                     ScenHumanPlayer* superior);
    // Turns a sent plan into this plan's tasks. Only orders for the player's
    // own forces on the map are taken; a number the plan no longer names is
    // the player's deletion of that task.
    void ApplyGamePlan(GamePlan& gamePlan);
    // Posts a receive-orders event for each unit whose orders changed now.
    void IssueDirectOrders(const GamePlan* gamePlan);
    void ClearTasks();
    void ClearDirectOrders();

private:
    void DeleteTaskObject(ScenTask* task);
    bool IsOwnForce(const ScenRealForce* force) const;
    ScenRealForce* GetHeadquarters() const;

    CPodIDPtr<ScenHumanPlayer> m_humanPlayer;
    CPodIDPtr<ScenForceGroup> m_forcePicture;
    CPodVector<CPodIDPtr<ScenTask>> m_currentOrders;
    CPodVector<CPodIDPtr<ScenTask>> m_tasks;
    CPodVector<CPodIDPtr<ScenRealForce>> m_orderedForces;
    CPodIDPtr<ScenForceGroup> m_untaskedForces;
};
