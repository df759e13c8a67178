#pragma once

#include <cstdint>
#include <vector>

class ScenBaseForce;

// The forces whose place, footprint, status or real unit changed, in the
// order the changes came, kept per thread: the thread that runs a game
// changes its forces and reads this. The indexes of known enemies catch up
// from it instead of reading every force at every look. It only names a
// force (its class and object ID), so a force deleted later is harmless.
class ScenForcePlacementLog
{
public:
    // One change: the force's class and object ID in one key.
    using Key = std::int64_t;

    static Key KeyOf(std::int32_t classID, std::int32_t objectID) noexcept
    {
        return static_cast<Key>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(classID)) << 32) |
                                static_cast<std::uint32_t>(objectID));
    }

    // The key the log names the force by.
    static Key KeyOf(const ScenBaseForce& force);
    // Notes a change of the force on this thread's log.
    static void NoteChanged(const ScenBaseForce& force);
    // This thread's log.
    static ScenForcePlacementLog& ForThisThread();

    // Set apart from every other log, even one at the same address later.
    std::uint64_t GetSerial() const noexcept { return m_serial; }
    // The position of the first change kept, and of the next one to come.
    std::uint64_t GetFirst() const noexcept { return m_first; }
    std::uint64_t GetEnd() const noexcept { return m_first + m_keys.size(); }
    // The change at a position from GetFirst() to GetEnd() - 1.
    Key At(std::uint64_t position) const { return m_keys[static_cast<std::size_t>(position - m_first)]; }

    void Append(Key key);

    // Beyond this many kept changes the oldest are dropped; a reader that
    // had not caught up reads everything afresh.
    static constexpr std::size_t kKeptChanges = std::size_t{1} << 18;

    ScenForcePlacementLog();

private:
    std::uint64_t m_serial;
    std::uint64_t m_first = 0;
    std::vector<Key> m_keys;
};
