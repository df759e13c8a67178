#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"

#include <array>
#include <cstdint>
#include <vector>

class CPodArchive;
class GamePlan;
class ScenCrossingPoint;
class ScenForceGroup;
class ScenRealForce;
class ScenTask;

// One order as the player composes it: the forces that carry it out, its
// type, times, waypoints and the settings the staff will plan with. It is the
// twin of the scenario task it becomes, paired with it by the task number, and
// lives only in a plan (the document's, or the copy a send-orders action or a
// recording carries).
//
// The change level says how much replanning the unsent edits need; the dirty
// flag says the task must be sent again.
//
// Notifications: kDeletedCode (the task) from the destructor, kRedrawCode
// (the task) from NotifyRedraw.
class GameTask : public FPSubject, public FPObserver, public CPodStorable
{
public:
    using Point = FPPoint<std::int32_t>;

    static constexpr std::int32_t kDeletedCode = 161601;
    static constexpr std::int32_t kRedrawCode = 161602;
    // A scenario task has been removed from the scenario.
    static constexpr std::int32_t kScenTaskRemovedCode = 10301;
    static constexpr std::int32_t kOptionFlagCount = 10;

    // Task statuses.
    static constexpr std::int32_t kStatusCompleted = 0;
    static constexpr std::int32_t kStatusCurrent = 1;
    static constexpr std::int32_t kStatusFuture = 2;
    // Task and formation types the orders model treats specially.
    static constexpr std::int32_t kTypeMove = 0;
    static constexpr std::int32_t kTypeProbe = 2;
    static constexpr std::int32_t kTypeAttack = 3;
    static constexpr std::int32_t kTypeSecureCrossing = 5;
    static constexpr std::int32_t kTypeBombard = 9;
    static constexpr std::int32_t kTypeFire = 11;
    static constexpr std::int32_t kTypeHold = 12;
    static constexpr std::int32_t kTypeDefend = 13;
    static constexpr std::int32_t kTypeRest = 17;
    static constexpr std::int32_t kTypeConstructBridge = 22;
    static constexpr std::int32_t kTypeDenyCrossing = 25;
    static constexpr std::int32_t kFormationInSitu = 10;
    static constexpr std::int32_t kFormationUnspecified = 11;
    static constexpr std::int32_t kRouteUnspecified = 5;

    // Change levels.
    static constexpr std::int32_t kLevelTimes = 1;
    static constexpr std::int32_t kLevelValues = 3;
    static constexpr std::int32_t kLevelOneOption = 4;
    static constexpr std::int32_t kLevelRouteType = 5;
    static constexpr std::int32_t kLevelFormation = 6;
    static constexpr std::int32_t kLevelRouteThenFormation = 7;
    static constexpr std::int32_t kLevelReplan = 10;

    // The task takes NextNumber() when number is -1.
    GameTask(GamePlan* owner, std::int32_t number);
    // The copy a plan for sending carries: its own copy of the forces, every
    // setting, the dirty flag and the change level.
    GameTask(GamePlan* owner, const GameTask& other);
    ~GameTask() override;
    GameTask(const GameTask&) = delete;
    GameTask& operator=(const GameTask&) = delete;

    // Numbers are never reused within a game; the game start resets them.
    static std::int32_t NextNumber();
    static void ResetNumberCounter();

    // The stored form inside a plan: the force group and the crossing resolve
    // in the current scenario's database.
    void Serialize(CPodArchive& archive) override;
    void Update(std::int32_t code, void* data) override;

