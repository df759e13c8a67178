// A minute of engineering at a crossing in a small world of two sides: the
// blow decision and its roll, priming and clearing of the charges, bridge
// building up to the next class, and the chain of events.

#include "scenario/ScenSideTestWorld.h"

#include "events/ScenCrossingEvent.h"
#include "events/ScenDefendEvent.h"
#include "events/ScenReport.h"
#include "events/ScenRespondToBlownCrossingEvent.h"
#include "events/ScenRespondToUpgradedCrossingEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/Random.h"
#include "map/MapLine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The crossing stands at (1050, 700) on a 300 m line.
const FPPoint<std::int32_t> kCrossingAt(1050, 700);

// Builds the pieces a crossing's event works on and runs that event by hand, without the run loop.
// A test adds a crossing, units and a plan, then hangs the plan on the crossing; for a denying or
// bridging plan this leaves an event pending. RunPending then plays one minute of work per call.
// New events live in the fixture's database, where EventsOf finds them again.
class ScenCrossingEventWorkTest : public ScenSideTestWorld
{
protected:
    // Seed 0 makes the draws come out as 0, so a roll against a chance above nothing succeeds
    // unless a test seeds anew.
    ScenCrossingEventWorkTest()
    {
        SetMinute(0);
        SeedRandom(0);
    }

    ScenCrossingPoint* AddCrossing(std::int32_t crossingClass)
    {
        // The two points lie 150 m either side of the crossing, at y 550 and y 850. The line goes
        // into the terrain's database and the crossing into the scenario's, and both are added
        // before they are linked.
        auto* line = new MapLine;
        line->AddPoint({kCrossingAt.x, kCrossingAt.y - 150});
        line->AddPoint({kCrossingAt.x, kCrossingAt.y + 150});
        terrain.database.AddObject(line);
        auto* crossing = new ScenCrossingPoint();
        fixture.database->AddObject(crossing);
        crossing->SetMapLine(line);
        crossing->SetCrossingClass(crossingClass);
        return crossing;
    }

