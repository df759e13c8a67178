// The advance to a forming-up point on the sample map: the 2nd Battalion
// sorts its companies into those that march with it and those that go on
// their own; an advance's route is re-based on where its head stands; units
// already at the forming-up point do not advance at all.

#include "HeadlessSampleDocumentTest.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// The village and the forming-up point lie 650 apart in x and 50 in y, so a unit placed 100 or 200
// from one of them is still well away from the other.
constexpr Point kAdvanceVillage(7500, 3900);
constexpr Point kAdvanceFup(6850, 3950);
// Off the map: no route reaches it or leaves it.
constexpr Point kAdvanceNowhere(20000, 1000);

// Builds an attack by the battalion, and advances for it, on the sample document. Attack has to
// run before Advance, because it creates the plan that Advance lists its task in. Tests that
// depend on where the companies stand move them first and only then take the group values or call
// the planner.
class HeadlessAttackAdvanceTest : public HeadlessSampleDocumentTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the unit lookups below read the database.
        HeadlessSampleDocumentTest::SetUp();
        hq = HeadlessSampleFindUnit(*database, "2nd Battalion HQ");
        dCompany = HeadlessSampleFindUnit(*database, "D Company");
        eCompany = HeadlessSampleFindUnit(*database, "E Company");
        fCompany = HeadlessSampleFindUnit(*database, "F Company");
        support = HeadlessSampleFindUnit(*database, "2nd Support Company");
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        for (const ScenRealForce* unit : {hq, dCompany, eCompany, fCompany, support})
            ASSERT_NE(unit, nullptr);
    }

    // The battalion's Attack on the village, and the plan it stands in.
    ScenTask* Attack()
    {
        plan = Add<ScenMissionPlan>();
        auto* total = Add<ScenForceGroup>();
        // Only the headquarters is named as root here, while the task's own group below also takes
        // in the subordinates. That second group is the one the companies are split from.
        total->SetRootForce(hq);
        plan->SetTotalForceGroup(total);
        ScenTask* task = Add<ScenTask>();
        task->SetType(TaskType::kAttack);
        task->SetForce(hq);
        task->SetForceGroup(Add<ScenForceGroup>());
        task->GetForceGroup()->SetRootForceAndSubordinates(hq);
        task->SetLocation(kAdvanceVillage);
        task->SetStart(Now());
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        task->SetStartAtTime(Now());
        task->SetMoveRate(1);
        task->SetMissionPlan(plan);
        plan->SetMissionTask(task);
        // One task serves as both the mission and the objective of the plan.
        plan->SetObjectiveTask(task);
        return task;
    }

    // An advance of the battalion to the forming-up point along the route.
    ScenTask* Advance(const std::vector<Point>& route)
    {
        // Creates the task through the plan's list, so a test can later see whether it is still
        // among the plan's tasks. Needs the plan that Attack made.
        ScenTask* task = PlanDoctrine::CreateListedTask(*plan, *hq, TaskType::kMove);
        task->SetPlanTaskType(PlanAttack::kRoleAdvanceToFup);
        task->SetLocation(kAdvanceFup);
        task->GetForceGroup()->SetRootForceAndSubordinates(hq);
        task->SetStart(Now());
        task->SetEnd(Now() + FPDuration::FromMinutes(300));
        // An empty list of points still sets a route, one without points; the tests use that for
        // an advance not yet planned.
        FPRouteOutput output;
        for (const Point& point : route)
            output.GetPoints().push_back(point);
        task->SetRoute(output);
        return task;
    }

    // Null until Attack has run.
    ScenMissionPlan* plan = nullptr;
    ScenRealForce* hq = nullptr;
    ScenRealForce* dCompany = nullptr;
    ScenRealForce* eCompany = nullptr;
    ScenRealForce* fCompany = nullptr;
    ScenRealForce* support = nullptr;
};

// ----- Which companies go on their own -----

