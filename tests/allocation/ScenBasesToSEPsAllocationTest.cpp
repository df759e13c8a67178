// Sharing a side's supply bases among its entry points: the needs by the
// day's priorities, the review that keeps a point within its stock, the
// scoring of the supply roads, and how bases end up tied to points, to
// other bases or cut off.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenBasesToSEPsAllocation.h"
#include "allocation/ScenSEPAllocationRequirement.h"
#include "allocation/ScenSEPSuitability.h"
#include "estab/EstabForce.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenBasesToSEPsAllocationTest : public ScenSideTestWorld
{
protected:
    ScenBasesToSEPsAllocationTest()
    {
        own->UpdateDailySupplyPriorities();
        SetMinute(12 * 60);
    }

    ScenSupplyEntryPoint* AddEntryPoint(const Point& location, std::int32_t priority, std::int32_t stock = 100)
    {
        auto* entryPoint = new ScenSupplyEntryPoint();
        fixture.database->AddObject(entryPoint);
        entryPoint->SetSide(own);
        entryPoint->SetLocation(location);
        entryPoint->SyncDailyPriorities(fixture.scenario->GetDayCount());
        for (const CPodIDPtr<ScenDailySEPPriority>& record : entryPoint->GetDailyPriorities())
            record->SetPriority(priority);
        entryPoint->GetStock().SetBasics(stock);
        own->AddEntryPoint(entryPoint);
        return entryPoint;
    }

    // A base whose only need is the given amount of basics a day.
    ScenRealForce* AddBase(const Point& location, std::int32_t basicsNeed = 0)
    {
        EstabForce* estab = NewEstab(0);
        estab->SetRole(kEstabRoleBase);
        estab->SetFullStrength(100);
        estab->SetBasicSupplyNeed(CPodFloat(basicsNeed));
        ScenRealForce* base = AddUnit(own, location);
        base->SetEstab(estab);
        base->SetPersonnel(100);
        bases.push_back(base);
        return base;
    }

    // A river no one can cross down column 10; the scenario takes the map
    // afresh.
    void BuildRiver()
    {
        constexpr std::int32_t kMajorRiver = 10;
        terrain.SetEffect(kMajorRiver, 0, 0);
        for (std::int32_t row = 0; row < kRows; ++row)
            terrain.Put(10, row, kMajorRiver);
        fixture.scenario->SetMap(nullptr);
        fixture.scenario->SetMap(terrain.map);
    }

    // A new allocation of the side's bases for day 1, initialised.
    ScenBasesToSEPsAllocation* Prepare()
    {
        allocation = store.Create<ScenBasesToSEPsAllocation>();
        EXPECT_NE(allocation, nullptr);
        allocation->AddForces(bases);
        allocation->SetSide(own);
        allocation->SetDay(1);
        allocation->Initialise(nullptr);
        return allocation;
    }

    ScenSEPAllocationRequirement* RequirementOf(const ScenSupplyEntryPoint* entryPoint) const
    {
        for (ScenAllocationRequirement* requirement : allocation->GetRequirements())
            if (auto* point = dynamic_cast<ScenSEPAllocationRequirement*>(requirement);
                point != nullptr && point->GetEntryPoint() == entryPoint)
                return point;
        return nullptr;
    }

    ScenAllocationResource* ResourceOf(const ScenRealForce* base) const
    {
        if (ScenAllocationResource* free = allocation->FindFreeResource(base))
            return free;
        for (ScenAllocationRequirement* requirement : allocation->GetRequirements())
            if (ScenAllocationResource* assigned = requirement->FindResource(base))
                return assigned;
        return nullptr;
    }

    const ScenSEPSuitability* SuitabilityOf(const ScenRealForce* base, const ScenSupplyEntryPoint* entryPoint) const
    {
        const ScenAllocationResource* resource = ResourceOf(base);
        return resource != nullptr
                   ? dynamic_cast<const ScenSEPSuitability*>(resource->FindSuitability(RequirementOf(entryPoint)))
                   : nullptr;
    }

    std::vector<ScenRealForce*> AssignedTo(const ScenSupplyEntryPoint* entryPoint) const
    {
        std::vector<ScenRealForce*> forces;
        for (const ScenAllocationResource* resource : RequirementOf(entryPoint)->GetAssigned())
            forces.push_back(resource->GetForce());
        return forces;
    }

    std::vector<ScenRealForce*> bases;
    ScenAllocationStore store;
    ScenBasesToSEPsAllocation* allocation = nullptr;
};

