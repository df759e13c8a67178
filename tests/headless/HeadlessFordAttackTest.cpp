// The sample battle's attack by the ford, one order of the player's to 2nd
// Battalion HQ: the headquarters receives it after its orders delay, its
// staff plans the mission, and each company it gives a part takes it up no
// sooner than the staff has had its planning time, on the ground its place
// in the headquarters' formation gives it; D Company, under an order of the
// player's own, keeps to it. The companies get over the river, or the attack
// is given up and the player told so; the replay sees the same.
//
// The enemy's battalion at the ford is drawn back as the game starts: left
// where it stands, its companies shoot up the battalion's advance guard on
// its start line, and then the headquarters, which has marched on past its
// guard; the companies stand while their headquarters recovers, and the
// move up to the start, which has no assault to stall, only slips: in eight
// hours neither outcome comes.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kFordSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr const char* kFordHq = "2nd Battalion HQ";
constexpr const char* kOwnOrderCompany = "D Company";
// The orders delay every order of the player's takes in this game, in place
// of the staffs' own estimates, so that its arrival can be told exactly.
constexpr std::int32_t kFordOrdersDelay = 20;
// East of the river where the track meets the ford.
constexpr std::int32_t kFordFarBank = 5250;
// E Company, the formation's advance guard, gets over the river some three
// hours in.
constexpr std::int32_t kFordGameMinutes = 4 * 60;

FPDuration FordFixedDelay(const ScenRealForce&)
{
    return FPDuration::FromMinutes(kFordOrdersDelay);
}

std::int32_t FordMinute(const ScenScenario& scenario, FPDateTime time)
{
    return static_cast<std::int32_t>(time.GetMinutes()) - static_cast<std::int32_t>(scenario.GetStartTime().GetMinutes());
}

// What one company did with the headquarters' orders for the attack.
struct FordCompany
{
    // When the headquarters' orders for the mission reached it, and when it
    // first carried out a task of them.
    std::int32_t ordersMinute = -1;
    std::int32_t startedMinute = -1;
    // Its task was its own part of the headquarters' formation.
    bool ownSlot = false;
    // When it first stood over the river.
    std::int32_t farBankMinute = -1;
    bool operator==(const FordCompany&) const = default;
};

struct FordStory
{
    // The player's order: when it was due at the headquarters, and when the
    // headquarters' staff had a plan of it.
    std::int32_t hqOrdersDue = -1;
    std::int32_t plannedMinute = -1;
    std::int32_t planningMinutes = -1;
    std::map<std::string, FordCompany> companies;
    // D Company kept to the player's own order, and the headquarters' plan
    // never gave it a part.
    bool ownOrderKept = true;
    bool ownOrderInHqPlan = false;
    std::vector<std::string> reports;
    bool abandonedAndReported = false;
    bool operator==(const FordStory&) const = default;
};

// The mission of the headquarters' own plan that carries out the player's
// order; null before there is one.
ScenMissionPlan* FordHqMission(ScenRealForce& hq)
{
    ScenOpPlan* opPlan = hq.GetOpPlan();
    if (opPlan == nullptr)
        return nullptr;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetBossTask() != nullptr &&
                                                 plan->GetBossTask()->GetTaskClass() == TaskClass::kPlayerTask &&
                                                 plan->GetBossTask()->GetType() == TaskType::kAttack)
            return plan;
    return nullptr;
}

// The task of the headquarters' mission that the company's current mission
// carries out; null when it carries out another.
const ScenTask* FordOrderOf(ScenRealForce& company, const ScenMissionPlan& hqMission)
{
    const ScenTask* task = company.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    return boss != nullptr && boss->GetMissionPlan() == &hqMission ? boss : nullptr;
}

struct FordPass
{
    FordStory story;
    std::set<std::int32_t> seenOrders;

