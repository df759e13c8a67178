#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"
#include "supply/ScenDump.h"

#include <cstdint>

class CPodArchive;
class ScenRealForce;
class ScenResupplyRequest;
class ScenSupplyTransportEvent;

// The supply store of a base unit: what it holds and should hold, the
// requests raised with it, its columns on the road and the units drawing on
// it. Every unit owns one and stores it inside its own record; only bases use
// theirs.
class ScenDepot final : public CPodStorable
{
public:
    explicit ScenDepot(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenDepot(const ScenDepot&) = delete;
    ScenDepot& operator=(const ScenDepot&) = delete;
    ~ScenDepot() = default;

    void Serialize(CPodArchive& archive) override;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }
    void SetOwner(ScenRealForce* owner) noexcept { m_owner = owner; }
    // The owner while it is a base, else null.
    ScenRealForce* GetBase() const noexcept { return m_base; }
    void SetBase(ScenRealForce* base) noexcept { m_base = base; }

    ScenDump& GetStock() noexcept { return m_stock; }
    const ScenDump& GetStock() const noexcept { return m_stock; }
    ScenDump& GetStandardStockRequirement() noexcept { return m_requirement; }
    const ScenDump& GetStandardStockRequirement() const noexcept { return m_requirement; }
    CPodFloat GetInitialAmmoLevel() const noexcept { return m_initialAmmoLevel; }
    CPodFloat GetInitialBasicsLevel() const noexcept { return m_initialBasicsLevel; }
    CPodFloat GetInitialFuelLevel() const noexcept { return m_initialFuelLevel; }
    void SetInitialLevels(CPodFloat ammo, CPodFloat basics, CPodFloat fuel) noexcept;
    const CPodVector<CPodIDPtr<ScenResupplyRequest>>& GetRequests() const noexcept { return m_requests; }
    const CPodVector<CPodIDPtr<ScenSupplyTransportEvent>>& GetSupplyRuns() const noexcept { return m_supplyRuns; }
    const CPodVector<CPodIDPtr<ScenRealForce>>& GetDrawingUnits() const noexcept { return m_drawingUnits; }
    // Appends the unit unless it is listed already.
    void AddDrawingUnit(ScenRealForce* unit);
    bool HasDrawingUnit(const ScenRealForce* unit) const;
    void RemoveDrawingUnit(const ScenRealForce* unit);
    // Every drawing unit loses this base; the list is emptied.
    void ReleaseDrawingUnits();
    // ----- Resupply requests -----
    // Appends the request unless it is held already.
    void AddRequest(ScenResupplyRequest* request);
    // Removes every entry of the request (the request itself stays).
    void RemoveRequest(const ScenResupplyRequest* request);
    bool HoldsRequest(const ScenResupplyRequest* request) const;
    // A new unprocessed request of the unit on this depot's base, made now in
    // the base's database and held here; null without a base or a database.
    ScenResupplyRequest* CreateRequest(ScenRealForce* unit);
    // The first request of the unit held here, or null.
    ScenResupplyRequest* FindRequestOf(const ScenRealForce* unit) const;
    bool HasRequestFrom(const ScenRealForce* unit) const { return FindRequestOf(unit) != nullptr; }
    // Deletes the unit's requests (a unit leaving play or its base asks for nothing).
    void CancelUnitRequests(const ScenRealForce* unit);
    // The base leaves play: its drawing units are released.
    void ShutDown() { ReleaseDrawingUnits(); }
    std::int32_t GetDrawingUnitCount() const noexcept { return m_drawingUnits.GetSize(); }
    // The most senior drawing unit, the earlier listed of two equals; null
    // without drawing units.
    ScenRealForce* GetSeniorDrawingUnit() const;
    FPDateTime GetTimeLastDeployed() const noexcept { return m_timeLastDeployed; }
    void SetTimeLastDeployed(FPDateTime time) noexcept { m_timeLastDeployed = time; }

    // The standard stock level of the echelon the base serves.
    CPodFloat GetStandardStockLevel() const;
    // How far from the base a unit may stand and still draw on it (metres).
    std::int32_t GetRelocationDistance() const;
    // Adds to the dump what the base's customers need at its initial stock
    // levels times its standard stock level: the whole on-map force of the
    // side for its senior base under the root, nothing for another base there,
    // else the on-map command of the base's superior (or of the base alone).
    void DetermineInitialStock(ScenDump& dump) const;
    FPDateTime GetLastThreatReportTime() const noexcept { return m_lastThreatReportTime; }

    // --- The daily supply run ---
    // The drawing units are forgotten; the run assigns them afresh.
    void ClearDailyList() { ReleaseDrawingUnits(); }
    // Steps of the run that work on requests and supply columns; until those
    // are driven, each has nothing to do.
    void UpdateResupplyRequests() {}
    void UpdateSupplyRoutes() {}
    void UpdateDrawingUnitStocks() {}
    void ComputeDailyDemand(bool daily) { (void)daily; }
    // Adds to the dump what the base and its drawing units need, each of the
    // three quantities at its own level (1.0 is one day's need).
    void SetStockRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel, CPodFloat fuelLevel);

    // Whether the depot holds stock, a requirement, requests, columns or
    // drawing units.
    bool HoldsAnything() const noexcept;
    // Empties the depot: no base, both dumps cleared, no requests, columns or
    // drawing units, the initial levels 0 and both times unset.
    void Clear();

private:
    ScenRealForce* m_owner;
    ScenRealForce* m_base = nullptr;
    ScenDump m_stock;
    ScenDump m_requirement;
    CPodVector<CPodIDPtr<ScenResupplyRequest>> m_requests;
    CPodVector<CPodIDPtr<ScenSupplyTransportEvent>> m_supplyRuns;
    CPodFloat m_initialAmmoLevel = CPodFloat(1);
    CPodFloat m_initialBasicsLevel = CPodFloat(1);
    CPodFloat m_initialFuelLevel = CPodFloat(1);
    CPodVector<CPodIDPtr<ScenRealForce>> m_drawingUnits;
    FPDateTime m_timeLastDeployed;
    FPDateTime m_lastThreatReportTime;
};