TEST_F(ScenBasesToSEPsAllocationTest, EachOpenPointNeedsItsShareOfTheDaysPriorities)
{
    // The enemy holds the ground round the third point.
    Draw(own, 0, 14, {"222222", "222222", "222222", "222222", "222222", "222222", "222222", "222222"});
    ScenSupplyEntryPoint* three = AddEntryPoint(Centre(2, 2), 3);
    ScenSupplyEntryPoint* one = AddEntryPoint(Centre(2, 8), 1);
    ScenSupplyEntryPoint* held = AddEntryPoint(Centre(17, 3), 5);
    ScenRealForce* stale = AddBase(Centre(5, 5));
    three->AddBase(stale);
    held->AddBase(stale);
    Prepare();

    ASSERT_EQ(allocation->GetRequirements().size(), 2U);
    EXPECT_EQ(RequirementOf(three)->GetNeed(), CPodFloat(0.75));
    EXPECT_EQ(RequirementOf(one)->GetNeed(), CPodFloat(0.25));
    EXPECT_EQ(RequirementOf(held), nullptr) << "a cut-off point takes no bases";
    EXPECT_TRUE(three->GetBases().empty()) << "an open point's bases are shared out afresh";
    EXPECT_TRUE(held->HasBase(stale)) << "a cut-off point's list is left alone";
}

TEST_F(ScenBasesToSEPsAllocationTest, ThePointsOfTheDayWithoutPriorityMakeNoRequirements)
{
    AddEntryPoint(Centre(2, 2), 0);
    AddBase(Centre(5, 5));
    Prepare();
    EXPECT_TRUE(allocation->GetRequirements().empty());
    allocation->Run(true);
    EXPECT_EQ(allocation->GetFreeCount(), 1);
}

TEST_F(ScenBasesToSEPsAllocationTest, TheReviewLimitIsTheStockTimesTheSinglePrecisionFactor)
{
    struct Case
    {
        std::int64_t stock;
        std::int64_t limit;
    };
    const Case cases[] = {
        {100, 104},  // 104.99999 truncated
        {1000, 1050},
        {60, 62},    // 62.99999
        {20, 21},    // 20.999998
        {0, 0},
        {-5, 0},
        // Past 24 bits the stock itself is rounded first: 16777217 holds as 16777216.
        {16777217, 17616076},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        EXPECT_EQ(ScenSEPAllocationRequirement::GetReviewLimit(c.stock), c.limit);
    }
}

// With the day's supply just meeting the bases' needs, each base's scaled
// requirement is half its daily basics (two deliveries a day).
TEST_F(ScenBasesToSEPsAllocationTest, TheReviewKeepsTheBestScoringBasesThatFitAndLetsTheOthersGo)
{
    ScenSupplyEntryPoint* point = AddEntryPoint(Centre(2, 2), 1, 100);
    ScenRealForce* sixty = AddBase(Centre(4, 4), 120);
    ScenRealForce* fifty = AddBase(Centre(5, 4), 100);
    ScenRealForce* forty = AddBase(Centre(6, 4), 80);
    own->GetDump().SetBasics(150);
    Prepare();
    EXPECT_EQ(allocation->GetStockRequirementTotal().GetBasics(), 150);
    EXPECT_EQ(allocation->GetSupplyRatio2(), CPodFloat(1));
    EXPECT_EQ(allocation->GetSupplyRatio1(), CPodFloat(1)) << "nothing required counts as fully met";

    ScenSEPAllocationRequirement* requirement = RequirementOf(point);
    const double scores[] = {0.9, 0.8, 0.7};
    ScenRealForce* order[] = {sixty, fifty, forty};
    for (int i = 0; i < 3; ++i) {
        ScenAllocationResource* resource = ResourceOf(order[i]);
        auto* suitability = store.Create<ScenSEPSuitability>();
        suitability->SetRequirement(requirement);
        suitability->SetScore(CPodFloat(scores[i]));
        resource->AddSuitability(suitability);
    }
    // Added worst first, so the review's own order by score is what counts.
    for (int i = 2; i >= 0; --i)
        allocation->Assign(*ResourceOf(order[i]), *requirement);
    EXPECT_EQ(requirement->GetCoverage(), CPodFloat(1.5));

    requirement->Review();
    EXPECT_EQ(AssignedTo(point), (std::vector<ScenRealForce*>{sixty, forty}));
    EXPECT_EQ(allocation->FindFreeResource(fifty), ResourceOf(fifty));
    EXPECT_EQ(requirement->GetCoverage(), CPodFloat(1.0));
}

