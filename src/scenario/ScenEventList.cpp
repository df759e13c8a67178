/*
 * Keeps events in a doubly linked list threaded through their own m_listLinks, and finds the place
 * for a new one through a map from minute to runs of equal ordering value. Post goes through
 * Insert and Link, Cancel and Clear through Unlink, and both ways keep up m_inversions, the number
 * of neighbours out of key order. Above zero the index is dropped and FindPlaceByScan takes over;
 * back at zero one walk rebuilds it. A load only fills m_pending, which EnsureOrdered turns into
 * the list before an operation that needs it.
 */
#include "scenario/ScenEventList.h"

#include "events/ScenEvent.h"
#include "pod/CPodArchive.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodVector.h"
#include "pod/PodTrace.h"
#include "scenario/ScenEventCompare.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// The key an event is listed under.
struct ScenListKey
{
    std::uint32_t time;
    std::int32_t orderingValue;
    friend bool operator<(const ScenListKey& a, const ScenListKey& b)
    {
        return a.time != b.time ? a.time < b.time : a.orderingValue < b.orderingValue;
    }
};
} // namespace

ScenEventList::ScenEventList() = default;

ScenEventList::~ScenEventList()
{
    Clear();
}

bool ScenEventList::Post(ScenEvent* event)
{
    if (event == nullptr || !event->HasObjectID() || event->GetDatabase() == nullptr)
        return false;
    // The stored entries must be linked first: built later, they would be appended behind this
    // event whatever its key.
    EnsureOrdered();
    // Held across a move: taking it off drops the list's reference.
    const CPtr<ScenEvent> keep(event);
    // An event is listed once: posting it again moves it.
    if (event->m_listLinks.list == this)
        Cancel(event);
    // The key is copied into the links, and the list and its index compare only the copies, so
    // RemoveFromIndex still finds the run when the event's own time has changed since.
    ScenEvent::ListLinks& links = event->m_listLinks;
    links.time = event->GetTime().GetMinutes();
    links.orderingValue = event->GetOrderingValue().GetRaw();
    links.isTaskEvent = event->GetTaskLinks().isTaskEvent;
    event->AddRef();
    Insert(event);
    return true;
}

void ScenEventList::Insert(ScenEvent* event)
{
    const ScenEvent::ListLinks& links = event->m_listLinks;
    const std::int32_t unitAheadID =
        links.isTaskEvent ? event->GetTaskLinks().unitAheadID : CPodPersistent::kNoObjectID;
    if (!m_indexValid) {
        Link(event, FindPlaceByScan(*event, unitAheadID));
        return;
    }
    // One look-up of the minute serves finding the place and indexing it.
    auto minute = m_minutes.lower_bound(links.time);
    if (minute == m_minutes.end() || minute->first != links.time) {
        // The new minute goes in front of the first later one: with minutes 10 and 30 indexed, an
        // event at 20 is linked before the first event of 30.
        ScenEvent* next = minute == m_minutes.end() ? nullptr : minute->second.front().first;
        m_minutes.emplace_hint(minute, links.time, TakeSpareRuns())->second.push_back(
            Run{links.orderingValue, event, event});
        Link(event, next);
        return;
    }
    MinuteRuns& runs = minute->second;
    const auto run = std::lower_bound(runs.begin(), runs.end(), links.orderingValue,
                                      [](const Run& r, std::int32_t value) { return r.orderingValue < value; });
    if (run == runs.end() || run->orderingValue != links.orderingValue) {
        // A new key: in front of the next run of the minute, or of the next minute.
        ScenEvent* next = nullptr;
        if (run != runs.end())
            next = run->first;
        else if (const auto after = std::next(minute); after != m_minutes.end())
            next = after->second.front().first;
        // next was read before this, as the insertion makes the iterator run invalid.
        runs.insert(run, Run{links.orderingValue, event, event});
        Link(event, next);
        return;
    }
    ScenEvent* next = run->last->m_listLinks.next;
    if (unitAheadID != CPodPersistent::kNoObjectID) {
        // A follower joins its unit ahead's task events: behind the last one
        // of the run, else in front of the whole run.
        next = run->first;
        // Searched from the back, so the latest match counts: in a run A, B, C where only A has
        // task force 5, an event behind unit 5 goes between A and B. With no match next stays at
        // A.
        for (ScenEvent* queued = run->last;; queued = queued->m_listLinks.previous) {
            if (queued->m_listLinks.isTaskEvent && queued->GetTaskLinks().taskForceID == unitAheadID) {
                next = queued->m_listLinks.next;
                break;
            }
            if (queued == run->first)
                break;
        }
    }
    // Only an event placed at an end of the run moves that end. This is settled before Link, while
    // the last event's next still names the old neighbour.
    if (next == run->first)
        run->first = event;
    else if (next == run->last->m_listLinks.next)
        run->last = event;
    Link(event, next);
}

