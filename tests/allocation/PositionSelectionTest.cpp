// Where a group deploys or moves near a wanted point: how far the search
// looks, how the ground is scored, how ties are drawn and what is left when
// nothing is found.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/PositionSelection.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
constexpr std::int32_t kSelectionTestVee = 8;
constexpr std::int32_t kSelectionTestRiver = 10;
constexpr std::int32_t kSelectionTestTrack = 45;

class PositionSelectionTest : public ScenSideTestWorld
{
protected:
    PositionSelectionTest()
    {
        estab = NewEstab(kEstabArmInfantry);
        estab->SetRole(kEstabRoleLine);
        head = AddUnit(own, Centre(2, 2));
        head->SetEstab(estab);
        group.SetRootForce(head);
        // Wide enough that the group's own reach is never what limits the search.
        vee = new EstabFormationEffects();
        estabDatabase.AddObject(vee);
        vee->SetFormationType(kSelectionTestVee);
        vee->SetFrontagePerMan(CPodFloat(40));
        vee->SetDepthPerMan(CPodFloat(10));
    }
    ~PositionSelectionTest() override
    {
        fixture.scenario->SetFormationEffects(kSelectionTestVee, nullptr);
        group.Clear();
    }

    void UseVee() { fixture.scenario->SetFormationEffects(kSelectionTestVee, vee); }

    // The scenario takes the map afresh after its cells changed.
    void Refresh()
    {
        fixture.scenario->SetMap(nullptr);
        fixture.scenario->SetMap(terrain.map);
    }

    DeploymentPositionRequest Deploy(const Point& target)
    {
        DeploymentPositionRequest request;
        request.target = target;
        request.group = &group;
        request.taskType = 13;
        return request;
    }

    EstabForce* estab = nullptr;
    ScenRealForce* head = nullptr;
    ScenForceGroup group;
    EstabFormationEffects* vee = nullptr;
    const Point target = Centre(10, 6);
};

TEST_F(PositionSelectionTest, TheSearchLooksOneToThreeDiagonalCellStepsFromTheTarget)
{
    UseVee();
    // Half the Vee's half-frontage alone is beyond three steps.
    ASSERT_GT(vee->GetFrontage(100, true).ToInt() / 4, 423);
    struct Case
    {
        const char* name;
        std::int32_t maxRadius;
        std::int32_t columnsEast;
        bool found;
    };
    // Only the candidate at the kept point may be taken: it is, when the
    // search reaches it; else the target itself is the fallback.
    const Case cases[] = {
        {"a limit between the bounds holds", 250, 2, true},
        {"beyond it nothing", 250, 3, false},
        {"no limit looks three steps out", 0, 4, true},
        {"and no further", 0, 5, false},
    };
    const auto run = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        DeploymentPositionRequest request = Deploy(target);
        request.maxRadius = c.maxRadius;
        request.keepNear = Centre(10 + c.columnsEast, 6);
        request.keepNearRadius = 0;
        EXPECT_EQ(SelectDeploymentPosition(request), c.found ? request.keepNear : target);
    };
    for (const Case& c : cases)
        run(c);
    // A group of short reach still looks one step out, and no further.
    vee->SetFrontagePerMan(CPodFloat(0.4));
    ASSERT_LT(vee->GetFrontage(100, true).ToInt() / 4, 141);
    run({"a short reach looks one step out", 0, 1, true});
    run({"but no further", 0, 2, false});
}

TEST_F(PositionSelectionTest, TheTargetScoresEightTenthsOfALikeNeighbourAndEqualBestsAreDrawn)
{
    UseVee();
    // Level open ground: the target alone scores best; still one draw.
    for (int seed = 1; seed <= 5; ++seed) {
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(SelectDeploymentPosition(Deploy(target)), target);
        EXPECT_EQ(GetRandomDrawCount() - draws, 1U);
    }
    // The cell north of it a metre higher scores 0.8 for its height: level
    // with the target, which comes after it in the grid's order.
    terrain.Table().SetCellHeight(10 + 5 * kColumns, 101);
    Refresh();
    const Point north = Centre(10, 5);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        const int pick = RandomUpTo(1);
        SeedRandom(seed);
        const Point chosen = SelectDeploymentPosition(Deploy(target));
        EXPECT_EQ(chosen, pick == 0 ? north : target);
        seen.insert({chosen.x, chosen.y});
    }
    EXPECT_EQ(seen.size(), 2U) << "both can be drawn";
}

