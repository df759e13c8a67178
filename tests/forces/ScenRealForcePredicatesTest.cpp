// The unit state predicates that read the unit's task and its mission plan,
// its side's picture of the enemy, its current event and its fire history.

#include "ForceTestEvent.h"
#include "ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The tests give a unit just the state that a predicate reads, such as a task, a plan's mission
// and objective, a deployment, an event or a last fire time, and check the yes or no that comes
// back. Engage puts a unit on a mission, Lorried makes a mounted one, and Event supplies a current
// event of a chosen type. Several tests first establish a yes and then change one condition at a
// time, so a later no can be put down to that change alone.
constexpr std::int32_t kMove = 0;
constexpr std::int32_t kProbe = 2;
constexpr std::int32_t kAttack = 3;
constexpr std::int32_t kSecure = 4;
constexpr std::int32_t kAssault = 7;
constexpr std::int32_t kOnCallSupport = 10;
constexpr std::int32_t kHold = 12;
constexpr std::int32_t kDefend = 13;
constexpr std::int32_t kDelay = 14;
constexpr std::int32_t kWithdraw = 15;
constexpr std::int32_t kExit = 16;
constexpr std::int32_t kRest = 17;
constexpr std::int32_t kReorg = 19;
constexpr std::int32_t kConstructBridge = 22;
// An event type, unlike the task types above it. The two sets of numbers are separate, so 5 here
// has nothing to do with tasks.
constexpr std::int32_t kDefendEvent = 5;

class ScenRealForcePredicatesTest : public ::testing::Test
{
protected:
    // The result is not used. The call is made for its effect, before any test makes a
    // ForceTestEvent.
    ScenRealForcePredicatesTest() { ForceTestEventClass(); }

    ScenTask* Task(std::int32_t type, FPPoint<std::int32_t> location = {})
    {
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        // A default point stands for "nowhere" and leaves the task without waypoints.
        if (location != FPPoint<std::int32_t>()) {
            CPodVector<FPPoint<std::int32_t>> waypoints;
            waypoints.push_back(location);
            task->SetWaypoints(waypoints);
        }
        return task;
    }

    // Gives the unit a task of its own that serves the plan's mission.
    void Engage(ScenRealForce* unit, ScenTask* mission, ScenTask* objective)
    {
        auto* plan = world.Add<ScenMissionPlan>();
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(objective);
        // The unit's own task is a Move whatever the mission is. A predicate that wrongly read the
        // unit's task instead of the plan would show up in the tests.
        ScenTask* own = Task(kMove);
        own->SetMissionPlan(plan);
        unit->SetTask(own);
    }

    EstabForce* Estab(std::int32_t targetClass, std::int32_t moveType)
    {
        auto* estab = new EstabForce();
        // The world's database gets the raw pointer, and the tests never delete it themselves.
        world.estabDatabase.AddObject(estab);
        estab->SetTargetClass(targetClass);
        estab->SetMoveType(moveType);
        return estab;
    }

    // A lorried unit of the target class, taking cover at (550, 550) on a
    // side whose picture of the enemy covers 10 x 10 cells.
    ScenRealForce* Lorried(std::int32_t targetClass)
    {
        ScenRealForce* unit = world.AddUnit(Estab(targetClass, kEstabMoveWheeled));
        CPodVector<ScenUnitEquipment> trucks;
        trucks.emplace_back(world.builder.GetTruck(), 3);
        unit->SetEquipment(trucks);
        // Needed after the equipment list is replaced, so that what the unit works out from its
        // equipment matches the new trucks.
        unit->RecomputeEquipment();
        // Every call puts a new, blank picture on the one side that the fixture shares. Layer
        // values set for an earlier unit are lost when a second one is made, so set them after
        // this.
        side->GetSideIntel() = ScenSideIntel(10, 10);
        unit->SetSide(side);
        unit->SetLocation(FPPoint<std::int32_t>(550, 550));
        unit->SetDeployment(kScenDeploymentTakingCover);
        return unit;
    }

