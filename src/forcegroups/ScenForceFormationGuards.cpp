// The guard placement step of a formation build: where each guard sub-group
// stands around the formation's reference point, given the sizes it
// actually received, and which guard takes over a missing guard's place.

#include "forcegroups/ScenForceFormation.h"

#include "allocation/CullSupplyAndFirebasingUnitsFunction.h"
#include "allocation/GetHeadDepthOffset.h"
#include "estab/EstabForce.h"
#include "estab/EstabForceIcon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSize.h"
#include "foundation/Random.h"
#include "pod/CPodDowncast.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using Role = ScenFormationSubGroup::Role;

// Measure takes a null result as a missing guard, even when the slot itself exists.
ScenFormationSubGroup* GuardsSubGroupOf(const ScenFormationSlot& slot)
{
    return CPodDowncast<ScenFormationSubGroup>(slot.group.Get());
}

// One guard found by its role, with its depth d, frontage f and forward extent e.
struct Guard
{
    // Points into the slot list, so it holds only until the list is sorted or grows. Guards
    // therefore have to be placed before PlaceFillersInFile runs.
    ScenFormationSlot* slot = nullptr;
    ScenFormationSubGroup* subGroup = nullptr;
    std::int32_t d = 0;
    std::int32_t f = 0;
    std::int32_t e = 0;

    // A guard counts as present only with a sub-group. If there is none, the three sizes stay 0
    // and the other methods must not be called, since they go through the pointers.
    explicit operator bool() const { return subGroup != nullptr; }
    // Compares identity, not size. Two missing guards compare equal, so the callers compare one
    // they know to be present.
    bool operator==(const Guard& other) const { return subGroup == other.subGroup; }

    // Changes the sub-group only. The slot keeps its old index, so FindSlotByRole still finds it
    // under the former role; SetSlotAndRole changes both.
    void SetRole(std::int32_t role) const { subGroup->SetRole(role); }
    void SetSlotAndRole(std::int32_t role) const
    {
        slot->index = role;
        subGroup->SetRole(role);
    }
};

// The formation measures and the positions around them.
struct GuardsFrame
{
    // Half the frontage and half the depth of the formation, whose body spans -halfF to halfF
    // across and -halfD at the front to halfD at the rear.
    std::int32_t halfF = 0;
    std::int32_t halfD = 0;

    // Places the guard beside the left flank with the edges touching. With halfF 100 and a
    // frontage of 60, x is -130 and the guard covers -160 to -100. Rx mirrors this on the right.
    std::int32_t Lx(const Guard& g) const { return -halfF - g.f / 2; }
    std::int32_t Rx(const Guard& g) const { return halfF + g.f / 2; }
    // Directly ahead of the formation: the guard's rear edge touches the front. The leading edge
    // lies e in front of the guard's own position. With halfD 100, d 60 and e 20, y is -140 and
    // the guard covers -160 to -100.
    std::int32_t Ya(const Guard& g) const { return g.e - g.d - halfD; }
    // The leading edge is level with the formation's front. The same numbers give y = -80, with
    // the guard reaching back from -100 to -40.
    std::int32_t Yl(const Guard& g) const { return g.e - halfD; }
    // Directly behind: the leading edge touches the formation's rear. The same numbers give y =
    // 120, covering 100 to 160.
    std::int32_t Yt(const Guard& g) const { return halfD + g.e; }
};

// Offsets the guard and records its forward extent.
void Put(const Guard& g, std::int32_t x, std::int32_t y)
{
    // The guard must be present, as both its slot and its sub-group are written.
    g.slot->SetOffset(ScenForceFormation::ToPolar(x, y));
    g.subGroup->SetForwardExtent(g.e);
}

// Each call uses up a random draw, so it is made only where two places are equally good.
bool DrawAtMostHalf()
{
    return Random() <= CPodFloat(0.5);
}

// What Measure hands to a placement method: the frame, the full depth and the guards it found.
struct Placement
{
    GuardsFrame frame;
    std::int32_t depth = 0;
    // In the order of the roles given to Measure, at most three. Missing guards keep their place,
    // so a count of 1 does not mean that the first entry is the one present.
    Guard guards[3];
    std::int32_t count = 0;
};
} // namespace

// Returns the first slot with that role, or null. The pointer refers into the list and is subject
// to the same limits as the one in Guard.
ScenFormationSlot* ScenForceFormation::FindSlotByRole(SlotList& slots, std::int32_t role)
{
    for (ScenFormationSlot& slot : slots)
        if (slot.index == role)
            return &slot;
    return nullptr;
}

