#include "intel/ScenRoute.h"

#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// An index into the route's points: one of them, or, for the progress and
// reached indices, one past the last (the force has arrived).
bool ScenRouteIsPointIndex(std::int32_t index, std::int32_t count, bool pastEndAllowed)
{
    return index >= 0 && (index < count || (pastEndAllowed && index == count));
}
} // namespace

void ScenRoute::Serialize(CPodArchive& archive)
{
    const std::int32_t version = archive.GetVersion();
    m_route.Serialize(archive);
    m_leadIndices.Serialize(archive);
    archive.SerializeInt32(m_holdIndex);
    archive.SerializeInt32(m_progressIndex);
    archive.SerializeInt32(m_reachedIndex);
    m_stepPosition.Serialize(archive);
    archive.SerializeFloat(m_stepFacing);
    archive.SerializeFloat(m_stepSpeed);
    if (version >= ScenVersions::kRouteVersionMarkedIndex) {
        archive.SerializeInt32(m_markedIndex);
        archive.SerializeInt32(m_stepsSinceMark);
    }
    if (version >= ScenVersions::kRouteVersionRecordFormationStart &&
        version < ScenVersions::kRouteVersionStageIndices) {
        std::int32_t formationStart = m_route.GetFormationStartIndex();
        archive.SerializeInt32(formationStart);
        m_route.SetFormationStartIndex(formationStart);
    }
    if (archive.IsStoring())
        return;

    if (version < ScenVersions::kRouteVersionMarkedIndex)
        RepairMarkedIndex();
    m_evaluationTime = FPDateTime();
    // Movement later picks points with these indices; a record that cannot
    // be read whole is not kept in part.
    if (archive.HasFailed() || !AreStoredIndicesValid()) {
        Reset();
        archive.SetFailed();
    }
}

bool IsTaskMovingInFormation(const ScenTask& task, bool ignoreSubGroupFlag)
{
    const std::int32_t type = task.GetType();
    if (type != TaskType::kMove && type != TaskType::kAssault && type != TaskType::kCrossRiverAssault &&
        type != TaskType::kWithdraw)
        return false;
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || force->GetRoutStatus() > kScenRoutHalted)
        return false;
    return !task.GetFormationReference().IsNull() || task.GetFormationSubGroup() != nullptr ||
           (!ignoreSubGroupFlag && task.HasFormationSubGroup());
}

void ScenRoute::Reset()
{
    m_route = FPRouteOutput();
    m_leadIndices.clear();
    m_holdIndex = -1;
    m_progressIndex = 0;
    m_reachedIndex = 0;
    m_stepPosition = FPNullPoint;
    m_stepFacing = CPodFloat();
    m_stepSpeed = CPodFloat();
    m_markedIndex = FPRouteOutput::kNoIndex;
    m_stepsSinceMark = 0;
}

void ScenRoute::SetStep(FPPoint<std::int32_t> position, CPodFloat facing, CPodFloat speed) noexcept
{
    m_stepPosition = position;
    m_stepFacing = facing;
    m_stepSpeed = speed;
}

void ScenRoute::SetMark(std::int32_t markedIndex, std::int32_t stepsSinceMark) noexcept
{
    m_markedIndex = markedIndex;
    m_stepsSinceMark = stepsSinceMark;
}

void ScenRoute::RepairMarkedIndex()
{
    const CPodVector<std::int16_t>& codePoints = m_route.GetCodePoints();
    if (codePoints.empty())
        return;
    for (std::int32_t index = m_progressIndex; index >= 0; --index) {
        if (codePoints.Contains(static_cast<std::int16_t>(index))) {
            m_markedIndex = index;
            return;
        }
    }
}

