// The bases-to-entry-points allocation: its requirements, the scoring of a
// base's supply roads and what becomes of the bases no entry point took.

#include "allocation/ScenBasesToSEPsAllocation.h"

#include "allocation/PositionSearch.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenSEPAllocationRequirement.h"
#include "allocation/ScenSEPSuitability.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyRouting.h"

#include <algorithm>
#include <vector>

namespace
{
const CPodClassImp<ScenBasesToSEPsAllocation, CPodFactoryImp<ScenBasesToSEPsAllocation>> s_basesToSEPsClass(
    ScenAllocation::GetStaticClassID(), *CPodClassRegistry::Get());

// Entry points bring supply on foot, wheels or by air; air and anything
// beyond is judged on foot over the map.
constexpr std::int32_t kSEPMoveAir = 6;
// A base that draws on no entry point is cut off.
constexpr std::int32_t kSEPSupplyStateCut = 2;
// How far from a base a location reached from the entry point may lie when
// the point's movement type cannot enter the base's own cell.
constexpr std::int32_t kSEPNearBaseReach = 1000;
// A base's road scores: the shortest road is worth up to 0.7, the least
// threatened up to 0.3, the worst of either 0.01.
constexpr CPodFloat kSEPLengthBest = CPodFloat(0.7);
constexpr CPodFloat kSEPThreatBest = CPodFloat(0.3);
constexpr CPodFloat kSEPWorst = CPodFloat(0.01);
// What a base gains for the entry point its parent base likes best.
constexpr CPodFloat kSEPParentBonus = CPodFloat(0.2);

CPodFloat SEPSupplyRatio(std::int32_t supply, std::int32_t required)
{
    if (required == 0)
        return CPodFloat(1);
    return (FPFixed64(supply) / FPFixed64(required)).ToCPodFloat();
}

// A share of the longest (most threatened) road: 0 with none to compare.
CPodFloat SEPShareOf(std::int32_t value, std::int32_t largest)
{
    return CPodFloat::FromRatio(value, largest);
}
} // namespace

ScenBasesToSEPsAllocation::~ScenBasesToSEPsAllocation() = default;

const CPodClass& ScenBasesToSEPsAllocation::GetClass() const
{
    return s_basesToSEPsClass;
}

// ----- Results -----

CPodFloat ScenBasesToSEPsAllocation::GetSupplyRatio1() const
{
    return SEPSupplyRatio(m_side != nullptr ? m_side->GetDump().GetAmmo() : 0, m_requirementTotal.GetAmmo());
}

CPodFloat ScenBasesToSEPsAllocation::GetSupplyRatio2() const
{
    return SEPSupplyRatio(m_side != nullptr ? m_side->GetDump().GetBasics() : 0, m_requirementTotal.GetBasics());
}

CPodFloat ScenBasesToSEPsAllocation::GetSupplyRatio3() const
{
    return SEPSupplyRatio(m_side != nullptr ? m_side->GetDump().GetFuel() : 0, m_requirementTotal.GetFuel());
}

// ----- Questions of an entry point -----

std::int32_t ScenBasesToSEPsAllocation::GetDailyPriority(const ScenSupplyEntryPoint& entryPoint) const
{
    return std::max(entryPoint.GetPriorityForDay(m_day), 0);
}

bool ScenBasesToSEPsAllocation::IsCutOff(const ScenSupplyEntryPoint& entryPoint) const
{
    return m_side != nullptr && m_side->GetDominantControlAround(entryPoint.GetLocation(), kCutOffRadius) ==
                                    ScenSide::kControlEnemyNow;
}

std::int32_t ScenBasesToSEPsAllocation::GetEntryMovementType(const ScenSupplyEntryPoint& entryPoint,
                                                             std::int32_t baseMoveType)
{
    if (entryPoint.GetArrivalType() != ScenSupplyEntryPoint::kGround)
        return baseMoveType;
    const std::int32_t type = entryPoint.GetOffMapMoveType();
    return type >= kSEPMoveAir ? std::int32_t{kEstabMoveFoot} : type;
}

// ----- Slots -----

bool ScenBasesToSEPsAllocation::CreateRequirements()
{
    ScenAllocationStore* store = GetStore();
    if (m_side == nullptr || store == nullptr)
        return false;
    std::vector<ScenSupplyEntryPoint*> open;
    std::int64_t total = 0;
    CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>> iterator(m_side->GetEntryPoints());
    m_side->GetEntryPointIterator(iterator);
    for (; !iterator.AtEnd(); iterator.Next()) {
        ScenSupplyEntryPoint* entryPoint = iterator.Current().Get();
        if (entryPoint == nullptr || IsCutOff(*entryPoint))
            continue;
        open.push_back(entryPoint);
        total += GetDailyPriority(*entryPoint);
    }
    // The side's run asks only when the open points have some priority.
    if (total <= 0)
        return false;
    for (ScenSupplyEntryPoint* entryPoint : open) {
        auto* requirement = store->Create<ScenSEPAllocationRequirement>();
        if (requirement == nullptr)
            return false;
        requirement->SetEntryPoint(entryPoint);
        requirement->SetAllocation(this);
        requirement->SetNeed(
            (FPFixed64(std::int64_t{GetDailyPriority(*entryPoint)}) / FPFixed64(total)).ToCPodFloat());
        entryPoint->ClearBases();
        AddRequirement(requirement);
    }
    return true;
}

