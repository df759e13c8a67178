#include "intel/ScenForceMemoSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Two units by address only: the table never reads what they are.
const int kSlotsUnitA = 1;
const int kSlotsUnitB = 2;
} // namespace

// A unit keeps its working in its own slot from one ask to the next, and a
// second unit gets a slot of its own.
TEST(ScenForceMemoSlotsTest, EachUnitFindsItsOwnWorkingAgain)
{
    ScenForceMemoSlots<std::string> slots;
    std::int32_t slotA = -1;
    std::int32_t slotB = -1;
    EXPECT_EQ(slots.Find(&kSlotsUnitA, slotA), nullptr);
    slots.Get(&kSlotsUnitA, slotA) = "a";
    slots.Get(&kSlotsUnitB, slotB) = "b";
    EXPECT_NE(slotA, slotB);
    const std::int32_t kept = slotA;
    EXPECT_EQ(slots.Get(&kSlotsUnitA, slotA), "a");
    EXPECT_EQ(slotA, kept) << "found again, not added";
    ASSERT_NE(slots.Find(&kSlotsUnitB, slotB), nullptr);
    EXPECT_EQ(*slots.Find(&kSlotsUnitB, slotB), "b");
    EXPECT_EQ(slots.Size(), 2U);
}

// A slot number that is not the unit's own (the table was emptied and its
// slot given to another unit, or the number is one another thread's table
// gave out, or past the end) never hands over another unit's working: the
// unit gets a new slot with an empty value.
TEST(ScenForceMemoSlotsTest, ASlotGivenToAnotherUnitIsNeverReadAsOnesOwn)
{
    ScenForceMemoSlots<std::string> slots;
    std::int32_t slotA = -1;
    std::int32_t slotB = -1;
    slots.Get(&kSlotsUnitA, slotA) = "a";
    slots.Clear();
    EXPECT_EQ(slots.Find(&kSlotsUnitA, slotA), nullptr) << "past the end after emptying";
    slots.Get(&kSlotsUnitB, slotB) = "b";
    ASSERT_EQ(slotB, slotA) << "the emptied table gives the same number to the other unit";
    EXPECT_EQ(slots.Find(&kSlotsUnitA, slotA), nullptr);
    std::string& fresh = slots.Get(&kSlotsUnitA, slotA);
    EXPECT_EQ(fresh, "");
    EXPECT_NE(slotA, slotB);
    EXPECT_EQ(*slots.Find(&kSlotsUnitB, slotB), "b") << "the other unit keeps its own";

    // A number from another table.
    ScenForceMemoSlots<std::string> other;
    other.Get(&kSlotsUnitA, slotA) = "a elsewhere";
    std::int32_t elsewhere = slotB;
    EXPECT_EQ(other.Find(&kSlotsUnitB, elsewhere), nullptr);
    EXPECT_EQ(other.Get(&kSlotsUnitB, elsewhere), "");
    EXPECT_EQ(elsewhere, 1) << "a slot of its own in the other table";
}
