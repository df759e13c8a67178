#include "app/GameStateChecksumCache.h"

#include "app/GameStateChecksum.h"
#include "events/ScenEvent.h"
#include "events/ScenEventRunner.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodChangeFeed.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <chrono>

std::int32_t GameStateChecksumCache::Compute(CPodDatabase& database)
{
    if (m_eventTimes == nullptr)
        return ComputeKept(database);
    const auto started = std::chrono::steady_clock::now();
    const std::int32_t checksum = ComputeKept(database);
    m_eventTimes->Add(
        ScenEventTimes::kTickChecksumKey, "each tick's checksum",
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count());
    return checksum;
}

std::int32_t GameStateChecksumCache::ComputeKept(CPodDatabase& database)
{
    m_ownTermsRecomputed = 0;
    m_unitLinksRecomputed = 0;
    m_unitReadLinksRecomputed = 0;
    m_taskLinksRecomputed = 0;
    CPodChangeFeed& feed = database.GetChangeFeed();
    if (!feed.IsStarted())
        feed.Start();
    // The notes are taken even when the database is another one: from here
    // on its feed notes for this cache.
    const bool followed = feed.Take(this, m_changed, m_left);
    m_feed = &feed;
    if (!followed || &database != m_database)
        Rebuild(database);
    else
        ApplyChanges();
    if (m_sidesStale)
        ComputeSides(database);
    else if (m_someSideChanged)
        ComputeChangedSides();
    std::uint32_t sum = m_total;
    sum += m_sidesTerm;
    sum += static_cast<std::uint32_t>(GetRandomSeed());
    return static_cast<std::int32_t>(sum);
}

void GameStateChecksumCache::Clear()
{
    m_database = nullptr;
    m_nodes.clear();
    m_readers.clear();
    m_freeNodes.clear();
    m_entries.clear();
    m_queued.clear();
    m_freeEntries.clear();
    m_queue.clear();
    m_total = 0;
    m_sides.clear();
    m_sidesTerm = 0;
    m_sidesStale = true;
    m_someSideChanged = false;
}

void GameStateChecksumCache::SetJournalling(bool on)
{
    m_journalling = on;
    m_journal.clear();
    if (on)
        Clear();
}

void GameStateChecksumCache::TakeJournal(std::vector<TermChange>& changes)
{
    changes.clear();
    changes.swap(m_journal);
}

void GameStateChecksumCache::Journal(TermChange::Kind kind, std::int32_t objectID, std::uint32_t term, bool present)
{
    if (m_journalling)
        m_journal.push_back(TermChange{kind, objectID, term, present});
}

void GameStateChecksumCache::ComputeSides(CPodDatabase& database)
{
    // The sides' air support, which changes as sorties come and go (each
    // side notes its changes, made in place or not). Each side's term is
    // kept, so that a side's change works out that side's alone.
    m_sides.clear();
    m_sidesTerm = 0;
    Journal(TermChange::Kind::kSidesReset, 0, 0, false);
    for (CPodObjectIterator<ScenSide> it(&database); !it.AtEnd(); it.Next())
        if (ScenSide* side = it.Current()) {
            m_feed->Follow(*side, CPodChangeFeed::kFollowChanges | CPodChangeFeed::kFollowLeaving);
            m_sides.push_back({side, ComputeChecksumSideTerm(*side), false, side->GetObjectID()});
            m_sidesTerm += m_sides.back().term;
            Journal(TermChange::Kind::kSide, m_sides.back().objectID, m_sides.back().term, true);
        }
    m_sidesStale = false;
    m_someSideChanged = false;
}

void GameStateChecksumCache::ComputeChangedSides()
{
    for (KeptSide& kept : m_sides)
        if (kept.changed) {
            const std::uint32_t term = ComputeChecksumSideTerm(*kept.side);
            m_sidesTerm += term - kept.term;
            if (term != kept.term)
                Journal(TermChange::Kind::kSide, kept.objectID, term, true);
            kept.term = term;
            kept.changed = false;
        }
    m_someSideChanged = false;
}

std::int32_t GameStateChecksumCache::FindSide(const CPodPersistent* object) const noexcept
{
    for (std::size_t i = 0; i < m_sides.size(); ++i)
        if (m_sides[i].side == object)
            return static_cast<std::int32_t>(i);
    return kNone;
}

