// The scenario's start of play, resume of a saved game, the game minute and
// the end of the game: the root object's share of the run loop.

#include "allocation/DetermineStockRequirementsFunction.h"
#include "app/ScenarioDocument.h"
#include "events/ScenWeatherEvent.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyDeterminationEvent.h"

#include <utility>
#include <vector>

namespace
{
ScenScenario::StepTrace& ScenStartStepTraceSlot()
{
    static ScenScenario::StepTrace trace;
    return trace;
}

void ScenStartTrace(std::string_view step, std::int32_t sideIndex = -1)
{
    if (const ScenScenario::StepTrace& trace = ScenStartStepTraceSlot())
        trace(step, sideIndex);
}

// Every real unit of the database in object ID order, read once so that a
// step that changes units does not change what the walk visits.
std::vector<ScenRealForce*> ScenStartCollectRealForces(CPodDatabase* database)
{
    std::vector<ScenRealForce*> forces;
    for (CPodObjectIterator<ScenRealForce> it(database); !it.AtEnd(); it.Next())
        if (ScenRealForce* force = it.Current())
            forces.push_back(force);
    return forces;
}

// The sides in side order, resolved once.
std::vector<ScenSide*> ScenStartCollectSides(const CPodVector<CPodIDPtr<ScenSide>>& sides)
{
    std::vector<ScenSide*> resolved;
    for (const CPodIDPtr<ScenSide>& entry : sides)
        if (ScenSide* side = entry.Get())
            resolved.push_back(side);
    return resolved;
}

bool ScenStartIsOnMap(const ScenBaseForce* force)
{
    return force != nullptr && force->GetStatus() == kScenForceOnMap;
}

// The superior an on-map unit reports to at the start: the nearest superior
// on the map, climbing past those off the map while they have a superior of
// their own; the side's root when the climb ends off the map. The walk stops
// on a chain that comes round again or runs too deep.
ScenRealForce* ScenStartFindOnMapSuperior(const ScenRealForce& force, ScenRealForce* root)
{
    ScenRealForce* reached = nullptr;
    force.ForEachSuperior([&reached](ScenRealForce* superior) {
        reached = superior;
        return ScenStartIsOnMap(superior) || superior->GetSuperior() == nullptr;
    });
    return ScenStartIsOnMap(reached) ? reached : root;
}

constexpr std::int32_t kScenStartHoldTaskType = 12;
constexpr std::int32_t kScenStartFormation = kScenFormationVee;
constexpr FPDuration kScenStartPictureAge(70);
} // namespace

void ScenScenario::SetStepTrace(StepTrace trace)
{
    ScenStartStepTraceSlot() = std::move(trace);
}

void ScenScenario::Start()
{
    // Everything posted for "now" during the start is due before the first minute.
    ScenStartTrace("SetClockBeforeStart");
    m_currentTime = m_startTime - FPDuration(1);
    ScenStartTrace("BuildMovementTables");
    if (m_terrainTable != nullptr)
        m_terrainTable->BuildMovementTables();
    ScenStartTrace("StartWeather");
    StartWeather();
    ScenStartTrace("StartUnits");
    StartUnits();
    const std::vector<ScenSide*> sides = ScenStartCollectSides(m_sides);
    for (std::size_t i = 0; i < sides.size(); ++i)
        StartSide(*sides[i], static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < sides.size(); ++i) {
        ScenStartTrace("UpdateVictoryMeter", static_cast<std::int32_t>(i));
        sides[i]->UpdateVictoryMeter();
    }
    ScenStartTrace("SetClockToStart");
    SetCurrentTime(m_startTime);
    ScenStartTrace("ScheduleResupplyDetermination");
    ScenResupplyDeterminationEvent::Schedule(true);
    MarkModified();
}

