#pragma once

#include "allocation/ScenAllocationRequirement.h"

#include <cstdint>

class ScenBasesToSEPsAllocation;
class ScenDump;
class ScenSupplyEntryPoint;

// A supply entry point's claim on a side's bases: its need is its share of
// the day's supply priorities, and it counts as covered once the stock its
// bases require (scaled by how far the side's supply goes) reaches the
// stock waiting at the point. After each preference pass it lets go of the
// bases, worst scoring first, that would take it more than 5 % over that
// stock. Applying it ties its bases to the point, or as sub-bases to a base
// of theirs that draws on the same point. Lives in an allocation store for
// one supply run; nothing of it is stored.
class ScenSEPAllocationRequirement final : public ScenAllocationRequirement
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSEPAllocationRequirement; }
    static constexpr const char* GetStaticClassName() { return "ScenSEPAllocationRequirement"; }

    ScenSEPAllocationRequirement() = default;
    ~ScenSEPAllocationRequirement() override;
    const CPodClass& GetClass() const override;

    // ----- The framework's slots -----
    // Keeps the best scoring bases whose scaled requirements fit within the
    // review limit of the point's stock; the others go back to the free list.
    void Review() override;
    // need x (the assigned bases' scaled requirements / the point's stock);
    // 0 when the point holds no stock or the bases require nothing.
    CPodFloat GetCoverage() const override;
    // Most senior base first: a base whose own base draws on this point
    // becomes that base's sub-base; any other joins the point's bases and
    // takes its supply road from the point.
    void Apply() override;

    ScenSupplyEntryPoint* GetEntryPoint() const noexcept { return m_entryPoint; }
    // The point is also the requirement's target.
    void SetEntryPoint(ScenSupplyEntryPoint* entryPoint) noexcept;

    // How much of a stock total the bases of a point may require before the
    // review lets the worst of them go: the total times 1.05 worked out as
    // single-precision arithmetic would (the total rounded to 24 significant
    // bits, times 1.05 rounded to the 24-bit 1.0499999523, the product
    // rounded to 24 bits) and truncated, in whole numbers only: 100 gives
    // 104, 1000 gives 1050, 60 gives 62. 0 for a total of 0 or less.
    static std::int64_t GetReviewLimit(std::int64_t stockTotal) noexcept;

private:
    // The allocation as the bases-to-entry-points kind it is; null otherwise.
    ScenBasesToSEPsAllocation* GetBasesAllocation() const noexcept;
    // The total stock the base's depot requires for itself and the units
    // drawing on it that are not bases, each quantity scaled by the
    // allocation's supply ratio for it and the side's daily supply factor.
    std::int64_t GetScaledRequirement(ScenRealForce& base) const;

    ScenSupplyEntryPoint* m_entryPoint = nullptr;
};
