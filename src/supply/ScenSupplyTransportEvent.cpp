/*
 * Plays out one leg of a supply column's journey when its event falls due. Execute lets AssessLeg
 * find the danger and apply the losses, then acts on the state the request had at the start: hand
 * over or load, try again to leave a waiting place, or unload at home. A journey is a chain of
 * events sharing one request: ReturnToBase and WaitAround both end in DispatchNextLeg, which
 * copies column and load into a new event in the owning base's depot. The chain ends when
 * ReturnColumnHome credits the base, the column is wiped out, or the request is deleted.
 */
#include "supply/ScenSupplyTransportEvent.h"

#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenResupplyRecord.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyRouting.h"

#include <algorithm>

namespace
{
// Built during static initialisation from ScenEvent's class id and the registry; GetClass hands
// out this same object.
const CPodClassImp<ScenSupplyTransportEvent, CPodFactoryImp<ScenSupplyTransportEvent>> s_supplyTransportEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

// Unit actions the journey records.
constexpr std::int32_t kSupplyTransportEventActionResupplyArrived = 23;
// A delivery that lets the destination act again has its staff revise the
// whole plan.
constexpr int kSupplyTransportEventRevisePlanLevel = 2;
// Recorded for the destination when a halted column still has vehicles and a way home was found
// for them.
constexpr std::int32_t kActionResupplyAborted = 24;
// Recorded for the destination when a halted column lost its last vehicle.
constexpr std::int32_t kActionResupplyWipedOut = 44;
// Supply states a delivery leaves with the unit.
constexpr std::int32_t kSupplyTransportEventSupplyStateOpen = 0;
// Passed on with a delivery whose leg cost the column any loss above zero.
constexpr std::int32_t kSupplyStateCostly = 1;
// Set straight on the destination, without a delivery, when the column is halted or finds no road.
constexpr std::int32_t kSupplyTransportEventSupplyStateCut = 2;

constexpr std::int32_t kSupplyTransportEventNearMetres = 100;
constexpr std::int32_t kMovedMetres = 300;
constexpr std::int32_t kTrimMetres = 500;

// Without a current scenario this is a default FPDateTime, so callers need no check of their own.
FPDateTime ScenTransportNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool ScenTransportNear(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    // The limit itself is not near: the test is "not farther than 99", so 99 metres counts as near
    // and 100 does not.
    return a == b || !a.IsFartherThan(b, kSupplyTransportEventNearMetres - 1);
}

// The whole part of quantity x fraction, the fraction's raw value shifted out.
std::int32_t ScenTransportShare(std::int32_t quantity, CPodFloat fraction)
{
    // The product is formed in 64 bits so that a large quantity cannot overflow before the shift.
    // The shift rounds down: 100 times a raw 737 (about 0.18) is 73700, and 73700 >> 12 gives 17.
    return static_cast<std::int32_t>((std::int64_t{quantity} * fraction.GetRaw()) >> CPodFloat::kFractionBits);
}

// Cuts the load to what the column can carry, its own tanks' worth of fuel
// kept whole.
void ScenTransportFitLoad(ScenDump& load, const ScenTransportColumn& column)
{
    const std::int32_t allowance = column.GetBulkFuelCapacity();
    const std::int32_t need = load.GetEffectivePayload(allowance);
    const std::int32_t capacity = column.GetPayloadCapacity();
    // A load that fits is left alone, and need > 0 keeps the divisor from being zero. With a
    // capacity of 600 and a need of 800 the load is scaled by 0.75.
    if (capacity < need && need > 0)
        load.Scale((FPFixed64(capacity) / FPFixed64(need)).ToCPodFloat(), allowance);
}

// False as well when the scenario, the base, its side or the day's priority is missing, which
// leaves Execute with the shorter of its two waits.
bool ScenTransportOnceADay(const ScenRealForce* base)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = base != nullptr ? base->GetSide() : nullptr;
    if (scenario == nullptr || side == nullptr)
        return false;
    const ScenDailySupplyPriority* today = side->GetDailySupplyPriority(scenario->GetDay());
    return today != nullptr && today->IsOnceADay();
}

