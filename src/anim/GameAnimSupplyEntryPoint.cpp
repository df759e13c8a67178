/*
 * Draws supply entry points and, in the supply lines mode, lines from the selected one to the
 * bases it serves. Refresh copies what drawing needs out of the database under the state lock;
 * Draw then reads those copies and takes no lock itself. The selection is one id shared by all
 * instances, so changing it needs no Refresh.
 */
#include "anim/GameAnimSupplyEntryPoint.h"

#include "anim/GameAnimRefreshContext.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int32_t> g_selectedEntryPoint{0};

constexpr FPColor Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    // Red goes in the low byte: (255, 190, 0) packs to 0x00BEFF.
    return FPColor(red | (green << 8) | (blue << 16));
}
} // namespace

void GameAnimSupplyEntryPoint::SetSelectedEntryPoint(int32_t objectID)
{
    g_selectedEntryPoint.store(objectID);
}

int32_t GameAnimSupplyEntryPoint::GetSelectedEntryPoint()
{
    return g_selectedEntryPoint.load();
}

FPColor GameAnimSupplyEntryPoint::GetSupplyLineColour(int32_t supplyState)
{
    switch (supplyState) {
    case 0:
        return Rgb(0, 255, 0);
    case 1:
        return Rgb(255, 190, 0);
    default:
        return Rgb(255, 0, 0);
    }
}

GameAnimSupplyEntryPoint::GameAnimSupplyEntryPoint(CPodDatabase* database, ScenSide* playerSide,
                                                   std::mutex* stateLock)
    : m_database(database), m_playerSide(playerSide), m_stateLock(stateLock)
{
}

GameAnimSupplyEntryPoint::~GameAnimSupplyEntryPoint() = default;

void GameAnimSupplyEntryPoint::Refresh()
{
    // Stays empty when there is no mutex; otherwise it holds until return, covering both the
    // side's list and the walk of the database. The mutex is not recursive, so the caller must not
    // already hold it.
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
        // The binary search below needs sorted ids.
        std::sort(m_known.begin(), m_known.end());
    }
    // Emptied before the database check, so without a database no old points remain to be drawn.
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
        for (const auto& entry : point->GetBases())
            if (const ScenRealForce* base = entry.Get())
                copy.bases.push_back(ServedBase{base->GetLocation(), base->GetSupplyState()});
        m_points.push_back(std::move(copy));
    }
}

bool GameAnimSupplyEntryPoint::Draw(GameAnimRefreshContext& context)
{
    bool drawn = false;
    // Read once, so a change of selection during the drawing cannot split it between two points.
    const int32_t selected = GetSelectedEntryPoint();
    const FPMapViewOptions* options = context.GetOptions();
    if (selected != 0 && options != nullptr && options->GetDisplayLines() == kSupplyLines)
        for (const EntryPoint& point : m_points) {
            if (point.objectID != selected)
                continue;
            for (const ServedBase& base : point.bases) {
                // The wider black line goes first; the thin coloured one over it leaves a dark
                // edge on both sides.
                context.DrawLine(point.location, base.location, FPColor(0), 3);
                context.DrawLine(point.location, base.location, GetSupplyLineColour(base.supplyState), 1);
                drawn = true;
            }
        }
    // Set only after the lines are drawn, so their ends stay on the true locations and the offset
    // applies to the symbols.
    GameAnimSetDrawOffset shift(context, -8, -8);
    for (const EntryPoint& point : m_points) {
        if (!point.known)
            continue;
        DrawEntryPoint(context, point);
        drawn = true;
    }
    return drawn;
}
