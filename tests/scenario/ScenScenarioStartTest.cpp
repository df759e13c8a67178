// The start of play, the resume of a saved game, the game minute and the end
// of the game, on a fixture scenario of two sides.

#include "ScenTestSupport.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "events/ScenWeatherEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPObserver.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDump.h"
#include "supply/ScenResupplyDeterminationEvent.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives a scenario through its start, resume, single minutes and end, and compares what it did
// with what was expected. A trace hook records each step the scenario reports, with its side and
// the length of the event list; the tests compare that record, then read the units, tasks, plans,
// dumps and posted events. Forces, tasks, players and supply needs are put in place before Start,
// since Start derives superiors, force groups, orders and stocks from them. Tests of a resume save
// and reopen the fixture's database first, and then reach objects through the reopened scenario or
// by object ID.
struct TracedStep
{
    std::string step;
    // Index of the side the step ran for, 0 or 1, or -1 for a step of the scenario as a whole.
    std::int32_t side;
    // Events on the list as the step began.
    std::int32_t events;

    // Compares all three fields, so a step with the right name still fails a test if it ran for
    // the wrong side or with another number of events posted.
    friend bool operator==(const TracedStep&, const TracedStep&) = default;
};

// Lets GoogleTest print a step readably in a failure message, for example StartUnits/-1/1, where
// it would otherwise dump the object's bytes.
std::ostream& operator<<(std::ostream& out, const TracedStep& step)
{
    return out << step.step << "/" << step.side << "/" << step.events;
}

// Keeps each notification it gets. The two vectors grow together, so the same index in both
// belongs to one call; the data pointers are stored and not followed.
class StartRecordingObserver final : public FPObserver
{
public:
    void Update(int32_t code, void* data) override
    {
        codes.push_back(code);
        datas.push_back(data);
    }
    std::vector<int32_t> codes;
    std::vector<void*> datas;
};

class ScenScenarioStartTest : public ::testing::Test
{
protected:
    // The sides are added in loop order, so sides[i] is the side the trace reports as number i.
    ScenScenarioStartTest()
    {
        for (int i = 0; i < 2; ++i) {
            auto* side = new ScenSide();
            fixture.database->AddObject(side);
            fixture.scenario->AddSide(side);
            sides.push_back(side);
        }
        // The event count is read when the hook is called. An event that a step posts itself
        // therefore shows first in the entry of the step after it.
        ScenScenario::SetStepTrace([this](std::string_view step, std::int32_t side) {
            trace.push_back({std::string(step), side, fixture.scenario->GetEvents().GetSize()});
        });
    }
    // The hook is installed through a static function and captures this fixture. Left in place, it
    // would let a later scenario call into a destroyed object.
    ~ScenScenarioStartTest() override { ScenScenario::SetStepTrace({}); }

    // Without a superior the unit stands at the top of its own chain. A test that wants it as the
    // side's top headquarters calls SetTopForce as well.
    ScenRealForce* AddUnit(ScenSide* side, std::int32_t status, ScenRealForce* superior = nullptr)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetStatus(status);
        unit->SetSuperior(superior);
        // Force trees follow the standing chain of command.
        unit->SetSecondSuperior(superior);
        // A null side leaves the unit in the database but on no side's list of forces.
        if (side != nullptr)
            side->AddForce(unit);
        return unit;
    }

    // Collects the times of the T events waiting on the scenario's list. Being in the database is
    // not enough: an object that the list does not contain is passed over. The times come in
    // database order, not sorted by time.
    template <class T>
    std::vector<FPDateTime> PostedTimes()
    {
        std::vector<FPDateTime> times;
        for (CPodObjectIterator<T> it(fixture.database.get()); !it.AtEnd(); it.Next())
            if (T* event = it.Current(); event != nullptr && fixture.scenario->GetEvents().Contains(event))
                times.push_back(event->GetTime());
        return times;
    }

    // Drops sides and event counts, for tests where just the order of the steps matters.
    std::vector<std::string> StepNames() const
    {
        std::vector<std::string> names;
        for (const TracedStep& step : trace)
            names.push_back(step.step);
        return names;
    }

    // Declared before the fixture, so it exists before the scenario is made and is destroyed after
    // it.
    ScenarioDocument document{ScenarioDocument::Kind::Game};
    ScenTestScenario fixture;
    std::vector<ScenSide*> sides;
    // Destroyed before the fixture, which is harmless because the destructor body has removed the
    // hook by then and no step can write here during teardown.
    std::vector<TracedStep> trace;
};

