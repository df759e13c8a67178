#pragma once

#include "app/GameStateChecksumCache.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The game-state checksum's terms of every tick of the last few minutes, so
// that a machine can say, after the fact, what each object's term was at a
// tick where it parted from another machine. Each tick keeps only the terms
// that changed (the checksum cache's journal); the terms before the oldest
// kept tick are kept whole.
//
// Written on the simulation thread (a tick, then the end of its minute),
// read on any thread: it has its own lock.
class GameStateTermHistory
{
public:
    // The kinds of a term, in the order the checksum dump lists them.
    enum Kind : std::uint8_t
    {
        kUnitTerm = 0,
        kTaskTerm = 1,
        kSideTerm = 2,
        kRandomStateTerm = 3,
    };
    static constexpr std::uint8_t kLastKind = kRandomStateTerm;

    struct Term
    {
        std::uint8_t kind = kUnitTerm;
        std::int32_t objectID = 0;
        std::int32_t term = 0;
        bool operator==(const Term&) const = default;
    };

    // Keeps the ticks of this many minutes (the minute running besides).
    explicit GameStateTermHistory(std::size_t minutesKept);

    // After a tick: the journal's changes since the last tick (taken from
    // the vector) and the random state after the tick.
    void AddTick(std::vector<GameStateChecksumCache::TermChange>& changes, std::int32_t randomState);
    // The ticks added since the last call are those of the minute that ended
    // at the time given (in minutes), the first tick numbered 1.
    void EndMinute(std::uint32_t minuteEnd);

    // Every term at the tick of the minute that ended at minuteEnd, in the
    // dump's order (units, tasks and sides by ID, the random state last).
    // False when that tick is not kept.
    bool GetTerms(std::uint32_t minuteEnd, std::int32_t tick, std::vector<Term>& terms) const;

    // Lines of the terms, as the checksum dump begins its lines:
    // "unit 12 term=-5", the random state as "random state=7".
    static std::string FormatTerms(const std::vector<Term>& terms);
    // The first term, in the dump's order, that the two lists (each in that
    // order) do not share alike: an object with another term or in one list
    // alone. False when they are alike; index of each list's term otherwise
    // (the list's size where it has none).
    static bool FindFirstDifference(const std::vector<Term>& first, const std::vector<Term>& second,
                                    std::size_t& firstIndex, std::size_t& secondIndex);
    // Whether the terms are in the dump's order, each object once.
    static bool IsInOrder(const std::vector<Term>& terms);

private:
    using Key = std::pair<std::uint8_t, std::int32_t>;
    using TermMap = std::map<Key, std::uint32_t>;
    struct Tick
    {
        std::vector<GameStateChecksumCache::TermChange> changes;
        std::int32_t randomState = 0;
    };
    struct Minute
    {
        std::uint32_t end = 0;
        std::vector<Tick> ticks;
    };

    static void Apply(TermMap& terms, const std::vector<GameStateChecksumCache::TermChange>& changes);

    std::size_t m_minutesKept;
    mutable std::mutex m_lock;
    // Every term before the oldest kept tick.
    TermMap m_base;
    std::deque<Minute> m_minutes;
    // The ticks of the minute running.
    std::vector<Tick> m_running;
};
