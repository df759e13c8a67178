// A base's depot as its requests and columns see it: raising and refreshing
// the drawing units' requests, sending a column's leg, planning supply roads
// and checking each unit's supply line, and what happens to requests and
// columns when a unit or the base itself leaves.

#include "supply/ScenDepot.h"

#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDateTimeImp.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyRouting.h"
#include "supply/ScenSupplyTransportEvent.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Taken off the far end of the road to a unit that is not a base. TrimSupplyRoute divides it by
// the average cell step, so at a step of 100 it comes to five points.
constexpr std::int32_t kEndTrimMetres = 500;
constexpr std::int32_t kNearMetres = 100;
// RaiseRequests clears the in-transit tally on each call made during this hour, not just on the
// first one.
constexpr std::int32_t kTallyResetHour = 18;
constexpr std::int32_t kSupplyStateOpen = 0;
constexpr std::int32_t kSupplyStateCut = 2;
// Minutes between two reports that the base cannot send supply.
constexpr std::int32_t kThreatReportMinutes = 60;
constexpr std::int32_t kBaseRole = 4;

// Without a current scenario this gives a default-constructed time, so a caller gets a value it
// can compare but no real clock.
FPDateTime ScenDepotNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// The limit is passed as one less than kNearMetres, so a point 99 metres off is near and one at
// exactly 100 is not.
bool ScenDepotNear(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    return a == b || !a.IsFartherThan(b, kNearMetres - 1);
}

// The product is formed in fixed point and then brought back to a whole number: 400 at a half
// gives 200. Where the product is not whole, ToInt decides the rounding.
std::int32_t ScenDepotScale(std::int32_t quantity, CPodFloat fraction)
{
    return (FPFixed64(quantity) * FPFixed64(fraction)).ToInt();
}

// Relies on the request states being numbered in the order of the journey, both ends included. A
// new state put between these two counts as in transit too, and RefreshRequests and DetachUnit
// then keep such a request after its unit has gone.
bool ScenDepotInTransit(std::int32_t state)
{
    return state >= ScenResupplyRequest::kDespatched && state <= ScenResupplyRequest::kArrivedReturning;
}

// The daily share the side hands out: all of it on a once-a-day day, else half.
CPodFloat ScenDepotResupplyFraction(const ScenRealForce* base)
{
    const ScenSide* side = base != nullptr ? base->GetSide() : nullptr;
    return side != nullptr ? side->GetDailySupplyFactor() : CPodFloat::FromRaw(CPodFloat::kOne / 2);
}
} // namespace

// Goes through the drawing units and works out what each lacks. An empty need closes the unit's
// open request; any other need cancels the unit's request events and opens a new request. The need
// found here just decides whether to ask: CreateRequest gets the unit alone, and RefreshRequests
// works out the load again in full.
void ScenDepot::RaiseRequests()
{
    NoteOwnerChanged();
    ScenRealForce* base = m_owner;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (base == nullptr || scenario == nullptr)
        return;
    const CPodFloat fraction = ScenDepotResupplyFraction(base);
    FPDateTimeFields fields;
    scenario->GetCurrentTime().GetFields(fields);
    // Copied: opening a request must not move the walk.
    const CPodVector<CPodIDPtr<ScenRealForce>> units = m_drawingUnits;
    for (const CPodIDPtr<ScenRealForce>& entry : units) {
        ScenRealForce* unit = entry.Get();
        if (unit == nullptr)
            continue;
        ScenResupplyRequest* open = FindOpenRequest(unit);
        // Done before the need is worked out, and for each unit still found, whether or not a
        // request follows.
        if (fields.hour == kTallyResetHour)
            unit->ClearSuppliesInTransit();
        ScenDump need;
        // A base is measured by its own depot's shortfall against the standard stock level.
        // GetShortfall takes levels and not a share, so the daily share is applied afterwards: 600
        // ammo short at a half asks for 300. Other units take the share as an argument instead.
        if (unit->IsBase()) {
            ScenDepot& subDepot = unit->GetDepot();
            const CPodFloat level = subDepot.GetStandardStockLevel();
            subDepot.GetShortfall(need, level, level, level);
            need.SetAmmo(ScenDepotScale(need.GetAmmo(), fraction));
            need.SetBasics(ScenDepotScale(need.GetBasics(), fraction));
            need.SetFuel(ScenDepotScale(need.GetFuel(), fraction));
        } else {
            unit->ComputeResupplyNeeds(need, fraction, fraction, fraction);
        }
        if (need.IsEmpty()) {
            if (open != nullptr)
                RemoveRequest(open);
            continue;
        }
        // A unit that already has a request open still gets another: the
        // depot serves each as it comes.
        unit->CancelResupplyRequestEvents();
        CreateRequest(unit);
    }
}