    // A unit of full strength and perfect ratings, of the role, with the
    // engineering value and a hundred men.
    ScenRealForce* Unit(ScenSide* side, const Point& location, std::int32_t role = kEstabRoleLine,
                        std::int16_t engineers = 0)
    {
        // The unit gets an establishment of its own, so a test that changes the role of one unit
        // leaves the others as they were.
        EstabForce* estab = NewEstab(0);
        estab->SetRole(role);
        estab->SetEngineerValue(engineers);
        estab->SetFullStrength(100);
        estab->SetTargetClass(kEstabTargetMixed);
        ScenRealForce* unit = AddUnit(side, location);
        unit->SetEstab(estab);
        unit->SetPersonnel(100);
        // The list holds pointers to setters of one signature, so a single loop gives the four
        // ratings the value 1.
        for (const auto& set : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale, &ScenBaseForce::SetExperience,
                                &ScenBaseForce::SetTraining})
            (unit->*set)(CPodFloat(1));
        // Fatigue counts the other way round: 0 is the best value, and the worst-quality row of
        // the blow test sets it to 1.
        unit->SetFatigue(CPodFloat(0));
        return unit;
    }

    ScenTask* NewTask(std::int32_t type)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(type);
        return task;
    }

    // Dug in on a defend step: how a unit holds a crossing or works at it.
    void Dig(ScenRealForce* unit, std::int32_t taskType = TaskType::kDefend)
    {
        // Three things together put a unit to work: the type of its task, a defend event as its
        // current step, and the deployed state. The clearing test takes away the step or the
        // deployment, and the charges then stay as they are.
        unit->SetTask(NewTask(taskType));
        auto* step = new ScenDefendEvent();
        fixture.database->AddObject(step);
        unit->SetCurrentEvent(step);
        unit->SetDeployment(kScenDeploymentDeployed);
    }

    // A current mission headed by its subject, the other units under it; its
    // objective is pressed with full urgency.
    ScenMissionPlan* Plan(ScenRealForce* subject, const std::vector<ScenRealForce*>& others = {})
    {
        auto* opPlan = new ScenOpPlan();
        fixture.database->AddObject(opPlan);
        opPlan->SetHQ(subject);
        auto* plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        opPlan->AddMissionPlan(plan);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        // The subject is the root and the others hang directly under it. Who heads the mission
        // matters: completed bridge work comes to nothing if the head is not at bridge work, even
        // with able engineers below it.
        group->SetRootForce(subject);
        for (ScenRealForce* other : others) {
            ScenForceGroup single;
            single.SetRootForce(other);
            group->InsertGroupUnder(subject, single);
        }
        plan->SetTotalForceGroup(group);
        // Mission and objective get separate tasks because they are read for different things. The
        // tests put the contact flags on the mission's task, and the urgency on the objective's,
        // where priority 5 is full urgency and 0 is none.
        plan->SetMissionTask(NewTask(TaskType::kDenyCrossing));
        ScenTask* objective = NewTask(TaskType::kDenyCrossing);
        objective->SetPriority(CPodFloat(5));
        plan->SetObjectiveTask(objective);
        return plan;
    }

    ScenHumanPlayer* PlayedByHuman(const std::vector<ScenRealForce*>& units)
    {
        // The shared command is the tie between the units and the player: with it, reports about
        // these units land in the player's list, which Texts reads.
        auto* command = new ScenCommand();
        fixture.database->AddObject(command);
        auto* player = new ScenHumanPlayer();
        fixture.database->AddObject(player);
        player->SetName("Player");
        player->SetCommand(command);
        for (ScenRealForce* unit : units)
            unit->SetCommand(command);
        return player;
    }

    static std::vector<std::string> Texts(const ScenHumanPlayer& player)
    {
        // The texts keep the index order of the report list. Entries for which GetReport gives
        // null are left out, so the result can be shorter than the list's count.
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < player.GetReports().GetCount(); ++i)
            if (const ScenReport* report = player.GetReports().GetReport(i))
                texts.push_back(report->GetText());
        return texts;
    }

    template <class Event>
    std::vector<Event*> EventsOf()
    {
        // The events are gathered before the caller touches them, so running or cancelling one
        // while walking the result cannot disturb the database iterator.
        std::vector<Event*> events;
        for (CPodObjectIterator<Event> it(fixture.database.get()); !it.AtEnd(); it.Next())
            events.push_back(it.Current());
        return events;
    }

    // The clock moves on to the minute of the crossing's pending event.
    void ToPendingMinute(ScenCrossingPoint* crossing)
    {
        // SetMinute counts from kScenTestStartMinutes while the event holds absolute time, so the
        // start is subtracted. A failed assertion here returns from this helper alone; the calling
        // test goes on.
        const ScenCrossingEvent* event = crossing->GetCrossingEvent().Get();
        ASSERT_NE(event, nullptr);
        SetMinute(static_cast<std::int32_t>(event->GetTime().GetMinutes() - kScenTestStartMinutes));
    }

    // Runs the crossing's pending event as the run loop does.
    void RunPending(ScenCrossingPoint* crossing)
    {
        // The event is held here because Execute can put the next minute's event into the
        // crossing's link, after which the crossing no longer leads to this one.
        CPtr<ScenCrossingEvent> event(crossing->GetCrossingEvent().Get());
        ASSERT_NE(event.Get(), nullptr);
        ToPendingMinute(crossing);
        event->SetExecuting(1);
        event->Execute();
        // Cancelling comes last, when the crossing may already link to the next event. It must
        // take away the event just run and leave that new link alone, or the chain would break
        // after one minute.
        event->Cancel();
    }

    template <class Event>
    void RunAll()
    {
        // Events run in the order the database gives them, each at its own minute, so with several
        // of them the clock may also step back.
        for (Event* event : EventsOf<Event>()) {
            const CPtr<Event> keep(event);
            SetMinute(static_cast<std::int32_t>(event->GetTime().GetMinutes() - kScenTestStartMinutes));
            event->SetExecuting(1);
            event->Execute();
            event->Cancel();
        }
    }
};

// A Light Road Bridge held by a denying mission of the enemy side; the
// enemy's holder stands by the crossing and own troops come at it.
class ScenCrossingEventBlowTest : public ScenCrossingEventWorkTest
{
public:
    // The holder heads the denying plan, with sappers of engineering value 5 at work under it. The
    // plan is complete before AddDenyingMission, which leaves the event pending that the tests
    // run. Aggression and determination of 0.5 with a judgement of 1 neither raise nor lower the
    // chance of a blow, so this is the neutral state of the tests below.
    ScenCrossingEventBlowTest()
    {
        bridge = AddCrossing(ScenCrossingPoint::kLightRoadBridge);
        holder = Unit(enemy, {kCrossingAt.x + 100, kCrossingAt.y});
        commander = new ScenCommander();
        fixture.database->AddObject(commander);
        commander->SetAggression(CPodFloat(0.5));
        commander->SetDetermination(CPodFloat(0.5));
        commander->SetJudgement(CPodFloat(1));
        holder->SetCommander(commander);
        sappers = Unit(enemy, {kCrossingAt.x + 50, kCrossingAt.y}, kEstabRoleSupport, 5);
        Dig(sappers);
        plan = Plan(holder, {sappers});
        bridge->AddDenyingMission(plan);
        player = PlayedByHuman({holder, sappers});
    }

