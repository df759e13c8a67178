/*
 * Keeps one order's forces, times, waypoints and settings, and tracks how much of it still has to
 * be sent. Edits come through the setters and waypoint methods, which store the value, merge a
 * change level through MarkChanged and set the dirty flag; edits of type or route also pick the
 * crossing again. ApplyToScenTask pushes the order into its scenario task and clears those marks,
 * while RefreshFromScenTask overwrites the order from that task. Serialize reads and writes the
 * same fields for several data versions. Task numbers come from one counter shared by the whole
 * process.
 */
#include "app/GameTask.h"

#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenRatingScales.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <atomic>

namespace
{
// The next number to hand out. It is atomic, so two threads asking at once still get different
// numbers.
std::atomic<std::int32_t> g_gameTaskNumberCounter{1};

// The stored change byte of older data, mapped onto today's levels.
std::int32_t GameTaskLevelFromOldByte(std::int32_t version, std::int32_t stored)
{
    // Three version bands. The newest knows two values, 8 and 10, which become 9 and 12; anything
    // else counts as unchanged. The two older bands shift the byte up, so a stored 3 becomes 4 in
    // the later one and 5 in the earlier one.
    if (version >= ScenVersions::kScenVersionPlanTaskChangeByteTwoValues) {
        if (stored == 8)
            return 9;
        if (stored == 10)
            return 12;
        return 0;
    }
    // Zero has to stay zero before the shift below, or an unchanged task would load with a pending
    // change.
    if (stored <= 0)
        return 0;
    if (version >= ScenVersions::kScenVersionPlanTaskChangeByteOneBelow)
        return stored + 1;
    return stored + 2;
}

// Two 32-bit values, x then y. The waypoint count check in Serialize relies on this being eight
// bytes, so both must change together.
void GameTaskSerializePoint(CPodArchive& archive, FPPoint<std::int32_t>& point)
{
    archive.SerializeInt32(point.x);
    archive.SerializeInt32(point.y);
}

// The forces and the crossing of a stored task resolve in the scenario
// database of the game; outside a game they read as none.
CPodObjectStore* GameTaskReferenceDatabase(const GamePlan* owner)
{
    return owner != nullptr ? owner->GetReferenceDatabase() : GamePlan::GetCurrentReferenceDatabase();
}
// Whether the force's mission is an attack or a probe: the mission task of
// the plan its current task belongs to.
bool GameTaskForceIsOnAssault(const ScenRealForce* force)
{
    // Walks from the force to its task, that task's plan and the plan's mission task. A missing
    // link anywhere gives false. It is the mission's type that counts, so a force whose own task
    // is a move still qualifies when the mission is an attack.
    const ScenTask* task = force != nullptr ? force->GetTask() : nullptr;
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    return mission != nullptr &&
           (mission->GetType() == GameTask::kTypeAttack || mission->GetType() == GameTask::kTypeProbe);
}
} // namespace

// A number of -1 draws a fresh one from the counter; any other number is taken as given and leaves
// the counter alone. The levels start at the midpoint of a band of their rating scale, and the
// remaining fields keep the defaults of the class definition. Outside the editor, a game with no
// rest by default lowers the rest setting from 2 to 0.
GameTask::GameTask(GamePlan* owner, std::int32_t number)
    : m_owner(owner),
      m_forceGroup(new ScenForceGroup()),
      m_number(number == -1 ? NextNumber() : number),
      m_aggression(ScenRatingScales::AggressionScale.GetBandMidpoint(2)),
      m_losses(ScenRatingScales::TaskLossesScale.GetBandMidpoint(1)),
      m_ammunition(ScenRatingScales::TaskAmmoLevelScale.GetBandMidpoint(1)),
      m_basics(ScenRatingScales::TaskBasicsLevelScale.GetBandMidpoint(1)),
      m_fuel(ScenRatingScales::TaskFuelLevelScale.GetBandMidpoint(1))
{
    if (!CurrentDocumentIsEditor()) {
        const GameDocument* game = GameDocument::GetCurrentGame();
        if (game != nullptr && game->GetNoRestByDefault())
            m_restSetting = 0;
    }
}

// The copy keeps the number of the original, so both pair with the same scenario task and no new
// number is used up. The animation pointer is not carried over and stays null.
GameTask::GameTask(GamePlan* owner, const GameTask& other) : m_owner(owner), m_forceGroup(new ScenForceGroup())
{
    other.m_forceGroup->CopyTo(*m_forceGroup);
    CopySettingsFrom(other);
    m_number = other.m_number;
    m_autoConverted = other.m_autoConverted;
    m_dirty = other.m_dirty;
    m_changeLevel = other.m_changeLevel;
}

GameTask::~GameTask()
{
    // Sent from the destructor body, while the members still exist, so an observer can still read
    // the task it is handed. Observers must drop their pointer here.
    Notify(kDeletedCode, this);
}

