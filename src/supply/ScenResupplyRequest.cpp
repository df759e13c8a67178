/*
 * Stores a supply request, keeps its links to unit, base and entry point, and rates how urgent it
 * is. The setters here mark the request as modified with each change. ComputeUrgency gathers the
 * unit's supply levels, nearest threat and task thresholds into UrgencyInputs, RateUrgency turns
 * those into one number, and SetUrgency stores it; a request with an entry point gets a fixed
 * rating instead. Delete takes the request out of its base's depot before its database drops it.
 */
#include "supply/ScenResupplyRequest.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenVisibleThreats.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenResupplyRequest, CPodFactoryImp<ScenResupplyRequest>> s_resupplyRequestClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenResupplyRequest::GetClass() const
{
    return s_resupplyRequestClass;
}

void ScenResupplyRequest::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeStorable(m_location);
    archive.SerializeStorable(m_requestingUnit);
    archive.SerializeStorable(m_supplyingBase);
    archive.SerializeFloat(m_urgency);
    archive.SerializeStorable(m_requestTime);
    archive.SerializeStorable(m_despatchTime);
    archive.SerializeStorable(m_arrivalTime);
    archive.SerializeStorable(m_load);
    archive.SerializeIntAsByte(m_state);
    // For files older than this the two fields are not touched, so a newly constructed request
    // keeps routine priority and an empty route.
    if (version >= ScenVersions::kScenVersionRequestPriority) {
        archive.SerializeIntAsByte(m_priority);
        archive.SerializeStorable(m_route);
    }
    if (version >= ScenVersions::kScenVersionRequestEntryPoint)
        archive.SerializeStorable(m_entryPoint);
    // A state or priority of no known kind would steer the supply and the
    // units' checks into cases that do not exist: the file is damaged.
    if (archive.IsLoading() && (m_state < kUnprocessed || m_state > kWipedOut ||
                                m_priority < kPriorityRoutine || m_priority > kPriorityEmergency))
        throw CPodBadDataException();
}

void ScenResupplyRequest::Delete()
{
    // Leaving the depot may give up a reference to this request, so one is held here until the
    // database has been looked up and told to delete it.
    const CPtr<ScenResupplyRequest> keepAlive(this);
    if (ScenRealForce* base = GetSupplyingBase()) {
        ScenDepot& depot = base->GetDepot();
        // The base is marked as modified only when its depot really held the request, so deleting
        // an unlisted one leaves the base unmarked.
        if (depot.HoldsRequest(this)) {
            depot.RemoveRequest(this);
            base->MarkModified();
        }
    }
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenResupplyRequest::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

ScenRealForce* ScenResupplyRequest::GetRequestingUnit() const
{
    return m_requestingUnit.Get();
}

void ScenResupplyRequest::SetRequestingUnit(ScenRealForce* unit)
{
    m_requestingUnit = unit;
    MarkModified();
}

ScenRealForce* ScenResupplyRequest::GetSupplyingBase() const
{
    return m_supplyingBase.Get();
}

void ScenResupplyRequest::SetSupplyingBase(ScenRealForce* base)
{
    m_supplyingBase = base;
    MarkModified();
}

void ScenResupplyRequest::SetUrgency(CPodFloat urgency)
{
    m_urgency = urgency;
    MarkModified();
}

void ScenResupplyRequest::SetRequestTime(FPDateTime time)
{
    m_requestTime = time;
    MarkModified();
}

void ScenResupplyRequest::SetState(std::int32_t state)
{
    m_state = state;
    MarkModified();
}

bool ScenResupplyRequest::IsSuspended() const noexcept
{
    // Listed one by one because the values are not contiguous: 11, kNoRequest, lies between two
    // suspended states. An emergency request in kHeld does not count as suspended.
    switch (m_state) {
    case kSuspendedUnreachable:
    case kSuspendedNoRoute:
    case kSuspendedHostileRoute:
    case kSuspendedNotRequired:
    case kSuspendedNoTransport:
        return true;
    default:
        return false;
    }
}

void ScenResupplyRequest::SetPriority(std::int32_t priority)
{
    m_priority = priority;
    MarkModified();
}

ScenSupplyEntryPoint* ScenResupplyRequest::GetEntryPoint() const
{
    return m_entryPoint.Get();
}

void ScenResupplyRequest::SetEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    m_entryPoint = entryPoint;
    MarkModified();
}

void ScenResupplyRequest::SetDespatchTime(FPDateTime time)
{
    m_despatchTime = time;
    MarkModified();
}