// Dates are built from counts of minutes in these tests, so an hour is 60.
constexpr std::int32_t kHour = 60;

// Compares the whole trace of a start and then the events it leaves. The counts in the trace show
// when each event was posted: none up to StartWeather, one from StartUnits on, and the second
// inside the last step, so that it appears in the final list size but in no trace entry.
TEST_F(ScenScenarioStartTest, TheStartRunsItsStepsInOrderAndPostsTheFirstEvents)
{
    fixture.scenario->Start();

    std::vector<TracedStep> expected{{"SetClockBeforeStart", -1, 0},
                                     {"BuildMovementTables", -1, 0},
                                     {"StartWeather", -1, 0},
                                     {"StartUnits", -1, 1},
                                     {"FillInfluenceMaps", -1, 1}};
    // The side is the outer loop: side 0 goes through all its steps, orders included, before side
    // 1 begins its first.
    for (std::int32_t side = 0; side < 2; ++side)
        for (const char* step : {"PrepareObjectiveTasks", "ResetLossCounters", "RecomputeStrength",
                                 "ConvertSecureCrossingTasks", "RefreshSideTaskGroups", "AttachOnMapForces",
                                 "SeedControlGrid", "SideStepMinute", "InitialiseOnMapDumps",
                                 "DetermineStockRequirements", "IssueOrders"})
            expected.push_back({step, side, 1});
    // The victory meters wait until both sides are complete, instead of closing each side's own
    // run of steps.
    expected.push_back({"UpdateVictoryMeter", 0, 1});
    expected.push_back({"UpdateVictoryMeter", 1, 1});
    // The clock must reach the start time before supply is scheduled, because the next
    // determination is worked out from the current time. From 06:00 it falls at 18:00; from a
    // minute earlier it would fall at 06:00.
    expected.push_back({"SetClockToStart", -1, 1});
    expected.push_back({"ScheduleResupplyDetermination", -1, 1});
    EXPECT_EQ(trace, expected);

    // A 06:00 start: the weather changes at 07:00, supply is determined at 18:00.
    EXPECT_EQ(fixture.scenario->GetEvents().GetSize(), 2);
    EXPECT_EQ(PostedTimes<ScenWeatherEvent>(), std::vector<FPDateTime>{FPDateTime(kScenTestStartMinutes + kHour)});
    EXPECT_EQ(PostedTimes<ScenResupplyDeterminationEvent>(),
              std::vector<FPDateTime>{FPDateTime(kScenTestStartMinutes + 12 * kHour)});
    EXPECT_EQ(fixture.scenario->GetCurrentTime(), fixture.scenario->GetStartTime());
}

TEST_F(ScenScenarioStartTest, AStartBeforeSixHasBothFirstEventsAtSix)
{
    // 05:30. The next full hour and the next supply time are both 06:00, so the two events share a
    // minute.
    const FPDateTime start(kScenTestStartMinutes - 30);
    fixture.scenario->SetStartTime(start);
    fixture.scenario->Start();
    const std::vector<FPDateTime> six{FPDateTime(kScenTestStartMinutes)};
    EXPECT_EQ(PostedTimes<ScenWeatherEvent>(), six);
    EXPECT_EQ(PostedTimes<ScenResupplyDeterminationEvent>(), six);
}

// Asks for the next determination directly, without a start. A determination is posted if it falls
// strictly before the end time: from 17:00 the next is 18:00, which an end at 18:01 allows and an
// end at 18:00 rules out. From 18:00 the next is 06:00 on the following day, minute 1800 from
// midnight, so an end at minute 1801 still allows it.
TEST_F(ScenScenarioStartTest, NoDeterminationIsPostedAtOrAfterTheEnd)
{
    struct Case
    {
        int hour;
        // Minutes from midnight of the first day, so values above 1440 lie on the next day.
        int endMinutes;
        bool posted;
    };
    // Hours 6-17 wait for 18:00; 18 and later for 06:00 the next day.
    const Case cases[] = {{17, 18 * kHour + 1, true}, {17, 18 * kHour, false}, {18, 30 * kHour + 1, true}};
    // The test's start time is 06:00, so six hours back gives the midnight that the cases count
    // from.
    const std::int32_t midnight = kScenTestStartMinutes - 6 * kHour;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        fixture.scenario->SetCurrentTime(FPDateTime(midnight + c.hour * kHour));
        fixture.scenario->SetEndTime(FPDateTime(midnight + c.endMinutes));
        // PostNext returns null when it posts nothing. The event list is not cleared between
        // cases, so the returned pointer is what gets checked and not the list.
        ScenResupplyDeterminationEvent* event = ScenResupplyDeterminationEvent::PostNext(true);
        EXPECT_EQ(event != nullptr, c.posted);
    }
}

