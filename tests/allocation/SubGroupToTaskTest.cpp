// Which sub-groups of a mission a plan task may take, and what taking one
// does to the task's record and to the sub-groups' working states.

#include "allocation/FTTTestWorld.h"

#include "allocation/SubGroupToTask.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "plandoctrine/ForceRequirement.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Puts a battalion of six units under one headquarters, splits it into sub-groups, and asks which
// of these a task record or formation slot may take and what taking them changes. The sub-groups
// are shared state within a test: an assignment fills the record's or slot's group and marks the
// sub-group, so a later check in the same test sees what an earlier one took. Derived fixtures
// reuse the battalion for sharing sub-groups out over several records and for formation slots. The
// delay tests build a division of their own, with one headquarters below another. The framework
// constructs a new fixture for each test, so nothing carries over between tests.
class SubGroupToTaskTest : public ::testing::Test
{
protected:
    SubGroupToTaskTest()
    {
        // Has to come first, since the units below are given this pointer as their superior.
        hq = world.Unit(world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion), "HQ", {1000, 1000});
        rifles = world.Unit(world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany), "Rifles", {1000, 1000},
                            hq);
        base = world.Unit(world.Estab(kEstabRoleBase, kEstabArmLogistics, kEstabSizeCompany), "Base", {900, 1000}, hq);
        guns = world.Unit(world.Estab(kEstabRoleSupport, kEstabArmArtillery, kEstabSizeCompany), "Guns", {800, 1000},
                          hq);
        EstabForce* sapperEstab = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizePlatoon);
        // The engineer value and the bridges below go with the sappers' different treatment: like
        // the rifles they are Line infantry, but the case table expects them to be refused for an
        // assault and accepted for a defence.
        sapperEstab->SetEngineerValue(10);
        sappers = world.Unit(sapperEstab, "Sappers", {1100, 1100}, hq);
        sappers->SetBridgeCount(2);
        shaken = world.Unit(world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany), "Shaken", {1100, 900},
                            hq);
        // Same kind of establishment as the rifles, so a refusal of this company comes from its
        // rout status and not from its role, arm or size.
        shaken->SetRoutStatus(2);
        // The group is local and ends with the constructor; what the tests keep is the list of
        // sub-groups split from it.
        ScenForceGroup battalion;
        battalion.SetRootForceAndSubordinates(hq);
        SplitIntoSubForces(battalion, subGroups);
    }

    // Compares head pointers and returns a reference into the list, so assignments made through it
    // show in later lookups. A miss records a failure but lets the test run on with the first
    // entry, which needs a list that is not empty.
    ScenSubForceGroup& SubGroupOf(const ScenRealForce* head)
    {
        for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
            if (entry->GetHead() == head)
                return *entry;
        ADD_FAILURE() << "no sub-group";
        return *subGroups.front();
    }

    // A record of a task of the type 1000 m south of the rifles, with an
    // empty group.
    PlanAssessmentRecord Record(std::int32_t type)
    {
        PlanAssessmentRecord record;
        record.task = world.Task(type, {1000, 2000}, CPodFloat(1));
        // A new group for each record, so filling one record in a test cannot fill another's.
        record.group = world.Add<ScenForceGroup>();
        return record;
    }

    // Declared before subGroups and so destroyed after it: the world outlives the sub-groups that
    // refer to its units.
    FTTTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenRealForce* rifles = nullptr;
    ScenRealForce* base = nullptr;
    ScenRealForce* guns = nullptr;
    ScenRealForce* sappers = nullptr;
    ScenRealForce* shaken = nullptr;
    std::vector<CPodPtr<ScenSubForceGroup>> subGroups;
};

TEST_F(SubGroupToTaskTest, AFreeSubGroupIsTakenByWhatSuitsItsHead)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        ScenRealForce* head;
        bool suitable;
    };
    const Case cases[] = {
        {"rifles defend", TaskType::kDefend, rifles, true},
        {"a base is never taken on its own", TaskType::kDefend, base, false},
        {"guns do not lead a defence", TaskType::kDefend, guns, false},
        {"guns lead a bombardment", TaskType::kBombard, guns, true},
        {"guns lead on-call support", TaskType::kOnCallSupport, guns, true},
        {"bridging sappers do not assault", TaskType::kAssault, sappers, false},
        {"bridging sappers defend", TaskType::kDefend, sappers, true},
        {"a retreating head takes no task", TaskType::kDefend, shaken, false},
    };
    // No case assigns anything, so each one meets sub-groups that are still free and the order of
    // the table does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanAssessmentRecord record = Record(c.taskType);
        // The first flag asks for a first-pass check, which wants a free sub-group; the second,
        // off here, asks for a headquarters at the head.
        EXPECT_EQ(IsSubGroupSuitableForTask(record, SubGroupOf(c.head), true, false), c.suitable);
    }
}

