#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenHumanPlayer;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// The staff planner of a headquarters: builds and revises its operation and
// mission plans and issues its subordinates' tasks. Owned by its unit and
// never stored; everything it plans lives in persistent objects.
class ScenPlanScheduling
{
public:
    explicit ScenPlanScheduling(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenPlanScheduling(const ScenPlanScheduling&) = delete;
    ScenPlanScheduling& operator=(const ScenPlanScheduling&) = delete;
    ~ScenPlanScheduling() = default;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }

    // The planning itself comes with the headquarters planner; until then a
    // headquarters keeps the plans it has and these change nothing.
    // Plans a new mission of the task type for the headquarters' op plan.
    ScenMissionPlan* CreateMissionPlan(int flag1, int flag2, int flag3, int flag4, FPDateTime time,
                                       std::int32_t taskType, const FPPoint<std::int32_t>& location)
    {
        (void)flag1, (void)flag2, (void)flag3, (void)flag4, (void)time, (void)taskType, (void)location;
        return nullptr;
    }
    // What a headquarters was asked to redo: until the planner exists the
    // requests are kept here (not stored), so that what asks can be seen to.
    struct ReplanRequest
    {
        int reason = 0;
        bool retimed = false;
    };
    struct AbandonRequest
    {
        const ScenMissionPlan* plan = nullptr;
        std::int32_t reason = 0;
        int followUp = 0;
    };
    // Replans the subordinates; the reason code of the replan.
    std::int32_t Replan(ScenTask* task, int reason, bool retimed)
    {
        (void)task;
        m_replanRequests.push_back({reason, retimed});
        return 0;
    }
    const std::vector<ReplanRequest>& GetReplanRequests() const noexcept { return m_replanRequests; }
    // Gives the mission plan up for the reason: the plan is Abandoned.
    void ReplanMission(ScenMissionPlan* plan, std::int32_t reason, int followUp);
    const std::vector<AbandonRequest>& GetAbandonRequests() const noexcept { return m_abandonRequests; }
    // Whether the mission can still be carried out with its forces: 0 when
    // it can, else the reason to abandon it. Until the planner judges plans
    // every mission can.
    std::int32_t CheckMissionPlan(ScenMissionPlan* plan, int mode, int flag, void* unused1, void* unused2)
    {
        (void)plan, (void)mode, (void)flag, (void)unused1, (void)unused2;
        return 0;
    }
    // A temporary mission task for the plan, which the plan check then
    // judges; none until the planner lays out missions.
    ScenTask* CreateTempMissionTask(ScenMissionPlan* plan, int mode)
    {
        (void)plan, (void)mode;
        return nullptr;
    }
    // Replaces the list with the owner's side tasks that are Current or
    // Future and end after now, in the side's order.
    void CollectSideTasks(std::vector<ScenTask*>& out) const;
    // Plans for orders just received (mode 0 the side's own tasks).
    void ReceiveOrders(int mode, ScenTask* task, ScenRealForce* sender, ScenHumanPlayer* player, int flag1,
                       int flag2)
    {
        PlanForNewOrders(mode, task, sender, flag1, flag2, player);
    }
    // The worker of ReceiveOrders; also called directly when a human
    // player's orders or staff support change. Until the mission planning
    // exists only a player's direct orders are acted on: the unit starts the
    // order of the player's plan it is to carry out now (the one that starts
    // first); orders that start later, retimed orders and the other sources
    // change nothing yet.
    void PlanForNewOrders(int mode, ScenTask* task, ScenRealForce* sender, int retimeOnly, int withOrdersDelay,
                          ScenHumanPlayer* player);
    // The tasks of this headquarters' current missions meant for the
    // subordinate; false when the subordinate is to ignore these orders.
    // Until the missions carry plan tasks there are none to collect.
    bool CollectOrdersForSubordinate(const ScenRealForce* subordinate, const std::vector<ScenTask*>& subBossTasks,
                                     std::vector<ScenTask*>& out)
    {
        (void)subordinate, (void)subBossTasks;
        out.clear();
        return true;
    }
    // Starts the task for the unit: the task becomes Current and the unit's
    // current task, is stamped (a provisional revision when retimeOnly is 1),
    // faces its target where its type says so, and runs the unit's task
    // cycle once. Laying out a formation over subordinates and passing them
    // orders come with the mission planning: until then the unit acts alone.
    // The answer is the task cycle's.
    std::int32_t PlanFormation(ScenTask& task, int retimeOnly);
    // The unit's task cycle, after each of its task events (fromTaskEvent)
    // and when a task starts: ends a task whose time is up or whose move has
    // arrived; a unit whose nerve fails under fire takes its execution step;
    // otherwise it reacts to what it sees and what hit it (fire, halt, go to
    // ground, fall back); a halted or recovering unit stands, one falling
    // back moves on toward where it falls back to and recovers there; and
    // otherwise the task's doctrine schedules the unit's next event. The answer
    // is 0 while the unit is on the map, else "unit destroyed" (8).
    // Once a minute, before anything else, the cycle runs the unit's upkeep.
    std::int32_t ProcessTask(ScenTask* task, bool fromTaskEvent);
    // The unit's upkeep, at most once a game minute: it looks round for the
    // enemy, then adds itself to its side's next influence map and its
    // picture to the opposing side's.
    void RunUpkeep();
    // The unit's own minute, once a game minute by its stored update time:
    // its suppression recovers, the exertion of the task's current step
    // tires or rests it, then its morale drifts; the update time becomes now.
    void UpdateUnitMinute(ScenTask& task);
    // Whether the unit holds its nerve: a unit in action within the last 5
    // minutes takes the morale check (a routing unit that has reached where
    // it falls back to is spared). One that fails takes the task doctrine's
    // execution step.
    bool HoldsUnderFire() const;
    // Reviews the unit's formation (may change it and cost cohesion).
    void ReviewFormation() {}
    // Ends the unit's rout or retreat: a unit recovering from a rout first
    // reviews its formation; the unit is Normal again with its rout time
    // cleared; a unit holding in place (an In-Situ formation, or a Hold, On
    // Call Support or Rest task) takes where it stands as its task location.
    void EndRout();
    // The one factory of new tasks: a task of the type for the force, with its
    // own force group headed by the force, in the owner's database; null when
    // the owner has no database.
    ScenTask* CreateTask(ScenRealForce* force, std::int32_t taskType, ScenMissionPlan* plan, std::int32_t taskClass);
    // The unit looks round, by chance as its rout status allows: it notices
    // the enemy units its side knows by distance, sight and chance, refreshes
    // the side's pictures of those it sees, keeps its list of threats in step
    // and corrects pictures it can see to be wrong. Once a minute in the
    // upkeep, and for every unit as the game starts.
    void AssessEnemyThreats();
    // When the upkeep last ran; stored with the unit, so that a resumed game
    // does not run a minute's upkeep (and its look round) twice.
    FPDateTime GetLastUpkeep() const noexcept { return m_lastUpkeep; }
    void SetLastUpkeep(FPDateTime time) noexcept { m_lastUpkeep = time; }

