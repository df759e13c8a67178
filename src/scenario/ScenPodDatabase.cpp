/*
 * Opens a scenario database, turns away files it cannot use, and brings older data to the current
 * layout in memory. OpenScenario checks the data version, then the header, then the scenario root,
 * and closes the database again at the first check that fails. It then runs Upgrade, whose steps
 * are chosen by the file's data version and change the loaded units, tasks and names in place. The
 * order of those steps matters, because crossing points are measured from task locations that the
 * snapping step may move. Entry point records are matched to the scenario's length last, for a
 * file of any accepted version.
 */
#include "scenario/ScenPodDatabase.h"
#include "app/GameStateChecksumCache.h"

#include "estab/EstabForce.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodException.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace
{
// Used by NewerVersionMessage only; kNotAScenarioMessage in the header spells the name out itself,
// so a change of name has to be made in both places.
constexpr const char* kScenApplicationName = "Tarvex 2";

// Whether the name ends with the extension, letters compared without case.
bool ScenEndsWithIgnoringCase(const std::string& name, const char* extension)
{
    const std::string_view tail(extension);
    // Without this test the iterator arithmetic below would step back past the start of a short
    // name.
    if (name.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) {
                          // The casts are needed because std::tolower is undefined for negative
                          // values, which a plain char can hold for non-ASCII letters.
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

// The name with its last four characters replaced.
std::string ScenReplaceExtension(const std::string& name, const char* extension)
{
    // Relies on the caller having matched a four-character ending, dot included: "Delta.cvm" has
    // nine characters, keeps five and becomes "Delta.tvp".
    return name.substr(0, name.size() - 4) + extension;
}

constexpr const char* kScenUpgradeStaticSuffix = " 'static'";
// Movement kinds the snapping uses: Foot for a unit without establishment,
// Wheeled for task locations.
constexpr int kScenUpgradeUnitMoveKind = kEstabMoveFoot;
constexpr int kScenUpgradeTaskMoveKind = kEstabMoveWheeled;
// In minutes, as FPDuration::FromMinutes takes it.
constexpr std::uint32_t kScenUpgradeCoverInterval = 120;
// The bridge class a crossing task of an older file is given.
constexpr std::int32_t kScenUpgradeCrossingBridgeClass = 2;

// Every task of every side's task list, sides and tasks in their stored order.
template <class Visit>
void ScenUpgradeForEachSideTask(ScenScenario& scenario, Visit visit)
{
    // The visitor may change a task in place but must not add to or remove from the lists being
    // walked here.
    for (const CPodIDPtr<ScenSide>& sideEntry : scenario.GetSides()) {
        ScenSide* side = sideEntry.Get();
        if (side == nullptr)
            continue;
        for (const CPodIDPtr<ScenTask>& taskEntry : side->GetSideTasks())
            if (ScenTask* task = taskEntry.Get())
                visit(*task);
    }
}
} // namespace

// Gives each picture with an intel quality above the default value an interval chosen by its
// deployment. Pictures at or below that value keep whatever interval they had.
void ScenPodDatabase::UpgradeIntelReportIntervals(ScenScenario& scenario)
{
    // Pictures of units out in the open were reported every two hours; dug-in
    // ones were not expected to move again before the battle ends.
    const FPDateTime lastMinute = scenario.GetEndTime() + FPDuration(1);
    const FPDateTime now = scenario.GetCurrentTime();
    for (CPodObjectIterator<ScenIntelEnemyForce> it(this); !it.AtEnd(); it.Next()) {
        ScenIntelEnemyForce* picture = it.Current();
        if (picture == nullptr || picture->GetIntelQuality() <= CPodFloat())
            continue;
        // Stays default-constructed for a deployment in neither group below, and for a dug-in unit
        // once the current time has reached lastMinute; the test on now keeps the difference
        // positive.
        FPDuration interval;
        const std::int32_t deployment = picture->GetDeployment();
        if (deployment == kScenDeploymentUndeployed || deployment == kScenDeploymentTakingCover)
            interval = FPDuration::FromMinutes(kScenUpgradeCoverInterval);
        else if (deployment >= kScenDeploymentDeployed && deployment <= kScenDeploymentFortified && now < lastMinute)
            interval = lastMinute - now;
        picture->SetReportingInterval(interval);
    }
}

// Walks every task in the database, not just those in the sides' lists, and overwrites both the
// crossing point and the bridge class of each.
void ScenPodDatabase::DeriveTaskCrossings(ScenScenario& scenario)
{
    // Crossing points lie on the map's lines: without the map there is
    // nothing to measure from.
    if (scenario.GetMap() == nullptr)
        return;
    for (CPodObjectIterator<ScenTask> it(this); !it.AtEnd(); it.Next()) {
        ScenTask* task = it.Current();
        if (task == nullptr)
            continue;
        const std::int32_t type = task->GetType();
        const bool crossingTask =
            type == TaskType::kSecureCrossing || type == TaskType::kConstructBridge || type == TaskType::kDenyCrossing;
        const CPodVector<ScenTask::Point>& waypoints = task->GetWaypoints();
        // A task without waypoints has no location to look from.
        ScenCrossingPoint* crossing = nullptr;
        // The last waypoint is the task's location: with three waypoints the search starts from
        // index 2.
        if (crossingTask && waypoints.GetSize() > 0)
            crossing = scenario.FindNearestCrossingPoint(waypoints[waypoints.GetSize() - 1]);
        // Null for other task types and for tasks without waypoints, which clears any earlier
        // link.
        task->SetCrossingPoint(crossing);
        // Depends on the type alone, so a crossing task gets class 2 even when no crossing point
        // was found for it.
        task->SetBridgeClass(crossingTask ? kScenUpgradeCrossingBridgeClass : 0);
    }
}

// Units are taken from the whole database, tasks only from the sides' lists. Positions are written
// back only when snapping changed them, so a unit or task already on a passable cell is left
// untouched.
void ScenPodDatabase::SnapToPassableCells(ScenScenario& scenario)
{
    // The table comes from a static call, not from the scenario passed in, which supplies only the
    // side tasks.
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return;
    for (CPodObjectIterator<ScenRealForce> it(this); !it.AtEnd(); it.Next()) {
        ScenRealForce* force = it.Current();
        if (force == nullptr || !force->IsOnMap())
            continue;
        // The move type is asked for only when the unit has an establishment; otherwise Foot
        // stands in.
        const int kind = force->GetEstab() != nullptr ? force->GetMoveType() : kScenUpgradeUnitMoveKind;
        FPPoint<std::int32_t> location = force->GetLocation();
        SnapToPassableCell(*terrain, location, kind, 0);
        if (location != force->GetLocation())
            force->SetLocation(location);
    }
    ScenUpgradeForEachSideTask(scenario, [terrain](ScenTask& task) {
        // A task's location is its last waypoint.
        const CPodVector<ScenTask::Point>& waypoints = task.GetWaypoints();
        if (waypoints.GetSize() == 0)
            return;
        const ScenTask::Point last = waypoints[waypoints.GetSize() - 1];
        ScenTask::Point snapped = last;
        SnapToPassableCell(*terrain, snapped, kScenUpgradeTaskMoveKind, 0);
        if (snapped == last)
            return;
        // The waypoints are read through a const reference, so the list is copied, its last entry
        // replaced and the whole list assigned back. Earlier waypoints keep their places.
        CPodVector<ScenTask::Point> moved = waypoints;
        moved[moved.GetSize() - 1] = snapped;
        task.AssignWaypoints(moved);
        task.MarkModified();
    });
}
ScenPodDatabase::ScenPodDatabase(CPodClassRegistry* registry) : CPodDatabase(registry) {}

// Defined here, where GameStateChecksumCache is a complete type, because destroying the unique_ptr
// member needs its full definition.
ScenPodDatabase::~ScenPodDatabase() = default;

GameStateChecksumCache& ScenPodDatabase::GetChecksumCache()
{
    if (m_checksumCache == nullptr)
        m_checksumCache = std::make_unique<GameStateChecksumCache>();
    return *m_checksumCache;
}

ScenScenario* ScenPodDatabase::GetScenario()
{
    // The cast also gives null when the stored object is of another class, so callers have one
    // test for both cases.
    return dynamic_cast<ScenScenario*>(GetObject(ScenScenario::GetStaticClassID(), kScenarioObjectID));
}

std::string ScenPodDatabase::NewerVersionMessage()
{
    return std::string("The Scenario file requires a newer version of ") + kScenApplicationName + ".";
}

namespace
{
// Every entry point holds one daily record per scenario day, whatever file
// it came from: missing days come in at priority 1, days past the end go.
// Points already in step are left untouched, so opening a file changes
// nothing in it.
void SyncEntryPointDays(CPodDatabase& database, const ScenScenario& scenario)
{
    // Entry points out of step are collected first and changed after the walk, so the iterator
    // never runs while records are being altered.
    const std::int32_t days = scenario.GetDayCount();
    std::vector<ScenSupplyEntryPoint*> entryPoints;
    for (CPodObjectIterator<ScenSupplyEntryPoint> it(&database); !it.AtEnd(); it.Next())
        if (ScenSupplyEntryPoint* entryPoint = it.Current();
            entryPoint != nullptr && entryPoint->GetDailyPriorities().GetSize() != days)
            entryPoints.push_back(entryPoint);
    for (ScenSupplyEntryPoint* entryPoint : entryPoints)
        entryPoint->SyncDailyPriorities(days);
}
} // namespace

bool ScenPodDatabase::OpenScenario(const std::string& path, std::int32_t mode, std::string& message,
                                   bool readEvents)
{
    message.clear();
    if (!Open(path, mode)) {
        message = kNotAScenarioMessage;
        return false;
    }
    // Tested before the header is read, so a file from a newer program gets the message about
    // versions even if its header could not be understood here.
    if (GetDataVersion() > ScenVersions::kScenVersionCurrent) {
        message = NewerVersionMessage();
        Close();
        return false;
    }
    ScenScenarioHeader header;
    if (!header.Read(*this)) {
        message = kNotAScenarioMessage;
        Close();
        return false;
    }
    // CheckVersion supplies the refusal text itself.
    if (!header.CheckVersion(message)) {
        Close();
        return false;
    }
    // Reading the root, the events or objects met while upgrading can throw; the handler closes
    // the database, so a half-upgraded scenario is never left open.
    try {
        ScenScenario* scenario = GetScenario();
        if (scenario == nullptr) {
            message = kNotAScenarioMessage;
            Close();
            return false;
        }
        // The events are read now, so that a damaged one refuses the file
        // here rather than stopping the game later.
        if (readEvents)
            (void)scenario->GetEvents().GetSize();
        Upgrade(GetDataVersion());
        // Runs whatever the data version is, unlike Upgrade, which returns at once for a current
        // file.
        SyncEntryPointDays(*this, *scenario);
    } catch (const CPodException& error) {
        message = error.what();
        Close();
        return false;
    }
    return true;
}

// Each step has its own version test, so an old file passes through all that apply, in this order.
// A step added here should give the same result when repeated, since Upgrade runs again after the
// map is bound.
void ScenPodDatabase::Upgrade(std::int32_t dataVersion)
{
    if (dataVersion >= ScenVersions::kScenVersionCurrent)
        return;
    ScenScenario* scenario = GetScenario();
    if (scenario == nullptr)
        return;
    // Tasks of files older than this stored no crossing point: derived from
    // their type and location as read, before anything moves them.
    if (dataVersion < ScenVersions::kScenVersionTaskLinkLists)
        DeriveTaskCrossings(*scenario);
    if (dataVersion < ScenVersions::kScenVersionIntelReportInterval)
        UpgradeIntelReportIntervals(*scenario);
    if (dataVersion < ScenVersions::kScenVersionPassableLocations)
        SnapToPassableCells(*scenario);
    if (dataVersion < ScenVersions::kScenVersionTaskPlanningFlag3)
        ScenUpgradeForEachSideTask(*scenario, [](ScenTask& task) {
            if (!task.GetStragglersFlag())
                task.SetStragglersFlag(true);
        });
    // Has no version test of its own: each region receives the file's version and decides from it.
    for (const CPodIDPtr<ScenWeatherRegion>& entry : scenario->GetWeatherRegions())
        if (ScenWeatherRegion* region = entry.Get())
            region->UpgradeAfterLoad(dataVersion);
    if (dataVersion < ScenVersions::kScenVersionStaticUnitNames)
        for (CPodObjectIterator<ScenRealForce> it(this); !it.AtEnd(); it.Next()) {
            ScenRealForce* force = it.Current();
            const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
            if (estab == nullptr || estab->GetRole() != kEstabRoleStatic)
                continue;
            const std::string name = force->GetSecondName();
            if (!name.ends_with(kScenUpgradeStaticSuffix))
                force->SetSecondName(name);
        }
    // Snapping follows the table build so that cells are judged by the new tables. A file that
    // also met the earlier snapping test is therefore snapped twice. Without a terrain table
    // neither happens.
    if (dataVersion < ScenVersions::kScenVersionMovementTables) {
        if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable()) {
            terrain->BuildMovementTables();
            SnapToPassableCells(*scenario);
        }
    }
    // Once replaced, a name no longer matches the old ending, so a second run leaves it alone.
    if (dataVersion < ScenVersions::kScenVersionFileExtensions) {
        const std::string& mapFile = scenario->GetMapFileName();
        if (ScenEndsWithIgnoringCase(mapFile, ".CVM"))
            scenario->SetMapFileName(ScenReplaceExtension(mapFile, ".tvp"));
        const std::string& estabFile = scenario->GetEstabFileName();
        if (ScenEndsWithIgnoringCase(estabFile, ".CVE"))
            scenario->SetEstabFileName(ScenReplaceExtension(estabFile, ".tve"));
    }
    // The activation time must lie between start and end, both included. For a task from 08:00 to
    // 12:00, 07:30 or an unset time becomes 08:00, while 12:00 stays.
    if (dataVersion < ScenVersions::kScenVersionTaskActivationTimes)
        ScenUpgradeForEachSideTask(*scenario, [](ScenTask& task) {
            const FPDateTime activation = task.GetActivationTime();
            if (!activation.IsSet() || activation < task.GetStartTime() || activation > task.GetEndTime())
                task.SetActivationTime(task.GetStartTime());
        });
    // Unlike the activation time, this is not kept when it lies within the task: any value other
    // than the start time is replaced.
    if (dataVersion < ScenVersions::kScenVersionTaskStartAtTimes)
        ScenUpgradeForEachSideTask(*scenario, [](ScenTask& task) {
            if (task.GetStartAtTime() != task.GetStartTime())
                task.SetStartAtTime(task.GetStartTime());
        });
    // Both flags end up set on every side task; testing first means a repeated run writes nothing.
    if (dataVersion < ScenVersions::kScenVersionTaskPlanningFlags12)
        ScenUpgradeForEachSideTask(*scenario, [](ScenTask& task) {
            if (!task.GetAttackFlag())
                task.SetAttackFlag(true);
            if (!task.GetBypassFlag())
                task.SetBypassFlag(true);
        });
}
