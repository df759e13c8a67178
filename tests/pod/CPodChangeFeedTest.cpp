// A database's change feed names each object that changed, came in or left
// since its reader last took the notes, once each, and says "lost" whenever
// it could not follow what happened.

#include "PodDatabaseTestSupport.h"
#include "pod/CPodChangeFeed.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Two records in a database whose feed a reader has started and looked at.
struct ChangeFeedWorld
{
    ChangeFeedWorld()
    {
        first = NewRecord(1);
        second = NewRecord(2);
        database.AddObject(first);
        database.AddObject(second);
        feed().Start();
        EXPECT_FALSE(Take()) << "nothing was noted before the reader first looked";
    }

    CPodChangeFeed& feed() { return database.GetChangeFeed(); }
    bool Take() { return feed().Take(this, changed, left); }
    bool Changed(const CPodPersistent* object) const
    {
        return std::count(changed.begin(), changed.end(), object) == 1;
    }

    TestDatabase database;
    TestRecord* first = nullptr;
    TestRecord* second = nullptr;
    std::vector<CPodPersistent*> changed;
    std::vector<CPodChangeFeed::LeftObject> left;
};

class CPodChangeFeedTest : public PodFileTestBase, public ChangeFeedWorld
{
};

TEST(CPodChangeFeedNotStartedTest, NotesNothingUntilStarted)
{
    TestDatabase database;
    TestRecord* record = NewRecord(1);
    database.AddObject(record);
    record->MarkModified();
    std::vector<CPodPersistent*> changed;
    std::vector<CPodChangeFeed::LeftObject> left;
    EXPECT_FALSE(database.GetChangeFeed().Take(this, changed, left));
    EXPECT_TRUE(changed.empty());
}

TEST_F(CPodChangeFeedTest, AnObjectChangedOftenIsNamedOnceAndAgainAfterTheNotesAreTaken)
{
    first->MarkModified();
    first->MarkModified();
    second->NoteChanged();
    ASSERT_TRUE(Take());
    EXPECT_EQ(changed.size(), 2U);
    EXPECT_TRUE(Changed(first));
    EXPECT_TRUE(Changed(second));
    EXPECT_EQ(second->GetModificationCount(), 0) << "a note alone counts no modification";

    ASSERT_TRUE(Take());
    EXPECT_TRUE(changed.empty()) << "taken notes are gone";
    first->MarkModified();
    ASSERT_TRUE(Take());
    EXPECT_EQ(changed, std::vector<CPodPersistent*>{first});
}

TEST_F(CPodChangeFeedTest, ObjectsThatComeInAreNamedAndThoseThatLeaveAreNamedApart)
{
    feed().Follow(*first, CPodChangeFeed::kFollowLeaving);
    TestRecord* added = NewRecord(3);
    database.AddObject(added);
    first->MarkModified();
    database.DeleteObject(first); // the database's entry held the last count
    ASSERT_TRUE(Take());
    EXPECT_EQ(changed, std::vector<CPodPersistent*>{added}) << "a changed object that left is no longer named";
    EXPECT_EQ(left, (std::vector<CPodChangeFeed::LeftObject>{{first, CPodChangeFeed::kNoReaderSlot}}));
}