// Walks the chain by hand: move the clock to each event, take the event off the list, ask for the
// next. From 06:00 of the second day the next would be 18:00, minute 2520, which is the end time
// itself, so the chain stops with three entries.
TEST_F(ScenScenarioStartTest, TheChainOfDeterminationsEndsBeforeTheScenarioDoes)
{
    // From 05:30 with the end at 18:00 of the next day: 06:00, 18:00 and
    // 06:00 the next day; never at the end itself.
    const std::int32_t midnight = kScenTestStartMinutes - 6 * kHour;
    fixture.scenario->SetCurrentTime(FPDateTime(midnight + 5 * kHour + 30));
    fixture.scenario->SetEndTime(FPDateTime(midnight + 42 * kHour));
    std::vector<FPDateTime> times;
    ScenResupplyDeterminationEvent* next = ScenResupplyDeterminationEvent::PostNext(true);
    // The limit of ten keeps a chain that fails to end from hanging the test; the comparison below
    // would then fail instead.
    while (next != nullptr && times.size() < 10) {
        times.push_back(next->GetTime());
        // The event's time is read before Cancel, and the event is not touched after it.
        fixture.scenario->SetCurrentTime(next->GetTime());
        fixture.scenario->GetEvents().Cancel(next);
        next = ScenResupplyDeterminationEvent::PostNext(false);
    }
    const std::vector<FPDateTime> expected{FPDateTime(midnight + 6 * kHour), FPDateTime(midnight + 18 * kHour),
                                           FPDateTime(midnight + 30 * kHour)};
    EXPECT_EQ(times, expected);
}

// Sets up one unit for each way a start can treat it: on the map under an on-map superior, under
// an off-map one, under a loop of off-map ones, off the map itself, due as a reinforcement, and
// destroyed while the enemy still has a picture of it.
TEST_F(ScenScenarioStartTest, UnitsTakeTheirStartStateAndOnMapSuperiors)
{
    ScenSide* side = sides[0];
    ScenRealForce* root = AddUnit(side, kScenForceOnMap);
    side->SetTopForce(root);
    ScenRealForce* onMapSuperior = AddUnit(side, kScenForceOnMap, root);
    ScenRealForce* offMap = AddUnit(side, kScenForceInactive, onMapSuperior);
    ScenRealForce* climbsPastOffMap = AddUnit(side, kScenForceOnMap, offMap);
    // Two off-map headquarters that name each other: the climb must end.
    ScenRealForce* loopA = AddUnit(side, kScenForceInactive);
    // At this point loopA has no superior. The two calls below close the ring, which needs both
    // units to exist first.
    ScenRealForce* loopB = AddUnit(side, kScenForceInactive, loopA);
    loopA->SetSuperior(loopB);
    loopA->SetSecondSuperior(loopB);
    ScenRealForce* underLoop = AddUnit(side, kScenForceOnMap, loopA);
    ScenRealForce* reinforcement = AddUnit(side, kScenForceReinforcement, root);
    ScenRealForce* destroyedButSeen = AddUnit(side, kScenForceDestroyed, root);
    auto* picture = new ScenIntelEnemyForce();
    fixture.database->AddObject(picture);
    picture->SetStatus(kScenForceOnMap);
    destroyedButSeen->SetEnemyPicture(picture);
    // Gives the root a fire time half an hour before the start, so that the check for a cleared
    // activity time has something to find cleared.
    root->SetLastBombardedTime(fixture.scenario->GetStartTime() - FPDuration(30));

    fixture.scenario->Start();

    EXPECT_EQ(root->GetSuperior(), nullptr);
    EXPECT_EQ(onMapSuperior->GetSuperior(), root);
    // The climb skips the inactive unit between them and stops at the first superior that is on
    // the map.
    EXPECT_EQ(climbsPastOffMap->GetSuperior(), onMapSuperior);
    // Going from loopA to loopB leads back to loopA without meeting an on-map unit, so the unit is
    // put under the side's root.
    EXPECT_EQ(underLoop->GetSuperior(), root);
    // A reinforcement and a destroyed unit both leave the start as inactive.
    EXPECT_EQ(reinforcement->GetStatus(), kScenForceInactive);
    EXPECT_EQ(destroyedButSeen->GetStatus(), kScenForceInactive);
    const FPDateTime start = fixture.scenario->GetStartTime();
    for (ScenRealForce* unit : {root, onMapSuperior, climbsPastOffMap, underLoop}) {
        EXPECT_EQ(unit->GetFormation(), kScenFormationVee);
        EXPECT_EQ(unit->GetArrivalTime(), start);
        EXPECT_EQ(unit->GetActionTime(), start);
        // Cleared, not unset: an unset time would count as the latest fire.
        EXPECT_EQ(unit->GetLatestActivityTime(), FPZeroDateTime);
    }
    // A unit off the map gets its action time like the others but is not put into the start
    // formation.
    EXPECT_EQ(offMap->GetActionTime(), start);
    EXPECT_NE(offMap->GetFormation(), kScenFormationVee);
}