// Gives 0 when the first force is null or its icon flag is off, 1 when only the first has the flag
// and 2 when both have it. The placement methods test only for non-zero, so for them the task
// force's flag alone decides.
std::int32_t ScenForceFormation::CompareIconFlags(const ScenRealForce* a, const ScenRealForce* b)
{
    if (a == nullptr || !a->GetIcon().GetFlag())
        return 0;
    return b != nullptr && b->GetIcon().GetFlag() ? 2 : 1;
}

std::int32_t ScenForceFormation::EstimateGuardExtent(ScenForceGroup& group, std::int32_t type, std::int32_t depth,
                                                     std::int32_t taskType, bool exclude)
{
    if (!exclude)
        return GetHeadDepthOffset(&group, type, depth, taskType);
    // Measured without its supply and fire-base units: a copy loses them.
    ScenForceGroup culled;
    // The cull works on the copy, so the real group keeps its units.
    group.CopyTo(culled);
    CullSupplyAndFirebasingUnits(culled);
    return GetHeadDepthOffset(&culled, type, depth, taskType);
}

// More than a query: it may also reorder the formation's sub-groups and mark the formation as
// modified. The guard placements call it once, and only when they have found a guard.
std::int32_t ScenForceFormation::TakeIconTest(ScenTask* task)
{
    // Each sub-group's place in the order (HQ first, then by object ID) is
    // read once, not at every comparison; the few sub-groups of a formation
    // are then sorted by insertion, which keeps equals in their order as a
    // stable sort does and needs no buffer.
    struct Keyed
    {
        bool hq;
        std::int32_t id;
        ScenFormationSubGroup* subGroup;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_subGroups.size());
    for (const auto& ref : m_subGroups) {
        ScenFormationSubGroup* subGroup = ref.Get();
        // A reference that yields no sub-group is left out here, which makes the size check
        // further down fail.
        if (subGroup == nullptr)
            continue;
        const ScenRealForce* subHead = subGroup->GetHead();
        const EstabForce* estab = subHead != nullptr ? subHead->GetEstab() : nullptr;
        const Keyed entry{estab != nullptr && estab->GetRole() == kEstabRoleHQ, subGroup->GetObjectID(), subGroup};
        // As IsBeforeHQFirst orders them.
        const auto before = [](const Keyed& a, const Keyed& b) { return a.hq != b.hq ? a.hq : a.id < b.id; };
        auto place = keyed.end();
        // Moves back only past entries that must come strictly later, which keeps equals in their
        // order. The IDs 7, 3 and an HQ with 9 end up as 9, 3, 7.
        while (place != keyed.begin() && before(entry, *(place - 1)))
            --place;
        keyed.insert(place, entry);
    }
    std::vector<ScenFormationSubGroup*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& entry : keyed)
        sorted.push_back(entry.subGroup);
    // If a reference was left out, the list is not rewritten, since rebuilding it from the shorter
    // one would drop that entry.
    if (sorted.size() == m_subGroups.size()) {
        // References already in that order are kept as they stand.
        const bool inOrder =
            std::equal(sorted.begin(), sorted.end(), m_subGroups.begin(),
                       [](const ScenFormationSubGroup* a, const CPodIDPtr<ScenFormationSubGroup>& b) { return b == a; });
        if (!inOrder) {
            m_subGroups.clear();
            for (ScenFormationSubGroup* subGroup : sorted)
                m_subGroups.push_back(CPodIDPtr<ScenFormationSubGroup>(subGroup));
        }
        // Runs even when the order was already right.
        MarkModified();
    }
    // The flag is compared with the head of the first sub-group in the new order, an HQ if the
    // formation has one.
    const ScenRealForce* first = sorted.empty() ? nullptr : sorted.front()->GetHead();
    return CompareIconFlags(task != nullptr ? task->GetForce() : nullptr, first);
}

