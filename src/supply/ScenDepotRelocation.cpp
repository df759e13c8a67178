// Where a base's depot stands: the depot task a mission gives the base, when
// the depot should follow the forces it supplies, and where it goes.

#include "supply/ScenDepot.h"

#include "allocation/CollectPlanTaskPoints.h"
#include "allocation/GetTaskBearing.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/RouteAvoidanceGrid.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/BaseSiteCandidate.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
using Point = FPPoint<std::int32_t>;
using SizeTable = std::array<std::int32_t, ScenConstantTables::kSizeCount>;

// By the size of the echelon served, Army Group (0) to Section (8).
constexpr SizeTable kDepotDistance = {30000, 20000, 10000, 6000, 4000, 2000, 2000, 2000, 2000};
// In the same order as kDepotDistance and larger at every size, so a depot placed at its proper
// spacing is not at once too far away.
constexpr SizeTable kRelocationDistance = {40000, 30000, 20000, 15000, 10000, 5000, 4000, 4000, 4000};
// In minutes, from 14 days (20160) down to one day (1440).
constexpr SizeTable kMinimumDeploymentMinutes = {20160, 10080, 5760, 4320, 2880, 1440, 1440, 1440, 1440};

// CreateDepotTask stores this as the plan task type, and ShouldRelocate takes the task's location
// as a depot site only when it finds it there.
constexpr std::int32_t kDepotRole = 19;
constexpr std::int32_t kInSituFormation = 10;
constexpr std::int32_t kControlRadius = 1000;
// Reaching the level is enough: 10 counts as threatened, 9 does not.
constexpr std::int32_t kThreatenedLevel = 10;
// The cosine a depot behind the forces stays at or under (about -0.2).
const CPodFloat kBehindCosine = CPodFloat::FromRaw(-818);
// A candidate's route may meet threat only this close to home.
constexpr std::int32_t kSafeRouteStart = 1000;
// A candidate whose route point is farther than this from home has the
// area round that point avoided on the way.
constexpr std::int32_t kAvoidBeyond = 2500;
constexpr std::int32_t kAvoidRadius = 2000;
// Closed at the point, opening towards the edge of the area.
constexpr std::int32_t kAvoidStrength = 100;
// The near and far distances handed to the search for a safe position when the base has to pull
// back.
constexpr std::int32_t kWithdrawNear = 1500;
constexpr std::int32_t kWithdrawFar = 5000;

// The echelon the base serves: its superior's size, else its second
// superior's, else one above its own. Sizes out of range in damaged data are
// brought into the tables.
std::int32_t DepotTableSize(const ScenRealForce* base)
{
    if (base == nullptr)
        return kEstabSizeBrigade;
    const ScenRealForce* chooser = base->GetSuperior();
    if (chooser == nullptr)
        chooser = base->GetSecondSuperior();
    // Stays as the answer when neither a superior nor the base itself has an establishment to
    // read.
    std::int32_t size = kEstabSizeBrigade;
    if (const EstabForce* estab = chooser != nullptr ? chooser->GetEstab() : nullptr)
        size = estab->GetSize();
    else if (const EstabForce* own = base->GetEstab())
        size = std::max(0, own->GetSize() - 1);
    // A size of 12 is read as 8 and a negative one as 0, so DepotTableValue can index its table
    // without a further check.
    return std::clamp(size, 0, ScenConstantTables::kSizeCount - 1);
}

std::int32_t DepotTableValue(const SizeTable& table, const ScenRealForce* base)
{
    return table[static_cast<std::size_t>(DepotTableSize(base))];
}

FPDateTime DepotNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool DepotIsAnyOf(std::int32_t type, std::initializer_list<std::int32_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The first entry point of the side that supplies the base today.
const ScenSupplyEntryPoint* DepotActiveEntryPoint(ScenSide& side, const ScenRealForce& base, FPDateTime now)
{
    for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : side.GetEntryPoints())
        if (const ScenSupplyEntryPoint* point = entry.Get();
            point != nullptr && point->IsActiveAt(now) && point->HasBase(&base))
            return point;
    return nullptr;
}
} // namespace

