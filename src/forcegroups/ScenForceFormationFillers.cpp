// The sub-groups a formation holds beside its guards (fillers and in-situ
// groups): how they are made from left-over sub-forces and where they stand.
// Also the formation's local frame, shared by all of the formation code.

#include "forcegroups/ScenForceFormation.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/FPSize.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <vector>

namespace
{
// Can come back null for a slot without a formation sub-group, so the filler placers test the
// result before they use it.
ScenFormationSubGroup* SubGroupOf(const ScenFormationSlot& slot)
{
    return CPodDowncast<ScenFormationSubGroup>(slot.group.Get());
}

// The slot's index holds its role. In-situ fillers do not count here, because PlaceInSituSubGroups
// positions them from where their head stands.
bool IsFillerSlot(const ScenFormationSlot& slot)
{
    return slot.index == ScenFormationSubGroup::kRoleLineFiller ||
           slot.index == ScenFormationSubGroup::kRoleSupportFiller;
}

// Zero when there is no terrain table. The floor that PlaceFillersInFile puts under a distance
// then has no effect, and PlaceFillersInLine starts its first row at the reference point.
std::int32_t AverageCellStep()
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr ? terrain->GetAverageCellStep() : 0;
}

// An empty slot gets the ID 0, so the sort in PlaceFillersInFile can compare it without touching a
// null group.
std::int32_t GroupObjectID(const ScenFormationSlot& slot)
{
    const ScenForceGroup* group = slot.group.Get();
    return group != nullptr ? group->GetObjectID() : 0;
}
} // namespace

// ----- The local frame -----

FPPoint<std::int32_t> ScenForceFormation::ToPoint(const FPPolarCoord<std::int32_t>& offset)
{
    // Forward is negative y and left is negative x. Bearing 0 at distance 100 gives (0, -100),
    // straight ahead, and the bearing grows toward the left. The placement code relies on these
    // signs: a smaller y is nearer the front.
    return FPPoint<std::int32_t>((-CPodFloatSin(offset.bearing) * offset.distance).ToInt(),
                                 (-CPodFloatCos(offset.bearing) * offset.distance).ToInt());
}

// The inverse of ToPoint, apart from what the conversion to whole numbers drops.
FPPolarCoord<std::int32_t> ScenForceFormation::ToPolar(std::int32_t x, std::int32_t y)
{
    // The reference point itself has no direction, so it gets a default offset instead of an
    // arctangent of two zeros.
    if (x == 0 && y == 0)
        return {};
    // Both arguments are negated to match ToPoint. For (0, -100) this is the arctangent of 0 and
    // 100, which is bearing 0, straight ahead.
    const CPodFloat bearing = CPodFloatAtan2(CPodFloat(-x), CPodFloat(-y));
    return {bearing, FPSize<std::int32_t>(x, y).GetLength()};
}

// ----- Creating sub-groups -----

void ScenForceFormation::NewSubGroup(CPodPtr<ScenFormationSubGroup>& out)
{
    out.CreateObject();
}

