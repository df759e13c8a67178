// A unit leaving play: destruction and deactivation, what they tell the
// enemy's picture and the observers, who takes command, and how the mission
// plans that lose the unit are repaired.

#include "forces/UnitLossTestWorld.h"

#include "forces/ScenUnitDetachment.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "foundation/RecordingObserver.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The orders the unit has pending from the headquarters, oldest first: a
// headquarters that replans passes its current missions' live tasks down.
std::vector<const ScenReceiveOrdersEvent*> OrdersFrom(const ScenRealForce* hq, const ScenRealForce& unit)
{
    std::vector<const ScenReceiveOrdersEvent*> found;
    for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
        if (const auto* orders = dynamic_cast<const ScenReceiveOrdersEvent*>(entry.Get());
            orders != nullptr && orders->GetRecipient() == &unit && orders->GetSender() == hq)
            found.push_back(orders);
    return found;
}

// Gives the headquarters a Current mission of its own whose one live task is
// the watcher's, so that each replan of the headquarters shows as orders the
// watcher finds pending. The mission holds no other unit, so a loss elsewhere
// leaves it alone.
void WatchReplans(UnitLossTestWorld& world, ScenRealForce* hq, ScenRealForce* watcher)
{
    ScenOpPlan* opPlan = hq->GetOpPlan();
    if (opPlan == nullptr) {
        opPlan = world.Add<ScenOpPlan>();
        opPlan->SetHQ(hq);
        opPlan->SetForceGroup(world.Add<ScenForceGroup>());
        hq->SetOpPlan(opPlan);
    }
    auto* plan = world.Add<ScenMissionPlan>();
    opPlan->AddMissionPlan(plan);
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                        &ScenMissionPlan::SetMainForceGroup}) {
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(hq);
        (plan->*setter)(group);
    }
    auto* task = world.Add<ScenTask>();
    task->SetType(TaskType::kDefend);
    task->SetTaskClass(TaskClass::kPlanTask);
    task->SetStatus(TaskStatus::kCurrent);
    auto* group = world.Add<ScenForceGroup>();
    group->SetRootForce(watcher);
    task->SetForceGroup(group);
    task->SetMissionPlan(plan);
    plan->AddPlanTask(task);
}

class ScenUnitDetachmentTest : public ::testing::Test
{
public:
    ScenUnitDetachmentTest() { world.BuildTrees(); }

    UnitLossTestWorld world;
};