TEST_F(SubGroupToTaskTest, TheRecordsOwnLimitsRefuseASubGroup)
{
    PlanAssessmentRecord record = Record(TaskType::kDefend);
    ScenSubForceGroup& subGroup = SubGroupOf(rifles);
    // Proves that the rifles pass before a limit is set, so the refusal below can be put down to
    // maxDistance alone.
    ASSERT_TRUE(IsSubGroupSuitableForTask(record, subGroup, true, false));
    // The rifles stand 1000 m from the task.
    record.maxDistance = 999;
    EXPECT_FALSE(IsSubGroupSuitableForTask(record, subGroup, true, false));
    // The limit is inclusive. The rifles at (1000, 1000) and the task at (1000, 2000) are 1000 m
    // apart, so 999 refuses them and 1000 accepts them.
    record.maxDistance = 1000;
    EXPECT_TRUE(IsSubGroupSuitableForTask(record, subGroup, true, false));
    // Only all-artillery sub-groups (guns that bombard) for an
    // artillery-only record: the rifles a bombardment would take are refused.
    PlanAssessmentRecord bombard = Record(TaskType::kBombard);
    EXPECT_TRUE(IsSubGroupSuitableForTask(bombard, subGroup, true, false));
    // The same record took the rifles one line earlier, so this flag alone turns the answer.
    bombard.artilleryOnly = true;
    EXPECT_FALSE(IsSubGroupSuitableForTask(bombard, subGroup, true, false));
    // A headquarters-led attack is led by a headquarters first.
    PlanAssessmentRecord attack = Record(TaskType::kAttack);
    // The two calls differ only in the last flag: the rifles are no headquarters, so they are
    // refused while it is set and accepted once it is off.
    EXPECT_FALSE(IsSubGroupSuitableForTask(attack, subGroup, false, true));
    EXPECT_TRUE(IsSubGroupSuitableForTask(attack, subGroup, false, false));
}

TEST_F(SubGroupToTaskTest, TakingASubGroupMakesItLeadTheTaskAndRecordsItsStrength)
{
    PlanAssessmentRecord record = Record(TaskType::kDefend);
    // A wrong figure put in on purpose. The check below expects the strength to be worked out anew
    // from the group, so both leaving the 7 and adding the rifles' strength to it would fail.
    record.assignedStrength = CPodFloat(7);
    ScenSubForceGroup& first = SubGroupOf(rifles);
    AssignSubGroupToTask(record, first, subGroups);
    EXPECT_EQ(record.group->GetHead(), rifles);
    // Allocated is 0 for a free sub-group, 1 for one that leads its task and 2 for one merged
    // under another's lead.
    EXPECT_EQ(first.GetAllocated(), 1);
    EXPECT_EQ(first.GetLeadCount(), 1);
    EXPECT_TRUE(record.hasLineUnits);
    EXPECT_EQ(record.assignedStrength, ScenSubForceGroup::GetAvailableStrength(*record.group));
    // Leading, it is no longer free for another task's first pass, and a
    // merged one never is.
    PlanAssessmentRecord other = Record(TaskType::kDefend);
    // This record is new and its group empty, so the refusal comes from the state of the sub-group
    // and not from what the record already holds.
    EXPECT_FALSE(IsSubGroupSuitableForTask(other, first, true, false));

    ScenSubForceGroup& second = SubGroupOf(sappers);
    // The group already has a head now, so this call goes through merging rather than the plain
    // first assignment above.
    AssignSubGroupToTask(record, second, subGroups);
    const ScenRealForce* head = record.group->GetHead();
    ASSERT_TRUE(head == rifles || head == sappers);
    // The test leaves open which of the two heads the merged group and takes the roles from the
    // outcome. If the sappers took over, the rifles' sub-group would go from allocated 1 to 2 and
    // its lead count from 1 back to 0.
    ScenSubForceGroup& leading = head == rifles ? first : second;
    ScenSubForceGroup& merged = head == rifles ? second : first;
    EXPECT_EQ(leading.GetAllocated(), 1);
    EXPECT_EQ(merged.GetAllocated(), 2);
    EXPECT_EQ(leading.GetLeadCount(), 1);
    // Merged, it leads nothing: it never led, or it led and handed over.
    EXPECT_EQ(merged.GetLeadCount(), 0);
    // The first-pass flag is off here, so a merged sub-group is refused on a later pass as well.
    EXPECT_FALSE(IsSubGroupSuitableForTask(other, merged, false, false));
    // The others the group does not hold stay free.
    EXPECT_EQ(SubGroupOf(guns).GetAllocated(), 0);
}
} // namespace

