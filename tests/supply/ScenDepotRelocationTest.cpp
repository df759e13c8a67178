// When a base's depot follows the forces it supplies and where it goes: the
// tables by the echelon served, the rules of the decision in their order,
// the walk over candidate sites and the base that stays when nothing serves.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/BaseSiteCandidate.h"
#include "supply/ScenDepot.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// The plan task type that gives a depot task a site of its own; a test below sets 0 instead and
// the depot is then judged where the base stands.
constexpr std::int32_t kDepotRole = 19;

// Sets up a quiet starting position in which the depot has no reason to move: the attackers go
// east, the base stands west of their objective, and its depot task lies on the spot where it
// stands. Each test then changes one or two things, such as threat, contact, control or the clock,
// and asks Decide again. The rules are tried in order, so a test for a late rule must keep the
// earlier ones silent.
class ScenDepotRelocationTest : public ScenSideTestWorld
{
protected:
    ScenDepotRelocationTest()
    {
        // Clock and generator are fixed before any unit or task is made, so every test starts from
        // the same minute and the same run of draws.
        SetMinute(0);
        SeedRandom(0);
        brigade = Unit(own, Centre(1, 1), kEstabSizeBrigade, kEstabRoleHQ);
        base = Unit(own, Centre(4, 6), kEstabSizeCompany, kEstabRoleBase);
        base->SetSuperior(brigade);
        attackers = Unit(own, Centre(6, 6), kEstabSizeBattalion, kEstabRoleLine);
        supported = NewTask(TaskType::kAttack, attackers, Centre(10, 6));
        plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        plan->SetObjectiveTask(supported);
        // Placed at the base's own location, so the depot counts as arrived and the rules that
        // wait for arrival can act.
        depotTask = NewTask(TaskType::kDefend, base, base->GetLocation());
        depotTask->SetPlanTaskType(kDepotRole);
        Strength(100);
    }

    // Every unit gets an establishment of its own, so setting size and role here cannot alter
    // another unit. The size matters most, as the depot's distances and times are looked up by it.
    ScenRealForce* Unit(ScenSide* side, const Point& location, std::int32_t size, std::int32_t role)
    {
        EstabForce* estab = NewEstab(0);
        estab->SetSize(size);
        estab->SetRole(role);
        ScenRealForce* unit = AddUnit(side, location);
        unit->SetEstab(estab);
        return unit;
    }

    // The task reaches its force through the root of a new force group and has its location from
    // its single waypoint. It ends at minute 600, well after the start, because no depot task is
    // made for a task that has run out.
    ScenTask* NewTask(std::int32_t type, ScenRealForce* force, const Point& location)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(type);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        group->SetRootForce(force);
        task->SetForceGroup(group);
        CPodVector<Point> waypoints;
        waypoints.push_back(location);
        task->SetWaypoints(waypoints);
        task->SetEnd(Now(600));
        return task;
    }

    // The supported forces' anti-personnel strength at close range, as of now.
    void Strength(std::int16_t strength)
    {
        ScenForceGroupValues values;
        values.antiPersonnel[1][0] = strength;
        values.stamp = fixture.scenario->GetCurrentTime();
        // The supported task must already have its force group, so this can be called only after
        // NewTask has made that task.
        ASSERT_NE(supported->GetForceGroup()->AdoptValues(values), nullptr);
    }

    // The level stays in the side's intelligence until it is set again for the same place, so a
    // test with several rows has to set it anew, also when it wants 0.
    void Threat(const Point& at, std::uint16_t level) { own->GetSideIntel().SetLayerValue(20, GridLoc(at), level); }

    void Contact()
    {
        // The situation is judged for the present minute and then kept, so flags set here last
        // until the clock moves. A test that changes the minute must call this again afterwards.
        ScenTaskSituation& situation = depotTask->GetSituation(false);
        situation.forceRoll1 = true;
        situation.forceLocalValueHigh = true;
    }

    // The base moves and its depot task follows it: settled where it stands.
    void MoveBase(const Point& to)
    {
        base->SetLocation(to);
        CPodVector<Point> waypoints;
        waypoints.push_back(to);
        depotTask->SetWaypoints(waypoints);
    }

    bool Decide() { return base->GetDepot().ShouldRelocate(*plan, *supported, *depotTask); }
    // The depot task's judgement of this minute, made before a test seeds the
    // generator, so that the draws it counts are the decision's own.
    void Judge() { depotTask->GetSituation(false); }

    ScenRealForce* brigade = nullptr;
    ScenRealForce* base = nullptr;
    ScenRealForce* attackers = nullptr;
    ScenTask* supported = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* depotTask = nullptr;
};

