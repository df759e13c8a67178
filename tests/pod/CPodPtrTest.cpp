/*
 * Tests CPodPtr, the counted pointer that is stored as a class ID and an object ID. The loading
 * tests put hand-built records into a FakeObjectStore, ask it for one object and follow the
 * pointers that were resolved on the way. The CreateObject tests go from a class descriptor to a
 * fresh object instead. Descriptors must be registered before a store can create objects of their
 * class, which the fixture takes care of.
 */
#include "pod/CPodPtr.h"

#include "FakeObjectStore.h"
#include "PodPointerTestSupport.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodFactoryImp.h"

#include <gtest/gtest.h>

namespace
{
// A record of a chain: a value and a counted pointer to the next record.
class LinkedRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 60; }
    static constexpr const char* GetStaticClassName() { return "LinkedRecord"; }

    void Serialize(CPodArchive& archive) override
    {
        // The base part writes no bytes, so the stored form is value, class ID, object ID.
        // LinkedRecordBytes builds the same layout by hand and has to follow a change made here.
        CPodPersistent::Serialize(archive);
        archive.SerializeInt32(value);
        next.Serialize(archive);
    }
    const CPodClass& GetClass() const override;

    std::int32_t value = 0;
    CPodPtr<LinkedRecord> next;
};

CPodClass& LinkedRecordClass()
{
    // The function-local static is built on the first call, and building it is what registers
    // class 60 in TestRegistry. Later calls return the same descriptor, so the class is registered
    // once per process.
    static CPodClassImp<LinkedRecord, CPodFactoryImp<LinkedRecord>> descriptor(
        CPodPersistent::GetStaticClassID(), TestRegistry());
    return descriptor;
}

const CPodClass& LinkedRecord::GetClass() const
{
    return LinkedRecordClass();
}

// Stands for a game class that CreateObject finds in the process-wide registry
// by its own class ID; -60 is taken by no class of the persistence library.
class GroupRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return -60; }
    static constexpr const char* GetStaticClassName() { return "GroupRecord"; }
    const CPodClass& GetClass() const override;
};

// Built during static initialization, before the tests run, so CreateObject without an argument
// can find class -60 in the process-wide registry.
const CPodClassImp<GroupRecord, CPodFactoryImp<GroupRecord>> s_groupClass(CPodPersistent::GetStaticClassID(),
                                                                         *CPodClassRegistry::Get());

const CPodClass& GroupRecord::GetClass() const
{
    return s_groupClass;
}

std::vector<std::uint8_t> LinkedRecordBytes(std::int32_t value, std::int32_t nextClassID, std::int32_t nextObjectID)
{
    return Int32Bytes({value, nextClassID, nextObjectID});
}

class CPodPtrTest : public ::testing::Test
{
protected:
    // Without this call class 60 might still be unregistered when a test asks the store for a
    // LinkedRecord, and Attach would get no object. The store member is constructed earlier and
    // has registered the TestRecord classes by then.
    void SetUp() override { LinkedRecordClass(); }

    FakeObjectStore store;
};

TEST_F(CPodPtrTest, StoresTheObjectReference)
{
    CPodPtr<LinkedRecord> pointer(new LinkedRecord);
    pointer->SetObjectID(7);
    EXPECT_EQ(StoreValue(pointer), Int32Bytes({60, 7}));

    CPodPtr<LinkedRecord> none;
    EXPECT_EQ(StoreValue(none), Int32Bytes({-255, -1})) << "base archives write null as (-255, -1)";
}

