/*
 * Tests the counting base class directly, without a smart pointer: deletion on the last Release,
 * copying and assigning, and use from several threads. RefCountCounted reports its destruction
 * through an atomic counter that the test owns and that must outlive the object.
 */
#include "pod/CReferenceCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class RefCountCounted : public CReferenceCounter
{
public:
    explicit RefCountCounted(std::atomic<int>& deletions) : m_deletions(deletions) {}
    ~RefCountCounted() override { ++m_deletions; }

private:
    std::atomic<int>& m_deletions;
};

TEST(CReferenceCounterTest, TheLastReleaseDeletes)
{
    std::atomic<int> deletions = 0;
    auto* object = new RefCountCounted(deletions);
    EXPECT_EQ(object->GetReferenceCount(), 0);
    object->AddRef();
    object->AddRef();
    object->Release();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    object->Release();
    EXPECT_EQ(deletions, 1);
}

TEST(CReferenceCounterTest, ACopyStartsWithoutReferences)
{
    std::atomic<int> deletions = 0;
    RefCountCounted original(deletions);
    // The objects in this test live on the stack, so their references are never released: a
    // Release down to zero would call delete on them.
    original.AddRef();
    RefCountCounted copy(original);
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    copy.AddRef();
    // The cast assigns just the base part; the derived class has a reference member, which leaves
    // it without a usable assignment operator of its own.
    static_cast<CReferenceCounter&>(copy) = original;
    EXPECT_EQ(copy.GetReferenceCount(), 1) << "assignment keeps the target's own count";
}

TEST(CReferenceCounterTest, ReferencesTakenAndDroppedOnManyThreadsDeleteOnce)
{
    std::atomic<int> deletions = 0;
    auto* object = new RefCountCounted(deletions);
    object->AddRef(); // the main thread's reference
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The main thread's reference keeps the count at 1 or more, so no Release in the loops can
        // delete the object while other threads still use it.
        threads.emplace_back([object] {
            for (int i = 0; i < 10000; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_EQ(deletions, 0);
    object->Release();
    EXPECT_EQ(deletions, 1);
}
} // namespace
