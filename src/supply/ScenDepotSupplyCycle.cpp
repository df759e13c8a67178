// A base's supply cycle: what the depot can move, which requests it serves
// first, how much of each load goes, and the columns that carry it.

#include "supply/ScenDepot.h"

#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "events/ScenReportComposers.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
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
// Men a base keeps whatever it sends.
constexpr std::int32_t kBaseGarrison = 50;
constexpr std::int32_t kDeployed = 2;
constexpr std::int32_t kHandlingMinutes = 120;
constexpr std::int32_t kDepotSupplyCycleNearMetres = 100;
constexpr std::int32_t kDepotSupplyCycleEndTrimMetres = 500;
constexpr std::int32_t kNightHoldMinutes = 360;
constexpr std::int32_t kSuspensionReportMinutes = 60;
constexpr std::int32_t kDepotSupplyCycleThreatReportMinutes = 60;
constexpr std::int32_t kDepotSupplyCycleSupplyStateOpen = 0;
constexpr std::int32_t kDepotSupplyCycleSupplyStateCut = 2;
constexpr std::int32_t kActionResupplyOnWay = 22;
constexpr std::int32_t kActionResupplySuspended = 45;

// Without a current scenario this yields a default-constructed time instead of failing, so callers
// need no null check of their own.
FPDateTime ScenCycleNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// The next nightfall at or after now; the zero time when the weather does
// not say.
FPDateTime ScenCycleNightfall(FPDateTime now)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
    return region != nullptr ? region->GetNextNightfallTime(now) : FPDateTime(0);
}

// The limit passed on is 99, one less than the constant, because the test asks whether a point is
// farther than the limit; the equality check settles identical points first.
bool ScenCycleNear(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    return a == b || !a.IsFartherThan(b, kDepotSupplyCycleNearMetres - 1);
}

// A negative product comes back as zero, so a scaled load quantity can't turn into a negative
// issue.
std::int32_t ScenCycleTimes(std::int32_t quantity, FPFixed64 factor)
{
    return std::max(0, (FPFixed64(quantity) * factor).ToInt());
}

// Callers add or multiply in 64 bits and narrow the result here: a sum past the 32-bit maximum
// stays at that maximum instead of wrapping, and a negative one becomes zero.
std::int32_t ScenCycleSaturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

FPDuration ScenCycleClamp(FPDuration value, std::int32_t lo, std::int32_t hi)
{
    return std::clamp(value, FPDuration(lo), FPDuration(hi));
}

// True when the stock holds none of anything the load asks for.
bool ScenCycleNothingToIssue(const ScenDump& load, const ScenDump& stock)
{
    return std::min(load.GetFuel(), stock.GetFuel()) <= 0 && std::min(load.GetBasics(), stock.GetBasics()) <= 0 &&
           std::min(load.GetAmmo(), stock.GetAmmo()) <= 0;
}

// A null vehicle is given type -1 so that it is compared like the others rather than dereferenced.
bool ScenCycleIsTransport(const EstabVehicle* vehicle)
{
    const std::int32_t type = vehicle != nullptr ? vehicle->GetVehicleType() : -1;
    return type == kEstabVehicleTruck || type == kEstabVehicleCar || type == kEstabVehicleOther ||
           type == kEstabVehicleMotorCycle;
}
} // namespace

