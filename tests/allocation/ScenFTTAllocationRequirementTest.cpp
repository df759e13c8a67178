// A task's requirement: its criteria refusing, scoring and counting forces,
// its coverage, its review after each pass, its finishing steps and the map
// tools' check of a selection.

#include "FTTTestWorld.h"

#include "allocation/AllocationForceProfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Code = AllocationCriterion;

// Minimum and maximum default to 0, which sets no cap: with a maximum of 0 a first Line force
// still passes the hard check. The trailing 1 leaves the record enforced; a test that wants it
// otherwise clears the field afterwards.
AllocationCriterion Record(std::int32_t code, std::int32_t value, std::int32_t minimum = 0, std::int32_t maximum = 0)
{
    return AllocationCriterion{code, value, minimum, maximum, 1};
}

// Power is not worked out from the units here. Each test states it per force, so the limits and
// shares it expects can be checked by hand.
class ScenFTTAllocationRequirementTest : public ::testing::Test
{
protected:
    // The commander becomes the group's root force, which is what sets him apart from other
    // brigade headquarters in the criteria. The allocation has to exist and know its group before
    // NewRequirement is called, because that call registers the requirement with it.
    ScenFTTAllocationRequirementTest()
    {
        line = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
        artillery = world.Estab(kEstabRoleSupport, kEstabArmArtillery, kEstabSizeCompany);
        base = world.Estab(kEstabRoleBase, kEstabArmLogistics, kEstabSizeCompany);
        battalionHQ = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion);
        brigadeHQ = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBrigade);
        commander = world.Unit(brigadeHQ, "Commander", {0, 0});
        group.SetRootForce(commander);
        allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&group);
        requirement = NewRequirement();
    }

    // A need of 1 makes coverage the plain share of required power unless a test changes it. Tests
    // call this again for each case, so forces assigned in one case do not count in the next,
    // though all the requirements share one allocation and its free list.
    FTTPowerRequirement* NewRequirement()
    {
        auto* made = store.Add(new FTTPowerRequirement());
        made->SetAllocation(allocation);
        made->SetNeed(CPodFloat(1));
        allocation->AddRequirement(made);
        return made;
    }

    // Puts the force through the free list and then assigns it, without asking whether the
    // criteria would accept it, so a test can build states that the criteria would refuse.
    // Assigning takes the resource off the free list again, which the free count in the review
    // test relies on.
    ScenAllocationResource* Assigned(ScenRealForce* force, CPodFloat power = CPodFloat(),
                                     FTTPowerRequirement* to = nullptr)
    {
        to = to != nullptr ? to : requirement;
        ScenAllocationResource* resource = allocation->NewResource(force);
        allocation->AddFreeResource(resource);
        allocation->Assign(*resource, *to);
        // The power is stored with the receiving requirement, so the same force can count
        // differently for another task. It is recorded only after the assignment; coverage and
        // reviews are to be asked for once this has returned.
        to->powers[force] = power;
        return resource;
    }

    // All these units stand on one spot, so position cannot account for a difference between them.
    // The counter keeps their names distinct.
    ScenRealForce* Unit(EstabForce* estab, ScenRealForce* superior = nullptr)
    {
        return world.Unit(estab, "Unit " + std::to_string(++units), {1000, 1000}, superior);
    }

    // Keeps the order of the assigned list, so comparing the result with a vector checks the order
    // as well as the membership.
    std::vector<const ScenRealForce*> AssignedForces() const
    {
        std::vector<const ScenRealForce*> forces;
        for (const ScenAllocationResource* resource : requirement->GetAssigned())
            forces.push_back(resource->GetForce());
        return forces;
    }

    // Members are destroyed in reverse order, so the world, declared first, outlives the store and
    // the group that refer to its forces.
    FTTTestWorld world;
    ScenAllocationStore store;
    ScenForceGroup group;
    ScenForcesToTasksAllocation* allocation = nullptr;
    FTTPowerRequirement* requirement = nullptr;
    EstabForce* line = nullptr;
    EstabForce* artillery = nullptr;
    EstabForce* base = nullptr;
    EstabForce* battalionHQ = nullptr;
    EstabForce* brigadeHQ = nullptr;
    ScenRealForce* commander = nullptr;
    int units = 0;
};