bool ScenRoute::AreStoredIndicesValid() const
{
    const std::int32_t count = m_route.GetPointCount();
    // One lead index per point, each naming a point of the lead's route.
    if (!m_leadIndices.empty() && m_leadIndices.GetSize() != count)
        return false;
    for (std::int16_t lead : m_leadIndices)
        if (lead < 0)
            return false;
    // The formation start read from the record follows the route output's own rule.
    const std::int32_t formationStart = m_route.GetFormationStartIndex();
    if (formationStart != FPRouteOutput::kNoIndex && formationStart != -1 && formationStart != 0 &&
        !ScenRouteIsPointIndex(formationStart, count, false))
        return false;
    if (m_holdIndex < -1 || m_progressIndex < 0 || m_reachedIndex < 0)
        return false;
    // An emptied route may keep how far the force had come; nothing indexes it.
    if (count == 0)
        return m_markedIndex == FPRouteOutput::kNoIndex || m_markedIndex >= 0;
    return ScenRouteIsPointIndex(m_progressIndex, count, true) && ScenRouteIsPointIndex(m_reachedIndex, count, true) &&
           (m_markedIndex == FPRouteOutput::kNoIndex || ScenRouteIsPointIndex(m_markedIndex, count, false));
}

// ----- Setting and queries -----

void ScenRoute::SetRoute(const FPRouteOutput& route)
{
    Reset();
    m_route = route;
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        m_evaluationTime = scenario->GetCurrentTime();
    if (m_owner != nullptr)
        m_owner->MarkModified();
}

void ScenRoute::SetResultCode(std::int32_t code)
{
    m_route.SetResultCode(code);
}

std::int32_t ScenRoute::GetAverageStep() const
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr ? terrain->GetAverageCellStep() : 0;
}

bool ScenRoute::IsForceAtTaskLocation() const
{
    const ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    return force != nullptr && force->GetLocation() == m_owner->GetLocation();
}

bool ScenRoute::IsForceOnRoute() const
{
    const ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (force == nullptr || !HasRoute() || terrain == nullptr)
        return false;
    return GetPointAtProgress().DistanceTo(force->GetLocation()) < terrain->GetDiagonalCellStep();
}

FPPoint<std::int32_t> ScenRoute::GetPointAtProgress() const
{
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    if (points.empty())
        return FPNullPoint;
    const std::int32_t count = points.GetSize();
    return points[std::clamp(m_progressIndex, 0, count - 1)];
}

std::int32_t ScenRoute::GetLeadIndexAtProgress() const
{
    if (m_leadIndices.empty())
        return -1;
    return m_leadIndices[std::clamp(m_progressIndex, 0, m_leadIndices.GetSize() - 1)];
}

std::int32_t ScenRoute::FindLeadIndex(std::int32_t lead) const
{
    for (std::int32_t index = 0; index < m_leadIndices.GetSize(); ++index)
        if (m_leadIndices[index] == lead)
            return index;
    return -1;
}

std::int32_t ScenRoute::GetRemainingDistance() const
{
    return GetAverageStep() * (m_route.GetPointCount() - m_progressIndex);
}

std::int32_t ScenRoute::GetRouteLength() const
{
    return GetAverageStep() * m_route.GetPointCount();
}

namespace
{
FPDuration ScenRouteMinutesAt(std::int32_t length, CPodFloat speed)
{
    const std::int32_t metresPerMinute = (speed * CPodFloat(1000) / CPodFloat(60)).ToInt();
    // A force slower than a metre a minute never gets there.
    if (metresPerMinute <= 0)
        return FPDuration::FromMinutes(FPRouteOutput::kNeverArrivesMinutes);
    return FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(0, length / metresPerMinute)));
}
} // namespace

FPDuration ScenRoute::GetTravelTime(CPodFloat speed) const
{
    return ScenRouteMinutesAt(m_route.GetMoveLength(), speed);
}

FPDuration ScenRoute::GetWeightedTravelTime(CPodFloat speed) const
{
    return ScenRouteMinutesAt(m_route.GetThreatWeightedMoveLength(), speed);
}

FPDuration ScenRoute::GetTimeToEnd(CPodFloat speed) const
{
    if (!HasRoute())
        return FPDuration::FromMinutes(0);
    return m_route.GetWeightedPartialTravelTime(speed, m_progressIndex, true);
}

bool ScenRoute::HasPointsBeyond(std::int32_t distance) const
{
    const std::int32_t count = m_route.GetPointCount();
    const std::int32_t step = GetAverageStep();
    if (count == 0 || step <= 0)
        return false;
    const std::int32_t k = std::min(count - 1, distance / step + m_progressIndex);
    return count - k >= 2;
}

