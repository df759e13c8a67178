// A game of the sample in which the attack doctrine and the delay doctrine
// carry orders through by themselves. B Company attacks the village with
// the 1st Field Battery in its assault; the enemy has left the village and
// the ground before it before the order comes down. The company's own staff
// plans the attack and the company takes its legs up in turn; its
// reassessments leave the battery behind as fire support once the assault
// is under way, holding the ground it stood on, and the assault goes on
// until the company stands on the village and the attack doctrine holds it
// taken; the company, its player's, then secures the village it took.
// Meanwhile the 2nd Battalion delays before the ford: its blocking
// companies, on their positions, give ground by themselves when the enemy
// closes, and mark that they fell back. The replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "intel/UnitActionHistory.h"
#include "plandoctrine/PlanAttack.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskAttack.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr Point kTakenVillage(7500, 3900);
constexpr const char* kTakingCompany = "B Company";
constexpr const char* kTakingGuns = "1st Field Battery";
constexpr const char* kDelayingHq = "2nd Battalion HQ";
constexpr std::int32_t kTakingMissionMinutes = 600;
// The plan roles of a blocking position, of an assault's fire support.
constexpr std::int32_t kTakingBlockingRole = 18;
constexpr std::int32_t kTakingSupportRole = 11;
// The enemy crosses this long after the delay's companies stand.
constexpr std::int32_t kTakingEnemyClosesAfter = 20;
// What a unit's action history notes when it falls back.
constexpr std::int32_t kTakingFellBackAction = 19;

bool FellBack(const ScenRealForce& unit)
{
    const UnitActionHistory& history = unit.GetActionHistory();
    for (std::int32_t i = 0; i < history.GetCount(); ++i)
        if (history.GetEntry(i).code == kTakingFellBackAction)
            return true;
    return false;
}

struct TakingStory
{
    // The attack.
    std::int32_t plannedMinute = -1;
    std::int32_t planReason = -1;
    // The legs the company took up, given by the staff or gone on to itself.
    std::vector<std::int32_t> rolesGiven;
    bool gunsInAssault = false;
    std::int32_t gunsDetachedMinute = -1;
    Point gunsDetachedAt = FPNullPoint;
    bool gunsSupportTask = false;
    bool gunsMovedAfterDetaching = false;
    std::int32_t achievedMinute = -1;
    std::int32_t distanceWhenAchieved = -1;
    std::int32_t distanceAtEnd = -1;
    bool securingAtEnd = false;

    // The delay.
    std::int32_t delayMinute = -1;
    std::int32_t delayReason = -1;
    std::vector<Point> blockingAt;
    std::int32_t gaveGroundMinute = -1;
    std::vector<Point> blockingAfter;
    bool fellBackNoted = false;
    bool operator==(const TakingStory&) const = default;
};

struct TakingPass
{
    TakingStory story;
    ScenMissionPlan* attackPlan = nullptr;
    std::vector<CPtr<ScenTask>> legs;
    // Where the battery stood at the end of the minute before.
    Point gunsLastMinute = FPNullPoint;
    // The first leg the company has not yet taken up.
    std::size_t nextLeg = 0;
    ScenMissionPlan* delayPlan = nullptr;
};