    // Public, because the lambdas in the case table reach these through a
    // ScenCrossingEventBlowTest reference, and a derived test class has no protected access
    // through a reference to its base.
    ScenCrossingPoint* bridge = nullptr;
    ScenRealForce* holder = nullptr;
    ScenRealForce* sappers = nullptr;
    ScenCommander* commander = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenHumanPlayer* player = nullptr;
};
} // namespace

// The chance starts from the charges, is multiplied by factors for the mission, the unit and its
// commander, and is shifted for poor judgement. Charges count from half of the 2400 needed: 1200
// gives 0.01 and 2400 gives 1.0. At 1800, halfway between, the result is 0.01 + 0.99 x 0.5 =
// 0.505. Most factors are tried at 2400, where the expected chance is the factor itself.
TEST_F(ScenCrossingEventBlowTest, TheChanceOfBlowingFollowsTheChargesTheMissionAndTheUnit)
{
    // Neutral: a full-urgency objective, perfect Line unit, average
    // commander of perfect judgement, engineers at hand.
    struct Case
    {
        const char* name;
        std::int32_t primed;
        std::function<void(ScenCrossingEventBlowTest&)> change;
        // Handed to the function as the judgement's draw, so the table needs no seed.
        double draw;
        double chance;
    };
    const auto none = [](ScenCrossingEventBlowTest&) {};
    const Case cases[] = {
        {"half primed", 1200, none, 0.9, 0.01},
        {"fully primed", 2400, none, 0.9, 1.0},
        {"three quarters", 1800, none, 0.9, 0.505},
        {"objective without urgency", 2400, [](auto& t) { t.plan->GetObjectiveTask()->SetPriority(CPodFloat(0)); },
         0.9, 0.8},
        {"worst quality", 2400,
         [](auto& t) {
             // Four ratings at 0 together with full fatigue still leave 0.75 of the chance, so
             // poor quality by itself costs a quarter at worst.
             for (const auto& set : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale,
                                     &ScenBaseForce::SetExperience, &ScenBaseForce::SetTraining})
                 (t.holder->*set)(CPodFloat(0));
             t.holder->SetFatigue(CPodFloat(1));
         },
         0.9, 0.75},
        {"fully suppressed", 2400, [](auto& t) { t.holder->SetSuppression(CPodFloat(1)); }, 0.9, 0.1},
        {"routing", 2400, [](auto& t) { t.holder->SetRoutStatus(kScenRoutRouting); }, 0.9, 0.5},
        {"recovering from a rout", 2400, [](auto& t) { t.holder->SetRoutStatus(kScenRoutRoutRecovery); }, 0.9, 0.5},
        {"retreating", 2400, [](auto& t) { t.holder->SetRoutStatus(kScenRoutRetreating); }, 0.9, 1.0},
        {"headquarters", 2400, [](auto& t) { t.holder->GetEstab()->SetRole(kEstabRoleHQ); }, 0.9, 1.0},
        {"static", 2400, [](auto& t) { t.holder->GetEstab()->SetRole(kEstabRoleStatic); }, 0.9, 0.75},
        {"base", 2400, [](auto& t) { t.holder->GetEstab()->SetRole(kEstabRoleBase); }, 0.9, 0.5},
        {"no engineers at work", 2400, [](auto& t) { t.sappers->SetDeployment(kScenDeploymentTakingCover); }, 0.9,
         0.75},
        {"bold commander", 1800,
         [](auto& t) {
             // Each of the two traits at 1 multiplies by 1.1, so 0.505 becomes 0.611. The row
             // starts from 1800 because at 2400 the limit of 1 would hide the gain.
             t.commander->SetAggression(CPodFloat(1));
             t.commander->SetDetermination(CPodFloat(1));
         },
         0.9, 0.505 * 1.1 * 1.1},
        {"poor judgement, lucky draw", 1800, [](auto& t) { t.commander->SetJudgement(CPodFloat(0)); }, 0.5, 0.605},
        {"poor judgement, unlucky draw", 1800, [](auto& t) { t.commander->SetJudgement(CPodFloat(0)); }, 0.49, 0.405},
        {"poor judgement cannot push past certainty", 2400, [](auto& t) { t.commander->SetJudgement(CPodFloat(0)); },
         0.9, 1.0},
        {"poor judgement cannot push below nothing", 1200, [](auto& t) { t.commander->SetJudgement(CPodFloat(0)); },
         0.1, 0.0},
        // An average commander's leading, whatever the draw.
        {"no commander", 1800, [](auto& t) { t.holder->SetCommander(nullptr); }, 0.1, 0.505},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScenCrossingEventBlowTest& world = *this;
        // The rows share one world, so whatever a row changes must be put back here. A new row
        // that touches another field needs its own line in this list, or it would colour the rows
        // after it.
        const auto reset = [&] {
            holder->GetEstab()->SetRole(kEstabRoleLine);
            for (const auto& set : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale,
                                    &ScenBaseForce::SetExperience, &ScenBaseForce::SetTraining})
                (holder->*set)(CPodFloat(1));
            holder->SetFatigue(CPodFloat(0));
            holder->SetSuppression(CPodFloat(0));
            holder->SetRoutStatus(kScenRoutNormal);
            holder->SetCommander(commander);
            commander->SetAggression(CPodFloat(0.5));
            commander->SetDetermination(CPodFloat(0.5));
            // Perfect judgement takes the draw out of the result. With judgement 0, a draw of 0.5
            // adds 0.1 and a draw of 0.49 takes 0.1 away, so 0.505 becomes 0.605 or 0.405. The
            // result is then held between 0 and 1: at 1200 charges, 0.01 - 0.1 ends at 0.
            commander->SetJudgement(CPodFloat(1));
            sappers->SetDeployment(kScenDeploymentDeployed);
            plan->GetObjectiveTask()->SetPriority(CPodFloat(5));
        };
        reset();
        bridge->SetDemolitionWork(row.primed);
        row.change(world);
        const CPodFloat chance = ScenCrossingEvent::ComputeBlowChance(*bridge, *plan, *holder, CPodFloat(row.draw));
        // The tolerance is smaller than the least chance of 0.01, so the half-primed row would
        // still fail on a result of 0.
        EXPECT_NEAR(chance.ToDouble(), std::min(1.0, row.chance), 0.008);
        // Run after the row as well, so that the exact check behind the loop also starts from the
        // neutral world.
        reset();
    }
    // Exactly half primed is the least chance there is.
    bridge->SetDemolitionWork(1200);
    EXPECT_EQ(ScenCrossingEvent::ComputeBlowChance(*bridge, *plan, *holder, CPodFloat(0.9)), CPodFloat(0.01));
}