    void Watch(ScenScenario& scenario, std::int32_t minute)
    {
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* hq = HeadlessSampleFindUnit(database, kFordHq);
        ASSERT_NE(hq, nullptr);
        for (const CPtr<ScenReceiveOrdersEvent>& event : CPodObjectsOf<ScenReceiveOrdersEvent>(database)) {
            if (!seenOrders.insert(event->GetObjectID()).second)
                continue;
            if (event->GetRecipient() == hq && event->GetMode() == ScenReceiveOrdersEvent::kSourcePlayerPlan)
                for (const BossTaskVersion& version : event->GetBossTaskVersions())
                    if (const ScenTask* order = version.bossTask.Get();
                        order != nullptr && order->GetType() == TaskType::kAttack && story.hqOrdersDue < 0)
                        story.hqOrdersDue = FordMinute(scenario, event->GetTime());
        }
        ScenMissionPlan* mission = FordHqMission(*hq);
        if (mission != nullptr && story.plannedMinute < 0 && mission->CountPlanTasks() > 0) {
            story.plannedMinute = minute;
            story.planningMinutes = static_cast<std::int32_t>(hq->EstimatePlanningTime(true).GetMinutes());
        }
        for (const CPtr<ScenRealForce>& company : CPodObjectsOf<ScenRealForce>(database)) {
            if (company->GetSuperior() != hq && company->GetName() != kOwnOrderCompany)
                continue;
            if (company->GetName() == kOwnOrderCompany) {
                const ScenTask* task = company->GetTask();
                const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
                const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
                if (minute > story.hqOrdersDue && story.hqOrdersDue >= 0 && company->IsOnMap())
                    story.ownOrderKept = story.ownOrderKept && boss != nullptr &&
                                         boss->GetTaskClass() == TaskClass::kPlayerTask;
                if (mission != nullptr)
                    for (const CPodIDPtr<ScenTask>& entry : mission->GetPlanTasks())
                        story.ownOrderInHqPlan =
                            story.ownOrderInHqPlan || (entry.Get() != nullptr && entry.Get()->GetForce() == company.Get());
                continue;
            }
            if (mission == nullptr || !company->IsOnMap())
                continue;
            // A company the formation puts under another's part takes its
            // orders from that part's head, not from the headquarters.
            const ScenTask* order = FordOrderOf(*company, *mission);
            if (order == nullptr && story.companies.count(company->GetName()) == 0)
                continue;
            FordCompany& seen = story.companies[company->GetName()];
            if (order != nullptr && seen.startedMinute < 0) {
                seen.startedMinute = minute;
                const ScenTask* task = company->GetTask();
                // Its task is its own part of the headquarters' formation,
                // whose place it takes up.
                const ScenFormationSubGroup* slot = task->GetFormationSubGroup();
                const ScenForceFormation* formation = order->GetForceFormation();
                seen.ownSlot = slot != nullptr && slot->GetHead() == company.Get() && formation != nullptr &&
                               formation->FindSubGroupContaining(company.Get()) == slot;
            }
            if (seen.startedMinute >= 0 && seen.farBankMinute < 0 && company->GetLocation().x > kFordFarBank)
                seen.farBankMinute = minute;
        }
        // The headquarters' orders for the mission on their way to each company.
        if (mission != nullptr)
            for (const CPtr<ScenReceiveOrdersEvent>& event : CPodObjectsOf<ScenReceiveOrdersEvent>(database)) {
                const ScenRealForce* recipient = event->GetRecipient();
                if (event->GetSender() != hq || recipient == nullptr || recipient->GetSuperior() != hq)
                    continue;
                for (const BossTaskVersion& version : event->GetBossTaskVersions())
                    if (const ScenTask* order = version.bossTask.Get();
                        order != nullptr && (order->GetMissionPlan() == mission || order == mission->GetMissionTask())) {
                        FordCompany& seen = story.companies[recipient->GetName()];
                        const std::int32_t due = FordMinute(scenario, event->GetTime());
                        if (seen.ordersMinute < 0 || due < seen.ordersMinute)
                            seen.ordersMinute = due;
                    }
            }
        if (const ScenHumanPlayer* player = hq->GetHumanPlayer()) {
            const ScenReportList& reports = player->GetReports();
            story.reports.clear();
            for (std::int32_t i = 0; i < reports.GetCount(); ++i)
                if (const ScenReport* report = reports.GetReport(i);
                    report != nullptr && report->GetText().find(std::string("'") + kFordHq + "'") != std::string::npos)
                    story.reports.push_back(report->GetText());
        }
        if (mission != nullptr && mission->GetStatus() == ScenMissionPlan::kStatusAbandoned)
            for (const std::string& text : story.reports)
                story.abandonedAndReported =
                    story.abandonedAndReported || text.find("' has abandoned its Attack mission - ") != std::string::npos;
    }
};

class HeadlessFordAttackTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        ScenReceiveOrdersEvent::SetOrdersDelaySource(FordFixedDelay);
    }
    void TearDown() override
    {
        ScenReceiveOrdersEvent::SetOrdersDelaySource(nullptr);
        HeadlessSampleSeedOneTest::TearDown();
    }
};

