#include "foundation/FPAutoCleanup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> freedOrder;

struct Tracked {
    int tag = 0;
    ~Tracked()
    {
        if (tag != 0) {
            freedOrder.push_back(tag);
        }
    }
};

Tracked* MakeArray(int tag)
{
    auto* array = new Tracked[2];
    array[0].tag = tag;
    return array;
}

TEST(FPAutoCleanupTest, FreesArraysInReverseOrderOfRegistration)
{
    freedOrder.clear();
    {
        FPAutoCleanup cleanup;
        cleanup.Add(MakeArray(1));
        cleanup.Add(MakeArray(2));
        cleanup.Add(MakeArray(3));
        EXPECT_TRUE(freedOrder.empty());
    }
    EXPECT_EQ(freedOrder, (std::vector<int>{3, 2, 1}));
}

TEST(FPAutoCleanupTest, TheProcessListAcceptsArraysOfAnyType)
{
    // One list for the whole process. What it holds is freed at exit, where
    // the address sanitizer build reports an array freed with the wrong form
    // of delete.
    FPAutoCleanup& list = FPAutoCleanup::Get();
    EXPECT_EQ(&list, &FPAutoCleanup::Get());
    list.Add(new int[4]);
    list.Add(new char[16]);
}

} // namespace