// The spacing PlanDepotLocation asks for between the depot and the forces it serves.
std::int32_t ScenDepot::GetDepotDistance() const
{
    return DepotTableValue(kDepotDistance, m_owner);
}

std::int32_t ScenDepot::GetRelocationDistance() const
{
    return DepotTableValue(kRelocationDistance, m_owner);
}

// The table is in minutes, the unit FPDuration is given here.
FPDuration ScenDepot::GetMinimumDeploymentTime() const
{
    return FPDuration(DepotTableValue(kMinimumDeploymentMinutes, m_owner));
}

// Reads the side's intelligence at the base's own place. A base without an owner or intelligence
// counts as not threatened. The answer is one reason to move in ShouldRelocate, and in
// PlanDepotLocation it opens the way to a withdrawal.
bool ScenDepot::IsBaseThreatened() const
{
    const ScenSideIntel* intel = m_owner != nullptr ? m_owner->GetSideIntel() : nullptr;
    return intel != nullptr && intel->GetLayer20MaxNear(GridLoc(m_owner->GetLocation()), 0) >= kThreatenedLevel;
}

// Builds a defend task for the base where it stands now and adds it to the plan, then moves it if
// ShouldRelocate finds a reason and PlanDepotLocation a place. The task is returned even when it
// stays put. Null means no owner, no objective, a supported task that ends right now, or no task
// from the scheduler.
ScenTask* ScenDepot::CreateDepotTask(ScenMissionPlan& plan, ScenTask& supported, std::int32_t timingMode)
{
    const FPDateTime now = DepotNow();
    ScenTask* objective = plan.GetObjectiveTask();
    if (m_owner == nullptr || objective == nullptr || supported.GetEndTime() == now)
        return nullptr;
    ScenTask* task = m_owner->GetPlanScheduling().CreateTask(m_owner, TaskType::kDefend, &plan, 0);
    if (task == nullptr)
        return nullptr;
    // The task's group is overwritten with one that has the base as its root.
    if (ScenForceGroup* group = task->GetForceGroup()) {
        ScenForceGroup baseAlone;
        baseAlone.SetRootForce(m_owner);
        baseAlone.CopyTo(*group);
    }
    task->SetLocation(m_owner->GetLocation());
    // One minute from now, but not past the end of the objective: at 10:00 with an objective
    // ending at 12:00 the start is 10:01, and with one ending at 10:00 it is 10:00.
    const FPDateTime start = std::min(objective->GetEndTime(), now + FPDuration(1));
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(objective->GetEndTime());
    task->SetHHourClamped(start);
    // Timing modes above 1 are treated as 1.
    task->EstimateTiming(&supported, std::min(timingMode, 1), nullptr);
    task->SetAggro(supported.GetAggro());
    task->SetLosses(supported.GetLosses());
    task->SetAmmoLevel(supported.GetAmmoLevel());
    task->SetBasicsLevel(supported.GetBasicsLevel());
    task->SetFuelLevel(supported.GetFuelLevel());
    task->SetPriority(supported.GetPriority());
    // Must be set before ShouldRelocate is asked, which otherwise takes the task to have no site
    // and skips the check of who controls the ground there.
    task->SetPlanTaskType(kDepotRole);
    // The depot's task stands outside the mission's time line, with the
    // mission's other support tasks, where the planner looks for it again.
    plan.AddFirstExtraTask(task);
    if (ShouldRelocate(plan, supported, *task))
        PlanDepotLocation(plan, supported, *task);
    return task;
}