TEST_F(ScenBasesToSEPsAllocationTest, ACoverageIsNoneWithoutStockAtThePointOrNeedsAmongItsBases)
{
    ScenSupplyEntryPoint* empty = AddEntryPoint(Centre(2, 2), 1, 0);
    ScenSupplyEntryPoint* stocked = AddEntryPoint(Centre(2, 8), 1, 100);
    ScenRealForce* needy = AddBase(Centre(4, 4), 100);
    ScenRealForce* content = AddBase(Centre(4, 8), 0);
    own->GetDump().SetBasics(50);
    Prepare();
    allocation->ComputeSuitabilities();
    EXPECT_FALSE(SuitabilityOf(needy, empty)->IsFeasible()) << "a point without stock is no choice";
    allocation->Assign(*ResourceOf(needy), *RequirementOf(empty));
    allocation->Assign(*ResourceOf(content), *RequirementOf(stocked));
    EXPECT_EQ(RequirementOf(empty)->GetCoverage(), CPodFloat(0));
    EXPECT_EQ(RequirementOf(stocked)->GetCoverage(), CPodFloat(0));
}

TEST_F(ScenBasesToSEPsAllocationTest, ShorterRoadsScoreHigherAndTheLongestScoresTheFloor)
{
    ScenSupplyEntryPoint* near = AddEntryPoint(Centre(6, 5), 1);
    ScenSupplyEntryPoint* far = AddEntryPoint(Centre(14, 5), 1);
    ScenRealForce* base = AddBase(Centre(2, 5));
    Prepare();
    allocation->ComputeSuitabilities();
    const ScenSEPSuitability* toNear = SuitabilityOf(base, near);
    const ScenSEPSuitability* toFar = SuitabilityOf(base, far);
    ASSERT_TRUE(toNear->IsFeasible());
    ASSERT_TRUE(toFar->IsFeasible());
    EXPECT_EQ(toNear->GetDistance(), 400);
    EXPECT_EQ(toFar->GetDistance(), 1200);
    // No threat anywhere: the threat term is its full 0.3 for both.
    EXPECT_EQ(toFar->GetScore(), CPodFloat(0.01) + CPodFloat(0.3));
    const std::int32_t t = CPodFloat::FromRatio(toNear->GetRoute().GetStepLength(), toFar->GetRoute().GetStepLength())
                               .GetRaw();
    EXPECT_EQ(toNear->GetScore(), CPodFloatLerp(CPodFloat::FromRaw(t), CPodFloat(0.01), CPodFloat(0.7), 1) +
                                      CPodFloat(0.3));
    EXPECT_GT(toNear->GetScore(), toFar->GetScore());
    // The base's first choice is the nearer point.
    EXPECT_EQ(ResourceOf(base)->GetSuitability(0), toNear);
    // The road runs from the point to the base, trimmed at the point's end
    // by the base's footprint.
    EXPECT_EQ(toNear->GetRoute().GetPoints().back(), base->GetLocation());
}

TEST_F(ScenBasesToSEPsAllocationTest, ALastPointWithoutPriorityCutsEveryScoreOfTheBaseToATenth)
{
    ScenSupplyEntryPoint* near = AddEntryPoint(Centre(6, 5), 2);
    ScenSupplyEntryPoint* far = AddEntryPoint(Centre(14, 5), 1);
    ScenRealForce* base = AddBase(Centre(2, 5));
    Prepare();
    allocation->ComputeSuitabilities();
    const CPodFloat nearScore = SuitabilityOf(base, near)->GetScore();
    const CPodFloat farScore = SuitabilityOf(base, far)->GetScore();
    allocation->Delete();

    // The last point has no priority today: the near point's score falls too.
    for (const CPodIDPtr<ScenDailySEPPriority>& record : far->GetDailyPriorities())
        record->SetPriority(0);
    Prepare();
    allocation->ComputeSuitabilities();
    EXPECT_EQ(SuitabilityOf(base, near)->GetScore(), CPodFloat::FromRaw(nearScore.GetRaw() / 10));
    EXPECT_EQ(SuitabilityOf(base, far)->GetScore(), CPodFloat::FromRaw(farScore.GetRaw() / 10));
    EXPECT_EQ(RequirementOf(far)->GetNeed(), CPodFloat(0));
}