std::int32_t GameStateChecksumCache::FindNode(const CPodPersistent& object) const noexcept
{
    const std::int32_t slot = m_feed->GetReaderSlot(object);
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_nodes.size() ||
        m_nodes[static_cast<std::size_t>(slot)].object != &object)
        return kNone;
    return slot;
}

std::int32_t GameStateChecksumCache::FindLeftNode(const CPodChangeFeed::LeftObject& left) const noexcept
{
    // Only the address counts: the object may be gone.
    const std::int32_t slot = left.readerSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_nodes.size() ||
        m_nodes[static_cast<std::size_t>(slot)].object != left.object)
        return kNone;
    return slot;
}

std::int32_t GameStateChecksumCache::NodeFor(CPodPersistent& object)
{
    if (const std::int32_t found = FindNode(object); found != kNone)
        return found;
    std::int32_t index = kNone;
    if (!m_freeNodes.empty()) {
        index = m_freeNodes.back();
        m_freeNodes.pop_back();
    } else {
        index = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.emplace_back();
        m_readers.emplace_back();
    }
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    node.object = &object;
    node.entry = kNone;
    node.baseFlag = kBaseUnknown;
    // A free node has no readers: its lists in m_readers are empty.
    node.readerKinds = 0;
    node.inlineReaderCount = 0;
    node.readersSpilled = false;
    m_feed->SetReaderSlot(object, index);
    return index;
}

bool GameStateChecksumCache::HasReaders(std::int32_t node) const noexcept
{
    return m_nodes[static_cast<std::size_t>(node)].readerKinds != 0;
}

void GameStateChecksumCache::ReleaseNodeIfUnused(std::int32_t index)
{
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.entry != kNone || HasReaders(index))
        return;
    // The object keeps its slot: it names a free node, or later another
    // object's, which FindNode tells apart.
    node.object = nullptr;
    m_freeNodes.push_back(index);
}

std::int32_t GameStateChecksumCache::AddEntry(CPodPersistent& object, bool isTask)
{
    std::int32_t index = kNone;
    if (!m_freeEntries.empty()) {
        index = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        index = static_cast<std::int32_t>(m_entries.size());
        m_entries.emplace_back();
        m_queued.push_back(0);
    }
    m_queued[static_cast<std::size_t>(index)] = 0;
    const std::int32_t node = NodeFor(object);
    m_nodes[static_cast<std::size_t>(node)].entry = index;
    m_nodes[static_cast<std::size_t>(node)].baseFlag = kBaseUnknown;
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    // A reused place starts as a new entry does, keeping only its room.
    std::vector<Watch> room;
    room.swap(entry.spilledWatches);
    entry = Entry();
    room.clear();
    entry.spilledWatches.swap(room);
    entry.object = &object;
    entry.node = node;
    entry.isTask = isTask;
    entry.objectID = object.GetObjectID();
    FollowEntry(object);
    return index;
}

void GameStateChecksumCache::Rebuild(CPodDatabase& database)
{
    // The same walk as the checksum's own. Reading an object that is not in
    // memory yet brings it in, which the feed notes for the next checksum.
    Clear();
    ++m_fullWalks;
    m_database = &database;
    Journal(TermChange::Kind::kUnitsAndTasksReset, 0, 0, false);
    for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current())
            AddEntry(*unit, false);
    for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next())
        if (ScenTask* task = it.Current())
            AddEntry(*task, true);
    // Every unit's flag first: a depot's term asks it of its drawing units.
    for (Entry& entry : m_entries)
        if (!entry.isTask)
            ComputeOwn(entry);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        Recompute(static_cast<std::int32_t>(i), kReadsStale | kNamedStale);
    WorkOutQueued();
}

