#pragma once

#include "net/GNActionManager.h"
#include "pod/CPtr.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A game client's queue of what the host sent for the simulation: actions
// and step markers (each lets one more minute start), in the order they
// arrived. Filled on the interface thread where messages are dispatched,
// read and emptied by the simulation thread, under its own lock. The
// simulation waits for a step marker on a condition the arrival of one
// signals, so a minute starts as soon as the host allows it.
class GNClientActionManager final : public GNActionManager
{
public:
    // Speed changes (user ID, speed) and new passwords (player ID, hash) the
    // host relays; set by whoever runs the game.
    using SpeedHandler = std::function<void(std::int32_t userId, std::int32_t speed)>;
    using PasswordHandler = std::function<void(std::int32_t playerId, const std::string& passwordHash)>;
    // The host found the machines parted: the end of the minute (in minutes)
    // and its first differing tick. Every step the host sent came before.
    using SyncLostHandler = std::function<void(std::uint32_t minuteEnd, std::int32_t tick)>;

    void SetSpeedHandler(SpeedHandler handler) { m_speedHandler = std::move(handler); }
    void SetPasswordHandler(PasswordHandler handler) { m_passwordHandler = std::move(handler); }
    void SetSyncLostHandler(SyncLostHandler handler) { m_syncLostHandler = std::move(handler); }

    // A step marker (50), a speed change (52), a password (53) and the
    // host's word that the machines parted (56); nothing else.
    bool OnMessage(NetMessage* message) override;

    bool HasStepMarker() const;
    // Waits up to the time given for a step marker; true when one is queued.
    bool WaitForStepMarker(std::uint32_t milliseconds) const;
    // Moves the actions before the oldest step marker into the list, in
    // order, and removes that marker. Without a marker (the queue cleared
    // meanwhile) it takes what there is and stops at the queue's end; false then.
    bool TakeActionsUntilStep(std::vector<CPtr<GNAction>>& actions);
    // Drops everything queued (the player leaves) and wakes a waiter.
    void Clear();
    // Clears as Clear does, and answers whether a minute the simulation began
    // on a step (WaitForStepMarker true) has not yet ended (EndMinute): a
    // game that halts stops at a minute's start only when none runs.
    bool ClearAndIsMinuteRunning();
    // Whether a minute the simulation began on a step has not ended yet, or
    // a step is queued for one: the game may still play on.
    bool HasMinuteToPlay() const;
    // The simulation thread, at the end of every minute.
    void EndMinute();
    std::size_t GetQueuedCount() const;
    // Every step marker the host has sent, taken or not (any thread): the
    // host allows a machine GNMinuteSync::kWindowMinutes minutes past the last minute both
    // reported alike, so the rest is how many minutes both agree on.
    std::int64_t GetStepsReceived() const noexcept { return m_stepsReceived.load(); }

protected:
    void OnAction(GNAction& action) override;

private:
    struct Entry
    {
        bool stepMarker = false;
        CPtr<GNAction> action;
    };

    mutable std::mutex m_lock;
    mutable std::condition_variable m_stepArrived;
    std::deque<Entry> m_queue;
    std::size_t m_stepMarkers = 0;
    // Set, under the lock, when a step lets a minute begin; cleared at its end.
    mutable bool m_minuteRunning = false;
    std::atomic<std::int64_t> m_stepsReceived{0};
    SpeedHandler m_speedHandler;
    PasswordHandler m_passwordHandler;
    SyncLostHandler m_syncLostHandler;
};
