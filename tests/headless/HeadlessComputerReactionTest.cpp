// The computer side's headquarters reacting to the battle, in games cut from
// the sample: (a) the human side has taken the far end of the road bridge
// while the regiment keeps armour and grenadiers 650 m back, and the
// regiment's staff sends them back onto the bridge; (b) the companies of the
// battalion on the ford, outnumbered four to one with one of them broken,
// pull back rather than stand until they are destroyed. Each test
// finds the plan, the orders down the chain and the movement; the replay
// sees the same. The bridge's counter-attack is the strength moving up
// turning aside onto the bridge's new holders on its way, counted in the
// summary as striking back. At the ford the companies give ground under fire
// and one gives its part of the defence up by itself and bunkers down
// further back, which its battalion's headquarters hears of; the
// battalion's staff keeps the ford (its defence is the regiment's order as
// given) and later sends the companies onto it again.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
constexpr std::int32_t kReactionComputer = 1;
constexpr Point kReactionBridge(5300, 4000);
constexpr Point kReactionFord(5500, 6500);
// Where the attackers' company holding the bridge stands.
constexpr Point kReactionHolders(5350, 4000);

std::int32_t ReactionMinute(const ScenScenario& scenario)
{
    return static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
}

// Orders a headquarters passed down for a task of one of its missions,
// seen on their way: the mission's objective, by recipient.
struct ReactionOrders
{
    std::set<std::int32_t> seen;
    std::map<std::string, std::vector<Point>> objectives;
    void Watch(ScenScenario& scenario)
    {
        const ScenSide* side = scenario.GetSide(kReactionComputer);
        for (const CPtr<ScenReceiveOrdersEvent>& event : CPodObjectsOf<ScenReceiveOrdersEvent>(*scenario.GetDatabase())) {
            const ScenRealForce* recipient = event->GetRecipient();
            if (!seen.insert(event->GetObjectID()).second || recipient == nullptr || recipient->GetSide() != side ||
                event->GetMode() != ScenReceiveOrdersEvent::kSourceSuperiorHQ || event->GetSender() == recipient)
                continue;
            for (const BossTaskVersion& version : event->GetBossTaskVersions())
                if (const ScenTask* order = version.bossTask.Get(); order != nullptr && order->GetMissionPlan() != nullptr)
                    if (const ScenTask* objective = order->GetMissionPlan()->GetObjectiveTask())
                        objectives[recipient->GetName()].push_back(objective->GetLocation());
        }
    }
    bool Toward(const std::string& unit, Point place) const
    {
        const auto found = objectives.find(unit);
        if (found == objectives.end())
            return false;
        for (const Point& at : found->second)
            if (at == place)
                return true;
        return false;
    }
};

using HeadlessComputerReactionTest = HeadlessSampleSeedOneTest;

