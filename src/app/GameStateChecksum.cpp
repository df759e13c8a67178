#include "app/GameStateChecksum.h"

#include "app/GameStateChecksumCache.h"

#include "events/ScenEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "platform/PlatformFile.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "tasks/ScenTask.h"

#include <array>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace
{
constexpr std::uint32_t kChecksumNoObject = 867543854u;

// Wrapping int32 terms added up.
//
// Every sum says which terms it takes: those an object's own stored members
// make (kOwn), those its links to other objects make by what they read of
// those objects (kLinks), and a unit's links that count only which objects
// they name (kNamedLinks: its plan, current event and superior). A full term
// takes them all; the cache keeps the own ones between ticks, and a unit's
// two kinds of link apart, since most of its steps name another event and
// leave what its task reads as it was. The sum's order never matters: the
// terms are added modulo 2^32.
class ChecksumSum
{
public:
    static constexpr bool kOwn = true;
    static constexpr bool kLinks = true;
    static constexpr bool kNamedLinks = true;

    void Add(std::string_view, std::uint32_t term) noexcept { m_sum += term; }
    // A task's terms after the check for its force, which found one.
    void NoteForce() noexcept {}
    void BeginForceTerms() noexcept {}
    std::uint32_t Get() const noexcept { return m_sum; }

private:
    std::uint32_t m_sum = 0;
};

// The own terms alone, those of a task before and after the check for its
// force apart.
class ChecksumOwnSum
{
public:
    static constexpr bool kOwn = true;
    static constexpr bool kLinks = false;
    static constexpr bool kNamedLinks = false;

    void Add(std::string_view, std::uint32_t term) noexcept { (m_withForce ? m_forceTerms : m_headTerms) += term; }
    void NoteForce() noexcept {}
    void BeginForceTerms() noexcept { m_withForce = true; }
    std::uint32_t GetHead() const noexcept { return m_headTerms; }
    std::uint32_t GetWithForce() const noexcept { return m_forceTerms; }
    std::uint32_t Get() const noexcept { return m_headTerms + m_forceTerms; }

private:
    bool m_withForce = false;
    std::uint32_t m_headTerms = 0;
    std::uint32_t m_forceTerms = 0;
};

// The link terms alone (of a unit, those that read what they name, or those
// that name alone, as NamedLinks says). A route's points term comes from the
// kept one while the route's points stamp is the kept stamp.
template <bool Reading, bool Naming>
class ChecksumLinkSumOf
{
public:
    static constexpr bool kOwn = false;
    static constexpr bool kLinks = Reading;
    static constexpr bool kNamedLinks = Naming;

    // The kept points of a task's route, or a unit's base flag worked out
    // with its own terms and the flags of the units it may read; null:
    // worked out here.
    explicit ChecksumLinkSumOf(ChecksumKeptRoutePoints* keptPoints, const bool* knownBase,
                               const ChecksumBaseFlags* baseFlags = nullptr) noexcept
        : m_keptPoints(keptPoints), m_knownBase(knownBase), m_baseFlags(baseFlags)
    {
    }

    void Add(std::string_view, std::uint32_t term) noexcept { m_sum += term; }
    void NoteForce() noexcept { m_hasForce = true; }
    void BeginForceTerms() noexcept {}
    std::uint32_t Get() const noexcept { return m_sum; }
    bool HasForce() const noexcept { return m_hasForce; }
    ChecksumKeptRoutePoints* GetKeptPoints() const noexcept { return m_keptPoints; }
    const bool* GetKnownBase() const noexcept { return m_knownBase; }
    const ChecksumBaseFlags* GetBaseFlags() const noexcept { return m_baseFlags; }

private:
    ChecksumKeptRoutePoints* m_keptPoints;
    const bool* m_knownBase;
    const ChecksumBaseFlags* m_baseFlags;
    bool m_hasForce = false;
    std::uint32_t m_sum = 0;
};

using ChecksumLinkSum = ChecksumLinkSumOf<true, true>;
using ChecksumReadLinkSum = ChecksumLinkSumOf<true, false>;
using ChecksumNamedLinkSum = ChecksumLinkSumOf<false, true>;

// Whether the sum is one of the link sums, which may carry what the cache keeps.
template <class Sum>
constexpr bool kChecksumIsLinkSum = std::is_same_v<Sum, ChecksumLinkSum> ||
                                    std::is_same_v<Sum, ChecksumReadLinkSum> ||
                                    std::is_same_v<Sum, ChecksumNamedLinkSum>;

// The same sum, which also writes down every term by name for the dump.
class ChecksumTrace
{
public:
    static constexpr bool kOwn = true;
    static constexpr bool kLinks = true;
    static constexpr bool kNamedLinks = true;

    void NoteForce() noexcept {}
    void BeginForceTerms() noexcept {}
    void Add(std::string_view name, std::uint32_t term)
    {
        m_sum += term;
        m_text += ' ';
        m_text += name;
        m_text += '=';
        m_text += std::to_string(static_cast<std::int32_t>(term));
    }
    std::uint32_t Get() const noexcept { return m_sum; }
    const std::string& GetText() const noexcept { return m_text; }

private:
    std::uint32_t m_sum = 0;
    std::string m_text;
};

constexpr std::uint32_t ChecksumBits(std::int32_t value) noexcept
{
    return static_cast<std::uint32_t>(value);
}

template <class Sum>
void ChecksumAddInt(Sum& sum, std::string_view name, std::int32_t value)
{
    sum.Add(name, ChecksumBits(value));
}

// Minutes; an unset time is all bits set, which is -1.
template <class Sum>
void ChecksumAddTime(Sum& sum, std::string_view name, FPDateTime time)
{
    sum.Add(name, time.GetMinutes());
}

template <class Sum>
void ChecksumAddFloat(Sum& sum, std::string_view name, CPodFloat value)
{
    sum.Add(name, ChecksumBits(value.GetRaw()));
}

template <class Sum>
void ChecksumAddFlag(Sum& sum, std::string_view name, bool set, std::int32_t whenSet, std::int32_t whenClear)
{
    sum.Add(name, ChecksumBits(set ? whenSet : whenClear));
}

template <class Sum>
void ChecksumAddObject(Sum& sum, std::string_view name, const CPodPersistent* object)
{
    sum.Add(name, object == nullptr ? kChecksumNoObject
                                    : ChecksumBits(object->GetClassID()) * ChecksumBits(object->GetObjectID()));
}

std::uint32_t ChecksumTaskPoint(const FPPoint<std::int32_t>& point) noexcept
{
    return 23u * ChecksumBits(point.x) - 41u * ChecksumBits(point.y);
}

// ----- Route -----

std::uint32_t ChecksumSumRoutePoints(const FPRouteOutput& route) noexcept
{
    std::uint32_t points = 0;
    for (const FPPoint<std::int32_t>& point : route.GetPoints())
        points += ChecksumTaskPoint(point);
    return points;
}

template <class Sum>
std::uint32_t ChecksumRoutePoints(Sum& sum, const FPRouteOutput& route)
{
    if constexpr (kChecksumIsLinkSum<Sum>) {
        if (ChecksumKeptRoutePoints* kept = sum.GetKeptPoints()) {
            if (kept->stamp != route.GetPointsStamp() || !kept->known) {
                kept->term = ChecksumSumRoutePoints(route);
                kept->stamp = route.GetPointsStamp();
                kept->known = true;
            }
            return kept->term;
        }
    }
    (void)sum;
    return ChecksumSumRoutePoints(route);
}

template <class Sum>
void ChecksumAddRoute(Sum& sum, const FPRouteOutput& route)
{
    const std::int32_t count = route.GetPointCount();
    const auto perPoint = [count](std::int32_t word) { return count > 0 ? word / count : 0; };
    ChecksumAddInt(sum, "routeSecondThreatSumPerPoint", perPoint(route.GetSecondThreatSum()));
    ChecksumAddInt(sum, "routeThreatSumPerPoint", perPoint(route.GetThreatSum()));
    ChecksumAddInt(sum, "routeThreatGridSumPerPoint", perPoint(route.GetThreatGridSum()));
    ChecksumAddInt(sum, "routeFirstSignificantThreat", route.GetFirstSignificantThreat());
    ChecksumAddInt(sum, "routeFirstSignificantThreatIndex", route.GetFirstSignificantThreatIndex());
    ChecksumAddInt(sum, "routeFirstSignificantSecondThreat", route.GetFirstSignificantSecondThreat());
    ChecksumAddInt(sum, "routeFirstSignificantSecondThreatIndex", route.GetFirstSignificantSecondThreatIndex());
    ChecksumAddInt(sum, "routeFirstCrossingIndex", route.GetFirstCrossingIndex());
    ChecksumAddInt(sum, "routeMaxSecondThreat", route.GetMaxSecondThreat());
    ChecksumAddInt(sum, "routeMaxSecondThreatIndex", route.GetMaxSecondThreatIndex());
    ChecksumAddInt(sum, "routeMaxThreat", route.GetMaxThreat());
    // Its index counts twice.
    ChecksumAddInt(sum, "routeMaxThreatGridIndex", route.GetMaxThreatGridIndex());
    ChecksumAddInt(sum, "routeMaxThreatGridValue", route.GetMaxThreatGridValue());
    ChecksumAddInt(sum, "routeMaxThreatGridIndexAgain", route.GetMaxThreatGridIndex());
    ChecksumAddInt(sum, "routeThreatWeightedMoveLength", route.GetThreatWeightedMoveLength());
    ChecksumAddInt(sum, "routeSecondThreatSum", route.GetSecondThreatSum());
    ChecksumAddInt(sum, "routeThreatGridSum", route.GetThreatGridSum());
    ChecksumAddInt(sum, "routeThreatSum", route.GetThreatSum());
    ChecksumAddInt(sum, "routeMoveLength", route.GetMoveLength());
    sum.Add("routePoints", ChecksumRoutePoints(sum, route));
}

// ----- Depot -----

template <class Sum>
void ChecksumAddRequestRows(Sum& sum, std::span<const ChecksumSupplyRequest> requests)
{
    enum Row
    {
        kAborted,
        kDespatched,
        kEmergency,
        kNotArrivedOrReturned,
        kReturned,
        kArrived,
        kRoutine,
        kSuspended,
        kUnprocessed,
        kRowCount,
    };
    std::array<std::int32_t, kRowCount> rows{};
    for (const ChecksumSupplyRequest& request : requests) {
        const std::int32_t state = request.state;
        rows[kAborted] += state == 2 || state == 3 ? 1 : 0;
        rows[kDespatched] += state == 1 ? 1 : 0;
        rows[kNotArrivedOrReturned] += state != 4 && state != 5 && state != 6 ? 1 : 0;
        rows[kReturned] += state == 6 ? 1 : 0;
        rows[kArrived] += state == 4 || state == 5 ? 1 : 0;
        rows[kSuspended] += (state >= 7 && state <= 10) || state == 12 ? 1 : 0;
        rows[kUnprocessed] += state == 0 ? 1 : 0;
        rows[kEmergency] += request.priority == 1 ? 1 : 0;
        rows[kRoutine] += request.priority == 0 ? 1 : 0;
    }
    ChecksumAddInt(sum, "depotRequestsAborted", rows[kAborted]);
    ChecksumAddInt(sum, "depotRequestsDespatched", rows[kDespatched]);
    ChecksumAddInt(sum, "depotRequestsEmergency", rows[kEmergency]);
    ChecksumAddInt(sum, "depotRequestsNotArrivedOrReturned", rows[kNotArrivedOrReturned]);
    ChecksumAddInt(sum, "depotRequestsReturned", rows[kReturned]);
    ChecksumAddInt(sum, "depotRequestsArrived", rows[kArrived]);
    ChecksumAddInt(sum, "depotRequestsRoutine", rows[kRoutine]);
    ChecksumAddInt(sum, "depotRequestsSuspended", rows[kSuspended]);
    ChecksumAddInt(sum, "depotRequestsUnprocessed", rows[kUnprocessed]);
}

template <class Sum>
void ChecksumAddSupplyRunRows(Sum& sum, std::span<const ChecksumSupplyRun> runs)
{
    std::uint32_t personnel = 0;
    std::uint32_t vehicles = 0;
    for (const ChecksumSupplyRun& run : runs) {
        personnel += ChecksumBits(run.personnel);
        vehicles += ChecksumBits(run.vehicles);
    }
    sum.Add("depotColumnPersonnelTwice", 2u * personnel);
    sum.Add("depotColumnVehicles", vehicles);
}

// A load's three quantities, each with its own weight so that stock moved
// from one kind to another still shows.
std::uint32_t ChecksumLoad(const ScenDump& load) noexcept
{
    return 19u * ChecksumBits(load.GetAmmo()) + 23u * ChecksumBits(load.GetBasics()) +
           29u * ChecksumBits(load.GetFuel());
}

// The fields of the depot's requests and supply runs, each entry weighted by
// its place in the depot's stored list (1, 2, ...), so that the same entries
// in another order, or a field moved from one entry to the next, still show.
// An entry that no longer resolves counts as no object in its place.
template <class Sum>
void ChecksumAddRequestFields(Sum& sum, const std::vector<const ScenResupplyRequest*>& requests)
{
    std::uint32_t states = 0;
    std::uint32_t times = 0;
    std::uint32_t loads = 0;
    std::uint32_t urgencies = 0;
    std::uint32_t places = 0;
    std::uint32_t units = 0;
    std::uint32_t place = 0;
    for (const ScenResupplyRequest* request : requests) {
        ++place;
        if (request == nullptr) {
            states += place * kChecksumNoObject;
            continue;
        }
        states += place * (3u * ChecksumBits(request->GetState()) + 5u * ChecksumBits(request->GetPriority()));
        times += place * (11u * request->GetRequestTime().GetMinutes() + 13u * request->GetDespatchTime().GetMinutes() +
                          17u * request->GetArrivalTime().GetMinutes());
        loads += place * ChecksumLoad(request->GetLoad());
        urgencies += place * ChecksumBits(request->GetUrgency().GetRaw());
        places += place * ChecksumTaskPoint(request->GetLocation());
        const ScenRealForce* unit = request->GetRequestingUnit();
        units += place * (unit == nullptr ? kChecksumNoObject : ChecksumBits(unit->GetObjectID()));
    }
    sum.Add("depotRequestStates", states);
    sum.Add("depotRequestTimes", times);
    sum.Add("depotRequestLoads", loads);
    sum.Add("depotRequestUrgencies", urgencies);
    sum.Add("depotRequestPlaces", places);
    sum.Add("depotRequestUnits", units);
}

template <class Sum>
void ChecksumAddSupplyRunFields(Sum& sum, const std::vector<const ScenSupplyTransportEvent*>& runs)
{
    std::uint32_t times = 0;
    std::uint32_t columns = 0;
    std::uint32_t loads = 0;
    std::uint32_t places = 0;
    std::uint32_t requests = 0;
    std::uint32_t place = 0;
    for (const ScenSupplyTransportEvent* run : runs) {
        ++place;
        if (run == nullptr) {
            times += place * kChecksumNoObject;
            continue;
        }
        times += place * run->GetTime().GetMinutes();
        const ScenTransportColumn& column = run->GetColumn();
        columns += place * (3u * ChecksumBits(column.GetPersonnel()) + 5u * ChecksumBits(column.GetBasics()) +
                            7u * ChecksumBits(column.GetFuel()) + 11u * ChecksumBits(column.GetVehicleCount()));
        loads += place * ChecksumLoad(run->GetLoad());
        places += place * ChecksumTaskPoint(run->GetPosition());
        const ScenResupplyRequest* request = run->GetRequest();
        requests += place * (request == nullptr ? kChecksumNoObject : ChecksumBits(request->GetObjectID()));
    }
    sum.Add("depotRunTimes", times);
    sum.Add("depotRunColumns", columns);
    sum.Add("depotRunLoads", loads);
    sum.Add("depotRunPlaces", places);
    sum.Add("depotRunRequests", requests);
}

// Whether a drawing unit of a depot is a base: asked of the flags the cache
// keeps where it gives them, which spares asking each unit's establishment.
template <class Sum>
bool ChecksumDrawingUnitIsBase(const Sum& sum, const ScenRealForce& unit)
{
    if constexpr (kChecksumIsLinkSum<Sum>)
        if (sum.GetBaseFlags() != nullptr)
            return sum.GetBaseFlags()->IsBase(unit);
    (void)sum;
    return unit.IsBase();
}

// The depot's terms: the base's link terms (its requests and runs are
// objects of their own).
template <class Sum>
void ChecksumAddDepot(Sum& sum, const ScenDepot& depot)
{
    // The entries in the depot's stored order, resolved once, into lists
    // kept for the next depot: a checksum after every tick allocates nothing.
    thread_local std::vector<const ScenResupplyRequest*> requests;
    thread_local std::vector<ChecksumSupplyRequest> requestRows;
    thread_local std::vector<const ScenSupplyTransportEvent*> runs;
    thread_local std::vector<ChecksumSupplyRun> runRows;
    requests.clear();
    requestRows.clear();
    runs.clear();
    runRows.clear();
    requests.reserve(static_cast<std::size_t>(depot.GetRequests().GetSize()));
    for (const CPodIDPtr<ScenResupplyRequest>& entry : depot.GetRequests()) {
        const ScenResupplyRequest* request = entry.Get();
        requests.push_back(request);
        if (request != nullptr)
            requestRows.push_back({request->GetState(), request->GetPriority()});
    }
    runs.reserve(static_cast<std::size_t>(depot.GetSupplyRuns().GetSize()));
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : depot.GetSupplyRuns()) {
        const ScenSupplyTransportEvent* run = entry.Get();
        runs.push_back(run);
        if (run != nullptr)
            runRows.push_back({run->GetColumn().GetPersonnel(), run->GetColumn().GetVehicleCount()});
    }

    ChecksumAddInt(sum, "depotDrawingUnits", depot.GetDrawingUnitCount());
    ChecksumAddRequestRows(sum, std::span<const ChecksumSupplyRequest>(requestRows));
    ChecksumAddInt(sum, "depotRequests", depot.GetRequests().GetSize());
    std::int32_t subBases = 0;
    for (const CPodIDPtr<ScenRealForce>& entry : depot.GetDrawingUnits()) {
        const ScenRealForce* unit = entry.Get();
        subBases += unit != nullptr && ChecksumDrawingUnitIsBase(sum, *unit) ? 1 : 0;
    }
    ChecksumAddInt(sum, "depotDrawingSubBases", subBases);
    ChecksumAddSupplyRunRows(sum, std::span<const ChecksumSupplyRun>(runRows));
    ChecksumAddInt(sum, "depotSupplyRuns", depot.GetSupplyRuns().GetSize());
    ChecksumAddTime(sum, "depotTimeLastDeployed", depot.GetTimeLastDeployed());
    ChecksumAddTime(sum, "depotLastThreatReportTime", depot.GetLastThreatReportTime());
    ChecksumAddInt(sum, "depotAmmo", depot.GetStock().GetAmmo());
    ChecksumAddInt(sum, "depotBasics", depot.GetStock().GetBasics());
    ChecksumAddInt(sum, "depotFuel", depot.GetStock().GetFuel());
    ChecksumAddRequestFields(sum, requests);
    ChecksumAddSupplyRunFields(sum, runs);
}

