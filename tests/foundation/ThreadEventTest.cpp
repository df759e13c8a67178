/*
 * Checks that an event holds at most one signal, which a single wait uses up, and that Set from
 * another thread ends an unlimited wait.
 */
#include "foundation/ThreadEvent.h"
#include "FunctionThread.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreadEventTest, OneSetReleasesOneWait)
{
    ThreadEvent event;
    EXPECT_FALSE(event.Wait(0));
    // The second Set finds the signal already present, so two Sets still allow just one Wait.
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(ThreadEventTest, ResetClearsASignal)
{
    ThreadEvent event;
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(1));
}

TEST(ThreadEventTest, ASetFromAnotherThreadEndsAWaitWithoutLimit)
{
    ThreadEvent event;
    FunctionThread thread([&](FunctionThread&) { event.Set(); });
    thread.Start();
    EXPECT_TRUE(event.Wait(kThreadNoTimeLimit));
}

} // namespace
