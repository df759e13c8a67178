#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPSubject.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// How fast the simulation runs. Each human player requests a speed from 0
// (paused) to 4 and may run until a game time; the simulation uses the lowest
// request. A thread that pauses the game waits until the simulation thread
// has seen the pause; that wait is bounded and ends at once when no
// simulation thread is running, so a stop can never hang on it.
//
// Notifications are sent after the lock is released.
class GameSpeedManager : public FPSubject
{
public:
    static constexpr std::int32_t kRunUntilReachedCode = 9006;
    static constexpr std::int32_t kSpeedChangedCode = 9007;
    static constexpr std::int32_t kMaxSpeed = 4;
    static constexpr std::chrono::milliseconds kDefaultAcknowledgeLimit{10000};

    struct Player
    {
        std::int32_t playerID = 0;
        std::int32_t requestedSpeed = 0;
        FPDateTime runUntil;
    };

    GameSpeedManager() = default;
    ~GameSpeedManager() override = default;

    // The player whose pause waits for the acknowledgement (0 in a single-player game).
    void SetLocalPlayer(std::int32_t playerID);
    void AddPlayer(std::int32_t playerID);
    std::int32_t GetPlayerSpeed(std::int32_t playerID) const;
    FPDateTime GetRunUntil(std::int32_t playerID) const;
    void SetRunUntil(std::int32_t playerID, FPDateTime time);
    // A local pause from a running speed waits for the acknowledgement;
    // false when the wait ran out or no simulation thread was running. The
    // run-until time is set with the speed (an unset one clears it), in one
    // step: a simulation thread woken by the new speed never runs at it
    // without the time to stop at.
    bool SetPlayerSpeed(std::int32_t playerID, std::int32_t speed, FPDateTime runUntil = FPDateTime());
    // Empties the player list and waits for the acknowledgement like a pause.
    bool RemoveAllPlayers();

    std::int32_t GetEffectiveSpeed();
    void CommitSpeed(std::int32_t speed);
    std::int32_t GetCurrentSpeed() const;

    // The simulation thread's poll at the start of every pass, with the game
    // time it is at: that time is what run-until times are compared with.
    std::int32_t Poll(FPDateTime gameTime);

    // Set by the simulation thread while its loop runs. With none running,
    // nothing can acknowledge, so the waits return at once.
    void SetSimulationRunning(bool running);
    void SetAcknowledgeLimit(std::chrono::milliseconds limit);

    // Called whenever a player's request changes (a speed, a run-until time,
    // the players removed), after the manager's lock is released: the
    // simulation thread's wake-up, so that a paused loop asleep between its
    // polls sees a new speed at once. One listener at a time, known by its
    // owner; removing it waits for a call in progress, so the owner may go
    // once RemoveRequestListener returns.
    void SetRequestListener(const void* owner, std::function<void()> listener);
    void RemoveRequestListener(const void* owner);

private:
    struct Outcome
    {
        // One 9006 per player whose run-until time was reached.
        std::int32_t runUntilReachedCount = 0;
        bool speedChanged = false;
        std::int32_t newSpeed = 0;
        // The sounds hold while the game stands still and go on after.
        bool pauseSounds = false;
        bool resumeSounds = false;
    };

    Player* FindPlayerLocked(std::int32_t playerID);
    const Player* FindPlayerLocked(std::int32_t playerID) const;
    std::int32_t EffectiveSpeedLocked(Outcome& outcome);
    void CommitSpeedLocked(std::int32_t speed, Outcome& outcome);
    bool WaitForAcknowledgement(std::unique_lock<std::mutex>& lock);
    void SendOutcome(const Outcome& outcome);
    void TellRequestListener();

    mutable std::mutex m_mutex;
    std::condition_variable m_acknowledgedChanged;
    bool m_acknowledged = true;
    bool m_simulationRunning = false;
    std::int32_t m_currentSpeed = 0;
    std::int32_t m_localPlayer = 0;
    FPDateTime m_gameTime{0};
    std::chrono::milliseconds m_acknowledgeLimit = kDefaultAcknowledgeLimit;
    std::vector<Player> m_players;

    // Held while the listener is called or changed; taken after m_mutex is
    // released, never with it.
    std::mutex m_listenerMutex;
    const void* m_listenerOwner = nullptr;
    std::function<void()> m_listener;
};
