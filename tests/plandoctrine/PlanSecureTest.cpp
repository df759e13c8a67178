// The secure planner's parts: the reserve, the threats and their cells, the
// blocking groups and how they split, the priorities, and the family's
// answers.

#include "plandoctrine/HeadquartersMissionTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "plandoctrine/PlanDenyCrossing.h"
#include "plandoctrine/PlanSecure.h"
#include "plandoctrine/PlanSecureCrossing.h"
#include "plandoctrine/SecureBlockGroup.h"
#include "plandoctrine/SecureThreat.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// ----- Reserve and capacity -----

TEST(PlanSecureReserveTest, TheReserveFollowsTheCommandersJudgementAndTheDraw)
{
    const struct
    {
        double judgement;
        double draw;
        CPodFloat fraction;
    } cases[] = {
        // Perfect judgement keeps exactly a tenth, whichever way the draw goes.
        {1.0, 0.1, CPodFloat(0.1)},
        {1.0, 0.9, CPodFloat(0.1)},
        // None at all: 0.1 + 0.2 held to 0.25, or 0.1 - 0.2 held to 0.025.
        {0.0, 0.7, CPodFloat(0.25)},
        {0.0, 0.2, CPodFloat(0.025)},
        // The draw's half is the upper one from 0.5 on.
        {0.5, 0.5, CPodFloat(0.1) + CPodFloat(0.5) / CPodFloat(5)},
        // 0.1 - 0.1 is held to the least reserve.
        {0.5, 0.49, CPodFloat(0.025)},
    };
    for (const auto& c : cases) {
        CPodFloat error;
        EXPECT_EQ(PlanSecure::GetReserveFraction(CPodFloat(c.judgement), CPodFloat(c.draw), error), c.fraction)
            << c.judgement << " " << c.draw;
        EXPECT_EQ(error.GetRaw() < 0, c.draw < 0.5 && c.judgement < 1.0) << "the error carries the draw's sign";
    }
}

TEST(PlanSecureReserveTest, TheCapacityIsTheFreeFireOverAThirdScaledByBoldness)
{
    // A hair under 90 free of 100 (0.1 is held a little over), cut to 89,
    // over 0.33.
    EXPECT_EQ(PlanSecure::GetEngagementCapacity(CPodFloat(0.1), 100, CPodFloat(0.5)), 269);
    // A bold commander takes on more, a cautious one less.
    EXPECT_GT(PlanSecure::GetEngagementCapacity(CPodFloat(0.1), 100, CPodFloat(1)), 269);
    EXPECT_LT(PlanSecure::GetEngagementCapacity(CPodFloat(0.1), 100, CPodFloat(0)), 269);
    // No anti-personnel value: nothing to take on.
    EXPECT_EQ(PlanSecure::GetEngagementCapacity(CPodFloat(0.1), 0, CPodFloat(0.5)), 0);
    // A reserve above the whole force (poor odds at the objective) leaves
    // a negative capacity, which takes on nothing either.
    EXPECT_LT(PlanSecure::GetEngagementCapacity(CPodFloat(1.2), 100, CPodFloat(0.5)), 0);
}

TEST(PlanSecureReserveTest, TheEnemySpeedOfARouteGoesByItsMovementType)
{
    const std::int32_t kmh[] = {3, 2, 10, 3, 10, 10};
    for (std::int32_t type = 0; type < 6; ++type)
        EXPECT_EQ(PlanSecure::GetEnemySpeedForMovementType(type), CPodFloat(kmh[type])) << type;
}

// ----- Arrival margins -----

TEST(PlanSecureGroupsTest, TheArrivalMarginFactorFallsWithTheOtherEnemysLead)
{
    const FPDuration lead = FPDuration::FromMinutes(600);
    const struct
    {
        std::uint32_t other;
        CPodFloat factor;
    } cases[] = {
        {599, CPodFloat(2)},           // the other enemy comes first
        {600, CPodFloat(1.5)},         {659, CPodFloat(1.5)},
        {660, CPodFloat(1.25)},        {719, CPodFloat(1.25)},
        {720, CPodFloat(1)},           // two whole hours: the top of the slope
        {600 + 7 * 60, CPodFloat(0.2) + CPodFloat(0.8) * CPodFloat(0.5)},
        {600 + 720, CPodFloat(0.2)},   // twelve hours is still on the slope
        {600 + 721, CPodFloat(0.1)},   // beyond it
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanSecure::GetArrivalMarginFactor(lead, FPDuration::FromMinutes(c.other)), c.factor) << c.other;
}