    GamePlan* GetOwner() const noexcept { return m_owner; }
    ScenForceGroup& GetForceGroup() const noexcept { return *m_forceGroup; }
    // The head of the force group, or null.
    ScenRealForce* GetForce() const;
    std::int32_t GetNumber() const noexcept { return m_number; }
    std::int32_t GetStatus() const noexcept { return m_status; }
    std::int32_t GetType() const noexcept { return m_type; }
    FPDateTime GetStartTime() const noexcept { return m_startTime; }
    FPDateTime GetEndTime() const noexcept { return m_endTime; }
    FPDateTime GetHHour() const noexcept { return m_hHour; }
    FPDateTime GetStartAtTime() const noexcept { return m_startAtTime; }
    FPDateTime GetActivationTime() const noexcept { return m_activationTime; }
    bool GetHHourFlag() const noexcept { return m_hHourFlag; }
    std::int32_t GetWaypointCount() const noexcept { return m_waypoints.GetSize(); }
    Point GetWaypoint(std::int32_t index) const { return m_waypoints[static_cast<std::size_t>(index)]; }
    const CPodVector<Point>& GetWaypoints() const noexcept { return m_waypoints; }
    // The last waypoint, or the null point.
    Point GetLocation() const;
    Point GetAuxiliaryPoint() const noexcept { return m_auxiliaryPoint; }
    Point GetSecondPoint() const noexcept { return m_secondPoint; }
    Point GetThirdPoint() const noexcept { return m_thirdPoint; }
    CPodFloat GetPriority() const noexcept { return m_priority; }
    std::int32_t GetRouteType() const noexcept { return m_routeType; }
    std::int32_t GetFormationType() const noexcept { return m_formationType; }
    std::int32_t GetFrontage() const noexcept { return m_frontage; }
    std::int32_t GetDepth() const noexcept { return m_depth; }
    bool GetFormationFlag() const noexcept { return m_formationFlag; }
    bool GetFacingAuto() const noexcept { return m_facingAuto; }
    CPodFloat GetFacing() const noexcept { return m_facing; }
    CPodFloat GetAggression() const noexcept { return m_aggression; }
    CPodFloat GetLosses() const noexcept { return m_losses; }
    CPodFloat GetAmmunition() const noexcept { return m_ammunition; }
    CPodFloat GetBasics() const noexcept { return m_basics; }
    CPodFloat GetFuel() const noexcept { return m_fuel; }
    std::int32_t GetMoveRate() const noexcept { return m_moveRate; }
    std::int32_t GetRateOfFire() const noexcept { return m_rateOfFire; }
    // k from 1 to 10.
    bool GetOptionFlag(std::int32_t k) const;
    std::int32_t GetRestSetting() const noexcept { return m_restSetting; }
    bool IsDirty() const noexcept { return m_dirty; }
    std::int32_t GetChangeLevel() const noexcept { return m_changeLevel; }
    bool IsAutoConverted() const noexcept { return m_autoConverted; }
    ScenCrossingPoint* GetCrossing() const;
    std::int32_t GetBridgeClass() const noexcept { return m_bridgeClass; }
    void* GetAnimTask() const noexcept { return m_animTask; }
    void SetAnimTask(void* animTask) noexcept { m_animTask = animTask; }

    // Each does nothing for the current value; a change marks its level and
    // sets the dirty flag.
    void SetStatus(std::int32_t status, bool notify);
    void SetType(std::int32_t type, bool notify);
    // Held inside the scenario's period.
    void SetStartTime(FPDateTime time, bool notify);
    void SetEndTime(FPDateTime time, bool notify);
    // Held between the task's own start and end.
    void SetHHour(FPDateTime time, bool notify);
    void SetStartAtTime(FPDateTime time, bool notify);
    void SetActivationTime(FPDateTime time, bool notify);
    void SetPriority(CPodFloat priority, bool notify);
    void SetRouteType(std::int32_t routeType, bool notify);
    void SetFormationType(std::int32_t formationType, bool notify);
    void SetFrontage(std::int32_t metres, bool notify);
    void SetDepth(std::int32_t metres, bool notify);
    // Always notifies.
    void SetFormationFlag(bool flag, bool notify);
    void SetFacing(CPodFloat facing, bool notify);
    void SetFacingAuto(bool automatic, bool notify);
    void SetAggression(CPodFloat level, bool notify);
    void SetLosses(CPodFloat level, bool notify);
    void SetAmmunition(CPodFloat level, bool notify);
    void SetBasics(CPodFloat level, bool notify);
    void SetFuel(CPodFloat level, bool notify);
    void SetMoveRate(std::int32_t rate, bool notify);
    void SetRateOfFire(std::int32_t rate, bool notify);
    void SetOptionFlag(std::int32_t k, bool value, bool notify);
    void SetRestSetting(std::int32_t setting, bool notify);
    // Plain stores: no mark, no notification.
    void SetHHourFlag(bool flag) noexcept { m_hHourFlag = flag; }
    void SetDirty(bool dirty) noexcept { m_dirty = dirty; }
    void SetChangeLevel(std::int32_t level) noexcept { m_changeLevel = level; }
    void ClearChangeMarks() noexcept;
    void SetAutoConverted() noexcept { m_autoConverted = true; }

