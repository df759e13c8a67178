/*
 * Checks where filler sub-groups are put within a formation, and the operations that turn a
 * sub-force into such a sub-group. Tests fill a shared vector of slots by hand, run one of the
 * static placing functions over it, and read the resulting offsets back from the sub-groups the
 * slots point to. Offsets are polar, with bearing 0 ahead and half a turn behind, and the expected
 * ones are often formed with ToPolar so that both sides round alike. Guards are mixed in to show
 * that placing leaves them where they are.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;

class ScenForceFormationFillersTest : public ::testing::Test
{
protected:
    ScenForceFormationFillersTest()
    {
        world.UseMap();
        // The terrain table comes from the scenario's map, so the step can be read only after
        // UseMap.
        step = ScenScenario::GetTerrainTable()->GetAverageCellStep();
        task = world.NewTask(world.division, TaskType::kDefend, kScenFormationLine, true);
        formation = world.NewFormation(task, kScenFormationLine);
    }

    // A slot of the role whose sub-group is the force alone, with that size.
    ScenFormationSlot& AddSlot(std::int32_t role, ScenRealForce* head, std::int32_t frontage, std::int32_t depth)
    {
        ScenFormationSubGroup* subGroup = world.NewSubGroup(formation, role, head);
        subGroup->SetFrontage(frontage);
        subGroup->SetDepth(depth);
        ScenFormationSlot slot;
        slot.group = subGroup;
        slot.index = role;
        slots.push_back(slot);
        // The reference is good until the next slot is added, since the vector may then move its
        // elements. Callers use it at once, to set the weight.
        return slots.back();
    }

    static ScenFormationSubGroup& SubGroupOf(const ScenFormationSlot& slot)
    {
        // The cast result is used directly, so the slot's group must be a ScenFormationSubGroup,
        // as those made by AddSlot are.
        return *dynamic_cast<ScenFormationSubGroup*>(slot.group.Get());
    }

    FormationTestWorld world;
    std::int32_t step = 0;
    ScenTask* task = nullptr;
    ScenForceFormation* formation = nullptr;
    std::vector<ScenFormationSlot> slots;
};

TEST_F(ScenForceFormationFillersTest, InFileEachFillerStandsHalfItsDepthBehindTheOneBefore)
{
    ASSERT_EQ(step, 120);
    AddSlot(Role::kRoleLineFiller, world.tanks, 100, 200).weight = CPodFloat(1);
    AddSlot(Role::kRoleSupportFiller, world.infantry, 100, 300).weight = CPodFloat(2);
    // The guard has the greatest weight and so sorts to the front, at slots[0]. Its depth of 1000
    // would show in the running distance if it were counted.
    AddSlot(Role::kRoleLeftGuard, world.battery, 100, 1000).weight = CPodFloat(3);
    std::int32_t distance = 100;
    ScenForceFormation::PlaceFillersInFile(slots, distance);
    EXPECT_EQ(distance, 600) << "the guard is not a filler";
    ASSERT_EQ(slots[1].index, Role::kRoleSupportFiller) << "the heavier first";
    // From 100, half of the depth of 300 gives 250, and the full depth moves the distance on to
    // 400. The line filler then stands at 400 + 100 = 500, and the distance ends at 600.
    EXPECT_EQ(SubGroupOf(slots[1]).GetDistance(), 250);
    EXPECT_EQ(SubGroupOf(slots[2]).GetDistance(), 500);
    EXPECT_EQ(SubGroupOf(slots[1]).GetBearing(), (CPodFloat(180) * FPPi) / CPodFloat(180.0));
    EXPECT_EQ(SubGroupOf(slots[0]).GetDistance(), 0);

    slots.clear();
    AddSlot(Role::kRoleLineFiller, world.brigade2, 100, 100);
    distance = 0;
    ScenForceFormation::PlaceFillersInFile(slots, distance);
    // Half the depth is 50, which is raised to the step of 120. The running distance still
    // advances by the plain depth of 100, not by the raised value.
    EXPECT_EQ(SubGroupOf(slots[0]).GetDistance(), step) << "never nearer than a cell step";
    EXPECT_EQ(distance, 100);
}

TEST_F(ScenForceFormationFillersTest, InLineFillersGoSideBySideInRowsNoWiderThanTheWantedFrontage)
{
    struct Placed
    {
        std::int32_t x;
        std::int32_t row; // 0 the first row, 1 the second
    };
    struct Case
    {
        std::int32_t wantedFrontage;
        std::vector<Placed> placed;
    };
    // Three fillers of 200 fit one row within 1000. With 300 wanted, a second filler still joins
    // the first, and the third starts a new row. An odd row has a filler in the middle, an even
    // row has them half a width to either side, and each x is one less than the round figure: 99
    // for 100, -201 for -200.
    const Case cases[] = {
        {1000, {{-1, 0}, {-201, 0}, {199, 0}}},
        {300, {{99, 0}, {-101, 0}, {99, 1}, {-101, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantedFrontage);
        slots.clear();
        task->SetFrontage(c.wantedFrontage);
        // Heads alike but for their object IDs, which rise in this order.
        ScenRealForce* heads[] = {world.NewUnit(world.hqEstab, "A", 100), world.NewUnit(world.hqEstab, "B", 100),
                                  world.NewUnit(world.hqEstab, "C", 100), world.NewUnit(world.hqEstab, "D", 100)};
        const std::int32_t depths[] = {150, 100, 80, 60};
        for (std::size_t i = 0; i < c.placed.size(); ++i)
            AddSlot(Role::kRoleLineFiller, heads[i], 200, depths[i]);
        AddSlot(Role::kRoleRightGuard, world.battery, 200, 500);
        ScenForceFormation::PlaceFillersInLine(slots, task);
        for (std::size_t i = 0; i < c.placed.size(); ++i) {
            SCOPED_TRACE(i);
            // The first row stands one cell step back, and the second a further 150, the greatest
            // depth in the first row: 120 + 150 = 270.
            const std::int32_t y = step + (c.placed[i].row == 0 ? 0 : 150);
            EXPECT_EQ(SubGroupOf(slots[i]).GetOffset(), ScenForceFormation::ToPolar(c.placed[i].x, y));
        }
        EXPECT_EQ(SubGroupOf(slots.back()).GetDistance(), 0) << "a guard is left alone";
    }
}

TEST_F(ScenForceFormationFillersTest, ALoneLineSupportFillerStaysWithACommanderThatIsNoHQ)
{
    EstabForce* support = world.builder.AddForce("Mortar Platoon", kEstabArmInfantry, 1, kEstabSizePlatoon,
                                                 kEstabRoleLineSupport, 1, 1, 30, kEstabMoveFoot, CPodFloat(5),
                                                 CPodFloat(4));
    ScenRealForce* mortars = world.NewUnit(support, "Mortars", 30);
    // The infantry battalion is not an HQ, and it is the head of the task passed in that matters
    // here, although the slots' sub-groups belong to the division's formation.
    ScenTask* infantryTask = world.NewTask(world.infantry, TaskType::kDefend, kScenFormationLine, false);
    infantryTask->SetFrontage(1000);
    AddSlot(Role::kRoleSupportFiller, mortars, 200, 100);
    AddSlot(Role::kRoleLineFiller, world.tanks, 200, 100);
    ScenForceFormation::PlaceFillersInLine(slots, infantryTask);
    EXPECT_EQ(SubGroupOf(slots[0]).GetOffset(), ScenForceFormation::ToPolar(-1, -1));
    // An x of 99 is the first place in a row of two, so the mortars still count towards the row
    // although they stand with the commander.
    EXPECT_EQ(SubGroupOf(slots[1]).GetOffset(), ScenForceFormation::ToPolar(99, step)) << "an even row of two";

    // Under an HQ it takes its place in the row.
    slots.clear();
    AddSlot(Role::kRoleSupportFiller, mortars, 200, 100);
    ScenForceFormation::PlaceFillersInLine(slots, task);
    EXPECT_EQ(SubGroupOf(slots[0]).GetOffset(), ScenForceFormation::ToPolar(-1, step));
}

TEST_F(ScenForceFormationFillersTest, AllRoundFillersAreEvenlySpacedRoundTheReferencePoint)
{
    task->SetDepth(1200);
    for (ScenRealForce* head : {world.brigade1, world.infantry, world.tanks, world.brigade2})
        AddSlot(Role::kRoleLineFiller, head, 100, 100);
    AddSlot(Role::kRoleSupportFiller, world.battery, 100, 100);
    // A fixed seed makes the run repeatable, while the bearings themselves stay unknown to the
    // test, which therefore checks the gaps between neighbours.
    SeedRandom(12345);
    const std::uint64_t draws = GetRandomDrawCount();
    ScenForceFormation::PlaceFillersAllRound(slots, task);
    EXPECT_EQ(GetRandomDrawCount() - draws, 2u) << "one start bearing for the lines, one for the supports";
    const CPodFloat quarter = CPodFloat::FromRaw(FPTwoPi.GetRaw() / 4);
    for (std::size_t i = 0; i < 4; ++i) {
        // A sixth of the depth, halved because the task is not part of a larger formation: 1200 /
        // 6 = 200, then 100. Supports stand at half that, 50.
        EXPECT_EQ(SubGroupOf(slots[i]).GetDistance(), 1200 / 12);
        if (i > 0) {
            EXPECT_EQ(SubGroupOf(slots[i]).GetBearing() - SubGroupOf(slots[i - 1]).GetBearing(), quarter);
        }
    }
    EXPECT_EQ(SubGroupOf(slots[4]).GetDistance(), 1200 / 24);
}

TEST_F(ScenForceFormationFillersTest, FillersOfASubFormationLeanTowardTheLargerFormationsCentre)
{
    task->SetDepth(1200);
    auto* outer = world.Add<ScenFormationSubGroup>();
    // The sub-formation lies at bearing 1.0 from the larger formation's centre, so the way back to
    // that centre is the opposite bearing, 1.0 less half a turn.
    outer->SetOffset(FPPolarCoord<std::int32_t>(CPodFloat(1.0), 800));
    task->SetFormationSubGroup(outer);
    AddSlot(Role::kRoleLineFiller, world.infantry, 100, 100);
    AddSlot(Role::kRoleSupportFiller, world.battery, 100, 100);
    SeedRandom(777);
    ScenForceFormation::PlaceFillersAllRound(slots, task);
    // A twenty-fourth of a turn, or 15 degrees: the furthest a filler may stray to either side of
    // the direction to the centre.
    const CPodFloat spread = FPTwoPi / 24;
    const CPodFloat towardCentre = CPodFloat(1.0) - FPPi;
    for (const ScenFormationSlot& slot : slots) {
        const CPodFloat off = SubGroupOf(slot).GetBearing() - towardCentre;
        EXPECT_LT(std::abs(off.GetRaw()), spread.GetRaw());
    }
    EXPECT_EQ(SubGroupOf(slots[0]).GetDistance(), 200) << "D / 6, not halved inside a larger formation";
    EXPECT_EQ(SubGroupOf(slots[1]).GetDistance(), 100);
}

TEST_F(ScenForceFormationFillersTest, EachAddOperationMakesOneSubGroupOfItsRoleFromTheSubForce)
{
    struct Case
    {
        void (ScenForceFormation::*add)(ScenTask*, std::vector<ScenFormationSlot>&, ScenSubForceGroup*,
                                        ScenFormationSlot*);
        std::int32_t role;
        // The slot's own flag, which is false for a support filler even though its group is still
        // a ScenFormationSubGroup.
        bool isSubGroup;
        bool toTheRear;
    };
    const Case cases[] = {
        {&ScenForceFormation::AddInSituFillerSubGroup, Role::kRoleInSituFiller, true, false},
        {&ScenForceFormation::AddInSituGuardSubGroup, Role::kRoleInSituGuard, true, false},
        {&ScenForceFormation::AddLineFillerSubGroup, Role::kRoleLineFiller, true, true},
        {&ScenForceFormation::AddSupportFillerSubGroup, Role::kRoleSupportFiller, false, true},
    };
    ScenFormationSlot whole;
    task->SetFormationFlag(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        slots.clear();
        ScenSubForceGroup subForce;
        subForce.SetRootForceAndSubordinates(world.brigade1);
        // The formation is shared by the four cases, so the count is compared with its value just
        // before the call.
        const std::int32_t before = formation->GetSubGroupCount();
        (formation->*c.add)(task, slots, &subForce, &whole);
        ASSERT_EQ(slots.size(), 1u);
        const ScenFormationSlot& slot = slots[0];
        EXPECT_EQ(slot.index, c.role);
        EXPECT_EQ(slot.isSubGroup, c.isSubGroup);
        EXPECT_EQ(slot.parent, &whole);
        EXPECT_EQ(slot.GetAmount(0), 0);
        ScenFormationSubGroup& subGroup = SubGroupOf(slot);
        EXPECT_EQ(subGroup.GetRole(), c.role);
        EXPECT_EQ(subGroup.GetFormation(), formation);
        EXPECT_FALSE(subGroup.GetFullFrontage());
        EXPECT_EQ(ForceGroupTestWorld::Describe(subGroup), "1st Brigade(Infantry Tanks)");
        EXPECT_EQ(subGroup.GetDatabase(), world.scenarioDatabase.get());
        EXPECT_EQ(subForce.GetAllocated(), 1);
        EXPECT_EQ(formation->GetSubGroupCount(), before + 1);
        // Line and support fillers start with a bearing to the rear but no distance, which is left
        // for the placing functions to set. In-situ ones keep a zero bearing.
        EXPECT_EQ(subGroup.GetBearing() != CPodFloat(), c.toTheRear);
        EXPECT_EQ(subGroup.GetDistance(), 0);
    }
}

TEST_F(ScenForceFormationFillersTest, PointAndPolarFormsAgree)
{
    struct Case
    {
        std::int32_t x;
        std::int32_t y;
    };
    const Case cases[] = {{0, -500}, {-300, 0}, {300, 400}, {-1, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const FPPoint<std::int32_t> back = ScenForceFormation::ToPoint(ScenForceFormation::ToPolar(c.x, c.y));
        // Distances and coordinates are whole numbers, so a round trip may lose a little; short
        // offsets such as (-1, -1) feel this most.
        EXPECT_LE(std::abs(back.x - c.x), 2);
        EXPECT_LE(std::abs(back.y - c.y), 2);
    }
    // Bearing 0 points ahead (negative y), pi / 2 to the left (negative x).
    EXPECT_EQ(ScenForceFormation::ToPolar(0, -500).bearing, CPodFloat());
    // A zero offset has no direction, so it must give the plain zero coordinate rather than an
    // arbitrary bearing.
    EXPECT_EQ(ScenForceFormation::ToPolar(0, 0), FPPolarCoord<std::int32_t>());
    EXPECT_LT(ScenForceFormation::ToPoint(FPPolarCoord<std::int32_t>(FPPi / 2, 100)).x, -98);
}
} // namespace
