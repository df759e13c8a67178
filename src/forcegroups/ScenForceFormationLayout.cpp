// The layout step of a formation build: which guard sub-groups each
// formation type has, where each stands around the reference point and what
// share of the group's strength each should receive.

#include "forcegroups/ScenForceFormation.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "foundation/FPMath.h"
#include "foundation/FPSize.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>

using Shares = std::array<double, ScenFormationSlot::kCategoryCount>;

// Everything one guard sub-group needs to be placed, filled in by a LayOut method and consumed by
// AddLaidOutSubGroup. Most callers reuse one row for several sub-groups, so a field that isn't
// assigned again keeps its value from the sub-group before.
struct ScenForceFormation::LayoutRow
{
    std::int32_t role = 0;
    // Bearing and distance from the reference point, before the frame's rotation.
    FPPolarCoord<std::int32_t> offset;
    // Within each formation type the rows are added from the highest weight to the lowest, with no
    // two equal.
    CPodFloat weight;
    // Indexed by slot category. The entries are fractions per sub-group, and a category need not
    // add up to one over the formation.
    Shares shares{};
    // Cleared only for the leading sub-group of Successive Lines when an HQ heads the task's force
    // group.
    bool allocationFlagB = true;
    // Successive Lines: the sub-group lines up as a Line of its own.
    std::int32_t ownType = ScenFormationSubGroup::kFormationTypeUnspecified;
    // Road Column on its route: the route point index instead of the offset.
    std::int32_t routeIndex = -1;
};

namespace
{
using Role = ScenFormationSubGroup::Role;

// The integer length v times the fraction k, back to whole metres.
std::int32_t Part(double k, std::int32_t v)
{
    // Each call converts to an integer by itself, so a sum of two Parts can differ by a metre from
    // one Part of the summed fractions.
    return (CPodFloat(k) * v).ToInt();
}

std::int32_t Half(std::int32_t v)
{
    // Integer division drops the remainder toward zero. Callers halve a positive length and negate
    // afterwards, which keeps left and right offsets symmetrical.
    return v / 2;
}

// Used when the group has exactly one subordinate HQ and the leading or centre sub-group stands
// without flank or rear guards, so it takes the bulk of each category.
constexpr Shares kMostOfEverything{0.9, 0.9, 0.9, 0.5, 0.9, 0.7, 0.9};

// The reference point and orientation of every type but Road Column: on the
// route, its first point turned toward the task's location; else the
// location and the task's facing. A route starting on the location has no
// direction of its own and keeps the task's facing.
struct LayoutFrame
{
    FPPoint<std::int32_t> origin;
    CPodFloat angle;
};

bool IsOnRoute(const ScenTask& task)
{
    // The size test comes last and guarantees at least one point, which GetFrame relies on when it
    // reads element 0 and Road Column when it clamps to the last point.
    return task.HasRoute() && (task.GetType() == TaskType::kMove || task.GetType() == TaskType::kAssault) &&
           task.GetRoutePoints().GetSize() > 0;
}

LayoutFrame GetFrame(const ScenTask& task)
{
    LayoutFrame frame{task.GetLocation(), task.GetFacing()};
    if (IsOnRoute(task)) {
        const FPPoint<std::int32_t> first = task.GetRoutePoints()[0];
        frame.origin = first;
        const FPSize<std::int32_t> toward = task.GetLocation() - first;
        // The bearing comes from the same ToPolar that builds the layout offsets, so rotating an
        // offset by it turns the formation's front along this direction.
        if (toward.cx != 0 || toward.cy != 0)
            frame.angle = ScenForceFormation::ToPolar(toward.cx, toward.cy).bearing;
    }
    return frame;
}

// What the layouts ask of the whole group to decide which sub-groups exist. The defaults also
// stand for a missing group.
struct Leader
{
    bool hqLed = false;
    std::int32_t subordinateHQs = 0;
};

Leader GetLeader(ScenFormationSlot& wholeGroup)
{
    Leader leader;
    ScenForceGroup* group = wholeGroup.group.Get();
    // Without a group the result is no HQ and a count of zero, which makes Line and Arrowhead lay
    // out just their two flank guards.
    if (group == nullptr)
        return leader;
    const ScenRealForce* head = group->GetHead();
    leader.hqLed = head != nullptr && head->IsHQ();
    // The count stays zero when there are no values, so callers can't tell that case from a group
    // without subordinate HQs.
    if (const ScenForceGroupValues* values = group->GetValues(false))
        leader.subordinateHQs = values->subordinateHQCount;
    return leader;
}

FPPolarCoord<std::int32_t> FromDegrees(double degrees, std::int32_t distance)
{
    // Converts to radians: 60 degrees becomes about 1.047. In the layouts below, 0 is the front,
    // 60 the left, 180 the rear and 300 the right.
    return {(CPodFloat(degrees) * FPPi) / CPodFloat(180.0), distance};
}
} // namespace

