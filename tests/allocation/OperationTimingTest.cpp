// How long a force needs before it can act: the service's tables by size,
// rest levels, approach and attack distances and moves, the time before a
// task starts, staff planning with its one draw, the orders cascade, and
// the latest end of a list of tasks.

#include "forcegroups/ForceGroupTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabService.h"
#include "estab/EstabVehicle.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class OperationTimingTest : public ::testing::Test
{
protected:
    OperationTimingTest()
    {
        service = world.infantry->GetService();
        // Entry (table, class) reads table x 100 + class, so that a read
        // of the wrong table or class shows.
        for (std::int32_t table = 1; table <= EstabService::kTimeTableCount; ++table)
            for (std::int32_t sizeClass = 0; sizeClass < EstabService::kSizeClassCount; ++sizeClass)
                service->SetTime(table, sizeClass, FPDuration(table * 100 + sizeClass));
    }

    // A group of the men that moves 6 km/h at most (100 m a minute, 40 m
    // at the estimates' 40 %) and 3 km/h normally.
    static ScenForceGroupValues Values(std::int32_t personnel, std::int32_t afvs = 0)
    {
        ScenForceGroupValues values;
        values.personnel = personnel;
        values.afvCount = afvs;
        values.minSpeed = {CPodFloat(6), CPodFloat(3)};
        return values;
    }

    ScenCommander* GiveCommander(ScenRealForce& force, CPodFloat efficiency)
    {
        auto* commander = world.Add<ScenCommander>();
        commander->SetEfficiency(efficiency);
        commander->SetDetermination(CPodFloat(0.5));
        force.SetCommander(commander);
        return commander;
    }

    ForceGroupTestWorld world;
    EstabService* service = nullptr;
};

TEST_F(OperationTimingTest, DurationsByLevel)
{
    struct Case
    {
        std::int32_t level;
        int minutes;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 360}, {2, 540}, {3, 720}, {4, 0}, {99, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDurationForLevel(c.level), FPDuration(c.minutes)) << "level " << c.level;
}