// A chain of tests in which the first decisive one wins. Enemy control and threat at the site come
// before the minimum stay, so they can move a depot that has only just arrived. Contact, a broken
// connection, distance and facing come after it and must wait until the stay is over and the base
// has reached its site.
bool ScenDepot::ShouldRelocate(ScenMissionPlan& plan, ScenTask& supported, ScenTask& depotTask)
{
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    if (side == nullptr)
        return false;
    const std::int32_t type = supported.GetType();
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenTaskSituation& situation = depotTask.GetSituation(false);
    const std::int32_t reach = GetRelocationDistance();
    Point target = supported.GetLocation();
    const Point home = m_owner->GetLocation();
    const ScenForceGroupValues* values = supported.GetForceGroupValues(false);
    const bool settled = depotTask.IsForceAtLocation();
    const Point site = depotTask.GetPlanTaskType() == kDepotRole ? depotTask.GetLocation() : FPNullPoint;
    const std::int32_t control = site != FPNullPoint ? side->GetDominantControlAround(site, kControlRadius) : 1;
    const bool plannerFlag = depotTask.GetOffsetFlag();
    // Threat is measured at the planned site when there is one, even while the base is still on
    // its way there.
    const Point current = site != FPNullPoint ? site : home;
    // For a delay or withdrawal the objective's first route point stands for the forces instead of
    // the supported task's location.
    if ((type == TaskType::kDelay || type == TaskType::kWithdraw) && objective != nullptr && objective->HasRoute())
        target = objective->GetRoutePoints()[0];

    // The player keeps the base where he put it.
    if (m_owner->GetPlayerOrdersFlag() && !plannerFlag)
        return false;
    if (supported.GetFormationType() == kInSituFormation)
        return false;
    if (control == ScenSide::kControlEnemyNow || control == ScenSide::kControlEnemyEarlier)
        return true;
    // Threat at the depot against the strength it serves: certain above the
    // limit, else by chance in proportion.
    const std::int32_t strength = values != nullptr ? values->GetAntiPersonnelValue(1, 0) : 0;
    const std::int32_t threat = side->GetInfluenceAt(current, true, false);
    // One twentieth of the strength, at least 1 so that the division below holds. A strength of
    // 400 gives 20: a threat of 21 moves the depot for certain, while one of 5 gives a ratio of
    // 0.25.
    const std::int32_t limit = std::max(1, strength / 20);
    if (threat != 0) {
        if (threat > limit)
            return true;
        // A random number is drawn only when there is threat within the limit. Moving this test in
        // the chain would change how many numbers are used up.
        const CPodFloat chance = CPodFloatLerp(CPodFloat(threat) / limit, CPodFloat(0), CPodFloat(1), 0);
        if (Random() < chance)
            return true;
    }
    // An unset time means no stay has to be served. At the smaller sizes, a site chosen at 10:00
    // is stored as 10:01 and holds until 10:01 the next day.
    if (m_timeLastDeployed != FPDateTime() && DepotNow() < m_timeLastDeployed + GetMinimumDeploymentTime())
        return false;
    // On its way to the site: no new decision until it is there.
    if (site != FPNullPoint && !settled)
        return false;
    if (situation.TestContactFlags())
        return true;
    // Without a movement table the connection is not tested and the chain goes on.
    if (const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(m_owner->GetMoveType(), 0);
        table.Get() != nullptr && !table->AreConnected(home, target))
        return true;
    if (IsBaseThreatened())
        return true;
    if (home.IsFartherThan(target, reach))
        return true;
    // The depot belongs behind the forces, against the way they face.
    if (!DepotIsAnyOf(type, {TaskType::kMove, TaskType::kAssault, TaskType::kWithdraw, TaskType::kExit})) {
        // Cosine 1 points the way the forces face and -1 straight behind them. A depot at -0.5
        // stays, and one level with them at 0 moves. A depot standing on the target has no
        // direction and is given 1, so it moves too.
        const CPodFloat bearing = GetTaskBearing(supported);
        const CPodFloat cosine = target != home ? BearingCosine(bearing, target, home) : CPodFloat(1);
        if (cosine > kBehindCosine)
            return true;
    }
    return false;
}

