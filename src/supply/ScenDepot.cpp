/*
 * Runs the supply store of a base: what it holds, which units draw on it, their resupply requests,
 * and what its own vehicles can carry. Units and requests are listed through id pointers that may
 * resolve to null, so the loops test each entry. Requirement methods pass forces one at a time to
 * a DetermineStockRequirementsFunction, which adds to the caller's dump. Capacity is found by
 * listing the owner's transport, taking off what is out with columns, and summing the rest.
 * Methods that change the lists first tell the owner through NoteOwnerChanged.
 */
#include "supply/ScenDepot.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenResupplyRequest.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <vector>

namespace
{
// The echelon a base serves: that of its superior (else its second
// superior), else one above its own, else a brigade's.
std::int32_t ScenDepotServedSize(const ScenRealForce* owner)
{
    if (owner == nullptr)
        return kEstabSizeBrigade;
    const ScenRealForce* chooser = owner->GetSuperior();
    if (chooser == nullptr)
        chooser = owner->GetSecondSuperior();
    // The second superior is asked only when there is no superior at all. A superior without an
    // estab entry leads on to the owner's own size.
    const EstabForce* estab = chooser != nullptr ? chooser->GetEstab() : nullptr;
    if (estab != nullptr)
        return std::clamp(estab->GetSize(), 0, ScenConstantTables::kSizeCount - 1);
    // Smaller numbers are higher echelons, so one above size 5 is 4. The clamp keeps size 0 at 0
    // and the result within the tables of constants.
    if (const EstabForce* own = owner->GetEstab())
        return std::clamp(own->GetSize() - 1, 0, ScenConstantTables::kSizeCount - 1);
    return kEstabSizeBrigade;
}
} // namespace

void ScenDepot::Serialize(CPodArchive& archive)
{
    // Each test below lets an older archive pass over a field it does not contain. The order of
    // the calls is the stored layout and has to stay as it is.
    const std::int32_t version = archive.GetVersion();
    if (version >= ScenVersions::kScenVersionBaseDepot && version < ScenVersions::kScenVersionUnitDepot) {
        // These files named the depot's unit here; the owner says it now.
        CPodIDPtr<ScenRealForce> oldUnit(m_owner);
        // The field is taken through a temporary so that the archive moves past it while m_owner
        // keeps its value. Starting from m_owner gives a save in that layout the right unit to
        // write.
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
        // The level starts as the ammo level so that saving in the old layout has a value to
        // write. On loading, a file with 0.5 and 0.8 gives 0.8 for ammo, basics and fuel.
        CPodFloat level = m_initialAmmoLevel;
        archive.SerializeFloat(discarded);
        archive.SerializeFloat(level);
        // Only a load may copy the level back; a save would otherwise overwrite the basics and
        // fuel levels with the ammo level.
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

// Called at the start of the methods that change the depot, so the owner is told even when the
// call turns out to change nothing. A depot without an owner tells nobody.
void ScenDepot::NoteOwnerChanged() noexcept
{
    if (m_owner != nullptr)
        m_owner->NoteChanged();
}

void ScenDepot::AddDrawingUnit(ScenRealForce* unit)
{
    NoteOwnerChanged();
    // Keeps a unit listed once, which RemoveDrawingUnit relies on when it erases only the first
    // match.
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
    NoteOwnerChanged();
    const auto entry = std::find(m_drawingUnits.begin(), m_drawingUnits.end(), unit);
    if (entry != m_drawingUnits.end())
        m_drawingUnits.erase(entry);
}

void ScenDepot::ReleaseDrawingUnits()
{
    NoteOwnerChanged();
    // Copied first: clearing a unit's base may reach back into this list.
    const CPodVector<CPodIDPtr<ScenRealForce>> units = m_drawingUnits;
    // The list is emptied before the units are told, so a RemoveDrawingUnit that comes back from
    // SetBase finds nothing to erase.
    m_drawingUnits.clear();
    for (const CPodIDPtr<ScenRealForce>& entry : units)
        if (ScenRealForce* unit = entry.Get())
            unit->SetBase(nullptr);
}

// Null when no entry resolves. A later unit has to be senior to the one found so far to replace
// it; otherwise the earlier one stays.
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
    // The level follows the echelon the base serves, not the size of the base itself.
    return ScenConstantTables::GetDepotStandardStockLevel(ScenDepotServedSize(m_owner));
}

// Adds the opening requirement to the dump, scaled per kind by initial level times standard level:
// an initial ammo level of 0.5 with a standard level of 2 asks for ammo at level 1. Which forces
// count depends on where the base stands in the on-map tree.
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
    // A base directly under the on-map root counts as top level, and so does a base without a
    // superior that is the root itself.
    if (superior != nullptr ? superior == root : m_owner == root) {
        // Under the root only the side's senior base stocks for everyone.
        if (onMap != nullptr && side->GetSeniorBase() == m_owner)
            DetermineStockRequirements(*onMap, dump, ammo, basics, fuel);
        // Other bases at this level leave the dump as it was, so the same forces are not stocked
        // for twice.
        return;
    }
    // A lower base stocks for everything under its superior, its sister units included. Without a
    // superior it stocks for itself and its own subordinates.
    ScenRealForce* head = superior != nullptr ? superior : m_owner;
    ScenForceGroup group;
    if (onMap != nullptr)
        onMap->ExtractSubGroup(head, group);
    // A head outside the on-map tree commands its on-map subordinates.
    if (!group.HasHead())
        group.SetRootForceAndSubordinates(head);
    DetermineStockRequirements(group, dump, ammo, basics, fuel);
}