// Copies the settings one by one and leaves out the number, the forces, the change marks and the
// animation pointer. A new setting has to be added here by hand, and likewise in Serialize,
// ApplyToScenTask and RefreshFromScenTask, or it gets lost on that path.
void GameTask::CopySettingsFrom(const GameTask& other)
{
    m_status = other.m_status;
    m_startTime = other.m_startTime;
    m_endTime = other.m_endTime;
    m_hHour = other.m_hHour;
    m_startAtTime = other.m_startAtTime;
    m_activationTime = other.m_activationTime;
    m_hHourFlag = other.m_hHourFlag;
    m_type = other.m_type;
    m_waypoints = other.m_waypoints;
    m_auxiliaryPoint = other.m_auxiliaryPoint;
    m_secondPoint = other.m_secondPoint;
    m_thirdPoint = other.m_thirdPoint;
    m_priority = other.m_priority;
    m_routeType = other.m_routeType;
    m_formationType = other.m_formationType;
    m_frontage = other.m_frontage;
    m_depth = other.m_depth;
    m_formationFlag = other.m_formationFlag;
    m_facingAuto = other.m_facingAuto;
    m_facing = other.m_facing;
    m_aggression = other.m_aggression;
    m_losses = other.m_losses;
    m_ammunition = other.m_ammunition;
    m_basics = other.m_basics;
    m_fuel = other.m_fuel;
    m_moveRate = other.m_moveRate;
    m_rateOfFire = other.m_rateOfFire;
    m_optionFlags = other.m_optionFlags;
    m_restSetting = other.m_restSetting;
    m_crossing = other.m_crossing;
    m_bridgeClass = other.m_bridgeClass;
}

std::int32_t GameTask::NextNumber()
{
    // fetch_add returns the value before the increment, so the first call after a reset gives 1
    // and the next gives 2.
    return g_gameTaskNumberCounter.fetch_add(1);
}

void GameTask::ResetNumberCounter()
{
    // Numbering starts again at 1, so tasks kept from before the reset can share a number with new
    // ones. Reset only once the old plans are out of use.
    g_gameTaskNumberCounter.store(1);
}

// ----- Stored form -----

void GameTask::Serialize(CPodArchive& archive)
{
    // One pass serves both reading and writing, so the order of the calls below is the data
    // format. A field that the version does not hold keeps the value it had before the load,
    // unless a branch here derives it.
    const std::int32_t version = archive.GetVersion();
    const bool loading = archive.IsLoading();
    archive.SerializeWithDatabase(*m_forceGroup, GameTaskReferenceDatabase(m_owner));
    archive.SerializeIntAsByte(m_status);
    archive.SerializeByte(m_autoConverted);
    archive.SerializeInt32(m_number);
    archive.SerializeStorable(m_startTime);
    archive.SerializeStorable(m_endTime);
    archive.SerializeStorable(m_hHour);
    if (version >= ScenVersions::kScenVersionPlanTaskStartAt)
        archive.SerializeStorable(m_startAtTime);
    if (version >= ScenVersions::kScenVersionPlanTaskActivation)
        archive.SerializeStorable(m_activationTime);
    archive.SerializeIntAsByte(m_type);
    // Data without the flag gets it from the two times, which must have been read by now: an
    // H-hour of 06:00 with a start of 05:00 sets it, equal times do not.
    if (version >= ScenVersions::kScenVersionPlanTaskHHourFlag)
        archive.SerializeByte(m_hHourFlag);
    else if (loading)
        m_hHourFlag = m_hHour > m_startTime;

    std::int32_t count = m_waypoints.GetSize();
    archive.SerializeInt32(count);
    if (loading) {
        // Eight bytes a point: a count the message cannot hold is refused
        // before anything is allocated.
        if (archive.HasFailed() || count < 0 || count > kMaxWaypoints || !archive.CanRead(std::int64_t{count} * 8)) {
            // The method returns nothing, so the failed state of the archive is how the caller
            // learns of the refusal. The fields after the waypoints are not read and keep their
            // earlier values.
            archive.SetFailed();
            m_waypoints.clear();
            return;
        }
        m_waypoints.resize(static_cast<std::size_t>(count));
    }
    // The list already has its final size in both directions, so the same loop fills it on loading
    // and writes it on saving.
    for (Point& point : m_waypoints)
        GameTaskSerializePoint(archive, point);
    GameTaskSerializePoint(archive, m_auxiliaryPoint);
    GameTaskSerializePoint(archive, m_secondPoint);
    GameTaskSerializePoint(archive, m_thirdPoint);
    archive.SerializeFloat(m_priority);
    archive.SerializeIntAsByte(m_routeType);
    archive.SerializeIntAsByte(m_formationType);
    archive.SerializeInt32(m_frontage);
    archive.SerializeInt32(m_depth);
    archive.SerializeByte(m_formationFlag);
    archive.SerializeByte(m_facingAuto);
    archive.SerializeFloat(m_facing);
    archive.SerializeFloat(m_aggression);
    archive.SerializeFloat(m_losses);
    if (version >= ScenVersions::kScenVersionPlanTaskSupplyLevels) {
        archive.SerializeFloat(m_ammunition);
        archive.SerializeFloat(m_basics);
        archive.SerializeFloat(m_fuel);
    } else {
        // Older data held one level that today's three replace.
        std::int32_t dropped = 0;
        // The old level still takes up four bytes and must be passed over to keep the following
        // fields aligned. On loading its value is thrown away and the three levels stay as they
        // were; on writing it goes out as 0.
        archive.SerializeInt32(dropped);
    }
    archive.SerializeIntAsByte(m_moveRate);
    archive.SerializeIntAsByte(m_rateOfFire);
    // The ten flags entered the format in three steps: the first two are in every version, indices
    // 2 to 8 came next, and index 9 last. Flags missing from older data keep the values the task
    // already had.
    archive.SerializeByte(m_optionFlags[0]);
    archive.SerializeByte(m_optionFlags[1]);
    if (version >= ScenVersions::kScenVersionPlanTaskOptionFlags) {
        for (std::size_t k = 2; k < 9; ++k)
            archive.SerializeByte(m_optionFlags[k]);
    }
    if (version >= ScenVersions::kScenVersionPlanTaskOptionFlag10)
        archive.SerializeByte(m_optionFlags[9]);
    if (version >= ScenVersions::kScenVersionPlanTaskRestSetting)
        archive.SerializeIntAsByte(m_restSetting);
    if (version >= ScenVersions::kScenVersionPlanTaskChangeLevel) {
        archive.SerializeIntAsByte(m_changeLevel);
    } else {
        // Written as it stands: only synthetic older data is ever written.
        std::int32_t stored = m_changeLevel;
        archive.SerializeIntAsByte(stored);
        if (loading)
            m_changeLevel = GameTaskLevelFromOldByte(version, stored);
    }
    archive.SerializeByte(m_dirty);
    // Data without a crossing has it worked out from the type and the last waypoint, so this must
    // stay after both have been read.
    if (version >= ScenVersions::kScenVersionPlanTaskCrossing) {
        archive.SerializeWithDatabase(m_crossing, GameTaskReferenceDatabase(m_owner));
        archive.SerializeIntAsByte(m_bridgeClass);
    } else if (loading) {
        AutoAssignCrossing();
    }
}