// ----- Splitting blocking groups -----

// Two enemies coming to the objective at (5050, 5050): the lead from the
// west along row 50, the other from the north down column 50. The routes
// share the ground near the objective and part 900 m out.
class PlanSecureSplitTest : public ::testing::Test
{
protected:
    static constexpr std::int32_t kCellStep = 100;
    // With equal weights the parting distance is this + 500 = 850 m.
    static constexpr std::int32_t kShareRadius = 350;

    PlanSecureSplitTest()
    {
        lead = Threat(100, CPodFloat(0.3));
        other = Threat(50, CPodFloat(0.2));
        for (std::int32_t x = 0; x <= 50; ++x)
            lead->route.GetPoints().push_back(Point(x * 100 + 50, 5050));
        for (std::int32_t y = 0; y <= 50; ++y)
            other->route.GetPoints().push_back(Point(5050, y * 100 + 50));
        lead->blockingPoint = lead->route.GetPoints()[10];
        other->blockingPoint = other->route.GetPoints()[10];
    }
    ~PlanSecureSplitTest() override { SeedRandom(1); }

    SecureThreat* Threat(std::int32_t strength, CPodFloat share)
    {
        threats.push_back(std::make_unique<SecureThreat>());
        SecureThreat* threat = threats.back().get();
        threat->threat = strength;
        threat->share = share;
        threat->weight = CPodFloat(1);
        threat->ratio = CPodFloat(2);
        threat->rate = CPodFloat(10);
        return threat;
    }
    void OneGroupOfBoth()
    {
        groups.push_back(std::make_unique<SecureBlockGroup>());
        groups.back()->threats = {lead, other};
    }
    void Split(std::int32_t maxGroups)
    {
        PlanSecure::SplitBlockGroups(groups, maxGroups, 71, kShareRadius, CPodFloat(1), fraction, CPodFloat(0.9),
                                     nullptr, kCellStep);
    }
    std::vector<Point> Locations() const
    {
        std::vector<Point> out;
        for (const auto& group : groups) {
            EXPECT_TRUE(group->placed);
            out.push_back(group->location);
        }
        return out;
    }

    PlanSecure::ThreatList threats;
    PlanSecure::GroupList groups;
    SecureThreat* lead = nullptr;
    SecureThreat* other = nullptr;
    CPodFloat fraction = CPodFloat(0.1);
};

TEST_F(PlanSecureSplitTest, ThreatsWhoseRoutesPartSplitIntoGroupsAtTheirBlockingPoints)
{
    OneGroupOfBoth();
    Split(8);
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(Locations(), (std::vector<Point>{lead->blockingPoint, other->blockingPoint}));
    EXPECT_EQ(groups[0]->threats, std::vector<SecureThreat*>{lead});
    EXPECT_EQ(groups[1]->threats, std::vector<SecureThreat*>{other});
    EXPECT_EQ(fraction, CPodFloat(0.1));
}

TEST_F(PlanSecureSplitTest, AWeakThreatOrAFullListPlacesTheGroupOnePointNearerTheObjective)
{
    // The routes part at lead point 41 (900 m from the other route); the
    // group stands at point 42 instead of splitting.
    const struct
    {
        const char* why;
        CPodFloat otherRatio;
        std::int32_t maxGroups;
    } cases[] = {
        {"odds below 0.3 never split off", CPodFloat(0.25), 8},
        {"no room for another group", CPodFloat(2), 1},
    };
    for (const auto& c : cases) {
        groups.clear();
        other->ratio = c.otherRatio;
        OneGroupOfBoth();
        Split(c.maxGroups);
        ASSERT_EQ(groups.size(), 1U) << c.why;
        EXPECT_EQ(groups[0]->location, Point(4250, 5050)) << c.why;
        EXPECT_EQ(groups[0]->threats.size(), 2U) << c.why;
    }
}

