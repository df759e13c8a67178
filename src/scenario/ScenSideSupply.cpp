// The side's daily supply: twice a day the day's supply is shared over the
// side's open entry points by their priorities for the day, bases are
// assigned to entry points, the entry points hand their stock on, and every
// base's depot works out what it should hold.

#include "scenario/ScenSide.h"

#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenBasesToSEPsAllocation.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDateTimeImp.h"
#include "pod/CPodDatabase.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// The one delivery of a once-a-day side comes at this hour.
constexpr int kOnceADayHour = 18;
// Entry points count as cut off when the enemy dominates this radius.
constexpr std::int32_t kEntryPointControlRadius = 500;

// Today's level and delivery rhythm; a day without a record (only a side that
// was never brought up to its days) gets the plain full level in two halves.
struct ScenSideSupplyDay
{
    CPodFloat level = CPodFloat(1);
    bool onceADay = false;
};

ScenSideSupplyDay SupplyDayOf(const ScenDailySupplyPriority* priority)
{
    ScenSideSupplyDay day;
    if (priority != nullptr) {
        day.level = priority->GetLevel();
        day.onceADay = priority->IsOnceADay();
    }
    return day;
}

int CurrentHour(const ScenScenario& scenario)
{
    FPDateTimeFields fields;
    scenario.GetCurrentTime().GetFields(fields);
    return fields.hour;
}

std::int32_t ScaleQuantity(std::int32_t quantity, FPFixed64 factor)
{
    return (FPFixed64(quantity) * factor).ToInt();
}
} // namespace

ScenDailySupplyPriority* ScenSide::GetDailySupplyPriority(std::int32_t day) const
{
    for (const CPodIDPtr<ScenDailySupplyPriority>& entry : m_dailySupplyPriorities)
        if (ScenDailySupplyPriority* priority = entry.Get(); priority != nullptr && priority->GetDay() == day)
            return priority;
    return nullptr;
}

CPodFloat ScenSide::GetDailySupplyFactor() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenDailySupplyPriority* today =
        scenario != nullptr ? GetDailySupplyPriority(scenario->GetDay()) : nullptr;
    return today != nullptr && today->IsOnceADay() ? CPodFloat(1) : CPodFloat::FromRaw(CPodFloat::kOne / 2);
}

void ScenSide::UpdateDailySupplyPriorities()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = GetDatabase();
    if (scenario == nullptr || database == nullptr)
        return;
    const std::int32_t days = scenario->GetDayCount();
    while (m_dailySupplyPriorities.GetSize() < days) {
        auto* priority = new ScenDailySupplyPriority();
        database->AddObject(priority);
        if (priority->GetDatabase() != database) {
            delete priority;
            break;
        }
        priority->SetDay(m_dailySupplyPriorities.GetSize() + 1);
        priority->SetLevel(CPodFloat(1));
        priority->SetOnceADay(false);
        priority->SetSide(this);
        m_dailySupplyPriorities.emplace_back(priority);
    }
    while (m_dailySupplyPriorities.GetSize() > days && !m_dailySupplyPriorities.empty()) {
        ScenDailySupplyPriority* last = m_dailySupplyPriorities.back().Get();
        m_dailySupplyPriorities.pop_back();
        if (last != nullptr && last->GetDatabase() != nullptr)
            last->GetDatabase()->DeleteObject(last);
    }
    MarkModified();
}

void ScenSide::DetermineSupply()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const ScenSideSupplyDay today = SupplyDayOf(GetDailySupplyPriority(scenario->GetDay()));
    if (today.onceADay && CurrentHour(*scenario) != kOnceADayHour)
        return;
    std::vector<CPodPtr<ScenRealForce>> bases;
    GetOnMapBases(bases);
    if (bases.empty())
        return;
    for (const CPodPtr<ScenRealForce>& base : bases)
        base->GetDepot().ClearDailyList();
    DetermineBasesForOnMapUnits();
    DistributeDailySupply(bases);
    for (const CPodPtr<ScenRealForce>& base : bases) {
        ScenDepot& depot = base->GetDepot();
        depot.RefreshRequests();
        depot.CheckSupplyLines();
        depot.RaiseRequests();
        depot.RunSupplyCycle(true);
        // What the base and everyone drawing on it, sub-bases included,
        // need at the depot's standard level: the next hand-on shares by it.
        const CPodFloat level = depot.GetStandardStockLevel();
        ScenDump& requirement = depot.GetStandardStockRequirement();
        requirement.Clear();
        depot.AccumulateRequirements(requirement, level, level, level);
        base->MarkModified();
    }
}