void GameStateChecksumCache::ApplyChanges()
{
    // The objects that left first (the feed names only those whose leaving
    // this cache follows): their terms go, and every term that read them is
    // worked out again. The entries go before any term is queued, so that no
    // queued term is one that left.
    for (const CPodChangeFeed::LeftObject& left : m_left)
        if (const std::int32_t node = FindLeftNode(left); node != kNone)
            if (const std::int32_t entry = m_nodes[static_cast<std::size_t>(node)].entry; entry != kNone)
                RemoveEntry(entry);
    for (const CPodChangeFeed::LeftObject& left : m_left) {
        if (const std::int32_t node = FindLeftNode(left); node != kNone)
            QueueWatchers(node, Happened::kLeft);
        if (FindSide(left.object) != kNone)
            m_sidesStale = true;
    }
    for (const CPodChangeFeed::LeftObject& left : m_left)
        if (const std::int32_t node = FindLeftNode(left); node != kNone)
            ForgetLeftNode(node);

    const std::int32_t unitClass = ScenRealForce::GetStaticClassID();
    const std::int32_t taskClass = ScenTask::GetStaticClassID();
    const std::int32_t sideClass = ScenSide::GetStaticClassID();
    for (CPodPersistent* object : m_changed) {
        if (object == nullptr)
            continue;
        // Most changes are of objects no kept term reads (events, mostly):
        // one check each. An object that is not followed yet may be a unit,
        // a task or a side that came in.
        const bool followed = m_feed->IsFollowed(*object, CPodChangeFeed::kFollowChanges);
        std::int32_t node = FindNode(*object);
        std::int32_t kept = node != kNone ? m_nodes[static_cast<std::size_t>(node)].entry : kNone;
        if (kept == kNone) {
            const std::int32_t classID = object->GetClassID();
            if (classID == sideClass) {
                // A side kept already changed; any other came in.
                if (const std::int32_t side = m_sidesStale ? kNone : FindSide(object); side != kNone) {
                    m_sides[static_cast<std::size_t>(side)].changed = true;
                    m_someSideChanged = true;
                } else {
                    m_sidesStale = true;
                }
                continue;
            }
            if (classID == unitClass || classID == taskClass) {
                kept = AddEntry(*object, classID == taskClass);
                node = m_entries[static_cast<std::size_t>(kept)].node;
            }
        } else if (Entry& entry = m_entries[static_cast<std::size_t>(kept)];
                   entry.modificationCount != object->GetModificationCount()) {
            entry.ownStale = true;
            m_nodes[static_cast<std::size_t>(node)].baseFlag = kBaseUnknown;
        }
        if (kept != kNone)
            Queue(kept, 0);
        // A kept task tells the terms that read it once it is worked out
        // again, and only if what they read of it changed.
        if (followed && node != kNone && (kept == kNone || !m_entries[static_cast<std::size_t>(kept)].isTask))
            QueueWatchers(node, Happened::kChanged);
    }
    WorkOutQueued();
}

void GameStateChecksumCache::Queue(std::int32_t index, std::uint8_t stale)
{
    std::uint8_t& queued = m_queued[static_cast<std::size_t>(index)];
    const bool wasQueued = (queued & kQueued) != 0;
    queued |= static_cast<std::uint8_t>(kQueued | stale);
    if (!wasQueued)
        m_queue.push_back(index);
}

void GameStateChecksumCache::QueueWatchers(std::int32_t node, Happened happened)
{
    // Mostly no term reads the object as the change concerns: no reader is
    // read at all.
    const Node& watched = m_nodes[static_cast<std::size_t>(node)];
    const std::uint8_t concerned = KindsConcerned(happened);
    if ((watched.readerKinds & concerned) == 0)
        return;
    // An object named alone that left takes only the naming terms' count
    // again (another object may take its address); one read takes what
    // read it. Every other happening concerns kinds that read the object.
    const auto staleOf = [](WatchKind kind) { return kind == WatchKind::kIdentity ? kNamedStale : kReadsStale; };
    // Queueing adds no node: the readers stand while they are walked.
    if (!watched.readersSpilled) {
        for (std::size_t i = 0; i < watched.inlineReaderCount; ++i) {
            const std::uint32_t reader = watched.inlineReaders[i];
            if ((concerned & KindBit(ReaderKind(reader))) != 0)
                Queue(ReaderEntry(reader), staleOf(ReaderKind(reader)));
        }
        return;
    }
    const Readers& lists = m_readers[static_cast<std::size_t>(node)];
    for (std::size_t kind = 0; kind < kWatchKinds; ++kind)
        if ((concerned & KindBit(static_cast<WatchKind>(kind))) != 0)
            for (const std::int32_t entry : lists[kind])
                Queue(entry, staleOf(static_cast<WatchKind>(kind)));
}

void GameStateChecksumCache::WorkOutQueued()
{
    // Working a unit out may queue the bases that count it: the list grows
    // while it is walked.
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
        const std::int32_t index = m_queue[i];
        const std::uint8_t stale = m_queued[static_cast<std::size_t>(index)];
        m_queued[static_cast<std::size_t>(index)] = 0;
        Recompute(index, stale);
    }
    m_queue.clear();
}

