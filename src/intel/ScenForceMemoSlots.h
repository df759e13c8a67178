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
        if (slot < 0 || static_cast<std::size_t>(slot) >= m_owners.size() ||
            m_owners[static_cast<std::size_t>(slot)] != owner)
            return nullptr;
        return &m_values[static_cast<std::size_t>(slot)];
    }

    // The owner's value; when the slot is not its own, a new value in a new
    // slot, whose number is written to slot, and added is set. A reference
    // stays valid until the next value is added or the table is emptied.
    Value& Get(const void* owner, std::int32_t& slot, bool& added)
    {
        added = false;
        if (Value* value = Find(owner, slot))
            return *value;
        added = true;
        slot = static_cast<std::int32_t>(m_owners.size());
        m_owners.push_back(owner);
        m_values.emplace_back();
        return m_values.back();
    }

    std::size_t Size() const noexcept { return m_owners.size(); }

    void Clear() noexcept
    {
        m_owners.clear();
        m_values.clear();
    }

private:
    std::vector<const void*> m_owners;
    std::vector<Value> m_values;
};
