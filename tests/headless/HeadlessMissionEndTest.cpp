// A computer unit gives up the task its headquarters gave it when it falls
// back under fire and defends where it stands: the news reaches the
// headquarters after the unit commander's delay, not before, and the
// headquarters acts on it then. Two games: a copy of the sample whose
// computer regiment's one side task is an attack across the ford, the
// companies marching to it on tasks of the regiment's plan while the
// player's field batteries shell three of them, where the headquarters turns
// the task into a defence of the unit's own where it stands and sends it
// down as the unit's new order; and the sample battle itself, whose computer
// side defends the river and holds the ridge by its objectives, where the
// order may come from a headquarters further up than the unit's own. The
// replay sees the same in each.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kMissionEndComputer = 1;
constexpr const char* kMissionEndTopHq = "Varn Regiment HQ";
constexpr std::int32_t kMissionEndGameMinutes = 90;
constexpr std::int32_t kMissionEndSampleGameMinutes = 4 * 60;
const std::filesystem::path kMissionEndSampleSource = TARVEX_SAMPLE_SOURCE;
// "too risky": a unit falling back to defend gives its mission up for it.
constexpr std::int32_t kMissionEndReason = 16;
// The attack across the ford into the 2nd Battalion's ground.
constexpr FPPoint<std::int32_t> kMissionEndObjective(3700, 5600);
constexpr double kMissionEndPriority = 4.0;
constexpr std::int32_t kMissionEndIndependentDefend = 17;
// The defence is where the unit stood when the news came; it may have moved
// on a little before the seam looks.
constexpr std::int32_t kMissionEndNear = 300;

// What one pass saw; minutes from the game's start, -1 when never.
struct MissionEndStory
{
    std::string unit;
    std::string headquarters;
    std::int32_t gaveUpAt = -1;
    // Whether it fell back to a defence, and its task's type then.
    bool fellBack = false;
    std::int32_t taskAfter = -1;
    // The news: after how long it is due, for what, and to whom.
    std::int32_t delay = -1;
    std::int32_t commanderDelay = -1;
    std::int32_t reason = -1;
    bool toTheHeadquarters = false;
    // The first minute the news is gone and the first minute the order the
    // unit gave up is no longer as it was; what the order is then, and how
    // far from the unit it sends it.
    std::int32_t newsGoneAt = -1;
    std::int32_t orderChangedAt = -1;
    std::int32_t orderTypeAfter = -1;
    std::int32_t orderRoleAfter = -1;
    std::int32_t orderDistance = -1;
    // The first minute the unit's own staff carries out the changed order:
    // its task belongs to a Current mission made from it; that task's type.
    std::int32_t newTaskAt = -1;
    std::int32_t newTaskType = -1;
    bool operator==(const MissionEndStory&) const = default;
};

// Whose plans a unit's order may come from: its own headquarters' plans
// that headquarters carries out itself, or any plan of any headquarters
// above it (a headquarters sharing its forces between its missions orders
// units further down than its own subordinates, for missions it gives a
// subordinate headquarters to head: the sample's regiment sends a company
// to the bridge).
enum class MissionEndOrderedBy
{
    kOwnHeadquartersLeadingIt,
    kAnyHeadquartersAbove,
};

// The unit's Current mission made from a task of a mission plan of a
// headquarters above it, as the reach allows; null when it has none.
ScenMissionPlan* MissionEndOrderedMission(ScenRealForce& unit, MissionEndOrderedBy reach)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return nullptr;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        const ScenTask* order = plan != nullptr ? plan->GetBossTask() : nullptr;
        const ScenMissionPlan* ordering = order != nullptr ? order->GetMissionPlan() : nullptr;
        const ScenRealForce* assigner = order != nullptr ? order->GetAssigner() : nullptr;
        if (order == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent || order->GetForce() != &unit ||
            assigner == nullptr || assigner == &unit || assigner->GetOpPlan() == nullptr || ordering == nullptr ||
            !assigner->GetOpPlan()->ContainsMissionPlan(ordering))
            continue;
        if (reach == MissionEndOrderedBy::kOwnHeadquartersLeadingIt) {
            if (assigner == unit.GetSuperior() && ordering->GetPlanSubject() == assigner)
                return plan;
            continue;
        }
        for (const ScenRealForce* above = unit.GetSuperior(); above != nullptr && above != above->GetSuperior();
             above = above->GetSuperior())
            if (above == assigner)
                return plan;
    }
    return nullptr;
}

class HeadlessMissionEndTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        // The sample's own side tasks (its objectives) go: the regiment's
        // one task is the attack, as in a scenario that gives it only that.
        const std::filesystem::path copy = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
        ASSERT_FALSE(copy.empty());
        {
            GameDocument document;
            document.OpenForPlay(copy);
            ScenScenario* scenario = document.GetScenario();
            ASSERT_NE(scenario, nullptr);
            ScenSide* side = scenario->GetSide(kMissionEndComputer);
            ASSERT_NE(side, nullptr);
            CPodDatabase& database = document.GetScenarioDatabase();
            ScenRealForce* top = HeadlessSampleFindUnit(database, kMissionEndTopHq);
            ASSERT_NE(top, nullptr);
            auto* task = new ScenTask();
            database.AddObject(task);
            auto* group = new ScenForceGroup();
            database.AddObject(group);
            group->SetRootForce(top);
            task->SetForceGroup(group);
            task->SetForce(top);
            task->SetType(TaskType::kAttack);
            task->SetTaskClass(TaskClass::kSideTask);
            task->SetLocation(kMissionEndObjective);
            task->SetPriority(CPodFloat(kMissionEndPriority));
            task->SetStart(scenario->GetStartTime());
            task->SetHHour(scenario->GetStartTime());
            task->SetStartAtTime(scenario->GetStartTime());
            task->SetEnd(scenario->GetEndTime());
            task->SetStatus(TaskStatus::kCurrent);
            side->AddSideTask(task);
            for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(database)) {
                if (unit->GetSide() != side || unit->GetOpPlan() != nullptr)
                    continue;
                auto* opPlan = new ScenOpPlan();
                database.AddObject(opPlan);
                opPlan->SetHQ(unit.Get());
                unit->SetOpPlan(opPlan);
                auto* group = new ScenForceGroup();
                database.AddObject(group);
                group->SetRootForce(unit.Get());
                opPlan->SetForceGroup(group);
            }
            ASSERT_TRUE(document.Save());
        }
        settings.scenario = copy;
        settings.plan = HeadlessPlan::Parse(
            R"({"orders": [
                  {"unit": "Brigade Supply Base", "task": "Defend", "waypoints": [[300, 4000]]},
                  {"unit": "1st Field Battery", "task": "Bombard", "target": "5 Grenadier Company"},
                  {"unit": "2nd Field Battery", "task": "Bombard", "target": "6 Grenadier Company"},
                  {"unit": "3rd Field Battery", "task": "Bombard", "target": "2 Armour Company"}]})",
            "plan.json");
        settings.minutes = kMissionEndGameMinutes;
    }
};

// The sample battle as the run command plays it, the ford attack being the
// player's order to 2nd Battalion HQ.
class HeadlessSampleMissionEndTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        settings.plan = HeadlessPlan::Load(kMissionEndSampleSource / "battle.json");
        settings.minutes = kMissionEndSampleGameMinutes;
    }
};

// The first unit of the computer's side (in the database's order) seen
// giving ground while it holds a mission its headquarters ordered falls back
// to defend: the test stands in for the chance its doctrine's fall-back
// check draws for a shaken unit giving way (in the games looked at it never
// fell for a company on such a task), and takes the fall back that check
// would then make. From then on it follows the news.
void MissionEndFollow(ScenScenario& scenario, MissionEndOrderedBy reach, MissionEndStory& story, std::int32_t minute,
                      std::int32_t& eventID, std::int32_t& orderID, std::int32_t& orderRevision, std::string& unitName)
{
    CPodDatabase& database = *scenario.GetDatabase();
    if (story.gaveUpAt < 0) {
        const ScenSide* computer = scenario.GetSide(kMissionEndComputer);
        for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(database)) {
            if (unit->GetSide() != computer || !unit->IsOnMap() || unit->GetRoutStatus() < kScenRoutRetreating)
                continue;
            ScenMissionPlan* mission = MissionEndOrderedMission(*unit, reach);
            ScenTask* task = unit->GetTask();
            if (mission == nullptr || task == nullptr || task->GetMissionPlan() != mission)
                continue;
            const ScenTask* order = mission->GetBossTask();
            unitName = unit->GetName();
            story.unit = unit->GetName();
            const ScenRealForce* headquarters = order->GetAssigner();
            story.headquarters = headquarters->GetName();
            story.gaveUpAt = minute;
            orderID = order->GetObjectID();
            orderRevision = order->GetRevision();
            story.commanderDelay =
                static_cast<std::int32_t>(ScenPlanScheduling::GetAbandonReportDelay(*unit).GetMinutes());
            ScenMissionPlan* fallBack = nullptr;
            std::int32_t out = 0;
            story.fellBack = TaskDoctrine::FallBackToDefend(*task, fallBack, out) != AbandonReason::kNotAbandoned;
            story.taskAfter = unit->GetTask() != nullptr ? unit->GetTask()->GetType() : -1;
            for (const CPtr<ScenAbandonMissionEvent>& event : CPodObjectsOf<ScenAbandonMissionEvent>(database))
                if (event->GetOtherForce() == unit.Get() && event->GetTask() != nullptr &&
                    event->GetTask()->GetObjectID() == orderID) {
                    eventID = event->GetObjectID();
                    story.delay = static_cast<std::int32_t>((event->GetTime() - scenario.GetCurrentTime()).GetMinutes());
                    story.reason = event->GetReason();
                    story.toTheHeadquarters = event->GetForce() == headquarters;
                }
            return;
        }
        return;
    }
    if (story.newsGoneAt < 0 && database.GetObject(ScenAbandonMissionEvent::GetStaticClassID(), eventID) == nullptr)
        story.newsGoneAt = minute;
    const auto* order = dynamic_cast<ScenTask*>(database.GetObject(ScenTask::GetStaticClassID(), orderID));
    const ScenRealForce* unit = HeadlessSampleFindUnit(database, unitName);
    if (story.orderChangedAt < 0 && (order == nullptr || order->GetRevision() != orderRevision)) {
        story.orderChangedAt = minute;
        if (order != nullptr && unit != nullptr) {
            story.orderTypeAfter = order->GetType();
            story.orderRoleAfter = order->GetPlanTaskType();
            story.orderDistance = order->GetLocation().DistanceTo(unit->GetLocation());
        }
    }
    if (story.newTaskAt < 0 && order != nullptr && unit != nullptr && unit->GetTask() != nullptr) {
        const ScenMissionPlan* plan = unit->GetTask()->GetMissionPlan();
        if (plan != nullptr && plan->GetBossTask() == order && plan->GetStatus() == ScenMissionPlan::kStatusCurrent) {
            story.newTaskAt = minute;
            story.newTaskType = unit->GetTask()->GetType();
        }
    }
}

