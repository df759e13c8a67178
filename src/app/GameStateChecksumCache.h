#pragma once

#include "app/GameStateChecksum.h"

#include <cstdint>
#include <vector>

class CPodDatabase;
class ScenRealForce;
class ScenTask;

// Keeps the game-state checksum's terms of a database's units and tasks from
// one tick to the next, so that the checksum after a tick costs about as much
// as the objects that tick changed rather than a full pass over every one.
//
// Each term is split in two. What an object's own stored members make (read
// from the object alone) is kept with the object's modification count, which
// every change of a stored member raises, and is worked out again only when
// that count moves. What the object's links make (the objects it refers to,
// its task's type, its route's figures, a base's depot) is read afresh each
// time; a route's points, the long part of it, are kept with the route's
// points stamp. The list of units and tasks is kept with their class indices'
// stamps and walked again whenever one of them changes.
//
// A base's depot (its requests and supply runs with their fields) and the
// sides' air support are link terms too, read afresh each time: they change
// without their unit's modification count moving.
//
// The sum is the same value, bit for bit, that adding up every term afresh
// gives. The cache holds no reference: it checks the stamps before it reads
// an object, and a database whose objects it does not know is walked afresh.
class GameStateChecksumCache
{
public:
    GameStateChecksumCache() = default;
    GameStateChecksumCache(const GameStateChecksumCache&) = delete;
    GameStateChecksumCache& operator=(const GameStateChecksumCache&) = delete;

    // The checksum of the database's state (units, tasks, sides, the random state).
    std::int32_t Compute(CPodDatabase& database);

    // Forgets every kept term.
    void Clear();

    // How many own terms the last Compute worked out again (for tests and
    // measurements: a tick that changed nothing recomputes none).
    std::int32_t GetOwnTermsRecomputed() const noexcept { return m_ownTermsRecomputed; }

private:
    struct UnitEntry
    {
        ScenRealForce* unit = nullptr;
        std::int32_t modificationCount = 0;
        bool isBase = false;
        std::uint32_t ownTerm = 0;
    };
    struct TaskEntry
    {
        ScenTask* task = nullptr;
        std::int32_t modificationCount = 0;
        // The own terms added before and after the check for a force.
        std::uint32_t ownHead = 0;
        std::uint32_t ownWithForce = 0;
        ChecksumKeptRoutePoints keptPoints;
    };

    void Rebuild(CPodDatabase& database);

    CPodDatabase* m_database = nullptr;
    std::uint64_t m_unitStamp = 0;
    std::uint64_t m_taskStamp = 0;
    std::vector<UnitEntry> m_units;
    std::vector<TaskEntry> m_tasks;
    std::int32_t m_ownTermsRecomputed = 0;
};