namespace
{
class DistributeSubGroupsTest : public SubGroupToTaskTest
{
protected:
    // The base constructor has already run, so hq and the sub-groups exist here. The mission gets
    // its own group over the same units as the sub-groups were split from.
    DistributeSubGroupsTest()
    {
        mission.group = world.Add<ScenForceGroup>();
        mission.group->SetRootForceAndSubordinates(hq);
    }

    PlanAssessmentRecord mission;
};

TEST_F(DistributeSubGroupsTest, ASinglePlanTaskTakesTheWholeGroupUntested)
{
    std::vector<PlanAssessmentRecord> records = {Record(TaskType::kAssault)};
    // With one record there is nothing to share out, so the suitability rules shown in the table
    // above are not applied.
    DistributeSubGroupsToTasks(records, subGroups, mission, TaskType::kAttack, false);
    // The base and the retreating company no test would let through, and
    // the bridging sappers an assault would refuse, go along.
    for (const ScenRealForce* force : {hq, rifles, base, guns, sappers, shaken})
        EXPECT_TRUE(records[0].group->ContainsForce(force)) << force->GetName();
    // The headquarters leads the task as it leads the mission; none of the sub-group heads takes
    // its place.
    EXPECT_EQ(records[0].group->GetHead(), hq);
}

TEST_F(DistributeSubGroupsTest, ABaseReachesATaskOnlyAsSupportAndEverySubGroupFindsATask)
{
    std::vector<PlanAssessmentRecord> records = {Record(TaskType::kAttack), Record(TaskType::kDefend)};
    // Makes the attack the best task, which is where the mission's head and the rifles are
    // expected to go.
    records[0].score = CPodFloat(2);
    // Marks the second task as the reserve, the one that support goes to.
    records[1].task->SetPlanTaskType(5);
    DistributeSubGroupsToTasks(records, subGroups, mission, TaskType::kAttack, false);
    const ScenForceGroup& attack = *records[0].group;
    const ScenForceGroup& reserve = *records[1].group;
    // The support goes to the reserve: the base and the bridging sappers.
    EXPECT_TRUE(reserve.ContainsForce(base));
    EXPECT_TRUE(reserve.ContainsForce(sappers));
    EXPECT_FALSE(attack.ContainsForce(base));
    // The mission's head goes to the best task with the rifles.
    EXPECT_EQ(attack.GetHead(), hq);
    EXPECT_TRUE(attack.ContainsForce(rifles));
    // Allocated 0 means free, so this finds a sub-group that was left without a task.
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
        EXPECT_NE(entry->GetAllocated(), 0) << entry->GetHead()->GetName();
    // Two unequal answers mean that exactly one of the groups holds the unit: it was neither lost
    // nor given out twice.
    for (const ScenRealForce* force : {rifles, base, guns, sappers, shaken})
        EXPECT_NE(attack.ContainsForce(force), reserve.ContainsForce(force)) << force->GetName();
}
} // namespace

