#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The open list of the grid searches: a binary heap with the node of
// smallest priority on top. Which of several equal nodes comes out first
// decides which of equally good routes is taken, so the heap moves are
// fixed here rather than left to a library: a pushed node rises while its
// priority is strictly below its parent's; a pop moves a hole from the top
// down to the child of smaller priority (the right one on a tie) until it
// reaches the bottom, puts the last node into it and lets that node rise.
// Duplicates are allowed; the searches drop stale nodes when they pop them.
//
// The searches push several nodes for every cell they expand, so the heap
// grows past the first-level cache and a pop is a walk down a long chain of
// dependent loads. To shorten it, the walk reads only the priorities, kept
// apart from the nodes, four bytes each and numbered from 1 in a block
// aligned to 64 bytes: two children share a cache line, and so do the
// sixteen descendants four levels below an entry, which the walk fetches
// ahead of time with the 32 five levels below; the nodes follow without being waited for. The storage is
// kept between searches, so a search allocates nothing once the list has
// grown to its working size.
template <class State>
class SearchOpenList
{
public:
    void Clear() { m_size = 0; }
    bool IsEmpty() const { return m_size == 0; }
    std::size_t GetSize() const { return m_size; }
    const State& GetTop() const { return m_nodes[kRoot]; }

    void Push(const State& state)
    {
        if (m_size + 1 >= m_capacity)
            Grow();
        ++m_size;
        SiftUp(m_size, state);
    }

    State Pop()
    {
        std::int32_t* priorities = Priorities();
        State* nodes = m_nodes.data();
        const State top = nodes[kRoot];
        const State moved = nodes[m_size];
        const std::size_t length = --m_size;
        if (length == 0)
            return top;
        // Which child wins is a coin toss to the branch predictor: it is
        // chosen by arithmetic. The hole walks down while both children
        // exist, two levels a step while all four grandchildren do: the
        // winners of both pairs of grandchildren are worked out beside the
        // winner of the children, which then picks one of them, so a step
        // waits for one load instead of two.
        std::size_t hole = kRoot;
        const std::size_t prefetchLimit = m_capacity / (2 * kLineEntries);
        while (4 * hole + 3 <= length) {
            if (hole < prefetchLimit) {
                __builtin_prefetch(priorities + kLineEntries * hole);
                __builtin_prefetch(priorities + 2 * kLineEntries * hole);
                __builtin_prefetch(priorities + 2 * kLineEntries * hole + kLineEntries);
            }
            const std::size_t left = 2 * hole;
            const std::size_t child = left + 1 - static_cast<std::size_t>(priorities[left + 1] > priorities[left]);
            const std::size_t leftBest =
                2 * left + 1 - static_cast<std::size_t>(priorities[2 * left + 1] > priorities[2 * left]);
            const std::size_t rightBest =
                2 * left + 3 - static_cast<std::size_t>(priorities[2 * left + 3] > priorities[2 * left + 2]);
            const std::size_t grandchild = leftBest + (child - left) * (rightBest - leftBest);
            priorities[hole] = priorities[child];
            nodes[hole] = nodes[child];
            priorities[child] = priorities[grandchild];
            nodes[child] = nodes[grandchild];
            hole = grandchild;
        }
        while (2 * hole + 1 <= length) {
            const std::size_t child =
                2 * hole + 1 - static_cast<std::size_t>(priorities[2 * hole + 1] > priorities[2 * hole]);
            priorities[hole] = priorities[child];
            nodes[hole] = nodes[child];
            hole = child;
        }
        if (2 * hole == length) {
            priorities[hole] = priorities[2 * hole];
            nodes[hole] = nodes[2 * hole];
            hole = 2 * hole;
        }
        SiftUp(hole, moved);
        return top;
    }

private:
    static constexpr std::size_t kRoot = 1;
    static constexpr std::size_t kLineEntries = 64 / sizeof(std::int32_t);

    std::int32_t* Priorities() { return m_priorityStorage.data() + m_origin; }

    // Positions run from 1 to m_capacity - 1; the priorities start on a
    // 64-byte boundary.
    void Grow()
    {
        const std::size_t capacity = m_capacity < 1024 ? 1024 : 2 * m_capacity;
        std::vector<std::int32_t> storage(capacity + kLineEntries);
        const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
        const std::size_t origin = ((64 - address % 64) % 64) / sizeof(std::int32_t);
        for (std::size_t position = kRoot; position <= m_size; ++position)
            storage[origin + position] = Priorities()[position];
        m_priorityStorage.swap(storage);
        m_origin = origin;
        m_nodes.resize(capacity);
        m_capacity = capacity;
    }

    void SiftUp(std::size_t hole, const State& state)
    {
        std::int32_t* priorities = Priorities();
        State* nodes = m_nodes.data();
        while (hole > kRoot) {
            const std::size_t parent = hole / 2;
            if (!(priorities[parent] > state.priority))
                break;
            priorities[hole] = priorities[parent];
            nodes[hole] = nodes[parent];
            hole = parent;
        }
        priorities[hole] = state.priority;
        nodes[hole] = state;
    }

    std::vector<std::int32_t> m_priorityStorage;
    std::size_t m_origin = 0;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::vector<State> m_nodes;
};