TEST_F(ScenBasesToSEPsAllocationTest, ASubBaseLeansTowardsItsParentBasesFirstChoice)
{
    ScenSupplyEntryPoint* west = AddEntryPoint(Centre(1, 5), 1);
    ScenSupplyEntryPoint* east = AddEntryPoint(Centre(18, 5), 1);
    ScenRealForce* parent = AddBase(Centre(3, 5));
    // A little nearer the east point than the west one.
    ScenRealForce* child = AddBase(Centre(10, 5));
    Prepare();
    ResourceOf(child)->SetParentForce(parent);
    allocation->ComputeSuitabilities();
    // The parent's best is the west point; the child gains 0.2 on that one
    // only (the west road is its longest: the floor of the length term).
    ASSERT_EQ(ResourceOf(parent)->GetSuitability(0)->GetRequirement(), RequirementOf(west));
    EXPECT_EQ(SuitabilityOf(child, west)->GetScore(), CPodFloat(0.01) + CPodFloat(0.3) + CPodFloat(0.2));
    EXPECT_LT(SuitabilityOf(child, east)->GetScore(), CPodFloat(0.5));
    EXPECT_GT(SuitabilityOf(child, west)->GetScore(), SuitabilityOf(child, east)->GetScore());
    // The order of choices was made before the bonus and is not made again.
    EXPECT_EQ(ResourceOf(child)->GetSuitability(0), SuitabilityOf(child, east));
    // A base without a parent base gains nothing.
    EXPECT_EQ(SuitabilityOf(parent, east)->GetScore(), CPodFloat(0.01) + CPodFloat(0.3));
}

TEST_F(ScenBasesToSEPsAllocationTest, UnreachableOrThreatenedPointsAreNoChoice)
{
    BuildRiver();
    ScenSupplyEntryPoint* west = AddEntryPoint(Centre(6, 5), 1);
    ScenSupplyEntryPoint* east = AddEntryPoint(Centre(14, 5), 1);
    ScenRealForce* base = AddBase(Centre(2, 5));
    Prepare();
    allocation->ComputeSuitabilities();
    EXPECT_TRUE(SuitabilityOf(base, west)->IsFeasible());
    EXPECT_FALSE(SuitabilityOf(base, east)->IsReachable());
    EXPECT_FALSE(SuitabilityOf(base, east)->IsFeasible());
    EXPECT_EQ(SuitabilityOf(base, east)->GetScore(), CPodFloat(0));
    // A single feasible road is its own longest: the floor of the length term.
    EXPECT_EQ(SuitabilityOf(base, west)->GetScore(), CPodFloat(0.01) + CPodFloat(0.3));
}

TEST_F(ScenBasesToSEPsAllocationTest, TheMovementTypeOfAPointsReachFollowsHowSupplyArrives)
{
    struct Case
    {
        std::int32_t pointType;
        std::int32_t arrival;
        std::int32_t expected;
    };
    const Case cases[] = {
        {5, ScenSupplyEntryPoint::kGround, 5},
        {1, ScenSupplyEntryPoint::kGround, 1},
        {6, ScenSupplyEntryPoint::kGround, 1},
        {8, ScenSupplyEntryPoint::kGround, 1},
        {6, ScenSupplyEntryPoint::kAirDrop, 4},
        {5, ScenSupplyEntryPoint::kAirLanding, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointType * 10 + c.arrival);
        ScenSupplyEntryPoint point;
        point.SetOffMapMoveType(c.pointType);
        point.SetArrivalType(c.arrival);
        EXPECT_EQ(ScenBasesToSEPsAllocation::GetEntryMovementType(point, 4), c.expected);
    }
}

// Supply dropped from the air is judged by the base's own movement type; a
// type the map has no table for (sea) reaches nothing, rather than being
// asked of a table that is not there.
TEST_F(ScenBasesToSEPsAllocationTest, ABaseOfAMovementTypeWithoutATableReachesNoAirPoint)
{
    ScenSupplyEntryPoint* drop = AddEntryPoint(Centre(6, 5), 1);
    drop->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
    ScenRealForce* landed = AddBase(Centre(2, 5));
    ScenRealForce* afloat = AddBase(Centre(3, 5));
    afloat->GetEstab()->SetMoveType(7);
    ASSERT_EQ(afloat->GetMoveType(), 7);
    Prepare();
    allocation->ComputeSuitabilities();
    EXPECT_TRUE(SuitabilityOf(landed, drop)->IsFeasible());
    EXPECT_FALSE(SuitabilityOf(afloat, drop)->IsReachable());
    EXPECT_FALSE(SuitabilityOf(afloat, drop)->IsFeasible());
    EXPECT_FALSE(SuitabilityOf(afloat, drop)->GetRoute().HasRoute());
}