TEST_F(PlanSecureSplitTest, AGroupThatCannotMoveOutIsDroppedOrStandsAtTheRoutesEnd)
{
    // The other enemy comes along row 10 from the east: its route never
    // comes near the objective end of the lead's, so the first point looked
    // at (the lead route's last) already parts and there is no room to split.
    other->route.Reset();
    for (std::int32_t x = 90; x >= 60; --x)
        other->route.GetPoints().push_back(Point(x * 100 + 50, 1050));

    // Both arrive together: the drop chance is over 1 whatever the draws.
    OneGroupOfBoth();
    Split(1);
    EXPECT_TRUE(groups.empty()) << "the group is dropped";
    EXPECT_EQ(fraction, CPodFloat(0.1) + CPodFloat(0.9) * CPodFloat(0.5)) << "its share returns to the reserve";

    // The other enemy never arrives: the chance is below 0.1, and a draw
    // above it keeps the group, which cannot stand a point past the route's
    // end and stands on the end itself.
    fraction = CPodFloat(0.1);
    other->rate = CPodFloat();
    std::int32_t seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        Random();
        if (Random() > CPodFloat(0.1))
            break;
    }
    SeedRandom(seed);
    OneGroupOfBoth();
    Split(1);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0]->location, Point(5050, 5050));
    EXPECT_EQ(fraction, CPodFloat(0.1));
}

TEST_F(PlanSecureSplitTest, AWalkThatFindsNoPartingStandsAtTheLeadsBlockingPoint)
{
    // The same route for both, and a group left at point 5 by an earlier
    // split: its walk toward the enemy never meets the blocking point (10)
    // nor a parting, and must still end.
    other->route = lead->route;
    OneGroupOfBoth();
    groups[0]->location = lead->route.GetPoints()[5];
    Split(8);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0]->location, lead->blockingPoint);
}

TEST(SecureBlockGroupTest, AGroupWhoseRoutesAreAllTooLongLeadsWithItsFirstThreat)
{
    // 110 km of open ground, one row of 100 m cells.
    TextTable ground({std::string(1100, '#')});
    SecureThreat first;
    SecureThreat second;
    for (SecureThreat* threat : {&first, &second}) {
        for (std::int32_t i = 0; i < 1100; ++i)
            threat->route.GetPoints().push_back(CellCentre(i, 0));
        FPRouteInput request = PlainRequest(ground.Get(), CellCentre(0, 0), CellCentre(1099, 0));
        request.SetCellSize(100);
        threat->route.Evaluate(request, nullptr);
        ASSERT_GE(threat->route.GetStepLength(), SecureBlockGroup::kNoRouteLength);
    }
    SecureBlockGroup group;
    group.threats = {&first, &second};
    FPRouteOutput route;
    EXPECT_EQ(group.GetLeadThreat(route), &first);
    EXPECT_EQ(route.GetPointCount(), 1100);
    FPRouteOutput shortest;
    group.GetShortestRoute(shortest);
    EXPECT_FALSE(shortest.HasRoute()) << "no route counts as the shortest";
}