// Gives the depot task a new location and route and returns true, or returns false and leaves both
// as they were. A regular site is tried first. Failing that, a base out of danger stays at home
// and one in danger looks for a safe place to withdraw to.
bool ScenDepot::PlanDepotLocation(ScenMissionPlan& plan, ScenTask& supported, ScenTask& depotTask)
{
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    if (side == nullptr)
        return false;
    const std::int32_t type = supported.GetType();
    const std::int32_t reach = GetRelocationDistance();
    const std::int32_t spacing = GetDepotDistance();
    const Point home = m_owner->GetLocation();
    const ScenTaskSituation& situation = depotTask.GetSituation(false);
    const ScenTask* objective = plan.GetObjectiveTask();
    const FPDateTime now = DepotNow();

    std::vector<Point> points;
    // An attack or probe is served by its own location alone; for other types the points of the
    // whole plan count.
    if (type == TaskType::kAttack || type == TaskType::kProbe)
        points.push_back(supported.GetLocation());
    else
        CollectPlanTaskPoints(points, plan, false);
    // When a move leads up to an objective of another kind, the depot goes behind the way the
    // forces will face there, not behind the march.
    const bool followObjective =
        type == TaskType::kMove && objective != nullptr && objective->GetType() != TaskType::kMove;
    const CPodFloat bearing = GetTaskBearing(followObjective ? *objective : supported);
    const bool danger = situation.TestContactFlags() || IsBaseThreatened();

    FPRouteOutput route;
    Point site = FindDepotLocation(points, spacing, reach, bearing, danger, route);
    if (site != FPNullPoint) {
        // Starts the minimum stay that ShouldRelocate checks. The withdrawal below does not set
        // it, so a base that has pulled back may be sent to a regular site again without waiting.
        m_timeLastDeployed = now + FPDuration(1);
    } else if (!danger) {
        site = home;
    } else {
        // In danger with nowhere to go forward: pull back instead.
        std::int32_t moveType = m_owner->GetEstab() != nullptr ? m_owner->GetEstab()->GetMoveType() : kEstabMoveFoot;
        bool onEntryPoint = false;
        const ScenSupplyEntryPoint* entry = DepotActiveEntryPoint(*side, *m_owner, now);
        // A base supplied by a ground entry point is placed by how that traffic moves instead of
        // by its own movement type.
        if (entry != nullptr && entry->GetArrivalType() == ScenSupplyEntryPoint::kGround) {
            onEntryPoint = true;
            moveType = entry->GetOffMapMoveType();
            if (moveType >= 6 && moveType <= 8)
                moveType = kEstabMoveFoot;
        }
        route.Reset();
        const ScenSideIntel* intel = m_owner->GetSideIntel();
        ScenForceGroup* group = depotTask.GetForceGroup();
        if (intel != nullptr && group != nullptr)
            intel->ChooseSafePosition(site, *group, kWithdrawNear, kWithdrawFar, FPNullPoint, FPNullPoint, true, false,
                                      true, true, nullptr, onEntryPoint, moveType, false, &route);
        // Also reached when there is no intelligence or force group to search with, and the base
        // then stays.
        if (site == FPNullPoint)
            site = home;
    }
    if (site == home)
        return false;
    depotTask.SetLocation(site);
    depotTask.SetRoute(route);
    return true;
}