// Initial levels and times do not count: a depot with nothing but those set answers false.
bool ScenDepot::HoldsAnything() const noexcept
{
    return !m_stock.IsEmpty() || !m_requirement.IsEmpty() || !m_requests.empty() || !m_supplyRuns.empty() ||
           !m_drawingUnits.empty();
}

// Empties the depot but keeps its owner. The links are simply dropped: unlike ReleaseDrawingUnits
// this does not clear the units' base, and unlike CancelUnitRequests it does not delete the
// requests.
void ScenDepot::Clear()
{
    NoteOwnerChanged();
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
    // Adds to the dump passed in and leaves m_requirement alone. A drawing unit that is itself a
    // base counts only as a unit here, without those that draw on it.
    DetermineStockRequirementsFunction add(&dump, ammoLevel, basicsLevel, fuelLevel);
    if (m_owner != nullptr)
        add(nullptr, *m_owner, 0);
    // The owner has been added above, so it is passed over if it also draws on its own depot;
    // otherwise its needs would count twice.
    for (const CPodIDPtr<ScenRealForce>& entry : m_drawingUnits)
        if (ScenRealForce* unit = entry.Get(); unit != nullptr && unit != m_owner)
            add(nullptr, *unit, 0);
}

void ScenDepot::AddRequest(ScenResupplyRequest* request)
{
    NoteOwnerChanged();
    // A null request or one already listed is ignored, so a request cannot be counted twice.
    if (request != nullptr && !HoldsRequest(request))
        m_requests.emplace_back(request);
}

void ScenDepot::RemoveRequest(const ScenResupplyRequest* request)
{
    NoteOwnerChanged();
    // Takes the request off the list without deleting it. A null argument matches, and so removes,
    // the entries that no longer resolve.
    std::erase_if(m_requests, [request](const CPodIDPtr<ScenResupplyRequest>& entry) { return entry.Get() == request; });
}

bool ScenDepot::HoldsRequest(const ScenResupplyRequest* request) const
{
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [request](const CPodIDPtr<ScenResupplyRequest>& entry) { return entry.Get() == request; });
}

