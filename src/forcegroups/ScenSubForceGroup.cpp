/*
 * Cuts a force group into sub-forces, one per child of its root, and rates how well such a
 * sub-force suits the slots of a formation. Splitting fills seven category amounts from the
 * group's values record. EvaluateSlots then compares those amounts with what the slots still lack,
 * adds the distance to the slot, and keeps one fit per slot, where a lower score is better. After
 * a slot's contents change, ReevaluateSlot refreshes its fit, and WouldWorsenSlot tells whether
 * one more sub-force would overshoot. Amounts must be computed before any fit is, and the fits
 * point into the caller's slot vector, which has to stay in place while they are used.
 */
#include "forcegroups/ScenSubForceGroup.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
// n x f with the integer part taken, in 64 bits and saturated to 32.
std::int32_t MultiplyToInt(std::int64_t n, CPodFloat f)
{
    // The shift rounds toward minus infinity, so a negative product with a fraction goes one
    // lower: -3 x 0.5 gives -2, while 3 x 0.5 gives 1.
    const std::int64_t product = (n * f.GetRaw()) >> CPodFloat::kFractionBits;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Gives -1 when the group has no head or the head has no establishment; RoleFactor then treats it
// like any role other than Base.
std::int32_t GetHeadRole(const ScenForceGroup& group)
{
    const ScenRealForce* head = group.GetHead();
    const EstabForce* estab = head != nullptr ? head->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : -1;
}

// A Base head brings half of what it holds.
CPodFloat RoleFactor(std::int32_t role)
{
    return role == kEstabRoleBase ? CPodFloat(0.5) : CPodFloat(1);
}

// How much a slot's distance counts beside its seven category fits.
CPodFloat RoleWeight(std::int32_t index)
{
    // The weight is set against the seven category fits in EvaluateSlot: at index 0 distance makes
    // up 4 of 11 parts of the score, at index 7 or 8 only 0.5 of 7.5.
    switch (index) {
    case 0: return CPodFloat(4);
    case 1: return CPodFloat(3);
    case 2: return CPodFloat(1);
    case 7:
    case 8: return CPodFloat(0.5);
    default: return CPodFloat(2);
    }
}

// The mismatch of what is held (amount) against what is short (shortfall),
// weighed by the category's emphasis, as a fraction of the shortfall; when
// nothing is short and nothing was wanted, as a fraction of the slot's part
// of the whole group's amount.
CPodFloat CategoryFit(const ScenFormationSlot& slot, std::int32_t category, std::int32_t amount,
                      std::int32_t shortfall, CPodFloat share)
{
    const std::int32_t wanted = slot.GetWantedAmount(category);
    const CPodFloat emphasis = slot.GetShareEmphasis(category);
    // Too much costs the same as too little. With emphasis 1 and a shortfall of 40, holding 30 or
    // 50 both give 10 / 40 = 0.25. A negative shortfall, from a slot already over its wants, makes
    // any positive amount a larger mismatch.
    const std::int32_t mismatch = MultiplyToInt(std::llabs(std::int64_t{amount} - shortfall), emphasis);
    std::int64_t divisor = std::llabs(std::int64_t{shortfall});
    if (shortfall == 0) {
        // The want is already met, so this category neither helps nor harms the fit.
        if (wanted != 0)
            return CPodFloat();
        const std::int32_t whole = slot.parent != nullptr ? slot.parent->GetAmount(category) : 0;
        // Nothing is wanted here, so the yardstick is an even part of the parent's amount: a whole
        // of 200 at share 0.25 gives 50, and bringing 25 costs 0.5 at emphasis 1. A zero part
        // returns early, which keeps the division below defined.
        divisor = MultiplyToInt(whole, share);
        if (divisor == 0)
            return CPodFloat();
    }
    // The absolute value of the lowest int32 is one more than an int32 holds, so it is capped
    // before the cast.
    divisor = std::min<std::int64_t>(divisor, std::numeric_limits<std::int32_t>::max());
    return CPodFloat::FromRatio(mismatch, static_cast<std::int32_t>(divisor));
}

CPodFloat DistanceRatio(std::int32_t distance, std::int32_t scale)
{
    // A scale of 0 has no meaning; it is taken as 1 m.
    return CPodFloat::FromRatio(distance, std::max(scale, 1));
}

// The unit of a tree closest to a point within the limit, the first met in
// the walk's order among equals. A read of the tree only: it goes through
// each node's children in place.
class ClosestUnitSearch
{
public:
    ClosestUnitSearch(std::int32_t limit, const FPPoint<std::int32_t>& point, bool hqOnly)
        : m_limit(limit), m_point(point), m_hqOnly(hqOnly)
    {
    }

    void Visit(const ScenForceNode& node)
    {
        if (ScenRealForce* force = node.GetForce())
            Consider(*force);
        // Children are visited even when the node's own force was rejected, so an HQ below a
        // non-HQ unit is still found.
        node.ForEachChild([this](const ScenForceNode& child) { Visit(child); });
    }

    ScenRealForce* result = nullptr;

private:
    void Consider(ScenRealForce& force)
    {
        if (m_hqOnly) {
            const EstabForce* estab = force.GetEstab();
            if (estab == nullptr || estab->GetRole() != kEstabRoleHQ)
                return;
        }
        const std::int32_t distance = force.GetLocation().DistanceTo(m_point);
        // The strict comparison with the best so far keeps the first of equally distant units. As
        // the best starts at kClosestUnitLimit, a unit at exactly that distance is not taken
        // either.
        if (distance > m_limit || distance >= m_best)
            return;
        m_best = distance;
        result = &force;
    }

    std::int32_t m_limit;
    FPPoint<std::int32_t> m_point;
    bool m_hqOnly;
    std::int32_t m_best = ScenSubForceGroup::kClosestUnitLimit;
};
} // namespace

