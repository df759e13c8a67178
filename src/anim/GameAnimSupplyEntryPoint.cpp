#include "anim/GameAnimSupplyEntryPoint.h"

#include "anim/GameAnimRefreshContext.h"

#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <algorithm>

GameAnimSupplyEntryPoint::GameAnimSupplyEntryPoint(CPodDatabase* database, ScenSide* playerSide,
                                                   std::mutex* stateLock)
    : m_database(database), m_playerSide(playerSide), m_stateLock(stateLock)
{
}

GameAnimSupplyEntryPoint::~GameAnimSupplyEntryPoint() = default;

void GameAnimSupplyEntryPoint::Refresh()
{
    std::unique_lock<std::mutex> lock;
    if (m_stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*m_stateLock);
    if (m_firstRefresh) {
        // Read once: the points the side starts the game with are the ones
        // its player knows.
        m_firstRefresh = false;
        m_known.clear();
        if (m_playerSide != nullptr)
            for (const auto& entry : m_playerSide->GetEntryPoints())
                if (const ScenSupplyEntryPoint* point = entry.Get())
                    m_known.push_back(point->GetObjectID());
        std::sort(m_known.begin(), m_known.end());
    }
    m_points.clear();
    if (m_database == nullptr)
        return;
    for (CPodObjectIterator<ScenSupplyEntryPoint> it(m_database); !it.AtEnd(); it.Next()) {
        const ScenSupplyEntryPoint* point = it.Current();
        if (point == nullptr)
            continue;
        EntryPoint copy;
        copy.objectID = point->GetObjectID();
        copy.location = point->GetLocation();
        copy.state = point->GetArrivalType();
        copy.known = std::binary_search(m_known.begin(), m_known.end(), copy.objectID);
        m_points.push_back(copy);
    }
}

bool GameAnimSupplyEntryPoint::Draw(GameAnimRefreshContext& context)
{
    GameAnimSetDrawOffset shift(context, -8, -8);
    bool drawn = false;
    for (const EntryPoint& point : m_points) {
        if (!point.known)
            continue;
        DrawEntryPoint(context, point);
        drawn = true;
    }
    return drawn;
}
