/*
 * Keeps the state of a supply entry point and shares its stock among the bases listed for it. The
 * daily records decide whether the point is open on a day and with what priority, while
 * DistributeDailySupply does the handing on: it weighs each base's needs, turns the weights into
 * allotments, splits each into ammunition, basics and fuel, and estimates when it would arrive. A
 * ground load leaves as a ScenSupplyArrivalEvent carrying the base's current route, an air load as
 * a request at the base's depot. The stock must be filled before that call, since a ground point
 * empties it at the end.
 */
#include "supply/ScenSupplyEntryPoint.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDateTime.h"
#include "foundation/GridLoc.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "pod/CPtr.h"
#include "pod/FPFixed64.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyArrivalEvent.h"

#include <algorithm>
#include <vector>

namespace
{
const CPodClassImp<ScenSupplyEntryPoint, CPodFactoryImp<ScenSupplyEntryPoint>> s_scenSupplyEntryPointClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenSupplyEntryPoint::~ScenSupplyEntryPoint() = default;

const CPodClass& ScenSupplyEntryPoint::GetClass() const
{
    return s_scenSupplyEntryPointClass;
}

void ScenSupplyEntryPoint::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    if (version >= ScenVersions::kScenVersionEntryPointName)
        archive.SerializeString(m_name);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_location);
    // Tested for equality: just this one version stored an extra point here, and two times and a
    // number further down. They are read to keep the stream in step; skipping them would shift the
    // fields that follow.
    if (version == ScenVersions::kScenVersionEntryPointOldTimes) {
        FPPoint<std::int32_t> discarded;
        archive.SerializeStorable(discarded);
    }
    archive.SerializeIntAsByte(m_arrivalType);
    archive.SerializeIntAsByte(m_roadType);
    if (version >= ScenVersions::kScenVersionEntryPointMoveType)
        archive.SerializeIntAsByte(m_offMapMoveType);
    if (version == ScenVersions::kScenVersionEntryPointOldTimes) {
        FPDateTime first;
        FPDateTime second;
        std::int32_t value = 0;
        archive.SerializeStorable(first);
        archive.SerializeStorable(second);
        archive.SerializeInt32(value);
    }
    // A new point read from an archive too old for these blocks keeps its initial values, such as
    // a share and ratios of 1.
    if (version >= ScenVersions::kScenVersionEntryPointPriorities) {
        m_dailyPriorities.Serialize(archive);
        archive.SerializeFloat(m_share);
        m_stock.Serialize(archive);
        m_bases.Serialize(archive);
    }
    if (version >= ScenVersions::kScenVersionEntryPointRatios) {
        archive.SerializeFloat(m_ammoRatio);
        archive.SerializeFloat(m_basicsRatio);
        archive.SerializeFloat(m_fuelRatio);
    }
}

void ScenSupplyEntryPoint::SetName(const std::string& name)
{
    m_name = name;
    MarkModified();
}

ScenSide* ScenSupplyEntryPoint::GetSide() const
{
    return m_side.Get();
}

void ScenSupplyEntryPoint::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenSupplyEntryPoint::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

void ScenSupplyEntryPoint::SetArrivalType(std::int32_t type)
{
    m_arrivalType = type;
    MarkModified();
}

void ScenSupplyEntryPoint::AddBase(ScenRealForce* base)
{
    if (base == nullptr || HasBase(base))
        return;
    m_bases.emplace_back(base);
    MarkModified();
}

bool ScenSupplyEntryPoint::HasBase(const ScenRealForce* base) const
{
    return std::find(m_bases.begin(), m_bases.end(), base) != m_bases.end();
}

void ScenSupplyEntryPoint::RemoveBase(const ScenRealForce* base)
{
    const auto entry = std::find(m_bases.begin(), m_bases.end(), base);
    if (entry == m_bases.end())
        return;
    m_bases.erase(entry);
    MarkModified();
}

void ScenSupplyEntryPoint::ClearBases()
{
    m_bases.clear();
    MarkModified();
}

void ScenSupplyEntryPoint::AddDailyPriority(ScenDailySEPPriority* priority)
{
    if (priority == nullptr)
        return;
    // The day is not checked against the records already there. GetPriorityForDay and IsActiveAt
    // stop at the first record of a day, so a second one for the same day has no effect on them.
    m_dailyPriorities.emplace_back(priority);
    MarkModified();
}