// The steps depend on their order: list the transport, let AssessRequests size the loads and
// demands, turn those into shares, sort, issue to the base itself on a daily run, then despatch.
// Each early return leaves before any stock, men or vehicles have moved.
void ScenDepot::RunSupplyCycle(bool daily)
{
    NoteOwnerChanged();
    ScenRealForce* base = m_owner;
    if (base == nullptr)
        return;
    // Both figures are read once, before the base's own issue reduces the stock, and the shares
    // worked out below rest on them.
    const std::int32_t stockTotal = m_stock.GetTotalStock();
    const std::int32_t stockFuel = m_stock.GetFuel();
    if (stockTotal == 0)
        return;
    // An unscheduled run works at full factor. A daily run takes the side's factor, or one half
    // when the base has no side, and scales needs and shortfalls by it.
    FPFixed64 factor(1);
    std::int32_t usable = stockTotal;
    if (daily) {
        const ScenSide* side = base->GetSide();
        // With 1000 in stock, 800 are usable. Integer division means a stock below five keeps
        // nothing back. This limit enters the payload figure only; fuel is bounded by the whole
        // fuel stock.
        factor = FPFixed64(side != nullptr ? side->GetDailySupplyFactor() : CPodFloat::FromRaw(CPodFloat::kOne / 2));
        // A fifth of the stock is kept back on the daily run.
        usable = stockTotal - stockTotal / 5;
    }
    if (base->GetDeployment() < kDeployed)
        return;
    // With 180 men at the base, 130 can drive or escort; at 50 or fewer the cycle ends here.
    const std::int32_t spareMen = std::max(0, base->GetPersonnel() - kBaseGarrison);
    if (spareMen == 0)
        return;
    VehicleList vehicles;
    ListAvailableTransport(vehicles);
    // FormColumn lowers the counts in the working list as columns leave. This second list keeps
    // the starting counts, which the entry point columns are worked out from.
    const VehicleList copy = vehicles;
    if (vehicles.empty() || spareMen < GetSmallestCrew(vehicles))
        return;
    const std::int32_t payloadCapacity = SumPayloadCapacity(vehicles);
    const std::int32_t fuelCapacity = SumBulkFuelCapacity(vehicles);
    if (payloadCapacity == 0 && fuelCapacity == 0)
        return;
    const std::int32_t rate = base->GetSupplyLiftCapacity(0);
    if (rate == 0)
        return;
    // The product is formed in 64 bits so a large rate can't overflow before it is capped.
    const std::int32_t handling = ScenCycleSaturate(std::int64_t{rate} * kHandlingMinutes);
    std::int32_t payloadDemand = 0;
    std::int32_t fuelDemand = 0;
    CPodFloat meanUrgency;
    // A true result means no request is left to serve. Leaving here also passes over the base's
    // own daily issue further down, though request states may already have changed.
    if (AssessRequests(daily, factor, payloadDemand, fuelDemand, meanUrgency))
        return;
    const FPDateTime now = ScenCycleNow();
    const FPDateTime nightfall = ScenCycleNightfall(now);
    // Zero stands for no nightfall to wait for, either because the weather gave none or because it
    // is not later than now; DespatchRequests then applies no night hold.
    const FPDuration toNightfall = nightfall > now ? (nightfall + FPDuration(1)) - now : FPDuration(0);
    // The tightest limit wins: a demand of 1000 against 800 usable, 500 of vehicle capacity and
    // 4800 of handling moves 500, which makes the payload share one half. The share is set to one
    // when nothing is demanded, which avoids dividing by zero.
    const std::int32_t payloadToMove = std::min({payloadDemand, usable, payloadCapacity, handling});
    const std::int32_t fuelToMove = std::min({fuelDemand, stockFuel, fuelCapacity, handling});
    const FPFixed64 payloadShare =
        payloadDemand == 0 ? FPFixed64(1) : FPFixed64(payloadToMove) / FPFixed64(payloadDemand);
    // Without bulk fuel vehicles this share stays at one and fuel follows the payload share
    // instead, both in the base's own issue and in DespatchRequests.
    const FPFixed64 fuelShare = fuelDemand != 0 && fuelCapacity != 0
                                    ? FPFixed64(fuelToMove) / FPFixed64(fuelDemand)
                                    : FPFixed64(1);
    // DespatchRequests walks the list in order, and earlier requests take vehicles, men and stock
    // from later ones, so the sort has to come before it.
    SortRequests();
    if (daily) {
        // The base's own needs come straight out of the stock.
        ScenDump need;
        const CPodFloat level = factor.ToCPodFloat();
        base->ComputeResupplyNeeds(need, level, level, level);
        if (need.GetTotalStock() != 0) {
            ScenDump issue;
            // Each item is scaled by the share and then capped by the stock: a need of 200 at a
            // share of one half asks for 100, and with 60 in stock 60 are issued.
            issue.SetAmmo(std::min(ScenCycleTimes(need.GetAmmo(), payloadShare), m_stock.GetAmmo()));
            issue.SetBasics(std::min(ScenCycleTimes(need.GetBasics(), payloadShare), m_stock.GetBasics()));
            const FPFixed64 fuelFactor = fuelCapacity != 0 ? std::max(payloadShare, fuelShare) : payloadShare;
            issue.SetFuel(std::min(ScenCycleTimes(need.GetFuel(), fuelFactor), m_stock.GetFuel()));
            if (!issue.IsEmpty()) {
                // The issue leaves the stock before any column is loaded, so LoadColumn sees only
                // what remains.
                m_stock.Subtract(issue);
                // The base counts as cut off only when it has neither an entry point nor a higher
                // base to draw on.
                const bool cutOff = base->GetSupplyEntryPoint() == nullptr && base->GetBase() == nullptr;
                base->ReceiveDelivery(issue, 0, cutOff ? kDepotSupplyCycleSupplyStateCut : kDepotSupplyCycleSupplyStateOpen);
            }
        }
    }
    DespatchRequests(daily, toNightfall, payloadCapacity, fuelCapacity, payloadShare, fuelShare, meanUrgency,
                     vehicles, copy);
    base->MarkModified();
}