CPodFloat ScenTransportSpeed(const ScenRealForce* base)
{
    // A missing base gets the slower speed too.
    return base != nullptr && base->IsVehicleBorne() ? CPodFloat(24) : CPodFloat(9);
}

// The inverted lerp of a rating between lo and hi: hi at 0, lo at 1.
CPodFloat ScenTransportInvertedLerp(CPodFloat rating, CPodFloat lo, CPodFloat hi)
{
    // A rating of 0.25 between 0.8 and 1.2 gives 0.8 + 0.4 x 0.75 = 1.1, so a better rating yields
    // a smaller factor.
    return lo + (hi - lo) * (CPodFloat(1) - rating);
}
} // namespace

// The order of these calls is the stored format, so a new field needs a version check like the one
// for the position. The older branch still has to consume its single byte, or whatever is read
// next would be out of step.
void ScenSupplyTransportEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_owningBase);
    archive.SerializeStorable(m_origin);
    archive.SerializeStorable(m_destination);
    archive.SerializeStorable(m_column);
    archive.SerializeStorable(m_load);
    archive.SerializeStorable(m_request);
    archive.SerializeStorable(m_route);
    if (archive.GetVersion() >= ScenVersions::kScenVersionTransportPosition) {
        archive.SerializeInt32(m_position.x);
        archive.SerializeInt32(m_position.y);
    } else {
        std::uint8_t unused = 0;
        archive.SerializeByte(unused);
        if (archive.IsLoading())
            m_position = FPNullPoint;
    }
}

const CPodClass& ScenSupplyTransportEvent::GetClass() const
{
    return s_supplyTransportEventClass;
}

void ScenSupplyTransportEvent::Cancel()
{
    // The depot's supply runs hold this event, so a reference is kept here until ScenEvent::Cancel
    // has finished with it.
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* base = GetOwningBase(); base != nullptr && base->GetDepot().HasSupplyRun(this))
        base->GetDepot().RemoveSupplyRun(this);
    ScenEvent::Cancel();
}

ScenRealForce* ScenSupplyTransportEvent::GetOwningBase() const
{
    return m_owningBase.Get();
}

void ScenSupplyTransportEvent::SetOwningBase(ScenRealForce* base)
{
    m_owningBase = base;
    MarkModified();
}

ScenRealForce* ScenSupplyTransportEvent::GetOrigin() const
{
    return m_origin.Get();
}

void ScenSupplyTransportEvent::SetOrigin(ScenRealForce* origin)
{
    m_origin = origin;
    MarkModified();
}

ScenRealForce* ScenSupplyTransportEvent::GetDestination() const
{
    return m_destination.Get();
}

void ScenSupplyTransportEvent::SetDestination(ScenRealForce* destination)
{
    m_destination = destination;
    MarkModified();
}

ScenResupplyRequest* ScenSupplyTransportEvent::GetRequest() const
{
    return m_request.Get();
}

void ScenSupplyTransportEvent::SetRequest(ScenResupplyRequest* request)
{
    m_request = request;
    MarkModified();
}

// The route passed in must not be this event's own GetRoute(), because the reset comes before the
// copy and would act on the source as well.
void ScenSupplyTransportEvent::SetRoute(const FPRouteOutput& route)
{
    m_route.Reset();
    m_route = route;
    MarkModified();
}

void ScenSupplyTransportEvent::SetPosition(const FPPoint<std::int32_t>& position)
{
    m_position = position;
    MarkModified();
}

