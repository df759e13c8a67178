/*
 * Checks how a sub-force rates the requirements it could be given to. ScoreCandidates makes one
 * record per candidate, with reachability, distance and ratios, and turns it into a score;
 * ScoreCandidate does the last step alone, so tests can fill a record by hand and probe single
 * factors. ReassessCandidates then updates the same records after candidates have received groups,
 * so it needs an earlier ScoreCandidates and the same candidate objects still in place. One factor
 * is drawn at random, which is why exact comparisons seed the generator first.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "plandoctrine/ForceRequirement.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
class ScenSubForceGroupScoringTest : public ::testing::Test
{
protected:
    // All forces get fixed places, so the distances expected below can be worked out by hand: the
    // 1st brigade's HQ stands at (1000, 1000) and the 2nd's at (2000, 1000).
    ScenSubForceGroupScoringTest()
    {
        world.UseMap();
        world.brigade1->SetLocation(FPPoint<std::int32_t>(1000, 1000));
        world.infantry->SetLocation(FPPoint<std::int32_t>(1000, 1100));
        world.tanks->SetLocation(FPPoint<std::int32_t>(1000, 1200));
        world.brigade2->SetLocation(FPPoint<std::int32_t>(2000, 1000));
        // Not deployed, so that standing on a candidate adds nothing.
        world.brigade2->SetDeployment(kScenDeploymentUndeployed);
    }

    // A candidate for a new task of the type at the point.
    ForceRequirement Candidate(std::int32_t taskType, FPPoint<std::int32_t> location)
    {
        // Fields not set here keep their defaults; a test that needs line units, a demand or
        // another distance scale sets them on the returned copy.
        ForceRequirement candidate;
        candidate.task = world.NewTask(world.battery, taskType, kScenFormationLine, false);
        candidate.location = location;
        return candidate;
    }

    // The sub-force of the 2nd brigade HQ alone: no line forces, no engineers.
    CPodPtr<ScenSubForceGroup> HQSubForce()
    {
        CPodPtr<ScenSubForceGroup> subForce(new ScenSubForceGroup());
        subForce->SetRootForce(world.brigade2);
        return subForce;
    }

    FormationTestWorld world;
};

TEST_F(ScenSubForceGroupScoringTest, EachFactorAtItsEdges)
{
    // Against a baseline whose factors are all 1 but chance (0.9) and the
    // missing line forces (0.1): the Move candidate wants a force ratio of
    // 0.75, so a combat ratio of 1.5 is exactly met.
    struct Case
    {
        const char* name;
        std::int32_t distance;
        std::int32_t distanceScale;
        CPodFloat combatRatio;
        CPodFloat engineerDemand;
        // A multiplier on the baseline score of 0.9 * 0.1 = 0.09, not a score itself. A factor of
        // 2 therefore expects 0.18 and one of 0.25 expects 0.0225.
        CPodFloat factor;
    };
    const Case cases[] = {
        {"baseline", 0, 3000, CPodFloat(1.5), CPodFloat(), CPodFloat(1)},
        {"at the candidate, scale 2000", 0, 2000, CPodFloat(1.5), CPodFloat(), CPodFloat(2)},
        {"at the scale, scale 2000", 2000, 2000, CPodFloat(1.5), CPodFloat(), CPodFloat(0.25)},
        {"beyond the scale, scale 2000", 5000, 2000, CPodFloat(1.5), CPodFloat(), CPodFloat(0.25)},
        {"at the scale, scale 3000", 3000, 3000, CPodFloat(1.5), CPodFloat(), CPodFloat(0.5)},
        {"half the wanted ratio", 0, 3000, CPodFloat(0.75), CPodFloat(), CPodFloat(0.75)},
        {"double the wanted ratio", 0, 3000, CPodFloat(3), CPodFloat(), CPodFloat(0.75)},
        {"no engineers for a demand of 3", 0, 3000, CPodFloat(1.5), CPodFloat(3), CPodFloat(0.75)},
        {"no engineers for a demand of 8", 0, 3000, CPodFloat(1.5), CPodFloat(8), CPodFloat(0.5)},
    };
    CPodPtr<ScenSubForceGroup> subForce = HQSubForce();
    const CPodFloat baseline = CPodFloat(0.9) * CPodFloat(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The candidate lies on the HQ itself, yet the distance factor follows the distance
        // written into the record below. That is how the case beyond the scale can use 5000
        // without moving any unit.
        ForceRequirement candidate = Candidate(TaskType::kMove, FPPoint<std::int32_t>(2000, 1000));
        candidate.needsLineUnits = true;
        candidate.distanceScale = c.distanceScale;
        candidate.engineerDemand = c.engineerDemand;
        SubForceCandidateScore record;
        record.candidate = &candidate;
        record.distance = c.distance;
        record.demandRatio = CPodFloat(1);
        record.combatRatio = c.combatRatio;
        record.wantedRatio = CPodFloat(0.75);
        // Seeding again for each case keeps the draws of one case from changing the chance factor
        // of the next.
        SeedRandom(0); // every draw 0: the chance factor is 0.9
        const CPodFloat score = subForce->ScoreCandidate(candidate, record);
        // The factors are multiplied in fixed point, so up to 3 raw steps of 1/4096 are allowed
        // for rounding.
        EXPECT_LE(std::abs(score.GetRaw() - (baseline * c.factor).GetRaw()), 3) << score;
        EXPECT_FALSE(record.excluded);
    }
}

TEST_F(ScenSubForceGroupScoringTest, ScoresStayWithinZeroAndOneAndArtilleryOnlyExcludesOthers)
{
    // The seed makes the run repeatable, but the bounds have to hold for whatever chance factor is
    // drawn.
    SeedRandom(4242);
    CPodPtr<ScenSubForceGroup> mixed(new ScenSubForceGroup());
    mixed->SetRootForceAndSubordinates(world.brigade1);
    struct Case
    {
        std::int32_t distance;
        std::int32_t distanceScale;
        CPodFloat demandRatio;
        CPodFloat combatRatio;
        bool artilleryOnly;
    };
    // The inputs are deliberately extreme: ratios of 20, a distance of 90000 at a scale of 1, and
    // a record with a scale, distance and ratios of zero, which must not lead to a division by
    // zero or a score outside the range.
    const Case cases[] = {
        {0, 100, CPodFloat(1), CPodFloat(1.5), false},     {0, 2000, CPodFloat(20), CPodFloat(20), false},
        {90000, 1, CPodFloat(0.01), CPodFloat(0.05), false}, {0, 3000, CPodFloat(1), CPodFloat(3), true},
        {0, 0, CPodFloat(), CPodFloat(), false},
    };
    for (const Case& c : cases) {
        ForceRequirement candidate = Candidate(TaskType::kAttack, FPPoint<std::int32_t>(1000, 1000));
        candidate.distanceScale = c.distanceScale;
        candidate.artilleryOnly = c.artilleryOnly;
        SubForceCandidateScore record;
        record.distance = c.distance;
        record.demandRatio = c.demandRatio;
        record.combatRatio = c.combatRatio;
        record.wantedRatio = CPodFloat(1.5);
        const CPodFloat score = mixed->ScoreCandidate(candidate, record);
        EXPECT_GE(score, CPodFloat());
        EXPECT_LE(score, CPodFloat(1));
        // The brigade is not pure artillery, so the record is marked as excluded. The score
        // returned here still lies between 0 and 0.01; the -99 of excluded candidates is seen only
        // after ScoreCandidates or ReassessCandidates.
        if (c.artilleryOnly) {
            EXPECT_LE(score, CPodFloat(0.01));
            EXPECT_TRUE(record.excluded);
        }
    }
}

TEST_F(ScenSubForceGroupScoringTest, NothingDemandedOrWantedIsMetExactly)
{
    CPodPtr<ScenSubForceGroup> subForce = HQSubForce();
    ForceRequirement candidate = Candidate(TaskType::kHold, FPPoint<std::int32_t>(2000, 1000));
    // A demand of zero cannot be divided by; the ratio is then set to 1, meaning exactly met.
    candidate.demand = CPodFloat();
    std::vector<ForceRequirement> candidates{candidate};
    subForce->ScoreCandidates(candidates);
    ASSERT_EQ(subForce->GetCandidateScores().size(), 1u);
    const SubForceCandidateScore& record = subForce->GetCandidateScores()[0];
    EXPECT_EQ(record.demandRatio, CPodFloat(1));
    EXPECT_EQ(record.wantedRatio, CPodFloat());
    // A Hold wants no force ratio; nothing against it is counted (ratio 20).
    SubForceCandidateScore none = record;
    // Even a combat ratio of zero costs nothing when no ratio is wanted. The HQ also stands on the
    // candidate and no line units are asked for, leaving only the chance factor of 0.9.
    none.combatRatio = CPodFloat();
    SeedRandom(0);
    EXPECT_EQ(subForce->ScoreCandidate(candidates[0], none), CPodFloat(0.9)) << "every factor but chance is 1";
}

TEST_F(ScenSubForceGroupScoringTest, AnUnreachableCandidateIsKeptExcludedAndTheRestAreScored)
{
    CPodPtr<ScenSubForceGroup> subForce = HQSubForce();
    std::vector<ForceRequirement> candidates{Candidate(TaskType::kMove, FPPoint<std::int32_t>(2500, 1000)),
                                          Candidate(TaskType::kMove, FPPoint<std::int32_t>(-50000, -50000)),
                                          Candidate(TaskType::kMove, FPPoint<std::int32_t>(3000, 1000))};
    subForce->ScoreCandidates(candidates);
    const std::vector<SubForceCandidateScore>& records = subForce->GetCandidateScores();
    // The unreachable candidate keeps its record, so records and candidates can be matched by
    // index. Its -99 lies below every score a usable candidate gets.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].reachability, 2);
    EXPECT_TRUE(records[1].excluded);
    EXPECT_EQ(subForce->GetCandidateScore(&candidates[1]), CPodFloat(-99.0));
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].reachability, 0);
        EXPECT_FALSE(records[i].excluded);
        EXPECT_GT(records[i].score, CPodFloat());
        // Measured from the HQ at x = 2000: 2500 - 2000 = 500 and 3000 - 2000 = 1000.
        EXPECT_EQ(records[i].distance, i == 0 ? 500 : 1000);
    }
    // A candidate without a record reads as 0, which is not the same as an excluded one.
    EXPECT_EQ(subForce->GetCandidateScore(nullptr), CPodFloat());
}

TEST_F(ScenSubForceGroupScoringTest, ReassessingMovesDistancesOnlyCloserToTheCandidatesHoldingTheHead)
{
    CPodPtr<ScenSubForceGroup> brigade(new ScenSubForceGroup());
    brigade->SetRootForceAndSubordinates(world.brigade1);
    ScenForceGroupValues& values = *brigade->GetValues(false);
    // With quality 1 and a single firepower entry of 100, the brigade has exactly 100 to give,
    // which makes the demand ratios below easy to follow.
    values.quality = CPodFloat(1);
    values.antiPersonnel[1][0] = 100;

    std::vector<ForceRequirement> candidates{Candidate(TaskType::kMove, FPPoint<std::int32_t>(1000, 3000)),
                                          Candidate(TaskType::kMove, FPPoint<std::int32_t>(1000, 7000)),
                                          Candidate(TaskType::kMove, FPPoint<std::int32_t>(1000, 500))};
    for (ForceRequirement& candidate : candidates)
        candidate.demand = CPodFloat(10);
    brigade->ScoreCandidates(candidates);
    ASSERT_EQ(brigade->GetCandidateScores().size(), 3u);
    EXPECT_EQ(brigade->GetCandidateScores()[1].distance, 6000);
    EXPECT_EQ(brigade->GetCandidateScores()[2].distance, 500);

    // The first candidate has been given the brigade.
    auto* given = world.Add<ScenForceGroup>();
    given->SetRootForce(world.brigade1);
    // ReassessCandidates takes no argument and still sees this change, because the records refer
    // to the elements of this vector. The vector must not be resized or destroyed between the two
    // calls.
    candidates[0].group = given;
    brigade->ReassessCandidates();
    const std::vector<SubForceCandidateScore>& records = brigade->GetCandidateScores();
    EXPECT_EQ(records[0].distance, 0);
    // The given brigade counts as being at (1000, 3000), so the second candidate is 7000 - 3000 =
    // 4000 away instead of 6000. The third would be 2500 away from there and keeps its 500.
    EXPECT_EQ(records[1].distance, 4000) << "toward the first candidate";
    EXPECT_EQ(records[2].distance, 500) << "never farther";
    EXPECT_EQ(records[1].demandRatio, CPodFloat(9)) << "90 of the 100 left for a demand of 10";
    for (const SubForceCandidateScore& record : records)
        EXPECT_FALSE(record.excluded);

    // With nothing left to give, the others are excluded.
    candidates[1].demand = CPodFloat(200);
    // The two holders now demand 10 + 200 = 210 of the 100 available. They stay in because they
    // already hold the head; only the third candidate is dropped.
    candidates[1].group = given;
    brigade->ReassessCandidates();
    EXPECT_FALSE(records[0].excluded);
    EXPECT_FALSE(records[1].excluded);
    EXPECT_TRUE(records[2].excluded);
    EXPECT_EQ(records[2].score, CPodFloat(-99.0));
}
} // namespace