// ----- Side -----

// A side's air support: the day records of its aircraft (every count, factor
// and used counter weighted by its place in the stored records), and the two
// sortie lists (waiting and lapsed), each time weighted by its place in its
// list. Read afresh at every checksum: the lists are short, and they change
// as sorties come and go.
template <class Sum>
void ChecksumAddSide(Sum& sum, const ScenSide& side)
{
    std::uint32_t availability = 0;
    std::uint32_t place = 0;
    for (const ScenAirAvailability& day : side.GetAirAvailability())
        for (const ScenAirAvailability::TypeRecord& type : day.types) {
            for (const std::int32_t count : type.counts)
                availability += ++place * ChecksumBits(count);
            for (const CPodFloat& factor : type.factors)
                availability += ++place * ChecksumBits(factor.GetRaw());
            for (const std::int32_t used : type.used)
                availability += ++place * ChecksumBits(used);
        }
    ChecksumAddInt(sum, "airDays", side.GetAirAvailability().GetSize());
    sum.Add("airAvailability", availability);
    const auto addSorties = [&sum](std::string_view countName, std::string_view timesName,
                                   const CPodList<FPDateTime>& sorties) {
        std::uint32_t times = 0;
        std::uint32_t count = 0;
        for (const FPDateTime& time : sorties)
            times += ++count * time.GetMinutes();
        sum.Add(countName, count);
        sum.Add(timesName, times);
    };
    addSorties("airSortieCount", "airSorties", side.GetAirSorties());
    addSorties("airSortie2Count", "airSorties2", side.GetAirSorties2());
}

