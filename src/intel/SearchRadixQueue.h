#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// The open list of a cheapest-cost search whose nodes come out in order of
// cost and never cost less than the last one taken (Dijkstra's order): a
// radix heap of 33 buckets, the k-th holding nodes whose cost differs from
// the last taken one first in bit k - 1. Of nodes of equal cost it takes
// any, so it serves searches whose results do not depend on that order.
// State needs an int32 `cost` of 0 or more.
template <class State>
class SearchRadixQueue
{
public:
    void Clear()
    {
        for (std::vector<State>& bucket : m_buckets)
            bucket.clear();
        m_last = 0;
        m_size = 0;
    }
    bool IsEmpty() const { return m_size == 0; }
    std::size_t GetSize() const { return m_size; }

    // The state must cost no less than the last one popped.
    void Push(const State& state)
    {
        m_buckets[BucketOf(static_cast<std::uint32_t>(state.cost))].push_back(state);
        ++m_size;
    }

    State Pop()
    {
        if (m_buckets[0].empty()) {
            std::size_t first = 1;
            while (m_buckets[first].empty())
                ++first;
            std::vector<State>& bucket = m_buckets[first];
            std::uint32_t least = static_cast<std::uint32_t>(bucket.front().cost);
            for (const State& state : bucket)
                least = std::min(least, static_cast<std::uint32_t>(state.cost));
            m_last = least;
            for (const State& state : bucket)
                m_buckets[BucketOf(static_cast<std::uint32_t>(state.cost))].push_back(state);
            bucket.clear();
        }
        const State top = m_buckets[0].back();
        m_buckets[0].pop_back();
        --m_size;
        return top;
    }

private:
    std::size_t BucketOf(std::uint32_t cost) const
    {
        return cost == m_last ? 0 : static_cast<std::size_t>(32 - std::countl_zero(cost ^ m_last));
    }

    std::array<std::vector<State>, 33> m_buckets;
    std::uint32_t m_last = 0;
    std::size_t m_size = 0;
};