bool ScenBasesToSEPsAllocation::Initialise(ScenForceGroup* group)
{
    const bool made = ScenAllocation::Initialise(group);
    const CPodFloat factor = m_side != nullptr ? m_side->GetDailySupplyFactor() : CPodFloat(1);
    m_requirementTotal.Clear();
    for (ScenAllocationResource* resource : GetFreeResources()) {
        ScenRealForce* base = resource->GetForce();
        if (base == nullptr)
            continue;
        ScenDump scratch;
        base->GetDepot().AddSupplyEntryPointRequirements(scratch, factor, factor, factor);
        m_requirementTotal.Add(scratch);
    }
    return made;
}

// A base's supply road from an entry point, waiting for the search.
struct ScenBasesToSEPsAllocation::PendingRoad
{
    ScenSEPSuitability* suitability = nullptr;
    ScenRealForce* base = nullptr;
    FPRouteInput request;
    std::int32_t startTrim = 0;
};

void ScenBasesToSEPsAllocation::ComputeSuitabilities()
{
    const std::vector<ScenAllocationResource*> bases = GetFreeResources();
    // Every base's suitabilities first, in order; then all their roads at
    // once (many leave the same entry point); then the scores, which weigh
    // each base's roads against each other.
    std::vector<PendingRoad> roads;
    std::vector<CPodFloat> lastPriorities;
    lastPriorities.reserve(bases.size());
    for (ScenAllocationResource* resource : bases) {
        CPodFloat lastPriority = CPodFloat(1);
        for (ScenAllocationRequirement* requirement : GetRequirements()) {
            auto* point = static_cast<ScenSEPAllocationRequirement*>(requirement);
            if (point->GetEntryPoint() != nullptr)
                lastPriority = CPodFloat(GetDailyPriority(*point->GetEntryPoint()));
            MakeSuitability(*resource, *point, roads);
        }
        lastPriorities.push_back(lastPriority);
    }
    std::vector<FPRouteInput> requests;
    requests.reserve(roads.size());
    for (const PendingRoad& road : roads)
        requests.push_back(road.request);
    std::vector<FPRouteOutput> routes(roads.size());
    std::vector<bool> found;
    RunSupplyPathSearches(requests, routes, found);
    for (std::size_t i = 0; i < roads.size(); ++i) {
        PendingRoad& road = roads[i];
        FPRouteOutput& route = routes[i];
        road.base->GetDepot().TrimSupplyRoute(road.request, route, found[i], road.startTrim, 0);
        road.suitability->GetRoute() = route;
        road.suitability->SetFeasible(route.HasRoute() && route.GetFirstThreatPoint() == FPNullPoint);
    }
    for (std::size_t i = 0; i < bases.size(); ++i)
        ScoreResource(*bases[i], lastPriorities[i]);
    for (ScenAllocationResource* resource : GetFreeResources())
        resource->SortSuitabilities();
    SortFreeResourcesBySeniority();
    // A base leans towards its parent base's first choice. The lists are
    // not sorted again: the bonus weighs only in the passes that read
    // scores, not in the order of choices.
    for (ScenAllocationResource* resource : GetFreeResources()) {
        const ScenAllocationResource* parent = FindFreeResource(resource->GetParentForce());
        if (resource->GetParentForce() == nullptr || parent == nullptr)
            continue;
        const ScenSuitability* best = parent->GetSuitability(0);
        ScenSuitability* own = best != nullptr ? resource->FindSuitability(best->GetRequirement()) : nullptr;
        if (own != nullptr && own->IsFeasible())
            own->SetScore(own->GetScore() + kSEPParentBonus);
    }
}

