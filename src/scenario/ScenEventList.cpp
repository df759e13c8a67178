#include "scenario/ScenEventList.h"

#include "events/ScenEvent.h"
#include "pod/CPodArchive.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodVector.h"
#include "pod/PodTrace.h"
#include "scenario/ScenEventCompare.h"

#include <algorithm>
#include <unordered_set>

ScenEventList::ScenEventList() = default;
ScenEventList::~ScenEventList() = default;

ScenEventList::Entry ScenEventList::MakeEntry(ScenEvent* event)
{
    Entry entry;
    entry.event = event;
    entry.time = event->GetTime().GetMinutes();
    entry.orderingValue = event->GetOrderingValue().GetRaw();
    entry.objectID = event->GetObjectID();
    entry.isTaskEvent = event->GetTaskLinks().isTaskEvent;
    return entry;
}

bool ScenEventList::Post(ScenEvent* event)
{
    if (event == nullptr || !event->HasObjectID() || event->GetDatabase() == nullptr)
        return false;
    EnsureOrdered();
    // An event is listed once: posting it again moves it.
    if (const auto found = m_byObjectID.find(event->GetObjectID()); found != m_byObjectID.end())
        Erase(found->second);
    Insert(event);
    return true;
}

void ScenEventList::Insert(ScenEvent* event)
{
    Entry entry = MakeEntry(event);
    const std::int32_t unitAheadID = entry.isTaskEvent ? event->GetTaskLinks().unitAheadID : CPodPersistent::kNoObjectID;
    if (!m_runsValid) {
        const auto place = FindPlaceByScan(entry, unitAheadID);
        InsertAt(place, std::move(entry));
        return;
    }
    const Key key = KeyOf(entry);
    const auto run = m_runs.find(key);
    if (run == m_runs.end()) {
        // Behind every entry of a smaller key: in front of the first larger run.
        const auto next = m_runs.upper_bound(key);
        InsertAt(next == m_runs.end() ? m_entries.end() : next->second.first, std::move(entry));
        return;
    }
    if (unitAheadID == CPodPersistent::kNoObjectID) {
        InsertAt(std::next(run->second.last), std::move(entry));
        return;
    }
    // A follower joins its unit ahead's task events: behind the last one of
    // the run, else in front of the whole run.
    for (auto position = run->second.last;; --position) {
        if (position->isTaskEvent) {
            const ScenEvent* queued = position->event.Get();
            if (queued != nullptr && queued->GetTaskLinks().taskForceID == unitAheadID) {
                InsertAt(std::next(position), std::move(entry));
                return;
            }
        }
        if (position == run->second.first)
            break;
    }
    InsertAt(run->second.first, std::move(entry));
}

ScenEventList::EntryList::iterator ScenEventList::FindPlaceByScan(const Entry& entry, std::int32_t unitAheadID)
{
    auto position = m_entries.end();
    while (position != m_entries.begin()) {
        const auto queued = std::prev(position);
        if (queued->time < entry.time)
            return position;
        if (queued->time == entry.time) {
            if (queued->orderingValue < entry.orderingValue)
                return position;
            if (queued->orderingValue == entry.orderingValue) {
                if (unitAheadID == CPodPersistent::kNoObjectID)
                    return position;
                if (queued->isTaskEvent) {
                    const ScenEvent* event = queued->event.Get();
                    if (event != nullptr && event->GetTaskLinks().taskForceID == unitAheadID)
                        return position;
                }
            }
        }
        position = queued;
    }
    return position;
}

bool ScenEventList::IsInverted(EntryList::iterator first, EntryList::iterator second) const
{
    if (first == m_entries.end() || second == m_entries.end())
        return false;
    return KeyOf(*second) < KeyOf(*first);
}

void ScenEventList::InsertAt(EntryList::iterator position, Entry entry)
{
    const auto before = position == m_entries.begin() ? m_entries.end() : std::prev(position);
    m_inversions -= IsInverted(before, position) ? 1 : 0;
    const std::int32_t objectID = entry.objectID;
    const auto inserted = m_entries.insert(position, std::move(entry));
    m_byObjectID[objectID] = inserted;
    m_inversions += (IsInverted(before, inserted) ? 1 : 0) + (IsInverted(inserted, position) ? 1 : 0);
    if (m_inversions != 0) {
        m_runsValid = false;
        m_runs.clear();
        return;
    }
    if (!m_runsValid) {
        RebuildRunsIfOrdered();
        return;
    }
    auto [run, isNew] = m_runs.try_emplace(KeyOf(*inserted), Run{inserted, inserted});
    if (isNew)
        return;
    if (std::next(inserted) == run->second.first)
        run->second.first = inserted;
    else if (std::prev(inserted) == run->second.last)
        run->second.last = inserted;
}

void ScenEventList::Erase(EntryList::iterator position)
{
    if (m_runsValid) {
        const auto run = m_runs.find(KeyOf(*position));
        if (run != m_runs.end()) {
            if (run->second.first == position && run->second.last == position)
                m_runs.erase(run);
            else if (run->second.first == position)
                run->second.first = std::next(position);
            else if (run->second.last == position)
                run->second.last = std::prev(position);
        }
    }
    const auto before = position == m_entries.begin() ? m_entries.end() : std::prev(position);
    const auto after = std::next(position);
    m_inversions -= (IsInverted(before, position) ? 1 : 0) + (IsInverted(position, after) ? 1 : 0);
    m_byObjectID.erase(position->objectID);
    m_entries.erase(position);
    m_inversions += IsInverted(before, after) ? 1 : 0;
    if (!m_runsValid)
        RebuildRunsIfOrdered();
}