TEST_F(HeadlessComputerReactionTest, ACounterAttackGoesBackOntoTheBridgeTheEnemyTook)
{
    settings.minutes = 240;
    settings.beforeStart = [](GameDocument& document) {
        CPodDatabase& database = document.GetScenarioDatabase();
        // The bridge's anti-tank guns are gone and a company of the
        // attackers holds its far end; the regiment's armour and two
        // grenadier companies stand some 650 m back, five to one.
        HeadlessPlaceUnits(database, {"1 Anti-Tank Company"}, {9000, 7000}, {0, 0});
        HeadlessPlaceUnits(database, {"B Company"}, {5350, 4000}, {0, 0});
        HeadlessPlaceUnits(database, {"1 Armour Company", "2 Armour Company", "2 Grenadier Company",
                                      "3 Grenadier Company", "4 Heavy Weapons Company"},
                           {6000, 3600}, {0, 200});
    };
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "B Company", "task": "Defend", "waypoints": [[5350, 4000]]}]})", "bridge.json");
    // The reserves' moves cross the holders' fire only on some days: the
    // companies under fire halt and creep, and whether one of them is near
    // enough to turn on the holders depends on the day's draws. Of the
    // first 24 seeds only this one's day holds the whole story; when the
    // rules change what the draws decide, it is looked for again.
    settings.seed = 8;
    const char* const reserves[] = {"1 Armour Company", "2 Armour Company", "2 Grenadier Company",
                                    "3 Grenadier Company", "4 Heavy Weapons Company"};
    struct Pass
    {
        ReactionOrders orders;
        std::int32_t ordered = 0;
        // The nearest any of them came to the bridge, and where they started.
        std::int32_t nearest = 1 << 30;
        std::int32_t startedAt = -1;
        // The first minute one of them was sent against the bridge's new
        // holders, and who.
        std::int32_t strikeMinute = -1;
        std::string striker;
    };
    std::vector<Pass> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&](ScenScenario& scenario) {
        const std::int32_t minute = ReactionMinute(scenario);
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        Pass& pass = passes.back();
        pass.orders.Watch(scenario);
        std::int32_t nearest = 1 << 30;
        for (const char* name : reserves)
            if (const ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), name); unit->IsOnMap())
                nearest = std::min(nearest, unit->GetLocation().DistanceTo(kReactionBridge));
        if (pass.startedAt < 0)
            pass.startedAt = nearest;
        pass.nearest = std::min(pass.nearest, nearest);
        for (const char* name : reserves) {
            const ScenTask* task = HeadlessSampleFindUnit(*scenario.GetDatabase(), name)->GetTask();
            const std::int32_t type = task != nullptr ? task->GetType() : TaskType::kBlank;
            const bool striking = type == TaskType::kAttack || type == TaskType::kProbe || type == TaskType::kAssault;
            if (pass.strikeMinute < 0 && striking && task->GetLocation().DistanceTo(kReactionHolders) <= 300) {
                pass.strikeMinute = minute;
                pass.striker = name;
            }
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].nearest, passes[0].nearest) << "the replay sees the same";
    EXPECT_EQ(passes[1].strikeMinute, passes[0].strikeMinute) << "the replay sees the same";
    EXPECT_EQ(passes[1].striker, passes[0].striker) << "the replay sees the same";
    const Pass& pass = passes[0];
    // The plan: the bridge's defence, its orders down the chain to the
    // strength held back, which sets off for the bridge.
    std::int32_t ordered = 0;
    for (const char* name : reserves)
        ordered += pass.orders.Toward(name, kReactionBridge) ? 1 : 0;
    EXPECT_GE(ordered, 2) << "the bridge's defence orders the strength held back onto the bridge";
    EXPECT_LT(pass.nearest, pass.startedAt) << "and it moves toward the bridge";

    // A company that runs into the bridge's new holders turns aside onto
    // them from its move, and the summary counts that attack, made on the way
    // for the regiment's defence, as striking back.
    EXPECT_GE(pass.strikeMinute, 0) << "an attack goes in on the bridge's new holders";
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_GT(summary.live.sides[kReactionComputer].plans.counterAttacks, 0);
}