// Value 0 refuses matching forces, 2 refuses all others and 1 refuses neither. The maximum is a
// separate test on matching candidates only: with a maximum of 2, one assigned makes 1 + 1 = 2 and
// passes, two make 3 and fail, while artillery is not held back by a full Line count.
TEST_F(ScenFTTAllocationRequirementTest, HardCriteriaRefuseByValueAndTheLineMaximum)
{
    struct Case
    {
        const char* name;
        AllocationCriterion record;
        std::int32_t linesAssigned;
        bool lineForcePasses;
        bool artilleryPasses;
    };
    const Case cases[] = {
        {"(1, 0) excludes Line forces", Record(Code::kCodeLine, 0), 0, false, true},
        {"(1, 2) requires them", Record(Code::kCodeLine, 2), 0, true, false},
        {"(1, 1) only wants them", Record(Code::kCodeLine, 1), 0, true, true},
        {"(1, 1) maximum 2 with one assigned", Record(Code::kCodeLine, 1, 0, 2), 1, true, true},
        {"(1, 1) maximum 2 refuses a third", Record(Code::kCodeLine, 1, 0, 2), 2, false, true},
        {"(1, 2) maximum 2 refuses a third", Record(Code::kCodeLine, 2, 0, 2), 2, false, false},
        {"(10, 0) excludes artillery", Record(Code::kCodeArtillery, 0), 0, true, false},
        {"a code outside the table is ignored", Record(99, 2), 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh requirement for each case keeps the Line forces assigned earlier from counting
        // towards this maximum.
        FTTPowerRequirement* tested = NewRequirement();
        tested->AddCriterion(c.record);
        for (std::int32_t i = 0; i < c.linesAssigned; ++i)
            Assigned(Unit(line), CPodFloat(), tested);
        EXPECT_EQ(tested->PassesHardCriteria(*Unit(line)), c.lineForcePasses);
        EXPECT_EQ(tested->PassesHardCriteria(*Unit(artillery)), c.artilleryPasses);
    }
}

// Scoring and meeting the criterion follow different rules. Size matters only to the score, where
// the battalion gets a tenth (0.1 x 4096 = 409.6, held as 410) and the brigade nothing. Both meet
// the criterion, while the commander does not, although he has the same establishment as the
// brigade.
TEST_F(ScenFTTAllocationRequirementTest, HeadquartersScoreOnlyWhenSmallButEveryHQButTheCommanderMeetsTheCriterion)
{
    requirement->AddCriterion(Record(Code::kCodeHeadquarters, 1));
    ScenRealForce* battalion = Unit(battalionHQ);
    ScenRealForce* brigade = Unit(brigadeHQ);
    EXPECT_EQ(requirement->ScoreCriteria(*battalion), CPodFloat::FromRaw(410));
    EXPECT_EQ(requirement->ScoreCriteria(*brigade), CPodFloat());
    const AllocationCriterion& record = requirement->GetCriteria().front();
    EXPECT_TRUE(requirement->ForceMeetsCriterion(*brigade, record));
    EXPECT_TRUE(requirement->ForceMeetsCriterion(*battalion, record));
    EXPECT_FALSE(requirement->ForceMeetsCriterion(*commander, record));
    EXPECT_FALSE(requirement->ForceMeetsCriterion(*Unit(line), record));
}

// With (16, 1, minimum 2, maximum 3) and one bridge already assigned: one
// more bridge still helps (1 < 2 and 3 >= 2), three more overshoot (3 < 4).
TEST_F(ScenFTTAllocationRequirementTest, CountedCriteriaAddOrTakeATenthByTheirMinimumAndMaximum)
{
    requirement->AddCriterion(Record(Code::kCodeBridges, 1, 2, 3));
    // Only engineers carry bridges.
    EstabForce* engineers = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
    engineers->SetEngineerValue(20);
    ScenRealForce* carrier = Unit(engineers);
    // This single bridge is the count already present in every case below. Candidates are scored
    // but not assigned, so it stays at 1 throughout.
    carrier->SetBridgeCount(1);
    Assigned(carrier);
    struct Case
    {
        std::int32_t bridges;
        std::int32_t raw;
    };
    // The scores are 0.5 (2048 raw) plus or minus a tenth. Two bridges make 1 + 2 = 3, exactly the
    // maximum, and still gain; only going past it costs the tenth.
    for (const Case& c : {Case{1, 2048 + 410}, Case{3, 2048 - 410}, Case{2, 2048 + 410}}) {
        SCOPED_TRACE(c.bridges);
        ScenRealForce* candidate = Unit(engineers);
        candidate->SetBridgeCount(c.bridges);
        // Confirms that the unit really reports the bridges it was given. Otherwise the score
        // below would be checked against a different count.
        ASSERT_EQ(candidate->GetBridgeCount(), c.bridges);
        EXPECT_EQ(requirement->ScoreCriteria(*candidate).GetRaw(), c.raw);
    }

    // A Line minimum that no assigned Line force meets yet: 0.1 twice.
    FTTPowerRequirement* lineTask = NewRequirement();
    lineTask->AddCriterion(Record(Code::kCodeLine, 1, 1));
    // Each tenth is rounded before the two are added, so the sum is 410 + 410 = 820, where 0.2
    // converted at once would come to 819.
    EXPECT_EQ(lineTask->ScoreCriteria(*Unit(line)).GetRaw(), 820);
    // An excluded record scores nothing; no criteria score nothing.
    FTTPowerRequirement* excluded = NewRequirement();
    excluded->AddCriterion(Record(Code::kCodeLine, 0, 1));
    EXPECT_EQ(excluded->ScoreCriteria(*Unit(line)), CPodFloat());
    EXPECT_EQ(NewRequirement()->ScoreCriteria(*Unit(line)), CPodFloat());
}

TEST_F(ScenFTTAllocationRequirementTest, CoverageIsTheNeedTimesTheShareOfRequiredPowerAndNothingWithoutARequirement)
{
    requirement->SetNeed(CPodFloat(0.5));
    Assigned(Unit(line), CPodFloat(6));
    Assigned(Unit(line), CPodFloat(4));
    // With no required power set there is nothing to divide by, and the coverage is zero even
    // though 10 of power is assigned.
    EXPECT_EQ(requirement->GetCoverage(), CPodFloat());
    requirement->SetRequiredPower(CPodFloat(10));
    EXPECT_EQ(requirement->GetCoverage(), CPodFloat(0.5));
    requirement->SetRequiredPower(CPodFloat(5));
    // The share is not capped at one: 0.5 x 10 / 5 = 1, twice the need. The remaining power
    // likewise goes below zero, 5 - 10 = -5, so callers cannot take it to be positive.
    EXPECT_EQ(requirement->GetCoverage(), CPodFloat(1));
    EXPECT_EQ(requirement->GetRemainingPower(), CPodFloat(-5));
}

// Against a required power of 10 (limit 10.5) forces of 6, 5 and 4 in that
// order: 6 stays, 5 would make 11 and goes back, 4 makes 10 and stays.
TEST_F(ScenFTTAllocationRequirementTest, ReviewShedsPowerBeyondTheLimitButKeepsWhatTheCriteriaAndSuperiorsHold)
{
    requirement->SetRequiredPower(CPodFloat(10));
    ScenRealForce* six = Unit(line);
    ScenRealForce* five = Unit(line);
    ScenRealForce* four = Unit(line);
    Assigned(six, CPodFloat(6));
    ScenAllocationResource* fiveResource = Assigned(five, CPodFloat(5));
    Assigned(four, CPodFloat(4));
    requirement->Review();
    // The review goes on after sending a force back, which is how the 4 still finds room behind
    // the refused 5.
    EXPECT_EQ(AssignedForces(), (std::vector<const ScenRealForce*>{six, four}));
    ASSERT_EQ(allocation->GetFreeCount(), 1);
    EXPECT_EQ(allocation->GetFreeResources().front(), fiveResource);

    // Over the limit but kept: a locked force, the battalion's artillery and
    // a base of an HQ assigned here.
    FTTPowerRequirement* full = NewRequirement();
    // The limit is now 1.05, which the battalion's own power of 1 nearly fills. Each force of 5 is
    // therefore over it and stays only if an exception holds it.
    full->SetRequiredPower(CPodFloat(1));
    ScenRealForce* battalion = Unit(battalionHQ);
    ScenRealForce* guns = Unit(artillery, battalion);
    ScenRealForce* depot = Unit(base, battalion);
    // Has the same superior as the guns and the depot but is a Line unit, showing that a superior
    // assigned here is not enough by itself to keep a force.
    ScenRealForce* spare = Unit(line, battalion);
    Assigned(battalion, CPodFloat(1), full);
    Assigned(guns, CPodFloat(5), full);
    Assigned(depot, CPodFloat(5), full);
    Assigned(spare, CPodFloat(5), full);
    ScenAllocationResource* locked = Assigned(Unit(line), CPodFloat(5), full);
    locked->SetLocked(true);
    full->Review();
    std::vector<const ScenRealForce*> kept;
    for (const ScenAllocationResource* resource : full->GetAssigned())
        kept.push_back(resource->GetForce());
    EXPECT_EQ(kept.size(), 4U);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), spare), 0);
    EXPECT_NE(std::find(kept.begin(), kept.end(), guns), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), depot), kept.end());
}