namespace
{
// Gathers the formation's measures and up to three guards, looked up by role. The task must not be
// null, and the list of roles must not be longer than the guards array.
Placement Measure(ScenForceFormation::SlotList& slots, ScenTask* task, std::int32_t type,
                  std::initializer_list<std::int32_t> roles)
{
    Placement p;
    ScenRealForce* head = task->GetForce();
    p.frame.halfF = ScenForceFormation::GetTypeFrontage(type, task, head) / 2;
    // The full depth is kept beside its half because the methods that file their fillers start
    // from it.
    p.depth = ScenForceFormation::GetTypeDepth(type, task, head);
    p.frame.halfD = p.depth / 2;
    std::size_t i = 0;
    for (std::int32_t role : roles) {
        // The position advances for a missing guard too, so each entry keeps matching its role in
        // the list.
        Guard& g = p.guards[i++];
        g.slot = ScenForceFormation::FindSlotByRole(slots, role);
        g.subGroup = g.slot != nullptr ? GuardsSubGroupOf(*g.slot) : nullptr;
        if (!g)
            continue;
        ++p.count;
        // Depth and frontage come from the slot, while the forward extent is estimated from the
        // sub-group. The task's offset flag decides whether supply and fire-base units are left
        // out of that estimate.
        g.d = g.slot->GetDepth();
        g.f = g.slot->GetFrontage();
        g.e = ScenForceFormation::EstimateGuardExtent(*g.subGroup, type, g.d, task->GetType(), task->GetOffsetFlag());
    }
    return p;
}

// A quick test for slots beyond the guards. It can be true for in-situ slots alone, which the
// filler placers then pass over.
bool SlotsRemain(const ScenForceFormation::SlotList& slots, std::int32_t count)
{
    return static_cast<std::int32_t>(slots.size()) > count;
}
} // namespace

// Each formation type places its guards first and its fillers after them. A type not listed gets
// neither, but its in-situ groups are still placed.
void ScenForceFormation::PlaceGuards(SlotList& slots, ScenTask* task)
{
    switch (m_type) {
    case kScenFormationRoadColumn: PlaceRoadColumnGuards(slots, task); break;
    case kScenFormationLine: PlaceLineGuards(slots, task); break;
    case kScenFormationSuccessiveLines: PlaceSuccessiveLinesGuards(slots, task); break;
    case kScenFormationSquare: PlaceSquareGuards(slots, task); break;
    case kScenFormationArrowhead: PlaceArrowheadGuards(slots, task); break;
    case kScenFormationLeftEchelon: PlaceEchelonGuards(slots, task, false); break;
    case kScenFormationRightEchelon: PlaceEchelonGuards(slots, task, true); break;
    case kScenFormationVee: PlaceVeeGuards(slots, task); break;
    case kScenFormationAllRoundDefense: PlaceAllRoundDefenseGuards(slots, task); break;
    default: break;
    }
    // Finds its slots by role, so it does not matter that a filler placement may have reordered
    // the list.
    PlaceInSituSubGroups(slots, task);
}

// Builds a single file from front to rear: Advance Guard, Main Guard, the formation, the fillers,
// Rear Guard. With a depth of 200, a Main Guard 40 deep stands at 120 and an Advance Guard 60 deep
// at 170.
void ScenForceFormation::PlaceRoadColumnGuards(SlotList& slots, ScenTask* task)
{
    const std::int32_t depth = GetTypeDepth(kScenFormationRoadColumn, task, task->GetForce());
    ScenFormationSlot* advance = FindSlotByRole(slots, Role::kRoleAdvanceGuard);
    ScenFormationSlot* main = FindSlotByRole(slots, Role::kRoleMainGuard);
    ScenFormationSlot* rearSlot = FindSlotByRole(slots, Role::kRoleRearGuard);
    const std::int32_t count = (advance != nullptr) + (main != nullptr) + (rearSlot != nullptr);
    // The filler placement reorders the slots: keep the Rear Guard itself.
    ScenFormationSubGroup* rear = rearSlot != nullptr ? GuardsSubGroupOf(*rearSlot) : nullptr;
    // Read now for the same reason: after the sort, the slot pointer may refer to another slot.
    const std::int32_t rearDepth = rearSlot != nullptr ? rearSlot->GetDepth() : 0;

    std::int32_t ahead = depth / 2;
    // The Main Guard next to the formation, the Advance Guard beyond it.
    for (ScenFormationSlot* slot : {main, advance}) {
        ScenFormationSubGroup* subGroup = slot != nullptr ? GuardsSubGroupOf(*slot) : nullptr;
        if (subGroup == nullptr)
            continue;
        const std::int32_t d = slot->GetDepth();
        subGroup->SetDistance(d / 2 + ahead);
        ahead += d;
        subGroup->SetBearing(CPodFloat(0));
    }
    std::int32_t behind = depth / 2;
    // Moves behind past the fillers. One filler 50 deep stands at 125 and leaves behind at 150, so
    // a Rear Guard 40 deep goes to 170. Without fillers it would stand at 120.
    if (SlotsRemain(slots, count))
        PlaceFillersInFile(slots, behind);
    if (rear != nullptr) {
        rear->SetDistance(rearDepth / 2 + behind);
        rear->SetBearing(CPodFloat(180));
    }
}

