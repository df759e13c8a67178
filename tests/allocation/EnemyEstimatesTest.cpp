// Where known enemies are, how fast they move, which is the slowest, and how
// far a group's sub-groups stand from a point.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/EnemyEstimates.h"
#include "forcegroups/ScenForceGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr std::int32_t kWoods = 13;

class EnemyEstimatesTest : public ScenSideTestWorld
{
protected:
    // A picture of an enemy of the establishment's move type and speeds; a
    // Base keeps its establishment's move type without vehicles.
    const ScenIntelEnemyForce* Enemy(const Point& at, std::int32_t personnel, std::int32_t moveType = 1,
                                     double speed0 = 4, double speed1 = 3)
    {
        EstabForce* estab = NewEstab(0);
        estab->SetRole(kEstabRoleBase);
        estab->SetMoveType(moveType);
        estab->SetSpeed(0, CPodFloat(speed0));
        estab->SetSpeed(1, CPodFloat(speed1));
        ScenIntelEnemyForce* picture = AddPicture(own, at, personnel);
        picture->SetEstab(estab);
        return picture;
    }

    // Woods that foot can enter and wheels cannot, in column 10; the
    // scenario takes the map afresh.
    void PlantWoods()
    {
        terrain.SetEffect(kWoods, CPodFloat(0.5), 0);
        for (std::int32_t row = 0; row < kRows; ++row)
            terrain.Put(10, row, kWoods);
        fixture.scenario->SetMap(nullptr);
        fixture.scenario->SetMap(terrain.map);
    }
};

TEST_F(EnemyEstimatesTest, TheCentroidWeighsEachEnemyByItsMen)
{
    const Point reference = Centre(1, 1);
    EXPECT_EQ(GetEnemyCentroid({Enemy(Centre(4, 5), 100)}, reference), Centre(4, 5));
    // (450 x 100 + 1450 x 300) / 400 = 1200.
    EXPECT_EQ(GetEnemyCentroid({Enemy(Centre(4, 5), 100), Enemy(Centre(14, 5), 300)}, reference),
              Point(1200, 550));
}

TEST_F(EnemyEstimatesTest, EnemiesWithoutMenLeaveTheReferencePoint)
{
    const Point reference = Centre(1, 1);
    EXPECT_EQ(GetEnemyCentroid({Enemy(Centre(4, 5), 0), Enemy(Centre(8, 5), 0)}, reference), reference);
    EXPECT_EQ(GetEnemyCentroid({}, reference), reference);
}

TEST_F(EnemyEstimatesTest, TheCentroidMovesOutOfGroundTheLastNonFootTypeCannotEnter)
{
    PlantWoods();
    const Point reference = Centre(2, 5);
    const Point inWoods = Centre(10, 5);
    // On foot the woods will do.
    EXPECT_EQ(GetEnemyCentroid({Enemy(Point(950, 550), 100), Enemy(Point(1150, 550), 100)}, reference), inWoods);
    // One wheeled enemy among them: the point backs out of the woods towards
    // the reference.
    const Point moved =
        GetEnemyCentroid({Enemy(Point(950, 550), 100, 5), Enemy(Point(1150, 550), 100, 1)}, reference);
    EXPECT_LT(moved.x, 1000);
    EXPECT_EQ(moved.y, 550);
}

TEST_F(EnemyEstimatesTest, TheAverageEnemySpeedTakesTheUncappedSecondSpeedAndNeverFallsBelowOne)
{
    struct Case
    {
        const char* name;
        std::vector<double> speeds;
        double expected;
    };
    const Case cases[] = {
        {"mean", {10, 20}, 15},
        {"all standing", {0, 0}, 1},
        {"slower than one", {0.5}, 1},
        // Wheeled establishments are held to 32 in their own speed figure,
        // but not here.
        {"fast wheels", {50}, 50},
        {"none", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const ScenIntelEnemyForce*> enemies;
        for (const double speed : c.speeds)
            enemies.push_back(Enemy(Centre(4, 5), 100, 5, 60, speed));
        EXPECT_EQ(GetAverageEnemySpeed(enemies), CPodFloat(c.expected));
    }
}

TEST_F(EnemyEstimatesTest, TheLowestRatedEnemyIsTheFirstOfTheSlowest)
{
    const ScenIntelEnemyForce* slow = Enemy(Centre(4, 5), 100, 1, 4, 3);
    const ScenIntelEnemyForce* alsoSlow = Enemy(Centre(5, 5), 100, 1, 4, 3);
    const ScenIntelEnemyForce* fast = Enemy(Centre(6, 5), 100, 1, 8, 2);
    EXPECT_EQ(SelectLowestRatedEnemy({fast, slow, alsoSlow}, 0), slow);
    EXPECT_EQ(SelectLowestRatedEnemy({slow, alsoSlow, fast}, 1), fast);
    EXPECT_EQ(SelectLowestRatedEnemy({}, 0), nullptr);
}

TEST_F(EnemyEstimatesTest, TheAverageSubGroupDistanceIsOverTheHeadsChildren)
{
    ScenRealForce* head = AddUnit(own, Point(0, 0));
    ScenRealForce* near = AddUnit(own, Point(300, 0));
    ScenRealForce* far = AddUnit(own, Point(500, 0));
    ScenForceGroup alone;
    alone.SetRootForce(head);
    EXPECT_EQ(GetAverageSubGroupDistance(alone, Point(0, 1000)), 1000);
    for (ScenRealForce* unit : {near, far}) {
        unit->SetSuperior(head);
        head->AddSubordinate(unit);
    }
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(head);
    ASSERT_EQ(group.GetChildCount(), 2);
    // (300 + 500) / 2 from the origin; the head itself does not count.
    EXPECT_EQ(GetAverageSubGroupDistance(group, Point(0, 0)), 400);
    EXPECT_EQ(GetAverageSubGroupDistance(ScenForceGroup(), Point(0, 0)), 0);
}
} // namespace