void GameStateChecksumCache::ComputeOwn(Entry& entry)
{
    entry.modificationCount = entry.object->GetModificationCount();
    entry.ownStale = false;
    ++m_ownTermsRecomputed;
    if (entry.isTask) {
        const ChecksumTaskOwnTerms own = ComputeChecksumTaskOwnTerms(*static_cast<const ScenTask*>(entry.object));
        entry.own = own.head;
        entry.ownWithForce = own.withForce;
        return;
    }
    const auto& unit = *static_cast<const ScenRealForce*>(entry.object);
    entry.own = ComputeChecksumUnitOwnTerm(unit);
    const bool wasBase = entry.isBase;
    entry.isBase = unit.IsBase();
    m_nodes[static_cast<std::size_t>(entry.node)].baseFlag = entry.isBase ? 1 : 0;
    // The depots that count this unit among their bases count again.
    if (entry.isBase != wasBase)
        QueueWatchers(entry.node, Happened::kBaseFlagFlipped);
    // The tasks whose force it is look again whether it stands at their place.
    const FPPoint<std::int32_t> location = unit.GetLocation();
    if (!entry.located || location.x != entry.locationX || location.y != entry.locationY) {
        entry.located = true;
        entry.locationX = location.x;
        entry.locationY = location.y;
        QueueWatchers(entry.node, Happened::kMoved);
    }
}

void GameStateChecksumCache::Recompute(std::int32_t index, std::uint8_t stale)
{
    // No entry is added while terms are worked out: the reference stands.
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (entry.ownStale)
        ComputeOwn(entry);
    std::uint32_t term = 0;
    if (entry.isTask) {
        ++m_taskLinksRecomputed;
        const auto& task = *static_cast<const ScenTask*>(entry.object);
        // Each object the task names is read once, for its terms and for
        // what they follow.
        const ChecksumTaskLinks links = ReadChecksumTaskLinks(task);
        bool hasForce = false;
        const std::uint32_t linkTerm = ComputeChecksumTaskLinkTerm(task, links, entry.keptPoints, hasForce);
        // Without a force the class is all that counts.
        term = entry.own + (hasForce ? entry.ownWithForce + linkTerm : 0U);
        // The units that read the task (as their task, or their task's
        // mission or objective) read its type and mission plan alone (and,
        // to be safe, its location).
        const std::int32_t type = task.GetType();
        const FPPoint<std::int32_t> location = task.GetLocation();
        if (!entry.readKnown || type != entry.readType || links.missionPlan != entry.readMissionPlan ||
            location.x != entry.readLocationX || location.y != entry.readLocationY) {
            entry.readKnown = true;
            entry.readType = type;
            entry.readMissionPlan = links.missionPlan;
            entry.readLocationX = location.x;
            entry.readLocationY = location.y;
            QueueWatchers(entry.node, Happened::kChanged);
        }
        m_scratchWatches.clear();
        CollectTaskWatches(links, m_scratchWatches);
        SetWatches(index, m_scratchWatches);
    } else {
        RecomputeUnit(index, entry, stale);
        term = entry.own + entry.readLinks + entry.namedLinks;
    }
    m_total += term - entry.term;
    if (term != entry.term || !entry.journalled) {
        Journal(entry.isTask ? TermChange::Kind::kTask : TermChange::Kind::kUnit, entry.objectID, term, true);
        entry.journalled = m_journalling;
    }
    entry.term = term;
}

namespace
{
// Whether the reference still names the object kept from it, told from its
// entry alone: the object is not read, nor taken for a T (it may be gone).
// Null kept: whether the reference is null.
template <class T>
bool StillNames(const CPodIDPtr<T>& reference, const CPodPersistent* kept) noexcept
{
    if (reference.IsNull())
        return kept == nullptr;
    return kept != nullptr && reference.GetHandle().GetObject() == kept;
}
} // namespace

