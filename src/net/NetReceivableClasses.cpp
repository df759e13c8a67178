/*
 * Keeps the accepted class IDs in a sorted vector without repeats, so that Contains can search it
 * by halves.
 */
#include "net/NetReceivableClasses.h"

#include <algorithm>

NetReceivableClasses::NetReceivableClasses(std::initializer_list<std::int32_t> ids, std::int64_t maxMessageBytes)
    : m_maxMessageBytes(maxMessageBytes)
{
    for (std::int32_t id : ids)
        Add(id);
}

NetReceivableClasses& NetReceivableClasses::Add(std::int32_t id)
{
    // The first ID not below the new one: with 3 and 7 held, 5 goes in before 7, and a second 7
    // changes nothing.
    const auto position = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (position == m_ids.end() || *position != id)
        m_ids.insert(position, id);
    return *this;
}

NetReceivableClasses& NetReceivableClasses::AddRange(std::int32_t first, std::int32_t last)
{
    // Counted in 64 bits, so a last of 2147483647 can be passed and the loop ends.
    for (std::int64_t id = first; id <= last; ++id)
        Add(static_cast<std::int32_t>(id));
    return *this;
}

bool NetReceivableClasses::Contains(std::int32_t id) const noexcept
{
    return std::binary_search(m_ids.begin(), m_ids.end(), id);
}
