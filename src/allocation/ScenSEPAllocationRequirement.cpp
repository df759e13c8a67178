// An entry point's claim on the side's bases: how covered it is, the review
// that keeps it within its stock, and how its bases are tied to it.

#include "allocation/ScenSEPAllocationRequirement.h"

#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenBasesToSEPsAllocation.h"
#include "allocation/ScenSEPSuitability.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <bit>
#include <vector>

namespace
{
const CPodClassImp<ScenSEPAllocationRequirement, CPodFactoryImp<ScenSEPAllocationRequirement>> s_sepRequirementClass(
    ScenAllocationRequirement::GetStaticClassID(), *CPodClassRegistry::Get());

// A base drawing on its point over a road this threatened on average (the
// second threat grid, in tenths) is supplied under threat.
constexpr std::int32_t kSEPThreatTenths = 10;
constexpr std::int32_t kSEPSupplyStateOpen = 0;
constexpr std::int32_t kSEPSupplyStateThreatened = 1;
// Far beyond any need: a share of the point's stock above this many times
// over counts as this, so that it cannot wrap in the 12-bit fraction.
constexpr std::int64_t kSEPMaxStockShare = 65536;

// Rounds a positive whole number to 24 significant bits, half to even, as a
// single-precision value holds it.
std::uint64_t SEPRoundToSinglePrecision(std::uint64_t value)
{
    const int bits = std::bit_width(value);
    if (bits <= 24)
        return value;
    const int shift = bits - 24;
    std::uint64_t kept = value >> shift;
    const std::uint64_t rest = value & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    return kept << shift;
}
} // namespace

ScenSEPAllocationRequirement::~ScenSEPAllocationRequirement() = default;

const CPodClass& ScenSEPAllocationRequirement::GetClass() const
{
    return s_sepRequirementClass;
}

void ScenSEPAllocationRequirement::SetEntryPoint(ScenSupplyEntryPoint* entryPoint) noexcept
{
    m_entryPoint = entryPoint;
    SetTarget(entryPoint);
}

std::int64_t ScenSEPAllocationRequirement::GetReviewLimit(std::int64_t stockTotal) noexcept
{
    if (stockTotal <= 0)
        return 0;
    // 1.05 in single precision is 8808038 / 2^23.
    constexpr std::uint64_t kFactorMantissa = 8808038;
    constexpr int kFactorShift = 23;
    const std::uint64_t stock = SEPRoundToSinglePrecision(static_cast<std::uint64_t>(stockTotal));
    const std::uint64_t product = SEPRoundToSinglePrecision(stock * kFactorMantissa);
    return static_cast<std::int64_t>(product >> kFactorShift);
}

ScenBasesToSEPsAllocation* ScenSEPAllocationRequirement::GetBasesAllocation() const noexcept
{
    return dynamic_cast<ScenBasesToSEPsAllocation*>(GetAllocation());
}

std::int64_t ScenSEPAllocationRequirement::GetScaledRequirement(ScenRealForce& base) const
{
    const ScenBasesToSEPsAllocation* allocation = GetBasesAllocation();
    const ScenSide* side = m_entryPoint != nullptr ? m_entryPoint->GetSide() : nullptr;
    const CPodFloat factor = side != nullptr ? side->GetDailySupplyFactor() : CPodFloat(1);
    const CPodFloat f1 = allocation != nullptr ? allocation->GetSupplyRatio1() * factor : factor;
    const CPodFloat f2 = allocation != nullptr ? allocation->GetSupplyRatio2() * factor : factor;
    const CPodFloat f3 = allocation != nullptr ? allocation->GetSupplyRatio3() * factor : factor;
    ScenDump scratch;
    base.GetDepot().AddSupplyEntryPointRequirements(scratch, f1, f2, f3);
    return scratch.GetTotalStock();
}

CPodFloat ScenSEPAllocationRequirement::GetCoverage() const
{
    const std::int64_t stock = m_entryPoint != nullptr ? m_entryPoint->GetStock().GetTotalStock() : 0;
    if (stock == 0)
        return CPodFloat();
    std::int64_t required = 0;
    for (const ScenAllocationResource* resource : GetAssigned())
        if (ScenRealForce* base = resource->GetForce())
            required += GetScaledRequirement(*base);
    if (required == 0)
        return CPodFloat();
    const FPFixed64 share = required >= stock * kSEPMaxStockShare
                                ? FPFixed64(kSEPMaxStockShare)
                                : FPFixed64(required) / FPFixed64(stock);
    if (share.GetValue() == 0)
        return CPodFloat();
    return GetNeed() * share.ToCPodFloat();
}

void ScenSEPAllocationRequirement::Review()
{
    ScenAllocation* allocation = GetAllocation();
    if (allocation == nullptr || m_entryPoint == nullptr)
        return;
    SortResourcesByScore();
    const std::int64_t limit = GetReviewLimit(m_entryPoint->GetStock().GetTotalStock());
    // A base let go does not count, so a later, smaller one may still fit.
    std::int64_t sum = 0;
    std::vector<ScenAllocationResource*> released;
    for (ScenAllocationResource* resource : GetAssigned()) {
        const std::int64_t required = resource->GetForce() != nullptr ? GetScaledRequirement(*resource->GetForce()) : 0;
        if (sum + required > limit)
            released.push_back(resource);
        else
            sum += required;
    }
    for (ScenAllocationResource* resource : released)
        allocation->Unassign(*resource, *this);
}

void ScenSEPAllocationRequirement::Apply()
{
    if (m_entryPoint == nullptr)
        return;
    SortResourcesBySeniority();
    const std::vector<ScenAllocationResource*> assigned = GetAssigned();
    for (const ScenAllocationResource* resource : assigned) {
        ScenRealForce* base = resource->GetForce();
        if (base == nullptr)
            continue;
        ScenRealForce* own = base->GetBase();
        const bool hasOwnBase = own != nullptr && own != base;
        if (hasOwnBase && FindResource(own) != nullptr) {
            // Its own base draws on the same point: it draws on that base.
            own->GetDepot().AddDrawingUnit(base);
            base->SetBase(own);
            base->SetSupplyEntryPoint(nullptr);
            continue;
        }
        ScenSupplyEntryPoint* previous = base->GetSupplyEntryPoint();
        if (previous == nullptr) {
            m_entryPoint->AddBase(base);
            base->SetSupplyEntryPoint(m_entryPoint);
            base->SetBase(nullptr);
        } else if (previous != m_entryPoint) {
            previous->RemoveBase(base);
            m_entryPoint->AddBase(base);
            base->SetSupplyEntryPoint(m_entryPoint);
        } else {
            // The point's list was emptied when the run began: a base that
            // stays with its point must be listed again or it gets nothing.
            m_entryPoint->AddBase(base);
        }
        const auto* suitability = static_cast<const ScenSEPSuitability*>(resource->FindSuitability(this));
        if (suitability != nullptr)
            base->SetRoute(suitability->GetRoute());
        const std::int32_t threat = base->GetRoute().GetMeanSecondThreat();
        base->SetSupplyState(threat / kSEPThreatTenths != 0 ? kSEPSupplyStateThreatened : kSEPSupplyStateOpen);
        if (hasOwnBase)
            own->GetDepot().RemoveDrawingUnit(base);
    }
}
