// Which model objects an editor holds, and who gets them next.

#include "tools/EditLock.h"

#include <gtest/gtest.h>

TEST(EditLockTest, AnObjectIsHeldOnceAndPassesToTheEditorsThatWaitInOrder)
{
    // Plain ints stand in for the object and its three editors, as just their addresses are
    // compared here.
    int object = 0;
    int first = 0, second = 0, third = 0;
    EXPECT_TRUE(AcquireEditLock(&object, &first));
    EXPECT_FALSE(AcquireEditLock(&object, &second));
    EXPECT_FALSE(AcquireEditLock(&object, &third));
    EXPECT_FALSE(AcquireEditLock(&object, &second)) << "asking twice waits once";
    EXPECT_EQ(GetEditLockHolder(&object), &first);

    // Had the repeated request queued second again, the line would be second, third, second, and
    // the third release would leave the object locked instead of free.
    ReleaseEditLock(&object);
    EXPECT_EQ(GetEditLockHolder(&object), &second);
    ReleaseEditLock(&object);
    EXPECT_EQ(GetEditLockHolder(&object), &third);
    ReleaseEditLock(&object);
    EXPECT_FALSE(IsEditLocked(&object));
    EXPECT_TRUE(AcquireEditLock(&object, &first)) << "free again";
    ReleaseEditLock(&object);
}

TEST(EditLockTest, ReleasingAnObjectNobodyHoldsDoesNothing)
{
    int held = 0, other = 0;
    // Taken without naming an editor, the object still counts as locked.
    ASSERT_TRUE(AcquireEditLock(&held));
    ReleaseEditLock(&other);
    EXPECT_TRUE(IsEditLocked(&held));
    EXPECT_FALSE(IsEditLocked(&other));
    ReleaseEditLock(&held);
    EXPECT_FALSE(IsEditLocked(&held));
}