namespace
{
class SubGroupToSlotTest : public SubGroupToTaskTest
{
protected:
    // A slot of the formation role with an empty group, wanting nothing in
    // particular.
    ScenFormationSlot Slot(std::int32_t role)
    {
        ScenFormationSlot slot;
        slot.index = role;
        // Cleared, so the slot does not ask for Line units; the test of a slot without a leader
        // sets it.
        slot.isSubGroup = false;
        slot.group = world.Add<ScenForceGroup>();
        return slot;
    }
};

TEST_F(SubGroupToSlotTest, TheRoutToleranceDecidesWhichHeadsASlotTakes)
{
    struct Case
    {
        std::int32_t tolerance;
        std::int32_t rout;
        bool suitable;
    };
    // The statuses are not a scale to compare with the tolerance: at tolerance 0, status 4 passes
    // while 2 and 3 fail. Tolerance 1 lets 2 in as well, tolerance 2 also 3 and 5, and tolerance 3
    // refuses even a steady head with status 0.
    const Case cases[] = {{0, 0, true},  {0, 1, true},  {0, 2, false}, {0, 3, false}, {0, 4, true}, {0, 5, false},
                          {1, 2, true},  {1, 3, false}, {1, 5, false}, {2, 3, true},  {2, 5, true}, {3, 0, false}};
    const ScenFormationSlot slot = Slot(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tolerance " << c.tolerance << ", rout status " << c.rout);
        // Set after the split, so the check has to read the head's status as it stands now.
        rifles->SetRoutStatus(c.rout);
        EXPECT_EQ(IsSubGroupSuitableForSlot(slot, SubGroupOf(rifles), c.tolerance), c.suitable);
    }
}

TEST_F(SubGroupToSlotTest, SupportHeadsJoinOnlyFillersAndBasesNoSlot)
{
    for (std::int32_t role = 0; role <= 9; ++role) {
        SCOPED_TRACE(role);
        const ScenFormationSlot slot = Slot(role);
        // Roles 7, 8 and 9 are the fillers: guns are refused at role 6 and accepted from role 7
        // on.
        EXPECT_EQ(IsSubGroupSuitableForSlot(slot, SubGroupOf(guns), 2), role >= 7);
        EXPECT_FALSE(IsSubGroupSuitableForSlot(slot, SubGroupOf(base), 2));
        EXPECT_TRUE(IsSubGroupSuitableForSlot(slot, SubGroupOf(rifles), 2));
    }
    // A slot for guns that bombard takes no rifles.
    ScenFormationSlot gunLine = Slot(8);
    // The loop has just shown that a plain slot of role 8 takes the rifles, so this flag is what
    // shuts them out.
    gunLine.allocationFlagA = true;
    EXPECT_FALSE(IsSubGroupSuitableForSlot(gunLine, SubGroupOf(rifles), 2));
    // A slot that wants Line units takes guns only once it has a leader.
    ScenFormationSlot line = Slot(7);
    line.isSubGroup = true;
    EXPECT_FALSE(IsSubGroupSuitableForSlot(line, SubGroupOf(guns), 2));
    // Gives the slot's group a head. Nothing else about the slot is changed by the test between
    // the refusal of the guns and their acceptance.
    AssignSubGroupToFormationSlot(line, SubGroupOf(rifles), subGroups);
    EXPECT_TRUE(IsSubGroupSuitableForSlot(line, SubGroupOf(guns), 2));
}

TEST_F(SubGroupToSlotTest, ASlotTakingASubGroupCountsItsAmountsAndItsLeader)
{
    ScenFormationSlot slot = Slot(1);
    const std::int32_t men = SubGroupOf(rifles).GetCategoryAmount(0);
    // With an amount of 0 the sum below would hold even if the slot had added nothing.
    ASSERT_GT(men, 0);
    // The slot's starting amount is read rather than taken to be zero, so the test checks the
    // increase.
    const std::int32_t before = slot.GetAmount(0);
    AssignSubGroupToFormationSlot(slot, SubGroupOf(rifles), subGroups);
    EXPECT_EQ(slot.GetAmount(0), before + men);
    EXPECT_EQ(slot.group->GetHead(), rifles);
    EXPECT_EQ(SubGroupOf(rifles).GetAllocated(), 1);
    // Taken, it is no longer free for another slot.
    EXPECT_FALSE(IsSubGroupSuitableForSlot(Slot(2), SubGroupOf(rifles), 2));
}
} // namespace

namespace
{
constexpr std::int32_t kDelayTestBlockingRole = 18;

// A delay by a division whose forces all stand under headquarters: the
// rearguard is taken from the one headquarters sub-group with forces, and
// the blocking tasks take steady Line sub-groups.
class DistributeDelaySubGroupsTest : public ::testing::Test
{
protected:
    // Builds the chain from the top down, as each unit needs its superior. First stands under the
    // battalion and the battalion under the brigade, while Second stands directly under the
    // brigade, so splitting off the battalion still leaves the brigade with forces.
    DistributeDelaySubGroupsTest()
    {
        EstabForce* hqEstab = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBrigade);
        EstabForce* lineEstab = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
        division = world.Unit(world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeDivision), "Division",
                              {1000, 1000});
        brigade = world.Unit(hqEstab, "Brigade", {1000, 1200}, division);
        battalion = world.Unit(hqEstab, "Battalion", {1000, 1400}, brigade);
        first = world.Unit(lineEstab, "First", {1000, 1500}, battalion);
        second = world.Unit(lineEstab, "Second", {1100, 1300}, brigade);
    }

    // Called by the tests and not by the constructor, so a test can add units to the division
    // first. Each call starts again from a new mission group and an emptied list, dropping
    // sub-groups that an earlier distribution has marked.
    void Split()
    {
        mission.group = world.Add<ScenForceGroup>();
        mission.group->SetRootForceAndSubordinates(division);
        subGroups.clear();
        SplitIntoSubForces(*mission.group, subGroups);
    }

    PlanAssessmentRecord Blocking()
    {
        PlanAssessmentRecord record;
        record.task = world.Task(TaskType::kDefend, {1000, 3000}, CPodFloat(1));
        record.task->SetPlanTaskType(kDelayTestBlockingRole);
        record.group = world.Add<ScenForceGroup>();
        return record;
    }

    // A miss gives null without failing the test, so the caller can assert that a sub-group
    // exists.
    const ScenSubForceGroup* SubGroupHeadedBy(const ScenRealForce* head) const
    {
        for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
            if (entry->GetHead() == head)
                return entry.Get();
        return nullptr;
    }

    FTTTestWorld world;
    ScenRealForce* division = nullptr;
    ScenRealForce* brigade = nullptr;
    ScenRealForce* battalion = nullptr;
    ScenRealForce* first = nullptr;
    ScenRealForce* second = nullptr;
    PlanAssessmentRecord mission;
    std::vector<CPodPtr<ScenSubForceGroup>> subGroups;
};

