/*
 * Checks an ordered index from 32-bit keys to object entries, mostly by comparing a walk over it
 * with the keys expected. Beyond the lookups, bounds and erasing known from std::map, the tests
 * hold it to what callers may keep across changes: entry addresses, iterators and remembered
 * places. Many of them therefore insert in front of existing entries or erase enough to have the
 * holes squeezed out, which moves the places but must not move the entries. Three helpers build
 * key ranges, insert them and read the keys back. Where a pool is used, it is declared before the
 * index so that it outlives it.
 */
#include "pod/CPodClassIndex.h"

#include "pod/CPodNodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Collects the keys by walking the index, so a comparison with the result checks the order and the
// absence of erased entries as well as the contents.
std::vector<std::int32_t> CPodClassIndexKeysOf(const CPodClassIndex& index)
{
    std::vector<std::int32_t> keys;
    for (const auto& [objectID, entry] : index)
        keys.push_back(objectID);
    return keys;
}

// Both ends are included if the step lands on them: (0, 998, 2) gives 500 keys ending in 998,
// while (1, 2000, 3) ends in 1999. The step must be positive, or the loop does not reach its end,
// and last + step must fit in 32 bits.
std::vector<std::int32_t> CPodClassIndexRange(std::int32_t first, std::int32_t last, std::int32_t step = 1)
{
    std::vector<std::int32_t> keys;
    for (std::int32_t key = first; key <= last; key += step)
        keys.push_back(key);
    return keys;
}

// Inserts in the order given, which lets a test choose the order of arrival; a key that is already
// there keeps its entry.
void CPodClassIndexInsertAll(CPodClassIndex& index, const std::vector<std::int32_t>& keys)
{
    for (const std::int32_t key : keys)
        index.try_emplace(key);
}

TEST(CPodClassIndexTest, WalksInAscendingOrderWhateverOrderTheKeysCameIn)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> keys;
    };
    const Case cases[] = {
        {"ascending", {1, 2, 3, 4, 5}},
        {"descending", {5, 4, 3, 2, 1}},
        {"scattered with repeats", {40, 7, 99, 7, 13, 0, 40, std::numeric_limits<std::int32_t>::max() - 1, 8}},
        {"negative and zero", {3, -2, 0, -7, 1}},
    };
    CPodNodePool pool;
    for (const Case& test : cases) {
        // Each case runs once without a pool and once with it. The one pool serves the pooled
        // indexes in turn, each destroyed before the next is made.
        for (CPodNodePool* usedPool : {static_cast<CPodNodePool*>(nullptr), &pool}) {
            SCOPED_TRACE(std::string(test.name) + (usedPool != nullptr ? ", pooled" : ", heap"));
            CPodClassIndex index(usedPool);
            std::set<std::int32_t> expected;
            for (const std::int32_t key : test.keys) {
                const auto [entry, inserted] = index.try_emplace(key);
                // The std::set serves as the model: its insert says whether the key is new. In the
                // scattered case the second 7 and the second 40 must be reported as not inserted,
                // leaving seven entries from nine keys.
                EXPECT_EQ(inserted, expected.insert(key).second);
                EXPECT_EQ(entry->first, key);
            }
            EXPECT_EQ(CPodClassIndexKeysOf(index), std::vector<std::int32_t>(expected.begin(), expected.end()));
            EXPECT_EQ(index.size(), expected.size());
            for (const std::int32_t key : expected) {
                ASSERT_NE(index.find(key), index.end());
                EXPECT_EQ(index.find(key)->first, key);
            }
            // -100 lies below the keys of all cases. 1000 lies beyond them in three cases, but in
            // the scattered one it falls in the gap between 99 and the largest key.
            EXPECT_EQ(index.find(-100), index.end());
            EXPECT_FALSE(index.contains(1000));
        }
    }
}

TEST(CPodClassIndexTest, BoundsAndAtOfPresentAndMissingKeys)
{
    CPodClassIndex index;
    CPodClassIndexInsertAll(index, {10, 20, 30});
    // Calls through this reference choose the const overloads, so both forms of at are tested.
    const CPodClassIndex& constIndex = index;
    // lower_bound gives the first key not below the one asked for, so 15 and 20 both lead to 20;
    // upper_bound gives the first key above it, so 20 leads to 30.
    EXPECT_EQ(index.lower_bound(15)->first, 20);
    EXPECT_EQ(index.lower_bound(20)->first, 20);
    EXPECT_EQ(constIndex.upper_bound(20)->first, 30);
    EXPECT_EQ(index.upper_bound(30), index.end());
    EXPECT_EQ(index.lower_bound(31), index.end());
    EXPECT_EQ(index.lower_bound(-5)->first, 10);
    index.at(20).SetFirstNode(7);
    EXPECT_EQ(constIndex.at(20).GetFirstNode(), 7);
    EXPECT_THROW((void)index.at(25), std::out_of_range);
    EXPECT_THROW((void)constIndex.at(40), std::out_of_range);
    // Bounds skip the places of erased entries.
    index.erase(20);
    EXPECT_EQ(index.lower_bound(15)->first, 30);
    EXPECT_EQ(index.upper_bound(10)->first, 30);
    EXPECT_THROW((void)index.at(20), std::out_of_range);
}

