/*
 * Builds small worlds of units and side pictures, copies them into display records and checks
 * through the getters what the records then hold. A test first puts the model into a state, then
 * copies, then reads, because a record is a copy and does not follow later changes by itself. Most
 * tests take a fresh record through one helper, while the tests of kept data hold on to one record
 * and copy into it again, in full or in part. The rest cover emptying a record, aggregating
 * several, copying units off the map and waiting for the state lock.
 */
#include "anim/GameAnimForceData.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "combat/ScenFireEvent.h"
#include "estab/EstabWeapon.h"
#include "estab/EstabVehicle.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ForceTestWorld.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The world's current minute as a plain number, so that a case can say "n minutes ago" by
// subtracting n from it.
constexpr int32_t kForceDataNow = ForceTestWorld::kScenarioMinute;

// The record of the unit copied as the map copies it: under the state lock.
GameAnimForceData ForceDataSnapshot(ScenBaseForce& model, const GameAnimForceData::Context& context = {})
{
    // Nobody else competes for this lock; it exists because the copy takes a lock to hold. The
    // test at the end of the file covers the waiting.
    std::mutex stateLock;
    // Whether the record is for an own unit or a picture is settled here from the model itself. A
    // picture's record has no force groups, so the wrong kind would change what the getters
    // return.
    GameAnimForceData data(nullptr, model.IsRealForce());
    // The final true forces the copy. Callers also pass units that are destroyed or were never put
    // on the map, and an unforced copy leaves the record of such a unit as it was.
    data.SnapshotUnder(&stateLock, model, context, true);
    return data;
}

// Adds a unit and marks it as on the map, the status an unforced copy asks for. The establishment
// may be null, which the test of missing parts relies on.
ScenRealForce* ForceDataOnMap(ForceTestWorld& world, EstabForce* estab, int32_t personnel)
{
    ScenRealForce* unit = world.AddUnit(estab, personnel);
    unit->SetStatus(GameAnimForceData::kOnMap);
    return unit;
}

// Gives the unit a new task of the type and links the two in both directions, so that either can
// be reached from the other. The task is returned for the caller to add a plan role, a group or a
// formation.
ScenTask* ForceDataTaskOfType(ForceTestWorld& world, ScenRealForce* unit, int32_t type)
{
    auto* task = world.Add<ScenTask>();
    task->SetType(type);
    task->SetForce(unit);
    unit->SetTask(task);
    return task;
}

TEST(GameAnimForceDataTest, AfterResetTheRecordHoldsTheEmptyValuesAndTheirTexts)
{
    ForceTestWorld world;
    ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetTankCompany(), 80);
    // Routing gives the record a text that differs from the empty one, and the assertion after the
    // copy proves it arrived. Without that, the checks after the reset could pass on a record that
    // was never filled.
    unit->SetRoutStatus(GameAnimForceData::kRouting);
    GameAnimForceData data = ForceDataSnapshot(*unit);
    ASSERT_STREQ(data.GetActivityText(), "Routing");
    data.Reset();
    EXPECT_STREQ(data.GetActivityText(), "Waiting");
    EXPECT_STREQ(data.GetPostureText(), "Stopped");
    EXPECT_EQ(data.GetFormation(), 11);
    EXPECT_EQ(data.GetMoveType(), 1);
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kInactive);
    EXPECT_EQ(data.GetInfoAgeText(), "Current");
    EXPECT_EQ(data.GetInfoQualityText(), "Actual");
    // Minus one rather than zero, so that an unset level can be told from a level that has run
    // down to nothing.
    EXPECT_EQ(data.GetArtyAmmoLevel(), CPodFloat(-1));
    EXPECT_EQ(data.GetFuelLevel(), CPodFloat(-1));
    EXPECT_EQ(data.GetTreeDepth(), 12);
    EXPECT_EQ(data.GetSupplyRequestState(), 3);
    EXPECT_EQ(data.GetMissionTaskType(), GameAnimForceData::kBlankTask);
    EXPECT_EQ(data.GetPersonnel(), 0);
    EXPECT_TRUE(data.GetShortName().empty());
    // The reset takes this to zero even in an own unit's record, where a newly constructed one
    // reports 1.
    EXPECT_EQ(data.GetGroupsValid(), 0);
}