ScenSupplyTransportEvent::Attack ScenSupplyTransportEvent::ResolveAttack(std::int32_t danger) const
{
    Attack attack;
    if (danger == 0)
        return attack;
    const std::int32_t vehicles = m_column.GetVehicleCount();
    // Raw values have 4096 as one, so 2867 is 0.7. Danger 3 gives a chance of 0.3, and from danger
    // 7 upwards the cap holds.
    const CPodFloat hitChance = danger >= 9 ? CPodFloat::FromRaw(2867) : std::min(CPodFloat::FromRaw(2867),
                                                                              CPodFloat(danger) / CPodFloat(10));
    for (std::int32_t i = 0; i < vehicles; ++i) {
        if (Random() <= hitChance)
            ++attack.hits;
        // The chance grows with the hits taken so far, this vehicle's included: 0.1 with none, 0.4
        // after three, and 0.9 from eight on. The hit is drawn before the stop for each vehicle,
        // and changing that order would change the outcome of a given random sequence.
        const CPodFloat stopChance =
            CPodFloat::FromRaw(410) + std::min(CPodFloat::FromRaw(3277), CPodFloat::FromRaw(410) * attack.hits);
        if (Random() <= stopChance) {
            attack.stopped = true;
            break;
        }
    }
    // A column can be stopped without a hit, and then goes back with stopped set and no loss. A
    // column without vehicles also leaves here, before the division below.
    if (attack.hits == 0)
        return attack;
    // With every vehicle hit the loss is total and the base's ratings do not soften it. A
    // single-vehicle column that is hit always ends here.
    if (attack.hits == vehicles) {
        attack.loss = CPodFloat(1);
        attack.stopped = true;
        return attack;
    }
    const ScenRealForce* base = GetOwningBase();
    // Without a base both ratings count as 0.5, which makes each factor about 1 and leaves the
    // loss as rolled.
    const CPodFloat training = base != nullptr ? base->GetTraining() : CPodFloat::FromRaw(2048);
    const CPodFloat experience = base != nullptr ? base->GetExperience() : CPodFloat::FromRaw(2048);
    const CPodFloat a = ScenTransportInvertedLerp(training, CPodFloat::FromRaw(3277), CPodFloat::FromRaw(4915));
    const CPodFloat b = ScenTransportInvertedLerp(experience, CPodFloat::FromRaw(3072), CPodFloat::FromRaw(5120));
    // Three hits on ten vehicles are a loss of 0.3. Training and experience of 1 give factors of
    // 0.8 and 0.75 and cut it to 0.18; ratings of 0 give 1.2 and 1.25 and raise it to 0.45.
    CPodFloat loss = (FPFixed64(attack.hits) / FPFixed64(vehicles)).ToCPodFloat();
    if (loss < CPodFloat(1))
        loss = loss * (a * b);
    attack.loss = std::clamp(loss, CPodFloat(), CPodFloat(1));
    return attack;
}

