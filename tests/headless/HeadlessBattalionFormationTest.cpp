// A battalion headquarters that plans for itself: a copy of the sample
// battle in which the 1st Battalion and its companies hold operation plans of
// their own. An order to the battalion's headquarters lays out the
// battalion's formation, and each company gets its place in it by orders
// from its headquarters and moves there; the replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFormationBattalion = "1st Battalion HQ";
constexpr std::int32_t kFormationGameMinutes = 150;

// What one pass saw of the battalion.
struct FormationStory
{
    // The headquarters' own task last seen with a formation (by object ID,
    // the same in the game and its replay) and that formation's type and
    // the heads of its sub-groups other than the headquarters.
    std::int32_t taskId = -1;
    std::int32_t formationType = -1;
    std::vector<std::string> heads;
    // Each head: whether it holds a mission whose order is the
    // headquarters' task, and how far it stood from its slot when the order
    // reached it and at the end.
    std::map<std::string, bool> orderedByHq;
    std::map<std::string, std::int32_t> slotDistanceFirst;
    std::map<std::string, std::int32_t> slotDistanceLast;
    // Each head: whether its own task at the end leads it to its slot.
    std::map<std::string, bool> taskAtSlot;
    bool operator==(const FormationStory&) const = default;
};

// Where the sub-group's head is to stand: its offset from the task's place,
// turned by the task's facing.
FPPoint<std::int32_t> FormationSlotOf(const ScenTask& task, const ScenFormationSubGroup& sub)
{
    FPPolarCoord<std::int32_t> offset = sub.GetOffset();
    offset.Rotate(task.GetFacing());
    return task.GetLocation() + FPPoint<std::int32_t>(offset);
}

// Whether the unit holds a live mission its headquarters ordered with the task.
bool FormationOrderedWith(const ScenRealForce& unit, const ScenTask& task)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (const ScenMissionPlan* plan = entry.Get();
            plan != nullptr && plan->GetBossTask() == &task &&
            plan->GetStatus() != ScenMissionPlan::kStatusAbandoned)
            return true;
    return false;
}

class HeadlessBattalionFormationTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        const std::filesystem::path copy = temp.Path() / "battalion.tvs";
        std::filesystem::copy_file(settings.scenario, copy);
        {
            GameDocument document;
            document.OpenForPlay(copy);
            CPodDatabase& database = document.GetScenarioDatabase();
            ScenRealForce* hq = HeadlessSampleFindUnit(database, kFormationBattalion);
            ASSERT_NE(hq, nullptr);
            std::vector<ScenRealForce*> planners{hq};
            for (const CPodIDPtr<ScenRealForce>& entry : hq->GetSubordinates())
                if (ScenRealForce* company = entry.Get())
                    planners.push_back(company);
            ASSERT_GT(planners.size(), 2U);
            for (ScenRealForce* unit : planners) {
                auto* opPlan = new ScenOpPlan();
                database.AddObject(opPlan);
                opPlan->SetHQ(unit);
                unit->SetOpPlan(opPlan);
                auto* group = new ScenForceGroup();
                database.AddObject(group);
                group->SetRootForceAndSubordinates(unit);
                opPlan->SetForceGroup(group);
            }
            ASSERT_TRUE(document.Save());
        }
        settings.scenario = copy;
        settings.minutes = kFormationGameMinutes;
        settings.plan = HeadlessPlan::Parse(
            R"({"orders": [{"unit": "1st Battalion HQ", "task": "Defend", "waypoints": [[2600, 4300]]}]})",
            "battalion.json");
    }
};

TEST_F(HeadlessBattalionFormationTest, AnOrderToTheBattalionLaysOutItsFormationAndEachCompanyMovesToItsSlot)
{
    std::vector<FormationStory> stories;
    std::int32_t previous = -1;
    settings.afterMinute = [&stories, &previous](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        FormationStory& story = stories.back();
        ScenRealForce* hq = HeadlessSampleFindUnit(*scenario.GetDatabase(), kFormationBattalion);
        ASSERT_NE(hq, nullptr);
        const ScenTask* task = hq->GetTask();
        const ScenForceFormation* formation = task != nullptr ? task->GetForceFormation() : nullptr;
        if (formation == nullptr)
            return;
        if (story.taskId != task->GetObjectID()) {
            // A new task of the headquarters: the story starts again.
            story = FormationStory();
            story.taskId = task->GetObjectID();
            story.formationType = formation->GetType();
            for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator())
                if (const ScenFormationSubGroup* sub = entry.Get(); sub != nullptr && sub->GetHead() != hq)
                    story.heads.push_back(sub->GetHead()->GetName());
        }
        for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator()) {
            const ScenFormationSubGroup* sub = entry.Get();
            ScenRealForce* head = sub != nullptr ? sub->GetHead() : nullptr;
            if (head == nullptr || head == hq)
                continue;
            const std::string name = head->GetName();
            const bool ordered = FormationOrderedWith(*head, *task);
            story.orderedByHq[name] = story.orderedByHq[name] || ordered;
            if (!ordered)
                continue;
            const std::int32_t distance = head->GetLocation().DistanceTo(FormationSlotOf(*task, *sub));
            if (!story.slotDistanceFirst.contains(name))
                story.slotDistanceFirst[name] = distance;
            story.slotDistanceLast[name] = distance;
            const ScenTask* own = head->GetTask();
            story.taskAtSlot[name] = own != nullptr && own->GetLocation() == FormationSlotOf(*task, *sub);
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const FormationStory& story = stories[0];
    EXPECT_GE(story.formationType, 0) << "the headquarters' task was laid out";
    ASSERT_GE(story.heads.size(), 2U);
    for (const std::string& name : story.heads) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(story.orderedByHq.at(name)) << "the company's orders came from its headquarters";
        ASSERT_TRUE(story.slotDistanceFirst.contains(name));
        EXPECT_TRUE(story.taskAtSlot.at(name)) << "its own task takes it to its slot";
        EXPECT_LT(story.slotDistanceLast.at(name), story.slotDistanceFirst.at(name)) << "it moved toward its slot";
    }
}
} // namespace