void ScenScenario::StartSide(ScenSide& side, std::int32_t sideIndex)
{
    ScenStartTrace("PrepareObjectiveTasks", sideIndex);
    PrepareObjectiveTasks(side);
    ScenStartTrace("ResetLossCounters", sideIndex);
    side.ResetLossCounters();
    ScenStartTrace("RecomputeStrength", sideIndex);
    side.RecomputeStrength();
    ScenStartTrace("ConvertSecureCrossingTasks", sideIndex);
    side.ConvertSecureCrossingTasks();
    // The root of the on-map tree: the top headquarters while it is on the map.
    ScenRealForce* root = side.GetTopForce();
    if (!ScenStartIsOnMap(root))
        root = nullptr;
    ScenStartTrace("RefreshSideTaskGroups", sideIndex);
    side.RefreshSideTaskGroups();
    ScenStartTrace("AttachOnMapForces", sideIndex);
    std::vector<ScenRealForce*> forces;
    for (const CPodIDPtr<ScenRealForce>& entry : side.GetForces())
        if (ScenRealForce* force = entry.Get(); ScenStartIsOnMap(force))
            forces.push_back(force);
    for (ScenRealForce* force : forces) {
        force->SetSuperior(force == root ? nullptr : ScenStartFindOnMapSuperior(*force, root));
        // A unit that starts without a mission holds where it stands. Op
        // plans hold no mission plans until the planner makes them.
        ScenPlanScheduling& planner = force->GetPlanScheduling();
        planner.CreateMissionPlan(0, 1, 0, 0, FPDateTime(), kScenStartHoldTaskType, FPPoint<std::int32_t>());
        planner.Replan(nullptr, 1, false);
    }
    ScenStartTrace("SeedControlGrid", sideIndex);
    side.SeedControlGrid();
    ScenStartTrace("SideStepMinute", sideIndex);
    side.StepMinute();
    ScenStartTrace("InitialiseOnMapDumps", sideIndex);
    side.DetermineBasesForOnMapUnits();
    side.InitialiseOnMapDumps();
    // The side's own dump starts out holding what its on-map units need,
    // scaled by the side's supply setting.
    ScenStartTrace("DetermineStockRequirements", sideIndex);
    if (const ScenForceGroup* onMap = side.GetOnMapForceGroup().Get()) {
        const CPodFloat level = side.GetSupplyLevelFactor();
        DetermineStockRequirements(*onMap, side.GetDump(), level, level, level);
    }
    ScenStartTrace("IssueOrders", sideIndex);
    // No side is played by a person at this machine yet: the root's planner
    // takes the side's own tasks as its orders.
    if (root != nullptr)
        root->GetPlanScheduling().ReceiveOrders(0, nullptr, nullptr, nullptr, 0, 1);
}

void ScenScenario::StartWeather()
{
    ScenWeatherEvent::StartWeather(*this);
}

void ScenScenario::StartUnits()
{
    for (ScenRealForce* force : ScenStartCollectRealForces(GetDatabase())) {
        if (force->IsBase()) {
            ScenDepot& depot = force->GetDepot();
            for (ScenDump* dump : {&depot.GetStock(), &depot.GetStandardStockRequirement()})
                if (dump->GetAmmo() != 0)
                    dump->SetAmmo(0);
        }
        force->RecordInitialPersonnel();
        force->RecordInitialCounts();
        force->RecordInitialMorale();
        force->SetLastAirStrikeTime(FPDateTime());
        force->SetLastBombardedTime(FPDateTime());
        force->SetLastAntiArmourHitTime(FPDateTime());
        force->SetLastAntiPersonnelHitTime(FPDateTime());
        if (force->GetStatus() != kScenForceOnMap)
            force->SetStatus(kScenForceInactive);
    }
    PruneCommandTree();
    PlaceForces();
    for (ScenSide* side : ScenStartCollectSides(m_sides)) {
        side->RebuildForceGroup(false);
        side->DetermineOnMapForceGroup();
    }
}

