/*
 * Checks that records which point at each other through counted pointers are freed once their
 * database lets go, although their counts alone would never reach zero, and that whatever an
 * outside pointer still reaches stays whole. Tests build graphs of LinkRecord, then close or
 * destroy the database, or hand a set straight to the cycle breaker, and compare the number of
 * live records. That number is static and shared by the tests, so SetUp resets it.
 */
#include "pod/CPodCycleBreaker.h"

#include "PodReferenceTestSupport.h"
#include "pod/CPodPtr.h"
#include "pod/CPodVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A record that points at others through counted pointers, one by one and in
// a list, and counts its live instances.
class LinkRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 70; }
    static constexpr const char* GetStaticClassName() { return "LinkRecord"; }

    LinkRecord() { ++Live(); }
    // With copying ruled out, the constructor above is the only way to make a record, which keeps
    // the live count exact.
    LinkRecord(const LinkRecord&) = delete;
    LinkRecord& operator=(const LinkRecord&) = delete;
    ~LinkRecord() override { --Live(); }

    // The same calls write and read a record, so their order is its layout in the file.
    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        archive.SerializeInt32(value);
        next.Serialize(archive);
        children.Serialize(archive);
        archive.SerializeString(name);
    }
    const CPodClass& GetClass() const override { return Descriptor(); }
    static const CPodClass& Descriptor()
    {
        // Built, and so registered, on the first call only; later calls return the same
        // descriptor.
        static const CPodClassImp<LinkRecord, CPodFactoryImp<LinkRecord>> descriptor(
            CPodPersistent::GetStaticClassID(), TestRegistry());
        return descriptor;
    }
    static int& Live()
    {
        static int live = 0;
        return live;
    }

    std::int32_t value = 0;
    CPodPtr<LinkRecord> next;
    CPodVector<CPodPtr<LinkRecord>> children;
    std::string name;
};

class CPodCycleBreakerTest : public PodFileTestBase
{
public:
    void SetUp() override
    {
        PodFileTestBase::SetUp();
        // Called for its side effect: the class must be registered before records can be made from
        // a file.
        LinkRecord::Descriptor();
        LinkRecord::Live() = 0;
    }

    // A new record with the given object ID, in the database unless told otherwise.
    LinkRecord* Add(std::int32_t objectID, bool inDatabase = true)
    {
        auto* record = new LinkRecord;
        record->value = objectID * 10;
        record->name = "record " + std::to_string(objectID);
        // A record kept out of the database has no owner yet; the caller must store it in a
        // counted pointer or it leaks.
        if (inDatabase) {
            record->SetObjectID(objectID);
            database->AddObject(record);
        }
        return record;
    }

    LinkRecord* Get(std::int32_t objectID)
    {
        // Null when the object is missing and also when it is of another type.
        return dynamic_cast<LinkRecord*>(database->GetObject(LinkRecord::GetStaticClassID(), objectID));
    }

    std::unique_ptr<PtrTestDatabase> database = std::make_unique<PtrTestDatabase>();
};

// A plain function pointer takes only lambdas without captures, so build reaches the fixture
// through its argument, and the fixture's members have to be public.
struct ShapeCase
{
    const char* name;
    // Builds the records; returns how many records live in the database.
    std::int32_t (*build)(CPodCycleBreakerTest& test);
};

