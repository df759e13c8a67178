/*
 * Sorts the units of a tree that cannot serve at either of two points into islands, each built
 * round a unit that joined no existing one. A unit is judged with the movement table of its own
 * type, then added to the islands whose heads it can reach or made a new head. The island list is
 * both input and output, so islands already in it can take in units from this walk.
 */
#include "allocation/DetermineIsolatedFGsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/MapMovementTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Points on ground a movement type has no network for are never connected.
bool IsolatedConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& from,
                       const FPPoint<std::int32_t>& to)
{
    return table != nullptr && table->AreConnected(from, to);
}
} // namespace

DetermineIsolatedFGsFunction::DetermineIsolatedFGsFunction(IslandList& islands, const FPPoint<std::int32_t>& pointA,
                                                           const FPPoint<std::int32_t>& pointB,
                                                           const ScenRealForce* excluded, std::int32_t taskType,
                                                           std::int32_t)
    : m_islands(islands), m_pointA(pointA), m_pointB(pointB), m_excluded(excluded), m_taskType(taskType)
{
}

bool DetermineIsolatedFGsFunction::IsCutOff(const ScenRealForce& force) const
{
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(force.GetMoveType(), 0);
    const FPPoint<std::int32_t>& location = force.GetLocation();
    // Both links must fail here: a unit that can move is not cut off while either point is
    // connected to its ground.
    if (!IsolatedConnected(table.Get(), location, m_pointA) && !IsolatedConnected(table.Get(), location, m_pointB))
        return true;
    if (!force.IsStatic())
        return false;
    // A Static unit that can reach a point still serves where it stands only
    // when its fire reaches point B from there.
    const EstabForce* estab = force.GetEstab();
    if (estab == nullptr)
        return true;
    // Minus one means no usable fire, so a Static unit on a task other than Bombard or Fire ends
    // up cut off.
    std::int32_t reach = -1;
    if (m_taskType == TaskType::kBombard)
        reach = estab->GetBombardMaxRange(1);
    else if (m_taskType == TaskType::kFire)
        reach = std::max(estab->GetAArmMaxRange(1), estab->GetAPerMaxRange(1));
    // With a reach of 3000, a Static unit 3500 from point B is cut off, while one 2000 away is
    // not.
    return reach < 0 || location.IsFartherThan(m_pointB, reach);
}

bool DetermineIsolatedFGsFunction::operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t)
{
    if (parent == nullptr || &force == m_excluded || !IsCutOff(force))
        return false;
    bool joined = false;
    if (!force.IsStatic()) {
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(force.GetMoveType(), 0);
        for (const CPtr<ScenForceGroup>& island : m_islands) {
            const ScenRealForce* head = island != nullptr ? island->GetHead() : nullptr;
            // Only the head's location is compared, using the joining unit's own table. The loop
            // goes on after a match, so one unit can sit in several islands.
            if (head != nullptr && IsolatedConnected(table.Get(), head->GetLocation(), force.GetLocation())) {
                island->AddForce(&force);
                joined = true;
            }
        }
    }
    // A Static unit arrives here unjoined, yet mobile units walked later may still join the island
    // it heads.
    if (!joined) {
        CPtr<ScenForceGroup> island(new ScenForceGroup());
        island->SetRootForce(&force);
        m_islands.push_back(island);
    }
    return false;
}

void DetermineIsolatedFGs(const ScenForceGroup& group, DetermineIsolatedFGsFunction::IslandList& islands,
                          const FPPoint<std::int32_t>& pointA, const FPPoint<std::int32_t>& pointB,
                          const ScenRealForce* excluded, std::int32_t taskType, std::int32_t unused)
{
    DetermineIsolatedFGsFunction function(islands, pointA, pointB, excluded, taskType, unused);
    ProcessForceGroup(group, function);
}
