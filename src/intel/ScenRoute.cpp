/*
 * Keeps the route of a task's force, with the indices that say how far the force has come, and
 * plans that route. PlanRouteFor picks the kind: a retreat route, a route along the task's own
 * waypoints, or a formation route laid beside the route of the lead task, with the member's own
 * route as the fallback. During movement the reached index runs ahead of the progress index until
 * CommitStep drops passed waypoints, sets the mark and makes the two equal. The lead indices, when
 * there are any, run parallel to the route's points, so code that adds or removes points must
 * treat both alike. The owner is told of changes through NoteRouteChanged and MarkModified.
 */
#include "intel/ScenRoute.h"

#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/RouteAlongWaypoints.h"
#include "foundation/FPMath.h"
#include "intel/MapReachableSearch.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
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
    // With 5 points, 0 to 4 are accepted, 5 only where the end may be passed, and -1 never.
    return index >= 0 && (index < count || (pastEndAllowed && index == count));
}
} // namespace

void ScenRoute::Serialize(CPodArchive& archive)
{
    const std::int32_t version = archive.GetVersion();
    // The same calls read and write, so their order is the layout of the record; moving one would
    // misread existing records.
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
    // Records of these versions alone carry the formation start at this place. When storing, the
    // value is simply set back to what it was.
    if (version >= ScenVersions::kRouteVersionRecordFormationStart &&
        version < ScenVersions::kRouteVersionStageIndices) {
        std::int32_t formationStart = m_route.GetFormationStartIndex();
        archive.SerializeInt32(formationStart);
        m_route.SetFormationStartIndex(formationStart);
    }
    if (version >= ScenVersions::kScenVersionRouteEvaluationTime)
        archive.SerializeStorable(m_evaluationTime);
    if (archive.IsStoring())
        return;

    if (version < ScenVersions::kRouteVersionMarkedIndex)
        RepairMarkedIndex();
    // An older file's routes count as never weighed: the first look weighs them.
    if (version < ScenVersions::kScenVersionRouteEvaluationTime)
        m_evaluationTime = FPDateTime();
    // Movement later picks points with these indices; a record that cannot
    // be read whole is not kept in part.
    if (archive.HasFailed() || !AreStoredIndicesValid()) {
        // Emptied before the failure is flagged, so that no half-read index can later be used to
        // pick a point.
        Reset();
        archive.SetFailed();
    }
}

// Three conditions must hold: one of four task types, a force that is neither retreating nor
// routing, and some tie to a formation.
bool IsTaskMovingInFormation(const ScenTask& task, bool ignoreSubGroupFlag)
{
    const std::int32_t type = task.GetType();
    if (type != TaskType::kMove && type != TaskType::kAssault && type != TaskType::kCrossRiverAssault &&
        type != TaskType::kWithdraw)
        return false;
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || force->GetRoutStatus() > kScenRoutHalted)
        return false;
    // The flag removes just the last ground: a task with a formation reference or a sub-group at
    // hand still counts.
    return !task.GetFormationReference().IsNull() || task.GetFormationSubGroup() != nullptr ||
           (!ignoreSubGroupFlag && task.HasFormationSubGroup());
}

FPRouteOutput& ScenRoute::GetRoute() noexcept
{
    // Handing out a writable reference counts as a change, since the caller may write through it
    // at once. Code that only reads should go through a const route, as SetHoldIndex does.
    NoteRouteChanged();
    return m_route;
}

void ScenRoute::NoteRouteChanged() noexcept
{
    if (m_owner != nullptr)
        m_owner->NoteChanged();
}

void ScenRoute::Reset()
{
    NoteRouteChanged();
    m_route = FPRouteOutput();
    m_leadIndices.clear();
    m_holdIndex = -1;
    m_progressIndex = 0;
    m_reachedIndex = 0;
    m_stepPosition = FPNullPoint;
    m_stepFacing = CPodFloat();
    m_stepSpeed = CPodFloat();
    // "No mark" has its own value, distinct from index 0, which names the first point.
    m_markedIndex = FPRouteOutput::kNoIndex;
    m_stepsSinceMark = 0;
}

void ScenRoute::CopyFrom(const ScenRoute& other)
{
    // Copying a route onto itself changes nothing, so no change is noted. The owner is not copied
    // below: the receiving route stays with its own task.
    if (&other == this)
        return;
    NoteRouteChanged();
    m_route = other.m_route;
    m_leadIndices = other.m_leadIndices;
    m_holdIndex = other.m_holdIndex;
    m_progressIndex = other.m_progressIndex;
    m_reachedIndex = other.m_reachedIndex;
    m_stepPosition = other.m_stepPosition;
    m_stepFacing = other.m_stepFacing;
    m_stepSpeed = other.m_stepSpeed;
    m_markedIndex = other.m_markedIndex;
    m_stepsSinceMark = other.m_stepsSinceMark;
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

// Gives a record without a mark the nearest code point at or behind the progress index. With
// progress 7 and code points 2, 5 and 9 the mark becomes 5. It needs both read in already, and
// leaves the mark alone when no code point lies behind.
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
    // Refuses negative indices only; how long the lead's route is cannot be told from here.
    for (std::int16_t lead : m_leadIndices)
        if (lead < 0)
            return false;
    // The formation start read from the record follows the route output's own rule.
    const std::int32_t formationStart = m_route.GetFormationStartIndex();
    // Three values may stand without a matching point, 0 among them even when the route is empty.
    // Any other must name a real point, not the one past the end.
    if (formationStart != FPRouteOutput::kNoIndex && formationStart != -1 && formationStart != 0 &&
        !ScenRouteIsPointIndex(formationStart, count, false))
        return false;
    // The hold index gets no upper bound, because it counts points of another task's route (see
    // SetHoldIndex).
    if (m_holdIndex < -1 || m_progressIndex < 0 || m_reachedIndex < 0)
        return false;
    // An emptied route may keep how far the force had come; nothing indexes it.
    if (count == 0)
        return m_markedIndex == FPRouteOutput::kNoIndex || m_markedIndex >= 0;
    // With 10 points, a progress or reached index of 10 means arrival and is accepted, while a
    // mark of 10 names no point and is refused.
    return ScenRouteIsPointIndex(m_progressIndex, count, true) && ScenRouteIsPointIndex(m_reachedIndex, count, true) &&
           (m_markedIndex == FPRouteOutput::kNoIndex || ScenRouteIsPointIndex(m_markedIndex, count, false));
}

// ----- Setting and queries -----

void ScenRoute::SetRoute(const FPRouteOutput& route)
{
    // The old indices mean nothing for new points, so everything starts at zero. The argument must
    // not be this object's own m_route, which is emptied here before it would be copied.
    Reset();
    m_route = route;
    // A route just set counts as evaluated now, so Reevaluate leaves it alone until
    // kRefreshMinutes have passed.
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
    // Zero stands for "no terrain table". HasPointsBeyond and GetRouteAhead divide by the step and
    // so check for it first.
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
    // Measured against the point at the progress index alone, so a force standing on some other
    // part of its route does not count as on it.
    return GetPointAtProgress().DistanceTo(force->GetLocation()) < terrain->GetDiagonalCellStep();
}