// ----- Unit -----

constexpr std::array<std::string_view, ScenRealForce::kOctantCount> kChecksumFireVsPersonnelNames = {
    "fireVsPersonnel0", "fireVsPersonnel1", "fireVsPersonnel2", "fireVsPersonnel3",
    "fireVsPersonnel4", "fireVsPersonnel5", "fireVsPersonnel6", "fireVsPersonnel7"};
constexpr std::array<std::string_view, ScenRealForce::kOctantCount> kChecksumFireVsVehiclesNames = {
    "fireVsVehicles0", "fireVsVehicles1", "fireVsVehicles2", "fireVsVehicles3",
    "fireVsVehicles4", "fireVsVehicles5", "fireVsVehicles6", "fireVsVehicles7"};

// The unit's own stored members after its superior, in the checksum's order.
template <class Sum>
void ChecksumAddUnitMembers(Sum& sum, const ScenRealForce& unit)
{
    ChecksumAddInt(sum, "afvCount", unit.GetAFVCount());
    ChecksumAddInt(sum, "otherVehicleCount", unit.GetOtherVehicleCount());
    ChecksumAddInt(sum, "heavyWeaponCount", unit.GetHeavyWeaponCount());
    ChecksumAddInt(sum, "infantryWeaponCount", unit.GetInfantryWeaponCount());
    ChecksumAddTime(sum, "latestActivityTime", unit.GetLatestActivityTime());
    ChecksumAddTime(sum, "lastAirStrikeTime", unit.GetLastAirStrikeTime());
    ChecksumAddTime(sum, "lastBombardedTime", unit.GetLastBombardedTime());
    ChecksumAddTime(sum, "lastAntiArmourHitTime", unit.GetLastAntiArmourHitTime());
    ChecksumAddTime(sum, "lastAntiPersonnelHitTime", unit.GetLastAntiPersonnelHitTime());
    ChecksumAddInt(sum, "ammoTotal", unit.GetAmmoTotal());
    ChecksumAddFloat(sum, "basics", unit.GetBasicsQuantity());
    ChecksumAddFloat(sum, "fuel", unit.GetFuelQuantity());
    ChecksumAddInt(sum, "bombardmentTally", unit.GetBombardCount());
    ChecksumAddInt(sum, "airStrikeTally", unit.GetStrikeCount());

    // Further stored members: the head count; suppression, supply factor and
    // recent losses; the location; four marks; three times; and the fire
    // coming in from each octant, weighted by the octant.
    ChecksumAddInt(sum, "personnel", unit.GetPersonnel());
    ChecksumAddFloat(sum, "suppression", unit.GetSuppression());
    ChecksumAddFloat(sum, "supplyFactor", unit.GetSupplyFactor());
    ChecksumAddFloat(sum, "recentLosses", unit.GetRecentLosses());
    sum.Add("location", ChecksumBits(unit.GetLocation().x) + ChecksumBits(unit.GetLocation().y));
    ChecksumAddFlag(sum, "bombardedMark", unit.GetBombardedMark(), 123, -90);
    ChecksumAddFlag(sum, "playerOrders", unit.GetPlayerOrdersFlag(), 123, -90);
    ChecksumAddFlag(sum, "threatFlag2", unit.GetThreatFlag(2), 123, -90);
    ChecksumAddFlag(sum, "threatFlag3", unit.GetThreatFlag(3), 123, -90);
    ChecksumAddTime(sum, "haltEndTime", unit.GetHaltedSince());
    ChecksumAddTime(sum, "statusTime", unit.GetStatusTime());
    ChecksumAddTime(sum, "updateTime", unit.GetUpdateTime());
    const auto& vsPersonnel = unit.GetIncomingFireVsPersonnel();
    const auto& vsVehicles = unit.GetIncomingFireVsVehicles();
    for (std::size_t i = 0; i < vsPersonnel.size(); ++i) {
        const auto weight = static_cast<std::uint32_t>(i + 3);
        sum.Add(kChecksumFireVsPersonnelNames[i], ChecksumBits(vsPersonnel[i]) * weight);
        sum.Add(kChecksumFireVsVehiclesNames[i], ChecksumBits(vsVehicles[i]) * weight);
    }
}

