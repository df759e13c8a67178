// How victory conditions score minute by minute: holding an objective over
// its window and at its end, conditional groups, units leaving through an
// exit objective, older files and a game saved in the middle of a window.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "map/MapTestSupport.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenVersions.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A unit whose exit measures are set directly.
class ScenVictoryExitingUnit : public ScenRealForce
{
public:
    std::int16_t antiPersonnel = 0;
    std::int16_t armour = 0;
    std::int16_t bombard = 0;
    // Answers for row 1 at range 100 and gives 0 elsewhere, so a score above 0 also shows that the
    // exit code asked for that row and range.
    std::int16_t GetAPerFirepower(std::int32_t row, std::int32_t range) const override
    {
        return row == 1 && range == 100 ? antiPersonnel : 0;
    }
    std::int16_t GetAFVArmour() const override { return armour; }
    std::int16_t GetBombardFirepower(std::int32_t row) const override { return row == 1 ? bombard : 0; }
};

// Reads references against the fixture's database.
class ScenVictoryDatabaseArchive final : public CPodArchive
{
public:
    // Takes the bytes by value and moves them in, so the archive owns its data. The store is a
    // plain pointer that is not freed here and must outlive the archive.
    ScenVictoryDatabaseArchive(std::int32_t version, std::vector<std::uint8_t> bytes, CPodObjectStore* store)
        : CPodArchive(false), m_version(version), m_bytes(std::move(bytes)), m_store(store)
    {
    }
    std::int32_t GetVersion() const override { return m_version; }
    std::int64_t GetRemainingBytes() const override { return static_cast<std::int64_t>(m_bytes.size() - m_position); }
    void Transfer(void* data, std::int32_t count) override
    {
        const auto size = static_cast<std::size_t>(count);
        // An empty transfer stops here, before the copy, so it succeeds even at the end of the
        // data or with a null pointer.
        if (size == 0)
            return;
        // The position never passes the size, so the subtraction cannot wrap. A request for more
        // than is left marks the archive failed and changes neither the target nor the position. A
        // negative count becomes a huge size in the cast and ends here too.
        if (size > m_bytes.size() - m_position) {
            SetFailed();
            return;
        }
        std::memcpy(data, m_bytes.data() + m_position, size);
        m_position += size;
    }
    // Gives Serialize the database in which stored object references are looked up.
    CPodObjectStore* GetObjectStore() const noexcept override { return m_store; }

private:
    std::int32_t m_version;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    CPodObjectStore* m_store;
};

// Adds objectives, conditions and a minute-by-minute clock to the shared world of two sides. A
// test calls AddObjective, wraps the task with AddCondition, then runs Play or sets the minute and
// tallies by hand.
class ScenVictoryScoringTest : public ScenSideTestWorld
{
protected:
    // An objective of the type at a cell, its window running over the given
    // minutes, held by a unit of the own side standing on it.
    ScenTask* AddObjective(std::int32_t type, std::int32_t firstMinute, std::int32_t lastMinute, const Point& place)
    {
        // Objects are added to the database before they are linked to one another or to the side.
        // Start and activation get the same minute, so the objective is active from the first
        // minute of its window.
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetType(type);
        task->SetStart(Now(firstMinute));
        task->SetActivationTime(Now(firstMinute));
        task->SetEnd(Now(lastMinute));
        task->SetLocation(place);
        // Each call replaces `holder`. After two objectives, Play moves the second one's unit and
        // leaves the first one's where it stands.
        holder = AddUnit(own, place);
        task->SetForce(holder);
        return task;
    }

    ScenVictoryCondition* AddCondition(ScenTask* objective, std::int32_t occupation, std::int32_t time)
    {
        auto* condition = new ScenVictoryCondition();
        fixture.database->AddObject(condition);
        condition->SetObjective(objective);
        condition->SetOccupationPoints(occupation);
        condition->SetTimePoints(time);
        // Conditions join the side's list in call order, which decides who comes first within a
        // conditional group.
        own->AddVictoryCondition(condition);
        return condition;
    }

