/*
 * Holds the state of one crossing: its class, the work done on it, its map line and the missions
 * that deny, cross or bridge it. The first mission added schedules a crossing event; blowing the
 * crossing or completing an upgrade reports to the sides and posts a response event carrying the
 * class from before. The map line gives length and position, and its layer gives the class drawn
 * on the map, against which upgrades and downgrades are judged. Missions and crossing refer to
 * each other, so deletion first unlinks the missions and only then leaves the database.
 */
#include "scenario/ScenCrossingPoint.h"

#include "allocation/GetFirstUnusedBridgeUnitWithinRangeFunction.h"
#include "events/ScenCrossingEvent.h"
#include "events/ScenReportComposers.h"
#include "events/ScenRespondToBlownCrossingEvent.h"
#include "events/ScenRespondToUpgradedCrossingEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "map/MapLine.h"
#include "map/MapObj.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenSide.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>

namespace
{
const CPodClassImp<ScenCrossingPoint, CPodFactoryImp<ScenCrossingPoint>>
    s_scenCrossingPointClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// Indexed by class code like the layer table below, so a new class needs an entry at the same
// place in both.
constexpr std::array<std::string_view, ScenCrossingPoint::kClassCount> kScenCrossingClassNames{
    "Crossing Point", "Ferry", "Light Road Bridge", "Medium Road Bridge", "Heavy Road Bridge", "Rail Bridge"};

// The map layer code of each crossing class, by class; one table serves the
// lookups both ways so that they cannot drift apart.
constexpr std::array<std::int32_t, ScenCrossingPoint::kClassCount> kScenCrossingClassLayers{
    50, // crossing point
    49, // ferry
    48, // light road bridge
    47, // medium road bridge
    46, // heavy road bridge
    53, // rail bridge
};

// A shorter or missing line counts as this length, at which the scaled work equals the base work
// exactly.
constexpr std::int32_t kScenCrossingMinimumLength = 100;
constexpr std::int32_t kScenCrossingMinutesPerStep = 1440;
constexpr std::int32_t kScenCrossingBridgingRange = 500;
constexpr FPDuration kScenCrossingResponseDelay(1);

// Base work of one upgrade step from a class.
std::int64_t ScenCrossingStepBase(std::int32_t crossingClass)
{
    switch (crossingClass) {
    case ScenCrossingPoint::kCrossingPoint:
    case ScenCrossingPoint::kFerry:
        return 10000;
    case ScenCrossingPoint::kLightRoadBridge:
        return 20000;
    case ScenCrossingPoint::kMediumRoadBridge:
        return 40000;
    // Heavy and rail bridges have no next step. GetUpgradeTime relies on this zero to return
    // before it divides by the work.
    default:
        return 0;
    }
}

// base x (half / 50) in Q.12 steps, but in 64 bits: the Q.12 product itself
// overflows for a long line (a 750 m line from a ferry to a heavy bridge).
std::int32_t ScenCrossingScaleWork(std::int64_t base, std::int32_t length)
{
    // A 750 m line gives half 375 and ratioRaw 30720, which is 7.5 in Q.12. With a base of 70000
    // the product is 2150400000, just past the 32-bit limit, and the shift brings it down to
    // 525000.
    const std::int64_t half = length / 2;
    const std::int64_t ratioRaw = half * 4096 / 50;
    const std::int64_t work = (base * ratioRaw) >> 12;
    // Work too large for the 32-bit result is held at the maximum instead of wrapping to a
    // negative number.
    return static_cast<std::int32_t>(std::min<std::int64_t>(work, std::numeric_limits<std::int32_t>::max()));
}

ScenScenario* ScenCrossingScenario()
{
    return ScenScenario::GetCurrentScenario();
}

FPDateTime ScenCrossingNow()
{
    const ScenScenario* scenario = ScenCrossingScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool ScenCrossingListContains(const ScenCrossingPoint::MissionList& list, const ScenMissionPlan* plan)
{
    // Entries are references, so each is resolved and compared by the object it names.
    return std::any_of(list.begin(), list.end(),
                       [plan](const CPodIDPtr<ScenMissionPlan>& entry) { return entry.Get() == plan; });
}

// Takes out the first match only and tells whether there was one; a second entry for the same plan
// would stay.
bool ScenCrossingListRemove(ScenCrossingPoint::MissionList& list, const ScenMissionPlan* plan)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [plan](const CPodIDPtr<ScenMissionPlan>& entry) { return entry.Get() == plan; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// A bridging mission qualifies while it is current, its subject heads its
// op plan and is ready to bridge; its force is its first unit with a bridge
// to spare near the crossing.
ScenRealForce* ScenCrossingFindBridgingForce(const ScenMissionPlan* plan, const FPPoint<std::int32_t>& location)
{
    if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
        return nullptr;
    const ScenRealForce* subject = plan->GetPlanSubject();
    const ScenOpPlan* opPlan = plan->GetOpPlan();
    // The subject must be the op plan's own HQ, so a mission whose subject is a subordinate in
    // that plan supplies no bridge.
    if (subject == nullptr || opPlan == nullptr || opPlan->GetHQ() != subject || !subject->IsReadyToBuildBridge())
        return nullptr;
    const ScenForceGroup* group = plan->GetTotalForceGroup();
    if (group == nullptr)
        return nullptr;
    return GetFirstUnusedBridgeUnitWithinRange(*group, kScenCrossingBridgingRange, location);
}

// A new event of the class in the database; null without a database or when
// the database refuses it.
template <class Event>
Event* ScenCrossingNewEvent(CPodDatabase* database)
{
    if (database == nullptr)
        return nullptr;
    auto* event = dynamic_cast<Event*>(CPodClassRegistry::Get()->Create(Event::GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    // The event's own database pointer shows whether it was accepted. A refused event has no owner
    // and is deleted here.
    database->AddObject(event);
    if (event->GetDatabase() != database) {
        delete event;
        return nullptr;
    }
    return event;
}

// Posts an event that tells of a class change, due one kScenCrossingResponseDelay after the
// current time. Without a scenario, or when no event can be made, nothing is posted and the caller
// is not told.
template <class Event>
void ScenCrossingPostResponse(ScenCrossingPoint& crossing, std::int32_t crossingClass)
{
    ScenScenario* scenario = ScenCrossingScenario();
    Event* event = scenario != nullptr ? ScenCrossingNewEvent<Event>(crossing.GetDatabase()) : nullptr;
    if (event == nullptr)
        return;
    // The event is filled in completely, its time included, before the scenario receives it.
    event->SetCrossingPoint(&crossing);
    event->SetPreviousClass(crossingClass);
    event->SetTime(scenario->GetCurrentTime() + kScenCrossingResponseDelay);
    scenario->PostEvent(event);
}

// A reference that names no object is kept as the null reference.
void ScenCrossingClearEmptyLine(CPodIDPtr<MapLine>& line)
{
    if (line.GetObjectID() == CPodPersistent::kNoObjectID)
        line.SetNull();
}
} // namespace

// The line lives in the map's database, not in the crossing's own, so its reference is given the
// function that finds the current map database.
ScenCrossingPoint::ScenCrossingPoint() : m_mapLine(&ScenScenario::GetCurrentMapDatabase) {}

ScenCrossingPoint::~ScenCrossingPoint() = default;

const CPodClass& ScenCrossingPoint::GetClass() const
{
    return s_scenCrossingPointClass;
}

void ScenCrossingPoint::Serialize(CPodArchive& archive)
{
    // The order of these calls is the archive's format, for loading and saving alike; moving one
    // makes existing archives unreadable.
    CPodPersistent::Serialize(archive);
    archive.SerializeIntAsByte(m_crossingClass);
    // Older archives hold no byte for the previous class. Reading one anyway would shift every
    // later field, so the current class stands in and the two start out equal.
    if (archive.GetVersion() >= ScenVersions::kScenVersionCrossingPreviousClass)
        archive.SerializeIntAsByte(m_previousClass);
    else if (archive.IsLoading())
        m_previousClass = m_crossingClass;
    archive.SerializeInt32(m_demolitionWork);
    archive.SerializeInt32(m_bridgingWork);
    m_mapLine.Serialize(archive);
    m_denyingMissions.Serialize(archive);
    m_crossingMissions.Serialize(archive);
    m_bridgingMissions.Serialize(archive);
    m_crossingEvent.Serialize(archive);
    ScenCrossingClearEmptyLine(m_mapLine);
    // A class outside the crossing classes is damage: it would index past
    // the class tables. It reads as a bare crossing site and fails the load.
    if (archive.IsLoading()) {
        for (std::int32_t* crossingClass : {&m_crossingClass, &m_previousClass}) {
            if (*crossingClass < kCrossingPoint || *crossingClass >= kClassCount) {
                *crossingClass = kCrossingPoint;
                archive.SetFailed();
            }
        }
    }
}

void ScenCrossingPoint::Delete()
{
    // Leaving the database may drop the last reference to this crossing; this one keeps it alive
    // until the method returns.
    const CPtr<ScenCrossingPoint> keepAlive(this);
    // Only plans that still name this crossing are unlinked. A plan that has since moved to
    // another crossing keeps its new link.
    for (MissionList* list : {&m_denyingMissions, &m_crossingMissions, &m_bridgingMissions})
        for (const CPodIDPtr<ScenMissionPlan>& entry : *list)
            if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetCrossingPoint() == this)
                plan->SetCrossingPoint(nullptr);
    // Only a waiting event is cancelled; one that is executing at this moment is left to finish.
    if (ScenCrossingEvent* event = m_crossingEvent.Get(); event != nullptr && event->IsExecuting() == 0)
        event->Cancel();
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

// The view points into a constant table and stays valid; a class out of range gives an empty view.
std::string_view ScenCrossingPoint::GetClassName(std::int32_t crossingClass)
{
    if (crossingClass < 0 || crossingClass >= kClassCount)
        return {};
    return kScenCrossingClassNames[static_cast<std::size_t>(crossingClass)];
}

std::int32_t ScenCrossingPoint::GetLayerCodeOfClass(std::int32_t crossingClass)
{
    // A class out of range draws on the light bridge layer.
    if (crossingClass < 0 || crossingClass >= kClassCount)
        return kScenCrossingClassLayers[kLightRoadBridge];
    return kScenCrossingClassLayers[static_cast<std::size_t>(crossingClass)];
}

std::int32_t ScenCrossingPoint::GetClassOfLayerCode(std::int32_t layerCode)
{
    // A layer that is no crossing layer reads as a bare crossing point.
    for (std::int32_t crossingClass = 0; crossingClass < kClassCount; ++crossingClass)
        if (kScenCrossingClassLayers[static_cast<std::size_t>(crossingClass)] == layerCode)
            return crossingClass;
    return kCrossingPoint;
}

// Orders the classes by capacity for IsUpgraded and IsDowngraded. Class codes cannot serve for
// this, because the rail bridge has the highest code yet ranks level with the heavy road bridge.
std::int32_t ScenCrossingPoint::GetClassRank(std::int32_t crossingClass)
{
    switch (crossingClass) {
    case kFerry:
        return 1;
    case kLightRoadBridge:
        return 2;
    case kMediumRoadBridge:
        return 3;
    case kHeavyRoadBridge:
    case kRailBridge:
        return 4;
    default:
        return 0;
    }
}

// Changes the class alone. Unlike UpgradeClass it leaves the previous class and both work counters
// as they were and does not have the scenario apply its crossing states.
void ScenCrossingPoint::SetCrossingClass(std::int32_t crossingClass)
{
    m_crossingClass = crossingClass;
    MarkModified();
}

void ScenCrossingPoint::SetDemolitionWork(std::int32_t work)
{
    m_demolitionWork = work;
    MarkModified();
}

// Work for one step up from the present class, in proportion to the line's length with a minimum
// of 100: a light road bridge on a 250 m line needs 20000 x 250 / 100 = 50000. Multiplying before
// dividing keeps the odd metres, so a ferry at 125 m needs 12500 here, while GetUpgradeWork, which
// halves the length in whole numbers, gives 12399.
std::int64_t ScenCrossingPoint::GetRequiredBridgingWork() const
{
    std::int64_t base = 0;
    switch (m_crossingClass) {
    case 0:
    case 1: base = 10000; break;
    case 2: base = 20000; break;
    case 3: base = 40000; break;
    default: return 0;
    }
    std::int64_t length = 0;
    if (const MapLine* line = GetMapLine())
        for (std::uint32_t index = 1; index < line->GetPointCount(); ++index)
            length += line->GetPoint(index - 1).DistanceTo(line->GetPoint(index));
    return base * std::max<std::int64_t>(length, 100) / 100;
}

void ScenCrossingPoint::SetBridgingWork(std::int32_t work)
{
    m_bridgingWork = work;
    MarkModified();
}

MapLine* ScenCrossingPoint::GetMapLine() const
{
    return m_mapLine.Get();
}

void ScenCrossingPoint::SetMapLine(MapLine* line)
{
    m_mapLine = line;
    MarkModified();
}

bool ScenCrossingPoint::HasMapLine() const
{
    // A null reference is answered from its ID alone; the tests after it cover a line that cannot
    // be found or has no points.
    if (m_mapLine.GetObjectID() == kNoObjectID)
        return false;
    const MapLine* line = m_mapLine.Get();
    return line != nullptr && line->GetPointCount() > 0;
}

// The midpoint between the line's two ends, ignoring the points between, so on a bent line it can
// lie off the line. Ends at (100, 200) and (301, 400) give (200, 300). Without a usable line the
// answer is a default point.
FPPoint<std::int32_t> ScenCrossingPoint::GetLocation() const
{
    const MapLine* line = m_mapLine.Get();
    if (line == nullptr || line->GetPointCount() == 0)
        return {};
    const FPPoint<std::int32_t> first = line->GetPoint(0);
    const FPPoint<std::int32_t> last = line->GetPoint(line->GetPointCount() - 1);
    // In 64 bits: coordinates from a damaged map must not overflow.
    const auto middle = [](std::int32_t a, std::int32_t b) {
        const std::int64_t low = std::min(a, b);
        // Subtracting the lower from the higher keeps the difference positive, so the halving
        // rounds the same way whichever end comes first.
        const std::int64_t high = std::max(a, b);
        return static_cast<std::int32_t>(low + (high - low) / 2);
    };
    return {middle(first.x, last.x), middle(first.y, last.y)};
}

void ScenCrossingPoint::SetCrossingEvent(ScenCrossingEvent* event)
{
    m_crossingEvent = event;
    MarkModified();
}

std::int32_t ScenCrossingPoint::GetLength() const
{
    const MapLine* line = m_mapLine.Get();
    std::int64_t sum = 0;
    if (line != nullptr) {
        // The null point marks that there is no previous point yet, so the first point adds no
        // distance.
        FPPoint<std::int32_t> previous = FPNullPoint;
        for (std::uint32_t i = 0; i < line->GetPointCount(); ++i) {
            const FPPoint<std::int32_t> point = line->GetPoint(i);
            if (previous != FPNullPoint)
                sum += point.DistanceTo(previous);
            previous = point;
        }
    }
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, kScenCrossingMinimumLength, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ScenCrossingPoint::GetMapClass() const
{
    const MapLine* line = m_mapLine.Get();
    const MapObj* layer = line != nullptr ? line->GetParent() : nullptr;
    // A crossing without a line or a layer counts as a bare crossing point on the map, so any
    // class of higher rank then reads as upgraded.
    return layer != nullptr ? GetClassOfLayerCode(layer->GetLayerCode()) : kCrossingPoint;
}

bool ScenCrossingPoint::IsUpgraded() const
{
    // Compares ranks, so a heavy road bridge where the map shows a rail bridge is neither upgraded
    // nor downgraded.
    return GetClassRank(m_crossingClass) - GetClassRank(GetMapClass()) > 0;
}

bool ScenCrossingPoint::IsDowngraded() const
{
    return GetClassRank(m_crossingClass) - GetClassRank(GetMapClass()) < 0;
}

// Depends on the class alone, unlike the upgrade work, which grows with the crossing's length. A
// bare crossing point needs none.
std::int32_t ScenCrossingPoint::GetRequiredWork() const
{
    switch (m_crossingClass) {
    case kFerry:
        return 1200;
    case kLightRoadBridge:
        return 2400;
    case kMediumRoadBridge:
        return 4800;
    case kHeavyRoadBridge:
    case kRailBridge:
        return 9600;
    default:
        return 0;
    }
}

// The rate goes by the class being improved and is zero for heavy and rail bridges, the same
// classes that have no upgrade work.
std::int32_t ScenCrossingPoint::GetBridgingRate() const
{
    switch (m_crossingClass) {
    case kCrossingPoint:
    case kFerry:
        return 50;
    case kLightRoadBridge:
        return 75;
    case kMediumRoadBridge:
        return 100;
    default:
        return 0;
    }
}

std::int32_t ScenCrossingPoint::GetDemolitionRate() const
{
    // The range test relies on the class codes from ferry to rail bridge following one another
    // without a gap.
    return m_crossingClass >= kFerry && m_crossingClass <= kRailBridge ? 10 : 0;
}

std::int32_t ScenCrossingPoint::GetUpgradeWork() const
{
    return ScenCrossingScaleWork(ScenCrossingStepBase(m_crossingClass), GetLength());
}

std::int32_t ScenCrossingPoint::GetUpgradeWorkBetween(std::int32_t fromClass, std::int32_t toClass) const
{
    // Steps exist only up to a heavy bridge: a walk from class 4 or above
    // (or below 0) has nowhere to go and stops rather than spin.
    std::int64_t sum = 0;
    std::int32_t c = fromClass;
    while (c < toClass) {
        // A bare crossing point and a ferry both step straight to a light bridge. From ferry to
        // heavy bridge the sum is 10000 + 20000 + 40000 = 70000.
        if (c == kCrossingPoint || c == kFerry) {
            sum += 10000;
            c = kLightRoadBridge;
        } else if (c == kLightRoadBridge) {
            sum += 20000;
            c = kMediumRoadBridge;
        } else if (c == kMediumRoadBridge) {
            sum += 40000;
            c = kHeavyRoadBridge;
        } else {
            break;
        }
    }
    // The length is applied once to the whole sum, so rounding happens once and not at each step.
    return ScenCrossingScaleWork(sum, GetLength());
}

FPDuration ScenCrossingPoint::GetUpgradeTime(std::int32_t targetClass) const
{
    // The target only decides whether there is anything to wait for; the time returned covers the
    // next single step, however far off the target is.
    if (m_crossingClass >= targetClass)
        return FPDuration(0);
    const std::int32_t work = GetUpgradeWork();
    // No work raises a heavy or rail bridge: nothing to wait for.
    if (work <= 0)
        return FPDuration(0);
    // Work already done shortens the time in proportion. With 5000 of 20000 done, 15000 is left,
    // the share is 3072 raw or 0.75, and the time is 1080 of the 1440 minutes. The clamp keeps
    // surplus work from giving a negative time.
    const std::int64_t left = std::clamp<std::int64_t>(std::int64_t{work} - m_bridgingWork, 0, work);
    const CPodFloat share = CPodFloat::FromRaw(static_cast<std::int32_t>(left * 4096 / work));
    return FPDuration((share * kScenCrossingMinutesPerStep).ToInt());
}

bool ScenCrossingPoint::ContainsBridgingMission(const ScenMissionPlan* plan) const
{
    return ScenCrossingListContains(m_bridgingMissions, plan);
}

bool ScenCrossingPoint::ContainsDenyingMission(const ScenMissionPlan* plan) const
{
    return ScenCrossingListContains(m_denyingMissions, plan);
}

bool ScenCrossingPoint::ContainsCrossingMission(const ScenMissionPlan* plan) const
{
    return ScenCrossingListContains(m_crossingMissions, plan);
}

void ScenCrossingPoint::AppendMission(MissionList& missions, ScenMissionPlan* plan)
{
    // The first mission on any of the lists wakes the crossing's event.
    if (IsDenyingListEmpty() && IsCrossingListEmpty() && IsBridgingListEmpty())
        ScheduleCrossingEvent(ScenCrossingNow() + FPDuration(1));
    // The plan is added after the test above. In the other order the lists could never all be
    // empty there, and the event would not be scheduled.
    missions.push_back(CPodIDPtr<ScenMissionPlan>(plan));
}

void ScenCrossingPoint::AddPassageMission(MissionList& missions, ScenMissionPlan* plan)
{
    // A plain crossing point has no bridge to deny or to cross.
    if (plan == nullptr || m_crossingClass == kCrossingPoint)
        return;
    AppendMission(missions, plan);
    plan->SetCrossingPoint(this);
    MarkModified();
}

void ScenCrossingPoint::AddBridgingMission(ScenMissionPlan* plan, bool linkBack)
{
    // A plan already on the list is ignored entirely, its link to the crossing included.
    if (plan == nullptr || ContainsBridgingMission(plan))
        return;
    AppendMission(m_bridgingMissions, plan);
    // With linkBack the crossing joins those the plan already has; otherwise it is set as the
    // plan's crossing point.
    if (linkBack)
        plan->AddCrossingPoint(this);
    else
        plan->SetCrossingPoint(this);
    MarkModified();
}

void ScenCrossingPoint::AddDenyingMission(ScenMissionPlan* plan)
{
    AddPassageMission(m_denyingMissions, plan);
}

void ScenCrossingPoint::AddCrossingMission(ScenMissionPlan* plan)
{
    AddPassageMission(m_crossingMissions, plan);
}

// Drops only this side of the link. The plan's own reference to the crossing is untouched, as it
// is in the two removals below.
void ScenCrossingPoint::RemoveBridgingMission(const ScenMissionPlan* plan)
{
    ScenCrossingListRemove(m_bridgingMissions, plan);
    MarkModified();
}

void ScenCrossingPoint::RemoveDenyingMission(const ScenMissionPlan* plan)
{
    ScenCrossingListRemove(m_denyingMissions, plan);
    MarkModified();
}

void ScenCrossingPoint::RemoveCrossingMission(const ScenMissionPlan* plan)
{
    ScenCrossingListRemove(m_crossingMissions, plan);
    MarkModified();
}

void ScenCrossingPoint::ShuffleDenyingMissions()
{
    const std::int32_t count = m_denyingMissions.GetSize();
    // With fewer than two entries nothing is drawn, so the random sequence does not advance.
    if (count < 2)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        // Each place takes an entry from itself or further on, so places already filled are not
        // disturbed. For three entries the bounds are 2, 1 and 0.
        const std::int32_t offset = RandomUpTo(count - i - 1);
        if (offset != 0)
            std::swap(m_denyingMissions[static_cast<std::size_t>(i)], m_denyingMissions[static_cast<std::size_t>(i + offset)]);
    }
    MarkModified();
}

void ScenCrossingPoint::ScheduleCrossingEvent(FPDateTime time)
{
    // A waiting event keeps its own time, even if the new one is earlier. An executing event does
    // not block, so the next one can be scheduled while it runs.
    if (const ScenCrossingEvent* pending = m_crossingEvent.Get(); pending != nullptr && pending->IsExecuting() == 0)
        return;
    ScenScenario* scenario = ScenCrossingScenario();
    auto* event = scenario != nullptr ? ScenCrossingNewEvent<ScenCrossingEvent>(GetDatabase()) : nullptr;
    if (event == nullptr)
        return;
    event->SetCrossingPoint(this);
    event->SetTime(time);
    scenario->PostEvent(event);
    m_crossingEvent = event;
    MarkModified();
}

// With cycle set, a call steps through every road class and wraps from the top back to a bare
// crossing point. Without it, a bare point goes straight to a light bridge and a heavy or rail
// bridge stays as it is, though its work counters are still cleared.
void ScenCrossingPoint::UpgradeClass(bool cycle)
{
    m_previousClass = m_crossingClass;
    switch (m_crossingClass) {
    case kCrossingPoint:
        m_crossingClass = cycle ? kFerry : kLightRoadBridge;
        break;
    case kFerry:
        m_crossingClass = kLightRoadBridge;
        break;
    case kLightRoadBridge:
        m_crossingClass = kMediumRoadBridge;
        break;
    case kMediumRoadBridge:
        // A rail bridge comes back only where the map itself shows one; elsewhere the top of the
        // cycle is the heavy road bridge.
        m_crossingClass = cycle && GetMapClass() == kRailBridge ? kRailBridge : kHeavyRoadBridge;
        break;
    case kHeavyRoadBridge:
    case kRailBridge:
        if (cycle)
            m_crossingClass = kCrossingPoint;
        break;
    default:
        break;
    }
    m_demolitionWork = 0;
    m_bridgingWork = 0;
    // Called once the new class and the cleared counters are in place, so the scenario applies the
    // new state and not the old one.
    if (ScenScenario* scenario = ScenCrossingScenario())
        scenario->ApplyCrossingStates();
    MarkModified();
}

void ScenCrossingPoint::CompleteUpgrade()
{
    const std::int32_t classBefore = m_crossingClass;
    const FPPoint<std::int32_t> location = GetLocation();
    ScenRealForce* force = nullptr;
    // The list's order decides who pays: the first mission with a suitable unit supplies the
    // bridge and the rest are not asked.
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_bridgingMissions) {
        force = ScenCrossingFindBridgingForce(entry.Get(), location);
        if (force != nullptr)
            break;
    }
    if (force == nullptr) {
        // With no bridge to be had the accumulated work is lost and has to start again from zero;
        // no side gets a report and no response is posted.
        m_bridgingWork = 0;
        MarkModified();
        return;
    }
    force->SetBridgeCount(std::max(0, force->GetBridgeCount() - 1));
    if (ScenScenario* scenario = ScenCrossingScenario())
        for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides()) {
            ScenSide* side = entry.Get();
            if (side == nullptr)
                continue;
            // The building side hears of it through the unit that gave the bridge, the others
            // through their root force on the map.
            ScenRealForce* recipient = side == force->GetSide() ? force : side->GetOnMapRootForce();
            ReportCrossingConstructed(recipient, this, classBefore);
        }
    ScenCrossingPostResponse<ScenRespondToUpgradedCrossingEvent>(*this, classBefore);
    MarkModified();
}

void ScenCrossingPoint::Blow(ScenRealForce* blower)
{
    // Read before the class is overwritten, because the reports and the response event below need
    // to know what was destroyed.
    const std::int32_t classBefore = m_crossingClass;
    m_previousClass = classBefore;
    m_crossingClass = kCrossingPoint;
    m_demolitionWork = 0;
    m_bridgingWork = 0;
    const FPPoint<std::int32_t> location = GetLocation();
    if (ScenScenario* scenario = ScenCrossingScenario())
        for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides()) {
            ScenSide* side = entry.Get();
            if (side == nullptr)
                continue;
            // The blower reports for its own side and the nearest unit for each other side. With
            // no blower every side uses its nearest unit, and a side without one gets no report.
            ScenRealForce* recipient =
                blower != nullptr && side == blower->GetSide() ? blower : side->FindNearestUnit(location);
            if (recipient != nullptr)
                ReportCrossingBlown(recipient, this, classBefore);
        }
    ScenCrossingPostResponse<ScenRespondToBlownCrossingEvent>(*this, classBefore);
    MarkModified();
}

// Fills in the blast for the class that stood before the demolition and returns its strength. The
// class is passed in because Blow has already reset the crossing's own. For a bare crossing point
// the strength is 0 and the blast keeps the caller's radius and effect.
CPodFloat ScenCrossingPoint::ComputeDemolitionBlast(ScenBlastEffect& blast, std::int32_t classBefore)
{
    blast.rounds = 1;
    std::int32_t strength = 0;
    switch (classBefore) {
    case kFerry:
        blast.radius = CPodFloat(50);
        blast.effect = CPodFloat(2);
        strength = 250;
        break;
    case kLightRoadBridge:
        blast.radius = CPodFloat(100);
        blast.effect = CPodFloat(4);
        strength = 500;
        break;
    case kMediumRoadBridge:
        blast.radius = CPodFloat(200);
        blast.effect = CPodFloat(4);
        strength = 1000;
        break;
    case kHeavyRoadBridge:
    case kRailBridge:
        blast.radius = CPodFloat(300);
        blast.effect = CPodFloat(8);
        strength = 2000;
        break;
    default:
        break;
    }
    const FPFixed64 pi(CPodFloat(3.14159265));
    blast.area = FPFixed64(blast.radius) * FPFixed64(blast.radius) * pi * FPFixed64(blast.rounds);
    // Turns the total area of all rounds back into the radius of one circle. With a single round
    // that is about the radius set above.
    blast.effectiveRadius = CPodFloat(IntegerSqrt((blast.area / pi).ToInt()));
    return CPodFloat(strength);
}

std::int32_t ScenCrossingPoint::GetBlastHalfWidth(const ScenBlastEffect& blast)
{
    // A square of this half width covers about the same area as the circle: a radius of 100 gives
    // about 88.6, and 177.2 squared is about 31400, close to pi x 100 squared.
    return (blast.effectiveRadius * CPodFloat(0.886)).ToInt();
}
