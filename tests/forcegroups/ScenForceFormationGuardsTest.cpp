/*
 * Checks what ScenForceFormation::PlaceGuards makes of an already allocated set of guards: the
 * offset and role of each sub-group, the slot index, the order the sub-groups are listed in and
 * the random draws spent. A test calls Start to make a fresh task and formation, fills the slots
 * with AddGuards or by hand, runs PlaceGuards and reads the results back through the slots.
 * Expected positions are worked out in the formation's own frame, where negative y is ahead and
 * negative x is left. The last test instead asks EstimateGuardExtent how far a guard reaches
 * ahead.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;
using Point = FPPoint<std::int32_t>;

// A guard as the allocation left it: its role, depth and frontage. With a
// single unit, it reaches half its depth ahead of its reference point.
struct GuardSpec
{
    // AddGuards gives this both to the sub-group as its role and to the slot as its index, so the
    // two start out equal.
    std::int32_t role;
    std::int32_t depth;
    std::int32_t frontage;
};

// Where a guard ends up and what it has become.
struct Placed
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t role;
    // In the table of formations the index keeps the allocated role even when the sub-group is
    // re-roled: a Centre Guard turned Left Guard still has 4. The All-Round Defense rewrites the
    // index as well, which its own test checks.
    std::int32_t slotIndex;
};

// Holds one world per test and the task, formation and slots of the latest Start. The helpers that
// take an index read those slots, so results must be checked before the next Start.
class ScenForceFormationGuardsTest : public ::testing::Test
{
protected:
    ScenForceFormationGuardsTest()
    {
        world.UseMap();
        // Runs over the formation types as consecutive integers, so a type added between these two
        // ends is picked up here and one added outside is not.
        for (std::int32_t type = kScenFormationRoadColumn; type <= kScenFormationAllRoundDefense; ++type)
            world.SetEffects(type, CPodFloat(1), CPodFloat(2));
    }

    // Replaces the task and formation with new ones for the same division and empties the slots,
    // which lets one test run many cases. The half sizes are taken here, so a later SetDepth on
    // the task does not show in halfD.
    void Start(std::int32_t type, bool iconSet)
    {
        // In the Vee rows this flag decides whether a guard takes the place straight ahead: a lone
        // Left Guard moves there with the flag set, and a lone Centre Guard leaves it with the
        // flag clear.
        world.divisionEstab->GetIcon().SetFlag(iconSet);
        task = world.NewTask(world.division, TaskType::kDefend, type, false);
        task->SetLocation(Point(5000, 5000));
        task->SetFormationFlag(true);
        formation = world.NewFormation(task, type);
        slots.clear();
        halfF = ScenForceFormation::GetTypeFrontage(type, task, world.division) / 2;
        halfD = ScenForceFormation::GetTypeDepth(type, task, world.division) / 2;
    }

    // Needs a Start first, since the sub-groups go into the current formation. The slots follow
    // the order of the specs, which is what the tests index by.
    void AddGuards(const std::vector<GuardSpec>& guards)
    {
        for (const GuardSpec& spec : guards) {
            ScenRealForce* head = world.NewUnit(world.builder.GetInfantryBattalion(), "Guard", 600);
            ScenFormationSubGroup* subGroup = world.NewSubGroup(formation, spec.role, head);
            subGroup->SetDepth(spec.depth);
            subGroup->SetFrontage(spec.frontage);
            ScenFormationSlot slot;
            slot.group = subGroup;
            slot.index = spec.role;
            slots.push_back(slot);
        }
    }

    // The slot must hold a ScenFormationSubGroup, as the ones made here do, because the cast
    // result is dereferenced at once and another kind of group would give a null pointer.
    static ScenFormationSubGroup& SubGroupOf(const ScenFormationSlot& slot)
    {
        return *dynamic_cast<ScenFormationSubGroup*>(slot.group.Get());
    }

    // Turns the stored polar offset back into a local point. Rounding may shift it slightly, so it
    // serves to tell left from right, while the exact checks compare in polar form.
    Point LocalOf(std::size_t i) const { return ScenForceFormation::ToPoint(SubGroupOf(slots[i]).GetOffset()); }

    // The offset is the polar form of exactly this local point.
    void ExpectOffset(std::size_t i, std::int32_t x, std::int32_t y) const
    {
        const FPPolarCoord<std::int32_t> want = ScenForceFormation::ToPolar(x, y);
        EXPECT_EQ(SubGroupOf(slots[i]).GetOffset().distance, want.distance) << "(" << x << ", " << y << ")";
        EXPECT_EQ(SubGroupOf(slots[i]).GetOffset().bearing, want.bearing) << "(" << x << ", " << y << ")";
    }

    void ExpectPlaced(std::size_t i, const Placed& want) const
    {
        SCOPED_TRACE(testing::Message() << "guard " << i);
        const FPPolarCoord<std::int32_t> polar = ScenForceFormation::ToPolar(want.x, want.y);
        EXPECT_EQ(SubGroupOf(slots[i]).GetOffset().distance, polar.distance) << "(" << want.x << ", " << want.y << ")";
        EXPECT_EQ(SubGroupOf(slots[i]).GetOffset().bearing, polar.bearing) << "(" << want.x << ", " << want.y << ")";
        EXPECT_EQ(SubGroupOf(slots[i]).GetRole(), want.role);
        EXPECT_EQ(slots[i].index, want.slotIndex);
        // The head is the guard's one unit and stands half-way along its depth, so a guard 300
        // deep must reach 150 ahead.
        EXPECT_EQ(SubGroupOf(slots[i]).GetForwardExtent(), SubGroupOf(slots[i]).GetDepth() / 2);
    }

    FormationTestWorld world;
    ScenTask* task = nullptr;
    ScenForceFormation* formation = nullptr;
    // PlaceGuards works on these directly and can change their indices, so the tests read them
    // again afterwards.
    std::vector<ScenFormationSlot> slots;
    std::int32_t halfF = 0;
    std::int32_t halfD = 0;
};

// The guard positions in the formation's frame for a guard of depth d,
// frontage f and forward extent d / 2.
struct Frame
{
    std::int32_t hF;
    std::int32_t hD;
    // The wing's inner edge touches the formation's side: with hF 500 and f 100 the centre is at
    // -550 and the guard covers -600 to -500.
    std::int32_t Lx(std::int32_t f) const { return -hF - f / 2; }
    std::int32_t Rx(std::int32_t f) const { return hF + f / 2; }
    // Ahead: the guard's rear edge lies on the formation's front edge. With hD 200 and d 300 this
    // is 150 - 300 - 200 = -350, covering -500 to -200. The form d / 2 - d matters for an odd
    // depth: 5 gives -3, where -(5 / 2) would give -2.
    std::int32_t Ya(std::int32_t d) const { return d / 2 - d - hD; }
    // Level: the two front edges coincide. With hD 200 and d 300 the guard stands at -50 and
    // covers -200 to 100.
    std::int32_t Yl(std::int32_t d) const { return d / 2 - hD; }
    // Behind: the guard's front edge lies on the formation's rear edge. With hD 200 and d 300 it
    // stands at 350 and covers 200 to 500.
    std::int32_t Yt(std::int32_t d) const { return hD + d / 2; }
};

struct Case
{
    const char* name;
    std::int32_t type;
    bool iconSet;
    std::vector<GuardSpec> guards;
    // The exact number of draws PlaceGuards may spend. Checking for 0 as well as 1 makes sure the
    // random sequence stays put when there is nothing to choose.
    std::uint64_t draws;
    // The expected placement of each guard; with a draw, either branch.
    std::function<std::vector<std::vector<Placed>>(const Frame&)> expected;
};

TEST_F(ScenForceFormationGuardsTest, EachFormationPlacesItsGuardsAndReRolesTheMissingOnes)
{
    using R = Role;
    // The expected placements are functions of the Frame because the half sizes are not known
    // until Start has run for the row.
    const std::vector<Case> cases = {
        {"Vee, only a Centre Guard, icon clear", kScenFormationVee, false, {{R::kRoleCentreGuard, 200, 100}}, 1,
         [](const Frame& f) {
             // The clear icon empties the centre and neither wing is preferred, so one draw picks
             // the side and both outcomes are listed.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Ya(200), R::kRoleLeftGuard, 4}},
                                                     {{f.Rx(100), f.Ya(200), R::kRoleRightGuard, 4}}};
         }},
        {"Vee, only a Left Guard, icon set", kScenFormationVee, true, {{R::kRoleLeftGuard, 200, 100}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleAdvanceGuard, 3}}};
         }},
        {"Vee, Left and Right, icon clear", kScenFormationVee, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleRightGuard, 200, 80}}, 0,
         [](const Frame& f) {
             // The shallower Right Guard moves on by the difference in depth, 300 - 200, so that
             // both front edges end hD + 300 ahead.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Ya(300), R::kRoleLeftGuard, 3},
                                                      {f.Rx(80), f.Ya(200) - 100, R::kRoleRightGuard, 5}}};
         }},
        {"Vee, Left and Right, icon set", kScenFormationVee, true,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleRightGuard, 200, 80}}, 1,
         [](const Frame& f) {
             // One guard is drawn to be the Advance Guard. The other keeps its wing but moves
             // ahead by the whole depth of the drawn one, 200 or 300, which brings its rear edge
             // level with the Advance Guard's front edge.
             return std::vector<std::vector<Placed>>{
                 {{f.Lx(100), f.Ya(300) - 200, R::kRoleLeftGuard, 3}, {0, f.Ya(200), R::kRoleAdvanceGuard, 5}},
                 {{0, f.Ya(300), R::kRoleAdvanceGuard, 3}, {f.Rx(80), f.Ya(200) - 300, R::kRoleRightGuard, 5}}};
         }},
        {"Vee, all three", kScenFormationVee, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleRightGuard, 200, 80}, {R::kRoleCentreGuard, 100, 60}}, 0,
         [](const Frame& f) {
             // Both wings clear the Centre Guard's depth of 100. The further 50 is 150 - 100, the
             // difference of the wings' half depths, and puts both reference points hD + 250
             // ahead. Here the reference points are level, not the front edges as in the pair
             // above.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Ya(300) - 100, R::kRoleLeftGuard, 3},
                                                      {f.Rx(80), f.Ya(200) - 100 - 50, R::kRoleRightGuard, 5},
                                                      {0, f.Ya(100), R::kRoleCentreGuard, 4}}};
         }},
        {"Square as a Vee", kScenFormationSquare, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleRightGuard, 200, 80}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Ya(300), R::kRoleLeftGuard, 3},
                                                      {f.Rx(80), f.Ya(200) - 100, R::kRoleRightGuard, 5}}};
         }},
        {"Arrowhead, Left and Right, icon clear", kScenFormationArrowhead, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleRightGuard, 200, 80}}, 0,
         [](const Frame& f) {
             // Without an Advance Guard the wings trail behind the formation's rear edge.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Yt(300), R::kRoleLeftGuard, 3},
                                                      {f.Rx(80), f.Yt(200), R::kRoleRightGuard, 5}}};
         }},
        {"Arrowhead, only the Advance Guard, icon set", kScenFormationArrowhead, true,
         {{R::kRoleAdvanceGuard, 200, 100}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleAdvanceGuard, 0}}};
         }},
        {"Arrowhead, only the Advance Guard, icon clear", kScenFormationArrowhead, false,
         {{R::kRoleAdvanceGuard, 200, 100}}, 1,
         [](const Frame& f) {
             // With the icon clear the lone guard gives up the point for a drawn wing, at the same
             // trailing depth as the pair without a point.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Yt(200), R::kRoleLeftGuard, 0}},
                                                     {{f.Rx(100), f.Yt(200), R::kRoleRightGuard, 0}}};
         }},
        {"Arrowhead, all three", kScenFormationArrowhead, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleRightGuard, 200, 80}, {R::kRoleAdvanceGuard, 100, 60}}, 0,
         [](const Frame& f) {
             // With a point present the wings come up from the rear, so Yl replaces Yt and their
             // front edges are level with the formation's.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Yl(300), R::kRoleLeftGuard, 3},
                                                      {f.Rx(80), f.Yl(200), R::kRoleRightGuard, 5},
                                                      {0, f.Ya(100), R::kRoleAdvanceGuard, 0}}};
         }},
        {"Line, only a Centre Guard, icon clear", kScenFormationLine, false, {{R::kRoleCentreGuard, 200, 100}}, 0,
         [](const Frame& f) {
             // Unlike the Vee, the Line sends a lone Centre Guard to the left without a draw.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), f.Yl(200), R::kRoleLeftGuard, 3}}};
         }},
        {"Line, only a Right Guard, icon set", kScenFormationLine, true, {{R::kRoleRightGuard, 200, 100}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleCentreGuard, 4}}};
         }},
        {"Line, Left and Centre, icon clear", kScenFormationLine, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleCentreGuard, 200, 80}}, 0,
         [](const Frame& f) {
             // The Centre Guard fills the missing right wing. The absolute value with its minus
             // sign keeps both wings ahead or level whichever of reach and half depth is greater:
             // with hD 200 the left stands at -50 and the right at -100.
             return std::vector<std::vector<Placed>>{{{f.Lx(100), -std::abs(150 - f.hD), R::kRoleLeftGuard, 3},
                                                      {f.Rx(80), -std::abs(100 - f.hD), R::kRoleRightGuard, 4}}};
         }},
        {"Line, a pair of equal reach, icon set; an odd frontage halves toward zero", kScenFormationLine, true,
         {{R::kRoleLeftGuard, 200, 5}, {R::kRoleRightGuard, 200, 80}}, 0,
         [](const Frame& f) {
             // The pair closes up with its inner edges on the centre line instead of standing
             // outside the formation's sides. 5 / 2 gives 2 and 80 / 2 gives 40.
             return std::vector<std::vector<Placed>>{
                 {{-2, -f.hD, R::kRoleLeftGuard, 3}, {40, -f.hD, R::kRoleRightGuard, 5}}};
         }},
        {"Line, all three", kScenFormationLine, false,
         {{R::kRoleLeftGuard, 300, 100}, {R::kRoleCentreGuard, 200, 60}, {R::kRoleRightGuard, 100, 80}}, 0,
         [](const Frame& f) {
             // The wings stand beside the Centre Guard: 30 is half its frontage, 50 and 40 are
             // half of their own. The 300 is the greatest depth of the three, and adding each
             // guard's half depth brings all three front edges to hD + 300 ahead.
             return std::vector<std::vector<Placed>>{{{-30 - 50, 150 - 300 - f.hD, R::kRoleLeftGuard, 3},
                                                      {0, 100 - 300 - f.hD, R::kRoleCentreGuard, 4},
                                                      {30 + 40, 50 - 300 - f.hD, R::kRoleRightGuard, 5}}};
         }},
        {"Successive Lines, Advance and Rear, icon set", kScenFormationSuccessiveLines, true,
         {{R::kRoleAdvanceGuard, 200, 100}, {R::kRoleRearGuard, 300, 100}}, 0,
         [](const Frame& f) {
             // The Rear Guard becomes the Main Guard just ahead of the formation, and the Advance
             // Guard moves on by that guard's depth of 300 so that the two do not overlap.
             return std::vector<std::vector<Placed>>{
                 {{0, f.Ya(200) - 300, R::kRoleAdvanceGuard, 0}, {0, f.Ya(300), R::kRoleMainGuard, 2}}};
         }},
        {"Successive Lines, Advance and Main, icon clear, no fillers", kScenFormationSuccessiveLines, false,
         {{R::kRoleAdvanceGuard, 200, 100}, {R::kRoleMainGuard, 300, 100}}, 0,
         [](const Frame& f) {
             // With the icon clear the second guard goes behind the formation instead: the Main
             // Guard becomes the Rear Guard but keeps index 1.
             return std::vector<std::vector<Placed>>{
                 {{0, f.Ya(200), R::kRoleAdvanceGuard, 0}, {0, f.Yt(300), R::kRoleRearGuard, 1}}};
         }},
        {"Successive Lines, only a Rear Guard, icon set", kScenFormationSuccessiveLines, true,
         {{R::kRoleRearGuard, 200, 100}}, 0,
         [](const Frame& f) {
             // A lone guard leads here whatever the icon says; the next row expects the same with
             // it clear.
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleAdvanceGuard, 2}}};
         }},
        {"Successive Lines, only a Rear Guard, icon clear", kScenFormationSuccessiveLines, false,
         {{R::kRoleRearGuard, 200, 100}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleAdvanceGuard, 2}}};
         }},
        {"Left Echelon, all three", kScenFormationLeftEchelon, false,
         {{R::kRoleAdvanceGuard, 200, 100}, {R::kRoleLeftGuard, 300, 80}, {R::kRoleRearGuard, 100, 60}}, 0,
         [](const Frame& f) {
             // The Rear Guard steps off from the Left Guard: outside its full frontage of 80 plus
             // half of its own 60, with its front edge on the Left Guard's rear edge at 300 - hD.
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleAdvanceGuard, 0},
                                                      {f.Lx(80), f.Yl(300), R::kRoleLeftGuard, 3},
                                                      {-(f.hF + 80 + 30), 300 + 50 - f.hD, R::kRoleRearGuard, 2}}};
         }},
        {"Right Echelon, all three", kScenFormationRightEchelon, false,
         {{R::kRoleAdvanceGuard, 200, 100}, {R::kRoleRightGuard, 300, 80}, {R::kRoleRearGuard, 100, 60}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{0, f.Ya(200), R::kRoleAdvanceGuard, 0},
                                                      {f.Rx(80), f.Yl(300), R::kRoleRightGuard, 5},
                                                      {f.hF + 80 + 30, 300 + 50 - f.hD, R::kRoleRearGuard, 2}}};
         }},
        {"Left Echelon, Advance and Rear, icon set", kScenFormationLeftEchelon, true,
         {{R::kRoleAdvanceGuard, 200, 100}, {R::kRoleRearGuard, 100, 60}}, 0,
         [](const Frame& f) {
             // With no Left Guard to step off from, the Rear Guard moves up into the flank place
             // but keeps its role.
             return std::vector<std::vector<Placed>>{
                 {{0, f.Ya(200), R::kRoleAdvanceGuard, 0}, {f.Lx(60), f.Yl(100), R::kRoleRearGuard, 2}}};
         }},
        {"Right Echelon, Advance and Rear, icon clear", kScenFormationRightEchelon, false,
         {{R::kRoleAdvanceGuard, 200, 100}, {R::kRoleRearGuard, 100, 60}}, 0,
         [](const Frame& f) {
             // The clear icon turns the Advance Guard into the Right Guard, and the Rear Guard
             // steps off from it by its frontage of 100 and its depth of 200.
             return std::vector<std::vector<Placed>>{{{f.Rx(100), f.Yl(200), R::kRoleRightGuard, 0},
                                                      {f.hF + 100 + 30, 200 + 50 - f.hD, R::kRoleRearGuard, 2}}};
         }},
        {"Left Echelon, only a Rear Guard, icon set", kScenFormationLeftEchelon, true,
         {{R::kRoleRearGuard, 100, 60}}, 0,
         [](const Frame& f) {
             return std::vector<std::vector<Placed>>{{{0, f.Ya(100), R::kRoleAdvanceGuard, 2}}};
         }},
    };
    // Fixes the sequence so that a failure repeats. The branch is still read from the result, so
    // the table does not depend on which side this seed picks.
    SeedRandom(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.type, c.iconSet);
        // With a half depth of 0, Yl and Yt would both be d / 2 and the rows could not tell level
        // from behind.
        ASSERT_GT(halfD, 0);
        AddGuards(c.guards);
        // Taken after the units and sub-groups are made, so that only the draws of PlaceGuards are
        // counted.
        const std::uint64_t before = GetRandomDrawCount();
        formation->PlaceGuards(slots, task);
        EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
        const std::vector<std::vector<Placed>> branches = c.expected(Frame{halfF, halfD});
        // With a draw, the branch is the one whose first guard took the drawn role.
        const std::vector<Placed>* chosen = &branches[0];
        // The role tells the branches apart and the sign of x confirms the side; an x of 0 passes.
        // If no branch matches, the first one stays chosen and the checks below fail against its
        // numbers.
        for (const std::vector<Placed>& branch : branches)
            if (SubGroupOf(slots[0]).GetRole() == branch[0].role && LocalOf(0).x * branch[0].x >= 0)
                chosen = &branch;
        ASSERT_EQ(chosen->size(), slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i)
            ExpectPlaced(i, (*chosen)[i]);
    }
    // The flag sits on the estab rather than on a task, and the last row leaves it set.
    world.divisionEstab->GetIcon().SetFlag(false);
}

// Placing the guards lists the sub-groups with headquarters heads first,
// each part by object ID, whatever order they were added in.
TEST_F(ScenForceFormationGuardsTest, PlacingGuardsListsHeadquartersSubGroupsFirstThenByObjectID)
{
    // Hides the outer Case within this test.
    struct Case
    {
        std::vector<bool> hqHeads;
        // The added sub-groups (by the order they were made in) as listed.
        std::vector<std::size_t> expected;
    };
    // For example, {false, true, true} lists guards 1 and 2 first, in the order of their IDs, and
    // guard 0 after them.
    const Case cases[] = {
        {{false, false, true}, {2, 0, 1}},
        {{false, true, true}, {1, 2, 0}},
        {{true, false, false}, {0, 1, 2}},
        {{false, false, false}, {0, 1, 2}},
        {{true, true, true}, {0, 1, 2}},
    };
    const std::int32_t roles[] = {Role::kRoleLeftGuard, Role::kRoleCentreGuard, Role::kRoleRightGuard};
    for (const Case& c : cases) {
        Start(kScenFormationLine, false);
        std::vector<ScenFormationSubGroup*> made;
        // The guards are built by hand because AddGuards gives each one an infantry battalion as
        // its head.
        for (std::size_t i = 0; i < c.hqHeads.size(); ++i) {
            EstabForce* estab = c.hqHeads[i] ? world.builder.GetHeadquarters() : world.builder.GetInfantryBattalion();
            ScenFormationSubGroup* subGroup = world.NewSubGroup(formation, roles[i], world.NewUnit(estab, "Guard", 600));
            subGroup->SetDepth(100);
            subGroup->SetFrontage(200);
            ScenFormationSlot slot;
            slot.group = subGroup;
            slot.index = roles[i];
            slots.push_back(slot);
            made.push_back(subGroup);
        }
        // Made in ascending object ID, so the list below is read by position.
        ASSERT_LT(made[0]->GetObjectID(), made[1]->GetObjectID());
        ASSERT_LT(made[1]->GetObjectID(), made[2]->GetObjectID());
        formation->PlaceGuards(slots, task);
        ASSERT_EQ(formation->GetSubGroupCount(), 3);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(formation->GetSubGroup(static_cast<std::int32_t>(i)), made[c.expected[i]]) << "place " << i;
    }
}

TEST_F(ScenForceFormationGuardsTest, RoadColumnStacksItsGuardsAheadAndTheRearGuardBehindTheFillers)
{
    Start(kScenFormationRoadColumn, false);
    // The distances below are literals that rest on this half depth of 200.
    ASSERT_EQ(halfD, 200) << "D 400";
    // The Main Guard comes first in the list, so the stacking has to follow the roles and not the
    // order of the slots.
    AddGuards({{Role::kRoleMainGuard, 100, 20}, {Role::kRoleAdvanceGuard, 200, 20}, {Role::kRoleRearGuard, 100, 20}});
    const std::uint64_t before = GetRandomDrawCount();
    formation->PlaceGuards(slots, task);
    EXPECT_EQ(GetRandomDrawCount(), before);
    // 200 + 100 / 2, straight ahead.
    EXPECT_EQ(SubGroupOf(slots[0]).GetDistance(), 250);
    EXPECT_EQ(SubGroupOf(slots[0]).GetBearing(), CPodFloat(0));
    // 200, then the Main Guard's whole depth of 100, then half of its own 200.
    EXPECT_EQ(SubGroupOf(slots[1]).GetDistance(), 400);
    // The same distance as the Main Guard; the bearing of FPPi is what puts it behind.
    EXPECT_EQ(SubGroupOf(slots[2]).GetDistance(), 250);
    EXPECT_EQ(SubGroupOf(slots[2]).GetBearing(), FPPi);

    Start(kScenFormationRoadColumn, false);
    AddGuards({{Role::kRoleMainGuard, 100, 20}, {Role::kRoleRearGuard, 100, 20}, {Role::kRoleLineFiller, 300, 20}});
    ScenFormationSubGroup* rear = &SubGroupOf(slots[1]);
    ScenFormationSubGroup* filler = &SubGroupOf(slots[2]);
    formation->PlaceGuards(slots, task);
    // 200 + 300 / 2. The filler therefore ends at 500, which is where the Rear Guard begins.
    EXPECT_EQ(filler->GetDistance(), 350);
    EXPECT_EQ(rear->GetDistance(), 50 + 500) << "behind the last filler, not at half the depth";
    EXPECT_EQ(rear->GetBearing(), FPPi);
}

TEST_F(ScenForceFormationGuardsTest, AllRoundDefenseTurnsALoneGuardIntoTheRearGuardAndDrawsOnlyForTwoFlanks)
{
    Start(kScenFormationAllRoundDefense, false);
    // Changes the depth after Start, so halfD is out of date here and the checks use 300 = 600 / 2
    // directly.
    task->SetDepth(600);
    AddGuards({{Role::kRoleLeftGuard, 100, 80}});
    std::uint64_t before = GetRandomDrawCount();
    formation->PlaceGuards(slots, task);
    EXPECT_EQ(GetRandomDrawCount(), before);
    EXPECT_EQ(slots[0].index, Role::kRoleRearGuard);
    EXPECT_EQ(SubGroupOf(slots[0]).GetRole(), Role::kRoleRearGuard);
    // Straight ahead at half the head's depth and half its own.
    ExpectOffset(0, 0, -(300 + 50));

    Start(kScenFormationAllRoundDefense, false);
    task->SetDepth(600);
    AddGuards({{Role::kRoleLeftGuard, 100, 80}, {Role::kRoleRightGuard, 120, 60}});
    before = GetRandomDrawCount();
    formation->PlaceGuards(slots, task);
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    // The draw decides which flank becomes the Rear Guard, so it is looked up. If neither did,
    // this gives 1 and the next checks fail.
    const std::size_t rearIndex = slots[0].index == Role::kRoleRearGuard ? 0 : 1;
    const std::size_t mainIndex = 1 - rearIndex;
    EXPECT_EQ(slots[rearIndex].index, Role::kRoleRearGuard);
    EXPECT_EQ(SubGroupOf(slots[rearIndex]).GetRole(), Role::kRoleRearGuard);
    EXPECT_EQ(slots[mainIndex].index, Role::kRoleMainGuard);
    EXPECT_EQ(SubGroupOf(slots[mainIndex]).GetRole(), Role::kRoleMainGuard);
    // Both guards stand ahead by the Main Guard's half depth, not each by its own. If the Left
    // Guard becomes the Rear Guard, the other is 120 deep and both are at -360; otherwise both are
    // at -350.
    const std::int32_t a = 300 + SubGroupOf(slots[mainIndex]).GetDepth() / 2;
    // Sideways each stands off by its whole frontage, not half of it: 80 or 60, with the Rear
    // Guard on the left.
    ExpectOffset(rearIndex, -SubGroupOf(slots[rearIndex]).GetFrontage(), -a);
    ExpectOffset(mainIndex, SubGroupOf(slots[mainIndex]).GetFrontage(), -a);
}

TEST_F(ScenForceFormationGuardsTest, AllRoundDefenseOfAGroupWithoutPersonnelStandsAsCloseAsAOneMetreHead)
{
    // Start is not used because it makes the task for the division, and this head must have no
    // personnel.
    ScenRealForce* empty = world.NewUnit(world.divisionEstab, "Empty", 0);
    task = world.NewTask(empty, TaskType::kDefend, kScenFormationAllRoundDefense, false);
    task->SetLocation(Point(5000, 5000));
    task->SetDepth(600);
    formation = world.NewFormation(task, kScenFormationAllRoundDefense);
    AddGuards({{Role::kRoleRearGuard, 100, 80}});
    formation->PlaceGuards(slots, task);
    // The depth of 600 set on the task does not count here. Half of one metre is 0 in integers,
    // which leaves half of the guard's own 100.
    ExpectOffset(0, 0, -(0 + 50));
}

TEST_F(ScenForceFormationGuardsTest, InSituSubGroupsPointFromTheLocationToWhereTheirHeadsStand)
{
    Start(kScenFormationMob, false);
    AddGuards({{Role::kRoleInSituGuard, 100, 80}, {Role::kRoleInSituFiller, 100, 80}, {Role::kRoleLeftGuard, 1, 1}});
    // 300 to the right and 400 ahead of the location at 5000, 5000, which makes the distance
    // exactly 500.
    SubGroupOf(slots[0]).GetHead()->SetLocation(Point(5300, 4600));
    SubGroupOf(slots[1]).GetHead()->SetLocation(Point(5000, 5000));
    // About 6930 from the location, so an offset of 0 shows that this guard was passed over and
    // not that it stood close.
    SubGroupOf(slots[2]).GetHead()->SetLocation(Point(100, 100));
    formation->PlaceGuards(slots, task);
    const FPPolarCoord<std::int32_t> want = ScenForceFormation::ToPolar(300, -400);
    EXPECT_EQ(SubGroupOf(slots[0]).GetOffset().distance, 500);
    EXPECT_EQ(SubGroupOf(slots[0]).GetOffset().bearing, want.bearing);
    EXPECT_EQ(SubGroupOf(slots[1]).GetOffset().distance, 0);
    EXPECT_EQ(SubGroupOf(slots[1]).GetOffset().bearing, CPodFloat(0));
    EXPECT_EQ(SubGroupOf(slots[2]).GetOffset().distance, 0) << "a Mob places no guards";
}
} // namespace

namespace
{
// How far a guard reaches ahead of its reference point is where its head
// stands along its depth: deep in a Vee behind two line companies, less
// deep with a base among them, and measured without that base when the task
// leaves supply units out. A lone unit stands half-way.
TEST_F(ScenForceFormationGuardsTest, AGuardReachesAheadAsFarAsItsHeadStandsBackInItsFormation)
{
    ScenRealForce* hq = world.NewUnit(world.hqEstab, "Battalion HQ", 40);
    ScenRealForce* first = world.NewUnit(world.builder.GetInfantryBattalion(), "A Company", 180);
    ScenRealForce* second = world.NewUnit(world.builder.GetInfantryBattalion(), "B Company", 180);
    ScenRealForce* base = world.NewUnit(world.baseEstab, "Supply Base", 200);
    ScenRealForce* lone = world.NewUnit(world.builder.GetInfantryBattalion(), "C Company", 180);
    Start(kScenFormationVee, false);
    // This group and the next share the HQ and both companies, so the base is the one difference
    // between them.
    ScenFormationSubGroup* companies = world.NewSubGroup(formation, Role::kRoleCentreGuard, hq, {first, second});
    ScenFormationSubGroup* supplied = world.NewSubGroup(formation, Role::kRoleLeftGuard, hq, {first, second, base});
    ScenFormationSubGroup* alone = world.NewSubGroup(formation, Role::kRoleRightGuard, lone);
    // With a depth of 1000 the results read as thousandths of the way back.
    constexpr std::int32_t kDepth = 1000;
    const auto extent = [](ScenForceGroup& group, bool exclude) {
        return ScenForceFormation::EstimateGuardExtent(group, kScenFormationVee, kDepth, TaskType::kDefend, exclude);
    };
    // An HQ over two line companies stands 0.93 of the way back.
    EXPECT_NEAR(extent(*companies, false), 930, 1);
    // A base among them: 0.7; left out, the two companies alone again.
    EXPECT_NEAR(extent(*supplied, false), 700, 1);
    EXPECT_NEAR(extent(*supplied, true), 930, 1);
    EXPECT_TRUE(supplied->ContainsForce(base)) << "the guard itself keeps its base";
    EXPECT_EQ(extent(*alone, false), kDepth / 2);
    // A head off the map reaches nowhere.
    hq->SetStatus(kScenForceReinforcement);
    // Comes last because the same HQ also heads the supplied group, whose estimates need it on the
    // map.
    EXPECT_EQ(extent(*companies, false), 0);
}
} // namespace