// The danger comes from the first case that fits: the origin's place for a waiting column, the
// same for a route that ends where it starts, a newly planned road if the destination has moved,
// and otherwise the stored route. A case that yields no danger sets failed and a loss of its own
// and skips the attack roll, but that loss still goes through the common code at the end.
ScenSupplyTransportEvent::LegOutcome ScenSupplyTransportEvent::AssessLeg()
{
    // The run's column, load and place change in here; its base's checksum term reads them.
    NoteChanged();
    LegOutcome outcome;
    ScenRealForce* base = GetOwningBase();
    ScenResupplyRequest* request = GetRequest();
    ScenRealForce* origin = GetOrigin();
    ScenRealForce* destination = GetDestination();
    // A run without a request is judged as one on its way out.
    const std::int32_t state = request != nullptr ? request->GetState() : ScenResupplyRequest::kDespatched;
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    bool rollAttack = true;
    std::int32_t danger = 0;
    if (state == ScenResupplyRequest::kAbortedWaiting || state == ScenResupplyRequest::kArrivedWaiting) {
        if (origin == nullptr) {
            outcome.failed = true;
            outcome.loss = CPodFloat(1);
            rollAttack = false;
        } else {
            danger = GetEnemyThreatAt(base, origin->GetLocation());
        }
    } else if (!points.empty() && points[0] == points[points.GetSize() - 1]) {
        // Such a route covers no ground, so what counts is the threat where the column stands.
        danger = origin != nullptr ? GetEnemyThreatAt(base, origin->GetLocation()) : 0;
    } else if (destination != nullptr && m_position.IsFartherThan(destination->GetLocation(), kMovedMetres)) {
        // The unit has moved: this leg is judged on a fresh road to it.
        FPRouteOutput fresh;
        const FPPoint<std::int32_t> target = destination->GetLocation();
        FPPoint<std::int32_t> start = points.empty() ? m_position : points[0];
        const std::int32_t moveType = base->GetMoveType();
        // A start on the target, or a stored road whose two ends are near each other, would leave
        // hardly any road to plan, so a reachable point beside the start is used instead.
        if (start == target || (!points.empty() && ScenTransportNear(start, points[points.GetSize() - 1])))
            start = PickReachablePointNear(start, moveType, target);
        const std::int32_t startTrim = origin != nullptr && origin->IsBase() ? kTrimMetres : 0;
        const std::int32_t endTrim = destination->IsBase() ? 0 : kTrimMetres;
        if (base->GetDepot().PlanSupplyRoute(fresh, start, target, moveType, moveType, startTrim, endTrim)) {
            danger = fresh.GetMaxThreat();
        } else {
            outcome.failed = true;
            // No road means no danger value to roll against, so the loss is a random draw with 0.5
            // as its argument.
            outcome.loss = RandomCPodFloat(CPodFloat::FromRaw(2048));
            rollAttack = false;
        }
    } else {
        // The stored road is judged afresh in place: a column halted on it
        // turns back from the point the judgement finds.
        if (!points.empty()) {
            FPRouteInput routeRequest;
            PrepareSupplyRouteSearch(routeRequest, base, points[0], points[points.GetSize() - 1],
                                     kSupplyRouteThreatDivisor, m_route.GetFirstLegMovementKind(),
                                     m_route.GetLastLegMovementKind());
            // Without a table there is nothing to judge by, and the route keeps the threat values
            // it already had.
            if (routeRequest.GetMiddleLegTable() != nullptr) {
                m_route.Evaluate(routeRequest, nullptr);
                MarkModified();
            }
        }
        if (m_route.HasRoute()) {
            danger = m_route.GetMaxThreat();
        } else {
            outcome.failed = true;
            outcome.loss = RandomCPodFloat(CPodFloat::FromRaw(2048));
            rollAttack = false;
        }
    }
    std::int32_t hits = 0;
    if (rollAttack) {
        const Attack attack = ResolveAttack(danger);
        outcome.loss = attack.loss;
        outcome.stopped = attack.stopped;
        hits = attack.hits;
    }
    if (outcome.loss > CPodFloat()) {
        // Taken before the losses, because the side's tally counts the difference in stock,
        // including what is left behind when fewer vehicles can carry it.
        const std::int32_t carried = m_load.GetTotalStock();
        m_column.ApplyLosses(outcome.loss, hits, outcome.personnelLost, outcome.vehiclesLost);
        if (m_column.HasVehicles()) {
            // Has to follow ApplyLosses, since the capacity it reads is that of the surviving
            // vehicles.
            ScenTransportFitLoad(m_load, m_column);
        } else {
            outcome.loss = CPodFloat(1);
            m_load.Clear();
        }
        if (ScenSide* side = base != nullptr ? base->GetSide() : nullptr)
            side->GetSupplyTally().lost += carried - m_load.GetTotalStock();
        // The share rounds down, so a very small loss would be reported as 0 percent; the player
        // is told at least 1.
        const std::int32_t percent = std::max(1, ScenTransportShare(100, outcome.loss));
        ReportTransportColumnLosses(origin, destination, percent, outcome.vehiclesLost);
        MarkModified();
    }
    return outcome;
}