// Recomputes the loads of unprocessed requests, suspends those that can't or needn't be served,
// and sums the demand of the rest. It returns true when none remain, and then meanUrgency is left
// as the caller passed it.
bool ScenDepot::AssessRequests(bool daily, FPFixed64 factor, std::int32_t& payloadDemand, std::int32_t& fuelDemand,
                               CPodFloat& meanUrgency)
{
    (void)daily;
    payloadDemand = 0;
    fuelDemand = 0;
    ScenRealForce* base = m_owner;
    if (base == nullptr)
        return true;
    std::int64_t payloadSum = 0;
    std::int64_t fuelSum = 0;
    CPodFloat urgencySum;
    std::int32_t count = 0;
    const CPodVector<CPodIDPtr<ScenResupplyRequest>> requests = m_requests;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : requests) {
        ScenResupplyRequest* request = entry.Get();
        if (request == nullptr || request->GetState() != ScenResupplyRequest::kUnprocessed)
            continue;
        ScenRealForce* unit = request->GetRequestingUnit();
        if (unit == nullptr)
            continue;
        ScenDump& load = request->GetLoad();
        const bool hasEntryPoint = request->HasEntryPoint();
        // The reachability test runs only when unit and base move differently. On failure the unit
        // also loses its stored route and is marked as cut off.
        if (unit->GetMoveType() != base->GetMoveType() &&
            !IsSupplyPointReachable(base->GetLocation(), unit->GetLocation(), base->GetMoveType())) {
            request->SetState(ScenResupplyRequest::kSuspendedUnreachable);
            unit->ClearRoute();
            unit->SetSupplyState(kDepotSupplyCycleSupplyStateCut);
            continue;
        }
        // Minus one marks a unit that has no depot; a requesting base replaces it with the
        // fraction of its stock already held. ComputeUrgency receives either value.
        CPodFloat held = CPodFloat(-1);
        if (unit->IsBase()) {
            ScenDepot& subDepot = unit->GetDepot();
            // A sub-depot asks for its shortfall below the standard level, times the factor. When
            // the request has an entry point, the load already on it is kept.
            if (!hasEntryPoint) {
                const CPodFloat level = subDepot.GetStandardStockLevel();
                ScenDump shortfall;
                subDepot.GetShortfall(shortfall, level, level, level);
                load.SetAmmo(ScenCycleTimes(shortfall.GetAmmo(), factor));
                load.SetBasics(ScenCycleTimes(shortfall.GetBasics(), factor));
                load.SetFuel(ScenCycleTimes(shortfall.GetFuel(), factor));
            }
            const std::int64_t subStock = subDepot.GetStock().GetTotalStock();
            // A sub-depot with 300 in stock and a load of 100 holds 0.75 of the whole. If both are
            // zero the division is skipped and the fraction is zero.
            const std::int64_t whole = subStock + load.GetTotalStock();
            held = whole == 0 ? CPodFloat()
                              : (FPFixed64(static_cast<std::int64_t>(subStock)) / FPFixed64(whole)).ToCPodFloat();
        } else {
            const CPodFloat level = factor.ToCPodFloat();
            ScenDump need;
            unit->ComputeResupplyNeeds(need, level, level, level);
            // An emergency load is the smaller of the two figures, item by item: a need of 80 ammo
            // against an emergency figure of 50 gives 50.
            if (request->GetPriority() == ScenResupplyRequest::kPriorityEmergency) {
                ScenDump emergency;
                unit->ComputeResupplyRequest(emergency);
                need.SetAmmo(std::min(need.GetAmmo(), emergency.GetAmmo()));
                need.SetBasics(std::min(need.GetBasics(), emergency.GetBasics()));
                need.SetFuel(std::min(need.GetFuel(), emergency.GetFuel()));
            }
            need.CopyTo(load, false);
        }
        request->MarkModified();
        // An emergency that turns out to need nothing drops back to routine priority as it is
        // suspended.
        if (load.IsEmpty()) {
            if (request->GetPriority() == ScenResupplyRequest::kPriorityEmergency)
                request->SetPriority(ScenResupplyRequest::kPriorityRoutine);
            request->SetState(ScenResupplyRequest::kSuspendedNotRequired);
            continue;
        }
        // Entry point loads are not drawn from this depot's stock, so they stay out of both
        // demands, yet they still count towards the mean urgency.
        if (!hasEntryPoint) {
            payloadSum += load.GetTotalStock();
            fuelSum += load.GetFuel();
        }
        request->ComputeUrgency(held);
        urgencySum += request->GetUrgency();
        ++count;
    }
    payloadDemand = ScenCycleSaturate(payloadSum);
    fuelDemand = ScenCycleSaturate(fuelSum);
    if (count == 0)
        return true;
    meanUrgency = urgencySum / count;
    return false;
}