TEST_F(HeadlessFordAttackTest, TheBattalionHeadquartersPlansTheFordAttackAndItsCompaniesTakeTheirPartsFromItsOrders)
{
    settings.plan = HeadlessPlan::Load(kFordSampleSource / "battle.json");
    settings.minutes = kFordGameMinutes;
    std::vector<FordPass> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const std::int32_t minute = FordMinute(scenario, scenario.GetCurrentTime());
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        if (minute == 1)
            HeadlessDrawBackUnits(*scenario.GetDatabase(),
                                  {"5 Grenadier Company", "6 Grenadier Company", "7 Grenadier Company",
                                   "8 Heavy Weapons Company", "II Battalion HQ"},
                                  FPPoint<std::int32_t>(9600, 6000), FPPoint<std::int32_t>(0, 150));
        passes.back().Watch(scenario, minute);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].story, passes[0].story) << "the replay tells the same story";
    const FordStory& story = passes[0].story;

    // The plan is sent as the game starts: the order is due at the
    // headquarters its orders delay later, and its staff plans it then.
    EXPECT_EQ(story.hqOrdersDue, kFordOrdersDelay);
    ASSERT_GE(story.plannedMinute, story.hqOrdersDue);
    EXPECT_LE(story.plannedMinute, story.hqOrdersDue + 1) << "planned as the order comes";
    ASSERT_GT(story.planningMinutes, 0);
    // The headquarters' own orders for the mission reach each company its
    // staff's planning time after the order came (the day's chance takes at
    // most a tenth off it). An order from the headquarters still on its way
    // when the staff planned carries the new plan too, so that a company may
    // take its part when that order comes: F Company and E Company do, on
    // the orders of the hold the battalion stood in before. 2nd Support
    // Company, which the formation puts in E Company's part, has its orders
    // from E Company.
    const std::map<std::string, std::int32_t> started = {{"E Company", 32}, {"F Company", 34}};
    ASSERT_EQ(story.companies.size(), started.size());
    for (const auto& [name, company] : story.companies) {
        SCOPED_TRACE(name);
        ASSERT_GE(company.ordersMinute, 0) << "the headquarters' orders for the mission";
        EXPECT_GE(10 * (company.ordersMinute - story.hqOrdersDue), 9 * story.planningMinutes - 10);
        EXPECT_GT(company.startedMinute, story.plannedMinute);
        EXPECT_EQ(company.startedMinute, started.at(name));
        EXPECT_TRUE(company.ownSlot) << "on its own ground in the formation";
    }
    // D Company keeps the player's own order; the headquarters' plan
    // leaves it out.
    EXPECT_TRUE(story.ownOrderKept);
    EXPECT_FALSE(story.ownOrderInHqPlan);
    // The companies are over the river, or the attack was given up and the
    // player told.
    bool overTheRiver = false;
    for (const auto& [name, company] : story.companies)
        overTheRiver = overTheRiver || company.farBankMinute >= 0;
    EXPECT_TRUE(overTheRiver || story.abandonedAndReported);
    EXPECT_GE(story.companies.at("E Company").farBankMinute, 0) << "E Company gets over";
    // The human side's plans line counts the headquarters' plan of the
    // player's order and the orders it passed down for it.
    ASSERT_EQ(summary.live.sides.size(), 2U);
    const HeadlessPlanCount& plans = summary.live.sides[0].plans;
    EXPECT_EQ(plans.headquarters, 1);
    EXPECT_EQ(plans.missionsByType, (std::map<std::int32_t, std::int32_t>{{TaskType::kAttack, 1}}));
    EXPECT_GT(plans.ordersPassed, 0);
    // Each of the headquarters' reports in the words of its kind: here the
    // attack's time slipping while the battalion comes up to its start.
    ASSERT_FALSE(story.reports.empty());
    for (const std::string& text : story.reports) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind(std::string("Sir, '") + kFordHq + "' has ", 0), 0U);
        EXPECT_TRUE(text.find("' has slipped its Attack task by ") != std::string::npos ||
                    text.find("' has abandoned its Attack mission - ") != std::string::npos ||
                    text.find("' has completed its Attack mission.") != std::string::npos ||
                    text.find("' has failed to complete its Attack mission.") != std::string::npos);
    }
}
} // namespace