void FollowTheAttack(CPodDatabase& database, std::int32_t minute, TakingPass& pass)
{
    TakingStory& story = pass.story;
    ScenRealForce* company = HeadlessSampleFindUnit(database, kTakingCompany);
    ScenRealForce* guns = HeadlessSampleFindUnit(database, kTakingGuns);
    ASSERT_NE(company, nullptr);
    ASSERT_NE(guns, nullptr);
    const Point gunsBefore = pass.gunsLastMinute;
    pass.gunsLastMinute = guns->GetLocation();
    // The enemy draws back from the village and the ground before it before
    // the order comes down, its side knowing where they went, and holds
    // there: nothing stands in the company's way.
    if (minute == 1)
        HeadlessDrawBackUnits(database,
                              {"2 Anti-Tank Company", "1 Anti-Tank Company", "3 Grenadier Company", "5 Grenadier Company",
                               "2 Grenadier Company", "1 Grenadier Company", "4 Heavy Weapons Company",
                               "I Battalion HQ"},
                              Point(9600, 3000), Point(0, 150));
    if (pass.attackPlan == nullptr) {
        ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*company, TaskType::kAttack);
        if (plan == nullptr || plan->GetPlanTasks().empty())
            return;
        pass.attackPlan = plan;
        story.plannedMinute = minute;
        story.planReason = HeadlessStaffPlanReason(*plan);
        for (std::int32_t role : {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg, PlanAttack::kRoleAssault})
            for (ScenTask* leg : HeadlessPlanTasksOfRole(*plan, role))
                pass.legs.emplace_back(leg);
        // The battery joins the assault, which is given until the mission's
        // end to close.
        if (!pass.legs.empty() && pass.legs.back()->GetPlanTaskType() == PlanAttack::kRoleAssault) {
            ScenTask* assault = pass.legs.back().Get();
            assault->GetForceGroup()->AddForce(guns);
            if (const ScenTask* mission = plan->GetMissionTask())
                assault->SetEnd(mission->GetEndTime() + FPDuration::FromMinutes(kTakingMissionMinutes));
        }
        story.gunsInAssault = !pass.legs.empty() && pass.legs.back()->GetForceGroup()->ContainsForce(guns);
    }
    // The legs the company takes up, in order, each once, by its own task
    // cycle.
    for (std::size_t i = pass.nextLeg; i < pass.legs.size(); ++i)
        if (HeadlessIsOnOrder(*company, *pass.legs[i])) {
            story.rolesGiven.push_back(pass.legs[i]->GetPlanTaskType());
            pass.nextLeg = i + 1;
            // With nothing in its way the assault is short: the company
            // looks at it soon after it goes in, as fire on it would make it.
            if (pass.legs[i]->GetPlanTaskType() == PlanAttack::kRoleAssault)
                TaskDoctrine::BringReassessmentForward(*company, CPodFloat(0.1));
            break;
        }
    ScenTask* assault = pass.legs.empty() ? nullptr : pass.legs.back().Get();
    if (assault == nullptr)
        return;
    // Once the village is secured the attack's tasks are gone, the assault
    // with its group.
    const bool assaultStands = assault->GetDatabase() != nullptr;
    if (assaultStands && story.gunsDetachedMinute < 0 && story.gunsInAssault &&
        !assault->GetForceGroup()->ContainsForce(guns)) {
        story.gunsDetachedMinute = minute;
        story.gunsDetachedAt = guns->GetLocation();
        // The company's reassessment lets the battery go at the place it
        // stands then: within the minute that may come before or after the
        // battery's last step with the assault lands.
        for (const ScenTask* support : HeadlessPlanTasksOfRole(*pass.attackPlan, kTakingSupportRole))
            story.gunsSupportTask =
                story.gunsSupportTask ||
                (support->GetForce() == guns && support->GetType() == TaskType::kDefend &&
                 (support->GetLocation() == guns->GetLocation() || support->GetLocation() == gunsBefore));
    } else if (assaultStands && story.gunsDetachedMinute >= 0 && guns->GetLocation() != story.gunsDetachedAt) {
        story.gunsMovedAfterDetaching = true;
    }
    auto* attack = dynamic_cast<TaskAttack*>(TaskDoctrine::GetDoctrine(TaskType::kAttack));
    ASSERT_NE(attack, nullptr);
    if (story.achievedMinute < 0 && pass.attackPlan->GetMissionTask() != nullptr &&
        attack->IsAchieved(*pass.attackPlan->GetMissionTask())) {
        story.achievedMinute = minute;
        story.distanceWhenAchieved = company->GetLocation().DistanceTo(kTakenVillage);
    }
    story.distanceAtEnd = company->GetLocation().DistanceTo(kTakenVillage);
    const ScenTask* holding = company->GetTask();
    story.securingAtEnd = holding != nullptr && holding->GetType() == TaskType::kDefend &&
                          holding->GetMissionPlan() == pass.attackPlan;
}

