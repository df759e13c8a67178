// The scenario's start of play, resume of a saved game, the game minute and
// the end of the game: the root object's share of the run loop.

#include "allocation/DetermineStockRequirementsFunction.h"
#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "app/ScenarioDocument.h"
#include "events/ScenWeatherEvent.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "planning/EnsureOpPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReassessTaskEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyDeterminationEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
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
void ScenStartCollectRealForces(CPodDatabase* database, std::vector<ScenRealForce*>& forces)
{
    forces.clear();
    for (CPodObjectIterator<ScenRealForce> it(database); !it.AtEnd(); it.Next())
        if (ScenRealForce* force = it.Current())
            forces.push_back(force);
}

std::vector<ScenRealForce*> ScenStartCollectRealForces(CPodDatabase* database)
{
    std::vector<ScenRealForce*> forces;
    ScenStartCollectRealForces(database, forces);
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

// Whether any unit on the map answers to the force.
bool ScenStartCommandsOnMap(const ScenRealForce& force)
{
    for (const CPodIDPtr<ScenRealForce>& entry : force.GetSubordinates())
        if (ScenStartIsOnMap(entry.Get()))
            return true;
    return false;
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

// The op plan's group, made in the plan's database when the plan has none.
ScenForceGroup* ScenStartEnsureOpPlanGroup(ScenOpPlan& opPlan)
{
    if (ScenForceGroup* group = opPlan.GetForceGroup())
        return group;
    CPodDatabase* database = opPlan.GetDatabase();
    if (database == nullptr)
        return nullptr;
    auto* group = new ScenForceGroup();
    database->AddObject(group);
    opPlan.SetForceGroup(group);
    return group;
}

// The person commanding the side's on-map root; null when the computer does.
ScenHumanPlayer* ScenStartHumanPlayerOf(ScenSide& side)
{
    const ScenForceGroup* onMap = side.GetOnMapForceGroup().Get();
    const ScenRealForce* root = onMap != nullptr ? onMap->GetHead() : nullptr;
    return root != nullptr ? root->GetHumanPlayer() : nullptr;
}

// The game plan of the person at this machine when the player is that
// person; null otherwise.
GamePlan* ScenStartLocalGamePlan(const ScenHumanPlayer& player)
{
    GameDocument* game = GameDocument::GetCurrentGame();
    return game != nullptr && game->GetPlayer() == &player ? &game->GetGamePlan() : nullptr;
}

// The game plan takes the side with both sides' force trees, then rebuilds
// its own groups from them.
void ScenStartLoadGamePlan(GamePlan& gamePlan, ScenSide& side)
{
    gamePlan.SetSide(&side);
    side.CopyOnMapGroupTo(gamePlan.GetOwnOnMapForces());
    side.CopyForceGroupTo(gamePlan.GetOwnForces());
    if (const ScenSide* enemy = side.GetEnemySide()) {
        enemy->CopyOnMapGroupTo(gamePlan.GetEnemyOnMapForces());
        enemy->CopyForceGroupTo(gamePlan.GetEnemyForces());
    }
    gamePlan.SyncForceGroups();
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
    // A new game draws its pictures afresh, whatever maps its file holds.
    for (ScenSide* side : ScenStartCollectSides(m_sides)) {
        side->GetSideIntel().Clear();
        side->GetNextSideIntel().Clear();
    }
    ScenStartTrace("FillInfluenceMaps");
    FillInfluenceMaps();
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
    ScenResupplyDeterminationEvent::PostNext(true);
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
    // The root of the side's on-map tree heads every on-map chain of command.
    const ScenForceGroup* onMapGroup = side.GetOnMapForceGroup().Get();
    ScenRealForce* root = onMapGroup != nullptr ? onMapGroup->GetHead() : nullptr;
    ScenStartTrace("RefreshSideTaskGroups", sideIndex);
    side.RefreshSideTaskGroups();
    ScenStartTrace("AttachOnMapForces", sideIndex);
    std::vector<ScenRealForce*> forces;
    for (const CPodIDPtr<ScenRealForce>& entry : side.GetForces())
        if (ScenRealForce* force = entry.Get(); ScenStartIsOnMap(force))
            forces.push_back(force);
    // The units whose tasks the scenario wrote as their orders, and those
    // holding where they stand by a standing mission of their own staff.
    std::vector<ScenRealForce*> written;
    std::vector<ScenRealForce*> standing;
    for (ScenRealForce* force : forces) {
        // Every unit on the map plans its own missions.
        ScenOpPlan* opPlan = EnsureOpPlan(*force);
        // Each headquarters plans with what it commands on the map.
        if (opPlan != nullptr && onMapGroup != nullptr)
            if (ScenForceGroup* planGroup = ScenStartEnsureOpPlanGroup(*opPlan))
                onMapGroup->ExtractSubGroup(force, *planGroup);
        force->SetSuperior(force == root ? nullptr : ScenStartFindOnMapSuperior(*force, root));
        // A unit that starts without a mission holds where it stands, in a
        // standing mission; one given a task in the scenario as its orders
        // carries that out instead (below).
        const ScenTask* orders = force->GetTask();
        const bool hasOrders = orders != nullptr && orders->GetStatus() != TaskStatus::kCompleted;
        if (hasOrders)
            written.push_back(force);
        if ((opPlan == nullptr || !opPlan->HasMissionPlans()) && !hasOrders) {
            ScenPlanScheduling& planner = force->GetPlanScheduling();
            planner.PlanStandingMission(0, 1, 0, nullptr, FPDateTime(), kScenStartHoldTaskType, FPNullPoint);
            planner.Replan(0, 1, false);
            standing.push_back(force);
        }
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
    const ScenForceGroup* onMap = side.GetOnMapForceGroup().Get();
    if (onMap != nullptr) {
        const CPodFloat level = side.GetSupplyLevelFactor();
        DetermineStockRequirements(*onMap, side.GetDump(), level, level, level);
    }
    ScenStartTrace("IssueOrders", sideIndex);
    // The side's own tasks are the first orders of whoever commands its root:
    // a person's plan takes them, else the root's planner does.
    if (ScenHumanPlayer* player = ScenStartHumanPlayerOf(side)) {
        if (ScenPlayerPlan* plan = player->GetPlayerPlan()) {
            plan->RebuildForceGroups();
            plan->IssueOrders(ScenReceiveOrdersEvent::kSourceSideTasks, nullptr, false, true, nullptr);
        }
        if (GamePlan* gamePlan = ScenStartLocalGamePlan(*player))
            ScenStartLoadGamePlan(*gamePlan, side);
    } else {
        if (root != nullptr)
            root->GetPlanScheduling().ReceiveOrders(ScenReceiveOrdersEvent::kSourceSideTasks, nullptr, nullptr,
                                                    nullptr, 0, 1);
        // A unit of the computer's side whose task the scenario wrote as its
        // orders carries it out from the start, in the side's order, and so
        // does one commanding nobody that holds by its own standing mission
        // until its headquarters' orders come: it hands nothing down. The
        // tasks the headquarters' staffs have just planned are on their way
        // to the units with the orders delay: laying a headquarters' task
        // out again here would hand them down at once.
        std::vector<ScenRealForce*> layOut;
        for (ScenRealForce* force : forces) {
            const bool holding = std::find(standing.begin(), standing.end(), force) != standing.end() &&
                                 !ScenStartCommandsOnMap(*force);
            if (holding || std::find(written.begin(), written.end(), force) != written.end())
                layOut.push_back(force);
        }
        for (ScenRealForce* force : layOut)
            if (ScenTask* task = force->GetTask(); task != nullptr && task->GetStatus() != TaskStatus::kCompleted &&
                                                   force->IsOnMap())
                force->GetPlanScheduling().PlanFormation(*task, 0);
    }
}

void ScenScenario::FillInfluenceMaps()
{
    for (ScenRealForce* force : ScenStartCollectRealForces(GetDatabase())) {
        ScenSide* side = force->GetSide();
        if (side == nullptr)
            continue;
        side->GetNextSideIntel().AddOwnForce(*force);
        ScenSide* enemy = side->GetEnemySide();
        if (ScenIntelEnemyForce* picture = force->GetEnemyPicture(); picture != nullptr && enemy != nullptr)
            enemy->GetNextSideIntel().AddEnemyPicture(*picture);
    }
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
        // Cleared to the zero time, not the unset time: an unset time is
        // later than every other, so the unit would count as under fire
        // until all four had been set again.
        force->SetLastAirStrikeTime(FPZeroDateTime);
        force->SetLastBombardedTime(FPZeroDateTime);
        force->SetLastAntiArmourHitTime(FPZeroDateTime);
        force->SetLastAntiPersonnelHitTime(FPZeroDateTime);
        if (force->GetStatus() != kScenForceOnMap)
            force->SetStatus(kScenForceInactive);
    }
    for (ScenSide* side : ScenStartCollectSides(m_sides)) {
        if (side->GetReinforcementScheduleReference().IsNull())
            continue;
        StartReinforcements(*side);
        StartDueReinforcements(*side, m_startTime);
    }
    PruneCommandTree();
    PlaceForces();
    // The side played at this machine and the one played against it (the
    // last of each kind counts).
    GameDocument* game = GameDocument::GetCurrentGame();
    const ScenHumanPlayer* localPlayer = game != nullptr ? game->GetPlayer() : nullptr;
    ScenSide* playerSide = nullptr;
    ScenSide* opposingSide = nullptr;
    for (ScenSide* side : ScenStartCollectSides(m_sides)) {
        side->RebuildForceGroup(false);
        side->DetermineOnMapForceGroup();
        const ScenHumanPlayer* player = ScenStartHumanPlayerOf(*side);
        (localPlayer != nullptr && player == localPlayer ? playerSide : opposingSide) = side;
    }
    // A game with no side played here (a computer game, or a document
    // without its player) leaves the game plan as it is.
    if (game == nullptr || playerSide == nullptr)
        return;
    GamePlan& gamePlan = game->GetGamePlan();
    playerSide->CopyForceGroupTo(gamePlan.GetOwnForces());
    playerSide->CopyOnMapGroupTo(gamePlan.GetOwnOnMapForces());
    if (opposingSide != nullptr) {
        opposingSide->CopyForceGroupTo(gamePlan.GetEnemyForces());
        opposingSide->CopyOnMapGroupTo(gamePlan.GetEnemyOnMapForces());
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
            force->GetPlanScheduling().AssessEnemyThreats();
            RaiseDeploymentGrid(force, force->GetDeployment());
            PostFirstReassessment(*force);
        } else if (ScenIntelEnemyForce* picture = force->GetEnemyPicture(); ScenStartIsOnMap(picture)) {
            picture->SetLastSeenTime(now - kScenStartPictureAge);
        }
    }
}

void ScenScenario::PostFirstReassessment(ScenRealForce& force)
{
    if (force.FindReassessTaskEvent() != nullptr)
        return;
    // Units do not all look at their tasks at once: the first look comes a
    // quarter of an hour in, and up to 15 minutes later under a commander
    // of sound judgement, up to 75 under a poor one.
    const ScenCommander* commander = force.GetCommander();
    const CPodFloat judgement =
        commander != nullptr ? commander->GetJudgement() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat spread = CPodFloatLerp(judgement, CPodFloat(0.33), CPodFloat(1.67), 1);
    const CPodFloat delay = RandomCPodFloat(CPodFloat(45) * spread);
    const auto minutes = static_cast<std::uint32_t>(std::max(0, delay.ToInt()));
    ScenReassessTaskEvent::Post(force, m_currentTime + FPDuration::FromMinutes(15 + minutes));
}

void ScenScenario::PrepareObjectiveTasks(ScenSide& side)
{
    // A task that scores is widened to a square twice its radius across, so
    // that units holding it anywhere near count.
    const auto scores = [&side](const ScenTask* task) {
        for (CPodIDPtr<ScenVictoryCondition>& entry : side.GetVictoryConditions()) {
            ScenVictoryCondition* condition = entry.Get();
            if (condition == nullptr || condition->GetObjective().Get() != task)
                continue;
            // Summed in 64 bits: two large point values must not wrap.
            return std::int64_t{condition->GetOccupationPoints()} + condition->GetTimePoints() > 0;
        }
        return false;
    };
    for (const CPodIDPtr<ScenTask>& entry : side.GetSideTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr || !scores(task))
            continue;
        const std::int32_t radius = task->GetRadius();
        task->SetFrontage(2 * radius);
        task->SetDepth(2 * radius);
    }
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
    // Units keep their threats in saved games: a look round here would draw
    // what the uninterrupted game never drew. Only files from before then
    // come without them, and their units look round once to rebuild them.
    ScenStartTrace("UpdateThreats");
    if (database != nullptr && database->GetDataVersion() < ScenVersions::kScenVersionUnitThreatList)
        for (ScenRealForce* force : ScenStartCollectRealForces(GetDatabase()))
            if (ScenStartIsOnMap(force))
                force->GetPlanScheduling().AssessEnemyThreats();
    const std::vector<ScenSide*> sides = ScenStartCollectSides(m_sides);
    // A saved game holds every side's influence maps as they stood: it goes
    // on with them. The side's minute step is not run again either: its
    // minute ran before the save, and a second run would count a minute of
    // victory points and of a surrender offer twice and age the pictures
    // the fill adds. Only files without the maps draw them anew here.
    const bool mapsStored = std::all_of(sides.begin(), sides.end(),
                                        [](const ScenSide* side) { return side->HasStoredInfluenceMaps(); });
    if (!mapsStored) {
        ScenStartTrace("FillInfluenceMaps");
        FillInfluenceMaps();
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // The player at this machine finds the orders view of the side as it was saved.
        if (const ScenHumanPlayer* player = ScenStartHumanPlayerOf(*sides[i]))
            if (GamePlan* gamePlan = ScenStartLocalGamePlan(*player)) {
                ScenStartTrace("LoadGamePlan", static_cast<std::int32_t>(i));
                ScenStartLoadGamePlan(*gamePlan, *sides[i]);
            }
        if (!mapsStored) {
            ScenStartTrace("SideStepMinute", static_cast<std::int32_t>(i));
            sides[i]->StepMinute();
        }
    }
}

void ScenScenario::StepMinute()
{
    if (m_gameOver)
        return;
    // Every unit's upkeep runs once a minute, most of them in their task
    // cycle. Units that stand without orders, or wait for a later event, had
    // no cycle this minute: theirs runs as the minute ends, in unit order, so
    // that the sides' influence maps show every unit every minute.
    // The list keeps its room from minute to minute (per thread, as each
    // game steps on its own thread): a list as long as the units, made and
    // dropped every minute, costs the allocator more than its walk.
    thread_local std::vector<ScenRealForce*> t_upkeepForces;
    std::vector<ScenRealForce*>& forces = t_upkeepForces;
    ScenStartCollectRealForces(GetDatabase(), forces);
    for (ScenRealForce* force : forces)
        if (force->IsOnMap())
            force->GetPlanScheduling().RunUpkeep();
    forces.clear();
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