void GameTask::Update(std::int32_t code, void* data)
{
    (void)data;
    // Reacts to the code alone and does not look at the data. Nothing may be added after the
    // RemoveTask call that still uses this task, since the owner has dropped it by then.
    if (code == kScenTaskRemovedCode && m_owner != nullptr)
        m_owner->RemoveTask(this, false, true);
}

// ----- Reads -----

ScenRealForce* GameTask::GetForce() const
{
    return m_forceGroup->GetHead();
}

GameTask::Point GameTask::GetLocation() const
{
    return m_waypoints.empty() ? FPNullPoint : m_waypoints.back();
}

bool GameTask::GetOptionFlag(std::int32_t k) const
{
    // Callers count options from 1 while the array counts from 0: option 1 is index 0 and option
    // 10 is index 9. The range test comes before the cast, so a zero or negative k cannot turn
    // into a huge index; it reads as false.
    if (k < 1 || k > kOptionFlagCount)
        return false;
    return m_optionFlags[static_cast<std::size_t>(k - 1)];
}

ScenCrossingPoint* GameTask::GetCrossing() const
{
    return m_crossing.Get();
}

// The end time itself still counts: a task ending at 12:00 is live at 12:00 and no longer at
// 12:01.
bool GameTask::IsLive() const
{
    // Unsigned comparison: a task without an end time is live.
    return m_status != kStatusCompleted && !(m_endTime < CurrentTime()) && m_type != kTypeHold;
}

FPDateTime GameTask::CurrentTime()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// ----- Change marks -----

void GameTask::MarkChanged(std::int32_t level, bool notify)
{
    (void)notify;
    // Cleared before the level is compared, so even an edit that does not raise the level ends the
    // auto-converted state.
    m_autoConverted = false;
    // The level never drops here: 3 followed by 1 stays 3. Only the exact step from 5 to 6 gives
    // 7, because a plain maximum would store 6 and forget the route type. The other way round, 6
    // followed by 5 stays 6.
    if (m_changeLevel >= level)
        return;
    if (m_changeLevel == kLevelRouteType && level == kLevelFormation)
        m_changeLevel = kLevelRouteThenFormation;
    else
        m_changeLevel = level;
}

void GameTask::MarkForcesChanged(std::int32_t level)
{
    // Level 0 adds no mark and only brings the dirty flag back in line with the change level.
    // Earlier unsent edits therefore keep the task dirty, while a task with no pending level
    // becomes clean.
    if (level != 0)
        MarkChanged(level, true);
    m_dirty = m_changeLevel != 0;
}

void GameTask::ClearChangeMarks() noexcept
{
    m_changeLevel = 0;
    m_dirty = false;
}

// The setters only mark the task, so observers that draw it learn of an edit when this is called.
void GameTask::NotifyRedraw()
{
    Notify(kRedrawCode, this);
}

// ----- Setters -----