void GameStateChecksumCache::RecomputeUnit(std::int32_t index, Entry& entry, std::uint8_t stale)
{
    const auto& unit = *static_cast<const ScenRealForce*>(entry.object);
    const std::int32_t reaction = unit.GetReactionStatus();
    // Mostly a unit's step leaves its task and what it names as they were,
    // or names another event alone: that is told from its references,
    // without reading the objects they name. Nothing the read part reads
    // left (that makes it stale), so its task is the one its reference
    // names.
    if (entry.linksKept && !entry.isBase && (stale & kReadsStale) == 0 && reaction == entry.linkReaction &&
        StillNames(unit.GetTaskReference(), entry.linkTask)) {
        // A named object that left took its watch with it: one in its place
        // is never taken for it.
        const std::span<const Watch> kept = entry.Watches();
        const auto stands = [&](const auto& reference, const CPodPersistent* object) {
            if (!StillNames(reference, object))
                return false;
            if ((stale & kNamedStale) == 0 || object == nullptr)
                return true;
            return std::ranges::any_of(kept.subspan(entry.readWatchCount), [object](const Watch& watch) {
                return watch.object == object && watch.kind == WatchKind::kIdentity;
            });
        };
        const bool planStands = stands(unit.GetOpPlanReference(), entry.linkOpPlan);
        const bool eventStands = stands(unit.GetCurrentEventReference(), entry.linkEvent);
        const bool superiorStands = stands(unit.GetSuperiorReference(), entry.linkSuperior);
        // The same objects read as before: the watches stand.
        if (planStands && eventStands && superiorStands)
            return;
        ++m_unitLinksRecomputed;
        const ChecksumUnitNamedLinks named{
            planStands ? static_cast<const ScenOpPlan*>(entry.linkOpPlan) : unit.GetOpPlan(),
            eventStands ? static_cast<const ScenEvent*>(entry.linkEvent) : unit.GetCurrentEvent(),
            superiorStands ? static_cast<const ScenRealForce*>(entry.linkSuperior) : unit.GetSuperior()};
        // What the read links read stands, and its watches with it.
        m_scratchWatches.assign(kept.begin(), kept.begin() + entry.readWatchCount);
        CountNamedLinks(entry, unit, named, !planStands, !eventStands, !superiorStands);
        CollectUnitNamedWatches(named, m_scratchWatches);
        SetWatches(index, m_scratchWatches);
        return;
    }
    ++m_unitLinksRecomputed;
    ++m_unitReadLinksRecomputed;
    const CPodPersistent* task = unit.GetTask();
    const ChecksumUnitNamedLinks named{unit.GetOpPlan(), unit.GetCurrentEvent(), unit.GetSuperior()};
    m_scratchWatches.clear();
    entry.readLinks = ComputeChecksumUnitReadLinkTerm(unit, entry.isBase, this);
    CollectUnitReadWatches(entry, m_scratchWatches);
    CountNamedLinks(entry, unit, named, true, true, true);
    entry.linksKept = !entry.isBase;
    entry.linkTask = task;
    entry.linkReaction = reaction;
    CollectUnitNamedWatches(named, m_scratchWatches);
    SetWatches(index, m_scratchWatches);
}

void GameStateChecksumCache::CountNamedLinks(Entry& entry, const ScenRealForce& unit,
                                             const ChecksumUnitNamedLinks& named, bool plan, bool event,
                                             bool superior)
{
    // What the unit names adds a part per name, independent of the others:
    // each is the term with that name alone, less the term with none.
    const std::uint32_t none = ComputeChecksumUnitNamedLinkTerm(unit, ChecksumUnitNamedLinks{});
    const auto part = [&unit, none](ChecksumUnitNamedLinks alone) {
        return ComputeChecksumUnitNamedLinkTerm(unit, alone) - none;
    };
    if (plan)
        entry.namedPlanPart = part({named.opPlan, nullptr, nullptr});
    if (event)
        entry.namedEventPart = part({nullptr, named.currentEvent, nullptr});
    if (superior)
        entry.namedSuperiorPart = part({nullptr, nullptr, named.superior});
    entry.namedLinks = none + entry.namedPlanPart + entry.namedEventPart + entry.namedSuperiorPart;
    entry.linkOpPlan = named.opPlan;
    entry.linkEvent = named.currentEvent;
    entry.linkSuperior = named.superior;
}