TEST_F(ScenScenarioStartTest, TheOnMapTreeHeadsTheChainsAndFillsPlansAndSideTasks)
{
    // The side's top headquarters is off the map: the senior unit on the map
    // heads the on-map tree and takes no superior.
    ScenSide* side = sides[0];
    ScenRealForce* top = AddUnit(side, kScenForceInactive);
    side->SetTopForce(top);
    ScenRealForce* division = AddUnit(side, kScenForceOnMap, top);
    ScenRealForce* brigade = AddUnit(side, kScenForceOnMap, division);
    ScenRealForce* battalion = AddUnit(side, kScenForceOnMap, brigade);
    ScenRealForce* other = AddUnit(side, kScenForceOnMap, division);
    // With a group, the plan starts out rooted at a unit from another branch. The check that the
    // brigade's group no longer contains that unit then proves the old contents were replaced and
    // not added to.
    const auto addPlan = [this, other](ScenRealForce* unit, bool withGroup) {
        auto* plan = new ScenOpPlan();
        fixture.database->AddObject(plan);
        plan->SetHQ(unit);
        if (withGroup) {
            auto* group = new ScenForceGroup();
            fixture.database->AddObject(group);
            // Whatever the plan held before the start is replaced.
            group->SetRootForce(other);
            plan->SetForceGroup(group);
        }
        unit->SetOpPlan(plan);
        return plan;
    };
    ScenOpPlan* brigadePlan = addPlan(brigade, true);
    ScenOpPlan* battalionPlan = addPlan(battalion, false);
    const auto addTask = [this, side](bool withGroup) {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        if (withGroup) {
            auto* group = new ScenForceGroup();
            fixture.database->AddObject(group);
            task->SetForceGroup(group);
        }
        side->AddSideTask(task);
        return task;
    };
    ScenTask* objective = addTask(true);
    // Stands between two tasks that have groups, so a start that stopped at the first task without
    // one would leave secondObjective unfilled.
    ScenTask* groupless = addTask(false);
    ScenTask* secondObjective = addTask(true);

    fixture.scenario->Start();

    const ScenForceGroup* onMap = side->GetOnMapForceGroup().Get();
    ASSERT_NE(onMap, nullptr);
    ASSERT_EQ(onMap->GetHead(), division);
    // The division's own superior is off the map with nobody above it, so the division ends up
    // with none.
    EXPECT_EQ(division->GetSuperior(), nullptr);
    EXPECT_EQ(brigade->GetSuperior(), division);
    EXPECT_EQ(battalion->GetSuperior(), brigade);
    EXPECT_EQ(other->GetSuperior(), division);

    const ScenForceGroup* brigadeGroup = brigadePlan->GetForceGroup();
    ASSERT_NE(brigadeGroup, nullptr);
    EXPECT_EQ(brigadeGroup->GetHead(), brigade);
    // A plan's group is the part of the on-map tree from its headquarters down: the battalion is
    // below the brigade, while other is beside it and the division above.
    EXPECT_TRUE(brigadeGroup->ContainsForce(battalion));
    EXPECT_FALSE(brigadeGroup->ContainsForce(other));
    EXPECT_FALSE(brigadeGroup->ContainsForce(division));
    // A plan without a group gets one of its own in the database.
    const ScenForceGroup* battalionGroup = battalionPlan->GetForceGroup();
    ASSERT_NE(battalionGroup, nullptr);
    EXPECT_EQ(battalionGroup->GetDatabase(), fixture.database.get());
    EXPECT_EQ(battalionGroup->GetHead(), battalion);
    // A group with a head and nobody under it counts as empty.
    EXPECT_TRUE(battalionGroup->IsEmpty());

    for (ScenTask* task : {objective, secondObjective}) {
        ASSERT_NE(task->GetForceGroup(), nullptr);
        // Tasks that had a group get the whole on-map tree, unlike a plan, which gets just its own
        // branch.
        EXPECT_TRUE(task->GetForceGroup()->IsSameTree(*onMap));
    }
    // A task without a group is left without one, where a plan in the same position is given one.
    EXPECT_EQ(groupless->GetForceGroup(), nullptr);
}

