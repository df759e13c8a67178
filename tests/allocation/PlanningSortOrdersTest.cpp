// The orders planners sort forces, sub-groups, formation slots, plan-task
// records and tasks by: each key in turn, and the object ID (the larger
// first) when the keys tie, except for tasks, whose ties stay unordered.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/PlanningSortOrders.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "plandoctrine/ForceRequirement.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
class PlanningSortOrdersTest : public ::testing::Test
{
protected:
    // The list comes in by value, so the caller's order is untouched and one list can be sorted
    // several times. std::sort does not keep the order of equal items, so a fixed result here also
    // shows that the order under test breaks its ties itself.
    template <class T, class Order>
    static std::vector<std::string> SortedNames(std::vector<T*> items, Order order)
    {
        std::sort(items.begin(), items.end(), order);
        std::vector<std::string> names;
        for (const T* item : items)
            names.push_back(item->GetName());
        return names;
    }

    // The order of calls matters to the tests: a unit made later has the larger object ID and wins
    // ties.
    ScenRealForce* Rifles(const std::string& name, std::int32_t men, FPPoint<std::int32_t> at = {0, 0})
    {
        ScenRealForce* unit = world.NewUnit(world.builder.GetInfantryBattalion(), name, men);
        unit->SetLocation(at);
        return unit;
    }

    ForceGroupTestWorld world;
};

// Created in the order division, 2nd brigade, battery, 1st brigade,
// infantry, tanks: each later one has the larger object ID.
TEST_F(PlanningSortOrdersTest, ForcesByRoleThenTheLargerObjectIdFirst)
{
    // The list is in order of creation and the expected result is its exact reverse. The role does
    // not separate these units, so the object ID alone settles their order.
    const std::vector<ScenRealForce*> forces{world.division, world.brigade2, world.battery,
                                             world.brigade1, world.infantry, world.tanks};
    EXPECT_EQ(SortedNames(forces, CompareForcesByRole{}),
              (std::vector<std::string>{"Tanks", "Infantry", "Battery", "1st Brigade", "2nd Brigade", "Division"}));
    // The same whatever order the list came in.
    std::vector<ScenRealForce*> reversed(forces.rbegin(), forces.rend());
    // Feeding the list backwards guards against a result that merely reflects the input order.
    EXPECT_EQ(SortedNames(reversed, CompareForcesByRole{}), SortedNames(forces, CompareForcesByRole{}));
    // An item must not come before itself. std::sort relies on such a strict order, and its
    // behaviour is undefined without it.
    EXPECT_FALSE(CompareForcesByRole{}(world.tanks, world.tanks));
}

TEST_F(PlanningSortOrdersTest, ForcesByDistanceSquareInSixtyFourBits)
{
    // 50 km squared does not fit 32 bits: wrapped, it would sort first.
    ScenRealForce* far = Rifles("far", 500, {50000, 0});
    ScenRealForce* near = Rifles("near", 500, {40000, 0});
    ScenRealForce* tieLow = Rifles("tie, created first", 500, {0, 300});
    ScenRealForce* tieHigh = Rifles("tie, created last", 500, {300, 0});
    EXPECT_EQ(SortedNames(std::vector<ScenRealForce*>{far, near, tieLow, tieHigh},
                          CompareForcesByDistance({0, 0})),
              (std::vector<std::string>{"tie, created last", "tie, created first", "near", "far"}));
}

