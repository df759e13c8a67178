#include "app/GameStateChecksumCache.h"

#include "app/GameStateChecksum.h"
#include "events/ScenEventRunner.h"
#include "events/ScenEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "foundation/Random.h"
#include "pod/CPodClassIndex.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "tasks/ScenTask.h"

#include <chrono>

namespace
{
std::uint64_t ChecksumCacheStamp(CPodDatabase& database, std::int32_t classID)
{
    return database.GetClassIndex(classID).GetStamp();
}
} // namespace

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
    if (&database != m_database || ChecksumCacheStamp(database, ScenRealForce::GetStaticClassID()) != m_unitStamp ||
        ChecksumCacheStamp(database, ScenTask::GetStaticClassID()) != m_taskStamp)
        Rebuild(database);
    // A plan made, dropped or read in may be one a kept link term named, as
    // a unit or task may (their stamps, above, walk the lists again).
    const std::uint64_t opPlanStamp = ChecksumCacheStamp(database, ScenOpPlan::GetStaticClassID());
    const std::uint64_t missionPlanStamp = ChecksumCacheStamp(database, ScenMissionPlan::GetStaticClassID());
    const std::uint64_t forceGroupStamp = ChecksumCacheStamp(database, ScenForceGroup::GetStaticClassID());
    const bool plansHold = opPlanStamp == m_opPlanStamp && missionPlanStamp == m_missionPlanStamp;
    const bool groupsHold = forceGroupStamp == m_forceGroupStamp;
    m_opPlanStamp = opPlanStamp;
    m_missionPlanStamp = missionPlanStamp;
    m_forceGroupStamp = forceGroupStamp;

    // The tasks first: the units' kept link terms then look at modification
    // counts the task walk has just read. The order of the terms does not
    // change their sum.
    std::uint32_t sum = 0;
    for (TaskEntry& entry : m_tasks) {
        const ScenTask& task = *entry.task;
        bool unchanged = true;
        if (task.GetModificationCount() != entry.modificationCount) {
            entry.modificationCount = task.GetModificationCount();
            const ChecksumTaskOwnTerms own = ComputeChecksumTaskOwnTerms(task);
            entry.ownHead = own.head;
            entry.ownWithForce = own.withForce;
            ++m_ownTermsRecomputed;
            unchanged = false;
        }
        bool hasForce = false;
        const std::uint32_t links = TaskLinkTerm(entry, plansHold && groupsHold && unchanged, hasForce);
        sum += entry.ownHead + (hasForce ? entry.ownWithForce + links : 0u);
    }
    for (UnitEntry& entry : m_units) {
        const ScenRealForce& unit = *entry.unit;
        bool unchanged = true;
        if (unit.GetModificationCount() != entry.modificationCount) {
            entry.modificationCount = unit.GetModificationCount();
            entry.ownTerm = ComputeChecksumUnitOwnTerm(unit);
            entry.isBase = unit.IsBase();
            ++m_ownTermsRecomputed;
            unchanged = false;
        }
        sum += entry.ownTerm + UnitLinkTerm(entry, plansHold && unchanged);
    }
    // The sides' air support is read afresh: it is short, and changes every
    // tick sorties come and go.
    sum += ComputeChecksumSidesTerm(database);
    sum += static_cast<std::uint32_t>(GetRandomSeed());
    return static_cast<std::int32_t>(sum);
}

std::uint32_t GameStateChecksumCache::TaskLinkTerm(TaskEntry& entry, bool linksMayHold, bool& hasForce)
{
    const ScenTask& task = *entry.task;
    const std::uint32_t freshTerms = ComputeChecksumTaskFreshLinkTerms(task, entry.keptPoints, hasForce);
    // Without a force the link terms do not count.
    if (!hasForce)
        return 0;
    TaskLinks& links = entry.links;
    const CPodIDPtr<ScenEvent>& event = task.GetTaskEventReference();
    if (linksMayHold && links.known &&
        (links.eventNull ? event.IsNull() : event.GetHandle().GetLoadedObject() == links.event))
        return freshTerms + links.term;

    ++m_taskLinksRecomputed;
    bool linked = false;
    links.term = ComputeChecksumTaskLinkTerm(task, entry.keptPoints, linked) - freshTerms;
    // As for a unit's: an event reference that names no event in memory is
    // read afresh each time.
    links.eventNull = event.IsNull();
    links.event = event.GetHandle().GetLoadedObject();
    links.known = links.eventNull || links.event != nullptr;
    return freshTerms + links.term;
}

