#pragma once

#include "foundation/ThreadResource.h"
#include "net/GNAction.h"
#include "pod/CPtr.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class GNGameSettings;
class GNScenarioOptions;

// The one gateway between the game and whatever carries its player actions.
// The document, the front end and the simulation thread hand it every action
// and speed change, ask it at tick 0 of each minute whether the minute may
// start, and take the actions it has queued for them. Constructing one makes
// it the current network; at most one exists at a time.
class GNNetwork
{
public:
    GNNetwork();
    virtual ~GNNetwork();
    GNNetwork(const GNNetwork&) = delete;
    GNNetwork& operator=(const GNNetwork&) = delete;

    virtual bool IsSavedGame() const = 0;
    virtual bool IsMultiplayer() const = 0;
    // 0 in a single-player game and on the host.
    virtual std::int32_t GetLocalUserId() const = 0;
    // Appends the IDs of every user; does not clear the vector.
    virtual void GetUserIds(std::vector<std::int32_t>& ids) const = 0;
    virtual void GetScenarioOptions(GNScenarioOptions& options) const = 0;
    virtual void SetScenarioOptions(const GNScenarioOptions& options) = 0;
    // Copies the settings out, the random seed included.
    virtual void GetGameSettings(GNGameSettings& settings) const = 0;
    // Empties the pending actions.
    virtual void Leave();
    // Carries the action to the simulation of every machine as a decoded copy;
    // the caller keeps its own object.
    virtual void SendAction(GNAction& action) = 0;
    virtual void SetSpeed(std::int32_t speed);
    virtual bool MayStartMinute() = 0;
    virtual void AfterTick();
    virtual void MinuteDone();

    // Under the action lock: appends the action; the queue holds a reference.
    void QueueAction(GNAction* action);
    // Under the action lock: the oldest pending action, or null when none.
    CPtr<GNAction> TakeNextAction();
    std::size_t GetPendingCount() const;

    // Set once the game window is up, cleared when the game ends; chat typing
    // over the map asks it.
    void SetGameRunning(bool running) noexcept { m_gameRunning = running; }
    bool IsGameRunning() const noexcept { return m_gameRunning; }

private:
    std::atomic<bool> m_gameRunning{false};
    mutable ThreadResource m_actionLock;
    std::deque<CPtr<GNAction>> m_pending;
};

// The current game network, or null.
GNNetwork* GetCurrentNetwork() noexcept;

// A new game's random seed: the low 28 bits of the millisecond clock.
std::int32_t MakeRandomSeed();