TEST_F(PlanningSortOrdersTest, ForcesBySuperiorThenStrengthFraction)
{
    ScenRealForce* key = world.brigade1;
    ScenRealForce* other = world.brigade2;
    // A battalion's full strength of men gives the fraction 1.
    const std::int32_t full = world.builder.GetInfantryBattalion()->GetFullStrength();
    // The fractions are 0.9, 0.5, 0.7 and 0.5. The weakest goes first, and the two at 0.5 leave
    // the choice to the object ID, so \"also weak\", made later, leads \"weak\".
    ScenRealForce* strong = Rifles("strong", full * 9 / 10);
    ScenRealForce* weak = Rifles("weak", full / 2);
    ScenRealForce* middling = Rifles("middling", full * 7 / 10);
    ScenRealForce* alsoWeak = Rifles("also weak", full / 2);
    ASSERT_LT(weak->GetPersonnelRatio(), middling->GetPersonnelRatio());
    // The strong and middling units have their two superiors crossed over, so each belongs to the
    // key under only one of the two readings. The weak units do not belong to the key under
    // either.
    strong->SetSuperior(key);
    strong->SetSecondSuperior(other);
    middling->SetSuperior(other);
    middling->SetSecondSuperior(key);
    weak->SetSuperior(other);
    alsoWeak->SetSuperior(other);
    const std::vector<ScenRealForce*> forces{strong, weak, middling, alsoWeak};

    struct Case
    {
        const char* what;
        const ScenRealForce* key;
        bool subordinateList;
        std::vector<std::string> order;
    };
    // Belonging to the key outranks the fraction. With the flag false the superior is compared, so
    // the strong unit leads despite its 0.9. With it true the second superior counts, and the
    // middling unit leads instead. The rest follow by fraction in both cases, and without a key
    // the flag changes nothing.
    const std::vector<Case> cases{
        {"no key: the fraction alone", nullptr, false, {"also weak", "weak", "middling", "strong"}},
        {"no key, either superior", nullptr, true, {"also weak", "weak", "middling", "strong"}},
        {"the key's current subordinates first", key, false, {"strong", "also weak", "weak", "middling"}},
        {"the key's listed subordinates first", key, true, {"middling", "also weak", "weak", "strong"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedNames(forces, CompareForcesBySuperior(c.key, c.subordinateList)), c.order) << c.what;
}

TEST_F(PlanningSortOrdersTest, SubGroupsByMenDescendingThenHeadId)
{
    ScenRealForce* first = Rifles("first", 300);
    ScenRealForce* second = Rifles("second", 300);
    ScenRealForce* big = Rifles("big", 700);
    std::vector<CPodPtr<ScenSubForceGroup>> subs;
    // The heads go in as first, big, second, so the two with 300 men have to change places for the
    // later one to lead.
    for (ScenRealForce* head : {first, big, second}) {
        CPodPtr<ScenSubForceGroup> sub(new ScenSubForceGroup());
        sub->SetRootForce(head);
        // The order compares amounts held in the sub-group, so they are worked out here, after the
        // head is set and before the sort.
        sub->ComputeCategoryAmounts();
        subs.push_back(sub);
    }
    std::sort(subs.begin(), subs.end(), CompareSubGroupsByCategoryCount{});
    std::vector<std::string> names;
    for (const CPodPtr<ScenSubForceGroup>& sub : subs)
        names.push_back(sub->GetHead()->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"big", "second", "first"}));

    // Sub-groups that have not been fitted to the slot or scored for the
    // record have no value there: the head decides.
    const ScenFormationSlot slot;
    const PlanAssessmentRecord record;
    // After the sort, index 1 is \"second\" and index 2 is \"first\", two heads with equal men.
    // Testing both directions for the slot shows that the head's ID gives a real order and not
    // just a true for any pair.
    EXPECT_TRUE(CompareSubGroupsBySlotValue(slot)(subs[1], subs[2]));
    EXPECT_FALSE(CompareSubGroupsBySlotValue(slot)(subs[2], subs[1]));
    EXPECT_TRUE(CompareSubGroupsBySuitability(record)(subs[1], subs[2]));
}

TEST_F(PlanningSortOrdersTest, SlotsByWeightOrByRoleAndRange)
{
    // Builds a slot around a new group led by the given head. The ties below follow the head's ID,
    // not the order in which the groups are made.
    auto slotOf = [&](ScenRealForce* head, CPodFloat weight) {
        ScenFormationSlot slot;
        slot.group = world.Add<ScenForceGroup>();
        slot.group->SetRootForce(head);
        slot.weight = weight;
        return slot;
    };
    // Infantry was created before the tanks, the battery before both.
    std::vector<ScenFormationSlot> slots{slotOf(world.battery, CPodFloat(0.5)),
                                         slotOf(world.infantry, CPodFloat(2)), slotOf(world.tanks, CPodFloat(2))};
    // Captures the slots by reference, so it must be called after the sort to show the sorted
    // order.
    auto heads = [&] {
        std::vector<std::string> names;
        for (const ScenFormationSlot& slot : slots)
            names.push_back(slot.group->GetHead()->GetName());
        return names;
    };
    // The heaviest weight goes first: tanks and infantry tie at 2 and the tanks, created later,
    // lead, with the battery at 0.5 last. The range check below relies on this result, taking the
    // battery from index 2 and the tanks from index 0.
    std::sort(slots.begin(), slots.end(), CompareSlotsByWeight{});
    EXPECT_EQ(heads(), (std::vector<std::string>{"Tanks", "Infantry", "Battery"}));

    // All of role 0: the slot whose guns reach farthest goes last.
    CPodVector<ScenUnitEquipment> guns;
    guns.emplace_back(world.builder.GetHowitzer(), 4);
    world.battery->SetEquipment(guns);
    world.battery->RecomputeEquipment();
    // These checks make sure that the two slots really differ in range: the battery's howitzers
    // give it a reach above 0 and the tanks have none.
    ASSERT_GT(slots[2].group->GetValues(true)->bombardMaxRangeMax, 0);
    // The battery is put in front, so the sort has to move it. The slots are copied, which leaves
    // the first list as it was.
    std::vector<ScenFormationSlot> byRange{slots[2], slots[0]};
    ASSERT_EQ(byRange[1].group->GetValues(true)->bombardMaxRangeMax, 0);
    std::sort(byRange.begin(), byRange.end(), CompareSlotsByRangeNeed{});
    EXPECT_EQ(byRange[0].group->GetHead(), world.tanks);
    EXPECT_EQ(byRange[1].group->GetHead(), world.battery);
}