void FollowTheDelay(CPodDatabase& database, std::int32_t minute, TakingPass& pass)
{
    TakingStory& story = pass.story;
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kDelayingHq);
    ASSERT_NE(hq, nullptr);
    if (story.delayMinute < 0) {
        ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kDelay);
        if (plan == nullptr || plan->GetPlanTasks().empty())
            return;
        story.delayMinute = minute;
        pass.delayPlan = plan;
        story.delayReason = HeadlessStaffPlanReason(*plan);
        for (const ScenTask* task : HeadlessPlanTasksOfRole(*plan, kTakingBlockingRole))
            story.blockingAt.push_back(task->GetLocation());
        return;
    }
    if (pass.delayPlan == nullptr || story.blockingAt.empty() || story.gaveGroundMinute >= 0)
        return;
    const std::vector<ScenTask*> blocking = HeadlessPlanTasksOfRole(*pass.delayPlan, kTakingBlockingRole);
    if (minute == story.delayMinute + kTakingEnemyClosesAfter) {
        HeadlessPlaceUnits(database,
                           {"6 Grenadier Company", "7 Grenadier Company", "8 Heavy Weapons Company", "2 Armour Company"},
                           Point(story.blockingAt[0].x + 200, story.blockingAt[0].y), Point(0, 100));
        for (ScenTask* task : blocking)
            if (ScenRealForce* company = task->GetForce())
                TaskDoctrine::BringReassessmentForward(*company, CPodFloat(0.1));
    }
    if (minute <= story.delayMinute + kTakingEnemyClosesAfter)
        return;
    std::vector<Point> now;
    for (const ScenTask* task : blocking)
        now.push_back(task->GetLocation());
    if (now == story.blockingAt)
        return;
    story.gaveGroundMinute = minute;
    story.blockingAfter = now;
    for (const ScenTask* task : blocking)
        if (const ScenRealForce* company = task->GetForce())
            story.fellBackNoted = story.fellBackNoted || FellBack(*company);
}

using HeadlessAttackToItsEndTest = HeadlessSampleTest;

TEST_F(HeadlessAttackToItsEndTest, AnAttackTakesTheVillageWithItsGunsLeftBehindAndADelayGivesGroundByItself)
{
    // The defenders stand where the scenario puts them: the attack's village and the delay's ground are the test's own, which the
    // defenders' missions at the river and the ridge would cross.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The story is told by the end of the fifth hour: the village taken and
    // held, the delay fallen back.
    settings.minutes = 300;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
            {"unit": "B Company", "task": "Attack", "waypoints": [[7500, 3900]]},
            {"unit": "2nd Battalion HQ", "task": "Delay", "waypoints": [[4500, 6500], [3900, 6500], [3300, 6500], [2700, 6500], [1600, 6600]]}]})",
        "taking.json");
    std::vector<TakingPass> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        FollowTheAttack(*scenario.GetDatabase(), minute, passes.back());
        FollowTheDelay(*scenario.GetDatabase(), minute, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].story, passes[0].story) << "the replay tells the same story";
    const TakingStory& story = passes[0].story;

    ASSERT_GE(story.plannedMinute, 0) << "the attack order reaches the company";
    EXPECT_EQ(story.planReason, AbandonReason::kNotAbandoned);
    const std::vector<std::int32_t> legs = {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                            PlanAttack::kRoleAssault};
    EXPECT_EQ(story.rolesGiven, legs);
    ASSERT_TRUE(story.gunsInAssault);
    EXPECT_GT(story.gunsDetachedMinute, story.plannedMinute) << "the assault leaves its guns behind";
    EXPECT_TRUE(story.gunsSupportTask) << "to support it from where they stood when it let them go";
    EXPECT_FALSE(story.gunsMovedAfterDetaching) << "and they hold their ground while the assault goes on";
    ASSERT_GE(story.delayMinute, 0) << "the delay order reaches its headquarters";
    EXPECT_EQ(story.delayReason, AbandonReason::kNotAbandoned);
    ASSERT_EQ(story.blockingAt.size(), 2U);
    ASSERT_GT(story.gaveGroundMinute, story.delayMinute + kTakingEnemyClosesAfter) << "the enemy's closing is felt";
    ASSERT_EQ(story.blockingAfter.size(), 2U);
    EXPECT_LT(story.blockingAfter[0].x, story.blockingAt[0].x) << "the forward position falls back westwards";

    ASSERT_GT(story.achievedMinute, story.gunsDetachedMinute) << "the village is taken";
    EXPECT_LT(story.distanceWhenAchieved, 300) << "with the company on it";
    EXPECT_LT(story.distanceAtEnd, 300) << "and holds it";
    EXPECT_TRUE(story.securingAtEnd) << "securing the village its attack took, until its player's orders";
    EXPECT_TRUE(story.fellBackNoted) << "and the company notes that it fell back";
}
} // namespace
