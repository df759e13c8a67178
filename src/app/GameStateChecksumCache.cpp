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
    std::uint32_t sum = m_total;
    sum += m_sidesTerm;
    sum += static_cast<std::uint32_t>(GetRandomSeed());
    return static_cast<std::int32_t>(sum);
}

void GameStateChecksumCache::Clear()
{
    m_database = nullptr;
    m_entries.clear();
    m_watchers.clear();
    m_queue.clear();
    m_total = 0;
    m_sides.clear();
    m_sidesTerm = 0;
    m_sidesStale = true;
}

void GameStateChecksumCache::ComputeSides(CPodDatabase& database)
{
    // The sides' air support, which changes as sorties come and go (each
    // side notes its changes, made in place or not).
    m_sides.clear();
    for (CPodObjectIterator<ScenSide> it(&database); !it.AtEnd(); it.Next())
        if (ScenSide* side = it.Current()) {
            m_feed->Follow(*side, CPodChangeFeed::kFollowChanges | CPodChangeFeed::kFollowLeaving);
            m_sides.push_back(side);
        }
    m_sidesTerm = ComputeChecksumSidesTerm(database);
    m_sidesStale = false;
}

bool GameStateChecksumCache::IsSide(const CPodPersistent* object) const noexcept
{
    return std::find(m_sides.begin(), m_sides.end(), object) != m_sides.end();
}

void GameStateChecksumCache::Rebuild(CPodDatabase& database)
{
    // The same walk as the checksum's own. Reading an object that is not in
    // memory yet brings it in, which the feed notes for the next checksum.
    Clear();
    ++m_fullWalks;
    m_database = &database;
    std::vector<Entry*> walked;
    for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current()) {
            Entry& entry = m_entries[unit];
            entry.object = unit;
            FollowEntry(*unit);
            walked.push_back(&entry);
        }
    for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next())
        if (ScenTask* task = it.Current()) {
            Entry& entry = m_entries[task];
            entry.object = task;
            entry.isTask = true;
            FollowEntry(*task);
            walked.push_back(&entry);
        }
    // Every unit's flag first: a depot's term asks it of its drawing units.
    for (Entry* entry : walked)
        if (!entry->isTask)
            ComputeOwn(*entry);
    for (Entry* entry : walked)
        Recompute(*entry);
    WorkOutQueued();
}

void GameStateChecksumCache::ApplyChanges()
{
    // The objects that left first (the feed names only those whose leaving
    // this cache follows): their terms go, and every term that read them is
    // worked out again. The entries go before any term is queued, so that no
    // queued term is one that left.
    for (const CPodPersistent* object : m_left)
        RemoveEntry(object);
    for (const CPodPersistent* object : m_left) {
        QueueWatchers(object, Happened::kLeft);
        if (IsSide(object))
            m_sidesStale = true;
    }
    for (const CPodPersistent* object : m_left)
        m_watchers.erase(object);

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
        const std::int32_t classID = object->GetClassID();
        if (classID == sideClass) {
            m_sidesStale = true;
            continue;
        }
        if (classID == unitClass || classID == taskClass) {
            auto [found, added] = m_entries.try_emplace(object);
            Entry& entry = found->second;
            if (added) {
                entry.object = object;
                entry.isTask = classID == taskClass;
                FollowEntry(*object);
            } else if (entry.modificationCount != object->GetModificationCount()) {
                entry.ownStale = true;
            }
            Queue(entry);
        }
        if (followed)
            QueueWatchers(object, Happened::kChanged);
    }
    WorkOutQueued();
}

void GameStateChecksumCache::Queue(Entry& entry)
{
    if (entry.queued)
        return;
    entry.queued = true;
    m_queue.push_back(&entry);
}

void GameStateChecksumCache::QueueWatchers(const CPodPersistent* object, Happened happened)
{
    // Only the address counts: an object that left may be gone.
    const auto found = m_watchers.find(object);
    if (found == m_watchers.end())
        return;
    for (const Watcher& watcher : found->second) {
        const bool reads = happened == Happened::kLeft ||
                           (happened == Happened::kChanged && watcher.kind == WatchKind::kContent) ||
                           (happened == Happened::kBaseFlagFlipped && watcher.kind == WatchKind::kBaseFlag);
        if (reads)
            Queue(*watcher.entry);
    }
}

void GameStateChecksumCache::WorkOutQueued()
{
    // Working a unit out may queue the bases that count it: the list grows
    // while it is walked.
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
        Entry& entry = *m_queue[i];
        entry.queued = false;
        Recompute(entry);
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
    // The depots that count this unit among their bases count again.
    if (entry.isBase != wasBase)
        QueueWatchers(entry.object, Happened::kBaseFlagFlipped);
}

