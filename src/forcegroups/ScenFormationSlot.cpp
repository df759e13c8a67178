/*
 * Does the arithmetic on one sub-group's share and amount in each strength category while a
 * formation is built. What a slot should hold comes from its parent's amount and its own share, so
 * the parent's amounts must be filled in before GetWantedAmount is called. Offset, frontage, depth
 * and forward extent are not stored in the slot but reached through its group, so SetOffset
 * changes the sub-group itself and copies of a slot see the same figures.
 */
#include "forcegroups/ScenFormationSlot.h"

#include "forcegroups/ScenFormationSubGroup.h"
#include "pod/CPodDowncast.h"
#include "tasks/ScenTask.h"

#include <cstdlib>

namespace
{
ScenFormationSubGroup* FormationSlotSubGroup(const CPodPtr<ScenForceGroup>& group)
{
    return CPodDowncast<ScenFormationSubGroup>(group.Get());
}
} // namespace

ScenFormationSlot::ScenFormationSlot()
{
    // Each pair carries its category number because the lookups match on that number, not on the
    // position in the array.
    for (std::int32_t category = 0; category < kCategoryCount; ++category) {
        shares[static_cast<std::size_t>(category)] = {category, CPodFloat(0)};
        amounts[static_cast<std::size_t>(category)] = {category, 0};
    }
}

// Defaulted here because the header only declares the classes that group and task point to.
ScenFormationSlot::ScenFormationSlot(const ScenFormationSlot&) = default;
ScenFormationSlot& ScenFormationSlot::operator=(const ScenFormationSlot&) = default;
ScenFormationSlot::~ScenFormationSlot() = default;

void ScenFormationSlot::ResetAmounts()
{
    for (std::int32_t category = 0; category < kCategoryCount; ++category)
        amounts[static_cast<std::size_t>(category)] = {category, 0};
}

std::int32_t ScenFormationSlot::GetAmount(std::int32_t category) const
{
    std::int32_t amount = 0;
    for (const auto& [pairCategory, pairAmount] : amounts) {
        if (pairCategory == category)
            amount = pairAmount;
    }
    return amount;
}

CPodFloat ScenFormationSlot::GetShare(std::int32_t category) const
{
    CPodFloat share;
    for (const auto& [pairCategory, pairShare] : shares) {
        if (pairCategory == category)
            share = pairShare;
    }
    return share;
}

CPodFloat ScenFormationSlot::GetMeanShare() const
{
    CPodFloat sum;
    for (const auto& pair : shares)
        sum += pair.second;
    return sum / kCategoryCount;
}

std::int32_t ScenFormationSlot::GetWantedAmount(std::int32_t category) const
{
    if (parent == nullptr)
        return 0;
    // The product is formed in 64 bits because an amount times a raw fixed-point share can exceed
    // 32. The shift then drops the fraction: a parent amount of 10 and a share of 0.25 give 2.
    const std::int64_t product = std::int64_t{parent->GetAmount(category)} * GetShare(category).GetRaw();
    return static_cast<std::int32_t>(product >> CPodFloat::kFractionBits);
}

CPodFloat ScenFormationSlot::GetShareEmphasis(std::int32_t category) const
{
    const CPodFloat mean = GetMeanShare();
    // A zero mean would be a division by zero below.
    if (mean == CPodFloat(0))
        return CPodFloat(1);
    // Distance from the mean counts in both directions. With shares adding up to 1 the mean is
    // 1/7, so a share of 0.5 gives about 3.5 and a share of 0 gives 2.
    return CPodFloat(1) + abs(GetShare(category) - mean) / mean;
}

FPPolarCoord<std::int32_t> ScenFormationSlot::GetOffset() const
{
    const ScenFormationSubGroup* subGroup = FormationSlotSubGroup(group);
    return subGroup != nullptr ? subGroup->GetOffset() : FPPolarCoord<std::int32_t>();
}

void ScenFormationSlot::SetOffset(const FPPolarCoord<std::int32_t>& offset)
{
    if (ScenFormationSubGroup* subGroup = FormationSlotSubGroup(group))
        subGroup->SetOffset(offset);
}

std::int32_t ScenFormationSlot::GetFrontage() const
{
    const ScenFormationSubGroup* subGroup = FormationSlotSubGroup(group);
    return subGroup != nullptr ? subGroup->GetFrontage() : 0;
}

std::int32_t ScenFormationSlot::GetDepth() const
{
    const ScenFormationSubGroup* subGroup = FormationSlotSubGroup(group);
    return subGroup != nullptr ? subGroup->GetDepth() : 0;
}

std::int32_t ScenFormationSlot::GetForwardExtent() const
{
    const ScenFormationSubGroup* subGroup = FormationSlotSubGroup(group);
    return subGroup != nullptr ? subGroup->GetForwardExtent() : 0;
}