// Takes each unprocessed request through route, share, vehicle and arrival checks, and only then
// creates the transport event. A request that fails is either suspended with a reason or left
// unprocessed, which makes it eligible again when the next cycle runs.
void ScenDepot::DespatchRequests(bool daily, FPDuration toNightfall, std::int32_t payloadCapacity,
                                 std::int32_t fuelCapacity, FPFixed64 payloadShare, FPFixed64 fuelShare,
                                 CPodFloat meanUrgency, VehicleList& vehicles, const VehicleList& copy)
{
    ScenRealForce* base = m_owner;
    if (base == nullptr)
        return;
    FPPoint<std::int32_t> origin = base->GetLocation();
    const CPodFloat speed = base->IsVehicleBorne() ? CPodFloat(24) : CPodFloat(9);
    const FPDateTime now = ScenCycleNow();
    const FPDateTime nightfall = ScenCycleNightfall(now);
    const std::int32_t baseMoveType = base->GetMoveType();
    const CPodVector<CPodIDPtr<ScenResupplyRequest>> requests = m_requests;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : requests) {
        ScenResupplyRequest* request = entry.Get();
        if (request == nullptr || request->GetState() != ScenResupplyRequest::kUnprocessed)
            continue;
        ScenRealForce* unit = request->GetRequestingUnit();
        if (unit == nullptr)
            continue;
        ScenSupplyEntryPoint* entryPoint = request->GetEntryPoint();
        const bool emergency = request->GetPriority() == ScenResupplyRequest::kPriorityEmergency;
        const FPPoint<std::int32_t> destination =
            entryPoint != nullptr ? entryPoint->GetLocation() : unit->GetLocation();
        if (ScenCycleNear(destination, origin))
            origin = PickReachablePointNear(origin, baseMoveType, destination);
        FPDateTime lastRun;
        // Outside the daily run, an emergency for a unit with a recent resupply is held. The
        // report is limited by the unit's supply run time: one made at 10:00 is repeated at 11:01
        // at the earliest.
        if (!daily && emergency && unit->HasRecentResupply(lastRun)) {
            request->SetState(ScenResupplyRequest::kHeld);
            const FPDateTime reported = unit->GetSupplyRunTime();
            if (!reported.IsSet() || now > reported + FPDuration(kSuspensionReportMinutes)) {
                ReportResupplySuspended(unit);
                unit->GetActionHistory().RecordAction(now, kActionResupplySuspended);
                unit->SetSupplyRunTime(now);
            }
            continue;
        }
        // The daily run plans nothing: it reuses the route stored on the unit, which an earlier
        // unscheduled run sets on despatch. A unit marked as cut off is therefore suspended at
        // once.
        if (daily) {
            if (unit->GetSupplyState() == kDepotSupplyCycleSupplyStateCut) {
                request->SetState(ScenResupplyRequest::kSuspendedNoRoute);
                continue;
            }
            request->SetRoute(unit->GetRoute());
        } else {
            FPRouteOutput route;
            // Only a run from the depot to another base is planned right up to its destination;
            // the others get a 500 metre end trim.
            const std::int32_t endTrim = entryPoint == nullptr && unit->IsBase() ? 0 : kDepotSupplyCycleEndTrimMetres;
            if (!PlanSupplyRoute(route, origin, destination, baseMoveType, unit->GetMoveType(), 0, endTrim)) {
                request->SetState(ScenResupplyRequest::kSuspendedNoRoute);
                unit->ClearRoute();
                unit->SetSupplyState(kDepotSupplyCycleSupplyStateCut);
                continue;
            }
            const FPPoint<std::int32_t> threat = route.GetFirstThreatPoint();
            if (threat != FPNullPoint) {
                request->SetState(ScenResupplyRequest::kSuspendedHostileRoute);
                // A threat at the starting point itself means the base can't send anything by this
                // route, so the base reports it, at most once in 60 minutes for the whole depot
                // rather than for each request.
                if (threat == origin && (!m_lastThreatReportTime.IsSet() ||
                                         now > m_lastThreatReportTime + FPDuration(kDepotSupplyCycleThreatReportMinutes))) {
                    ReportCannotDespatchSupply(base);
                    m_lastThreatReportTime = now;
                }
                unit->ClearRoute();
                unit->SetSupplyState(kDepotSupplyCycleSupplyStateCut);
                continue;
            }
            request->SetRoute(route);
        }
        ScenDump& load = request->GetLoad();
        const FPFixed64 whole(1);
        // Scaling is skipped for entry point loads, when both shares are whole, and when the mean
        // urgency is zero, since the weight divides by it.
        if (entryPoint == nullptr && (payloadShare != whole || fuelShare != whole) && meanUrgency != CPodFloat()) {
            // Each request's share follows its urgency against the mean.
            const FPFixed64 weight((request->GetUrgency() / meanUrgency));
            if (payloadShare != whole) {
                // At a payload share of 0.5, an urgency of 3 against a mean of 2 gives a weight of
                // 1.5 and a multiplier of 0.75, so 100 ammo becomes 75.
                const FPFixed64 m = payloadShare * weight;
                load.SetAmmo(ScenCycleTimes(load.GetAmmo(), m));
                load.SetBasics(ScenCycleTimes(load.GetBasics(), m));
            }
            if (fuelCapacity != 0 && fuelShare != whole)
                load.SetFuel(ScenCycleTimes(load.GetFuel(), std::max(payloadShare, fuelShare) * weight));
            else if (fuelCapacity == 0 && payloadShare != whole)
                load.SetFuel(ScenCycleTimes(load.GetFuel(), payloadShare * weight));
        }
        if (load.IsEmpty()) {
            request->SetState(ScenResupplyRequest::kSuspendedNotRequired);
            continue;
        }
        // Only bulk fuel vehicles are on hand here, so a load without fuel has nothing that could
        // carry it.
        if (payloadCapacity == 0 && fuelCapacity > 0 && load.GetFuel() == 0) {
            request->SetState(ScenResupplyRequest::kSuspendedNoTransport);
            continue;
        }
        // A load the depot holds none of (fuel wanted, the stock dry of it)
        // would send an empty column that still closes the request: the
        // request waits for stock to come in instead.
        if (entryPoint == nullptr && ScenCycleNothingToIssue(load, m_stock))
            continue;
        // Earlier columns of this pass may have taken every vehicle that
        // could carry this load, or every spare man to drive one. A column
        // without vehicles would carry nothing and still close the request:
        // none is sent, and the request waits, unserved, for a later cycle
        // (so no arrival time is set and no draw is made for it either).
        VehicleList offered = vehicles;
        // The trial works on a local list, so a request that gets no column leaves the real counts
        // alone. The same halving is applied to the real list before FormColumn, and the two must
        // stay in step for the trial to predict the real choice.
        if (entryPoint != nullptr)
            HalveVehicleCounts(copy, offered);
        if (ChooseColumnVehicles(load, offered).empty())
            continue;
        // Nothing is loaded at the base for an entry point run, so it has no loading time.
        // Otherwise loading is held between 10 and 120, unloading between 7 and 90, and travel to
        // at least 3.
        const FPDuration loading =
            entryPoint != nullptr ? FPDuration(0) : ScenCycleClamp(base->EstimateLoadingTime(load, 0), 10, 120);
        const FPDuration unloading = ScenCycleClamp(unit->EstimateShortLoadingTime(load, 0), 7, 90);
        const FPDuration travel = std::max(FPDuration(3), request->GetRoute().GetUnweightedTravelTime(speed));
        const FPDuration total = (loading + unloading + travel) * CPodFloat::FromRaw(4506);
        FPDateTime arrival = now + total;
        // A routine run that would arrive before a nightfall less than six hours away is put off
        // until dark: at 18:00 with nightfall at 21:00, an arrival at 19:30 moves to 21:00 plus a
        // random delay. Emergencies are not held.
        if (!emergency && toNightfall > FPDuration(0) && toNightfall < FPDuration(kNightHoldMinutes) &&
            arrival < nightfall)
            arrival = nightfall + FPDuration(RandomInt(10));
        ScenSupplyTransportEvent* run =
            DispatchTransport(arrival, destination, base, base, unit, request->GetRoute(), request);
        if (run == nullptr)
            continue;
        if (ScenSide* side = base->GetSide())
            ++side->GetSupplyTally().columns;
        unit->GetActionHistory().RecordAction(now, kActionResupplyOnWay);
        if (entryPoint != nullptr)
            HalveVehicleCounts(copy, vehicles);
        // FormColumn has to come first, because LoadColumn measures the load against the capacity
        // of the vehicles now in the column. The column's own rations and fuel thus leave the
        // stock ahead of the load.
        FormColumn(*run, vehicles);
        if (entryPoint == nullptr) {
            LoadColumn(*run);
            if (emergency)
                unit->AddSuppliesInTransit(load);
        }
        // Storing the planned route here is what later daily runs rely on.
        if (!daily)
            unit->SetRoute(request->GetRoute());
        // Leaving the unprocessed state keeps later cycles from serving the same request twice.
        request->SetState(ScenResupplyRequest::kDespatched);
        request->SetDespatchTime(now);
    }
}

