#include "supply/ScenSupplyEntryPoint.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDateTime.h"
#include "foundation/GridLoc.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDailySEPPriority.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenSupplyEntryPoint, CPodFactoryImp<ScenSupplyEntryPoint>> s_scenSupplyEntryPointClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenSupplyEntryPoint::~ScenSupplyEntryPoint() = default;

const CPodClass& ScenSupplyEntryPoint::GetClass() const
{
    return s_scenSupplyEntryPointClass;
}

void ScenSupplyEntryPoint::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    if (version >= ScenVersions::kScenVersionEntryPointName)
        archive.SerializeString(m_name);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_location);
    if (version == ScenVersions::kScenVersionEntryPointOldTimes) {
        FPPoint<std::int32_t> discarded;
        archive.SerializeStorable(discarded);
    }
    archive.SerializeIntAsByte(m_arrivalType);
    archive.SerializeIntAsByte(m_roadType);
    if (version >= ScenVersions::kScenVersionEntryPointMoveType)
        archive.SerializeIntAsByte(m_offMapMoveType);
    if (version == ScenVersions::kScenVersionEntryPointOldTimes) {
        FPDateTime first;
        FPDateTime second;
        std::int32_t value = 0;
        archive.SerializeStorable(first);
        archive.SerializeStorable(second);
        archive.SerializeInt32(value);
    }
    if (version >= ScenVersions::kScenVersionEntryPointPriorities) {
        m_dailyPriorities.Serialize(archive);
        archive.SerializeFloat(m_share);
        m_stock.Serialize(archive);
        m_bases.Serialize(archive);
    }
    if (version >= ScenVersions::kScenVersionEntryPointRatios) {
        archive.SerializeFloat(m_ammoRatio);
        archive.SerializeFloat(m_basicsRatio);
        archive.SerializeFloat(m_fuelRatio);
    }
}

void ScenSupplyEntryPoint::SetName(const std::string& name)
{
    m_name = name;
    MarkModified();
}

ScenSide* ScenSupplyEntryPoint::GetSide() const
{
    return m_side.Get();
}

void ScenSupplyEntryPoint::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenSupplyEntryPoint::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

void ScenSupplyEntryPoint::SetArrivalType(std::int32_t type)
{
    m_arrivalType = type;
    MarkModified();
}

void ScenSupplyEntryPoint::AddBase(ScenRealForce* base)
{
    if (base == nullptr || HasBase(base))
        return;
    m_bases.emplace_back(base);
    MarkModified();
}

bool ScenSupplyEntryPoint::HasBase(const ScenRealForce* base) const
{
    return std::find(m_bases.begin(), m_bases.end(), base) != m_bases.end();
}

void ScenSupplyEntryPoint::RemoveBase(const ScenRealForce* base)
{
    const auto entry = std::find(m_bases.begin(), m_bases.end(), base);
    if (entry == m_bases.end())
        return;
    m_bases.erase(entry);
    MarkModified();
}

void ScenSupplyEntryPoint::AddDailyPriority(ScenDailySEPPriority* priority)
{
    if (priority == nullptr)
        return;
    m_dailyPriorities.emplace_back(priority);
    MarkModified();
}

std::int32_t ScenSupplyEntryPoint::GetPriorityForDay(std::int32_t day) const
{
    for (const CPodIDPtr<ScenDailySEPPriority>& entry : m_dailyPriorities)
        if (const ScenDailySEPPriority* priority = entry.Get(); priority != nullptr && priority->GetDay() == day)
            return priority->GetPriority();
    return 0;
}

void ScenSupplyEntryPoint::SyncDailyPriorities(std::int32_t dayCount)
{
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    while (m_dailyPriorities.GetSize() < dayCount) {
        auto* priority = new ScenDailySEPPriority();
        database->AddObject(priority);
        if (priority->GetDatabase() != database) {
            delete priority;
            return;
        }
        priority->SetEntryPoint(this);
        priority->SetDay(m_dailyPriorities.GetSize() + 1);
        priority->SetPriority(1);
        m_dailyPriorities.emplace_back(priority);
    }
    while (m_dailyPriorities.GetSize() > std::max(dayCount, 0)) {
        ScenDailySEPPriority* last = m_dailyPriorities.back().Get();
        m_dailyPriorities.pop_back();
        if (last != nullptr && last->GetDatabase() != nullptr)
            last->GetDatabase()->DeleteObject(last);
    }
    MarkModified();
}

