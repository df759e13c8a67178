// The player hears when a mission he ordered ends. Two companies of the
// 3rd Battalion are sent on a march, one a few hundred metres, the other
// across the river, and an hour and a half in both are ordered to defend
// instead: each one's staff closes the march it was on, and the player is
// told that the first completed it and that the second, still on its way,
// failed to. A plan's orders otherwise run to the scenario's end, so the
// sample battle itself ends no mission of the player's before the game does.
// The replay sees the same.
//
// A mission that fails while its order stands is told once each time it
// fails: F Company, shaken before the start and put down 150 m from the
// three grenadier companies holding the ford, routs under their fire before
// its attack order reaches it; its staff gives the attack up and falls back,
// the replan at the fall-back's end brings the mission back on the order that
// still stands and fails it again, and the player hears of each failure once,
// never twice in the replan that failed it.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kMissionReportArrives = "G Company";
constexpr const char* kMissionReportOnItsWay = "H Company";
constexpr std::int32_t kMissionReportNewOrdersMinute = 90;
constexpr std::int32_t kMissionReportGameMinutes = 150;
// F Company with its morale at the broken level, within the fire of the
// grenadiers on the ford's far end. Its staff gives the attack up a quarter
// of an hour in and takes it up again an hour in; a few minutes more see
// whether the player heard of it twice.
constexpr const char* kMissionReportRouts = "F Company";
constexpr FPPoint<std::int32_t> kMissionReportRoutStart(5350, 6300);
constexpr FPPoint<std::int32_t> kMissionReportRoutHeld(5500, 6300);
constexpr std::int32_t kMissionReportRoutGameMinutes = 75;

// One report as the player got it: its text, category and game minute.
struct MissionReportSeen
{
    std::string text;
    std::int32_t category = 0;
    std::int32_t minute = -1;
    bool operator==(const MissionReportSeen&) const = default;
};

void PrintTo(const MissionReportSeen& seen, std::ostream* out)
{
    *out << "\"" << seen.text << "\" (category " << seen.category << ", minute " << seen.minute << ")";
}

// What one pass saw: the reports of missions ending, and the last minute
// each company was seen on the Move mission of its first order.
struct MissionReportStory
{
    std::vector<MissionReportSeen> reports;
    std::int32_t lastReportID = 0;
    std::int32_t arrivesMarchedUntil = -1;
    std::int32_t onItsWayMarchedUntil = -1;
    bool operator==(const MissionReportStory&) const = default;
};

// Whether the unit's staff holds a Current Move mission, the march the
// player ordered (its order may be gone already while the staff has not yet
// closed it).
bool MissionReportIsMarching(CPodDatabase& database, const char* name)
{
    const ScenRealForce* unit = HeadlessSampleFindUnit(database, name);
    const ScenOpPlan* opPlan = unit != nullptr ? unit->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* plan = entry.Get();
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective != nullptr && objective->GetType() == TaskType::kMove &&
            plan->GetStatus() == ScenMissionPlan::kStatusCurrent)
            return true;
    }
    return false;
}

void MissionReportLook(ScenScenario& scenario, std::int32_t minute, MissionReportStory& story)
{
    CPodDatabase& database = *scenario.GetDatabase();
    if (MissionReportIsMarching(database, kMissionReportArrives))
        story.arrivesMarchedUntil = minute;
    if (MissionReportIsMarching(database, kMissionReportOnItsWay))
        story.onItsWayMarchedUntil = minute;
    for (const CPtr<ScenHumanPlayer>& player : CPodObjectsOf<ScenHumanPlayer>(database)) {
        const ScenReportList& reports = player->GetReports();
        for (std::int32_t i = 0; i < reports.GetCount(); ++i) {
            const ScenReport* report = reports.GetReport(i);
            if (report == nullptr || report->GetObjectID() <= story.lastReportID)
                continue;
            story.lastReportID = report->GetObjectID();
            if (report->GetText().find(" mission") != std::string::npos)
                story.reports.push_back({report->GetText(), report->GetCategory(), minute});
        }
    }
}