// Walks the request list once, drops what no longer has a purpose, and brings the loads of waiting
// requests up to date. The tests stand in order of precedence: an exhausted entry point first,
// then a missing unit, then a finished journey, and last the need itself.
void ScenDepot::RefreshRequests()
{
    NoteOwnerChanged();
    // Deletion waits until the walk is over. A request that a run of this depot still names, or
    // that the list still holds, is then spared.
    std::vector<CPtr<ScenResupplyRequest>> dropped;
    // The index moves on only past a kept entry, because an erase shifts the next one into the
    // same slot. With three entries, dropping number 1 puts the old number 2 at 1, and a plain
    // increment would skip it.
    for (std::size_t index = 0; index < m_requests.size();) {
        ScenResupplyRequest* request = m_requests[index].Get();
        bool drop = request == nullptr;
        if (!drop) {
            const std::int32_t state = request->GetState();
            ScenRealForce* unit = request->GetRequestingUnit();
            ScenSupplyEntryPoint* entryPoint = request->GetEntryPoint();
            // Comes before the tests of the unit and the state, so a request tied to an entry
            // point with no stock left is dropped even when it is in transit.
            if (entryPoint != nullptr && entryPoint->GetStock().IsEmpty()) {
                drop = true;
            } else if ((unit == nullptr || !unit->IsOnMap()) && !ScenDepotInTransit(state)) {
                // A unit that is gone or off the map ends its request only while nothing is on the
                // road. DetachUnit relies on this when it empties the unit of a request in transit
                // and leaves the request listed.
                drop = true;
            } else if (state == ScenResupplyRequest::kReturned) {
                drop = true;
            } else if (state == ScenResupplyRequest::kUnprocessed || request->IsSuspended()) {
                // The load of a request that comes from an entry point is left as it stands; just
                // the depot's own requests are measured again.
                if (entryPoint == nullptr) {
                    // The null test comes first so that a unit without a base does not match a
                    // depot without an owner. A unit that now draws from another base loses its
                    // request here.
                    if (unit->GetBase() == nullptr || unit->GetBase() != m_owner) {
                        drop = true;
                    } else {
                        ScenDump load;
                        if (unit->IsBase()) {
                            ScenDepot& subDepot = unit->GetDepot();
                            const CPodFloat level = subDepot.GetStandardStockLevel();
                            subDepot.GetShortfall(load, level, level, level);
                        } else {
                            // The full need is taken, with a share of 1 for each kind, unlike the
                            // daily share in RaiseRequests.
                            unit->ComputeResupplyNeeds(load, CPodFloat(1), CPodFloat(1), CPodFloat(1));
                        }
                        load.CopyTo(request->GetLoad(), false);
                        request->MarkModified();
                        // A unit that has been filled up since it asked has an empty load, and its
                        // request goes.
                        drop = load.IsEmpty();
                    }
                }
            }
        }
        if (!drop) {
            ++index;
            continue;
        }
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(index));
        // A slot whose request can no longer be found is just erased, as there is no object left
        // to delete.
        if (request != nullptr)
            dropped.emplace_back(request);
        if (m_owner != nullptr)
            m_owner->MarkModified();
    }
    // A dropped request that no column refers to would be kept in every
    // saved game for nothing.
    for (const CPtr<ScenResupplyRequest>& request : dropped)
        if (FindSupplyRunForRequest(request.Get()) == nullptr && !HoldsRequest(request.Get()) &&
            request->GetDatabase() != nullptr)
            request->GetDatabase()->DeleteObject(request.Get());
}

