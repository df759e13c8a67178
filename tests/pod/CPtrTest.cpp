/*
 * Checks how CPtr takes and releases references on objects derived from CReferenceCounter. Counted
 * bumps an int owned by the test when it is destroyed, so a test can tell both whether and when an
 * object went. Its child member lets objects own each other, which the assignment and cycle tests
 * need. The last test copies one pointer on several threads and expects the count to return to its
 * start.
 */
#include "pod/CPtr.h"

#include "pod/CReferenceCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Counts its own destructions so the tests can see exactly when it goes.
class Counted : public CReferenceCounter
{
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

    CPtr<Counted> child;

private:
    // Points at a local of the test, which must outlive the object because the destructor writes
    // through it.
    int* m_destroyed;
};

class DerivedCounted : public Counted
{
public:
    using Counted::Counted;
};

TEST(CPtrTest, LastPointerToLetGoDeletes)
{
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    {
        CPtr<Counted> first(object);
        EXPECT_EQ(object->GetReferenceCount(), 1);
        {
            CPtr<Counted> copy(first);
            CPtr<Counted> assigned;
            assigned = first;
            // The three are first, copy and assigned. Moving from copy hands its reference over,
            // so the count stays at 3 and copy ends up null.
            EXPECT_EQ(object->GetReferenceCount(), 3);
            CPtr<Counted> moved(std::move(copy));
            EXPECT_TRUE(copy.IsNull());
            EXPECT_EQ(object->GetReferenceCount(), 3);
        }
        EXPECT_EQ(object->GetReferenceCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(CPtrTest, AssigningTakesTheNewObjectBeforeReleasingTheOld)
{
    int destroyed = 0;
    CPtr<Counted> parent(new Counted(&destroyed));
    parent->child = new Counted(&destroyed);

    // The child is kept alive only through the parent: releasing the parent first
    // would delete the child before it is taken.
    parent = parent->child.Get();
    // Just the parent has gone. The child lost the parent's reference but had already gained the
    // one from the pointer, leaving its count at 1.
    EXPECT_EQ(destroyed, 1);
    ASSERT_FALSE(parent.IsNull());
    EXPECT_EQ(parent->GetReferenceCount(), 1);

    // Releasing first would be fatal here too: the count is 1, so the object would be deleted
    // before it is taken again.
    parent = parent.Get();
    EXPECT_EQ(parent->GetReferenceCount(), 1) << "assigning an object to itself";
    parent = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(CPtrTest, ComparesByObject)
{
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    CPtr<Counted> pointer(object);
    CPtr<Counted> same(object);
    CPtr<Counted> none;
    EXPECT_TRUE(pointer == object);
    EXPECT_TRUE(pointer == same);
    EXPECT_FALSE(pointer == none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(none.Get(), nullptr);
}

TEST(CPtrTest, PointerToDerivedConvertsToPointerToBase)
{
    int destroyed = 0;
    CPtr<DerivedCounted> derived(new DerivedCounted(&destroyed));
    CPtr<Counted> base(derived);
    EXPECT_EQ(base->GetReferenceCount(), 2);
    derived = nullptr;
    EXPECT_EQ(destroyed, 0);
    base = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(CPtrTest, CycleStaysAliveUntilOneLinkIsCleared)
{
    int destroyed = 0;
    CPtr<Counted> first(new Counted(&destroyed));
    first->child = new Counted(&destroyed);
    first->child->child = first;

    // A raw pointer takes no reference, so it does not disturb the counts; it stays valid because
    // the first object still holds the second.
    Counted* second = first->child.Get();
    first = nullptr;
    EXPECT_EQ(destroyed, 0) << "each keeps the other alive";

    // Breaking the cycle from outside frees both.
    CPtr<Counted> handle(second);
    // The handle raises the second object's count to 2. Clearing its child deletes the first
    // object, whose own child pointer then releases the second, bringing it back to 1 until the
    // handle lets go.
    handle->child = nullptr;
    EXPECT_EQ(destroyed, 1);
    handle = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(CPtrTest, CopiesOnManyThreadsKeepTheCountExact)
{
    int destroyed = 0;
    CPtr<Counted> shared(new Counted(&destroyed));
    constexpr int kThreads = 4;
    constexpr int kCopies = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < kCopies; ++i) {
                // Each round takes two references and drops both at the end of the loop body, so
                // any lost update would leave the final count different from 1.
                CPtr<Counted> copy(shared);
                CPtr<Counted> another;
                another = copy;
            }
        });
    }
    // The threads use shared by reference, so they must be finished before the count is checked
    // and before shared goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
}
} // namespace
