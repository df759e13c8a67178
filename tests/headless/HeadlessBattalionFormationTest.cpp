// A battalion headquarters that plans for itself: a copy of the sample
// battle in which the 1st Battalion and its companies hold operation plans of
// their own. An order to defend ground behind the line takes the battalion
// there in column and then lays out its defence: each company gets a place
// of its own in the formation by an order from its headquarters, moves
// there and, once there, goes on to its next task; the replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFormationBattalion = "1st Battalion HQ";
// Long enough for the march, the layout of the defence and the last company
// to reach its place.
constexpr std::int32_t kFormationGameMinutes = 600;
// Places closer than this are one place.
constexpr std::int32_t kFormationDistinctSlots = 100;
// A company this near its place has arrived.
constexpr std::int32_t kFormationArrived = 50;

// The sample's establishment describes no formations, so that each would be
// a point: the battalion's game is given the sizes and sector weights an
// establishment gives them, in the live game and its replay alike. Fire and
// exposure stay as they stand, so that only the layout changes.
struct FormationRecord
{
    std::int32_t type;
    double frontagePerMan;
    double depthPerMan;
    std::array<std::int32_t, EstabFormationEffects::kSectorCount> levels;
};
constexpr FormationRecord kFormationRecords[] = {
    {kEstabFormationMob, 3, 3, {2, 2, 2, 2}},
    {kEstabFormationRoadColumn, 1, 5, {1, 2, 2, 1}},
    {kEstabFormationLine, 4.5, 1.5, {0, 2, 2, 2}},
    {kEstabFormationSuccessiveLines, 2.5, 2.5, {0, 1, 1, 1}},
    {kEstabFormationSquare, 3, 3, {0, 0, 0, 0}},
    {kEstabFormationArrowhead, 3, 2.5, {0, 1, 1, 2}},
    {kEstabFormationLeftEchelon, 3.5, 2.5, {0, 1, 1, 2}},
    {kEstabFormationRightEchelon, 3.5, 2.5, {0, 1, 1, 2}},
    {kEstabFormationVee, 3, 2.5, {0, 1, 1, 2}},
    {kEstabFormationAllRoundDefense, 2.5, 2.5, {0, 0, 0, 0}},
    {kEstabFormationInSitu, 3, 3, {1, 1, 1, 1}},
};

void FormationDescribeFormations(GameDocument& document)
{
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    for (const FormationRecord& record : kFormationRecords) {
        auto* effects = new EstabFormationEffects();
        GetCurrentEstabDatabase()->AddObject(effects);
        effects->SetFormationType(record.type);
        effects->SetFrontagePerMan(CPodFloat(record.frontagePerMan));
        effects->SetDepthPerMan(CPodFloat(record.depthPerMan));
        for (std::int32_t sector = 0; sector < EstabFormationEffects::kSectorCount; ++sector) {
            effects->SetFiringFactor(sector, CPodFloat(1));
            effects->SetExposureFactor(sector, CPodFloat(1));
            effects->SetSectorLevel(sector, record.levels[static_cast<std::size_t>(sector)]);
        }
        scenario->SetFormationEffects(record.type, effects);
    }
}

// What one pass saw of the battalion.
struct FormationStory
{
    // The headquarters' own task last seen with a formation (by object ID,
    // the same in the game and its replay), that formation's type and size,
    // and the heads of its sub-groups other than the headquarters with the
    // places the formation gives them.
    std::int32_t taskId = -1;
    std::int32_t formationType = -1;
    std::int32_t formationDepth = 0;
    std::vector<std::string> heads;
    std::map<std::string, FPPoint<std::int32_t>> slots;
    // Each head: whether it holds a mission whose order is the
    // headquarters' task, and how far it stood from its slot when the order
    // reached it and at the end.
    std::map<std::string, bool> orderedByHq;
    std::map<std::string, std::int32_t> slotDistanceFirst;
    std::map<std::string, std::int32_t> slotDistanceLast;
    // Each head: its own task at the end, by type and place.
    std::map<std::string, std::int32_t> lastTaskType;
    std::map<std::string, FPPoint<std::int32_t>> lastTaskPlace;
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
        settings.beforeStart = [](GameDocument& document) { FormationDescribeFormations(document); };
        settings.plan = HeadlessPlan::Parse(
            R"({"orders": [{"unit": "1st Battalion HQ", "task": "Defend", "waypoints": [[2500, 1500]]}]})",
            "battalion.json");
    }
};

TEST_F(HeadlessBattalionFormationTest, AnOrderToTheBattalionLaysOutItsFormationAndEachCompanyMovesToItsSlotAndGoesOn)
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
            story.formationDepth = formation->GetDepth();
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
            const FPPoint<std::int32_t> slot = FormationSlotOf(*task, *sub);
            story.slots[name] = slot;
            const std::int32_t distance = head->GetLocation().DistanceTo(slot);
            if (!story.slotDistanceFirst.contains(name))
                story.slotDistanceFirst[name] = distance;
            story.slotDistanceLast[name] = distance;
            const ScenTask* own = head->GetTask();
            story.lastTaskType[name] = own != nullptr ? own->GetType() : -1;
            story.lastTaskPlace[name] = own != nullptr ? own->GetLocation() : FPNullPoint;
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const FormationStory& story = stories[0];
    EXPECT_GE(story.formationType, 0) << "the headquarters' task was laid out";
    EXPECT_NE(story.formationType, kScenFormationRoadColumn) << "the defence, not the march, is laid out last";
    EXPECT_GT(story.formationDepth, kFormationDistinctSlots) << "the formation has a depth";
    ASSERT_GE(story.heads.size(), 2U);
    for (std::size_t i = 0; i < story.heads.size(); ++i)
        for (std::size_t j = i + 1; j < story.heads.size(); ++j)
            EXPECT_GE(story.slots.at(story.heads[i]).DistanceTo(story.slots.at(story.heads[j])), kFormationDistinctSlots)
                << story.heads[i] << " and " << story.heads[j] << " have places of their own";
    for (const std::string& name : story.heads) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(story.orderedByHq.at(name)) << "the company's orders came from its headquarters";
        ASSERT_TRUE(story.slotDistanceFirst.contains(name));
        EXPECT_GT(story.slotDistanceFirst.at(name), kFormationArrived) << "it had to move to its place";
        EXPECT_LE(story.slotDistanceLast.at(name), kFormationArrived) << "it reached its place";
        // There it went on from the move that took it there to its task in
        // the defence, at its place.
        EXPECT_NE(story.lastTaskType.at(name), TaskType::kMove);
        EXPECT_LE(story.lastTaskPlace.at(name).DistanceTo(story.slots.at(name)), kFormationArrived);
    }
}
} // namespace