// Has the side propose candidate sites and leaves the choice to ChooseDepotSite, handing it a test
// that plans the road to a candidate. The result is a null point when there is no site worth
// moving to, and route is then left as it was.
FPPoint<std::int32_t> ScenDepot::FindDepotLocation(const std::vector<FPPoint<std::int32_t>>& points,
                                                   std::int32_t spacing, std::int32_t reach, CPodFloat bearing,
                                                   bool danger, FPRouteOutput& route)
{
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (side == nullptr || terrain == nullptr)
        return FPNullPoint;
    const Point home = m_owner->GetLocation();
    ScenForceGroup group;
    group.SetRootForce(m_owner);
    std::vector<BaseSiteCandidate> candidates;
    side->FindBaseSiteCandidates(group, home, points, spacing, reach, bearing, danger, candidates);
    const std::int32_t cell = terrain->GetAverageCellStep();
    // Accepts a candidate only if a road to it exists, meets threat no farther out than the first
    // stretch from home, and does not run through enemy control.
    const auto planRoute = [&](const BaseSiteCandidate& candidate, FPRouteOutput& out) {
        RouteAlongWaypointsRequest request;
        request.searchMode = 3;
        request.forceGroup = &group;
        request.output = &out;
        request.start = home;
        request.waypoints.push_back(candidate.location);
        request.threatWeight = CPodFloat(3);
        request.secondWeight = CPodFloat(1);
        // The base keeps clear of the ground round a far candidate's route
        // point on its way.
        RouteAvoidanceGrid avoid(terrain->GetColumnCount(), terrain->GetRowCount(), terrain->GetCellSize());
        const Point reference = candidate.nearestRoutePoint;
        if (reference != FPNullPoint && reference.IsFartherThan(home, kAvoidBeyond)) {
            avoid.AddRoute({reference}, kAvoidRadius, kAvoidStrength);
            // The request keeps just the address, so the grid has to live until the route has been
            // planned. That is why it is declared outside this block.
            request.avoidanceGrid = &avoid;
        }
        if (!PlanRouteAlongWaypoints(request))
            return false;
        // A point's index times the cell step stands for its distance along the road. At a step of
        // 100, threat at index 10 gives 1000 and passes, while index 11 gives 1100 and fails. The
        // product is formed in 64 bits so that a long route cannot overflow.
        const std::int32_t firstThreat = out.GetFirstSignificantThreatIndex();
        if (firstThreat != FPRouteOutput::kNoIndex && std::int64_t{firstThreat} * cell > kSafeRouteStart)
            return false;
        // The second kind of threat is held to the same distance, measured at the route's point of
        // greatest threat.
        if (out.GetMaxSecondThreat() != 0 && std::int64_t{out.GetMaxThreatIndex()} * cell > kSafeRouteStart)
            return false;
        const std::vector<Point> routePoints(out.GetPoints().begin(), out.GetPoints().end());
        return !side->IsPathInEnemyControl(routePoints);
    };
    return ChooseDepotSite(std::move(candidates), home, planRoute, route);
}

// Tries the candidates from best to worst and takes the first whose road can be planned. Taking
// the planner as an argument keeps the choice apart from the map and the side. The caller's route
// is written only on success.
FPPoint<std::int32_t> ScenDepot::ChooseDepotSite(std::vector<BaseSiteCandidate> candidates,
                                                 const FPPoint<std::int32_t>& home, const DepotRoutePlanner& planRoute,
                                                 FPRouteOutput& route)
{
    // The candidates' own order ends on their location: the same candidates
    // are tried in the same order however they were collected.
    std::stable_sort(candidates.begin(), candidates.end());
    std::int32_t attempts = 0;
    for (const BaseSiteCandidate& candidate : candidates) {
        // Bounds the number of route searches, not of candidates looked at.
        if (attempts >= kMaxDepotRoutePlans)
            break;
        // A rejected candidate ends the search instead of being skipped, so those sorted after it
        // are not tried either.
        if (candidate.rejected != 0)
            return FPNullPoint;
        // The best place is where the depot stands: it stays.
        if (candidate.location == home)
            return FPNullPoint;
        FPRouteOutput planned;
        // Counted before the planning, so failed attempts use up the allowance too.
        ++attempts;
        if (!planRoute(candidate, planned))
            continue;
        route = planned;
        return candidate.location;
    }
    return FPNullPoint;
}