void ScenSide::DistributeDailySupply(const std::vector<CPodPtr<ScenRealForce>>& bases)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    std::vector<ScenSupplyEntryPoint*> entryPoints;
    CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>> iterator(m_entryPoints);
    GetEntryPointIterator(iterator);
    for (; !iterator.AtEnd(); iterator.Next())
        if (ScenSupplyEntryPoint* entryPoint = iterator.Current().Get())
            entryPoints.push_back(entryPoint);
    if (entryPoints.empty())
        return;

    m_dump2->Clear();
    MarkModified();
    const std::int32_t day = scenario->GetDay();
    const ScenSideSupplyDay today = SupplyDayOf(GetDailySupplyPriority(day));
    if (today.level == CPodFloat(0))
        return;
    if (today.onceADay && CurrentHour(*scenario) != kOnceADayHour)
        return;
    // Two half deliveries a day, or one whole one at 18:00.
    const CPodFloat half = CPodFloat::FromRaw(CPodFloat::kOne / 2);
    const CPodFloat runFactor = today.onceADay ? CPodFloat(1) : half;
    const FPFixed64 runShare = FPFixed64(today.level) * FPFixed64(runFactor);
    m_dump2->SetAmmo(ScaleQuantity(m_dump->GetAmmo(), runShare));
    m_dump2->SetBasics(ScaleQuantity(m_dump->GetBasics(), runShare));
    m_dump2->SetFuel(ScaleQuantity(m_dump->GetFuel(), runShare));

    // An entry point the enemy dominates is cut off for the run.
    std::vector<bool> cutOff;
    std::vector<std::int32_t> priorities;
    std::int64_t sum = 0;
    for (ScenSupplyEntryPoint* entryPoint : entryPoints) {
        const bool enemy =
            GetDominantControlAround(entryPoint->GetLocation(), kEntryPointControlRadius) == kControlEnemyNow;
        // A negative weight from a file counts as none.
        const std::int32_t priority = enemy ? 0 : std::max(entryPoint->GetPriorityForDay(day), 0);
        cutOff.push_back(enemy);
        priorities.push_back(priority);
        sum += priority;
    }
    if (sum == 0) {
        ReportBlockedSupplyRoutes(bases);
        return;
    }
    for (std::size_t i = 0; i < entryPoints.size(); ++i)
        if (!cutOff[i])
            entryPoints[i]->SetShare((FPFixed64(std::int64_t{priorities[i]}) / FPFixed64(sum)).ToCPodFloat());
    for (std::size_t i = 0; i < entryPoints.size(); ++i) {
        ScenSupplyEntryPoint& entryPoint = *entryPoints[i];
        ScenDump& stock = entryPoint.GetStock();
        if (cutOff[i]) {
            stock.Clear();
            entryPoint.MarkModified();
            continue;
        }
        const CPodFloat share = entryPoint.GetShare();
        if (!(share > CPodFloat(0)))
            continue;
        stock.SetAmmo(ScaleQuantity(m_dump2->GetAmmo(), FPFixed64(share)));
        stock.SetBasics(ScaleQuantity(m_dump2->GetBasics(), FPFixed64(share)));
        stock.SetFuel(ScaleQuantity(m_dump2->GetFuel(), FPFixed64(share)));
        entryPoint.MarkModified();
        m_supplyTally.received += stock.GetTotalStock();
    }

    // The bases are shared among the open points; the ratios say how far the
    // day's supply goes against what they require.
    CPodFloat ratios[3] = {CPodFloat(1), CPodFloat(1), CPodFloat(1)};
    ScenAllocationStore store;
    if (ScenBasesToSEPsAllocation* allocation = store.Create<ScenBasesToSEPsAllocation>()) {
        std::vector<ScenRealForce*> forces;
        for (const CPodPtr<ScenRealForce>& base : bases)
            if (base.Get() != nullptr)
                forces.push_back(base.Get());
        allocation->AddForces(forces);
        allocation->SetSide(this);
        allocation->SetDay(day);
        allocation->Initialise(nullptr);
        allocation->Run(true);
        ratios[0] = allocation->GetSupplyRatio1();
        ratios[1] = allocation->GetSupplyRatio2();
        ratios[2] = allocation->GetSupplyRatio3();
        allocation->Delete();
    }
    for (std::size_t i = 0; i < entryPoints.size(); ++i) {
        ScenSupplyEntryPoint& entryPoint = *entryPoints[i];
        if (cutOff[i]) {
            entryPoint.SetRatios(CPodFloat(0), CPodFloat(0), CPodFloat(0));
            continue;
        }
        entryPoint.SetRatios(ratios[0], ratios[1], ratios[2]);
        entryPoint.DistributeDailySupply(ratios[0] * runFactor, ratios[1] * runFactor, ratios[2] * runFactor);
    }
}

std::int32_t ScenSide::CountOwnDailySupplyPriorities()
{
    // The side's records run from the first; a damaged list may hold a
    // record that is gone or belongs to the other side, and the count stops
    // there.
    std::int32_t count = 0;
    for (const CPodIDPtr<ScenDailySupplyPriority>& entry : m_dailySupplyPriorities) {
        const ScenDailySupplyPriority* priority = entry.Get();
        if (priority == nullptr || priority->GetSide() != this)
            break;
        ++count;
    }
    return count;
}
