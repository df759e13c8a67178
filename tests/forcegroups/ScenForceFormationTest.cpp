/*
 * Checks how a formation stores, copies, compares and takes apart its sub-groups, and how tasks
 * bound to those sub-groups are let go. Most tests fill one formation with known figures, act on
 * it through one or two calls, then look at the formation, at the sub-groups left in the database
 * and at the tasks that named them. A test that reopens the database notes object IDs first and
 * looks the objects up again, since pointers from before belong to the closed session.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenVersions.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;

// Holds the world and the parts of the formation filled last. The pointers only refer to objects
// in the database, so after a reopening or a deletion they must be set again before use.
class ScenForceFormationTest : public ::testing::Test
{
protected:
    // A Line formation of the division's task: the 1st brigade (with its two
    // units) as the Left Guard, the 2nd brigade alone as a Line Filler, the
    // march order battery, tanks, and every figure set away from its default.
    ScenForceFormation* AddFilledFormation()
    {
        // Overwrites the fixture's pointers: after a second call, the first formation's sub-groups
        // can be reached only through the formation returned by the first.
        task = world.NewTask(world.division, TaskType::kAttack, kScenFormationLine, true);
        ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
        left = world.NewSubGroup(formation, Role::kRoleLeftGuard, world.brigade1, {world.infantry, world.tanks});
        filler = world.NewSubGroup(formation, Role::kRoleLineFiller, world.brigade2);
        formation->SetFrontage(1000);
        // An odd depth leaves a half when halved, which lets a test tell truncation from rounding
        // down.
        formation->SetDepth(301);
        formation->SetForwardExtent(100);
        formation->SetGroupSpeeds(CPodFloat(4), CPodFloat(30));
        formation->SetSingleFile(true);
        formation->SetFrontageScale(CPodFloat(0.5));
        formation->SetDepthScale(CPodFloat(0.75));
        formation->SetDepthScale2(CPodFloat(0.75));
        return formation;
    }

    FormationTestWorld world;
    ScenTask* task = nullptr;
    ScenFormationSubGroup* left = nullptr;
    ScenFormationSubGroup* filler = nullptr;
};

// Writes the same formation at several file versions. What a version does not store must come back
// as its default: no march order and no task, single file off, scales of 1. The type, the
// sub-groups, the extents and the speeds are expected back at every version in the table.
TEST_F(ScenForceFormationTest, RoundTripsAtEachVersionGate)
{
    struct Case
    {
        std::int32_t version;
        bool marchOrderAndTask;
        bool singleFile;
        CPodFloat frontageScale;
        CPodFloat depthScale;
        CPodFloat depthScale2;
    };
    const CPodFloat one(1);
    // The first row lies one version below the march order gate and the second right on it, so
    // together they catch a gate that is off by one.
    const Case cases[] = {
        {ScenVersions::kScenVersionFormationMarchOrder - 1, false, false, one, one, one},
        {ScenVersions::kScenVersionFormationMarchOrder, true, false, one, one, one},
        {ScenVersions::kScenVersionFormationSingleFile, true, true, one, one, one},
        // One stored depth scale fills both.
        {160, true, true, CPodFloat(0.5), CPodFloat(0.75), CPodFloat(0.75)},
        {ScenVersions::kScenVersionCurrent, true, true, CPodFloat(0.5), CPodFloat(0.75), CPodFloat(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        world.BuildOrderOfBattle();
        ScenForceFormation* formation = AddFilledFormation();
        formation->SetType(kScenFormationRoadColumn);
        formation->BuildMarchOrder();
        const std::int32_t marchCount = formation->GetMarchOrderCount();
        // If the march order were empty, the row that expects 0 could not be told from the rows
        // that expect it kept.
        ASSERT_GT(marchCount, 0);
        // Set after the type change and the march order build, so that the value written is known
        // whatever those calls leave in it.
        formation->SetSingleFile(true);
        // 2 differs from the first depth scale of 0.75. At version 160 both must read 0.75, the
        // second filled from the first, while the current version must give the 2 back.
        formation->SetDepthScale2(CPodFloat(2));
        const std::int32_t id = formation->GetObjectID();
        const std::int32_t taskID = task->GetObjectID();
        world.WriteAndReopen(c.version);

        auto* loaded = world.Get<ScenForceFormation>(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetType(), kScenFormationRoadColumn);
        EXPECT_EQ(loaded->GetSubGroupCount(), 2);
        EXPECT_EQ(loaded->GetFrontage(), 1000);
        EXPECT_EQ(loaded->GetDepth(), 301);
        EXPECT_EQ(loaded->GetForwardExtent(), 100);
        EXPECT_EQ(loaded->GetGroupSpeed(0), CPodFloat(4));
        EXPECT_EQ(loaded->GetGroupSpeed(1), CPodFloat(30));
        EXPECT_EQ(loaded->GetMarchOrderCount(), c.marchOrderAndTask ? marchCount : 0);
        const ScenTask* loadedTask = loaded->GetTask();
        // 0 stands for no task, so a dropped link and a kept one go through the same check.
        EXPECT_EQ(loadedTask != nullptr ? loadedTask->GetObjectID() : 0, c.marchOrderAndTask ? taskID : 0);
        EXPECT_EQ(loaded->IsSingleFile(), c.singleFile);
        EXPECT_EQ(loaded->GetFrontageScale(), c.frontageScale);
        EXPECT_EQ(loaded->GetDepthScale(), c.depthScale);
        EXPECT_EQ(loaded->GetDepthScale2(), c.depthScale2);
        const ScenFormationSubGroup* first = loaded->GetSubGroup(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetFormation(), loaded);
    }
}

// A reference whose class is not a sub-group is left out, and the references after it are still
// read: of the Left Guard and the Line Filler, only the Line Filler remains.
TEST_F(ScenForceFormationTest, ALinkToAnObjectOfAnotherClassIsDroppedOnLoad)
{
    ScenForceFormation* formation = AddFilledFormation();
    const std::int32_t id = formation->GetObjectID();
    // The first sub-group reference is rewritten to name a unit instead.
    world.WriteAndReopen(ScenVersions::kScenVersionCurrent,
                         [id](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
                             // The type is at offset 0, the count at 1 to 4 and the class ID at 5
                             // to 8, hence the minimum of 9 bytes. Only the lowest byte of the
                             // class ID is replaced, which is enough as long as both IDs agree in
                             // the upper three.
                             if (classID != ScenClassId::kScenForceFormation || objectID != id || bytes.size() < 9)
                                 return;
                             // type byte, count, then the first reference's class ID.
                             bytes[5] = static_cast<std::uint8_t>(ScenClassId::kScenRealForce);
                         });
    auto* loaded = world.Get<ScenForceFormation>(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSubGroupCount(), 1);
    EXPECT_EQ(loaded->GetSubGroup(0)->GetRole(), Role::kRoleLineFiller);
}

// An index outside the role table, here 10 and -1, gives an empty string and not null, so a caller
// can print the result without a check.
TEST_F(ScenForceFormationTest, RolesAreNamedAndOutsideTheTableNameless)
{
    EXPECT_STREQ(ScenForceFormation::GetRoleName(Role::kRoleAdvanceGuard), "Advance Guard");
    EXPECT_STREQ(ScenForceFormation::GetRoleName(Role::kRoleCentreGuard), "Centre Guard");
    EXPECT_STREQ(ScenForceFormation::GetRoleName(Role::kRoleInSituFiller), "In Situ Filler");
    EXPECT_STREQ(ScenForceFormation::GetRoleName(10), "");
    EXPECT_STREQ(ScenForceFormation::GetRoleName(-1), "");
}

TEST_F(ScenForceFormationTest, RadiusAndCentreAheadTruncateTowardZero)
{
    ScenForceFormation* formation = AddFilledFormation();
    // The figures fit (1000 + 301) / 4 = 325.25 with the fraction dropped.
    EXPECT_EQ(formation->GetRadius(), 325);
    // The figures fit 100 - 301 / 2 = -50.5. Truncation gives -50, where rounding down would give
    // -51.
    EXPECT_EQ(formation->GetCentreAhead(), -50);
}

// CopyTo replaces what the destination held: type, figures and sub-groups come from the source,
// the task from the second argument.
TEST_F(ScenForceFormationTest, CopyGivesTheDestinationSubGroupsOfItsOwn)
{
    ScenForceFormation* formation = AddFilledFormation();
    left->SetFrontage(400);
    ScenTask* other = world.NewTask(world.brigade2, TaskType::kAttack, kScenFormationLine, false);
    ScenForceFormation* copy = world.NewFormation(other, kScenFormationVee);
    world.NewSubGroup(copy, Role::kRoleRearGuard, world.battery);

    formation->CopyTo(*copy, other);
    EXPECT_EQ(copy->GetType(), kScenFormationLine);
    ASSERT_EQ(copy->GetSubGroupCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        ScenFormationSubGroup* source = formation->GetSubGroup(i);
        ScenFormationSubGroup* copied = copy->GetSubGroup(i);
        // Each copied sub-group is a new object with the same content that answers to the copy. If
        // the two formations shared one, a change or deletion in either would reach the other.
        EXPECT_NE(copied, source);
        EXPECT_TRUE(copied->IsSameAs(*source));
        EXPECT_EQ(copied->GetFormation(), copy);
    }
    EXPECT_EQ(copy->GetTask(), other);
    EXPECT_EQ(copy->GetDepthScale(), CPodFloat(0.75));
    EXPECT_TRUE(copy->IsEquivalentTo(*formation));
    // The Rear Guard of the copy before is gone from the database.
    std::int32_t subGroups = 0;
    // The count runs over the whole database: two sub-groups of the source and two of the copy
    // make 4, and a Rear Guard left behind would make 5.
    for (CPodObjectIterator<ScenFormationSubGroup> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
        ++subGroups;
    EXPECT_EQ(subGroups, 4);
}

// The comparison runs one way: every sub-group of the formation asked needs its like in the other,
// and extra ones over there do not matter. One sub-group against two therefore matches, two
// against one do not. A caller that wants both directions has to ask twice.
TEST_F(ScenForceFormationTest, EquivalenceLooksOnlyAtTheOwnSubGroups)
{
    ScenForceFormation* formation = AddFilledFormation();
    ScenTask* other = world.NewTask(world.brigade2, TaskType::kAttack, kScenFormationLine, false);
    ScenForceFormation* subset = world.NewFormation(other, kScenFormationLine);
    formation->CopyTo(*subset, other);
    // The 2nd brigade heads the copied filler, so this deletes that whole sub-group and leaves
    // only the copy of the left one.
    subset->RemoveForce(world.brigade2);
    ASSERT_EQ(subset->GetSubGroupCount(), 1);
    EXPECT_TRUE(subset->IsEquivalentTo(*formation));
    EXPECT_FALSE(formation->IsEquivalentTo(*subset));
    subset->GetSubGroup(0)->SetDepth(77);
    EXPECT_FALSE(subset->IsEquivalentTo(*formation));
}

// A force below the head only leaves its sub-group, which stays. The head takes the sub-group with
// it, even though the infantry was still in it.
TEST_F(ScenForceFormationTest, RemovingASubGroupsHeadDeletesItAndADeeperForceOnlyPrunes)
{
    ScenForceFormation* formation = AddFilledFormation();
    EXPECT_TRUE(formation->RemoveForce(world.tanks));
    ASSERT_EQ(formation->GetSubGroupCount(), 2);
    EXPECT_EQ(ForceGroupTestWorld::Describe(*left), "1st Brigade(Infantry)");

    const std::int32_t leftID = left->GetObjectID();
    EXPECT_TRUE(formation->RemoveForce(world.brigade1));
    ASSERT_EQ(formation->GetSubGroupCount(), 1);
    EXPECT_EQ(formation->GetSubGroup(0), filler);
    EXPECT_EQ(world.Get<ScenFormationSubGroup>(leftID), nullptr);

    // The tanks were taken out in the first step and null names no force, so there is nothing to
    // remove and both calls answer false.
    EXPECT_FALSE(formation->RemoveForce(world.tanks));
    EXPECT_FALSE(formation->RemoveForce(nullptr));
}

// The flag changes the result, not the removal. When it is true, a Line Filler that runs empty is
// deleted but does not count; when it is false, it does. A caller that reads the result as
// "something changed" must take this into account.
TEST_F(ScenForceFormationTest, RemovingAGroupCountsAnEmptiedFillerOnlyWhenAsked)
{
    ScenForceFormation* formation = AddFilledFormation();
    ScenForceGroup fillerHead;
    fillerHead.SetRootForce(world.brigade2);
    EXPECT_FALSE(formation->RemoveForceGroup(fillerHead, true));
    EXPECT_EQ(formation->GetSubGroupCount(), 1) << "the emptied filler is deleted all the same";

    ScenForceGroup tanks;
    tanks.SetRootForce(world.tanks);
    // The left sub-group only loses a unit here, and that counts even with the flag set.
    EXPECT_TRUE(formation->RemoveForceGroup(tanks, true));

    world.BuildOrderOfBattle();
    formation = AddFilledFormation();
    ScenForceGroup newFillerHead;
    newFillerHead.SetRootForce(world.brigade2);
    EXPECT_TRUE(formation->RemoveForceGroup(newFillerHead, false));
}

// Two removals from the same sub-group: the infantry's leaves the brigade's mission task bound,
// the brigade's clears it. The tanks are in neither removed group, so the unbinding does not need
// a removal that names every unit of the sub-group.
TEST_F(ScenForceFormationTest, RemovingAGroupUnbindsTheMissionTaskOfItsSubGroup)
{
    ScenForceFormation* formation = AddFilledFormation();
    ScenTask* missionTask = world.NewTask(world.brigade1, TaskType::kAttack, kScenFormationLine, true);
    missionTask->SetFormationSubGroup(left);
    auto* opPlan = world.Add<ScenOpPlan>();
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetMissionTask(missionTask);
    opPlan->AddMissionPlan(plan);
    world.brigade1->SetOpPlan(opPlan);

    ScenForceGroup infantry;
    infantry.SetRootForce(world.infantry);
    EXPECT_TRUE(formation->RemoveForceGroup(infantry, false));
    EXPECT_EQ(missionTask->GetFormationSubGroup(), left) << "a force's own plans only";
    ScenForceGroup brigade;
    brigade.SetRootForce(world.brigade1);
    EXPECT_TRUE(formation->RemoveForceGroup(brigade, false));
    EXPECT_EQ(missionTask->GetFormationSubGroup(), nullptr);
}

// Reset returns a formation to its defaults in place, Delete takes it out of the database. Both
// must delete the sub-groups and clear the tasks that name them, or those tasks would keep links
// to objects that are gone.
TEST_F(ScenForceFormationTest, ResetAndDeleteTakeTheSubGroupsAndUnbindTheirTasks)
{
    ScenForceFormation* formation = AddFilledFormation();
    ScenTask* leftTask = world.NewTask(world.brigade1, TaskType::kMove, kScenFormationLine, true);
    leftTask->SetFormationSubGroup(left);
    formation->BuildMarchOrder();
    const std::int32_t marchCount = formation->GetMarchOrderCount();

    formation->Reset();
    EXPECT_EQ(formation->GetType(), kScenFormationUnspecified);
    EXPECT_EQ(formation->GetSubGroupCount(), 0);
    EXPECT_EQ(formation->GetTask(), nullptr);
    EXPECT_EQ(formation->GetFrontageScale(), CPodFloat(1));
    EXPECT_EQ(formation->GetMarchOrderCount(), marchCount) << "the march order is not touched";
    EXPECT_EQ(leftTask->GetFormationSubGroup(), nullptr);

    // This is a second formation, and the fixture's pointer now names its new Left Guard, so the
    // task is bound once more.
    formation = AddFilledFormation();
    leftTask->SetFormationSubGroup(left);
    const std::int32_t id = formation->GetObjectID();
    formation->Delete();
    EXPECT_EQ(world.Get<ScenForceFormation>(id), nullptr);
    EXPECT_EQ(leftTask->GetFormationSubGroup(), nullptr);
    std::int32_t subGroups = 0;
    // Zero covers both formations: the sub-groups of the one that was reset must be gone from the
    // database too.
    for (CPodObjectIterator<ScenFormationSubGroup> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
        ++subGroups;
    EXPECT_EQ(subGroups, 0);
}

// Losing the link and losing the route are separate outcomes. By the table, a task bound to a
// sub-group with a head loses its route as well, unless it is that head's own mission task. Where
// the sub-group has no head the route stays, and tasks of another formation keep both.
TEST_F(ScenForceFormationTest, RemovingAllSubGroupsUnbindsEachBoundTaskAsItsSubGroupAsks)
{
    ScenForceFormation* formation = AddFilledFormation();
    // No force is ever set in this sub-group, so the removal also meets one without a head.
    ScenFormationSubGroup* headless = world.Add<ScenFormationSubGroup>();
    formation->AddSubGroup(headless);
    ScenTask* otherTask = world.NewTask(world.brigade2, TaskType::kDefend, kScenFormationLine, false);
    ScenForceFormation* other = world.NewFormation(otherTask, kScenFormationLine);
    ScenFormationSubGroup* kept = world.NewSubGroup(other, Role::kRoleLineFiller, world.brigade2);
    // Every bound task holds a route, so that the one route dropped shows.
    const auto taskWithRoute = [&](ScenRealForce* force, ScenFormationSubGroup* subGroup) {
        ScenTask* bound = world.Add<ScenTask>();
        bound->SetForce(force);
        FPRouteOutput route;
        route.GetPoints().assign({FPPoint<std::int32_t>(1000, 1000), FPPoint<std::int32_t>(2000, 1000)});
        bound->SetRoute(route);
        bound->SetFormationSubGroup(subGroup);
        return bound;
    };
    ScenTask* leftTask = taskWithRoute(world.infantry, left);
    // Bound to the same sub-group as the task before it, but held by the head. The op plan and
    // mission plan below make it the head's own mission task, which is why its route survives.
    ScenTask* missionTask = taskWithRoute(world.brigade1, left);
    auto* opPlan = world.Add<ScenOpPlan>();
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetMissionTask(missionTask);
    opPlan->AddMissionPlan(plan);
    world.brigade1->SetOpPlan(opPlan);
    ScenTask* fillerTask = taskWithRoute(world.brigade2, filler);
    ScenTask* headlessTask = taskWithRoute(world.tanks, headless);
    ScenTask* otherBound = taskWithRoute(world.brigade2, kept);

    formation->RemoveAllSubGroups();
    EXPECT_EQ(formation->GetSubGroupCount(), 0);
    struct Case
    {
        const char* what;
        ScenTask* task;
        bool keepsSubGroup;
        bool keepsRoute;
    };
    const Case cases[] = {
        {"a task bound to a sub-group with a head", leftTask, false, false},
        {"a task of the second sub-group", fillerTask, false, false},
        {"the head's own mission task", missionTask, false, true},
        {"a task bound to a sub-group without a head", headlessTask, false, true},
        {"a task of another formation's sub-group", otherBound, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.task->GetFormationSubGroup() != nullptr, c.keepsSubGroup);
        EXPECT_EQ(c.task->HasRoute(), c.keepsRoute);
    }
    std::vector<const ScenFormationSubGroup*> remaining;
    for (CPodObjectIterator<ScenFormationSubGroup> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
        remaining.push_back(it.Current());
    EXPECT_EQ(remaining, std::vector<const ScenFormationSubGroup*>{kept}) << "only the other formation's sub-group is left";
}

TEST_F(ScenForceFormationTest, DeletingASubGroupUnbindsTheTasksNamingItInTheSessionAndAfterReading)
{
    // Bound in this session, then read back from storage: either way the
    // task that names the sub-group lets it go when it is deleted.
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "read back" : "this session");
        world.BuildOrderOfBattle();
        AddFilledFormation();
        ScenTask* bound = world.NewTask(world.brigade1, TaskType::kMove, kScenFormationLine, true);
        bound->SetFormationSubGroup(left);
        const std::int32_t boundID = bound->GetObjectID();
        const std::int32_t leftID = left->GetObjectID();
        if (reopen) {
            // The objects read back are new ones, so both are looked up by ID. The assertion on
            // the binding proves that the link itself was read; without it, a link lost in storage
            // would pass for one cleared by the deletion.
            world.WriteAndReopen();
            bound = world.Get<ScenTask>(boundID);
            left = world.Get<ScenFormationSubGroup>(leftID);
            ASSERT_NE(bound, nullptr);
            ASSERT_NE(left, nullptr);
            ASSERT_EQ(bound->GetFormationSubGroup(), left);
        }
        left->Delete();
        EXPECT_EQ(world.Get<ScenFormationSubGroup>(leftID), nullptr);
        // The reference itself is checked, because a null sub-group alone would not tell a cleared
        // link from one that still names a deleted object.
        EXPECT_TRUE(bound->GetFormationSubGroupReference().IsNull());
    }
}

// Lookups for something absent answer -1 or null. The battery serves as the absent force: the
// chain of command puts it under the 2nd brigade, but the filler was given the brigade alone.
TEST_F(ScenForceFormationTest, MarchOrderLookupsAnswerForAbsentForces)
{
    ScenForceFormation* formation = AddFilledFormation();
    formation->SetType(kScenFormationRoadColumn);
    formation->BuildMarchOrder();
    EXPECT_EQ(formation->GetMarchOrderIndex(world.battery), -1);
    EXPECT_EQ(formation->GetMarchOrderForce(99), nullptr);
    EXPECT_EQ(formation->FindSubGroupContaining(world.tanks), left);
    EXPECT_EQ(formation->FindSubGroupContaining(world.battery), nullptr);
    ASSERT_TRUE(formation->IsInMarchOrder(world.infantry));
    formation->RemoveFromMarchOrder(world.infantry);
    EXPECT_FALSE(formation->IsInMarchOrder(world.infantry));
}

TEST_F(ScenForceFormationTest, TheDisplayGroupHangsTheSubGroupsUnderTheTaskForceByRole)
{
    ScenForceFormation* formation = AddFilledFormation();
    // An Advance Guard goes ahead of a Left Guard, so the sub-group added second has to move to
    // the front.
    filler->SetRole(Role::kRoleAdvanceGuard);
    ScenForceGroup display;
    formation->BuildDisplayGroup(task, display);
    EXPECT_EQ(ForceGroupTestWorld::Describe(display), "Division(2nd Brigade 1st Brigade(Infantry Tanks))");
    // The text above would not prove the sorting by itself, since the 2nd brigade also has the
    // lower object ID. This check shows that the formation's own list is reordered, so an index
    // into it taken earlier may now name another sub-group.
    EXPECT_EQ(formation->GetSubGroup(0), filler);
}
} // namespace