TEST(SecureBlockGroupTest, GroupsOrderUnplacedThenByThreatThenByCell)
{
    SecureThreat west(GridLoc(3, 9));
    SecureThreat east(GridLoc(7, 1));
    SecureThreat north(GridLoc(3, 2));
    west.threat = east.threat = north.threat = 40;
    SecureBlockGroup a;
    SecureBlockGroup b;
    a.threats = {&west};
    b.threats = {&east};
    EXPECT_TRUE(SecureBlockGroup::ComesBefore(a, b)) << "the smaller column";
    b.threats = {&north};
    EXPECT_TRUE(SecureBlockGroup::ComesBefore(b, a)) << "then the smaller row";
    EXPECT_FALSE(SecureBlockGroup::ComesBefore(a, a)) << "equal cells order neither first";
    b.threats = {&north, &east};
    EXPECT_TRUE(SecureBlockGroup::ComesBefore(b, a)) << "the larger threat sum";
    b.placed = true;
    EXPECT_TRUE(SecureBlockGroup::ComesBefore(a, b)) << "unplaced first";

    ScenStrengthCounts counts(5, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    north.counts = counts;
    east.counts = counts;
    counts.counters[3] = 77;
    b.GetEnemyCounts(counts);
    EXPECT_EQ(counts.counters[0], 10);
    EXPECT_EQ(counts.counters[3], 0) << "the counts start from zero";
}

TEST(SecureThreatTest, TheBlockingPointIsWhereTheEnemyGetsWhileTheGroupPrepares)
{
    const struct
    {
        const char* why;
        std::int32_t points;
        CPodFloat rate;
        std::uint32_t minutes;
        std::int32_t index;
    } cases[] = {
        {"never nearer the enemy than 3000 m", 100, CPodFloat(1), 60, 30},
        {"a standing enemy: the floor", 100, CPodFloat(), 600, 30},
        {"two hours at 4 km/h", 100, CPodFloat(4), 120, 80},
        {"a route shorter than the distance: its end", 50, CPodFloat(4), 120, 49},
        // Ten hours at 40 km/h is 400 km: no wrap of the number range.
        {"a long time at a high rate", 100, CPodFloat(40), 600, 99},
    };
    for (const auto& c : cases) {
        SecureThreat threat;
        for (std::int32_t i = 0; i < c.points; ++i)
            threat.route.GetPoints().push_back(Point(i * 100, 0));
        threat.rate = c.rate;
        threat.SetBlockingPoint(FPDuration::FromMinutes(c.minutes / 2), FPDuration::FromMinutes(c.minutes - c.minutes / 2),
                                100);
        EXPECT_EQ(threat.blockingPoint, Point(c.index * 100, 0)) << c.why;
    }
    SecureThreat empty;
    empty.SetBlockingPoint(FPDuration::FromMinutes(60), FPDuration::FromMinutes(60), 100);
    EXPECT_EQ(empty.blockingPoint, FPNullPoint) << "no route, no point";
}

// ----- Threats on a map -----

// A battalion headquarters at (1050, 3050) holding the objective there, on
// 100 x 60 cells of plain ground.
class PlanSecureThreatTest : public ::testing::Test
{
protected:
    PlanSecureThreatTest() : hqw(100, 60, 30, 10)
    {
        SeedRandom(0);
        hqw.Plan(TaskType::kSecure, {10});
    }
    ~PlanSecureThreatTest() override { SeedRandom(1); }

    ScenSideIntel& Intel() { return hqw.world.side->GetSideIntel(); }
    // Known enemy strength in the cell: anti-personnel fire, men on foot.
    void EnemyStrength(const GridLoc& cell, std::uint16_t antiPersonnel)
    {
        Intel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, cell, antiPersonnel);
        Intel().SetLayerValue(ScenSideIntel::kEnemyPersonnelLayer, cell, 500);
        Intel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, cell, 4);
    }
    // A known enemy unit at the point, moving at 1 km/h or not at all.
    ScenIntelEnemyForce* Enemy(const Point& at, bool mobile)
    {
        EstabForce* estab = hqw.world.Estab(kEstabSizeCompany, kEstabRoleLine, kEstabMoveFoot);
        estab->SetSpeed(0, mobile ? CPodFloat(1) : CPodFloat());
        estab->SetSpeed(1, mobile ? CPodFloat(1) : CPodFloat());
        auto* picture = hqw.world.Add<ScenIntelEnemyForce>();
        picture->SetOwnerSide(hqw.world.side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetPersonnel(100);
        picture->SetEstab(estab);
        picture->SetLastSeenTime(hqw.Now());
        hqw.world.side->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    HeadquartersMissionTestWorld hqw;
};

TEST_F(PlanSecureThreatTest, OnlyAMobileEnemyOutsideTheMainBodysReachIsAThreat)
{
    const struct
    {
        const char* why;
        std::int32_t column;
        std::int32_t enemies;
        bool mobile;
        bool dropped;
    } cases[] = {
        {"a mobile enemy 5 km out", 60, 1, true, false},
        {"within hf + 3000 m the main body fights it", 35, 1, true, true},
        {"a lone immobile enemy draws no group", 60, 1, false, true},
        {"two immobile units still count", 60, 2, false, false},
        {"no known unit there", 60, 0, true, true},
    };
    for (const auto& c : cases) {
        hqw.world.side->GetKnownEnemies().clear();
        Intel().Clear();
        const GridLoc cell(c.column, 30);
        EnemyStrength(cell, 400);
        for (std::int32_t i = 0; i < c.enemies; ++i)
            Enemy(cell.GetCentre(), c.mobile);

        SecureThreat threat(cell);
        ScenStrengthCounts objectiveEnemy;
        CPodFloat fraction(0.1);
        PlanSecure::GetInstance()->AssessThreat(*hqw.plan, objectiveEnemy, threat, fraction, CPodFloat(0.9),
                                                CPodFloat(0.45), 800, 71, FPDuration::FromMinutes(120),
                                                FPDuration::FromMinutes(30));
        EXPECT_EQ(threat.dropped, c.dropped) << c.why;
        EXPECT_EQ(threat.share, CPodFloat(0.5)) << c.why;
        if (c.dropped) {
            EXPECT_EQ(objectiveEnemy.counters[0], 400) << c.why << ": its enemy is the main body's";
            EXPECT_EQ(fraction, CPodFloat(0.1) + CPodFloat(0.9) * CPodFloat(0.5)) << c.why;
        } else {
            EXPECT_EQ(objectiveEnemy.counters[0], 0) << c.why;
            EXPECT_EQ(fraction, CPodFloat(0.1)) << c.why;
            ASSERT_TRUE(threat.route.HasRoute()) << c.why;
            EXPECT_EQ(threat.route.GetPoints()[threat.route.GetPointCount() - 1], hqw.At(10)) << c.why;
            // 2.5 hours at under 1 km/h: the 3000 m floor, in the terrain's
            // average steps along the enemy's route.
            const std::int32_t step = ScenScenario::GetTerrainTable()->GetAverageCellStep();
            EXPECT_EQ(threat.blockingPoint, threat.route.GetPoints()[static_cast<std::size_t>(3000 / step)]) << c.why;
            EXPECT_GT(threat.threat, 0) << c.why;
            EXPECT_LE(threat.threat, 400) << c.why;
        }
    }
}

TEST_F(PlanSecureThreatTest, CellsAreTakenNearestFirstWhileTheirEnemyStaysUnderTheCapacity)
{
    const GridLoc nearest(20, 30);
    const GridLoc middle(40, 30);
    const GridLoc far(70, 30);
    const GridLoc empty(30, 30);
    EnemyStrength(nearest, 50);
    EnemyStrength(middle, 40);
    EnemyStrength(far, 30);
    // Fire but no presence: passed by.
    Intel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, empty, 500);
    const std::vector<GridLoc> candidates{far, empty, middle, nearest};

    std::vector<GridLoc> out;
    PlanSecure::GetInstance()->SelectThreatCells(*hqw.plan, 100, candidates, out);
    EXPECT_EQ(out, (std::vector<GridLoc>{nearest, middle})) << "50 + 40 under 110; with 30 more it is not";

    out.clear();
    PlanSecure::GetInstance()->SelectThreatCells(*hqw.plan, 45, candidates, out);
    EXPECT_TRUE(out.empty()) << "a first cell that alone reaches 1.1 times the capacity is not taken";
}

