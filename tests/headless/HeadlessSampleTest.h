#pragma once

// What the headless tests of the sample game share: the fixture that plays
// the built sample content, finding a unit by name, and a game played and
// saved at its end.

#include "HeadlessSupplyRoadSearch.h"

#include "app/GameDocument.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The built sample content, with the player's data folder in a temporary one,
// played on the game network as the program plays it: the settings name the
// sample scenario, a recording in the temporary folder and seed 5.
class HeadlessSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path contentRoot = TARVEX_TEST_CONTENT_ROOT;
        FPContentFolders::SetContentRoot(contentRoot);
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        GNSinglePlayerGameLink::Install();
        settings.scenario = contentRoot / HeadlessGame::kSampleScenario;
        settings.recording = temp.Path() / "game.tvr";
        settings.seed = 5;
    }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    TempFolder temp;
    HeadlessGame::Settings settings;
};

// The sample game with seed 1, as the run command plays it: the battle the
// sample's story tests follow.
class HeadlessSampleSeedOneTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        settings.seed = 1;
    }
};

// The twelve-hour sample battle as the run command plays it: seed 1 unless
// told another, the battle plan, and the computer side's plan when asked
// for. Several tests
// check that very game; under the sanitizers it takes the better part of a
// minute to play and replay, so each test program plays each of the two
// once, on first asking, and the tests read the same summary and replay
// the same recording. Neither may be changed: a test that needs another
// game plays its own. The recording and the game's data folder live as long
// as the program; a test run alone plays the game itself.
struct HeadlessSampleBattle
{
    // The valley's weather at one minute.
    struct Weather
    {
        std::int32_t baseType = 0;
        std::int32_t sunState = 0;
        bool operator==(const Weather&) const = default;
    };

    bool played = false;
    HeadlessGame::Summary summary;
    std::filesystem::path recording;
    // Each pass's weather (the live game's, then the replay's), one entry
    // each time it changes; empty after a minute without a weather region.
    std::vector<std::vector<Weather>> weatherByPass;
    bool weatherRegionEveryMinute = true;
    // Every unit's threats read at every minute of both passes: how many,
    // and the first that names an enemy the unit's side has not seen (empty
    // when none does).
    std::int64_t threatsListed = 0;
    std::string firstThreatFault;
    // The game with both sides' plans and seed 1 only: every side's supply
    // roads searched together and alone at the end of each of the live
    // game's first ten hours (empty in the other games).
    std::vector<HeadlessSupplyRoadSearch> supplyRoadsByHour;
};

// The hours of the live game whose supply roads the battle searches.
constexpr std::int32_t kHeadlessSampleSupplyRoadHours = 10;

// What is wrong with a unit's threat, or empty when nothing is.
inline std::string HeadlessSampleThreatFault(const ScenSide& side, const ScenUnitThreat& threat, FPDateTime now)
{
    const ScenIntelEnemyForce* enemy = threat.GetEnemy();
    if (enemy == nullptr)
        return "names no enemy";
    if (enemy->GetOwnerSide() != &side)
        return "names the other side's picture";
    const auto& known = const_cast<ScenSide&>(side).GetKnownEnemies();
    if (std::none_of(known.begin(), known.end(),
                     [enemy](const CPodIDPtr<ScenIntelEnemyForce>& entry) { return entry.Get() == enemy; }))
        return "names an enemy its side does not know";
    if (!(enemy->GetLastSeenTime() > FPZeroDateTime) || now < enemy->GetLastSeenTime())
        return "names an enemy its side has not seen";
    return {};
}

// Reads every unit's threats at the scenario's minute into the battle.
inline void HeadlessSampleReadThreats(ScenScenario& scenario, HeadlessSampleBattle& game)
{
    const FPDateTime now = scenario.GetCurrentTime();
    for (const CPodIDPtr<ScenSide>& sideEntry : scenario.GetSides()) {
        ScenSide* side = sideEntry.Get();
        if (side == nullptr)
            continue;
        for (const CPodIDPtr<ScenRealForce>& unitEntry : side->GetForces()) {
            ScenRealForce* unit = unitEntry.Get();
            if (unit == nullptr)
                continue;
            for (const ScenUnitThreat& threat : unit->GetVisibleThreats().GetThreats()) {
                ++game.threatsListed;
                const std::string fault = HeadlessSampleThreatFault(*side, threat, now);
                if (!fault.empty() && game.firstThreatFault.empty())
                    game.firstThreatFault =
                        unit->GetName() + " at minute " + std::to_string(now.GetMinutes()) + ": " + fault;
            }
        }
    }
}

