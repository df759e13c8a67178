/*
 * Checks the slots that the LayOut methods of ScenForceFormation make before any amounts are
 * allocated: which guards are asked for, with their offset, map location, weight and shares.
 * NewTask builds a task whose head has a chosen number of HQs under it, LayOut runs the method for
 * one formation type on a fresh formation, and the tests compare the slots directly or through
 * ExpectSlots. The slots point back to the fixture's whole slot, which each LayOut refills. The
 * literal distances rest on a frontage of 1000 and a depth of 600 unless a test sets another
 * depth. Negative y is ahead and negative x is left.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/FPMath.h"
#include "intel/FPRouteOutput.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;
using Point = FPPoint<std::int32_t>;
using Shares = std::array<double, 7>;

constexpr Shares kPlain{0.33, 0.32, 0.31, 0.25, 0.4, 0.2, 0.3};
// Differs from kPlain in category 4 alone. A centre guard and two wings then ask for 0.4 + 2 *
// 0.29 = 0.98 of it.
constexpr Shares kFlank{0.33, 0.32, 0.31, 0.25, 0.29, 0.2, 0.3};
// For a pair of guards: two of these add up to 1 in categories 0, 1, 2 and 6 and stay below it in
// the others.
constexpr Shares kHalf{0.5, 0.5, 0.5, 0.35, 0.4, 0.4, 0.5};
// For a guard that stands alone, which is still given at most 0.9 of a category.
constexpr Shares kMost{0.9, 0.9, 0.9, 0.5, 0.9, 0.7, 0.9};

struct Expected
{
    // Checked against both the slot's index and the sub-group's role, which agree at this stage.
    std::int32_t role;
    // The local offset before the task's facing is applied.
    std::int32_t x;
    std::int32_t y;
    double weight;
    Shares shares;
};

class ScenForceFormationLayoutTest : public ::testing::Test
{
protected:
    ScenForceFormationLayoutTest() { world.UseMap(); }

    // A task led by the head with the given number of HQs below it.
    ScenTask* NewTask(ScenRealForce* head, std::int32_t hqs, std::int32_t type, std::int32_t formationType)
    {
        ScenTask* task = world.NewTask(head, type, formationType, false);
        for (std::int32_t i = 0; i < hqs; ++i) {
            ScenRealForce* hq = world.NewUnit(world.hqEstab, "HQ", 120);
            ScenForceGroup single;
            single.SetRootForce(hq);
            // Each HQ goes in as a group of its own directly under the head, so hqs is the number
            // of subordinate HQs the layout finds there.
            task->GetForceGroup()->InsertGroupUnder(head, single);
        }
        task->SetLocation(Point(5000, 5000));
        task->SetFrontage(1000);
        // Tests that need another depth set it before LayOut, since the offsets are worked out
        // there.
        task->SetDepth(600);
        task->SetFormationFlag(true);
        return task;
    }

    // The type may differ from the one the task was made with, so one task can be laid out in
    // several formations. A type without a case calls nothing and gives an empty list.
    std::vector<ScenFormationSlot> LayOut(ScenTask* task, std::int32_t type)
    {
        ScenForceFormation* formation = world.NewFormation(task, type);
        // A member and not a local, because each slot keeps its address as parent and is checked
        // after this returns. The next call refills the same object, so earlier slots then see the
        // newer contents.
        whole = ScenFormationSlot();
        whole.group = task->GetForceGroup();
        std::vector<ScenFormationSlot> slots;
        switch (type) {
        case kScenFormationRoadColumn: formation->LayOutRoadColumn(slots, whole, task); break;
        case kScenFormationLine: formation->LayOutLine(slots, whole, task); break;
        case kScenFormationSuccessiveLines: formation->LayOutSuccessiveLines(slots, whole, task); break;
        case kScenFormationSquare: formation->LayOutSquare(slots, whole, task); break;
        case kScenFormationArrowhead: formation->LayOutArrowhead(slots, whole, task); break;
        case kScenFormationLeftEchelon: formation->LayOutLeftEchelon(slots, whole, task); break;
        case kScenFormationRightEchelon: formation->LayOutRightEchelon(slots, whole, task); break;
        case kScenFormationVee: formation->LayOutVee(slots, whole, task); break;
        case kScenFormationAllRoundDefense: formation->LayOutAllRoundDefense(slots, whole, task); break;
        default: break;
        }
        // The formation is new, so its sub-groups must be exactly those the slots stand for, one
        // each.
        EXPECT_EQ(formation->GetSubGroupCount(), static_cast<std::int32_t>(slots.size()));
        return slots;
    }

    // The slot must hold a ScenFormationSubGroup, because the cast result is dereferenced without
    // a test. The whole slot holds the task's own group and is not meant for this.
    static ScenFormationSubGroup& SubGroupOf(const ScenFormationSlot& slot)
    {
        return *dynamic_cast<ScenFormationSubGroup*>(slot.group.Get());
    }

    void ExpectSlots(const std::vector<ScenFormationSlot>& slots, const std::vector<Expected>& expected)
    {
        // The loop reads both lists by position, so the lengths must agree first. The order of the
        // slots is part of what is checked.
        ASSERT_EQ(slots.size(), expected.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SCOPED_TRACE(i);
            const ScenFormationSlot& slot = slots[i];
            const Expected& e = expected[i];
            EXPECT_EQ(slot.index, e.role);
            EXPECT_EQ(SubGroupOf(slot).GetRole(), e.role);
            const FPPolarCoord<std::int32_t> want = ScenForceFormation::ToPolar(e.x, e.y);
            EXPECT_EQ(SubGroupOf(slot).GetOffset().bearing, want.bearing);
            EXPECT_EQ(SubGroupOf(slot).GetOffset().distance, want.distance);
            // Exact equality works because the expected decimal goes through the same CPodFloat
            // type.
            EXPECT_EQ(slot.weight, CPodFloat(e.weight));
            EXPECT_EQ(slot.parent, &whole);
            EXPECT_TRUE(slot.isSubGroup);
            EXPECT_FALSE(slot.allocationFlagA);
            for (std::size_t k = 0; k < 7; ++k) {
                EXPECT_EQ(slot.shares[k].first, static_cast<std::int32_t>(k));
                EXPECT_EQ(slot.shares[k].second, CPodFloat(e.shares[k])) << "category " << k;
                // A layout sets the shares but hands out nothing yet.
                EXPECT_EQ(slot.amounts[k].second, 0);
            }
        }
    }

    FormationTestWorld world;
    ScenFormationSlot whole;
};

TEST_F(ScenForceFormationLayoutTest, LineLaysOutItsGuardsByTheHeadAndItsSubordinateHQs)
{
    struct Case
    {
        bool hqHead;
        std::int32_t hqs;
        std::vector<Expected> expected;
    };
    // With an HQ at the head, 3 HQs below give three guards, 2 give the wings alone, 1 gives the
    // Centre Guard alone and 0 gives all three again. A head that is not an HQ gets the wings
    // alone for 3 and no guards for 1.
    const std::vector<Case> cases = {
        {true, 3, {{Role::kRoleCentreGuard, 0, -200, 3.3, kPlain},
                   {Role::kRoleLeftGuard, -334, -200, 3.1, kFlank},
                   {Role::kRoleRightGuard, 334, -200, 3.0, kFlank}}},
        {true, 0, {{Role::kRoleCentreGuard, 0, -200, 3.3, kPlain},
                   {Role::kRoleLeftGuard, -334, -200, 3.1, kFlank},
                   {Role::kRoleRightGuard, 334, -200, 3.0, kFlank}}},
        {true, 2, {{Role::kRoleLeftGuard, -334, -200, 3.1, kHalf}, {Role::kRoleRightGuard, 334, -200, 3.0, kHalf}}},
        {true, 1, {{Role::kRoleCentreGuard, 0, -200, 3.3, kMost}}},
        {false, 3, {{Role::kRoleLeftGuard, -334, -200, 3.1, kHalf}, {Role::kRoleRightGuard, 334, -200, 3.0, kHalf}}},
        {false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HQ head " << c.hqHead << ", H " << c.hqs);
        ScenRealForce* head = c.hqHead ? world.NewUnit(world.divisionEstab, "Head", 200)
                                       : world.NewUnit(world.builder.GetInfantryBattalion(), "Head", 600);
        ScenTask* task = NewTask(head, c.hqs, TaskType::kDefend, kScenFormationLine);
        ExpectSlots(LayOut(task, kScenFormationLine), c.expected);
    }
}

TEST_F(ScenForceFormationLayoutTest, EverySlotStandsOnItsTurnedOffsetFromTheLocation)
{
    ScenTask* task = NewTask(world.NewUnit(world.divisionEstab, "Head", 200), 3, TaskType::kDefend,
                             kScenFormationLine);
    // Facing a quarter turn: straight ahead now points toward negative x.
    task->SetFacing(FPPi / 2);
    // The facing has to be set by now, because the layout fills in each location as it makes the
    // slot.
    const std::vector<ScenFormationSlot> slots = LayOut(task, kScenFormationLine);
    ASSERT_EQ(slots.size(), 3u);
    // The Centre Guard's local point 0, -200 turns into -200, 0.
    EXPECT_NEAR(slots[0].location.x, 5000 - 200, 2);
    EXPECT_NEAR(slots[0].location.y, 5000, 2);
    // The local point -334, -200 turns into -200, 334, so what was on the left now lies toward
    // positive y. The tolerance of 2 allows for rounding in the turn.
    EXPECT_NEAR(slots[1].location.x, 5000 - 200, 2) << "the Left Guard";
    EXPECT_NEAR(slots[1].location.y, 5000 + 334, 2);
    EXPECT_EQ(SubGroupOf(slots[1]).GetOffset().distance, ScenForceFormation::ToPolar(-334, -200).distance)
        << "the stored offset is not turned";
}

TEST_F(ScenForceFormationLayoutTest, RoadColumnStandsOnTheRouteByDistanceAndOnTheLastPointOfAShortRoute)
{
    // The route indices below rest on this step: 399 / 120 gives 3 and 199 / 120 gives 1.
    ASSERT_EQ(ScenScenario::GetTerrainTable()->GetAverageCellStep(), 120);
    struct Case
    {
        std::int32_t type;
        std::int32_t points;
        std::array<std::int32_t, 3> index; // -1: off the route
    };
    // A short route caps the index at its last point, so with 3 points the Advance Guard gets 2
    // instead of 3. The Rear Guard takes point 0. The Hold task has a route too but must not use
    // it.
    const std::vector<Case> cases = {
        {TaskType::kMove, 50, {3, 1, 0}},
        {TaskType::kAssault, 50, {3, 1, 0}},
        {TaskType::kMove, 3, {2, 1, 0}},
        {TaskType::kMove, 1, {0, 0, 0}},
        {TaskType::kHold, 50, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.points << " points");
        ScenTask* task = NewTask(world.NewUnit(world.divisionEstab, "Head", 200), 0, c.type,
                                 kScenFormationRoadColumn);
        task->SetDepth(1000);
        // The route runs along y = 3000, far from the offsets around 5000, 5000, so no slot can
        // match both by chance.
        FPRouteOutput route;
        for (std::int32_t i = 0; i < c.points; ++i)
            route.GetPoints().push_back(Point(1000 + 100 * i, 3000));
        task->SetRoute(route);
        const std::vector<ScenFormationSlot> slots = LayOut(task, kScenFormationRoadColumn);
        ASSERT_EQ(slots.size(), 3u);
        EXPECT_EQ(SubGroupOf(slots[0]).GetDistance(), 399);
        EXPECT_EQ(SubGroupOf(slots[1]).GetDistance(), 199);
        EXPECT_EQ(SubGroupOf(slots[2]).GetDistance(), 399);
        EXPECT_EQ(SubGroupOf(slots[2]).GetBearing(), FPPi);
        const std::array<std::int32_t, 3> roles{Role::kRoleAdvanceGuard, Role::kRoleMainGuard, Role::kRoleRearGuard};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(slots[i].index, roles[i]);
            if (c.index[i] >= 0) {
                EXPECT_EQ(slots[i].location, route.GetPoints()[static_cast<std::size_t>(c.index[i])]) << i;
            } else {
                // This test sets no facing, so the offset is added to the location unturned.
                const Point local = ScenForceFormation::ToPoint(SubGroupOf(slots[i]).GetOffset());
                EXPECT_EQ(slots[i].location, Point(5000 + local.x, 5000 + local.y)) << i;
            }
        }
    }
}

TEST_F(ScenForceFormationLayoutTest, AllRoundDefenseStandsAThirdOfTheDepthOutOnThreeBearings)
{
    ScenTask* task = NewTask(world.NewUnit(world.builder.GetInfantryBattalion(), "Head", 600), 0,
                             TaskType::kDefend, kScenFormationAllRoundDefense);
    const std::vector<ScenFormationSlot> slots = LayOut(task, kScenFormationAllRoundDefense);
    ASSERT_EQ(slots.size(), 3u);
    const std::array<std::int32_t, 3> roles{Role::kRoleLeftGuard, Role::kRoleRightGuard, Role::kRoleRearGuard};
    // In the order of the roles above. A bearing of 60 is ahead to the left, because positive
    // bearings turn that way; 300 is its counterpart on the right.
    const std::array<double, 3> degrees{60, 300, 180};
    const std::array<double, 3> weights{3.3, 3.2, 3.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slots[i].index, roles[i]);
        // A third of the depth of 600.
        EXPECT_EQ(SubGroupOf(slots[i]).GetDistance(), 200);
        // Compared exactly, so the multiplication has to stay before the division: another order
        // may round differently.
        EXPECT_EQ(SubGroupOf(slots[i]).GetBearing(), (CPodFloat(degrees[i]) * FPPi) / CPodFloat(180.0));
        EXPECT_EQ(slots[i].weight, CPodFloat(weights[i]));
        EXPECT_EQ(slots[i].shares[4].second, CPodFloat(0.2));
    }
}

TEST_F(ScenForceFormationLayoutTest, VeeAndSquareLayOutAlikeAndTheEchelonsMirrorEachOther)
{
    // Three HQs under an HQ head, which gives three guards in each of the four layouts tried here.
    ScenTask* task = NewTask(world.NewUnit(world.divisionEstab, "Head", 200), 3, TaskType::kDefend,
                             kScenFormationVee);
    const std::vector<ScenFormationSlot> vee = LayOut(task, kScenFormationVee);
    // Laid out on the Vee task without changing it: the method called decides the formation.
    const std::vector<ScenFormationSlot> square = LayOut(task, kScenFormationSquare);
    ASSERT_EQ(vee.size(), 3u);
    ASSERT_EQ(square.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vee[i].index, square[i].index);
        EXPECT_EQ(SubGroupOf(vee[i]).GetOffset().bearing, SubGroupOf(square[i]).GetOffset().bearing);
        EXPECT_EQ(SubGroupOf(vee[i]).GetOffset().distance, SubGroupOf(square[i]).GetOffset().distance);
        EXPECT_EQ(vee[i].weight, square[i].weight);
        EXPECT_EQ(vee[i].shares, square[i].shares);
        EXPECT_EQ(vee[i].location, square[i].location);
    }
    // W 1000, D 600: the wings 169 + 165 out, 227 + 99 ahead; the centre 204 / 2.
    ExpectSlots(vee, {{Role::kRoleLeftGuard, -334, -326, 3.3, kFlank},
                      {Role::kRoleRightGuard, 334, -326, 3.2, kFlank},
                      {Role::kRoleCentreGuard, 0, -102, 3.0, kPlain}});

    const std::vector<ScenFormationSlot> left = LayOut(task, kScenFormationLeftEchelon);
    const std::vector<ScenFormationSlot> right = LayOut(task, kScenFormationRightEchelon);
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(left[1].index, Role::kRoleLeftGuard);
    EXPECT_EQ(right[1].index, Role::kRoleRightGuard);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Point l = ScenForceFormation::ToPoint(SubGroupOf(left[i]).GetOffset());
        const Point r = ScenForceFormation::ToPoint(SubGroupOf(right[i]).GetOffset());
        EXPECT_EQ(SubGroupOf(left[i]).GetOffset().distance, SubGroupOf(right[i]).GetOffset().distance);
        // Equal distances on opposite bearings are mirror images about the centre line. The sign
        // check below then makes sure that the left echelon is the one on the left.
        EXPECT_EQ(SubGroupOf(left[i]).GetOffset().bearing, -SubGroupOf(right[i]).GetOffset().bearing);
        EXPECT_EQ(l.y, r.y);
        if (i > 0) {
            EXPECT_LT(l.x, 0);
        }
        EXPECT_EQ(left[i].weight, right[i].weight);
        EXPECT_EQ(left[i].shares, right[i].shares);
    }
    // The Rear Guard of the left echelon: 165 + 500 out, 99 + 101 back.
    EXPECT_EQ(SubGroupOf(left[2]).GetOffset().distance, ScenForceFormation::ToPolar(-665, 200).distance);
}

TEST_F(ScenForceFormationLayoutTest, SuccessiveLinesLineUpOnTheCentreLineAsLines)
{
    ScenTask* task = NewTask(world.NewUnit(world.divisionEstab, "Head", 200), 2, TaskType::kDefend,
                             kScenFormationSuccessiveLines);
    // Replaces the 600 from NewTask before the layout, as the literals below are for 1000.
    task->SetDepth(1000);
    const std::vector<ScenFormationSlot> slots = LayOut(task, kScenFormationSuccessiveLines);
    ASSERT_EQ(slots.size(), 3u);
    // D 1000: 170 - 370 ahead; -(40 + 165); 165 + 40 behind.
    const std::array<std::int32_t, 3> ys{-200, -205, 205};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FPPolarCoord<std::int32_t> want = ScenForceFormation::ToPolar(0, ys[i]);
        EXPECT_EQ(SubGroupOf(slots[i]).GetOffset().distance, want.distance);
        EXPECT_EQ(SubGroupOf(slots[i]).GetOffset().bearing, want.bearing);
        // Each guard is itself to stand as a Line, whatever formation the whole takes.
        EXPECT_EQ(SubGroupOf(slots[i]).GetOwnFormationType(), kScenFormationLine);
    }
    EXPECT_FALSE(slots[0].allocationFlagB) << "an HQ head leaves the Advance Guard out of the second pass";
    EXPECT_EQ(slots[0].shares[4].second, CPodFloat(0));
    EXPECT_EQ(slots[1].shares[4].second, CPodFloat(0.64));
    EXPECT_TRUE(slots[1].allocationFlagB);

    // The number of HQs is fixed when a task is made, so the case of a single HQ needs a second
    // task. Its one guard is the Advance Guard with the large share of 0.9.
    ScenTask* single = NewTask(world.NewUnit(world.divisionEstab, "Head", 200), 1, TaskType::kDefend,
                               kScenFormationSuccessiveLines);
    const std::vector<ScenFormationSlot> one = LayOut(single, kScenFormationSuccessiveLines);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].index, Role::kRoleAdvanceGuard);
    EXPECT_EQ(one[0].shares[0].second, CPodFloat(0.9));
}

TEST_F(ScenForceFormationLayoutTest, ArrowheadWingsStandLevelWithThePointOnlyWhenThereIsOne)
{
    ScenTask* led = NewTask(world.NewUnit(world.divisionEstab, "Head", 200), 3, TaskType::kDefend,
                            kScenFormationArrowhead);
    // The Advance Guard's shares are those of kPlain except for 0.5 in category 5. The wings stand
    // at y 0, level with the location itself.
    ExpectSlots(LayOut(led, kScenFormationArrowhead),
                {{Role::kRoleAdvanceGuard, 0, -102, 3.3, {0.33, 0.32, 0.31, 0.25, 0.4, 0.5, 0.3}},
                 {Role::kRoleLeftGuard, -334, 0, 3.1, kFlank},
                 {Role::kRoleRightGuard, 334, 0, 3.0, kFlank}});
    // Has the same three HQs, so the head alone makes the difference: without an HQ there the
    // Advance Guard is dropped and the wings fall back from 0 to 200 behind, with weights and
    // shares unchanged.
    ScenTask* unled = NewTask(world.NewUnit(world.builder.GetInfantryBattalion(), "Head", 600), 3,
                              TaskType::kDefend, kScenFormationArrowhead);
    // D 600: 99 + 101 behind.
    ExpectSlots(LayOut(unled, kScenFormationArrowhead), {{Role::kRoleLeftGuard, -334, 200, 3.1, kFlank},
                                                          {Role::kRoleRightGuard, 334, 200, 3.0, kFlank}});
}
} // namespace