// A routing (or rout-recovering) unit shows half its fighting values; a
// halted one shows them whole.
TEST(GameAnimForceDataTest, ARoutingUnitShowsHalfItsFightingValuesAndAHaltedOneAllOfThem)
{
    ForceTestWorld world;
    EstabSampleBuilder& b = world.builder;
    b.GetTankCompany()->SetSecondValue(41);
    b.GetTankCompany()->SetThirdValue(33);
    b.GetTankCompany()->SetEngineerValue(27);
    ScenRealForce* unit = ForceDataOnMap(world, b.GetTankCompany(), b.GetTankCompany()->GetFullStrength());
    // Tanks, anti-tank guns, rifles and howitzers together, so that the armour, anti-armour,
    // anti-personnel and indirect values all come out large enough for the guard below.
    CPodVector<ScenUnitEquipment> kit;
    kit.emplace_back(b.GetTank(), 12);
    kit.emplace_back(b.GetAntiTankGun(), 4);
    kit.emplace_back(b.GetRifle(), 60);
    kit.emplace_back(b.GetHowitzer(), 3);
    unit->SetEquipment(kit);
    // Runs after the list is complete, so that what is worked out from the equipment covers all
    // four items before the first reading.
    unit->RecomputeEquipment();

    // One reading of the values under test. The text is held as a string of its own because the
    // record it came from ends with the reading.
    struct Values {
        std::string activity;
        int32_t meanArmour;
        int32_t antiPersonnel;
        int32_t antiArmour;
        int32_t indirect;
        int32_t rating;
        int32_t rating4;
        int32_t rating3;
        int32_t combatClass;
    };
    // Changes nothing but the rout status and copies the same unit into a new record, so a
    // difference between two readings comes from that status alone.
    const auto read = [&unit](int32_t routStatus) {
        unit->SetRoutStatus(routStatus);
        const GameAnimForceData data = ForceDataSnapshot(*unit);
        return Values{data.GetActivityText(),    data.GetMeanArmour(),    data.GetAntiPersonnelValue(),
                      data.GetAntiArmourValue(), data.GetIndirectRange(), data.GetScaledRating(),
                      data.GetScaledRating4(),   data.GetScaledRating3(), data.GetCombatPowerClass()};
    };
    // The yardstick for the cases below. Status 0 means no rout text, so the unit shows what its
    // task situation gives, here Defending.
    const Values whole = read(0);
    EXPECT_STREQ(whole.activity.c_str(), "Defending");
    // A value of 0 halves to 0 and would look the same whole or halved, so the comparison below
    // would prove nothing. Demanding more than 1 also keeps the halved value above zero.
    for (const int32_t value : {whole.meanArmour, whole.antiPersonnel, whole.antiArmour, whole.indirect, whole.rating,
                                whole.rating4, whole.rating3})
        EXPECT_GT(value, 1) << "a value the test cannot see halved";

    struct Case {
        int32_t routStatus;
        const char* activity;
        // Integer division drops the remainder, so a whole value of 41 is expected as 20 with
        // divisor 2 and stays 41 with divisor 1. Statuses 1 and 2 change the text but leave the
        // values whole.
        int32_t divisor;
    } const cases[] = {
        {GameAnimForceData::kRouting, "Routing", 2},
        {GameAnimForceData::kRoutRecovery, "Rout Recovery", 2},
        {1, "Halted", 1},
        {2, "Retreating", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity);
        const Values shown = read(c.routStatus);
        EXPECT_EQ(shown.activity, c.activity);
        // The expectations are taken from the whole reading instead of fixed figures, so they stay
        // right if the sample establishment or its weapons get other values.
        EXPECT_EQ(shown.meanArmour, whole.meanArmour / c.divisor);
        EXPECT_EQ(shown.antiPersonnel, whole.antiPersonnel / c.divisor);
        EXPECT_EQ(shown.antiArmour, whole.antiArmour / c.divisor);
        EXPECT_EQ(shown.indirect, whole.indirect / c.divisor);
        EXPECT_EQ(shown.rating, whole.rating / c.divisor);
        EXPECT_EQ(shown.rating4, whole.rating4 / c.divisor);
        EXPECT_EQ(shown.rating3, whole.rating3 / c.divisor);
        EXPECT_EQ(shown.combatClass, whole.combatClass / c.divisor);
    }
}