void ScenRoute::GetRemainingPoints(std::vector<FPPoint<std::int32_t>>& out) const
{
    out.clear();
    const std::int32_t count = m_route.GetPointCount();
    const std::int32_t remaining = std::max(0, count - m_progressIndex);
    const ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    if (remaining < 2 || force == nullptr)
        return;
    out.push_back(force->GetLocation());
    for (std::int32_t index = m_progressIndex; index < count; ++index)
        out.push_back(m_route.GetPoints()[index]);
}

void ScenRoute::GetRouteAhead(FPRouteOutput& out, std::int32_t distance) const
{
    const std::int32_t count = m_route.GetPointCount();
    const std::int32_t step = GetAverageStep();
    if (count == 0 || step <= 0)
        return;
    const std::int32_t first = std::clamp(distance / step + m_progressIndex, 0, count - 1);
    m_route.CopySubRoute(out, first, count - 1);
    const CPodVector<FPPoint<std::int32_t>>& points = out.GetPoints();
    if (points.GetSize() < 2 || points[0] == points[points.GetSize() - 1]) {
        out.Reset();
        return;
    }
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.assault = m_owner != nullptr && m_owner->GetType() == TaskType::kAssault;
    PrepareRouteSearch(request, m_owner != nullptr ? m_owner->GetForceGroup() : nullptr, points[0],
                       points[points.GetSize() - 1], settings);
    out.Evaluate(request, nullptr);
}

CPodFloat ScenRoute::GetFinalHeading() const
{
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    const std::int32_t count = points.GetSize();
    if (count < 2)
        return CPodFloat();
    const FPPoint<std::int32_t> last = points[count - 1];
    for (std::int32_t index = count - 2; index >= 0; --index)
        if (points[index] != last)
            return points[index].BearingTo(last);
    return CPodFloat();
}

CPodFloat ScenRoute::GetStepBearing(std::int32_t index) const
{
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    const std::int32_t count = points.GetSize();
    if (count < 2)
        return CPodFloat();
    const std::int32_t at = std::clamp(index, 1, count - 1);
    return points[at - 1].BearingTo(points[at]);
}

bool ScenRoute::IsPastFormationStart() const
{
    const std::int32_t start = m_route.GetFormationStartIndex();
    return start == FPRouteOutput::kNoIndex || m_progressIndex >= start;
}

bool ScenRoute::IsPastFormationEnd() const
{
    const std::int32_t end = m_route.GetFormationEndIndex();
    return end != FPRouteOutput::kNoIndex && m_progressIndex >= end;
}

bool ScenRoute::IsAtMarkedPoint() const
{
    return m_markedIndex != FPRouteOutput::kNoIndex && m_progressIndex - m_stepsSinceMark == m_markedIndex;
}

// ----- Evaluation -----

bool ScenRoute::Reevaluate(ScenForceGroup* group, bool skip)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (!HasRoute() || skip || scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    // A route never evaluated (a loaded one) always counts as old.
    if (m_evaluationTime.IsSet() && (now - m_evaluationTime).GetMinutes() <= kRefreshMinutes)
        return false;
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.assault = m_owner != nullptr && m_owner->GetType() == TaskType::kAssault;
    PrepareRouteSearch(request, group, points[0], points[points.GetSize() - 1], settings);
    m_route.Evaluate(request, nullptr);
    m_evaluationTime = now;
    return true;
}

const FPRouteOutput& ScenRoute::RefreshEvaluation(bool skip)
{
    ScenForceGroup* group = m_owner != nullptr ? m_owner->GetForceGroup() : nullptr;
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    // A retreating or routing force goes alone.
    if (force != nullptr && force->GetRoutStatus() > kScenRoutHalted) {
        ScenForceGroup alone;
        alone.SetRootForce(force);
        Reevaluate(&alone, skip);
    } else {
        Reevaluate(group, skip);
    }
    return m_route;
}

void ScenRoute::GetEvaluatedRoute(FPRouteOutput& out, bool skip)
{
    Reevaluate(m_owner != nullptr ? m_owner->GetForceGroup() : nullptr, skip);
    out = m_route;
}

// ----- Hold index and commit -----