    // Tallies the minutes from..to, the holder on the objective during the
    // minutes before `leaves`, then beyond the objective's 500 m radius.
    void Play(std::int32_t from, std::int32_t to, std::int32_t leaves, const Point& place)
    {
        // Both ends are included. The clock and the unit's place are set before the tally, since
        // the tally judges the current minute. A `leaves` above `to` keeps the unit there
        // throughout, and one at or below `from` means it is away from the start. The 600 m step
        // lies just outside the 500 m radius.
        for (std::int32_t minute = from; minute <= to; ++minute) {
            SetMinute(minute);
            holder->SetLocation(minute < leaves ? place : Point(place.x + 600, place.y));
            own->TallyVictoryPoints();
        }
    }

    // Null until the first AddObjective, hence the null checks in the looped tests. Play uses it
    // unchecked, so an objective must be added first.
    ScenRealForce* holder = nullptr;
};

TEST_F(ScenVictoryScoringTest, TimePointsFollowTheShareOfTheWindowHeld)
{
    const Point place = Centre(5, 5);
    struct Case
    {
        std::int32_t minutesHeld;
        std::int32_t points;
    } const cases[] = {{120, 50}, {30, 12}, {0, 0}};
    // The share held is multiplied by the 50 time points and the fraction dropped: 120 of 120
    // minutes give 50, and 30 of 120 give 12.5, scored as 12.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.minutesHeld);
        // The side's total is checked as well, so the previous row's condition must not add to it.
        own->GetVictoryConditions().clear();
        // The last case's holder has gone: an own unit anywhere near holds it.
        if (holder != nullptr)
            holder->SetStatus(kScenForceInactive);
        // Minutes 10 to 129 make a window of 120.
        ScenVictoryCondition* condition = AddCondition(AddObjective(TaskType::kSecure, 10, 129, place), 0, 50);
        // Play starts five minutes before the window and runs eleven past it, and neither stretch
        // may count. With 30 minutes the unit leaves at minute 40, so minutes 10 to 39 are held.
        // With 0 it leaves at minute 10, having stood there only before the window opened.
        Play(5, 140, 10 + row.minutesHeld, place);
        EXPECT_EQ(condition->GetTimeHeld().GetMinutes(), static_cast<std::uint32_t>(row.minutesHeld));
        EXPECT_EQ(condition->GetTimePointsScored(), row.points);
        EXPECT_EQ(own->GetVictoryPoints(), row.points);
        EXPECT_FALSE(condition->IsOccupationAwarded()) << "a condition without occupation points wins none";
    }
}

TEST_F(ScenVictoryScoringTest, OccupationPointsNeedTheObjectiveHeldInTheFirstMinuteAfterItsEnd)
{
    const Point place = Centre(5, 5);
    struct Case
    {
        const char* name;
        std::int32_t leaves;
        bool awarded;
    } const cases[] = {
        {"held to the end and beyond", 200, true},
        {"left in the first minute after the end", 60, false},
        {"left before the end, back never", 50, false},
    };
    // The window is minutes 10 to 59, so minute 60 decides. A unit leaving at 60 has held the
    // whole window and still wins nothing, while 200 lies past the last tally at 70, so that unit
    // stays throughout.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        own->GetVictoryConditions().clear();
        if (holder != nullptr)
            holder->SetStatus(kScenForceInactive);
        ScenVictoryCondition* condition = AddCondition(AddObjective(TaskType::kSecure, 10, 59, place), 30, 0);
        // Time points are 0 here, so the side's total is either the 30 occupation points or
        // nothing.
        Play(5, 70, row.leaves, place);
        EXPECT_EQ(condition->IsOccupationAwarded(), row.awarded);
        EXPECT_EQ(own->GetVictoryPoints(), row.awarded ? 30 : 0);
    }
}

