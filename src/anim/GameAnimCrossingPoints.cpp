/*
 * Copies the crossing points out of the database under the state lock, then draws from that copy
 * without touching the database. Subclasses supply the symbol itself.
 */
#include "anim/GameAnimCrossingPoints.h"

#include "anim/GameAnimRefreshContext.h"

#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCrossingPoint.h"

GameAnimCrossingPoints::GameAnimCrossingPoints(CPodDatabase* database, std::mutex* stateLock)
    : m_database(database), m_stateLock(stateLock)
{
}

GameAnimCrossingPoints::~GameAnimCrossingPoints() = default;

void GameAnimCrossingPoints::Refresh()
{
    std::unique_lock<std::mutex> lock;
    // Held until the method returns. The mutex is not recursive, so the caller must not already
    // hold it.
    if (m_stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*m_stateLock);
    // Cleared before the database test, so a null database leaves an empty list and not an old
    // copy.
    m_crossings.clear();
    if (m_database == nullptr)
        return;
    for (CPodObjectIterator<ScenCrossingPoint> it(m_database); !it.AtEnd(); it.Next()) {
        const ScenCrossingPoint* point = it.Current();
        if (point == nullptr)
            continue;
        Crossing crossing;
        crossing.objectID = point->GetObjectID();
        crossing.location = point->GetLocation();
        crossing.crossingClass = point->GetCrossingClass();
        // More than half the work done: twice the work beyond the need, in
        // whole numbers.
        const std::int64_t required = point->GetRequiredBridgingWork();
        // With 100 required, 50 is not enough (100 > 100 fails) but 51 is. The 64-bit cast keeps
        // the doubling from overflowing, and no required work means never half built.
        crossing.halfBuilt = required > 0 && 2 * static_cast<std::int64_t>(point->GetBridgingWork()) > required;
        m_crossings.push_back(crossing);
    }
}

bool GameAnimCrossingPoints::Draw(GameAnimRefreshContext& context)
{
    GameAnimSetDrawOffset shift(context, -8, -8);
    for (const Crossing& crossing : m_crossings)
        DrawCrossingPoint(context, crossing);
    return !m_crossings.empty();
}
