// The formation a task takes: its candidates, their shape and scores, and
// the commander's pick.

#include "forces/StaffTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapTerrainTable.h"
#include "map/MapTestSupport.h"
#include "plandoctrine/FormationCandidate.h"
#include "plandoctrine/PlanDoctrine.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr Point kPlace(5000, 5000);
constexpr std::int32_t kMen = 100;

class PlanDoctrineFormationTest : public ::testing::Test
{
protected:
    PlanDoctrineFormationTest()
    {
        world.scenario->SetEndTime(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(3 * 1440));
        // Every formation the same square shape and levels; they differ only
        // in the exposure they give (set per test), so the exposure alone
        // orders them.
        for (std::int32_t type = 1; type <= 10; ++type)
            Effects(type, CPodFloat(1), CPodFloat(1), CPodFloat(0.5));
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        unit->SetLocation(kPlace);
        world.side->GetSideIntel().Resize(100, 100);
    }

    EstabFormationEffects* Effects(std::int32_t type, CPodFloat frontagePerMan, CPodFloat depthPerMan,
                                   CPodFloat exposure)
    {
        EstabFormationEffects* effects = world.scenario->GetFormationEffects(type);
        if (effects == nullptr || effects->GetFormationType() != type) {
            effects = new EstabFormationEffects();
            world.estabDatabase.AddObject(effects);
            effects->SetFormationType(type);
            world.scenario->SetFormationEffects(type, effects);
        }
        effects->SetFrontagePerMan(frontagePerMan);
        effects->SetDepthPerMan(depthPerMan);
        effects->SetFactor(CPodFloat(1));
        for (std::int32_t sector = 0; sector < EstabFormationEffects::kSectorCount; ++sector) {
            effects->SetExposureFactor(sector, exposure);
            effects->SetSectorLevel(sector, 0);
        }
        return effects;
    }

    // The frontage per man that gives the formation the shape (frontage
    // over depth per man) for this company's size.
    CPodFloat FrontageForShape(CPodFloat shape)
    {
        EstabFormationEffects probe;
        probe.SetFormationType(2);
        probe.SetFrontagePerMan(CPodFloat(1));
        probe.SetDepthPerMan(CPodFloat(1));
        const CPodFloat square = probe.GetFrontagePerUnit(kMen, true) / probe.GetDepthPerUnit(kMen, true);
        return shape / square;
    }

    ScenTask* Task(std::int32_t type, ScenRealForce* force = nullptr)
    {
        ScenRealForce* head = force != nullptr ? force : unit;
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(head);
        task->SetType(type);
        task->SetLocation(kPlace);
        task->SetStart(world.scenario->GetCurrentTime());
        task->SetEnd(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(600));
        return task;
    }

    // A doctrine that keeps the base choice and the base targets.
    PlanDoctrine& Base() { return *PlanDoctrine::GetDoctrine(TaskType::kHold); }

    // The base choice with the first factor set, so that the situation is
    // not weighed.
    std::int32_t Choose(ScenTask& task, std::int32_t present = 11, bool exclude = false)
    {
        return Base().PlanDoctrine::ChooseFormationType(task, nullptr, present, exclude, CPodFloat(1), CPodFloat(),
                                                         CPodFloat(), CPodFloat(), CPodFloat(), true, CPodFloat());
    }

    void Judgement(CPodFloat value) { unit->GetCommander()->SetJudgement(value); }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
};

TEST_F(PlanDoctrineFormationTest, ASingleCandidateOrAnEarlyAnswerDrawsNothing)
{
    ScenRealForce* routing = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    routing->SetRoutStatus(kScenRoutRouting);
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t present;
        std::int32_t expected;
    } cases[] = {
        {"a bombardment fires from a Vee", TaskType::kBombard, 11, 8},
        {"so does on-call support", TaskType::kOnCallSupport, 2, 8},
        {"an attack has no candidate and keeps its formation", TaskType::kAttack, 5, 5},
        {"so does a withdrawal", TaskType::kWithdraw, 11, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Task(c.type);
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(Choose(*task, c.present), c.expected);
        EXPECT_EQ(GetRandomDrawCount(), draws);
    }
}