void ScenBasesToSEPsAllocation::MakeSuitability(ScenAllocationResource& resource,
                                                ScenSEPAllocationRequirement& requirement,
                                                std::vector<PendingRoad>& roads)
{
    ScenAllocationStore* store = GetStore();
    auto* suitability = store != nullptr ? store->Create<ScenSEPSuitability>() : nullptr;
    if (suitability == nullptr)
        return;
    suitability->SetRequirement(&requirement);
    resource.AddSuitability(suitability);
    ScenRealForce* base = resource.GetForce();
    const ScenSupplyEntryPoint* entryPoint = requirement.GetEntryPoint();
    if (base == nullptr || entryPoint == nullptr || entryPoint->GetStock().IsEmpty()) {
        suitability->SetFeasible(false);
        return;
    }
    const FPPoint<std::int32_t> baseAt = base->GetLocation();
    const FPPoint<std::int32_t> pointAt = entryPoint->GetLocation();
    const std::int32_t baseType = base->GetMoveType();
    const std::int32_t type = GetEntryMovementType(*entryPoint, baseType);

    // A movement type without a table reaches nothing.
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(type, 0);
    bool reachable = table.Get() != nullptr && table->AreConnected(baseAt, pointAt);
    if (!reachable && table.Get() != nullptr && terrain != nullptr && type != baseType &&
        table->IsSetAt(pointAt) && !table->IsSetAt(baseAt)) {
        // The point's supply cannot enter the base's own cell: enough that it
        // gets near the base.
        FPPoint<std::int32_t> near = baseAt;
        ReachableLocationRequest request;
        request.start = pointAt;
        request.limit = kSEPNearBaseReach;
        request.centre = baseAt;
        reachable = FindNearestReachableLocation(*terrain, near, type, request, *table);
    }
    suitability->SetReachable(reachable);
    if (!reachable) {
        suitability->SetFeasible(false);
        return;
    }
    suitability->SetDistance(baseAt.DistanceTo(pointAt));

    // A base standing on the point takes its road from a cell beside it.
    FPPoint<std::int32_t> roadEnd = baseAt;
    if (pointAt == baseAt)
        roadEnd = FindReachableNeighbourPoint(pointAt, type, baseAt);
    if (roadEnd == FPNullPoint) {
        suitability->GetRoute() = FPRouteOutput();
        suitability->SetFeasible(false);
        return;
    }
    PendingRoad& road = roads.emplace_back();
    road.suitability = suitability;
    road.base = base;
    road.startTrim = base->GetRadius();
    base->GetDepot().PrepareSupplyRoute(road.request, pointAt, roadEnd, type, baseType);
}

void ScenBasesToSEPsAllocation::ScoreResource(ScenAllocationResource& resource, CPodFloat lastPriority)
{
    std::int32_t maxLength = 0;
    std::int32_t maxThreat = 0;
    for (const ScenSuitability* entry : resource.GetSuitabilities()) {
        const auto* suitability = static_cast<const ScenSEPSuitability*>(entry);
        if (!suitability->IsFeasible())
            continue;
        maxLength = std::max(maxLength, suitability->GetRoute().GetStepLength());
        maxThreat = std::max(maxThreat, suitability->GetRoute().GetThreatSum());
    }
    for (ScenSuitability* entry : resource.GetSuitabilities()) {
        auto* suitability = static_cast<ScenSEPSuitability*>(entry);
        if (!suitability->IsFeasible())
            continue;
        CPodFloat lengthScore = kSEPLengthBest;
        if (maxLength != 0)
            lengthScore = CPodFloatLerp(SEPShareOf(suitability->GetRoute().GetStepLength(), maxLength), kSEPWorst,
                                        kSEPLengthBest, 1);
        CPodFloat threatScore = kSEPThreatBest;
        if (maxThreat != 0)
            threatScore = CPodFloatLerp(SEPShareOf(suitability->GetRoute().GetThreatSum(), maxThreat), kSEPWorst,
                                        kSEPThreatBest, 1);
        CPodFloat score = lengthScore + threatScore;
        // Kept as the rule stands: the priority weighed here is that of the
        // last entry point in the list, the same for every choice of the
        // base, so a last point without priority for the day cuts every
        // score to a tenth and lets the parent bonus weigh more.
        if (lastPriority == CPodFloat(0))
            score = CPodFloat::FromRaw(score.GetRaw() / 10);
        suitability->SetScore(score);
    }
}

void ScenBasesToSEPsAllocation::FinishAllocation()
{
    const std::vector<ScenAllocationResource*> unplaced = GetFreeResources();
    for (ScenAllocationResource* resource : unplaced) {
        ScenRealForce* base = resource->GetForce();
        if (base == nullptr)
            continue;
        ScenRealForce* own = base->GetBase();
        if (own != nullptr && own != base) {
            own->GetDepot().RemoveDrawingUnit(base);
            base->SetBase(nullptr);
            base->SetSupplyEntryPoint(nullptr);
        }
        base->SetSupplyState(kSEPSupplyStateCut);
    }
}

ScenRealForce* ScenBasesToSEPsAllocation::GetParentForce(const ScenRealForce& force) const
{
    ScenRealForce* base = force.GetBase();
    return base != &force ? base : nullptr;
}
