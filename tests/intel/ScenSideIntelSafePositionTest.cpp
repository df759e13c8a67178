// Choosing a safe position among the candidates a side proposes: the order
// they are tried in, the chance of each, the cap on route plans.

#include "intel/ScenSideIntel.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ForceTestWorld.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "scenario/PositionCandidate.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Runs ScenSideIntel::ChooseAmongCandidates for a group whose root force is one infantry battalion
// standing on the map. Tests build candidates with At and pass them through Choose, then judge the
// outcome by the returned point and by how far the random draw count moved. Where the outcome
// hangs on chance, the commander's judgement sets the odds and FindSeed fixes the coming draws, so
// nothing else may draw between FindSeed and Choose.
class ScenSideIntelSafePositionTest : public ::testing::Test
{
protected:
    ScenSideIntelSafePositionTest()
    {
        lead = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        lead->SetStatus(kScenForceOnMap);
        // Candidates placed at this same point need no route plan, so they reach the random draw
        // although the map has no terrain.
        lead->SetLocation(here);
        commander = world.Add<ScenCommander>();
        lead->SetCommander(commander);
        group.SetRootForce(lead);
    }

    PositionCandidate At(const FPPoint<std::int32_t>& location, CPodFloat score, bool blocked = false) const
    {
        PositionCandidate candidate;
        candidate.location = location;
        candidate.score = score;
        candidate.blocked = blocked;
        return candidate;
    }

    FPPoint<std::int32_t> Choose(std::vector<PositionCandidate> candidates, FPRouteOutput* route = nullptr)
    {
        // Starts at a point no test proposes, so a null point in the result was written by the
        // call and is not a leftover.
        FPPoint<std::int32_t> result(1, 1);
        intel.ChooseAmongCandidates(result, group, candidates, false, route);
        return result;
    }

    // A seed whose first draws fall as the test needs.
    static int FindSeed(const std::function<bool(CPodFloat, CPodFloat)>& wanted)
    {
        for (int seed = 1; seed < 10000; ++seed) {
            SeedRandom(seed);
            const CPodFloat first = Random();
            const CPodFloat second = Random();
            if (wanted(first, second)) {
                // The two trial draws have moved the generator on; seeding again rewinds it, so
                // the code under test receives the same two values.
                SeedRandom(seed);
                return seed;
            }
        }
        ADD_FAILURE() << "no seed found";
        return 0;
    }

    ForceTestWorld world;
    ScenSideIntel intel{20, 20};
    const FPPoint<std::int32_t> here{500, 500};
    ScenRealForce* lead = nullptr;
    ScenCommander* commander = nullptr;
    ScenForceGroup group;
};

TEST_F(ScenSideIntelSafePositionTest, TheBestCandidatesChanceIsFourFifthsShiftedByJudgement)
{
    // A first draw between 0.70 and 0.90: taken at 0.92, refused at 0.68.
    struct Case
    {
        CPodFloat judgement;
        bool chosen;
    };
    const Case cases[] = {{CPodFloat(0), false}, {CPodFloat(1), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.judgement.ToDouble());
        commander->SetJudgement(c.judgement);
        // Both cases use the same window, 0.02 clear of either chance, so only the judgement can
        // change the outcome.
        FindSeed([](CPodFloat first, CPodFloat) { return first > CPodFloat(0.70) && first < CPodFloat(0.90); });
        // Read after FindSeed, whose search makes draws of its own.
        const std::uint64_t draws = GetRandomDrawCount();
        const FPPoint<std::int32_t> result = Choose({At(here, CPodFloat(3))});
        EXPECT_EQ(result, c.chosen ? here : FPNullPoint);
        EXPECT_EQ(GetRandomDrawCount() - draws, 1U) << "one draw per candidate looked at";
    }
}

