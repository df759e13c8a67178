#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>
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
// most once: posting a listed event moves it. The list holds references; the
// scenario database owns the events.
//
// Beside the list, an index of the runs of equal (time, ordering value) and an
// index by object ID make posting and cancelling independent of the length of
// the list. Neither index is ever iterated to decide an order. A list read from
// a file keeps the file's order even where it is out of key order (the old
// queue order of older files puts some move events out of it); while any entry
// is out of order, posting scans the list from the back instead of using the
// run index, which gives the same place for an ordered list.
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
    // Takes the entry of the object ID off the list; false when there is none.
    bool Cancel(std::int32_t objectID);
    void Clear();

    bool IsEmpty() const;
    std::int32_t GetSize() const;
    bool Contains(std::int32_t objectID) const;

    // The first event; null when the list is empty.
    ScenEvent* GetFront() const;
    // Object IDs front to back.
    std::vector<std::int32_t> GetObjectIDs() const;
    // Resolves every entry; false when one no longer reads.
    bool CheckEntries() const;

    // The stored list: int32 count, then each reference, front first. Loading
    // replaces the list, checking the count against the bytes left.
    void Serialize(CPodArchive& archive);
    // The sorted queue of old files: the same stored form, in the old order.
    // Loading only; the list takes that order on first use.
    void SerializeLegacyQueue(CPodArchive& archive);

private:
    struct Entry
    {
        CPodIDPtr<ScenEvent> event;
        std::uint32_t time = 0;
        std::int32_t orderingValue = 0;
        std::int32_t objectID = -1;
        bool isTaskEvent = false;
    };
    using EntryList = std::list<Entry>;
    using Key = std::pair<std::uint32_t, std::int32_t>;
    // The first and last entry of one run of equal keys.
    struct Run
    {
        EntryList::iterator first;
        EntryList::iterator last;
    };

    static Key KeyOf(const Entry& entry) noexcept { return {entry.time, entry.orderingValue}; }
    static Entry MakeEntry(ScenEvent* event);
    void Insert(ScenEvent* event);
    // Finds the place by scanning from the back, for a list out of key order.
    EntryList::iterator FindPlaceByScan(const Entry& entry, std::int32_t unitAheadID);
    void InsertAt(EntryList::iterator position, Entry entry);
    void Erase(EntryList::iterator position);
    // Whether the adjacent pair is out of key order (false when either is the end).
    bool IsInverted(EntryList::iterator first, EntryList::iterator second) const;
    void RebuildRunsIfOrdered();
    // Builds the list from what a load left pending.
    void EnsureOrdered() const;
    void BuildFromStoredOrder(std::vector<CPodIDPtr<ScenEvent>>& stored);
    void BuildFromLegacyOrder(std::vector<CPodIDPtr<ScenEvent>>& stored);
    void Append(Entry entry);

    // Mutable: a loaded list is put in order by the first reader.
    mutable EntryList m_entries;
    mutable std::map<Key, Run> m_runs;
    // Looked up only; its order never reaches the list.
    mutable std::unordered_map<std::int32_t, EntryList::iterator> m_byObjectID;
    mutable std::vector<CPodIDPtr<ScenEvent>> m_pending;
    mutable bool m_pendingLegacy = false;
    // Adjacent pairs out of key order; the run index is kept only while none is.
    std::int64_t m_inversions = 0;
    bool m_runsValid = true;
};