ScenSubForceGroup::ScenSubForceGroup()
{
    // FillCategoryAmounts picks the value by the category stored in the pair, so the categories
    // must be set before any amounts are filled in.
    for (std::size_t i = 0; i < m_categoryAmounts.size(); ++i)
        m_categoryAmounts[i] = {static_cast<std::int32_t>(i), 0};
}

ScenSubForceGroup::~ScenSubForceGroup() = default;

void SplitIntoSubForces(const ScenForceGroup& group, std::vector<CPodPtr<ScenSubForceGroup>>& out, bool withAmounts)
{
    for (const ScenForceNode* child : group.CollectChildren()) {
        CPodPtr<ScenSubForceGroup> subForce(new ScenSubForceGroup());
        group.ExtractSubGroup(child->GetForce(), *subForce);
        if (withAmounts)
            subForce->ComputeCategoryAmounts();
        out.push_back(subForce);
    }
}

void ScenSubForceGroup::ComputeCategoryAmounts()
{
    // Without a values record the amounts stay as they were, which is 0 for a new sub-force.
    if (const ScenForceGroupValues* values = GetValues(false))
        FillCategoryAmounts(*values, m_categoryAmounts);
}

void ScenSubForceGroup::FillCategoryAmounts(const ScenForceGroupValues& values, CategoryAmounts& amounts)
{
    const CPodFloat quality = values.quality;
    for (auto& [category, amount] : amounts) {
        // The scaled amounts lose their fraction: 90 at quality 0.75 is stored as 67. A pair with
        // an unknown category keeps its amount.
        switch (category) {
        case 0: amount = values.personnel; break;
        case 1: amount = MultiplyToInt(values.antiPersonnel[1][0], quality); break;
        case 2: amount = MultiplyToInt(values.antiArmour[1][0], quality); break;
        case 3: amount = MultiplyToInt(values.indirectRange, quality); break;
        case 4: amount = MultiplyToInt(values.armour, quality); break;
        case 5: amount = MultiplyToInt(values.thirdRating, quality); break;
        case 6: amount = MultiplyToInt(values.infantryRating, quality); break;
        default: break;
        }
    }
}

std::int32_t ScenSubForceGroup::GetCategoryAmount(std::int32_t category) const
{
    for (const auto& [pairCategory, amount] : m_categoryAmounts)
        if (pairCategory == category)
            return amount;
    return 0;
}