TEST_F(DistributeDelaySubGroupsTest, TheOneHeadquartersSubGroupGivesUpASubordinateHeadquartersAsARearguard)
{
    Split();
    ASSERT_EQ(subGroups.size(), 1U);
    // No tasks at all: the rearguard is split off even when there is nothing to give it to.
    std::vector<PlanAssessmentRecord> records;
    DistributeDelaySubGroups(records, subGroups, mission);
    // The list grows in place from one entry to two, so a caller must not rely on its size staying
    // the same.
    ASSERT_EQ(subGroups.size(), 2U);
    const ScenSubForceGroup* rearguard = SubGroupHeadedBy(battalion);
    ASSERT_NE(rearguard, nullptr);
    EXPECT_TRUE(rearguard->ContainsForce(first));
    const ScenSubForceGroup* rest = SubGroupHeadedBy(brigade);
    ASSERT_NE(rest, nullptr);
    // The battalion and First have moved out of the brigade's sub-group and are not held in both.
    EXPECT_FALSE(rest->ContainsForce(battalion));
    EXPECT_FALSE(rest->ContainsForce(first));
    EXPECT_TRUE(rest->ContainsForce(second));
}

TEST_F(DistributeDelaySubGroupsTest, TwoHeadquartersSubGroupsWithForcesGiveNoRearguard)
{
    EstabForce* hqEstab = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBrigade);
    ScenRealForce* other = world.Unit(hqEstab, "Other Brigade", {1500, 1200}, division);
    world.Unit(world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany), "Third", {1500, 1300}, other);
    Split();
    // With Third under it the other brigade has forces too, so there is no longer a single
    // headquarters sub-group to take a rearguard from.
    ASSERT_EQ(subGroups.size(), 2U);
    std::vector<PlanAssessmentRecord> records;
    DistributeDelaySubGroups(records, subGroups, mission);
    EXPECT_EQ(subGroups.size(), 2U);
    EXPECT_TRUE(SubGroupHeadedBy(brigade)->ContainsForce(first));
}

TEST_F(DistributeDelaySubGroupsTest, OneHeldBlockHoldsEveryLaterOne)
{
    // A Line company directly under the division: no rearguard is taken.
    ScenRealForce* company =
        world.Unit(world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany), "Company", {1200, 1000}, division);
    Split();
    // One sub-group for each of the two blocks, so a block left empty is not explained by a
    // shortage.
    ASSERT_EQ(subGroups.size(), 2U);
    struct Case
    {
        const char* name;
        bool firstHeld;
        bool secondTakes;
    };
    const Case cases[] = {{"the first block empty: it takes one, and so does the second", false, true},
                          {"the first block held: the second takes nothing", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Splits afresh for each case, since the distribution before it has marked the sub-groups
        // as taken.
        Split();
        std::vector<PlanAssessmentRecord> records = {Blocking(), Blocking()};
        ScenForceGroup held;
        held.SetRootForce(company);
        // Has to happen before the distribution, which looks at whether the first block already
        // has forces.
        if (c.firstHeld)
            records[0].group->AddGroup(held);
        DistributeDelaySubGroups(records, subGroups, mission);
        // True in both cases: the block was either given a sub-group or held the company from the
        // start.
        EXPECT_EQ(records[0].group->HasHead(), true);
        EXPECT_EQ(records[1].group->HasHead(), c.secondTakes);
        if (!c.firstHeld) {
            // Each block takes a different steady sub-group.
            EXPECT_NE(records[0].group->GetHead(), records[1].group->GetHead());
        }
    }
}
} // namespace
