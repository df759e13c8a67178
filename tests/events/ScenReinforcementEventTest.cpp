/*
 * Brings reinforcements onto the map through their events and checks where they land, what the
 * landing costs them, whether the enemy notices and how the side's supply, stock and command
 * change. The fixture keeps one schedule on the own side; its helpers make a waiting unit, tie it
 * to a reinforcement in that schedule, activate it and execute its event with the clock at the
 * event's time. One test goes through the side's start and the tick runner instead. Random draws
 * come from one shared generator, so a test that needs repeatable draws seeds it just before the
 * step it measures.
 */
#include "scenario/ScenSideTestWorld.h"

#include "estab/EstabForce.h"
#include "events/PlaceReinforcementsOnMapFunction.h"
#include "events/ScenEventRunner.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementEvent.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTestAccess.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr FPPoint<std::int32_t> kArrival(1000, 600);

class ScenReinforcementEventTest : public ScenSideTestWorld
{
protected:
    // The establishment made here is shared by the waiting units. Its 100 men and 40 basics are
    // the base of the figures in the strength, loss and supply tests, so changing either changes
    // what those tests must expect.
    ScenReinforcementEventTest()
    {
        schedule = new ScenReinforcementSchedule();
        // A new object goes into the database before any reference to it is stored; the helpers
        // below keep the same order.
        fixture.database->AddObject(schedule);
        own->GetReinforcementSchedules().emplace_back(schedule);
        own->GetReinforcementScheduleReference() = schedule;
        estab = NewEstab(kEstabArmInfantry);
        estab->SetFullStrength(100);
        estab->SetBasicSupplyNeed(CPodFloat(40));
    }

    // A unit of the own side waiting off the map, at full strength, with
    // the enemy's forgotten picture of it far away.
    ScenRealForce* AddWaiting(const std::string& name, ScenRealForce* superior = nullptr, std::int32_t men = 100)
    {
        ScenRealForce* unit = AddUnit(own, Point(50, 50), men);
        unit->SetName(name);
        // The establishment goes on before the personnel are set again, because strength is
        // measured against it. A test that swaps the establishment later leaves the men as set
        // here.
        unit->SetEstab(estab);
        // Its strength against the establishment, as a loaded unit has it.
        unit->SetPersonnel(men);
        unit->SetStatus(kScenForceInactive);
        if (superior != nullptr) {
            // The link is made from both ends: the superior lists the unit, and the unit names its
            // superior.
            superior->AddSubordinate(unit, false);
            unit->SetSuperior(superior);
        }
        auto* picture = new ScenIntelEnemyForce();
        fixture.database->AddObject(picture);
        picture->SetRealForce(unit);
        picture->SetOwnerSide(enemy);
        // The picture starts at (50, 50), well away from the arrival point, so finding it at the
        // unit's own place after a landing shows that the enemy noticed.
        picture->SetLocation(Point(50, 50));
        unit->SetEnemyPicture(picture);
        return unit;
    }
    ScenReinforcement* AddReinforcement(ScenRealForce* force, std::int32_t kind, std::int32_t minute = 30)
    {
        auto* reinforcement = new ScenReinforcement();
        fixture.database->AddObject(reinforcement);
        reinforcement->SetForce(force);
        reinforcement->SetKind(kind);
        reinforcement->SetArrivalLocation(kArrival);
        // The window opens and closes on the same minute, which leaves no spread in the arrival
        // time: the default of 30 arrives at exactly Now(30).
        reinforcement->SetArrivalWindow(Now(minute), Now(minute));
        schedule->AddReinforcement(reinforcement);
        return reinforcement;
    }
    // Activates the reinforcement as the start does, unless that was done.
    static void Activate(ScenReinforcement& reinforcement)
    {
        // A reinforcement that already has its event is left alone, so a test can activate first,
        // seed the generator, and then call Arrive without a second activation.
        if (reinforcement.GetEvent() != nullptr)
            return;
        reinforcement.GetForce()->SetStatus(kScenForceReinforcement);
        reinforcement.Activate();
    }
    // Activates the reinforcement and runs its event at its minute as the
    // run loop would.
    void Arrive(ScenReinforcement& reinforcement)
    {
        Activate(reinforcement);
        // The pointer is held locally because a finished event is no longer reachable through the
        // reinforcement: GetEvent() returns null afterwards, yet the executing mark still has to
        // be taken off.
        ScenReinforcementEvent* event = reinforcement.GetEvent();
        ASSERT_NE(event, nullptr);
        // The clock must stand at the event's own time before it executes, since the arrival time
        // given to the unit and the check against the scenario's end depend on it.
        fixture.scenario->SetCurrentTime(event->GetTime());
        event->SetExecuting(1);
        event->Execute();
        event->SetExecuting(0);
    }
    // An enemy on the map whose anti-personnel fire of the row is the value.
    ScenRealForce* AddEnemyFire(const Point& at, std::int16_t firepower, std::int32_t deployment = 0)
    {
        ScenRealForce* unit = AddUnit(enemy, at);
        unit->SetDeployment(deployment);
        // Deployments 0 and 1 put the value in row 0, and 2 upwards in row 1. The value must sit
        // in the row that matches the deployment, or the fire under test would not be the one
        // read.
        ScenForceTestAccess::SetAntiPersonnelRow(*unit, deployment >= 2 ? 1 : 0, firepower);
        return unit;
    }