// A blow is tried when the mission is current, the charges have reached half of 2400 and a known
// enemy is near enough. Distance and contact are weighed together: at 300 m the enemy is enough by
// itself, at 400 m it takes contact too, and at 600 m contact does not help. The rows use one
// crossing and run one minute after another.
TEST_F(ScenCrossingEventBlowTest, ADefenderBlowsOnlyWithChargesHalfPrimedAndTheEnemyAtHand)
{
    struct Case
    {
        const char* name;
        std::int32_t primed;
        Point enemyAt;
        // Drives both situation flags together, so the rows do not show whether one of them alone
        // would do.
        bool contact;
        bool blown;
        std::int32_t status = ScenMissionPlan::kStatusCurrent;
    };
    const Case cases[] = {
        {"charges below half", 1199, {kCrossingAt.x - 50, kCrossingAt.y}, true, false},
        {"half primed, enemy on the bridge", 1200, {kCrossingAt.x - 50, kCrossingAt.y}, false, true},
        {"enemy at 300 m", 1200, {kCrossingAt.x - 300, kCrossingAt.y}, false, true},
        {"enemy at 400 m, no contact", 2400, {kCrossingAt.x - 400, kCrossingAt.y}, false, false},
        {"enemy at 400 m, in contact", 2400, {kCrossingAt.x - 400, kCrossingAt.y}, true, true},
        {"enemy beyond 500 m, in contact", 2400, {kCrossingAt.x - 600, kCrossingAt.y}, true, false},
        {"mission suspended", 2400, {kCrossingAt.x - 50, kCrossingAt.y}, true, false,
         ScenMissionPlan::kStatusSuspended},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A blown row leaves a bare crossing point behind, so the bridge is put back before the
        // next row sets its charges.
        bridge->SetCrossingClass(ScenCrossingPoint::kLightRoadBridge);
        bridge->SetDemolitionWork(row.primed);
        plan->SetStatus(row.status);
        // A picture from an earlier row would still lie close to the bridge and could set off a
        // blow in a row whose own enemy is too far away.
        enemy->GetKnownEnemies().clear();
        // The clock moves before the picture and the situation are made, so that both belong to
        // the minute in which the event runs. RunPending then sets the same minute again.
        ToPendingMinute(bridge);
        AddPicture(enemy, row.enemyAt);
        // Judged this minute, so the event reads the judgement as set here.
        ScenTaskSituation& situation = plan->GetMissionTask()->GetSituation(false);
        situation.forceRoll2 = row.contact;
        situation.forceCasualtiesHigh = row.contact;
        // With every draw 0 a blow that is tried always succeeds.
        SeedRandom(0);
        const std::uint64_t draws = GetRandomDrawCount();
        // The responses are not run in this test and pile up in the database, so a row is measured
        // against the count just before it.
        const std::size_t responses = EventsOf<ScenRespondToBlownCrossingEvent>().size();
        RunPending(bridge);
        EXPECT_EQ(bridge->GetCrossingClass(), row.blown ? ScenCrossingPoint::kCrossingPoint
                                                        : ScenCrossingPoint::kLightRoadBridge);
        EXPECT_EQ(EventsOf<ScenRespondToBlownCrossingEvent>().size(), responses + (row.blown ? 1 : 0));
        // The judgement's draw, then the roll; nothing when no blow is tried.
        EXPECT_EQ(GetRandomDrawCount() - draws, row.blown ? 2u : 0u);
        // The mission still holds the crossing: work goes on next minute.
        ASSERT_NE(bridge->GetCrossingEvent().Get(), nullptr);
    }
}

