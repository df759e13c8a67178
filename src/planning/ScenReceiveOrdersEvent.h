#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPDuration.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenHumanPlayer;
class ScenRealForce;
class ScenTask;

// One boss task that orders concern, with the revision and change level it
// had when the orders were made, so a receiver can tell stale orders.
class BossTaskVersion final : public CPodStorable
{
public:
    BossTaskVersion() = default;
    explicit BossTaskVersion(ScenTask* task);

    void Serialize(CPodArchive& archive) override;

    CPodIDPtr<ScenTask> bossTask;
    std::int32_t revision = 0;
    std::int32_t changeLevel = 0;
};

// Orders that reach a unit as a timed event: when it runs, the receiving
// unit's staff planner takes the orders. Its time carries the command delay.
class ScenReceiveOrdersEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReceiveOrdersEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenReceiveOrdersEvent"; }
    static constexpr std::int32_t kEventType = 27;
    // Where the orders come from.
    static constexpr std::int32_t kSourceSideTasks = 0;
    static constexpr std::int32_t kSourcePlayerPlan = 1;
    static constexpr std::int32_t kSourceSuperiorHQ = 2;

    // The delay before a unit acts on a player's orders: the recipient's own
    // estimate (ScenRealForce::EstimateOrdersDelay, drawing as the game
    // does). A test may put a fixed delay in its place, and null brings the
    // estimate back; either is set before a simulation thread runs, and the
    // source is a plain function held atomically, so no thread reads it
    // half-written.
    using OrdersDelaySource = FPDuration (*)(const ScenRealForce& recipient);
    static void SetOrdersDelaySource(OrdersDelaySource source);
    static FPDuration GetOrdersDelay(const ScenRealForce& recipient);

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // The recipient's planner receives the orders.
    void Execute() override;
    // Leaves the sender's and the recipient's queued events and the boss
    // tasks' pending orders, then the list and the database.
    void Cancel() override;

    // Orders an HQ passes down to the recipient, due now plus the sender's
    // planning time when withOrdersDelay is 1, except for Assault, Reorg,
    // Bombard and Fire orders, which go at once. The task only decides the
    // delay: the caller adds the boss tasks. Null when the recipient has no
    // database.
    static ScenReceiveOrdersEvent* Post(std::int32_t mode, ScenRealForce* sender, ScenRealForce& recipient,
                                        int retimeOnly, int withOrdersDelay, const ScenTask* task);
    // A player's orders for the recipient, due now plus the recipient's
    // orders delay when withOrdersDelay is set, except for Bombard and Fire
    // orders, which never wait. Null when the recipient has no database.
    static ScenReceiveOrdersEvent* PostPlayerOrders(std::int32_t mode, ScenHumanPlayer* player,
                                                    ScenRealForce* sender, ScenRealForce& recipient,
                                                    bool retimeOnly, bool withOrdersDelay, const ScenTask* task);

    // Lists the task with its revision and change level now, and joins
    // the task's pending orders.
    void AddBossTask(ScenTask* task);
    // Orders still on their way take up a change the task has had since
    // they were made: its entry takes the revision and change level the task
    // has now, or the task is listed when it was not.
    void RefreshBossTask(ScenTask* task);
    // Drops the task's first entry (the task is going).
    void RemoveBossTask(const ScenTask* task);

    std::int32_t GetMode() const noexcept { return m_mode; }
    void SetMode(std::int32_t mode);
    ScenRealForce* GetSender() const;
    // The orders also wait among the sender's queued events.
    void SetSender(ScenRealForce* sender);
    ScenHumanPlayer* GetPlayer() const;
    void SetPlayer(ScenHumanPlayer* player);
    ScenRealForce* GetRecipient() const;
    // The orders wait in the recipient's queued events, so that the unit can
    // tell what is on its way to it: the previous recipient's entry goes.
    void SetRecipient(ScenRealForce* recipient);
    const CPodVector<BossTaskVersion>& GetBossTaskVersions() const noexcept { return m_bossTaskVersions; }
    bool IsRetimeOnly() const noexcept { return m_retimeOnly != 0; }
    void SetRetimeOnly(int retimeOnly);
    bool IsWithOrdersDelay() const noexcept { return m_withOrdersDelay != 0; }
    void SetWithOrdersDelay(int withOrdersDelay);

private:
    std::int32_t m_mode = kSourceSideTasks;
    CPodIDPtr<ScenRealForce> m_sender;
    CPodIDPtr<ScenHumanPlayer> m_player;
    CPodIDPtr<ScenRealForce> m_recipient;
    CPodVector<BossTaskVersion> m_bossTaskVersions;
    std::int32_t m_retimeOnly = 0;
    std::int32_t m_withOrdersDelay = 0;
};