GameStateChecksumCache::WatchedObject GameStateChecksumCache::Watch(const CPodPersistent* object)
{
    return {object, object != nullptr ? object->GetModificationCount() : 0};
}

bool GameStateChecksumCache::WatchHolds(const WatchedObject& watched)
{
    // It still exists: its class index's stamp, which its leaving would have
    // moved, was checked first.
    return watched.object == nullptr || watched.object->GetModificationCount() == watched.modificationCount;
}

std::uint32_t GameStateChecksumCache::UnitLinkTerm(UnitEntry& entry, bool linksMayHold)
{
    const ScenRealForce& unit = *entry.unit;
    // A base's depot changes without the base or its stamps moving.
    if (entry.isBase) {
        ++m_unitLinksRecomputed;
        entry.links.known = false;
        return ComputeChecksumUnitLinkTerm(unit, true);
    }
    UnitLinks& links = entry.links;
    const CPodIDPtr<ScenEvent>& event = unit.GetCurrentEventReference();
    if (linksMayHold && links.known &&
        (links.eventNull ? event.IsNull() : event.GetHandle().GetLoadedObject() == links.event) &&
        WatchHolds(links.task) && WatchHolds(links.missionPlan) &&
        WatchHolds(links.missionTask) && WatchHolds(links.objectiveTask))
        return links.term;

    ++m_unitLinksRecomputed;
    links.term = ComputeChecksumUnitLinkTerm(unit, false);
    // Reading the terms brought every object they name into memory. An event
    // reference that names none there (its event gone) is read afresh each time.
    links.eventNull = event.IsNull();
    links.event = event.GetHandle().GetLoadedObject();
    const ScenTask* task = unit.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    links.task = Watch(task);
    links.missionPlan = Watch(plan);
    links.missionTask = Watch(plan != nullptr ? plan->GetMissionTask() : nullptr);
    links.objectiveTask = Watch(plan != nullptr ? plan->GetObjectiveTask() : nullptr);
    links.known = links.eventNull || links.event != nullptr;
    return links.term;
}

void GameStateChecksumCache::Clear()
{
    m_database = nullptr;
    m_unitStamp = 0;
    m_taskStamp = 0;
    m_units.clear();
    m_tasks.clear();
}

void GameStateChecksumCache::Rebuild(CPodDatabase& database)
{
    // The same walk as the checksum's own: reading an object that is not in
    // memory yet brings it in, which changes its index's stamp, so the stamps
    // are taken once the walk is over. Every term is worked out again: an
    // object met before may stand where another stood.
    Clear();
    for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current()) {
            UnitEntry& entry = m_units.emplace_back();
            entry.unit = unit;
            entry.modificationCount = unit->GetModificationCount();
            entry.ownTerm = ComputeChecksumUnitOwnTerm(*unit);
            entry.isBase = unit->IsBase();
            ++m_ownTermsRecomputed;
        }
    for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next())
        if (ScenTask* task = it.Current()) {
            TaskEntry& entry = m_tasks.emplace_back();
            entry.task = task;
            entry.modificationCount = task->GetModificationCount();
            const ChecksumTaskOwnTerms own = ComputeChecksumTaskOwnTerms(*task);
            entry.ownHead = own.head;
            entry.ownWithForce = own.withForce;
            ++m_ownTermsRecomputed;
        }
    m_database = &database;
    m_unitStamp = ChecksumCacheStamp(database, ScenRealForce::GetStaticClassID());
    m_taskStamp = ChecksumCacheStamp(database, ScenTask::GetStaticClassID());
}