// The limit for a single force is the larger of 15 and 1.5 times the requirement. For 8 that is
// max(15, 12) = 15, inclusive, and the multiple takes over only above a requirement of 10. Without
// the flag the usual limit applies, 1.05 x 8 = 8.4.
TEST_F(ScenFTTAllocationRequirementTest, ASingleForceTaskKeepsOneForceUpToFifteenOrHalfAgainItsRequirement)
{
    struct Case
    {
        const char* name;
        std::int32_t flag;
        double power;
        bool kept;
    };
    const Case cases[] = {
        {"max(15, 12) keeps 14", 1, 14, true},
        {"15 itself", 1, 15, true},
        {"beyond 15", 1, 15.5, false},
        {"without the flag 1.05 x 8", 0, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FTTPowerRequirement* tested = NewRequirement();
        tested->SetRequiredPower(CPodFloat(8));
        tested->SetSingleForceFlag(c.flag);
        Assigned(Unit(line), CPodFloat(c.power), tested);
        tested->Review();
        EXPECT_EQ(tested->GetAssignedCount(), c.kept ? 1 : 0);
    }
}

TEST_F(ScenFTTAllocationRequirementTest, AForceIsSurplusOnlyWhenAnotherMeetsTheWantedCriterionToo)
{
    requirement->AddCriterion(Record(Code::kCodeArtillery, 1));
    ScenRealForce* guns = Unit(artillery);
    ScenRealForce* infantry = Unit(line);
    Assigned(guns);
    Assigned(infantry);
    EXPECT_FALSE(requirement->IsSurplus(*guns));
    EXPECT_TRUE(requirement->IsSurplus(*infantry));
    ScenRealForce* moreGuns = Unit(artillery);
    Assigned(moreGuns);
    // Each gun unit is judged as if the other stays, so both count as surplus at once. Releasing
    // both on these answers would leave the criterion unmet; the question has to be asked again
    // after each release.
    EXPECT_TRUE(requirement->IsSurplus(*guns));
    EXPECT_TRUE(requirement->IsSurplus(*moreGuns));
    // Without criteria nothing depends on the force, so it is surplus even to a task it is not
    // assigned to.
    EXPECT_TRUE(NewRequirement()->IsSurplus(*guns));
}

TEST_F(ScenFTTAllocationRequirementTest, ATaskThatWantsLineUnitsAndHasNoneGivesBackEveryUnlockedForce)
{
    requirement->AddCriterion(Record(Code::kCodeLine, 1));
    ScenAllocationResource* guns = Assigned(Unit(artillery));
    ScenAllocationResource* held = Assigned(Unit(artillery));
    held->SetLocked(true);
    // The release is recorded on the suitability that pairs this force with this requirement. It
    // needs its requirement set and has to hang on the resource before the finishing step for the
    // mark to be seen.
    auto* suitability = store.Create<ScenFTTSuitability>();
    suitability->SetRequirement(requirement);
    guns->AddSuitability(suitability);
    requirement->FinishLineRole(true);
    ASSERT_EQ(requirement->GetAssignedCount(), 1);
    // The lock outweighs the missing Line force: the held guns stay although the task still has
    // none.
    EXPECT_EQ(requirement->GetAssigned().front(), held);
    EXPECT_FALSE(suitability->IsFeasible());
    EXPECT_EQ(suitability->GetReason(), ScenFTTSuitability::kReleasedNoLine);

    // With a Line force it keeps everything.
    FTTPowerRequirement* manned = NewRequirement();
    manned->AddCriterion(Record(Code::kCodeLine, 1));
    Assigned(Unit(artillery), CPodFloat(), manned);
    Assigned(Unit(line), CPodFloat(), manned);
    manned->FinishLineRole(true);
    EXPECT_EQ(manned->GetAssignedCount(), 2);
}

// Each record may be met by a different unit, so guns and infantry together satisfy both, while
// the guns alone or an empty selection do not. Running the records in both orders shows that the
// result does not hang on which is matched first.
TEST_F(ScenFTTAllocationRequirementTest, ASelectionMeetsWantedCriteriaWhicheverUnitMeetsWhichInWhateverOrder)
{
    // The selection units keep only pointers to these profiles, so the profiles have to stay alive
    // as long as the units are in use.
    const AllocationForceProfile gunsProfile = AllocationForceProfile::Of(*Unit(artillery));
    const AllocationForceProfile infantryProfile = AllocationForceProfile::Of(*Unit(line));
    ScenFTTAllocationRequirement::SelectionUnit gunsUnit;
    gunsUnit.profile = &gunsProfile;
    ScenFTTAllocationRequirement::SelectionUnit infantryUnit;
    infantryUnit.profile = &infantryProfile;
    const std::vector<ScenFTTAllocationRequirement::SelectionUnit> both{gunsUnit, infantryUnit};
    for (bool artilleryFirst : {true, false}) {
        SCOPED_TRACE(artilleryFirst);
        FTTPowerRequirement* tested = NewRequirement();
        tested->AddCriterion(Record(artilleryFirst ? Code::kCodeArtillery : Code::kCodeLine, 1));
        tested->AddCriterion(Record(artilleryFirst ? Code::kCodeLine : Code::kCodeArtillery, 1));
        EXPECT_TRUE(tested->CheckSelectionWantedCriteria(both));
        EXPECT_FALSE(tested->CheckSelectionWantedCriteria({gunsUnit}));
        EXPECT_FALSE(tested->CheckSelectionWantedCriteria({}));
    }
    // An unenforced record is met by any unit; a commander record by none.
    FTTPowerRequirement* loose = NewRequirement();
    AllocationCriterion unenforced = Record(Code::kCodeArmour, 1);
    unenforced.enforced = 0;
    loose->AddCriterion(unenforced);
    EXPECT_TRUE(loose->CheckSelectionWantedCriteria({gunsUnit}));
    // The records pile up on this one requirement. Even at value 2 the commander record does not
    // make the hard check refuse the guns; the artillery exclusion added next does, and it leaves
    // the infantry alone.
    loose->AddCriterion(Record(Code::kCodeCommander, 2));
    EXPECT_TRUE(loose->CheckSelectionHardCriteria(gunsUnit));
    loose->AddCriterion(Record(Code::kCodeArtillery, 0));
    EXPECT_FALSE(loose->CheckSelectionHardCriteria(gunsUnit));
    EXPECT_TRUE(loose->CheckSelectionHardCriteria(infantryUnit));
}
} // namespace