TEST_F(ScenVictoryScoringTest, OnlyTheFirstConditionOfAGroupCountsEachMinute)
{
    const Point first = Centre(3, 3);
    const Point second = Centre(8, 3);
    ScenTask* firstObjective = AddObjective(TaskType::kSecure, 10, 19, first);
    ScenTask* secondObjective = AddObjective(TaskType::kSecure, 10, 19, second);
    ScenVictoryCondition* a = AddCondition(firstObjective, 0, 40);
    ScenVictoryCondition* b = AddCondition(secondObjective, 0, 100);
    // Both conditions share group 7 and both objectives are held all the time, so the group rule
    // alone can keep the second from counting. Without it the side would have 140 points instead
    // of 40.
    for (ScenVictoryCondition* condition : {a, b}) {
        condition->SetConditional(true);
        condition->SetConditionGroup(7);
    }
    // Tallies directly instead of calling Play, so both units stay on their objectives.
    for (std::int32_t minute = 10; minute <= 19; ++minute) {
        SetMinute(minute);
        own->TallyVictoryPoints();
    }
    EXPECT_EQ(a->GetTimeHeld().GetMinutes(), 10u);
    EXPECT_EQ(b->GetTimeHeld().GetMinutes(), 0u) << "the group already counted this minute";
    EXPECT_EQ(own->GetVictoryPoints(), 40);
    EXPECT_FALSE(a->IsCounted()) << "the flags are cleared after the tally";
}

TEST_F(ScenVictoryScoringTest, AnExitFillsItsQuotaOnceAndASecondUnitChangesNothing)
{
    ScenTask* objective = AddObjective(TaskType::kExit, 10, 69, Centre(5, 5));
    ScenVictoryCondition* condition = AddCondition(objective, 60, 30);
    // Sets a quota for measure 1 alone. The unit's 150 is cut to the 100 asked for, and its armour
    // of 40 has no quota to go to.
    condition->SetExitQuota(1, 100);
    SetMinute(20);
    auto* first = new ScenVictoryExitingUnit();
    fixture.database->AddObject(first);
    first->antiPersonnel = 150;
    first->armour = 40;
    first->SetStatus(kScenForceOnMap);
    condition->ExitUnit(first);
    EXPECT_EQ(condition->GetExitedUnits(), 1);
    EXPECT_EQ(condition->GetExited(1), 100);
    EXPECT_EQ(condition->GetExited(2), 0) << "a measure without a quota takes nothing";
    // The whole quota is filled, so all 60 occupation points are earned at once.
    EXPECT_EQ(condition->GetExitOccupationScore(), CPodFloat(60));
    // 50 of the window's 60 minutes were left: five sixths of the time
    // points, the share taken in fixed point (0.8333) before the product.
    EXPECT_EQ(condition->GetTimePointsScored(), 24);
    EXPECT_EQ(first->GetStatus(), kScenForceInactive) << "the unit has left play";

    // The quota is already full, so this exit is refused: the count, the amounts and the unit's
    // status stay as they were. The total remains 60 + 24 = 84.
    auto* second = new ScenVictoryExitingUnit();
    fixture.database->AddObject(second);
    second->antiPersonnel = 80;
    second->SetStatus(kScenForceOnMap);
    condition->ExitUnit(second);
    EXPECT_EQ(condition->GetExitedUnits(), 1);
    EXPECT_EQ(condition->GetExited(1), 100);
    EXPECT_EQ(second->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(condition->GetPointsScored(), 84);
}

TEST_F(ScenVictoryScoringTest, AnEmptyWindowOrQuotasSummingToNothingScoreNoPoints)
{
    // The window ends the minute before it starts.
    ScenVictoryCondition* hold = AddCondition(AddObjective(TaskType::kSecure, 10, 9, Centre(5, 5)), 0, 50);
    // With both ends counted, the length is 9 - 10 + 1 = 0. Time points are a share of this
    // length, so a length of zero must score 0 and not be divided by.
    EXPECT_EQ(ScenVictoryCondition::GetWindowLength(*hold->GetObjective().Get()), 0);
    Play(5, 20, 100, Centre(5, 5));
    EXPECT_EQ(hold->GetTimePointsScored(), 0);
    // Minute 9 is the window's end and also lies before its start, and there must still be no
    // points left to earn.
    SetMinute(9);
    EXPECT_EQ(hold->GetRemainingTimePoints(), 0);

    ScenVictoryCondition* exit = AddCondition(AddObjective(TaskType::kExit, 10, 69, Centre(8, 5)), 60, 30);
    // The quotas sum to 100 - 100 = 0, leaving no total to measure a share against. The unit is
    // still counted as having left, but it scores neither occupation nor time points.
    exit->SetExitQuota(1, 100);
    exit->SetExitQuota(2, -100);
    SetMinute(20);
    auto* unit = new ScenVictoryExitingUnit();
    fixture.database->AddObject(unit);
    unit->antiPersonnel = 50;
    exit->ExitUnit(unit);
    EXPECT_EQ(exit->GetExitedUnits(), 1);
    EXPECT_EQ(exit->GetPointsScored(), 0);
}

TEST_F(ScenVictoryScoringTest, AnOlderFileHoldingPointsPerMinuteLoadsThemForTheWholeWindow)
{
    // 60 minutes of window at 2 points a minute.
    ScenTask* objective = AddObjective(TaskType::kSecure, 10, 69, Centre(5, 5));
    ScenVictoryCondition condition;
    condition.SetObjective(objective);
    condition.SetTimePoints(2);
    const std::int32_t version = ScenVersions::kScenVersionVictoryExitQuotas - 1;
    MapTestArchive out(version);
    condition.Serialize(out);
    ScenVictoryCondition loaded;
    // The conversion needs the window's length, which comes from the objective. The objective is
    // stored as a reference, so this archive must have the database to find it in.
    ScenVictoryDatabaseArchive in(version, out.Bytes(), fixture.database.get());
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetTimePoints(), 120);
}

