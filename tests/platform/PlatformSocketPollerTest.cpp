// Waiting on many descriptors at once: each ready one is reported once until
// it is armed again, and a wake ends a wait from another thread.
#include "platform/PlatformSocketPoller.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

class PlatformSocketPollerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
    void TearDown() override
    {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }

    int ends_[2] = {-1, -1};
};

TEST_F(PlatformSocketPollerTest, AReadyDescriptorIsReportedOnceUntilItIsArmedAgain)
{
    PlatformSocketPoller poller;
    ASSERT_TRUE(poller.IsValid());
    ASSERT_TRUE(poller.Add(ends_[0], 7));
    std::vector<uint64_t> ready;
    poller.Wait(ready, 0);
    EXPECT_TRUE(ready.empty());

    ASSERT_EQ(::write(ends_[1], "x", 1), 1);
    poller.Wait(ready, 1000);
    EXPECT_EQ(ready, std::vector<uint64_t>{7});
    // Still unread, but resting.
    poller.Wait(ready, 0);
    EXPECT_TRUE(ready.empty());
    ASSERT_TRUE(poller.Rearm(ends_[0], 7));
    poller.Wait(ready, 1000);
    EXPECT_EQ(ready, std::vector<uint64_t>{7});

    // A removed descriptor is not reported, and the peer's close is.
    poller.Remove(ends_[0]);
    poller.Wait(ready, 0);
    EXPECT_TRUE(ready.empty());
    ASSERT_TRUE(poller.Add(ends_[1], 9));
    ::shutdown(ends_[0], SHUT_WR);
    poller.Wait(ready, 1000);
    EXPECT_EQ(ready, std::vector<uint64_t>{9});
}

TEST_F(PlatformSocketPollerTest, AWakeEndsAWaitWithoutALimitAndIsKeptForTheNextOne)
{
    PlatformSocketPoller poller;
    ASSERT_TRUE(poller.Add(ends_[0], 1));
    std::vector<uint64_t> ready{5};
    std::thread waker([&poller] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        poller.Wake();
    });
    poller.Wait(ready, -1);
    waker.join();
    EXPECT_TRUE(ready.empty());

    poller.Wake();
    const auto started = std::chrono::steady_clock::now();
    poller.Wait(ready, 5000);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

} // namespace