TEST_F(PositionSelectionTest, ABaseWithoutARoadInItsCellScoresFiveTimesWorse)
{
    UseVee();
    estab->SetRole(kEstabRoleBase);
    estab->SetArm(kEstabArmLogistics);
    const Point east = Centre(11, 6);
    // The track beside the target is crowded by the side's own forces, which
    // doubles its score: only the fivefold cost of a roadless cell makes it
    // better than the target.
    own->GetSideIntel().SetLayerValue(5, GridLoc(east), 1000);
    EXPECT_EQ(SelectDeploymentPosition(Deploy(target)), target) << "no road anywhere";
    terrain.Put(11, 6, kSelectionTestTrack);
    Refresh();
    EXPECT_EQ(SelectDeploymentPosition(Deploy(target)), east);
    // A target on the track keeps its own edge.
    terrain.Put(10, 6, kSelectionTestTrack);
    Refresh();
    EXPECT_EQ(SelectDeploymentPosition(Deploy(target)), target);
}

TEST_F(PositionSelectionTest, AnAreaTaskLimitsTheCandidates)
{
    UseVee();
    ScenTask area;
    area.SetLocation(Centre(12, 6));
    DeploymentPositionRequest request = Deploy(target);
    request.areaTask = &area;
    EXPECT_EQ(SelectDeploymentPosition(request), Centre(12, 6));
}

TEST_F(PositionSelectionTest, WithoutASearchTheNearestReachablePointIsTaken)
{
    // No Vee frontage and no weapons: no search radius, and no draw.
    terrain.SetEffect(kSelectionTestRiver, 0, 0);
    terrain.Put(10, 6, kSelectionTestRiver);
    Refresh();
    const std::uint64_t draws = GetRandomDrawCount();
    const Point chosen = SelectDeploymentPosition(Deploy(target));
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_NE(chosen, target) << "the river cannot be entered";
    EXPECT_TRUE(terrain.Table().GetMovementTable(1, 0)->IsSetAt(chosen));
}

TEST_F(PositionSelectionTest, TheMoveSearchTakesTheBestGoing)
{
    // Everything slow but one cell two steps from the target.
    constexpr std::int32_t kSelectionTestMarsh = 12;
    terrain.SetEffect(kSelectionTestMarsh, CPodFloat(0.5), CPodFloat(0.5));
    for (std::int32_t row = 0; row < kRows; ++row)
        for (std::int32_t column = 0; column < kColumns; ++column)
            if (column != 12 || row != 7)
                terrain.Put(column, row, kSelectionTestMarsh);
    Refresh();
    for (const std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        MovePositionRequest request;
        request.target = target;
        request.group = &group;
        request.moveMode = mode;
        EXPECT_EQ(SelectMovePosition(request), Centre(12, 7));
        // A limit of 141 m keeps it out of reach: the best of the slow ones.
        request.maxRadius = 100;
        EXPECT_NE(SelectMovePosition(request), Centre(12, 7));
    }
}
} // namespace

namespace
{
TEST_F(PositionSelectionTest, SupportUnitsKeepToTheHalfOfTheGroundTheFormationFaces)
{
    UseVee();
    estab->SetRole(kEstabRoleLineSupport);
    // Two cells a metre up, 200 m either side of the target on its row: each
    // scores as the target does.
    const Point east = Centre(12, 6);
    const Point west = Centre(8, 6);
    terrain.Table().SetCellHeight(12 + 6 * kColumns, 101);
    terrain.Table().SetCellHeight(8 + 6 * kColumns, 101);
    Refresh();
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    task->SetFacing(target.BearingTo(Centre(19, 6)));
    auto* formation = new ScenForceFormation();
    fixture.database->AddObject(formation);
    formation->SetTask(task);

    const auto picks = [&](bool sector) {
        std::set<std::pair<std::int32_t, std::int32_t>> seen;
        for (int seed = 1; seed <= 30; ++seed) {
            SeedRandom(seed);
            DeploymentPositionRequest request = Deploy(target);
            if (sector) {
                request.sectorReference = &target;
                request.sectorFormation = formation;
            }
            const Point chosen = SelectDeploymentPosition(request);
            seen.insert({chosen.x, chosen.y});
        }
        return seen;
    };
    using Key = std::pair<std::int32_t, std::int32_t>;
    // Facing east, a place east of the target looks back west at it: outside
    // the half the formation faces.
    EXPECT_EQ(picks(true), (std::set<Key>{{target.x, target.y}, {west.x, west.y}}));
    EXPECT_EQ(picks(false), (std::set<Key>{{target.x, target.y}, {west.x, west.y}, {east.x, east.y}}));
    formation->SetTask(nullptr);
}
} // namespace