// The choice of cells hands each chosen cell's enemy on to its assessment,
// which then counts nothing again: the counts must be that cell's, also
// when cells with no known enemy were passed by between them.
TEST_F(PlanSecureThreatTest, EachChosenCellsEnemyIsHandedOnToItsAssessment)
{
    const GridLoc nearest(50, 30);
    const GridLoc beside(51, 31);
    const GridLoc far(70, 40);
    const GridLoc empty(45, 30);
    EnemyStrength(nearest, 60);
    EnemyStrength(beside, 25);
    EnemyStrength(far, 40);
    Intel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, empty, 500);
    for (const GridLoc& cell : {nearest, far})
        Enemy(cell.GetCentre(), true);
    const std::vector<GridLoc> candidates{far, beside, empty, nearest};

    std::vector<GridLoc> cells;
    PlanSecure::CountsList counts;
    PlanSecure::GetInstance()->SelectThreatCells(*hqw.plan, 10000, candidates, cells, &counts);
    ASSERT_EQ(cells, (std::vector<GridLoc>{nearest, beside, far}));
    ASSERT_EQ(counts.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        ScenStrengthCounts expected;
        Intel().AddEnemyCountsAroundExcept(cells[i], expected, nullptr);
        EXPECT_EQ(counts[i].counters, expected.counters);

        // Assessed with the counts handed on or counting them itself, the threat is the same.
        SecureThreat handed(cells[i]);
        SecureThreat counted(cells[i]);
        ScenStrengthCounts handedEnemy;
        ScenStrengthCounts countedEnemy;
        CPodFloat handedFraction(0.1);
        CPodFloat countedFraction(0.1);
        PlanSecure::GetInstance()->AssessThreat(*hqw.plan, handedEnemy, handed, handedFraction, CPodFloat(0.9),
                                                CPodFloat(0.3), 125, 71, FPDuration::FromMinutes(120),
                                                FPDuration::FromMinutes(30), &counts[i]);
        PlanSecure::GetInstance()->AssessThreat(*hqw.plan, countedEnemy, counted, countedFraction, CPodFloat(0.9),
                                                CPodFloat(0.3), 125, 71, FPDuration::FromMinutes(120),
                                                FPDuration::FromMinutes(30));
        EXPECT_EQ(handed.counts.counters, counted.counts.counters);
        EXPECT_EQ(handedEnemy.counters, countedEnemy.counters);
        EXPECT_EQ(handed.dropped, counted.dropped);
        EXPECT_EQ(handed.share, counted.share);
        EXPECT_EQ(handed.ratio, counted.ratio);
        EXPECT_EQ(handed.threat, counted.threat);
        EXPECT_EQ(handed.blockingPoint, counted.blockingPoint);
        EXPECT_EQ(handedFraction, countedFraction);
    }
    // The enemy beside the nearest cell is counted round both.
    EXPECT_EQ(counts[0].counters[ScenStrengthCounts::kAntiPersonnel], 85);
    EXPECT_EQ(counts[1].counters[ScenStrengthCounts::kAntiPersonnel], 85);
    EXPECT_EQ(counts[2].counters[ScenStrengthCounts::kAntiPersonnel], 40);
}