// Makes a request, enters it in the owner's database and lists it here with the scenario's current
// time. Null comes back when the scenario, the database or the unit is absent.
ScenResupplyRequest* ScenDepot::CreateRequest(ScenRealForce* unit)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // A database can only come from an owner, so once the test below has passed m_owner is known
    // to be set.
    CPodDatabase* database = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr || unit == nullptr)
        return nullptr;
    CPtr<ScenResupplyRequest> request(
        dynamic_cast<ScenResupplyRequest*>(CPodClassRegistry::Get()->Create(ScenResupplyRequest::GetStaticClassID())));
    // The cast also gives null when the registry made an object of another type; creation then
    // ends before the database or the list is touched.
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

// Finds the first request of the unit in list order, whatever its state, even one already
// delivered. FindOpenRequest is the search that passes over delivered ones.
ScenResupplyRequest* ScenDepot::FindRequestOf(const ScenRealForce* unit) const
{
    for (const CPodIDPtr<ScenResupplyRequest>& entry : m_requests)
        if (ScenResupplyRequest* request = entry.Get(); request != nullptr && request->GetRequestingUnit() == unit)
            return request;
    return nullptr;
}

void ScenDepot::CancelUnitRequests(const ScenRealForce* unit)
{
    NoteOwnerChanged();
    // A null unit would match every request whose own unit does not resolve, so it is turned away.
    if (unit == nullptr)
        return;
    // The requests are gathered first because removing them changes m_requests, which would
    // invalidate the loop over it.
    std::vector<CPtr<ScenResupplyRequest>> doomed;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : m_requests)
        if (ScenResupplyRequest* request = entry.Get(); request != nullptr && request->GetRequestingUnit() == unit)
            doomed.emplace_back(request);
    for (const CPtr<ScenResupplyRequest>& request : doomed) {
        // A request whose base is not this depot's owner would not leave this list.
        RemoveRequest(request.Get());
        request->Delete();
    }
    // The owner is marked once for the whole batch, and not at all when the unit had no request.
    if (!doomed.empty() && m_owner != nullptr)
        m_owner->MarkModified();
}

// Orders by state ascending, then priority and urgency descending, then object id ascending. With
// equal state and priority, urgency 5 comes before urgency 3; if the urgency is equal too, id 12
// comes before id 40. FindRequestOf and FindOpenRequest return the first match, so this order
// decides which one they see.
void ScenDepot::SortRequests()
{
    NoteOwnerChanged();
    std::stable_sort(m_requests.begin(), m_requests.end(),
                     [](const CPodIDPtr<ScenResupplyRequest>& left, const CPodIDPtr<ScenResupplyRequest>& right) {
                         // Two unresolved entries compare as equal, which the sort needs for a
                         // consistent order; being stable, it leaves them in their previous
                         // sequence.
                         const ScenResupplyRequest* a = left.Get();
                         const ScenResupplyRequest* b = right.Get();
                         // A request that no longer resolves goes last.
                         if (a == nullptr || b == nullptr)
                             return a != nullptr && b == nullptr;
                         if (a->GetState() != b->GetState())
                             return a->GetState() < b->GetState();
                         if (a->GetPriority() != b->GetPriority())
                             return a->GetPriority() > b->GetPriority();
                         if (a->GetUrgency() != b->GetUrgency())
                             return a->GetUrgency() > b->GetUrgency();
                         // The id settles what is left, so the order of resolved requests does not
                         // depend on how they stood before.
                         return a->GetObjectID() < b->GetObjectID();
                     });
}

namespace
{
// Entries that no longer resolve are skipped here, so the predicates get a reference and need no
// null test.
template <class Predicate>
std::int32_t ScenDepotCount(const CPodVector<CPodIDPtr<ScenResupplyRequest>>& requests, Predicate predicate)
{
    std::int32_t count = 0;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : requests)
        if (const ScenResupplyRequest* request = entry.Get(); request != nullptr && predicate(*request))
            ++count;
    return count;
}

// Delivered means that the supplies reached the unit, whether the column still waits there, is on
// its way back or is home. Aborted and suspended requests are not delivered.
bool ScenDepotIsDelivered(std::int32_t state)
{
    return state == ScenResupplyRequest::kArrivedWaiting || state == ScenResupplyRequest::kArrivedReturning ||
           state == ScenResupplyRequest::kReturned;
}
} // namespace