// Picks vehicles greedily in list order until the load is covered or the spare men run out. It
// changes nothing, so it serves both as a trial in DespatchRequests and as the real choice in
// FormColumn. Each pick holds an index into the list passed in, and is valid only for that list.
std::vector<ScenDepot::ColumnPick> ScenDepot::ChooseColumnVehicles(const ScenDump& load,
                                                                    const VehicleList& vehicles) const
{
    std::vector<ColumnPick> picks;
    const ScenRealForce* base = m_owner;
    if (base == nullptr)
        return picks;
    // Fuel beyond what the bulk vehicles hold is not counted as bulk; the capped figure is passed
    // on as the allowance when the remaining payload is worked out.
    std::int64_t fuelLeft = std::min(load.GetFuel(), SumBulkFuelCapacity(vehicles));
    std::int64_t payloadLeft = load.GetEffectivePayload(static_cast<std::int32_t>(fuelLeft));
    std::int32_t spareMen = base->GetPersonnel() - kBaseGarrison;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        if (spareMen <= 0 || (fuelLeft <= 0 && payloadLeft <= 0))
            break;
        const VehicleEntry& entry = vehicles[i];
        const EstabVehicle* vehicle = entry.type;
        if (!ScenCycleIsTransport(vehicle) || entry.count <= 0)
            continue;
        const std::int32_t fuelCapacity = vehicle->GetBulkFuelCapacity().ToInt();
        const std::int32_t payloadCapacity = vehicle->GetPayloadCapacity().ToInt();
        std::int64_t n = 0;
        // A vehicle with any bulk fuel capacity is chosen for fuel alone and never counts against
        // the payload; the others count for payload alone.
        if (fuelCapacity == 0) {
            // A remainder of 2500 with 1000 a vehicle gives 2 + 1 = 3. The added one covers the
            // part lost in integer division, and an exact 2000 also gives 3.
            if (payloadCapacity > 0 && payloadLeft > 0)
                n = std::min<std::int64_t>(entry.count, payloadLeft / payloadCapacity + 1);
        } else if (fuelLeft > 0) {
            n = std::min<std::int64_t>(entry.count, fuelLeft / fuelCapacity + 1);
        }
        if (n <= 0)
            continue;
        const std::int32_t crewOne = vehicle->GetCrew();
        std::int64_t crew = n * crewOne;
        if (crew > spareMen) {
            // Ten vehicles with a crew of 2 and 7 spare men shrink to 3 vehicles and 6 men. If the
            // men can't fill even one crew, one vehicle still goes with those there are: 2 men for
            // a crew of 3.
            n = std::max(crewOne > 0 ? spareMen / crewOne : 0, 1);
            crew = std::min<std::int64_t>(spareMen, n * crewOne);
        }
        picks.push_back(ColumnPick{i, static_cast<std::int32_t>(n), static_cast<std::int32_t>(crew)});
        spareMen -= static_cast<std::int32_t>(crew);
        if (fuelCapacity == 0)
            payloadLeft -= n * payloadCapacity;
        else
            fuelLeft -= n * fuelCapacity;
    }
    return picks;
}