TEST_F(HeadlessAttackAdvanceTest, CompaniesNearTheObjectiveOrCutOffGoAloneTheRestMarchWithTheHead)
{
    ScenTask* attack = Attack();
    eCompany->SetLocation(hq->GetLocation());
    // 200 short of the village, near enough to the objective to go alone.
    dCompany->SetLocation({7300, 3900});
    fCompany->SetLocation(kAdvanceNowhere);
    // Stands on the same spot as F Company, so the different outcome can only come from what kind
    // of unit it is, not from where it is.
    support->SetLocation(kAdvanceNowhere);
    // Taken after the companies are placed, and held as a copy, so it stays the same while the
    // split takes companies out of the attack's group.
    const ScenForceGroupValues values = *attack->GetForceGroupValues(true);
    std::vector<std::unique_ptr<ScenForceGroup>> groups;
    SeedRandom(3);
    // The count shows whether chance was used at all, which a result that merely came out right
    // would not.
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_TRUE(PlanAttack::GetInstance()->SplitIndependentGroups(*plan, {attack}, values, groups, nullptr));
    EXPECT_EQ(GetRandomDrawCount(), draws) << "every company was decided without a draw";

    std::vector<const ScenRealForce*> heads;
    for (const auto& group : groups)
        heads.push_back(group->GetHead());
    EXPECT_EQ(heads.size(), 2U);
    EXPECT_NE(std::find(heads.begin(), heads.end(), dCompany), heads.end()) << "close to the objective";
    EXPECT_NE(std::find(heads.begin(), heads.end(), fCompany), heads.end()) << "far off the head and its way";
    const ScenForceGroup& main = *attack->GetForceGroup();
    EXPECT_FALSE(main.ContainsForce(dCompany));
    EXPECT_FALSE(main.ContainsForce(fCompany));
    EXPECT_TRUE(main.ContainsForce(eCompany)) << "a company at the head's own place is never split off";
    EXPECT_TRUE(main.ContainsForce(support)) << "line support stays with the main body even when cut off";
}

// A company sideways of the head, farther than three quarters of the group
// radius and nearer than twice it, is decided by one draw; its chance grows
// with the commander's aggression.
TEST_F(HeadlessAttackAdvanceTest, ACompanyNeitherNearNorFarIsDecidedByOneDraw)
{
    ScenTask* attack = Attack();
    attack->SetFormationType(1);
    const std::int32_t step = ScenScenario::GetTerrainTable()->GetAverageCellStep();
    hq->SetFacing(hq->GetLocation().BearingTo(kAdvanceVillage));
    // Thirteen steps fall in the undecided band only while the group radius is between 6.5 steps
    // (twice it reaches 13) and about 17.3 steps (three quarters of it reaches 13). That is why
    // the values below come from a single company and not from the attack's whole group.
    fCompany->SetLocation({hq->GetLocation().x, hq->GetLocation().y + 13 * step});
    // The other companies stand on the head's own place, where no draw is needed, so the one draw
    // counted below belongs to F Company.
    for (ScenRealForce* unit : {dCompany, eCompany, support})
        unit->SetLocation(hq->GetLocation());
    // A company's worth of men: the group radius is its lower bound.
    ScenForceGroup one;
    one.SetRootForce(fCompany);
    const ScenForceGroupValues values = *one.GetValues(true);
    // Seed 8 draws 0.23 first: more than so short a way can give.
    SeedRandom(8);
    // Looks ahead at the first two numbers of the seed. Seeding again below gives the split the
    // same sequence, so afterwards the next number must be the second one.
    const CPodFloat first = Random();
    const CPodFloat second = Random();
    // Guards the premise of the test: the company stays only if the draw is above its chance. If
    // the generator ever gave another first number, the test would stop here and not at a puzzling
    // result further down.
    ASSERT_GT(first, CPodFloat(0.2));
    SeedRandom(8);
    // Read only after the two trial draws and the new seeding, so neither can enter the
    // difference.
    const std::uint64_t draws = GetRandomDrawCount();
    std::vector<std::unique_ptr<ScenForceGroup>> groups;
    PlanAttack::GetInstance()->SplitIndependentGroups(*plan, {attack}, values, groups, nullptr);
    EXPECT_EQ(GetRandomDrawCount(), draws + 1);
    EXPECT_EQ(Random(), second) << "the split took the first draw";
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(attack->GetForceGroup()->ContainsForce(fCompany));
}