std::int32_t ScenDepot::CountRequestsInState(std::int32_t state) const
{
    return ScenDepotCount(m_requests, [state](const ScenResupplyRequest& r) { return r.GetState() == state; });
}

std::int32_t ScenDepot::CountAbortedRequests() const
{
    // A request has one state at a time, so adding the two counts includes none twice.
    return CountRequestsInState(ScenResupplyRequest::kAbortedWaiting) +
           CountRequestsInState(ScenResupplyRequest::kAbortedReturning);
}

std::int32_t ScenDepot::CountArrivedRequests() const
{
    return CountRequestsInState(ScenResupplyRequest::kArrivedWaiting) +
           CountRequestsInState(ScenResupplyRequest::kArrivedReturning);
}

std::int32_t ScenDepot::CountSuspendedRequests() const
{
    return ScenDepotCount(m_requests, [](const ScenResupplyRequest& r) { return r.IsSuspended(); });
}

// Everything not yet delivered counts, aborted and suspended requests included.
std::int32_t ScenDepot::CountOutstandingRequests() const
{
    return ScenDepotCount(m_requests, [](const ScenResupplyRequest& r) { return !ScenDepotIsDelivered(r.GetState()); });
}

std::int32_t ScenDepot::CountRoutineRequests() const
{
    return ScenDepotCount(m_requests, [](const ScenResupplyRequest& r) {
        return r.GetPriority() == ScenResupplyRequest::kPriorityRoutine;
    });
}

std::int32_t ScenDepot::CountEmergencyRequests() const
{
    return ScenDepotCount(m_requests, [](const ScenResupplyRequest& r) {
        return r.GetPriority() == ScenResupplyRequest::kPriorityEmergency;
    });
}

// Suspended and aborted requests still count as open, since only the three delivered states are
// passed over. The first match in list order is returned.
ScenResupplyRequest* ScenDepot::FindOpenRequest(const ScenRealForce* unit) const
{
    for (const CPodIDPtr<ScenResupplyRequest>& entry : m_requests)
        if (ScenResupplyRequest* request = entry.Get();
            request != nullptr && request->GetRequestingUnit() == unit && !ScenDepotIsDelivered(request->GetState()))
            return request;
    return nullptr;
}

// A unit whose requests are all delivered gets the same kNoRequest as a unit that never asked.
std::int32_t ScenDepot::GetRequestStateOf(const ScenRealForce* unit) const
{
    const ScenResupplyRequest* request = FindOpenRequest(unit);
    return request != nullptr ? request->GetState() : ScenResupplyRequest::kNoRequest;
}

bool ScenDepot::HasActiveRequest(const ScenRealForce* unit) const
{
    // Narrower than FindOpenRequest: requests suspended as not required or for lack of transport
    // are left out too. The search goes on past them, so a unit with one suspended and one running
    // request is still active.
    return std::any_of(m_requests.begin(), m_requests.end(), [unit](const CPodIDPtr<ScenResupplyRequest>& entry) {
        const ScenResupplyRequest* request = entry.Get();
        if (request == nullptr || request->GetRequestingUnit() != unit)
            return false;
        const std::int32_t state = request->GetState();
        return !ScenDepotIsDelivered(state) && state != ScenResupplyRequest::kSuspendedNotRequired &&
               state != ScenResupplyRequest::kSuspendedNoTransport;
    });
}

bool ScenDepot::HasUnprocessedRequest() const
{
    return CountUnprocessedRequests() != 0;
}

// Counts bases that draw directly on this depot; those that draw on them are not followed.
std::int32_t ScenDepot::CountDrawingSubBases() const
{
    std::int32_t count = 0;
    for (const CPodIDPtr<ScenRealForce>& entry : m_drawingUnits)
        if (const ScenRealForce* unit = entry.Get(); unit != nullptr && unit->IsBase())
            ++count;
    return count;
}

