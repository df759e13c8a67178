// A saved game of the sample that holds a fire step of the kind only files
// bring along: it is played headless, runs at its minute and the recording
// replays with every tick's checksum equal.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"

#include "app/GameDocument.h"
#include "combat/ScenFireResolutionEvent.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPDateTimeImp.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kFireResolutionContentRoot = TARVEX_TEST_CONTENT_ROOT;
const std::filesystem::path kFireResolutionSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kFireResolutionMinute = 10;

struct FireResolutionSavedGame
{
    std::filesystem::path path;
    std::int32_t eventID = -1;
    std::string firer;
    std::string target;
};

// The game of the document, with a fire step of a file's kind posted for the
// given minute: of the units on the map under a task, with men and
// weapons, the one nearest an enemy on the map fires at that enemy (the
// first such pair in the file's order on a tie); then saved as the path.
FireResolutionSavedGame FireResolutionSaveGame(GameDocument& document, const std::filesystem::path& path,
                                               FPDateTime due)
{
    FireResolutionSavedGame saved;
    ScenScenario* scenario = document.GetScenario();
    if (scenario == nullptr)
        return saved;
    std::vector<ScenRealForce*> units;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current(); unit != nullptr && unit->IsOnMap() && unit->GetSide() != nullptr)
            units.push_back(unit);
    ScenRealForce* firer = nullptr;
    ScenRealForce* target = nullptr;
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (ScenRealForce* unit : units) {
        if (unit->GetTask() == nullptr || unit->GetPersonnel() <= 0 || unit->GetEquipment().empty())
            continue;
        for (ScenRealForce* enemy : units) {
            if (enemy->GetSide() == unit->GetSide())
                continue;
            const FPPoint<std::int32_t> a = unit->GetLocation();
            const FPPoint<std::int32_t> b = enemy->GetLocation();
            const std::int64_t dx = std::int64_t{b.x} - a.x;
            const std::int64_t dy = std::int64_t{b.y} - a.y;
            const std::int64_t distance = dx * dx + dy * dy;
            if (distance < nearest) {
                nearest = distance;
                firer = unit;
                target = enemy;
            }
        }
    }
    if (firer == nullptr)
        return saved;
    auto* event = dynamic_cast<ScenFireResolutionEvent*>(
        CPodClassRegistry::Get()->Create(ScenFireResolutionEvent::GetStaticClassID()));
    if (event == nullptr)
        return saved;
    document.GetScenarioDatabase().AddObject(event);
    // The firer's step now, in place of the one its task had posted.
    event->SetTask(firer->GetTask());
    event->SetTarget(target);
    event->SetTargetPoint(target->GetLocation());
    ScenFireResolutionEvent::Unread unread;
    unread.secondPoint = firer->GetLocation();
    unread.firstCount = 2;
    unread.value = CPodFloat(0.5);
    unread.secondFlag = 1;
    event->SetUnread(unread);
    event->SetTime(due);
    scenario->PostEvent(event);
    if (!document.SaveGameAs(path))
        return saved;
    saved.path = path;
    saved.eventID = event->GetObjectID();
    saved.firer = firer->GetName();
    saved.target = target->GetName();
    return saved;
}

// What one pass of the game showed of the step, minute by minute.
struct FireResolutionPass
{
    // The game times after whose minute the step was still waiting, and the
    // first after which it was gone.
    std::vector<FPDateTime> waiting;
    FPDateTime gone;
    FPDateTime firerLastFired;
    bool operator==(const FireResolutionPass&) const = default;
};
} // namespace

TEST(HeadlessFireResolutionTest, ASavedGameHoldingAFileFireStepRunsItAtItsMinuteAndReplaysTickForTick)
{
    TempFolder temp;
    FPContentFolders::SetContentRoot(kFireResolutionContentRoot);
    FPContentFolders::SetUserDataRoot(temp.Path() / "data");
    GNSinglePlayerGameLink::Install();

    // The sample with its orders until the ordered units have their tasks
    // (orders take their time to arrive); then the step is added and the
    // game saved.
    HeadlessGame::Settings first;
    first.scenario = kFireResolutionContentRoot / HeadlessGame::kSampleScenario;
    first.recording = temp.Path() / "first.tvr";
    first.minutes = 20;
    first.seed = 5;
    first.plan = HeadlessPlan::Load(kFireResolutionSampleSource / "plan.json");
    FireResolutionSavedGame saved;
    FPDateTime due;
    first.afterLivePass = [&](GameDocument& document) {
        due = document.GetScenario()->GetCurrentTime() + FPDuration::FromMinutes(kFireResolutionMinute);
        saved = FireResolutionSaveGame(document, temp.Path() / "data" / "fire-resolution.tvg", due);
    };
    HeadlessGame::Summary firstSummary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(first, firstSummary)) << firstSummary.error;
    ASSERT_FALSE(saved.path.empty());
    HeadlessGame::Settings settings;
    settings.scenario = saved.path;
    settings.recording = temp.Path() / "game.tvr";
    // The game starts afresh from the file (its clock set to the scenario's
    // start), so the step, due ten minutes after the save, comes later.
    settings.until = due + FPDuration::FromMinutes(kFireResolutionMinute);
    settings.seed = 5;
    std::vector<FireResolutionPass> passes(1);
    settings.afterLivePass = [&passes](GameDocument&) { passes.emplace_back(); };
    settings.afterMinute = [&](ScenScenario& scenario) {
        FireResolutionPass& pass = passes.back();
        if (scenario.GetDatabase()->GetObject(ScenFireResolutionEvent::GetStaticClassID(), saved.eventID) != nullptr)
            pass.waiting.push_back(scenario.GetCurrentTime());
        else if (pass.gone == FPDateTime())
            pass.gone = scenario.GetCurrentTime();
        for (CPodObjectIterator<ScenRealForce> it(scenario.GetDatabase()); !it.AtEnd(); it.Next())
            if (const ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetName() == saved.firer)
                pass.firerLastFired = unit->GetLastFireTime();
    };
    HeadlessGame::Summary summary;
    const bool played = HeadlessGame().PlayAndReplay(settings, summary);
    FPContentFolders::SetContentRoot({});
    ASSERT_TRUE(played) << summary.error;
    EXPECT_TRUE(summary.replayMatched) << "every tick's checksum replays";
    EXPECT_FALSE(summary.mismatch);

    ASSERT_EQ(passes.size(), 2u) << "the game and its replay";
    EXPECT_EQ(passes[1], passes[0]);
    const FireResolutionPass& live = passes[0];
    ASSERT_FALSE(live.waiting.empty());
    EXPECT_LT(live.waiting.back(), due + FPDuration::FromMinutes(1)) << saved.firer << " at " << saved.target;
    EXPECT_GE(live.waiting.back() + FPDuration::FromMinutes(1), due);
    EXPECT_EQ(live.gone, live.waiting.back() + FPDuration::FromMinutes(1));
    EXPECT_EQ(live.firerLastFired, due) << "the step ran at its minute";
}