#define GAME_TASK_SETTER(Name, Type, member, level)                                                                    \
    void GameTask::Name(Type value, bool notify)                                                                       \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        MarkChanged(level, notify);                                                                                    \
        m_dirty = true;                                                                                                \
    }

// The last argument is the replanning each setting costs. The dirty flag is set on every real
// change, even when the level was already higher. For example, a new route type gives 5, a new
// frontage after it gives 7, and new losses after that leave it at 7.
GAME_TASK_SETTER(SetStatus, std::int32_t, m_status, kLevelReplan)
GAME_TASK_SETTER(SetPriority, CPodFloat, m_priority, kLevelValues)
GAME_TASK_SETTER(SetRouteType, std::int32_t, m_routeType, kLevelRouteType)
GAME_TASK_SETTER(SetFrontage, std::int32_t, m_frontage, kLevelFormation)
GAME_TASK_SETTER(SetDepth, std::int32_t, m_depth, kLevelFormation)
GAME_TASK_SETTER(SetFacing, CPodFloat, m_facing, kLevelFormation)
GAME_TASK_SETTER(SetFacingAuto, bool, m_facingAuto, kLevelValues)
GAME_TASK_SETTER(SetLosses, CPodFloat, m_losses, kLevelValues)
GAME_TASK_SETTER(SetAmmunition, CPodFloat, m_ammunition, kLevelValues)
GAME_TASK_SETTER(SetBasics, CPodFloat, m_basics, kLevelValues)
GAME_TASK_SETTER(SetFuel, CPodFloat, m_fuel, kLevelValues)
GAME_TASK_SETTER(SetMoveRate, std::int32_t, m_moveRate, kLevelValues)
GAME_TASK_SETTER(SetRateOfFire, std::int32_t, m_rateOfFire, kLevelValues)
GAME_TASK_SETTER(SetRestSetting, std::int32_t, m_restSetting, kLevelValues)

#undef GAME_TASK_SETTER

void GameTask::SetType(std::int32_t type, bool notify)
{
    // The new type must be stored before the crossing is picked, because AutoAssignCrossing
    // decides by it: going from a secure-crossing task to a move drops the crossing and sets the
    // bridge class to 0. The waypoints are not adjusted to the new type here.
    if (m_type == type)
        return;
    m_type = type;
    MarkChanged(kLevelReplan, notify);
    m_dirty = true;
    AutoAssignCrossing();
}

FPDateTime GameTask::ClampToScenario(FPDateTime time) const
{
    // Without a scenario there are no bounds and the time passes through unchanged. In a scenario
    // from 06:00 to 18:00, 05:00 becomes 06:00 and 19:00 becomes 18:00.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return time;
    if (time < scenario->GetStartTime())
        return scenario->GetStartTime();
    if (time > scenario->GetEndTime())
        return scenario->GetEndTime();
    return time;
}

FPDateTime GameTask::ClampToTask(FPDateTime time) const
{
    // The bounds are the task's own times at the moment of the call, so set the start and end
    // before the times held between them; moving the start or end later does not pull those along.
    // In a task from 08:00 to 12:00, 13:00 becomes 12:00.
    if (time < m_startTime)
        return m_startTime;
    if (time > m_endTime)
        return m_endTime;
    return time;
}

// The comparison uses the clamped time, so asking for a time beyond the bound when the field
// already sits on it is no change and leaves no mark.
#define GAME_TASK_TIME_SETTER(Name, member, clamp)                                                                     \
    void GameTask::Name(FPDateTime time, bool notify)                                                                  \
    {                                                                                                                  \
        const FPDateTime value = clamp(time);                                                                          \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        MarkChanged(kLevelTimes, notify);                                                                              \
        m_dirty = true;                                                                                                \
    }

GAME_TASK_TIME_SETTER(SetStartTime, m_startTime, ClampToScenario)
GAME_TASK_TIME_SETTER(SetEndTime, m_endTime, ClampToScenario)
GAME_TASK_TIME_SETTER(SetHHour, m_hHour, ClampToTask)
GAME_TASK_TIME_SETTER(SetStartAtTime, m_startAtTime, ClampToTask)
GAME_TASK_TIME_SETTER(SetActivationTime, m_activationTime, ClampToTask)

#undef GAME_TASK_TIME_SETTER

void GameTask::SetFormationType(std::int32_t formationType, bool notify)
{
    if (m_formationType == formationType)
        return;
    // Must be worked out before the member is overwritten, since leaving the in-situ formation
    // needs a new plan just as entering it does. A change between two other formations only
    // reaches the formation level.
    const bool inSitu = m_formationType == kFormationInSitu || formationType == kFormationInSitu;
    m_formationType = formationType;
    MarkChanged(inSitu ? kLevelReplan : kLevelFormation, notify);
    m_dirty = true;
}

void GameTask::SetFormationFlag(bool flag, bool notify)
{
    (void)notify;
    if (m_formationFlag == flag)
        return;
    m_formationFlag = flag;
    MarkChanged(kLevelFormation, true);
    m_dirty = true;
}