TEST_F(ScenCrossingEventBlowTest, TheBlownReportNamesTheClassTheCrossingHad)
{
    // Full charges and a neutral commander give a chance of 1, so this blow does not hang on the
    // seed.
    bridge->SetDemolitionWork(2400);
    AddPicture(enemy, {kCrossingAt.x - 50, kCrossingAt.y});
    RunPending(bridge);
    ASSERT_EQ(bridge->GetCrossingClass(), ScenCrossingPoint::kCrossingPoint);
    EXPECT_EQ(bridge->GetPreviousClass(), ScenCrossingPoint::kLightRoadBridge);
    const std::vector<std::string> texts = Texts(*player);
    // One report, although two units of the mission belong to this player.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("'Light Road Bridge' has been blown"), std::string::npos) << texts[0];
    const std::vector<ScenRespondToBlownCrossingEvent*> responses = EventsOf<ScenRespondToBlownCrossingEvent>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->GetPreviousClass(), ScenCrossingPoint::kLightRoadBridge);
    // The blow falls in minute 1 and its response is due one minute later.
    EXPECT_EQ(responses[0]->GetTime(), Now(2));

    // A blown crossing is a bare site: nothing primes or blows it again.
    bridge->SetDemolitionWork(2400);
    // The sappers are still deployed and the charges are back at full, so it is the bare class
    // that holds the event back. The response counted below is the first one, which has not been
    // run.
    const std::uint64_t draws = GetRandomDrawCount();
    RunPending(bridge);
    EXPECT_EQ(bridge->GetDemolitionWork(), 2400);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(EventsOf<ScenRespondToBlownCrossingEvent>().size(), 1u);
}

TEST_F(ScenCrossingEventBlowTest, AFailedBlowLosesTheChargesAndTellsTheUnitsPlayer)
{
    // The least chance there is, against a seed whose roll is well above it;
    // the sappers have stopped work, so nothing primes the charges again.
    sappers->SetDeployment(kScenDeploymentTakingCover);
    bridge->SetDemolitionWork(1200);
    AddPicture(enemy, {kCrossingAt.x - 50, kCrossingAt.y});
    constexpr int kSeed = 12345;
    SeedRandom(kSeed);
    // Steps over the judgement's draw; the one after it is the roll that decides the blow. With
    // 1200 charges the chance is no more than 0.01 under this commander, so a roll above 0.05
    // fails with room to spare.
    Random();
    ASSERT_GT(Random().ToDouble(), 0.05) << "the seed must roll above the chance";
    // Seeding again gives the event the same two draws that were just looked at.
    SeedRandom(kSeed);
    RunPending(bridge);
    EXPECT_EQ(bridge->GetCrossingClass(), ScenCrossingPoint::kLightRoadBridge);
    // The charges are gone; priming must start again.
    EXPECT_EQ(bridge->GetDemolitionWork(), 0);
    EXPECT_TRUE(EventsOf<ScenRespondToBlownCrossingEvent>().empty());
    const std::vector<std::string> texts = Texts(*player);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("has failed to blow the Light Road Bridge."), std::string::npos) << texts[0];
}

TEST_F(ScenCrossingEventBlowTest, ABareCrossingIsNeitherBlownNorPrimed)
{
    // The mission was taken on while the bridge stood; it stands no longer.
    bridge->SetCrossingClass(ScenCrossingPoint::kCrossingPoint);
    // A failed blow would bring this to 0 and priming by the sappers would raise it, so a value
    // that stays at 5 shows that neither took place.
    bridge->SetDemolitionWork(5);
    AddPicture(enemy, {kCrossingAt.x - 50, kCrossingAt.y});
    const std::uint64_t draws = GetRandomDrawCount();
    RunPending(bridge);
    EXPECT_EQ(bridge->GetCrossingClass(), ScenCrossingPoint::kCrossingPoint);
    EXPECT_EQ(bridge->GetDemolitionWork(), 5);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_TRUE(EventsOf<ScenRespondToBlownCrossingEvent>().empty());
}