    ScenReinforcementSchedule* schedule = nullptr;
    EstabForce* estab = nullptr;
};
} // namespace

TEST_F(ScenReinforcementEventTest, TwoArrivalsOfOneMinuteRunInItsLastTickInPostingOrder)
{
    ScenRealForce* a = AddWaiting("A");
    ScenRealForce* b = AddWaiting("B");
    ScenReinforcement* first = AddReinforcement(a, kScenReinforcementGround);
    ScenReinforcement* second = AddReinforcement(b, kScenReinforcementGround);
    // Both events are posted by the side's start rather than by the fixture's Activate, so their
    // order in the event list is the order in the schedule.
    fixture.scenario->StartReinforcements(*own);
    ASSERT_NE(first->GetEvent(), nullptr);
    ASSERT_NE(second->GetEvent(), nullptr);
    EXPECT_EQ(first->GetEvent()->GetOrderingValue(), CPodFloat(2));
    const std::vector<std::int32_t> order{first->GetEvent()->GetObjectID(), second->GetEvent()->GetObjectID()};
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), order);
    SetMinute(30);
    ScenEventRunner runner;
    constexpr std::int32_t kTicks = 42;
    // Ticks 1 to 41 must leave the unit waiting; tick 42, the last of the minute, brings in both.
    for (std::int32_t tick = 1; tick < kTicks; ++tick)
        runner.RunTick(*fixture.scenario, tick, kTicks);
    EXPECT_EQ(a->GetStatus(), kScenForceReinforcement);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    EXPECT_EQ(a->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(b->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(first->GetEvent(), nullptr);
    EXPECT_EQ(second->GetEvent(), nullptr);
}

TEST_F(ScenReinforcementEventTest, AGroupOfOneOnTheGroundAsDeployedLandsOnTheCentre)
{
    ScenRealForce* unit = AddWaiting("Guns");
    unit->SetDeployment(kScenDeploymentDugIn);
    ScenReinforcement* reinforcement = AddReinforcement(unit, kScenReinforcementGroundAsDeployed);
    // Activation comes before the seeding, so that nothing it might draw can shift the two draws
    // predicted below.
    Activate(*reinforcement);
    SeedRandom(11);
    // The centre is moved by up to 50 m each way, x drawn before y. These must be the first two
    // draws of the arrival: a draw of 0 gives -50 and one of 100 gives +50. Seeding again with 11
    // replays them for the landing.
    const std::int32_t dx = RandomUpTo(100) - 50;
    const std::int32_t dy = RandomUpTo(100) - 50;
    SeedRandom(11);
    Arrive(*reinforcement);
    EXPECT_EQ(unit->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(unit->GetLocation(), Point(kArrival.x + dx, kArrival.y + dy));
    EXPECT_EQ(unit->GetDeployment(), kScenDeploymentDugIn);
    EXPECT_EQ(unit->GetArrivalTime(), Now(30));
    EXPECT_EQ(reinforcement->GetEvent(), nullptr);
}

TEST_F(ScenReinforcementEventTest, OnTheGroundSubordinatesLandAQuarterToThreeQuartersOfAHundredMetresOff)
{
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        ScenRealForce* head = AddWaiting("HQ " + std::to_string(seed));
        head->SetDeployment(kScenDeploymentDugIn);
        std::vector<ScenRealForce*> companies;
        for (int i = 0; i < 3; ++i) {
            companies.push_back(AddWaiting("Coy " + std::to_string(seed) + std::to_string(i), head));
            companies.back()->SetDeployment(kScenDeploymentDugIn);
        }
        // Only the head is named in the reinforcement; its companies come in as its subordinates.
        // The plain ground kind also undeploys them all, though each was dug in, unlike the
        // as-deployed kind.
        ScenReinforcement* reinforcement = AddReinforcement(head, kScenReinforcementGround);
        SeedRandom(seed);
        Arrive(*reinforcement);
        EXPECT_EQ(head->GetDeployment(), kScenDeploymentUndeployed);
        for (ScenRealForce* company : companies) {
            EXPECT_EQ(company->GetStatus(), kScenForceOnMap);
            EXPECT_EQ(company->GetDeployment(), kScenDeploymentUndeployed);
            // Offsets are measured from where the head landed, not from the arrival centre,
            // because the head itself may be moved. The absolute value folds both sides together,
            // so -75..-25 and 25..75 pass alike.
            const std::int32_t ox = std::abs(company->GetLocation().x - head->GetLocation().x);
            const std::int32_t oy = std::abs(company->GetLocation().y - head->GetLocation().y);
            EXPECT_GE(ox, 25);
            EXPECT_LE(ox, 75);
            EXPECT_GE(oy, 25);
            EXPECT_LE(oy, 75);
        }
    }
}

TEST_F(ScenReinforcementEventTest, TheScatterOffsetSkipsTheMiddleQuarterOnBothSides)
{
    // Draws 0..100 give -75..-26 below the middle and 25..75 from it on.
    for (int seed = 1; seed <= 400; ++seed) {
        SeedRandom(seed);
        const std::int32_t draw = RandomInt(100);
        SeedRandom(seed);
        const std::int32_t offset = PlaceReinforcementsOnMapFunction::DrawScatterOffset(100);
        // A draw of 0 gives -75 and 49 gives -26; 50 jumps to 25 and 100 gives 75. Seeding twice
        // makes both calls start from the same draw.
        EXPECT_EQ(offset, draw < 50 ? draw - 75 : draw - 25) << draw;
    }
}

TEST_F(ScenReinforcementEventTest, EnemyFireNearTheLandingSetsTheDropLoss)
{
    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t distance;
        std::int16_t firepower;
        std::int32_t deployment;
        // Loss in raw units of 1/4096: 410 is 0.1, 819 is 0.2 and 614 is 0.15. The value 307, half
        // of 614, marks the row that is checked as a range.
        std::int32_t lossRaw;
    };
    // Radius 100: enemy fire reaches 600 m from the centre.
    const Case cases[] = {
        {"parachute, heavy fire inside the reach", kScenReinforcementParachute, 590, 2000, 0, 410},
        {"parachute, 10 m beyond the edge", kScenReinforcementParachute, 610, 2000, 0, 0},
        {"glider, half the ceiling", kScenReinforcementGlider, 300, 500, 0, 307},
        {"aircraft, dug in uses the second table", kScenReinforcementAircraft, 300, 2000, 2, 819},
        {"on the ground, heavy fire", kScenReinforcementGround, 100, 2000, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // At the lowest quality 2000 still counts as 1400, above the ceiling of 1000, so the heavy
        // rows have one exact answer. With 500 the ceiling is not reached and quality shows in the
        // result.
        ScenRealForce* firer = AddEnemyFire(Point(kArrival.x + row.distance, kArrival.y), row.firepower, row.deployment);
        // Full quality scales by 1.2 at best and 0.7 at worst: force it low.
        firer->SetSuppression(CPodFloat(0));
        const CPodFloat loss = ComputeReinforcementDropLoss(kArrival, 100, row.kind, enemy);
        if (row.lossRaw == 307) {
            // 500 x 0.7..1.2 lies between 350 and 600 of 1000.
            EXPECT_GE(loss.GetRaw(), 614 * 35 / 100);
            EXPECT_LE(loss.GetRaw(), 614 * 60 / 100 + 1);
        } else {
            EXPECT_EQ(loss.GetRaw(), row.lossRaw);
        }
        // A destroyed firer drops out of the next row; otherwise its fire would add to a case
        // meant to have a single enemy.
        firer->SetStatus(kScenForceDestroyed);
    }
}

TEST_F(ScenReinforcementEventTest, HeavyFireCostsAParachuteDropBetweenHalfItsLossAndAllOfIt)
{
    // One firer serves all eight seeds. Even at the lowest quality 3000 counts as 2100, over the
    // ceiling, so the loss varies only with the draw between half and all of it.
    AddEnemyFire(Point(kArrival.x + 100, kArrival.y), 3000);
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ScenRealForce* unit = AddWaiting("Para " + std::to_string(seed));
        ScenReinforcement* reinforcement = AddReinforcement(unit, kScenReinforcementParachute);
        SeedRandom(seed);
        Arrive(*reinforcement);
        // L = 0.1 + 0.005 on clear ground: 5 to 10 of 100 men.
        EXPECT_GE(unit->GetPersonnel(), 90);
        EXPECT_LE(unit->GetPersonnel(), 95);
        // Landing leaves it 0.05 to 0.1 of cohesion; taking up its Hold in
        // the formation it chooses may cost it a little of that.
        EXPECT_GE(unit->GetCohesion(), CPodFloat::FromRaw(205 * 9 / 10));
        EXPECT_LT(unit->GetCohesion(), CPodFloat::FromRaw(410));
    }
}