    ForceTestEvent* Event(std::int32_t type)
    {
        auto* event = world.Add<ForceTestEvent>();
        event->type = type;
        return event;
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ForceTestWorld world;
    // Made by the world, so it has to be declared after it.
    ScenSide* side = world.Add<ScenSide>();
};

TEST_F(ScenRealForcePredicatesTest, EngagementFollowsTheMissionOrTheTaskByType)
{
    struct Case
    {
        const char* name;
        std::int32_t asked;
        std::int32_t mission;
        std::int32_t objective;
        // True puts the mission at the objective's place, (1000, 2000), and false at (5000, 5000).
        // Only a Move mission towards an attack depends on it in the cases below.
        bool sameLocation;
        bool engaged;
    };
    const Case cases[] = {
        {"the mission itself", kWithdraw, kWithdraw, kHold, false, true},
        {"a withdraw objective with another mission", kWithdraw, kMove, kWithdraw, true, false},
        {"a move onto the attack objective", kAttack, kMove, kAttack, true, true},
        {"a move elsewhere", kAttack, kMove, kAttack, false, false},
        {"a probe towards an attack", kAttack, kProbe, kAttack, false, true},
        {"an attack towards a probe", kProbe, kAttack, kProbe, false, true},
        {"a probe objective with a hold mission", kProbe, kHold, kProbe, true, false},
        {"a secure reached by attack", kSecure, kAttack, kSecure, false, true},
        {"a secure held by defence", kSecure, kDefend, kSecure, false, false},
        {"a delay fought by defence", kDelay, kDefend, kDelay, false, true},
        {"a delay fought by a probe", kDelay, kProbe, kDelay, false, false},
        {"an exit by any mission", kExit, kHold, kExit, false, true},
        {"a rest objective", kRest, kMove, kRest, true, false},
        {"an objective of another type", kAttack, kMove, kSecure, true, false},
    };
    const FPPoint<std::int32_t> here(1000, 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each case, so that no task or plan is carried over from the one before.
        ScenRealForce* unit = world.AddUnit(nullptr);
        Engage(unit, Task(c.mission, c.sameLocation ? here : FPPoint<std::int32_t>(5000, 5000)),
               Task(c.objective, here));
        EXPECT_EQ(unit->IsEngagedInTaskType(c.asked), c.engaged);
    }

    // Types outside the mission list read the unit's own task.
    ScenRealForce* reorganising = world.AddUnit(nullptr);
    // Mission and objective are both Reorg and the answer is still no, because the unit's own task
    // is the Move that Engage gave it.
    Engage(reorganising, Task(kReorg), Task(kReorg));
    EXPECT_FALSE(reorganising->IsEngagedInTaskType(kReorg));
    reorganising->SetTask(Task(kReorg));
    EXPECT_TRUE(reorganising->IsEngagedInTaskType(kReorg));

    // No task, no plan, no mission task: no engagement.
    ScenRealForce* idle = world.AddUnit(nullptr);
    EXPECT_FALSE(idle->IsEngagedInTaskType(kMove));
    // The unit's own task is an attack but has no plan, so for a type on the mission list it does
    // not count.
    idle->SetTask(Task(kAttack));
    EXPECT_FALSE(idle->IsEngagedInTaskType(kAttack));
    // An attack objective alone is not enough either: without a mission task there is nothing to
    // carry it out.
    Engage(idle, nullptr, Task(kAttack));
    EXPECT_FALSE(idle->IsEngagedInTaskType(kAttack));
}

TEST_F(ScenRealForcePredicatesTest, RestingAndReorganisingByReactionOrByTask)
{
    ScenRealForce* resting = world.AddUnit(nullptr);
    // The rest is found in the mission here, since the objective is a Hold and the unit's own task
    // a Move. Reorganising, further down, is read from the unit's own task, which has no plan.
    Engage(resting, Task(kRest), Task(kHold));
    EXPECT_TRUE(resting->IsResting(false));
    // Passing true asks about the reaction status only and leaves tasks and missions out.
    EXPECT_FALSE(resting->IsResting(true));
    EXPECT_FALSE(resting->IsReorganising(false));
    resting->SetReactionStatus(kScenReactionResting);
    EXPECT_TRUE(resting->IsResting(true));

    ScenRealForce* reorganising = world.AddUnit(nullptr);
    reorganising->SetTask(Task(kReorg));
    EXPECT_TRUE(reorganising->IsReorganising(false));
    EXPECT_FALSE(reorganising->IsReorganising(true));
    EXPECT_FALSE(reorganising->IsResting(false));
    reorganising->SetReactionStatus(kScenReactionReorging);
    EXPECT_TRUE(reorganising->IsReorganising(true));
}

TEST_F(ScenRealForcePredicatesTest, MountedMovesKeepClearOfAssaultsPositionsAndFire)
{
    ScenRealForce* soft = Lorried(kEstabTargetSoft);
    // Stops the test if the trucks do not make the unit vehicle-borne, as each later no would then
    // come for the wrong reason.
    ASSERT_TRUE(soft->IsVehicleBorne());
    EXPECT_TRUE(soft->CanMoveMounted());

    // Fired on within the last 10 minutes.
    soft->SetLastBombardedTime(Now() - FPDuration(10));
    EXPECT_FALSE(soft->CanMoveMounted());
    soft->SetLastBombardedTime(Now() - FPDuration(11));
    EXPECT_TRUE(soft->CanMoveMounted());

    // Under the enemy's fire cover in the unit's own cell only.
    const GridLoc cell(soft->GetLocation());
    // A strong value of 9 in the next cell is ignored, while a mere 1 in the unit's own cell is
    // enough to stop it.
    side->GetSideIntel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(cell.column + 1, cell.row),
                                       9);
    EXPECT_TRUE(soft->CanMoveMounted());
    side->GetSideIntel().SetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, cell, 1);
    EXPECT_FALSE(soft->CanMoveMounted());
    // Cleared again so that the assault check below fails because of the task and not the cover.
    side->GetSideIntel().SetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, cell, 0);

    soft->SetTask(Task(kAssault));
    EXPECT_FALSE(soft->CanMoveMounted());
    soft->SetTask(Task(kDefend));
    EXPECT_TRUE(soft->CanMoveMounted());
    // The task is still Defend, which was no obstacle while the unit was taking cover. Being
    // deployed is what keeps it from riding.
    soft->SetDeployment(kScenDeploymentDeployed);
    EXPECT_FALSE(soft->CanMoveMounted());

    // Armour rides whatever happens around it; feet never do.
    ScenRealForce* hard = Lorried(kEstabTargetHard);
    // The same two things that stopped the soft unit, together and with the bombardment at this
    // very moment.
    hard->SetTask(Task(kAssault));
    hard->SetLastBombardedTime(Now());
    EXPECT_TRUE(hard->CanMoveMounted());
    // Has the hard target class too, so it is the foot movement that rules out riding.
    ScenRealForce* walkers = world.AddUnit(Estab(kEstabTargetHard, kEstabMoveFoot));
    EXPECT_FALSE(walkers->CanMoveMounted());
}