void GameStateChecksumCache::CollectUnitReadWatches(Entry& entry, std::vector<Watch>& watches) const
{
    const auto& unit = *static_cast<const ScenRealForce*>(entry.object);
    const auto add = [&watches](const CPodPersistent* object, WatchKind kind) {
        if (object != nullptr)
            watches.push_back({object, kind});
    };
    // The task's type, and whether the unit rests: the task, its mission
    // plan and the plan's mission and objective tasks.
    const ScenTask* task = unit.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    add(task, WatchKind::kContent);
    add(plan, WatchKind::kContent);
    add(plan != nullptr ? plan->GetMissionTask() : nullptr, WatchKind::kContent);
    add(plan != nullptr ? plan->GetObjectiveTask() : nullptr, WatchKind::kContent);
    entry.readWatchCount = static_cast<std::uint8_t>(watches.size());
    if (!entry.isBase)
        return;
    // A base's depot lies in the unit; its requests and runs are objects of
    // their own, and each names a unit or request by its ID. A base's terms
    // are never kept apart: the count above is not used.
    const ScenDepot& depot = unit.GetDepot();
    for (const CPodIDPtr<ScenResupplyRequest>& reference : depot.GetRequests())
        if (const ScenResupplyRequest* request = reference.Get()) {
            add(request, WatchKind::kContent);
            add(request->GetRequestingUnit(), WatchKind::kIdentity);
        }
    for (const CPodIDPtr<ScenSupplyTransportEvent>& reference : depot.GetSupplyRuns())
        if (const ScenSupplyTransportEvent* run = reference.Get()) {
            add(run, WatchKind::kContent);
            add(run->GetRequest(), WatchKind::kIdentity);
        }
    for (const CPodIDPtr<ScenRealForce>& reference : depot.GetDrawingUnits())
        add(reference.Get(), WatchKind::kBaseFlag);
}

void GameStateChecksumCache::CollectUnitNamedWatches(const ChecksumUnitNamedLinks& named, std::vector<Watch>& watches)
{
    const auto add = [&watches](const CPodPersistent* object) {
        if (object != nullptr)
            watches.push_back({object, WatchKind::kIdentity});
    };
    add(named.opPlan);
    add(named.currentEvent);
    add(named.superior);
}

void GameStateChecksumCache::CollectTaskWatches(const ChecksumTaskLinks& links, std::vector<Watch>& watches) const
{
    const auto add = [&watches](const CPodPersistent* object, WatchKind kind) {
        if (object != nullptr)
            watches.push_back({object, kind});
    };
    // The force group says which force the task has; the force's place says
    // whether it stands at the task's location.
    add(links.forceGroup, WatchKind::kContent);
    // Of the force the task reads where it stands, which the force's kept own
    // terms follow; a force with no kept term (not met yet) is read whole.
    const ScenRealForce* force = links.force;
    const std::int32_t forceNode = force != nullptr ? FindNode(*force) : kNone;
    const bool forceKept = forceNode != kNone && m_nodes[static_cast<std::size_t>(forceNode)].entry != kNone;
    add(force, forceKept ? WatchKind::kLocation : WatchKind::kContent);
    add(links.assigner, WatchKind::kIdentity);
    add(links.taskEvent, WatchKind::kIdentity);
    add(links.missionPlan, WatchKind::kIdentity);
    add(links.firstPreceding, WatchKind::kIdentity);
    add(links.firstFollowing, WatchKind::kIdentity);
}

