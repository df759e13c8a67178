// The claim record of a division of sub-units, and the core group shared
// between the mission task and a second task by the second task's priority.

#include "allocation/FTTTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/ForceRequirement.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// Pins the values a record starts with, so that a changed default shows up here. The engineer
// demand is the one figure among these that starts at zero instead of one.
TEST(ForceRequirementTest, ANewRecordClaimsOneOfEverythingWithinThreeKilometres)
{
    const ForceRequirement record;
    EXPECT_EQ(record.link, nullptr);
    EXPECT_EQ(record.orderKey, 1);
    EXPECT_FALSE(record.needsLineUnits || record.hasLineUnits || record.artilleryOnly || record.doctrineFlag);
    for (const CPodFloat value : {record.score, record.share, record.demand, record.assignedStrength})
        EXPECT_EQ(value, CPodFloat(1));
    EXPECT_EQ(record.engineerDemand, CPodFloat());
    EXPECT_EQ(record.location, FPNullPoint);
    EXPECT_EQ(record.distanceScale, 3000);
    EXPECT_EQ(record.maxDistance, 99999);
}

// The 7 is a marker: counting that cleared the counters before finding that there is no force to
// ask would leave 0.
TEST(ForceRequirementTest, ARecordWithoutAForceToAskKeepsItsEnemyCount)
{
    ForceRequirement record;
    record.opposition.counters[0] = 7;
    record.CountEnemyNear(3000);
    EXPECT_EQ(record.opposition.counters[0], 7);
}

// Sets up a headquarters with a plan whose mission task and second task are both Defend tasks held
// by that headquarters. A test adds companies if it needs them, calls Divide, then looks at which
// units each task's force group holds.
class DivideCoreGroupTest : public ::testing::Test
{
protected:
    DivideCoreGroupTest()
    {
        hq = world.Unit(world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion), "HQ", {1000, 1000});
        plan = world.Add<ScenMissionPlan>();
        auto* core = world.Add<ScenForceGroup>();
        core->SetRootForce(hq);
        plan->SetCoreForceGroup(core);
        // The core and the total group are one object, so a change to either is a change to both.
        plan->SetTotalForceGroup(core);
        mission = world.Task(TaskType::kDefend, {1000, 3000}, CPodFloat(5), 200);
        mission->SetForce(hq);
        plan->SetMissionTask(mission);
        second = world.Task(TaskType::kDefend, {3000, 1000}, CPodFloat(2.5), 200);
        second->SetForce(hq);
    }

    // Companies alike under the headquarters, in its core group.
    void Companies(std::int32_t count)
    {
        EstabForce* estab = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
        for (std::int32_t i = 0; i < count; ++i)
            world.Unit(estab, "Company " + std::to_string(i), {2000, 2000}, hq);
        // The constructor gave the group the headquarters alone, before there were companies;
        // setting the root again with its subordinates brings them in.
        plan->GetCoreForceGroup()->SetRootForceAndSubordinates(hq);
    }

    // Looks only at the units gathered by the last Divide, so it gives 0 before the first one. The
    // headquarters is not its own subordinate and is not counted.
    std::int32_t CountUnits(const ScenTask* task) const
    {
        std::int32_t count = 0;
        for (const ScenRealForce* unit : units)
            if (task->GetForceGroup()->ContainsForce(unit))
                ++count;
        return count;
    }

    // Gathers the subordinates afresh each time, so that repeated calls within a test do not count
    // a company twice.
    void Divide()
    {
        units.clear();
        for (const CPodIDPtr<ScenRealForce>& unit : hq->GetSubordinates())
            units.push_back(unit.Get());
        PlanDoctrine::GetDoctrine(TaskType::kDefend)->DivideCoreGroup(*plan, *second);
    }

    FTTTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    ScenTask* second = nullptr;
    std::vector<ScenRealForce*> units;
};

// With no companies there is nothing to share out, and the headquarters must stay with the mission
// task instead of going to the second.
TEST_F(DivideCoreGroupTest, AHeadquartersAloneKeepsTheMissionAndTheSecondTaskGetsNothing)
{
    Divide();
    EXPECT_TRUE(mission->GetForceGroup()->ContainsForce(hq));
    EXPECT_TRUE(second->GetForceGroup()->IsEmpty());
    EXPECT_FALSE(second->GetForceGroup()->HasHead());
}

// With two companies, priority 2.5 of 5 is a half and gives the second task one; 5 of 5 gives it
// both, and 0 gives it none.
TEST_F(DivideCoreGroupTest, TheSecondTasksPriorityOutOfFiveIsItsShare)
{
    const struct
    {
        CPodFloat priority;
        std::int32_t toSecond;
    } cases[] = {
        {CPodFloat(2.5), 1},
        {CPodFloat(5), 2},
        {CPodFloat(0), 0},
    };
    // Called once, ahead of the loop, since each call adds more companies. The rows therefore
    // divide the same two again, and going from two to none shows that an earlier division does
    // not linger.
    Companies(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority.ToInt());
        second->SetPriority(c.priority);
        // The mission task's own priority plays no part.
        mission->SetPriority(CPodFloat(0.25));
        Divide();
        EXPECT_EQ(CountUnits(second), c.toSecond);
        EXPECT_EQ(CountUnits(mission), 2 - c.toSecond);
    }
}
} // namespace
