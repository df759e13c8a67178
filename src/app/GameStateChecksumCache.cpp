#include "app/GameStateChecksumCache.h"

#include "app/GameStateChecksum.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "pod/CPodClassIndex.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "tasks/ScenTask.h"

namespace
{
std::uint64_t ChecksumCacheStamp(CPodDatabase& database, std::int32_t classID)
{
    return database.GetClassIndex(classID).GetStamp();
}
} // namespace

std::int32_t GameStateChecksumCache::Compute(CPodDatabase& database)
{
    m_ownTermsRecomputed = 0;
    if (&database != m_database || ChecksumCacheStamp(database, ScenRealForce::GetStaticClassID()) != m_unitStamp ||
        ChecksumCacheStamp(database, ScenTask::GetStaticClassID()) != m_taskStamp)
        Rebuild(database);

    std::uint32_t sum = 0;
    for (UnitEntry& entry : m_units) {
        const ScenRealForce& unit = *entry.unit;
        if (unit.GetModificationCount() != entry.modificationCount) {
            entry.modificationCount = unit.GetModificationCount();
            entry.ownTerm = ComputeChecksumUnitOwnTerm(unit);
            entry.isBase = unit.IsBase();
            ++m_ownTermsRecomputed;
        }
        sum += entry.ownTerm + ComputeChecksumUnitLinkTerm(unit, entry.isBase);
    }
    for (TaskEntry& entry : m_tasks) {
        const ScenTask& task = *entry.task;
        if (task.GetModificationCount() != entry.modificationCount) {
            entry.modificationCount = task.GetModificationCount();
            const ChecksumTaskOwnTerms own = ComputeChecksumTaskOwnTerms(task);
            entry.ownHead = own.head;
            entry.ownWithForce = own.withForce;
            ++m_ownTermsRecomputed;
        }
        bool hasForce = false;
        const std::uint32_t links = ComputeChecksumTaskLinkTerm(task, entry.keptPoints, hasForce);
        sum += entry.ownHead + (hasForce ? entry.ownWithForce + links : 0u);
    }
    // The sides' air support is read afresh: it is short, and changes every
    // tick sorties come and go.
    sum += ComputeChecksumSidesTerm(database);
    sum += static_cast<std::uint32_t>(GetRandomSeed());
    return static_cast<std::int32_t>(sum);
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