TEST(PlanDoctrineSplitChance, TheChanceFollowsTheShareOfTheWayTheThreatAndTheCommandersAggression)
{
    // Each expected chance is a product. The ratio gives a base (0.4 gives 0.1, 0.8 gives 0.85,
    // 1.5 gives 1.5, 0 gives 0), the threat multiplies it, and aggression adds a factor from 0.75
    // at 0 to 1.25 at 1. For 0.8, 0.5 and 0.5 that is 0.85 * 0.5 * 1.0 = 0.425.
    const struct
    {
        double ratio;
        double threat;
        double aggression;
        // Not limited to 1: the case with ratio 1.5 expects 1.25 * 1.5 = 1.875.
        double chance;
    } cases[] = {
        {0.4, 1.0, 0.0, 0.75 * 0.1},   {0.4, 1.0, 1.0, 1.25 * 0.1},   {0.8, 1.0, 0.0, 0.75 * 0.85},
        {0.8, 1.0, 1.0, 1.25 * 0.85},  {0.8, 0.5, 0.5, 0.5 * 0.85},   {1.5, 1.0, 1.0, 1.25 * 1.5},
        {0.0, 1.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ratio " << c.ratio << ", threat " << c.threat << ", aggression "
                                          << c.aggression);
        // The closest two different expected values, 0.075 and 0.125, are 0.05 apart, so a
        // tolerance of 0.002 cannot confuse one case with another.
        EXPECT_NEAR(PlanDoctrine::GetIndependentSplitChance(CPodFloat(c.ratio), CPodFloat(c.threat),
                                                            CPodFloat(c.aggression))
                        .ToDouble(),
                    c.chance, 0.002);
    }
}

// ----- The advance's own route -----

TEST_F(HeadlessAttackAdvanceTest, WhenEveryUnitIsAtTheFormingUpPointThereIsNoAdvance)
{
    ScenTask* attack = Attack();
    // The units stand 100 beside the point, not on it, so being at the forming-up point has to
    // allow some distance.
    for (ScenRealForce* unit : {hq, dCompany, eCompany, fCompany, support})
        unit->SetLocation({kAdvanceFup.x - 100, kAdvanceFup.y});
    ScenTask* reorg = PlanDoctrine::CreateListedTask(*plan, *hq, TaskType::kReorg);
    reorg->SetLocation(kAdvanceFup);
    CPtr<ScenTask> advance(Advance({hq->GetLocation(), kAdvanceFup}));
    // The planner sets the pointer it is given to null, so a second one is kept to recognise the
    // task by when the plan's list is searched.
    const CPtr<ScenTask> keep(advance);
    attack->GetForceGroupValues(true);
    AttackOption option;
    // Dropping a needless advance is a success: the plan goes on and no reason for abandoning it
    // is reported.
    EXPECT_EQ(PlanAttack::GetInstance()->PlanAdvanceRoute(advance, *attack, *reorg, option),
              AbandonReason::kNotAbandoned);
    EXPECT_EQ(advance.Get(), nullptr);
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        EXPECT_NE(entry.Get(), keep.Get()) << "the advance left the plan";
}

TEST_F(HeadlessAttackAdvanceTest, AHeadOnTheRoutesFirstPointKeepsTheRoute)
{
    Attack();
    const std::vector<Point> points = {hq->GetLocation(), {3500, 5000}, {4000, 4600}};
    ScenTask* advance = Advance(points);
    AttackOption option;
    // An arbitrary mark: finding 77 minutes again afterwards shows that the approach was not timed
    // anew.
    option.SetApproachDuration(FPDuration::FromMinutes(77));
    EXPECT_TRUE(PlanAttack::GetInstance()->ReplanAdvanceFromHead(*advance, option));
    EXPECT_EQ(option.GetApproachDuration(), FPDuration::FromMinutes(77));
    ASSERT_EQ(advance->GetRoutePoints().size(), points.size());
    EXPECT_EQ(advance->GetRoutePoints().front(), points.front());
}