// Creates the event that carries one leg of a column, fills it in, lists it with this depot and
// posts it to the scenario. The result is null, with nothing listed or posted, when there is no
// scenario, no owning base with a database, or no event from the class registry. The run is listed
// with this depot, whichever base is passed as owningBase.
ScenSupplyTransportEvent* ScenDepot::DispatchTransport(FPDateTime arrival, const FPPoint<std::int32_t>& point,
                                                       ScenRealForce* owningBase, ScenRealForce* origin,
                                                       ScenRealForce* destination, const FPRouteOutput& route,
                                                       ScenResupplyRequest* request)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = owningBase != nullptr ? owningBase->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr)
        return nullptr;
    // The cast gives null both when the registry creates nothing and when it creates an object of
    // another class.
    CPtr<ScenSupplyTransportEvent> run(dynamic_cast<ScenSupplyTransportEvent*>(
        CPodClassRegistry::Get()->Create(ScenSupplyTransportEvent::GetStaticClassID())));
    if (run == nullptr)
        return nullptr;
    database->AddObject(run.Get());
    run->SetTime(arrival);
    run->SetPosition(point);
    run->SetOwningBase(owningBase);
    run->SetOrigin(origin);
    run->SetDestination(destination);
    run->SetRequest(request);
    run->SetRoute(route);
    run->GetColumn().SetHomeBase(owningBase);
    AddSupplyRun(run.Get());
    if (m_owner != nullptr)
        m_owner->MarkModified();
    // Posted last, so the scenario receives a run that already has its time, ends, request and
    // route and that the depot can find in its list.
    scenario->PostEvent(run.Get());
    return run.Get();
}

// Prepares, searches and trims a single road. CheckSupplyLines goes through the same preparing and
// trimming steps by itself so that it can search many roads together, so a change to either step
// reaches both paths.
bool ScenDepot::PlanSupplyRoute(FPRouteOutput& route, const FPPoint<std::int32_t>& from,
                                const FPPoint<std::int32_t>& to, std::int32_t movementType,
                                std::int32_t secondMovementType, std::int32_t startTrim, std::int32_t endTrim)
{
    FPRouteInput request;
    PrepareSupplyRoute(request, from, to, movementType, secondMovementType);
    const bool found = RunSupplyPathSearch(request, route);
    return TrimSupplyRoute(request, route, found, startTrim, endTrim);
}

void ScenDepot::PrepareSupplyRoute(FPRouteInput& request, const FPPoint<std::int32_t>& from,
                                   const FPPoint<std::int32_t>& to, std::int32_t movementType,
                                   std::int32_t secondMovementType) const
{
    PrepareSupplyRouteSearch(request, m_owner, from, to, kSupplyRouteThreatDivisor, movementType, secondMovementType);
}