void ScenForceFormation::PlaceAllRoundDefenseGuards(SlotList& slots, ScenTask* task)
{
    ScenRealForce* head = task->GetForce();
    const ScenForceGroup* taskGroup = task->GetForceGroup();
    ScenForceGroupValues* values =
        taskGroup != nullptr ? const_cast<ScenForceGroup*>(taskGroup)->GetValues(false) : nullptr;
    const std::int32_t total = values != nullptr ? values->personnel : 0;
    // A group without personnel gives its head no share of the depth: the
    // guards then stand as close in as a 1 m head allows.
    const CPodFloat share =
        total > 0 && head != nullptr ? CPodFloat(head->GetPersonnel()) / total : CPodFloat(0);
    // The part of the depth that belongs to the head. With a wanted depth of 600 and 50 of 200 men
    // in the head, this is 150.
    const CPodFloat p = CPodFloat(GetWantedDepth(task)) * share;
    const std::int32_t hd = std::max(CPodFloat(1), p).ToInt();

    Placement pl = Measure(slots, task, m_type, {Role::kRoleLeftGuard, Role::kRoleRightGuard, Role::kRoleRearGuard});
    Guard& left = pl.guards[0];
    Guard& right = pl.guards[1];
    Guard& rear = pl.guards[2];
    if (pl.count == 1) {
        // A lone guard becomes the Rear Guard, in slot and sub-group alike, whichever role it had.
        const Guard& g = rear ? rear : (left ? left : right);
        g.SetSlotAndRole(Role::kRoleRearGuard);
        g.slot->SetOffset(ToPolar(0, -(hd / 2 + g.d / 2)));
    } else if (pl.count == 2) {
        Guard g1;
        Guard g2;
        // A Rear Guard that is present keeps its role, and the other guard becomes the Main Guard.
        // Without one, a random draw decides which of the two takes the rear role.
        if (rear) {
            g1 = rear;
            g2 = left ? left : right;
            g2.SetSlotAndRole(Role::kRoleMainGuard);
        } else {
            if (Random() < CPodFloat(0.5)) {
                g1 = right;
                g2 = left;
            } else {
                g1 = left;
                g2 = right;
            }
            g1.SetSlotAndRole(Role::kRoleRearGuard);
            g2.SetSlotAndRole(Role::kRoleMainGuard);
        }
        // Both guards use the distance worked out from the second one's depth, so they stand on
        // one line even when their depths differ.
        const std::int32_t a = hd / 2 + g2.d / 2;
        // Each stands its full frontage from the middle, which leaves a gap of half its frontage
        // on the inner side. A frontage of 60 covers -90 to -30.
        g1.slot->SetOffset(ToPolar(-g1.f, -a));
        g2.slot->SetOffset(ToPolar(g2.f, -a));
    } else if (pl.count == 3) {
        // The Left Guard's depth sets the line for both wings, whose inner edges meet in the
        // middle. The Rear Guard stands one such depth further back: with hd 150 and a depth of
        // 40, the wings are at y = -95 and the Rear Guard is at -55.
        const std::int32_t a = hd / 2 + left.d / 2;
        left.slot->SetOffset(ToPolar(-(left.f / 2), -a));
        right.slot->SetOffset(ToPolar(right.f / 2, -a));
        rear.slot->SetOffset(ToPolar(0, left.d - a));
    }
    if (SlotsRemain(slots, pl.count))
        PlaceFillersAllRound(slots, task);
}

// In-situ groups stay where they are: the offset is worked out from the head's present location,
// not from the formation's shape.
void ScenForceFormation::PlaceInSituSubGroups(SlotList& slots, ScenTask* task)
{
    const FPPoint<std::int32_t> origin = task->GetLocation();
    for (ScenFormationSlot& slot : slots) {
        if (slot.index != Role::kRoleInSituGuard && slot.index != Role::kRoleInSituFiller)
            continue;
        const ScenForceGroup* group = slot.group.Get();
        const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
        // Without a head there is no location to measure from, so the slot keeps the offset it
        // had.
        if (head == nullptr)
            continue;
        // Relative to the task's location. A difference of (30, -40) becomes a distance of 50.
        const FPSize<std::int32_t> v = head->GetLocation() - origin;
        slot.SetOffset(ToPolar(v.cx, v.cy));
    }
}