void GameTask::SetAggression(CPodFloat level, bool notify)
{
    if (m_aggression == level)
        return;
    m_aggression = level;
    // On a probe or an attack a new aggression calls for a fresh plan; for other types it is just
    // another value.
    MarkChanged(m_type == kTypeProbe || m_type == kTypeAttack ? kLevelReplan : kLevelValues, notify);
    m_dirty = true;
}

void GameTask::SetOptionFlag(std::int32_t k, bool value, bool notify)
{
    if (k < 1 || k > kOptionFlagCount)
        return;
    // Options 5 and 6, treated specially below, are the ones ApplyToScenTask hands to
    // SetOffsetFlag and SetAttackFlag. On a move task whose force has an attack as its mission,
    // switching option 6 off gives level 10, while switching it on gives 3.
    bool& flag = m_optionFlags[static_cast<std::size_t>(k - 1)];
    if (flag == value)
        return;
    flag = value;
    std::int32_t level = kLevelValues;
    if (k == 5) {
        level = kLevelOneOption;
    } else if (k == 6 && !value && m_type != kTypeAttack && m_type != kTypeProbe) {
        // Dropping the option from a unit already on an attack or a probe
        // needs a new plan.
        const ScenRealForce* force = GetForce();
        if (GameTaskForceIsOnAssault(force))
            level = kLevelReplan;
    }
    MarkChanged(level, notify);
    m_dirty = true;
}

// ----- Waypoints -----

void GameTask::ResetInSituFormation()
{
    // Writes the field directly and leaves no mark of its own; each caller marks the task for a
    // replan anyway.
    if (m_formationType == kFormationInSitu)
        m_formationType = kFormationUnspecified;
}

void GameTask::SetLocation(const Point& point)
{
    // A route of several points collapses to the one given: the list is emptied here and refilled
    // by the branch below. A task with a single waypoint just has that point replaced.
    if (m_waypoints.GetSize() > 1) {
        m_waypoints.clear();
        ResetInSituFormation();
        MarkChanged(kLevelReplan, true);
    }
    if (m_waypoints.empty()) {
        m_waypoints.push_back(point);
        AdjustWaypoint(m_waypoints.front(), FPNullPoint);
    } else if (m_waypoints.front() == point) {
        // The same single point again is no edit, so neither the change level nor the dirty flag
        // is touched.
        AutoAssignCrossing();
        return;
    } else {
        m_waypoints.front() = point;
        AdjustWaypoint(m_waypoints.front(), FPNullPoint);
        ResetInSituFormation();
    }
    MarkChanged(kLevelReplan, true);
    m_dirty = true;
    AutoAssignCrossing();
}

void GameTask::InsertWaypointAfter(const Point& point, std::int32_t index)
{
    MarkChanged(kLevelReplan, true);
    // An index of -1 inserts at the front and one past the end appends. With three waypoints,
    // index 0 inserts at position 1 and index 9 at position 3.
    const std::int32_t at = std::clamp(index + 1, 0, m_waypoints.GetSize());
    m_waypoints.insert(m_waypoints.begin() + at, point);
    const Point previous = at > 0 ? m_waypoints[static_cast<std::size_t>(at - 1)] : FPNullPoint;
    AdjustWaypoint(m_waypoints[static_cast<std::size_t>(at)], previous);
    ResetInSituFormation();
    m_dirty = true;
    AutoAssignCrossing();
}

void GameTask::MoveWaypoint(const Point& point, std::int32_t index)
{
    if (index < 0 || index >= m_waypoints.GetSize() || m_waypoints[static_cast<std::size_t>(index)] == point)
        return;
    m_waypoints[static_cast<std::size_t>(index)] = point;
    // Only the moved point is adjusted, starting from its predecessor; the waypoints after it stay
    // where they are. The first waypoint has no predecessor and gets the null point.
    const Point previous = index > 0 ? m_waypoints[static_cast<std::size_t>(index - 1)] : FPNullPoint;
    AdjustWaypoint(m_waypoints[static_cast<std::size_t>(index)], previous);
    ResetInSituFormation();
    MarkChanged(kLevelReplan, true);
    m_dirty = true;
    AutoAssignCrossing();
}

void GameTask::RemoveWaypoint(std::int32_t index, bool notify)
{
    if (index < 0 || index >= m_waypoints.GetSize())
        return;
    MarkChanged(kLevelReplan, notify);
    // Removing the last waypoint makes the one before it the task's location, which is why the
    // crossing is picked again below.
    m_waypoints.erase(m_waypoints.begin() + index);
    m_dirty = true;
    AutoAssignCrossing();
}

void GameTask::SetWaypoints(const std::vector<Point>& points)
{
    // The points are stored as given, without moving them onto reachable ground, and even an
    // identical list marks a replan. A caller that needs usable points runs AdjustAllWaypoints
    // afterwards.
    m_waypoints.assign(points.begin(), points.end());
    MarkChanged(kLevelReplan, true);
    m_dirty = true;
    AutoAssignCrossing();
}