FPPoint<std::int32_t> ScenRoute::GetPointAtProgress() const
{
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    if (points.empty())
        return FPNullPoint;
    const std::int32_t count = points.GetSize();
    // After arrival the progress index equals the count; the clamp then gives the last point
    // instead of reading past it.
    return points[std::clamp(m_progressIndex, 0, count - 1)];
}

std::int32_t ScenRoute::GetLeadIndexAtProgress() const
{
    if (m_leadIndices.empty())
        return -1;
    return m_leadIndices[std::clamp(m_progressIndex, 0, m_leadIndices.GetSize() - 1)];
}

// Lead indices may repeat, for instance when several points before the lead's first are held at 0.
// The first match is the one returned.
std::int32_t ScenRoute::FindLeadIndex(std::int32_t lead) const
{
    for (std::int32_t index = 0; index < m_leadIndices.GetSize(); ++index)
        if (m_leadIndices[index] == lead)
            return index;
    return -1;
}

std::int32_t ScenRoute::GetRemainingDistance() const
{
    // An estimate by count, not a sum of distances: 12 points, progress 5 and a step of 100 give
    // 700 metres. It is 0 after arrival or without a terrain table.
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
    // Turns kilometres per hour into whole metres a minute: 30 gives 500. A length of 12400 metres
    // then takes 24 minutes, the rest of the division being dropped.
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
    // No route means no time left, unlike a force that is too slow, for which the whole-route
    // times above give kNeverArrivesMinutes.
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
    // Asks whether at least two points, enough for a leg, remain from the point that lies distance
    // ahead. With 10 points, progress 3 and a step of 100, a distance of 450 gives k = 7 and true;
    // 650 gives k = 9 and false.
    const std::int32_t k = std::min(count - 1, distance / step + m_progressIndex);
    return count - k >= 2;
}

void ScenRoute::GetRemainingPoints(std::vector<FPPoint<std::int32_t>>& out) const
{
    out.clear();
    const std::int32_t count = m_route.GetPointCount();
    const std::int32_t remaining = std::max(0, count - m_progressIndex);
    const ScenRealForce* force = m_owner != nullptr ? m_owner->GetForce() : nullptr;
    // Fewer than two remaining points give an empty result, as out has been cleared before this.
    if (remaining < 2 || force == nullptr)
        return;
    // The force's real place comes first, since it may stand between points. With 5 points and
    // progress 3 the result holds three: the force, point 3 and point 4.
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
    // With 20 points, progress 4, a step of 100 and a distance of 350, the piece runs from point 7
    // to point 19. A distance past the end leaves the last point alone, which the length test
    // below turns into an empty route.
    const std::int32_t first = std::clamp(distance / step + m_progressIndex, 0, count - 1);
    m_route.CopySubRoute(out, first, count - 1);
    const CPodVector<FPPoint<std::int32_t>>& points = out.GetPoints();
    if (points.GetSize() < 2 || points[0] == points[points.GetSize() - 1]) {
        out.Reset();
        return;
    }
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.secondSearch = m_owner != nullptr && m_owner->GetType() == TaskType::kAssault;
    // The piece has end points of its own, so it gets a request of its own and is evaluated afresh
    // rather than keeping figures of the whole route.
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
    // Steps back over repeats of the last point, which have no direction between them: for A, B, B
    // the heading is that from A to B. A route that never leaves its last point gives zero.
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
    // A bearing needs a point before it, so index 0 gives the first step's bearing, and an index
    // past the end gives the last step's.
    const std::int32_t at = std::clamp(index, 1, count - 1);
    return points[at - 1].BearingTo(points[at]);
}

bool ScenRoute::IsPastFormationStart() const
{
    const std::int32_t start = m_route.GetFormationStartIndex();
    // A missing start counts as passed, whereas IsPastFormationEnd takes a missing end as not
    // passed. A route with neither index is therefore within its formation stretch from the first
    // point on.
    return start == FPRouteOutput::kNoIndex || m_progressIndex >= start;
}

bool ScenRoute::IsPastFormationEnd() const
{
    const std::int32_t end = m_route.GetFormationEndIndex();
    return end != FPRouteOutput::kNoIndex && m_progressIndex >= end;
}

bool ScenRoute::IsAtMarkedPoint() const
{
    // True just after a commit that passed a code point: a mark of 12 reached with progress 15
    // stores 3 steps, and 15 - 3 = 12. The next commit without a code point stores 0, and 18 - 0
    // no longer matches.
    return m_markedIndex != FPRouteOutput::kNoIndex && m_progressIndex - m_stepsSinceMark == m_markedIndex;
}

// ----- Evaluation -----

bool ScenRoute::Reevaluate(ScenForceGroup* group, bool skip)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // The test for a route comes first because the first and last points are read below without
    // another check.
    if (!HasRoute() || skip || scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    // A route never evaluated (a loaded one) always counts as old.
    if (m_evaluationTime.IsSet() && (now - m_evaluationTime).GetMinutes() <= kRefreshMinutes)
        return false;
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.secondSearch = m_owner != nullptr && m_owner->GetType() == TaskType::kAssault;
    PrepareRouteSearch(request, group, points[0], points[points.GetSize() - 1], settings);
    // Noted before Evaluate, which may change or empty the route in place.
    NoteRouteChanged();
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
        // A group made for this call alone, with the force at its root, so the route is weighed
        // for the force by itself. It must outlive the Reevaluate call and nothing more.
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
    // Weighs with the owner's group even for a retreating force, unlike RefreshEvaluation, and
    // hands out a copy that later planning does not touch.
    Reevaluate(m_owner != nullptr ? m_owner->GetForceGroup() : nullptr, skip);
    out = m_route;
}

// ----- Hold index and commit -----

void ScenRoute::SetHoldIndex(const ScenTask& other, const FPPoint<std::int32_t>& point)
{
    const ScenFormationSubGroup* subGroup = other.GetFormationSubGroup();
    // The comparison relies on the order of the roles: every role from kRoleInSituGuard upwards is
    // left without a hold, as is the rear guard.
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
    // Starts at the other route's progress, so the hold cannot lie behind where that force already
    // is. Only a strictly smaller distance replaces the best: with progress 4 and distances 900,
    // 400, 400, 700 the hold becomes 5.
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
    // The count a task must have before its first waypoint may go: an attack or probe with 3 is
    // left with 2, and another task with 2 is left with 1.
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
    // A copy, because the removals below change the waypoints while the tasks are still being
    // compared with this one.
    const FPPoint<std::int32_t> first = m_owner->GetFirstWaypoint();
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    // Tests the points from progress up to, but not including, reached: with 4 and 7 these are 4,
    // 5 and 6. A waypoint exactly at the reached point is found by a later step, once progress
    // stands on it.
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
        // The first boss heading for another waypoint ends the walk, so nothing above it is
        // changed.
        if (boss->GetFirstWaypoint() != first)
            break;
        ScenRouteDropFirstWaypoint(boss, first);
        ScenTask* walkedObjective = walked->GetObjectiveTask();
        // Where two plans share the objective it has been dealt with already; a second call could
        // take another waypoint if the same place is listed twice running.
        if (walkedObjective != objective)
            ScenRouteDropFirstWaypoint(walkedObjective, first);
        walked = boss->GetMissionPlan();
        boss = walked != nullptr ? walked->GetBossTask() : nullptr;
    }
    if (m_owner->GetWaypointCount() > 0)
        m_owner->RemoveWaypoint(0);
}

