#include "supply/ScenDepot.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenResupplyRequest.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr std::array<std::int32_t, ScenConstantTables::kSizeCount> kScenDepotRelocationDistance = {
    40000, 30000, 20000, 15000, 10000, 5000, 4000, 4000, 4000};

// The echelon a base serves: that of its superior (else its second
// superior), else one above its own, else a brigade's.
std::int32_t ScenDepotServedSize(const ScenRealForce* owner)
{
    if (owner == nullptr)
        return kEstabSizeBrigade;
    const ScenRealForce* chooser = owner->GetSuperior();
    if (chooser == nullptr)
        chooser = owner->GetSecondSuperior();
    const EstabForce* estab = chooser != nullptr ? chooser->GetEstab() : nullptr;
    if (estab != nullptr)
        return std::clamp(estab->GetSize(), 0, ScenConstantTables::kSizeCount - 1);
    if (const EstabForce* own = owner->GetEstab())
        return std::clamp(own->GetSize() - 1, 0, ScenConstantTables::kSizeCount - 1);
    return kEstabSizeBrigade;
}
} // namespace

void ScenDepot::Serialize(CPodArchive& archive)
{
    const std::int32_t version = archive.GetVersion();
    if (version >= ScenVersions::kScenVersionBaseDepot && version < ScenVersions::kScenVersionUnitDepot) {
        // These files named the depot's unit here; the owner says it now.
        CPodIDPtr<ScenRealForce> oldUnit(m_owner);
        archive.SerializeStorable(oldUnit);
    }
    archive.SerializeStorable(m_stock);
    if (version >= ScenVersions::kScenVersionDepotRequirement)
        archive.SerializeStorable(m_requirement);
    archive.SerializeStorable(m_requests);
    archive.SerializeStorable(m_supplyRuns);
    if (version >= ScenVersions::kScenVersionDepotInitialLevels) {
        archive.SerializeFloat(m_initialAmmoLevel);
        archive.SerializeFloat(m_initialBasicsLevel);
        archive.SerializeFloat(m_initialFuelLevel);
    } else {
        // Two older levels: the second stood for all three.
        CPodFloat discarded;
        CPodFloat level = m_initialAmmoLevel;
        archive.SerializeFloat(discarded);
        archive.SerializeFloat(level);
        if (archive.IsLoading()) {
            m_initialAmmoLevel = level;
            m_initialBasicsLevel = level;
            m_initialFuelLevel = level;
        }
    }
    if (version >= ScenVersions::kScenVersionDepotDrawingUnits)
        archive.SerializeStorable(m_drawingUnits);
    if (version >= ScenVersions::kScenVersionDepotDeployTime)
        archive.SerializeStorable(m_timeLastDeployed);
    if (version >= ScenVersions::kScenVersionDepotThreatReport)
        archive.SerializeStorable(m_lastThreatReportTime);
}

void ScenDepot::SetInitialLevels(CPodFloat ammo, CPodFloat basics, CPodFloat fuel) noexcept
{
    m_initialAmmoLevel = ammo;
    m_initialBasicsLevel = basics;
    m_initialFuelLevel = fuel;
}

void ScenDepot::AddDrawingUnit(ScenRealForce* unit)
{
    for (const CPodIDPtr<ScenRealForce>& listed : m_drawingUnits)
        if (listed == unit)
            return;
    m_drawingUnits.emplace_back(unit);
}

bool ScenDepot::HasDrawingUnit(const ScenRealForce* unit) const
{
    return std::find(m_drawingUnits.begin(), m_drawingUnits.end(), unit) != m_drawingUnits.end();
}

void ScenDepot::RemoveDrawingUnit(const ScenRealForce* unit)
{
    const auto entry = std::find(m_drawingUnits.begin(), m_drawingUnits.end(), unit);
    if (entry != m_drawingUnits.end())
        m_drawingUnits.erase(entry);
}

void ScenDepot::ReleaseDrawingUnits()
{
    // Copied first: clearing a unit's base may reach back into this list.
    const CPodVector<CPodIDPtr<ScenRealForce>> units = m_drawingUnits;
    m_drawingUnits.clear();
    for (const CPodIDPtr<ScenRealForce>& entry : units)
        if (ScenRealForce* unit = entry.Get())
            unit->SetBase(nullptr);
}

ScenRealForce* ScenDepot::GetSeniorDrawingUnit() const
{
    ScenRealForce* senior = nullptr;
    for (const CPodIDPtr<ScenRealForce>& entry : m_drawingUnits) {
        ScenRealForce* unit = entry.Get();
        if (unit != nullptr && (senior == nullptr || unit->IsSeniorTo(senior)))
            senior = unit;
    }
    return senior;
}

CPodFloat ScenDepot::GetStandardStockLevel() const
{
    return ScenConstantTables::GetDepotStandardStockLevel(ScenDepotServedSize(m_owner));
}

std::int32_t ScenDepot::GetRelocationDistance() const
{
    return kScenDepotRelocationDistance[static_cast<std::size_t>(ScenDepotServedSize(m_owner))];
}

