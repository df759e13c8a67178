/*
 * Checks two ways of walking a database: one over the objects of exactly one class, the other over
 * a class and those derived from it. The fixture adds objects of three classes out of order, and
 * Walk collects what an iterator visits as class ID and value, so that order and selection can be
 * compared at once. Other tests watch when objects are read from the file, how deletes affect a
 * walk, and when the stamp of a class's index moves.
 */
#include "pod/CPodObjectIterator.h"

#include "PodReferenceTestSupport.h"
#include "pod/CPodKindIterator.h"

#include <functional>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Visit = std::pair<std::int32_t, std::int32_t>; // class ID, value

// Values are chosen to show their origin: 10 to 30 for class 92, 940 for class 94, 920 and 950 for
// class 95.
class CPodObjectIteratorTest : public PodFileTestBase
{
protected:
    void SetUp() override
    {
        PodFileTestBase::SetUp();
        RegisterReferenceTestClasses();
        // Added out of order; the walks come out sorted.
        AddTestObject<DerivedUnitStandIn>(database, 5, 950);
        AddTestObject<UnitStandIn>(database, 3, 30);
        AddTestObject<UnrelatedStandIn>(database, 4, 940);
        AddTestObject<UnitStandIn>(database, 1, 10);
        // Object ID 2 is used by both class 95 and class 92, as IDs are unique only within a
        // class.
        AddTestObject<DerivedUnitStandIn>(database, 2, 920);
        AddTestObject<UnitStandIn>(database, 2, 20);
    }

    void SaveAndReopen()
    {
        ASSERT_TRUE(database.Create(PathOf("walk.pod"), 188, 128));
        database.Close();
        ASSERT_TRUE(database.Open(PathOf("walk.pod"), CPodDatabase::kModeReadWrite));
    }

    // Works with either iterator, provided that the object type it yields has a value member.
    template <class Iterator>
    std::vector<Visit> Walk()
    {
        std::vector<Visit> visits;
        for (Iterator it(&database); !it.AtEnd(); it.Next()) {
            auto* object = it.Current();
            EXPECT_NE(object, nullptr);
            // EXPECT_NE does not stop the test, so the null check is needed before the object is
            // used.
            if (object != nullptr)
                visits.emplace_back(object->GetClassID(), object->value);
        }
        return visits;
    }

    PtrTestDatabase database;
};