// Completes a step of movement. The waypoint and mark passes both need the stretch between the old
// progress and the reached index, so progress may be moved only after them.
void ScenRoute::CommitStep()
{
    if (m_owner == nullptr)
        return;
    // The last waypoint is kept, since DropPassedWaypoints would otherwise leave the task with
    // none.
    if (m_owner->GetWaypointCount() > 1)
        DropPassedWaypoints();
    const CPodVector<std::int16_t>& codePoints = m_route.GetCodePoints();
    if (!codePoints.empty()) {
        // The latest code point the step passed that is beyond the last mark.
        std::int32_t mark = FPRouteOutput::kNoIndex;
        // With progress 4, reached 9, an old mark of 2 and code points 2, 5, 8 and 12, the mark
        // becomes 8 and the steps since it 1. This relies on kNoIndex lying below every point
        // index.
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
        // A force at the last point is done and its route is emptied, except when its task moves
        // in formation: then the route and its indices are kept.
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
    // The search writes to a local route, so a failed one passes on its result code and none of
    // its points. The callers have made sure that there is an owner.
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

// Chooses the route by the first case that fits: no force, retreating or routing, already there,
// no formation, lead arrived, lead under way, lead broken with the stragglers flag. Where none
// fits, an empty route with a result code remains.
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
    // Comes before the test for the task's location, because such a force heads for its retreat
    // destination instead.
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
    // The shortest route ignores threat and cover, whatever the caller asked for.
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
    // A task that is its own boss has no one to form on, so it counts as being without a
    // formation.
    if (m_owner->GetFormationSubGroup() == nullptr || lead == nullptr || lead == m_owner) {
        SetResultCode(kResultNoFormation);
        return;
    }
    // A lead that has arrived offers no route to run beside, so the member finds its own way.
    if (lead->IsForceAtLocation()) {
        PlanOwnRoute(start, searchMode, threatWeight, covered);
        return;
    }
    const ScenRealForce* leadForce = lead->GetForce();
    if (leadForce != nullptr && leadForce->GetRoutStatus() <= kScenRoutHalted && lead->HasRoute()) {
        // The caller's threat weight and cover are not passed on: the formation route is planned
        // with both at zero.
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
    // Start and goal must differ for a search; the route stays empty and the code tells why.
    if (start == goal) {
        SetResultCode(kResultAtLocation);
        return;
    }
    // The force is searched for on its own, without the rest of its task's group. The group lives
    // on the stack, which suffices because the request is used up within this method.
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

// ----- A formation member's route -----

struct ScenRoute::FormationContext
{
    ScenTask* lead = nullptr;
    RoutePath leadPoints;
    ScenFormationSubGroup* subGroup = nullptr;
    // Distance and bearing from the lead, the bearing counted from the lead's heading;
    // ScenRouteOffsetPoint turns it at each point.
    FPPolarCoord<std::int32_t> offset;
    std::int32_t groupType = 1;
    std::int32_t ownType = 1;
    MapTerrainTable* terrain = nullptr;
    const Map* map = nullptr;
    // Variants 0 and 1 of the group's table. BuildOffsetPath asks the first whether a place can be
    // entered and the second whether the member's points stay connected with the lead's.
    const MapMovementTable* table0 = nullptr;
    const MapMovementTable* table1 = nullptr;
    // The member's own table when it moves another way than its group.
    const MapMovementTable* ownTable = nullptr;
    // Kept at 1 or more, because the search window is found by dividing by it.
    std::int32_t step = 1;
};

namespace
{
constexpr std::int32_t kScenRouteRoadColumn = 1;
constexpr std::int32_t kScenRouteDirectMode = 2;
constexpr std::int32_t kScenRouteApproachReach = 140;
// Points by which FindApproachIndex widens its search back from the path's end each time it finds
// nothing.
constexpr std::int32_t kScenRouteApproachWindow = 10;
constexpr std::int32_t kScenRouteMinimumShortcutValue = 10;

const MapMovementTable* ScenRouteTable(std::int32_t movementType, std::int32_t variant)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Null without a terrain table. The two helpers below read a null table as "not connected" and
    // "cannot be entered", so their callers need no check of their own.
    return terrain != nullptr ? terrain->GetMovementTable(movementType, variant).Get() : nullptr;
}

bool ScenRouteConnected(const MapMovementTable* table, const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    return table != nullptr && table->AreConnected(a, b);
}

bool ScenRouteEnterable(const MapMovementTable* table, const FPPoint<std::int32_t>& point)
{
    return table != nullptr && table->IsSetAt(point);
}

bool ScenRouteAdjacentCells(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b, std::int32_t cellSize)
{
    if (cellSize <= 0)
        return false;
    // Compares cell numbers, not distance; the same cell and diagonal neighbours count too. With
    // cells of 100, (250, 90) and (310, 120) lie in cells (2, 0) and (3, 1) and are adjacent.
    return std::abs(a.x / cellSize - b.x / cellSize) <= 1 && std::abs(a.y / cellSize - b.y / cellSize) <= 1;
}

// The point moved by the offset turned to the heading.
FPPoint<std::int32_t> ScenRouteOffsetPoint(const FPPoint<std::int32_t>& point, FPPolarCoord<std::int32_t> offset,
                                           CPodFloat heading, const Map* map)
{
    // The offset came by value, so turning it leaves the caller's offset as it was for the next
    // point.
    offset.Rotate(heading);
    FPPoint<std::int32_t> moved = point + FPPoint<std::int32_t>(offset);
    if (map != nullptr)
        map->ClampToMap(moved);
    return moved;
}

// |r sin a| in whole metres.
std::int32_t ScenRouteSideDistance(const FPPolarCoord<std::int32_t>& offset)
{
    return std::abs((CPodFloatSin(offset.bearing) * offset.distance).ToInt());
}

bool ScenRouteFacesForward(CPodFloat angle)
{
    const CPodFloat half = FPPi / CPodFloat(2);
    // Both right angles count as forward. The bearing has to be within minus pi to pi: a slight
    // left turn written as 6.1 would count as backward.
    return angle >= -half && angle <= half;
}

bool ScenRouteHasBreakIn(const std::vector<std::int32_t>& breaks, std::int32_t low, std::int32_t high)
{
    // The low end counts and the high end does not: a break at 5 lies in 5 to 8 but not in 2 to 5.
    for (std::int32_t index : breaks)
        if (index >= low && index < high)
            return true;
    return false;
}

std::int16_t ScenRouteLeadIndex(std::int32_t value)
{
    // Points before the lead's first correspond to it; stored in 16 bits.
    return static_cast<std::int16_t>(std::clamp(value, 0, 32767));
}

// A direct-path route from one point to another for the group.
bool ScenRouteDirectRoute(ScenForceGroup* group, const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                          bool assault, CPodFloat threatWeight, FPRouteOutput& output)
{
    RouteAlongWaypointsRequest request;
    request.searchMode = kScenRouteDirectMode;
    request.forceGroup = group;
    request.output = &output;
    request.start = from;
    request.waypoints.push_back(to);
    request.assault = assault;
    request.threatWeight = threatWeight;
    return PlanRouteAlongWaypoints(request);
}

// Replaces runs of the path by shorter ones where a later point is a
// neighbour of an earlier one, or reached within four cells by a direct path
// through good ground; never across a break. Lead indices, when given, lose
// the entries of removed points; the tracked indices follow the points.
void ScenRouteStraightenPath(RoutePath& path, const std::vector<std::int32_t>& breaks, ScenForceGroup* group,
                             CPodVector<std::int16_t>* leadIndices, const MapMovementTable* trackTable,
                             std::int32_t* start, std::int32_t* end, std::int32_t* from, std::int32_t* to)
{
    std::int32_t n = static_cast<std::int32_t>(path.size());
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (n <= 4 || terrain == nullptr)
        return;
    // May be null, but then no two points count as connected and no shortcut is tried, so the
    // direct use of the table further down is not reached.
    const MapMovementTable* table = ScenRouteTable(GetRouteMovementType(group), 0);
    const std::int32_t cellSize = terrain->GetCellSize();
    const std::int32_t reach = 4 * cellSize;
    std::int32_t low = from != nullptr && *from > 0 && *from <= n - 1 ? *from : 0;
    std::int32_t high = n - 5;
    if (to != nullptr && *to > 0 && *to < high)
        high = *to;
    // The tracking table is used purely as a switch: without it, start and end neither limit the
    // shortcuts nor get moved.
    const bool trackStart = trackTable != nullptr && start != nullptr && *start > 0 && *start <= n - 1;
    const bool trackEnd = trackTable != nullptr && end != nullptr && *end > 0 && *end <= n - 1;
    if (trackStart)
        low = std::max(low, *start);
    if (trackEnd)
        high = std::min(high, *end);
    if (high - low <= 4)
        return;
    std::int32_t i = low;
    while (i <= high && i < n - 4) {
        bool accepted = false;
        // Tries the farthest point first, so the first shortcut accepted from i is the longest. At
        // least four points must lie between the two, as with 0 and 5.
        for (std::int32_t k = high; k > i + 4 && !accepted; --k) {
            if (!ScenRouteConnected(table, path[i], path[k]))
                continue;
            bool crossesBreak = false;
            // A break at i or k itself is no obstacle, since both points stay in the path.
            for (std::int32_t b : breaks)
                crossesBreak = crossesBreak || (b > i && b < k);
            if (crossesBreak)
                continue;
            RoutePath inner;
            if (!ScenRouteAdjacentCells(path[i], path[k], cellSize)) {
                // Cells that touch are joined directly with nothing between. Otherwise the points
                // must be within four cells, and a searched path must use fewer points: a run from
                // 10 to 16 has 7, so at most 6 will do.
                if (!path[k].IsWithinDistance(path[i], reach))
                    continue;
                FPRouteOutput shortcut;
                if (!ScenRouteDirectRoute(group, path[i], path[k], false, CPodFloat(1), shortcut) ||
                    shortcut.GetPointCount() >= k + 1 - i)
                    continue;
                // The worst cell decides. Point 0 is left out because it is path[i], which is part
                // of the path in any case.
                std::int32_t lowest = 100;
                for (std::int32_t p = 1; p < shortcut.GetPointCount(); ++p)
                    lowest = std::min<std::int32_t>(lowest, table->GetValueAt(shortcut.GetPoints()[p]));
                if (lowest <= kScenRouteMinimumShortcutValue)
                    continue;
                // The shortcut's two ends are path[i] and path[k], which remain, so only what lies
                // between them is put in.
                inner.assign(shortcut.GetPoints().begin() + 1, shortcut.GetPoints().end() - 1);
            }
            accepted = true;
            const std::int32_t removed = k - 1 - i;
            const std::int32_t inserted = static_cast<std::int32_t>(inner.size());
            path.erase(path.begin() + i + 1, path.begin() + k);
            path.insert(path.begin() + i + 1, inner.begin(), inner.end());
            if (leadIndices != nullptr && removed > inserted) {
                // Example: i = 10 and k = 16 with 2 points put in removes 5, a surplus of 3.
                // Entries 11 to 13 go, and the entry of old point 16 moves to 13, where that point
                // now stands.
                const std::int32_t surplus = removed - inserted;
                const std::int32_t first = std::min(i + 1, leadIndices->GetSize());
                const std::int32_t last = std::min(first + surplus, leadIndices->GetSize());
                leadIndices->erase(leadIndices->begin() + first, leadIndices->begin() + last);
            }
            const std::int32_t net = removed - inserted;
            if (trackStart && *start > i && *start < k)
                *start = i;
            // Indices behind the shortcut move down by the net loss, so they keep naming the same
            // points; an end of 30 becomes 27 in the example above.
            if (trackEnd) {
                if (*end > i && *end < k)
                    *end = k;
                *end -= net;
            }
            if (to != nullptr)
                *to -= net;
            n = static_cast<std::int32_t>(path.size());
            high = n - 4;
            if (trackEnd && *end < high)
                high = *end;
            if (to != nullptr && *to > 0 && *to < high)
                high = *to;
            // Goes on at the point the shortcut led to, so what was just put in is not shortened
            // again.
            i = i + 1 + inserted;
        }
        if (!accepted)
            ++i;
    }
}
} // namespace

// The upper end is included and held to the path. The first of equally near points wins, and an
// empty range gives back from, so a caller must not take the result as proof of a match.
std::int32_t FindNearestPathIndex(const RoutePath& path, const FPPoint<std::int32_t>& target, std::int32_t from,
                                  std::int32_t to)
{
    std::int32_t best = from;
    std::int32_t bestDistance = FPRouteOutput::kNoDistance;
    const std::int32_t last = std::min(to, static_cast<std::int32_t>(path.size()) - 1);
    for (std::int32_t index = std::max(0, from); index <= last; ++index) {
        const std::int32_t distance = path[index].DistanceTo(target);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

std::int32_t FindNearestPathIndexBeforeBreak(const RoutePath& path, const std::vector<std::int32_t>& breaks,
                                             const FPPoint<std::int32_t>& target, std::int32_t from, std::int32_t to)
{
    std::int32_t end = to;
    // Stops at the first break beyond from, which is the nearest one only if the breaks rise. The
    // break itself is still searched: from 3 to 20 with breaks 2, 9 and 15 covers 3 to 9.
    for (std::int32_t index : breaks)
        if (index > from) {
            end = std::min(end, index);
            break;
        }
    return FindNearestPathIndex(path, target, from, end);
}

std::int32_t FindNearestConnectedPathIndex(const RoutePath& path, const FPPoint<std::int32_t>& target,
                                           std::int32_t movementType, std::int32_t lower)
{
    const MapMovementTable* table = ScenRouteTable(movementType, 0);
    if (path.empty() || table == nullptr)
        return -1;
    const FPPoint<std::int32_t> last = path.back();
    std::int32_t best = -1;
    std::int32_t bestDistance = FPRouteOutput::kNoDistance;
    // Runs from the end backwards with a strict comparison, so of equally near points the later
    // wins. A point must join both the target and the path's end; none gives -1.
    for (std::int32_t index = static_cast<std::int32_t>(path.size()) - 1; index >= std::max(0, lower); --index) {
        const std::int32_t distance = path[index].DistanceTo(target);
        if (distance < bestDistance && table->AreConnected(path[index], target) &&
            table->AreConnected(path[index], last)) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

std::int32_t FindConnectedRunStart(const RoutePath& path, const FPPoint<std::int32_t>& reference,
                                   std::int32_t movementType, std::int32_t index)
{
    const MapMovementTable* table = ScenRouteTable(movementType, 0);
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    std::int32_t at = index == -1 ? count - 1 : std::min(index, count - 1);
    std::int32_t lowest = count;
    // Walks back while the points hold together with the reference: from 8, with 8, 7 and 6 joined
    // and 5 not, the result is 6. If the starting point itself fails, the result is the path's
    // size, which FindJoinIndex turns into -1.
    while (at >= 0 && ScenRouteEnterable(table, path[at]) && table->AreConnected(path[at], reference))
        lowest = at--;
    return lowest;
}

// Walks back from index, or from the path's end for -1, through points that can be entered. It
// returns the target's index if met, else the earliest point of that run, or -1 when the starting
// point cannot be entered.
std::int32_t FindLastEnterablePathIndex(const RoutePath& path, const FPPoint<std::int32_t>& target,
                                        std::int32_t movementType, std::int32_t index)
{
    const MapMovementTable* table = ScenRouteTable(movementType, 0);
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    std::int32_t at = index == -1 ? count - 1 : std::min(index, count - 1);
    std::int32_t lowest = -1;
    for (; at >= 0 && ScenRouteEnterable(table, path[at]); --at) {
        if (path[at] == target)
            return at;
        lowest = at;
    }
    return lowest;
}

std::int32_t GetFormationOffsetSteps(const ScenTask& task)
{
    const ScenFormationSubGroup* subGroup = task.GetFormationSubGroup();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (subGroup == nullptr || terrain == nullptr || terrain->GetAverageCellStep() <= 0)
        return 0;
    const std::int32_t step = terrain->GetAverageCellStep();
    const FPPolarCoord<std::int32_t>& offset = subGroup->GetOffset();
    // Rounded to the nearest step: an offset of 450 with a step of 100 is (450 + 50) / 100 = 5
    // steps.
    const std::int32_t along = (offset.distance + step / 2) / step;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* lead = plan != nullptr ? plan->GetBossTask() : nullptr;
    if (lead != nullptr && lead->GetFormationType() == kScenRouteRoadColumn) {
        const bool ahead = subGroup->GetRole() == ScenFormationSubGroup::kRoleAdvanceGuard ||
                           subGroup->GetRole() == ScenFormationSubGroup::kRoleMainGuard;
        // The sign says which way the member's path index is shifted to get its lead index. A
        // guard 5 steps ahead gets -5, so its path point 20 pairs with the lead's 15.
        return ahead ? -along : along;
    }
    const CPodFloat angle = offset.bearing;
    if (angle == CPodFloat())
        return -along;
    // Straight behind is matched with a margin, since pi has no exact value here. Behind gives
    // plus and straight ahead minus; the slanting offsets below count by their sideways distance
    // alone.
    if ((angle > CPodFloat(3.141) && angle < CPodFloat(3.142)) || (angle > CPodFloat(-3.142) && angle < CPodFloat(-3.141)))
        return along;
    const std::int32_t side = (ScenRouteSideDistance(offset) + step / 2) / step;
    return ScenRouteFacesForward(angle) ? -side : side;
}

void ScenRoute::AppendPoint(const FPPoint<std::int32_t>& point, std::int32_t leadIndex)
{
    // Adds the point and its lead index together, which keeps the two lists the same length.
    NoteRouteChanged();
    m_route.GetPoints().push_back(point);
    m_leadIndices.push_back(ScenRouteLeadIndex(leadIndex));
}

// Finds where the lead's waypoints fall on the given path and makes the task's own waypoints from
// them. The breaks are indices into that very path, so they go stale when it is shortened and this
// must run again.
void ScenRoute::MapLeadWaypoints(const FormationContext& context, std::vector<std::int32_t>& breaks,
                                 const RoutePath& path)
{
    breaks.clear();
    const CPodVector<FPPoint<std::int32_t>>& leadWaypoints = context.lead->GetWaypoints();
    const FPPoint<std::int32_t> location = m_owner->GetLocation();
    // A lead with a single waypoint has no turning points to copy, so the task keeps just its own
    // location and no breaks.
    if (leadWaypoints.GetSize() <= 1 || path.empty()) {
        m_owner->SetWaypoints(CPodVector<FPPoint<std::int32_t>>{location});
        return;
    }
    const RoutePath& lead = context.leadPoints;
    const std::int32_t last = static_cast<std::int32_t>(path.size()) - 1;
    CPodVector<FPPoint<std::int32_t>> collected;
    CPodFloat heading = lead.front().BearingTo(lead.back());
    std::int32_t from = 0;
    // The lead's last waypoint is left out: it is the lead's destination, and the member ends at
    // its own location, added at the end.
    for (std::int32_t w = 0; w + 1 < leadWaypoints.GetSize(); ++w) {
        const FPPoint<std::int32_t> waypoint = leadWaypoints[w];
        if (m_owner->GetFormationType() == kScenRouteRoadColumn) {
            // In a road column the waypoint itself is looked for on the path; it becomes a break,
            // and the task's waypoints are left as they are.
            const auto found = std::find(path.begin(), path.end(), waypoint);
            if (found != path.end())
                breaks.push_back(static_cast<std::int32_t>(found - path.begin()));
            continue;
        }
        const auto found = std::find(lead.begin(), lead.end(), waypoint);
        if (found == lead.end())
            continue;
        const std::int32_t j = static_cast<std::int32_t>(found - lead.begin());
        // Uses the heading with which the lead arrives at the waypoint. At the very first point
        // there is none, and the heading found before is kept.
        if (j > 0)
            heading = lead[j - 1].BearingTo(lead[j]);
        const FPPoint<std::int32_t> beside = ScenRouteOffsetPoint(waypoint, context.offset, heading, context.map);
        const std::int32_t nearest = FindNearestPathIndex(path, beside, from, last);
        breaks.push_back(nearest);
        collected.push_back(path[nearest]);
        // The next search starts behind this break, so the breaks do not run backwards when the
        // path doubles back on itself.
        from = std::min(nearest + 1, last);
    }
    if (!collected.empty()) {
        collected.push_back(location);
        m_owner->SetWaypoints(collected);
    }
}

// Lays a path beside the lead's route, point by point, and returns 0 only if it holds together
// throughout. PlanFormationRoute drops the formation route on any other value.
std::int32_t ScenRoute::BuildOffsetPath(const FormationContext& context, RoutePath& offsetPath,
                                        std::vector<std::int32_t>& breaks, bool& offsetUsed)
{
    offsetPath.clear();
    offsetUsed = true;
    const RoutePath& lead = context.leadPoints;
    if (lead.size() <= 2)
        return 2;
    const FPPoint<std::int32_t> forceLocation = m_owner->GetForce()->GetLocation();
    FPPoint<std::int32_t> previous = forceLocation;
    // When the force stands where its group cannot go, the path starts from a place nearby that
    // the group can reach, joined to the lead's start if that can be entered.
    if (context.groupType != context.ownType && !ScenRouteEnterable(context.table0, forceLocation)) {
        ReachableLocationRequest request;
        request.start = ScenRouteEnterable(context.table0, lead[0]) ? lead[0] : FPNullPoint;
        FindNearestReachableLocation(*context.terrain, previous, context.groupType, request);
    }
    bool previousCrossing = context.terrain->HasBridgeOrFerryAt(previous);
    bool previousWater = false;
    const std::int32_t role = context.subGroup->GetRole();
    if (context.lead->GetFormationType() == kScenRouteRoadColumn || role == ScenFormationSubGroup::kRoleAdvanceGuard ||
        role == ScenFormationSubGroup::kRoleMainGuard || role == ScenFormationSubGroup::kRoleCentreGuard) {
        // These members travel on the lead's own points. offsetUsed tells PlanFormationRoute to
        // express their place ahead or behind as a shift of the lead indices instead.
        offsetPath = lead;
        offsetUsed = false;
        MapLeadWaypoints(context, breaks, offsetPath);
        return 0;
    }
    std::int32_t result = 0;
    const std::int32_t last = static_cast<std::int32_t>(lead.size()) - 1;
    const std::int32_t radius = context.offset.distance;
    // Steps by which the search along the lead may run: a sideways distance of 500 with a step of
    // 100 gives 5 + 2 = 7.
    const std::int32_t window = (ScenRouteSideDistance(context.offset) + context.step / 2) / context.step + 2;
    const bool forward = ScenRouteFacesForward(context.offset.bearing);
    CPodFloat heading = lead.front().BearingTo(lead.back());
    bool stop = false;
    // A point the offset point must stay connected to: the lead point itself
    // when it can be entered and joins the previous point, else the next lead
    // point that does.
    auto chooseAnchor = [&](std::int32_t i, const FPPoint<std::int32_t>& onLead) {
        if (ScenRouteEnterable(context.table0, lead[i]))
            return ScenRouteConnected(context.table1, onLead, previous) ? onLead : FPNullPoint;
        for (std::int32_t k = i + 1; k <= last; ++k)
            if (ScenRouteEnterable(context.table0, lead[k]) && ScenRouteConnected(context.table1, lead[k], previous))
                return lead[k];
        return FPNullPoint;
    };
    for (std::int32_t i = 0; i <= last; ++i) {
        const FPPoint<std::int32_t> here = lead[i];
        if (i > 0) {
            // A repeated point has no heading of its own and would give the same offset point
            // again.
            if (lead[i - 1] == here)
                continue;
            heading = lead[i - 1].BearingTo(here);
        }
        FPPoint<std::int32_t> offsetPoint = ScenRouteOffsetPoint(here, context.offset, heading, context.map);
        FPPoint<std::int32_t> snappedOffset = offsetPoint;
        FPPoint<std::int32_t> snappedLead = here;
        // Only copies are snapped, for the connection tests; the offset point itself is moved
        // later by FindNearestReachableLocation.
        SnapToPassableCell(*context.terrain, snappedOffset, context.groupType, 0);
        SnapToPassableCell(*context.terrain, snappedLead, context.groupType, 0);
        if (i == 0 && !ScenRouteConnected(context.table1, snappedOffset, forceLocation) &&
            ScenRouteConnected(context.table0, snappedOffset, forceLocation) &&
            forceLocation.DistanceTo(snappedLead) > radius)
            stop = true;
        const bool offsetCrossing = context.terrain->HasBridgeOrFerryAt(offsetPoint);
        const bool offsetWater = context.terrain->IsWaterCourseAt(offsetPoint);
        FPPoint<std::int32_t> anchor = FPNullPoint;
        // At a bridge, a ferry or a water course, now or at the point before, no anchor is set, so
        // the offset point need not join the lead's side.
        if (stop || offsetCrossing || previousCrossing || offsetWater || previousWater) {
            anchor = FPNullPoint;
        } else if (ScenRouteConnected(context.table1, snappedLead, snappedOffset)) {
            anchor = chooseAnchor(i, snappedLead);
        } else if (!context.terrain->HasBridgeOrFerryAt(here) && !context.terrain->IsWaterCourseAt(here)) {
            bool nearbyJoins = false;
            // Looks along the lead for a point that joins the offset point. At i = 20 with a
            // window of 7, a forward offset reads 27 down to 21 and a rear one 13 up to 19. If one
            // joins, no anchor is needed.
            const std::int32_t first = forward ? std::min(i + window, last) : std::max(0, i - window);
            const std::int32_t final = forward ? std::min(i + 1, last) : std::max(0, i - 1);
            const std::int32_t direction = forward ? -1 : 1;
            for (std::int32_t k = first;; k += direction) {
                FPPoint<std::int32_t> snapped = lead[k];
                SnapToPassableCell(*context.terrain, snapped, context.groupType, 0);
                nearbyJoins = nearbyJoins || ScenRouteConnected(context.table1, snapped, snappedOffset);
                if (k == final)
                    break;
            }
            anchor = nearbyJoins ? FPNullPoint : chooseAnchor(i, snappedLead);
        }
        ReachableLocationRequest request;
        request.start = previous;
        request.secondPoint = anchor;
        FindNearestReachableLocation(*context.terrain, offsetPoint, context.groupType, request);
        if (offsetPoint == previous)
            continue;
        // Points in touching, connected cells follow each other directly. Any wider gap is bridged
        // by a searched link, whose first point is left out because it is the previous one.
        if (i == 0 || (ScenRouteConnected(context.table1, offsetPoint, previous) &&
                       ScenRouteAdjacentCells(previous, offsetPoint, context.terrain->GetCellSize()))) {
            offsetPath.push_back(offsetPoint);
        } else {
            FPRouteOutput link;
            if (ScenRouteDirectRoute(m_owner->GetForceGroup(), previous, offsetPoint,
                                     m_owner->GetType() == TaskType::kAssault, CPodFloat(1), link))
                offsetPath.insert(offsetPath.end(), link.GetPoints().begin() + 1, link.GetPoints().end());
            else
                result = FPRouteOutput::kResultSearchFailed;
        }
        previous = offsetPoint;
        previousCrossing = context.terrain->HasBridgeOrFerryAt(offsetPoint);
        previousWater = context.terrain->IsWaterCourseAt(offsetPoint);
    }
    // Fewer than two points make no path, whatever the links gave.
    if (offsetPath.size() < 2)
        return FPRouteOutput::kResultSearchFailed;
    MapLeadWaypoints(context, breaks, offsetPath);
    const std::size_t before = offsetPath.size();
    ScenRouteStraightenPath(offsetPath, breaks, m_owner->GetForceGroup(), nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr);
    // Shortening moved the points behind each cut, so the breaks and the task's waypoints are
    // found again.
    if (offsetPath.size() < before)
        MapLeadWaypoints(context, breaks, offsetPath);
    return result;
}

std::int32_t ScenRoute::FindApproachIndex(const FormationContext& context, const RoutePath& offsetPath) const
{
    const std::int32_t count = static_cast<std::int32_t>(offsetPath.size());
    if (count <= 1)
        return -1;
    // Takes the best point of the last stretch and widens it only when that has none. With 35
    // points the lower end goes 24, 14, 4, 0, so a late point wins over a nearer but early one.
    for (std::int32_t lower = std::max(0, count - 1 - kScenRouteApproachWindow);;
         lower = std::max(0, lower - kScenRouteApproachWindow)) {
        const std::int32_t found =
            FindNearestConnectedPathIndex(offsetPath, m_owner->GetLocation(), context.groupType, lower);
        if (found >= 0)
            return found;
        if (lower == 0)
            return -1;
    }
}

std::int32_t ScenRoute::FindJoinIndex(const FormationContext& context, const RoutePath& offsetPath,
                                      const std::vector<std::int32_t>& breaks, std::int32_t approach) const
{
    const FPPoint<std::int32_t> forceLocation = m_owner->GetForce()->GetLocation();
    FPPoint<std::int32_t> reachable = forceLocation;
    FindNearestReachableLocation(*context.terrain, reachable, context.groupType, ReachableLocationRequest{});
    // An approach at the first point leaves no stretch in front of it to join.
    if (approach <= 0)
        return -1;
    // The member may join only on the run of points that leads unbroken to the approach; within
    // it, the point nearest the force and not beyond the first break is taken.
    const std::int32_t runStart = FindConnectedRunStart(offsetPath, reachable, context.groupType, approach);
    if (runStart < approach)
        return FindNearestPathIndexBeforeBreak(offsetPath, breaks, forceLocation, runStart, approach);
    // A run of just the approach point returns that point, which PlanFormationRoute refuses
    // because no stretch would remain.
    return runStart == approach ? approach : -1;
}

std::int32_t ScenRoute::BuildApproach(const FormationContext& context, const RoutePath& offsetPath,
                                      const std::vector<std::int32_t>& breaks, std::int32_t& join,
                                      std::int32_t approach, std::int32_t shift, CPodFloat threatWeight,
                                      std::int32_t covered)
{
    NoteRouteChanged();
    ScenRealForce* force = m_owner->GetForce();
    // Already standing on the join point: no search is made, and this one point starts the route.
    if (force->GetLocation() == offsetPath[join]) {
        AppendPoint(offsetPath[join], join + shift);
        return 0;
    }
    const bool shortest = m_owner->GetRouteType() == RouteType::kShortest;
    // The way to the join point is searched for the force alone, not for its whole group.
    ScenForceGroup alone;
    alone.SetRootForce(force);
    FPRouteOutput approachRoute;
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(m_owner->GetRouteType());
    request.forceGroup = &alone;
    request.output = &approachRoute;
    request.start = force->GetLocation();
    request.waypoints.push_back(offsetPath[join]);
    request.assault = m_owner->GetType() == TaskType::kAssault;
    request.covered = shortest ? 0 : covered;
    request.threatWeight = shortest ? CPodFloat() : threatWeight;
    if (!PlanRouteAlongWaypoints(request))
        return approachRoute.GetResultCode();
    std::int32_t lastIndex = approachRoute.GetPointCount() - 1;
    // Join further along when the approach already passes close by.
    for (std::int32_t k = approach - 1; k > join; --k) {
        // Joining beyond a break would skip one of the task's waypoints. The loop runs from the
        // far end, so the latest point that the approach passes close by becomes the new join,
        // which the caller sees through the reference.
        if (ScenRouteHasBreakIn(breaks, join, k) || context.table0 == nullptr)
            continue;
        const std::int32_t near =
            approachRoute.FindFirstPassablePointWithin(offsetPath[k], kScenRouteApproachReach, *context.table0);
        if (near >= 0) {
            lastIndex = near;
            join = k;
            break;
        }
    }
    for (std::int32_t index = 0; index <= lastIndex; ++index)
        m_route.GetPoints().push_back(approachRoute.GetPoints()[index]);
    m_leadIndices.clear();
    const std::int32_t count = m_route.GetPointCount();
    m_leadIndices.resize(static_cast<std::size_t>(count));
    // Counts backwards from the join: with join 20, shift -5 and 4 points the lead indices are 12,
    // 13, 14 and 15. Values below zero are held at 0.
    for (std::int32_t index = count - 1, lead = join + shift; index >= 0; --index, --lead)
        m_leadIndices[index] = ScenRouteLeadIndex(lead);
    return 0;
}

void ScenRoute::AppendFormationStretch(const RoutePath& offsetPath, std::int32_t join, std::int32_t approach)
{
    const std::int32_t lastLead = static_cast<std::int32_t>(offsetPath.size()) - 1;
    // Takes the points strictly between: the join point ended the approach, and the approach point
    // is added by AppendTail.
    for (std::int32_t index = join + 1; index < approach; ++index) {
        const std::int32_t previous = m_leadIndices.empty() ? -1 : m_leadIndices.back();
        // Each point pairs with the next lead point after the previous one, held at the path's
        // last index.
        AppendPoint(offsetPath[index], std::min(lastLead, previous + 1));
    }
}

std::int32_t ScenRoute::AppendTail(const RoutePath& offsetPath, std::int32_t approach, CPodFloat threatWeight,
                                   std::int32_t covered, std::int32_t& formationEnd)
{
    const std::int32_t lastLead = static_cast<std::int32_t>(offsetPath.size()) - 1;
    auto nextLead = [&]() {
        const std::int32_t previous = m_leadIndices.empty() ? -1 : m_leadIndices.back();
        return std::min(lastLead, previous + 1);
    };
    const FPPoint<std::int32_t> location = m_owner->GetLocation();
    if (offsetPath[approach] != location) {
        const bool shortest = m_owner->GetRouteType() == RouteType::kShortest;
        FPRouteOutput tail;
        RouteAlongWaypointsRequest request;
        request.searchMode = ScenTask::GetPathSearchMode(m_owner->GetRouteType());
        request.forceGroup = m_owner->GetForceGroup();
        request.output = &tail;
        request.start = offsetPath[approach];
        request.waypoints.push_back(location);
        request.assault = m_owner->GetType() == TaskType::kAssault;
        request.covered = shortest ? 0 : covered;
        request.threatWeight = shortest ? CPodFloat() : threatWeight;
        if (!PlanRouteAlongWaypoints(request))
            return tail.GetResultCode();
        // Set before the tail is added, so that it names the tail's first point: 40 points so far
        // give an end of 40.
        m_route.SetFormationEndIndex(m_route.GetPointCount());
        for (const FPPoint<std::int32_t>& point : tail.GetPoints())
            AppendPoint(point, nextLead());
        return 0;
    }
    const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
    if (points.empty() || points.back() != location)
        AppendPoint(location, nextLead());
    else if (formationEnd >= 0 && formationEnd > m_route.GetPointCount() - 1)
        formationEnd = m_route.GetPointCount() - 1;
    m_route.SetFormationEndIndex(m_route.GetPointCount() - 1);
    return 0;
}

// Builds the formation route in stages: the path beside the lead, the approach to it, the stretch
// on it and the tail to the task's location. The stages append to m_route, so it must be empty on
// entry; PlanRouteFor sees to that.
void ScenRoute::PlanFormationRoute(CPodFloat threatWeight, std::int32_t covered)
{
    NoteRouteChanged();
    const ScenMissionPlan* plan = m_owner->GetMissionPlan();
    FormationContext context;
    context.lead = plan != nullptr ? plan->GetBossTask() : nullptr;
    context.subGroup = m_owner->GetFormationSubGroup();
    context.terrain = ScenScenario::GetTerrainTable();
    ScenRealForce* force = m_owner->GetForce();
    if (context.lead == nullptr || context.subGroup == nullptr || context.terrain == nullptr || force == nullptr) {
        SetResultCode(kResultNoFormation);
        return;
    }
    const CPodVector<FPPoint<std::int32_t>>& leadPoints = context.lead->GetRoutePoints();
    context.leadPoints.assign(leadPoints.begin(), leadPoints.end());
    context.offset = context.subGroup->GetOffset();
    context.groupType = GetRouteMovementType(m_owner->GetForceGroup());
    // Without an establishment the force is taken to move as its group does, and no table of its
    // own is set below.
    context.ownType = force->GetEstab() != nullptr ? force->GetMoveType() : context.groupType;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    context.map = scenario != nullptr ? scenario->GetMap() : nullptr;
    context.table0 = ScenRouteTable(context.groupType, 0);
    context.table1 = ScenRouteTable(context.groupType, 1);
    if (context.ownType != context.groupType)
        context.ownTable = ScenRouteTable(context.ownType, 0);
    context.step = std::max(1, context.terrain->GetAverageCellStep());

    RoutePath offsetPath;
    std::vector<std::int32_t> breaks;
    bool offsetUsed = true;
    std::int32_t startLeg = -1;
    std::int32_t endLeg = -1;
    const bool planned = [&]() {
        // Each stage that fails leaves the function with false and leads to the fallback after it.
        if (BuildOffsetPath(context, offsetPath, breaks, offsetUsed) != 0)
            return false;
        const std::int32_t approach = FindApproachIndex(context, offsetPath);
        if (approach < 0)
            return false;
        std::int32_t join = FindJoinIndex(context, offsetPath, breaks, approach);
        // The join must lie before the approach; an equal index would give a formation stretch of
        // no length.
        if (join < 0 || join >= approach)
            return false;
        // A path beside the lead already holds the member's place, so its indices need no shift; a
        // path on the lead's own points does.
        const std::int32_t shift = offsetUsed ? 0 : GetFormationOffsetSteps(*m_owner);
        if (BuildApproach(context, offsetPath, breaks, join, approach, shift, threatWeight, covered) != 0)
            return false;
        // The formation starts at the point just reached by the approach, which is the last one so
        // far.
        m_route.SetFormationStartIndex(m_route.GetPointCount() - 1);
        // The legs mark where a member that moves another way than its group travels on the
        // formation path. Left at -1 they have no effect on the straightening or the request.
        if (context.ownTable != nullptr)
            startLeg = m_route.GetPointCount() - 1;
        AppendFormationStretch(offsetPath, join, approach);
        if (context.ownTable != nullptr)
            endLeg = m_route.GetPointCount();
        std::int32_t stretchEnd = m_route.GetPointCount();
        if (AppendTail(offsetPath, approach, threatWeight, covered, endLeg) != 0)
            return false;
        // A road column keeps its points as they are, since they are the lead's own.
        if (m_owner->GetFormationType() != kScenRouteRoadColumn) {
            RoutePath own(m_route.GetPoints().begin(), m_route.GetPoints().end());
            MapLeadWaypoints(context, breaks, own);
            const std::size_t before = own.size();
            std::int32_t stretchStart = m_route.GetFormationStartIndex();
            // Works on a copy of the points but directly on the lead indices, which it shortens
            // along with them. The points are written back right after, so the two agree again.
            ScenRouteStraightenPath(own, breaks, m_owner->GetForceGroup(), &m_leadIndices, context.ownTable,
                                    &startLeg, &endLeg, &stretchStart, &stretchEnd);
            m_route.GetPoints().assign(own.begin(), own.end());
            // Shortcuts may have moved the end of the stretch, so the index set by AppendTail is
            // replaced by the tracked one.
            m_route.SetFormationEndIndex(stretchEnd);
            if (own.size() < before)
                MapLeadWaypoints(context, breaks, own);
        }
        const CPodVector<FPPoint<std::int32_t>>& points = m_route.GetPoints();
        FPRouteInput request;
        RouteSearchSettings settings;
        settings.secondSearch = m_owner->GetType() == TaskType::kAssault;
        PrepareRouteSearch(request, m_owner->GetForceGroup(), points.front(), points.back(), settings);
        // The range tests skip a leg that was never set, and an end leg that lies one past the
        // last point.
        if (startLeg >= 0 && startLeg < points.GetSize())
            request.SetFirstWaypoint(points[startLeg]);
        if (endLeg >= 0 && endLeg < points.GetSize())
            request.SetSecondWaypoint(points[endLeg]);
        std::vector<FPPoint<std::int32_t>> codePoints;
        // The lead's code points are asked for with the member's offset, so that the member's
        // route is marked to match the lead's.
        context.lead->GetRoute().GetRoute().GetCodePointLocations(codePoints);
        request.SetRequestedCodePoints(std::move(codePoints)).SetCodeOffset(context.offset);
        return m_route.Evaluate(request, nullptr);
    }();
    if (planned) {
        m_route.SetResultCode(FPRouteOutput::kResultSuccess);
        return;
    }
    // Fall back on a route of the member's own along its waypoints. An
    // evaluation that failed emptied the points: their lead indices go too.
    if (m_leadIndices.GetSize() != m_route.GetPointCount())
        m_leadIndices.clear();
    FPRouteOutput output;
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(m_owner->GetRouteType());
    request.forceGroup = m_owner->GetForceGroup();
    request.output = &output;
    request.start = force->GetLocation();
    // MapLeadWaypoints may have replaced these already, so the fallback can still pass the points
    // beside the lead's waypoints.
    request.waypoints.assign(m_owner->GetWaypoints().begin(), m_owner->GetWaypoints().end());
    request.assault = m_owner->GetType() == TaskType::kAssault;
    request.covered = covered;
    request.threatWeight = threatWeight;
    if (!PlanRouteAlongWaypoints(request)) {
        SetResultCode(output.GetResultCode());
        return;
    }
    SetRoute(output);
    // SetRoute has emptied the lead indices, so one is added per point, counted back from the end
    // of the offset path: 50 path points and a route of 12 give 38 to 49. A longer route begins
    // below zero, which is held at 0.
    const std::int32_t first = static_cast<std::int32_t>(offsetPath.size()) - m_route.GetPointCount();
    for (std::int32_t index = 0; index < m_route.GetPointCount(); ++index)
        m_leadIndices.push_back(ScenRouteLeadIndex(first + index));
}
