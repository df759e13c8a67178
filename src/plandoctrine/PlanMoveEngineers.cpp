// Handing out the engineers of a moving group among the groups of one
// waypoint: the crossing groups that need bridges first.

#include "plandoctrine/PlanMove.h"

#include "allocation/ForceGroupOrders.h"
#include "allocation/GetBridgeCountFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kEngineerMoveWheeled = 5;
constexpr std::int32_t kEngineerMoveFoot = 1;
constexpr std::int32_t kEngineerPlainGround = 0;
constexpr std::int32_t kEngineerCrossingsUsable = 2;

// The engineer's movement table in the variant: on wheels when it is
// vehicle-borne, else on foot. Null without a terrain table.
CPtr<const MapMovementTable> EngineerTable(const ScenRealForce& engineer, std::int32_t variant)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return CPtr<const MapMovementTable>();
    return terrain->GetMovementTable(engineer.IsVehicleBorne() ? kEngineerMoveWheeled : kEngineerMoveFoot, variant);
}

bool EngineerConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    return table != nullptr && table->AreConnected(a, b);
}

FPPoint<std::int32_t> EngineerGroupPosition(const ScenForceGroup& group, const ScenMissionPlan& plan)
{
    const ScenRealForce* head = group.GetHead();
    return head != nullptr ? GetPlanningPosition(*head, &plan) : FPNullPoint;
}

// Connected groups first, then nearer, then by ID.
void EngineerSortNearest(PlanMove::GroupList& groups, const FPPoint<std::int32_t>& position,
                         const ScenMissionPlan& plan, const MapMovementTable* table)
{
    if (groups.size() < 2)
        return;
    const GroupConnectedDistanceOrder order(position, &plan, table);
    std::stable_sort(groups.begin(), groups.end(),
                     [&order](const CPodPtr<ScenForceGroup>& a, const CPodPtr<ScenForceGroup>& b) {
                         return order(a.Get(), b.Get());
                     });
}

CPodPtr<ScenForceGroup> EngineerOwnGroup(ScenRealForce* engineer)
{
    CPodPtr<ScenForceGroup> group(new ScenForceGroup());
    group->SetRootForce(engineer);
    return group;
}

// The passes over the engineers; a group takes an engineer when the test
// says so for the pass and its bridges.
template <class Takes>
void EngineerAssign(const PlanMove::EngineerList& engineers, PlanMove::EngineerList& unassigned,
                    PlanMove::GroupList& crossing, const ScenMissionPlan& plan, Takes takes)
{
    std::vector<bool> attached(engineers.size(), false);
    std::size_t attachedCount = 0;
    if (!crossing.empty()) {
        for (std::size_t pass = 0; pass < engineers.size() && attachedCount < engineers.size(); ++pass) {
            for (std::size_t e = 0; e < engineers.size(); ++e) {
                ScenRealForce* engineer = engineers[e].Get();
                if (attached[e] || engineer == nullptr)
                    continue;
                const FPPoint<std::int32_t> position = GetPlanningPosition(*engineer, &plan);
                const CPtr<const MapMovementTable> table = EngineerTable(*engineer, kEngineerPlainGround);
                EngineerSortNearest(crossing, position, plan, table.Get());
                for (const CPodPtr<ScenForceGroup>& group : crossing) {
                    if (group == nullptr)
                        continue;
                    // Connected groups sort first: past the first that is
                    // not, none is.
                    if (!EngineerConnected(table.Get(), position, EngineerGroupPosition(*group, plan)))
                        break;
                    if (!takes(pass, GetBridgeCount(*group)))
                        continue;
                    group->AddForce(engineer);
                    attached[e] = true;
                    ++attachedCount;
                    break;
                }
            }
        }
    }
    for (std::size_t e = 0; e < engineers.size(); ++e)
        if (!attached[e] && engineers[e] != nullptr)
            unassigned.push_back(engineers[e]);
}
} // namespace

void PlanMove::AssignBridgingEngineers(const EngineerList& engineers, EngineerList& unassigned, GroupList& crossing,
                                       const ScenMissionPlan& plan)
{
    // The first pass serves groups without bridges of their own; later
    // passes any group.
    EngineerAssign(engineers, unassigned, crossing, plan,
                   [](std::size_t pass, bool carriesBridges) { return pass >= (carriesBridges ? 1U : 0U); });
}

void PlanMove::AssignConstructionEngineers(const EngineerList& engineers, EngineerList& unassigned,
                                           GroupList& crossing, const ScenMissionPlan& plan)
{
    // Builders help only a group that has a bridge to build.
    EngineerAssign(engineers, unassigned, crossing, plan,
                   [](std::size_t, bool carriesBridges) { return carriesBridges; });
}

void PlanMove::PlaceUnassignedEngineers(EngineerList& unassigned, GroupList& direct, GroupList& crossing,
                                        GroupList& unreachable, const Point& waypoint, const ScenMissionPlan& plan)
{
    std::vector<bool> placed(unassigned.size(), false);
    for (std::size_t e = 0; e < unassigned.size(); ++e) {
        ScenRealForce* engineer = unassigned[e].Get();
        if (engineer == nullptr) {
            placed[e] = true;
            continue;
        }
        const FPPoint<std::int32_t> position = GetPlanningPosition(*engineer, &plan);
        const CPtr<const MapMovementTable> table = EngineerTable(*engineer, kEngineerPlainGround);
        if (!EngineerConnected(table.Get(), position, waypoint))
            continue;
        if (direct.empty()) {
            direct.push_back(EngineerOwnGroup(engineer));
        } else {
            EngineerSortNearest(direct, position, plan, table.Get());
            direct.front()->AddForce(engineer);
        }
        placed[e] = true;
    }

    // One engineer that can reach the waypoint only across a river crosses
    // as a group of its own.
    for (std::size_t e = 0; e < unassigned.size(); ++e) {
        if (placed[e])
            continue;
        ScenRealForce* engineer = unassigned[e].Get();
        const CPtr<const MapMovementTable> table = EngineerTable(*engineer, kEngineerCrossingsUsable);
        if (EngineerConnected(table.Get(), GetPlanningPosition(*engineer, &plan), waypoint)) {
            crossing.push_back(EngineerOwnGroup(engineer));
            placed[e] = true;
            break;
        }
    }

    // One engineer joins the nearest unreachable group it can walk to.
    for (std::size_t e = 0; e < unassigned.size() && !unreachable.empty(); ++e) {
        if (placed[e])
            continue;
        ScenRealForce* engineer = unassigned[e].Get();
        const FPPoint<std::int32_t> position = GetPlanningPosition(*engineer, &plan);
        const CPtr<const MapMovementTable> table = EngineerTable(*engineer, kEngineerPlainGround);
        EngineerSortNearest(unreachable, position, plan, table.Get());
        ScenForceGroup& first = *unreachable.front();
        if (EngineerConnected(table.Get(), position, EngineerGroupPosition(first, plan))) {
            first.AddForce(engineer);
            placed[e] = true;
            break;
        }
    }

    for (std::size_t e = 0; e < unassigned.size(); ++e)
        if (!placed[e])
            unreachable.push_back(EngineerOwnGroup(unassigned[e].Get()));
    unassigned.clear();
}