// Moves the chosen vehicles and their men from the base to the column, and takes them off the
// working list so that later requests in the pass can't be given them again.
void ScenDepot::FormColumn(ScenSupplyTransportEvent& run, VehicleList& vehicles)
{
    ScenRealForce* base = m_owner;
    const ScenResupplyRequest* request = run.GetRequest();
    if (base == nullptr || request == nullptr)
        return;
    ScenTransportColumn& column = run.GetColumn();
    const std::vector<ColumnPick> picks = ChooseColumnVehicles(request->GetLoad(), vehicles);
    std::int32_t spareMen = base->GetPersonnel() - kBaseGarrison;
    const EstabForce* estab = base->GetEstab();
    const CPodFloat basicsPerMan = estab != nullptr ? estab->GetBasicSupplyNeed() : CPodFloat();
    // Gives the column rations for its men and fuel for its vehicles' own tanks, as far as the
    // stock allows. These go into the column itself, apart from the load meant for the unit, and
    // leave the stock at once.
    auto drawOwnSupplies = [&](std::int32_t men, std::int32_t count, const EstabVehicle* vehicle) {
        ScenDump own;
        own.SetBasics(std::min((basicsPerMan * men).ToInt(), m_stock.GetBasics()));
        if (vehicle != nullptr)
            own.SetFuel(std::min((vehicle->GetFuelCapacity() * count).ToInt(), m_stock.GetFuel()));
        column.SetBasics(ScenCycleSaturate(std::int64_t{column.GetBasics()} + own.GetBasics()));
        column.SetFuel(ScenCycleSaturate(std::int64_t{column.GetFuel()} + own.GetFuel()));
        m_stock.Subtract(own);
    };
    for (const ColumnPick& pick : picks) {
        VehicleEntry& entry = vehicles[pick.entry];
        const EstabVehicle* vehicle = entry.type;
        column.AddVehicles(ScenUnitEquipment(const_cast<EstabVehicle*>(vehicle), pick.count));
        column.SetPersonnel(ScenCycleSaturate(std::int64_t{column.GetPersonnel()} + pick.crew));
        base->SetEquipmentCount(vehicle, std::max(0, base->GetEquipmentCount(vehicle) - pick.count));
        base->SetPersonnel(std::max(0, base->GetPersonnel() - pick.crew));
        entry.count -= pick.count;
        spareMen -= pick.crew;
        drawOwnSupplies(pick.crew, pick.count, vehicle);
    }
    // Two men a vehicle at least, drivers and escort.
    const std::int32_t vehicleCount = column.GetVehicleCount();
    // Six vehicles with 8 crew fall 4 short of 12, so up to 4 spare men join as escort. They draw
    // rations but no fuel, since they bring no vehicle.
    if (spareMen > 0 && column.GetPersonnel() < 2 * vehicleCount) {
        const std::int32_t escort = std::min(spareMen, 2 * vehicleCount - column.GetPersonnel());
        column.SetPersonnel(column.GetPersonnel() + escort);
        base->SetPersonnel(std::max(0, base->GetPersonnel() - escort));
        drawOwnSupplies(escort, 0, nullptr);
    }
    run.MarkModified();
}