// The common maker behind the four role-specific calls below. It creates the sub-group, adds it to
// the formation, moves the left-over sub-force into it and appends a slot whose index is the role.
// A null subForce gives an empty sub-group.
void ScenForceFormation::AddExtraSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                          ScenFormationSlot* wholeGroup, std::int32_t role)
{
    ScenFormationSlot slot;
    CPodPtr<ScenFormationSubGroup> subGroup;
    NewSubGroup(subGroup);
    // Leaves before anything is changed: no slot is added and the sub-force is not marked as
    // allocated.
    if (subGroup == nullptr)
        return;
    if (CPodDatabase* database = GetDatabase())
        database->AddObject(subGroup.Get());
    // Without a task the sub-group takes the full frontage.
    subGroup->SetFullFrontage(task == nullptr || task->GetFormationFlag());
    subGroup->SetRole(role);
    AddSubGroup(subGroup.Get());
    const bool filler =
        role == ScenFormationSubGroup::kRoleLineFiller || role == ScenFormationSubGroup::kRoleSupportFiller;
    // Fillers start out behind the formation, and the filler placement later sets their final
    // position. In-situ roles get no bearing here.
    if (filler)
        subGroup->SetBearing(CPodFloat(180));

    slot.parent = wholeGroup;
    slot.group = subGroup.Get();
    slot.index = role;
    // The Support Filler is the one role whose slot is not flagged as a sub-group.
    slot.isSubGroup = role != ScenFormationSubGroup::kRoleSupportFiller;
    slot.allocationFlagA = false;
    // Extra slots start with equal weight, so unless a weight changes later, PlaceFillersInFile
    // orders them by object ID.
    slot.weight = CPodFloat(1);
    // Each share is labelled with its own position and starts with a zero amount.
    for (std::size_t i = 0; i < slot.shares.size(); ++i)
        slot.shares[i] = {static_cast<std::int32_t>(i), CPodFloat()};
    if (subForce != nullptr) {
        subGroup->AddGroup(*subForce);
        // Marks the sub-force as taken once it is in the sub-group. The two steps belong together,
        // as the mark is what tells that it is no longer left over.
        subForce->SetAllocated(1);
    }
    slot.ResetAmounts();
    // The list receives a copy, so the slot must be complete at this point.
    slots.push_back(slot);
}

void ScenForceFormation::AddInSituFillerSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                                 ScenFormationSlot* wholeGroup)
{
    AddExtraSubGroup(task, slots, subForce, wholeGroup, ScenFormationSubGroup::kRoleInSituFiller);
}

// The placement steps do not count an in-situ guard among their guards, so its slot can start a
// filler pass, which then skips it by role.
void ScenForceFormation::AddInSituGuardSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                                ScenFormationSlot* wholeGroup)
{
    AddExtraSubGroup(task, slots, subForce, wholeGroup, ScenFormationSubGroup::kRoleInSituGuard);
}

void ScenForceFormation::AddLineFillerSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                               ScenFormationSlot* wholeGroup)
{
    AddExtraSubGroup(task, slots, subForce, wholeGroup, ScenFormationSubGroup::kRoleLineFiller);
}

void ScenForceFormation::AddSupportFillerSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                                  ScenFormationSlot* wholeGroup)
{
    AddExtraSubGroup(task, slots, subForce, wholeGroup, ScenFormationSubGroup::kRoleSupportFiller);
}

// A strict order for sorting: HQ sub-groups first, then ascending object ID. TakeIconTest repeats
// the same rule on values it has read beforehand, so a change here has to be made there too.
bool ScenForceFormation::IsBeforeHQFirst(const ScenFormationSubGroup& a, const ScenFormationSubGroup& b)
{
    const auto isHQ = [](const ScenFormationSubGroup& subGroup) {
        const ScenRealForce* head = subGroup.GetHead();
        // A sub-group without a head, or whose head has no establishment, counts as no HQ.
        const EstabForce* estab = head != nullptr ? head->GetEstab() : nullptr;
        return estab != nullptr && estab->GetRole() == kEstabRoleHQ;
    };
    const bool hqA = isHQ(a);
    const bool hqB = isHQ(b);
    if (hqA != hqB)
        return hqA;
    return a.GetObjectID() < b.GetObjectID();
}

// ----- Placing fillers -----

void ScenForceFormation::PlaceFillersInFile(SlotList& slots, std::int32_t& distance)
{
    // This reorders the caller's own list. A slot pointer taken before the call may then refer to
    // a different slot, so callers finish with their guards first or keep the sub-group itself.
    if (slots.size() >= 2)
        std::stable_sort(slots.begin(), slots.end(), [](const ScenFormationSlot& a, const ScenFormationSlot& b) {
            // Heavier slots come first and so stand nearest the formation. On equal weight the
            // higher object ID goes first, the reverse of IsBeforeHQFirst.
            if (a.weight != b.weight)
                return a.weight > b.weight;
            return GroupObjectID(a) > GroupObjectID(b);
        });
    const std::int32_t step = AverageCellStep();
    for (const ScenFormationSlot& slot : slots) {
        ScenFormationSubGroup* subGroup = SubGroupOf(slot);
        if (!IsFillerSlot(slot) || subGroup == nullptr)
            continue;
        const std::int32_t depth = subGroup->GetDepth();
        // The centre lies half a depth beyond the end of the file so far, but at least one cell
        // step out. From a distance of 100, depths of 40 and 60 give centres at 120 and 170, and
        // distance ends at 200.
        subGroup->SetDistance(std::max(step, depth / 2 + distance));
        // The running end goes back to the caller, and the road column uses it to put its Rear
        // Guard beyond the last filler.
        distance += depth;
        subGroup->SetBearing(CPodFloat(180));
    }
}