// Shortens a found route by the given metres at each end and passes the found flag on unchanged.
// At a step of 100, a route of 21 points with an end trim of 500 keeps points 0 to 15, since 20
// less 5 is 15. At least two points are left.
bool ScenDepot::TrimSupplyRoute(const FPRouteInput& request, FPRouteOutput& route, bool found,
                                std::int32_t startTrim, std::int32_t endTrim) const
{
    if (!found || (startTrim == 0 && endTrim == 0))
        return found;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Without a terrain table the step is 0, and the route is returned whole before anything is
    // divided by it.
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    const std::int32_t count = route.GetPointCount();
    // A route of fewer than three points has nothing to trim.
    if (step <= 0 || count < 3)
        return found;
    std::int32_t first = 0;
    std::int32_t last = count - 1;
    // Any trim takes at least one point: 50 metres at a step of 100 divides to 0 and is raised to
    // 1. The upper bound leaves two points: on a route of 21, a trim of 5000 asks for 50 and is
    // held at 19.
    if (startTrim != 0)
        first = std::min(count - 2, std::max(1, startTrim / step));
    // The last point stays beyond the first, even if the end trim has to give way. With three
    // points and both ends trimmed, first is 1, the trim would put last at 1 as well, and it is
    // raised to 2.
    if (endTrim != 0)
        last = std::max(first + 1, std::min(count - 2, (count - 1) - endTrim / step));
    if (first > 0 || last < count - 1) {
        FPRouteOutput trimmed;
        route.CopySubRoute(trimmed, first, last);
        // The shorter route is evaluated against the same request before it replaces the full one,
        // because CheckSupplyLines reads its threat straight afterwards.
        trimmed.Evaluate(request, nullptr);
        route = trimmed;
    }
    return found;
}

// Leaves each drawing unit it finds either with a road and an open supply state or with no road
// and a cut one. A road that meets threat is treated like one that was not found. The work goes in
// two passes round one joint search, so the results must be matched to their units by index.
void ScenDepot::CheckSupplyLines()
{
    NoteOwnerChanged();
    ScenRealForce* base = m_owner;
    if (base == nullptr)
        return;
    FPPoint<std::int32_t> start = base->GetLocation();
    const std::int32_t movementType = base->GetMoveType();
    const FPDateTime now = ScenDepotNow();
    const CPodVector<CPodIDPtr<ScenRealForce>> units = m_drawingUnits;
    // Every unit's road asked for first, in order (a start moved beside a
    // unit stays moved for the next), then all searched together: most
    // leave the base's own cell.
    std::vector<ScenRealForce*> roadUnits;
    std::vector<FPRouteInput> requests;
    std::vector<std::int32_t> endTrims;
    for (const CPodIDPtr<ScenRealForce>& entry : units) {
        ScenRealForce* unit = entry.Get();
        if (unit == nullptr)
            continue;
        const FPPoint<std::int32_t> destination = unit->GetLocation();
        if (ScenDepotNear(start, destination))
            start = PickReachablePointNear(start, movementType, destination);
        // The three lists grow together, one entry each per unit. Skipping a unit after this point
        // in just one of them would give later units the wrong road or trim.
        roadUnits.push_back(unit);
        PrepareSupplyRoute(requests.emplace_back(), start, destination, movementType, unit->GetMoveType());
        // The road to a base is judged over its whole length. For other units the last stretch is
        // cut off before the threat is read, so threat met there does not cut the supply line.
        endTrims.push_back(unit->IsBase() ? 0 : kEndTrimMetres);
    }
    std::vector<FPRouteOutput> routes(requests.size());
    std::vector<bool> found;
    RunSupplyPathSearches(requests, routes, found);
    for (std::size_t i = 0; i < roadUnits.size(); ++i) {
        ScenRealForce* unit = roadUnits[i];
        FPRouteOutput& route = routes[i];
        // Also false when no road was found, since trimming hands the flag through.
        if (!TrimSupplyRoute(requests[i], route, found[i], 0, endTrims[i])) {
            unit->ClearRoute();
            unit->SetSupplyState(kSupplyStateCut);
            continue;
        }
        const FPPoint<std::int32_t> threat = route.GetFirstThreatPoint();
        if (threat != FPNullPoint) {
            // Threat at the very start means the base itself cannot send anything, and only that
            // is reported. After a report at 12:00 one at 13:00 is still held back. Setting the
            // time to now also silences the remaining units of the same pass.
            if (threat == requests[i].GetStartPoint() &&
                (!m_lastThreatReportTime.IsSet() ||
                 now > m_lastThreatReportTime + FPDuration(kThreatReportMinutes))) {
                ReportCannotDespatchSupply(base);
                m_lastThreatReportTime = now;
            }
            unit->ClearRoute();
            unit->SetSupplyState(kSupplyStateCut);
            continue;
        }
        unit->SetRoute(route);
        unit->SetSupplyState(kSupplyStateOpen);
    }
}

