/*
 * Reduces the players' speed requests to one game speed and lets a pausing thread wait until the
 * simulation has taken it up. The setters change a player's entry under m_mutex, release it and
 * then call the request listener. Poll stores the game time, computes the speed and commits it,
 * and the commit sets the m_acknowledged flag that WaitForAcknowledgement waits for. What
 * observers and sounds must hear is gathered in an Outcome under the lock and sent by SendOutcome
 * after it. A player has to be added first: requests for an unknown ID change nothing.
 */
#include "app/GameSpeedManager.h"

#include "foundation/FPAnimation.h"

#include <algorithm>

void GameSpeedManager::SetLocalPlayer(std::int32_t playerID)
{
    std::lock_guard lock(m_mutex);
    m_localPlayer = playerID;
}

void GameSpeedManager::AddPlayer(std::int32_t playerID)
{
    std::lock_guard lock(m_mutex);
    // A second add keeps the existing entry with its request. A new player starts at speed 0 and
    // so holds the game still until a speed is requested for it.
    if (FindPlayerLocked(playerID) == nullptr)
        m_players.push_back(Player{playerID, 0, FPDateTime()});
}

GameSpeedManager::Player* GameSpeedManager::FindPlayerLocked(std::int32_t playerID)
{
    for (Player& player : m_players)
        if (player.playerID == playerID)
            return &player;
    return nullptr;
}

const GameSpeedManager::Player* GameSpeedManager::FindPlayerLocked(std::int32_t playerID) const
{
    for (const Player& player : m_players)
        if (player.playerID == playerID)
            return &player;
    return nullptr;
}

std::int32_t GameSpeedManager::GetPlayerSpeed(std::int32_t playerID) const
{
    std::lock_guard lock(m_mutex);
    const Player* player = FindPlayerLocked(playerID);
    if (player == nullptr)
        return 0;
    // An unset run-until time is the largest unsigned value and never lies ahead.
    if (player->runUntil.IsSet() && m_gameTime < player->runUntil)
        return kMaxSpeed;
    // A run-until time set at or before the game time still yields the stored request here; only
    // EffectiveSpeedLocked resets it to 0.
    return player->requestedSpeed;
}

FPDateTime GameSpeedManager::GetRunUntil(std::int32_t playerID) const
{
    std::lock_guard lock(m_mutex);
    const Player* player = FindPlayerLocked(playerID);
    return player != nullptr ? player->runUntil : FPDateTime();
}

void GameSpeedManager::SetRunUntil(std::int32_t playerID, FPDateTime time)
{
    {
        std::lock_guard lock(m_mutex);
        Player* player = FindPlayerLocked(playerID);
        if (player == nullptr)
            return;
        player->runUntil = time;
    }
    TellRequestListener();
}

bool GameSpeedManager::SetPlayerSpeed(std::int32_t playerID, std::int32_t speed, FPDateTime runUntil)
{
    speed = std::clamp<std::int32_t>(speed, 0, kMaxSpeed);
    std::unique_lock lock(m_mutex);
    Player* player = FindPlayerLocked(playerID);
    if (player == nullptr)
        return true;
    const std::int32_t oldSpeed = player->requestedSpeed;
    player->requestedSpeed = speed;
    player->runUntil = runUntil;
    // Pausing an already paused player, or one that isn't local, returns true without waiting.
    const bool waits = playerID == m_localPlayer && speed == 0 && oldSpeed != 0;
    // Cleared before the lock is released, so a poll that commits the pause before the wait begins
    // is still seen by the wait's predicate.
    if (waits)
        m_acknowledged = false;
    lock.unlock();
    TellRequestListener();
    if (!waits)
        return true;
    lock.lock();
    return WaitForAcknowledgement(lock);
}

bool GameSpeedManager::RemoveAllPlayers()
{
    std::unique_lock lock(m_mutex);
    m_players.clear();
    // Cleared even if the game already stands still. With no players the effective speed is 0, so
    // the next poll commits 0 and acknowledges.
    m_acknowledged = false;
    lock.unlock();
    TellRequestListener();
    lock.lock();
    return WaitForAcknowledgement(lock);
}

// The caller must hold the lock. The predicate also ends the wait when the simulation stops, so
// m_acknowledged is tested again to tell a real acknowledgement from a stop.
bool GameSpeedManager::WaitForAcknowledgement(std::unique_lock<std::mutex>& lock)
{
    // The lock is given up while waiting, so the simulation thread can poll.
    return m_acknowledgedChanged.wait_for(lock, m_acknowledgeLimit,
                                          [this] { return m_acknowledged || !m_simulationRunning; }) &&
           m_acknowledged;
}

