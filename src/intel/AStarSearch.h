#pragma once

#include "intel/SearchExpandContext.h"
#include "intel/SearchOpenList.h"

#include <cstdint>

// A best-first search over a problem given by Params: Init fills the start
// node, IsGoal tests a popped node, Expand opens its neighbours through
// AddState. The search ends when the goal is popped or the open list runs
// empty, or, when a limit is given, after that many expansions (see
// StoppedAtLimit). The open list is borrowed scratch of the calling thread,
// so one search allocates nothing per node.
template <class Params>
class AStarSearch final : public SearchExpandContext<typename Params::State>
{
public:
    using State = typename Params::State;

    AStarSearch(const Params& params, SearchOpenList<State>& openList) : m_params(params), m_openList(openList) {}
    virtual ~AStarSearch() = default;

    void AddState(const State& state) override { m_openList.Push(state); }

    // expansionLimit < 0: no limit.
    bool Run(std::int64_t expansionLimit = -1)
    {
        m_expandedCount = 0;
        m_stoppedAtLimit = false;
        m_openList.Clear();
        State start{};
        if (!m_params.Init(start))
            return false;
        m_openList.Push(start);
        while (!m_openList.IsEmpty()) {
            const State top = m_openList.Pop();
            // The next node's surroundings are fetched while this one is expanded.
            if constexpr (requires(const Params& params, const State& state) { params.Prefetch(state); }) {
                if (!m_openList.IsEmpty())
                    m_params.Prefetch(m_openList.GetTop());
            }
            if (m_params.IsGoal(top))
                return true;
            if (m_expandedCount == expansionLimit) {
                m_stoppedAtLimit = true;
                return false;
            }
            m_params.Expand(top, *this);
            ++m_expandedCount;
        }
        return false;
    }

    std::int64_t GetExpandedCount() const { return m_expandedCount; }
    // Whether the last Run gave up at its limit, neither at the goal nor
    // with the open list empty.
    bool StoppedAtLimit() const { return m_stoppedAtLimit; }
    const Params& GetParams() const { return m_params; }

private:
    Params m_params;
    SearchOpenList<State>& m_openList;
    std::int64_t m_expandedCount = 0;
    bool m_stoppedAtLimit = false;
};