std::int32_t ScenSupplyEntryPoint::GetPriorityForDay(std::int32_t day) const
{
    for (const CPodIDPtr<ScenDailySEPPriority>& entry : m_dailyPriorities)
        if (const ScenDailySEPPriority* priority = entry.Get(); priority != nullptr && priority->GetDay() == day)
            return priority->GetPriority();
    return 0;
}

void ScenSupplyEntryPoint::SyncDailyPriorities(std::int32_t dayCount)
{
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    // The new day number comes from the list's length, which relies on the records standing in day
    // order from 1: with three records and a dayCount of 5, days 4 and 5 are added.
    while (m_dailyPriorities.GetSize() < dayCount) {
        auto* priority = new ScenDailySEPPriority();
        database->AddObject(priority);
        // A record the database did not take is still owned here and has to be deleted. Returning
        // also ends the loop, which would otherwise try again without the list growing.
        if (priority->GetDatabase() != database) {
            delete priority;
            return;
        }
        priority->SetEntryPoint(this);
        priority->SetDay(m_dailyPriorities.GetSize() + 1);
        priority->SetPriority(1);
        m_dailyPriorities.emplace_back(priority);
    }
    // A negative dayCount is held to 0; otherwise the loop would go on to call back() on an empty
    // list.
    while (m_dailyPriorities.GetSize() > std::max(dayCount, 0)) {
        ScenDailySEPPriority* last = m_dailyPriorities.back().Get();
        // The entry leaves the list before its record is deleted, so the list does not keep a
        // pointer to a deleted object.
        m_dailyPriorities.pop_back();
        if (last != nullptr && last->GetDatabase() != nullptr)
            last->GetDatabase()->DeleteObject(last);
    }
    MarkModified();
}

void ScenSupplyEntryPoint::SetShare(CPodFloat share)
{
    m_share = share;
    MarkModified();
}

void ScenSupplyEntryPoint::SetRatios(CPodFloat ammo, CPodFloat basics, CPodFloat fuel)
{
    // Only stored here: DistributeDailySupply works with the ratios it is given as arguments.
    m_ammoRatio = ammo;
    m_basicsRatio = basics;
    m_fuelRatio = fuel;
    MarkModified();
}

namespace
{
// One base's part of the hand-on.
struct ScenEntryPointBaseShare
{
    ScenRealForce* base = nullptr;
    // Fraction of the stock, 0..1, taken first from the requirement and then, where that gives 0,
    // from the leftover.
    CPodFloat share;
    ScenDump requirement;
    ScenDump delivery;
};

// A load without a requirement to go by: 0.5, 0.2 and 0.3 held to 16
// fraction bits, each rounded to the nearest.
constexpr std::int64_t kBasicsDefaultRaw = 13107;
// With ammunition's half, 32768, the raw values add up to 65536, so the whole allotment is
// covered.
constexpr std::int64_t kFuelDefaultRaw = 19661;

std::int32_t ScenEntryPointTimes(std::int32_t quantity, FPFixed64 fraction)
{
    return (FPFixed64(quantity) * fraction).ToInt();
}
} // namespace

