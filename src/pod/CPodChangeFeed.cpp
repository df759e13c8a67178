#include "pod/CPodChangeFeed.h"

#include "pod/CPodPersistent.h"

#include <limits>
#include <vector>

void CPodChangeFeed::Start()
{
    m_started = true;
    m_noting = !m_lost;
}

void CPodChangeFeed::Append(CPodPersistent& object) noexcept
{
    if (object.m_feedSlot >= 0)
        return;
    if (m_changed.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        NoteLost();
        return;
    }
    try {
        m_changed.push_back(&object);
    } catch (...) {
        // Out of memory: the reader walks everything instead.
        NoteLost();
        return;
    }
    object.m_feedSlot = static_cast<std::int32_t>(m_changed.size() - 1);
}

void CPodChangeFeed::Forget(CPodPersistent& object) noexcept
{
    const std::int32_t slot = object.m_feedSlot;
    if (slot < 0)
        return;
    if (static_cast<std::size_t>(slot) < m_changed.size() && m_changed[static_cast<std::size_t>(slot)] == &object)
        m_changed[static_cast<std::size_t>(slot)] = nullptr;
    object.m_feedSlot = -1;
}

void CPodChangeFeed::NoteLeft(CPodPersistent& object) noexcept
{
    Forget(object);
    // The reader keeps nothing of an object whose leaving it does not follow.
    if (!m_noting || !IsFollowed(object, kFollowLeaving))
        return;
    if (m_left.size() >= kMaxLeftObjects) {
        NoteLost();
        return;
    }
    try {
        m_left.push_back({&object, GetReaderSlot(object)});
    } catch (...) {
        NoteLost();
    }
}

void CPodChangeFeed::BringToRound(CPodPersistent& object) const noexcept
{
    if (object.m_followRound != m_round) {
        object.m_followRound = m_round;
        object.m_followed = 0;
        object.m_readerSlot = kNoReaderSlot;
    }
}

void CPodChangeFeed::Follow(CPodPersistent& object, std::uint8_t what) const noexcept
{
    BringToRound(object);
    object.m_followed |= what;
}

bool CPodChangeFeed::IsFollowed(const CPodPersistent& object, std::uint8_t what) const noexcept
{
    return object.m_followRound == m_round && (object.m_followed & what) != 0;
}

void CPodChangeFeed::SetReaderSlot(CPodPersistent& object, std::int32_t slot) const noexcept
{
    BringToRound(object);
    object.m_readerSlot = slot;
}

std::int32_t CPodChangeFeed::GetReaderSlot(const CPodPersistent& object) const noexcept
{
    return object.m_followRound == m_round ? object.m_readerSlot : kNoReaderSlot;
}

void CPodChangeFeed::NoteLost() noexcept
{
    Empty();
    m_lost = true;
    m_noting = false;
}

void CPodChangeFeed::Empty() noexcept
{
    for (CPodPersistent* object : m_changed)
        if (object != nullptr)
            object->m_feedSlot = -1;
    m_changed.clear();
    m_left.clear();
}

bool CPodChangeFeed::Take(const void* reader, std::vector<CPodPersistent*>& changed, std::vector<LeftObject>& left)
{
    changed.clear();
    left.clear();
    if (reader != m_reader) {
        m_reader = reader;
        m_lost = true;
    }
    if (m_lost) {
        Empty();
        // The reader starts again from nothing: what it followed is forgotten.
        // Round 0 is that of objects never marked.
        if (++m_round == 0)
            m_round = 1;
        m_lost = false;
        m_noting = m_started;
        return false;
    }
    // The objects handed over are no longer listed: their next change lists
    // them again. The lists swap so that their room is reused, tick after tick.
    for (CPodPersistent* object : m_changed)
        if (object != nullptr)
            object->m_feedSlot = -1;
    std::erase(m_changed, nullptr);
    changed.swap(m_changed);
    left.swap(m_left);
    return true;
}
