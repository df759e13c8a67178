/*
 * Keeps a sorted key array and a node array in step, position by position. Searches run over all
 * keys, those of holes included, and then check the node for null. Inserts reuse a neighbouring
 * hole where they can, erases leave one, and Compact closes them all. Making or deleting an entry
 * takes a new stamp, so a reader comparing stamps notices the change.
 */
#include "pod/CPodClassIndex.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

namespace {

// Holes are squeezed out once they outnumber the entries and there are at
// least this many: a pass over the index then costs no more than the erases
// that made the holes, and a small index is not squeezed at every erase.
constexpr std::size_t kPodClassIndexMinHolesToCompact = 64;

} // namespace

CPodClassIndex::~CPodClassIndex()
{
    clear();
}

CPodClassIndex::CPodClassIndex(CPodClassIndex&& other) noexcept
    : m_pool(other.m_pool), m_keys(std::move(other.m_keys)), m_nodes(std::move(other.m_nodes)), m_size(other.m_size),
      m_holes(other.m_holes), m_firstHole(other.m_firstHole), m_stamp(other.m_stamp)
{
    // The old stamp goes with the entries, so the emptied index needs a new one: a reader holding
    // the old value must not take it for unchanged.
    other.Restamp();
    other.m_keys.clear();
    other.m_nodes.clear();
    other.m_size = 0;
    other.m_holes = 0;
    other.m_firstHole = 0;
}

void CPodClassIndex::reserve(size_type count)
{
    m_keys.reserve(count);
    m_nodes.reserve(count);
}

std::size_t CPodClassIndex::LowerBound(std::int32_t key) const noexcept
{
    return static_cast<std::size_t>(std::lower_bound(m_keys.begin(), m_keys.end(), key) - m_keys.begin());
}

std::size_t CPodClassIndex::UpperBound(std::int32_t key) const noexcept
{
    return static_cast<std::size_t>(std::upper_bound(m_keys.begin(), m_keys.end(), key) - m_keys.begin());
}

std::size_t CPodClassIndex::FindPosition(std::int32_t key) const noexcept
{
    const std::size_t position = LowerBound(key);
    // A key can match and still belong to a hole, hence the node check.
    if (position < m_keys.size() && m_keys[position] == key && m_nodes[position] != nullptr)
        return position;
    return kEnd;
}

CPodObjectEntry& CPodClassIndex::at(std::int32_t key)
{
    const std::size_t position = FindPosition(key);
    if (position == kEnd)
        throw std::out_of_range("CPodClassIndex::at: no entry under the key");
    return m_nodes[position]->second;
}

const CPodObjectEntry& CPodClassIndex::at(std::int32_t key) const
{
    return const_cast<CPodClassIndex*>(this)->at(key);
}

// Tries the remembered position, then the one after it, then a search. A hole under the key gives
// null, and position stays as it was when the key is not in the array at all.
CPodClassIndex::Entry* CPodClassIndex::FindNear(std::int32_t key, std::size_t& position) const noexcept
{
    const std::size_t count = m_keys.size();
    if (position < count && m_keys[position] == key)
        return m_nodes[position];
    // Comparing with count - 1 rather than adding to position keeps a huge remembered value from
    // wrapping round to 0.
    if (count > 0 && position < count - 1 && m_keys[position + 1] == key) {
        ++position;
        return m_nodes[position];
    }
    const std::size_t found = LowerBound(key);
    if (found == count || m_keys[found] != key)
        return nullptr;
    position = found;
    return m_nodes[found];
}

std::pair<CPodClassIndex::iterator, bool> CPodClassIndex::try_emplace(std::int32_t key)
{
    // A key above every other (a new object) goes at the end without a search.
    const std::size_t count = m_keys.size();
    // The last key may be that of a hole; a greater key still belongs at the end.
    const std::size_t position = count == 0 || m_keys.back() < key ? count : LowerBound(key);
    if (position < count && m_keys[position] == key && m_nodes[position] != nullptr)
        return {iterator(this, position), false};
    return {iterator(this, Insert(position, key)), true};
}

CPodClassIndex::iterator CPodClassIndex::try_emplace(const_iterator hint, std::int32_t key)
{
    const std::size_t count = m_keys.size();
    std::size_t position = hint.m_position == kEnd ? count : hint.m_position;
    // The hint is right when the key goes just before it.
    const bool fits = position <= count && (position == count || key < m_keys[position]) &&
                      (position == 0 || m_keys[position - 1] < key);
    if (!fits)
        return try_emplace(key).first;
    return iterator(this, Insert(position, key));
}

