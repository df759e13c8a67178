#pragma once

#include "pod/CPodIDPtr.h"

#include <cstdint>
#include <map>
#include <vector>

class CPodArchive;
class ScenEvent;

// The scenario's time-ordered list of pending events; front = next to run.
// Order: ascending time (unsigned, so an unset time sorts last), then ascending
// ordering value, then posting order, except that a task event that follows a
// unit ahead joins the group of that unit's task events.
//
// Posting reads an event's time, ordering value and unit ahead once: an event
// whose time changes is taken off and posted again. Each event is listed at
// most once: posting a listed event moves it. The list holds a counted
// reference on each event; the scenario database owns them.
//
// The list is linked through the events themselves. Beside it, an index of the
// runs of equal (time, ordering value) makes posting independent of the length
// of the list; it is never iterated to decide an order. A list read from a
// file keeps the file's order even where it is out of key order (the old queue
// order of older files puts some move events out of it); while any entry is
// out of order, posting scans the list from the back instead of using the
// index, which gives the same place for an ordered list.
//
// A loaded list is built on first use rather than while the scenario is read,
// so that reading the scenario reads no other object.
class ScenEventList
{
public:
    ScenEventList();
    ~ScenEventList();
    ScenEventList(const ScenEventList&) = delete;
    ScenEventList& operator=(const ScenEventList&) = delete;

    // Inserts the event; false, changing nothing, for an event that belongs to
    // no database (it has no object ID to be listed by).
    bool Post(ScenEvent* event);
    // Takes the event off the list; false when it is not listed.
    bool Cancel(ScenEvent* event);
    void Clear();

    bool IsEmpty() const;
    std::int32_t GetSize() const;
    bool Contains(const ScenEvent* event) const;

    // The first event; null when the list is empty.
    ScenEvent* GetFront() const;
    // Object IDs front to back.
    std::vector<std::int32_t> GetObjectIDs() const;
    // Whether every entry's event still belongs to its database.
    bool CheckEntries() const;

    // The stored list: int32 count, then each reference, front first. Loading
    // replaces the list, checking the count against the bytes left.
    void Serialize(CPodArchive& archive);
    // The sorted queue of old files: the same stored form, in the old order.
    // Loading only; the list takes that order on first use.
    void SerializeLegacyQueue(CPodArchive& archive);

private:
    // One run of equal keys inside a minute.
    struct Run
    {
        std::int32_t orderingValue;
        ScenEvent* first;
        ScenEvent* last;
    };
    // The runs of one minute, by ascending ordering value.
    using MinuteRuns = std::vector<Run>;

    // A minute's runs that passed keep their room for a minute to come: a
    // minute's runs grow one by one as its events are posted, every minute.
    MinuteRuns TakeSpareRuns() const;
    void KeepSpareRuns(MinuteRuns&& runs) const;
    static constexpr std::size_t kMostSpareRuns = 16;

    void Insert(ScenEvent* event);
    // Finds the place by scanning from the back, for a list out of key order:
    // the event to insert in front of (null for the back).
    ScenEvent* FindPlaceByScan(const ScenEvent& event, std::int32_t unitAheadID) const;
    // Links the event in front of next (null: at the back). While the index
    // is valid, the caller has indexed the event already; otherwise the index
    // is rebuilt once the list is back in key order, unless told not to.
    void Link(ScenEvent* event, ScenEvent* next, bool rebuildIndex = true);
    void Unlink(ScenEvent* event);
    void RemoveFromIndex(ScenEvent* event);
    static bool IsInverted(const ScenEvent* first, const ScenEvent* second);
    void RebuildIndexIfOrdered();
    // Builds the list from what a load left pending.
    void EnsureOrdered() const;
    void BuildFromStoredOrder(std::vector<CPodIDPtr<ScenEvent>>& stored);
    void BuildFromLegacyOrder(std::vector<CPodIDPtr<ScenEvent>>& stored);

    // Mutable: a loaded list is put in order by the first reader.
    mutable ScenEvent* m_front = nullptr;
    mutable ScenEvent* m_back = nullptr;
    mutable std::int32_t m_size = 0;
    mutable std::map<std::uint32_t, MinuteRuns> m_minutes;
    mutable std::vector<MinuteRuns> m_spareRuns;
    mutable std::vector<CPodIDPtr<ScenEvent>> m_pending;
    mutable bool m_pendingLegacy = false;
    // Adjacent pairs out of key order; the index is kept only while none is.
    mutable std::int64_t m_inversions = 0;
    mutable bool m_indexValid = true;
};
