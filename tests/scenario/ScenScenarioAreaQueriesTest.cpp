// The units the scenario finds near a point or under an area, a unit's
// footprint, the deployment it leaves on the ground, and removing commands.

#include "scenario/ScenTestSupport.h"

#include "app/ScenarioDocument.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenForceInArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;

class ScenAreaQueriesTest : public ::testing::Test
{
protected:
    // Registers the unit with the fixture's database first and then places it. Tests compare the
    // returned pointer for identity, and the order of these calls is the object order in which the
    // queries answer.
    ScenRealForce* AddUnit(const Point& location, std::int32_t status = kScenForceOnMap)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetStatus(status);
        unit->SetLocation(location);
        return unit;
    }

    // Unwraps the pointers without sorting or dropping duplicates, so a comparison checks order
    // and repeats too.
    static std::vector<ScenRealForce*> Units(const std::vector<CPodPtr<ScenRealForce>>& list)
    {
        std::vector<ScenRealForce*> units;
        for (const CPodPtr<ScenRealForce>& entry : list)
            units.push_back(entry.Get());
        return units;
    }

    ScenTestScenario fixture;
};

TEST_F(ScenAreaQueriesTest, UnitsWithinADistanceAreAppendedInObjectOrder)
{
    // Measured from here, 300 by 400 off is exactly 500, which still counts, while 501 does not.
    // The inactive and the destroyed unit are near enough and fail on their status.
    const Point centre(5000, 5000);
    // Made farthest first: the order of the answer is not the order of distance.
    ScenRealForce* atTheEdge = AddUnit({5300, 5400});
    ScenRealForce* justBeyond = AddUnit({5501, 5000});
    ScenRealForce* offMap = AddUnit(centre, kScenForceInactive);
    ScenRealForce* atTheCentre = AddUnit(centre);
    ScenRealForce* near = AddUnit({4900, 5000});
    ScenRealForce* destroyed = AddUnit({5001, 5000}, kScenForceDestroyed);
    (void)justBeyond;
    (void)offMap;
    (void)destroyed;

    // What the list holds already stays first.
    std::vector<CPodPtr<ScenRealForce>> list;
    // Found again by the query, so the result holds it twice: the query appends without looking
    // for duplicates.
    list.emplace_back(near);
    fixture.scenario->CollectForcesWithin(centre, 500, list);
    EXPECT_EQ(Units(list), (std::vector<ScenRealForce*>{near, atTheEdge, atTheCentre, near}));

    list.clear();
    fixture.scenario->CollectForcesWithin(centre, 0, list);
    EXPECT_EQ(Units(list), std::vector<ScenRealForce*>{atTheCentre});
    list.clear();
    // A negative distance finds nothing, not even the unit exactly at the centre. Comparing
    // squared distances alone would let that one through, since -1 squared is 1.
    fixture.scenario->CollectForcesWithin(centre, -1, list);
    EXPECT_TRUE(list.empty());
}

// The footprint keeps its sides along the axes and only swaps them: the frontage goes along x for
// a facing nearer to east or west, along y otherwise. Facings are in radians, so the change comes
// at about 0.785, between the rows 0.7 and 0.9. Half of 301 is cut to 150, which makes the long
// side 300.
TEST_F(ScenAreaQueriesTest, FootprintRunsTheFrontageAlongTheAxisTheFacingIsNearer)
{
    struct Case
    {
        const char* name;
        double facing;
        Rect expected;
    } const cases[] = {
        // Frontage 301 and depth 100: half extents 150 and 50.
        {"east", 0.0, {850, 950, 1150, 1050}},
        {"a little north of east", 0.7, {850, 950, 1150, 1050}},
        {"a little east of north", 0.9, {950, 850, 1050, 1150}},
        {"north", 1.5708, {950, 850, 1050, 1150}},
        {"west", 3.1416, {850, 950, 1150, 1050}},
        {"south", -1.5708, {950, 850, 1050, 1150}},
    };
    ScenRealForce* unit = AddUnit({1000, 1000});
    unit->SetFrontage(301);
    unit->SetDepth(100);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        unit->SetFacing(CPodFloat(row.facing));
        EXPECT_EQ(ScenScenario::GetForceFootprint(unit), row.expected);
    }
    EXPECT_EQ(ScenScenario::GetForceFootprint(nullptr), Rect());
}

