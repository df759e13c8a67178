#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The open list of a cheapest-cost search in which no step costs less than a
// known least step: cells wait in buckets of that width of cost, a ring of
// them from the bucket of the last cell taken on. Every cell of the lowest
// bucket may be taken in any order: a step from one of them costs at least
// the width, so it never lowers the cost of another cell of the same bucket,
// and each of them has its cheapest cost already. Taking and adding a cell
// costs a vector's push and pop, with no comparisons; the ring grows when a
// step reaches beyond it.
//
// It keeps cells, not costs: the search keeps each cell's cost and takes the
// one it holds when the cell comes out. A cell added again at a lower cost
// comes out again from its earlier bucket; the search passes over a cell it
// has taken already.
class SearchStepBucketQueue
{
public:
    // Empties the queue for costs from 0 in buckets of the width (at least 1).
    void Reset(std::int32_t width)
    {
        for (std::vector<std::int32_t>& bucket : m_ring)
            bucket.clear();
        m_width = width > 0 ? width : 1;
        m_lowest = 0;
        m_size = 0;
    }
    bool IsEmpty() const { return m_size == 0; }

    // The cost may not lie below the lowest bucket (a cheapest-cost search
    // adds nothing cheaper than what it takes).
    void Push(std::int32_t cell, std::int32_t cost)
    {
        const std::int64_t bucket = cost / m_width;
        const std::int64_t ahead = bucket - m_lowest;
        if (ahead >= static_cast<std::int64_t>(m_ring.size()))
            Grow(static_cast<std::size_t>(ahead) + 1);
        m_ring[static_cast<std::size_t>(bucket) & (m_ring.size() - 1)].push_back(cell);
        ++m_size;
    }

    // The lowest bucket holding a cell (the queue must not be empty): the
    // costs from LowestBucket() * width on, below the next bucket's.
    std::int64_t LowestBucket()
    {
        while (m_ring[static_cast<std::size_t>(m_lowest) & (m_ring.size() - 1)].empty())
            ++m_lowest;
        return m_lowest;
    }

    // A cell of the lowest bucket (the queue must not be empty).
    std::int32_t Pop()
    {
        std::vector<std::int32_t>& bucket = m_ring[static_cast<std::size_t>(LowestBucket()) & (m_ring.size() - 1)];
        const std::int32_t cell = bucket.back();
        bucket.pop_back();
        --m_size;
        return cell;
    }

private:
    // Room for `needed` buckets from the lowest on: each bucket moves to its
    // place in the larger ring, found from the lowest bucket and its slot.
    void Grow(std::size_t needed)
    {
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(needed, 64));
        if (size <= m_ring.size())
            return;
        std::vector<std::vector<std::int32_t>> ring(size);
        const std::size_t old = m_ring.size();
        const std::size_t lowestSlot = old != 0 ? static_cast<std::size_t>(m_lowest) & (old - 1) : 0;
        for (std::size_t slot = 0; slot < old; ++slot) {
            const std::int64_t bucket =
                m_lowest + static_cast<std::int64_t>((slot + old - lowestSlot) & (old - 1));
            ring[static_cast<std::size_t>(bucket) & (size - 1)] = std::move(m_ring[slot]);
        }
        m_ring = std::move(ring);
    }

    std::vector<std::vector<std::int32_t>> m_ring;
    std::int32_t m_width = 1;
    std::int64_t m_lowest = 0;
    std::size_t m_size = 0;
};
