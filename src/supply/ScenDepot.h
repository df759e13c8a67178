#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/FPFixed64.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"
#include "supply/ScenDump.h"

#include <cstdint>
#include <functional>
#include <vector>

class CPodArchive;
class EstabVehicle;
class FPRouteInput;
class FPRouteOutput;
class ScenMissionPlan;
class ScenTask;
struct BaseSiteCandidate;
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
    // Vehicles of a type and how many; built for one computation, never stored.
    struct VehicleEntry
    {
        const EstabVehicle* type = nullptr;
        std::int32_t count = 0;
    };
    using VehicleList = std::vector<VehicleEntry>;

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

    // The stock to change in place: the base is noted as changed.
    ScenDump& GetStock() noexcept
    {
        NoteOwnerChanged();
        return m_stock;
    }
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
    bool HasRequest(const ScenResupplyRequest* request) const { return HoldsRequest(request); }
    // Orders the requests by state, then priority and urgency (higher first),
    // then age (smaller object ID first); equals keep their order.
    void SortRequests();

    // ----- Request counts and questions about a unit's requests -----
    std::int32_t CountRequestsInState(std::int32_t state) const;
    std::int32_t CountUnprocessedRequests() const { return CountRequestsInState(0); }
    std::int32_t CountDespatchedRequests() const { return CountRequestsInState(1); }
    // States 2 and 3.
    std::int32_t CountAbortedRequests() const;
    // States 4 and 5.
    std::int32_t CountArrivedRequests() const;
    std::int32_t CountReturnedRequests() const { return CountRequestsInState(6); }
    std::int32_t CountSuspendedRequests() const;
    // Every state but 4, 5 and 6.
    std::int32_t CountOutstandingRequests() const;
    std::int32_t CountRoutineRequests() const;
    std::int32_t CountEmergencyRequests() const;
    // The unit's first request not yet delivered (not 4, 5 or 6), or null.
    ScenResupplyRequest* FindOpenRequest(const ScenRealForce* unit) const;
    // That request's state; 11 (no request) without one.
    std::int32_t GetRequestStateOf(const ScenRealForce* unit) const;
    // Whether one of the unit's requests is still being worked on: any state
    // but 4, 5, 6, 10 and 12.
    bool HasActiveRequest(const ScenRealForce* unit) const;
    bool HasUnprocessedRequest() const;
    // The drawing units that are bases themselves.
    std::int32_t CountDrawingSubBases() const;

    // ----- Stock -----
    // Adds what the base needs at the levels, then for each drawing unit in
    // order: a sub-base's own accumulation, then the unit's own need, so a
    // sub-base's need counts twice. A sub-base met again on the walk (a loop
    // in a damaged save) adds nothing more.
    void AccumulateRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel, CPodFloat fuelLevel);
    // Adds what the base needs at the levels and what each drawing unit that
    // is not a base needs.
    void AddSupplyEntryPointRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel,
                                         CPodFloat fuelLevel);
    // Each quantity's stock over its standard requirement; 0 without a
    // requirement.
    CPodFloat GetAmmoStockRatio() const;
    CPodFloat GetBasicsStockRatio() const;
    CPodFloat GetFuelStockRatio() const;
    // False for an empty dump; else the dump loses what the depot holds and
    // the answer is whether anything is left.
    bool IsShortOf(ScenDump& dump) const;
    // What the request leaves short at the levels: for each quantity the
    // accumulated requirement less the stock when the stock is below it.
    void GetShortfall(ScenDump& out, CPodFloat ammoLevel, CPodFloat basicsLevel, CPodFloat fuelLevel);
    // The base breaks and withdraws: its stock is cut to the fraction, then
    // what the remaining columns can carry is taken along. The carrying
    // ratio is not capped, so more room than stock makes the stock grow.
    void RetreatStock(CPodFloat fraction);

    // ----- Transport -----
    // The base's trucks, cars, motor cycles and other vehicles that carry
    // payload or bulk fuel, less a fifth of the establishment's count (at the
    // base's strength) held back.
    void ListAvailableTransport(VehicleList& out) const;
    static std::int32_t SumPayloadCapacity(const VehicleList& vehicles);
    static std::int32_t SumBulkFuelCapacity(const VehicleList& vehicles);
    // Over the transport not out on supply runs.
    std::int32_t GetAvailablePayloadCapacity() const;
    std::int32_t GetAvailableBulkFuelCapacity() const;
    // The smallest crew of the listed vehicle types; 999999 for none.
    static std::int32_t GetSmallestCrew(const VehicleList& vehicles);

    // The base leaves play: its columns go to other bases (or are called
    // off) and its drawing units are released.
    void ShutDown()
    {
        HandOverSupplyRuns();
        ReleaseDrawingUnits();
    }
    std::int32_t GetDrawingUnitCount() const noexcept { return m_drawingUnits.GetSize(); }
    // The most senior drawing unit, the earlier listed of two equals; null
    // without drawing units.
    ScenRealForce* GetSeniorDrawingUnit() const;
    FPDateTime GetTimeLastDeployed() const noexcept { return m_timeLastDeployed; }
    void SetTimeLastDeployed(FPDateTime time) noexcept
    {
        NoteOwnerChanged();
        m_timeLastDeployed = time;
    }

    // The standard stock level of the echelon the base serves.
    CPodFloat GetStandardStockLevel() const;
    // Adds to the dump what the base's customers need at its initial stock
    // levels times its standard stock level: the whole on-map force of the
    // side for its senior base under the root, nothing for another base there,
    // else the on-map command of the base's superior (or of the base alone).
    void DetermineInitialStock(ScenDump& dump) const;
    FPDateTime GetLastThreatReportTime() const noexcept { return m_lastThreatReportTime; }

    // --- The daily supply run ---
    // The drawing units are released; the run assigns them afresh.
    void ClearDailyList() { ReleaseDrawingUnits(); }
    // Adds to the dump what the base and its drawing units need, each of the
    // three quantities at its own level (1.0 is one day's need).
    void SetStockRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel, CPodFloat fuelLevel);


    // ----- Requests, columns and supply lines (ScenDepotDispatch.cpp) -----
    // Asks every drawing unit what it needs: a new request for each that
    // needs anything (even beside an open one), the open one dropped for a
    // unit that needs nothing; at 18:00 the emergency tallies start again.
    void RaiseRequests();
    // Drops the waiting and suspended requests that no longer apply and
    // works their loads out afresh; requests on the road are left alone. A
    // dropped request no column refers to is deleted.
    void RefreshRequests();
    // A new leg of a supply column, posted for the arrival time and held in
    // this depot's supply runs.
    ScenSupplyTransportEvent* DispatchTransport(FPDateTime arrival, const FPPoint<std::int32_t>& point,
                                                ScenRealForce* owningBase, ScenRealForce* origin,
                                                ScenRealForce* destination, const FPRouteOutput& route,
                                                ScenResupplyRequest* request);
    // A road for the base's columns, trimmed by the metres at either end
    // (never a route of fewer than three points); false without one.
    bool PlanSupplyRoute(FPRouteOutput& route, const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                         std::int32_t movementType, std::int32_t secondMovementType, std::int32_t startTrim,
                         std::int32_t endTrim);
    // PlanSupplyRoute in its two halves, for roads searched together (see
    // RunSupplyPathSearches): the request, and the found route's trimming.
    void PrepareSupplyRoute(FPRouteInput& request, const FPPoint<std::int32_t>& from,
                            const FPPoint<std::int32_t>& to, std::int32_t movementType,
                            std::int32_t secondMovementType) const;
    bool TrimSupplyRoute(const FPRouteInput& request, FPRouteOutput& route, bool found, std::int32_t startTrim,
                         std::int32_t endTrim) const;
    // Plans each drawing unit's road from the base and sets its supply
    // state: cut without a road or with a threat on it, else open.
    void CheckSupplyLines();
    // The unit leaves this depot: its waiting requests are dropped, those on
    // the road lose their unit and their column's end at it.
    void DetachUnit(ScenRealForce* unit);
    // Forgets the drawing units without touching them.
    void ClearDrawingUnits()
    {
        NoteOwnerChanged();
        m_drawingUnits.clear();
    }
    // The base leaves play: each column goes to the base of its far end,
    // else to the nearest base of the side, else is called off.
    void HandOverSupplyRuns();
    // Empties the depot as Clear does.
    void Reset() { Clear(); }
    void SetLastThreatReportTime(FPDateTime time) noexcept
    {
        NoteOwnerChanged();
        m_lastThreatReportTime = time;
    }
    // Each entry of b with a count gets half (rounded up) of a's count of its type.
    static void HalveVehicleCounts(const VehicleList& a, VehicleList& b);
    // Appends the column unless it is held already.
    void AddSupplyRun(ScenSupplyTransportEvent* run);
    void RemoveSupplyRun(const ScenSupplyTransportEvent* run);
    bool HasSupplyRun(const ScenSupplyTransportEvent* run) const;
    ScenSupplyTransportEvent* FindSupplyRunForRequest(const ScenResupplyRequest* request) const;
    // The first column on its way out to the unit.
    ScenSupplyTransportEvent* FindDespatchedSupplyRunTo(const ScenRealForce* unit) const;
    // The source less what the columns on the road have out.
    void SubtractCommittedVehicles(const VehicleList& source, VehicleList& out) const;
    std::int32_t GetCommittedPersonnel() const;
    std::int32_t GetCommittedVehicles() const;
    void CollectCommittedVehicles(VehicleList& out) const;
    // The base above this one: the owner's second superior, its own second
    // superior, then that one's first base subordinate, each on the map.
    ScenRealForce* GetParentBase() const;

    // ----- The supply cycle (ScenDepotSupplyCycle.cpp) -----
    // Fills and ranks the waiting requests and sends what the depot's stock,
    // transport, men and handlers allow; daily, a fifth of the stock stays.
    void RunSupplyCycle(bool daily);
    // Fills each waiting request's load and urgency; true when none is left
    // to serve.
    bool AssessRequests(bool daily, FPFixed64 factor, std::int32_t& payloadDemand, std::int32_t& fuelDemand,
                        CPodFloat& meanUrgency);
    void DespatchRequests(bool daily, FPDuration toNightfall, std::int32_t payloadCapacity,
                          std::int32_t fuelCapacity, FPFixed64 payloadShare, FPFixed64 fuelShare,
                          CPodFloat meanUrgency, VehicleList& vehicles, const VehicleList& copy);
    // Gives the column vehicles, crews and its own supplies from the base.
    void FormColumn(ScenSupplyTransportEvent& run, VehicleList& vehicles);
    // What a column for the load would take from the list: per list entry,
    // the vehicles and their crew, in list order. Empty when the list's
    // transport or the base's spare men are all gone.
    struct ColumnPick
    {
        std::size_t entry = 0;
        std::int32_t count = 0;
        std::int32_t crew = 0;
    };
    std::vector<ColumnPick> ChooseColumnVehicles(const ScenDump& load, const VehicleList& vehicles) const;
    // Loads the column from the stock.
    void LoadColumn(ScenSupplyTransportEvent& run);

    // ----- Relocation: where the depot stands and when it follows its customers -----
    // Distances and the time a deployed depot stays put, by the size of the
    // echelon the base serves (its superior's, else one above its own). The
    // relocation distance is also how far from the base a unit may stand and
    // still draw on it.
    std::int32_t GetDepotDistance() const;
    std::int32_t GetRelocationDistance() const;
    FPDuration GetMinimumDeploymentTime() const;
    // Known enemy strength in the base's own cell of its side's picture.
    bool IsBaseThreatened() const;
    // The base's Defend task, in the Depot role, that holds the depot for the
    // mission's supported task, sited at once when the depot should move;
    // null, and nothing made, when the supported task ends this minute.
    ScenTask* CreateDepotTask(ScenMissionPlan& plan, ScenTask& supported, std::int32_t timingMode);
    // Whether the depot should move for the supported task (may draw once).
    bool ShouldRelocate(ScenMissionPlan& plan, ScenTask& supported, ScenTask& depotTask);
    // Chooses a new site for the depot task; false when the base stays.
    bool PlanDepotLocation(ScenMissionPlan& plan, ScenTask& supported, ScenTask& depotTask);
    // The best site the base can reach safely to serve the points, with its
    // route; the null point when the base should stay or nothing serves.
    FPPoint<std::int32_t> FindDepotLocation(const std::vector<FPPoint<std::int32_t>>& points, std::int32_t spacing,
                                            std::int32_t reach, CPodFloat bearing, bool danger, FPRouteOutput& route);
    // Plans and vets the route to a candidate; true when the base may go.
    using DepotRoutePlanner = std::function<bool(const BaseSiteCandidate& candidate, FPRouteOutput& route)>;
    // The walk over the candidates in their own order: the first that the
    // planner passes wins; a stop flag, a site at home or the 25th planned
    // route ends it.
    static FPPoint<std::int32_t> ChooseDepotSite(std::vector<BaseSiteCandidate> candidates,
                                                 const FPPoint<std::int32_t>& home, const DepotRoutePlanner& planRoute,
                                                 FPRouteOutput& route);
    static constexpr std::int32_t kMaxDepotRoutePlans = 25;

    // Whether the depot holds stock, a requirement, requests, columns or
    // drawing units.
    bool HoldsAnything() const noexcept;
    // Empties the depot: no base, both dumps cleared, no requests, columns or
    // drawing units, the initial levels 0 and both times unset.
    void Clear();

private:
    // Every change of what the depot holds (its lists, stock and times) notes
    // its base in its database's change feed, whoever holds the depot: the
    // base's checksum term reads them.
    void NoteOwnerChanged() noexcept;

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