TEST_F(PlanSecureThreatTest, NoAntiPersonnelValueOrNoThreatLeftKeepsTheWholeForceAtTheObjective)
{
    const GridLoc cell(60, 30);
    EnemyStrength(cell, 400);
    Enemy(cell.GetCentre(), true);
    ScenStrengthCounts objectiveEnemy;
    PlanSecure::GroupList groups;
    PlanSecure::ThreatList threats;
    CPodFloat fraction;

    // A group without fire at 100 m has nothing to take threats on with.
    const ScenForceGroupValues noFire;
    PlanSecure::GetInstance()->PlanBlockingPositions(*hqw.plan, 1, noFire, objectiveEnemy, {cell}, CPodFloat(2),
                                                     fraction, groups, threats);
    EXPECT_EQ(fraction, CPodFloat(1));
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(threats.empty());

    // Every threat dropped (this one stands by the objective): no group,
    // no task, the whole force stays.
    const GridLoc close(30, 30);
    EnemyStrength(close, 400);
    fraction = CPodFloat(0.1);
    PlanSecure::GetInstance()->BuildBlockGroups(*hqw.plan, 1, {close}, objectiveEnemy, fraction, groups, threats);
    EXPECT_EQ(fraction, CPodFloat(1));
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(threats.empty());
    EXPECT_EQ(hqw.plan->CountFirstExtraTasks(), 0);
}

// ----- Priorities -----

TEST_F(PlanSecureThreatTest, DelayTasksNearTheObjectiveGainPriorityAndTheMainBodysFollowsTheReserve)
{
    const Point objective = hqw.At(10);
    std::vector<ScenTask*> tasks;
    const auto delayAt = [&](std::int32_t column, CPodFloat priority, std::int32_t role) {
        auto* task = hqw.world.Add<ScenTask>();
        task->SetType(TaskType::kDelay);
        task->SetPlanTaskType(role);
        task->SetLocation(hqw.At(column));
        task->SetPriority(priority);
        hqw.plan->AddFirstExtraTask(task);
        tasks.push_back(task);
    };
    // 0, 1000 and 3000 m out: a mean of 1333 m.
    delayAt(10, CPodFloat(1), PlanTaskType::kUnspecified);
    delayAt(20, CPodFloat(1), PlanTaskType::kUnspecified);
    delayAt(40, CPodFloat(1), PlanTaskType::kUnspecified);
    delayAt(20, CPodFloat(4), PlanTaskType::kUnspecified);
    delayAt(40, CPodFloat(0.3), PlanTaskType::kUnspecified);
    delayAt(15, CPodFloat(4), PlanTaskType::kDepot);
    ASSERT_EQ(tasks[0]->GetLocation(), objective);

    PlanSecure::SetSecurePriorities(*hqw.plan, CPodFloat(0.1));
    // Ten times a tenth: 1, but for the hair the fixed point holds 0.1 over.
    EXPECT_NEAR(hqw.mission->GetPriority().ToDouble(), 1.0, 0.002);
    // Distances 0, 1000, 3000, 1000, 3000 over 5: a mean of 1600 m.
    EXPECT_EQ(tasks[0]->GetPriority(), CPodFloat(3)) << "at the objective: the largest factor";
    EXPECT_EQ(tasks[1]->GetPriority(), CPodFloat::FromRatio(1600, 1000));
    EXPECT_EQ(tasks[2]->GetPriority(), CPodFloat::FromRatio(1600, 3000));
    EXPECT_EQ(tasks[3]->GetPriority(), CPodFloat(5)) << "never above 5";
    EXPECT_EQ(tasks[4]->GetPriority(), CPodFloat(0.25)) << "never below 0.25";
    EXPECT_EQ(tasks[5]->GetPriority(), CPodFloat(0.25)) << "a depot's task always 0.25";

    for (const double reserve : {0.5, 0.9}) {
        PlanSecure::SetSecurePriorities(*hqw.plan, CPodFloat(reserve));
        EXPECT_EQ(hqw.mission->GetPriority(), CPodFloat(5)) << reserve;
    }
}

