/*
 * Advances a stationary unit by one step. Perform takes the unit from the event's task, moves it
 * from undeployed to taking cover or lets DefendDigIn work it towards the next level, then has
 * RecoverCohesion raise its cohesion. The unit's action time is the clock for this: it marks when
 * the time at the present level began, so a change of level here resets it. GetExertionFactor is a
 * separate query that changes nothing and grades the same stay as tiring or restful from fire,
 * task, level, light and enemy distance.
 */
#include "events/ScenDefendEvent.h"

#include "estab/EstabForce.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "map/MapLine.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>

namespace
{
// Built during static initialisation; the parent class ID comes from the ScenClassId table, so
// this class needs its entry there.
const CPodClassImp<ScenDefendEvent, CPodFactoryImp<ScenDefendEvent>> s_defendEventClass(
    ScenClassId::Find(ScenClassId::kScenDefendEvent)->parentId, *CPodClassRegistry::Get());

// DefendDigIn both looks ahead by this step and pushes the clock of a fleeing unit forward by it,
// which holds the spent time still only if the event comes round at the same interval.
constexpr FPDuration kDefendStep(1);
constexpr FPDuration kDefendDirectFireWindow(3);
constexpr FPDuration kDefendAreaFireWindow(5);
constexpr FPDuration kDefendUnderFireWindow(10);
constexpr CPodFloat kDefendExertion = CPodFloat(0.6);
constexpr CPodFloat kDefendShakenCohesion = CPodFloat(0.2);
// Added to the unit's radius before use: with a radius of 400 the reach is 3400.
constexpr std::int32_t kDefendEnemyReach = 3000;
constexpr std::int32_t kDefendEnemyCloseAtNight = 1500;
// Establishments of this first type code take longer to deploy in woods.
constexpr std::int32_t kDefendWoodsSlowType = 2;
constexpr std::int32_t kDefendLightWoodsLayer = 12;
constexpr std::int32_t kDefendWoodsLayer = 13;
constexpr std::int32_t kDefendOrchardLayer = 15;

// How much longer the ground makes the next level: reaching Deployed, and
// digging in or entrenching. Rows by ground type.
struct DefendGroundFactors
{
    CPodFloat toDeployed;
    CPodFloat toDugIn;
};
// The ground type is the index, so the rows must keep the order of its values and a new type needs
// a row at the matching place.
constexpr std::array<DefendGroundFactors, ScenWeatherConditions::kGroundTypeCount> kDefendGroundFactors{{
    {CPodFloat(1.0), CPodFloat(1.0)},  // Normal
    {CPodFloat(1.5), CPodFloat(3.0)},  // Mud
    {CPodFloat(2.0), CPodFloat(6.0)},  // Quagmire
    {CPodFloat(2.0), CPodFloat(3.0)},  // Snow
    {CPodFloat(1.25), CPodFloat(10.0)}, // Ice
}};

CPodFloat DefendGroundFactor(std::int32_t groundType, std::int32_t deployment)
{
    // An unknown ground type leaves the time unchanged instead of reading outside the table.
    if (groundType < 0 || groundType >= ScenWeatherConditions::kGroundTypeCount)
        return CPodFloat(1);
    const DefendGroundFactors& row = kDefendGroundFactors[static_cast<std::size_t>(groundType)];
    // Only the step out of taking cover uses toDeployed. On Quagmire that step takes twice as
    // long, while digging in and entrenching take six times as long.
    return deployment == kScenDeploymentTakingCover ? row.toDeployed : row.toDugIn;
}

bool DefendIsDark(const ScenRealForce& force, FPDateTime now)
{
    // A unit without a weather region counts as in daylight, which gives it the full cohesion rate
    // and the daytime exertion.
    const ScenWeatherRegion* region = force.GetWeatherRegion();
    return region != nullptr && region->IsDarkAt(now);
}

std::int32_t DefendGroundType(const ScenRealForce& force)
{
    const ScenWeatherRegion* region = force.GetWeatherRegion();
    return region != nullptr ? region->GetCurrentGroundType() : ScenWeatherConditions::kGroundNormal;
}

CPodFloat DefendLeadership(const ScenRealForce& force)
{
    const ScenCommander* commander = force.GetCommander();
    return commander != nullptr ? commander->GetLeadership() : CPodFloat(0.5);
}

// Whether the time lies strictly inside the window before now. An unset
// time sorts after every set one, so it never counts.
bool DefendIsWithin(FPDateTime time, FPDateTime now, FPDuration window)
{
    return time.IsSet() && time > now - window;
}


// A bridging unit at work on its bridge: it still carries a bridge, stands
// its ground, and is deployed under a Construct Bridge task whose current
// step is a defend step.
bool DefendIsBuildingBridge(const ScenRealForce& force, const ScenTask& task)
{
    const ScenEvent* step = task.GetTaskEvent();
    return force.GetBridgeCount() > 0 && force.GetRoutStatus() != kScenRoutRetreating &&
           force.GetRoutStatus() != kScenRoutRouting && task.GetType() == TaskType::kConstructBridge &&
           step != nullptr && step->GetEventType() == ScenDefendEvent::kEventType &&
           force.GetDeployment() >= kScenDeploymentDeployed;
}

bool DefendIsBridgeWorkGoing(const ScenRealForce& force, const ScenTask& task)
{
    if (!DefendIsBuildingBridge(force, task))
        return false;
    ScenCrossingPoint* crossing = task.GetCrossingPoint();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (crossing == nullptr || plan == nullptr)
        return false;
    // The task's plan must be on the crossing's own list of bridging missions; being assigned to
    // the crossing is not enough.
    bool listed = false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : crossing->GetBridgingMissions())
        listed = listed || entry == plan;
    return listed && crossing->GetBridgingWork() < crossing->GetRequiredBridgingWork();
}

