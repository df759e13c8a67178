// Deleting a unit removes it and everything that exists only for it, and
// leaves no object referring to it.

#include "forces/UnitLossTestWorld.h"

#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementSchedule.h"
#include "events/ScenReport.h"
#include "forces/ForceTestEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Deletes units from a ready-made tree and checks that the objects that named them have let go.
// The tree is a division with two brigades, the first holding tanks and infantry and the second a
// battery; each unit has an enemy picture. Tests add further references such as depots, schedules,
// reports, groups and commands, call Delete, and then inspect the survivors. Object IDs are noted
// before the deletion, because afterwards the database can be asked about an ID while the old
// pointer is no longer usable.
class ScenRealForceDeletionTest : public ::testing::Test
{
public:
    ScenRealForceDeletionTest() { world.BuildTrees(); }

    // Looks the object up by class and ID, so it works for objects that are already gone.
    bool Exists(std::int32_t classID, std::int32_t objectID)
    {
        return world.scenarioDatabase->GetObject(classID, objectID) != nullptr;
    }

    ScenReinforcement* Reinforcement(ScenReinforcementSchedule* schedule, ScenRealForce* unit)
    {
        auto* reinforcement = world.Add<ScenReinforcement>();
        reinforcement->SetForce(unit);
        schedule->AddReinforcement(reinforcement);
        return reinforcement;
    }

    // A human player commanding the units, with a report about each.
    ScenHumanPlayer* HumanPlayerOf(const std::vector<ScenRealForce*>& units)
    {
        auto* player = world.Add<ScenHumanPlayer>();
        auto* command = world.Add<ScenCommand>();
        command->SetForce(world.division);
        command->SetPlayer(player);
        player->SetCommand(command);
        for (ScenRealForce* unit : units) {
            unit->SetCommand(command);
            PostReport(player, unit, kReportRoutine, unit->GetLocation(), "About " + unit->GetName(),
                       kReportActionNone);
        }
        return player;
    }

    UnitLossTestWorld world;
};

TEST_F(ScenRealForceDeletionTest, DeletingAHeadquartersLeavesNothingReferringToItsWholeTree)
{
    // The base stands outside the division's tree and must survive. It is tied to the tree through
    // its depot, the supply entry point, a group and the player's reports, so each of these has
    // something to lose and something to keep.
    ScenRealForce* base = world.NewUnit(world.baseEstab, "Base", 150);
    base->SetSide(world.side);
    world.side->AddForce(base);
    base->GetDepot().AddDrawingUnit(world.infantry);
    base->GetDepot().AddDrawingUnit(world.division);
    // The drawing units are linked from both ends, the depot listing them and each of them naming
    // its base.
    world.infantry->SetBase(base);
    world.division->SetBase(base);
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    entryPoint->AddBase(world.brigade2);
    entryPoint->AddBase(base);
    world.brigade2->SetSupplyEntryPoint(entryPoint);
    auto* schedule = world.Add<ScenReinforcementSchedule>();
    world.side->GetReinforcementSchedules().emplace_back(schedule);
    Reinforcement(schedule, world.tanks);
    ScenHumanPlayer* player = HumanPlayerOf({world.division, world.battery, base});
    ScenForceGroup* group = world.Group(world.division);
    group->AddGroup(*world.Group(base));
    world.side->SetTopForce(world.division);
    auto* commander = world.Add<ScenCommander>();
    world.battery->SetCommander(commander);
    // The commander hangs on the battery, two levels below the division, so its removal shows that
    // the whole tree is cleaned up and not just the unit on which Delete is called.
    const std::int32_t commanderID = commander->GetObjectID();

    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> pictureIDs;
    // IDs of units and pictures are collected in the same order, so index i refers to the same
    // unit in both vectors. The base is not among them.
    for (ScenRealForce* unit : world.Units()) {
        ids.push_back(unit->GetObjectID());
        pictureIDs.push_back(unit->GetEnemyPicture()->GetObjectID());
    }
    world.division->Delete();

    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_FALSE(Exists(ScenRealForce::GetStaticClassID(), ids[i])) << i;
        EXPECT_FALSE(Exists(ScenIntelEnemyForce::GetStaticClassID(), pictureIDs[i])) << i;
        EXPECT_EQ(group->FindNodeByID(ids[i]), nullptr) << i;
        EXPECT_EQ(world.side->GetOnMapForceGroup()->FindNodeByID(ids[i]), nullptr) << i;
    }
    EXPECT_FALSE(Exists(ScenCommander::GetStaticClassID(), commanderID));
    // All six units of the tree have left the side and the base remains.
    EXPECT_EQ(world.side->GetForces().GetSize(), 1);
    EXPECT_TRUE(world.enemy->GetKnownEnemies().empty());
    EXPECT_EQ(world.side->GetTopForce(), nullptr);
    EXPECT_EQ(base->GetDepot().GetDrawingUnitCount(), 0);
    ASSERT_EQ(entryPoint->GetBases().GetSize(), 1);
    EXPECT_EQ(entryPoint->GetBases()[0].Get(), base);
    EXPECT_TRUE(schedule->GetReinforcements().empty());
    // Of the three reports, those about the division and the battery are gone with their subjects.
    ASSERT_EQ(player->GetReports().GetCount(), 1);
    EXPECT_EQ(player->GetReports().GetReport(0)->GetSubject(), base);
}