// Each shape is freed by closing the database it was built in, and again by
// closing it after it has been read back from its file, where reading made the
// cycles.
TEST_F(CPodCycleBreakerTest, ClosingFreesWhatOnlyTheDatabaseHolds)
{
    const ShapeCase cases[] = {
        {"two records pointing at each other",
         [](CPodCycleBreakerTest& test) {
             LinkRecord* first = test.Add(1);
             LinkRecord* second = test.Add(2);
             // Each record now has two references, the database's and the other record's; dropping
             // the database's leaves both at one.
             first->next = second;
             second->next = first;
             return 2;
         }},
        {"a record pointing at itself",
         [](CPodCycleBreakerTest& test) {
             LinkRecord* only = test.Add(1);
             only->next = only;
             return 1;
         }},
        {"a ring of five through child lists",
         [](CPodCycleBreakerTest& test) {
             LinkRecord* records[5];
             for (std::int32_t i = 0; i < 5; ++i)
                 records[i] = test.Add(i + 1);
             // The remainder closes the ring: for i = 4, record 5 points at records[0], which is
             // record 1.
             for (std::int32_t i = 0; i < 5; ++i)
                 records[i]->children.emplace_back(records[(i + 1) % 5]);
             return 5;
         }},
        {"a chain whose head has the highest ID",
         [](CPodCycleBreakerTest& test) {
             LinkRecord* previous = nullptr;
             for (std::int32_t id = 1; id <= 20; ++id) {
                 LinkRecord* record = test.Add(id);
                 // Record 20 points at 19 and so on down to 1, so only 20 is held by the database
                 // alone. Let go in ID order, 1 to 19 would each still be held by the next one up
                 // until 20 goes.
                 record->next = previous;
                 previous = record;
             }
             return 20;
         }},
        {"a tree with a cycle hanging off a leaf",
         [](CPodCycleBreakerTest& test) {
             LinkRecord* root = test.Add(1);
             LinkRecord* leaf = test.Add(2);
             LinkRecord* loop = test.Add(3);
             root->children.emplace_back(leaf);
             // The same leaf is listed twice on purpose of counting: it has four references, one
             // from the database, two from root and one from loop. Missing one of root's would
             // make the leaf look held from outside.
             root->children.emplace_back(leaf);
             leaf->next = loop;
             loop->next = leaf;
             return 3;
         }},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        database = std::make_unique<PtrTestDatabase>();
        const std::int32_t count = shape.build(*this);
        ASSERT_EQ(LinkRecord::Live(), count);
        const std::string path = PathOf("links.pod");
        ASSERT_TRUE(database->Create(path, 188, 128));
        database->Close();
        EXPECT_EQ(LinkRecord::Live(), 0) << "built in memory";

        ASSERT_TRUE(database->Open(path, CPodDatabase::kModeReadOnly));
        // Loads every record, so that the links read from the file form the cycles again.
        for (std::int32_t id = 1; id <= count; ++id)
            ASSERT_NE(Get(id), nullptr);
        // More live records than this would mean that a link had made a second copy of a record
        // instead of finding the loaded one.
        EXPECT_EQ(LinkRecord::Live(), count);
        // Destroys the database without calling Close first, so the destructor has to free the
        // records too.
        database.reset();
        EXPECT_EQ(LinkRecord::Live(), 0) << "read from the file";
    }
}

TEST_F(CPodCycleBreakerTest, WhatIsHeldFromOutsideStaysWholeWithEverythingItReaches)
{
    // Held: 1 <-> 2, and 2 points on at 3. Not held: 4 <-> 5, and 4 points at 2.
    LinkRecord* records[6] = {};
    for (std::int32_t id = 1; id <= 5; ++id)
        records[id] = Add(id);
    records[1]->next = records[2];
    records[2]->next = records[1];
    records[2]->children.emplace_back(records[3]);
    records[4]->next = records[5];
    records[5]->next = records[4];
    records[4]->children.emplace_back(records[2]);
    // Record 2 now has four references: the database, 1, 4 and this holder. The holder is the one
    // that neither the database nor its records account for.
    CPodPtr<LinkRecord> holder(records[2]);

    database.reset();
    EXPECT_EQ(LinkRecord::Live(), 3) << "4 and 5 are freed";
    // Follows 2 to 1 and back to 2, so the held cycle is still linked.
    EXPECT_EQ(holder->next->next.Get(), holder.Get());
    EXPECT_EQ(holder->value, 20);
    EXPECT_EQ(holder->name, "record 2");
    ASSERT_EQ(holder->children.size(), 1U);
    EXPECT_EQ(holder->children[0]->value, 30);
    // The record outlives its database, so its pointer to it must be cleared or it would dangle.
    EXPECT_EQ(holder->GetDatabase(), nullptr);
    EXPECT_EQ(holder->next->GetReferenceCount(), 1) << "only 2 holds 1 now";

    // The holder's own cycle is its business: breaking it frees the rest.
    holder->next->next = nullptr;
    // With the link from 1 to 2 gone, the holder had the last reference to 2; freeing 2 releases 1
    // and 3 as well.
    holder = nullptr;
    EXPECT_EQ(LinkRecord::Live(), 0);
}

TEST_F(CPodCycleBreakerTest, ACycleThroughAnObjectOutsideTheDatabaseIsFreedToo)
{
    LinkRecord* stored = Add(1);
    LinkRecord* loose = Add(0, false);
    // The loose record can be found only by following this link, since the database does not list
    // it.
    stored->next = loose;
    loose->next = stored;
    database->Close();
    EXPECT_EQ(LinkRecord::Live(), 0);
}

TEST_F(CPodCycleBreakerTest, ReleasingASetFreesOnlyWhatTheSetAloneHolds)
{
    // The set as a database hands it over: one reference on each object.
    auto* first = new LinkRecord;
    auto* second = new LinkRecord;
    auto* kept = new LinkRecord;
    first->next = second;
    second->next = first;
    first->children.emplace_back(kept);
    // The one reference that comes from neither the set nor its records, so kept must survive.
    CPodPtr<LinkRecord> outside(kept);
    for (LinkRecord* record : {first, second, kept})
        record->AddRef();
    CPodCycleBreaker::ReleaseAll({first, second, kept}, 188, nullptr);
    EXPECT_EQ(LinkRecord::Live(), 1);
    // The count of kept was three: from first, from outside and from the set. Releasing the set
    // and freeing first leaves one.
    EXPECT_EQ(outside->GetReferenceCount(), 1);
}
} // namespace