void ScenSupplyTransportEvent::Execute()
{
    // The run's column, load and place change in here; its base's checksum term reads them.
    NoteChanged();
    ScenRealForce* base = GetOwningBase();
    if (base == nullptr)
        return;
    // DeleteRequest can delete the request partway through, so this reference keeps it valid until
    // Execute returns.
    const CPtr<ScenResupplyRequest> request(GetRequest());
    if (request == nullptr) {
        // A column whose request is gone has nothing left to do but go home.
        ReturnColumnHome();
        return;
    }
    const FPDateTime now = ScenTransportNow();
    const std::int32_t state = request->GetState();
    // On an entry run the outward leg ends in loading at the entry point and the goods are handed
    // over on reaching home; on other runs the handover is at the end of the outward leg.
    const bool entryRun = request->HasEntryPoint();
    ScenRealForce* destination = GetDestination();
    ScenRealForce* origin = GetOrigin();
    const bool destinationValid = destination != nullptr && destination->IsOnMap();
    // Read before AssessLeg, which takes the lost vehicles out of the column; the two counts are
    // compared below to tell survivors from a wipe-out.
    const std::int32_t vehiclesBefore = m_column.GetVehicleCount();

    // Comes before any handover, so the branches below deal only with the load left after the
    // losses.
    const LegOutcome outcome = AssessLeg();

    if (destinationValid && state == ScenResupplyRequest::kDespatched) {
        ScenResupplyRecord record;
        record.location = destination->GetLocation();
        record.time = now;
        record.amount = outcome.vehiclesLost;
        record.level = outcome.loss;
        record.kind = request->GetPriority();
        destination->AddResupplyRecord(record);
    }

    if (outcome.stopped) {
        // An interim state: each path below replaces it with returning or wiped out, or deletes
        // the request.
        request->SetState(ScenResupplyRequest::kReturned);
        // A column halted on its way to its own base does not mark that base as cut off, unless it
        // is an entry run.
        if (destinationValid && (destination != base || entryRun)) {
            ReportSupplyRouteBlocked(destination);
            destination->SetSupplyState(kSupplyTransportEventSupplyStateCut);
        }
        if (outcome.vehiclesLost < vehiclesBefore) {
            // The survivors turn back from where they were halted.
            if (ReturnToBase(origin, true)) {
                request->SetState(ScenResupplyRequest::kAbortedReturning);
                if (destinationValid)
                    destination->GetActionHistory().RecordAction(now, kActionResupplyAborted);
            } else {
                DeleteRequest();
            }
        } else {
            if (destinationValid)
                destination->GetActionHistory().RecordAction(now, kActionResupplyWipedOut);
            request->SetState(ScenResupplyRequest::kWipedOut);
        }
        return;
    }

    std::int32_t supplyState = outcome.loss > CPodFloat() ? kSupplyStateCostly : kSupplyTransportEventSupplyStateOpen;
    if (state == ScenResupplyRequest::kAbortedWaiting || state == ScenResupplyRequest::kArrivedWaiting) {
        const std::int32_t homeState = state == ScenResupplyRequest::kAbortedWaiting
                                           ? ScenResupplyRequest::kAbortedReturning
                                           : ScenResupplyRequest::kArrivedReturning;
        // A waiting column tries the way home each time its hour is up. If that fails it waits
        // again and the request keeps its waiting state, so the next event comes back to this
        // branch.
        if (ReturnToBase(origin, false))
            request->SetState(homeState);
        else if (base->IsOnMap())
            WaitAround(origin, base);
        else
            DeleteRequest();
        return;
    }
    if (state == ScenResupplyRequest::kDespatched && (outcome.failed || !destinationValid)) {
        // The load is still aboard and travels with the column, to be put into the base's depot
        // when it gets home.
        if (ReturnToBase(destination, false)) {
            request->SetState(ScenResupplyRequest::kAbortedReturning);
        } else if (base->IsOnMap()) {
            WaitAround(destination, base);
            request->SetState(ScenResupplyRequest::kAbortedWaiting);
        } else {
            DeleteRequest();
        }
        if (destinationValid) {
            ReportSupplyRouteBlocked(destination);
            supplyState = kSupplyTransportEventSupplyStateCut;
            destination->SetSupplyState(kSupplyTransportEventSupplyStateCut);
        }
        return;
    }
    if (state == ScenResupplyRequest::kDespatched) {
        bool replan = false;
        ScenSupplyEntryPoint* entryPoint = request->GetEntryPoint();
        if (entryRun && entryPoint != nullptr && !entryPoint->GetStock().IsEmpty()) {
            const ScenDump& stock = entryPoint->GetStock();
            const ScenDump& wanted = request->GetLoad();
            if (wanted.GetTotalStock() < stock.GetTotalStock()) {
                wanted.CopyTo(m_load, false);
            } else {
                m_load.SetAmmo(std::min(wanted.GetAmmo(), stock.GetAmmo()));
                m_load.SetBasics(std::min(wanted.GetBasics(), stock.GetBasics()));
                m_load.SetFuel(std::min(wanted.GetFuel(), stock.GetFuel()));
            }
            // Fitted before the subtraction, so the entry point gives up only what the column
            // really carries away.
            ScenTransportFitLoad(m_load, m_column);
            entryPoint->GetStock().Subtract(m_load);
            MarkModified();
        } else if (!entryRun && !m_load.IsEmpty()) {
            const bool toDepot = destination->IsBase();
            replan = destination->ReceiveDelivery(m_load, toDepot ? ScenRealForce::kDeliveryToDepot : 0,
                                                  supplyState);
            request->SetArrivalTime(now);
            destination->GetActionHistory().RecordAction(now, kSupplyTransportEventActionResupplyArrived);
            ReportSuppliesArrived(destination);
        }
        if (replan) {
            ScenPlanScheduling& planner = destination->GetPlanScheduling();
            planner.RevisePlan(kSupplyTransportEventRevisePlanLevel, nullptr);
            planner.Replan(0, 0, false);
        }
        // There is no road back to travel, so the column is dissolved into the base at once
        // instead of being sent on a further leg.
        if (!entryRun && base->GetLocation() == destination->GetLocation()) {
            // A unit on its own base is served where it stands.
            request->SetState(ScenResupplyRequest::kReturned);
            ReturnColumnHome();
            return;
        }
        if (ReturnToBase(destination, false)) {
            request->SetState(ScenResupplyRequest::kArrivedReturning);
        } else if (base->IsOnMap()) {
            WaitAround(destination, base);
            request->SetState(ScenResupplyRequest::kArrivedWaiting);
        } else {
            DeleteRequest();
        }
        return;
    }

    // The column is home.
    bool fetchAgain = false;
    // Goods still aboard go into the depot: those fetched from an entry point, or those an outward
    // leg could not hand over.
    if (!m_load.IsEmpty()) {
        if (entryRun) {
            // The request's load shrinks by what has arrived, so a further trip asks only for the
            // remainder.
            request->GetLoad().Subtract(m_load);
            ScenSupplyEntryPoint* entryPoint = request->GetEntryPoint();
            if (!request->GetLoad().IsEmpty() && entryPoint != nullptr && !entryPoint->GetStock().IsEmpty() &&
                entryPoint->HasBase(base)) {
                // The wait is in minutes and one hour is held back from it: a new trip must start
                // within 11 hours of the request, or within 23 hours when supply comes once a day.
                const std::int32_t wait = ScenTransportOnceADay(base) ? 1440 : 720;
                fetchAgain = now < request->GetRequestTime() + FPDuration(wait - 60);
            }
        }
        if (destinationValid) {
            destination->ReceiveDelivery(m_load, ScenRealForce::kDeliveryToDepot, supplyState);
            if (entryRun) {
                ReportSuppliesArrived(destination);
                destination->GetActionHistory().RecordAction(now, kSupplyTransportEventActionResupplyArrived);
            }
        }
    }
    // An entry run with goods still to fetch puts its request back to unprocessed, although this
    // column itself is dissolved either way.
    request->SetState(fetchAgain ? ScenResupplyRequest::kUnprocessed : ScenResupplyRequest::kReturned);
    ReturnColumnHome();
}