// Lays the fillers out in rows behind the reference point, each row growing outward from the
// middle to both sides. It sorts a list of its own, so the order of the slots stays as it was.
void ScenForceFormation::PlaceFillersInLine(SlotList& slots, ScenTask* task)
{
    // The sort keys are read once per filler, before the sorting starts.
    struct Filler
    {
        std::int32_t index;
        std::int32_t bombardRange;
        std::int32_t headID;
        ScenFormationSubGroup* subGroup;
    };
    std::vector<Filler> fillers;
    for (const ScenFormationSlot& slot : slots) {
        ScenFormationSubGroup* subGroup = SubGroupOf(slot);
        if (!IsFillerSlot(slot) || subGroup == nullptr)
            continue;
        // Without values the range counts as 0, which sorts the filler ahead of longer-ranged ones
        // with the same role.
        const ScenForceGroupValues* values = subGroup->GetValues(false);
        const ScenRealForce* head = subGroup->GetHead();
        fillers.push_back({slot.index, values != nullptr ? values->bombardMaxRangeMax : 0,
                           head != nullptr ? head->GetObjectID() : 0, subGroup});
    }
    if (fillers.empty())
        return;
    // Line Fillers first, the shorter-ranged artillery nearer the front.
    std::stable_sort(fillers.begin(), fillers.end(), [](const Filler& a, const Filler& b) {
        if (a.index != b.index)
            return a.index < b.index;
        if (a.bombardRange != b.bombardRange)
            return a.bombardRange < b.bombardRange;
        if (a.headID != b.headID)
            return a.headID < b.headID;
        // The last tie-break keeps the order from depending on how the slots happened to be
        // listed.
        return a.subGroup->GetObjectID() < b.subGroup->GetObjectID();
    });

    const ScenRealForce* taskForce = task != nullptr ? task->GetForce() : nullptr;
    const EstabForce* taskEstab = taskForce != nullptr ? taskForce->GetEstab() : nullptr;
    // Also true when the task, its force or the establishment is absent, so a lone support unit is
    // then kept close as well.
    const bool skipLineSupport = taskEstab == nullptr || taskEstab->GetRole() != kEstabRoleHQ;
    std::int32_t rowY = AverageCellStep();
    const std::int32_t maxWidth = GetWantedFrontage(task);
    std::int32_t rowDepth = 0;
    // The first seam lies at x = -1. Two fillers 100 wide get x = -51 and x = 49, covering -101 to
    // -1 and -1 to 99. Starting both sides at 0 would move that seam.
    std::int32_t left = 1;
    std::int32_t right = -1;
    auto remaining = static_cast<std::int32_t>(fillers.size());
    bool rowStart = true;
    for (std::size_t i = 0; i < fillers.size(); ++i) {
        ScenFormationSubGroup& subGroup = *fillers[i].subGroup;
        const ScenRealForce* head = subGroup.GetHead();
        const EstabForce* estab = head != nullptr ? head->GetEstab() : nullptr;
        // A lone support unit under a commander that is no HQ stays with him.
        if (skipLineSupport && subGroup.IsEmpty() && estab != nullptr && estab->GetRole() == kEstabRoleLineSupport) {
            subGroup.SetOffset(ToPolar(-1, -1));
            // The row's extents and its start flag stay untouched, so the next filler can still
            // open the row.
            continue;
        }
        const std::int32_t width = subGroup.GetFrontage();
        rowDepth = std::max(rowDepth, subGroup.GetDepth());
        std::int32_t x = 0;
        // With three fillers 100 wide, the first gets x = -1 and leaves left at 51 and right at
        // 49. The second then gets x = -101 and the third x = 99, edge to edge.
        if (rowStart && remaining % 2 != 0) {
            // The first of an odd row sits in the middle.
            x = -left;
            left += width / 2;
            right += width / 2;
        } else if (i % 2 != 0) {
            left += width;
            x = -(left - width / 2);
        } else {
            right += width;
            x = right - width / 2;
        }
        subGroup.SetOffset(ToPolar(x, rowY));
        // A row closes only when both sides have passed half the wanted frontage, so it can end up
        // wider than that. At a frontage of 200, the three fillers above close it after the third,
        // with left 151 and right 149.
        if (left > maxWidth / 2 && right > maxWidth / 2) {
            rowStart = true;
            remaining = static_cast<std::int32_t>(fillers.size() - (i + 1));
            // The next row starts behind the deepest filler of this one, so rows of uneven depth
            // do not run into each other.
            rowY += rowDepth;
            rowDepth = 0;
            left = 1;
            right = -1;
        } else {
            rowStart = false;
        }
    }
}