// Whether the unit is a base, whose depot counts. The cache works it out with
// the unit's own terms: it follows from the unit's establishment, which only
// a change of the unit itself replaces.
template <class Sum>
bool ChecksumIsBase(const Sum& sum, const ScenRealForce& unit)
{
    if constexpr (kChecksumIsLinkSum<Sum>)
        if (sum.GetKnownBase() != nullptr)
            return *sum.GetKnownBase();
    (void)sum;
    return unit.IsBase();
}

// The objects a unit names; named: as the caller read them just now, null:
// read here.
ChecksumUnitNamedLinks ChecksumNamedLinksOf(const ScenRealForce& unit, const ChecksumUnitNamedLinks* named)
{
    if (named != nullptr)
        return *named;
    return {unit.GetOpPlan(), unit.GetCurrentEvent(), unit.GetSuperior()};
}

template <class Sum>
void ChecksumAddUnit(Sum& sum, const ScenRealForce& unit, const ChecksumUnitNamedLinks* named = nullptr)
{
    ChecksumUnitNamedLinks links;
    if constexpr (Sum::kNamedLinks)
        links = ChecksumNamedLinksOf(unit, named);
    (void)named;
    if constexpr (Sum::kOwn)
        ChecksumAddInt(sum, "objectID", unit.GetObjectID());
    if constexpr (Sum::kLinks)
        ChecksumAddInt(sum, "taskType", unit.GetTaskType());
    if constexpr (Sum::kNamedLinks) {
        // A unit without a plan (damaged or unfinished data) counts 0.
        const std::int32_t opPlanID = links.opPlan != nullptr ? links.opPlan->GetObjectID() : 0;
        ChecksumAddInt(sum, "opPlan", opPlanID);
        ChecksumAddInt(sum, "opPlanAgain", opPlanID);
    }
    if constexpr (Sum::kOwn) {
        ChecksumAddInt(sum, "reactionStatus", unit.GetReactionStatus());
        ChecksumAddFlag(sum, "bunkeringDown", unit.IsBunkeringDown(), 777, -100);
        ChecksumAddFlag(sum, "withdrawing", unit.IsWithdrawing(), 777, -100);
    }
    if constexpr (Sum::kNamedLinks)
        ChecksumAddObject(sum, "currentEvent", links.currentEvent);
    if constexpr (Sum::kLinks)
        ChecksumAddFlag(sum, "resting", unit.IsResting(false), 715, -100);
    if constexpr (Sum::kOwn) {
        // Read from the reference: the establishment lies in another database,
        // and one that cannot be resolved still has its ID. None counts 0.
        const CPodIDPtr<EstabForce>& estab = unit.GetEstabReference();
        ChecksumAddInt(sum, "estab", estab.IsNull() ? 0 : estab.GetObjectID());
    }
    if constexpr (Sum::kNamedLinks)
        ChecksumAddObject(sum, "superior", links.superior);
    if constexpr (Sum::kOwn)
        ChecksumAddUnitMembers(sum, unit);
    if constexpr (Sum::kLinks)
        if (ChecksumIsBase(sum, unit))
            ChecksumAddDepot(sum, unit.GetDepot());
}


