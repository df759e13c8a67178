/*
 * Queues actions and step markers in their order of arrival, so that a consumer can take the
 * actions belonging to each game minute. The consumer waits for a marker, takes the entries up to
 * it and calls EndMinute when the minute is done. One lock guards the queue, the marker count and
 * the running flag. Speed, password and lost-synchronisation messages bypass the queue and go
 * straight to their handlers.
 */
#include "net/GNClientActionManager.h"

#include "net/GNAction.h"
#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNStepNextMinuteMessage.h"
#include "net/GNSynchronisationLostMessage.h"

#include <chrono>

bool GNClientActionManager::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    switch (GetClassID(*message)) {
    case GNStepNextMinuteMessage::kClassID: {
        {
            std::lock_guard lock(m_lock);
            // The marker and its count change under one lock, keeping m_stepMarkers equal to the
            // number of markers in the queue.
            m_queue.push_back(Entry{true, nullptr});
            ++m_stepMarkers;
        }
        m_stepsReceived.fetch_add(1);
        m_stepArrived.notify_all();
        return true;
    }
    case GNChangeGameSpeedMessage::kClassID: {
        const auto& speed = *static_cast<GNChangeGameSpeedMessage*>(message);
        // Handlers are called without m_lock held, so they may call back into this object.
        if (m_speedHandler)
            m_speedHandler(speed.GetUserId(), speed.GetSpeed());
        return true;
    }
    case GNNewPasswordMessage::kClassID: {
        const auto& password = *static_cast<GNNewPasswordMessage*>(message);
        if (m_passwordHandler)
            m_passwordHandler(password.GetPlayerId(), password.GetPasswordHash());
        return true;
    }
    case GNSynchronisationLostMessage::kClassID: {
        const auto& lost = *static_cast<GNSynchronisationLostMessage*>(message);
        if (m_syncLostHandler)
            m_syncLostHandler(lost.GetTime().GetMinutes(), lost.GetTick());
        return true;
    }
    default:
        return false;
    }
}

void GNClientActionManager::OnAction(GNAction& action)
{
    std::lock_guard lock(m_lock);
    // Wakes no waiter: WaitForStepMarker looks for markers, and an action alone does not complete
    // a minute.
    m_queue.push_back(Entry{false, CPtr<GNAction>(&action)});
}

bool GNClientActionManager::HasStepMarker() const
{
    std::lock_guard lock(m_lock);
    return m_stepMarkers > 0;
}

bool GNClientActionManager::WaitForStepMarker(std::uint32_t milliseconds) const
{
    std::unique_lock lock(m_lock);
    // Under the same lock as the step is seen: a clear after this finds the
    // minute running.
    const bool step =
        m_stepArrived.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stepMarkers > 0; });
    // On a timeout the flag keeps its earlier value.
    if (step)
        m_minuteRunning = true;
    return step;
}

// Appends to the vector without emptying it. With A, B, step, C queued, the first call adds A and
// B and returns true; the second adds C and returns false, as no marker followed it.
bool GNClientActionManager::TakeActionsUntilStep(std::vector<CPtr<GNAction>>& actions)
{
    std::lock_guard lock(m_lock);
    while (!m_queue.empty()) {
        Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        if (entry.stepMarker) {
            --m_stepMarkers;
            return true;
        }
        actions.push_back(std::move(entry.action));
    }
    return false;
}

bool GNClientActionManager::ClearAndIsMinuteRunning()
{
    bool running = false;
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        m_stepMarkers = 0;
        // Read under the lock that empties the queue, so a step seen by WaitForStepMarker
        // beforehand is reported as running even though its marker is now gone.
        running = m_minuteRunning;
    }
    m_stepArrived.notify_all();
    return running;
}

void GNClientActionManager::EndMinute()
{
    std::lock_guard lock(m_lock);
    m_minuteRunning = false;
}

// Leaves m_minuteRunning alone: a minute already begun still needs its EndMinute.
void GNClientActionManager::Clear()
{
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        m_stepMarkers = 0;
    }
    m_stepArrived.notify_all();
}

// Counts step markers as well as actions.
std::size_t GNClientActionManager::GetQueuedCount() const
{
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

bool GNClientActionManager::HasMinuteToPlay() const
{
    std::lock_guard lock(m_lock);
    // WaitForStepMarker sets the flag while the marker is still counted, so the answer stays true
    // as the marker is taken, until EndMinute.
    return m_stepMarkers > 0 || m_minuteRunning;
}
