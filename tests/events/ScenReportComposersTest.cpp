/*
 * Checks the functions that post a report about a unit, crossing or side to the player concerned.
 * ReportComposerWorld links a unit through its command to a human player; a composer follows that
 * link and the new report must turn up last in the player's list. Tables of lambdas run each
 * composer in a world of its own, first for reports that are posted and then for conditions that
 * suppress them. The last two tests follow reports tied to a crossing and to a side.
 */
#include "events/TaskEventTestWorld.h"

#include "events/ScenReport.h"
#include "events/ScenReportComposers.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// A unit named with printf-like characters, played by a human player.
struct ReportComposerWorld
{
    // These settings let a strength report through: the unit is under its player's orders, its
    // task is of a kind that reports, and the task ends after the present. The guard tests each
    // undo one setting.
    ReportComposerWorld()
    {
        player = new ScenHumanPlayer();
        world.fixture.database->AddObject(player);
        auto* command = new ScenCommand();
        world.fixture.database->AddObject(command);
        command->SetPlayer(player);
        unit = world.AddUnit(TaskType::kDefend, {3000, 3000});
        unit->SetCommand(command);
        unit->SetSecondName("2/%s Bn %n");
        unit->SetPlayerOrdersFlag(true);
        task = unit->GetTask();
        // The waypoint (4000, 5000) is away from the unit at (3000, 3000), so a report's location
        // shows which of the two was used.
        task->SetWaypoints({{4000, 5000}});
        task->SetEnd(world.Now() + FPDuration(60));
    }

    // Gives null for an empty list instead of asking for index -1.
    ScenReport* Last() const
    {
        const ScenReportList& reports = player->GetReports();
        return reports.GetCount() > 0 ? reports.GetReport(reports.GetCount() - 1) : nullptr;
    }

    TaskEventTestWorld world;
    ScenHumanPlayer* player = nullptr;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
};
} // namespace