// ----- Task -----

// A task with a force: whether the force stands at the task's location and
// the route's terms, or the mark of no route.
template <class Sum>
void ChecksumAddTaskRoute(Sum& sum, const ScenTask& task, const ChecksumTaskLinks& links)
{
    if (task.HasRoute()) {
        // The route of its own task asks that task's force, which is read
        // already; any other asks its own.
        const bool atLocation = task.GetRoute().GetOwner() == &task
                                    ? links.force != nullptr && links.force->GetLocation() == task.GetLocation()
                                    : task.IsForceAtLocation();
        ChecksumAddFlag(sum, "forceAtLocation", atLocation, 8967, 352354);
        // The stored route is what bringing it up to date without
        // recomputing gives.
        ChecksumAddRoute(sum, task.GetRoute().GetRoute());
    } else {
        ChecksumAddInt(sum, "noRoute", -9654);
    }
}

// links: the objects the task names, as read from it just now (what own
// terms alone ask reads none).
template <class Sum>
void ChecksumAddTask(Sum& sum, const ScenTask& task, const ChecksumTaskLinks& links)
{
    if constexpr (Sum::kOwn)
        sum.Add("taskClass", ChecksumBits(task.GetTaskClass()) * 91u);
    // Without a force, the task class is all that counts.
    const ScenRealForce* force = nullptr;
    if constexpr (Sum::kLinks) {
        force = links.force;
        if (force == nullptr)
            return;
        sum.NoteForce();
    }
    sum.BeginForceTerms();
    if constexpr (Sum::kLinks)
        ChecksumAddTaskRoute(sum, task, links);
    if constexpr (Sum::kOwn) {
        ChecksumAddInt(sum, "status", task.GetStatus());
        ChecksumAddTime(sum, "startTime", task.GetStartTime());
        ChecksumAddTime(sum, "endTime", task.GetEndTime());
        ChecksumAddTime(sum, "hHour", task.GetHHour());
    }
    if constexpr (Sum::kLinks) {
        ChecksumAddObject(sum, "assigner", links.assigner);
        ChecksumAddObject(sum, "forceGroup", links.forceGroup);
        ChecksumAddObject(sum, "force", force);
    }
    if constexpr (Sum::kOwn) {
        sum.Add("type", ChecksumBits(task.GetType()) * 57u);
        sum.Add("planTaskType", ChecksumBits(task.GetPlanTaskType()) * 107u);
        sum.Add("location", ChecksumTaskPoint(task.GetLocation()));
        ChecksumAddInt(sum, "frontage", task.GetFrontage());
        ChecksumAddInt(sum, "depth", task.GetDepth());
        ChecksumAddFloat(sum, "aggression", task.GetAggro());
        ChecksumAddFloat(sum, "losses", task.GetLosses());
        ChecksumAddInt(sum, "moveRate", task.GetMoveRate());
        ChecksumAddInt(sum, "routeType", task.GetRouteType());
        ChecksumAddInt(sum, "rateOfFire", task.GetROF());
    }
    if constexpr (Sum::kLinks)
        ChecksumAddObject(sum, "taskEvent", links.taskEvent);
    if constexpr (Sum::kOwn) {
        ChecksumAddFloat(sum, "priority", task.GetPriority());
        ChecksumAddTime(sum, "timestamp", task.GetTimestamp());
        ChecksumAddInt(sum, "revision", task.GetRevision());
        ChecksumAddFlag(sum, "execution", task.GetExecutionFlag(), 8936754, 12);
    }

    // Further stored members: the mission plan, the first task before and
    // after it, how long support was asked for, and whether it was asked.
    if constexpr (Sum::kLinks) {
        ChecksumAddObject(sum, "missionPlan", links.missionPlan);
        // The first task before the task and the first after it.
        ChecksumAddObject(sum, "firstPrecedingTask", links.firstPreceding);
        ChecksumAddObject(sum, "firstFollowingTask", links.firstFollowing);
    }
    if constexpr (Sum::kOwn) {
        sum.Add("supportDuration", task.GetSupportDuration().GetMinutes());
        ChecksumAddFlag(sum, "supportRequest", task.GetSupportRequestFlag(), 86754, 2323);
    }
}