TEST_F(ScenBasesToSEPsAllocationTest, ABaseOnThePointTakesItsRoadFromACellBesideIt)
{
    ScenSupplyEntryPoint* point = AddEntryPoint(Centre(6, 5), 1);
    ScenRealForce* base = AddBase(Centre(6, 5));
    Prepare();
    allocation->ComputeSuitabilities();
    const ScenSEPSuitability* suitability = SuitabilityOf(base, point);
    ASSERT_TRUE(suitability->IsFeasible());
    EXPECT_EQ(suitability->GetDistance(), 0);
    ASSERT_TRUE(suitability->GetRoute().HasRoute());
    EXPECT_NE(suitability->GetRoute().GetPoints().back(), base->GetLocation());
    EXPECT_LE(suitability->GetRoute().GetPoints().back().DistanceTo(base->GetLocation()), 141);
}

TEST_F(ScenBasesToSEPsAllocationTest, ARunTiesEachBaseToAPointOrToItsOwnBaseAndCutsOffTheRest)
{
    ScenSupplyEntryPoint* west = AddEntryPoint(Centre(1, 5), 1);
    ScenSupplyEntryPoint* dry = AddEntryPoint(Centre(18, 5), 1, 0);
    ScenRealForce* senior = AddBase(Centre(3, 5));
    ScenRealForce* sub = AddBase(Centre(4, 6));
    ScenRealForce* lost = AddBase(Centre(17, 5));
    ScenRealForce* stranded = AddBase(Centre(17, 7));
    sub->SetBase(senior);
    senior->GetDepot().AddDrawingUnit(sub);
    stranded->SetBase(senior);
    senior->GetDepot().AddDrawingUnit(stranded);
    BuildRiver();
    Prepare();
    allocation->Run(true);

    // The senior base draws on the point, its own sub-base on it.
    EXPECT_EQ(senior->GetSupplyEntryPoint(), west);
    EXPECT_EQ(senior->GetBase(), nullptr);
    EXPECT_EQ(senior->GetSupplyState(), 0);
    EXPECT_TRUE(senior->GetRoute().HasRoute());
    EXPECT_EQ(sub->GetBase(), senior);
    EXPECT_EQ(sub->GetSupplyEntryPoint(), nullptr);
    EXPECT_TRUE(senior->GetDepot().HasDrawingUnit(sub));
    EXPECT_EQ(west->GetBases().size(), 1U);
    EXPECT_TRUE(west->HasBase(senior));
    EXPECT_TRUE(dry->GetBases().empty());
    // Beyond the wall: no point at all. One without a base of its own keeps
    // what it had; one that had a base loses it.
    EXPECT_EQ(lost->GetSupplyState(), 2);
    EXPECT_EQ(stranded->GetSupplyState(), 2);
    EXPECT_EQ(stranded->GetBase(), nullptr);
    EXPECT_FALSE(senior->GetDepot().HasDrawingUnit(stranded));
    EXPECT_EQ(allocation->GetFreeCount(), 2);
}

TEST_F(ScenBasesToSEPsAllocationTest, ABaseStayingWithItsPointIsListedThereAgain)
{
    ScenSupplyEntryPoint* point = AddEntryPoint(Centre(1, 5), 1);
    ScenRealForce* base = AddBase(Centre(3, 5));
    point->AddBase(base);
    base->SetSupplyEntryPoint(point);
    Prepare();
    EXPECT_TRUE(point->GetBases().empty());
    allocation->Run(true);
    EXPECT_EQ(base->GetSupplyEntryPoint(), point);
    EXPECT_TRUE(point->HasBase(base));
}

TEST_F(ScenBasesToSEPsAllocationTest, DeleteLeavesNothingInTheStore)
{
    AddEntryPoint(Centre(1, 5), 1);
    AddEntryPoint(Centre(18, 5), 2);
    AddBase(Centre(3, 5));
    AddBase(Centre(15, 5));
    Prepare();
    allocation->Run(true);
    EXPECT_GT(store.GetObjectCount(), 0);
    allocation->Delete();
    EXPECT_EQ(store.GetObjectCount(), 0);
}
} // namespace
