/*
 * Turns a posted load into a delivery at a base, less what is lost on the way. Execute first sees
 * to it that a ground load has a road, then lets ApplyRouteLosses judge the threat and shrink
 * m_load, and only then hands the remainder to the base. When no road was found, Repost puts the
 * shrunken load into a fresh event instead. The steps share m_route, m_load and m_reroute, so
 * their order matters.
 */
#include "supply/ScenSupplyArrivalEvent.h"

#include "allocation/PrepareRouteSearch.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyRouting.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenSupplyArrivalEvent, CPodFactoryImp<ScenSupplyArrivalEvent>> s_supplyArrivalEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr std::int32_t kActionResupplyArrived = 23;
constexpr std::int32_t kArrivalSupplyStateCut = 2;
constexpr std::int32_t kArrivalNearMetres = 100;
constexpr std::int32_t kRepostMinutes = 60;

// What a lost road costs: a random share below a quarter.
CPodFloat ScenArrivalLostRoadShare()
{
    return RandomCPodFloat(CPodFloat::FromRaw(CPodFloat::kOne / 4));
}

std::int32_t ScenArrivalKeep(std::int32_t quantity, CPodFloat fraction)
{
    // The product is taken in 64 bits so a large quantity does not overflow. The shift rounds the
    // lost part down, in favour of the load: 10 at a fraction of 0.25 loses 2, not 2.5, and keeps
    // 8.
    return quantity - static_cast<std::int32_t>((std::int64_t{quantity} * fraction.GetRaw()) >> CPodFloat::kFractionBits);
}
} // namespace

void ScenSupplyArrivalEvent::Serialize(CPodArchive& archive)
{
    ScenSideEvent::Serialize(archive);
    archive.SerializeStorable(m_entryPoint);
    archive.SerializeStorable(m_load);
    const std::int32_t version = archive.GetVersion();
    if (version >= ScenVersions::kScenVersionArrivalRoute)
        archive.SerializeStorable(m_route);
    if (version >= ScenVersions::kScenVersionArrivalBase) {
        archive.SerializeStorable(m_base);
        archive.SerializeByte(m_reroute);
    }
}

const CPodClass& ScenSupplyArrivalEvent::GetClass() const
{
    return s_supplyArrivalEventClass;
}

ScenSupplyEntryPoint* ScenSupplyArrivalEvent::GetEntryPoint() const
{
    return m_entryPoint.Get();
}

void ScenSupplyArrivalEvent::SetEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    m_entryPoint = entryPoint;
    MarkModified();
}

ScenRealForce* ScenSupplyArrivalEvent::GetBase() const
{
    return m_base.Get();
}

void ScenSupplyArrivalEvent::SetBase(ScenRealForce* base)
{
    m_base = base;
    MarkModified();
}

void ScenSupplyArrivalEvent::SetRoute(const FPRouteOutput& route)
{
    m_route.Reset();
    m_route = route;
    MarkModified();
}

void ScenSupplyArrivalEvent::SetReroute(bool reroute)
{
    m_reroute = reroute;
    MarkModified();
}