// ----- The family -----

TEST(PlanSecureFamilyTest, CrossingsArePlannedAsSecuresWithTheirOwnCriteriaAndFactor)
{
    const struct
    {
        std::int32_t type;
        std::vector<std::int32_t> codes;
        std::vector<std::int32_t> enforced;
        CPodFloat factor;
    } cases[] = {
        {TaskType::kSecure, {1, 25, 24}, {1, 1, 1}, CPodFloat(0)},
        {TaskType::kSecureCrossing, {1, 19, 25, 24}, {1, 0, 1, 1}, CPodFloat(5)},
        {TaskType::kDenyCrossing, {1, 19}, {1, 0}, CPodFloat(10)},
    };
    for (const auto& c : cases) {
        auto* doctrine = dynamic_cast<PlanSecure*>(PlanDoctrine::GetDoctrine(c.type));
        ASSERT_NE(doctrine, nullptr) << c.type;
        std::vector<AllocationCriterion> criteria;
        doctrine->AddAllocationCriteria(criteria, 0);
        ASSERT_EQ(criteria.size(), c.codes.size()) << c.type;
        for (std::size_t i = 0; i < criteria.size(); ++i) {
            EXPECT_EQ(criteria[i].code, c.codes[i]) << c.type;
            EXPECT_EQ(criteria[i].value, AllocationCriterion::kWanted) << c.type;
            EXPECT_EQ(criteria[i].enforced, c.enforced[i]) << c.type;
        }
        EXPECT_EQ(doctrine->GetSecureFactor(), c.factor) << c.type;

        // The same factor table for all three.
        PlanDoctrine::FactorTable table;
        table.value = CPodFloat(4);
        doctrine->GetFactorTable(table, 0, CPodFloat(2));
        EXPECT_TRUE(table.flag);
        const CPodFloat two[7] = {2, 2, 2, 1, 1, 2, 1};
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(table.entries[i].factor, two[i]) << c.type << " code " << i;
        table.value = CPodFloat(1);
        doctrine->GetFactorTable(table, 0, CPodFloat(2));
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(table.entries[i].factor, CPodFloat(0.5)) << c.type << " code " << i;
        EXPECT_EQ(table.entries[6].factor, CPodFloat(0.5) * CPodFloat(1.15));
    }
}

TEST(PlanSecureFamilyTest, AnExistingCriterionOnlyTakesTheValueAndKeepsItsBoundsAndFlag)
{
    AllocationCriterion held;
    held.code = AllocationCriterion::kCodeEngineering;
    held.value = AllocationCriterion::kExcluded;
    held.minimum = 2;
    held.enforced = 1;
    std::vector<AllocationCriterion> criteria{held};
    PlanSecureCrossing::GetInstance()->AddAllocationCriteria(criteria, 0);
    ASSERT_EQ(criteria.size(), 4U);
    EXPECT_EQ(criteria[0].code, AllocationCriterion::kCodeEngineering);
    EXPECT_EQ(criteria[0].value, AllocationCriterion::kWanted);
    EXPECT_EQ(criteria[0].minimum, 2);
    EXPECT_EQ(criteria[0].enforced, 1);
    EXPECT_EQ(criteria[1].code, AllocationCriterion::kCodeLine);
}
} // namespace
