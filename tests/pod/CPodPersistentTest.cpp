/*
 * Checks what a CPodPersistent object carries besides its data: database, object ID, modification
 * count and reference count. TestRecord and CPodBlob serve as the concrete classes, and
 * FakeObjectStore is the store a record gets attached to. The tests share no objects; each builds
 * its own.
 */
#include "pod/CPodPersistent.h"

#include "FakeObjectStore.h"
#include "pod/CPodBlob.h"
#include "pod/CPodStreamWriteArchive.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
TEST(CPodPersistentTest, StartsOutsideAnyDatabase)
{
    TestRecord record;
    EXPECT_EQ(record.GetDatabase(), nullptr);
    EXPECT_EQ(record.GetObjectID(), -1);
    EXPECT_FALSE(record.HasObjectID());
    EXPECT_EQ(record.GetModificationCount(), 0);
    EXPECT_EQ(record.GetClassID(), TestRecord::GetStaticClassID());
}

TEST(CPodPersistentTest, IdentityIsNotPartOfTheStoredBytes)
{
    CPodBlob blob;
    blob.SetObjectID(42);
    std::ostringstream stream;
    CPodStreamWriteArchive archive(stream);
    // The qualified call skips virtual dispatch, so just the base part runs and no CPodBlob
    // override can add bytes to the stream.
    blob.CPodPersistent::Serialize(archive);
    EXPECT_TRUE(stream.str().empty());
}

TEST(CPodPersistentTest, MarkModifiedRaisesTheCountByOne)
{
    TestRecord record;
    record.MarkModified();
    record.MarkModified();
    EXPECT_EQ(record.GetModificationCount(), 2);
}

TEST(CPodPersistentTest, ACopyBelongsToNoDatabaseAndAssignmentKeepsIdentity)
{
    FakeObjectStore store;
    TestRecord original;
    original.SetDatabase(&store);
    original.SetObjectID(5);
    original.value = 3;
    original.MarkModified();

    TestRecord copy(original);
    EXPECT_EQ(copy.value, 3);
    EXPECT_EQ(copy.GetObjectStore(), nullptr);
    EXPECT_EQ(copy.GetObjectID(), -1);
    EXPECT_EQ(copy.GetModificationCount(), 0);

    TestRecord target;
    target.SetObjectID(9);
    // Assignment takes over value 3 but leaves ID 9 alone, so an object keeps its place in a
    // database when another is assigned to it.
    target = original;
    EXPECT_EQ(target.value, 3);
    EXPECT_EQ(target.GetObjectID(), 9);
}

TEST(CPodPersistentTest, AnObjectOutsideAnyDatabaseDiesWithItsLastReference)
{
    auto* blob = new CPodBlob();
    blob->AddRef();
    blob->AddRef();
    blob->Release();
    EXPECT_EQ(blob->GetReferenceCount(), 1);
    blob->Release(); // deletes; the sanitizer build reports a leak or double free otherwise
}
} // namespace