// All the tasks sit on one side and go through a single start, so each must be matched with the
// condition that names it as its objective and not with a neighbour's.
TEST_F(ScenScenarioStartTest, ScoringTasksAreWidenedToTwiceTheirRadius)
{
    struct Case
    {
        const char* name;
        bool condition;
        std::int32_t occupationPoints;
        std::int32_t timePoints;
        // Expected frontage and depth after the start, or 0 for a task that keeps its 100 by 300.
        // Twice the radius of 100 gives 200 for both. Points of 5 and -5 sum to zero and do not
        // widen the task, while two values of INT32_MAX do, though their sum does not fit in 32
        // bits.
        std::int32_t side;
    };
    // Frontage 100 and depth 300: radius 100.
    const Case cases[] = {
        {"occupation points", true, 10, 0, 200},
        {"time points", true, 0, 5, 200},
        {"points that would wrap when added", true, INT32_MAX, INT32_MAX, 200},
        {"points that cancel out", true, 5, -5, 0},
        {"no condition", false, 0, 0, 0},
    };
    std::vector<ScenTask*> tasks;
    for (const Case& c : cases) {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetFrontage(100);
        task->SetDepth(300);
        sides[0]->AddSideTask(task);
        tasks.push_back(task);
        // The last case gets no condition at all, which is different from a condition worth no
        // points.
        if (c.condition) {
            auto* condition = new ScenVictoryCondition();
            fixture.database->AddObject(condition);
            condition->GetObjective() = task;
            condition->SetOccupationPoints(c.occupationPoints);
            condition->SetTimePoints(c.timePoints);
            sides[0]->AddVictoryCondition(condition);
        }
    }

    fixture.scenario->Start();

    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(tasks[i]->GetFrontage(), cases[i].side != 0 ? cases[i].side : 100);
        EXPECT_EQ(tasks[i]->GetDepth(), cases[i].side != 0 ? cases[i].side : 300);
    }
}

// The clock is set before the start when units are prepared, so the time counts back from 05:59
// and not from 06:00: 70 minutes earlier is 04:49.
TEST_F(ScenScenarioStartTest, AnOffMapUnitSeenByTheEnemyWasLastSeenBeforeTheStart)
{
    ScenRealForce* unit = AddUnit(sides[0], kScenForceInactive);
    auto* picture = new ScenIntelEnemyForce();
    fixture.database->AddObject(picture);
    picture->SetStatus(kScenForceOnMap);
    unit->SetEnemyPicture(picture);
    fixture.scenario->Start();
    // One minute before the start, less 70 minutes.
    EXPECT_EQ(picture->GetLastSeenTime(), FPDateTime(kScenTestStartMinutes - 71));
}

// Resume rebuilds the movement tables, threats and influence maps and steps each side once, but
// does not start weather or units, seed grids, issue orders or schedule supply. The event list
// still holds one event of each kind, so nothing was posted twice.
TEST_F(ScenScenarioStartTest, ResumingASavedGameRepeatsNoStartOnlyWork)
{
    fixture.scenario->Start();
    // Five minutes from 06:00 reach 06:05, well before the weather event at 07:00, so both first
    // events are still waiting when the game is saved.
    for (int i = 0; i < 5; ++i)
        fixture.scenario->StepMinute();
    const FPDateTime saved = fixture.scenario->GetCurrentTime();
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    trace.clear();

    fixture.scenario->Resume();

    EXPECT_EQ(StepNames(),
              (std::vector<std::string>{"BuildMovementTables", "UpdateThreats", "FillInfluenceMaps", "SideStepMinute",
                                        "SideStepMinute"}));
    EXPECT_EQ(trace[3].side, 0);
    EXPECT_EQ(trace[4].side, 1);
    // The side steps of a resume run without advancing the clock.
    EXPECT_EQ(fixture.scenario->GetCurrentTime(), saved);
    EXPECT_EQ(fixture.scenario->GetEvents().GetSize(), 2);
    EXPECT_EQ(PostedTimes<ScenWeatherEvent>().size(), 1U);
    EXPECT_EQ(PostedTimes<ScenResupplyDeterminationEvent>().size(), 1U);
}