TEST_F(ScenReinforcementEventTest, OnlyAScatteredDropComesInMarkedAsJustArrived)
{
    for (const std::int32_t kind : {kScenReinforcementGround, kScenReinforcementParachute, kScenReinforcementBadPara}) {
        SCOPED_TRACE(kind);
        ScenRealForce* unit = AddWaiting("Drop " + std::to_string(kind));
        ScenReinforcement* reinforcement = AddReinforcement(unit, kind);
        SeedRandom(5);
        Arrive(*reinforcement);
        ASSERT_EQ(unit->GetStatus(), kScenForceOnMap);
        // The comparison makes the expected mark true for the bad drop alone; the ordinary
        // parachute kind must come in without it, like the ground kind.
        EXPECT_EQ(unit->GetBombardedMark(), kind == kScenReinforcementBadPara);
    }
}

TEST_F(ScenReinforcementEventTest, TheEnemyNoticesADropByItsSize)
{
    // The notice draw follows whatever the drop's own Hold planning draws,
    // a count that depends on the seed: across sixty seeds a drop of 150 men
    // is noticed at about 0.8 and one of 50 at about 0.4.
    std::int32_t noticedSmall = 0;
    std::int32_t noticedLarge = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        for (const std::int32_t men : {50, 150}) {
            SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(men));
            ScenRealForce* unit = AddWaiting("Para " + std::to_string(seed) + "/" + std::to_string(men), nullptr, men);
            ScenReinforcement* reinforcement = AddReinforcement(unit, kScenReinforcementParachute);
            Activate(*reinforcement);
            SeedRandom(seed);
            Arrive(*reinforcement);
            // The picture was left at (50, 50), so the two places agree only if the landing
            // brought it up to date.
            const bool noticed = unit->GetEnemyPicture()->GetLocation() == unit->GetLocation();
            (men == 50 ? noticedSmall : noticedLarge) += noticed ? 1 : 0;
        }
    }
    // Four standard deviations either side of 48 and of 24 noticed.
    EXPECT_GE(noticedLarge, 36);
    EXPECT_LE(noticedSmall, 39);
    EXPECT_GE(noticedSmall, 9);
    EXPECT_GT(noticedLarge, noticedSmall);
}