// The time to reach the next level (d + 1) from level d, before the unit's
// own factors.
FPDuration DefendBaseDuration(const ScenRealForce& force, const TerrainCell& cell, std::int32_t deployment,
                              CPodFloat& terrain)
{
    // The terrain factor is changed in place only for the step to Deployed; the deeper steps take
    // their time from the cell alone.
    switch (deployment + 1) {
    case kScenDeploymentDeployed: {
        const EstabForce* estab = force.GetEstab();
        // A zero base makes the whole product zero, so the unit deploys as soon as its clock lies
        // before the coming minute.
        if (estab == nullptr)
            return FPDuration(0);
        // Woods and orchard are tested first, so a cell that also has the light woods layer gets
        // the factor 2, not 1.5.
        if (estab->GetArm() == kDefendWoodsSlowType) {
            if (cell.HasLayer(kDefendWoodsLayer) || cell.HasLayer(kDefendOrchardLayer))
                terrain = terrain * CPodFloat(2);
            else if (cell.HasLayer(kDefendLightWoodsLayer))
                terrain = terrain * CPodFloat(1.5);
        }
        return estab->GetDuration(kScenDeploymentDeployed);
    }
    case kScenDeploymentDugIn: return MapTerrainTable::GetDigInTime(cell);
    default: return MapTerrainTable::GetEntrenchTime(cell);
    }
}