TEST_F(PlanDoctrineFormationTest, AnAssaultOfSteadyUnitsNearCoverGoesInSuccessiveLinesWithoutADraw)
{
    MapTestDatabase mapDatabase;
    MapBuilder builder(&mapDatabase);
    Map* map = builder.BuildNewMap(100, 0);
    map->SetSize(FPSize<std::int32_t>(10000, 10000));
    MapTerrainTable* terrain = map->GetTerrainTable();
    terrain->EnsureBuilt();
    // Woods round the assault's place.
    for (std::int32_t x = kPlace.x - 300; x <= kPlace.x + 300; x += 100)
        for (std::int32_t y = kPlace.y - 300; y <= kPlace.y + 300; y += 100)
            terrain->SetCellLayer(terrain->GetCellIndexAt(Point(x, y)), 15, 100);
    world.scenario->SetMap(map);
    ASSERT_TRUE(terrain->IsCoveredArea(kPlace, 300));

    ScenTask* task = Task(TaskType::kAssault);
    std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose(*task, 2), 3);
    EXPECT_EQ(GetRandomDrawCount(), draws);

    // A routing group is not steady: the choice is made by the scores.
    unit->SetRoutStatus(kScenRoutRouting);
    draws = GetRandomDrawCount();
    Choose(*task, 2);
    EXPECT_GT(GetRandomDrawCount(), draws);
    unit->SetRoutStatus(kScenRoutNormal);

    // Away from the woods there is no cover either.
    task->SetLocation(Point(1000, 1000));
    draws = GetRandomDrawCount();
    Choose(*task, 2);
    EXPECT_GT(GetRandomDrawCount(), draws);
    world.scenario->SetMap(nullptr);
}

TEST_F(PlanDoctrineFormationTest, AMoveNearKnownEnemyLeavesTheRoadUnlessItCanDoNothingElse)
{
    // The column is the best fit by far.
    Effects(1, CPodFloat(1), CPodFloat(1), CPodFloat(0.67));
    Judgement(CPodFloat(1));
    ScenTask* move = Task(TaskType::kMove);
    // Twenty times as wide as deep, 20 m a man: a column's frontage, and a
    // shape none of the square formations has.
    move->SetFrontage(20 * kMen);
    move->SetDepth(kMen);
    SeedRandom(7);
    EXPECT_EQ(Choose(*move), 1);

    world.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(Point(6500, 5000)), 50);
    for (int seed = 1; seed <= 5; ++seed) {
        SeedRandom(seed);
        EXPECT_NE(Choose(*move), 1) << seed;
    }

    // A group far from the place does not count the enemy there.
    unit->SetLocation(Point(500, 500));
    SeedRandom(7);
    EXPECT_EQ(Choose(*move), 1);

    // Guns march in column only: with that taken away a move still marches.
    ScenRealForce* guns = world.Unit(world.builder.AddForce("Guns", kEstabArmArtillery, 1, kEstabSizeCompany,
                                                            kEstabRoleLine, 1, 1, 100, kEstabMoveWheeled,
                                                            CPodFloat(30), CPodFloat(20)));
    guns->SetLocation(kPlace);
    ScenTask* gunsMove = Task(TaskType::kMove, guns);
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose(*gunsMove), 1);
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

