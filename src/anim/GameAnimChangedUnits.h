#pragma once

#include "foundation/FPDateTime.h"

#include <map>
#include <mutex>
#include <vector>

class GameAnimForceObject;

// The unit objects of one handler that the next minute's refresh copies
// again: those whose unit changed (the unit tells its object at its first
// change after a refresh), those a refresh was asked for, the selected ones
// (their routes follow tasks that change without the unit), and those whose
// record shows something the clock alone changes (how recent a unit's fire
// or losses are, a picture's age), once that time has come. A unit nobody
// changed keeps the record it has and costs the refresh nothing.
//
// Notes come from the simulation thread (state lock held) and from the
// interface thread; the list has a lock of its own, under which nothing else
// is taken.
class GameAnimChangedUnits
{
public:
    // What the list keeps on each of its objects (read and written under
    // the list's lock only).
    struct Mark
    {
        bool listed = false;
        bool scheduled = false;
        FPDateTime due;
    };

    GameAnimChangedUnits() = default;
    GameAnimChangedUnits(const GameAnimChangedUnits&) = delete;
    GameAnimChangedUnits& operator=(const GameAnimChangedUnits&) = delete;

    // The object is copied again at the next refresh (once, however often
    // it is noted before).
    void Note(GameAnimForceObject& object);
    // Hands over the objects noted since the last Take, in the order noted,
    // then those whose clock is due at `now` that were not noted; each once.
    // The list starts again empty (what is due later stays scheduled).
    void Take(FPDateTime now, std::vector<GameAnimForceObject*>& out);
    // The object's record next changes with the clock alone at `due`
    // (unset: not before the unit changes); replaces what was scheduled.
    void Schedule(GameAnimForceObject& object, FPDateTime due);
    // The object goes: off the list and the schedule.
    void Forget(GameAnimForceObject& object);

    std::size_t GetNotedCount() const;
    std::size_t GetScheduledCount() const;

private:
    void Unschedule(GameAnimForceObject& object, Mark& mark);

    mutable std::mutex m_lock;
    std::vector<GameAnimForceObject*> m_listed;
    std::multimap<FPDateTime, GameAnimForceObject*> m_schedule;
};