// What a walk found stays as it was while the stamp of its class's index
// stays: the stamp moves when an object of the class comes, goes or is read
// in, and for nothing else.
TEST_F(CPodObjectIteratorTest, TheClassStampMovesWhenTheClassGainsLosesOrReadsAnObject)
{
    // Asks the database for the class index on each call, so the result is current even after a
    // reopen.
    const auto stamp = [this] { return database.GetClassIndex(UnitStandIn::GetStaticClassID()).GetStamp(); };
    struct Case
    {
        const char* change;
        std::function<void()> make;
        bool moves;
    };
    // The cases run in order on one database and build on each other. Looking up 92, 3 leaves the
    // stamp alone at first because the object is in memory; after the reopen the same lookup reads
    // it from the file and moves the stamp, and the one after that does not.
    const Case cases[] = {
        {"an object of the class looked up", [this] { database.GetObject(92, 3); }, false},
        {"an object of the class changed", [this] { database.GetObject(92, 3)->MarkModified(); }, false},
        {"an object of another class added", [this] { AddTestObject<UnrelatedStandIn>(database, 9, 1); }, false},
        {"an object of another class deleted", [this] { database.Delete(94, 4); }, false},
        {"an object of the class added", [this] { AddTestObject<UnitStandIn>(database, 8, 80); }, true},
        {"an object of the class deleted", [this] { database.Delete(92, 1); }, true},
        {"the database saved and opened again", [this] { SaveAndReopen(); }, true},
        {"an object of the class read in", [this] { database.GetObject(92, 3); }, true},
        {"the same object looked up again", [this] { database.GetObject(92, 3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::uint64_t before = stamp();
        c.make();
        EXPECT_EQ(stamp() != before, c.moves);
    }
}

TEST_F(CPodObjectIteratorTest, WalksExactlyOneClassInAscendingObjectID)
{
    EXPECT_EQ(Walk<CPodObjectIterator<UnitStandIn>>(), (std::vector<Visit>{{92, 10}, {92, 20}, {92, 30}}));
    // DerivedUnitStandIn objects are units too, yet the walk above leaves them out because it goes
    // by exact class; the kind iterator further down includes them.
    EXPECT_EQ(Walk<CPodObjectIterator<DerivedUnitStandIn>>(), (std::vector<Visit>{{95, 920}, {95, 950}}));
}

TEST_F(CPodObjectIteratorTest, ReadsEachObjectOnlyWhenAskedFor)
{
    SaveAndReopen();
    CPodObjectIterator<UnitStandIn> it(&database);
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.GetObjectID(), 1);
    EXPECT_EQ(database.FindEntry(92, 1).GetObject(), nullptr) << "positioning reads nothing";
    EXPECT_EQ(database.FindEntry(92, 2).GetObject(), nullptr);
    // Current is the call that reads, and it reads only the object the iterator stands on.
    ASSERT_NE(it.Current(), nullptr);
    EXPECT_EQ(it.Current()->value, 10);
    it.Next();
    // Moving on to object 2 finds its ID without loading it.
    EXPECT_EQ(database.FindEntry(92, 2).GetObject(), nullptr);
    EXPECT_EQ(Walk<CPodObjectIterator<UnitStandIn>>(), (std::vector<Visit>{{92, 10}, {92, 20}, {92, 30}}));
}

TEST_F(CPodObjectIteratorTest, ClassWithoutObjectsIsAtItsEndAtOnce)
{
    CPodObjectIterator<CrossingPointStandIn> it(&database);
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(it.Current(), nullptr);
    // Next at the end has to be harmless and leave the iterator where it is.
    it.Next();
    EXPECT_TRUE(it.AtEnd());

    CPodObjectIterator<UnitStandIn> noDatabase(nullptr);
    EXPECT_TRUE(noDatabase.AtEnd());
}

TEST_F(CPodObjectIteratorTest, DeletedObjectsAreSkipped)
{
    SaveAndReopen();
    // One deleted while a reference keeps its entry, one deleted outright.
    CPodIDPtr<UnitStandIn> reference;
    reference = dynamic_cast<UnitStandIn*>(database.GetObject(92, 1));
    database.Delete(92, 1);
    database.Delete(92, 3);
    // Entry 1 stays, empty, because the reference uses it, and entry 2 still has its object; entry
    // 3 is gone. The walk must therefore test for an object and not just for an entry.
    EXPECT_EQ(database.CountEntries(92), 2);
    EXPECT_EQ(Walk<CPodObjectIterator<UnitStandIn>>(), (std::vector<Visit>{{92, 20}}));

    database.Delete(92, 2);
    EXPECT_TRUE(CPodObjectIterator<UnitStandIn>(&database).AtEnd());
}

TEST_F(CPodObjectIteratorTest, DeletingTheCurrentObjectDoesNotLoseThePlace)
{
    std::vector<std::int32_t> seen;
    for (CPodObjectIterator<UnitStandIn> it(&database); !it.AtEnd(); it.Next()) {
        seen.push_back(it.GetObjectID());
        // Nothing else refers to the object, so its entry goes with it. Next must still get from
        // the missing ID 1 to 2, and so on, which holds only if the iterator does not depend on
        // the current entry.
        database.Delete(92, it.GetObjectID());
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(database.CountEntries(92), 0);
}

TEST_F(CPodObjectIteratorTest, KindWalksClassByClassSkippingOtherKinds)
{
    // Classes come in ascending class ID, and object IDs ascend within each. Class 94 lies between
    // 92 and 95 but is not a kind of unit, so it is passed over.
    EXPECT_EQ(Walk<CPodKindIterator<UnitStandIn>>(),
              (std::vector<Visit>{{92, 10}, {92, 20}, {92, 30}, {95, 920}, {95, 950}}));
    EXPECT_EQ(Walk<CPodKindIterator<DerivedUnitStandIn>>(), (std::vector<Visit>{{95, 920}, {95, 950}}));
    EXPECT_TRUE(CPodKindIterator<CrossingPointStandIn>(&database).AtEnd());
    EXPECT_TRUE(CPodKindIterator<UnitStandIn>(nullptr).AtEnd());
}

TEST_F(CPodObjectIteratorTest, KindOfEveryPersistentWalksEveryObject)
{
    SaveAndReopen();
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
    // CPodPersistent is a base of all three classes, so 94, 4 appears here as well. The loop is
    // written out because it collects object IDs and not the values that Walk gathers.
    for (CPodKindIterator<CPodPersistent> it(&database); !it.AtEnd(); it.Next()) {
        ASSERT_NE(it.Current(), nullptr);
        keys.emplace_back(it.GetClassID(), it.GetObjectID());
    }
    EXPECT_EQ(keys, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                        {92, 1}, {92, 2}, {92, 3}, {94, 4}, {95, 2}, {95, 5}}));
}
} // namespace
