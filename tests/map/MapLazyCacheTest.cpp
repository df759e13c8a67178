/*
 * Checks a cache that makes its value on the first request, also when several threads ask at once.
 * Get runs the maker and keeps the result, Find looks without making, and Reset empties the cache
 * so that the next Get makes again. Two finer-grained helpers work on single entries of a table:
 * FillEntryOnce runs a fill once per entry, while LoadOrCompute replaces a marker value with a
 * computed one. The threaded tests start their threads together to provoke collisions and count
 * the outcome in atomics.
 */
#include "map/MapLazyCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int kThreadCount = 8;
constexpr int kEntries = 2000;

// Holds the threads at a flag until the last one has been created, since otherwise the first might
// finish before the others start. It joins them before returning, so a body may capture the
// caller's locals by reference.
template <class Body>
void RunOnThreads(Body body)
{
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadCount; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            body(t);
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
}

// The fill in the test writes value only; moving state away from -1 is left to FillEntryOnce.
struct Entry
{
    std::int32_t value = 0;
    std::int32_t state = -1;
};
} // namespace

TEST(MapLazyCacheTest, ConcurrentFirstRequestsMakeTheValueOnce)
{
    MapLazyCache<std::vector<int>> cache;
    std::atomic<int> makes{0};
    // Each thread writes only its own slot, so the vector needs no lock.
    std::vector<const std::vector<int>*> seen(kThreadCount);
    RunOnThreads([&](int t) {
        seen[static_cast<std::size_t>(t)] = cache.Get([&] {
            ++makes;
            return std::make_unique<std::vector<int>>(1000, 7);
        });
    });
    EXPECT_EQ(makes.load(), 1);
    for (const std::vector<int>* value : seen) {
        ASSERT_EQ(value, cache.Find());
        EXPECT_EQ(value->size(), 1000u);
    }
}

TEST(MapLazyCacheTest, ResetMakesTheNextRequestMakeAgain)
{
    MapLazyCache<int> cache;
    int makes = 0;
    // The value is the number of the make that produced it, so a repeated 1 shows that the cached
    // value was reused.
    auto make = [&] { return std::make_unique<int>(++makes); };
    EXPECT_EQ(*cache.Get(make), 1);
    EXPECT_EQ(*cache.Get(make), 1);
    cache.Reset();
    EXPECT_EQ(cache.Find(), nullptr);
    EXPECT_EQ(*cache.Get(make), 2);
}

TEST(MapLazyCacheTest, AMakeThatGivesNothingIsTriedAgain)
{
    MapLazyCache<int> cache;
    // A maker that returns null leaves the cache empty; the failure is not remembered, and the
    // next Get runs its own maker.
    EXPECT_EQ(cache.Get([] { return std::unique_ptr<int>(); }), nullptr);
    EXPECT_EQ(*cache.Get([] { return std::make_unique<int>(5); }), 5);
}

TEST(MapLazyCacheTest, ACopyStartsEmpty)
{
    MapLazyCache<int> cache;
    cache.Get([] { return std::make_unique<int>(1); });
    // Copying carries over no value, and the source keeps its own.
    const MapLazyCache<int> copy(cache);
    EXPECT_EQ(copy.Find(), nullptr);
    EXPECT_NE(cache.Find(), nullptr);
}

TEST(MapLazyCacheTest, EveryEntryIsFilledOnceAndReadWhole)
{
    MapLazyCache<std::vector<Entry>> cache;
    std::vector<std::atomic<int>> fills(kEntries);
    std::atomic<int> torn{0};
    RunOnThreads([&](int t) {
        std::vector<Entry>& entries = *cache.Get([] { return std::make_unique<std::vector<Entry>>(kEntries); });
        // Each thread walks the entries from a different start, so first requests collide.
        for (int i = 0; i < kEntries; ++i) {
            // Thread 3, for example, starts at 3 * 2000 / 8 = 750 and wraps round at 2000, so each
            // thread still visits each entry once.
            const int index = (i + t * kEntries / kThreadCount) % kEntries;
            Entry& entry = entries[static_cast<std::size_t>(index)];
            cache.FillEntryOnce(entry.state, 0, [&] {
                ++fills[static_cast<std::size_t>(index)];
                entry.value = index * 3 + 1;
            });
            // This read comes right after FillEntryOnce returns, so a thread that lost the race
            // must have waited for the fill to finish. An unfilled entry cannot pass unnoticed: it
            // holds 0, while the smallest expected value is 1.
            if (entry.value != index * 3 + 1)
                ++torn;
        }
    });
    EXPECT_EQ(torn.load(), 0);
    for (int i = 0; i < kEntries; ++i)
        EXPECT_EQ(fills[static_cast<std::size_t>(i)].load(), 1) << "entry " << i;
}

TEST(MapLazyCacheTest, LoadOrComputeKeepsAComputedEntry)
{
    std::uint16_t entry = 0xFFFF;
    int computes = 0;
    auto compute = [&] {
        ++computes;
        return std::uint16_t{812};
    };
    // 0xFFFF marks an entry not computed yet. The first call stores 812 in the entry itself, and
    // the second finds it there.
    EXPECT_EQ(MapLazyCache<int>::LoadOrCompute(entry, std::uint16_t{0xFFFF}, compute), 812);
    EXPECT_EQ(MapLazyCache<int>::LoadOrCompute(entry, std::uint16_t{0xFFFF}, compute), 812);
    EXPECT_EQ(computes, 1);
    EXPECT_EQ(entry, 812);
}

TEST(MapLazyCacheTest, LoadOrComputeFromManyThreadsAgreesOnEveryEntry)
{
    std::vector<std::uint16_t> entries(kEntries, 0xFFFF);
    std::atomic<int> wrong{0};
    RunOnThreads([&](int t) {
        for (int i = 0; i < kEntries; ++i) {
            // As 7 shares no factor with 2000, each thread reaches each index once, in an order
            // shifted by 131 per thread.
            const int index = (i * 7 + t * 131) % kEntries;
            const std::uint16_t value = MapLazyCache<int>::LoadOrCompute(
                entries[static_cast<std::size_t>(index)], std::uint16_t{0xFFFF},
                [index] { return static_cast<std::uint16_t>(index % 2048); });
            if (value != index % 2048)
                ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}
