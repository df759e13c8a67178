// Size classes, the tables read by size, contact and engagement ranges, the
// ground a formation covers, the close range and where a group's head
// stands along its formation's depth.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/GetForceSizeClass.h"
#include "allocation/GetHeadDepthOffset.h"
#include "allocation/GetTargetPostureFactor.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "scenario/ScenConstantTables.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class SizeAndFootprintTest : public ::testing::Test
{
protected:
    // Every formation spreads 2 m a man across and 1 m in depth at the
    // reference spacing, so that frontage and depth follow the men.
    SizeAndFootprintTest()
    {
        for (std::int32_t type = 0; type <= kScenFormationInSitu; ++type) {
            auto* effects = new EstabFormationEffects();
            world.estabDatabase.AddObject(effects);
            effects->SetFormationType(type);
            effects->SetFrontagePerMan(CPodFloat(2));
            effects->SetDepthPerMan(CPodFloat(1));
            effects->SetFactor(CPodFloat(1));
            world.scenario->SetFormationEffects(type, effects);
        }
    }

    static ScenForceGroupValues Values(std::int32_t personnel, std::int32_t afvs = 0)
    {
        ScenForceGroupValues values;
        values.personnel = personnel;
        values.afvCount = afvs;
        return values;
    }

    ForceGroupTestWorld world;
};