ScenEvent* ScenEventList::FindPlaceByScan(const ScenEvent& event, std::int32_t unitAheadID) const
{
    const ScenEvent::ListLinks& links = event.m_listLinks;
    ScenEvent* next = nullptr;
    // next trails one step behind queued, so a stop at an entry gives the place right behind it,
    // and running off the front gives the front itself. In a list of times 10, 30, 20 an event at
    // 25 stops at 20 and goes to the back.
    for (ScenEvent* queued = m_back; queued != nullptr; next = queued, queued = queued->m_listLinks.previous) {
        const ScenEvent::ListLinks& at = queued->m_listLinks;
        if (at.time < links.time)
            break;
        if (at.time != links.time)
            continue;
        if (at.orderingValue < links.orderingValue)
            break;
        // An equal key ends the search at once for an event without a unit ahead; a follower walks
        // on to the unit's last task event, or past the whole group to stand in front of it.
        if (at.orderingValue == links.orderingValue &&
            (unitAheadID == CPodPersistent::kNoObjectID ||
             (at.isTaskEvent && queued->GetTaskLinks().taskForceID == unitAheadID)))
            break;
    }
    return next;
}

bool ScenEventList::IsInverted(const ScenEvent* first, const ScenEvent* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    const ScenEvent::ListLinks& a = first->m_listLinks;
    const ScenEvent::ListLinks& b = second->m_listLinks;
    // Strictly smaller, so equal keys are in order: (10, 5) followed by (10, 3) is inverted, (10,
    // 5) followed by (10, 5) is not.
    return ScenListKey{b.time, b.orderingValue} < ScenListKey{a.time, a.orderingValue};
}

void ScenEventList::Link(ScenEvent* event, ScenEvent* next, bool rebuildIndex)
{
    ScenEvent* previous = next != nullptr ? next->m_listLinks.previous : m_back;
    // The pair of previous and next gives way to two new pairs, so its share is taken out before
    // theirs is added. Putting 20 between 30 and 10 takes away one inversion and adds two.
    m_inversions -= IsInverted(previous, next) ? 1 : 0;
    ScenEvent::ListLinks& links = event->m_listLinks;
    links.list = this;
    links.previous = previous;
    links.next = next;
    (previous != nullptr ? previous->m_listLinks.next : m_front) = event;
    (next != nullptr ? next->m_listLinks.previous : m_back) = event;
    ++m_size;
    m_inversions += (IsInverted(previous, event) ? 1 : 0) + (IsInverted(event, next) ? 1 : 0);
    // While the index is valid the caller has indexed the event already.
    if (m_inversions != 0) {
        m_indexValid = false;
        m_minutes.clear();
    } else if (!m_indexValid && rebuildIndex) {
        RebuildIndexIfOrdered();
    }
}