void ScenEventList::RebuildRunsIfOrdered()
{
    if (m_inversions != 0)
        return;
    m_runs.clear();
    for (auto position = m_entries.begin(); position != m_entries.end(); ++position) {
        auto [run, isNew] = m_runs.try_emplace(KeyOf(*position), Run{position, position});
        if (!isNew)
            run->second.last = position;
    }
    m_runsValid = true;
}

void ScenEventList::Append(Entry entry)
{
    InsertAt(m_entries.end(), std::move(entry));
}

bool ScenEventList::Cancel(std::int32_t objectID)
{
    EnsureOrdered();
    const auto found = m_byObjectID.find(objectID);
    if (found == m_byObjectID.end())
        return false;
    Erase(found->second);
    return true;
}

void ScenEventList::Clear()
{
    m_entries.clear();
    m_runs.clear();
    m_byObjectID.clear();
    m_pending.clear();
    m_pendingLegacy = false;
    m_inversions = 0;
    m_runsValid = true;
}

bool ScenEventList::IsEmpty() const
{
    EnsureOrdered();
    return m_entries.empty();
}

std::int32_t ScenEventList::GetSize() const
{
    EnsureOrdered();
    return static_cast<std::int32_t>(m_entries.size());
}

bool ScenEventList::Contains(std::int32_t objectID) const
{
    EnsureOrdered();
    return m_byObjectID.contains(objectID);
}

ScenEvent* ScenEventList::GetFront() const
{
    EnsureOrdered();
    return m_entries.empty() ? nullptr : m_entries.front().event.Get();
}

std::vector<std::int32_t> ScenEventList::GetObjectIDs() const
{
    EnsureOrdered();
    std::vector<std::int32_t> ids;
    ids.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        ids.push_back(entry.objectID);
    return ids;
}

bool ScenEventList::CheckEntries() const
{
    EnsureOrdered();
    bool allRead = true;
    for (const Entry& entry : m_entries)
        allRead = entry.event.Get() != nullptr && allRead;
    return allRead;
}

void ScenEventList::Serialize(CPodArchive& archive)
{
    if (archive.IsStoring()) {
        EnsureOrdered();
        std::int32_t count = SerializeElementCount<CPodIDPtr<ScenEvent>>(archive, m_entries.size());
        for (Entry& entry : m_entries) {
            if (count-- <= 0)
                break;
            entry.event.Serialize(archive);
        }
        return;
    }
    Clear();
    CPodVector<CPodIDPtr<ScenEvent>> stored;
    stored.Serialize(archive);
    m_pending.assign(stored.begin(), stored.end());
}

void ScenEventList::SerializeLegacyQueue(CPodArchive& archive)
{
    if (archive.IsStoring()) {
        // Files are always written in the list form.
        archive.SetFailed();
        return;
    }
    Serialize(archive);
    m_pendingLegacy = true;
}

void ScenEventList::EnsureOrdered() const
{
    if (m_pending.empty())
        return;
    auto* self = const_cast<ScenEventList*>(this);
    std::vector<CPodIDPtr<ScenEvent>> stored;
    stored.swap(self->m_pending);
    const bool legacy = std::exchange(self->m_pendingLegacy, false);
    if (legacy)
        self->BuildFromLegacyOrder(stored);
    else
        self->BuildFromStoredOrder(stored);
}

void ScenEventList::BuildFromStoredOrder(std::vector<CPodIDPtr<ScenEvent>>& stored)
{
    std::vector<Entry> entries;
    entries.reserve(stored.size());
    std::unordered_set<std::int32_t> seen;
    for (CPodIDPtr<ScenEvent>& reference : stored) {
        ScenEvent* event = reference.Get();
        if (event == nullptr) {
            PodTrace("The event list names event %d, which cannot be read; it is left out\n",
                     reference.GetObjectID());
            continue;
        }
        if (!seen.insert(event->GetObjectID()).second)
            continue;
        entries.push_back(MakeEntry(event));
    }
    // The file's order is the execution order, as it stands.
    for (Entry& entry : entries)
        Append(std::move(entry));
}

void ScenEventList::BuildFromLegacyOrder(std::vector<CPodIDPtr<ScenEvent>>& stored)
{
    // One insertion at a time, scanning from the back: the old order is not a
    // strict weak ordering for every set of events, so it must not drive a sort.
    // A queue in its own order (every file that program wrote) is appended.
    std::vector<ScenEvent*> ordered;
    ordered.reserve(stored.size());
    std::unordered_set<std::int32_t> seen;
    const ScenEventCompare before{};
    for (CPodIDPtr<ScenEvent>& reference : stored) {
        ScenEvent* event = reference.Get();
        if (event == nullptr || !seen.insert(event->GetObjectID()).second)
            continue;
        auto position = ordered.end();
        while (position != ordered.begin() && before(event, *std::prev(position)))
            --position;
        ordered.insert(position, event);
    }
    for (ScenEvent* event : ordered)
        Append(MakeEntry(event));
}