void ScenScenario::PruneCommandTree()
{
    for (ScenRealForce* force : ScenStartCollectRealForces(GetDatabase())) {
        const std::int32_t status = force->GetStatus();
        const ScenIntelEnemyForce* picture = force->GetEnemyPicture();
        const bool pictureOnMap = ScenStartIsOnMap(picture);
        if (status == kScenForceOnMap || status == kScenForceReinforcement || pictureOnMap) {
            // The enemy still sees a destroyed unit: it stays in the tree, out of play.
            if (status == kScenForceDestroyed && pictureOnMap)
                force->SetStatus(kScenForceInactive);
            continue;
        }
        const ScenSide* side = force->GetSide();
        if (side != nullptr && side->GetTopForce() == force)
            force->SetStatus(kScenForceInactive);
    }
}

void ScenScenario::PlaceForces()
{
    const std::vector<ScenRealForce*> forces = ScenStartCollectRealForces(GetDatabase());
    for (ScenRealForce* force : forces)
        if (ScenStartIsOnMap(force))
            force->SetFormation(kScenStartFormation);
    const FPDateTime now = m_currentTime;
    for (ScenRealForce* force : forces) {
        force->SetActionTime(m_startTime);
        if (ScenStartIsOnMap(force)) {
            force->SetArrivalTime(m_startTime);
            force->SetFormation(kScenStartFormation);
            force->GetPlanScheduling().UpdateThreats();
            RaiseDeploymentGrid(force, force->GetDeployment());
        } else if (ScenIntelEnemyForce* picture = force->GetEnemyPicture(); ScenStartIsOnMap(picture)) {
            picture->SetLastSeenTime(now - kScenStartPictureAge);
        }
    }
}

void ScenScenario::PrepareObjectiveTasks(ScenSide& side)
{
    // Objective tasks are widened once their frontage, depth and victory
    // points can be read from the task.
    (void)side;
}

void ScenScenario::Resume()
{
    ScenStartTrace("BuildMovementTables");
    if (m_terrainTable != nullptr)
        m_terrainTable->BuildMovementTables();
    const CPodDatabase* database = GetDatabase();
    if (database != nullptr && database->GetDataVersion() < ScenVersions::kScenVersionWeatherSunStates) {
        ScenStartTrace("RecomputeWeatherPhases");
        for (const CPodIDPtr<ScenWeatherRegion>& entry : m_weatherRegions)
            if (ScenWeatherRegion* region = entry.Get()) {
                region->ApplySunHours();
                region->MarkModified();
            }
    }
    ScenStartTrace("UpdateThreats");
    for (ScenRealForce* force : ScenStartCollectRealForces(GetDatabase()))
        if (ScenStartIsOnMap(force))
            force->GetPlanScheduling().UpdateThreats();
    const std::vector<ScenSide*> sides = ScenStartCollectSides(m_sides);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        ScenStartTrace("SideStepMinute", static_cast<std::int32_t>(i));
        sides[i]->StepMinute();
    }
}

void ScenScenario::StepMinute()
{
    if (m_gameOver)
        return;
    ScenStartTrace("AdvanceClock");
    SetCurrentTime(m_currentTime + FPDuration(1));
    const std::vector<ScenSide*> sides = ScenStartCollectSides(m_sides);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        ScenStartTrace("SideStepMinute", static_cast<std::int32_t>(i));
        sides[i]->StepMinute();
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        ScenStartTrace("UpdateVictoryMeter", static_cast<std::int32_t>(i));
        sides[i]->UpdateVictoryMeter();
    }
    if (m_currentTime > m_endTime)
        SetGameOver();
}

void ScenScenario::EndGame()
{
    const std::vector<ScenSide*> sides = ScenStartCollectSides(m_sides);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        ScenStartTrace("TallyVictoryPoints", static_cast<std::int32_t>(i));
        sides[i]->TallyVictoryPoints();
        sides[i]->UpdateVictoryMeter();
    }
    ScenStartTrace("NotifyGameOver");
    if (ScenarioDocument* document = GetCurrentDocument(); document != nullptr && document->IsGame())
        document->Notify(kGameOverCode, nullptr);
}