// Works the unit up one level once it has spent the required time at its
// present one.
void DefendDigIn(ScenScenario& scenario, ScenRealForce& force, FPDateTime now)
{
    const std::int32_t deployment = force.GetDeployment();
    const std::int32_t routStatus = force.GetRoutStatus();
    if (routStatus == kScenRoutRetreating || routStatus == kScenRoutRouting) {
        // The time spent at this level does not grow.
        force.SetActionTime(force.GetActionTime() + kDefendStep);
        return;
    }
    const FPPoint<std::int32_t> location = force.GetLocation();
    // Existing works within half the frontage serve twice: at the next level or above they cut the
    // time to a quarter, and they need no raising at the end.
    const std::int32_t works = scenario.GetMaxDeploymentWithin(location, force.GetFrontage() / 2);
    const CPodFloat training = CPodFloatLerp(force.GetTraining(), CPodFloat(0.75), CPodFloat(1.25), 1);
    const CPodFloat fatigue = CPodFloatLerp(force.GetFatigue(), CPodFloat(0.5), CPodFloat(1.5), 1);
    const CPodFloat cohesion = CPodFloatLerp(force.GetCohesion(), CPodFloat(0.75), CPodFloat(1.25), 1);
    const CPodFloat worksFactor = works >= deployment + 1 ? CPodFloat(0.25) : CPodFloat(1);
    const CPodFloat ground = DefendGroundFactor(DefendGroundType(force), deployment);
    // Without a terrain table the cell keeps its default state and the calculation goes on with
    // it.
    TerrainCell cell;
    if (const MapTerrainTable* table = ScenScenario::GetTerrainTable())
        cell = table->GetCellAt(location);
    CPodFloat terrain = MapTerrainTable::GetDeploymentTimeFactor(cell);
    const FPDuration base = DefendBaseDuration(force, cell, deployment, terrain);
    // A base of 60 minutes to dig in on Mud, with works of that level present and the other
    // factors at 1, gives 60 * 3 * 0.25 = 45 minutes.
    const FPDuration required = base * terrain * ground * training * fatigue * cohesion * worksFactor;

    // A clock ahead of the coming minute has spent no time yet; the minutes
    // are unsigned and would wrap round to a very long time.
    const FPDateTime coming = now + kDefendStep;
    // The required time must be exceeded, not just met: with 30 required and a clock at minute
    // 100, minute 129 gives 130 - 100 = 30 and waits, while minute 130 gives 31 and passes.
    if (force.GetActionTime() > coming || coming - force.GetActionTime() <= required)
        return;
    const std::int32_t next = deployment + 1;
    // A unit recovering from a rout or retreat deploys but digs no deeper.
    if (next > kScenDeploymentDeployed && routStatus > kScenRoutHalted)
        return;
    // The clock restarts only here. The return above leaves it running, so a unit held at Deployed
    // by its rout status can dig in at once when that clears, if enough time has passed.
    force.SetDeployment(next);
    force.SetActionTime(now);
    if (works < next)
        scenario.RaiseDeploymentAround(location, force.GetFrontage() / 2, force.GetDepth() / 2, next);
}
} // namespace

const CPodClass& ScenDefendEvent::GetClass() const
{
    return s_defendEventClass;
}

void ScenDefendEvent::Perform()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenTask* task = GetTask();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    if (scenario == nullptr || force == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const std::int32_t deployment = force->GetDeployment();
    // Taking cover needs no time spent; it starts the clock for the timed step to Deployed.
    if (deployment == kScenDeploymentUndeployed) {
        force->SetDeployment(kScenDeploymentTakingCover);
        force->SetActionTime(now);
    } else if (deployment < kScenDeploymentEntrenched) {
        DefendDigIn(*scenario, *force, now);
    }
    // Runs after the digging, so the pace there came from the cohesion before this gain. An
    // entrenched unit skips the digging but still recovers.
    RecoverCohesion(*force, task->GetType(), now);
}