// A head off the route joins it at its nearest reachable point: the new
// route is the link there and the rest of the old one.
TEST_F(HeadlessAttackAdvanceTest, AHeadOffTheRouteJoinsItAtItsNearestReachablePoint)
{
    Attack();
    // The battalion's old way over the road bridge, planned from the west.
    ScenTask* source = Advance({});
    FPRouteOutput old;
    // Planned from a point other than the head's place, so that the route does not begin where the
    // head stands.
    ASSERT_TRUE(PlanAttack::GetInstance()->PlanRouteFromPoint(*source, old, {1500, 4000}));
    // The route needs enough points for the head to join it somewhere along the way.
    ASSERT_GT(old.GetPointCount(), 10);
    ScenTask* advance = Advance({});
    advance->SetRoute(old);
    AttackOption option;
    option.SetApproachDuration(FPDuration::FromMinutes(1));
    ASSERT_TRUE(PlanAttack::GetInstance()->ReplanAdvanceFromHead(*advance, option));
    const CPodVector<Point>& route = advance->GetRoutePoints();
    ASSERT_GE(route.size(), 2U);
    EXPECT_EQ(route.front(), hq->GetLocation());
    EXPECT_EQ(route.back(), old.GetPoints().back());
    // The old route's stretch from the joining point on is kept unchanged.
    const std::int32_t join = old.FindNearestReachablePoint(*ScenScenario::GetTerrainTable(), hq->GetLocation(),
                                                            hq->GetMoveType());
    // Joining at point 0 would keep the whole old route, and the test would then say nothing about
    // dropping the part before the joining point.
    ASSERT_GT(join, 0);
    // Counts the joining point itself. With 30 old points and a join at 12 the tail is 18 points,
    // old indices 12 to 29.
    const std::size_t tail = static_cast<std::size_t>(old.GetPointCount() - join);
    ASSERT_GE(route.size(), tail);
    // Compared from the end of the new route, because the length of the link in front is not
    // known. In the example above, the first pass sets the 18th point from the end against old
    // point 12.
    for (std::size_t i = 0; i < tail; ++i)
        EXPECT_EQ(route[route.size() - tail + i], old.GetPoints()[static_cast<std::size_t>(join) + i]);
    EXPECT_GT(option.GetApproachDuration(), FPDuration::FromMinutes(1)) << "the approach is timed on the new route";
}

TEST_F(HeadlessAttackAdvanceTest, AHeadThatReachesNoPointOfTheRouteGoesStraightToTheFormingUpPoint)
{
    Attack();
    // All three points are off the map, so there is none to join. The new route must end at the
    // task's own location and not at the old route's last point.
    ScenTask* advance = Advance({kAdvanceNowhere, {20100, 1000}, {20200, 1000}});
    AttackOption option;
    ASSERT_TRUE(PlanAttack::GetInstance()->ReplanAdvanceFromHead(*advance, option));
    EXPECT_EQ(advance->GetRoutePoints().front(), hq->GetLocation());
    EXPECT_EQ(advance->GetRoutePoints().back(), kAdvanceFup);
    // The option starts with a default duration, so a longer one shows that the direct way was
    // timed too.
    EXPECT_GT(option.GetApproachDuration(), FPDuration());
}