TEST_F(ScenVictoryScoringTest, AGameSavedMidWindowKeepsWhatWasHeldAndExited)
{
    const Point place = Centre(5, 5);
    ScenVictoryCondition* hold = AddCondition(AddObjective(TaskType::kSecure, 10, 129, place), 20, 60);
    // Play stops at minute 40 with the unit still in place, so minutes 10 to 40 are held, 31 in
    // all. The clock stays at 40 for the exit that follows.
    Play(5, 40, 100, place);
    ScenVictoryCondition* exit = AddCondition(AddObjective(TaskType::kExit, 10, 129, Centre(9, 5)), 60, 30);
    exit->SetExitQuota(1, 100);
    auto* unit = new ScenVictoryExitingUnit();
    fixture.database->AddObject(unit);
    // The unit brings 40 of the 100 asked for, so the save happens with the quota partly filled.
    unit->antiPersonnel = 40;
    exit->ExitUnit(unit);
    const std::int32_t holdID = hold->GetObjectID();
    const std::int32_t exitID = exit->GetObjectID();
    const std::int32_t heldPoints = hold->GetPointsScored();
    const std::int32_t exitPoints = exit->GetPointsScored();
    // Scores of 0 would match after loading even if nothing had been saved, so both must be above
    // 0 first.
    ASSERT_GT(heldPoints, 0);
    ASSERT_GT(exitPoints, 0);

    // The scenario is saved without its map, which is set again once the checks are done.
    fixture.scenario->SetMap(nullptr);
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    // Reopening replaces the objects, so conditions are looked up by the IDs noted before. The
    // cast gives null for an object of another type, which the assertions below catch.
    const auto find = [&](std::int32_t id) {
        CPodPersistent* object = fixture.database->GetObject(ScenVictoryCondition::GetStaticClassID(), id);
        return dynamic_cast<ScenVictoryCondition*>(object);
    };
    ScenVictoryCondition* holdAgain = find(holdID);
    ScenVictoryCondition* exitAgain = find(exitID);
    ASSERT_NE(holdAgain, nullptr);
    ASSERT_NE(exitAgain, nullptr);
    // Puts the clock back to the minute of the save, so the scores are compared at the same
    // moment.
    fixture.scenario->SetCurrentTime(Now(40));
    EXPECT_TRUE(holdAgain->IsHeld());
    EXPECT_EQ(holdAgain->GetTimeHeld().GetMinutes(), 31u);
    EXPECT_EQ(holdAgain->GetPointsScored(), heldPoints);
    EXPECT_EQ(exitAgain->GetExitedUnits(), 1);
    EXPECT_EQ(exitAgain->GetExited(1), 40);
    EXPECT_EQ(exitAgain->GetPointsScored(), exitPoints);
    fixture.scenario->SetMap(terrain.map);
}
} // namespace