TEST_F(PlanDoctrineFormationTest, AShapeOffTheTasksByMoreThanAQuarterIsUnsuitableButAColumnNeverIs)
{
    ScenTask* task = Task(TaskType::kDefend);
    task->SetFrontage(300);
    task->SetDepth(100);
    const struct
    {
        std::int32_t type;
        CPodFloat shape;
        bool unsuitable;
    } cases[] = {
        {2, CPodFloat(3), false},  {3, CPodFloat(3.2), false}, {8, CPodFloat(2.8), false},
        {9, CPodFloat(3.3), true}, {5, CPodFloat(2.7), true},  {6, CPodFloat(1), true},
        {1, CPodFloat(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Effects(c.type, FrontageForShape(c.shape), CPodFloat(1), CPodFloat(0.5));
        FormationCandidate candidate;
        candidate.formationType = c.type;
        PlanDoctrine::ScoreFormation(*task, candidate, CPodFloat(), CPodFloat(0.67), CPodFloat(0.67),
                                     CPodFloat(0.67), CPodFloat(0.67), CPodFloat(0.67), CPodFloat(3));
        EXPECT_EQ(candidate.unsuitable, c.unsuitable);
    }

    // Through the choice: of a Defend's Line, Successive Lines, Vee and All
    // Round Defense only the Line has the task's shape, so it is taken
    // though the others fit the other targets better.
    Effects(2, FrontageForShape(CPodFloat(3)), CPodFloat(1), CPodFloat(0.1));
    Effects(3, CPodFloat(1), CPodFloat(1), CPodFloat(0.67));
    Effects(8, CPodFloat(1), CPodFloat(1), CPodFloat(0.67));
    Effects(9, CPodFloat(1), CPodFloat(1), CPodFloat(0.67));
    SeedRandom(3);
    EXPECT_EQ(Choose(*task), 2);

    // None of them: the first by type.
    Effects(2, CPodFloat(1), CPodFloat(1), CPodFloat(0.1));
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose(*task, 9), 2);
    EXPECT_EQ(GetRandomDrawCount(), draws + 1) << "only the first, unused draw";
}

TEST_F(PlanDoctrineFormationTest, TheScoresAreRelativeMissesAndTheTotalTheirMean)
{
    ScenTask* task = Task(TaskType::kHold);
    Effects(8, CPodFloat(1), CPodFloat(1), CPodFloat(0.5));
    world.scenario->GetFormationEffects(8)->SetSectorLevel(0, 1);
    FormationCandidate candidate;
    candidate.formationType = 8;
    const CPodFloat perMan = world.scenario->GetFormationEffects(8)->GetFrontagePerUnit(kMen, true);
    PlanDoctrine::ScoreFormation(*task, candidate, CPodFloat(), CPodFloat(1), CPodFloat(1), CPodFloat(0.67),
                                 perMan, perMan * 2, CPodFloat(1));
    EXPECT_EQ(candidate.score1, CPodFloat(0.5));
    EXPECT_EQ(candidate.score2, CPodFloat()) << "a factor of 1 blends to 1.0";
    EXPECT_EQ(candidate.score3, CPodFloat()) << "level 1 is 0.67";
    EXPECT_EQ(candidate.score4, CPodFloat());
    EXPECT_EQ(candidate.score5, CPodFloat(0.5));
    EXPECT_EQ(candidate.total, CPodFloat(1) / 5);

    // A target of 0 for speed leaves that score out of the mean; a target of
    // 0 elsewhere (a group without men) scores nothing rather than dividing.
    PlanDoctrine::ScoreFormation(*task, candidate, CPodFloat(), CPodFloat(1), CPodFloat(), CPodFloat(0.67),
                                 CPodFloat(), perMan * 2, CPodFloat(1));
    EXPECT_EQ(candidate.score2, CPodFloat());
    EXPECT_EQ(candidate.score4, CPodFloat());
    EXPECT_EQ(candidate.total, CPodFloat(1) / 4);
}

TEST_F(PlanDoctrineFormationTest, CandidatesOrderSuitableFirstThenByTotalThenByType)
{
    const auto make = [](std::int32_t type, double total, bool unsuitable) {
        FormationCandidate c;
        c.formationType = type;
        c.total = CPodFloat(total);
        c.unsuitable = unsuitable;
        return c;
    };
    EXPECT_TRUE(FormationCandidateLess(make(9, 0.9, false), make(2, 0.1, true)));
    EXPECT_TRUE(FormationCandidateLess(make(9, 0.1, false), make(2, 0.2, false)));
    EXPECT_TRUE(FormationCandidateLess(make(2, 0.3, false), make(9, 0.3, false)));
    EXPECT_TRUE(FormationCandidateLess(make(2, 0.9, true), make(9, 0.1, true)));
    EXPECT_FALSE(FormationCandidateLess(make(2, 0.3, false), make(2, 0.3, false)));
}

TEST_F(PlanDoctrineFormationTest, TheCommandersJudgementDecidesHowOftenTheBestIsTaken)
{
    // A Hold's Line, Vee and All Round Defense, best to worst.
    Effects(2, CPodFloat(1), CPodFloat(1), CPodFloat(0.67));
    Effects(8, CPodFloat(1), CPodFloat(1), CPodFloat(0.5));
    Effects(9, CPodFloat(1), CPodFloat(1), CPodFloat(0.2));
    ScenTask* task = Task(TaskType::kHold);

    // Judgement 1.0: p = 1.02, above any draw; the best, after the unused
    // draw and one for it.
    Judgement(CPodFloat(1));
    for (int seed = 1; seed <= 6; ++seed) {
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(Choose(*task), 2) << seed;
        EXPECT_EQ(GetRandomDrawCount(), draws + 2);
    }

    // Judgement 0: p = 0.51. A seed whose second draw passes over the best
    // and whose third takes the next.
    Judgement(CPodFloat());
    const CPodFloat p = CPodFloat(0.85) * CPodFloat(0.6);
    int seed = 1;
    for (; seed < 100000; ++seed) {
        SeedRandom(seed);
        Random();
        const CPodFloat second = Random();
        const CPodFloat third = Random();
        if (second > p && third <= p)
            break;
    }
    SeedRandom(seed);
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose(*task), 8);
    EXPECT_EQ(GetRandomDrawCount(), draws + 3);

    // The present formation is favoured: its total halves, enough here to
    // lift the worst above the others.
    Judgement(CPodFloat(1));
    SeedRandom(1);
    EXPECT_EQ(Choose(*task, 9), 9);
    // Excluded, it is no candidate at all.
    SeedRandom(1);
    EXPECT_EQ(Choose(*task, 9, true), 2);
}

TEST_F(PlanDoctrineFormationTest, NoTaskTypeEverGetsAMobOrASquare)
{
    for (std::int32_t type = 0; type < 26; ++type) {
        ScenTask* task = Task(type);
        for (int seed = 1; seed <= 3; ++seed) {
            SeedRandom(seed);
            const std::int32_t chosen = Base().ChooseFormationType(*task, nullptr, 11, false, CPodFloat(), CPodFloat(),
                                                                   CPodFloat(), CPodFloat(), CPodFloat(), false,
                                                                   CPodFloat());
            EXPECT_NE(chosen, 0) << type;
            EXPECT_NE(chosen, 4) << type;
        }
    }
}
} // namespace
