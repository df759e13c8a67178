// The forces-to-tasks allocation on the sample scenario as it opens: the
// Varnland I Battalion's group shared between holding the road bridge at
// Vellin (priority 2) and the ford to the south (priority 1).

#include "HeadlessSampleTest.h"

#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/Random.h"
#include "scenario/ScenPodDatabase.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace
{
using HeadlessSampleAllocationTest = HeadlessSampleTest;

ScenTask* SampleDefendTask(CPodDatabase& database, FPPoint<std::int32_t> at, CPodFloat priority)
{
    auto* task = new ScenTask();
    database.AddObject(task);
    task->SetType(TaskType::kDefend);
    task->SetLocation(at);
    task->SetPriority(priority);
    task->SetFrontage(600);
    task->SetDepth(600);
    auto* group = new ScenForceGroup();
    database.AddObject(group);
    task->SetForceGroup(group);
    return task;
}

TEST_F(HeadlessSampleAllocationTest, TheFirstBattalionSharesItsCompaniesBetweenTheBridgeAndTheFord)
{
    const std::filesystem::path path = temp.Path() / "sample.tvs";
    std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / HeadlessGame::kSampleScenario, path);
    GameDocument document;
    document.OpenForPlay(path);
    CPodDatabase& database = document.GetScenarioDatabase();
    ScenRealForce* hq = HeadlessSampleFindUnit(database, "I Battalion HQ");
    ASSERT_NE(hq, nullptr);
    ScenForceGroup battalion;
    battalion.SetRootForceAndSubordinates(hq);
    ASSERT_EQ(battalion.GetIndexedCount(), 5);

    // The east end of the road bridge and the far side of the ford's crossing.
    ScenTask* bridge = SampleDefendTask(database, {4990, 4000}, CPodFloat(2));
    ScenTask* ford = SampleDefendTask(database, {5300, 6500}, CPodFloat(1));
    ScenTask* mission = SampleDefendTask(database, {5500, 4500}, CPodFloat(1));

    const auto run = [&]() {
        ScenAllocationStore store;
        auto* allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&battalion);
        allocation->SetSide(hq->GetSide());
        allocation->SetMissionTask(mission);
        allocation->AddTask(bridge);
        allocation->AddTask(ford);
        allocation->Initialise(nullptr);
        allocation->UpdateNeeds();
        for (ScenAllocationRequirement* requirement : allocation->GetRequirements())
            dynamic_cast<ScenFTTAllocationRequirement*>(requirement)->EstimateEnemyStrength(2000);
        SeedRandom(5);
        allocation->Run(true);

        // Every unit is on one task or free, and each task's group holds
        // exactly the units the allocation gave it.
        std::map<std::string, std::string> where;
        for (const ScenAllocationResource* resource : allocation->GetFreeResources())
            where[resource->GetForce()->GetName()] += "free";
        for (const ScenAllocationRequirement* requirement : allocation->GetRequirements()) {
            const ScenTask* task = dynamic_cast<const ScenFTTAllocationRequirement*>(requirement)->GetTask();
            EXPECT_EQ(task->GetForceGroup()->GetIndexedCount(),
                      static_cast<std::int32_t>(requirement->GetAssigned().size()));
            for (const ScenAllocationResource* resource : requirement->GetAssigned()) {
                where[resource->GetForce()->GetName()] += task == bridge ? "bridge" : "ford";
                EXPECT_TRUE(task->GetForceGroup()->ContainsForce(resource->GetForce()));
            }
        }
        EXPECT_EQ(where.size(), 5U);
        for (const auto& [name, place] : where)
            EXPECT_TRUE(place == "free" || place == "bridge" || place == "ford") << name << ": " << place;
        allocation->Delete();
        EXPECT_EQ(store.GetObjectCount(), 0);
        return where;
    };
    const std::map<std::string, std::string> first = run();
    // The bridge, with twice the ford's priority, gets at least one company.
    std::int32_t atBridge = 0;
    for (const auto& [name, place] : first)
        atBridge += place == "bridge" && name.find("Company") != std::string::npos ? 1 : 0;
    EXPECT_GE(atBridge, 1);
    EXPECT_EQ(run(), first);
}
} // namespace
