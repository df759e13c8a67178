/*
 * Gives each thread its own change log, with a serial unique in the process and positions that
 * keep counting up.
 */
#include "intel/ScenForcePlacementLog.h"

#include "forces/ScenBaseForce.h"

#include <atomic>

namespace
{
std::atomic<std::uint64_t> s_nextLogSerial{1};
} // namespace

ScenForcePlacementLog::ScenForcePlacementLog() : m_serial(s_nextLogSerial.fetch_add(1)) {}

ScenForcePlacementLog& ScenForcePlacementLog::ForThisThread()
{
    thread_local ScenForcePlacementLog log;
    return log;
}

ScenForcePlacementLog::Key ScenForcePlacementLog::KeyOf(const ScenBaseForce& force)
{
    return KeyOf(force.GetClassID(), force.GetObjectID());
}

void ScenForcePlacementLog::NoteChanged(const ScenBaseForce& force)
{
    ForThisThread().Append(KeyOf(force));
}

void ScenForcePlacementLog::Append(Key key)
{
    if (m_keys.size() >= kKeptChanges) {
        // Drops all kept keys at once and moves the start past them, so later positions go on from
        // there and a lagging reader can tell.
        m_first += m_keys.size();
        m_keys.clear();
    }
    m_keys.push_back(key);
}
