#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class ScenCrossingPoint;
class ScenForceGroup;
class ScenTask;
class MapMovementTable;
struct RouteAlongWaypointsRequest;

// Whether the task's force moves as part of a formation: a moving task type
// (Move, Assault, Cross River Assault, Withdraw), a Normal or Halted force,
// and a formation, a formation sub-group or (unless ignored) the
// has-sub-group flag.
bool IsTaskMovingInFormation(const ScenTask& task, bool ignoreSubGroupFlag);

// Path scans over a list of points. "Nearest" is strictly nearer than the
// best so far, starting from 99999 m; the scans that find no point answer
// their first index (from).
using RoutePath = std::vector<FPPoint<std::int32_t>>;
std::int32_t FindNearestPathIndex(const RoutePath& path, const FPPoint<std::int32_t>& target, std::int32_t from,
                                  std::int32_t to);
// The range ends at the first break above from when that comes before to.
std::int32_t FindNearestPathIndexBeforeBreak(const RoutePath& path, const std::vector<std::int32_t>& breaks,
                                             const FPPoint<std::int32_t>& target, std::int32_t from, std::int32_t to);
// From the last point down to lower: the nearest point connected (table of
// the type, variant 0) both to the target and to the last point; ties go to
// the higher index; -1 when none.
std::int32_t FindNearestConnectedPathIndex(const RoutePath& path, const FPPoint<std::int32_t>& target,
                                           std::int32_t movementType, std::int32_t lower);
// Back from index (-1: the last point) while the points are enterable and
// connected to the reference: the lowest index reached; the point count when
// the first point fails.
std::int32_t FindConnectedRunStart(const RoutePath& path, const FPPoint<std::int32_t>& reference,
                                   std::int32_t movementType, std::int32_t index);
// Back from index (-1: the last point): a point equal to the target when met
// first, else the lowest index of the enterable run; -1 when the first fails.
std::int32_t FindLastEnterablePathIndex(const RoutePath& path, const FPPoint<std::int32_t>& target,
                                        std::int32_t movementType, std::int32_t index);
// How many points a formation member's lead indices run ahead (-) or behind
// (+) the lead for its sub-group's offset.
std::int32_t GetFormationOffsetSteps(const ScenTask& task);

// The route record every task owns: the planned route, the lead index of
// each point for a formation member, and how far the force has come along
// it. Planning fills it, the movement step advances it, the task and its
// doctrine query it.
class ScenRoute final : public CPodStorable
{
public:
    explicit ScenRoute(ScenTask* owner) noexcept : m_owner(owner) {}
    ~ScenRoute() = default;
    ScenRoute(const ScenRoute&) = delete;
    ScenRoute& operator=(const ScenRoute&) = delete;

    // Loading refuses (fails the archive, keeps an empty route) any index that
    // does not name a point of the stored route.
    void Serialize(CPodArchive& archive) override;

    // Result codes of planning beyond the searches' own.
    static constexpr std::int32_t kResultNoFormation = 1;
    static constexpr std::int32_t kResultAtLocation = 2;
    // A route is evaluated again when older than this.
    static constexpr std::int32_t kRefreshMinutes = 5;

    // Back to the empty route of a new task; the time of evaluation stays.
    void Reset();
    // The other record's route and progress; this record keeps its owner and
    // its time of evaluation.
    void CopyFrom(const ScenRoute& other);
    // Copies the planned route in, stamped with the current time.
    void SetRoute(const FPRouteOutput& route);
    void SetResultCode(std::int32_t code);
    std::int32_t GetResultCode() const { return m_route.GetResultCode(); }