// Creates one sub-group from the row, registers it with the formation and appends the matching
// slot. The caller's slot is a scratch object used again for the next row, so a field that varies
// between sub-groups has to be assigned here.
void ScenForceFormation::AddLaidOutSubGroup(SlotList& slots, ScenFormationSlot& slot, ScenFormationSlot& wholeGroup,
                                            ScenTask* task, const LayoutRow& row)
{
    CPodPtr<ScenFormationSubGroup> subGroup;
    NewSubGroup(subGroup);
    // If no sub-group was made, no slot is appended either, so the list can end up shorter than
    // the layout intends.
    if (subGroup == nullptr)
        return;
    if (CPodDatabase* database = GetDatabase())
        database->AddObject(subGroup.Get());
    subGroup->SetFullFrontage(task->GetFormationFlag());
    subGroup->SetRole(row.role);
    if (row.ownType != ScenFormationSubGroup::kFormationTypeUnspecified)
        subGroup->SetFormationType(row.ownType);
    AddSubGroup(subGroup.Get());
    subGroup->SetOffset(row.offset);

    // Stores the address of wholeGroup, which therefore has to outlive the slots and must not move
    // while they are in use.
    slot.parent = &wholeGroup;
    slot.group = subGroup.Get();
    slot.index = row.role;
    slot.isSubGroup = true;
    slot.allocationFlagA = false;
    slot.allocationFlagB = row.allocationFlagB;
    slot.weight = CPodFloat(row.weight);

    // A route index replaces only the location. The sub-group has already been given the polar
    // offset as well.
    if (row.routeIndex >= 0) {
        slot.location = task->GetRoutePoints()[row.routeIndex];
    } else {
        const LayoutFrame frame = m_type == kScenFormationRoadColumn ? LayoutFrame{task->GetLocation(), task->GetFacing()}
                                                               : GetFrame(*task);
        // Only this copy is rotated. The sub-group keeps the unrotated offset, relative to the
        // formation's front, while the slot gets a map position.
        FPPolarCoord<std::int32_t> turned = row.offset;
        turned.Rotate(frame.angle);
        const FPPoint<std::int32_t> local = ToPoint(turned);
        slot.location = frame.origin + FPSize<std::int32_t>(local.x, local.y);
    }
    // The point is only moved onto ground reachable from the task's location;
    // when nothing is reachable it stays where it was placed.
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable()) {
        ReachableLocationRequest request;
        // The search starts from the task's location, not from the frame's origin, which on a
        // route is the first route point. Reachability is judged for movement on foot.
        request.start = task->GetLocation();
        FindNearestReachableLocation(*terrain, slot.location, kEstabMoveFoot, request);
    }
    // Pairs each share with its category number, so the order of the values in the Shares tables
    // is significant.
    for (std::int32_t k = 0; k < ScenFormationSlot::kCategoryCount; ++k)
        slot.shares[static_cast<std::size_t>(k)] = {k, CPodFloat(row.shares[static_cast<std::size_t>(k)])};
    slot.ResetAmounts();
    slots.push_back(slot);
}