TEST_F(ScenReinforcementEventTest, ArrivalStrengthFollowsItsBounds)
{
    struct Case
    {
        std::int32_t minimumPercent;
        std::int32_t maximumPercent;
        std::int32_t lowest;
        std::int32_t highest;
    };
    // The unit waits with 80 of 100 men. Bounds of 60 give 60, so the percentage is of the
    // establishment: 60 percent of the 80 would be 48. Bounds of 100 do not fill it up, and bounds
    // of 0 leave the 80 rather than emptying it.
    const Case cases[] = {{60, 60, 60, 60}, {100, 100, 80, 80}, {0, 0, 80, 80}, {50, 100, 50, 100}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.minimumPercent) + ".." + std::to_string(row.maximumPercent));
        ScenRealForce* unit = AddWaiting("Unit", nullptr, 80);
        ScenReinforcement* reinforcement = AddReinforcement(unit, kScenReinforcementGround);
        reinforcement->SetStrengthBounds(CPodFloat(row.minimumPercent) / CPodFloat(100),
                                         CPodFloat(row.maximumPercent) / CPodFloat(100));
        Arrive(*reinforcement);
        EXPECT_GE(unit->GetPersonnel(), row.lowest);
        EXPECT_LE(unit->GetPersonnel(), row.highest);
    }
}