// The score is left at its default, so candidates made here tie and are ranked by place unless a
// test sets a score.
BaseSiteCandidate Candidate(const FPPoint<std::int32_t>& location, bool stop = false)
{
    BaseSiteCandidate candidate;
    candidate.location = location;
    candidate.rejected = stop ? 1 : 0;
    return candidate;
}
} // namespace

// The row is chosen by the superior's size, or, for a base without one, by the next echelon above
// its own: a lone battalion base gets the brigade row. The army group is the top row, so a lone
// army group base stays on it instead of running off the table. The times are minutes, so 2880 is
// two days.
TEST_F(ScenDepotRelocationTest, TheTablesFollowTheEchelonTheBaseServes)
{
    struct Case
    {
        const char* name;
        std::int32_t superiorSize; // -1: none
        std::int32_t ownSize;
        std::int32_t spacing;
        std::int32_t reach;
        std::int32_t minutes;
    };
    const Case cases[] = {
        {"under a brigade", kEstabSizeBrigade, kEstabSizeCompany, 4000, 10000, 2880},
        {"a lone battalion base serves a brigade", -1, kEstabSizeBattalion, 4000, 10000, 2880},
        {"under an army group", kEstabSizeArmyGroup, kEstabSizeCompany, 30000, 40000, 20160},
        {"a lone army group base stays at the top row", -1, kEstabSizeArmyGroup, 30000, 40000, 20160},
        {"under a division", kEstabSizeDivision, kEstabSizeCompany, 6000, 15000, 4320},
        {"under a section", kEstabSizeSection, kEstabSizeCompany, 2000, 4000, 1440},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(own, Centre(2, 2), row.ownSize, kEstabRoleBase);
        // With -1 the unit keeps no superior, which is what sends the lookup to its own size.
        if (row.superiorSize >= 0)
            unit->SetSuperior(Unit(own, Centre(1, 1), row.superiorSize, kEstabRoleHQ));
        const ScenDepot& depot = unit->GetDepot();
        EXPECT_EQ(depot.GetDepotDistance(), row.spacing);
        EXPECT_EQ(depot.GetRelocationDistance(), row.reach);
        EXPECT_EQ(depot.GetMinimumDeploymentTime(), FPDuration(row.minutes));
    }
}

// The limit grows with the strength served: 100 gives 5, 40 gives 2 and 39 gives 1. Threat above
// the limit moves the depot outright, no threat is passed over, and anything between is settled by
// one draw with the chance threat / limit. Counting the draws matters because an extra one would
// shift every later random result.
TEST_F(ScenDepotRelocationTest, ThreatAtTheDepotMovesItAgainstTheStrengthItServes)
{
    // Deployed this minute: only the rules before the time rule can move it.
    base->GetDepot().SetTimeLastDeployed(Now(0));
    struct Case
    {
        const char* name;
        std::int16_t strength;
        std::uint16_t threat;
        bool moves;
        std::uint64_t draws;
    };
    const Case cases[] = {
        {"no threat draws nothing", 100, 0, false, 0},
        {"threat above the limit of 5", 100, 6, true, 0},
        {"threat at the limit: a draw decides", 100, 5, true, 1},
        {"threat below the limit: a draw decides", 100, 3, true, 1},
        {"a strength below 40 has the limit 1", 39, 2, true, 0},
        {"a strength of 40 has the limit 2", 40, 2, true, 1},
    };
    Judge();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Strength(row.strength);
        Threat(base->GetLocation(), row.threat);
        // Seeded again for each row, so all rows meet the same first draw and their order has no
        // effect.
        SeedRandom(0);
        const std::uint64_t before = GetRandomDrawCount();
        EXPECT_EQ(Decide(), row.moves);
        EXPECT_EQ(GetRandomDrawCount() - before, row.draws);
    }

    // Threat 3 against the limit 5: the draw must fall below 3/5 (raw 2457).
    Strength(100);
    // The last row left a strength of 40 and a threat of 2, so both are set again for the chance
    // of 3 in 5.
    Threat(base->GetLocation(), 3);
    bool sawMove = false;
    bool sawStay = false;
    for (int seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        const std::int32_t draw = Random().GetRaw();
        // The same seed a second time: the first pass only looked at the raw number, and the
        // decision must now meet that very number and not the one after it.
        SeedRandom(seed);
        const bool moves = Decide();
        EXPECT_EQ(moves, draw < 2457) << "seed " << seed << " draws " << draw;
        sawMove = sawMove || moves;
        sawStay = sawStay || !moves;
    }
    EXPECT_TRUE(sawMove && sawStay) << "the seeds must fall on both sides of the chance";
}

