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
// The storage is kept between searches, so a search allocates nothing once
// the list has grown to its working size.
template <class State>
class SearchOpenList
{
public:
    void Clear() { m_nodes.clear(); }
    bool IsEmpty() const { return m_nodes.empty(); }
    std::size_t GetSize() const { return m_nodes.size(); }
    const State& GetTop() const { return m_nodes.front(); }

    void Push(const State& state)
    {
        m_nodes.push_back(state);
        SiftUp(m_nodes.size() - 1, state);
    }

    State Pop()
    {
        const State top = m_nodes.front();
        const State moved = m_nodes.back();
        m_nodes.pop_back();
        const std::size_t length = m_nodes.size();
        if (length == 0)
            return top;
        std::size_t hole = 0;
        std::size_t child = 0;
        while (child < (length - 1) / 2) {
            child = 2 * (child + 1);
            if (m_nodes[child].priority > m_nodes[child - 1].priority)
                --child;
            m_nodes[hole] = m_nodes[child];
            hole = child;
        }
        if ((length & 1) == 0 && child == (length - 2) / 2) {
            child = 2 * (child + 1);
            m_nodes[hole] = m_nodes[child - 1];
            hole = child - 1;
        }
        SiftUp(hole, moved);
        return top;
    }

private:
    void SiftUp(std::size_t hole, const State& state)
    {
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!(m_nodes[parent].priority > state.priority))
                break;
            m_nodes[hole] = m_nodes[parent];
            hole = parent;
        }
        m_nodes[hole] = state;
    }

    std::vector<State> m_nodes;
};