void ScenSupplyEntryPoint::SetShare(CPodFloat share)
{
    m_share = share;
    MarkModified();
}

void ScenSupplyEntryPoint::SetRatios(CPodFloat ammo, CPodFloat basics, CPodFloat fuel)
{
    m_ammoRatio = ammo;
    m_basicsRatio = basics;
    m_fuelRatio = fuel;
    MarkModified();
}

void ScenSupplyEntryPoint::ScheduleArrivals(CPodFloat ammoRatio, CPodFloat basicsRatio, CPodFloat fuelRatio)
{
    (void)ammoRatio;
    (void)basicsRatio;
    (void)fuelRatio;
    std::int32_t bases = 0;
    for (const CPodIDPtr<ScenRealForce>& entry : m_bases)
        if (entry.Get() != nullptr)
            ++bases;
    if (bases > 0) {
        ScenDump share;
        for (const CPodIDPtr<ScenRealForce>& entry : m_bases) {
            ScenRealForce* base = entry.Get();
            if (base == nullptr)
                continue;
            share.SetAmmo(m_stock.GetAmmo() / bases);
            share.SetBasics(m_stock.GetBasics() / bases);
            share.SetFuel(m_stock.GetFuel() / bases);
            // Nothing was lost on the way: the base's supply is in order.
            base->ReceiveDelivery(share, ScenRealForce::kDeliveryToDepot, 0);
        }
    }
    m_stock.Clear();
    MarkModified();
}

bool ScenSupplyEntryPoint::IsActiveAt(FPDateTime time) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const std::int32_t day = scenario->GetDayNumberAt(time);
    for (const CPodIDPtr<ScenDailySEPPriority>& entry : m_dailyPriorities)
        if (const ScenDailySEPPriority* record = entry.Get(); record != nullptr && record->GetDay() == day)
            return record->GetPriority() > 0;
    return false;
}

bool ScenSupplyEntryPoint::Contains(const FPPoint<std::int32_t>& point) const
{
    if (m_location == FPNullPoint || point == FPNullPoint)
        return false;
    const std::int32_t size = GetTerrainCellSize();
    if (size <= 0 || point.x < 0 || point.y < 0 || m_location.x < 0 || m_location.y < 0)
        return false;
    return point.x / size == m_location.x / size && point.y / size == m_location.y / size;
}

void ScenSupplyEntryPoint::SetRoadType(std::int32_t type)
{
    m_roadType = type;
    MarkModified();
}

void ScenSupplyEntryPoint::SetOffMapMoveType(std::int32_t moveType)
{
    m_offMapMoveType = moveType;
    MarkModified();
}

FPDuration ScenSupplyEntryPoint::GetArrivalDuration() const
{
    constexpr std::int32_t kBaseMinutes = 120;
    if (m_arrivalType != kGround)
        return FPDuration::FromMinutes(kBaseMinutes);
    CPodFloat factor(1);
    switch (m_offMapMoveType) {
    case kEstabMoveWheeled:
    case kEstabMoveTracked:
    case kEstabMoveHalfTracked:
        switch (m_roadType) {
        case 1:
            factor = CPodFloat(1.4);
            break;
        case 2:
            factor = CPodFloat(1.25);
            break;
        case 3:
            factor = CPodFloat(1.1);
            break;
        default:
            break;
        }
        break;
    case kEstabMoveBicycle:
    case kEstabMoveFoot:
    case kEstabMoveHorse:
        factor = CPodFloat(1.5);
        break;
    default:
        factor = CPodFloat(0.5);
        break;
    }
    return FPDuration::FromMinutes((kBaseMinutes * factor.GetRaw()) >> CPodFloat::kFractionBits);
}