namespace
{
TEST_F(ScenVictoryScoringTest, UnitsSentToAnExitLeaveThroughItUnlessTheEnemyStandsThereAndItsCompletionEndsTheBattle)
{
    const Point exitPoint = Centre(10, 5);
    ScenTask* objective = AddObjective(TaskType::kExit, 10, 69, exitPoint);
    objective->SetFrontage(1200);
    objective->SetDepth(800);
    // The distances below depend on this radius, so the test stops if the frontage and depth give
    // another one.
    ASSERT_EQ(objective->GetRadius(), 500);
    ScenVictoryCondition* condition = AddCondition(objective, 60, 0);
    condition->SetExitQuota(1, 100);
    condition->SetEndsBattle(true);
    auto* order = new ScenTask();
    fixture.database->AddObject(order);
    order->SetType(TaskType::kExit);
    // The unit's own exit order lies 100 m from the objective's location, so the two need not be
    // at the same point to belong together.
    order->SetLocation(Point(exitPoint.x + 100, exitPoint.y));
    auto* leaving = new ScenVictoryExitingUnit();
    fixture.database->AddObject(leaving);
    leaving->SetSide(own);
    leaving->SetStatus(kScenForceOnMap);
    // 400 m from the exit is inside the radius, so the unit could leave at once if nothing stood
    // in the way.
    leaving->SetLocation(Point(exitPoint.x + 400, exitPoint.y));
    leaving->SetTask(order);
    leaving->antiPersonnel = 100;
    own->AddForce(leaving);

    // Stands exactly 500 m away, so an enemy on the edge of the radius still blocks the exit.
    ScenRealForce* blocker = AddUnit(enemy, Point(exitPoint.x, exitPoint.y + 500));
    SetMinute(20);
    own->TallyVictoryPoints();
    EXPECT_EQ(condition->GetExitedUnits(), 0) << "an enemy unit stands at the exit";

    // The minute is not advanced, so the rout is the one thing that differs between the two
    // tallies.
    blocker->SetRoutStatus(kScenRoutRouting);
    own->TallyVictoryPoints();
    EXPECT_EQ(condition->GetExitedUnits(), 1) << "a routing enemy holds nothing";
    EXPECT_EQ(leaving->GetStatus(), kScenForceInactive);
    EXPECT_EQ(own->GetVictoryPoints(), 60);
    // The points come in the same tally as the exit, but the battle goes on. The next minute's
    // tally finds the condition complete, completes the objective and ends the game.
    EXPECT_FALSE(fixture.scenario->IsGameOver());

    SetMinute(21);
    own->TallyVictoryPoints();
    EXPECT_TRUE(condition->IsHeld()) << "all points are earned";
    EXPECT_EQ(objective->GetStatus(), TaskStatus::kCompleted);
    EXPECT_TRUE(fixture.scenario->IsGameOver());
}

TEST_F(ScenVictoryScoringTest, EndingTheActiveTasksStopsOnlyThoseRunningNow)
{
    SetMinute(50);
    struct Case
    {
        const char* name;
        std::int32_t start;
        std::int32_t hHour;
        std::int32_t end;
        bool ends;
    } const cases[] = {
        {"running", 10, 10, 100, true},
        {"not yet started", 60, 60, 100, false},
        {"H-hour still to come", 10, 55, 100, false},
        {"already over", 10, 10, 30, false},
        {"started in the last minute", 49, 10, 100, false},
    };
    std::vector<ScenTask*> tasks;
    for (const Case& row : cases) {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetStart(Now(row.start));
        task->SetHHour(Now(row.hHour));
        task->SetEnd(Now(row.end));
        own->AddSideTask(task);
        tasks.push_back(task);
    }
    own->EndActiveTasks();
    // Tasks that are not stopped must keep the end they were given, including the one that was
    // over at minute 30.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(tasks[i]->GetEndTime(), cases[i].ends ? Now(49) : Now(cases[i].end));
    }
}
} // namespace

