#include "supply/ScenDepot.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenVersions.h"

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