TEST_F(SizeAndFootprintTest, SizeClassesChangeExactlyAtTheirThresholds)
{
    struct Case
    {
        std::int32_t personnel;
        std::int32_t sizeClass;
    };
    const Case cases[] = {{80000, 0}, {79999, 1}, {40000, 1}, {39999, 2}, {20000, 2}, {19999, 3},
                          {6000, 3},  {5999, 4},  {1000, 4},  {999, 5},   {250, 5},   {249, 6},
                          {60, 6},    {59, 7},    {15, 7},    {14, 8},    {0, 8},     {-5, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(GetForceSizeClass(c.personnel), c.sizeClass) << c.personnel << " men";
}

// The staff and stock tables by size are the ones the staff and depot
// figures already read: one table, whatever name it is asked by.
TEST_F(SizeAndFootprintTest, StaffAndStockTablesAreTheOnesTheStaffAndDepotsRead)
{
    const CPodFloat efficiency[] = {CPodFloat(0.5), CPodFloat(0.5),  CPodFloat(0.33), CPodFloat(0.25), CPodFloat(0.2),
                                    CPodFloat(0.1), CPodFloat(0.05), CPodFloat(0.05), CPodFloat(0.05)};
    const double overload[] = {2, 2, 2.5, 2.5, 3, 3, 4, 4, 4};
    const int stock[] = {14, 10, 7, 5, 3, 2, 1, 1, 1};
    for (std::int32_t size = 0; size < 9; ++size) {
        SCOPED_TRACE("size class " + std::to_string(size));
        EXPECT_EQ(GetMinStaffEfficiency(size), efficiency[size]);
        EXPECT_EQ(GetStaffOverloadRatio(size), CPodFloat(overload[size]));
        EXPECT_EQ(GetStandardStockLevelForSize(size), CPodFloat(stock[size]));
        EXPECT_EQ(GetMinStaffEfficiency(size), ScenConstantTables::GetStaffOverloadFloor(size));
        EXPECT_EQ(GetStandardStockLevelForSize(size), ScenConstantTables::GetDepotStandardStockLevel(size));
    }
}

TEST_F(SizeAndFootprintTest, RangesFollowTheValuesClassOrTheEstablishmentsSize)
{
    ScenRealForce& battalion = *world.infantry; // a battalion establishment (class 5)
    // Without values the establishment's size decides and nothing is added.
    EXPECT_EQ(GetContactRangeForSize(battalion, nullptr), 1000);
    EXPECT_EQ(GetEngagementRangeForSize(battalion, nullptr), 3000);
    // With values their men decide: a division's worth.
    const ScenForceGroupValues division = Values(12000);
    EXPECT_EQ(GetContactRangeForSize(battalion, &division), 1000);
    EXPECT_EQ(GetEngagementRangeForSize(battalion, &division), 8000);
    // One AFV per 60 men makes the group armour-heavy: 1500 m farther.
    const ScenForceGroupValues armour = Values(120, 2);
    EXPECT_EQ(GetContactRangeForSize(battalion, &armour), 500 + 1500);
    EXPECT_EQ(GetEngagementRangeForSize(battalion, &armour), 2000 + 1500);
    const ScenForceGroupValues armyGroup = Values(90000);
    EXPECT_EQ(GetEngagementRangeForSize(battalion, &armyGroup), 20000);
}

TEST_F(SizeAndFootprintTest, FormationSizeMoveFactorSlowsLargeGroupsOnly)
{
    // Formation factor 1.0: the class's move factor lerped into 0.7..1.0.
    EXPECT_EQ(GetFormationSizeMoveFactor(100, kScenFormationVee), CPodFloat(1));
    EXPECT_EQ(GetFormationSizeMoveFactor(90000, kScenFormationVee),
              CPodFloatLerp(CPodFloat(0.5), CPodFloat(0.7), CPodFloat(1), 0));
    EXPECT_LT(GetFormationSizeMoveFactor(12000, kScenFormationVee), CPodFloat(1));
    EXPECT_GE(GetFormationSizeMoveFactor(12000, kScenFormationVee), CPodFloat(0.7));
}

TEST_F(SizeAndFootprintTest, RoadColumnIsAlwaysTwentyMetresWide)
{
    for (const std::int32_t men : {0, 10, 600, 20000}) {
        std::int32_t frontage = -1;
        std::int32_t depth = -1;
        const std::int32_t returned = GetFormationFrontageDepth(frontage, depth, kScenFormationRoadColumn, men, true);
        EXPECT_EQ(frontage, 20) << men << " men";
        EXPECT_EQ(returned, depth);
    }
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kScenFormationVee, 600, true);
    const EstabFormationEffects* vee = world.scenario->GetFormationEffects(kScenFormationVee);
    EXPECT_EQ(frontage, vee->GetFrontage(600, true).ToInt());
    EXPECT_EQ(depth, vee->GetDepth(600, true).ToInt());
    EXPECT_EQ(GetFormationRadius(600, FPNullPoint, kScenFormationVee, true), (frontage + depth) / 4);
    // Loose spacing covers less ground than exact.
    EXPECT_LT(GetFormationRadius(600, FPNullPoint, kScenFormationVee, false), (frontage + depth) / 4);
    EXPECT_EQ(GetGroupFootprintRadius(Values(600)), (frontage + depth) / 4);
}

TEST_F(SizeAndFootprintTest, CloseRangeHoldsBetweenThreeHundredAndTwoThousandMetres)
{
    EXPECT_EQ(GetCloseRange(FPNullPoint, 5), 300);
    EXPECT_EQ(GetCloseRange(FPNullPoint, 100000), 2000);
    const std::int32_t half =
        world.scenario->GetFormationEffects(kScenFormationVee)->GetFrontage(600, true).ToInt() / 2;
    ASSERT_GT(half, 300);
    ASSERT_LT(half, 2000);
    EXPECT_EQ(GetCloseRange(FPNullPoint, 600), half);
}

TEST_F(SizeAndFootprintTest, APointIsWithinCloseRangeOfItselfAndTheRangeEndsAtItsEdge)
{
    const FPPoint<std::int32_t> here(1000, 1000);
    EXPECT_TRUE(IsWithinCloseRange(here, here, 0, false));
    EXPECT_TRUE(IsWithinCloseRange(here, here, 0, true));
    EXPECT_TRUE(IsWithinCloseRange(FPPoint<std::int32_t>(1300, 1000), here, 0, false));
    EXPECT_FALSE(IsWithinCloseRange(FPPoint<std::int32_t>(1301, 1000), here, 0, false));
    // Halved, the 300 m range becomes 150 m.
    EXPECT_TRUE(IsWithinCloseRange(FPPoint<std::int32_t>(1150, 1000), here, 0, true));
    EXPECT_FALSE(IsWithinCloseRange(FPPoint<std::int32_t>(1151, 1000), here, 0, true));
}

TEST_F(SizeAndFootprintTest, TargetPostureFactorByDeploymentAndSpeed)
{
    struct Case
    {
        std::int32_t deployment;
        CPodFloat speed;
        CPodFloat factor;
    };
    const Case cases[] = {
        {kScenDeploymentUndeployed, CPodFloat(10), CPodFloat(0.25)},
        {kScenDeploymentUndeployed, CPodFloat(0), CPodFloat(0.5)},
        {kScenDeploymentUndeployed, CPodFloat(40), CPodFloat(0.25)},
        {kScenDeploymentUndeployed, CPodFloat(5), CPodFloatLerp(CPodFloat(0.5), CPodFloat(0.25), CPodFloat(0.5), 1)},
        {kScenDeploymentTakingCover, CPodFloat(30), CPodFloat(0.5)},
        {kScenDeploymentDeployed, CPodFloat(0), CPodFloat(1)},
        {kScenDeploymentDugIn, CPodFloat(30), CPodFloat(1)},
        {5, CPodFloat(7), CPodFloat(1)},
        {9, CPodFloat(0), CPodFloat(1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTargetPostureFactor(c.deployment, c.speed), c.factor)
            << "deployment " << c.deployment << " at " << c.speed.ToDouble() << " km/h";
}

// The share of the depth, as the fixed-point product truncates it.
std::int32_t SizeAndFootprintShare(std::int32_t depth, double share)
{
    return (CPodFloat(depth) * CPodFloat(share)).ToInt();
}

// The first brigade's head is an HQ, here of 40 men, over two line units
// (600 and 80 men): its own share of a 1000 m depth is 55 m, so it may stand
// as deep as 973 m.
TEST_F(SizeAndFootprintTest, HeadStandsAtTheFormationsShareOfTheDepth)
{
    world.brigade1->SetPersonnel(40);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.brigade1);
    ASSERT_EQ(group.GetValues(true)->personnel, 720);
    struct Case
    {
        const char* name;
        std::int32_t formation;
        std::int32_t task;
        std::int32_t offset;
    };
    const Case cases[] = {
        // An HQ over two line units and nothing else.
        {"vee", kScenFormationVee, TaskType::kDefend, SizeAndFootprintShare(1000, 0.93)},
        {"line", kScenFormationLine, TaskType::kDefend, SizeAndFootprintShare(1000, 0.95)},
        {"arrowhead", kScenFormationArrowhead, TaskType::kDefend, SizeAndFootprintShare(1000, 0.57)},
        {"left echelon", kScenFormationLeftEchelon, TaskType::kDefend, SizeAndFootprintShare(1000, 0.57)},
        {"successive lines", kScenFormationSuccessiveLines, TaskType::kDefend, SizeAndFootprintShare(1000, 0.95)},
        // Unspecified: a road column (0.5) for a move or an assault, a Vee otherwise.
        {"unspecified move", kScenFormationUnspecified, TaskType::kMove, 500},
        {"unspecified assault", kScenFormationUnspecified, TaskType::kAssault, 500},
        {"unspecified defend", kScenFormationUnspecified, TaskType::kDefend, SizeAndFootprintShare(1000, 0.93)},
        {"square", kScenFormationSquare, TaskType::kDefend, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHeadDepthOffset(&group, c.formation, 1000, c.task), c.offset) << c.name;
}

TEST_F(SizeAndFootprintTest, HeadNeverStandsSoDeepThatItsOwnShareReachesPastTheRear)
{
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.brigade1);
    // A head of 700 of 1380 men: its share of a 100 m depth is 50 m, so it
    // stands no deeper than 75 m although the Vee would put it at 93 m.
    world.brigade1->SetPersonnel(700);
    ASSERT_EQ(group.GetValues(true)->personnel, 1380);
    EXPECT_EQ(GetHeadDepthOffset(&group, kScenFormationVee, 100, TaskType::kDefend), 75);
}

TEST_F(SizeAndFootprintTest, LineFormationPlacesAnHQHeadAndAnotherHeadAlike)
{
    ScenForceGroup hqLed;
    hqLed.SetRootForceAndSubordinates(world.brigade1);
    const std::int32_t withHQ = GetHeadDepthOffset(&hqLed, kScenFormationLine, 1000, TaskType::kDefend);
    world.brigade1->SetEstab(world.builder.GetInfantryBattalion());
    hqLed.GetValues(true);
    EXPECT_EQ(GetHeadDepthOffset(&hqLed, kScenFormationLine, 1000, TaskType::kDefend), withHQ);
    // A Vee does tell them apart.
    const std::int32_t lineHead = GetHeadDepthOffset(&hqLed, kScenFormationVee, 1000, TaskType::kDefend);
    world.brigade1->SetEstab(world.hqEstab);
    hqLed.GetValues(true);
    EXPECT_NE(GetHeadDepthOffset(&hqLed, kScenFormationVee, 1000, TaskType::kDefend), lineHead);
}

TEST_F(SizeAndFootprintTest, HeadOffTheMapStandsAtZeroAndAGroupWithoutMenInTheMiddle)
{
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.brigade1);
    world.brigade1->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(GetHeadDepthOffset(&group, kScenFormationVee, 400, TaskType::kDefend), 0);

    // A head on the map in a group that counts no men: half the depth, where
    // the division by the group's men would otherwise have no answer.
    ScenRealForce* empty = world.NewUnit(world.hqEstab, "Empty", 0);
    empty->SetPersonnel(0);
    ScenForceGroup alone;
    alone.SetRootForce(empty);
    ASSERT_EQ(alone.GetValues(true)->personnel, 0);
    EXPECT_EQ(GetHeadDepthOffset(&alone, kScenFormationVee, 400, TaskType::kDefend), 200);
    EXPECT_EQ(GetHeadDepthOffset(nullptr, kScenFormationVee, 400, TaskType::kDefend), 200);
}
} // namespace