TEST_F(ScenRealForceDeletionTest, AScheduleNamingTheUnitTwiceKeepsTheSecond)
{
    auto* schedule = world.Add<ScenReinforcementSchedule>();
    world.side->GetReinforcementSchedules().emplace_back(schedule);
    ScenReinforcement* first = Reinforcement(schedule, world.tanks);
    ScenReinforcement* other = Reinforcement(schedule, world.infantry);
    ScenReinforcement* second = Reinforcement(schedule, world.tanks);
    const std::int32_t firstID = first->GetObjectID();
    world.tanks->Delete();
    // The schedule held tanks, infantry, tanks. Only the first entry naming the tanks is taken
    // out, and the other two keep their order.
    ASSERT_EQ(schedule->GetReinforcements().GetSize(), 2);
    EXPECT_EQ(schedule->GetReinforcements()[0].Get(), other);
    EXPECT_EQ(schedule->GetReinforcements()[1].Get(), second);
    EXPECT_FALSE(Exists(ScenReinforcement::GetStaticClassID(), firstID));
}

TEST_F(ScenRealForceDeletionTest, AnExecutingQueuedEventStaysAndTheOthersAreCancelled)
{
    ForceTestEventClass();
    // Held by counted pointers, as the run loop holds the event it runs, so
    // the cancelled ones can still be asked where they are.
    std::vector<CPtr<ForceTestEvent>> events;
    for (const std::int32_t type : {1, 2, 3}) {
        auto* event = world.Add<ForceTestEvent>();
        event->type = type;
        // The events lie five minutes ahead of the scenario's start minute, so they are still
        // waiting in the queue when the unit is deleted.
        event->SetTime(FPDateTime::FromMinutes(ForceTestWorld::kScenarioMinute + 5));
        world.scenario->PostEvent(event);
        // Each event is held in two places, the scenario's queue and the unit's own list. The
        // unit's list is what ties the event to the deletion.
        world.tanks->AddEvent(event);
        events.emplace_back(event);
    }
    events[1]->SetExecuting(1);
    world.tanks->Delete();
    EXPECT_TRUE(world.scenario->GetEvents().Contains(events[1].Get()));
    // An event that is executing must stay in the queue and the database, since the code running
    // it still uses it.
    EXPECT_NE(events[1]->GetDatabase(), nullptr);
    EXPECT_FALSE(world.scenario->GetEvents().Contains(events[0].Get()));
    EXPECT_FALSE(world.scenario->GetEvents().Contains(events[2].Get()));
    EXPECT_EQ(events[0]->GetDatabase(), nullptr);
}

TEST_F(ScenRealForceDeletionTest, ACommandIsDeletedOnlyWithTheUnitThatHeadsIt)
{
    auto* own = world.Add<ScenCommand>();
    // The tanks head this command. The infantry only belong to the other one, which brigade1
    // heads, so deleting the infantry must leave that command alone.
    own->SetForce(world.tanks);
    world.tanks->SetCommand(own);
    auto* other = world.Add<ScenCommand>();
    other->SetForce(world.brigade1);
    world.infantry->SetCommand(other);
    const std::int32_t ownID = own->GetObjectID();
    world.tanks->Delete();
    world.infantry->Delete();
    EXPECT_FALSE(Exists(ScenCommand::GetStaticClassID(), ownID));
    EXPECT_NE(other->GetDatabase(), nullptr);
    EXPECT_EQ(other->GetForce(), world.brigade1);
}