std::int32_t ScenSubForceGroup::MeasureDistance(const ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return 0;
    // Size values fall as formations grow, so the comparison below accepts brigades and anything
    // larger.
    const EstabForce* estab = head->GetEstab();
    // A large HQ counts from its staff, not from its farthest-flung units.
    const bool hqOnly = estab != nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetSize() <= kEstabSizeBrigade;
    ClosestUnitSearch search(kClosestUnitLimit, point, hqOnly);
    search.Visit(group);
    // The head stands in when the search finds nothing, for example when no unit under an HQ head
    // qualifies within the limit.
    const ScenRealForce* from = search.result != nullptr ? search.result : head;
    return from->GetLocation().DistanceTo(point);
}

CPodFloat ScenSubForceGroup::GetAvailableStrength(ScenForceGroup& group)
{
    const ScenForceGroupValues* values = group.GetValues(false);
    if (values == nullptr)
        return CPodFloat();
    return values->quality * static_cast<int>(values->GetAntiPersonnelValue(1, 0));
}

void ScenSubForceGroup::EvaluateSlots(const std::vector<ScenFormationSlot>& slots, std::int32_t scale, ScenTask* task)
{
    m_slotFits.clear();
    // The extra 1 keeps the divisor above zero for an empty vector; three slots give a share of
    // 0.25.
    const CPodFloat share = CPodFloat(1) / static_cast<int>(slots.size() + 1);
    for (const ScenFormationSlot& slot : slots) {
        SubForceSlotFit fit;
        EvaluateSlot(share, scale, slot, fit, task);
        m_slotFits.push_back(fit);
    }
}

void ScenSubForceGroup::ReevaluateSlot(const std::vector<ScenFormationSlot>& slots, std::int32_t scale,
                                       const ScenFormationSlot* slot, ScenTask* task)
{
    if (slot == nullptr)
        return;
    const CPodFloat share = CPodFloat(1) / static_cast<int>(slots.size() + 1);
    // Fits are matched by the slot's address, so the pointer must be to an element of the vector
    // that EvaluateSlots was given. The vector is needed again only for its size, which yields the
    // same share as before.
    for (SubForceSlotFit& fit : m_slotFits)
        if (fit.slot == slot)
            EvaluateSlot(share, scale, *slot, fit, task);
}

void ScenSubForceGroup::EvaluateSlot(CPodFloat share, std::int32_t scale, const ScenFormationSlot& slot,
                                     SubForceSlotFit& fit, ScenTask* task)
{
    fit.slot = &slot;
    const std::int32_t distance = MeasureDistance(*this, slot.location);
    fit.distance = distance;
    fit.distanceRatio = DistanceRatio(distance, scale);
    const std::int32_t taskType = task != nullptr ? task->GetType() : TaskType::kBlank;
    const bool moving = taskType == TaskType::kMove || taskType == TaskType::kAssault || taskType == TaskType::kReorg;
    // A sub-force that holds its position is favoured for slots near it, unless the task is a
    // move, assault or reorganisation. At scale 3000 and distance 900, within the third of 1000,
    // the ratio drops from 0.3 to 0.15.
    if (m_holdsPosition == 1 && !moving && scale / 3 >= distance)
        fit.distanceRatio /= 2;

    const CPodFloat roleFactor = RoleFactor(GetHeadRole(*this));
    CPodFloat sum;
    for (const auto& [category, categoryShare] : slot.shares) {
        (void)categoryShare;
        const std::int32_t amount = MultiplyToInt(GetCategoryAmount(category), roleFactor);
        // Measured against what the slot holds now, which is why a fit goes stale once forces are
        // added to the slot.
        const std::int32_t shortfall = slot.GetWantedAmount(category) - slot.GetAmount(category);
        const CPodFloat categoryFit = CategoryFit(slot, category, amount, shortfall, share);
        // The check guards the array index only; a category outside the range still counts in the
        // sum.
        if (category >= 0 && category < kCategoryCount)
            fit.categoryFits[static_cast<std::size_t>(category)].second = categoryFit;
        sum += categoryFit;
    }

    const CPodFloat weight = RoleWeight(slot.index);
    // A weighted mean of seven category fits and the distance. For index 0, a sum of 1.4 and a
    // distance ratio of 0.5 give (1.4 + 0.5 x 4) / 11, about 0.31.
    const CPodFloat base = (sum + fit.distanceRatio * weight) / (CPodFloat(7) + weight);

    // A unit far more tired than its group costs more, in proportion.
    CPodFloat factor = CPodFloat(1);
    ScenForceGroup* taskGroup = task != nullptr ? task->GetForceGroup() : nullptr;
    const ScenForceGroupValues* taskValues = taskGroup != nullptr ? taskGroup->GetValues(false) : nullptr;
    const ScenRealForce* head = GetHead();
    if (taskValues != nullptr && head != nullptr) {
        const CPodFloat groupFresh = CPodFloat(1) - taskValues->fatigue;
        const CPodFloat fresh = CPodFloat(1) - head->GetFatigue();
        // The head must be more than a fifth less fresh than the task's group. With group fatigue
        // 0.2 the threshold is 0.64, so a head at fatigue 0.5 doubles the score, while one at 0.3
        // leaves it unchanged. Without a task, group values or a head the factor stays 1.
        if (fresh < groupFresh - groupFresh * CPodFloat(0.2)) {
            // Complete fatigue (nothing fresh left) costs as much as 5 %
            // freshness would, instead of dividing by zero.
            constexpr CPodFloat kLeastFresh = CPodFloat(0.05);
            factor = CPodFloat(1) / std::max(fresh, kLeastFresh);
        }
    }
    fit.score = base * factor;
}