// Cuts the ties between the depot and a unit that leaves. Requests with nothing on the road leave
// the list; those in transit stay, without a unit, so that their columns can finish. Runs are
// reached through the unit's requests, not searched for by unit.
void ScenDepot::DetachUnit(ScenRealForce* unit)
{
    NoteOwnerChanged();
    if (unit == nullptr)
        return;
    for (std::size_t index = 0; index < m_requests.size();) {
        ScenResupplyRequest* request = m_requests[index].Get();
        if (request == nullptr || request->GetRequestingUnit() != unit) {
            ++index;
            continue;
        }
        if (!ScenDepotInTransit(request->GetState())) {
            m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        // The run can still be found after this, because FindSupplyRunForRequest compares the
        // request itself and not its unit.
        request->SetRequestingUnit(nullptr);
        if (ScenSupplyTransportEvent* run = FindSupplyRunForRequest(request)) {
            // The unit may be where the column is heading or where it set out from. The end that
            // names it is emptied and the other is left alone.
            if (run->GetDestination() == unit)
                run->SetDestination(nullptr);
            else if (run->GetOrigin() == unit)
                run->SetOrigin(nullptr);
        }
        ++index;
    }
    if (m_owner != nullptr)
        m_owner->MarkModified();
}

namespace
{
// The nearest other on-map base of the side; the earlier listed of two equally near.
ScenRealForce* ScenDepotNearestOtherBase(const ScenRealForce* base)
{
    ScenSide* side = base != nullptr ? base->GetSide() : nullptr;
    if (side == nullptr)
        return nullptr;
    std::vector<CPodPtr<ScenRealForce>> bases;
    side->GetOnMapBases(bases);
    ScenRealForce* nearest = nullptr;
    std::int32_t best = 0;
    for (const CPodPtr<ScenRealForce>& candidate : bases) {
        ScenRealForce* other = candidate.Get();
        if (other == nullptr || other == base)
            continue;
        const std::int32_t distance = base->GetLocation().DistanceTo(other->GetLocation());
        // The null test lets the first candidate win whatever its distance, as best starts at 0
        // and nothing could be less than that.
        if (nearest == nullptr || distance < best) {
            nearest = other;
            best = distance;
        }
    }
    return nearest;
}
} // namespace

// Finds a new home for each column when the base goes: the base of the unit it is bound for or
// came from, else the nearest other base on the map. With none to be had, the run is cancelled.
// The side and location of the base are read for the search, so it must still have both when this
// is called.
void ScenDepot::HandOverSupplyRuns()
{
    NoteOwnerChanged();
    ScenRealForce* base = m_owner;
    if (base == nullptr)
        return;
    // Copied: every run leaves this list on the way.
    const CPodVector<CPodIDPtr<ScenSupplyTransportEvent>> runs = m_supplyRuns;
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : runs) {
        // Held for the whole step, because the run is still used after it has been taken off the
        // list.
        const CPtr<ScenSupplyTransportEvent> run(entry.Get());
        if (run == nullptr) {
            continue;
        }
        ScenRealForce* newBase = nullptr;
        ScenRealForce* destination = run->GetDestination();
        ScenRealForce* origin = run->GetOrigin();
        // The origin is asked only when the destination is empty or is this base. A destination
        // unit that has no base leads straight to the nearest base, not to the origin.
        if (destination != nullptr && destination != base)
            newBase = destination->GetBase();
        else if (origin != nullptr && origin != base)
            newBase = origin->GetBase();
        if (newBase == nullptr || newBase == base)
            newBase = ScenDepotNearestOtherBase(base);
        ScenResupplyRequest* request = run->GetRequest();
        if (newBase != nullptr) {
            // Taken out here before it is added to the new depot below, so that two depots do not
            // serve the same request.
            if (request != nullptr && HoldsRequest(request))
                RemoveRequest(request);
            run->SetOwningBase(newBase);
            run->GetColumn().SetHomeBase(newBase);
            if (request != nullptr)
                request->SetSupplyingBase(newBase);
            // A leg that starts or ends at the leaving base is turned to the new one. Both ends
            // were read before any change, so these tests still see the old values.
            if (destination == base)
                run->SetDestination(newBase);
            if (origin == base)
                run->SetOrigin(newBase);
            RemoveSupplyRun(run.Get());
            base->MarkModified();
            newBase->GetDepot().AddSupplyRun(run.Get());
            if (request != nullptr)
                newBase->GetDepot().AddRequest(request);
            newBase->MarkModified();
            continue;
        }
        // No base can take the column over, so its links to this one are emptied before it is
        // cancelled.
        run->SetOwningBase(nullptr);
        if (destination == base)
            run->SetDestination(nullptr);
        if (origin == base)
            run->SetOrigin(nullptr);
        // Deleted only if this depot holds it.
        if (request != nullptr && HoldsRequest(request))
            request->Delete();
        RemoveSupplyRun(run.Get());
        base->MarkModified();
        run->Cancel();
    }
}