TEST_F(ScenRealForcePredicatesTest, EngineersWorkDugInOnTheirDefendStep)
{
    EstabForce* engineers = Estab(kEstabTargetMixed, kEstabMoveFoot);
    engineers->SetEngineerValue(2);
    engineers->SetFullStrength(100);
    const auto ready = [&](ScenRealForce* unit) {
        // The task has to be set before the event, because setting a task drops the current event.
        unit->SetTask(Task(kConstructBridge));
        unit->SetCurrentEvent(Event(kDefendEvent));
        unit->SetDeployment(kScenDeploymentDeployed);
    };
    ScenRealForce* unit = world.AddUnit(engineers);
    ready(unit);
    EXPECT_TRUE(unit->IsReadyToBuildBridge());
    EXPECT_TRUE(unit->IsDoingEngineerWork());

    // Each condition alone stops the work.
    struct Case
    {
        const char* name;
        std::function<void(ScenRealForce&)> spoil;
        bool stillWorking;
    };
    // Made once outside the table and captured by value, so the pointer outlives the building of
    // the cases.
    ForceTestEvent* moving = Event(1);
    // The last column is about engineer work in general. Building a bridge also needs the bridge
    // task, so the first two rows expect work to go on while the bridge answer turns to no. The
    // strength limit lies between 49 and 50 men, for an establishment of 100 with an engineer
    // value of 2.
    const Case cases[] = {
        // A new task takes the current event with it: the defend step comes back.
        {"another task",
         [this](ScenRealForce& u) {
             u.SetTask(Task(kHold));
             u.SetCurrentEvent(Event(kDefendEvent));
         },
         true},
        {"no task",
         [this](ScenRealForce& u) {
             u.SetTask(nullptr);
             u.SetCurrentEvent(Event(kDefendEvent));
         },
         true},
        {"another event", [moving](ScenRealForce& u) { u.SetCurrentEvent(moving); }, false},
        {"no event", [](ScenRealForce& u) { u.SetCurrentEvent(nullptr); }, false},
        {"reacting", [](ScenRealForce& u) { u.SetReactionStatus(kScenReactionResting); }, false},
        {"taking cover", [](ScenRealForce& u) { u.SetDeployment(kScenDeploymentTakingCover); }, false},
        {"fewer men than a bridge needs", [](ScenRealForce& u) { u.SetPersonnel(49); }, false},
        {"just enough men", [](ScenRealForce& u) { u.SetPersonnel(50); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* spoiled = world.AddUnit(engineers);
        ready(spoiled);
        c.spoil(*spoiled);
        // Checks for a null task first, as the "no task" row leaves the unit with none.
        const bool bridgeTask = spoiled->GetTask() != nullptr && spoiled->GetTask()->GetType() == kConstructBridge;
        EXPECT_EQ(spoiled->IsReadyToBuildBridge(), c.stillWorking && bridgeTask);
        EXPECT_EQ(spoiled->IsDoingEngineerWork(), c.stillWorking);
    }

    ScenRealForce* soft = world.AddUnit(Estab(kEstabTargetSoft, kEstabMoveFoot));
    // Given the same engineer value as the real engineers, so that lacking one is not the reason
    // for the no. The unit after it is the reverse: a hard target class, but no engineer value
    // set.
    soft->GetEstab()->SetEngineerValue(2);
    ready(soft);
    EXPECT_FALSE(soft->IsDoingEngineerWork());
    ScenRealForce* noBridges = world.AddUnit(Estab(kEstabTargetHard, kEstabMoveFoot));
    ready(noBridges);
    EXPECT_FALSE(noBridges->IsDoingEngineerWork());
}

TEST_F(ScenRealForcePredicatesTest, OnCallSupportWaitsForItsFireMissionInterval)
{
    EstabForce* estab = world.builder.GetArtilleryBattery();
    // The interval between fire missions. 19 minutes after firing is too early, and exactly 20 is
    // enough.
    estab->SetSecondDuration(1, FPDuration(20));
    // The batteries all share this one establishment, so a change to its interval reaches every
    // one of them. The loop at the end makes use of that.
    const auto battery = [&]() {
        ScenRealForce* unit = world.AddUnit(estab, 80);
        CPodVector<ScenUnitEquipment> guns;
        guns.emplace_back(world.builder.GetHowitzer(), 4);
        unit->SetEquipment(guns);
        unit->RecomputeEquipment();
        unit->SetTask(Task(kOnCallSupport));
        unit->SetDeployment(kScenDeploymentDeployed);
        return unit;
    };
    ScenRealForce* unit = battery();
    // Makes sure the guns are usable, so that a later no is about timing or orders and not about a
    // lack of weapons.
    ASSERT_TRUE(unit->CanBombard());
    world.scenario->SetStartTime(Now());
    // Not fired since the start: ready 180 minutes before it, long past.
    EXPECT_TRUE(unit->IsOnCallSupportReady());
    // From here on the unit has a real fire time, and the interval is counted from that.
    unit->SetLastFireTime(Now() - FPDuration(19));
    EXPECT_FALSE(unit->IsOnCallSupportReady());
    unit->SetLastFireTime(Now() - FPDuration(20));
    EXPECT_TRUE(unit->IsOnCallSupportReady());

    // Called already, not deployed, another task, no guns.
    unit->GetTask()->SetSupportRequestFlag(true);
    EXPECT_FALSE(unit->IsOnCallSupportReady());
    ScenRealForce* undeployed = battery();
    undeployed->SetDeployment(kScenDeploymentTakingCover);
    EXPECT_FALSE(undeployed->IsOnCallSupportReady());
    ScenRealForce* bombarding = battery();
    // Changes the type of the task in place and leaves guns and deployment ready, so the type
    // alone decides.
    bombarding->GetTask()->SetType(9);
    EXPECT_FALSE(bombarding->IsOnCallSupportReady());
    // The same establishment and orders without any equipment: guns come from the equipment list,
    // not from the establishment.
    ScenRealForce* unarmed = world.AddUnit(estab, 80);
    unarmed->SetTask(Task(kOnCallSupport));
    unarmed->SetDeployment(kScenDeploymentDeployed);
    EXPECT_FALSE(unarmed->CanBombard());
    EXPECT_FALSE(unarmed->IsOnCallSupportReady());

    // An interval of none, or one the data gives as negative, waits for nothing.
    for (const std::int32_t interval : {0, -5}) {
        SCOPED_TRACE(interval);
        estab->SetSecondDuration(1, FPDuration(interval));
        ScenRealForce* quick = battery();
        // Fired at this very moment, the hardest case for a wait. With an interval of 0 or -5 no
        // time needs to pass.
        quick->SetLastFireTime(Now());
        EXPECT_TRUE(quick->IsOnCallSupportReady());
    }
}
} // namespace