// The reader keeps nothing of an object whose leaving it does not follow:
// its leaving is not named, and what the reader follows of an object holds
// until the reader has to look at everything again.
TEST_F(CPodChangeFeedTest, OnlyTheLeavingTheReaderFollowsIsNamed)
{
    feed().Follow(*first, CPodChangeFeed::kFollowChanges);
    EXPECT_TRUE(feed().IsFollowed(*first, CPodChangeFeed::kFollowChanges));
    EXPECT_FALSE(feed().IsFollowed(*first, CPodChangeFeed::kFollowLeaving)) << "only what was asked is followed";
    EXPECT_FALSE(feed().IsFollowed(*second, CPodChangeFeed::kFollowChanges));
    feed().Follow(*first, CPodChangeFeed::kFollowLeaving);
    EXPECT_TRUE(feed().IsFollowed(*first, CPodChangeFeed::kFollowChanges)) << "marks add up";
    second->MarkModified();
    database.DeleteObject(second);
    ASSERT_TRUE(Take());
    EXPECT_TRUE(left.empty()) << "an object whose leaving nobody follows leaves unnamed";
    EXPECT_TRUE(changed.empty());

    first->SetObjectID(500); // lost: the reader looks at everything again
    EXPECT_FALSE(Take());
    EXPECT_FALSE(feed().IsFollowed(*first, CPodChangeFeed::kFollowChanges | CPodChangeFeed::kFollowLeaving))
        << "a reader starting again follows nothing it has not marked again";
    database.DeleteObject(first);
    ASSERT_TRUE(Take());
    EXPECT_TRUE(left.empty());
}

// The reader's number on an object holds beside its marks for the round, is
// handed back with the object's leaving (when the object may be gone), and
// is forgotten with the marks when the reader must look at everything again.
TEST_F(CPodChangeFeedTest, AReaderSlotHoldsForTheRoundAndLeavesWithItsObject)
{
    EXPECT_EQ(feed().GetReaderSlot(*first), CPodChangeFeed::kNoReaderSlot);
    feed().SetReaderSlot(*first, 7);
    feed().Follow(*first, CPodChangeFeed::kFollowLeaving);
    feed().Follow(*second, CPodChangeFeed::kFollowLeaving);
    feed().SetReaderSlot(*second, 3);
    EXPECT_EQ(feed().GetReaderSlot(*first), 7) << "marking an object keeps its slot";
    EXPECT_TRUE(feed().IsFollowed(*second, CPodChangeFeed::kFollowLeaving)) << "setting a slot keeps the marks";
    feed().SetReaderSlot(*second, 4);
    EXPECT_EQ(feed().GetReaderSlot(*second), 4) << "the last slot set holds";

    database.DeleteObject(first);
    ASSERT_TRUE(Take());
    EXPECT_EQ(left, (std::vector<CPodChangeFeed::LeftObject>{{first, 7}}));

    const int otherReader = 0;
    EXPECT_FALSE(feed().Take(&otherReader, changed, left)) << "another reader starts a round of its own";
    EXPECT_EQ(feed().GetReaderSlot(*second), CPodChangeFeed::kNoReaderSlot) << "a new round holds no slot";
    EXPECT_FALSE(Take());
    feed().Follow(*second, CPodChangeFeed::kFollowLeaving);
    EXPECT_EQ(feed().GetReaderSlot(*second), CPodChangeFeed::kNoReaderSlot) << "marking again brings no old slot back";
    database.DeleteObject(second);
    ASSERT_TRUE(Take());
    EXPECT_EQ(left, (std::vector<CPodChangeFeed::LeftObject>{{second, CPodChangeFeed::kNoReaderSlot}}));
}

TEST_F(CPodChangeFeedTest, AnObjectReadFromTheFileIsNamedAsComingIn)
{
    const std::string path = PathOf("feed.pod");
    ASSERT_TRUE(database.Create(path, 188, 128));
    const std::int32_t id = first->GetObjectID();
    TestDatabase opened;
    ASSERT_TRUE(opened.Open(path, CPodDatabase::kModeReadOnly));
    opened.GetChangeFeed().Start();
    ASSERT_FALSE(opened.GetChangeFeed().Take(&opened, changed, left));
    CPodPersistent* read = opened.GetObject(TestRecord::GetStaticClassID(), id);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(opened.GetChangeFeed().Take(&opened, changed, left));
    EXPECT_EQ(changed, std::vector<CPodPersistent*>{read});
}