namespace
{
// How far the task's forces reach with the fire the task orders.
std::int32_t GameTaskFireReach(const ScenForceGroupValues& values, std::int32_t type)
{
    if (type == GameTask::kTypeBombard)
        return values.bombardMaxRangeMax;
    // The longer of the two ranges counts: 800 and 1200 give 1200.
    return std::max(values.GetAntiArmourMaxRange(1), values.GetAntiPersonnelMaxRange(1));
}

bool GameTaskIsFireType(std::int32_t type)
{
    return type == GameTask::kTypeFire || type == GameTask::kTypeBombard;
}

// Moves previous onto ground the movement kind can enter, towards the point,
// then the point to the nearest location reachable from previous.
void GameTaskMoveToReachable(MapTerrainTable& terrain, GameTask::Point& point, GameTask::Point previous,
                             std::int32_t kind, std::int32_t crossingMode)
{
    // previous is a local copy, so shifting it onto enterable ground changes where the search
    // starts and not the stored waypoint. With a null previous, or without a movement table, this
    // step is skipped.
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(kind, 0);
    if (previous != FPNullPoint && table.Get() != nullptr && !table->IsSetAt(previous))
        FindNearestReachableCell(terrain, previous, point, kind, crossingMode, true, false);
    ReachableLocationRequest request;
    request.start = previous;
    request.variant = crossingMode;
    request.notAtStart = previous != FPNullPoint;
    FindNearestReachableLocation(terrain, point, kind, request);
}
} // namespace

void GameTask::AdjustWaypoint(Point& point, const Point& previous)
{
    ScenRealForce* force = GetForce();
    const ScenForceGroupValues* values = force != nullptr ? m_forceGroup->GetValues(false) : nullptr;
    const Point home = force != nullptr ? force->GetLocation() : FPNullPoint;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    Point adjusted = point;
    if (GameTaskIsFireType(m_type)) {
        if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr)
            map->ClampToMap(adjusted);
        // The distance is taken to the point as asked for, before it was held to the map. A target
        // out of reach is still accepted, in its clamped form; the player only gets the range
        // report, and the early return keeps the location report from following it.
        if (values != nullptr && home.IsFartherThan(point, GameTaskFireReach(*values, m_type))) {
            if (GameDocument* game = GameDocument::GetCurrentGame())
                game->SendTargetOutOfRangeReport(force);
            point = adjusted;
            return;
        }
    } else if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable()) {
        // Without force values the search assumes movement on foot. Without a force it uses
        // crossing mode 2, the same as for forces that have bridges.
        const std::int32_t kind = values != nullptr ? values->GetMovementType() : kEstabMoveFoot;
        const std::int32_t crossingMode = force == nullptr || (values != nullptr && values->bridgeCount != 0) ? 2 : 0;
        GameTaskMoveToReachable(*terrain, adjusted, previous, kind, crossingMode);
    }
    if (adjusted == point)
        return;
    point = adjusted;
    // The point is normally an element of the waypoint list, so writing through the reference can
    // move the task's location and with it the nearest crossing. The change marks are left to the
    // caller.
    AutoAssignCrossing();
    if (GameDocument* game = GameDocument::GetCurrentGame()) {
        // A task that has no force yet reports through the headquarters of its plan, with 1 in
        // place of 0 as the second argument.
        if (force != nullptr)
            game->SendLocationAdjustedReport(force, 0);
        else if (ScenRealForce* headquarters = m_owner != nullptr ? m_owner->GetHeadquarters() : nullptr)
            game->SendLocationAdjustedReport(headquarters, 1);
    }
}

void GameTask::AdjustAllWaypoints()
{
    ScenRealForce* force = GetForce();
    if (force == nullptr)
        return;
    const ScenForceGroupValues* values = m_forceGroup->GetValues(false);
    const Point home = force->GetLocation();
    GameDocument* game = GameDocument::GetCurrentGame();
    // For fire tasks only the last waypoint is tested against the reach, and it is reported but
    // never moved, so the task gets no mark.
    if (GameTaskIsFireType(m_type)) {
        if (values != nullptr && home.IsFartherThan(GetLocation(), GameTaskFireReach(*values, m_type)) &&
            game != nullptr)
            game->SendTargetOutOfRangeReport(force);
        return;
    }
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return;
    const std::int32_t kind = values != nullptr ? values->GetMovementType() : kEstabMoveFoot;
    const std::int32_t crossingMode = values != nullptr && values->bridgeCount != 0 ? 2 : 0;
    bool moved = false;
    for (std::size_t i = 0; i < m_waypoints.size(); ++i) {
        // Each leg starts from the predecessor as already adjusted, which is why the loop runs
        // front to back and writes each point back at once. If waypoint 0 moves, waypoint 1 is
        // searched from its new place. The first leg starts at the force itself.
        const Point previous = i == 0 ? home : m_waypoints[i - 1];
        Point adjusted = m_waypoints[i];
        GameTaskMoveToReachable(*terrain, adjusted, previous, kind, crossingMode);
        if (adjusted != m_waypoints[i]) {
            m_waypoints[i] = adjusted;
            moved = true;
        }
    }
    // However many points moved, the task is marked and the player told once.
    if (!moved)
        return;
    m_dirty = true;
    MarkChanged(kLevelReplan, true);
    AutoAssignCrossing();
    if (game != nullptr)
        game->SendLocationAdjustedReport(force, 0);
}