// One side's root is played by a person with a plan of orders, the other's
// by the computer; each side has its own objective task.
class ScenScenarioStartPlayerTest : public ScenScenarioStartTest
{
protected:
    // Each vector gets one entry per side, in the order of sides, so the same index in all of them
    // belongs to one side.
    ScenScenarioStartPlayerTest()
    {
        for (ScenSide* side : sides) {
            ScenRealForce* root = AddUnit(side, kScenForceOnMap);
            side->SetTopForce(root);
            roots.push_back(root);
            subordinates.push_back(AddUnit(side, kScenForceOnMap, root));
            auto* task = new ScenTask();
            fixture.database->AddObject(task);
            side->AddSideTask(task);
            objectives.push_back(task);
        }
    }

    // The person commands the side's root; staff support as given.
    ScenHumanPlayer* AddHumanPlayer(std::size_t sideIndex, std::int32_t staffSupport)
    {
        // The command and the root are linked in both directions: the command names its force, and
        // the force names its command.
        auto* command = new ScenCommand();
        fixture.database->AddObject(command);
        command->SetSide(sides[sideIndex]);
        command->SetForce(roots[sideIndex]);
        roots[sideIndex]->SetCommand(command);
        auto* player = new ScenHumanPlayer();
        fixture.database->AddObject(player);
        player->SetCommand(command);
        // This call makes the player's plan, so a test can use GetPlayerPlan as soon as this
        // helper returns.
        player->SetNameAndCreatePlan("Player");
        player->SetStaffSupport(staffSupport);
        return player;
    }

    // Turns the plan's ID pointers into plain ones that can be compared with a vector. No entry is
    // skipped, so an order that resolves to null shows up as a mismatch.
    static std::vector<ScenTask*> CurrentOrders(const ScenPlayerPlan& plan)
    {
        std::vector<ScenTask*> orders;
        for (const CPodIDPtr<ScenTask>& entry : plan.GetCurrentOrders())
            orders.push_back(entry.Get());
        return orders;
    }

    std::vector<ScenRealForce*> roots;
    std::vector<ScenRealForce*> subordinates;
    std::vector<ScenTask*> objectives;
};

struct ScenScenarioStartPlayerCase
{
    const char* name;
    std::size_t humanSide;
    std::int32_t staffSupport;
};

// The parameter sits in a subclass so that the resume test can use the base fixture with plain
// TEST_F.
class ScenScenarioStartPlayerSideTest : public ScenScenarioStartPlayerTest,
                                        public ::testing::WithParamInterface<ScenScenarioStartPlayerCase>
{
};

TEST_P(ScenScenarioStartPlayerSideTest, APersonsSideStartsWithItsOwnTasksAsThePlansOrders)
{
    const ScenScenarioStartPlayerCase& c = GetParam();
    ScenHumanPlayer* player = AddHumanPlayer(c.humanSide, c.staffSupport);
    // Taken before the start, so the test relies on Start filling this plan and not putting
    // another in its place.
    const ScenPlayerPlan& plan = *player->GetPlayerPlan();

    fixture.scenario->Start();

    // The plan's orders are its side's tasks, not the computer side's.
    EXPECT_EQ(CurrentOrders(plan), std::vector<ScenTask*>{objectives[c.humanSide]});
    // Its picture is the side's on-map tree, every unit still without a task.
    ASSERT_NE(plan.GetForcePicture(), nullptr);
    EXPECT_EQ(plan.GetForcePicture()->GetHead(), roots[c.humanSide]);
    EXPECT_TRUE(plan.GetForcePicture()->ContainsForce(subordinates[c.humanSide]));
    ASSERT_NE(plan.GetUntaskedForces(), nullptr);
    EXPECT_TRUE(plan.GetUntaskedForces()->ContainsForce(subordinates[c.humanSide]));
    // One minus the person's index is the computer's side, whose units must not appear in this
    // plan.
    EXPECT_FALSE(plan.GetUntaskedForces()->ContainsForce(subordinates[1 - c.humanSide]));
    // Nothing was issued straight to units: the plan has no tasks of its own yet.
    EXPECT_TRUE(plan.GetOrderedForces().empty());
}