// Sets each non-zero entry of b to half of what a holds of the same type, rounded up: 5 gives 3, 4
// gives 2 and 1 gives 1. The old count in b matters only as zero or not. A type that a does not
// list ends at 0.
void ScenDepot::HalveVehicleCounts(const VehicleList& a, VehicleList& b)
{
    for (VehicleEntry& entry : b) {
        if (entry.count == 0)
            continue;
        std::int32_t n = 0;
        for (const VehicleEntry& other : a)
            if (other.type == entry.type) {
                n = other.count;
                break;
            }
        entry.count = (n + 1) / 2;
    }
}

// Null and repeated runs are ignored. The totals of committed men and vehicles add up the list
// entry by entry, so a run listed twice would count twice.
void ScenDepot::AddSupplyRun(ScenSupplyTransportEvent* run)
{
    NoteOwnerChanged();
    if (run != nullptr && !HasSupplyRun(run))
        m_supplyRuns.emplace_back(run);
}

// Called with null, this clears out the entries whose run can no longer be found.
void ScenDepot::RemoveSupplyRun(const ScenSupplyTransportEvent* run)
{
    NoteOwnerChanged();
    std::erase_if(m_supplyRuns,
                  [run](const CPodIDPtr<ScenSupplyTransportEvent>& entry) { return entry.Get() == run; });
}

// An entry that no longer resolves equals null, which is why AddSupplyRun tests for null before
// asking.
bool ScenDepot::HasSupplyRun(const ScenSupplyTransportEvent* run) const
{
    return std::any_of(m_supplyRuns.begin(), m_supplyRuns.end(),
                       [run](const CPodIDPtr<ScenSupplyTransportEvent>& entry) { return entry.Get() == run; });
}

// Gives the first match in list order. Asked with null, it finds the first run that carries no
// request.
ScenSupplyTransportEvent* ScenDepot::FindSupplyRunForRequest(const ScenResupplyRequest* request) const
{
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : m_supplyRuns)
        if (ScenSupplyTransportEvent* run = entry.Get(); run != nullptr && run->GetRequest() == request)
            return run;
    return nullptr;
}

