/*
 * Exercises a shared cache through a value type that counts its live instances, so the tests can
 * tell a discarded value from a freed one. Get runs the given maker when nothing is cached and
 * hands out shared ownership, while Reset drops only the cache's own reference. Later tests race
 * threads on first requests and on discards.
 */
#include "map/MapSharedCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
// Counts the values alive, so a test sees when one is freed.
struct Tracked
{
    // Parentheses give 4096 cells of 1 each, so a whole value sums to 4096.
    explicit Tracked(std::atomic<int>& alive) : alive(alive), cells(4096, 1) { ++alive; }
    ~Tracked() { --alive; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    std::atomic<int>& alive;
    std::vector<int> cells;
};
} // namespace

TEST(MapSharedCacheTest, AValueHandedOutOutlivesADiscard)
{
    std::atomic<int> alive{0};
    MapSharedCache<Tracked> cache;
    std::shared_ptr<const Tracked> held = cache.Get([&] { return std::make_unique<Tracked>(alive); });
    cache.Reset();
    EXPECT_EQ(cache.Find(), nullptr);
    ASSERT_EQ(alive.load(), 1);
    EXPECT_EQ(held->cells.size(), 4096u);
    // The cache let go at Reset, so this was the last owner and the count falls from 1 to 0.
    held.reset();
    EXPECT_EQ(alive.load(), 0);
}

TEST(MapSharedCacheTest, TheRequestAfterADiscardMakesAFreshValue)
{
    std::atomic<int> alive{0};
    MapSharedCache<Tracked> cache;
    auto make = [&] { return std::make_unique<Tracked>(alive); };
    // Holding the first value keeps its address in use, so the second cannot land there and
    // compare equal by chance.
    const std::shared_ptr<const Tracked> first = cache.Get(make);
    EXPECT_EQ(cache.Get(make), first);
    cache.Reset();
    const std::shared_ptr<const Tracked> second = cache.Get(make);
    EXPECT_NE(second, first);
    EXPECT_EQ(alive.load(), 2);
}

TEST(MapSharedCacheTest, ConcurrentFirstRequestsMakeTheValueOnce)
{
    std::atomic<int> alive{0};
    std::atomic<int> makes{0};
    MapSharedCache<Tracked> cache;
    // Sized before the threads start, so each writes its own element and none moves.
    std::vector<std::shared_ptr<const Tracked>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            seen[t] = cache.Get([&] {
                ++makes;
                return std::make_unique<Tracked>(alive);
            });
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(makes.load(), 1);
    for (const auto& value : seen)
        EXPECT_EQ(value, seen.front());
}

// One thread discards again and again while others read whole values: every
// read sees a complete value and nothing is left alive at the end.
TEST(MapSharedCacheTest, ReadersAndADiscardingThreadShareTheValueSafely)
{
    std::atomic<int> alive{0};
    std::atomic<bool> stop{false};
    std::atomic<int> wrongSums{0};
    {
        // The inner scope destroys the cache, and any value it still holds, before the final count
        // is read.
        MapSharedCache<Tracked> cache;
        auto make = [&] { return std::make_unique<Tracked>(alive); };
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back([&] {
                for (int i = 0; i < 300; ++i) {
                    const std::shared_ptr<const Tracked> value = cache.Get(make);
                    if (std::accumulate(value->cells.begin(), value->cells.end(), 0) != 4096)
                        ++wrongSums;
                }
            });
        std::thread discarder([&] {
            while (!stop.load())
                cache.Reset();
        });
        for (std::thread& reader : readers)
            reader.join();
        // Set only after the readers finish, so discarding can go on until their last read;
        // without it the join below would never return.
        stop = true;
        discarder.join();
    }
    EXPECT_EQ(wrongSums.load(), 0);
    EXPECT_EQ(alive.load(), 0);
}