void ScenForceFormation::PlaceLineGuards(SlotList& slots, ScenTask* task)
{
    Placement pl = Measure(slots, task, m_type, {Role::kRoleLeftGuard, Role::kRoleCentreGuard, Role::kRoleRightGuard});
    const GuardsFrame& fr = pl.frame;
    const Guard& l = pl.guards[0];
    const Guard& c = pl.guards[1];
    const Guard& r = pl.guards[2];
    if (pl.count > 0) {
        const bool iconSet = TakeIconTest(task) != 0;
        if (pl.count == 1) {
            if (!iconSet) {
                // Without the icon flag a lone guard covers the left flank, its front level with
                // the formation's. With the flag it stands ahead in the middle.
                const Guard& g = l ? l : (c ? c : r);
                if (!(g == l))
                    g.SetSlotAndRole(Role::kRoleLeftGuard);
                Put(g, fr.Lx(g), fr.Yl(g));
            } else {
                const Guard& g = c ? c : (l ? l : r);
                if (!(g == c))
                    g.SetSlotAndRole(Role::kRoleCentreGuard);
                Put(g, 0, fr.Ya(g));
            }
        } else if (pl.count == 2) {
            // The two guards present are sorted into a left one and a right one, and a Centre
            // Guard takes over the role of the missing side.
            Guard p;
            Guard q;
            if (l && c) {
                p = l;
                q = c;
                c.SetRole(Role::kRoleRightGuard);
            } else if (c && r) {
                p = c;
                c.SetRole(Role::kRoleLeftGuard);
                q = r;
            } else {
                p = l;
                q = r;
            }
            if (!iconSet) {
                // The absolute value keeps the guard from ending up behind the middle. With halfD
                // 100, an extent of 20 gives -80, the same as Yl, while an extent of 120 gives -20
                // where Yl would give 20.
                Put(p, fr.Lx(p), -std::abs(p.e - fr.halfD));
                Put(q, fr.Rx(q), -std::abs(q.e - fr.halfD));
            } else {
                // The guard with the smaller extent moves forward by the difference, which levels
                // the leading edges. With extents 30 and 50 the left one moves up by 20, and both
                // edges lie 50 ahead of the formation's front.
                const std::int32_t tp = q.e > p.e ? q.e - p.e : 0;
                const std::int32_t tq = p.e > q.e ? p.e - q.e : 0;
                Put(p, -(p.f / 2), -fr.halfD - tp);
                Put(q, q.f / 2, -fr.halfD - tq);
            }
        } else {
            // The leading edges line up at the deepest guard's depth ahead of the front, so the
            // deepest touches the formation and the others leave a gap behind them. The side
            // guards stand against the Centre Guard, not on the formation's flanks.
            const std::int32_t m = std::max({c.d, l.d, r.d});
            Put(l, -(c.f / 2) - l.f / 2, l.e - m - fr.halfD);
            Put(c, 0, c.e - m - fr.halfD);
            Put(r, c.f / 2 + r.f / 2, r.e - m - fr.halfD);
        }
    }
    if (SlotsRemain(slots, pl.count))
        PlaceFillersInLine(slots, task);
}