// A member's children move up to its parent; the head's place goes to its
// most senior child, and a head alone leaves the group headless. The
// children here are not the deleted units' subordinates, so they stay.
TEST_F(ScenRealForceDeletionTest, AGroupMembersChildrenMoveUpToItsParent)
{
    ScenForceGroup* group = world.Group(world.division);
    ScenForceGroup* headed = world.Group(world.brigade2);
    // Deleting a unit deletes its subordinates too, so the infantry and the battery are detached
    // first. The tanks stay under brigade1 and go with it, which is why they are missing from the
    // group below.
    world.brigade1->RemoveSubordinate(world.infantry);
    world.brigade2->RemoveSubordinate(world.battery);
    world.brigade1->Delete();
    // The infantry, left without brigade1, now stand directly under the division.
    EXPECT_EQ(ForceGroupTestWorld::Describe(*group), "Division(2nd Brigade(Battery) Infantry)");
    world.brigade2->Delete();
    EXPECT_EQ(ForceGroupTestWorld::Describe(*group), "Division(Battery Infantry)");
    // In the second group brigade2 was the head, so the battery takes its place there, while in
    // the division's group it moves up one level.
    EXPECT_EQ(ForceGroupTestWorld::Describe(*headed), "Battery");
    world.battery->Delete();
    // The battery was alone in this group, so no unit is left to become head.
    EXPECT_FALSE(headed->HasHead());
    EXPECT_EQ(ForceGroupTestWorld::Describe(*group), "Division(Infantry)");
}

// Only the unit the side names as its top clears that name.
TEST_F(ScenRealForceDeletionTest, TheSidesTopGoesOnlyWithThatUnit)
{
    world.side->SetTopForce(world.division);
    world.brigade2->SetSecondSuperior(nullptr);
    world.brigade2->Delete();
    // Deleting a brigade leaves the side's top unit as it was.
    EXPECT_EQ(world.side->GetTopForce(), world.division);
    world.division->Delete();
    EXPECT_EQ(world.side->GetTopForce(), nullptr);
}

// Without an enemy side the picture is dropped by the side that holds it.
TEST_F(ScenRealForceDeletionTest, ASideWithoutAnEnemySideStillLosesThePicture)
{
    // With this link cut the unit's side can no longer lead to the enemy, so the picture has to be
    // released by way of the side that owns it.
    world.side->SetEnemySide(nullptr);
    ScenIntelEnemyForce* picture = world.tanks->GetEnemyPicture();
    const std::int32_t pictureID = picture->GetObjectID();
    world.tanks->Delete();
    // The enemy knew all six units, and exactly one picture goes.
    EXPECT_EQ(world.enemy->GetKnownEnemies().GetSize(), 5);
    EXPECT_FALSE(Exists(ScenIntelEnemyForce::GetStaticClassID(), pictureID));
}

// Subordinate links that loop in damaged data end: each unit goes once.
TEST_F(ScenRealForceDeletionTest, LoopingSubordinateLinksEnd)
{
    // The tanks now lead back to their own superior and, by the next line, to themselves. A
    // deletion that simply followed subordinates would not end or would delete a unit twice.
    world.tanks->AddSubordinate(world.brigade1);
    world.tanks->AddSubordinate(world.tanks);
    const std::int32_t tanksID = world.tanks->GetObjectID();
    world.brigade1->Delete();
    EXPECT_FALSE(Exists(ScenRealForce::GetStaticClassID(), tanksID));
    // brigade1, tanks and infantry are gone, so 6 - 3 = 3 units remain. Although brigade1 became a
    // subordinate of the tanks, the division above it is not drawn in.
    EXPECT_EQ(world.side->GetForces().GetSize(), 3);
    EXPECT_EQ(ForceGroupTestWorld::Describe(*world.side->GetOnMapForceGroup().Get()), "Division(2nd Brigade(Battery))");
}
} // namespace