// The person plays each side in turn, since a start that read the first side's tasks for everyone
// would pass with side 0 alone. The third case changes the staff support and expects the same
// result.
INSTANTIATE_TEST_SUITE_P(Sides, ScenScenarioStartPlayerSideTest,
                         ::testing::Values(ScenScenarioStartPlayerCase{"FirstSideStaffPlans", 0,
                                                                      ScenHumanPlayer::kTotalStaffSupport},
                                           ScenScenarioStartPlayerCase{"SecondSideStaffPlans", 1,
                                                                      ScenHumanPlayer::kTotalStaffSupport},
                                           ScenScenarioStartPlayerCase{"FirstSideNoStaff", 0,
                                                                      ScenHumanPlayer::kNoStaffSupport}),
                         [](const ::testing::TestParamInfo<ScenScenarioStartPlayerCase>& info) {
                             // GoogleTest makes this part of the test's name, which has to be
                             // unique and may hold just letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(ScenScenarioStartPlayerTest, ResumingLeavesThePlansOrdersAsSaved)
{
    ScenHumanPlayer* player = AddHumanPlayer(0, ScenHumanPlayer::kTotalStaffSupport);
    fixture.scenario->Start();
    // The ID is kept because the plan has to be found again in the database after it is reopened.
    const std::int32_t planId = player->GetPlayerPlan()->GetObjectID();
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    auto* plan = dynamic_cast<ScenPlayerPlan*>(
        fixture.database->GetObject(ScenPlayerPlan::GetStaticClassID(), planId));
    ASSERT_NE(plan, nullptr);
    // Read from the reopened plan, so both sides of the later comparison point to objects of the
    // same load.
    const std::vector<ScenTask*> saved = CurrentOrders(*plan);
    ASSERT_EQ(saved.size(), 1U);
    // A task added to the side after the save is not taken as an order by a resume.
    ScenSide* side = fixture.scenario->GetSides()[0].Get();
    auto* later = new ScenTask();
    fixture.database->AddObject(later);
    side->AddSideTask(later);
    trace.clear();

    fixture.scenario->Resume();

    EXPECT_EQ(CurrentOrders(*plan), saved);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"BuildMovementTables", "UpdateThreats", "FillInfluenceMaps",
                                                     "SideStepMinute", "SideStepMinute"}));
}

// Two on-map units per side, one off the map and one still to arrive (the
// start takes both out of play), each needing 10 basics and 4 fuel a day; the
// sides ask for more and for less supply.
class ScenScenarioStartStockTest : public ScenScenarioStartTest
{
protected:
    // Both sides get the same four units and share one need entry, so differences between their
    // dumps come from the supply setting.
    ScenScenarioStartStockTest()
    {
        document.SetEstabDatabase(&estab.database);
        need = new EstabForce();
        estab.database.AddObject(need);
        need->SetBasicSupplyNeed(CPodFloat(10));
        need->SetFuelNeed(CPodFloat(4));
        sides[0]->SetSupplyLevel(ScenSide::kMoreSupply);
        sides[1]->SetSupplyLevel(ScenSide::kLessSupply);
        for (ScenSide* side : sides) {
            ScenRealForce* root = AddUnit(side, kScenForceOnMap);
            side->SetTopForce(root);
            // The last two units carry the need as well. Counting all four would give side 0 an
            // extra 80 basics instead of 40, which the test would notice.
            for (ScenRealForce* unit : {root, AddUnit(side, kScenForceOnMap, root),
                                        AddUnit(side, kScenForceInactive, root),
                                        AddUnit(side, kScenForceReinforcement, root)})
                unit->SetEstab(need);
        }
    }

    // Goes through the scenario's own list and not the sides vector, so it also works after the
    // database has been reopened. It returns a copy, which later changes to the side do not touch.
    static ScenDump DumpOf(ScenScenario& scenario, std::size_t index)
    {
        return scenario.GetSides()[index].Get()->GetDump();
    }

    ScenTestEstab estab;
    EstabForce* need = nullptr;
};