// Whatever the feed cannot follow leaves it lost once: the reader walks
// everything, and the notes go on from there.
TEST_F(CPodChangeFeedTest, WhatTheFeedCannotFollowLeavesItLost)
{
    struct Case
    {
        const char* change;
        std::function<void(ChangeFeedWorld&)> make;
    };
    const Case cases[] = {
        {"an object given another ID", [](auto& t) { t.first->SetObjectID(500); }},
        {"an object taking over an ID the index holds",
         [](auto& t) {
             TestRecord* stranger = NewRecord(9);
             stranger->SetObjectID(t.second->GetObjectID());
             t.database.AddObject(stranger);
         }},
        {"an object dropped unread", [](auto& t) {
             t.database.DropObject(TestRecord::GetStaticClassID(), t.second->GetObjectID());
         }},
        {"the database closed", [](auto& t) { t.database.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ChangeFeedWorld t;
        t.second->MarkModified();
        c.make(t);
        EXPECT_FALSE(t.Take());
        EXPECT_TRUE(t.changed.empty());
        EXPECT_TRUE(t.Take()) << "followed again from there";
    }
}

// Two readers of one feed would each miss what the other took: whichever
// takes after the other is told to look at everything.
TEST_F(CPodChangeFeedTest, AnotherReaderTakingMakesEachLookAtEverything)
{
    first->MarkModified();
    const int otherReader = 0;
    EXPECT_FALSE(feed().Take(&otherReader, changed, left));
    second->MarkModified();
    EXPECT_FALSE(Take()) << "the first reader missed the first change";
    second->MarkModified();
    EXPECT_TRUE(Take());
    EXPECT_EQ(changed, std::vector<CPodPersistent*>{second});
}

TEST_F(CPodChangeFeedTest, AnObjectNewlyNumberedComesInWithoutLosingTheFeed)
{
    TestRecord* numbered = NewRecord(5);
    numbered->SetObjectID(700); // no entry holds 700 yet
    database.AddObject(numbered);
    ASSERT_TRUE(Take());
    EXPECT_EQ(changed, std::vector<CPodPersistent*>{numbered});
}

// A reader that stops taking the notes must not make them grow forever: as
// many objects as the feed keeps may leave between two looks, one more loses it.
TEST(CPodChangeFeedBoundTest, TooManyObjectsLeftUntakenLoseTheFeed)
{
    for (const std::size_t leaving : {CPodChangeFeed::kMaxLeftObjects, CPodChangeFeed::kMaxLeftObjects + 1}) {
        SCOPED_TRACE(leaving);
        ChangeFeedWorld t;
        std::vector<TestRecord*> records;
        for (std::size_t i = 0; i < leaving; ++i) {
            records.push_back(NewRecord(7));
            t.database.AddObject(records.back());
        }
        ASSERT_TRUE(t.Take());
        for (TestRecord* record : records) {
            t.feed().Follow(*record, CPodChangeFeed::kFollowLeaving);
            t.database.DeleteObject(record);
        }
        const bool followed = t.Take();
        EXPECT_EQ(followed, leaving <= CPodChangeFeed::kMaxLeftObjects);
        EXPECT_EQ(t.left.size(), followed ? leaving : 0U);
    }
}

// An object that leaves its database by another way than deletion (told it
// belongs nowhere, as a closing database tells its objects) is taken off the
// list, not left in it to be followed after it may have gone.
TEST(CPodChangeFeedOwnershipTest, AnObjectToldItBelongsNowhereLeavesTheList)
{
    TestDatabase database;
    TestRecord* record = NewRecord(1);
    database.AddObject(record);
    database.GetChangeFeed().Start();
    std::vector<CPodPersistent*> changed;
    std::vector<CPodChangeFeed::LeftObject> left;
    ASSERT_FALSE(database.GetChangeFeed().Take(this, changed, left));
    record->MarkModified();
    record->SetDatabase(nullptr);
    ASSERT_TRUE(database.GetChangeFeed().Take(this, changed, left));
    EXPECT_TRUE(changed.empty());
    record->MarkModified(); // outside any database: nothing to note in
    ASSERT_TRUE(database.GetChangeFeed().Take(this, changed, left));
    EXPECT_TRUE(changed.empty());
    record->SetDatabase(&database);
}

} // namespace