    ScenTask* GetOwner() const noexcept { return m_owner; }
    bool HasRoute() const { return m_route.GetPointCount() > 0; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    // The route to change in place: its task is noted as changed.
    FPRouteOutput& GetRoute() noexcept;
    const CPodVector<std::int16_t>& GetLeadIndices() const noexcept { return m_leadIndices; }
    // For each route point, the index of the lead route point it keeps station on.
    void SetLeadIndices(const CPodVector<std::int16_t>& indices) { m_leadIndices = indices; }
    void AppendLeadIndex(std::int32_t leadIndex) { m_leadIndices.push_back(static_cast<std::int16_t>(leadIndex)); }

    std::int32_t GetHoldIndex() const noexcept { return m_holdIndex; }
    std::int32_t GetProgressIndex() const noexcept { return m_progressIndex; }
    std::int32_t GetReachedIndex() const noexcept { return m_reachedIndex; }
    FPPoint<std::int32_t> GetStepPosition() const noexcept { return m_stepPosition; }
    CPodFloat GetStepFacing() const noexcept { return m_stepFacing; }
    CPodFloat GetStepSpeed() const noexcept { return m_stepSpeed; }
    std::int32_t GetMarkedIndex() const noexcept { return m_markedIndex; }
    std::int32_t GetStepsSinceMark() const noexcept { return m_stepsSinceMark; }
    FPDateTime GetEvaluationTime() const noexcept { return m_evaluationTime; }
    void SetEvaluationTime(FPDateTime time) noexcept { m_evaluationTime = time; }

    // ----- Queries -----
    bool IsForceAtTaskLocation() const;
    // The point at the progress index lies closer than a diagonal cell step.
    bool IsForceOnRoute() const;
    // The point at the progress index (the last when past it); null when empty.
    FPPoint<std::int32_t> GetPointAtProgress() const;
    std::int32_t GetLeadIndexAtProgress() const;
    std::int32_t FindLeadIndex(std::int32_t lead) const;
    std::int32_t GetRemainingDistance() const;
    std::int32_t GetRouteLength() const;
    // Whole minutes over the move length (threat-weighted for the second) at
    // the speed in km/h; a speed under one metre per minute never arrives.
    FPDuration GetTravelTime(CPodFloat speed) const;
    FPDuration GetWeightedTravelTime(CPodFloat speed) const;
    FPDuration GetTimeToEnd(CPodFloat speed) const;
    bool HasPointsBeyond(std::int32_t distance) const;
    // The force's location and the points from the progress index on; empty
    // when fewer than two points remain.
    void GetRemainingPoints(std::vector<FPPoint<std::int32_t>>& out) const;
    // The route from distance metres ahead of the progress to the end,
    // evaluated for the task's group.
    void GetRouteAhead(FPRouteOutput& out, std::int32_t distance) const;
    // Bearing of the last step that changes position; 0 when none.
    CPodFloat GetFinalHeading() const;
    // Bearing from point i - 1 to point i (index 0 taken as 1).
    CPodFloat GetStepBearing(std::int32_t index) const;
    bool IsPastFormationStart() const;
    bool IsPastFormationEnd() const;
    bool IsAtMarkedPoint() const;

    // Re-evaluates a route older than kRefreshMinutes (never when skip is set).
    const FPRouteOutput& RefreshEvaluation(bool skip);
    void GetEvaluatedRoute(FPRouteOutput& out, bool skip);

    // How far this task's force may advance relative to the other task's
    // route, from the point given.
    void SetHoldIndex(const ScenTask& other, const FPPoint<std::int32_t>& point);
    void SetHoldIndex(std::int32_t index) noexcept { m_holdIndex = index; }
    // After the move event moved the force: passes waypoints and code points
    // and takes the reached index as the progress.
    void CommitStep();

    // ----- Movement of one minute (ScenRouteMovement.cpp) -----
    // Status codes of the movement functions.
    static constexpr std::int32_t kMoveHalted = 1;
    static constexpr std::int32_t kMoveNone = 3;
    static constexpr std::int32_t kMoveBlocked = 5;
    static constexpr std::int32_t kMoveUnreachable = 6;
    static constexpr std::int32_t kMoveStepping = 8;
    // Limits of the step's length in metres: none, and the 1 m step below
    // which an exhausted force halts.
    static constexpr std::int32_t kNoLimit = 99999;

    // How the force moves this minute; while it moves (code 8, the result)
    // the reached index and the step's position, facing and speed hold the
    // step. The crossing is cleared.
    bool GetMoveStatus(std::int32_t& code, ScenCrossingPoint*& crossing);
    // The step's position as GetMoveStatus would take it (the force's
    // location when it would not move); changes the record as a step does.
    FPPoint<std::int32_t> GetNextPosition();
    // The speed model and the walk along the route; a status code.
    std::int32_t MovementStep(CPodFloat factor, std::int32_t limit, std::int32_t gap);
    // A formation member keeping station behind its lead; a status code.
    std::int32_t FormationPacing(CPodFloat factor, std::int32_t gap);
    // Whether a road-column member must wait for the unit ahead; otherwise
    // gap may be set to the room it has.
    bool RoadColumnHold(CPodFloat& factor, std::int32_t& gap);

    // Tests of the stretch of route ahead of the progress.
    bool IsBlockedAhead(std::int32_t distance, bool directional, bool& reported, bool withSideCheck) const;
    std::int32_t GetDangerAhead(std::int32_t distance, bool soft) const;
    bool IsRouteAheadCovered(std::int32_t distance, CPodFloat fraction) const;
    CPodFloat GetMeanTerrainFactor(std::int32_t distance, std::int32_t kind, std::int32_t unitFormation) const;
    // Whether the other route leaves this one's remaining points over the
    // first distance metres by at least the threshold share.
    bool DiffersFrom(const FPRouteOutput& other, std::int32_t distance, CPodFloat threshold) const;

    // ----- Planning -----
    void PlanRoute(CPodFloat threatWeight, std::int32_t covered);
    void PlanShortestRoute();
    void PlanRetreatRoute();
    // A formation member's route behind its lead's route.
    void PlanFormationRoute(CPodFloat threatWeight, std::int32_t covered);

    void SetProgressIndex(std::int32_t index) noexcept { m_progressIndex = index; }
    void SetReachedIndex(std::int32_t index) noexcept { m_reachedIndex = index; }
    void SetStep(FPPoint<std::int32_t> position, CPodFloat facing, CPodFloat speed) noexcept;
    void SetMark(std::int32_t markedIndex, std::int32_t stepsSinceMark) noexcept;

private:
    // Every change of the planned route (its points or its evaluation) notes
    // the owning task in its database's change feed: what is worked out from
    // the task, its checksum term, reads the route.
    void NoteRouteChanged() noexcept;

    // The route of a formation member or its own, chosen as planning does;
    // shortest selects the direct search without threat or cover.
    void PlanRouteFor(CPodFloat threatWeight, std::int32_t covered, bool shortest);
    void PlanOwnRoute(const FPPoint<std::int32_t>& start, std::int32_t searchMode, CPodFloat threatWeight,
                      std::int32_t covered);
    // Evaluates the route for the group when old enough; whether it did.
    bool Reevaluate(ScenForceGroup* group, bool skip);
    void DropPassedWaypoints();
    std::int32_t GetAverageStep() const;
    // The last index of the stretch of distance metres from the progress.
    std::int32_t GetStretchEnd(std::int32_t distance) const;
    // The walk of the step along the route from the force's location; table
    // is the force's movement table (null: no ground is closed to it).
    void WalkStep(std::int32_t step, CPodFloat speed, const MapMovementTable* table);

    // The steps of a formation member's route; see PlanFormationRoute. The
    // context holds the lead's route and the tables of the member's group.
    struct FormationContext;
    std::int32_t BuildOffsetPath(const FormationContext& context, RoutePath& offsetPath,
                                 std::vector<std::int32_t>& breaks, bool& offsetUsed);
    std::int32_t FindApproachIndex(const FormationContext& context, const RoutePath& offsetPath) const;
    std::int32_t FindJoinIndex(const FormationContext& context, const RoutePath& offsetPath,
                               const std::vector<std::int32_t>& breaks, std::int32_t approach) const;
    std::int32_t BuildApproach(const FormationContext& context, const RoutePath& offsetPath,
                               const std::vector<std::int32_t>& breaks, std::int32_t& join, std::int32_t approach,
                               std::int32_t shift, CPodFloat threatWeight, std::int32_t covered);
    void AppendFormationStretch(const RoutePath& offsetPath, std::int32_t join, std::int32_t approach);
    std::int32_t AppendTail(const RoutePath& offsetPath, std::int32_t approach, CPodFloat threatWeight,
                            std::int32_t covered, std::int32_t& formationEnd);
    void MapLeadWaypoints(const FormationContext& context, std::vector<std::int32_t>& breaks, const RoutePath& path);
    void AppendPoint(const FPPoint<std::int32_t>& point, std::int32_t leadIndex);

    // Records older than the stored mark: the last code point at or before the progress index.
    void RepairMarkedIndex();
    bool AreStoredIndicesValid() const;

    FPRouteOutput m_route;
    CPodVector<std::int16_t> m_leadIndices;
    std::int32_t m_holdIndex = -1;
    std::int32_t m_progressIndex = 0;
    std::int32_t m_reachedIndex = 0;
    FPPoint<std::int32_t> m_stepPosition = FPNullPoint;
    CPodFloat m_stepFacing;
    CPodFloat m_stepSpeed;
    std::int32_t m_markedIndex = FPRouteOutput::kNoIndex;
    std::int32_t m_stepsSinceMark = 0;
    ScenTask* m_owner;
    // Not stored: a loaded route is evaluated again on its first refresh.
    FPDateTime m_evaluationTime;
};