// Must run while the event is still linked, since shrinking a run reads the event's neighbours. An
// event inside a run, at neither end, leaves the index unchanged.
void ScenEventList::RemoveFromIndex(ScenEvent* event)
{
    const ScenEvent::ListLinks& links = event->m_listLinks;
    const auto minute = m_minutes.find(links.time);
    if (minute == m_minutes.end())
        return;
    MinuteRuns& runs = minute->second;
    const auto run = std::lower_bound(runs.begin(), runs.end(), links.orderingValue,
                                      [](const Run& r, std::int32_t value) { return r.orderingValue < value; });
    if (run == runs.end() || run->orderingValue != links.orderingValue)
        return;
    if (run->first == event && run->last == event) {
        runs.erase(run);
        if (runs.empty()) {
            KeepSpareRuns(std::move(runs));
            m_minutes.erase(minute);
        }
    } else if (run->first == event) {
        run->first = links.next;
    } else if (run->last == event) {
        run->last = links.previous;
    }
}

ScenEventList::MinuteRuns ScenEventList::TakeSpareRuns() const
{
    if (m_spareRuns.empty())
        return MinuteRuns();
    MinuteRuns runs = std::move(m_spareRuns.back());
    m_spareRuns.pop_back();
    runs.clear();
    return runs;
}

void ScenEventList::KeepSpareRuns(MinuteRuns&& runs) const
{
    if (m_spareRuns.size() < kMostSpareRuns && runs.capacity() != 0)
        m_spareRuns.push_back(std::move(runs));
}

// Reverses Link, with two pairs giving way to one. The list's counted reference is left alone;
// Cancel and Clear release it afterwards, because the event's links are still written here.
void ScenEventList::Unlink(ScenEvent* event)
{
    if (m_indexValid)
        RemoveFromIndex(event);
    ScenEvent::ListLinks& links = event->m_listLinks;
    ScenEvent* previous = links.previous;
    ScenEvent* next = links.next;
    m_inversions -= (IsInverted(previous, event) ? 1 : 0) + (IsInverted(event, next) ? 1 : 0);
    (previous != nullptr ? previous->m_listLinks.next : m_front) = next;
    (next != nullptr ? next->m_listLinks.previous : m_back) = previous;
    --m_size;
    m_inversions += IsInverted(previous, next) ? 1 : 0;
    links.list = nullptr;
    links.previous = nullptr;
    links.next = nullptr;
    // Taking off an entry can bring the rest into order: 10, 30, 20 without 30 has no inversion
    // left, and the index comes back.
    if (!m_indexValid)
        RebuildIndexIfOrdered();
}

void ScenEventList::RebuildIndexIfOrdered()
{
    if (m_inversions != 0)
        return;
    m_minutes.clear();
    m_indexValid = true;
    for (ScenEvent* event = m_front; event != nullptr; event = event->m_listLinks.next) {
        const ScenEvent::ListLinks& links = event->m_listLinks;
        MinuteRuns& runs = m_minutes[links.time];
        // In key order equal keys are neighbours, so comparing with the last run is enough: (10,
        // 1), (10, 1), (10, 4) gives minute 10 two runs, the first spanning two events.
        if (!runs.empty() && runs.back().orderingValue == links.orderingValue)
            runs.back().last = event;
        else
            runs.push_back(Run{links.orderingValue, event, event});
    }
}

bool ScenEventList::Cancel(ScenEvent* event)
{
    // An event still waiting in m_pending carries no link to this list yet, so without this it
    // would count as not listed.
    EnsureOrdered();
    if (event == nullptr || event->m_listLinks.list != this)
        return false;
    Unlink(event);
    event->Release();
    return true;
}

void ScenEventList::Clear()
{
    while (m_front != nullptr) {
        ScenEvent* event = m_front;
        Unlink(event);
        event->Release();
    }
    m_minutes.clear();
    // References of a load not yet used are dropped without looking up their events.
    m_pending.clear();
    m_pendingLegacy = false;
    m_inversions = 0;
    m_indexValid = true;
}

bool ScenEventList::IsEmpty() const
{
    EnsureOrdered();
    return m_front == nullptr;
}

std::int32_t ScenEventList::GetSize() const
{
    EnsureOrdered();
    return m_size;
}