// Needs the sample fixture's set-up (content root and game network).
inline const HeadlessSampleBattle& HeadlessSampleTwelveHourBattle(bool withComputerPlan, std::int32_t seed = 1)
{
    static TempFolder folder;
    static std::map<std::pair<bool, std::int32_t>, HeadlessSampleBattle> games;
    const auto [entry, fresh] = games.try_emplace(std::make_pair(withComputerPlan, seed));
    HeadlessSampleBattle& game = entry->second;
    if (!fresh)
        return game;
    const std::filesystem::path contentRoot = TARVEX_TEST_CONTENT_ROOT;
    const std::filesystem::path sampleSource = TARVEX_SAMPLE_SOURCE;
    const std::string name =
        (withComputerPlan ? "both-plans" : "battle-plan") + (seed == 1 ? std::string() : "-seed-" + std::to_string(seed));
    HeadlessGame::Settings settings;
    settings.scenario = contentRoot / HeadlessGame::kSampleScenario;
    settings.recording = folder.Path() / (name + ".tvr");
    settings.seed = seed;
    settings.minutes = HeadlessGame::kDefaultMinutes;
    settings.plan = HeadlessPlan::Load(sampleSource / "battle.json");
    if (withComputerPlan)
        settings.computerPlan = HeadlessPlan::Load(sampleSource / "computer-plan.json");
    std::int32_t minutes = 0;
    const bool searchRoads = withComputerPlan && seed == 1;
    settings.afterMinute = [&game, &minutes, searchRoads](ScenScenario& scenario) {
        if (minutes++ % HeadlessGame::kDefaultMinutes == 0)
            game.weatherByPass.emplace_back();
        if (searchRoads && minutes <= kHeadlessSampleSupplyRoadHours * 60 && minutes % 60 == 0)
            game.supplyRoadsByHour.push_back(HeadlessSearchSupplyRoads(scenario));
        HeadlessSampleReadThreats(scenario, game);
        const ScenWeatherRegion* region = scenario.GetWeatherRegion().Get();
        if (region == nullptr) {
            game.weatherRegionEveryMinute = false;
            return;
        }
        ScenWeatherConditions now;
        region->GetCurrentWeather(now);
        const HeadlessSampleBattle::Weather weather{now.baseType, now.sunState};
        if (game.weatherByPass.back().empty() || !(game.weatherByPass.back().back() == weather))
            game.weatherByPass.back().push_back(weather);
    };
    // What the game writes beside the recording stays out of the asking
    // test's folder, which goes with that test.
    const std::filesystem::path dataRoot = FPContentFolders::GetUserDataRoot();
    FPContentFolders::SetUserDataRoot(folder.Path() / name);
    game.played = HeadlessGame().PlayAndReplay(settings, game.summary);
    FPContentFolders::SetUserDataRoot(dataRoot);
    game.recording = settings.recording;
    return game;
}

// A twelve-hour battle's recording replayed alone, as the run command's
// replay of a recording replays it: no plan, no seams. Played once per
// program, on first asking, like the battle itself; the tests that check a
// replay alone read the same summary.
struct HeadlessSampleBattleReplay
{
    bool replayed = false;
    HeadlessGame::Summary summary;
};

// Needs the sample fixture's set-up (content root and game network).
inline const HeadlessSampleBattleReplay& HeadlessSampleTwelveHourBattleReplay(bool withComputerPlan)
{
    static TempFolder folder;
    static std::map<bool, HeadlessSampleBattleReplay> replays;
    const auto [entry, fresh] = replays.try_emplace(withComputerPlan);
    HeadlessSampleBattleReplay& replay = entry->second;
    if (!fresh)
        return replay;
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(withComputerPlan);
    if (!battle.played) {
        replay.summary.error = "the battle was not played: " + battle.summary.error;
        return replay;
    }
    HeadlessGame::Settings alone;
    alone.recording = battle.recording;
    const std::filesystem::path dataRoot = FPContentFolders::GetUserDataRoot();
    FPContentFolders::SetUserDataRoot(folder.Path() / (withComputerPlan ? "both-plans" : "battle-plan"));
    replay.replayed = HeadlessGame().Replay(alone, replay.summary);
    FPContentFolders::SetUserDataRoot(dataRoot);
    return replay;
}

// The unit of the name, of either side; null when the game has none.
inline ScenRealForce* HeadlessSampleFindUnit(CPodDatabase& database, const std::string& name)
{
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID()))
        if (auto* unit = dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
            unit != nullptr && unit->GetName() == name)
            return unit;
    return nullptr;
}

// A copy of the scenario, written into the folder, whose sides have no tasks
// of their own: the objectives still score, but no headquarters receives a
// task for them, so every unit plans a standing mission and holds where the
// scenario (or a test's seam) puts it, as a scenario written before
// objectives gave tasks plays. Tests whose story is one side's staff work
// against an enemy standing still play it. Empty when the copy could not
// be made.
inline std::filesystem::path HeadlessSampleWithoutSideTasks(const std::filesystem::path& scenario,
                                                            const std::filesystem::path& folder)
{
    const std::filesystem::path copy = folder / ("standing-" + scenario.filename().string());
    std::error_code error;
    if (!std::filesystem::copy_file(scenario, copy, std::filesystem::copy_options::overwrite_existing, error))
        return {};
    GameDocument document;
    document.OpenForPlay(copy);
    ScenScenario* opened = document.GetScenario();
    if (opened == nullptr)
        return {};
    for (std::int32_t index = 0; index < opened->GetSideCount(); ++index) {
        ScenSide* side = opened->GetSide(index);
        if (side == nullptr)
            continue;
        std::vector<ScenTask*> tasks;
        for (const CPodIDPtr<ScenTask>& entry : side->GetSideTasks())
            if (ScenTask* task = entry.Get())
                tasks.push_back(task);
        for (ScenTask* task : tasks) {
            for (const CPodIDPtr<ScenVictoryCondition>& entry : side->GetVictoryConditions())
                if (ScenVictoryCondition* condition = entry.Get(); condition != nullptr &&
                                                                    condition->GetObjective().Get() == task)
                    condition->SetObjective(nullptr);
            side->RemoveSideTask(task);
            task->Delete();
        }
    }
    return document.Save() ? copy : std::filesystem::path();
}

// Plays and records the game of the settings, without its replay, and saves
// the game it reached to the path: the first part of a game that a test goes
// on with from the save. False when the game could not run (the summary's
// error says why) or the save failed.
inline bool HeadlessSamplePlayAndSave(const HeadlessGame::Settings& settings, const std::filesystem::path& saved,
                                      HeadlessGame::Summary& summary)
{
    HeadlessGame game;
    bool wasSaved = false;
    game.SetEndInspector([&saved, &wasSaved](GameDocument& document, bool replay) {
        if (!replay)
            wasSaved = document.SaveGameAs(saved);
    });
    return game.Play(settings, summary) && wasSaved;
}