void ScenSupplyArrivalEvent::Execute()
{
    ScenRealForce* base = GetBase();
    ScenSupplyEntryPoint* entryPoint = GetEntryPoint();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (base == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPPoint<std::int32_t> from = entryPoint != nullptr ? entryPoint->GetLocation() : base->GetLocation();
    const std::int32_t arrivalType = entryPoint != nullptr ? entryPoint->GetArrivalType() : 0;
    // An air arrival without a re-route skips this block, as its losses come from the threat at
    // the base. An event without an entry point counts as ground and starts from the base itself.
    if (m_reroute || (!m_route.HasRoute() && arrivalType == ScenSupplyEntryPoint::kGround)) {
        // Emptied first so that a failed plan leaves no road behind; ApplyRouteLosses then reports
        // failure.
        m_route.Reset();
        std::int32_t moveType = entryPoint != nullptr ? entryPoint->GetOffMapMoveType() : base->GetMoveType();
        // Types 6 to 8 are replaced by 1 whatever the arrival type; the base's own type is used
        // for air arrivals outside that range.
        if (moveType >= 6 && moveType <= 8)
            moveType = 1;
        else if (arrivalType != ScenSupplyEntryPoint::kGround)
            moveType = base->GetMoveType();
        FPPoint<std::int32_t> destination = base->GetLocation();
        // With the start less than 100 m from the base, or on it as happens without an entry
        // point, the road runs to a neighbouring cell so that there is a stretch to judge. If no
        // neighbour fits, the start itself comes back.
        if (destination == from || !destination.IsFartherThan(from, kArrivalNearMetres - 1))
            destination = PickReachablePointNear(from, moveType, base->GetLocation());
        FPRouteOutput route;
        if (base->GetDepot().PlanSupplyRoute(route, from, destination, moveType, base->GetMoveType(), 0, 0) &&
            route.HasRoute())
            SetRoute(route);
    }
    CPodFloat lossFraction;
    // The load is already reduced when this returns, on failure as well, so the delivery and
    // Repost both use what is left.
    if (ApplyRouteLosses(lossFraction)) {
        Repost();
        return;
    }
    if (m_reroute)
        SetReroute(false);
    base->ReceiveDelivery(m_load, ScenRealForce::kDeliveryToDepot, lossFraction > CPodFloat() ? 1 : 0);
    base->CancelResupplyRequestEvents();
    base->GetActionHistory().RecordAction(now, kActionResupplyArrived);
    ReportSuppliesArrived(base);
    MarkModified();
}

// Worked through: threat 45 gives k = 4, a load of 60 gives per = 20, and 4 / 20 is 0.2. Training
// and experience of 0.5 make both factors 1, so a fifth is lost. The same threat costs a small
// load a larger share than a big one.
CPodFloat ScenSupplyArrivalEvent::ComputeLossFraction(std::int32_t threat) const
{
    const std::int32_t k = threat / 10;
    if (threat == 0 || k == 0)
        return CPodFloat();
    // At least 1, so a load below 3 does not divide by zero.
    const std::int32_t per = std::max(1, m_load.GetTotalStock() / 3);
    const ScenRealForce* base = GetBase();
    const CPodFloat training = base != nullptr ? base->GetTraining() : CPodFloat::FromRaw(2048);
    const CPodFloat experience = base != nullptr ? base->GetExperience() : CPodFloat::FromRaw(2048);
    // The factor runs from 1.2 without training to 0.8 at full training, the next from 1.25 to
    // 0.75, so together they scale the loss by 0.6 to 1.5 for values within 0..1.
    const CPodFloat trainingFactor = CPodFloat(0.8) + CPodFloat(0.4) * (CPodFloat(1) - training);
    const CPodFloat experienceFactor = CPodFloat(0.75) + CPodFloat(0.5) * (CPodFloat(1) - experience);
    const CPodFloat fraction = (FPFixed64(k) / FPFixed64(per)).ToCPodFloat() * trainingFactor * experienceFactor;
    return std::clamp(fraction, CPodFloat(), CPodFloat(1));
}

bool ScenSupplyArrivalEvent::ApplyRouteLosses(CPodFloat& lossFraction)
{
    lossFraction = CPodFloat();
    ScenRealForce* base = GetBase();
    const ScenSupplyEntryPoint* entryPoint = GetEntryPoint();
    const std::int32_t arrivalType = entryPoint != nullptr ? entryPoint->GetArrivalType() : 0;
    bool failed = false;
    std::int32_t threat = 0;
    // Execute has just planned this road, so its mean threat is taken as it stands.
    if (m_reroute) {
        if (m_route.HasRoute())
            threat = m_route.GetMeanThreat();
        else
            failed = true;
    } else if (arrivalType == ScenSupplyEntryPoint::kAirDrop || arrivalType == ScenSupplyEntryPoint::kAirLanding) {
        threat = base != nullptr ? GetEnemyThreatAt(base, base->GetLocation()) : 0;
    } else {
        const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
        if (!points.empty() && base != nullptr) {
            // The road may have been stored when the event was posted, so it is evaluated again
            // before its threat is read. Without a middle-leg table the earlier figures stand.
            FPRouteInput request;
            PrepareSupplyRouteSearch(request, base, points[0], points[points.GetSize() - 1], kSupplyRouteThreatDivisor,
                                     m_route.GetFirstLegMovementKind(), m_route.GetLastLegMovementKind());
            if (request.GetMiddleLegTable() != nullptr)
                m_route.Evaluate(request, nullptr);
        }
        if (m_route.HasRoute())
            threat = m_route.GetMeanThreat();
        else
            failed = true;
    }
    if (failed)
        lossFraction = ScenArrivalLostRoadShare();
    else
        lossFraction = ComputeLossFraction(threat);
    if (lossFraction > CPodFloat()) {
        // Taken before the cuts, so the side's tally gets the units really removed. Each kind is
        // rounded by itself: 10, 10 and 10 at 0.25 lose 2 each, 6 in all.
        const std::int32_t carried = m_load.GetTotalStock();
        m_load.SetAmmo(ScenArrivalKeep(m_load.GetAmmo(), lossFraction));
        m_load.SetBasics(ScenArrivalKeep(m_load.GetBasics(), lossFraction));
        m_load.SetFuel(ScenArrivalKeep(m_load.GetFuel(), lossFraction));
        if (ScenSide* side = base != nullptr ? base->GetSide() : nullptr)
            side->GetSupplyTally().lost += carried - m_load.GetTotalStock();
        MarkModified();
    }
    return failed;
}

void ScenSupplyArrivalEvent::Repost()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* base = GetBase();
    if (scenario == nullptr || base == nullptr)
        return;
    const FPDateTime when = scenario->GetCurrentTime() + FPDuration(kRepostMinutes);
    CPodDatabase* database = GetDatabase();
    // A time equal to the scenario's end still counts.
    if (when <= scenario->GetEndTime() && database != nullptr) {
        CPtr<ScenSupplyArrivalEvent> next(dynamic_cast<ScenSupplyArrivalEvent*>(
            CPodClassRegistry::Get()->Create(GetStaticClassID())));
        if (next != nullptr) {
            database->AddObject(next.Get());
            next->SetEntryPoint(GetEntryPoint());
            next->SetSide(GetSide());
            next->SetBase(base);
            next->SetTime(when);
            m_load.CopyTo(next->GetLoad(), false);
            // Makes the next Execute drop any road and plan a new one, so no road needs copying
            // over.
            next->SetReroute(true);
            scenario->PostEvent(next.Get());
        }
    }
    base->SetSupplyState(kArrivalSupplyStateCut);
}