// In the depot role the site is the task's location, and an enemy holding it moves the depot even
// though the time rule would keep it. Outside that role there is no site, so control is not looked
// at and threat is read where the base stands.
TEST_F(ScenDepotRelocationTest, ADepotTaskOutsideTheDepotRoleHasNoSite)
{
    // The depot task points at ground the enemy holds, with threat there; the
    // base stands elsewhere, quiet, deployed this minute.
    base->GetDepot().SetTimeLastDeployed(Now(0));
    const Point away = Centre(14, 3);
    CPodVector<Point> waypoints;
    waypoints.push_back(away);
    depotTask->SetWaypoints(waypoints);
    // The whole map, the base's own ground included. That the depot stays at the second check
    // therefore shows that the control rule was left out, not that it looked at friendly ground.
    Fill(own, ScenSide::kControlEnemyNow);
    Threat(away, 50);

    depotTask->SetPlanTaskType(kDepotRole);
    EXPECT_TRUE(Decide()) << "the enemy holds the site";
    depotTask->SetPlanTaskType(0);
    EXPECT_FALSE(Decide()) << "no site: no control rule, the threat is read at home";
    // Above the limit of 5 for a strength of 100, so this moves the depot without a draw and in
    // spite of its being deployed this minute.
    Threat(base->GetLocation(), 6);
    EXPECT_TRUE(Decide());
}

// Enemy control, a threat over the limit and contact are all present, and each has moved a depot
// in some test here. Formation type 10 on the supported task must win over all of them, so it has
// to be looked at first.
TEST_F(ScenDepotRelocationTest, AnInSituTaskNeverMovesTheDepot)
{
    Fill(own, ScenSide::kControlEnemyNow);
    Threat(base->GetLocation(), 6);
    Contact();
    supported->SetFormationType(10);
    EXPECT_FALSE(Decide());
    supported->SetFormationType(0);
    EXPECT_TRUE(Decide());
}

// The base is in contact and would go. With player orders on it, only the depot task's offset flag
// lets the planner move it.
TEST_F(ScenDepotRelocationTest, ThePlayersOwnBaseStaysUnlessThePlannerMayMoveIt)
{
    Contact();
    base->SetPlayerOrdersFlag(true);
    depotTask->SetOffsetFlag(false);
    EXPECT_FALSE(Decide());
    depotTask->SetOffsetFlag(true);
    EXPECT_TRUE(Decide());
}

// The minimum for a base under a brigade is 2880 minutes, and the limit itself is enough: at 2879
// the depot stays, at 2880 it may go. An unset time counts as never placed and holds nothing back,
// and an enemy at the site is looked at before the time.
TEST_F(ScenDepotRelocationTest, ADepotPlacedLatelyStaysForTheMinimumDeploymentTime)
{
    // In contact: a depot free to move would go.
    struct Case
    {
        const char* name;
        std::int32_t deployedMinutesAgo; // -1: never placed by a search
        bool enemyAtSite;
        bool moves;
    };
    const Case cases[] = {
        {"never placed: free to move", -1, false, true},
        {"placed 10 minutes ago", 10, false, false},
        {"placed a minute short of two days ago", 2879, false, false},
        {"placed two days ago", 2880, false, true},
        {"placed 10 minutes ago, the enemy at the site", 10, true, true},
    };
    // Late enough that going back 2880 minutes still gives a time after minute 0.
    std::int32_t minute = 3000;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The clock moves first because strength and contact belong to the minute in which they
        // are set; set before it, they would be those of an earlier minute.
        SetMinute(++minute);
        Strength(100);
        Contact();
        base->GetDepot().SetTimeLastDeployed(row.deployedMinutesAgo < 0 ? FPDateTime()
                                                                        : Now(minute - row.deployedMinutesAgo));
        // Filled in every row, so control never carries over from the row before.
        Fill(own, row.enemyAtSite ? ScenSide::kControlEnemyNow : ScenSide::kControlHeldEarlier);
        EXPECT_EQ(Decide(), row.moves);
    }
}