namespace
{
void ScenDepotAccumulate(ScenDepot& depot, ScenDump& dump, CPodFloat ammo, CPodFloat basics, CPodFloat fuel,
                         std::set<std::int32_t>& visited)
{
    ScenRealForce* owner = depot.GetOwner();
    // The ids of owners already entered are kept in visited. Two bases that draw on each other
    // would otherwise recurse without end, and a depot reached by two paths would be walked twice.
    if (owner == nullptr || !visited.insert(owner->GetObjectID()).second)
        return;
    DetermineStockRequirementsFunction add(&dump, ammo, basics, fuel);
    add(nullptr, *owner, 0);
    for (const CPodIDPtr<ScenRealForce>& entry : depot.GetDrawingUnits()) {
        ScenRealForce* unit = entry.Get();
        if (unit == nullptr)
            continue;
        if (unit->IsBase() && unit != owner)
            ScenDepotAccumulate(unit->GetDepot(), dump, ammo, basics, fuel, visited);
        add(nullptr, *unit, 0);
    }
}

// Stock over requirement as a fixed-point number: 50 of 200 gives kOne / 4, which is 0.25. The
// product is formed in 64 bits because stock times kOne can pass the 32-bit range, and the result
// is held between 0 and the largest raw value.
CPodFloat ScenDepotRatio(std::int32_t stock, std::int32_t requirement)
{
    // With nothing required the ratio is a default CPodFloat, which avoids a division by zero.
    if (requirement == 0)
        return CPodFloat();
    return CPodFloat::FromRaw(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{stock} * CPodFloat::kOne / requirement, 0,
                                 std::numeric_limits<std::int32_t>::max())));
}
} // namespace

void ScenDepot::AccumulateRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel,
                                       CPodFloat fuelLevel)
{
    // The set starts empty on each call, so one calculation does not hide bases from the next.
    std::set<std::int32_t> visited;
    ScenDepotAccumulate(*this, dump, ammoLevel, basicsLevel, fuelLevel, visited);
}

void ScenDepot::AddSupplyEntryPointRequirements(ScenDump& dump, CPodFloat ammoLevel, CPodFloat basicsLevel,
                                                CPodFloat fuelLevel)
{
    if (m_owner == nullptr)
        return;
    DetermineStockRequirementsFunction add(&dump, ammoLevel, basicsLevel, fuelLevel);
    add(nullptr, *m_owner, 0);
    // Drawing units that are bases are left out along with everything behind them. That is the
    // difference from SetStockRequirements, which counts such a base as a unit, and from
    // AccumulateRequirements, which goes on into its depot.
    for (const CPodIDPtr<ScenRealForce>& entry : m_drawingUnits)
        if (ScenRealForce* unit = entry.Get(); unit != nullptr && !unit->IsBase())
            add(nullptr, *unit, 0);
}

CPodFloat ScenDepot::GetAmmoStockRatio() const
{
    // Measured against the stored requirement, which is not worked out afresh here. A surplus is
    // not capped: 300 held against 200 gives 1.5.
    return ScenDepotRatio(m_stock.GetAmmo(), m_requirement.GetAmmo());
}

CPodFloat ScenDepot::GetBasicsStockRatio() const
{
    return ScenDepotRatio(m_stock.GetBasics(), m_requirement.GetBasics());
}

CPodFloat ScenDepot::GetFuelStockRatio() const
{
    return ScenDepotRatio(m_stock.GetFuel(), m_requirement.GetFuel());
}

bool ScenDepot::IsShortOf(ScenDump& dump) const
{
    // An empty demand is never short, whatever the stock.
    if (dump.IsEmpty())
        return false;
    // The subtraction works on the caller's own dump, so a caller that still needs the original
    // demand has to pass a copy.
    dump.Subtract(m_stock);
    return !dump.IsEmpty();
}

std::int32_t ScenDepot::GetSmallestCrew(const VehicleList& vehicles)
{
    // This start value is also the answer when the list is empty or no entry has a type, so
    // callers have to expect it.
    std::int32_t smallest = 999999;
    for (const VehicleEntry& entry : vehicles)
        if (entry.type != nullptr)
            smallest = std::min(smallest, entry.type->GetCrew());
    return smallest;
}