TEST_F(CPodPtrTest, ReadingAnOwnerReadsTheObjectItPointsAtInTheSamePass)
{
    // Record 1 refers to (60, 2), and record 2 ends the chain with class ID 0 and object ID -1.
    // Just record 1 is requested below, so record 2 can get loaded through the pointer alone.
    store.Put(60, 1, LinkedRecordBytes(100, 60, 2));
    store.Put(60, 2, LinkedRecordBytes(200, 0, -1));

    auto* first = dynamic_cast<LinkedRecord*>(store.GetObject(60, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->next.IsNull());
    EXPECT_EQ(first->next->value, 200);
    EXPECT_TRUE(first->next->next.IsNull());
    EXPECT_EQ(first->next.Get(), store.Loaded(60, 2));
    EXPECT_EQ(first->next->GetReferenceCount(), 2) << "the store's entry and the pointer";
}

TEST_F(CPodPtrTest, RecordsPointingAtEachOtherAreEachReadOnce)
{
    store.Put(60, 1, LinkedRecordBytes(1, 60, 2));
    store.Put(60, 2, LinkedRecordBytes(2, 60, 1));

    // GetObject enters the object in its entry before reading the data. When record 2 refers back
    // to (60, 1), the half-read record is found there, which ends the recursion and keeps both
    // read counts at 1.
    auto* first = dynamic_cast<LinkedRecord*>(store.GetObject(60, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->next.IsNull());
    EXPECT_EQ(first->next->next.Get(), first);
    EXPECT_EQ(store.ReadCount(60, 1), 1);
    EXPECT_EQ(store.ReadCount(60, 2), 1);

    // The pair keeps itself alive; clearing one link lets the store free both.
    first->next->next = nullptr;
}

TEST_F(CPodPtrTest, DamagedReferencesReadAsNull)
{
    struct Case
    {
        const char* name;
        std::int32_t classID;
        std::int32_t objectID;
    };
    const Case cases[] = {
        {"object the store does not hold", 60, 99},
        {"object of another class", TestRecord::GetStaticClassID(), 5},
        {"class ID outside the registry", 5000, 1},
        {"null written by a database archive", 0, -1},
    };
    store.Put(TestRecord::GetStaticClassID(), 5, TestRecordBytes(5, "x", 0, -1));
    std::int32_t objectID = 1;
    // The owners get IDs 1 to 4, so each case reads a record not loaded before. None of these IDs
    // is 99, and the TestRecord under ID 5 has its own class ID in the key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.Put(60, objectID, LinkedRecordBytes(objectID, c.classID, c.objectID));
        auto* record = dynamic_cast<LinkedRecord*>(store.GetObject(60, objectID));
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->next.IsNull());
        ++objectID;
    }
}

TEST_F(CPodPtrTest, LoadingReplacesTheOldObject)
{
    CPodPtr<LinkedRecord> pointer(new LinkedRecord);
    LinkedRecord* old = pointer.Get();
    // The extra reference keeps the old object alive after the pointer releases it, so its count
    // can still be read. The Release at the end then deletes it.
    old->AddRef();
    MemoryArchive archive(Int32Bytes({-255, -1}));
    pointer.Serialize(archive);
    EXPECT_TRUE(pointer.IsNull());
    EXPECT_EQ(old->GetReferenceCount(), 1) << "the pointer let go of the old object";
    old->Release();
}

TEST_F(CPodPtrTest, CreateObjectMakesANewObjectOutsideAnyDatabase)
{
    CPodPtr<LinkedRecord> pointer;
    LinkedRecord* created = pointer.CreateObject(&LinkedRecordClass());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(pointer.Get(), created);
    EXPECT_EQ(created->GetReferenceCount(), 1);
    EXPECT_EQ(created->GetDatabase(), nullptr);
    EXPECT_FALSE(created->HasObjectID());
}

TEST_F(CPodPtrTest, CreateObjectRefusesDescriptorsThatMakeNoT)
{
    // The pointer starts with an object to show that a failed CreateObject also drops what was
    // held before, rather than leaving the old object in place.
    CPodPtr<LinkedRecord> pointer(new LinkedRecord);
    EXPECT_EQ(pointer.CreateObject(nullptr), nullptr);
    EXPECT_TRUE(pointer.IsNull());

    // Another class's object is freed, not leaked nor handed out as a T.
    pointer = new LinkedRecord;
    // The descriptor lookup relies on the fixture's store, whose constructor registers TestRecord
    // and TestAbstractRecord.
    EXPECT_EQ(pointer.CreateObject(TestRegistry().GetClass(TestRecord::GetStaticClassID())), nullptr);
    EXPECT_TRUE(pointer.IsNull());

    EXPECT_EQ(pointer.CreateObject(TestRegistry().GetClass(TestAbstractRecord::GetStaticClassID())), nullptr);
}

TEST_F(CPodPtrTest, CreateObjectWithoutDescriptorUsesTheClassOwnOne)
{
    CPodPtr<GroupRecord> group;
    GroupRecord* created = group.CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetClassID(), -60);
    EXPECT_EQ(created->GetDatabase(), nullptr);
}
} // namespace