// An advance that has no route yet is planned from its head rather than read
// past its end; a forming-up point no route reaches gives no valid route.
TEST_F(HeadlessAttackAdvanceTest, AnAdvanceWithoutARouteIsPlannedFromItsHead)
{
    ScenTask* attack = Attack();
    ScenTask* advance = Advance({});
    AttackOption option;
    ASSERT_TRUE(PlanAttack::GetInstance()->ReplanAdvanceFromHead(*advance, option));
    // With no first point to compare against, both ends must come from elsewhere: the start from
    // the head's place, the end from the task's location.
    EXPECT_EQ(advance->GetRoutePoints().front(), hq->GetLocation());
    EXPECT_EQ(advance->GetRoutePoints().back(), kAdvanceFup);

    // With the river impassable no route leads over to the point.
    ScenTask* reorg = PlanDoctrine::CreateListedTask(*plan, *hq, TaskType::kReorg);
    reorg->SetLocation(kAdvanceFup);
    CPtr<ScenTask> lost(Advance({}));
    const CPtr<ScenTask> keep(lost);
    attack->GetForceGroupValues(true);
    // Blown only now, because the first half of the test needs a way across. Head and destination
    // are the same as before, so the bridge alone makes the difference.
    ASSERT_TRUE(HeadlessSampleBlowRoadBridge(*scenario));
    EXPECT_EQ(PlanAttack::GetInstance()->PlanAdvanceRoute(lost, *attack, *reorg, option),
              AbandonReason::kNoValidRoute);
    // Unlike an advance that is not needed, one that fails keeps its pointer.
    EXPECT_NE(lost.Get(), nullptr) << "the advance stays, without a route";
}

// ----- Tasks of the groups that go alone -----

TEST_F(HeadlessAttackAdvanceTest, AGroupAtTheFormingUpPointDefendsThereOthersAdvanceOnTheirOwn)
{
    Attack();
    ScenTask* advance = Advance({hq->GetLocation(), kAdvanceFup});
    ScenTask* reorg = PlanDoctrine::CreateListedTask(*plan, *hq, TaskType::kReorg);
    reorg->SetLocation(kAdvanceFup);
    const std::int32_t diagonal = ScenScenario::GetTerrainTable()->GetDiagonalCellStep();
    // Half a diagonal cell step from the point counts as being there. E Company is left where the
    // sample document puts it and has to march.
    dCompany->SetLocation({kAdvanceFup.x - diagonal / 2, kAdvanceFup.y});
    std::vector<std::unique_ptr<ScenForceGroup>> groups;
    for (ScenRealForce* unit : {dCompany, eCompany}) {
        groups.push_back(std::make_unique<ScenForceGroup>());
        groups.back()->SetRootForce(unit);
    }
    PlanAttack::GetInstance()->CreateIndependentGroupTasks(*plan, groups, {}, {reorg}, TaskType::kMove, advance,
                                                          FPDateTime());
    const ScenTask* atFup = nullptr;
    const ScenTask* alone = nullptr;
    // The battalion's own tasks are passed over by their force, which leaves those made for the
    // two groups. D Company's goes to atFup and any other to alone.
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->GetForce() == hq)
            continue;
        (task->GetForce() == dCompany ? atFup : alone) = task;
    }
    ASSERT_NE(atFup, nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(atFup->GetType(), TaskType::kDefend);
    EXPECT_EQ(atFup->GetPlanTaskType(), PlanAttack::kRoleIndependentDefendAtFup);
    EXPECT_EQ(alone->GetType(), TaskType::kMove);
    EXPECT_EQ(alone->GetPlanTaskType(), PlanAttack::kRoleIndependentAdvance);
    ASSERT_TRUE(alone->HasRoute());
    EXPECT_EQ(alone->GetRoutePoints().front(), eCompany->GetLocation());
    EXPECT_EQ(alone->GetRoutePoints().back(), kAdvanceFup);
    // Both tasks aim at the forming-up point itself, even for D Company standing a little beside
    // it. The link to the reorganisation is checked from both ends, as each task keeps its own
    // side of it.
    for (const ScenTask* task : {atFup, alone}) {
        EXPECT_EQ(task->GetLocation(), kAdvanceFup);
        EXPECT_TRUE(task->HasFollowingTask(reorg)) << "the reorganisation waits for the groups";
        EXPECT_TRUE(reorg->HasPrecedingTask(task));
    }
}
} // namespace