TEST(ScenReportComposersTest, EachComposerPostsItsTextToTheUnitsPlayer)
{
    struct Case
    {
        const char* name;
        std::function<ScenReport*(ReportComposerWorld&)> compose;
        std::string text;
        std::int32_t category;
        bool subject;
        bool atTask;
    };
    // The last two flags say whether the report names the unit as its subject and whether it lies
    // at the task instead of the unit. Only the abandoned task lies at the task. Its expected
    // reason is looked up by number, so kNoValidRoute must have the name belonging to 5.
    const Case cases[] = {
        {"stalled", [](ReportComposerWorld& w) { return ReportTaskStalled(w.unit, w.task); },
         "Sir, '2/%s Bn %n's Defend task has stalled.", kReportFlash, true, false},
        {"waiting", [](ReportComposerWorld& w) { return ReportTaskStalledWaiting(w.unit, w.task, true); },
         "Sir, '2/%s Bn %n's Defend task has stalled and is waiting.", kReportFlash, true, false},
        {"strength", [](ReportComposerWorld& w) { return ReportStrengthBelowRecommended(w.unit, w.task); },
         "Sir, '2/%s Bn %n's strength is below the recommended level for its Defend task.", kReportUrgent, true,
         false},
        {"abandoned",
         [](ReportComposerWorld& w) { return ReportTaskAbandoned(w.unit, w.task, AbandonReason::kNoValidRoute); },
         "Sir, '2/%s Bn %n' has abandoned its Defend task - " + std::string(GetAbandonReasonName(5)) + "!",
         kReportUrgent, true, true},
        {"securing", [](ReportComposerWorld& w) { return ReportSecuringObjective(w.unit); },
         "Sir, 2/%s Bn %n is now securing the objective. ", kReportRoutine, false, false},
        {"destroyed", [](ReportComposerWorld& w) { return ReportDestroyed(w.unit); },
         "Sir, I regret to inform you that '2/%s Bn %n' has been destroyed.", kReportFlash, false, false},
        {"exited", [](ReportComposerWorld& w) { return ReportExitedMap(w.unit); },
         "Sir, Unit '2/%s Bn %n' has just exited the map!", kReportUrgent, true, false},
        {"base under threat", [](ReportComposerWorld& w) { return ReportCannotDespatchSupply(w.unit); },
         "Sir, 2/%s Bn %n is under threat and cannot despatch supply columns.", kReportUrgent, true, false},
        {"column to", [](ReportComposerWorld& w) { return ReportTransportColumnLosses(nullptr, w.unit, 25, 1); },
         "Sir, the transport column to 2/%s Bn %n has suffered 25 percent losses - 1 vehicle lost.", kReportUrgent,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps changes to the unit, task and report list from reaching
        // the next row.
        ReportComposerWorld w;
        ScenReport* report = c.compose(w);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(w.Last(), report);
        EXPECT_EQ(report->GetText(), c.text);
        EXPECT_EQ(report->GetCategory(), c.category);
        EXPECT_EQ(report->GetSubject(), c.subject ? w.unit : nullptr);
        const FPPoint<std::int32_t> taskPoint{4000, 5000};
        // The task's place is its waypoint (4000, 5000); the other rows must give the unit's
        // present location.
        EXPECT_EQ(report->GetLocation(), c.atTask ? taskPoint : w.unit->GetLocation());
        EXPECT_EQ(report->GetTime(), w.world.Now());
    }
}

// Each row changes one condition from the working world, and the composer must then return null
// and leave the player's list empty.
TEST(ScenReportComposersTest, GuardedComposersPostNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(ReportComposerWorld&)> arrange;
        std::function<ScenReport*(ReportComposerWorld&)> compose;
    };
    // Three rows share this call, so the difference between them lies only in what each arranges.
    const auto strength = [](ReportComposerWorld& w) { return ReportStrengthBelowRecommended(w.unit, w.task); };
    // A task whose end equals the present time already counts as ended. The missing task is passed
    // as null by the call itself, so that row has nothing to arrange.
    const Case cases[] = {
        {"not under its player's orders", [](ReportComposerWorld& w) { w.unit->SetPlayerOrdersFlag(false); },
         strength},
        {"a hold task", [](ReportComposerWorld& w) { w.task->SetType(TaskType::kHold); }, strength},
        {"a task that has ended", [](ReportComposerWorld& w) { w.task->SetEnd(w.world.Now()); }, strength},
        {"a computer player",
         [](ReportComposerWorld& w) {
             // The unit's command passes to a computer player. The check below still looks at the
             // human player's list, which must not receive the report either.
             auto* computer = new ScenComputerPlayer();
             w.world.fixture.database->AddObject(computer);
             w.unit->GetCommand()->SetPlayer(computer);
         },
         [](ReportComposerWorld& w) { return ReportDestroyed(w.unit); }},
        {"no task", [](ReportComposerWorld&) {}, [](ReportComposerWorld& w) { return ReportTaskStalled(w.unit, nullptr); }},
        {"hold abandoned", [](ReportComposerWorld& w) { w.task->SetType(TaskType::kHold); },
         [](ReportComposerWorld& w) { return ReportTaskAbandoned(w.unit, w.task, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportComposerWorld w;
        c.arrange(w);
        EXPECT_EQ(c.compose(w), nullptr);
        EXPECT_EQ(w.player->GetReports().GetCount(), 0);
    }
}

TEST(ScenReportComposersTest, CrossingReportsGoToTheUnitsPlayerAtTheCrossingWithTheirAction)
{
    ReportComposerWorld w;
    // The crossing is looked up through the scenario, so the scenario is given the map first.
    w.world.fixture.scenario->SetMap(w.world.map.map);
    ScenCrossingPoint* crossing = w.world.fixture.scenario->FindNearestCrossingPoint({1460, 2200});
    ASSERT_NE(crossing, nullptr);
    // Kind 4 supplies the name 'Heavy Road Bridge' in the text. The report locks orders while the
    // tables are recalculated, and the later report on their completion carries the matching
    // unlock action.
    ScenReport* blown = ReportCrossingBlown(w.unit, crossing, 4);
    ASSERT_NE(blown, nullptr);
    EXPECT_EQ(blown->GetText(),
              "Sir, the 'Heavy Road Bridge' has been blown. (...no orders allowed while recalculating Terrain Tables.)");
    EXPECT_EQ(blown->GetAction(), kReportActionLockOrders);
    EXPECT_EQ(blown->GetLocation(), crossing->GetLocation());
    EXPECT_EQ(blown->GetSubject(), nullptr);
    ScenReport* recalculated = ReportTerrainTablesRecalculated(w.unit, crossing);
    ASSERT_NE(recalculated, nullptr);
    EXPECT_EQ(recalculated->GetAction(), kReportActionUnlockOrders);
}

TEST(ScenReportComposersTest, AirReportsGoToThePlayerOfTheSidesOnMapRoot)
{
    ReportComposerWorld w;
    auto* side = new ScenSide();
    w.world.fixture.database->AddObject(side);
    // Without an on-map group there is no root unit and so no player to address; the result is
    // null rather than a failure.
    EXPECT_EQ(ReportAirstrikeAvailable(side), nullptr);
    auto* group = new ScenForceGroup();
    w.world.fixture.database->AddObject(group);
    // The player is found from the side's group through its root unit and that unit's command. The
    // location comes from the argument, not from the unit.
    group->SetRootForce(w.unit);
    side->GetOnMapForceGroup() = group;
    ScenReport* report = ReportAirstrikeAborted(side, true, {100, 200});
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetText(), "Sir, our scheduled airstrike has been aborted due to enemy fire.");
    EXPECT_EQ(report->GetLocation(), (FPPoint<std::int32_t>{100, 200}));
}
