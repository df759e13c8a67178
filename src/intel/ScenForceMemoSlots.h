#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Working kept for forces (one table per thread and kind), found by a number
// the force itself carries, its slot, instead of a search by address: with
// hundreds of forces a hash table's scattered nodes cost more cache misses
// than the look-up saves. A slot remembers the force it was given to, so a
// force whose slot lies past the end, or was given to another force (the
// table was emptied, or the number came from another thread's table), gets
// a new slot with a new value. A force that is gone leaves its slot behind
// until the table is emptied; a later force at its address never has its
// number (a new force's slot is -1), and in any case the kept working is
// only used when every input it was made from is equal.
//
// Nothing is ever walked: the order of slots reaches no result.
template <class Value>
class ScenForceMemoSlots
{
public:
    // The owner's value, nullptr when the slot is not its own.
    Value* Find(const void* owner, std::int32_t slot) noexcept
    {
        if (slot < 0 || static_cast<std::size_t>(slot) >= m_entries.size() ||
            m_entries[static_cast<std::size_t>(slot)].owner != owner)
            return nullptr;
        return &m_entries[static_cast<std::size_t>(slot)].value;
    }

    // The owner's value; when the slot is not its own, a new value in a new
    // slot, whose number is written to slot. A reference stays valid until
    // the next value is added or the table is emptied.
    Value& Get(const void* owner, std::int32_t& slot)
    {
        if (Value* value = Find(owner, slot))
            return *value;
        slot = static_cast<std::int32_t>(m_entries.size());
        m_entries.push_back({owner, Value()});
        return m_entries.back().value;
    }

    std::size_t Size() const noexcept { return m_entries.size(); }

    void Clear() noexcept { m_entries.clear(); }

private:
    // The owner beside its value: a look-up reads one place in memory.
    struct Entry
    {
        const void* owner = nullptr;
        Value value;
    };
    std::vector<Entry> m_entries;
};