bool ScenEventList::Contains(const ScenEvent* event) const
{
    EnsureOrdered();
    return event != nullptr && event->m_listLinks.list == this;
}

ScenEvent* ScenEventList::GetFront() const
{
    EnsureOrdered();
    return m_front;
}

std::vector<std::int32_t> ScenEventList::GetObjectIDs() const
{
    EnsureOrdered();
    std::vector<std::int32_t> ids;
    ids.reserve(static_cast<std::size_t>(m_size));
    for (const ScenEvent* event = m_front; event != nullptr; event = event->m_listLinks.next)
        ids.push_back(event->GetObjectID());
    return ids;
}

bool ScenEventList::CheckEntries() const
{
    EnsureOrdered();
    bool allListed = true;
    for (const ScenEvent* event = m_front; event != nullptr; event = event->m_listLinks.next)
        allListed = event->GetDatabase() != nullptr && allListed;
    return allListed;
}

void ScenEventList::Serialize(CPodArchive& archive)
{
    if (archive.IsStoring()) {
        EnsureOrdered();
        std::int32_t count = SerializeElementCount<CPodIDPtr<ScenEvent>>(archive, static_cast<std::size_t>(m_size));
        for (ScenEvent* event = m_front; event != nullptr && count-- > 0; event = event->m_listLinks.next) {
            // An event taken out of its database without being cancelled is stored as none.
            CPodIDPtr<ScenEvent> reference(event);
            reference.Serialize(archive);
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
    // Serialize clears the list, and Clear resets the legacy flag, so the flag can only be set
    // after it.
    Serialize(archive);
    m_pendingLegacy = true;
}

void ScenEventList::EnsureOrdered() const
{
    if (m_pending.empty())
        return;
    auto* self = const_cast<ScenEventList*>(this);
    std::vector<CPodIDPtr<ScenEvent>> stored;
    // The swap empties m_pending before the build, so a call that comes back here while events are
    // being looked up returns at the test above instead of starting a second build.
    stored.swap(self->m_pending);
    const bool legacy = std::exchange(self->m_pendingLegacy, false);
    if (legacy)
        self->BuildFromLegacyOrder(stored);
    else
        self->BuildFromStoredOrder(stored);
}

void ScenEventList::BuildFromStoredOrder(std::vector<CPodIDPtr<ScenEvent>>& stored)
{
    // The file's order is the execution order, as it stands.
    for (CPodIDPtr<ScenEvent>& reference : stored) {
        ScenEvent* event = reference.Get();
        if (event == nullptr) {
            PodTrace("The event list names event %d, which cannot be read; it is left out\n",
                     reference.GetObjectID());
            continue;
        }
        // Of a repeated reference the first place counts; an event already in another list is
        // passed over too.
        if (event->m_listLinks.list != nullptr)
            continue;
        ScenEvent::ListLinks& links = event->m_listLinks;
        links.time = event->GetTime().GetMinutes();
        links.orderingValue = event->GetOrderingValue().GetRaw();
        links.isTaskEvent = event->GetTaskLinks().isTaskEvent;
        event->AddRef();
        // Appended in the file's order; indexed once at the end.
        m_indexValid = false;
        m_minutes.clear();
        // Passing false puts off the rebuild: a walk of the list after each append would make
        // loading grow with the square of its length.
        Link(event, nullptr, false);
    }
    RebuildIndexIfOrdered();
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
        // The event moves forward past entries it precedes and stops at the first it does not:
        // times 10, 20 and then 15 give 10, 15, 20.
        while (position != ordered.begin() && before(event, *std::prev(position)))
            --position;
        ordered.insert(position, event);
    }
    std::vector<CPodIDPtr<ScenEvent>> inOrder(ordered.begin(), ordered.end());
    // The result may still be out of key order, because the comparison also weighs executing flags
    // and links; it is therefore linked as it stands rather than posted.
    BuildFromStoredOrder(inOrder);
}