void ScenSupplyEntryPoint::DistributeDailySupply(CPodFloat ammoRatio, CPodFloat basicsRatio, CPodFloat fuelRatio)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = GetSide();
    // An air drop or landing into a cell where the enemy is known to stand
    // does not happen: the day's supply for the point is lost.
    if (m_arrivalType != kGround && side != nullptr &&
        side->GetControlValueAt(m_location) == ScenSide::kControlEnemyNow) {
        m_stock.Clear();
        MarkModified();
        return;
    }
    std::vector<ScenEntryPointBaseShare> shares;
    for (const CPodIDPtr<ScenRealForce>& entry : m_bases)
        if (ScenRealForce* base = entry.Get())
            shares.push_back(ScenEntryPointBaseShare{base, CPodFloat(), ScenDump(), ScenDump()});
    if (shares.empty() || scenario == nullptr) {
        if (m_arrivalType == kGround) {
            m_stock.Clear();
            MarkModified();
        }
        return;
    }

    // Shared by what each base and its drawing units need at the ratios.
    ScenDump total;
    for (ScenEntryPointBaseShare& record : shares) {
        record.base->GetDepot().AccumulateRequirements(record.requirement, ammoRatio, basicsRatio, fuelRatio);
        total.Add(record.requirement);
    }
    const std::int32_t totalRequirement = total.GetTotalStock();
    const std::int32_t stockTotal = m_stock.GetTotalStock();
    const std::int32_t count = static_cast<std::int32_t>(shares.size());
    const CPodFloat equalShare = CPodFloat(1) / count;
    std::int32_t unshared = 0;
    FPFixed64 sum;
    for (ScenEntryPointBaseShare& record : shares) {
        // Requirements of 300 and 100 give shares of 0.75 and 0.25; a stock of 160 then splits
        // into allotments of 120 and 40. With no requirement at all the shares are equal, which
        // also avoids a division by zero.
        const FPFixed64 share = totalRequirement == 0
                                    ? FPFixed64(equalShare)
                                    : FPFixed64(record.requirement.GetTotalStock()) / FPFixed64(totalRequirement);
        record.share = share.ToCPodFloat();
        if (record.share == CPodFloat())
            ++unshared;
        sum += share;
    }
    if (unshared > 0) {
        // Bases whose share came out as 0 divide what the others left of 1. With real requirements
        // that is little more than rounding, so such a base usually gets no allotment and is
        // passed over below. The sum can round to slightly above 1, hence the floor at 0.
        const FPFixed64 rest = std::max(FPFixed64(1) - sum, FPFixed64());
        const CPodFloat leftover = (rest / FPFixed64(unshared)).ToCPodFloat();
        for (ScenEntryPointBaseShare& record : shares)
            if (record.share == CPodFloat())
                record.share = leftover;
    }

    const FPDateTime now = scenario->GetCurrentTime();
    for (ScenEntryPointBaseShare& record : shares) {
        ScenRealForce& base = *record.base;
        const std::int32_t allotment = ScenEntryPointTimes(stockTotal, FPFixed64(record.share));
        if (allotment == 0)
            continue;
        // Without a requirement the load is half ammunition, a fifth basics
        // and the rest fuel.
        const std::int32_t needed = record.requirement.GetTotalStock();
        const FPFixed64 ammoFraction = needed != 0 ? FPFixed64(record.requirement.GetAmmo()) / FPFixed64(needed)
                                                   : FPFixed64(1) / FPFixed64(2);
        const FPFixed64 basicsFraction = needed != 0
                                             ? FPFixed64(record.requirement.GetBasics()) / FPFixed64(needed)
                                             : FPFixed64::FromValue(kBasicsDefaultRaw);
        const FPFixed64 fuelFraction = needed != 0 ? FPFixed64(record.requirement.GetFuel()) / FPFixed64(needed)
                                                   : FPFixed64::FromValue(kFuelDefaultRaw);
        // An allotment of 120 for a base that needs 150, 75 and 75 becomes 60, 30 and 30. What
        // rounding takes from one kind is not handed to another.
        record.delivery.SetAmmo(ScenEntryPointTimes(allotment, ammoFraction));
        record.delivery.SetBasics(ScenEntryPointTimes(allotment, basicsFraction));
        record.delivery.SetFuel(ScenEntryPointTimes(allotment, fuelFraction));

        // On the ground the pace follows how supply travels off the map; from the air it follows
        // the base, which has to fetch the load itself.
        const bool slow = m_arrivalType == kGround ? m_offMapMoveType == kEstabMoveFoot : !base.IsVehicleBorne();
        const CPodFloat speed(slow ? 9 : 24);
        FPDuration travel = base.GetRoute().GetUnweightedTravelTime(speed);
        FPDuration handling = base.EstimateLoadingTime(record.delivery, 0);
        if (handling == FPDuration(0))
            handling = FPDuration(120);
        if (m_arrivalType != kGround) {
            // For an air point the doubled times matter only for the test against the scenario's
            // end: the request made below is not given the arrival time.
            travel = travel + travel;
            handling = handling + handling;
        }
        const FPDuration lead = (GetArrivalDuration() + travel + handling) * CPodFloat::FromRaw(4506);
        // The added FPDuration(1) puts the arrival after now even when the lead comes to 0.
        const FPDateTime arrival = now + FPDuration(1) + lead;
        // What would come after the end is lost with the stock.
        if (scenario->GetEndTime() < arrival)
            continue;

        if (m_arrivalType == kGround) {
            // The point's own database is the scenario's.
            CPodDatabase* database = GetDatabase();
            if (database == nullptr)
                continue;
            CPtr<ScenSupplyArrivalEvent> event(dynamic_cast<ScenSupplyArrivalEvent*>(
                CPodClassRegistry::Get()->Create(ScenSupplyArrivalEvent::GetStaticClassID())));
            if (event == nullptr)
                continue;
            database->AddObject(event.Get());
            // An event outside the point's database is not posted; its load goes when the stock is
            // cleared below.
            if (event->GetDatabase() != database)
                continue;
            event->SetEntryPoint(this);
            event->SetSide(side);
            event->SetBase(&base);
            event->SetTime(arrival);
            record.delivery.CopyTo(event->GetLoad(), false);
            event->SetReroute(false);
            // Execute uses this road after evaluating it again. If the base has none, Execute
            // finds the event without a road and plans one itself.
            event->SetRoute(base.GetRoute());
            scenario->PostEvent(event.Get());
        } else if (ScenResupplyRequest* request = base.GetDepot().CreateRequest(&base)) {
            // The base fetches its share of the drop with its own transport.
            request->SetEntryPoint(this);
            request->SetPriority(ScenResupplyRequest::kPriorityEmergency);
            record.delivery.CopyTo(request->GetLoad(), false);
        }
    }
    // A ground point's remainders are dropped; an air point keeps its stock
    // until the side fills it again.
    if (m_arrivalType == kGround)
        m_stock.Clear();
    MarkModified();
}

