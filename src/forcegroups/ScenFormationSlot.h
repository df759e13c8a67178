#pragma once

#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPPoint.h"
#include "foundation/FPPolarCoord.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"

#include <array>
#include <cstdint>
#include <utility>

class ScenForceGroup;
class ScenTask;

// The working record of one sub-group while a formation is built (and of
// the task's whole group, the parent of the others): what the sub-group
// should hold of each of the seven strength categories, what it holds, and
// where it goes. Lives only during one build; copied by value.
class ScenFormationSlot
{
public:
    // Personnel, anti-personnel and anti-armour firepower, indirect-fire
    // range, armour, third rating, infantry rating.
    static constexpr std::int32_t kCategoryCount = 7;
    static constexpr std::int32_t kDefaultSearchRadius = 3000;

    ScenFormationSlot();
    ScenFormationSlot(const ScenFormationSlot&);
    ScenFormationSlot& operator=(const ScenFormationSlot&);
    ~ScenFormationSlot();

    void ResetAmounts();
    // The amount or share of the last pair of the category; 0 without one.
    std::int32_t GetAmount(std::int32_t category) const;
    CPodFloat GetShare(std::int32_t category) const;
    // The mean of the seven shares.
    CPodFloat GetMeanShare() const;
    // The share of the parent slot's amount; 0 for a slot without a parent.
    std::int32_t GetWantedAmount(std::int32_t category) const;
    // 1 + |share - mean share| / mean share; 1 (no emphasis) when every share
    // is 0, as in the filler slots.
    CPodFloat GetShareEmphasis(std::int32_t category) const;

    // The sub-group's own figures; zero (and nothing set) when the slot's
    // group is not a formation sub-group.
    FPPolarCoord<std::int32_t> GetOffset() const;
    void SetOffset(const FPPolarCoord<std::int32_t>& offset);
    std::int32_t GetFrontage() const;
    std::int32_t GetDepth() const;
    std::int32_t GetForwardExtent() const;

    const ScenFormationSlot* parent = nullptr;
    CPodPtr<ScenForceGroup> group;
    CPodPtr<ScenTask> task;
    std::int32_t index = 0;
    bool isSubGroup = false;
    bool allocationFlagA = false;
    bool allocationFlagB = true;
    CPodFloat weight = CPodFloat(1);
    std::array<std::pair<std::int32_t, CPodFloat>, kCategoryCount> shares;
    std::array<std::pair<std::int32_t, std::int32_t>, kCategoryCount> amounts;
    FPPoint<std::int32_t> location = FPNullPoint;
    std::int32_t searchRadius = kDefaultSearchRadius;
    ScenStrengthCounts strength;
};
