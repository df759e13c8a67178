#include "allocation/ScenBasesToSEPsAllocation.h"

#include "forces/ScenRealForce.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <array>
#include <limits>

namespace
{
std::int64_t SquaredDistance(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

CPodFloat SupplyRatio(std::int64_t supply, std::int64_t required)
{
    if (required <= 0)
        return CPodFloat(1);
    return (FPFixed64(supply) / FPFixed64(required)).ToCPodFloat();
}
} // namespace

void ScenBasesToSEPsAllocation::AddForces(const std::vector<CPodPtr<ScenRealForce>>& bases)
{
    for (const CPodPtr<ScenRealForce>& base : bases)
        if (base.Get() != nullptr)
            m_bases.push_back(base.Get());
}

void ScenBasesToSEPsAllocation::AddEntryPoint(ScenSupplyEntryPoint* entryPoint, bool open)
{
    if (entryPoint == nullptr)
        return;
    m_entryPoints.push_back(entryPoint);
    m_open.push_back(open);
}

void ScenBasesToSEPsAllocation::Run()
{
    std::array<std::int64_t, 3> required{};
    for (ScenRealForce* base : m_bases) {
        ScenSupplyEntryPoint* nearest = nullptr;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < m_entryPoints.size(); ++i) {
            ScenSupplyEntryPoint* entryPoint = m_entryPoints[i];
            entryPoint->RemoveBase(base);
            if (!m_open[i])
                continue;
            const std::int64_t distance = SquaredDistance(entryPoint->GetLocation(), base->GetLocation());
            if (nearest == nullptr || distance < best) {
                nearest = entryPoint;
                best = distance;
            }
        }
        if (nearest != nullptr)
            nearest->AddBase(base);
        base->SetSupplyEntryPoint(nearest);
        const ScenDump& requirement = base->GetDepot().GetStandardStockRequirement();
        required[0] += requirement.GetAmmo();
        required[1] += requirement.GetBasics();
        required[2] += requirement.GetFuel();
    }
    if (m_side == nullptr)
        return;
    const ScenDump& supply = m_side->GetDump();
    m_ratios[0] = SupplyRatio(supply.GetAmmo(), required[0]);
    m_ratios[1] = SupplyRatio(supply.GetBasics(), required[1]);
    m_ratios[2] = SupplyRatio(supply.GetFuel(), required[2]);
}