template <class Sum, class Object>
std::uint32_t ChecksumTerm(const Object& object, void (*add)(Sum&, const Object&))
{
    Sum sum;
    add(sum, object);
    return sum.Get();
}

template <class Sum>
void ChecksumAddTaskAsItStands(Sum& sum, const ScenTask& task)
{
    ChecksumAddTask(sum, task, ReadChecksumTaskLinks(task));
}

} // namespace

ChecksumTaskLinks ReadChecksumTaskLinks(const ScenTask& task)
{
    ChecksumTaskLinks links;
    links.forceGroup = task.GetForceGroup();
    // The task's force is its group's head.
    links.force = links.forceGroup != nullptr ? links.forceGroup->GetHead() : nullptr;
    links.assigner = task.GetAssigner();
    links.taskEvent = task.GetTaskEvent();
    links.missionPlan = task.GetMissionPlan();
    const auto& preceding = task.GetPrecedingTasks();
    const auto& following = task.GetFollowingTasks();
    links.firstPreceding = preceding.empty() ? nullptr : preceding.front().Get();
    links.firstFollowing = following.empty() ? nullptr : following.front().Get();
    return links;
}

std::uint32_t ComputeChecksumUnitTerm(const ScenRealForce& unit)
{
    ChecksumSum sum;
    ChecksumAddUnit(sum, unit);
    return sum.Get();
}