TEST_F(OperationTimingTest, TableReadsTakeTheSizeClassOfTheFractionOfTheMen)
{
    struct Case
    {
        const char* what;
        std::int32_t personnel;
        CPodFloat x;
        std::int32_t sizeClass;
        int baseMinutes;
    };
    const Case cases[] = {
        {"army group", 90000, CPodFloat(1), 0, 240}, {"army", 50000, CPodFloat(1), 1, 240},
        {"corps", 25000, CPodFloat(1), 2, 180},      {"division", 12000, CPodFloat(1), 3, 120},
        {"battalion", 600, CPodFloat(1), 5, 60},     {"half of it still a battalion", 600, CPodFloat(0.5), 5, 60},
        {"a fifth of it a company", 600, CPodFloat(0.2), 6, 60},
        {"nobody a section", 0, CPodFloat(1), 8, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScenForceGroupValues values = Values(c.personnel);
        EXPECT_EQ(GetDurationForForceSize(service, values, c.x), FPDuration(600 + c.sizeClass));
        EXPECT_EQ(GetBriefingDurationForForceSize(service, values, c.x), FPDuration(500 + c.sizeClass));
        EXPECT_EQ(GetOrdersDurationForForceSize(service, values, c.x), FPDuration(400 + c.sizeClass));
        EXPECT_EQ(GetBaseDurationForForceSize(values, c.x), FPDuration(c.baseMinutes));
        EXPECT_EQ(GetDurationForForceSize(nullptr, values, c.x), FPDuration());
    }
}

TEST_F(OperationTimingTest, ReviewIntervalFollowsTheMissionsWholeForceOrTheOwnSize)
{
    ScenRealForce& infantry = *world.infantry; // a battalion establishment
    EXPECT_EQ(GetReviewIntervalForForce(infantry), FPDuration(305));

    // A task outside any mission plan: still the establishment's size.
    ScenTask* task = AddCurrentTask(world, infantry, TaskType::kMove, 60);
    EXPECT_EQ(GetReviewIntervalForForce(infantry), FPDuration(305));

    // A mission whose whole force is a division's worth of men.
    AddMissionPlanAround(world, *task, TaskType::kMove, 60);
    ScenRealForce* division = world.AddUnit(world.divisionEstab, 12000);
    division->SetStatus(kScenForceOnMap);
    task->GetMissionPlan()->GetTotalForceGroup()->SetRootForce(division);
    EXPECT_EQ(GetReviewIntervalForForce(infantry), FPDuration(303));
}

TEST_F(OperationTimingTest, StrengthShortensOrLengthensARestByUpToAnHour)
{
    struct Case
    {
        const char* what;
        std::int32_t level;
        CPodFloat rating;
        CPodFloat fatigue;
        int minutes;
    };
    // Ratings at their best and no fatigue: the time factor falls to 0.75
    // and a full hour goes. Spent men with the worst ratings (factor held
    // to 2.0): a full hour more.
    const Case cases[] = {
        {"fresh, level 1", 1, CPodFloat(1), CPodFloat(0), 300},
        {"fresh, level 3", 3, CPodFloat(1), CPodFloat(0), 660},
        {"spent, level 1", 1, CPodFloat(0), CPodFloat(1), 420},
        {"spent, level 0", 0, CPodFloat(0), CPodFloat(1), 60},
        // No rest to shorten: it stays none instead of wrapping below zero.
        {"fresh, level 0", 0, CPodFloat(1), CPodFloat(0), 0},
        {"fresh, unknown level", 7, CPodFloat(1), CPodFloat(0), 0},
    };
    ScenRealForce& infantry = *world.infantry;
    GiveCommander(infantry, CPodFloat(0.5))->SetDetermination(CPodFloat(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        infantry.GetCommander()->SetDetermination(c.rating);
        infantry.SetTraining(c.rating);
        infantry.SetCohesion(c.rating);
        infantry.SetMorale(c.rating);
        infantry.SetFatigue(c.fatigue);
        ScenForceGroup group;
        group.SetRootForce(&infantry);
        EXPECT_EQ(AdjustDurationForStrength(c.level, group), FPDuration(c.minutes));
    }
    ScenForceGroup empty;
    EXPECT_EQ(AdjustDurationForStrength(2, empty), FPDuration(540));
}

TEST_F(OperationTimingTest, StandardDistancesShrinkWithSize)
{
    struct Case
    {
        const char* what;
        std::int32_t personnel;
        std::int32_t afvs;
        CPodFloat x;
        std::int32_t approach;
        std::int32_t attack;
    };
    // No formation records in this world: the Vee adds no depth.
    const Case cases[] = {
        {"army group", 90000, 0, CPodFloat(1), 2000, 8000},
        {"army", 50000, 0, CPodFloat(1), 1750, 6000},
        {"corps", 25000, 0, CPodFloat(1), 1500, 5000},
        {"division", 12000, 0, CPodFloat(1), 1250, 4000},
        // 1.15 and 1000 m in fixed point.
        {"brigade", 3000, 0, CPodFloat(1), 1149, 3000},
        {"battalion", 600, 0, CPodFloat(1), 1000, 2000},
        {"a quarter of it a company", 600, 0, CPodFloat(0.25), 500, 1000},
        {"armour-heavy battalion", 600, 10, CPodFloat(1), 2000, 3000},
        {"armour-heavy platoon", 40, 1, CPodFloat(1), 1000, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScenForceGroupValues values = Values(c.personnel, c.afvs);
        EXPECT_EQ(GetStandardApproachDistance(values, c.x), c.approach);
        EXPECT_EQ(GetStandardAttackDistance(values, c.x), c.attack);
    }
}

TEST_F(OperationTimingTest, ApproachDistanceAddsHalfTheVeeDepthEvenOfAnEmptyGroup)
{
    auto* vee = new EstabFormationEffects();
    world.estabDatabase.AddObject(vee);
    vee->SetFormationType(kEstabFormationVee);
    vee->SetFrontagePerMan(CPodFloat(2));
    vee->SetDepthPerMan(CPodFloat(30));
    vee->SetFactor(CPodFloat(1));
    world.scenario->SetFormationEffects(kEstabFormationVee, vee);

    std::int32_t frontage = 0;
    std::int32_t oneMan = 0;
    GetFormationFrontageDepth(frontage, oneMan, kEstabFormationVee, 1, true);
    ASSERT_GT(oneMan, 1);
    // Nobody: a section's 500 m and the depth of one man.
    EXPECT_EQ(GetStandardApproachDistance(Values(0), CPodFloat(1)), 500 + oneMan / 2);

    // 600 men are laid out as 0.67 of them: 401 in fixed point.
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kEstabFormationVee, 401, true);
    EXPECT_EQ(GetStandardApproachDistance(Values(600), CPodFloat(1)), 1000 + depth / 2);
}

TEST_F(OperationTimingTest, ApproachTakesTheGivenLegOrAtMostTheStandardDistance)
{
    const FPPoint<std::int32_t> null = FPNullPoint;
    struct Case
    {
        const char* what;
        FPPoint<std::int32_t> from;
        FPPoint<std::int32_t> via;
        FPPoint<std::int32_t> to;
        int minutes;
    };
    // 40 m a minute; the battalion's standard approach is 1000 m.
    const Case cases[] = {
        {"via to to", {0, 0}, {1000, 0}, {4000, 0}, 75},
        {"via to to, no from", null, {1000, 0}, {4000, 0}, 75},
        {"a short leg still takes 15 minutes", null, {1000, 0}, {1400, 0}, 15},
        {"from far from to: the standard distance", {0, 0}, null, {6000, 0}, 25},
        {"from near to: half the way", {0, 0}, null, {1600, 0}, 20},
        {"nothing given", null, null, null, 25},
        {"via without to", {0, 0}, {3000, 0}, null, 25},
    };
    const ScenForceGroupValues values = Values(600);
    for (const Case& c : cases)
        EXPECT_EQ(EstimateApproachDuration(values, CPodFloat(1), c.from, c.via, c.to), FPDuration(c.minutes)) << c.what;
}

TEST_F(OperationTimingTest, AttackMoveTakesTheGivenLegOrWhatLiesBeyondTheApproach)
{
    const FPPoint<std::int32_t> null = FPNullPoint;
    struct Case
    {
        const char* what;
        std::int32_t afvs;
        bool hasty;
        FPPoint<std::int32_t> from;
        FPPoint<std::int32_t> via;
        FPPoint<std::int32_t> to;
        int minutes;
    };
    // 40 m a minute hasty, 20 m otherwise.
    const Case cases[] = {
        {"no distance takes no time", 0, true, {500, 500}, {500, 500}, {9000, 0}, 0},
        {"from to via, hasty", 0, true, {0, 0}, {2000, 0}, null, 50},
        {"from to via, deliberate", 0, false, {0, 0}, {2000, 0}, null, 100},
        // 4000 m beyond the approach and a margin of half of it.
        {"from to to", 0, true, {0, 0}, null, {5000, 0}, 150},
        // 500 m beyond: the margin is at least 500.
        {"just beyond the approach", 0, true, {0, 0}, null, {1500, 0}, 25},
        {"inside the approach", 0, true, {0, 0}, null, {800, 0}, 12},
        // Approach 2000: 3000 beyond, margin 1500 + 2000.
        {"armour-heavy", 10, true, {0, 0}, null, {5000, 0}, 162},
        {"nothing given", 0, true, null, null, null, 50},
        {"nothing given, armour-heavy", 10, false, null, null, null, 150},
    };
    for (const Case& c : cases) {
        const ScenForceGroupValues values = Values(600, c.afvs);
        EXPECT_EQ(EstimateAttackMoveDuration(values, CPodFloat(1), c.hasty, c.from, c.via, c.to),
                  FPDuration(c.minutes))
            << c.what;
    }
}

TEST_F(OperationTimingTest, TaskStartTimeAddsPlanningMovesBriefingApproachAndPreparation)
{
    const FPPoint<std::int32_t> null = FPNullPoint;
    const FPDateTime now = world.scenario->GetCurrentTime();
    struct Case
    {
        const char* what;
        CPodFloat x;
        bool hasty;
        FPDateTime hHour;
        int beforeStart;
        int total;
    };
    // Battalion: table 6 gives 605, table 5 505; approach 25 minutes,
    // attack move 100 (50 hasty). Before the start: 605 + 100 + 505; then
    // approach and 605 of preparation.
    const Case cases[] = {
        {"deliberate", CPodFloat(1), false, FPZeroDateTime, 1210, 1840},
        // The attack move at full speed (50), half the briefing (252),
        // 0.67 of the preparation (405).
        {"hasty", CPodFloat(1), true, FPZeroDateTime, 907, 1337},
        {"an H-hour 90 minutes ahead decides", CPodFloat(1), false, now + FPDuration(90), 90, 720},
        {"an H-hour already past does not", CPodFloat(1), false, now - FPDuration(10), 1210, 1840},
        {"nor does the unset time", CPodFloat(1), false, FPDateTime(), 1210, 1840},
        // A fifth of the men plan as a company (606), brief as one (506)
        // and move as one (approach 500 m: 15 minutes, attack 1000 m: 50),
        // but the whole group's planning (605) is counted before the start.
        {"a fraction of the group", CPodFloat(0.2), false, FPZeroDateTime, 605 + 50 + 506, 605 + 50 + 506 + 15 + 606},
    };
    const ScenForceGroupValues values = Values(600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FPDateTime start = now;
        const FPDuration total = EstimateTaskStartTime(nullptr, *world.infantry, values, c.x, now, &start, c.hasty,
                                                       null, null, null, c.hHour);
        EXPECT_EQ(total, FPDuration(c.total));
        EXPECT_EQ(start, now + FPDuration(c.beforeStart));
    }
}

TEST_F(OperationTimingTest, TaskStartTimeLeavesAZeroStartAlone)
{
    const FPPoint<std::int32_t> null = FPNullPoint;
    const FPDateTime now = world.scenario->GetCurrentTime();
    const ScenForceGroupValues values = Values(600);
    FPDateTime start = FPZeroDateTime;
    const FPDuration total =
        EstimateTaskStartTime(nullptr, *world.infantry, values, CPodFloat(1), now, &start, false, null, null, null,
                              now + FPDuration(90));
    EXPECT_EQ(total, FPDuration(720));
    EXPECT_EQ(start, FPZeroDateTime);
    EXPECT_EQ(EstimateTaskStartTime(nullptr, *world.infantry, values, CPodFloat(1), now, nullptr, false, null, null,
                                    null, FPZeroDateTime),
              FPDuration(1840));
}

class StaffPlanningTimeTest : public OperationTimingTest
{
protected:
    // Every factor but the draw at its middle (1.0); table 6 of a battalion
    // 600 minutes, so the base is a fifth of it.
    StaffPlanningTimeTest()
    {
        service->SetTime(6, 5, FPDuration(600));
        force = world.infantry;
        GiveCommander(*force, CPodFloat(0.5));
        force->SetStaffQuality(CPodFloat(0.5));
        force->SetCohesion(CPodFloat(0.5));
        force->SetFatigue(CPodFloat(0.5));
        world.scenario->SetStartTime(world.scenario->GetCurrentTime() - FPDuration(60));
    }

    // The estimate with the first draw at the raw value.
    FPDuration Estimate(std::int32_t drawRaw)
    {
        SeedRandom(SeedDrawingFirst(drawRaw));
        return EstimateStaffPlanningTime(*force, values, CPodFloat(1));
    }

    ScenRealForce* force = nullptr;
    const ScenForceGroupValues values = Values(600);
    const FPDuration base = FPDuration(600) * CPodFloat(0.2);
};

TEST_F(StaffPlanningTimeTest, TheOneDrawScalesTheBaseFromThreeQuartersToFiveQuarters)
{
    ASSERT_EQ(force->GetEffectiveStaffQuality(), CPodFloat(0.5));
    ASSERT_EQ(force->GetFatigue(), CPodFloat(0.5));
    EXPECT_EQ(Estimate(2048), base);
    EXPECT_EQ(Estimate(0), base * CPodFloat(0.75));
    EXPECT_EQ(Estimate(4095), base * CPodFloat::FromRaw(3072 + 2047));

    // Exactly one draw is taken.
    const std::uint32_t seed = SeedDrawingFirst(1000);
    const CPodFloat second = Random();
    SeedRandom(seed);
    EstimateStaffPlanningTime(*force, values, CPodFloat(1));
    EXPECT_EQ(Random(), second);
}

TEST_F(StaffPlanningTimeTest, AtTheScenarioStartStaffsPlanInAQuarterOfTheTime)
{
    const FPDuration later = Estimate(2048);
    world.scenario->SetStartTime(world.scenario->GetCurrentTime());
    const FPDuration atStart = Estimate(2048);
    EXPECT_EQ(atStart, FPDuration(later.GetMinutes() / 4));
    EXPECT_LT(atStart, later);
}

TEST_F(StaffPlanningTimeTest, RatingsMoveTheTimeAndAMissingCommanderIsMiddling)
{
    const FPDuration middling = Estimate(2048);
    force->SetCommander(nullptr);
    EXPECT_EQ(Estimate(2048), middling);

    GiveCommander(*force, CPodFloat(1));
    EXPECT_EQ(Estimate(2048), base * CPodFloat(0.75));
    force->GetCommander()->SetEfficiency(CPodFloat(0));
    force->SetCohesion(CPodFloat(0));
    force->SetStaffQuality(CPodFloat(0));
    force->SetFatigue(CPodFloat(1));
    // 1.25 to the fifth power is held to 2.0.
    EXPECT_EQ(Estimate(4095), base * CPodFloat(2));
}

TEST_F(StaffPlanningTimeTest, NeverUnderAMinuteNorABaseUnderTwo)
{
    service->SetTime(6, 5, FPDuration(0));
    GiveCommander(*force, CPodFloat(1));
    force->SetStaffQuality(CPodFloat(1));
    force->SetCohesion(CPodFloat(1));
    force->SetFatigue(CPodFloat(0));
    // A base of 2 minutes times the lowest factor, 0.25: held to a minute.
    EXPECT_EQ(Estimate(0), FPDuration(1));
    // The least base, 2 minutes, at the highest factor, 2.0.
    GiveCommander(*force, CPodFloat(0));
    force->SetStaffQuality(CPodFloat(0));
    force->SetCohesion(CPodFloat(0));
    force->SetFatigue(CPodFloat(1));
    EXPECT_EQ(Estimate(4095), FPDuration(4));
}

TEST_F(OperationTimingTest, OrdersCascadeAddsAStepForEachLevelDownToTheCompanies)
{
    EstabForce* footCompany = world.builder.AddForce("Rifle Company", kEstabArmInfantry, 1, kEstabSizeCompany,
                                                     kEstabRoleLine, 1, 1, 120, kEstabMoveFoot, CPodFloat(5),
                                                     CPodFloat(4));
    EstabForce* footBattalion = world.builder.AddForce("Rifle Battalion", kEstabArmInfantry, 1, kEstabSizeBattalion,
                                                       kEstabRoleLine, 1, 1, 600, kEstabMoveFoot, CPodFloat(5),
                                                       CPodFloat(4));
    EstabForce* footPlatoon = world.builder.AddForce("Rifle Platoon", kEstabArmInfantry, 1, kEstabSizePlatoon,
                                                     kEstabRoleLine, 1, 1, 30, kEstabMoveFoot, CPodFloat(5),
                                                     CPodFloat(4));
    service->SetTime(4, 5, FPDuration(30));
    service->SetTime(4, 6, FPDuration(20));
    struct Case
    {
        const char* what;
        EstabForce* estab;
        CPodFloat factor;
        int minutes;
    };
    const Case cases[] = {
        // (5 + 5 + 20 x 1.5) x 1.33, truncated.
        {"foot company", footCompany, CPodFloat(1.5), 53},
        {"foot company, no orders delay", footCompany, CPodFloat(0), 13},
        // (5 + 5 + 45) x 1.33 = 73, then (73 + 5 + 30) x 1.33.
        {"foot battalion", footBattalion, CPodFloat(1.5), 143},
        {"platoon", footPlatoon, CPodFloat(1.5), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.estab->SetService(service);
        world.scenario->SetOrdersDelay(c.factor);
        ScenRealForce* unit = world.NewUnit(c.estab, c.what, 100);
        ASSERT_FALSE(unit->IsVehicleBorne());
        EXPECT_EQ(EstimateOrdersCascadeDelay(*unit), FPDuration(c.minutes));
    }
    // Vehicles pass orders without the third more: 5 + 5 + 20 x 1.5.
    ScenRealForce& tanks = *world.tanks;
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(world.builder.GetTank(), 14);
    tanks.SetEquipment(equipment);
    tanks.RecomputeEquipment();
    ASSERT_TRUE(tanks.IsVehicleBorne());
    ASSERT_EQ(tanks.GetEstab()->GetSize(), kEstabSizeCompany);
    world.scenario->SetOrdersDelay(CPodFloat(1.5));
    EXPECT_EQ(EstimateOrdersCascadeDelay(tanks), FPDuration(40));
}

TEST_F(OperationTimingTest, LatestEndTimeIsUnsetWhenOneTaskHasNoEnd)
{
    auto task = [&](FPDateTime end) {
        auto* t = world.Add<ScenTask>();
        t->SetEnd(end);
        return t;
    };
    ScenTask* early = task(FPDateTime(100));
    ScenTask* late = task(FPDateTime(300));
    ScenTask* middle = task(FPDateTime(200));
    ScenTask* open = task(FPDateTime());
    EXPECT_EQ(GetLatestTaskEndTime({}), FPZeroDateTime);
    EXPECT_EQ(GetLatestTaskEndTime({early, nullptr, late, middle}), FPDateTime(300));
    EXPECT_EQ(GetLatestTaskEndTime({early, open, late}), FPDateTime());
}
} // namespace