class HeadlessMissionReportTest : public HeadlessSampleSeedOneTest
{
};

TEST_F(HeadlessMissionReportTest, APlayersMarchClosedByNewOrdersIsReportedCompletedOrFailed)
{
    settings.minutes = kMissionReportGameMinutes;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "G Company", "task": "Move", "waypoints": [[1600, 2600]]},
              {"unit": "H Company", "task": "Move", "waypoints": [[5000, 2000]]}]})",
        "plan.json");
    settings.laterPlan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "G Company", "task": "Defend", "waypoints": [[1600, 2600]]},
              {"unit": "H Company", "task": "Defend", "waypoints": [[1800, 2600]]}]})",
        "later.json");
    settings.laterPlanMinutes = kMissionReportNewOrdersMinute;
    std::vector<MissionReportStory> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        MissionReportLook(scenario, minute, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    const MissionReportStory& story = passes[0];
    // Both marched until the new orders reached them, and no longer.
    ASSERT_GE(story.arrivesMarchedUntil, kMissionReportNewOrdersMinute);
    ASSERT_GE(story.onItsWayMarchedUntil, kMissionReportNewOrdersMinute);
    ASSERT_LT(story.arrivesMarchedUntil, kMissionReportGameMinutes);
    ASSERT_LT(story.onItsWayMarchedUntil, kMissionReportGameMinutes);
    // Each report comes in the minute its march ended, once; the seam sees
    // that minute's step a minute on.
    std::vector<MissionReportSeen> expected = {
        {"Sir, 'G Company' has completed its Move mission.", kReportRoutine, story.arrivesMarchedUntil + 1},
        {"Sir, 'H Company' has failed to complete its Move mission.", kReportRoutine,
         story.onItsWayMarchedUntil + 1},
    };
    if (expected[1].minute < expected[0].minute)
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(story.reports, expected);
}

TEST_F(HeadlessMissionReportTest, AMissionFailingAgainOnItsStandingOrderIsReportedOnceEachTimeItFails)
{
    // The grenadiers stand where the test puts them: no mission of theirs
    // takes them off the ford.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    settings.minutes = kMissionReportRoutGameMinutes;
    settings.beforeStart = [](GameDocument& document) {
        CPodDatabase& database = document.GetScenarioDatabase();
        HeadlessPlaceUnits(database, {"5 Grenadier Company", "6 Grenadier Company", "7 Grenadier Company"},
                           kMissionReportRoutHeld, {0, 200});
        HeadlessPlaceUnits(database, {kMissionReportRouts}, kMissionReportRoutStart, {0, 0});
        ScenRealForce* shaken = HeadlessSampleFindUnit(database, kMissionReportRouts);
        ASSERT_NE(shaken, nullptr);
        shaken->SetMorale(CPodFloat(0.1));
    };
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "F Company", "task": "Attack", "waypoints": [[5500, 6500]]}]})", "rout.json");
    std::vector<MissionReportStory> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        MissionReportLook(scenario, minute, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].reports, passes[0].reports) << "the replay tells the same story";

    const std::vector<MissionReportSeen>& reports = passes[0].reports;
    const std::string routed = "Sir, 'F Company' has abandoned its Attack mission - subject routed!";
    // Given up as the order comes, taken back up on it after the fall-back
    // and given up again: two failures, each told in a minute of its own.
    std::vector<std::int32_t> told;
    for (const MissionReportSeen& seen : reports)
        if (seen.text == routed)
            told.push_back(seen.minute);
    ASSERT_EQ(told.size(), 2U) << testing::PrintToString(reports);
    EXPECT_LT(told[0], told[1]);
    // No unit hears twice in one minute of the same mission's end.
    for (std::size_t i = 0; i < reports.size(); ++i)
        for (std::size_t j = i + 1; j < reports.size(); ++j)
            EXPECT_FALSE(reports[j] == reports[i]) << testing::PrintToString(reports[i]);
}
} // namespace