bool ScenSupplyTransportEvent::ReturnToBase(ScenRealForce* at, bool fromRoute)
{
    // The run's column, load and place change in here; its base's checksum term reads them.
    NoteChanged();
    ScenRealForce* base = GetOwningBase();
    if (base == nullptr || !base->IsOnMap())
        return false;
    const ScenResupplyRequest* request = GetRequest();
    const bool entryRun = request != nullptr && request->HasEntryPoint();
    const bool atOnMap = at != nullptr && at->IsOnMap();
    const FPPoint<std::int32_t> home = base->GetLocation();
    // The column's own position is the fallback, used when the place it should leave from is gone
    // or off the map. A halted column starts from a threat point on its route, an entry run from
    // the entry point, and others from the unit they are at.
    FPPoint<std::int32_t> start = m_position;
    if (fromRoute) {
        start = m_route.GetFirstSecondThreatPoint();
        if (start == FPNullPoint && m_route.GetMaxThreat() != 0 && m_route.GetMaxThreatIndex() >= 0 &&
            m_route.GetMaxThreatIndex() < m_route.GetPointCount())
            start = m_route.GetPoints()[m_route.GetMaxThreatIndex()];
    } else if (entryRun && request->GetEntryPoint() != nullptr) {
        start = request->GetEntryPoint()->GetLocation();
    } else if (atOnMap) {
        start = at->GetLocation();
    }
    const std::int32_t moveType = base->GetMoveType();
    const std::int32_t compareType = atOnMap && !entryRun ? at->GetMoveType() : moveType;
    // The place was reached or held with another movement type than the column's, so it is first
    // checked that the column's type can get between there and home at all.
    if (compareType != moveType && !IsSupplyPointReachable(home, start, moveType))
        return false;
    // Keeps the planner from being asked for a road between two points that all but coincide.
    if (ScenTransportNear(start, home))
        start = PickReachablePointNear(start, moveType, home);
    const std::int32_t trim = entryRun || (atOnMap && at->IsBase()) ? 0 : kTrimMetres;
    FPRouteOutput route;
    if (!base->GetDepot().PlanSupplyRoute(route, start, home, moveType, moveType, trim, 0))
        return false;
    // Only a halted column accepts a threatened road home; the others refuse it, and the caller
    // lets them wait instead.
    if (!fromRoute && route.GetFirstThreatPoint() != FPNullPoint)
        return false;
    const FPDuration travel = route.GetUnweightedTravelTime(ScenTransportSpeed(base));
    FPDuration loadTime(0);
    FPDuration unloadTime(0);
    if (entryRun) {
        const std::int64_t rate = std::int64_t{m_column.GetPersonnel()} * 20;
        // A column without crews still takes the shortest loading time.
        std::int64_t minutes = 15;
        // The rate is 20 for each man and the division rounds to the nearest minute, with 15 as
        // the least. Ten men make 200, so a stock of 5000 takes 5100 / 200 = 25 minutes, while
        // 2000 would take 10 and is raised to 15.
        if (rate > 0)
            minutes = std::max<std::int64_t>(15, (m_load.GetTotalStock() + rate / 2) / rate);
        loadTime = FPDuration(static_cast<int>(minutes));
        unloadTime = std::max(FPDuration(15), base->EstimateShortLoadingTime(m_load, 0));
    }
    const FPDateTime arrival = ScenTransportNow() + travel + loadTime + unloadTime;
    // True means the next event now exists, so the caller only sets the request's state and must
    // not bring this column home as well.
    return DispatchNextLeg(arrival, home, at, base, route) != nullptr;
}