void GameStateChecksumCache::SetWatches(std::int32_t index, std::vector<Watch>& watches)
{
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    const std::span<Watch> kept = entry.Watches();
    const auto reads = [](const Watch& a, const Watch& b) { return a.Reads(b); };
    // Mostly a term reads what it read before: the readers' lists then stand.
    if (std::ranges::equal(watches, kept, reads))
        return;
    // Mostly one object came, went or changed places (a unit's current
    // event, a task's event, a request or a run of a base's depot): the
    // watches still read keep their places in the readers' lists, which for
    // a plan or a headquarters named by hundreds of units are long. Those
    // in the same places at either end first: a base's long list mostly
    // gains or loses an entry in between.
    const std::size_t shorter = std::min(watches.size(), kept.size());
    std::size_t head = 0;
    while (head < shorter && kept[head].Reads(watches[head])) {
        watches[head].node = kept[head].node;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < shorter - head && kept[kept.size() - 1 - tail].Reads(watches[watches.size() - 1 - tail])) {
        watches[watches.size() - 1 - tail].node = kept[kept.size() - 1 - tail].node;
        ++tail;
    }
    const std::span<Watch> keptRest = kept.subspan(head, kept.size() - head - tail);
    const std::span<Watch> newRest = std::span<Watch>(watches).subspan(head, watches.size() - head - tail);
    // Every watch that goes is let go first, so that a node freed is one no
    // watch keeps.
    if (keptRest.size() > kMatchedWatches || newRest.size() > kMatchedWatches) {
        // Much changed in between: what lies there is made anew.
        for (const Watch& watch : keptRest)
            DropWatch(index, watch);
        for (Watch& watch : newRest)
            AddWatch(index, watch);
        StoreWatches(entry, watches);
        return;
    }
    // In between, those in their places first, then the rest wherever they are.
    std::uint32_t keptMatched = 0;
    std::uint32_t newMatched = 0;
    for (std::size_t i = 0; i < std::min(newRest.size(), keptRest.size()); ++i)
        if (keptRest[i].Reads(newRest[i])) {
            keptMatched |= 1U << i;
            newMatched |= 1U << i;
            newRest[i].node = keptRest[i].node;
        }
    for (std::size_t i = 0; i < newRest.size(); ++i)
        for (std::size_t j = 0; j < keptRest.size() && (newMatched & (1U << i)) == 0; ++j)
            if ((keptMatched & (1U << j)) == 0 && keptRest[j].Reads(newRest[i])) {
                keptMatched |= 1U << j;
                newMatched |= 1U << i;
                newRest[i].node = keptRest[j].node;
            }
    for (std::size_t j = 0; j < keptRest.size(); ++j)
        if ((keptMatched & (1U << j)) == 0)
            DropWatch(index, keptRest[j]);
    for (std::size_t i = 0; i < newRest.size(); ++i)
        if ((newMatched & (1U << i)) == 0)
            AddWatch(index, newRest[i]);
    StoreWatches(entry, watches);
}

void GameStateChecksumCache::StoreWatches(Entry& entry, std::vector<Watch>& watches)
{
    // Adding a watch adds no entry: the reference stands.
    if (watches.size() <= kInlineWatches) {
        std::copy(watches.begin(), watches.end(), entry.inlineWatches.begin());
        entry.inlineWatchCount = static_cast<std::uint8_t>(watches.size());
        if (entry.spilled)
            entry.spilledWatches.clear();
        entry.spilled = false;
    } else {
        entry.spilledWatches.swap(watches);
        entry.inlineWatchCount = 0;
        entry.spilled = true;
    }
}

void GameStateChecksumCache::AddWatch(std::int32_t entry, Watch& watch)
{
    auto& object = const_cast<CPodPersistent&>(*watch.object);
    watch.node = NodeFor(object);
    AddReader(watch.node, entry, watch.kind);
    // The watched objects are read just now: they are there. Only a term
    // reading the content follows the object's changes.
    const bool readsChanges = watch.kind == WatchKind::kContent || watch.kind == WatchKind::kLocation;
    const std::uint8_t what = readsChanges ? static_cast<std::uint8_t>(CPodChangeFeed::kFollowChanges |
                                                                       CPodChangeFeed::kFollowLeaving)
                                           : CPodChangeFeed::kFollowLeaving;
    m_feed->Follow(object, what);
}

void GameStateChecksumCache::DropWatch(std::int32_t entry, const Watch& watch)
{
    // A place whose object left is empty: its node went with it.
    if (watch.node == kNone)
        return;
    DropReader(watch.node, entry, watch.kind);
    ReleaseNodeIfUnused(watch.node);
}

void GameStateChecksumCache::AddReader(std::int32_t index, std::int32_t entry, WatchKind kind)
{
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    node.readerKinds |= KindBit(kind);
    if (!node.readersSpilled) {
        if (node.inlineReaderCount < kInlineReaders) {
            node.inlineReaders[node.inlineReaderCount++] = PackReader(entry, kind);
            return;
        }
        // One more than the node holds: all of them move to the lists.
        Readers& lists = m_readers[static_cast<std::size_t>(index)];
        for (std::size_t i = 0; i < node.inlineReaderCount; ++i)
            lists[static_cast<std::size_t>(ReaderKind(node.inlineReaders[i]))].push_back(
                ReaderEntry(node.inlineReaders[i]));
        node.inlineReaderCount = 0;
        node.readersSpilled = true;
    }
    m_readers[static_cast<std::size_t>(index)][static_cast<std::size_t>(kind)].push_back(entry);
}