// The base stands one cell west of its site and in contact. Contact alone must wait for arrival,
// unlike threat or an enemy at the site, which the test of the depot role shows moving a base that
// is away from its site.
TEST_F(ScenDepotRelocationTest, ADepotOnItsWayDecidesNothingUntilItArrives)
{
    Contact();
    base->SetLocation(Centre(3, 6));
    EXPECT_FALSE(Decide()) << "the base has not reached its site";
    base->SetLocation(depotTask->GetLocation());
    EXPECT_TRUE(Decide());
}

// The side is judged from the objective at (1050, 650), not from the attackers. A depot at (650,
// 650) lies west of it, opposite to the advance, and stays; one to the north, south or east moves.
// There is no threat, contact or deployment time here, so only the bearing can decide.
TEST_F(ScenDepotRelocationTest, TheDepotBelongsBehindTheForcesAgainstTheirBearing)
{
    // The attackers at (650, 650) go east to (1050, 650).
    struct Case
    {
        const char* name;
        Point home;
        bool moves;
    };
    const Case cases[] = {
        {"due west: behind them", Centre(6, 6), false},
        {"due north", Centre(10, 2), true},
        {"due south", Centre(10, 10), true},
        {"due east: ahead of them", Centre(14, 6), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        attackers->SetLocation(Centre(6, 6));
        // Moves the depot task along with the base; moving the base alone would leave it short of
        // its site and the bearing would not be looked at.
        MoveBase(row.home);
        EXPECT_EQ(Decide(), row.moves);
    }
    // A move, an assault, a withdrawal or an exit leaves the bearing aside.
    MoveBase(Centre(14, 6));
    // The base is still east of the objective, where it had to move under an attack, so the type
    // of the supported task alone makes the difference.
    for (const std::int32_t type : {TaskType::kMove, TaskType::kAssault, TaskType::kWithdraw, TaskType::kExit}) {
        SCOPED_TRACE(type);
        supported->SetType(type);
        EXPECT_FALSE(Decide());
    }
}

// The walk ranks the candidates, then takes them in turn and asks the callback for a route to
// each. It ends with no site at the depot's own place, at a stop flag or after 25 plans, and with
// a site at the first route that passes.
TEST_F(ScenDepotRelocationTest, TheSiteWalkStopsAtHomeAtAStopFlagAndAfter25RoutePlans)
{
    const Point home = Centre(4, 6);
    std::int32_t plans = 0;
    const auto failing = [&](const BaseSiteCandidate&, FPRouteOutput&) {
        ++plans;
        return false;
    };
    FPRouteOutput route;

    // The best site is where the depot stands: it stays, however good the rest.
    EXPECT_EQ(ScenDepot::ChooseDepotSite({Candidate(home), Candidate(Centre(8, 6))}, home, failing, route),
              FPNullPoint);
    // Both candidates tie on score and home has the smaller x, so it comes first and ends the walk
    // before a route is asked for.
    EXPECT_EQ(plans, 0);

    // Sites marked to stop come after every open one and end the walk
    // without a route planned to them.
    EXPECT_EQ(ScenDepot::ChooseDepotSite({Candidate(Centre(8, 6), true), Candidate(Centre(7, 6))}, home, failing,
                                         route),
              FPNullPoint);
    // The open site is tried first although it was listed second; its route fails, and the marked
    // one then ends the walk without a plan.
    EXPECT_EQ(plans, 1);

    // Thirty candidates whose routes all fail: 25 plans, then it gives up.
    plans = 0;
    std::vector<BaseSiteCandidate> many;
    for (std::int32_t i = 0; i < 30; ++i)
        many.push_back(Candidate(Point(100 * i, 1000)));
    EXPECT_EQ(ScenDepot::ChooseDepotSite(many, home, failing, route), FPNullPoint);
    // Failed plans count against the limit, so the last five of the thirty are never tried.
    EXPECT_EQ(plans, 25);

    // Better sites first whatever order they come in; equals by place.
    std::vector<BaseSiteCandidate> ranked = {Candidate(Point(900, 100)), Candidate(Point(500, 300)),
                                             Candidate(Point(500, 200)), Candidate(Point(700, 100))};
    // The lower score is the better one: with 2 this site goes last, behind three left at the
    // default. Those three are ordered by x and then by y.
    ranked[0].score = CPodFloat(2);
    std::vector<Point> tried;
    const auto record = [&](const BaseSiteCandidate& candidate, FPRouteOutput&) {
        // Noting the place and failing every route makes the walk go through the whole list and
        // show its order.
        tried.push_back(candidate.location);
        return false;
    };
    ScenDepot::ChooseDepotSite(ranked, home, record, route);
    const std::vector<Point> expected = {Point(500, 200), Point(500, 300), Point(700, 100), Point(900, 100)};
    EXPECT_EQ(tried, expected);
    tried.clear();
    // The same candidates the other way round must give the same order, so the choice does not
    // hang on how the list was gathered.
    std::reverse(ranked.begin(), ranked.end());
    ScenDepot::ChooseDepotSite(ranked, home, record, route);
    EXPECT_EQ(tried, expected);

    // The first candidate whose route passes wins, with that route.
    const auto secondPasses = [&](const BaseSiteCandidate& candidate, FPRouteOutput& out) {
        out.GetPoints().push_back(home);
        out.GetPoints().push_back(candidate.location);
        return candidate.location == many[1].location;
    };
    EXPECT_EQ(ScenDepot::ChooseDepotSite(many, home, secondPasses, route), many[1].location);
    // The callback adds two points for each candidate it is given, also for the first one, whose
    // route fails. Two points and not four show that a failed route is cleared out before the next
    // is planned.
    ASSERT_EQ(route.GetPoints().size(), 2u);
    EXPECT_EQ(route.GetPoints()[1], many[1].location);
}

// Contact gives the depot a reason to leave, but the search finds no ground. The plan must then
// report failure and leave the task as it was, not half moved.
TEST_F(ScenDepotRelocationTest, ABaseInDangerWithNowhereToGoStays)
{
    // In the middle of a small map: no site to serve, no withdrawal ground
    // 1500 m away.
    MoveBase(Point(1000, 600));
    supported->SetType(TaskType::kDefend);
    Contact();
    const Point before = depotTask->GetLocation();
    EXPECT_FALSE(base->GetDepot().PlanDepotLocation(*plan, *supported, *depotTask));
    EXPECT_EQ(depotTask->GetLocation(), before);
    // A failed search sets no deployment time. Had it done so, the time rule would hold the base
    // in danger for the next two days.
    EXPECT_EQ(base->GetDepot().GetTimeLastDeployed(), FPDateTime());
}

// The new task takes its priority and its ammo and fuel levels from the supported task, and is
// listed with the mission so that a later search by depot finds it.
TEST_F(ScenDepotRelocationTest, TheDepotTaskIsTheBasesDefendTaskInTheDepotRole)
{
    supported->SetPriority(CPodFloat(3));
    supported->SetAmmoLevel(CPodFloat(0.75));
    supported->SetFuelLevel(CPodFloat(0.5));
    // Ending at the present minute: nothing is made.
    supported->SetEnd(Now(0));
    // Counts the tasks in the database itself, so a task that was made and then dropped without
    // being returned would still show.
    const auto taskCount = [&] {
        std::int32_t count = 0;
        for (CPodObjectIterator<ScenTask> it(fixture.database.get()); !it.AtEnd(); it.Next())
            ++count;
        return count;
    };
    const std::int32_t tasksBefore = taskCount();
    EXPECT_EQ(base->GetDepot().CreateDepotTask(*plan, *supported, 2), nullptr);
    EXPECT_EQ(taskCount(), tasksBefore);

    supported->SetEnd(Now(600));
    ScenTask* task = base->GetDepot().CreateDepotTask(*plan, *supported, 2);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetType(), TaskType::kDefend);
    EXPECT_EQ(task->GetPlanTaskType(), kDepotRole);
    EXPECT_EQ(task->GetForce(), base);
    EXPECT_EQ(task->GetMissionPlan(), plan);
    EXPECT_TRUE(plan->ContainsListedTask(task)) << "with the mission's support tasks";
    // The fixture's own depot task was never listed with the plan, so the lookup can only answer
    // with the one made here.
    EXPECT_EQ(plan->FindDepotTask(&base->GetDepot()), task) << "found again by its base";
    EXPECT_EQ(task->GetPriority(), CPodFloat(3));
    EXPECT_EQ(task->GetAmmoLevel(), CPodFloat(0.75));
    EXPECT_EQ(task->GetFuelLevel(), CPodFloat(0.5));
    EXPECT_EQ(task->GetLocation(), base->GetLocation()) << "west of the attack, quiet: the depot stays";
}