// The charges of a Light Road Bridge run from 0 to 2400. In one minute the denying side adds up to
// 10, and the clearing side removes ten for each point of engineering value. With both at work,
// 1000 becomes 1000 + 10 - 30 = 980. Neither side may carry the work past its end: 2395 stops at
// 2400, and 0 stays 0.
TEST_F(ScenCrossingEventWorkTest, EngineersPrimeAndAttackersClearTheChargesAtTheirRates)
{
    ScenCrossingPoint* bridge = AddCrossing(ScenCrossingPoint::kLightRoadBridge);
    // The defenders' engineers: value 30 would prime far more than the rate.
    ScenRealForce* sappers = Unit(enemy, {kCrossingAt.x + 50, kCrossingAt.y}, kEstabRoleSupport, 30);
    Dig(sappers);
    ScenMissionPlan* denying = Plan(sappers);
    // The attackers' engineers clear ten times their value, up to 100.
    ScenRealForce* pioneers = Unit(own, {kCrossingAt.x - 50, kCrossingAt.y}, kEstabRoleSupport, 3);
    Dig(pioneers);
    ScenMissionPlan* clearing = Plan(pioneers);

    struct Case
    {
        const char* name;
        bool deny;
        bool clear;
        std::int32_t before;
        std::int32_t after;
    };
    const Case cases[] = {
        {"priming moves 10 at most", true, false, 0, 10},
        {"priming stops at the requirement", true, false, 2395, 2400},
        {"clearing removes ten times the engineers", false, true, 1000, 970},
        {"both at once", true, true, 1000, 980},
        {"nothing to clear", false, true, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The lists are emptied directly and the pending event is not touched, so it runs with the
        // missions that the new row adds.
        bridge->GetDenyingMissions().clear();
        bridge->GetCrossingMissions().clear();
        if (row.deny)
            bridge->AddDenyingMission(denying);
        if (row.clear)
            bridge->AddCrossingMission(clearing);
        bridge->SetDemolitionWork(row.before);
        // The crossing links to one pending event. A new one is scheduled where that link is
        // empty, so that a row does not end up with two.
        if (bridge->GetCrossingEvent().Get() == nullptr)
            bridge->ScheduleCrossingEvent(fixture.scenario->GetCurrentTime() + FPDuration(1));
        RunPending(bridge);
        EXPECT_EQ(bridge->GetDemolitionWork(), row.after);
    }

    // Clearing moves the work by 100 at most.
    ScenRealForce* companies = Unit(own, {kCrossingAt.x - 60, kCrossingAt.y}, kEstabRoleSupport, 40);
    Dig(companies);
    bridge->GetDenyingMissions().clear();
    bridge->GetCrossingMissions().clear();
    bridge->AddCrossingMission(Plan(companies));
    bridge->SetDemolitionWork(1000);
    // A value of 40 would clear 400 without the limit, so 900 shows the limit at work. This run
    // uses the event that the last row of the table left pending.
    RunPending(bridge);
    EXPECT_EQ(bridge->GetDemolitionWork(), 900);
}

// These units have an engineering value of 0 and clear charges by strength and quality instead. A
// third of 10 is 3.33 and the support row ends at 996, so the fraction goes against the charges.
// Halted troops still count as being in good order, while retreating or reacting ones do not.
TEST_F(ScenCrossingEventWorkTest, AnAttackerWithoutEngineersClearsOnlyWhileHoldingTheCrossingInGoodOrder)
{
    ScenCrossingPoint* bridge = AddCrossing(ScenCrossingPoint::kLightRoadBridge);
    // 72 men of perfect quality clear 5 x 2 = 10 a minute; a support unit a third of it.
    struct Case
    {
        const char* name;
        std::function<void(ScenRealForce&)> change;
        std::int32_t after;
    };
    const Case cases[] = {
        {"holding", [](ScenRealForce&) {}, 990},
        {"support troops", [](ScenRealForce& u) { u.GetEstab()->SetRole(kEstabRoleSupport); }, 996},
        {"retreating", [](ScenRealForce& u) { u.SetRoutStatus(kScenRoutRetreating); }, 1000},
        {"halted", [](ScenRealForce& u) { u.SetRoutStatus(kScenRoutHalted); }, 990},
        {"reacting", [](ScenRealForce& u) { u.SetReactionStatus(kScenReactionBunkeringDown); }, 1000},
        {"only taking cover", [](ScenRealForce& u) { u.SetDeployment(kScenDeploymentTakingCover); }, 1000},
        {"not on a defend step", [](ScenRealForce& u) { u.SetCurrentEvent(nullptr); }, 1000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new unit for each row, since the changes are not undone afterwards.
        ScenRealForce* riflemen = Unit(own, {kCrossingAt.x - 50, kCrossingAt.y});
        riflemen->SetPersonnel(72);
        // Dig comes before the change, because two of the rows take back the deployment or the
        // step that it sets.
        Dig(riflemen);
        row.change(*riflemen);
        bridge->GetCrossingMissions().clear();
        bridge->AddCrossingMission(Plan(riflemen));
        bridge->SetDemolitionWork(1000);
        if (bridge->GetCrossingEvent().Get() == nullptr)
            bridge->ScheduleCrossingEvent(fixture.scenario->GetCurrentTime() + FPDuration(1));
        RunPending(bridge);
        EXPECT_EQ(bridge->GetDemolitionWork(), row.after);
        // Sends the unit some 1260 m from the crossing, so that it plays no part in the rows that
        // follow.
        riflemen->SetLocation({0, 0});
    }
}

// Construction takes two stages. The crossing's event adds the work and, when the upgrade work is
// reached, spends a bridge and schedules the response. The response then raises the class, and the
// work is back at 0 for the next upgrade. A ferry goes straight to the light bridge, just as a
// bare site does.
TEST_F(ScenCrossingEventWorkTest, BuildersRaiseTheCrossingAClassAndTheResponseSetsIt)
{
    struct Case
    {
        std::int32_t crossingClass;
        std::int32_t raisedTo;
    };
    const Case cases[] = {{ScenCrossingPoint::kCrossingPoint, ScenCrossingPoint::kLightRoadBridge},
                          {ScenCrossingPoint::kFerry, ScenCrossingPoint::kLightRoadBridge},
                          {ScenCrossingPoint::kLightRoadBridge, ScenCrossingPoint::kMediumRoadBridge},
                          {ScenCrossingPoint::kMediumRoadBridge, ScenCrossingPoint::kHeavyRoadBridge}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.crossingClass);
        // The sites of all rows stand on the same spot, and earlier ones keep their own pending
        // events. RunPending takes the event of the site it is given, so those others do not run.
        ScenCrossingPoint* site = AddCrossing(row.crossingClass);
        ScenRealForce* bridgers = Unit(own, {kCrossingAt.x - 50, kCrossingAt.y}, kEstabRoleSupport, 30);
        Dig(bridgers, TaskType::kConstructBridge);
        bridgers->SetBridgeCount(1);
        site->AddBridgingMission(Plan(bridgers), false);

        // One minute's work: the engineers' value, up to the rate.
        RunPending(site);
        EXPECT_EQ(site->GetBridgingWork(), 30);

        // The last of the work completes it; the bridge is spent.
        site->SetBridgingWork(site->GetUpgradeWork() - 10);
        RunPending(site);
        EXPECT_EQ(site->GetCrossingClass(), row.crossingClass) << "the class rises with the response";
        EXPECT_EQ(bridgers->GetBridgeCount(), 0);
        std::vector<ScenRespondToUpgradedCrossingEvent*> responses = EventsOf<ScenRespondToUpgradedCrossingEvent>();
        // The response of the row before was cancelled by RunAll, so exactly one is left to find.
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0]->GetPreviousClass(), row.crossingClass);
        EXPECT_EQ(responses[0]->GetTime(), fixture.scenario->GetCurrentTime() + FPDuration(1));
        RunAll<ScenRespondToUpgradedCrossingEvent>();
        EXPECT_EQ(site->GetCrossingClass(), row.raisedTo);
        EXPECT_EQ(site->GetBridgingWork(), 0);
        // The next site lies at the same place, and these bridgers would otherwise stand right
        // beside it.
        bridgers->SetLocation({0, 0});
    }
}

