#include "allocation/DetermineStockRequirementsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "supply/ScenDump.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int64_t kStockReqMax = std::numeric_limits<std::int32_t>::max();

// A whole quantity times a level, floored; never below 0 nor above the
// largest quantity a dump holds.
std::int64_t StockReqScaleWhole(std::int32_t quantity, CPodFloat level)
{
    const std::int64_t product = (std::int64_t{quantity} * level.GetRaw()) >> CPodFloat::kFractionBits;
    return std::clamp<std::int64_t>(product, 0, kStockReqMax);
}

// A fractional need times a level, floored to whole units.
std::int64_t StockReqScaleNeed(CPodFloat need, CPodFloat level)
{
    const std::int64_t product = (std::int64_t{need.GetRaw()} * level.GetRaw()) >> (2 * CPodFloat::kFractionBits);
    return std::clamp<std::int64_t>(product, 0, kStockReqMax);
}

std::int32_t StockReqAdd(std::int32_t current, std::int64_t extra)
{
    return static_cast<std::int32_t>(std::min(std::int64_t{current} + extra, kStockReqMax));
}
} // namespace

DetermineStockRequirementsFunction::DetermineStockRequirementsFunction(ScenDump* dump, CPodFloat ammoLevel,
                                                                       CPodFloat basicsLevel, CPodFloat fuelLevel)
    : m_dump(dump), m_ammoLevel(ammoLevel), m_basicsLevel(basicsLevel), m_fuelLevel(fuelLevel)
{
}

bool DetermineStockRequirementsFunction::operator()(ScenRealForce& force, std::int32_t)
{
    const EstabForce* estab = force.GetEstab();
    if (m_dump == nullptr || estab == nullptr)
        return false;
    m_dump->SetAmmo(StockReqAdd(m_dump->GetAmmo(), StockReqScaleWhole(estab->GetTotalAmmunition(), m_ammoLevel)));
    m_dump->SetBasics(StockReqAdd(m_dump->GetBasics(), StockReqScaleNeed(estab->GetBasicSupplyNeed(), m_basicsLevel)));
    m_dump->SetFuel(StockReqAdd(m_dump->GetFuel(), StockReqScaleNeed(estab->GetFuelNeed(), m_fuelLevel)));
    return false;
}

void DetermineStockRequirements(const ScenForceGroup& group, ScenDump& dump, CPodFloat ammoLevel,
                                CPodFloat basicsLevel, CPodFloat fuelLevel)
{
    DetermineStockRequirementsFunction function(&dump, ammoLevel, basicsLevel, fuelLevel);
    ProcessForceGroup(group, function);
}