void ScenForceFormation::PlaceSuccessiveLinesGuards(SlotList& slots, ScenTask* task)
{
    Placement pl =
        Measure(slots, task, m_type, {Role::kRoleAdvanceGuard, Role::kRoleMainGuard, Role::kRoleRearGuard});
    const GuardsFrame& fr = pl.frame;
    const Guard& a = pl.guards[0];
    const Guard& m = pl.guards[1];
    const Guard& b = pl.guards[2];
    // Guards behind stand beyond the deepest filler.
    std::int32_t mf = 0;
    // Stays 0 when no such sub-group is found, and a guard behind then touches the formation's
    // rear edge.
    for (const ScenFormationSlot& slot : slots)
        if (const ScenFormationSubGroup* subGroup = GuardsSubGroupOf(slot))
            if (!subGroup->IsMainRole(false))
                mf = std::max(mf, slot.GetDepth());
    if (pl.count > 0) {
        const bool iconSet = TakeIconTest(task) != 0;
        if (pl.count == 1) {
            // A lone guard goes straight ahead as the Advance Guard. The Rear Guard is chosen
            // before the Main Guard to fill that place.
            const Guard& g = a ? a : (b ? b : m);
            if (!(g == a))
                g.SetRole(Role::kRoleAdvanceGuard);
            Put(g, 0, fr.Ya(g));
        } else if (pl.count == 2 && !iconSet) {
            // Without the icon flag two guards are split, one ahead and one behind. With halfD
            // 100, an extent of 20 and a deepest filler of 50, the rear one stands at y = 170.
            if (a && m) {
                m.SetRole(Role::kRoleRearGuard);
                Put(a, 0, fr.Ya(a));
                Put(m, 0, fr.Yt(m) + mf);
            } else if (m && b) {
                m.SetRole(Role::kRoleAdvanceGuard);
                Put(m, 0, fr.Ya(m));
                Put(b, 0, fr.Yt(b) + mf);
            } else {
                Put(a, 0, fr.Ya(a));
                Put(b, 0, fr.Yt(b) + mf);
            }
        } else if (pl.count == 2) {
            // With the flag both stand ahead, one behind the other. The front one is pushed out by
            // the depth of the nearer, so that their edges meet: with halfD 100, depths of 40 and
            // 60 cover -200 to -160 and -160 to -100.
            if (a && m) {
                Put(a, 0, fr.Ya(a) - m.d);
                Put(m, 0, fr.Ya(m));
            } else if (a && b) {
                b.SetRole(Role::kRoleMainGuard);
                Put(a, 0, fr.Ya(a) - b.d);
                Put(b, 0, fr.Ya(b));
            } else {
                b.SetRole(Role::kRoleAdvanceGuard);
                Put(b, 0, fr.Ya(b) - m.d);
                Put(m, 0, fr.Ya(m));
            }
        } else {
            Put(a, 0, fr.Ya(a) - m.d);
            Put(m, 0, fr.Ya(m));
            Put(b, 0, fr.Yt(b) + mf);
        }
    }
    if (SlotsRemain(slots, pl.count))
        PlaceFillersInLine(slots, task);
}

// One method serves both echelons: k is the role of the guarded wing and s the sign of its side.
void ScenForceFormation::PlaceEchelonGuards(SlotList& slots, ScenTask* task, bool right)
{
    const std::int32_t k = right ? Role::kRoleRightGuard : Role::kRoleLeftGuard;
    const std::int32_t s = right ? 1 : -1;
    Placement pl = Measure(slots, task, m_type, {Role::kRoleAdvanceGuard, k, Role::kRoleRearGuard});
    const GuardsFrame& fr = pl.frame;
    const Guard& a = pl.guards[0];
    const Guard& w = pl.guards[1];
    const Guard& b = pl.guards[2];
    const auto wx = [&](const Guard& g) { return right ? fr.Rx(g) : fr.Lx(g); };
    // The second guard of a step stands outside the first, its leading edge
    // on the first one's rear edge.
    const auto stepOut = [&](const Guard& g1, const Guard& g2) {
        Put(g1, wx(g1), fr.Yl(g1));
        // With halfF 100 and frontages of 60 and 40 on the right, the first guard stands at x =
        // 130 and the second at x = 180, so their side edges meet.
        Put(g2, s * (fr.halfF + g1.f + g2.f / 2), g1.d + g2.e - fr.halfD);
    };
    if (pl.count > 0) {
        const bool iconSet = TakeIconTest(task) != 0;
        if (pl.count == 1 && !iconSet) {
            // Without the icon flag a lone guard takes the wing, with it the point.
            const Guard& g = w ? w : (b ? b : a);
            if (!(g == w))
                g.SetRole(k);
            Put(g, wx(g), fr.Yl(g));
        } else if (pl.count == 1) {
            const Guard& g = a ? a : (w ? w : b);
            if (!(g == a))
                g.SetRole(Role::kRoleAdvanceGuard);
            Put(g, 0, fr.Ya(g));
        } else if (pl.count == 2 && !iconSet) {
            // Two guards without the flag both go to the wing in a step, and a missing wing or
            // Rear Guard is replaced by the Advance Guard.
            if (a && w) {
                a.SetRole(Role::kRoleRearGuard);
                stepOut(w, a);
            } else if (a && b) {
                a.SetRole(k);
                stepOut(a, b);
            } else {
                stepOut(w, b);
            }
        } else if (pl.count == 2) {
            if (a && w) {
                Put(a, 0, fr.Ya(a));
                Put(w, wx(w), fr.Yl(w));
            } else if (a && b) {
                Put(a, 0, fr.Ya(a));
                Put(b, wx(b), fr.Yl(b));
            } else {
                // With the flag the point must be filled, so the Rear Guard moves up when there is
                // no Advance Guard.
                b.SetRole(Role::kRoleAdvanceGuard);
                Put(b, 0, fr.Ya(b));
                Put(w, wx(w), fr.Yl(w));
            }
        } else {
            Put(a, 0, fr.Ya(a));
            stepOut(w, b);
        }
    }
    if (SlotsRemain(slots, pl.count)) {
        // A local running distance: nothing stands behind the fillers here, so its final value is
        // not needed. The guards' slot pointers must not be used after this call, which may sort
        // the list.
        std::int32_t behind = pl.depth / 2;
        PlaceFillersInFile(slots, behind);
    }
}