void GameStateChecksumCache::Recompute(Entry& entry)
{
    if (entry.ownStale)
        ComputeOwn(entry);
    std::uint32_t term = 0;
    m_scratchWatches.clear();
    if (entry.isTask) {
        ++m_taskLinksRecomputed;
        const auto& task = *static_cast<const ScenTask*>(entry.object);
        bool hasForce = false;
        const std::uint32_t links = ComputeChecksumTaskLinkTerm(task, entry.keptPoints, hasForce);
        // Without a force the class is all that counts.
        term = entry.own + (hasForce ? entry.ownWithForce + links : 0U);
        CollectTaskWatches(entry, m_scratchWatches);
    } else {
        ++m_unitLinksRecomputed;
        const auto& unit = *static_cast<const ScenRealForce*>(entry.object);
        term = entry.own + ComputeChecksumUnitLinkTerm(unit, entry.isBase, this);
        CollectUnitWatches(entry, m_scratchWatches);
    }
    m_total += term - entry.term;
    entry.term = term;
    SetWatches(entry, m_scratchWatches);
}

void GameStateChecksumCache::CollectUnitWatches(const Entry& entry, std::vector<Watch>& watches) const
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
    add(unit.GetOpPlan(), WatchKind::kIdentity);
    add(unit.GetCurrentEvent(), WatchKind::kIdentity);
    add(unit.GetSuperior(), WatchKind::kIdentity);
    if (!entry.isBase)
        return;
    // A base's depot lies in the unit; its requests and runs are objects of
    // their own, and each names a unit or request by its ID.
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

void GameStateChecksumCache::CollectTaskWatches(const Entry& entry, std::vector<Watch>& watches) const
{
    const auto& task = *static_cast<const ScenTask*>(entry.object);
    const auto add = [&watches](const CPodPersistent* object, WatchKind kind) {
        if (object != nullptr)
            watches.push_back({object, kind});
    };
    // The force group says which force the task has; the force's place says
    // whether it stands at the task's location.
    add(task.GetForceGroup(), WatchKind::kContent);
    add(task.GetForce(), WatchKind::kContent);
    add(task.GetAssigner(), WatchKind::kIdentity);
    add(task.GetTaskEvent(), WatchKind::kIdentity);
    add(task.GetMissionPlan(), WatchKind::kIdentity);
    const auto& preceding = task.GetPrecedingTasks();
    const auto& following = task.GetFollowingTasks();
    add(preceding.empty() ? nullptr : preceding.front().Get(), WatchKind::kIdentity);
    add(following.empty() ? nullptr : following.front().Get(), WatchKind::kIdentity);
}

void GameStateChecksumCache::SetWatches(Entry& entry, std::vector<Watch>& watches)
{
    // Mostly a term reads what it read before: the reverse lists then stand.
    if (std::ranges::equal(watches, entry.Watches()))
        return;
    Unwatch(entry);
    if (watches.size() <= kInlineWatches) {
        std::copy(watches.begin(), watches.end(), entry.inlineWatches.begin());
        entry.inlineWatchCount = static_cast<std::uint8_t>(watches.size());
    } else {
        entry.spilledWatches.swap(watches);
    }
    for (const Watch& watch : entry.Watches()) {
        m_watchers[watch.object].push_back({&entry, watch.kind});
        // The watched objects are read just now: they are there. Only a
        // term reading the content follows the object's changes.
        const std::uint8_t what =
            watch.kind == WatchKind::kContent
                ? static_cast<std::uint8_t>(CPodChangeFeed::kFollowChanges | CPodChangeFeed::kFollowLeaving)
                : CPodChangeFeed::kFollowLeaving;
        m_feed->Follow(const_cast<CPodPersistent&>(*watch.object), what);
    }
}

void GameStateChecksumCache::FollowEntry(CPodPersistent& object) const
{
    m_feed->Follow(object, CPodChangeFeed::kFollowChanges | CPodChangeFeed::kFollowLeaving);
}

void GameStateChecksumCache::Unwatch(Entry& entry)
{
    for (const Watch& watch : entry.Watches()) {
        const auto found = m_watchers.find(watch.object);
        if (found == m_watchers.end())
            continue;
        std::vector<Watcher>& watchers = found->second;
        const auto same = std::find_if(watchers.begin(), watchers.end(), [&](const Watcher& watcher) {
            return watcher.entry == &entry && watcher.kind == watch.kind;
        });
        if (same != watchers.end())
            watchers.erase(same);
        if (watchers.empty())
            m_watchers.erase(found);
    }
    entry.inlineWatchCount = 0;
    entry.spilledWatches.clear();
}

void GameStateChecksumCache::RemoveEntry(const CPodPersistent* object)
{
    const auto found = m_entries.find(object);
    if (found == m_entries.end())
        return;
    Entry& entry = found->second;
    m_total -= entry.term;
    Unwatch(entry);
    m_entries.erase(found);
}

bool GameStateChecksumCache::IsBase(const ScenRealForce& unit) const
{
    const auto found = m_entries.find(&unit);
    // A unit the walk has not met asks its establishment.
    if (found == m_entries.end() || found->second.isTask || found->second.ownStale)
        return unit.IsBase();
    return found->second.isBase;
}