void GameTask::AutoAssignCrossing()
{
    // The crossing nearest to the last waypoint is taken, with bridge class 2; any other type
    // loses both. This leaves no change mark, so callers mark their own edit. Without a scenario
    // the crossing is null but the class is still 2.
    if (m_type == kTypeConstructBridge || m_type == kTypeSecureCrossing || m_type == kTypeDenyCrossing) {
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        m_crossing = scenario != nullptr ? scenario->FindNearestCrossingPoint(GetLocation()) : nullptr;
        m_bridgeClass = 2;
    } else {
        m_crossing = nullptr;
        m_bridgeClass = 0;
    }
}

// ----- Exchange with the scenario task -----

void GameTask::ApplyToScenTask(ScenTask& task)
{
    task.SetStatus(m_status);
    if (ScenForceGroup* group = task.GetForceGroup()) {
        m_forceGroup->CopyTo(*group);
        // Forces that have left the map take no orders.
        std::vector<ScenRealForce*> gone;
        // The forces are gathered first and removed afterwards, so the group is not altered while
        // its IDs are being walked. Only the scenario task's group shrinks; this order's own group
        // keeps them.
        for (const std::int32_t id : group->GetIndexedForceIDs()) {
            const ScenForceNode* node = group->FindNodeByID(id);
            ScenRealForce* force = node != nullptr ? node->GetForce() : nullptr;
            if (force != nullptr && !force->IsOnMap())
                gone.push_back(force);
        }
        for (ScenRealForce* force : gone) {
            ScenForceGroup single;
            single.SetRootForce(force);
            group->RemoveGroup(single);
        }
    }
    if (task.GetStartTime() != m_startTime)
        task.SetStart(m_startTime);
    if (task.GetEndTime() != m_endTime)
        task.SetEnd(m_endTime);
    if (task.GetHHour() != m_hHour)
        task.SetHHour(m_hHour);
    // A start-at time is never moved earlier, and an order without one (an
    // unset time sorts after every set one) leaves it: an unset start-at
    // would keep the unit waiting for ever.
    if (m_startAtTime.IsSet() && m_startAtTime > task.GetStartAtTime())
        task.SetStartAtTime(m_startAtTime);
    if (task.GetActivationTime() != m_activationTime)
        task.SetActivationTime(m_activationTime);
    task.SetOrderTimingFlag(m_hHourFlag);
    task.SetType(m_type);

    const bool assault = m_type == kTypeAttack || m_type == kTypeProbe;
    // Taken from the waypoints and not from m_auxiliaryPoint: an attack along A, B, C passes on B.
    // With a single waypoint, or for other types, the null point is passed.
    task.SetAuxiliaryPoint(m_waypoints.GetSize() >= 2 && assault ? m_waypoints[m_waypoints.size() - 2] : FPNullPoint);
    if (m_waypoints.GetSize() >= 2 && !task.GetWaypoints().empty()) {
        // The route already walked stays: the new list joins at the task's
        // first waypoint.
        const Point first = task.GetWaypoints().front();
        // If the task's first waypoint is C and the order lists A, B, C, D, the search stops at 2
        // and C, D is passed on. When the point is not in the list, the index stays 0 and the
        // whole route is sent.
        std::size_t from = 0;
        for (std::size_t i = 0; i < m_waypoints.size(); ++i) {
            if (m_waypoints[i] == first) {
                from = i;
                break;
            }
        }
        CPodVector<Point> joined;
        joined.assign(m_waypoints.begin() + static_cast<std::ptrdiff_t>(from), m_waypoints.end());
        task.SetWaypoints(joined);
    } else {
        task.SetWaypoints(m_waypoints);
    }

    task.SetPriority(m_priority);
    task.SetRouteType(m_routeType);
    task.SetFormationType(m_formationType);
    task.SetFrontage(m_frontage);
    task.SetDepth(m_depth);
    task.SetFormationFlag(m_formationFlag);
    if (task.GetFacingAuto() != m_facingAuto)
        task.SetFacingAuto(m_facingAuto);
    if (task.GetFacing() != m_facing)
        task.SetFacing(m_facing);
    task.SetAggro(m_aggression);
    task.SetLosses(m_losses);
    task.SetAmmoLevel(m_ammunition);
    task.SetBasicsLevel(m_basics);
    task.SetFuelLevel(m_fuel);
    task.SetMoveRate(m_moveRate);
    task.SetROF(m_rateOfFire);
    // Each array position has a fixed meaning. The list in RefreshFromScenTask must keep the same
    // order, or flags would swap when an order is read back.
    task.SetDirectArtySupportFlag(m_optionFlags[0]);
    task.SetSeizeBridgesFlag(m_optionFlags[1]);
    task.SetRetakePositionFlag(m_optionFlags[2]);
    task.SetBypassFlag(m_optionFlags[3]);
    task.SetOffsetFlag(m_optionFlags[4]);
    task.SetAttackFlag(m_optionFlags[5]);
    task.SetStragglersFlag(m_optionFlags[6]);
    task.SetAmbushFlag(m_optionFlags[7]);
    task.SetDefendInPlaceFlag(m_optionFlags[8]);
    task.SetAvoidFriendliesFlag(m_optionFlags[9]);
    task.SetRestLevel(m_restSetting);
    // The change level is used here and in the timestamp below, so both must come before
    // ClearChangeMarks sets it to 0. The timestamp's flag is true for level 1 alone: a new time
    // followed by new losses has reached 3 and no longer counts as a change of times only.
    task.RaisePlannerValue(m_changeLevel);
    task.SetTimestamp(CurrentTime(), m_changeLevel == kLevelTimes);
    ClearChangeMarks();
    task.SetCrossingPoint(m_crossing.Get());
    task.SetBridgeClass(m_bridgeClass);
}