TEST_F(ScenSideIntelSafePositionTest, ACandidateWorthHalfTheBestHasHalfItsChance)
{
    commander->SetJudgement(CPodFloat(1));
    // Best at 0.92 refused; the half-worth candidate (0.46) drawn next.
    struct Case
    {
        const char* name;
        CPodFloat low;
        CPodFloat high;
        bool chosen;
    };
    // The chance is 0.92 * 0.5 / 1 = 0.46; the bounds 0.44 and 0.48 keep the draw clear of that
    // edge.
    const Case cases[] = {{"drawn under 0.46", CPodFloat(0), CPodFloat(0.44), true},
                          {"drawn over 0.46", CPodFloat(0.48), CPodFloat(0.9), false}};
    const FPPoint<std::int32_t> other = here;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindSeed([&c](CPodFloat first, CPodFloat second) {
            // A first draw above 0.93 refuses the best candidate at 0.92, which leaves the second
            // draw to decide on the other.
            return first > CPodFloat(0.93) && second >= c.low && second <= c.high;
        });
        // The lesser candidate is listed first on purpose. Tried in list order, it would use up
        // the high first draw, and a second draw of 0.48 to 0.9 would then take the better one
        // instead of giving the null point.
        const FPPoint<std::int32_t> result = Choose({At(other, CPodFloat(0.5)), At(here, CPodFloat(1))});
        EXPECT_EQ(result, c.chosen ? other : FPNullPoint);
    }
}

TEST_F(ScenSideIntelSafePositionTest, NoMoreThanTwentyFiveRoutesArePlanned)
{
    commander->SetJudgement(CPodFloat(1));
    // Without terrain every route fails: each candidate away from the unit
    // costs a route plan and is rejected without a draw.
    const auto candidates = [this](int away) {
        std::vector<PositionCandidate> list;
        for (int i = 0; i < away; ++i)
            list.push_back(At(FPPoint<std::int32_t>(1000 + 100 * i, 1000), CPodFloat(2)));
        // Its lower value places it behind the others, so their failed plans are counted before
        // its turn comes.
        list.push_back(At(here, CPodFloat(1)));
        return list;
    };
    SeedRandom(3);
    std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose(candidates(25)), FPNullPoint);
    EXPECT_EQ(GetRandomDrawCount(), draws) << "the candidate at the unit after 25 plans is not looked at";
    draws = GetRandomDrawCount();
    // The returned point is not checked, because seed 3 was not picked for its draw; only the
    // number of draws matters here.
    Choose(candidates(24));
    EXPECT_EQ(GetRandomDrawCount() - draws, 1U) << "after 24 plans it is still drawn";
}

TEST_F(ScenSideIntelSafePositionTest, BlockedOrWorthlessCandidatesGiveTheNullPointWithoutARoute)
{
    FPRouteOutput route;
    // A marker point, so that clearing or refilling the route would show in the point count.
    route.GetPoints().push_back(FPPoint<std::int32_t>(7, 7));
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose({At(here, CPodFloat(1), true), At(FPPoint<std::int32_t>(900, 900), CPodFloat(1), true)}, &route),
              FPNullPoint);
    EXPECT_EQ(Choose({At(here, CPodFloat()), At(FPPoint<std::int32_t>(900, 900), CPodFloat())}, &route),
              FPNullPoint)
        << "a best value of 0 gives no chance to share";
    EXPECT_EQ(Choose({}, &route), FPNullPoint);
    // Covers all three calls above: blocked, worthless and empty lists end before any draw.
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(route.GetPointCount(), 1) << "the caller's route is left as it was";
}

TEST_F(ScenSideIntelSafePositionTest, CandidatesAreTriedUnblockedFirstThenBestThenByLocation)
{
    commander->SetJudgement(CPodFloat(1));
    // Every draw taken: the first candidate tried is chosen.
    SeedRandom(0);
    // The list is deliberately out of order: the highest value, 5, is blocked, and of the two
    // worth 2 the one at x 600 stands before the one at x 500.
    const FPPoint<std::int32_t> result =
        Choose({At(FPPoint<std::int32_t>(900, 900), CPodFloat(5), true), At(FPPoint<std::int32_t>(600, 500), CPodFloat(2)),
                At(here, CPodFloat(2)), At(FPPoint<std::int32_t>(800, 800), CPodFloat(1))});
    EXPECT_EQ(result, here) << "of two equal values the lower x comes first";
}
} // namespace