std::size_t CPodClassIndex::Insert(std::size_t position, std::int32_t key)
{
    const std::size_t count = m_keys.size();
    // The key's own hole, or a hole beside where the key goes: the keys stay
    // sorted with the new key in it.
    std::size_t slot = kEnd;
    // With keys 10, 20, 30 and a hole at 20, key 15 has its place at the hole itself, and key 25
    // has its place at 30 with the hole just before it. Either way the hole takes the new key and
    // no array moves.
    if (position < count && m_nodes[position] == nullptr)
        slot = position;
    else if (position > 0 && m_nodes[position - 1] == nullptr)
        slot = position - 1;
    if (slot != kEnd) {
        // The entry is made before the arrays change, so a failed allocation leaves the index as
        // it was.
        Entry* entry = NewEntry(key);
        m_keys[slot] = key;
        m_nodes[slot] = entry;
        --m_holes;
        ++m_size;
        return slot;
    }
    if (position < count && m_holes > m_size) {
        // Moving the tail costs as much as squeezing the holes out.
        Compact();
        // The positions have shifted, so the place is searched again. No hole is left now, so this
        // calls itself only once.
        return Insert(LowerBound(key), key);
    }
    // Room is made in both arrays before the entry exists; a throw from reserve then loses no
    // node. Capacity starts at 16 and doubles from there.
    if (count == m_keys.capacity() || count == m_nodes.capacity())
        reserve(std::max<std::size_t>(16, count * 2));
    // Nothing below can throw now: the room is there.
    Entry* entry = NewEntry(key);
    if (position == count) {
        m_keys.push_back(key);
        m_nodes.push_back(entry);
    } else {
        m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(position), key);
        m_nodes.insert(m_nodes.begin() + static_cast<std::ptrdiff_t>(position), entry);
    }
    ++m_size;
    // An insert below the first hole pushes it up by one place.
    if (m_holes != 0 && position < m_firstHole)
        ++m_firstHole;
    return position;
}

CPodClassIndex::iterator CPodClassIndex::erase(const_iterator where) noexcept
{
    if (where.m_position == kEnd)
        return end();
    const std::int32_t key = where.m_key;
    std::size_t position = where.m_position;
    // The arrays may have moved since the iterator was made, so its key decides and not its
    // position.
    if (position >= m_keys.size() || m_keys[position] != key)
        position = FindPosition(key);
    // The entry is already gone: answer with the next one above its key.
    if (position == kEnd || m_nodes[position] == nullptr)
        return iterator(this, SkipHoles(UpperBound(key)));
    Entry* entry = m_nodes[position];
    m_nodes[position] = nullptr;
    --m_size;
    m_firstHole = m_holes == 0 ? position : std::min(m_firstHole, position);
    ++m_holes;
    // With no entries left the holes are dropped at once, without a pass.
    if (m_size == 0) {
        m_keys.clear();
        m_nodes.clear();
        m_holes = 0;
        m_firstHole = 0;
    } else if (m_holes >= kPodClassIndexMinHolesToCompact && m_holes > m_size) {
        Compact();
    }
    // Last: the entry's object may hold handles whose release erases more.
    DeleteEntry(entry);
    // Compacting or the release may have moved the arrays, so NextPosition checks the key at
    // position and searches if it differs.
    return iterator(this, NextPosition(position, key));
}

CPodClassIndex::size_type CPodClassIndex::erase(std::int32_t key) noexcept
{
    const std::size_t position = FindPosition(key);
    if (position == kEnd)
        return 0;
    erase(const_iterator(this, position));
    return 1;
}

void CPodClassIndex::clear() noexcept
{
    EraseIf([](const Entry&) { return true; });
}

void CPodClassIndex::Compact() noexcept
{
    if (m_holes == 0)
        return;
    const std::size_t count = m_nodes.size();
    // Nothing below the first hole needs to move. With nodes A, hole, B, hole, C, the pass starts
    // at 1, moves B to 1 and C to 2, and cuts the arrays to 3.
    std::size_t kept = std::min(m_firstHole, count);
    for (std::size_t position = kept; position < count; ++position) {
        if (m_nodes[position] == nullptr)
            continue;
        m_keys[kept] = m_keys[position];
        m_nodes[kept] = m_nodes[position];
        ++kept;
    }
    m_keys.resize(kept);
    m_nodes.resize(kept);
    m_holes = 0;
    m_firstHole = kept;
}

std::uint64_t CPodClassIndex::NewStamp() noexcept
{
    // Shared by every index of every database, on any thread.
    static std::atomic<std::uint64_t> s_lastStamp{0};
    // Relaxed order is enough, because only the uniqueness of the number matters. The first stamp
    // is 1.
    return s_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

CPodClassIndex::Entry* CPodClassIndex::NewEntry(std::int32_t key)
{
    Restamp();
    void* memory = m_pool != nullptr ? m_pool->Allocate(sizeof(Entry), alignof(Entry)) : ::operator new(sizeof(Entry));
    return new (memory) Entry(key);
}

void CPodClassIndex::DeleteEntry(Entry* entry) noexcept
{
    Restamp();
    entry->~Entry();
    // The size and alignment must match those given to Allocate in NewEntry, and m_pool must not
    // change while entries exist.
    if (m_pool != nullptr)
        m_pool->Free(entry, sizeof(Entry), alignof(Entry));
    else
        ::operator delete(entry);
}