TEST_F(ScenReinforcementEventTest, AnArrivalAtOrAfterTheEndOnlyClearsTheReference)
{
    ScenRealForce* unit = AddWaiting("Late");
    // Three days of 1440 minutes make minute 4320. The event still exists and executes, but the
    // unit keeps the waiting status that activation gave it.
    ScenReinforcement* reinforcement = AddReinforcement(unit, kScenReinforcementGround, 3 * 1440);
    Arrive(*reinforcement);
    EXPECT_EQ(reinforcement->GetEvent(), nullptr);
    EXPECT_EQ(unit->GetStatus(), kScenForceReinforcement);
}

TEST_F(ScenReinforcementEventTest, TheSidesDailySupplyGrowsByTheNewcomersNeedsAtItsLevel)
{
    struct Case
    {
        std::int32_t level;
        std::int32_t basics;
    };
    // 100 men at full strength need 40 basics a day.
    const Case cases[] = {{ScenSide::kNormalSupply, 40}, {ScenSide::kMoreSupply, 80}, {ScenSide::kLessSupply, 20}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.level);
        own->SetSupplyLevel(row.level);
        // Earlier newcomers stay in the side's total from row to row, so each row compares the
        // growth and not the total.
        const std::int32_t before = own->GetDump().GetBasics();
        ScenReinforcement* reinforcement = AddReinforcement(AddWaiting("Unit"), kScenReinforcementGround);
        Arrive(*reinforcement);
        EXPECT_EQ(own->GetDump().GetBasics() - before, row.basics);
    }
}

