// The computer side's orders coming down its chain of command in the sample
// battle, with no plan for it: as the game starts every headquarters of the
// side holds a mission, the regiment's staff plans the bridge, the ford and
// the ridge, and each unit takes its first task from orders an headquarters
// passed it, no sooner than that headquarters' staff took to plan them. The
// table of first orders is pinned for seed 1; no unit stands without a task
// once its orders have come, and the replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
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
const std::filesystem::path kOrdersSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kOrdersComputer = 1;
// Every unit of the side has had its first orders well before this.
constexpr std::int32_t kOrdersGameMinutes = 90;

// A unit's first orders from a headquarters and the task it then held.
struct FirstOrders
{
    std::string sender;
    std::int32_t minute = -1;
    std::int32_t type = -1;
    FPPoint<std::int32_t> at;
    bool operator==(const FirstOrders&) const = default;
};

// Orders on their way, as a look at the event list found them.
struct OrdersOnTheWay
{
    std::string recipient;
    std::string sender;
    std::int32_t due = 0;
};

struct OrdersStory
{
    // Headquarters of the side (units commanding others on the map) without
    // a Current mission after the start.
    std::vector<std::string> headquartersWithoutMission;
    // The regiment's missions for the side's tasks, by place: who carries
    // each out (the regiment itself or the unit it handed the mission to).
    std::map<std::int32_t, std::string> missionSubjects;
    std::map<std::string, FirstOrders> first;
    // Orders that came sooner than their sender's staff could plan them.
    std::vector<std::string> tooSoon;
    // Units without a task in a minute after their orders came.
    std::set<std::string> idle;
    bool operator==(const OrdersStory&) const = default;
};

std::int32_t OrdersMinute(const ScenScenario& scenario, FPDateTime time)
{
    return static_cast<std::int32_t>(time.GetMinutes()) - static_cast<std::int32_t>(scenario.GetStartTime().GetMinutes());
}

// One pass's watch, kept between its minutes.
struct OrdersPass
{
    OrdersStory story;
    std::map<std::int32_t, OrdersOnTheWay> onTheWay;
    // When each headquarters' own first orders came (the top's as the game
    // started, a minute before its first), and its staff's planning time
    // without the day's chance, as it stood then.
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> planned;
    bool started = false;

    void Watch(ScenScenario& scenario, std::int32_t minute)
    {
        ScenSide* side = scenario.GetSide(kOrdersComputer);
        ASSERT_NE(side, nullptr);
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* top = side->GetOnMapRootForce();
        ASSERT_NE(top, nullptr);
        if (!started) {
            started = true;
            planned[top->GetName()] = {-1, static_cast<std::int32_t>(top->EstimatePlanningTime(true).GetMinutes())};
            for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(database)) {
                if (unit->GetSide() != side || !unit->IsOnMap() || unit->GetSubordinates().empty())
                    continue;
                const ScenOpPlan* opPlan = unit->GetOpPlan();
                bool current = false;
                for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan != nullptr ? opPlan->GetMissionPlans()
                                                                                   : ScenOpPlan::PlanList())
                    current = current || (entry.Get() != nullptr &&
                                          entry.Get()->GetStatus() == ScenMissionPlan::kStatusCurrent);
                if (!current)
                    story.headquartersWithoutMission.push_back(unit->GetName());
            }
            for (const CPodIDPtr<ScenMissionPlan>& entry : top->GetOpPlan()->GetMissionPlans())
                if (const ScenMissionPlan* plan = entry.Get();
                    plan != nullptr && plan->GetBossTask() != nullptr && plan->GetBossTask()->IsSideTask()) {
                    const ScenRealForce* subject = plan->GetPlanSubject();
                    story.missionSubjects[plan->GetBossTask()->GetLocation().x] =
                        subject != nullptr ? subject->GetName() : std::string();
                }
        }
        // Orders gone from the list at or after their time came: the unit
        // took them in the step of that minute.
        std::set<std::int32_t> pending;
        for (const CPtr<ScenReceiveOrdersEvent>& event : CPodObjectsOf<ScenReceiveOrdersEvent>(database)) {
            pending.insert(event->GetObjectID());
            const ScenRealForce* recipient = event->GetRecipient();
            const ScenRealForce* sender = event->GetSender();
            if (onTheWay.count(event->GetObjectID()) != 0 || recipient == nullptr || recipient->GetSide() != side ||
                event->GetMode() != ScenReceiveOrdersEvent::kSourceSuperiorHQ || sender == nullptr ||
                sender == recipient || event->GetBossTaskVersions().empty())
                continue;
            onTheWay[event->GetObjectID()] = {recipient->GetName(), sender->GetName(),
                                              OrdersMinute(scenario, event->GetTime())};
        }
        for (auto it = onTheWay.begin(); it != onTheWay.end();) {
            if (pending.count(it->first) != 0 || it->second.due >= minute) {
                ++it;
                continue;
            }
            const OrdersOnTheWay& orders = it->second;
            ScenRealForce* unit = HeadlessSampleFindUnit(database, orders.recipient);
            if (unit != nullptr && story.first.count(orders.recipient) == 0) {
                const ScenTask* task = unit->GetTask();
                story.first[orders.recipient] = {orders.sender, orders.due, task != nullptr ? task->GetType() : -1,
                                                 task != nullptr ? task->GetLocation() : FPPoint<std::int32_t>()};
                planned.try_emplace(orders.recipient, orders.due,
                                    static_cast<std::int32_t>(unit->EstimatePlanningTime(true).GetMinutes()));
                // The sender's staff planned after its own orders came; the
                // day's chance takes at most a tenth off its planning time.
                const auto sent = planned.find(orders.sender);
                if (sent != planned.end() && 10 * (orders.due - sent->second.first) < 9 * sent->second.second - 10)
                    story.tooSoon.push_back(orders.recipient + " from " + orders.sender);
            }
            it = onTheWay.erase(it);
        }
        for (const auto& [name, orders] : story.first)
            if (const ScenRealForce* unit = HeadlessSampleFindUnit(database, name);
                unit != nullptr && unit->IsOnMap() && unit->GetTask() == nullptr)
                story.idle.insert(name);
    }
};