namespace
{
TEST_F(ScenVictoryScoringTest, AUnitOfAnExitMissionTakesTheGroupsDefendingUnitsThatHaveNotLeftAlready)
{
    const Point exitPoint = Centre(10, 5);
    ScenTask* objective = AddObjective(TaskType::kExit, 10, 69, exitPoint);
    objective->SetFrontage(1200);
    objective->SetDepth(800);
    ScenVictoryCondition* condition = AddCondition(objective, 60, 0);
    condition->SetExitQuota(1, 100);

    // The units' own tasks are Defend tasks. What makes them leave is the plan they belong to,
    // whose mission task is an exit and whose total force group lists them.
    auto* mission = new ScenTask();
    fixture.database->AddObject(mission);
    mission->SetType(TaskType::kExit);
    auto* plan = new ScenMissionPlan();
    fixture.database->AddObject(plan);
    plan->SetMissionTask(mission);
    auto* group = new ScenForceGroup();
    fixture.database->AddObject(group);
    plan->SetTotalForceGroup(group);
    // Standing at, task near (within twice the radius), status.
    const auto add = [&](const Point& at, const Point& taskAt, std::int32_t status) {
        auto* unit = new ScenVictoryExitingUnit();
        fixture.database->AddObject(unit);
        unit->SetSide(own);
        unit->SetStatus(status);
        unit->SetLocation(at);
        unit->antiPersonnel = 30;
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(TaskType::kDefend);
        task->SetLocation(taskAt);
        // Links the unit's task to the exit mission. Without it the task would be a plain Defend
        // task with no mission behind it.
        task->SetMissionPlan(plan);
        // The unit heads its task's group: its Defend task is achieved once
        // it stands at the task's location.
        auto* taskGroup = new ScenForceGroup();
        fixture.database->AddObject(taskGroup);
        taskGroup->SetRootForce(unit);
        task->SetForceGroup(taskGroup);
        unit->SetTask(task);
        own->AddForce(unit);
        return unit;
    };
    // The radius is 500 m, so tasks up to 1000 m from the exit are near enough. This unit defends
    // at the exit itself, and the next stands at its task 900 m away, so both may leave.
    ScenVictoryExitingUnit* first = add(exitPoint, exitPoint, kScenForceOnMap);
    ScenVictoryExitingUnit* behind = add(Point(exitPoint.x - 900, exitPoint.y), Point(exitPoint.x - 900, exitPoint.y),
                                         kScenForceOnMap);
    // Still on its way to its task: the task is not achieved yet.
    ScenVictoryExitingUnit* onTheWay = add(Point(exitPoint.x - 2000, exitPoint.y),
                                           Point(exitPoint.x - 900, exitPoint.y), kScenForceOnMap);
    // Its task is at the exit, but the unit is already inactive and must not be counted a second
    // time.
    ScenVictoryExitingUnit* gone = add(Point(exitPoint.x - 100, exitPoint.y), exitPoint, kScenForceInactive);
    // Its task lies 1100 m from the exit, past the 1000 m limit, and the unit has not reached it
    // either.
    ScenVictoryExitingUnit* tooFar = add(Point(exitPoint.x - 3000, exitPoint.y), Point(exitPoint.x - 1100, exitPoint.y),
                                         kScenForceOnMap);
    group->SetRootForce(first);
    for (ScenRealForce* member : {static_cast<ScenRealForce*>(behind), static_cast<ScenRealForce*>(gone),
                                  static_cast<ScenRealForce*>(tooFar), static_cast<ScenRealForce*>(onTheWay)}) {
        // InsertGroupUnder takes a group, so each member is first wrapped in a group of its own
        // and then placed under the first unit.
        ScenForceGroup single;
        single.SetRootForce(member);
        group->InsertGroupUnder(first, single);
    }
    SetMinute(20);
    own->TallyVictoryPoints();
    // Two units of 30 make 60 of the 100 asked for. The quota still has room for 40, so the others
    // are not kept back by a full quota.
    EXPECT_EQ(condition->GetExitedUnits(), 2);
    EXPECT_EQ(condition->GetExited(1), 60);
    EXPECT_EQ(behind->GetStatus(), kScenForceInactive);
    EXPECT_EQ(tooFar->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(onTheWay->GetStatus(), kScenForceOnMap);
}
} // namespace