// What a unit is doing, by its task's type, its staticness and its task's
// plan role; its posture by its current event and its deployment.
TEST(GameAnimForceDataTest, ActivityAndPostureFollowTheTaskTheEventAndTheDeployment)
{
    ForceTestWorld world;
    EstabSampleBuilder& b = world.builder;
    // An establishment whose units are static.
    EstabForce* fortress = b.AddForce("Fortress Company", kEstabArmInfantry, 0, kEstabSizeCompany, kEstabRoleStatic, 0,
                                      0, 100, kEstabMoveFoot, CPodFloat(1), CPodFloat(1));
    struct Case {
        const char* what;
        EstabForce* estab;
        int32_t taskType;
        // Tells apart units with the same task: type 13 reads In Reserve with role 5, and
        // Defending with role 1 or 0.
        int32_t planRole;
        // Makes a fire event the unit's current event. It outranks the deployment in the posture,
        // so a unit dug in at 3 shows Firing and not Dug In.
        bool firing;
        // Sets the posture when no event is running: 0 reads Stopped, 1 Taking Cover, 2 Deployed,
        // 3 Dug In and 5 Fortified.
        int32_t deployment;
        const char* activity;
        const char* posture;
    } const cases[] = {
        {"holding, static", fortress, 12, 0, false, 2, "In Garrison", "Deployed"},
        {"holding, mobile", b.GetInfantryBattalion(), 12, 0, false, 2, "Waiting", "Deployed"},
        {"defending in reserve", b.GetInfantryBattalion(), 13, 5, false, 3, "In Reserve", "Dug In"},
        {"defending in the line", b.GetInfantryBattalion(), 13, 1, false, 3, "Defending", "Dug In"},
        {"moving", b.GetInfantryBattalion(), 0, 0, false, 0, "Moving", "Stopped"},
        {"firing while dug in", b.GetInfantryBattalion(), 11, 0, true, 3, "Firing", "Firing"},
        {"resting", b.GetInfantryBattalion(), 17, 0, false, 1, "Resting", "Taking Cover"},
        {"fortified", b.GetInfantryBattalion(), 13, 0, false, 5, "Defending", "Fortified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenRealForce* unit = ForceDataOnMap(world, c.estab, 100);
        unit->SetDeployment(c.deployment);
        ScenTask* task = ForceDataTaskOfType(world, unit, c.taskType);
        task->SetPlanTaskType(c.planRole);
        if (c.firing) {
            auto* fire = world.Add<ScenFireEvent>();
            unit->SetCurrentEvent(fire);
        }
        const GameAnimForceData data = ForceDataSnapshot(*unit);
        EXPECT_STREQ(data.GetActivityText(), c.activity);
        EXPECT_STREQ(data.GetPostureText(), c.posture);
        // The current action comes from the event, not from the task. The resting unit has a task
        // of type 17 and still shows the blank type, while the firing one shows 11.
        EXPECT_EQ(data.GetCurrentActionType(), c.firing ? 11 : GameAnimForceData::kBlankTask);
        unit->SetCurrentEvent(nullptr);
    }
}

// What happened lately: the latest of the unit's times within five minutes
// decides, losses over fire.
TEST(GameAnimForceDataTest, RecentActivityTellsTheWorstWithinFiveMinutes)
{
    ForceTestWorld world;
    struct Case {
        const char* what;
        int32_t lossesAgo;  // -1: never
        int32_t fireAgo;
        // 3 for losses, 1 for fire and 0 for neither. In the first row the losses are older than
        // the fire, 4 minutes against 1, and still decide.
        int32_t expected;
    } const cases[] = {
        {"losses 4 minutes ago, fire 1", 4, 1, 3},
        {"both 6 minutes ago", 6, 6, 0},
        {"fire 2 minutes ago", -1, 2, 1},
        {"nothing ever", -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new unit for each row, so that the loss and fire times of an earlier row cannot reach
        // into the next one.
        ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
        if (c.lossesAgo >= 0) {
            // Losses are stamped with the scenario's clock, so the clock is set back while they
            // are applied. The fire time below is handed over directly and needs no such step.
            world.scenario->SetCurrentTime(FPDateTime(kForceDataNow - c.lossesAgo));
            unit->ApplyPersonnelLosses(5, 0);
        }
        if (c.fireAgo >= 0)
            unit->SetLastFireTime(FPDateTime(kForceDataNow - c.fireAgo));
        // The clock must be back at the present before the copy. Left at the time of the losses,
        // it would make losses of 6 minutes ago look brand new, and the second row would not read
        // 0.
        world.scenario->SetCurrentTime(FPDateTime(kForceDataNow));
        EXPECT_EQ(ForceDataSnapshot(*unit).GetRecentActivity(), c.expected);
    }
}

// The icon's lower panel: the command's colours; white on black while the
// player's plan holds an order for the unit, whatever its command; a
// destroyed unit always its command's.
TEST(GameAnimForceDataTest, AUnitWithOrdersInThePlayersPlanShowsWhiteOnBlack)
{
    ForceTestWorld world;
    auto* command = world.Add<ScenCommand>();
    command->SetColours(FPColor(0x00336699u), FPColor(0x00FFEEDDu));
    GamePlan plan;
    // The copy looks for orders in the plan named here. The helper's default context has no plan,
    // so the other tests do not see the white on black of an ordered unit.
    GameAnimForceData::Context context;
    context.plan = &plan;
    struct Case {
        const char* what;
        bool ordered;
        int32_t status;
        uint32_t panel;
        uint32_t ink;
    } const cases[] = {
        {"no order", false, GameAnimForceData::kOnMap, 0x00336699u, 0x00FFEEDDu},
        {"an order in the plan", true, GameAnimForceData::kOnMap, 0x00FFFFFFu, 0u},
        {"destroyed with an order", true, GameAnimForceData::kDestroyed, 0x00336699u, 0x00FFEEDDu},
    };
    // Runs on through the rows, because the orders of all rows stay in the same plan and get
    // numbers of their own, 1 and 2.
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
        unit->SetCommand(command);
        if (c.ordered) {
            auto order = std::make_unique<GameTask>(&plan, ++number);
            // The order refers to its unit through the root of its force group. This has to be set
            // before the next line, which hands the order to the plan and leaves the local pointer
            // empty.
            order->GetForceGroup().SetRootForce(unit);
            plan.AddTask(std::move(order));
        }
        // Set after the order is in place, so the destroyed unit really has one and its command's
        // colours win over it.
        unit->SetStatus(c.status);
        const GameAnimForceData data = ForceDataSnapshot(*unit, context);
        EXPECT_EQ(data.GetPrimaryColour().GetValue(), c.panel);
        EXPECT_EQ(data.GetSecondaryColour().GetValue(), c.ink);
    }
}

// Old pictures fade: one band old halfway to grey, two bands 70 % toward
// black; a current picture and an own unit are drawn as they are.
TEST(GameAnimForceDataTest, OldPicturesAreDrawnTowardGreyOrBlack)
{
    ForceTestWorld world;
    ScenRealForce* enemy = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    const FPColor panel(0x00C8C8C8u);  // 200 in every channel
    struct Case {
        const char* what;
        int32_t seenAgo;  // -1: an own unit
        // 0 for an own unit and for a picture seen 3 minutes ago, 1 at 30 minutes and 2 at 120
        // minutes.
        int32_t band;
        bool filtered;
        // What a channel of 200 becomes. Halfway to a grey of 128 is (200 + 128) / 2 = 164; 70 %
        // toward black leaves 200 x 0.3 = 60.
        int channel;
        const char* age;
    } const cases[] = {
        {"own unit", -1, 0, false, 200, "Current"},
        {"seen 3 minutes ago", 3, 0, false, 200, "Current"},
        {"seen 30 minutes ago", 30, 1, true, 164, "Recent"},
        {"seen 2 hours ago", 120, 2, true, 60, "2 Hours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameAnimForceData data;
        if (c.seenAgo < 0) {
            data = ForceDataSnapshot(*enemy);
        } else {
            auto* picture = world.Add<ScenIntelEnemyForce>();
            // The picture is tied to the same unit the own-unit row copies, so the rows differ in
            // who is looking and how long ago.
            picture->SetRealForce(enemy);
            picture->SetStatus(GameAnimForceData::kOnMap);
            picture->SetLastSeenTime(FPDateTime(kForceDataNow - c.seenAgo));
            data = ForceDataSnapshot(*picture);
        }
        EXPECT_EQ(data.GetInfoAgeBand(), c.band);
        EXPECT_EQ(data.GetInfoAgeText(), c.age);
        GameAnimForceData::ColourFilter filter;
        // The return value says whether the record is to be faded at all. The filter is applied
        // only after a true, since a record drawn as it is has none to give.
        ASSERT_EQ(data.GetColourFilter(filter), c.filtered);
        if (c.filtered) {
            const FPColor shown = filter.Apply(panel);
            // One step of tolerance for rounding in the blend.
            EXPECT_NEAR(shown.GetRed(), c.channel, 1);
            EXPECT_NEAR(shown.GetBlue(), c.channel, 1);
        }
    }
}

// A picture holds what its side knows of the unit, never the unit itself.
TEST(GameAnimForceDataTest, APictureShowsWhatItsSideBelievesNotTheUnit)
{
    ForceTestWorld world;
    ScenRealForce* enemy = ForceDataOnMap(world, world.builder.GetTankCompany(), 90);
    // Unit and picture are made to disagree from here on: place, head count (90 against 40) and
    // rout status. A value taken from the wrong one of the two then shows up.
    enemy->SetLocation(FPPoint<int32_t>(7000, 7000));
    enemy->SetRoutStatus(2);
    auto* picture = world.Add<ScenIntelEnemyForce>();
    picture->SetRealForce(enemy);
    picture->SetStatus(GameAnimForceData::kOnMap);
    picture->SetLocation(FPPoint<int32_t>(6500, 7200));
    picture->SetPersonnel(40);
    picture->SetQuality(CPodFloat(0.5));
    picture->SetLastSeenTime(FPDateTime(kForceDataNow - 1));
    picture->SetEstab(world.builder.GetTankCompany());
    const GameAnimForceData data = ForceDataSnapshot(*picture);
    EXPECT_FALSE(data.IsRealUnit());
    // The location stays at the empty point: neither the unit's 7000, 7000 nor the picture's 6500,
    // 7200 is given out here.
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>());
    EXPECT_EQ(data.GetPersonnel(), 40);
    // The real unit's status is 2. A side does not learn of it through the picture, so the record
    // keeps 0.
    EXPECT_EQ(data.GetRoutStatus(), 0);
    EXPECT_EQ(data.GetInfoQuality(), CPodFloat(0.5));
    EXPECT_EQ(data.GetInfoQualityText(), "Poor");
    EXPECT_EQ(data.GetInitialPersonnel(), 0);
    EXPECT_EQ(data.GetCombatPowerClass(), 0);
    // This count is 1 for a picture too, although it has no groups, so it does not tell whether a
    // group pointer may be used. The pointer itself must be checked.
    EXPECT_EQ(data.GetGroupsValid(), 1);
    EXPECT_EQ(data.GetTaskGroup(), nullptr);
}

// The Part's failure rows: a unit without an establishment, without plans,
// without a base.
TEST(GameAnimForceDataTest, MissingEstablishmentPlansAndBaseGiveTheEmptyValues)
{
    ForceTestWorld world;
    ScenRealForce* unit = ForceDataOnMap(world, nullptr, 50);
    const GameAnimForceData data = ForceDataSnapshot(*unit);
    EXPECT_EQ(data.GetEstab(), nullptr);
    EXPECT_EQ(data.GetInitialStrength(), CPodFloat());
    EXPECT_EQ(data.GetInitialEquipment(), CPodFloat());
    // There are two kinds of empty value here: ammunition and fuel read minus one without an
    // establishment, while the strength, equipment and supply ratios read zero.
    EXPECT_EQ(data.GetArtyAmmoLevel(), CPodFloat(-1));
    EXPECT_EQ(data.GetFuelLevel(), CPodFloat(-1));
    EXPECT_EQ(data.GetScaledRating(), 0);
    EXPECT_EQ(data.GetScaledRating3(), 0);
    EXPECT_EQ(data.GetScaledRating4(), 0);
    EXPECT_EQ(data.GetSupplyLevel(), CPodFloat());
    EXPECT_EQ(data.GetEquipmentRatio(), CPodFloat());
    // No op plan, task or mission: the groups are there and empty, no mission flag.
    for (int32_t kind = 3; kind <= 6; ++kind) {
        // Asserted because the next line dereferences the group. For an own unit the group exists
        // even when it is empty, and HasHead tells whether anything is in it.
        ASSERT_NE(data.GetForceGroupByKind(kind), nullptr) << kind;
        EXPECT_FALSE(data.GetForceGroupByKind(kind)->HasHead()) << kind;
    }
    EXPECT_FALSE(data.GetMissionTaskFlag());
    EXPECT_FALSE(data.GetSubjectDetachedFlag());
    EXPECT_EQ(data.GetBaseAnim(), nullptr);
    // Without a base the state is 3, the same number a suspended request shows, and not the 0 of a
    // unit whose base simply has no request from it.
    EXPECT_EQ(data.GetSupplyRequestState(), 3);
    // An ordinary copy leaves the history empty. The placeholder sentence comes from
    // CopyUnitDetails, which is not called here.
    EXPECT_EQ(data.GetUnitHistory(), "");
    EXPECT_EQ(data.GetRingRanges().ranges, (std::array<int32_t, 8>{}));
}

// A task's groups come along; the same groups again are not copied anew.
TEST(GameAnimForceDataTest, TheTasksForceGroupIsCopiedAndFollowsItsChanges)
{
    ForceTestWorld world;
    ScenRealForce* head = ForceDataOnMap(world, world.builder.GetHeadquarters(), 30);
    ScenRealForce* company = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    // The tie is made from both ends, here upward and in the next line downward. The group later
    // gathers the company through its head's subordinates.
    company->SetSuperior(head);
    head->AddSubordinate(company);
    auto* group = world.Add<ScenForceGroup>();
    group->SetRootForce(head);
    ScenTask* task = ForceDataTaskOfType(world, head, 13);
    task->SetForceGroup(group);
    // One record is kept for both copies, unlike in the helper, because the question is whether
    // groups it already holds are brought up to date.
    GameAnimForceData data(nullptr, true);
    std::mutex stateLock;
    data.SnapshotUnder(&stateLock, *head, {}, true);
    ASSERT_NE(data.GetTaskGroup(), nullptr);
    EXPECT_EQ(data.GetTaskGroup()->GetForceID(), head->GetObjectID());
    // So far the group was given its root alone, so the company is not in it although it is the
    // head's subordinate.
    EXPECT_FALSE(data.GetTaskGroup()->ContainsForce(company));
    // The same group object changes in place. The record therefore cannot tell by the task's group
    // pointer that there is something new to copy; it has to notice the contents.
    group->SetRootForceAndSubordinates(head);
    data.SnapshotUnder(&stateLock, *head, {}, true);
    EXPECT_TRUE(data.GetTaskGroup()->ContainsForce(company));
    EXPECT_EQ(data.GetGroupsValid(), 1);
}

// The weapon share is kept between copies while the unit's equipment list
// names the same items, and follows the list when it changes, also in a
// copy of the changed parts alone.
TEST(GameAnimForceDataTest, TheWeaponShareFollowsTheItemsOfTheEquipmentList)
{
    ForceTestWorld world;
    EstabSampleBuilder& b = world.builder;
    ScenRealForce* unit = ForceDataOnMap(world, b.GetInfantryBattalion(), 600);
    struct Case {
        const char* name;
        std::vector<EstabWeapon*> items;
        // Every item comes ten strong. Howitzers and anti-tank guns make up 20 of 30 in the second
        // row, which counts as relying on them; anti-tank guns alone are 10 of 30 in the fourth,
        // which does not.
        bool relies;
    } const cases[] = {
        {"rifles and machine guns", {b.GetRifle(), b.GetMachineGun()}, false},
        {"guns that must deploy join", {b.GetRifle(), b.GetHowitzer(), b.GetAntiTankGun()}, true},
        {"the same items again", {b.GetRifle(), b.GetHowitzer(), b.GetAntiTankGun()}, true},
        {"one item replaced by another", {b.GetRifle(), b.GetMachineGun(), b.GetAntiTankGun()}, false},
        {"nothing", {}, false},
    };
    GameAnimForceData data(nullptr, true);
    std::mutex stateLock;
    // A full copy comes first, so that the partial copies below have a filled record to update.
    data.SnapshotUnder(&stateLock, *unit, {}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodVector<ScenUnitEquipment> kit;
        for (EstabWeapon* item : c.items)
            kit.emplace_back(item, 10);
        unit->SetEquipment(kit);
        // Asks the unit itself first. A wrong expectation in the table then fails here and is not
        // mistaken for a stale record.
        ASSERT_EQ(unit->ReliesOnDeployedWeapons(2), c.relies);
        // Names a single changed part, the display state, by its bit. This has to come before the
        // full copy below, which would bring the flag up to date anyway and leave nothing for the
        // partial copy to prove.
        data.CopyChangedParts(*unit, {}, true, 1u << ScenBaseForce::kDisplayState);
        EXPECT_EQ(data.GetWeaponShareFlag(), c.relies);
        data.SnapshotUnder(&stateLock, *unit, {}, true);
        EXPECT_EQ(data.GetWeaponShareFlag(), c.relies);
    }
    // A record emptied and copied again works the share out again.
    CPodVector<ScenUnitEquipment> guns;
    guns.emplace_back(b.GetHowitzer(), 4);
    unit->SetEquipment(guns);
    data.SnapshotUnder(&stateLock, *unit, {}, true);
    // The equipment list is the same before and after. If the reset left the remembered items in
    // place, the next copy would find them unchanged, skip the work and leave the flag empty.
    data.Reset();
    data.SnapshotUnder(&stateLock, *unit, {}, true);
    EXPECT_TRUE(data.GetWeaponShareFlag());
}

// The formation's layout (the task's force, then each sub-group by its role)
// is kept while the formation changes nothing it shows, and follows a
// sub-group's role and forces, also in a copy of the changed parts alone.
TEST(GameAnimForceDataTest, TheFormationsLayoutFollowsItsSubGroups)
{
    ForceTestWorld world;
    ScenRealForce* head = ForceDataOnMap(world, world.builder.GetHeadquarters(), 30);
    ScenRealForce* first = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* second = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* third = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    ScenTask* task = ForceDataTaskOfType(world, head, 13);
    auto* force = world.Add<ScenForceGroup>();
    force->SetRootForce(head);
    task->SetForceGroup(force);
    auto* formation = world.Add<ScenForceFormation>();
    task->SetForceFormation(formation);
    auto* leading = world.Add<ScenFormationSubGroup>();
    leading->SetRole(2);
    leading->SetRootForce(first);
    auto* following = world.Add<ScenFormationSubGroup>();
    following->SetRole(3);
    following->SetRootForce(second);
    formation->AddSubGroup(leading);
    formation->AddSubGroup(following);

    GameAnimForceData data(nullptr, true);
    std::mutex stateLock;
    // The one full copy into this record. From here on it gets partial copies, so whatever it
    // shows later was picked up by those.
    data.SnapshotUnder(&stateLock, *head, {}, true);
    struct Case {
        const char* name;
        // The changes run in table order and build on each other: the third force joins the
        // following sub-group in one row and is moved on in the next. Raising the leading role
        // from 2 to 4 takes it past the following group's 3.
        std::function<void()> change;
        bool holdsThird;
    } const cases[] = {
        {"the formation's frontage", [&] { formation->SetFrontage(900); }, false},
        {"the roles swapped", [&] { leading->SetRole(4); }, false},
        {"a force joins a sub-group", [&] { following->AddForce(third); }, true},
        {"a sub-group added", [&] {
             auto* more = world.Add<ScenFormationSubGroup>();
             more->SetRole(1);
             more->SetRootForce(third);
             // The third force leaves its old sub-group before the new one is attached, so it
             // stands in one place. The record must still contain it, now through another
             // sub-group.
             following->RemoveForce(third);
             formation->AddSubGroup(more);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        data.CopyChangedParts(*head, {}, true, 1u << ScenBaseForce::kDisplayState);
        // A record made from nothing serves as the answer. The kept one must match it after each
        // change, whatever shortcut it took.
        GameAnimForceData fresh(nullptr, true);
        fresh.SnapshotUnder(&stateLock, *head, {}, true);
        ASSERT_NE(data.GetFormationGroup(), nullptr);
        EXPECT_TRUE(data.GetFormationGroup()->IsEqual(*fresh.GetFormationGroup()));
        EXPECT_TRUE(data.GetFormationGroup()->IsSameTree(*fresh.GetFormationGroup()));
        EXPECT_EQ(data.GetFormationGroup()->ContainsForce(third), c.holdsThird);
        // The first force never leaves the formation, even when the role of its sub-group changes.
        EXPECT_TRUE(data.GetFormationGroup()->ContainsForce(first));
    }
}

// A unit's resupply as its base's depot has it.
TEST(GameAnimForceDataTest, TheSupplyRequestStateFollowsTheRequestAtTheBase)
{
    ForceTestWorld world;
    GameAnimForceData::Context context;
    struct Case {
        const char* what;
        int32_t requestState;  // -1: no request
        // 1 for a request not yet processed, 2 once despatched, 3 when suspended and 0 when the
        // depot holds no request from the unit.
        int32_t shown;
    } const cases[] = {
        {"despatched", ScenResupplyRequest::kDespatched, 2},
        {"suspended, no route", ScenResupplyRequest::kSuspendedNoRoute, 3},
        {"unprocessed", ScenResupplyRequest::kUnprocessed, 1},
        {"no request", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own base, so its depot holds no request from an earlier row.
        ScenRealForce* base = ForceDataOnMap(world, world.builder.GetSupplyBase(), 60);
        base->ResetDepotLevels();
        ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
        // The copy finds the request through this link, in the depot of the unit's base.
        unit->SetBase(base);
        if (c.requestState >= 0)
            base->GetDepot().CreateRequest(unit)->SetState(c.requestState);
        const GameAnimForceData data = ForceDataSnapshot(*unit, context);
        EXPECT_EQ(data.GetSupplyRequestState(), c.shown);
        if (c.requestState < 0) {
            EXPECT_TRUE(data.GetSupplyRoute().empty());
        }
    }
}

// Two units with known strengths are copied, and their records, not the units, are combined. Head
// counts add up, while ratios are averaged with the head counts as weights, so a large unit counts
// for more than a small one.
TEST(GameAnimForceDataTest, TheAggregateWeighsRatiosByPersonnel)
{
    ForceTestWorld world;
    ScenRealForce* large = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    ScenRealForce* small = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 100);
    GameAnimForceData first = ForceDataSnapshot(*large);
    GameAnimForceData second = ForceDataSnapshot(*small);
    // Strength is personnel over the establishment's: set it as the model keeps it.
    ASSERT_EQ(first.GetPersonnel(), 300);
    // The establishment's own figure makes the strengths simple: the large unit at full gets 1.0
    // and the small one at half gets 0.5.
    const int32_t full = world.builder.GetInfantryBattalion()->GetFullStrength();
    large->SetPersonnel(full);
    small->SetPersonnel(full / 2);
    // The records still hold 300 and 100 men, so both are copied again to take in the new numbers.
    first = ForceDataSnapshot(*large);
    second = ForceDataSnapshot(*small);
    GameAnimForceData aggregate;
    aggregate.AggregateSelection({&first, &second});
    EXPECT_EQ(aggregate.GetPersonnel(), full + full / 2);
    // Each record brings its own 1, so two of them give 2.
    EXPECT_EQ(aggregate.GetGroupsValid(), 2);
    // (full x 1.0 + full/2 x 0.5) / (1.5 full) = 0.8333...
    const CPodFloat expected = CPodFloat::FromRaw(
        static_cast<int32_t>((int64_t{first.GetStrength().GetRaw()} * full +
                              int64_t{second.GetStrength().GetRaw()} * (full / 2)) /
                             (full + full / 2)));
    // An exact comparison: the weighting is done on the raw fixed-point numbers and the division
    // cuts off the rest. The products are 64 bits wide because a raw strength times a head count
    // can outgrow 32.
    EXPECT_EQ(aggregate.GetStrength(), expected);
    // Checks the expected value itself against the plain figure: with a full strength of 600 it is
    // (600 x 1.0 + 300 x 0.5) / 900 = 0.8333. The margin allows for fixed-point rounding and an
    // odd full strength.
    EXPECT_NEAR(aggregate.GetStrength().ToDouble(), 0.8333, 0.002);
    GameAnimForceData none;
    // With nothing selected the total weight is zero, so the average must not be divided by it;
    // the result is an empty record.
    none.AggregateSelection({});
    EXPECT_EQ(none.GetPersonnel(), 0);
    GameAnimForceData one;
    // With one record the weight cancels out, and its strength must come back unchanged.
    one.AggregateSelection({&second});
    EXPECT_EQ(one.GetPersonnel(), full / 2);
    EXPECT_EQ(one.GetStrength(), second.GetStrength());
}

// Looks at records no unit was ever copied into, one for a picture and one for an own unit, since
// the two kinds start out differently in their groups.
TEST(GameAnimForceDataTest, AfterConstructionTheRecordHoldsTheEmptyValues)
{
    const GameAnimForceData data(nullptr, false);
    EXPECT_FALSE(data.IsRealUnit());
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kInactive);
    EXPECT_EQ(data.GetFormation(), 11);
    EXPECT_EQ(data.GetFuelLevel(), CPodFloat(-1));
    EXPECT_EQ(data.GetTreeDepth(), 12);
    // A record that was never filled counts as old: band 2 is the one a picture seen two hours ago
    // falls in.
    EXPECT_EQ(data.GetInfoAgeBand(), 2);
    EXPECT_EQ(data.GetPrimaryColour(), FPColor(0x00FFFFFFu));
    // A picture's record has no groups; an own unit's has them, empty.
    EXPECT_EQ(data.GetTaskGroup(), nullptr);
    const GameAnimForceData own(nullptr, true);
    ASSERT_NE(own.GetTaskGroup(), nullptr);
    EXPECT_FALSE(own.GetTaskGroup()->HasHead());
    EXPECT_EQ(own.GetGroupsValid(), 1);
}

// The counterpart to the picture's test: name, place, head count and rout status of an own unit
// come over unaltered, with full information quality.
TEST(GameAnimForceDataTest, OwnUnitIsCopiedAsItIs)
{
    ForceTestWorld world;
    ScenRealForce* top = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetSuperior(top);
    unit->SetName("2nd Company");
    unit->SetLocation(FPPoint<int32_t>(12000, 3400));
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetRoutStatus(GameAnimForceData::kRouting);
    const GameAnimForceData data = ForceDataSnapshot(*unit);
    EXPECT_TRUE(data.IsRealUnit());
    EXPECT_EQ(data.GetShortName(), "2nd Company");
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(12000, 3400));
    EXPECT_EQ(data.GetPersonnel(), 300);
    EXPECT_EQ(data.GetRoutStatus(), GameAnimForceData::kRouting);
    EXPECT_EQ(data.GetInfoQuality(), CPodFloat(1));
    EXPECT_EQ(data.GetEstab(), world.builder.GetInfantryBattalion());
    // The superior is recorded by its object number and not compared as a pointer.
    EXPECT_EQ(data.GetSuperiorLink().objectID, top->GetObjectID());
}

// The icon's panel and ink: the command's colours, white and black when
// there is no command or the side does not know the picture's command.
TEST(GameAnimForceDataTest, PanelColoursComeFromTheCommandOrAreWhiteAndBlack)
{
    ForceTestWorld world;
    auto* command = world.Add<ScenCommand>();
    command->SetColours(FPColor(0x00336699u), FPColor(0x00FFEEDDu));
    // Neither this unit nor the next is put on the map; their colours arrive because the helper
    // forces the copy.
    ScenRealForce* commanded = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    commanded->SetCommand(command);
    ScenRealForce* alone = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    auto* known = world.Add<ScenIntelEnemyForce>();
    known->SetRealForce(commanded);
    // Set exactly to the limit, which shows that the limit itself is enough for the command to be
    // known. The vague picture below has 0.5 and falls short.
    known->SetQuality(ScenIntelEnemyForce::kCommandQuality);
    auto* vague = world.Add<ScenIntelEnemyForce>();
    vague->SetRealForce(commanded);
    vague->SetQuality(CPodFloat(0.5));
    struct Case
    {
        const char* what;
        // Held as the common base, so own units and pictures go through the same helper, which
        // picks the kind of record by asking the model.
        ScenBaseForce* model;
        std::uint32_t panel;
        std::uint32_t ink;
    } const cases[] = {
        {"own unit with a command", commanded, 0x00336699u, 0x00FFEEDDu},
        {"own unit without one", alone, 0x00FFFFFFu, 0},
        {"picture whose command is known", known, 0x00336699u, 0x00FFEEDDu},
        {"picture whose command is not", vague, 0x00FFFFFFu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameAnimForceData data = ForceDataSnapshot(*c.model);
        EXPECT_EQ(data.GetPrimaryColour().GetValue(), c.panel);
        EXPECT_EQ(data.GetSecondaryColour().GetValue(), c.ink);
    }
}

// One record goes through the ways of copying a unit that has left the map: unforced, forced and
// as a reinforcement. The location is moved before each attempt, so the point in the record tells
// which copy got through.
TEST(GameAnimForceDataTest, UnitOffTheMapKeepsItsLastValuesUnlessForced)
{
    ForceTestWorld world;
    ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    unit->SetLocation(FPPoint<int32_t>(100, 200));
    GameAnimForceData data;
    data.CopyFromUnit(*unit, {}, false);
    unit->SetStatus(GameAnimForceData::kDestroyed);
    unit->SetLocation(FPPoint<int32_t>(900, 900));
    // The unforced copy is turned away as a whole. Even the status stays on the map, so the record
    // does not show by itself that the unit is destroyed.
    data.CopyFromUnit(*unit, {}, false);
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(100, 200));
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kOnMap);
    data.CopyFromUnit(*unit, {}, true);
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kDestroyed);
    // A reinforcement is copied outside the editor; any other status is only reported.
    unit->SetStatus(GameAnimForceData::kReinforcement);
    unit->SetLocation(FPPoint<int32_t>(5, 6));
    // The call returns the unit's status whether or not it copies, so the caller can act on any
    // other status itself.
    EXPECT_EQ(data.CopyIfReinforcement(*unit, {}), GameAnimForceData::kReinforcement);
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(5, 6));
    // The default context counts as a running game. In the editor the same reinforcement is not
    // copied, so the record keeps 5, 6 and never sees 7, 8.
    GameAnimForceData::Context editor;
    editor.editor = true;
    editor.game = false;
    unit->SetLocation(FPPoint<int32_t>(7, 8));
    data.CopyIfReinforcement(*unit, editor);
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(5, 6));
}