void GameTask::RefreshFromScenTask(const ScenTask& task)
{
    // Writes the members directly instead of through the setters, so nothing is clamped, adjusted
    // or marked, and unsent edits are overwritten. The number is not taken over: the caller must
    // pass the scenario task that this one is paired with.
    m_autoConverted = false;
    m_status = task.GetStatus();
    m_startTime = task.GetStartTime();
    m_endTime = task.GetEndTime();
    m_hHour = task.GetHHour();
    m_startAtTime = task.GetStartAtTime();
    m_activationTime = task.GetActivationTime();
    m_hHourFlag = task.GetOrderTimingFlag();
    m_type = task.GetType();
    m_auxiliaryPoint = task.GetAuxiliaryPoint();
    m_secondPoint = task.GetSecondPoint();
    m_thirdPoint = task.GetThirdPoint();
    m_priority = task.GetPriority();
    m_routeType = task.GetRouteType();
    m_formationType = task.GetFormationType();
    m_frontage = task.GetFrontage();
    m_depth = task.GetDepth();
    m_formationFlag = task.GetFormationFlag();
    m_facingAuto = task.GetFacingAuto();
    m_facing = task.GetFacing();
    m_aggression = task.GetAggro();
    m_losses = task.GetLosses();
    m_ammunition = task.GetAmmoLevel();
    m_basics = task.GetBasicsLevel();
    m_fuel = task.GetFuelLevel();
    m_moveRate = task.GetMoveRate();
    m_rateOfFire = task.GetROF();
    m_optionFlags = {task.GetDirectArtySupportFlag(), task.GetSeizeBridgesFlag(), task.GetRetakePositionFlag(),
                     task.GetBypassFlag(),           task.GetOffsetFlag(),        task.GetAttackFlag(),
                     task.GetStragglersFlag(),       task.GetAmbushFlag(),        task.GetDefendInPlaceFlag(),
                     task.GetAvoidFriendliesFlag()};
    m_restSetting = task.GetRestLevel();
    // A scenario task without a group empties this one, so that forces from before do not linger.
    if (const ScenForceGroup* group = task.GetForceGroup())
        group->CopyTo(*m_forceGroup);
    else
        m_forceGroup->Clear();
    m_waypoints = task.GetWaypoints();
    ClearChangeMarks();
    m_crossing = task.GetCrossingPoint();
    m_bridgeClass = task.GetBridgeClass();
}

CPodFloat GameTask::GetAggressionFactor() const
{
    // The bounds are exclusive, so a level exactly on one falls into the more cautious band: 0.6
    // gives 1.0 and 0.2 gives 3.0.
    CPodFloat factor(3.0);
    if (m_aggression > CPodFloat(0.8))
        factor = CPodFloat(0.33);
    else if (m_aggression > CPodFloat(0.6))
        factor = CPodFloat(0.67);
    else if (m_aggression > CPodFloat(0.4))
        factor = CPodFloat(1.0);
    else if (m_aggression > CPodFloat(0.2))
        factor = CPodFloat(2.0);
    if (const ScenRealForce* force = GetForce()) {
        FPPoint<std::int32_t> point = FPNullPoint;
        bool waiting = false;
        // Only the returned answer matters; the point and the waiting flag are there because the
        // call needs somewhere to write them. At aggression 0.9 a mission location raises the
        // factor from 0.33 to 1.33.
        if (force->FindMissionLocation(point, waiting, nullptr, nullptr, false, false))
            factor = factor + CPodFloat(1);
    }
    return factor;
}

CPodFloat GameTask::GetRouteWeight(std::int32_t routeType) const
{
    // With a factor of 0.33, types 0 and 4 weigh 0, type 3 weighs 0.495, types 1, 2 and 5 are
    // raised to 1, and an unlisted type keeps 0.33.
    switch (routeType) {
    case 0:
    case 4:
        return CPodFloat();
    case 3:
        return CPodFloat(1.5) * GetAggressionFactor();
    case 1:
    case 2:
    case 5:
        return std::max(GetAggressionFactor(), CPodFloat(1));
    default:
        return GetAggressionFactor();
    }
}