void GameStateChecksumCache::DropReader(std::int32_t index, std::int32_t entry, WatchKind kind)
{
    // The order of a node's readers counts for nothing.
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (!node.readersSpilled) {
        const std::uint32_t packed = PackReader(entry, kind);
        bool kindLeft = false;
        bool dropped = false;
        for (std::size_t i = 0; i < node.inlineReaderCount;) {
            if (!dropped && node.inlineReaders[i] == packed) {
                node.inlineReaders[i] = node.inlineReaders[--node.inlineReaderCount];
                dropped = true;
                continue;
            }
            kindLeft = kindLeft || ReaderKind(node.inlineReaders[i]) == kind;
            ++i;
        }
        if (!kindLeft)
            node.readerKinds &= static_cast<std::uint8_t>(~KindBit(kind));
        return;
    }
    Readers& lists = m_readers[static_cast<std::size_t>(index)];
    std::vector<std::int32_t>& readers = lists[static_cast<std::size_t>(kind)];
    const auto same = std::find(readers.begin(), readers.end(), entry);
    if (same != readers.end()) {
        *same = readers.back();
        readers.pop_back();
    }
    if (readers.empty())
        node.readerKinds &= static_cast<std::uint8_t>(~KindBit(kind));
    // No reader left: the node holds them itself again.
    if (node.readerKinds == 0)
        node.readersSpilled = false;
}

void GameStateChecksumCache::Unwatch(std::int32_t index)
{
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    for (const Watch& watch : entry.Watches())
        DropWatch(index, watch);
    entry.inlineWatchCount = 0;
    entry.spilledWatches.clear();
    entry.spilled = false;
}

void GameStateChecksumCache::RemoveEntry(std::int32_t index)
{
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    m_total -= entry.term;
    if (entry.journalled)
        Journal(entry.isTask ? TermChange::Kind::kTask : TermChange::Kind::kUnit, entry.objectID, 0, false);
    Unwatch(index);
    const std::int32_t node = entry.node;
    m_nodes[static_cast<std::size_t>(node)].entry = kNone;
    m_nodes[static_cast<std::size_t>(node)].baseFlag = kBaseUnknown;
    entry.object = nullptr;
    entry.node = kNone;
    entry.term = 0;
    m_queued[static_cast<std::size_t>(index)] = 0;
    m_freeEntries.push_back(index);
    ReleaseNodeIfUnused(node);
}

void GameStateChecksumCache::ForgetLeftNode(std::int32_t index)
{
    // Each term that read the object keeps its place empty until it is
    // worked out again (it is queued): another object that takes over the
    // node, or the address, is then never taken for this one.
    const auto empty = [this, index](std::int32_t reader) {
        for (Watch& watch : m_entries[static_cast<std::size_t>(reader)].Watches())
            if (watch.node == index) {
                watch.object = nullptr;
                watch.node = kNone;
            }
    };
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.readersSpilled) {
        for (std::vector<std::int32_t>& readers : m_readers[static_cast<std::size_t>(index)]) {
            for (const std::int32_t reader : readers)
                empty(reader);
            readers.clear();
        }
    } else {
        for (std::size_t i = 0; i < node.inlineReaderCount; ++i)
            empty(ReaderEntry(node.inlineReaders[i]));
    }
    node.readerKinds = 0;
    node.inlineReaderCount = 0;
    node.readersSpilled = false;
    ReleaseNodeIfUnused(index);
}

void GameStateChecksumCache::FollowEntry(CPodPersistent& object) const
{
    m_feed->Follow(object, CPodChangeFeed::kFollowChanges | CPodChangeFeed::kFollowLeaving);
}

bool GameStateChecksumCache::IsBase(const ScenRealForce& unit) const
{
    const std::int32_t node = FindNode(unit);
    // Kept beside the node while the unit's own terms stand.
    if (node != kNone && m_nodes[static_cast<std::size_t>(node)].baseFlag != kBaseUnknown)
        return m_nodes[static_cast<std::size_t>(node)].baseFlag != 0;
    const std::int32_t index = node != kNone ? m_nodes[static_cast<std::size_t>(node)].entry : kNone;
    // A unit the walk has not met asks its establishment.
    if (index == kNone)
        return unit.IsBase();
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (entry.isTask || entry.ownStale)
        return unit.IsBase();
    return entry.isBase;
}