// The state of the request decides, not the run's: a column whose request has moved on from
// kDespatched, or that has no request, is passed over.
ScenSupplyTransportEvent* ScenDepot::FindDespatchedSupplyRunTo(const ScenRealForce* unit) const
{
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : m_supplyRuns) {
        ScenSupplyTransportEvent* run = entry.Get();
        const ScenResupplyRequest* request = run != nullptr ? run->GetRequest() : nullptr;
        if (request != nullptr && run->GetDestination() == unit &&
            request->GetState() == ScenResupplyRequest::kDespatched)
            return run;
    }
    return nullptr;
}

// Replaces out with a copy of source and then takes off what the depot's columns hold, stopping at
// zero. With 10 listed and columns of 4 and 8, the count goes to 6 and then to 0. Vehicles of a
// type that source lacks are ignored.
void ScenDepot::SubtractCommittedVehicles(const VehicleList& source, VehicleList& out) const
{
    out = source;
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : m_supplyRuns) {
        const ScenSupplyTransportEvent* run = entry.Get();
        if (run == nullptr)
            continue;
        for (const ScenUnitEquipment& vehicles : run->GetColumn().GetVehicles()) {
            if (vehicles.GetCount() == 0)
                continue;
            for (VehicleEntry& listed : out)
                if (static_cast<const EstabEquipment*>(listed.type) == vehicles.GetItem()) {
                    if (listed.count != 0)
                        listed.count = std::max(0, listed.count - vehicles.GetCount());
                    // Only the first entry of a type is charged; going on would take the same
                    // vehicles off twice where a type is listed twice.
                    break;
                }
        }
    }
}

// Added up in 64 bits and capped at the largest 32-bit value, so a huge sum cannot turn negative.
std::int32_t ScenDepot::GetCommittedPersonnel() const
{
    std::int64_t sum = 0;
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : m_supplyRuns)
        if (const ScenSupplyTransportEvent* run = entry.Get())
            sum += run->GetColumn().GetPersonnel();
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Counts the vehicles of every run still found in the list, whatever the state of its request,
// with the same cap as the personnel.
std::int32_t ScenDepot::GetCommittedVehicles() const
{
    std::int64_t sum = 0;
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : m_supplyRuns)
        if (const ScenSupplyTransportEvent* run = entry.Get())
            for (const ScenUnitEquipment& vehicles : run->GetColumn().GetVehicles())
                sum += vehicles.GetCount();
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Appends without clearing out and without merging, so a type used by two columns appears twice.
// An item that is not a vehicle is entered with a null type.
void ScenDepot::CollectCommittedVehicles(VehicleList& out) const
{
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : m_supplyRuns)
        if (const ScenSupplyTransportEvent* run = entry.Get())
            for (const ScenUnitEquipment& vehicles : run->GetColumn().GetVehicles())
                out.push_back(VehicleEntry{dynamic_cast<const EstabVehicle*>(vehicles.GetItem()), vehicles.GetCount()});
}

// Climbs two steps by second superior, both of which must be on the map, and looks among the upper
// one's subordinates for a base.
ScenRealForce* ScenDepot::GetParentBase() const
{
    if (m_owner == nullptr)
        return nullptr;
    ScenRealForce* parent = m_owner->GetSecondSuperior();
    if (parent == nullptr || !parent->IsOnMap())
        return nullptr;
    ScenRealForce* grand = parent->GetSecondSuperior();
    if (grand == nullptr || !grand->IsOnMap())
        return nullptr;
    for (const CPodIDPtr<ScenRealForce>& entry : grand->GetSubordinates()) {
        ScenRealForce* candidate = entry.Get();
        const EstabForce* estab = candidate != nullptr ? candidate->GetEstab() : nullptr;
        // The first base found settles it. If that is this depot's own base the answer is null,
        // and later bases in the list are not tried.
        if (candidate != nullptr && candidate->IsOnMap() && estab != nullptr && estab->GetRole() == kBaseRole)
            return candidate != m_owner ? candidate : nullptr;
    }
    return nullptr;
}