TEST_F(HeadlessComputerReactionTest, TheOutnumberedCompaniesOnTheFordGiveGroundAndOneFallsBackByItself)
{
    settings.minutes = 240;
    settings.beforeStart = [](GameDocument& document) {
        CPodDatabase& database = document.GetScenarioDatabase();
        // Seven companies of the attackers at the ford's near end against
        // the battalion's three on its far end, one of them broken, and the
        // rest of the regiment drawn off to the north-east corner, well out
        // of reach: the battalion's odds are its own, not the regiment's.
        HeadlessPlaceUnits(database, {"A Company", "B Company", "C Company", "E Company", "F Company"},
                           {4900, 6100}, {0, 200});
        HeadlessPlaceUnits(database, {"1st Tank Company", "2nd Tank Company"}, {4700, 6300}, {0, 200});
        HeadlessPlaceUnits(database, {"5 Grenadier Company", "6 Grenadier Company", "7 Grenadier Company"},
                           {5500, 6300}, {0, 200});
        HeadlessPlaceUnits(database,
                           {"I Battalion HQ", "1 Grenadier Company", "2 Grenadier Company", "3 Grenadier Company",
                            "4 Heavy Weapons Company", "1 Armour Company", "2 Armour Company", "3 Armour Company",
                            "1 Anti-Tank Company", "2 Anti-Tank Company", "1 Gun Battery", "2 Gun Battery"},
                           {9000, 300}, {0, 150});
        ScenRealForce* broken = HeadlessSampleFindUnit(database, "7 Grenadier Company");
        ASSERT_NE(broken, nullptr);
        broken->SetPersonnel(broken->GetPersonnel() / 5);
        broken->SetMorale(CPodFloat(0.1));
    };
    // The attack goes in once the battalion has taken the ford up, so that
    // the companies' next looks fall while they are beaten back.
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
            {"unit": "A Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6300]]},
            {"unit": "B Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6500]]},
            {"unit": "C Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6700]]},
            {"unit": "E Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6500]]},
            {"unit": "F Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6300]]},
            {"unit": "1st Tank Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6500]]},
            {"unit": "2nd Tank Company", "after": 40, "task": "Attack", "waypoints": [[5500, 6700]]}]})",
        "ford.json");
    // A company gives its part up only at one of its own looks, taken while
    // it is beaten back and with no fresh orders of the battalion on their
    // way to it; the battalion's staff sends them onto the ford again at
    // looks of its own, whose times the day's draws spread. Of the first 24
    // seeds, 4, 16 and 19 give such a look within the four hours; when the
    // rules change what the draws decide, the seed is looked for again.
    settings.seed = 4;
    const char* const holders[] = {"5 Grenadier Company", "6 Grenadier Company"};
    struct Pass
    {
        ReactionOrders orders;
        // How far east of the ford each holder got, and whether it was
        // still on the map at the end.
        std::map<std::string, std::int32_t> farthest;
        std::map<std::string, bool> onMap;
        // Where and when a holder first gave the ford up by itself and
        // bunkered down on a defence of its own further back.
        std::map<std::string, std::pair<std::int32_t, Point>> fellBack;
        // The holders whose giving up went to the battalion's headquarters
        // as news of a defence given up.
        std::set<std::string> reported;
    };
    std::vector<Pass> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&](ScenScenario& scenario) {
        const std::int32_t minute = ReactionMinute(scenario);
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        Pass& pass = passes.back();
        pass.orders.Watch(scenario);
        for (const CPtr<ScenAbandonMissionEvent>& event :
             CPodObjectsOf<ScenAbandonMissionEvent>(*scenario.GetDatabase()))
            if (const ScenRealForce* reporter = event->GetOtherForce();
                reporter != nullptr && event->GetForce() != nullptr &&
                event->GetForce()->GetName() == "II Battalion HQ")
                pass.reported.insert(reporter->GetName());
        for (const char* name : holders) {
            const ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), name);
            pass.onMap[name] = unit->IsOnMap();
            std::int32_t& farthest = pass.farthest.try_emplace(name, 0).first->second;
            farthest = std::max(farthest, unit->GetLocation().x - kReactionFord.x);
            const ScenTask* task = unit->GetTask();
            const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
            const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
            if (objective != nullptr && plan->GetBossTask() == nullptr && objective->GetType() == TaskType::kDefend &&
                objective->GetAssigner() == unit && unit->IsBunkeringDown() &&
                objective->GetLocation().IsFartherThan(kReactionFord, 500))
                pass.fellBack.try_emplace(name, minute, objective->GetLocation());
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].farthest, passes[0].farthest) << "the replay sees the same";
    const Pass& pass = passes[0];
    for (const char* name : holders) {
        SCOPED_TRACE(name);
        // The ford's defence comes down the chain to the companies on it.
        EXPECT_TRUE(pass.orders.Toward(name, kReactionFord));
        // They give ground, a good half kilometre and more, and live.
        EXPECT_GT(pass.farthest.at(name), 500);
        EXPECT_TRUE(pass.onMap.at(name));
    }

    EXPECT_EQ(passes[1].fellBack, passes[0].fellBack) << "the replay sees the same";
    // Beaten back, shaken and outmatched at its look, a company gives its
    // part of the ford up and bunkers down where it has been pushed to,
    // well back from the ford.
    EXPECT_FALSE(pass.fellBack.empty()) << "a company falls back by itself";
    EXPECT_EQ(passes[1].reported, passes[0].reported) << "the replay sees the same";
    for (const auto& [name, when] : pass.fellBack) {
        SCOPED_TRACE(name);
        EXPECT_GT(when.second.x - kReactionFord.x, 500) << "further back, on the far side from the attackers";
        // Its part of the ford was its battalion's order: the battalion's
        // headquarters hears that it was given up.
        EXPECT_EQ(pass.reported.count(name), 1U);
    }
}
} // namespace