void ScenForceFormation::PlaceVeeGuards(SlotList& slots, ScenTask* task)
{
    Placement pl = Measure(slots, task, m_type, {Role::kRoleLeftGuard, Role::kRoleRightGuard, Role::kRoleCentreGuard});
    const GuardsFrame& fr = pl.frame;
    const Guard& l = pl.guards[0];
    const Guard& r = pl.guards[1];
    const Guard& c = pl.guards[2];
    // Two wing guards: both leading edges end level.
    const auto wings = [&](const Guard& x, const Guard& y) {
        // The shallower guard moves forward by the difference in depth. With depths of 40 and 60
        // the left one moves up 20, and both leading edges lie 60 ahead of the front.
        const std::int32_t sx = y.d > x.d ? y.d - x.d : 0;
        const std::int32_t sy = x.d > y.d ? x.d - y.d : 0;
        Put(x, fr.Lx(x), fr.Ya(x) - sx);
        Put(y, fr.Rx(y), fr.Ya(y) - sy);
    };
    if (pl.count > 0) {
        const bool iconSet = TakeIconTest(task) != 0;
        if (pl.count == 1 && !iconSet) {
            if (l) {
                Put(l, fr.Lx(l), fr.Ya(l));
            } else if (r) {
                Put(r, fr.Rx(r), fr.Ya(r));
            } else if (DrawAtMostHalf()) {
                c.SetRole(Role::kRoleLeftGuard);
                Put(c, fr.Lx(c), fr.Ya(c));
            } else {
                c.SetRole(Role::kRoleRightGuard);
                Put(c, fr.Rx(c), fr.Ya(c));
            }
        } else if (pl.count == 1) {
            const Guard& z = c ? c : (l ? l : r);
            if (!(z == c))
                z.SetRole(Role::kRoleAdvanceGuard);
            Put(z, 0, fr.Ya(z));
        } else if (pl.count == 2 && !iconSet) {
            if (l && c) {
                c.SetRole(Role::kRoleRightGuard);
                wings(l, c);
            } else if (c && r) {
                c.SetRole(Role::kRoleLeftGuard);
                wings(c, r);
            } else {
                wings(l, r);
            }
        } else if (pl.count == 2) {
            if (c && l) {
                Put(c, 0, fr.Ya(c));
                // The wing stands a Centre Guard's depth further forward, its rear edge level with
                // the centre's leading edge, which opens the vee to the front. With halfD 100 and
                // depths of 60 and 40, the centre covers -160 to -100 and the wing -200 to -160.
                Put(l, fr.Lx(l), fr.Ya(l) - c.d);
            } else if (c && r) {
                Put(c, 0, fr.Ya(c));
                Put(r, fr.Rx(r), fr.Ya(r) - c.d);
            } else {
                // With both wings and no centre, a draw decides which wing moves to the middle as
                // Advance Guard. The other stays on its own flank, pushed forward by that guard's
                // depth.
                const bool rightToPoint = DrawAtMostHalf();
                const Guard& z = rightToPoint ? r : l;
                z.SetRole(Role::kRoleAdvanceGuard);
                Put(z, 0, fr.Ya(z));
                if (rightToPoint)
                    Put(l, fr.Lx(l), fr.Ya(l) - z.d);
                else
                    Put(r, fr.Rx(r), fr.Ya(r) - z.d);
            }
        } else {
            Put(c, 0, fr.Ya(c));
            // Half the difference levels the middles of the wings, not their leading edges. Depths
            // of 40 and 60 move the left one up by 10, so both middles lie 30 ahead of the
            // centre's leading edge.
            const std::int32_t sl = r.d > l.d ? (r.d - l.d) / 2 : 0;
            const std::int32_t sr = l.d > r.d ? (l.d - r.d) / 2 : 0;
            Put(l, fr.Lx(l), fr.Ya(l) - c.d - sl);
            Put(r, fr.Rx(r), fr.Ya(r) - c.d - sr);
        }
    }
    if (SlotsRemain(slots, pl.count))
        PlaceFillersInLine(slots, task);
}