TEST_F(ScenReinforcementEventTest, ANewcomerAboveEveryUnitOnTheMapHeadsTheSideAndTakesOverItsPlan)
{
    ScenRealForce* corps = AddWaiting("Corps");
    ScenRealForce* division = AddWaiting("Division", corps);
    // The division is put on the map while its superior still waits, which makes it the head until
    // the corps arrives. This must be done before the on-map group is determined.
    division->SetStatus(kScenForceOnMap);
    division->SetLocation(Point(1500, 300));
    own->SetTopForce(corps);
    own->RebuildForceGroup(false);
    own->DetermineOnMapForceGroup();
    ASSERT_EQ(own->GetOnMapRootForce(), division);
    const auto addPlan = [this](ScenRealForce& unit) {
        auto* plan = new ScenOpPlan();
        fixture.database->AddObject(plan);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        plan->SetForceGroup(group);
        plan->SetHQ(&unit);
        // The plan and the unit point at each other, and each plan has a force group of its own,
        // which the last check of the test reads for the corps.
        unit.SetOpPlan(plan);
        return plan;
    };
    ScenOpPlan* divisionPlan = addPlan(*division);
    ScenOpPlan* corpsPlan = addPlan(*corps);
    auto* mission = new ScenMissionPlan();
    fixture.database->AddObject(mission);
    divisionPlan->AddMissionPlan(mission);
    ScenReinforcement* reinforcement = AddReinforcement(corps, kScenReinforcementGround);
    Arrive(*reinforcement);
    EXPECT_EQ(own->GetOnMapRootForce(), corps);
    EXPECT_EQ(corps->GetSuperior(), nullptr);
    // The division's mission comes over; beside it the corps holds only the
    // standing missions its own staff planned as it arrived.
    EXPECT_TRUE(corpsPlan->ContainsMissionPlan(mission));
    for (const CPodIDPtr<ScenMissionPlan>& entry : corpsPlan->GetMissionPlans()) {
        if (entry.Get() == mission)
            continue;
        EXPECT_EQ(entry.Get()->GetBossTask(), nullptr);
        // This one is an assertion because the next line reads the type through the same pointer.
        ASSERT_NE(entry.Get()->GetObjectiveTask(), nullptr);
        EXPECT_EQ(entry.Get()->GetObjectiveTask()->GetType(), TaskType::kHold);
    }
    EXPECT_FALSE(divisionPlan->HasMissionPlans());
    EXPECT_TRUE(corpsPlan->GetForceGroup()->ContainsForce(division));
}

TEST_F(ScenReinforcementEventTest, ASideWithNobodyOnTheMapTakesItsFirstArrivalAsItsHead)
{
    ScenRealForce* head = AddWaiting("First");
    ScenReinforcement* reinforcement = AddReinforcement(head, kScenReinforcementGround);
    ASSERT_EQ(own->GetOnMapRootForce(), nullptr);
    Arrive(*reinforcement);
    EXPECT_EQ(own->GetOnMapRootForce(), head);
    EXPECT_EQ(head->GetSuperior(), nullptr);
}

TEST_F(ScenReinforcementEventTest, AnArrivingBaseStartsWithItsDepotsInitialStock)
{
    EstabForce* baseEstab = NewEstab(kEstabArmInfantry);
    baseEstab->SetRole(kEstabRoleBase);
    baseEstab->SetFullStrength(100);
    ScenRealForce* base = AddWaiting("Depot");
    base->SetEstab(baseEstab);
    // A stock far from any expected figure shows that arrival replaces what the depot held instead
    // of adding to it.
    base->GetDepot().GetStock().SetAmmo(99999);
    base->GetDepot().GetStock().SetBasics(99999);
    ScenReinforcement* reinforcement = AddReinforcement(base, kScenReinforcementGround);
    Arrive(*reinforcement);
    ScenDump expected;
    // The expected stock is worked out after the arrival, from the same depot, so the test follows
    // the depot's own rule and fixes no amounts.
    base->GetDepot().DetermineInitialStock(expected);
    EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), expected.GetAmmo());
    EXPECT_EQ(base->GetDepot().GetStock().GetBasics(), expected.GetBasics());
    EXPECT_NE(base->GetDepot().GetStock().GetBasics(), 99999);
}