std::uint32_t ComputeChecksumTaskTerm(const ScenTask& task)
{
    return ChecksumTerm<ChecksumSum, ScenTask>(task, &ChecksumAddTaskAsItStands<ChecksumSum>);
}

std::uint32_t ComputeChecksumUnitOwnTerm(const ScenRealForce& unit)
{
    ChecksumOwnSum sum;
    ChecksumAddUnit(sum, unit);
    return sum.Get();
}

std::uint32_t ComputeChecksumUnitLinkTerm(const ScenRealForce& unit, bool isBase, const ChecksumBaseFlags* flags)
{
    ChecksumLinkSum sum(nullptr, &isBase, flags);
    ChecksumAddUnit(sum, unit);
    return sum.Get();
}

std::uint32_t ComputeChecksumUnitReadLinkTerm(const ScenRealForce& unit, bool isBase, const ChecksumBaseFlags* flags)
{
    ChecksumReadLinkSum sum(nullptr, &isBase, flags);
    ChecksumAddUnit(sum, unit);
    return sum.Get();
}

std::uint32_t ComputeChecksumUnitNamedLinkTerm(const ScenRealForce& unit, const ChecksumUnitNamedLinks& named)
{
    ChecksumNamedLinkSum sum(nullptr, nullptr);
    ChecksumAddUnit(sum, unit, &named);
    return sum.Get();
}

ChecksumTaskOwnTerms ComputeChecksumTaskOwnTerms(const ScenTask& task)
{
    ChecksumOwnSum sum;
    // The own terms read none of the task's links.
    ChecksumAddTask(sum, task, ChecksumTaskLinks{});
    return {sum.GetHead(), sum.GetWithForce()};
}

std::uint32_t ComputeChecksumTaskLinkTerm(const ScenTask& task, ChecksumKeptRoutePoints& keptPoints, bool& hasForce)
{
    return ComputeChecksumTaskLinkTerm(task, ReadChecksumTaskLinks(task), keptPoints, hasForce);
}

std::uint32_t ComputeChecksumTaskLinkTerm(const ScenTask& task, const ChecksumTaskLinks& links,
                                          ChecksumKeptRoutePoints& keptPoints, bool& hasForce)
{
    ChecksumLinkSum sum(&keptPoints, nullptr);
    ChecksumAddTask(sum, task, links);
    hasForce = sum.HasForce();
    return sum.Get();
}