TEST_F(ScenScenarioStartStockTest, TheSideDumpHoldsWhatItsOnMapUnitsNeedAtItsSupplySetting)
{
    // Copies of the dumps before the start. The requirement is added to what a side already holds,
    // so the checks measure the increase.
    const ScenDump before[2] = {sides[0]->GetDump(), sides[1]->GetDump()};
    fixture.scenario->Start();

    // Only the two on-map units count: twice the need for more supply, half for less.
    EXPECT_EQ(sides[0]->GetDump().GetBasics(), before[0].GetBasics() + 2 * 20);
    EXPECT_EQ(sides[0]->GetDump().GetFuel(), before[0].GetFuel() + 2 * 8);
    EXPECT_EQ(sides[1]->GetDump().GetBasics(), before[1].GetBasics() + 2 * 5);
    EXPECT_EQ(sides[1]->GetDump().GetFuel(), before[1].GetFuel() + 2 * 2);
    // The units were given basic and fuel needs but no ammunition need, and the ammunition stays
    // as it was.
    EXPECT_EQ(sides[0]->GetDump().GetAmmo(), before[0].GetAmmo());
    for (ScenSide* side : sides) {
        ASSERT_NE(side->GetForceGroup().Get(), nullptr);
        ASSERT_NE(side->GetOnMapForceGroup().Get(), nullptr);
        // The count includes the head: the root and its one on-map subordinate.
        EXPECT_EQ(side->GetOnMapForceGroup().Get()->GetIndexedCount(), 2);
        EXPECT_EQ(side->GetOnMapForceGroup().Get()->GetHead(), side->GetTopForce());
    }
}

// The requirement is added to the dump, so a second run would double the increase, for side 0 from
// 40 basics to 80. The whole dump has to match the one from before the save.
TEST_F(ScenScenarioStartStockTest, ResumingDoesNotAddTheRequirementAgain)
{
    fixture.scenario->Start();
    const ScenDump started[2] = {DumpOf(*fixture.scenario, 0), DumpOf(*fixture.scenario, 1)};
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));

    fixture.scenario->Resume();

    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(DumpOf(*fixture.scenario, i), started[i]) << "side " << i;
}

// Steps across the end time in three calls. The first brings the clock to the end and the game
// goes on, the second takes it one minute past and the game is over, and the third changes
// nothing.
TEST_F(ScenScenarioStartTest, TheMinuteStepsEverySideInOrderAndEndsPastTheEndTime)
{
    const FPDateTime end = fixture.scenario->GetEndTime();
    fixture.scenario->SetCurrentTime(end - FPDuration(1));
    fixture.scenario->StepMinute();
    EXPECT_EQ(fixture.scenario->GetCurrentTime(), end);
    EXPECT_FALSE(fixture.scenario->IsGameOver());
    // The clock moves first, then both sides step, and the meters follow once both are done. The
    // event counts are 0 because this test does not call Start.
    const std::vector<TracedStep> expected{{"AdvanceClock", -1, 0},
                                           {"SideStepMinute", 0, 0},
                                           {"SideStepMinute", 1, 0},
                                           {"UpdateVictoryMeter", 0, 0},
                                           {"UpdateVictoryMeter", 1, 0}};
    EXPECT_EQ(trace, expected);

    // The minute of the end time runs; the clock then reads one past it.
    fixture.scenario->StepMinute();
    EXPECT_EQ(fixture.scenario->GetCurrentTime(), end + FPDuration(1));
    EXPECT_TRUE(fixture.scenario->IsGameOver());
    // Removes the steps of the first two minutes, so an empty trace afterwards shows that a minute
    // after the end runs no step.
    trace.clear();
    fixture.scenario->StepMinute();
    EXPECT_EQ(fixture.scenario->GetCurrentTime(), end + FPDuration(1));
    EXPECT_TRUE(trace.empty());
}

// Both sides are tallied before the notification goes out, so an observer that hears of the end
// finds the tallies done.
TEST_F(ScenScenarioStartTest, TheEndOfTheGameTalliesEverySideThenTellsTheGameDocument)
{
    StartRecordingObserver observer;
    document.Attach(&observer);
    fixture.scenario->EndGame();
    // The observer is a local object and has to be detached before it goes out of scope.
    document.Detach(&observer);
    EXPECT_EQ(StepNames(),
              (std::vector<std::string>{"TallyVictoryPoints", "TallyVictoryPoints", "NotifyGameOver"}));
    // Asserting exactly one code also makes sure that datas has an entry to read on the next line.
    ASSERT_EQ(observer.codes, std::vector<int32_t>{ScenScenario::kGameOverCode});
    EXPECT_EQ(observer.datas[0], nullptr);
}
} // namespace