TEST(CPodClassIndexTest, ErasingAtTheFrontInTheMiddleAndAtTheEndKeepsTheRest)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> erased;
    };
    const Case cases[] = {
        {"front", {1}},
        {"middle", {5}},
        {"end", {9}},
        {"both ends", {9, 1}},
        {"neighbours", {4, 5, 6}},
        {"everything", {5, 1, 9, 2, 8, 3, 7, 4, 6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CPodClassIndex index;
        CPodClassIndexInsertAll(index, CPodClassIndexRange(1, 9));
        std::set<std::int32_t> expected{1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (const std::int32_t key : test.erased) {
            EXPECT_EQ(index.erase(key), 1u);
            // A second erase of the same key must find nothing, even though the first may have
            // left a hole where the entry was.
            EXPECT_EQ(index.erase(key), 0u);
            expected.erase(key);
        }
        EXPECT_EQ(CPodClassIndexKeysOf(index), std::vector<std::int32_t>(expected.begin(), expected.end()));
        EXPECT_EQ(index.size(), expected.size());
        EXPECT_EQ(index.empty(), expected.empty());
        for (const std::int32_t key : test.erased)
            EXPECT_EQ(index.find(key), index.end());
        // An erased key comes back as a new, empty entry in its place.
        for (const std::int32_t key : test.erased) {
            const auto [entry, inserted] = index.try_emplace(key);
            EXPECT_TRUE(inserted);
            // A first node of -1 is what a new entry starts with.
            EXPECT_EQ(entry->second.GetFirstNode(), -1);
        }
        EXPECT_EQ(CPodClassIndexKeysOf(index), CPodClassIndexRange(1, 9));
    }
}

TEST(CPodClassIndexTest, EraseOfAnIteratorReturnsTheNextEntry)
{
    CPodClassIndex index;
    CPodClassIndexInsertAll(index, {1, 2, 3, 5, 8});
    // The keys have a gap at 4, so the entry after the erased 3 is 5.
    auto next = index.erase(index.find(3));
    ASSERT_NE(next, index.end());
    EXPECT_EQ(next->first, 5);
    next = index.erase(index.begin());
    ASSERT_NE(next, index.end());
    EXPECT_EQ(next->first, 2);
    // Nothing follows the largest key, so erasing it returns the end.
    EXPECT_EQ(index.erase(index.find(8)), index.end());
    EXPECT_EQ(CPodClassIndexKeysOf(index), (std::vector<std::int32_t>{2, 5}));
}

TEST(CPodClassIndexTest, EntriesKeepTheirAddressesWhileOthersComeAndGo)
{
    CPodNodePool pool;
    CPodClassIndex index(&pool);
    // The first, a middle and the last of the even keys inserted next, so entries at both edges
    // and inside are followed.
    const std::vector<std::int32_t> watched{0, 500, 998};
    CPodClassIndexInsertAll(index, CPodClassIndexRange(0, 998, 2));
    std::vector<const CPodObjectEntry*> addresses;
    for (const std::int32_t key : watched) {
        // Each watched entry is marked with its key plus one, so the check can tell an entry that
        // kept its contents from one rebuilt at the same address.
        index.at(key).SetFirstNode(key + 1);
        addresses.push_back(&index.at(key));
    }
    // Looks up each watched key again and compares address and mark, then checks that the walk is
    // sorted and agrees with size(). The contains check comes first because a failed ASSERT leaves
    // the lambda before at could throw for a missing key.
    const auto check = [&](const char* phase) {
        SCOPED_TRACE(phase);
        for (std::size_t i = 0; i < watched.size(); ++i) {
            ASSERT_TRUE(index.contains(watched[i]));
            EXPECT_EQ(&index.at(watched[i]), addresses[i]);
            EXPECT_EQ(index.at(watched[i]).GetFirstNode(), watched[i] + 1);
        }
        const std::vector<std::int32_t> keys = CPodClassIndexKeysOf(index);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        EXPECT_EQ(keys.size(), index.size());
    };
    // Inserts in the middle move every place behind them.
    for (std::int32_t key = 999; key > 0; key -= 2)
        index.try_emplace(key);
    check("after inserts in the middle");
    // Erasing all but the watched ones leaves more holes than entries: they
    // are squeezed out, and the places move again.
    for (std::int32_t key = 1; key < 1000; ++key) {
        if (std::find(watched.begin(), watched.end(), key) == watched.end())
            index.erase(key);
    }
    check("after erasing the rest");
    EXPECT_EQ(CPodClassIndexKeysOf(index), watched);
    // Adds 667 keys, none of them watched, while the pool has the memory of the erased entries to
    // give out again. The watched entries must not be overwritten by the new ones.
    CPodClassIndexInsertAll(index, CPodClassIndexRange(1, 2000, 3));
    check("after filling again");
}

TEST(CPodClassIndexTest, AWalkGoesOnThroughInsertsAndErasesMadeAsItWalks)
{
    CPodClassIndex index;
    CPodClassIndexInsertAll(index, CPodClassIndexRange(10, 100, 10));
    // These 200 entries lie far ahead of the walk and are there to be erased in bulk at key 30.
    CPodClassIndexInsertAll(index, CPodClassIndexRange(1000, 1199));
    std::vector<std::int32_t> visited;
    for (auto it = index.begin(); it != index.end(); ++it) {
        // The key is copied out first because the entry may be erased in the switch below, after
        // which it->first must not be read.
        const std::int32_t key = it->first;
        visited.push_back(key);
        switch (key) {
        case 20:
            // One ahead of the walk, which it meets, and two behind it.
            CPodClassIndexInsertAll(index, {25, 15, 5});
            break;
        case 30:
            // Enough holes to be squeezed out: every place moves.
            for (std::int32_t gone = 1000; gone < 1200; ++gone) {
                // 1100 is spared so that the walk still has an entry to reach beyond the erased
                // ones.
                if (gone != 1100)
                    index.erase(gone);
            }
            break;
        case 40:
            // Itself, one ahead and one behind.
            index.erase(40);
            index.erase(50);
            index.erase(10);
            break;
        case 60:
            // 200 goes in between 100 and 1100, so the walk meets it after 100.
            index.try_emplace(200);
            break;
        default:
            break;
        }
    }
    // Keys inserted behind the walk, 5 and 15, are missing here, as is 50, which was erased before
    // the walk came to it. 10 and 40 are listed because they were visited before they were erased.
    EXPECT_EQ(visited, (std::vector<std::int32_t>{10, 20, 25, 30, 40, 60, 70, 80, 90, 100, 200, 1100}));
    EXPECT_EQ(CPodClassIndexKeysOf(index),
              (std::vector<std::int32_t>{5, 15, 20, 25, 30, 60, 70, 80, 90, 100, 200, 1100}));
}

// An iterator kept while entries before it come and go (the arrays move
// under it) still leads to its own entry, not to whatever now lies where it
// was.
TEST(CPodClassIndexTest, AKeptIteratorStillLeadsToItsOwnEntryAfterTheArraysMove)
{
    CPodNodePool pool;
    CPodClassIndex index(&pool);
    CPodClassIndexInsertAll(index, CPodClassIndexRange(100, 200, 10));
    const auto kept = index.find(150);
    // The entry's address is kept beside the iterator, so the checks below compare the entry
    // itself and not just its key.
    const CPodClassIndex::Entry* entry = &*kept;
    // Forty smaller keys go in front of 150 and push its place back; erasing them and 100
    // afterwards takes away everything that stood before 110.
    CPodClassIndexInsertAll(index, CPodClassIndexRange(1, 40));
    EXPECT_EQ(kept->first, 150);
    EXPECT_EQ(&*kept, entry);
    for (const std::int32_t key : CPodClassIndexRange(1, 40))
        index.erase(key);
    index.erase(100);
    EXPECT_EQ(kept->first, 150);
    EXPECT_EQ(&*kept, entry);
    // A copy is advanced, which shows that the kept iterator can also go on from its entry after
    // the moves, to 160.
    auto next = kept;
    ++next;
    EXPECT_EQ(next->first, 160);
}

TEST(CPodClassIndexTest, ARememberedPlaceNeverFindsTheWrongEntry)
{
    CPodClassIndex index;
    CPodClassIndexInsertAll(index, CPodClassIndexRange(0, 299));
    // FindNear takes the place by reference: the first call sets it from the entry it finds, and
    // later calls use it as the point to start looking from.
    std::size_t place = 0;
    ASSERT_NE(index.FindNear(150, place), nullptr);
    EXPECT_EQ(index.FindNear(151, place)->first, 151);
    // The places of everything move: half erased (squeezed out), then an
    // insert at the front.
    for (std::int32_t key = 0; key < 200; ++key)
        index.erase(key);
    index.try_emplace(-1);
    // 151 was erased, so the old place must not lead to whatever entry lies there now. The next
    // line then finds 250, which shows that an outdated place does not hide a key that is present.
    EXPECT_EQ(index.FindNear(151, place), nullptr);
    EXPECT_EQ(index.FindNear(250, place)->first, 250);
    EXPECT_EQ(index.FindNear(251, place)->first, 251);
    // The index now holds 101 entries, -1 and 200 to 299. The places tried are the first, one
    // inside, 100 and 101 on either side of the count, and the largest value the type can hold.
    for (const std::size_t any : {std::size_t{0}, std::size_t{57}, std::size_t{100}, std::size_t{101},
                                  std::numeric_limits<std::size_t>::max()}) {
        SCOPED_TRACE(any);
        std::size_t hint = any;
        EXPECT_EQ(index.FindNear(-1, hint)->first, -1);
        // The hint is set again before each search because FindNear may have changed it.
        hint = any;
        EXPECT_EQ(index.FindNear(299, hint)->first, 299);
        hint = any;
        // 199 was erased from just below 200, and 300 lies just above the last key; neither may be
        // mistaken for its neighbour.
        EXPECT_EQ(index.FindNear(199, hint), nullptr);
        hint = any;
        EXPECT_EQ(index.FindNear(300, hint), nullptr);
    }
}

TEST(CPodClassIndexTest, AHintedInsertKeepsTheOrderWhateverTheHint)
{
    struct Case
    {
        const char* name;
        std::int32_t hintKey; // -1: the end
    };
    // 25 belongs between 20 and 30, so 30 is the entry it goes in front of. The other hints are
    // wrong in both directions and must still give the same order.
    const Case cases[] = {
        {"right hint", 30}, {"the end", -1}, {"hint too far", 40}, {"hint too near", 10}, {"hint at the key", 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CPodClassIndex index;
        CPodClassIndexInsertAll(index, {10, 20, 30, 40});
        // The iterator from find is converted explicitly so that both branches have the type
        // const_iterator.
        const auto hint = test.hintKey < 0 ? index.cend() : CPodClassIndex::const_iterator(index.find(test.hintKey));
        EXPECT_EQ(index.try_emplace(hint, 25)->first, 25);
        const CPodObjectEntry* twenty = &index.at(20);
        // 20 is already there, so the hinted insert must return the existing entry at its old
        // address. The end case uses 10 as the hint here.
        EXPECT_EQ(&index.try_emplace(index.find(test.hintKey < 0 ? 10 : test.hintKey), 20)->second, twenty);
        EXPECT_EQ(index.try_emplace(index.end(), 50)->first, 50);
        EXPECT_EQ(CPodClassIndexKeysOf(index), (std::vector<std::int32_t>{10, 20, 25, 30, 40, 50}));
    }
}

TEST(CPodClassIndexTest, EraseIfDropsWhatItIsToldInOnePassAndKeepsTheRestInPlace)
{
    CPodClassIndex index;
    CPodClassIndexInsertAll(index, CPodClassIndexRange(1, 20));
    // Leaves a hole before the pass, which EraseIf must step over without showing it to the
    // predicate.
    index.erase(4);
    const CPodObjectEntry* twelve = &index.at(12);
    std::vector<std::int32_t> shown;
    // The predicate is given each entry to read and change. It records the keys in the order shown
    // and marks every entry, so the test can see that the mark on a kept entry survives the pass.
    const auto erased = index.EraseIf([&](CPodClassIndex::Entry& entry) {
        shown.push_back(entry.first);
        entry.second.SetFirstNode(entry.first);
        return entry.first % 2 == 1;
    });
    // The ten odd keys from 1 to 19 are dropped.
    EXPECT_EQ(erased, 10u);
    std::vector<std::int32_t> all = CPodClassIndexRange(1, 20);
    // Position 3 holds key 4, which was erased beforehand. The rest must have been shown once
    // each, in ascending order.
    all.erase(all.begin() + 3);
    EXPECT_EQ(shown, all);
    EXPECT_EQ(CPodClassIndexKeysOf(index), (std::vector<std::int32_t>{2, 6, 8, 10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(&index.at(12), twelve);
    EXPECT_EQ(index.at(12).GetFirstNode(), 12);
    // The nine even keys left are all dropped; begin must then equal end, with no erased place
    // left for a walk to stop at.
    EXPECT_EQ(index.EraseIf([](const CPodClassIndex::Entry&) { return true; }), 9u);
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.begin(), index.end());
}

} // namespace