// Plays and replays the game of the settings with the seam following the
// first unit to give ground; the live pass's story, checked to be the
// replay's too and to show a unit giving up its order and its headquarters
// hearing of it after the commander's delay.
MissionEndStory MissionEndPlay(HeadlessGame::Settings settings, MissionEndOrderedBy reach)
{
    std::vector<MissionEndStory> passes;
    std::int32_t previous = -1;
    std::int32_t eventID = 0;
    std::int32_t orderID = 0;
    std::int32_t orderRevision = 0;
    std::string unitName;
    settings.afterMinute = [&](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        MissionEndFollow(scenario, reach, passes.back(), minute, eventID, orderID, orderRevision, unitName);
    };
    HeadlessGame::Summary summary;
    const bool played = HeadlessGame().PlayAndReplay(settings, summary);
    EXPECT_TRUE(played) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(passes.size(), 2U);
    if (!played || passes.size() != 2U)
        return {};
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    const MissionEndStory& story = passes[0];
    EXPECT_GE(story.gaveUpAt, 0) << "no unit gave ground while it held a mission of its headquarters";
    if (story.gaveUpAt < 0)
        return story;
    EXPECT_TRUE(story.fellBack);
    EXPECT_EQ(story.taskAfter, TaskType::kDefend) << "it defends where it falls back to";
    EXPECT_TRUE(story.toTheHeadquarters) << story.unit << " under " << story.headquarters;
    EXPECT_EQ(story.reason, kMissionEndReason);
    // Between 2 and 22 minutes by the commander's ratings.
    EXPECT_EQ(story.delay, story.commanderDelay);
    EXPECT_GE(story.delay, 2);
    EXPECT_LE(story.delay, 22);
    // The news runs in the game step of its minute, which the seam sees a
    // minute on; until then the headquarters' order stands as it was.
    EXPECT_EQ(story.newsGoneAt, story.gaveUpAt + story.delay + 1);
    EXPECT_EQ(story.orderChangedAt, story.newsGoneAt) << "the headquarters acts on the news when it comes";
    return story;
}

TEST_F(HeadlessMissionEndTest, AUnitFallingBackIsGivenADefenceOfItsOwnByItsHeadquartersAfterTheCommandersDelay)
{
    const MissionEndStory story = MissionEndPlay(settings, MissionEndOrderedBy::kOwnHeadquartersLeadingIt);
    ASSERT_GE(story.gaveUpAt, 0);
    // The attack goes on without the unit: its task becomes a defence of its
    // own where the unit stands, which the unit's staff then carries out.
    EXPECT_EQ(story.orderTypeAfter, TaskType::kDefend);
    EXPECT_EQ(story.orderRoleAfter, kMissionEndIndependentDefend);
    EXPECT_GE(story.orderDistance, 0);
    EXPECT_LE(story.orderDistance, kMissionEndNear);
    EXPECT_GT(story.newTaskAt, story.orderChangedAt) << "the order goes down after the orders delay";
    EXPECT_EQ(story.newTaskType, TaskType::kDefend);
}

TEST_F(HeadlessSampleMissionEndTest, AUnitFallingBackGivesUpItsMissionAndItsHeadquartersHearsAfterTheCommandersDelay)
{
    // The story's checks are the play's own; this game asks nothing more of
    // the headquarters' answer than that it comes when the news does.
    static_cast<void>(MissionEndPlay(settings, MissionEndOrderedBy::kAnyHeadquartersAbove));
}
} // namespace