TEST(GameAnimForceDataTest, UnitDetailsCarryTheCommanderAndTheHistoryOrTheirPlaceholders)
{
    ForceTestWorld world;
    ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    unit->SetTraining(CPodFloat(0.75));
    GameAnimForceData data;
    // The details have a copy of their own and need no ordinary copy before it; this record has
    // had none.
    data.CopyUnitDetails(*unit);
    EXPECT_EQ(data.GetTraining(), CPodFloat(0.75));
    EXPECT_EQ(data.GetUnitHistory(), "No unit history available.");
    EXPECT_EQ(data.GetCommanderBio(), "No Commander Bio available.");
    // Unlike the history and the biography, a missing name gets no placeholder and stays empty.
    EXPECT_TRUE(data.GetCommanderName().empty());
    unit->SetHistory("Landed at dawn.");
    // Copying again must replace the placeholder, so the record does not hold on to the first
    // text.
    data.CopyUnitDetails(*unit);
    EXPECT_EQ(data.GetUnitHistory(), "Landed at dawn.");
}

TEST(GameAnimForceDataTest, SnapshotWaitsForTheStateLock)
{
    ForceTestWorld world;
    ScenRealForce* unit = ForceDataOnMap(world, world.builder.GetInfantryBattalion(), 300);
    unit->SetLocation(FPPoint<int32_t>(1, 1));
    std::mutex stateLock;
    GameAnimForceData data;
    // Taken before the reader starts, so the reader cannot copy the unit at 1, 1 first.
    std::unique_lock<std::mutex> held(stateLock);
    std::thread reader([&] { data.SnapshotUnder(&stateLock, *unit, {}, false); });
    // The "simulation" finishes its change before it lets the reader in.
    unit->SetLocation(FPPoint<int32_t>(2, 2));
    // The lock must be released before the join. The reader needs it to finish, and waiting for
    // the reader while holding it would never end.
    held.unlock();
    // The thread uses the record, the lock and the unit by reference, so it has to be over before
    // the result is read and before these go out of scope.
    reader.join();
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(2, 2));
}

}  // namespace