// Shares the vee's layout, but Measure still works from m_type, so the frontage and depth are
// those of the square.
void ScenForceFormation::PlaceSquareGuards(SlotList& slots, ScenTask* task)
{
    PlaceVeeGuards(slots, task);
}

void ScenForceFormation::PlaceArrowheadGuards(SlotList& slots, ScenTask* task)
{
    Placement pl =
        Measure(slots, task, m_type, {Role::kRoleLeftGuard, Role::kRoleRightGuard, Role::kRoleAdvanceGuard});
    const GuardsFrame& fr = pl.frame;
    const Guard& l = pl.guards[0];
    const Guard& r = pl.guards[1];
    const Guard& a = pl.guards[2];
    if (pl.count > 0) {
        const bool iconSet = TakeIconTest(task) != 0;
        if (pl.count == 1 && !iconSet) {
            if (l) {
                // Without the icon flag the guards trail: they stand outside the flanks with the
                // leading edge on the formation's rear edge.
                Put(l, fr.Lx(l), fr.Yt(l));
            } else if (r) {
                Put(r, fr.Rx(r), fr.Yt(r));
            } else if (DrawAtMostHalf()) {
                a.SetRole(Role::kRoleLeftGuard);
                Put(a, fr.Lx(a), fr.Yt(a));
            } else {
                a.SetRole(Role::kRoleRightGuard);
                Put(a, fr.Rx(a), fr.Yt(a));
            }
        } else if (pl.count == 1) {
            // With the flag the point is filled first, and a wing guard takes the advance role if
            // there is no Advance Guard.
            const Guard& p = a ? a : (l ? l : r);
            if (!(p == a))
                p.SetRole(Role::kRoleAdvanceGuard);
            Put(p, 0, fr.Ya(p));
        } else if (pl.count == 2 && !iconSet) {
            // Two guards without the flag cover both rear corners. The Advance Guard stands in for
            // whichever wing is missing.
            if (l && a) {
                a.SetRole(Role::kRoleRightGuard);
                Put(l, fr.Lx(l), fr.Yt(l));
                Put(a, fr.Rx(a), fr.Yt(a));
            } else if (a && r) {
                a.SetRole(Role::kRoleLeftGuard);
                Put(a, fr.Lx(a), fr.Yt(a));
                Put(r, fr.Rx(r), fr.Yt(r));
            } else {
                Put(l, fr.Lx(l), fr.Yt(l));
                Put(r, fr.Rx(r), fr.Yt(r));
            }
        } else if (pl.count == 2) {
            // With the flag one guard holds the point and the other its own flank, its front level
            // with the formation's. Unlike the vee, the flank guard does not move forward by the
            // point's depth.
            if (a && l) {
                Put(a, 0, fr.Ya(a));
                Put(l, fr.Lx(l), fr.Yl(l));
            } else if (a && r) {
                Put(a, 0, fr.Ya(a));
                Put(r, fr.Rx(r), fr.Yl(r));
            } else {
                // As in the vee, a draw decides which of two wings takes the point, and the other
                // keeps its side.
                const bool rightToPoint = DrawAtMostHalf();
                const Guard& p = rightToPoint ? r : l;
                p.SetRole(Role::kRoleAdvanceGuard);
                Put(p, 0, fr.Ya(p));
                if (rightToPoint)
                    Put(l, fr.Lx(l), fr.Yl(l));
                else
                    Put(r, fr.Rx(r), fr.Yl(r));
            }
        } else {
            Put(a, 0, fr.Ya(a));
            Put(l, fr.Lx(l), fr.Yl(l));
            Put(r, fr.Rx(r), fr.Yl(r));
        }
    }
    if (SlotsRemain(slots, pl.count)) {
        // Fillers follow in file from the formation's rear edge. This comes last because the sort
        // inside may shift the slots that the guards point to.
        std::int32_t behind = pl.depth / 2;
        PlaceFillersInFile(slots, behind);
    }
}