void ScenDepot::DetermineInitialStock(ScenDump& dump) const
{
    if (m_owner == nullptr)
        return;
    const CPodFloat level = GetStandardStockLevel();
    const CPodFloat ammo = m_initialAmmoLevel * level;
    const CPodFloat basics = m_initialBasicsLevel * level;
    const CPodFloat fuel = m_initialFuelLevel * level;
    ScenSide* side = m_owner->GetSide();
    const ScenForceGroup* onMap = side != nullptr ? side->GetOnMapForceGroup().Get() : nullptr;
    ScenRealForce* root = side != nullptr ? side->GetOnMapRootForce() : nullptr;
    ScenRealForce* superior = m_owner->GetSuperior();
    if (superior != nullptr ? superior == root : m_owner == root) {
        // Under the root only the side's senior base stocks for everyone.
        if (onMap != nullptr && side->GetSeniorBase() == m_owner)
            DetermineStockRequirements(*onMap, dump, ammo, basics, fuel);
        return;
    }
    ScenRealForce* head = superior != nullptr ? superior : m_owner;
    ScenForceGroup group;
    if (onMap != nullptr)
        onMap->ExtractSubGroup(head, group);
    // A head outside the on-map tree commands its on-map subordinates.
    if (!group.HasHead())
        group.SetRootForceAndSubordinates(head);
    DetermineStockRequirements(group, dump, ammo, basics, fuel);
}

bool ScenDepot::HoldsAnything() const noexcept
{
    return !m_stock.IsEmpty() || !m_requirement.IsEmpty() || !m_requests.empty() || !m_supplyRuns.empty() ||
           !m_drawingUnits.empty();
}

void ScenDepot::Clear()
{
    m_base = nullptr;
    m_stock.Clear();
    m_requirement.Clear();
    m_requests.clear();
    m_supplyRuns.clear();
    m_drawingUnits.clear();
    m_initialAmmoLevel = CPodFloat();
    m_initialBasicsLevel = CPodFloat();
    m_initialFuelLevel = CPodFloat();
    m_timeLastDeployed = FPDateTime();
    m_lastThreatReportTime = FPDateTime();
}

void ScenDepot::SetStockRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel,
                                     CPodFloat fuelLevel)
{
    DetermineStockRequirementsFunction add(&dump, ammoLevel, basicsLevel, fuelLevel);
    if (m_owner != nullptr)
        add(*m_owner, 0);
    for (const CPodIDPtr<ScenRealForce>& entry : m_drawingUnits)
        if (ScenRealForce* unit = entry.Get(); unit != nullptr && unit != m_owner)
            add(*unit, 0);
}

void ScenDepot::AddRequest(ScenResupplyRequest* request)
{
    if (request != nullptr && !HoldsRequest(request))
        m_requests.emplace_back(request);
}

void ScenDepot::RemoveRequest(const ScenResupplyRequest* request)
{
    std::erase_if(m_requests, [request](const CPodIDPtr<ScenResupplyRequest>& entry) { return entry.Get() == request; });
}

bool ScenDepot::HoldsRequest(const ScenResupplyRequest* request) const
{
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [request](const CPodIDPtr<ScenResupplyRequest>& entry) { return entry.Get() == request; });
}

ScenResupplyRequest* ScenDepot::CreateRequest(ScenRealForce* unit)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr || unit == nullptr)
        return nullptr;
    CPtr<ScenResupplyRequest> request(
        dynamic_cast<ScenResupplyRequest*>(CPodClassRegistry::Get()->Create(ScenResupplyRequest::GetStaticClassID())));
    if (request == nullptr)
        return nullptr;
    database->AddObject(request.Get());
    request->SetRequestingUnit(unit);
    request->SetSupplyingBase(m_owner);
    request->SetRequestTime(scenario->GetCurrentTime());
    AddRequest(request.Get());
    m_owner->MarkModified();
    return request.Get();
}

ScenResupplyRequest* ScenDepot::FindRequestOf(const ScenRealForce* unit) const
{
    for (const CPodIDPtr<ScenResupplyRequest>& entry : m_requests)
        if (ScenResupplyRequest* request = entry.Get(); request != nullptr && request->GetRequestingUnit() == unit)
            return request;
    return nullptr;
}

void ScenDepot::CancelUnitRequests(const ScenRealForce* unit)
{
    if (unit == nullptr)
        return;
    std::vector<CPtr<ScenResupplyRequest>> doomed;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : m_requests)
        if (ScenResupplyRequest* request = entry.Get(); request != nullptr && request->GetRequestingUnit() == unit)
            doomed.emplace_back(request);
    for (const CPtr<ScenResupplyRequest>& request : doomed) {
        // A request whose base is not this depot's owner would not leave this list.
        RemoveRequest(request.Get());
        request->Delete();
    }
    if (!doomed.empty() && m_owner != nullptr)
        m_owner->MarkModified();
}