bool ScenSupplyEntryPoint::IsActiveAt(FPDateTime time) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const std::int32_t day = scenario->GetDayNumberAt(time);
    // The first record of the day decides, even with a priority of 0; a day without a record is
    // closed too.
    for (const CPodIDPtr<ScenDailySEPPriority>& entry : m_dailyPriorities)
        if (const ScenDailySEPPriority* record = entry.Get(); record != nullptr && record->GetDay() == day)
            return record->GetPriority() > 0;
    return false;
}

bool ScenSupplyEntryPoint::Contains(const FPPoint<std::int32_t>& point) const
{
    if (m_location == FPNullPoint || point == FPNullPoint)
        return false;
    const std::int32_t size = GetTerrainCellSize();
    // Integer division rounds towards zero, so without this test -50 and 50 would both land in
    // cell 0 at a size of 100.
    if (size <= 0 || point.x < 0 || point.y < 0 || m_location.x < 0 || m_location.y < 0)
        return false;
    return point.x / size == m_location.x / size && point.y / size == m_location.y / size;
}

void ScenSupplyEntryPoint::SetRoadType(std::int32_t type)
{
    m_roadType = type;
    MarkModified();
}

void ScenSupplyEntryPoint::SetOffMapMoveType(std::int32_t moveType)
{
    m_offMapMoveType = moveType;
    MarkModified();
}

FPDuration ScenSupplyEntryPoint::GetArrivalDuration() const
{
    constexpr std::int32_t kBaseMinutes = 120;
    if (m_arrivalType != kGround)
        return FPDuration::FromMinutes(kBaseMinutes);
    CPodFloat factor(1);
    // Vehicle types depend on the road, so wheeled supply on road type 2 takes 120 * 1.25 = 150
    // minutes, and on a type outside 1 to 3 the plain 120. Foot, horse and bicycle take 180 on any
    // road, and the remaining movement types 60.
    switch (m_offMapMoveType) {
    case kEstabMoveWheeled:
    case kEstabMoveTracked:
    case kEstabMoveHalfTracked:
        switch (m_roadType) {
        case 1:
            factor = CPodFloat(1.4);
            break;
        case 2:
            factor = CPodFloat(1.25);
            break;
        case 3:
            factor = CPodFloat(1.1);
            break;
        default:
            break;
        }
        break;
    case kEstabMoveBicycle:
    case kEstabMoveFoot:
    case kEstabMoveHorse:
        factor = CPodFloat(1.5);
        break;
    default:
        factor = CPodFloat(0.5);
        break;
    }
    return FPDuration::FromMinutes((kBaseMinutes * factor.GetRaw()) >> CPodFloat::kFractionBits);
}