void ScenResupplyRequest::SetArrivalTime(FPDateTime time)
{
    m_arrivalTime = time;
    MarkModified();
}

void ScenResupplyRequest::SetRoute(const FPRouteOutput& route)
{
    m_route = route;
    MarkModified();
}

CPodFloat ScenResupplyRequest::RateUrgency(const UrgencyInputs& inputs)
{
    const CPodFloat situation = inputs.underPressure ? CPodFloat(1.5) : CPodFloat(1);
    CPodFloat threat(1);
    // The bounds are strict, so a threat at exactly 1000 metres gets 1.15 and one at 3000 or more,
    // including the default 99999, leaves the factor at 1.
    if (inputs.threatDistance < 1000)
        threat = CPodFloat(1.25);
    else if (inputs.threatDistance < 2000)
        threat = CPodFloat(1.15);
    else if (inputs.threatDistance < 3000)
        threat = CPodFloat(1.1);
    const CPodFloat artillery = inputs.indirectSupport ? CPodFloat(0.5) : CPodFloat(1);
    const CPodFloat largest = inputs.largestThreshold;
    // A threshold of 1 or less is used as it stands and can lower the urgency. Above 1 only half
    // the excess counts, so 2 gives 1.5, and from 3 upwards the factor stays at 2, which joins the
    // slope without a jump.
    CPodFloat thresholds = largest;
    if (largest >= CPodFloat(3))
        thresholds = CPodFloat(2);
    else if (largest > CPodFloat(1))
        thresholds = CPodFloat(1) + (largest - CPodFloat(1)) / CPodFloat(2);
    const CPodFloat factors = situation * threat * artillery * thresholds;
    // With need 0.4, no pressure, a threat at 1500 metres, no indirect support and a largest
    // threshold of 2, the result is 0.4 x 1.15 x 1.5, about 0.69. The floor of 0.1 also catches a
    // need of zero or below.
    return std::max(CPodFloat(0.1), inputs.need * factors);
}

void ScenResupplyRequest::ComputeUrgency(CPodFloat heldFraction)
{
    // Tested before the requesting unit is looked up, so an entry-point fetch is rated even when
    // it names no unit. Without an entry point or a unit, the stored urgency stays as it was.
    if (HasEntryPoint()) {
        SetUrgency(m_priority != kPriorityRoutine ? CPodFloat(2) : CPodFloat(1));
        return;
    }
    ScenRealForce* unit = GetRequestingUnit();
    if (unit == nullptr)
        return;
    UrgencyInputs inputs;
    const EstabForce* estab = unit->GetEstab();
    if (unit->IsBase()) {
        // Only a base uses heldFraction: holding 0.7 gives a need of 0.3. A fraction above 1 makes
        // the need negative, which RateUrgency raises to its minimum.
        inputs.need = CPodFloat(1) - heldFraction;
    } else {
        // A unit without vehicles counts as fully fuelled, so its fuel level cannot drive the
        // need.
        const CPodFloat fuel =
            unit->GetAFVCount() + unit->GetOtherVehicleCount() > 0 ? unit->GetFuelLevel() : CPodFloat(1);
        CPodFloat ammo = unit->GetAmmoLevel();
        // Artillery with heavy weapons is judged by the scarcer of its general and artillery
        // ammunition, so a full general stock cannot hide empty guns.
        if (estab != nullptr && estab->GetArm() == kEstabArmArtillery && unit->GetHeavyWeaponCount() > 0)
            ammo = std::min(ammo, unit->GetArtilleryAmmoRatio());
        // The worst supply decides alone: ammunition 0.8, basics 0.5 and fuel 0.9 give a need of
        // 0.5.
        const CPodFloat lowest = std::min(ammo, std::min(unit->GetBasicsLevel(), fuel));
        inputs.need = std::max(CPodFloat(0.1), CPodFloat(1) - lowest);
    }
    // The task situation's pressure judgement is not made yet: no unit
    // counts as under pressure.
    inputs.threatDistance = unit->GetVisibleThreats().GetNearestThreatDistance(false);
    inputs.indirectSupport = estab != nullptr && estab->GetArm() == kEstabArmArtillery &&
                             estab->GetRole() == kEstabRoleSupport && estab->GetBombardMaxRange(1) != 0;
    // Without a task the threshold keeps its default of 1, which leaves the rating unchanged.
    if (const ScenTask* task = unit->GetTask())
        inputs.largestThreshold =
            std::max(task->GetAmmoLevel(), std::max(task->GetBasicsLevel(), task->GetFuelLevel()));
    SetUrgency(RateUrgency(inputs));
}
