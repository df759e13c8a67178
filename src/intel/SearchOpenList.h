#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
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
//
// A node that ends in its priority (a search's cell and cost, then the
// priority) is kept without it, as the priorities hold it already: what is
// left is one eight-byte word, moved in one go at every level a pop walks
// down.
template <class State>
class SearchOpenList
{
    static_assert(std::is_trivially_copyable_v<State> && std::is_standard_layout_v<State>);
    static_assert(std::is_same_v<decltype(State::priority), std::int32_t>);
    static constexpr bool kPriorityLast =
        sizeof(State) == sizeof(std::uint64_t) + sizeof(std::int32_t) && offsetof(State, priority) == sizeof(std::uint64_t);

public:
    void Clear() { m_size = 0; }
    bool IsEmpty() const { return m_size == 0; }
    std::size_t GetSize() const { return m_size; }
    State GetTop() const { return MakeState(m_nodes[kRoot], m_priorityStorage[m_origin + kRoot]); }

    void Push(const State& state)
    {
        if (m_size + 1 >= m_capacity)
            Grow();
        ++m_size;
        SiftUp(m_size, MakeBody(state), state.priority);
    }

    State Pop()
    {
        std::int32_t* priorities = Priorities();
        Body* nodes = m_nodes.data();
        const State top = MakeState(nodes[kRoot], priorities[kRoot]);
        const Body moved = nodes[m_size];
        const std::int32_t movedPriority = priorities[m_size];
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
        SiftUp(hole, moved, movedPriority);
        return top;
    }

private:
    using Body = std::conditional_t<kPriorityLast, std::uint64_t, State>;

    static Body MakeBody(const State& state)
    {
        if constexpr (kPriorityLast) {
            Body body;
            std::memcpy(&body, &state, sizeof(body));
            return body;
        } else {
            return state;
        }
    }
    static State MakeState(const Body& body, std::int32_t priority)
    {
        State state;
        if constexpr (kPriorityLast)
            std::memcpy(static_cast<void*>(&state), &body, sizeof(body));
        else
            state = body;
        state.priority = priority;
        return state;
    }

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

    void SiftUp(std::size_t hole, Body body, std::int32_t priority)
    {
        std::int32_t* priorities = Priorities();
        Body* nodes = m_nodes.data();
        while (hole > kRoot) {
            const std::size_t parent = hole / 2;
            if (!(priorities[parent] > priority))
                break;
            priorities[hole] = priorities[parent];
            nodes[hole] = nodes[parent];
            hole = parent;
        }
        priorities[hole] = priority;
        nodes[hole] = body;
    }

    std::vector<std::int32_t> m_priorityStorage;
    std::size_t m_origin = 0;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::vector<Body> m_nodes;
};