TEST_F(ScenAreaQueriesTest, FootprintAtTheEdgeOfTheCoordinatesDoesNotOverflow)
{
    ScenRealForce* unit = AddUnit({2147483600, -2147483600}, kScenForceInactive);
    // Equal frontage and depth make the facing irrelevant here.
    unit->SetFrontage(400);
    unit->SetDepth(400);
    // The right side would be 2147483600 + 200 = 2147483800, past the 32-bit limit, and is held at
    // 2147483647; the top is held at the lowest value likewise. The left side fits and stays
    // exact.
    const Rect footprint = ScenScenario::GetForceFootprint(unit);
    EXPECT_EQ(footprint.GetRight(), 2147483647);
    EXPECT_EQ(footprint.GetTop(), -2147483647 - 1);
    EXPECT_EQ(footprint.GetLeft(), 2147483400);
}

TEST_F(ScenAreaQueriesTest, UnitsWhoseFootprintMeetsTheRectangleComeWithTheirFootprintAndFreshFigures)
{
    // Each unit 200 wide and 100 deep, facing east.
    const auto add = [this](const Point& location, std::int32_t status = kScenForceOnMap) {
        ScenRealForce* unit = AddUnit(location, status);
        unit->SetFrontage(200);
        unit->SetDepth(100);
        return unit;
    };
    // Spans x 850 to 1050, so it reaches 50 into the area, whose left edge is at 1000.
    ScenRealForce* overlapping = add({950, 1000});
    ScenRealForce* touching = add({1900, 1000});  // footprint from x 1800: touches only
    ScenRealForce* inside = add({1500, 1500});
    ScenRealForce* offMap = add({1500, 1500}, kScenForceReinforcement);
    (void)touching;
    (void)offMap;
    const Rect area(1000, 1000, 1800, 1800);

    std::vector<ScenForceInArea> records;
    fixture.scenario->CollectForcesInRect(area, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].unit.Get(), overlapping);
    // The whole footprint is reported, not the part inside the area: its left side, 850, lies
    // outside.
    EXPECT_EQ(records[0].footprint, Rect(850, 950, 1050, 1050));
    EXPECT_EQ(records[1].unit.Get(), inside);
    EXPECT_EQ(records[1].footprint, Rect(1400, 1450, 1600, 1550));
    // New records start with their counts and measures at zero, but with both fractions at 1.
    for (const ScenForceInArea& record : records) {
        EXPECT_EQ(record.exposedMen, 0);
        EXPECT_EQ(record.openTopOccupants, 0);
        EXPECT_EQ(record.closedCrews, 0);
        EXPECT_EQ(record.openTopAFVs, 0);
        EXPECT_EQ(record.closedAFVs, 0);
        EXPECT_EQ(record.afvFootprint, CPodFloat());
        EXPECT_EQ(record.footprintFraction, CPodFloat(1));
        EXPECT_EQ(record.areaFraction, CPodFloat(1));
        EXPECT_EQ(record.casualties, 0);
        EXPECT_EQ(record.intensity, CPodFloat());
    }
}

TEST_F(ScenAreaQueriesTest, DeploymentRisesUnderTheUnitsFrontageAndDepthAndNeverFalls)
{
    ScenTestMap map;
    fixture.scenario->SetMap(map.map);
    // Frontage 300 and depth 100 at (2050, 2050): grid points of x 1900 to
    // 2200 and y 2000 to 2100, whatever the facing.
    ScenRealForce* unit = AddUnit({2050, 2050});
    unit->SetFrontage(300);
    unit->SetDepth(100);
    // Facing north, GetForceFootprint would run the frontage along y. The deployment keeps it
    // along x, and the points below would read differently if it turned.
    unit->SetFacing(CPodFloat(1.5708));
    fixture.scenario->RaiseDeploymentGrid(unit, kScenDeploymentDugIn);
    // One raised neighbour is not enough: x 2250 lies between 2200, raised, and 2300, not raised,
    // and reads 0. x 2150 lies between 2100 and 2200, both raised, and reads 3.
    struct Case
    {
        Point point;
        std::int32_t expected;
    } const cases[] = {
        {{2050, 2050}, 3}, {{1950, 2050}, 3}, {{2150, 2050}, 3}, {{2050, 1950}, 0},
        {{2050, 2150}, 0}, {{1850, 2050}, 0}, {{2250, 2050}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.point.x) + "," + std::to_string(row.point.y));
        EXPECT_EQ(fixture.scenario->GetDeploymentAt(row.point), row.expected);
    }
    const std::int32_t marks = fixture.scenario->GetModificationCount();
    // Taking cover ranks below dug in, so the grid keeps its 3 and the scenario gets no new
    // modification mark.
    fixture.scenario->RaiseDeploymentGrid(unit, kScenDeploymentTakingCover);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({2050, 2050}), 3);
    EXPECT_EQ(fixture.scenario->GetModificationCount(), marks);
    fixture.scenario->RaiseDeploymentGrid(nullptr, kScenDeploymentFortified);
    EXPECT_EQ(fixture.scenario->GetModificationCount(), marks);
    // Detaches the map while it still exists: it is a local of this test, and the scenario in the
    // fixture outlives it.
    fixture.scenario->SetMap(nullptr);
}