using HeadlessComputerOrdersTest = HeadlessSampleSeedOneTest;

TEST_F(HeadlessComputerOrdersTest, EachComputerUnitTakesItsFirstTaskFromOrdersItsHeadquartersPlanned)
{
    settings.plan = HeadlessPlan::Load(kOrdersSampleSource / "battle.json");
    settings.minutes = kOrdersGameMinutes;
    std::vector<OrdersPass> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const std::int32_t minute = OrdersMinute(scenario, scenario.GetCurrentTime());
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        passes.back().Watch(scenario, minute);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].story, passes[0].story) << "the replay tells the same story";
    const OrdersStory& story = passes[0].story;

    EXPECT_TRUE(story.headquartersWithoutMission.empty()) << story.headquartersWithoutMission.front();
    // The bridge to a company at its end (with the others the regiment's
    // staff gave it), the ford kept by the regiment, the ridge to the 1st
    // battalion.
    EXPECT_EQ(story.missionSubjects, (std::map<std::int32_t, std::string>{
                                         {5300, "2 Grenadier Company"}, {5500, "Varn Regiment HQ"}, {8200, "I Battalion HQ"}}));
    EXPECT_TRUE(story.tooSoon.empty()) << story.tooSoon.front();
    EXPECT_TRUE(story.idle.empty()) << *story.idle.begin();

    // As seed 1 plays it: the battalions pass down the holds their staffs
    // planned for want of orders until the regiment's come, and the
    // regiment its move to the ford; a company the regiment put at the head
    // of the bridge's force passes that mission on to the units under it.
    const std::map<std::string, FirstOrders> expected = {
        {"1 Anti-Tank Company", {"5 Grenadier Company", 38, TaskType::kReorg, {5800, 4200}}},
        {"1 Armour Company", {"I Battalion HQ", 31, TaskType::kHold, {7500, 2000}}},
        {"1 Grenadier Company", {"I Battalion HQ", 16, TaskType::kHold, {5600, 2000}}},
        {"1 Gun Battery", {"I Battalion HQ", 33, TaskType::kOnCallSupport, {9000, 2000}}},
        {"2 Anti-Tank Company", {"2 Armour Company", 22, TaskType::kMove, {5500, 6500}}},
        {"2 Armour Company", {"Varn Regiment HQ", 15, TaskType::kMove, {5500, 6500}}},
        {"2 Grenadier Company", {"I Battalion HQ", 14, TaskType::kHold, {5500, 3300}}},
        {"2 Gun Battery", {"Varn Regiment HQ", 17, TaskType::kOnCallSupport, {9000, 4500}}},
        {"3 Grenadier Company", {"I Battalion HQ", 16, TaskType::kHold, {6000, 3800}}},
        {"4 Heavy Weapons Company", {"I Battalion HQ", 14, TaskType::kOnCallSupport, {6300, 2900}}},
        {"5 Grenadier Company", {"II Battalion HQ", 14, TaskType::kHold, {5600, 5200}}},
        {"6 Grenadier Company", {"II Battalion HQ", 15, TaskType::kHold, {5500, 6400}}},
        {"7 Grenadier Company", {"II Battalion HQ", 14, TaskType::kHold, {6000, 7000}}},
        {"8 Heavy Weapons Company", {"II Battalion HQ", 16, TaskType::kOnCallSupport, {6400, 6000}}},
        {"I Battalion HQ", {"Varn Regiment HQ", 16, TaskType::kHold, {6200, 2500}}},
        {"II Battalion HQ", {"Varn Regiment HQ", 19, TaskType::kMove, {5500, 6500}}},
        {"Regiment Supply Depot", {"Varn Regiment HQ", 17, TaskType::kMove, {5500, 6500}}},
    };
    EXPECT_EQ(story.first, expected);

    // The summary counts what the staffs planned, beside the game and alike
    // in its replay: the regiment's three missions and its battalions'
    // among the side's, and the orders that came down.
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    const HeadlessPlanCount& plans = summary.live.sides[kOrdersComputer].plans;
    EXPECT_GE(plans.headquarters, 3);
    EXPECT_GE(plans.Missions(), 3);
    EXPECT_GE(plans.missionsByType.count(TaskType::kDefend), 1U);
    EXPECT_GE(plans.missionsByType.count(TaskType::kHold), 1U);
    EXPECT_GE(plans.ordersPassed, static_cast<std::int32_t>(expected.size()));
    EXPECT_GT(plans.orderDelayMinutes, 0);
}
} // namespace
