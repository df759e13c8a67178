#pragma once

#include "app/GameStateChecksum.h"

#include <cstdint>
#include <vector>

class CPodDatabase;
class CPodPersistent;
class ScenRealForce;
class ScenTask;
struct ScenEventTimes;

// Keeps the game-state checksum's terms of a database's units and tasks from
// one tick to the next, so that the checksum after a tick costs about as much
// as the objects that tick changed rather than a full pass over every one.
//
// Each term is split in two. What an object's own stored members make (read
// from the object alone) is kept with the object's modification count, which
// every change of a stored member raises, and is worked out again only when
// that count moves. What the object's links make (the objects it refers to,
// its task's type, its route's figures, a base's depot) is read afresh each
// time, except for a unit that is no base: its link terms are kept too while
// nothing they read has moved (see UnitLinks). A route's points, the long
// part of a task's link terms, are kept with the route's points stamp. The
// list of units and tasks is kept with their class indices' stamps and
// walked again whenever one of them changes.
//
// A base's depot (its requests and supply runs with their fields) and the
// sides' air support are read afresh each time: they change without their
// unit's modification count moving.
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

    // While set, each Compute adds its wall time to the times under
    // ScenEventTimes::kTickChecksumKey (null: not timed).
    void SetEventTimes(ScenEventTimes* times) noexcept { m_eventTimes = times; }

    // How many own terms the last Compute worked out again (for tests and
    // measurements: a tick that changed nothing recomputes none).
    std::int32_t GetOwnTermsRecomputed() const noexcept { return m_ownTermsRecomputed; }
    // How many units' link terms the last Compute read afresh (bases always are).
    std::int32_t GetUnitLinksRecomputed() const noexcept { return m_unitLinksRecomputed; }
    // How many tasks' link terms beside their force's and route's the last
    // Compute read afresh.
    std::int32_t GetTaskLinksRecomputed() const noexcept { return m_taskLinksRecomputed; }

private:
    // An object a unit's link terms read through, and its modification count then.
    struct WatchedObject
    {
        const CPodPersistent* object = nullptr;
        std::int32_t modificationCount = 0;
    };
    // What a unit's link terms were worked out from, beyond the unit's own
    // references (which its modification count covers) and the existence of
    // the plans, tasks and units they name (which their class indices'
    // stamps cover): the object its current event reference held, and the
    // unit's task, that task's mission plan and the plan's mission and
    // objective tasks with their modification counts (the task's type and
    // whether the unit rests read them).
    struct UnitLinks
    {
        bool known = false;
        bool eventNull = true;
        const CPodPersistent* event = nullptr;
        WatchedObject task;
        WatchedObject missionPlan;
        WatchedObject missionTask;
        WatchedObject objectiveTask;
        std::uint32_t term = 0;
    };
    struct UnitEntry
    {
        ScenRealForce* unit = nullptr;
        std::int32_t modificationCount = 0;
        bool isBase = false;
        std::uint32_t ownTerm = 0;
        UnitLinks links;
    };
    // A task's link terms beside those read afresh each time (its force's,
    // its route's and its first preceding and following tasks', see
    // ComputeChecksumTaskFreshLinkTerms): its assigner, force group, event and
    // mission plan. Kept while the task is unchanged, the indices of the
    // objects they name have kept their stamps and its event reference holds
    // the object it held.
    struct TaskLinks
    {
        bool known = false;
        bool eventNull = true;
        const CPodPersistent* event = nullptr;
        std::uint32_t term = 0;
    };
    struct TaskEntry
    {
        ScenTask* task = nullptr;
        std::int32_t modificationCount = 0;
        // The own terms added before and after the check for a force.
        std::uint32_t ownHead = 0;
        std::uint32_t ownWithForce = 0;
        ChecksumKeptRoutePoints keptPoints;
        TaskLinks links;
    };

    std::int32_t ComputeKept(CPodDatabase& database);
    void Rebuild(CPodDatabase& database);
    // The unit's link terms, kept while what they read holds.
    std::uint32_t UnitLinkTerm(UnitEntry& entry, bool linksMayHold);
    // The task's link terms, those not read afresh kept while what they
    // read holds.
    std::uint32_t TaskLinkTerm(TaskEntry& entry, bool linksMayHold, bool& hasForce);
    static WatchedObject Watch(const CPodPersistent* object);
    // The object has not changed since it was watched.
    static bool WatchHolds(const WatchedObject& watched);

    CPodDatabase* m_database = nullptr;
    std::uint64_t m_unitStamp = 0;
    std::uint64_t m_taskStamp = 0;
    // The stamps of the plans' indices when the units' link terms were kept.
    std::uint64_t m_opPlanStamp = 0;
    std::uint64_t m_missionPlanStamp = 0;
    std::uint64_t m_forceGroupStamp = 0;
    std::vector<UnitEntry> m_units;
    std::vector<TaskEntry> m_tasks;
    std::int32_t m_ownTermsRecomputed = 0;
    std::int32_t m_unitLinksRecomputed = 0;
    std::int32_t m_taskLinksRecomputed = 0;
    ScenEventTimes* m_eventTimes = nullptr;
};
