/*
 * Checks the order in which a formation's forces march and the answers that depend on it. Most
 * tests fill a formation with sub-groups through FormationTestWorld, call BuildMarchOrder, and
 * then read the result both as a list of names and through the unit-ahead links written on the
 * forces. After a change of role or membership, the order has to be built again before it is read.
 * The last test checks instead when sub-groups count as arrived.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;

class ScenForceFormationMarchOrderTest : public ::testing::Test
{
protected:
    // Joins the names in marching order with spaces and shows a null entry as "-", so that a gap
    // is visible in the compared text. An empty order gives an empty string.
    std::string MarchOrder(const ScenForceFormation& formation)
    {
        std::string text;
        for (std::int32_t i = 0; i < formation.GetMarchOrderCount(); ++i) {
            const ScenRealForce* force = formation.GetMarchOrderForce(static_cast<std::uint32_t>(i));
            text += (i == 0 ? "" : " ") + (force != nullptr ? force->GetName() : std::string("-"));
        }
        return text;
    }

    // The division's Road Column: Rear Guard (battery), Advance Guard
    // (infantry) and Main Guard (tanks), each a unit alone, made in that order.
    ScenForceFormation* AddRoadColumn()
    {
        ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationRoadColumn, true);
        ScenForceFormation* formation = world.NewFormation(task, kScenFormationRoadColumn);
        // The Rear Guard is made first but marches last, so an order that merely copied the order
        // of creation would fail the tests.
        world.NewSubGroup(formation, Role::kRoleRearGuard, world.battery);
        world.NewSubGroup(formation, Role::kRoleAdvanceGuard, world.infantry);
        world.NewSubGroup(formation, Role::kRoleMainGuard, world.tanks);
        return formation;
    }

    FormationTestWorld world;
};

TEST_F(ScenForceFormationMarchOrderTest, ARoadColumnOfSingleUnitsIsAChainWithTheHQBeforeTheRearGuard)
{
    ScenForceFormation* formation = AddRoadColumn();
    formation->BuildMarchOrder();
    // The Advance Guard leads, the Main Guard follows, and the division's HQ goes in before the
    // first trailing sub-group, here the Rear Guard.
    EXPECT_EQ(MarchOrder(*formation), "Infantry Tanks Division Battery");
    EXPECT_TRUE(formation->IsSingleFile());
    EXPECT_EQ(world.infantry->GetUnitAhead(), nullptr);
    EXPECT_EQ(world.tanks->GetUnitAhead(), world.infantry);
    EXPECT_EQ(world.division->GetUnitAhead(), world.tanks);
    EXPECT_EQ(world.battery->GetUnitAhead(), world.division);

    EXPECT_EQ(formation->GetForceAhead(world.infantry), nullptr) << "the first force with no super-formation";
    EXPECT_EQ(formation->GetForceAhead(world.division), world.tanks);
    EXPECT_FALSE(formation->HasForceAhead(world.infantry));
    EXPECT_TRUE(formation->HasForceAhead(world.battery));
    EXPECT_EQ(formation->GetTailForce(), world.battery);
    // Nothing is rebuilt after this, so GetForceAhead has to check the status of the force ahead
    // at the time of the call. It gives null and does not pass on to the infantry farther up.
    world.tanks->SetStatus(kScenForceDestroyed);
    EXPECT_EQ(formation->GetForceAhead(world.division), nullptr) << "a force off the map leads nobody";
    EXPECT_FALSE(formation->HasForceAhead(world.division));
}

TEST_F(ScenForceFormationMarchOrderTest, ARebuildFollowsChangedRolesAndKeepsAnUnchangedOrder)
{
    ScenForceFormation* formation = AddRoadColumn();
    formation->BuildMarchOrder();
    formation->BuildMarchOrder();
    EXPECT_EQ(MarchOrder(*formation), "Infantry Tanks Division Battery") << "rebuilt unchanged";
    EXPECT_EQ(world.battery->GetUnitAhead(), world.division);

    // The battery leads and the infantry brings up the rear: same forces,
    // another order.
    for (std::int32_t i = 0; i < formation->GetSubGroupCount(); ++i) {
        ScenFormationSubGroup* subGroup = formation->GetSubGroup(i);
        // Sub-groups are found by their head, because building sorts them and an index no longer
        // tells the order they were made in.
        if (subGroup->GetHead() == world.battery)
            subGroup->SetRole(Role::kRoleAdvanceGuard);
        else if (subGroup->GetHead() == world.infantry)
            subGroup->SetRole(Role::kRoleRearGuard);
    }
    formation->BuildMarchOrder();
    EXPECT_EQ(MarchOrder(*formation), "Battery Tanks Division Infantry");
    EXPECT_EQ(world.tanks->GetUnitAhead(), world.battery);
    EXPECT_EQ(world.infantry->GetUnitAhead(), world.division);
}

TEST_F(ScenForceFormationMarchOrderTest, ALineWithALargerGuardIsNoSingleFileAndWritesNoUnitAhead)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationLine, true);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    world.NewSubGroup(formation, Role::kRoleLeftGuard, world.brigade1, {world.infantry, world.tanks});
    // The battery belongs to no sub-group here, so this link is a marker: a build that wrote or
    // cleared links would wipe it out.
    world.infantry->SetUnitAhead(world.battery);
    formation->BuildMarchOrder();
    EXPECT_EQ(MarchOrder(*formation), "1st Brigade Infantry Tanks Division");
    EXPECT_FALSE(formation->IsSingleFile());
    // This formation has written no chain, so it has none to clear, and a link set by someone else
    // must survive the build.
    EXPECT_EQ(world.infantry->GetUnitAhead(), world.battery);
    EXPECT_EQ(world.tanks->GetUnitAhead(), nullptr);
}

TEST_F(ScenForceFormationMarchOrderTest, AFormationThatStopsBeingSingleFileClearsTheChainItWrote)
{
    ScenForceFormation* formation = AddRoadColumn();
    formation->BuildMarchOrder();
    // Without a chain here, the null links expected at the end would prove nothing.
    ASSERT_EQ(world.battery->GetUnitAhead(), world.division);
    // The Main Guard grows beyond one unit.
    ScenFormationSubGroup* main = formation->FindSubGroupContaining(world.tanks);
    ScenForceGroup brigade;
    brigade.SetRootForce(world.brigade2);
    main->InsertGroupUnder(world.tanks, brigade);
    formation->BuildMarchOrder();
    EXPECT_FALSE(formation->IsSingleFile());
    for (ScenRealForce* force : {world.infantry, world.tanks, world.division, world.battery, world.brigade2})
        EXPECT_EQ(force->GetUnitAhead(), nullptr) << force->GetName();
}

// Vee and Square put the Right Guard before the Centre Guard, and Line puts the Centre Guard
// first. Arrowhead ranks the two equal, so there the one made first leads.
TEST_F(ScenForceFormationMarchOrderTest, GuardsOfEqualStandingAreOrderedByTypeThenObjectID)
{
    struct Case
    {
        std::int32_t type;
        bool rightMadeFirst;
        std::int32_t firstRole;
    };
    // In the Vee, Square and Line rows the expected leader is made second, so creation order would
    // give the wrong answer. The Arrowhead rows swap the creation order and expect the leader to
    // swap too.
    const Case cases[] = {
        {kScenFormationVee, false, Role::kRoleRightGuard},       {kScenFormationSquare, false, Role::kRoleRightGuard},
        {kScenFormationLine, true, Role::kRoleCentreGuard},      {kScenFormationArrowhead, false, Role::kRoleCentreGuard},
        {kScenFormationArrowhead, true, Role::kRoleRightGuard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.rightMadeFirst ? ", right made first" : ""));
        world.BuildOrderOfBattle();
        ScenTask* task = world.NewTask(world.division, TaskType::kMove, c.type, true);
        ScenForceFormation* formation = world.NewFormation(task, c.type);
        // The tanks are the Right Guard and the infantry the Centre Guard in every row; only the
        // order of making them changes.
        ScenRealForce* first = c.rightMadeFirst ? world.tanks : world.infantry;
        ScenRealForce* second = c.rightMadeFirst ? world.infantry : world.tanks;
        world.NewSubGroup(formation, c.rightMadeFirst ? Role::kRoleRightGuard : Role::kRoleCentreGuard, first);
        world.NewSubGroup(formation, c.rightMadeFirst ? Role::kRoleCentreGuard : Role::kRoleRightGuard, second);
        formation->BuildMarchOrder();
        // Index 0 is the leader because BuildMarchOrder also sorts the formation's own list of
        // sub-groups.
        EXPECT_EQ(formation->GetSubGroup(0)->GetRole(), c.firstRole);
    }
}

TEST_F(ScenForceFormationMarchOrderTest, FillersFollowTheGuardsNearerFirst)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationLine, true);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    world.NewSubGroup(formation, Role::kRoleLineFiller, world.battery)->SetDistance(300);
    world.NewSubGroup(formation, Role::kRoleSupportFiller, world.tanks)->SetDistance(100);
    world.NewSubGroup(formation, Role::kRoleInSituGuard, world.brigade2);
    world.NewSubGroup(formation, Role::kRoleRearGuard, world.infantry);
    formation->BuildMarchOrder();
    EXPECT_EQ(MarchOrder(*formation), "Division Infantry 2nd Brigade Tanks Battery")
        << "the head before the first trailing group (the Rear Guard), In Situ Guard, then fillers by distance";
    EXPECT_EQ(formation->GetLastLeadingSubGroup(), nullptr) << "the first sub-group already trails";
    EXPECT_EQ(formation->GetFirstTrailingSubGroup(), formation->GetSubGroup(0));
}

// The same brigade breaks the single file in the earlier Line test, where it has no formation of
// its own. Here its three forces march in their own column, so the sub-group fits into the
// division's chain as one stretch of it.
TEST_F(ScenForceFormationMarchOrderTest, TheHeadFollowsTheTailOfTheLastLeadingSubGroup)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationLine, true);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    ScenFormationSubGroup* left =
        world.NewSubGroup(formation, Role::kRoleLeftGuard, world.brigade1, {world.infantry, world.tanks});
    world.NewSubGroup(formation, Role::kRoleLineFiller, world.battery);
    // The brigade moves under a task of its own, in its own Road Column.
    ScenTask* boss = world.Add<ScenTask>();
    ScenTask* brigadeTask = world.NewTask(world.brigade1, TaskType::kMove, kScenFormationRoadColumn, true);
    world.PutUnderBoss(brigadeTask, boss);
    brigadeTask->SetFormationSubGroup(left);
    ScenForceFormation* brigadeColumn = world.NewFormation(brigadeTask, kScenFormationRoadColumn);
    world.NewSubGroup(brigadeColumn, Role::kRoleAdvanceGuard, world.infantry);
    world.NewSubGroup(brigadeColumn, Role::kRoleMainGuard, world.tanks);
    // The inner column is built first, so its order is there when the outer build takes it up.
    brigadeColumn->BuildMarchOrder();
    formation->BuildMarchOrder();

    // The brigade's column has no trailing sub-group, so its HQ comes last, after the infantry and
    // the tanks. That makes 1st Brigade the tail the division follows, and the battery trails as a
    // filler.
    EXPECT_EQ(MarchOrder(*formation), "Infantry Tanks 1st Brigade Division Battery");
    EXPECT_TRUE(formation->IsSingleFile());
    EXPECT_EQ(left->GetTailForce(), world.brigade1);
    EXPECT_TRUE(left->IsInSingleFile());
    EXPECT_EQ(left->GetSubFormation(), brigadeColumn);
    // The brigade's own column asks the division's formation who leads it.
    EXPECT_EQ(brigadeColumn->GetSuperFormation(), formation);
    EXPECT_FALSE(brigadeColumn->HasForceAhead(world.infantry));
    EXPECT_FALSE(brigadeColumn->IsColumnHead(brigadeColumn->GetSubGroup(0))) << "the Line has no column head";
    // IsColumnHead goes by the present type and role, so no rebuild is needed from here on. It
    // turns true once the upper formation is a Road Column, the sub-group above is an Advance
    // Guard, and the one asked about leads its own column.
    formation->SetType(kScenFormationRoadColumn);
    EXPECT_FALSE(brigadeColumn->IsColumnHead(brigadeColumn->GetSubGroup(0))) << "a Left Guard leads no column";
    left->SetRole(Role::kRoleAdvanceGuard);
    EXPECT_TRUE(brigadeColumn->IsColumnHead(brigadeColumn->GetSubGroup(0)));
    EXPECT_FALSE(brigadeColumn->IsColumnHead(brigadeColumn->GetSubGroup(1)));
}

TEST_F(ScenForceFormationMarchOrderTest, SubGroupQueriesWithoutAFormationOrTaskAnswerNothing)
{
    auto* loose = world.Add<ScenFormationSubGroup>();
    loose->SetRootForce(world.brigade1);
    EXPECT_EQ(loose->GetTailForce(), nullptr);
    EXPECT_EQ(loose->GetSubFormation(), nullptr);
    EXPECT_FALSE(loose->IsInSingleFile());
    EXPECT_EQ(loose->GetFormationType(), kScenFormationUnspecified);

    ScenForceFormation* formation = AddRoadColumn();
    // Joining a formation supplies the type, because the sub-group's own is Unspecified, but it
    // gives the sub-group no tail force.
    formation->AddSubGroup(loose);
    EXPECT_EQ(loose->GetFormationType(), kScenFormationRoadColumn) << "an Unspecified sub-group follows its formation";
    EXPECT_EQ(loose->GetTailForce(), nullptr) << "its head's task does not stand for it";
}

// In the calls below, the second argument leaves out the Rear Guard, the third accepts a majority
// instead of all, and the fifth counts the formation's head as one more.
TEST_F(ScenForceFormationMarchOrderTest, ArrivalCountsTheMainRoleSubGroupsOnTheirMissionTarget)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationLine, true);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    // With no sub-groups and the head not counted, nobody has arrived, so the answer is false.
    // Counting the head is enough to make it true.
    EXPECT_FALSE(formation->HaveSubGroupsArrived(task, false, false, true, false));
    EXPECT_TRUE(formation->HaveSubGroupsArrived(task, false, false, true, true));

    // Two guards whose heads have a mission (a Move under the task) to a point.
    world.NewSubGroup(formation, Role::kRoleAdvanceGuard, world.infantry);
    world.NewSubGroup(formation, Role::kRoleRearGuard, world.tanks);
    for (ScenRealForce* head : {world.infantry, world.tanks}) {
        ScenTask* missionTask = world.NewTask(head, TaskType::kMove, kScenFormationLine, false);
        missionTask->AssignWaypoints(CPodVector<FPPoint<std::int32_t>>{FPPoint<std::int32_t>(1000, 1000)});
        ScenMissionPlan* plan = world.PutUnderBoss(missionTask, task);
        plan->SetMissionTask(missionTask);
    }
    world.infantry->SetLocation(FPPoint<std::int32_t>(1000, 1000));
    world.tanks->SetLocation(FPPoint<std::int32_t>(900, 1000));
    EXPECT_FALSE(formation->HaveSubGroupsArrived(task, false, false, true, false));
    EXPECT_TRUE(formation->HaveSubGroupsArrived(task, true, false, true, false)) << "the Rear Guard skipped";
    // Half is enough here: the infantry is on the target and the tanks are 100 short of it, so one
    // of two passes.
    EXPECT_TRUE(formation->HaveSubGroupsArrived(task, false, true, true, false)) << "one of two is a majority";
    EXPECT_TRUE(formation->HaveSubGroupsArrived(task, false, true, true, true)) << "the head counts: two of three";
    world.infantry->SetLocation(FPPoint<std::int32_t>(1000, 900));
    EXPECT_FALSE(formation->HaveSubGroupsArrived(task, false, true, true, true)) << "one of three is no majority";
}
} // namespace