void ScenForceFormation::PlaceFillersAllRound(SlotList& slots, ScenTask* task)
{
    std::vector<ScenFormationSubGroup*> lines;
    std::vector<ScenFormationSubGroup*> supports;
    bool others = false;
    for (const ScenFormationSlot& slot : slots) {
        ScenFormationSubGroup* subGroup = SubGroupOf(slot);
        if (slot.index == ScenFormationSubGroup::kRoleLineFiller) {
            if (subGroup != nullptr)
                lines.push_back(subGroup);
        } else if (slot.index == ScenFormationSubGroup::kRoleSupportFiller) {
            if (subGroup != nullptr)
                supports.push_back(subGroup);
        } else {
            // A slot of another role, guard or in-situ, sets this even if its sub-group is null,
            // and it switches the fillers to the even spread.
            others = true;
        }
    }
    const std::int32_t depth = GetWantedDepth(task);
    const ScenFormationSubGroup* outer = task != nullptr ? task->GetFormationSubGroup() : nullptr;

    // Fillers that are all of a sub-formation lean toward the centre of the
    // larger formation, scattered a little; others go evenly round.
    const auto place = [&](const std::vector<ScenFormationSubGroup*>& fillers, std::int32_t radius,
                           bool jitterAddsOnHeads) {
        if (fillers.empty())
            return;
        // Four fillers give a quarter turn each. The empty case has already returned, so the
        // divisor is not zero.
        const CPodFloat step = CPodFloat::FromRaw(FPTwoPi.GetRaw() / static_cast<std::int32_t>(fillers.size()));
        // Declared outside the loop because the even spread adds each step to the previous
        // filler's bearing.
        CPodFloat bearing;
        for (std::size_t k = 0; k < fillers.size(); ++k) {
            std::int32_t distance = radius;
            if (!others && outer != nullptr) {
                const CPodFloat jitter = RandomCPodFloat(FPTwoPi / 24);
                const CPodFloat coin = Random();
                const CPodFloat outerBearing = outer->GetBearing();
                // The flag mirrors the coin: a draw above one half adds the jitter for Support
                // Fillers and subtracts it for Line Fillers.
                const bool add = (coin > CPodFloat(0.5)) == jitterAddsOnHeads;
                // Taking off half a turn reverses the sub-formation's own bearing within the
                // larger formation, which points back toward the centre.
                bearing = add ? outerBearing + jitter - FPPi : outerBearing - jitter - FPPi;
            } else {
                // The first bearing is random, so the ring has no fixed orientation.
                bearing = k == 0 ? RandomCPodFloat(FPTwoPi) : bearing + step;
                if (outer == nullptr)
                    distance /= 2;
            }
            fillers[k]->SetOffset(FPPolarCoord<std::int32_t>(bearing, distance));
        }
    };
    // Line Fillers stand twice as far out as Support Fillers. A wanted depth of 1200 gives 200 and
    // 100, or 100 and 50 when there is no larger formation and the distance is halved.
    place(lines, depth / 6, false);
    place(supports, depth / 12, true);
}
