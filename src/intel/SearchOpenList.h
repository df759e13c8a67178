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
// The priorities are kept apart from the nodes: the walk down the heap
// reads only them, four bytes a node, and the nodes follow without being
// waited for. The storage is kept between searches, so a search allocates
// nothing once the list has grown to its working size.
template <class State>
class SearchOpenList
{
public:
    void Clear()
    {
        m_priorities.clear();
        m_nodes.clear();
    }
    bool IsEmpty() const { return m_nodes.empty(); }
    std::size_t GetSize() const { return m_nodes.size(); }
    const State& GetTop() const { return m_nodes.front(); }

    void Push(const State& state)
    {
        m_priorities.push_back(state.priority);
        m_nodes.push_back(state);
        SiftUp(m_nodes.size() - 1, state);
    }

    State Pop()
    {
        const State top = m_nodes.front();
        const State moved = m_nodes.back();
        m_priorities.pop_back();
        m_nodes.pop_back();
        const std::size_t length = m_nodes.size();
        if (length == 0)
            return top;
        std::int32_t* priorities = m_priorities.data();
        State* nodes = m_nodes.data();
        std::size_t hole = 0;
        std::size_t child = 0;
        while (child < (length - 1) / 2) {
            child = 2 * (child + 1);
            if (priorities[child] > priorities[child - 1])
                --child;
            priorities[hole] = priorities[child];
            nodes[hole] = nodes[child];
            hole = child;
        }
        if ((length & 1) == 0 && child == (length - 2) / 2) {
            child = 2 * (child + 1);
            priorities[hole] = priorities[child - 1];
            nodes[hole] = nodes[child - 1];
            hole = child - 1;
        }
        SiftUp(hole, moved);
        return top;
    }

private:
    void SiftUp(std::size_t hole, const State& state)
    {
        std::int32_t* priorities = m_priorities.data();
        State* nodes = m_nodes.data();
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!(priorities[parent] > state.priority))
                break;
            priorities[hole] = priorities[parent];
            nodes[hole] = nodes[parent];
            hole = parent;
        }
        priorities[hole] = state.priority;
        nodes[hole] = state;
    }

    std::vector<std::int32_t> m_priorities;
    std::vector<State> m_nodes;
};