    // Waypoints. Each sets the dirty flag and reassigns the crossing.
    void SetLocation(const Point& point);
    void InsertWaypointAfter(const Point& point, std::int32_t index);
    void MoveWaypoint(const Point& point, std::int32_t index);
    void RemoveWaypoint(std::int32_t index, bool notify);
    void SetWaypoints(const std::vector<Point>& points);
    // Keeps a new waypoint where the task's forces can use it: a fire target
    // on the map and within reach, any other point on ground reachable from
    // the previous waypoint. A moved point is reported to the player.
    void AdjustWaypoint(Point& point, const Point& previous);
    // The same for every waypoint of a task with a force, from its location on.
    void AdjustAllWaypoints();
    // Bridge and crossing tasks aim at the nearest crossing point.
    void AutoAssignCrossing();

    // Merges the level into the change level: a route-type change followed by
    // a formation change needs both (7); otherwise the higher level stays.
    void MarkChanged(std::int32_t level, bool notify);
    void MarkForcesChanged(std::int32_t level);
    void NotifyRedraw();

    // Not completed, not ended before now, not a Hold.
    bool IsLive() const;

    // How much a route search for the task shies from threats: a cautious
    // task more (3.0 at the lowest aggression, 0.33 at the highest), one
    // more when its force's mission has a place to go to.
    CPodFloat GetAggressionFactor() const;
    // The threat weight of a route of the type: none for the quickest and
    // shortest, half again the aggression factor for the safest, at least
    // 1.0 for covered, avoiding and unspecified routes.
    CPodFloat GetRouteWeight(std::int32_t routeType) const;

    // Writes the order into its scenario task and clears the change marks.
    // The scenario task's change level rises to this one's (a route type the
    // staff has not taken up yet and a new formation after it need both, 7)
    // and its revision advances, committed unless only times changed: the
    // staff that planned from it sees a new order and how deep it goes.
    void ApplyToScenTask(ScenTask& task);
    // Makes this task the clean mirror of a scenario task.
    void RefreshFromScenTask(const ScenTask& task);

    // The bounds on what a stored task may hold.
    static constexpr std::int32_t kMaxWaypoints = 1000;

private:
    static FPDateTime CurrentTime();
    FPDateTime ClampToScenario(FPDateTime time) const;
    FPDateTime ClampToTask(FPDateTime time) const;
    void ResetInSituFormation();
    void CopySettingsFrom(const GameTask& other);

    GamePlan* m_owner;
    CPodPtr<ScenForceGroup> m_forceGroup;
    std::int32_t m_number = 0;
    bool m_autoConverted = false;
    std::int32_t m_status = kStatusFuture;
    FPDateTime m_startTime;
    FPDateTime m_endTime;
    FPDateTime m_hHour;
    FPDateTime m_startAtTime;
    FPDateTime m_activationTime;
    bool m_hHourFlag = false;
    std::int32_t m_type = kTypeMove;
    CPodVector<Point> m_waypoints;
    Point m_auxiliaryPoint = FPNullPoint;
    Point m_secondPoint = FPNullPoint;
    Point m_thirdPoint = FPNullPoint;
    CPodFloat m_priority = CPodFloat(1);
    std::int32_t m_routeType = kRouteUnspecified;
    std::int32_t m_formationType = kFormationUnspecified;
    std::int32_t m_frontage = 0;
    std::int32_t m_depth = 0;
    bool m_formationFlag = true;
    bool m_facingAuto = true;
    CPodFloat m_facing;
    CPodFloat m_aggression;
    CPodFloat m_losses;
    CPodFloat m_ammunition;
    CPodFloat m_basics;
    CPodFloat m_fuel;
    std::int32_t m_moveRate = 1;
    std::int32_t m_rateOfFire = 1;
    std::array<bool, kOptionFlagCount> m_optionFlags{false, false, true, true, true, false, false, true, false, false};
    std::int32_t m_restSetting = 2;
    bool m_dirty = false;
    std::int32_t m_changeLevel = 0;
    CPodPtr<ScenCrossingPoint> m_crossing;
    std::int32_t m_bridgeClass = 0;
    void* m_animTask = nullptr;
};