// Strings three sub-groups along the axis of march. For a depth of 1000 they stand about 400 and
// 200 ahead and 400 behind; on a route, the forward two become route points instead.
void ScenForceFormation::LayOutRoadColumn(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    const std::int32_t depth = GetWantedDepth(task);
    const bool onRoute = IsOnRoute(*task);
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    const std::int32_t points = onRoute ? task->GetRoutePoints().GetSize() : 0;
    // About d metres along the route, one average cell step per point.
    const auto routeIndex = [&](std::int32_t distance) {
        // Without a terrain table or a usable cell step, distance can't be turned into points, so
        // the first point is used and the division by zero is avoided.
        if (step <= 0)
            return 0;
        const std::int32_t length = points * step;
        // With 12 points and a step of 100, a distance of 400 gives index 4, while 5000 is cut to
        // 1199 and gives 11, the last point. Called only on a route, so there is at least one
        // point.
        return std::min(points - 1, std::min(length - 1, distance) / step);
    };

    ScenFormationSlot slot;
    LayoutRow row;
    row.role = Role::kRoleAdvanceGuard;
    row.offset = FromDegrees(0, Part(0.4, depth));
    row.weight = CPodFloat(3.3);
    row.shares = {0.3, 0.29, 0.28, 0.25, 0.4, 0.9, 0.27};
    row.routeIndex = onRoute ? routeIndex(row.offset.distance) : -1;
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);

    row.role = Role::kRoleMainGuard;
    row.offset = FromDegrees(0, Part(0.2, depth));
    row.weight = CPodFloat(3.1);
    row.shares = {0.3, 0.29, 0.28, 0.25, 0.31, 0.1, 0.27};
    row.routeIndex = onRoute ? routeIndex(row.offset.distance) : -1;
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);

    row.role = Role::kRoleRearGuard;
    row.offset = FromDegrees(180, Part(0.4, depth));
    row.weight = CPodFloat(3.0);
    row.shares = {0.15, 0.14, 0.13, 0, 0.11, 0.05, 0.12};
    // The route has nothing before its first point, so the rear guard stands on that point rather
    // than at a distance behind it.
    row.routeIndex = onRoute ? 0 : -1;
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
}

void ScenForceFormation::LayOutAllRoundDefense(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    // Three guards 120 degrees apart at a third of the depth, for example 333 for a depth of 1000.
    // The layout doesn't depend on HQs, and all three get the same shares.
    const std::int32_t distance = GetWantedDepth(task) / 3;
    constexpr Shares kShares{0.33, 0.32, 0.31, 0.25, 0.2, 0.2, 0.3};
    ScenFormationSlot slot;
    LayoutRow row;
    row.shares = kShares;
    row.role = Role::kRoleLeftGuard;
    row.offset = FromDegrees(60, distance);
    row.weight = CPodFloat(3.3);
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    row.role = Role::kRoleRightGuard;
    row.offset = FromDegrees(300, distance);
    row.weight = CPodFloat(3.2);
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    row.role = Role::kRoleRearGuard;
    row.offset = FromDegrees(180, distance);
    row.weight = CPodFloat(3.0);
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
}

void ScenForceFormation::LayOutLine(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    const std::int32_t w = GetWantedFrontage(task);
    const std::int32_t d = GetWantedDepth(task);
    const Leader leader = GetLeader(wholeGroup);
    const std::int32_t h = leader.subordinateHQs;
    const std::int32_t y = -Half(Part(0.67, d));
    // Centre of an outer third: with a frontage of 1000, half of 330 plus half of the middle 340
    // gives about 335 to either side.
    const std::int32_t flank = Half(Part(0.33, w)) + Part(0.17, w);

    ScenFormationSlot slot;
    LayoutRow row;
    bool centre = false;
    // With an HQ at the head, two subordinate HQs leave the centre empty, one leaves only the
    // centre, and any other count gives centre and both flanks.
    if (leader.hqLed && h != 2) {
        row.role = Role::kRoleCentreGuard;
        row.offset = ToPolar(0, y);
        row.weight = CPodFloat(3.3);
        row.shares = h == 1 ? kMostOfEverything : Shares{0.33, 0.32, 0.31, 0.25, 0.4, 0.2, 0.3};
        AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
        centre = true;
    }
    if (h != 1) {
        // Two flanks alone split the first three categories in halves; with a centre present each
        // takes about a third.
        row.shares = centre ? Shares{0.33, 0.32, 0.31, 0.25, 0.29, 0.2, 0.3}
                            : Shares{0.5, 0.5, 0.5, 0.35, 0.4, 0.4, 0.5};
        row.role = Role::kRoleLeftGuard;
        row.offset = ToPolar(-flank, y);
        row.weight = CPodFloat(3.1);
        AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
        row.role = Role::kRoleRightGuard;
        row.offset = ToPolar(flank, y);
        row.weight = CPodFloat(3.0);
        AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    }
}