// Callers leave the request in one of the two waiting states. AssessLeg then judges the threat at
// the origin instead of the empty route, and Execute tries the way home after the hour.
void ScenSupplyTransportEvent::WaitAround(ScenRealForce* at, ScenRealForce* home)
{
    // The run's column, load and place change in here; its base's checksum term reads them.
    NoteChanged();
    const FPPoint<std::int32_t> position = at != nullptr && at->IsOnMap() ? at->GetLocation() : m_position;
    DispatchNextLeg(ScenTransportNow() + FPDuration(60), position, at, home, FPRouteOutput());
}

ScenSupplyTransportEvent* ScenSupplyTransportEvent::DispatchNextLeg(FPDateTime arrival,
                                                                    const FPPoint<std::int32_t>& position,
                                                                    ScenRealForce* origin,
                                                                    ScenRealForce* destination,
                                                                    const FPRouteOutput& route)
{
    ScenRealForce* base = GetOwningBase();
    if (base == nullptr)
        return nullptr;
    ScenSupplyTransportEvent* next =
        base->GetDepot().DispatchTransport(arrival, position, base, origin, destination, route, GetRequest());
    if (next != nullptr) {
        // Column and load are copied and not moved. Once this succeeds the men and vehicles belong
        // to the next event, and also calling ReturnColumnHome here would count them twice.
        next->GetColumn() = m_column;
        m_load.CopyTo(next->GetLoad(), false);
    }
    return next;
}