TEST_F(ScenCrossingEventWorkTest, NoBridgeAtHandNoConstruction)
{
    struct Case
    {
        const char* name;
        std::int32_t crossingClass;
        Point bridgersAt;
        std::int32_t bridges;
    };
    const Case cases[] = {
        {"bridge unit beyond 500 m", ScenCrossingPoint::kCrossingPoint, {kCrossingAt.x - 600, kCrossingAt.y}, 1},
        {"no bridge left", ScenCrossingPoint::kCrossingPoint, {kCrossingAt.x - 50, kCrossingAt.y}, 0},
        {"heavy bridges are never raised", ScenCrossingPoint::kHeavyRoadBridge, {kCrossingAt.x - 50, kCrossingAt.y},
         1},
        {"nor rail bridges", ScenCrossingPoint::kRailBridge, {kCrossingAt.x - 50, kCrossingAt.y}, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScenCrossingPoint* site = AddCrossing(row.crossingClass);
        ScenRealForce* bridgers = Unit(own, row.bridgersAt, kEstabRoleSupport, 30);
        Dig(bridgers, TaskType::kConstructBridge);
        bridgers->SetBridgeCount(row.bridges);
        site->AddBridgingMission(Plan(bridgers), false);
        const std::uint64_t draws = GetRandomDrawCount();
        // Each pass needs a pending event, so the loop also shows that the chain goes on while the
        // mission stays, even though no work is done.
        for (std::int32_t minute = 0; minute < 3; ++minute)
            RunPending(site);
        EXPECT_EQ(site->GetBridgingWork(), 0);
        EXPECT_EQ(site->GetCrossingClass(), row.crossingClass);
        EXPECT_EQ(GetRandomDrawCount(), draws);
        EXPECT_TRUE(EventsOf<ScenRespondToUpgradedCrossingEvent>().empty());
        bridgers->SetLocation({0, 0});
    }
}

TEST_F(ScenCrossingEventWorkTest, CompletedWorkWithoutAQualifyingBridgingMissionFallsBackToNothing)
{
    // The engineers under the mission can lay a bridge, but the headquarters
    // heading the mission is not at bridge work: completion finds no one.
    ScenCrossingPoint* site = AddCrossing(ScenCrossingPoint::kCrossingPoint);
    // The head of the mission gets no Dig and no bridge task. The engineers below it still add
    // their 30 to the missing 10 and finish the work, but it is then lost because the mission does
    // not qualify.
    ScenRealForce* staff = Unit(own, {kCrossingAt.x - 300, kCrossingAt.y}, kEstabRoleHQ);
    ScenRealForce* bridgers = Unit(own, {kCrossingAt.x - 50, kCrossingAt.y}, kEstabRoleSupport, 30);
    Dig(bridgers, TaskType::kConstructBridge);
    bridgers->SetBridgeCount(1);
    site->AddBridgingMission(Plan(staff, {bridgers}), false);
    site->SetBridgingWork(site->GetUpgradeWork() - 10);
    RunPending(site);
    EXPECT_EQ(site->GetBridgingWork(), 0);
    // The bridge is spent on a successful completion, so it must still be there after this one.
    EXPECT_EQ(bridgers->GetBridgeCount(), 1);
    EXPECT_TRUE(EventsOf<ScenRespondToUpgradedCrossingEvent>().empty());
}

TEST_F(ScenCrossingEventWorkTest, TheChainStopsWhenNoMissionWorksOnTheCrossing)
{
    ScenCrossingPoint* bridge = AddCrossing(ScenCrossingPoint::kLightRoadBridge);
    ScenMissionPlan* plan = Plan(Unit(enemy, {kCrossingAt.x + 50, kCrossingAt.y}));
    bridge->AddDenyingMission(plan);
    RunPending(bridge);
    ScenCrossingEvent* next = bridge->GetCrossingEvent().Get();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetTime(), Now(2));
    // The event just run has left the database, so the single one found is its successor.
    EXPECT_EQ(EventsOf<ScenCrossingEvent>().size(), 1u);

    // The pending event outlasts the mission. It runs once more, finds no mission on the crossing
    // and schedules nothing, which is how the chain ends.
    bridge->RemoveDenyingMission(plan);
    RunPending(bridge);
    EXPECT_EQ(bridge->GetCrossingEvent().Get(), nullptr);
    EXPECT_TRUE(EventsOf<ScenCrossingEvent>().empty());
}