void ScenDepot::GetShortfall(ScenDump& out, CPodFloat ammoLevel, CPodFloat basicsLevel, CPodFloat fuelLevel)
{
    // The requirement is gathered afresh, sub-bases included, instead of taken from m_requirement.
    ScenDump requirement;
    AccumulateRequirements(requirement, ammoLevel, basicsLevel, fuelLevel);
    // Each kind is compared on its own and overwrites the value in out. With 100 required, a stock
    // of 80 gives 20 and a stock of 120 gives 0; a surplus of one kind does not make up for
    // another.
    out.SetAmmo(m_stock.GetAmmo() < requirement.GetAmmo() ? requirement.GetAmmo() - m_stock.GetAmmo() : 0);
    out.SetBasics(m_stock.GetBasics() < requirement.GetBasics() ? requirement.GetBasics() - m_stock.GetBasics() : 0);
    out.SetFuel(m_stock.GetFuel() < requirement.GetFuel() ? requirement.GetFuel() - m_stock.GetFuel() : 0);
}

namespace
{
std::int32_t ScenDepotClampQuantity(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// floor(value x ratio) for a ratio with 16 fraction bits, saturated: an
// uncapped ratio may ask for more than a quantity can hold.
__extension__ typedef __int128 ScenDepotWide;

std::int32_t ScenDepotTimesRatio(std::int32_t value, std::int64_t ratio)
{
    // The product of a 32-bit value and a 64-bit ratio may not fit 64 bits, hence the wide type.
    // For 100 and a ratio of 1.5, raw 98304, the product 9830400 shifted by 16 bits gives 150.
    const ScenDepotWide product = static_cast<ScenDepotWide>(value) * ratio;
    const ScenDepotWide whole = product >> FPFixed64::kFractionBits;
    // Tested before the cast, which could cut a larger value down to a wrong one. Negative results
    // become 0 in the clamp below.
    if (whole > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return ScenDepotClampQuantity(static_cast<std::int64_t>(whole));
}
} // namespace

// Takes the given fraction of the stock and fits it to the transport at hand: bulk tanks take fuel
// first, then the remaining fuel, ammo and basics share the payload in proportion. With 200 ammo,
// 100 basics and 200 fuel after the fraction, bulk room for 100 and payload for 200, the rest is
// 400 and the ratio 0.5, which leaves 100 ammo, 50 basics and 150 fuel.
void ScenDepot::RetreatStock(CPodFloat fraction)
{
    NoteOwnerChanged();
    // Brings the fraction to the scale ScenDepotTimesRatio expects. The shift needs CPodFloat to
    // have no more fraction bits than FPFixed64.
    const std::int64_t share = std::int64_t{fraction.GetRaw()} << (FPFixed64::kFractionBits - CPodFloat::kFractionBits);
    std::int32_t ammo = ScenDepotTimesRatio(m_stock.GetAmmo(), share);
    std::int32_t basics = ScenDepotTimesRatio(m_stock.GetBasics(), share);
    std::int32_t fuel = ScenDepotTimesRatio(m_stock.GetFuel(), share);
    // Summed in 64 bits, since three large quantities can pass the 32-bit range.
    const std::int64_t total = std::int64_t{ammo} + basics + fuel;
    if (total != 0) {
        const std::int32_t keptFuel = std::min(fuel, GetAvailableBulkFuelCapacity());
        const std::int64_t rest = total - keptFuel;
        // Nothing is left but fuel that fits the tanks. Handling this apart also keeps the
        // division below from dividing by zero.
        if (rest == 0) {
            ammo = 0;
            basics = 0;
            fuel = keptFuel;
        } else {
            const std::int64_t ratio =
                (std::int64_t{GetAvailablePayloadCapacity()} << FPFixed64::kFractionBits) / rest;
            // Only the fuel outside the tanks is scaled; the part in the tanks is added back
            // whole.
            fuel = ScenDepotClampQuantity(std::int64_t{ScenDepotTimesRatio(fuel - keptFuel, ratio)} + keptFuel);
            ammo = ScenDepotTimesRatio(ammo, ratio);
            basics = ScenDepotTimesRatio(basics, ratio);
        }
    }
    m_stock.SetAmmo(ammo);
    m_stock.SetBasics(basics);
    m_stock.SetFuel(fuel);
}

// Appends the owner's usable transport to out without clearing it first. Without an owner or an
// estab entry nothing is added.
void ScenDepot::ListAvailableTransport(VehicleList& out) const
{
    const ScenRealForce* base = m_owner;
    const EstabForce* estab = base != nullptr ? base->GetEstab() : nullptr;
    if (estab == nullptr)
        return;
    for (const ScenUnitEquipment& entry : base->GetEquipment()) {
        const auto* vehicle = dynamic_cast<const EstabVehicle*>(entry.GetItem());
        if (vehicle == nullptr)
            continue;
        const std::int32_t type = vehicle->GetVehicleType();
        if (type != kEstabVehicleTruck && type != kEstabVehicleCar && type != kEstabVehicleOther &&
            type != kEstabVehicleMotorCycle)
            continue;
        // A vehicle that can carry neither goods nor bulk fuel is no use to a column.
        if (vehicle->GetPayloadCapacity().ToInt() == 0 && vehicle->GetBulkFuelCapacity().ToInt() == 0)
            continue;
        // A fifth of the establishment count, scaled by the personnel ratio, is held back. For 84
        // vehicles and a ratio of 0.5 the share is 42 and the reserve 8, so 30 on hand leave 22.
        const CPodFloat reserveShare = CPodFloat(estab->CountItem(vehicle, false)) * base->GetPersonnelRatio();
        const std::int32_t reserve = (reserveShare * CPodFloat(0.2)).ToInt();
        // With fewer on hand than the reserve the difference is negative; it becomes 0 and the
        // type is not listed.
        const std::int32_t available = std::max(0, entry.GetCount() - reserve);
        if (available != 0)
            out.push_back(VehicleEntry{vehicle, available});
    }
}

// Three vehicles of 2500 and two of 1000 give 9500. The sum runs in 64 bits and is cut to the
// largest 32-bit value instead of wrapping.
std::int32_t ScenDepot::SumPayloadCapacity(const VehicleList& vehicles)
{
    std::int64_t sum = 0;
    for (const VehicleEntry& entry : vehicles)
        if (entry.type != nullptr)
            sum += std::int64_t{entry.type->GetPayloadCapacity().ToInt()} * entry.count;
    return ScenDepotClampQuantity(sum);
}

std::int32_t ScenDepot::SumBulkFuelCapacity(const VehicleList& vehicles)
{
    // A vehicle with both kinds of capacity counts in full here and in SumPayloadCapacity; the two
    // sums are independent.
    std::int64_t sum = 0;
    for (const VehicleEntry& entry : vehicles)
        if (entry.type != nullptr)
            sum += std::int64_t{entry.type->GetBulkFuelCapacity().ToInt()} * entry.count;
    return ScenDepotClampQuantity(sum);
}

// Over the transport not out with the columns.
std::int32_t ScenDepot::GetAvailablePayloadCapacity() const
{
    // The reserve comes off in ListAvailableTransport, then the vehicles out with columns. The
    // list is rebuilt on each call, so the answer follows the owner's present equipment.
    VehicleList listed;
    ListAvailableTransport(listed);
    VehicleList vehicles;
    SubtractCommittedVehicles(listed, vehicles);
    return SumPayloadCapacity(vehicles);
}

std::int32_t ScenDepot::GetAvailableBulkFuelCapacity() const
{
    VehicleList listed;
    ListAvailableTransport(listed);
    VehicleList vehicles;
    // The same two steps as for the payload, so both capacities describe the same set of vehicles.
    SubtractCommittedVehicles(listed, vehicles);
    return SumBulkFuelCapacity(vehicles);
}