TEST_F(PlanningSortOrdersTest, PlanRecordsByRankOrScoreThenTaskId)
{
    struct Entry
    {
        const char* name;
        std::int32_t orderKey;
        CPodFloat score;
    };
    // Tasks are created in this order: a later one has the larger ID.
    const Entry entries[] = {{"a", 2, CPodFloat(0.5)}, {"b", 0, CPodFloat(3)}, {"c", 2, CPodFloat(3)},
                             {"d", 4, CPodFloat(1)}};
    std::vector<PlanAssessmentRecord> records;
    // Maps each task back to its letter, so that a whole sorted order can be compared as one short
    // string.
    std::map<const ScenTask*, std::string> names;
    for (const Entry& e : entries) {
        PlanAssessmentRecord record;
        record.task = world.Add<ScenTask>();
        names[record.task.Get()] = e.name;
        record.orderKey = e.orderKey;
        record.score = e.score;
        records.push_back(record);
    }
    // Sorts pointers to the records, which leaves the records in place for the next order. The
    // pointers stay valid because the vector has finished growing by now.
    auto sortedBy = [&](auto order) {
        std::vector<const PlanAssessmentRecord*> pointers;
        for (const PlanAssessmentRecord& record : records)
            pointers.push_back(&record);
        std::sort(pointers.begin(), pointers.end(), order);
        std::string sorted;
        for (const PlanAssessmentRecord* record : pointers)
            sorted += names[record->task.Get()];
        return sorted;
    };
    // Rank runs upwards: b with 0, then a and c with 2, then d with 4. Of the tied pair c goes
    // first, as its task was created later.
    EXPECT_EQ(sortedBy(ComparePlanRecordsByRank{}), "bcad");
    // Score runs downwards: b and c tie at 3 and c has the larger task ID, then d with 1 and a
    // with 0.5.
    EXPECT_EQ(sortedBy(ComparePlanRecordsByScore{}), "cbda");

    // A record without a task goes by its group's head.
    PlanAssessmentRecord byGroup;
    // The second group is made later and so has the larger ID of the two, yet the first record
    // must lead. That shows that the heads are compared, the tanks having a larger ID than the
    // infantry, and not the groups themselves.
    byGroup.group = world.Add<ScenForceGroup>();
    byGroup.group->SetRootForce(world.tanks);
    PlanAssessmentRecord byOtherGroup = byGroup;
    byOtherGroup.group = world.Add<ScenForceGroup>();
    byOtherGroup.group->SetRootForce(world.infantry);
    EXPECT_TRUE(ComparePlanRecordsByRank{}(byGroup, byOtherGroup));
    EXPECT_FALSE(ComparePlanRecordsByRank{}(byOtherGroup, byGroup));
}

TEST_F(PlanningSortOrdersTest, TasksEquallyFarAreNotOrderedSoAStableSortKeepsThem)
{
    // The task itself is given no place; its distance comes from the force at the head of its
    // group.
    auto taskAt = [&](const std::string& name, FPPoint<std::int32_t> at) {
        auto* task = world.Add<ScenTask>();
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(Rifles(name, 300, at));
        task->SetForceGroup(group);
        return task;
    };
    ScenTask* east = taskAt("east", {500, 0});
    ScenTask* north = taskAt("north", {0, 500});
    ScenTask* near = taskAt("near", {100, 100});
    // This task has no group and so no force to measure from. The order must handle that and put
    // it after any task that has a distance.
    ScenTask* alone = world.Add<ScenTask>();
    const CompareTasksByDistance order({0, 0});
    // False both ways means that the order treats the two as equal: both are 500 m away, and the
    // larger ID does not decide as it does for forces.
    EXPECT_FALSE(order(east, north));
    EXPECT_FALSE(order(north, east));
    // The point (100, 100) gives a square of 20,000 against 250,000 for the tasks at 500 m.
    EXPECT_TRUE(order(near, east));
    EXPECT_TRUE(order(east, alone));

    std::vector<ScenTask*> tasks{alone, north, east, near};
    // Only a stable sort gives a definite result here, since std::sort may leave equal tasks in
    // either order. North enters before east and so stays before it.
    std::stable_sort(tasks.begin(), tasks.end(), order);
    std::vector<std::string> names;
    for (const ScenTask* task : tasks)
        names.push_back(task->GetForce() != nullptr ? task->GetForce()->GetName() : "no force");
    EXPECT_EQ(names, (std::vector<std::string>{"near", "north", "east", "no force"}));
}
} // namespace