// Not a pure query: a player whose run-until time is reached is reset to speed 0 and its time
// cleared, so each arrival is counted once and the caller must send the outcome. For example,
// requests 3 and 1, the second with a time still ahead, count as 3 and 4 and give 3; once the game
// time equals that time, they count as 3 and 0 and give 0.
std::int32_t GameSpeedManager::EffectiveSpeedLocked(Outcome& outcome)
{
    if (m_players.empty())
        return 0;
    std::int32_t minimum = kMaxSpeed;
    for (Player& player : m_players) {
        std::int32_t counted = player.requestedSpeed;
        if (player.runUntil.IsSet() && m_gameTime < player.runUntil) {
            counted = kMaxSpeed;
        } else if (player.runUntil.IsSet()) {
            player.requestedSpeed = 0;
            player.runUntil = FPDateTime();
            ++outcome.runUntilReachedCount;
            counted = 0;
        }
        minimum = std::min(minimum, counted);
    }
    return minimum;
}

std::int32_t GameSpeedManager::GetEffectiveSpeed()
{
    Outcome outcome;
    std::int32_t speed = 0;
    {
        std::lock_guard lock(m_mutex);
        speed = EffectiveSpeedLocked(outcome);
    }
    SendOutcome(outcome);
    return speed;
}

void GameSpeedManager::CommitSpeedLocked(std::int32_t speed, Outcome& outcome)
{
    // A request may have changed since the caller computed its speed; such a stale speed is
    // dropped and acknowledges nothing. Under Poll's single lock the second computation gives the
    // same value, and no arrival is counted twice because the first one cleared the times.
    if (speed != EffectiveSpeedLocked(outcome))
        return;
    if (speed != m_currentSpeed) {
        outcome.pauseSounds = speed == 0;
        // Must be read before m_currentSpeed is overwritten below.
        outcome.resumeSounds = m_currentSpeed == 0;
        m_currentSpeed = speed;
        outcome.speedChanged = true;
        outcome.newSpeed = speed;
    }
    // Only a pause (or a stop) waits for this; every pass of a running game
    // commits its speed again and has nothing new to tell it.
    if (m_acknowledged)
        return;
    m_acknowledged = true;
    m_acknowledgedChanged.notify_all();
}

void GameSpeedManager::CommitSpeed(std::int32_t speed)
{
    Outcome outcome;
    {
        std::lock_guard lock(m_mutex);
        CommitSpeedLocked(speed, outcome);
    }
    SendOutcome(outcome);
}

std::int32_t GameSpeedManager::GetCurrentSpeed() const
{
    std::lock_guard lock(m_mutex);
    return m_currentSpeed;
}

std::int32_t GameSpeedManager::Poll(FPDateTime gameTime)
{
    Outcome outcome;
    std::int32_t speed = 0;
    {
        std::lock_guard lock(m_mutex);
        // Stored before the speed is computed, which compares run-until times with it.
        m_gameTime = gameTime;
        speed = EffectiveSpeedLocked(outcome);
        CommitSpeedLocked(speed, outcome);
    }
    SendOutcome(outcome);
    return speed;
}

void GameSpeedManager::SetSimulationRunning(bool running)
{
    {
        std::lock_guard lock(m_mutex);
        m_simulationRunning = running;
    }
    // Wakes waiting threads so that they test the running flag again; after a stop they return
    // without an acknowledgement.
    m_acknowledgedChanged.notify_all();
}

void GameSpeedManager::SetAcknowledgeLimit(std::chrono::milliseconds limit)
{
    std::lock_guard lock(m_mutex);
    m_acknowledgeLimit = limit;
}

void GameSpeedManager::SendOutcome(const Outcome& outcome)
{
    for (std::int32_t i = 0; i < outcome.runUntilReachedCount; ++i)
        Notify(kRunUntilReachedCode, nullptr);
    // Outside the speed lock: the sound player has a lock of its own.
    if (outcome.pauseSounds)
        GetFPAnimation().Pause();
    else if (outcome.resumeSounds)
        GetFPAnimation().Resume();
    // The speed travels in the pointer value itself, so observers cast it back and must not
    // dereference it; speed 0 arrives as null.
    if (outcome.speedChanged)
        Notify(kSpeedChangedCode, reinterpret_cast<void*>(static_cast<std::intptr_t>(outcome.newSpeed)));
}

void GameSpeedManager::SetRequestListener(const void* owner, std::function<void()> listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listenerOwner = owner;
    m_listener = std::move(listener);
}

void GameSpeedManager::RemoveRequestListener(const void* owner)
{
    std::lock_guard lock(m_listenerMutex);
    // An owner that has since been replaced can't remove its successor's listener.
    if (m_listenerOwner != owner)
        return;
    m_listenerOwner = nullptr;
    m_listener = nullptr;
}

// The listener runs with m_listenerMutex held, which is what makes a removal wait for it. It must
// therefore not set or remove a listener or change a request itself, as the mutex isn't recursive.
void GameSpeedManager::TellRequestListener()
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener();
}