void ScenForceFormation::LayOutSuccessiveLines(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    const std::int32_t d = GetWantedDepth(task);
    const ScenForceGroup* group = task->GetForceGroup();
    const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    // This looks at the head of the task's force group, whereas the subordinate HQ count below is
    // taken from wholeGroup.
    const bool hqHead = head != nullptr && head->IsHQ();
    const std::int32_t h = GetLeader(wholeGroup).subordinateHQs;

    ScenFormationSlot slot;
    LayoutRow row;
    // Set once and kept in the row, so each of the successive sub-groups forms a Line.
    row.ownType = kScenFormationLine;
    row.role = Role::kRoleAdvanceGuard;
    row.offset = ToPolar(0, Half(Part(0.34, d)) - Part(0.37, d));
    row.weight = CPodFloat(3.3);
    row.allocationFlagB = !hqHead;
    // With an HQ at the head the fifth category is withheld here and the main guard's share
    // doubles from 0.32 to 0.64, so the total over the three sub-groups stays 0.96.
    row.shares = h == 1 ? kMostOfEverything : Shares{0.4, 0.32, 0.31, 0.25, hqHead ? 0.0 : 0.32, 0.25, 0.5};
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    if (h == 1)
        return;
    // The row is reused, so the flag cleared for the advance guard has to be restored.
    row.allocationFlagB = true;
    row.role = Role::kRoleMainGuard;
    row.offset = ToPolar(0, -(Part(0.04, d) + Half(Part(0.33, d))));
    row.weight = CPodFloat(3.1);
    row.shares = {0.2, 0.32, 0.31, 0.25, hqHead ? 0.64 : 0.32, 0.2, 0.25};
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    row.role = Role::kRoleRearGuard;
    row.offset = ToPolar(0, Half(Part(0.33, d)) + Part(0.04, d));
    row.weight = CPodFloat(3.0);
    row.shares = {0.2, 0.32, 0.31, 0.25, 0.32, 0.2, 0.25};
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
}

void ScenForceFormation::LayOutArrowhead(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    const std::int32_t w = GetWantedFrontage(task);
    const std::int32_t d = GetWantedDepth(task);
    const Leader leader = GetLeader(wholeGroup);
    const std::int32_t h = leader.subordinateHQs;
    const std::int32_t flank = Half(Part(0.33, w)) + Part(0.17, w);

    ScenFormationSlot slot;
    LayoutRow row;
    bool point = false;
    if (leader.hqLed) {
        row.role = Role::kRoleAdvanceGuard;
        row.offset = ToPolar(0, -Half(Part(0.34, d)));
        row.weight = CPodFloat(3.3);
        row.shares = h == 1 ? kMostOfEverything : Shares{0.33, 0.32, 0.31, 0.25, 0.4, 0.5, 0.3};
        AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
        point = true;
    }
    if (h != 1) {
        // With a point in front, the flanks stand level with the reference point. Without one they
        // drop back, by about 335 for a depth of 1000.
        const std::int32_t y = point ? 0 : Half(Part(0.33, d)) + Part(0.17, d);
        row.shares = {0.33, 0.32, 0.31, 0.25, 0.29, 0.2, 0.3};
        row.role = Role::kRoleLeftGuard;
        row.offset = ToPolar(-flank, y);
        row.weight = CPodFloat(3.1);
        AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
        row.role = Role::kRoleRightGuard;
        row.offset = ToPolar(flank, y);
        row.weight = CPodFloat(3.0);
        AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    }
}