// Needs a column already formed, since an empty one has no capacity to load. What goes on the run
// and what leaves the stock are the same amounts, so supplies are neither made nor lost here.
void ScenDepot::LoadColumn(ScenSupplyTransportEvent& run)
{
    const ScenResupplyRequest* request = run.GetRequest();
    if (request == nullptr)
        return;
    const ScenDump& wanted = request->GetLoad();
    ScenDump taken;
    taken.SetFuel(std::min(wanted.GetFuel(), m_stock.GetFuel()));
    taken.SetBasics(std::min(wanted.GetBasics(), m_stock.GetBasics()));
    taken.SetAmmo(std::min(wanted.GetAmmo(), m_stock.GetAmmo()));
    const ScenTransportColumn& column = run.GetColumn();
    const std::int32_t allowance = column.GetBulkFuelCapacity();
    const std::int32_t need = taken.GetEffectivePayload(allowance);
    const std::int32_t capacity = column.GetPayloadCapacity();
    // A column that can carry 600 of an 800 payload scales the load by 0.75. The check that the
    // need is above zero protects the division.
    if (capacity < need && need > 0)
        taken.Scale((FPFixed64(capacity) / FPFixed64(need)).ToCPodFloat(), allowance);
    taken.CopyTo(run.GetLoad(), false);
    m_stock.Subtract(taken);
    run.MarkModified();
}