    // ----- Fire support for a threatened unit (ScenPlanSchedulingStrikes.cpp) -----
    // A unit fit to fight that sees enemies near it asks for fire on them:
    // the artillery of its mission that can shell and the air strikes its
    // side's waiting sorties can fly.
    void RequestStrikes(ScenTask& task);

    // ----- Halts and defences the abandon checks ask for
    //       (ScenPlanSchedulingDefence.cpp) -----
    // The least the staff does for them until it plans missions itself.
    // Lists a new task among the plan's tasks.
    void FitTaskToPlan(ScenMissionPlan* plan, ScenTask* task);
    // Ends the plan; a reason other than 0 abandons it (as ReplanMission).
    // Answers the plan.
    ScenMissionPlan* EndMissionPlan(ScenMissionPlan* plan, std::int32_t reason, bool flag);
    // Abandons the plan for the reason.
    void AbandonMissionPlan(ScenMissionPlan* plan, std::int32_t reason, int flag);
    // The owner takes the reaction status and defends with the group at the
    // point: a Defend mission of its own (into planSlot) whose task becomes
    // its current one in place of the task it gave up, which is abandoned.
    // For the null point it defends where it stands: choosing a position
    // within the radius comes with the mission planning. The player of the
    // owner hears that it bunkers down (pulling back or where it is).
    ScenMissionPlan* PlanDefenceAt(ScenMissionPlan* ended, ScenTask& givenUp, std::int32_t reactionStatus,
                                   ScenMissionPlan*& planSlot, const ScenForceGroup& group,
                                   const FPPoint<std::int32_t>& point, std::int32_t radius, bool pullingBack);

private:
    ScenRealForce* m_owner;
    std::vector<ReplanRequest> m_replanRequests;
    std::vector<AbandonRequest> m_abandonRequests;
    FPDateTime m_lastUpkeep;
};