void ScenRoute::SetHoldIndex(const ScenTask& other, const FPPoint<std::int32_t>& point)
{
    const ScenFormationSubGroup* subGroup = other.GetFormationSubGroup();
    if (subGroup != nullptr &&
        (subGroup->GetRole() == ScenFormationSubGroup::kRoleRearGuard ||
         subGroup->GetRole() >= ScenFormationSubGroup::kRoleInSituGuard)) {
        m_holdIndex = -1;
        return;
    }
    const ScenRoute& otherRoute = other.GetRoute();
    const CPodVector<std::int16_t>& leads = otherRoute.GetLeadIndices();
    const CPodVector<FPPoint<std::int32_t>>& points = otherRoute.GetRoute().GetPoints();
    if (leads.empty() || points.empty()) {
        m_holdIndex = 0;
        return;
    }
    // Plain indices of the other route throughout: the pacing compares the
    // hold with that route's progress.
    const std::int32_t count = std::min(leads.GetSize(), points.GetSize());
    std::int32_t best = std::clamp(otherRoute.GetProgressIndex(), 0, count - 1);
    std::int32_t bestDistance = points[best].DistanceTo(point);
    for (std::int32_t index = best + 1; index < count; ++index) {
        const std::int32_t distance = points[index].DistanceTo(point);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    m_holdIndex = best;
}

namespace
{
std::int32_t ScenRouteMinimumWaypoints(const ScenTask& task)
{
    return task.GetType() == TaskType::kAttack || task.GetType() == TaskType::kProbe ? 3 : 2;
}

// Drops the task's first waypoint when it is the one passed and more remain
// than the task keeps.
void ScenRouteDropFirstWaypoint(ScenTask* task, const FPPoint<std::int32_t>& passed)
{
    if (task == nullptr || task->GetWaypointCount() < ScenRouteMinimumWaypoints(*task) ||
        task->GetFirstWaypoint() != passed)
        return;
    task->RemoveWaypoint(0);
}
} // namespace

void ScenRoute::DropPassedWaypoints()
{
    const FPPoint<std::int32_t> first = m_owner->GetFirstWaypoint();
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    const std::int32_t end = std::min(m_reachedIndex, points.GetSize());
    bool passed = false;
    for (std::int32_t index = std::max(0, m_progressIndex); index < end && !passed; ++index)
        passed = points[index] == first;
    if (!passed)
        return;
    const ScenMissionPlan* plan = m_owner->GetMissionPlan();
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    ScenRouteDropFirstWaypoint(objective, first);
    // Up the chain of boss tasks while they still lead through the same
    // waypoint. A chain read from a damaged file may loop: each boss is
    // visited once.
    std::vector<const ScenTask*> visited{m_owner};
    const ScenMissionPlan* walked = plan;
    ScenTask* boss = walked != nullptr ? walked->GetBossTask() : nullptr;
    while (boss != nullptr && std::find(visited.begin(), visited.end(), boss) == visited.end()) {
        visited.push_back(boss);
        if (boss->GetFirstWaypoint() != first)
            break;
        ScenRouteDropFirstWaypoint(boss, first);
        ScenTask* walkedObjective = walked->GetObjectiveTask();
        if (walkedObjective != objective)
            ScenRouteDropFirstWaypoint(walkedObjective, first);
        walked = boss->GetMissionPlan();
        boss = walked != nullptr ? walked->GetBossTask() : nullptr;
    }
    if (m_owner->GetWaypointCount() > 0)
        m_owner->RemoveWaypoint(0);
}

void ScenRoute::CommitStep()
{
    if (m_owner == nullptr)
        return;
    if (m_owner->GetWaypointCount() > 1)
        DropPassedWaypoints();
    const CPodVector<std::int16_t>& codePoints = m_route.GetCodePoints();
    if (!codePoints.empty()) {
        // The latest code point the step passed that is beyond the last mark.
        std::int32_t mark = FPRouteOutput::kNoIndex;
        for (std::int16_t code : codePoints)
            if (code >= m_progressIndex && code <= m_reachedIndex && code > m_markedIndex && code > mark)
                mark = code;
        if (mark != FPRouteOutput::kNoIndex) {
            m_markedIndex = mark;
            m_stepsSinceMark = m_reachedIndex - mark;
        } else {
            m_stepsSinceMark = 0;
        }
    }
    if (HasRoute()) {
        m_progressIndex = m_reachedIndex;
        const ScenRealForce* force = m_owner->GetForce();
        const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
        if (force != nullptr && force->GetLocation() == points[points.GetSize() - 1] &&
            !IsTaskMovingInFormation(*m_owner, false))
            Reset();
    }
    m_owner->MarkModified();
}

// ----- Planning -----

void ScenRoute::PlanOwnRoute(const FPPoint<std::int32_t>& start, std::int32_t searchMode, CPodFloat threatWeight,
                             std::int32_t covered)
{
    FPRouteOutput output;
    RouteAlongWaypointsRequest request;
    request.searchMode = searchMode;
    request.forceGroup = m_owner->GetForceGroup();
    request.output = &output;
    request.start = start;
    request.waypoints.assign(m_owner->GetWaypoints().begin(), m_owner->GetWaypoints().end());
    request.assault = m_owner->GetType() == TaskType::kAssault;
    request.covered = covered;
    request.threatWeight = threatWeight;
    if (PlanRouteAlongWaypoints(request))
        SetRoute(output);
    else
        SetResultCode(output.GetResultCode());
}

void ScenRoute::PlanRouteFor(CPodFloat threatWeight, std::int32_t covered, bool shortest)
{
    if (m_owner == nullptr)
        return;
    ScenRealForce* force = m_owner->GetForce();
    if (force == nullptr) {
        Reset();
        SetResultCode(FPRouteOutput::kResultSearchFailed);
        return;
    }
    if (force->GetRoutStatus() == kScenRoutRetreating || force->GetRoutStatus() == kScenRoutRouting) {
        PlanRetreatRoute();
        return;
    }
    Reset();
    if (IsForceAtTaskLocation()) {
        SetResultCode(kResultAtLocation);
        return;
    }
    const FPPoint<std::int32_t> start = force->GetLocation();
    const std::int32_t searchMode = shortest ? 2 : ScenTask::GetPathSearchMode(m_owner->GetRouteType());
    if (shortest) {
        threatWeight = CPodFloat();
        covered = 0;
    }
    if (!m_owner->HasFormationSubGroup()) {
        PlanOwnRoute(start, searchMode, threatWeight, covered);
        return;
    }
    const ScenMissionPlan* plan = m_owner->GetMissionPlan();
    ScenTask* lead = plan != nullptr ? plan->GetBossTask() : nullptr;
    if (m_owner->GetFormationSubGroup() == nullptr || lead == nullptr || lead == m_owner) {
        SetResultCode(kResultNoFormation);
        return;
    }
    if (lead->IsForceAtLocation()) {
        PlanOwnRoute(start, searchMode, threatWeight, covered);
        return;
    }
    const ScenRealForce* leadForce = lead->GetForce();
    if (leadForce != nullptr && leadForce->GetRoutStatus() <= kScenRoutHalted && lead->HasRoute()) {
        PlanFormationRoute(CPodFloat(), 0);
        return;
    }
    if (leadForce != nullptr && leadForce->GetRoutStatus() > kScenRoutHalted && lead->GetStragglersFlag()) {
        PlanOwnRoute(start, searchMode, threatWeight, covered);
        return;
    }
    SetResultCode(kResultNoFormation);
}

void ScenRoute::PlanRoute(CPodFloat threatWeight, std::int32_t covered)
{
    PlanRouteFor(threatWeight, covered, false);
}

void ScenRoute::PlanShortestRoute()
{
    PlanRouteFor(CPodFloat(), 0, true);
}

void ScenRoute::PlanRetreatRoute()
{
    Reset();
    ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    if (force == nullptr)
        return;
    const FPPoint<std::int32_t> start = force->GetLocation();
    const FPPoint<std::int32_t> goal = force->GetRetreatDestination();
    if (start == goal) {
        SetResultCode(kResultAtLocation);
        return;
    }
    ScenForceGroup alone;
    alone.SetRootForce(force);
    FPRouteOutput output;
    RouteAlongWaypointsRequest request;
    request.searchMode = 2;
    request.forceGroup = &alone;
    request.output = &output;
    request.start = start;
    request.waypoints.push_back(goal);
    request.assault = m_owner->GetType() == TaskType::kAssault;
    request.covered = 1;
    if (PlanRouteAlongWaypoints(request))
        SetRoute(output);
    else
        SetResultCode(output.GetResultCode());
}

void ScenRoute::PlanFormationRoute(CPodFloat threatWeight, std::int32_t covered)
{
    (void)threatWeight;
    (void)covered;
}