// The column is not emptied by this, so it must run only once per journey, at its end. Nothing is
// credited if the base is missing or off the map. The load is not touched either: Execute hands it
// over beforehand.
void ScenSupplyTransportEvent::ReturnColumnHome()
{
    // The run's column, load and place change in here; its base's checksum term reads them.
    NoteChanged();
    ScenRealForce* base = GetOwningBase();
    if (base == nullptr || !base->IsOnMap())
        return;
    base->SetPersonnel(base->GetPersonnel() + m_column.GetPersonnel());
    ScenDump leftovers;
    leftovers.SetBasics(m_column.GetBasics());
    leftovers.SetFuel(m_column.GetFuel());
    base->GetDepot().GetStock().Add(leftovers);
    // Works on a copy that is set back as a whole at the end, so the base does not see a
    // half-merged list.
    CPodVector<ScenUnitEquipment> equipment = base->GetEquipment();
    const EstabForce* estab = base->GetEstab();
    for (const ScenUnitEquipment& entry : m_column.GetVehicles()) {
        if (entry.GetCount() == 0)
            continue;
        auto held = std::find_if(equipment.begin(), equipment.end(), [&entry](const ScenUnitEquipment& own) {
            return own.GetItem() == entry.GetItem();
        });
        if (held != equipment.end()) {
            held->SetCount(held->GetCount() + entry.GetCount());
            continue;
        }
        const auto* vehicle = dynamic_cast<const EstabVehicle*>(entry.GetItem());
        const bool usesFuel = vehicle != nullptr && vehicle->UsesFuel();
        // Vehicles of a kind the base does not hold are added if they use no fuel or the base's
        // establishment has a fuel need; otherwise they are dropped. An item that is not an
        // EstabVehicle counts as using no fuel.
        if (!usesFuel || (estab != nullptr && estab->GetFuelNeed() > CPodFloat()))
            equipment.push_back(entry);
    }
    base->SetEquipment(equipment);
    base->MarkModified();
}

// Execute calls this when the column can neither go home nor wait. It sends no further leg and
// does not call ReturnColumnHome afterwards, so the column ends with this event.
void ScenSupplyTransportEvent::DeleteRequest()
{
    if (ScenResupplyRequest* request = GetRequest())
        request->Delete();
}