TEST_F(ScenUnitDetachmentTest, LosingTheLastUnitOnTheMapEndsTheGame)
{
    struct Case
    {
        const char* name;
        bool deactivate;
        std::int32_t status;
        bool forcesToCome;
    };
    const Case cases[] = {
        {"destroyed", false, kScenForceDestroyed, false},
        {"off the map", true, kScenForceInactive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitLossTestWorld alone;
        for (ScenRealForce* unit : alone.Units())
            if (unit != alone.division)
                unit->SetStatus(kScenForceReinforcement);
        alone.BuildTrees();
        ASSERT_EQ(alone.DescribeOnMap(), "Division");
        if (c.deactivate)
            alone.division->Deactivate();
        else
            alone.division->Destroy(kScenRemovalKilled);
        EXPECT_EQ(alone.division->GetStatus(), c.status);
        EXPECT_TRUE(alone.scenario->IsGameOver());
        EXPECT_EQ(alone.side->GetForcesToCome(), c.forcesToCome);
        EXPECT_TRUE(alone.division->IsAnimRefreshPending());
    }
}

TEST_F(ScenUnitDetachmentTest, TheEnemyPictureNeverSeesADisbandment)
{
    struct Case
    {
        std::int32_t reason;
        std::int32_t pictureReason;
    };
    const Case cases[] = {{kScenRemovalKilled, kScenRemovalKilled},
                          {kScenRemovalSurrendered, kScenRemovalSurrendered},
                          {kScenRemovalDisbanded, kScenRemovalKilled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        UnitLossTestWorld fresh;
        fresh.BuildTrees();
        fresh.scenario->SetCurrentTime(FPDateTime::FromMinutes(ForceTestWorld::kScenarioMinute + 5));
        ScenIntelEnemyForce* picture = fresh.tanks->GetEnemyPicture();
        fresh.tanks->Destroy(c.reason);
        EXPECT_EQ(fresh.tanks->GetRemovalReason(), c.reason);
        EXPECT_EQ(fresh.tanks->GetStatusTime(), fresh.scenario->GetCurrentTime());
        EXPECT_EQ(picture->GetStatus(), kScenForceDestroyed);
        EXPECT_EQ(picture->GetRemovalReason(), c.pictureReason);
        EXPECT_EQ(picture->GetStatusTime(), fresh.scenario->GetCurrentTime());
        EXPECT_FALSE(fresh.scenario->IsGameOver());
    }
}

// A picture the enemy no longer shows on the map is left as it is; a
// deactivation changes neither reason nor time.
TEST_F(ScenUnitDetachmentTest, OnlyAPictureOnTheMapFollowsTheUnit)
{
    ScenIntelEnemyForce* gone = world.tanks->GetEnemyPicture();
    gone->SetStatus(kScenForceInactive);
    world.tanks->Destroy(kScenRemovalKilled);
    EXPECT_EQ(gone->GetStatus(), kScenForceInactive);
    EXPECT_EQ(gone->GetRemovalReason(), kScenRemovalNone);

    ScenIntelEnemyForce* seen = world.infantry->GetEnemyPicture();
    world.infantry->Deactivate();
    EXPECT_EQ(seen->GetStatus(), kScenForceInactive);
    EXPECT_EQ(world.infantry->GetRemovalReason(), kScenRemovalNone);
    EXPECT_EQ(seen->GetRemovalReason(), kScenRemovalNone);
}

TEST_F(ScenUnitDetachmentTest, TheDocumentTheUnitAndItsPictureEachHearOnce)
{
    struct Case
    {
        const char* name;
        bool deactivate;
        std::int32_t code;
    };
    const Case cases[] = {{"destroyed", false, ScenRealForce::kDestroyedCode},
                          {"off the map", true, ScenRealForce::kDeactivatedCode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitLossTestWorld fresh;
        fresh.BuildTrees();
        ScenIntelEnemyForce* picture = fresh.tanks->GetEnemyPicture();
        RecordingObserver document;
        RecordingObserver unit;
        RecordingObserver pictureObserver;
        fresh.document.Attach(&document);
        fresh.tanks->Attach(&unit);
        picture->Attach(&pictureObserver);
        if (c.deactivate)
            fresh.tanks->Deactivate();
        else
            fresh.tanks->Destroy(kScenRemovalKilled);
        EXPECT_EQ(document.heard, (std::vector<RecordingObserver::Heard>{{c.code, nullptr}}));
        EXPECT_EQ(unit.heard, (std::vector<RecordingObserver::Heard>{{c.code, fresh.tanks}}));
        EXPECT_EQ(pictureObserver.heard, (std::vector<RecordingObserver::Heard>{{c.code, picture}}));
        fresh.document.Detach(&document);
        fresh.tanks->Detach(&unit);
        picture->Detach(&pictureObserver);
    }
}

// The flag holds while observers hear of the loss, and an observer that
// throws still leaves it cleared.
TEST_F(ScenUnitDetachmentTest, TheDestructionFlagSpansTheWorkAndSurvivesAnException)
{
    ASSERT_EQ(UnitDestructionInProgress.load(), 0);
    for (const bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate);
        ScenRealForce* unit = deactivate ? world.infantry : world.battery;
        RecordingObserver throwing;
        std::uint8_t seen = 0;
        throwing.onUpdate = [&seen](int32_t, void*) {
            seen = UnitDestructionInProgress.load();
            throw std::runtime_error("observer failed");
        };
        unit->Attach(&throwing);
        EXPECT_THROW(deactivate ? unit->Deactivate() : unit->Destroy(kScenRemovalKilled), std::runtime_error);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(UnitDestructionInProgress.load(), 0);
        unit->Detach(&throwing);
    }
}

// The top unit goes: its most senior subordinate takes the top and has no
// superior; the other subordinate serves under the new top.
TEST_F(ScenUnitDetachmentTest, ASubordinateThatBecomesTheNewTopGetsNoSuperior)
{
    world.division->Destroy(kScenRemovalKilled);
    ScenRealForce* root = world.side->GetOnMapRootForce();
    ASSERT_TRUE(root == world.brigade1 || root == world.brigade2);
    ScenRealForce* other = root == world.brigade1 ? world.brigade2 : world.brigade1;
    EXPECT_EQ(root->GetSuperior(), nullptr);
    EXPECT_EQ(other->GetSuperior(), root);
    EXPECT_EQ(world.division->GetSuperior(), nullptr);
    EXPECT_FALSE(world.side->GetOnMapForceGroup()->ContainsForce(world.division));
    EXPECT_TRUE(world.side->GetOnMapGroupChanged());
    EXPECT_FALSE(world.scenario->IsGameOver());
}

// A unit below the top: its subordinates move to its own superior, a unit
// queued behind it moves up, and it keeps no links of its own.
TEST_F(ScenUnitDetachmentTest, SubordinatesAndFollowersPassToTheLostUnitsPlaces)
{
    world.tanks->SetUnitAhead(world.infantry);
    world.battery->SetUnitAhead(world.tanks);
    world.brigade1->Destroy(kScenRemovalKilled);
    EXPECT_EQ(world.infantry->GetSuperior(), world.division);
    EXPECT_EQ(world.tanks->GetSuperior(), world.division);
    EXPECT_EQ(world.brigade1->GetSuperior(), nullptr);
    EXPECT_EQ(world.DescribeOnMap(), "Division(2nd Brigade(Battery) Infantry Tanks)");

    world.tanks->Destroy(kScenRemovalKilled);
    EXPECT_EQ(world.battery->GetUnitAhead(), world.infantry);
    EXPECT_EQ(world.tanks->GetUnitAhead(), nullptr);
}

TEST_F(ScenUnitDetachmentTest, ACurrentTaskThatLosesItsHeadIsRetimedAndItsHeadquartersReplans)
{
    world.scenario->SetCurrentTime(FPDateTime::FromMinutes(ForceTestWorld::kScenarioMinute + 30));
    ScenMissionPlan* plan = world.MissionPlan(world.division);
    ScenTask* task = world.PlanTask(plan, TaskType::kMove, world.brigade1, TaskStatus::kCurrent);
    task->SetAssigner(world.brigade1);
    world.brigade1->Destroy(kScenRemovalKilled);

    EXPECT_FALSE(task->GetForceGroup()->ContainsForce(world.brigade1));
    EXPECT_FALSE(task->GetForceGroup()->IsEmpty());
    EXPECT_EQ(task->GetAssigner(), world.division);
    EXPECT_EQ(task->GetPlannerValue(), 10);
    EXPECT_EQ(task->GetTimestamp(), world.scenario->GetCurrentTime());
    EXPECT_EQ(plan->GetRetimedAt(), world.scenario->GetCurrentTime());
    EXPECT_FALSE(plan->GetTotalForceGroup()->ContainsForce(world.brigade1));
    // Its headquarters passes the retimed task down again, with the orders
    // delay, to the group's new head.
    ASSERT_EQ(task->GetOrderEvents().GetSize(), 1);
    const ScenReceiveOrdersEvent* orders = task->GetOrderEvents()[0].Get();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetSender(), world.division);
    EXPECT_EQ(orders->GetRecipient(), task->GetForce());
    EXPECT_TRUE(orders->IsRetimeOnly());
    EXPECT_TRUE(orders->IsWithOrdersDelay());
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenUnitDetachmentTest, AnAssaultLeftWithoutForcesInAPlanWithoutCoreAbandonsTheMission)
{
    ScenMissionPlan* plan = world.MissionPlan(world.division);
    const CPtr<ScenTask> assault(world.PlanTask(plan, TaskType::kAssault, world.brigade2, TaskStatus::kCurrent));
    WatchReplans(world, world.division, world.battery);
    // The mission the headquarters goes on with was ordered from above, so
    // that the replan keeps it.
    const auto& missions = world.division->GetOpPlan()->GetMissionPlans();
    missions[missions.GetSize() - 1].Get()->SetBossTask(world.Add<ScenTask>());
    const CPtr<ScenMissionPlan> held(plan);
    world.brigade2->Deactivate();

    // The abandoned mission, which its headquarters gave itself, is deleted
    // with its tasks.
    EXPECT_EQ(held->GetDatabase(), nullptr);
    EXPECT_EQ(assault->GetDatabase(), nullptr);
    // The headquarters replans its other missions, with the orders delay.
    const auto replans = OrdersFrom(world.division, *world.battery);
    ASSERT_EQ(replans.size(), 1U);
    EXPECT_FALSE(replans[0]->IsRetimeOnly());
    EXPECT_TRUE(replans[0]->IsWithOrdersDelay());
}

// The task's formation loses the unit from its sub-groups and its march
// order. A sub-group it headed retimes a running task (or one still to come
// in a running plan); a march order that held it retimes the task whatever
// else was asked. A retimed task is carried out again: the sub-groups left
// empty go, and the planner of the task's force replans.
TEST_F(ScenUnitDetachmentTest, AFormationThatLosesAUnitIsPrunedAndItsTaskRetimed)
{
    struct Case
    {
        const char* name;
        std::int32_t formationType;
        std::int32_t planStatus;
        std::int32_t taskStatus;
        bool loseTaskHead;
        bool retimed;
    };
    const Case cases[] = {
        {"running task", kScenFormationMob, ScenMissionPlan::kStatusCurrent, TaskStatus::kCurrent, false, true},
        {"task to come in a running plan", kScenFormationMob, ScenMissionPlan::kStatusCurrent, TaskStatus::kFuture,
         false, true},
        {"task to come in a suspended plan", kScenFormationMob, ScenMissionPlan::kStatusSuspended,
         TaskStatus::kFuture, false, false},
        {"marching unit of a suspended plan", kScenFormationRoadColumn, ScenMissionPlan::kStatusSuspended,
         TaskStatus::kFuture, false, true},
        // The group's lost head alone would have the headquarters replan.
        {"marching head of the task", kScenFormationRoadColumn, ScenMissionPlan::kStatusCurrent,
         TaskStatus::kCurrent, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitLossTestWorld fresh;
        fresh.BuildTrees();
        fresh.scenario->SetCurrentTime(FPDateTime::FromMinutes(ForceTestWorld::kScenarioMinute + 30));
        ScenMissionPlan* plan = fresh.MissionPlan(fresh.division);
        plan->SetStatus(c.planStatus);
        // Made earlier: a retiming shows.
        plan->SetRetimedAt(FPDateTime::FromMinutes(ForceTestWorld::kScenarioMinute));
        ScenTask* task = fresh.PlanTask(plan, TaskType::kMove, fresh.brigade1, c.taskStatus);
        auto* formation = fresh.Add<ScenForceFormation>();
        formation->SetType(c.formationType);
        formation->SetTask(task);
        task->SetForceFormation(formation);
        const auto addSubGroup = [&](ScenRealForce* head) {
            auto* subGroup = fresh.Add<ScenFormationSubGroup>();
            subGroup->SetRootForce(head);
            subGroup->SetRole(ScenFormationSubGroup::kRoleLineFiller);
            formation->AddSubGroup(subGroup);
            return subGroup;
        };
        ScenFormationSubGroup* lostGroup = addSubGroup(fresh.infantry);
        ScenFormationSubGroup* keptGroup = addSubGroup(fresh.tanks);
        const std::int32_t lostGroupID = lostGroup->GetObjectID();
        formation->BuildMarchOrder();
        ScenRealForce* lost = c.loseTaskHead ? fresh.brigade1 : fresh.infantry;
        ASSERT_EQ(formation->IsInMarchOrder(lost), c.formationType == kScenFormationRoadColumn);
        for (ScenRealForce* hq : {fresh.brigade1, fresh.infantry, fresh.tanks})
            if (hq != lost)
                WatchReplans(fresh, hq, fresh.battery);

        lost->Destroy(kScenRemovalKilled);

        EXPECT_FALSE(formation->IsInMarchOrder(lost));
        EXPECT_FALSE(keptGroup->ContainsForce(lost));
        EXPECT_EQ(task->GetExecutionFlag(), c.retimed);
        const bool lostGroupDeleted =
            fresh.scenarioDatabase->GetObject(ScenFormationSubGroup::GetStaticClassID(), lostGroupID) == nullptr;
        // Only a retiming deletes the sub-group the loss emptied.
        EXPECT_EQ(lostGroupDeleted, c.retimed && !c.loseTaskHead);
        EXPECT_EQ(formation->GetSubGroupCount(), lostGroupDeleted ? 1 : 2);
        EXPECT_EQ(formation->GetSubGroup(lostGroupDeleted ? 0 : 1), keptGroup);
        if (!lostGroupDeleted) {
            EXPECT_FALSE(lostGroup->ContainsForce(lost));
        }
        EXPECT_EQ(task->GetPlannerValue() == 10, c.retimed);
        EXPECT_EQ(plan->GetRetimedAt() == fresh.scenario->GetCurrentTime(), c.retimed);
        // The planner of the task's force (its head after the loss) replans,
        // not the headquarters.
        ScenRealForce* force = task->GetForce();
        ASSERT_NE(force, nullptr);
        EXPECT_NE(force, lost);
        const auto replans = OrdersFrom(force, *fresh.battery);
        ASSERT_EQ(replans.size(), c.retimed ? 1U : 0U);
        if (c.retimed) {
            EXPECT_TRUE(replans[0]->IsRetimeOnly());
            EXPECT_TRUE(replans[0]->IsWithOrdersDelay());
        }
        EXPECT_EQ(task->GetOrderEvents().GetSize(), 0) << "the headquarters passed nothing down";
    }
}

// A task left without anyone to carry it out goes, and the mission is checked
// again: its listed tasks are forgotten and its core is its whole force.
TEST_F(ScenUnitDetachmentTest, ATaskLeftWithoutForcesIsDeletedAndTheMissionRechecked)
{
    ScenMissionPlan* plan = world.MissionPlan(world.division);
    ScenTask* listed = world.PlanTask(plan, TaskType::kMove, world.division, TaskStatus::kFuture);
    plan->AddFirstExtraTask(listed);
    ScenTask* task = world.PlanTask(plan, TaskType::kDefend, world.brigade2, TaskStatus::kCurrent);
    const std::int32_t taskID = task->GetObjectID();
    WatchReplans(world, world.division, world.battery);
    world.brigade2->Destroy(kScenRemovalKilled);

    EXPECT_EQ(world.scenarioDatabase->GetObject(ScenTask::GetStaticClassID(), taskID), nullptr);
    ASSERT_EQ(plan->GetPlanTasks().GetSize(), 1);
    EXPECT_EQ(plan->GetPlanTasks()[0].Get(), listed);
    EXPECT_TRUE(plan->IsExtraTaskListEmpty());
    EXPECT_TRUE(plan->GetCoreForceGroup()->IsSameTree(*plan->GetTotalForceGroup()));
    // The recheck found the mission viable and the plan's subject replanned,
    // then its headquarters (the same unit) after the deletion.
    const auto replans = OrdersFrom(world.division, *world.battery);
    ASSERT_EQ(replans.size(), 2U);
    EXPECT_FALSE(replans[0]->IsRetimeOnly());
    EXPECT_FALSE(replans[1]->IsRetimeOnly());
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

// A group whose head is out of play is left as it was; a live one loses the unit.
TEST_F(ScenUnitDetachmentTest, GroupsWhoseHeadIsOutOfPlayKeepTheLostUnit)
{
    struct Case
    {
        const char* name;
        std::int32_t headStatus;
        bool keeps;
    };
    const Case cases[] = {
        {"on the map", kScenForceOnMap, false},
        {"inactive", kScenForceInactive, true},
        {"destroyed", kScenForceDestroyed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitLossTestWorld fresh;
        fresh.BuildTrees();
        ScenForceGroup* group = fresh.Group(fresh.brigade1);
        fresh.brigade1->SetStatus(c.headStatus);
        fresh.infantry->Destroy(kScenRemovalKilled);
        EXPECT_EQ(group->ContainsForce(fresh.infantry), c.keeps);
        EXPECT_TRUE(group->ContainsForce(fresh.tanks));
    }
}

// A formation's sub-group, of a class of its own, holds units side by side: the lost
// unit leaves it, so the formation orders no unit that is gone.
TEST_F(ScenUnitDetachmentTest, AFormationSubGroupLosesTheUnitItsOthersStay)
{
    auto* subGroup = world.Add<ScenFormationSubGroup>();
    ScenForceGroup infantry;
    infantry.SetRootForce(world.infantry);
    ScenForceGroup tanks;
    tanks.SetRootForce(world.tanks);
    subGroup->AddGroup(infantry);
    subGroup->AddGroup(tanks);
    ASSERT_TRUE(subGroup->ContainsForce(world.infantry));
    world.infantry->Destroy(kScenRemovalKilled);
    EXPECT_FALSE(subGroup->ContainsForce(world.infantry));
    EXPECT_TRUE(subGroup->ContainsForce(world.tanks));
}

// Once the game is over only the unit's own links go: no command passes and
// no plan is repaired.
TEST_F(ScenUnitDetachmentTest, AFinishedGameIsNotReplanned)
{
    ScenMissionPlan* plan = world.MissionPlan(world.division);
    ScenTask* task = world.PlanTask(plan, TaskType::kMove, world.brigade1, TaskStatus::kCurrent);
    world.scenario->SetGameOver();
    world.brigade1->Destroy(kScenRemovalKilled);
    EXPECT_EQ(world.brigade1->GetStatus(), kScenForceDestroyed);
    EXPECT_TRUE(world.side->GetOnMapForceGroup()->ContainsForce(world.brigade1));
    EXPECT_EQ(world.infantry->GetSuperior(), world.brigade1);
    EXPECT_EQ(task->GetOrderEvents().GetSize(), 0) << "nothing passed down";
}

// The unit's supply links and its headquarters' missions go with it.
TEST_F(ScenUnitDetachmentTest, SupplyLinksAndTheUnitsOwnMissionsGo)
{
    ScenRealForce* base = world.NewUnit(world.baseEstab, "Base", 150);
    base->SetSide(world.side);
    world.side->AddForce(base);
    world.infantry->SetBase(base);
    world.tanks->SetBase(base);
    base->GetDepot().AddDrawingUnit(world.infantry);
    base->GetDepot().AddDrawingUnit(world.tanks);
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    entryPoint->AddBase(base);
    base->SetSupplyEntryPoint(entryPoint);
    ScenMissionPlan* own = world.MissionPlan(world.brigade1);
    const std::int32_t ownID = own->GetObjectID();

    world.infantry->Destroy(kScenRemovalKilled);
    EXPECT_EQ(world.infantry->GetBase(), nullptr);
    EXPECT_FALSE(base->GetDepot().HasDrawingUnit(world.infantry));
    EXPECT_TRUE(base->GetDepot().HasDrawingUnit(world.tanks));

    world.brigade1->Destroy(kScenRemovalKilled);
    EXPECT_FALSE(world.brigade1->GetOpPlan()->HasMissionPlans());
    EXPECT_EQ(world.scenarioDatabase->GetObject(ScenMissionPlan::GetStaticClassID(), ownID), nullptr);

    base->Destroy(kScenRemovalKilled);
    EXPECT_EQ(world.tanks->GetBase(), nullptr);
    EXPECT_EQ(base->GetDepot().GetDrawingUnitCount(), 0);
    EXPECT_FALSE(entryPoint->HasBase(base));
    EXPECT_EQ(base->GetSupplyEntryPoint(), nullptr);
}
// The person's orders name units whose own command the computer plays: the
// orders for the lost unit go, and other orders lose it from their groups.
TEST_F(ScenUnitDetachmentTest, ThePersonsOrdersForTheLostUnitGoWhoeverPlaysItsOwnCommand)
{
    auto* person = world.Add<ScenHumanPlayer>();
    person->SetNameAndCreatePlan("Player");
    auto* top = world.Add<ScenCommand>();
    top->SetForce(world.division);
    person->SetCommand(top);
    auto* brigade = world.Add<ScenCommand>();
    brigade->SetForce(world.brigade1);
    top->AddSubcommand(brigade);
    auto* computer = world.Add<ScenComputerPlayer>();
    computer->SetCommand(brigade);
    world.infantry->SetCommand(brigade);
    world.brigade1->SetCommand(brigade);
    EXPECT_EQ(FindCommandingHumanPlayer(*world.infantry), person);

    ScenPlayerPlan* plan = person->GetPlayerPlan();
    auto* own = world.Add<ScenTask>();
    own->SetForceGroup(world.Group(world.infantry));
    plan->AddTask(own);
    auto* shared = world.Add<ScenTask>();
    shared->SetForceGroup(world.Group(world.brigade1));
    plan->AddTask(shared);
    const std::int32_t ownID = own->GetObjectID();

    world.infantry->Destroy(kScenRemovalKilled);
    ASSERT_EQ(plan->GetTasks().GetSize(), 1);
    EXPECT_EQ(plan->GetTasks()[0].Get(), shared);
    EXPECT_FALSE(shared->GetForceGroup()->ContainsForce(world.infantry));
    EXPECT_TRUE(shared->GetForceGroup()->ContainsForce(world.tanks));
    EXPECT_EQ(world.scenarioDatabase->GetObject(ScenTask::GetStaticClassID(), ownID), nullptr);
}
} // namespace