TEST_F(ScenAreaQueriesTest, TheStartLeavesEachOnMapUnitsDeploymentOnTheGround)
{
    ScenarioDocument document{ScenarioDocument::Kind::Game};
    ScenTestMap map;
    fixture.scenario->SetMap(map.map);
    ScenRealForce* dugIn = AddUnit({2050, 2050});
    dugIn->SetDeployment(kScenDeploymentDugIn);
    ScenRealForce* waiting = AddUnit({4050, 4050}, kScenForceInactive);
    waiting->SetDeployment(kScenDeploymentFortified);
    // Map, units and deployments have to be in place by now, since Start is what carries the
    // deployments over to the ground.
    fixture.scenario->Start();
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({2050, 2050}), kScenDeploymentDugIn);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({4050, 4050}), 0);
    fixture.scenario->SetMap(nullptr);
}

class ScenRemoveCommandTest : public ScenAreaQueriesTest
{
protected:
    // Appends straight to the scenario's list, once the database has the command.
    ScenCommand* AddCommand()
    {
        auto* command = new ScenCommand();
        fixture.database->AddObject(command);
        fixture.scenario->GetCommands().emplace_back(command);
        return command;
    }

    std::vector<ScenCommand*> Commands()
    {
        std::vector<ScenCommand*> commands;
        for (const CPodIDPtr<ScenCommand>& entry : fixture.scenario->GetCommands())
            commands.push_back(entry.Get());
        return commands;
    }
};

TEST_F(ScenRemoveCommandTest, OnlyTheFirstEntryGoesAndACommandNotListedChangesNothing)
{
    ScenCommand* first = AddCommand();
    ScenCommand* second = AddCommand();
    // The list is now first, second, first; removing one entry leaves second, first.
    fixture.scenario->GetCommands().emplace_back(first);
    auto* unlisted = new ScenCommand();
    fixture.database->AddObject(unlisted);

    std::int32_t marks = fixture.scenario->GetModificationCount();
    EXPECT_TRUE(fixture.scenario->RemoveCommand(first));
    EXPECT_EQ(Commands(), (std::vector<ScenCommand*>{second, first}));
    EXPECT_EQ(fixture.scenario->GetModificationCount(), marks + 1);

    marks = fixture.scenario->GetModificationCount();
    EXPECT_FALSE(fixture.scenario->RemoveCommand(unlisted));
    EXPECT_FALSE(fixture.scenario->RemoveCommand(nullptr));
    EXPECT_EQ(Commands(), (std::vector<ScenCommand*>{second, first}));
    EXPECT_EQ(fixture.scenario->GetModificationCount(), marks);
}

TEST_F(ScenRemoveCommandTest, ADeletedCommandLeavesNoEntryBehindEvenWhenListedTwice)
{
    ScenCommand* twice = AddCommand();
    ScenCommand* other = AddCommand();
    fixture.scenario->GetCommands().emplace_back(twice);
    // Unlike RemoveCommand, deleting the object clears both of its entries. The pointer is not
    // used again after this call.
    twice->Delete();
    EXPECT_EQ(Commands(), std::vector<ScenCommand*>{other});
}
} // namespace