void ScenDefendEvent::RecoverCohesion(ScenRealForce& force, std::int32_t taskType, FPDateTime now)
{
    // One recent hit stops the whole gain. The windows are strict: a direct fire hit exactly 3
    // minutes old no longer counts, nor does a bombardment exactly 5 minutes old.
    if (DefendIsWithin(force.GetLastAntiPersonnelHitTime(), now, kDefendDirectFireWindow) ||
        DefendIsWithin(force.GetLastAntiArmourHitTime(), now, kDefendDirectFireWindow) ||
        DefendIsWithin(force.GetLastBombardedTime(), now, kDefendAreaFireWindow) ||
        DefendIsWithin(force.GetLastAirStrikeTime(), now, kDefendAreaFireWindow))
        return;
    // During a move or an assault a unit recovers more slowly than the default, but faster than it
    // once its cohesion is down to 0.2 or less.
    CPodFloat rate = CPodFloat(0.0075);
    if (taskType == TaskType::kMove || taskType == TaskType::kAssault)
        rate = force.GetCohesion() <= kDefendShakenCohesion ? CPodFloat(0.01) : CPodFloat(0.005);
    else if (taskType == TaskType::kReorg)
        rate = CPodFloat(0.015);
    // Darkness halves the gain: a reorganising unit drops from 0.015 to 0.0075 before the other
    // factors.
    const CPodFloat light = DefendIsDark(force, now) ? CPodFloat(0.5) : CPodFloat(1);
    const CPodFloat leadership = CPodFloatLerp(DefendLeadership(force), CPodFloat(0.8), CPodFloat(1.2), 0);
    const CPodFloat staff = CPodFloatLerp(force.GetStaffQuality(), CPodFloat(0.8), CPodFloat(1.2), 0);
    const CPodFloat training = CPodFloatLerp(force.GetTraining(), CPodFloat(0.5), CPodFloat(1.5), 0);
    const CPodFloat gain = rate * (((leadership * staff) * training) * light);
    CPodFloat cohesion = force.GetCohesion() + gain;
    Clamp(CPodFloat(0), cohesion, CPodFloat(1));
    force.SetCohesion(cohesion);
}

CPodFloat ScenDefendEvent::GetExertionFactor() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenTask* task = GetTask();
    const ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    if (scenario == nullptr || force == nullptr)
        return kDefendExertion;
    const FPDateTime now = scenario->GetCurrentTime();
    const bool dark = DefendIsDark(*force, now);
    // The order of these tests decides the result. Recent activity comes first and overrides even
    // a rest task, giving 0.6 * 1.25 = 0.75.
    if (DefendIsWithin(force->GetLatestActivityTime(), now, kDefendUnderFireWindow))
        return kDefendExertion * CPodFloat(1.25);
    const std::int32_t deployment = force->GetDeployment();
    // Rest pays off only from Deployed upwards; a resting unit below that falls through to the
    // plain 0.6.
    if (task->GetType() == TaskType::kRest && deployment >= kScenDeploymentDeployed)
        return -(CPodFloat(1) * (dark ? CPodFloat(1) : CPodFloat(0.75)));
    // Bridge work tires the unit at night too, when a deployed unit would otherwise recover.
    if (task->GetType() == TaskType::kConstructBridge && DefendIsBridgeWorkGoing(*force, *task))
        return kDefendExertion * CPodFloat(1);
    if (task->GetType() == TaskType::kAssault)
        return kDefendExertion * CPodFloat(1.15);
    if (deployment < kScenDeploymentDeployed)
        return kDefendExertion * CPodFloat(1);
    const std::int32_t radius = force->GetRadius();
    const ScenSide* side = force->GetSide();
    // Without a side the distance equals the limit itself, and the strict comparisons below then
    // count no enemy as near.
    const std::int32_t enemy = side != nullptr
                                   ? side->GetDistanceToNearestKnownEnemy(force->GetLocation(), radius + kDefendEnemyReach)
                                   : radius + kDefendEnemyReach;
    if (dark)
        return -(CPodFloat(1) * (enemy < radius + kDefendEnemyCloseAtNight ? CPodFloat(0.4) : CPodFloat(0.67)));
    // By day a deployed unit still tires: 0.6 * 0.5 = 0.3 with a known enemy in reach, 0.15
    // without.
    return kDefendExertion * (enemy < radius + kDefendEnemyReach ? CPodFloat(0.5) : CPodFloat(0.25));
}