CPodFloat ScenSubForceGroup::GetSlotScore(const ScenFormationSlot* slot) const
{
    // Since lower is better, the 0 returned for a slot that was never evaluated reads the same as
    // a perfect fit; evaluate first.
    for (const SubForceSlotFit& fit : m_slotFits)
        if (fit.slot == slot)
            return fit.score;
    return CPodFloat();
}

bool ScenSubForceGroup::WouldWorsenSlot(const std::vector<ScenFormationSlot>& slots, std::int32_t scale,
                                        const ScenFormationSlot& slot)
{
    const CPodFloat share = CPodFloat(1) / static_cast<int>(slots.size() + 1);
    const ScenForceGroup* slotGroup = slot.group.Get();

    // The slot as it stands.
    const CPodFloat slotRoleFactor = RoleFactor(slotGroup != nullptr ? GetHeadRole(*slotGroup) : -1);
    // An empty slot has no distance to count, so its starting cost comes from unmet wants alone.
    const std::int32_t slotDistance = slotGroup != nullptr ? MeasureDistance(*slotGroup, slot.location) : 0;
    CPodFloat before = DistanceRatio(slotDistance, scale);
    // With this sub-force added.
    const CPodFloat roleFactor = RoleFactor(GetHeadRole(*this));
    CPodFloat after = DistanceRatio(MeasureDistance(*this, slot.location), scale);
    for (const auto& [category, categoryShare] : slot.shares) {
        (void)categoryShare;
        const std::int32_t wanted = slot.GetWantedAmount(category);
        const std::int32_t held = slot.GetAmount(category);
        // Here the full want is passed as the shortfall, because the held amount is itself the
        // amount being judged. With emphasis 1, a want of 100 and 60 held cost 0.4; adding 30
        // lowers that to 0.1, but adding 90 raises it to 0.5.
        before += CategoryFit(slot, category, MultiplyToInt(held, slotRoleFactor), wanted, share);
        const std::int32_t added = MultiplyToInt(GetCategoryAmount(category), roleFactor);
        // Added in 64 bits and capped, so two large amounts cannot wrap to a negative total.
        const std::int32_t together = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{held} + added, std::numeric_limits<std::int32_t>::max()));
        after += CategoryFit(slot, category, together, wanted, share);
    }
    // Both sides average seven fits and one distance with equal weight, without RoleWeight or the
    // fatigue factor. A tie does not count as worse.
    return before / 8 < after / 8;
}