TEST_F(ScenCrossingEventWorkTest, CancellingTheEventLeavesNoLinkToIt)
{
    ScenCrossingPoint* bridge = AddCrossing(ScenCrossingPoint::kLightRoadBridge);
    bridge->AddDenyingMission(Plan(Unit(enemy, {kCrossingAt.x + 50, kCrossingAt.y})));
    CPtr<ScenCrossingEvent> pending(bridge->GetCrossingEvent().Get());
    ASSERT_NE(pending.Get(), nullptr);

    // A stray event of the same crossing leaves the link to the pending one.
    auto* stray = new ScenCrossingEvent();
    fixture.database->AddObject(stray);
    // The stray event knows the crossing, but the crossing does not link to it. Cancel must
    // therefore check that the link is its own before clearing it, or the crossing would lose its
    // pending event.
    stray->SetCrossingPoint(bridge);
    stray->Cancel();
    EXPECT_EQ(bridge->GetCrossingEvent().Get(), pending.Get());

    pending->Cancel();
    EXPECT_EQ(bridge->GetCrossingEvent().Get(), nullptr);
    // The link carries an object ID besides the pointer, and an ID left behind would still name
    // the cancelled event.
    EXPECT_EQ(bridge->GetCrossingEvent().GetObjectID(), CPodPersistent::kNoObjectID);
}