namespace
{
// The two echelons are mirror images: side -1 steps back on the left.
template <class Add>
void LayOutEchelon(std::int32_t w, std::int32_t d, const Leader& leader, std::int32_t side, Add add)
{
    const std::int32_t h = leader.subordinateHQs;
    // For a depth of 1000 the lead stands about 210 ahead, half of 340 plus a gap of 40.
    if (leader.hqLed)
        add(Role::kRoleAdvanceGuard, ScenForceFormation::ToPolar(0, -(Half(Part(0.34, d)) + Part(0.04, d))),
            CPodFloat(3.3), h == 1 ? kMostOfEverything : Shares{0.33, 0.32, 0.31, 0.25, 0.35, 0.25, 0.3});
    if (h != 1) {
        constexpr Shares kShares{0.33, 0.32, 0.31, 0.25, 0.25, 0.2, 0.3};
        // The sign of side picks both the role and the direction. For a frontage of 1000 this
        // guard stands about 335 out, level with the reference point.
        add(side < 0 ? Role::kRoleLeftGuard : Role::kRoleRightGuard,
            ScenForceFormation::ToPolar(side * (Half(Part(0.33, w)) + Part(0.17, w)), 0), CPodFloat(3.1), kShares);
        // One step further out and back: about 665 sideways and 335 to the rear for a frontage and
        // depth of 1000.
        add(Role::kRoleRearGuard,
            ScenForceFormation::ToPolar(side * (Half(Part(0.33, w)) + Part(0.5, w)),
                                        Half(Part(0.33, d)) + Part(0.17, d)),
            CPodFloat(3.0), kShares);
    }
}
} // namespace

void ScenForceFormation::LayOutLeftEchelon(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    ScenFormationSlot slot;
    // Passes -1 for the left side. The callback connects the shared geometry to AddLaidOutSubGroup
    // and builds a fresh row per call, so the fields it doesn't set keep their defaults.
    LayOutEchelon(GetWantedFrontage(task), GetWantedDepth(task), GetLeader(wholeGroup), -1,
                  [&](std::int32_t role, FPPolarCoord<std::int32_t> offset, CPodFloat weight, const Shares& shares) {
                      LayoutRow row;
                      row.role = role;
                      row.offset = offset;
                      row.weight = weight;
                      row.shares = shares;
                      AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
                  });
}

void ScenForceFormation::LayOutRightEchelon(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    ScenFormationSlot slot;
    // Differs from the left echelon only in the side of 1, so changes to one callback belong in
    // the other too.
    LayOutEchelon(GetWantedFrontage(task), GetWantedDepth(task), GetLeader(wholeGroup), 1,
                  [&](std::int32_t role, FPPolarCoord<std::int32_t> offset, CPodFloat weight, const Shares& shares) {
                      LayoutRow row;
                      row.role = role;
                      row.offset = offset;
                      row.weight = weight;
                      row.shares = shares;
                      AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
                  });
}

// Two guards lead and the centre follows, without regard to HQs.
void ScenForceFormation::LayOutVee(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    const std::int32_t w = GetWantedFrontage(task);
    const std::int32_t d = GetWantedDepth(task);
    const std::int32_t flank = Part(0.17, w) + Half(Part(0.33, w));
    // For a depth of 1000 the flanks stand about 545 ahead, against about 170 for the centre
    // guard; negative y is forward.
    const std::int32_t ahead = -(Part(0.38, d) + Half(Part(0.33, d)));
    ScenFormationSlot slot;
    LayoutRow row;
    row.shares = {0.33, 0.32, 0.31, 0.25, 0.29, 0.2, 0.3};
    row.role = Role::kRoleLeftGuard;
    row.offset = ToPolar(-flank, ahead);
    row.weight = CPodFloat(3.3);
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    row.role = Role::kRoleRightGuard;
    row.offset = ToPolar(flank, ahead);
    row.weight = CPodFloat(3.2);
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
    row.role = Role::kRoleCentreGuard;
    row.offset = ToPolar(0, -Half(Part(0.34, d)));
    row.weight = CPodFloat(3.0);
    // The centre differs from the flanks only in the fifth category, 0.4 against 0.29.
    row.shares = {0.33, 0.32, 0.31, 0.25, 0.4, 0.2, 0.3};
    AddLaidOutSubGroup(slots, slot, wholeGroup, task, row);
}

void ScenForceFormation::LayOutSquare(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task)
{
    // Square shares Vee's roles, positions, weights and shares, so a change to LayOutVee alters
    // both types.
    LayOutVee(slots, wholeGroup, task);
}