std::uint32_t ComputeChecksumRouteTerm(const FPRouteOutput& route)
{
    return ChecksumTerm<ChecksumSum, FPRouteOutput>(route, &ChecksumAddRoute<ChecksumSum>);
}

std::uint32_t ComputeChecksumDepotTerm(const ScenDepot& depot)
{
    return ChecksumTerm<ChecksumSum, ScenDepot>(depot, &ChecksumAddDepot<ChecksumSum>);
}

std::uint32_t ComputeChecksumSideTerm(const ScenSide& side)
{
    return ChecksumTerm<ChecksumSum, ScenSide>(side, &ChecksumAddSide<ChecksumSum>);
}

std::uint32_t ComputeChecksumSidesTerm(CPodDatabase& scenarioDatabase)
{
    ChecksumSum sum;
    for (CPodObjectIterator<ScenSide> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenSide* side = it.Current())
            ChecksumAddSide(sum, *side);
    return sum.Get();
}

std::uint32_t ComputeChecksumRequestRows(std::span<const ChecksumSupplyRequest> requests)
{
    ChecksumSum sum;
    ChecksumAddRequestRows(sum, requests);
    return sum.Get();
}

std::uint32_t ComputeChecksumSupplyRunRows(std::span<const ChecksumSupplyRun> runs)
{
    ChecksumSum sum;
    ChecksumAddSupplyRunRows(sum, runs);
    return sum.Get();
}

std::int32_t ComputeGameStateChecksum(CPodDatabase& scenarioDatabase)
{
    if (auto* scenario = dynamic_cast<ScenPodDatabase*>(&scenarioDatabase))
        return scenario->GetChecksumCache().Compute(scenarioDatabase);
    return ComputeGameStateChecksumAfresh(scenarioDatabase);
}

void SetGameStateChecksumTimes(CPodDatabase& scenarioDatabase, ScenEventTimes* times)
{
    if (auto* scenario = dynamic_cast<ScenPodDatabase*>(&scenarioDatabase))
        scenario->GetChecksumCache().SetEventTimes(times);
}

std::int32_t ComputeGameStateChecksumAfresh(CPodDatabase& scenarioDatabase)
{
    ChecksumSum sum;
    for (CPodObjectIterator<ScenRealForce> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenRealForce* unit = it.Current())
            ChecksumAddUnit(sum, *unit);
    for (CPodObjectIterator<ScenTask> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current())
            ChecksumAddTaskAsItStands(sum, *task);
    sum.Add("sides", ComputeChecksumSidesTerm(scenarioDatabase));
    ChecksumAddInt(sum, "random", GetRandomSeed());
    return static_cast<std::int32_t>(sum.Get());
}

std::int32_t ComputeGameStateChecksum()
{
    CPodDatabase* database = ScenScenario::GetCurrentScenario() != nullptr
                                 ? ScenScenario::GetCurrentScenario()->GetDatabase()
                                 : nullptr;
    if (database == nullptr)
        return GetRandomSeed();
    return ComputeGameStateChecksum(*database);
}

std::string DumpGameStateChecksumTerms(CPodDatabase& scenarioDatabase)
{
    std::string dump;
    std::uint32_t total = 0;
    const auto line = [&dump, &total](const char* kind, std::int32_t objectID, const ChecksumTrace& trace) {
        total += trace.Get();
        dump += kind;
        dump += ' ' + std::to_string(objectID) + " term=" + std::to_string(static_cast<std::int32_t>(trace.Get())) +
                trace.GetText() + '\n';
    };
    for (CPodObjectIterator<ScenRealForce> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenRealForce* unit = it.Current()) {
            ChecksumTrace trace;
            ChecksumAddUnit(trace, *unit);
            line("unit", unit->GetObjectID(), trace);
        }
    for (CPodObjectIterator<ScenTask> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current()) {
            ChecksumTrace trace;
            ChecksumAddTaskAsItStands(trace, *task);
            line("task", task->GetObjectID(), trace);
        }
    for (CPodObjectIterator<ScenSide> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenSide* side = it.Current()) {
            ChecksumTrace trace;
            ChecksumAddSide(trace, *side);
            line("side", side->GetObjectID(), trace);
        }
    total += ChecksumBits(GetRandomSeed());
    dump += "random state=" + std::to_string(GetRandomSeed()) + '\n';
    dump += "checksum " + std::to_string(static_cast<std::int32_t>(total)) + '\n';
    return dump;
}

bool WriteGameStateChecksumDump(CPodDatabase& scenarioDatabase, const std::filesystem::path& path,
                                std::string& error)
{
    return WriteGameStateChecksumText(DumpGameStateChecksumTerms(scenarioDatabase), path, error);
}

bool WriteGameStateChecksumText(const std::string& dump, const std::filesystem::path& path, std::string& error)
{
    // Written beside its place and renamed over it, so a reader never finds half a dump.
    std::error_code code;
    std::string temporary;
    PlatformFile file = PlatformFile::CreateTemporaryBeside(path.string(), temporary, code);
    if (!file.IsOpen()) {
        error = "cannot create a file beside " + path.string() + ": " + code.message();
        return false;
    }
    if (!file.WriteAll(dump.data(), dump.size(), code) || !PlatformFile::Replace(file, temporary, path.string(), code)) {
        error = "cannot write " + path.string() + ": " + code.message();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}
