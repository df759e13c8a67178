/*
 * Checks references that name an object by class ID and object ID and look it up when followed. A
 * typical test adds objects to a database, saves and reopens it, loads a reference from raw bytes,
 * then watches what Get, the handle's entry and the stored bytes say. References to one object
 * share a counted entry, which is filled on the first read, emptied by a delete, and detached when
 * its database is destroyed. The remaining tests cover where a reference resolves: in the database
 * it was read from, or in the one its provider names at that moment.
 */
#include "pod/CPodIDPtr.h"

#include "PodPointerTestSupport.h"
#include "PodReferenceTestSupport.h"
#include "pod/CPodPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Fixture with two databases. The one called foreign is reached through a global slot that the
// ForeignDatabase provider answers from, so a test can swap or clear it to change where provider
// references resolve.
class CPodIDPtrTest : public PodFileTestBase
{
protected:
    // The classes have to be registered before a test adds or reads objects, because reading
    // builds an object from its class ID.
    void SetUp() override
    {
        PodFileTestBase::SetUp();
        RegisterReferenceTestClasses();
        ForeignDatabaseSlot() = &foreign;
    }
    void TearDown() override
    {
        // The slot outlives the fixture, so it is cleared before the member databases are
        // destroyed; otherwise it would keep a dangling pointer.
        ForeignDatabaseSlot() = nullptr;
        PodFileTestBase::TearDown();
    }

    // Writes both databases to files and opens them again, so that nothing is loaded.
    void SaveAndReopen()
    {
        // Create writes the objects to the file, Close drops them from memory, and Open leaves
        // them to be read on demand. Tests take the IDs they need before calling this and look the
        // objects up again after it. A failed ASSERT only leaves this helper, and the calling test
        // runs on.
        ASSERT_TRUE(database.Create(PathOf("scenario.pod"), 188, 128));
        ASSERT_TRUE(foreign.Create(PathOf("estab.pod"), 188, 128));
        database.Close();
        foreign.Close();
        ASSERT_TRUE(database.Open(PathOf("scenario.pod"), CPodDatabase::kModeReadWrite));
        ASSERT_TRUE(foreign.Open(PathOf("estab.pod"), CPodDatabase::kModeReadOnly));
    }

    // Loads a reference from the bytes, resolving in the given database.
    static void LoadReference(CPodIDPtr<UnitStandIn>& reference, const std::vector<std::uint8_t>& bytes,
                              CPodDatabase* in)
    {
        // The database may be null, in which case a reference without a provider ends up null
        // whatever IDs the bytes hold.
        MemoryArchive archive(bytes);
        archive.SerializeWithDatabase(reference, in);
    }

    // References into a database must not outlive it: the scenario side goes first.
    PtrTestDatabase foreign;
    // Members are destroyed in reverse order of declaration, so being declared last makes this
    // database go before the foreign one.
    PtrTestDatabase database;
};

TEST_F(CPodIDPtrTest, StoredFormIsTheClassIDThenTheObjectIDWhenNotNull)
{
    // The second argument is the object ID and the third the value, so class 92 with ID 7 gives
    // the two integers stored below.
    UnitStandIn* unit = AddTestObject<UnitStandIn>(database, 7, 0);
    CPodIDPtr<UnitStandIn> reference(unit);
    EXPECT_EQ(StoreValue(reference), Int32Bytes({92, 7}));

    CPodIDPtr<UnitStandIn> none;
    // A null reference is a lone class ID of 0, four bytes instead of eight; a reader must not
    // expect an object ID after it.
    EXPECT_EQ(StoreValue(none), Int32Bytes({0}));

    CPodIDPtr<UnitStandIn> loaded;
    LoadReference(loaded, Int32Bytes({92, 7}), &database);
    EXPECT_EQ(loaded.Get(), unit);
    // Loads into a reference that already names unit 7, so a null in the data has to clear the old
    // link.
    LoadReference(loaded, Int32Bytes({0}), &database);
    EXPECT_TRUE(loaded.IsNull());
}

TEST_F(CPodIDPtrTest, TargetIsReadOnlyWhenFollowedAndSharedByEveryReference)
{
    AddTestObject<UnitStandIn>(database, 3, 33);
    auto* first = new HolderRecord;
    auto* second = new HolderRecord;
    database.AddObject(first);
    database.AddObject(second);
    first->local = dynamic_cast<UnitStandIn*>(database.GetObject(92, 3));
    second->local = first->local;
    // The IDs are taken now because the record objects themselves are gone after the reopen.
    const std::int32_t firstID = first->GetObjectID();
    const std::int32_t secondID = second->GetObjectID();
    SaveAndReopen();

    auto* readFirst = dynamic_cast<HolderRecord*>(database.GetObject(61, firstID));
    auto* readSecond = dynamic_cast<HolderRecord*>(database.GetObject(61, secondID));
    ASSERT_NE(readFirst, nullptr);
    ASSERT_NE(readSecond, nullptr);
    EXPECT_FALSE(readFirst->local.IsNull());
    // Reading a holder reads only the IDs of its references; the shared entry exists already but
    // holds no object yet.
    EXPECT_EQ(readFirst->local.GetHandle().GetObject(), nullptr) << "not read with its owner";
    const CPodObjectEntry* entry = readFirst->local.GetHandle().GetEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, readSecond->local.GetHandle().GetEntry()) << "one entry for both";
    // The two local members account for both uses; had each reference made its own entry, the
    // count would be 1.
    EXPECT_EQ(entry->GetUseCount(), 2);

    // The first Get reads the object into the shared entry, so the second reference yields the
    // same pointer and not another copy.
    UnitStandIn* unit = readFirst->local.Get();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->value, 33);
    EXPECT_EQ(readSecond->local.Get(), unit);
    EXPECT_TRUE(readSecond->local == unit);
}

// A reference to an object in memory gives it straight away, and gives what
// loading would give once that changes: nothing after a delete, nothing for
// an object of another class, the object read anew after a reopen.
TEST_F(CPodIDPtrTest, AnObjectInMemoryIsGivenAsLoadingWouldGiveIt)
{
    UnitStandIn* unit = AddTestObject<UnitStandIn>(database, 4, 44);
    UnrelatedStandIn* other = AddTestObject<UnrelatedStandIn>(database, 5, 55);
    CPodIDPtr<UnitStandIn> reference(unit);
    EXPECT_EQ(reference.Get(), unit);

    // Class 94 with ID 5 is a real entry, so the reference is not null; Get still gives nothing
    // because the object found there is not a UnitStandIn.
    CPodIDPtr<UnitStandIn> wrongClass;
    LoadReference(wrongClass, Int32Bytes({94, other->GetObjectID()}), &database);
    ASSERT_FALSE(wrongClass.IsNull());
    EXPECT_EQ(wrongClass.Get(), nullptr) << "an object that is no unit";

    SaveAndReopen();
    CPodIDPtr<UnitStandIn> read;
    LoadReference(read, Int32Bytes({92, 4}), &database);
    UnitStandIn* loaded = read.Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 44);
    // The second Get finds the object in the entry and returns the same pointer.
    EXPECT_EQ(read.Get(), loaded) << "in memory now";

    // The delete empties the entry, so the reference must not go on handing out the pointer it
    // gave before.
    database.Delete(92, 4);
    EXPECT_EQ(read.Get(), nullptr);
}

TEST_F(CPodIDPtrTest, ProviderReferencesResolveInTheirOwnDatabase)
{
    // Object 1 exists in both databases with different values.
    AddTestObject<UnitStandIn>(database, 1, 10);
    // Both databases use the key 92, 1. A reference resolved in the wrong one would therefore give
    // 10 instead of 77, a plain wrong value that a null check alone would miss.
    AddTestObject<UnitStandIn>(foreign, 1, 77);
    AddTestObject<UnitStandIn>(foreign, 2, 88);
    auto* holder = new HolderRecord;
    database.AddObject(holder);
    holder->local = dynamic_cast<UnitStandIn*>(database.GetObject(92, 1));
    holder->foreign = dynamic_cast<UnitStandIn*>(foreign.GetObject(92, 1));
    // Object 2 goes in ahead of object 1, so the checks on 88 and then 77 also show that the list
    // keeps its order.
    holder->foreignList.emplace_back(dynamic_cast<UnitStandIn*>(foreign.GetObject(92, 2)));
    holder->foreignList.emplace_back(dynamic_cast<UnitStandIn*>(foreign.GetObject(92, 1)));
    const std::int32_t holderID = holder->GetObjectID();
    // Only class and object IDs reach the file, with no mark of which database they belong to.
    // After the reopen the foreign members depend on their provider to find the right one.
    SaveAndReopen();

    auto* read = dynamic_cast<HolderRecord*>(database.GetObject(61, holderID));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->local.Get(), nullptr);
    EXPECT_EQ(read->local->value, 10);
    ASSERT_NE(read->foreign.Get(), nullptr);
    EXPECT_EQ(read->foreign->value, 77);
    EXPECT_EQ(read->foreign.Get()->GetDatabase(), &foreign);
    ASSERT_EQ(read->foreignList.size(), 2U);
    ASSERT_NE(read->foreignList[0].Get(), nullptr);
    EXPECT_EQ(read->foreignList[0]->value, 88);
    ASSERT_NE(read->foreignList[1].Get(), nullptr);
    EXPECT_EQ(read->foreignList[1]->value, 77);
}

TEST_F(CPodIDPtrTest, AProviderWithoutADatabaseReadsAsNull)
{
    ForeignDatabaseSlot() = nullptr;
    CPodIDPtr<UnitStandIn> reference(&ForeignDatabase);
    // The owner's database does hold 92, 1, so falling back on it would show up as a non-null
    // result.
    AddTestObject<UnitStandIn>(database, 1, 10);
    LoadReference(reference, Int32Bytes({92, 1}), &database);
    EXPECT_EQ(reference.Get(), nullptr) << "never resolved in the owner's database instead";
    EXPECT_EQ(reference.GetSourceKind(), CPodDatabaseSource::Kind::Provider);
}

TEST_F(CPodIDPtrTest, DamagedReferencesReadAsNull)
{
    AddTestObject<UnitStandIn>(database, 1, 10);
    // Gives the last case a real entry to name: class 94, ID 2, present but of the wrong class.
    AddTestObject<UnrelatedStandIn>(database, 2, 20);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // What storing the reference again writes.
        std::vector<std::uint8_t> storedAgain;
    };
    // The cut-short case has all four bytes of class ID 92 but only one of the four bytes of the
    // object ID. The two cases with 5000 and -5000 cover class IDs beyond either end of the
    // registry.
    const Case cases[] = {
        {"object the index does not hold", Int32Bytes({92, 99}), Int32Bytes({0})},
        {"class ID outside the registry", Int32Bytes({5000, 1}), Int32Bytes({0})},
        {"negative class ID outside the registry", Int32Bytes({-5000, 1}), Int32Bytes({0})},
        {"object ID cut short", {92, 0, 0, 0, 1}, Int32Bytes({0})},
        // The entry exists: the reference keeps naming it, it just yields no unit.
        {"object of another class", Int32Bytes({94, 2}), Int32Bytes({94, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodIDPtr<UnitStandIn> reference;
        LoadReference(reference, c.bytes, &database);
        EXPECT_EQ(reference.Get(), nullptr);
        // Storing again tells apart two kinds of null result: a link that was lost writes 0, while
        // one that still names an existing object writes its IDs back.
        EXPECT_EQ(StoreValue(reference), c.storedAgain);
    }
}

TEST_F(CPodIDPtrTest, TargetDeletedFromTheDatabaseGivesNull)
{
    AddTestObject<UnitStandIn>(database, 1, 10);
    SaveAndReopen();
    CPodIDPtr<UnitStandIn> reference;
    LoadReference(reference, Int32Bytes({92, 1}), &database);
    // Get reads the object, and the counted pointer then keeps it alive independently of the
    // database, which matters for the delete below.
    CPodPtr<UnitStandIn> kept(reference.Get());
    ASSERT_FALSE(kept.IsNull());

    database.Delete(92, 1);
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_FALSE(reference == kept.Get()) << "the entry no longer holds it";
    EXPECT_EQ(kept->value, 10) << "a counted pointer keeps the deleted object alive";
    EXPECT_EQ(kept->GetDatabase(), nullptr);
    // An entry lives as long as something uses it, so counting entries is not the same as counting
    // objects: here one entry remains although Contains says the object is gone.
    EXPECT_EQ(database.CountEntries(92), 1) << "the reference keeps the empty entry";
    EXPECT_FALSE(database.Contains(92, 1));

    // Releases the last use of the empty entry, and that removes it from the database's index.
    reference.SetNull();
    EXPECT_EQ(database.CountEntries(92), 0);
}

TEST_F(CPodIDPtrTest, DeleteObjectThroughTheReference)
{
    AddTestObject<UnitStandIn>(database, 4, 40);
    CPodIDPtr<UnitStandIn> reference(dynamic_cast<UnitStandIn*>(database.GetObject(92, 4)));
    // The copy shares the entry, which is how it notices a delete made through the other
    // reference.
    CPodIDPtr<UnitStandIn> other = reference;

    // Removes the object from the database itself; it does not merely clear this reference, as
    // SetNull would.
    reference.DeleteObject();
    EXPECT_FALSE(database.Contains(92, 4));
    // The reference still holds its entry, so IsNull stays false, but the class ID now reads as
    // the no-entry value. Callers that need an object have to test Get and not IsNull.
    EXPECT_EQ(reference.GetClassID(), CPodObjectHandle::kNoEntryClassID);
    EXPECT_FALSE(reference.IsNull());
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_EQ(other.Get(), nullptr);
    EXPECT_EQ(StoreValue(reference), Int32Bytes({0}));
    reference.DeleteObject(); // nothing left to delete
}

TEST_F(CPodIDPtrTest, ComparingWithAPointerNeverReads)
{
    AddTestObject<UnitStandIn>(database, 1, 10);
    SaveAndReopen();
    CPodIDPtr<UnitStandIn> reference;
    LoadReference(reference, Int32Bytes({92, 1}), &database);
    UnitStandIn stranger;
    // The comparison looks only at the object the entry holds at present. Nothing is loaded, so no
    // pointer to an object can match.
    EXPECT_FALSE(reference == &stranger);
    // Against nullptr the question is whether the reference names anything, so an unread target
    // still counts as not null.
    EXPECT_FALSE(reference == nullptr);
    EXPECT_EQ(reference.GetHandle().GetObject(), nullptr) << "comparing did not read the target";
    // The argument is evaluated first: Get reads the object into the entry, and only then does the
    // comparison find it there.
    EXPECT_TRUE(reference == reference.Get());

    CPodIDPtr<UnitStandIn> none;
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none == &stranger);
}

TEST_F(CPodIDPtrTest, SettingAndClearing)
{
    UnitStandIn* unit = AddTestObject<UnitStandIn>(database, 1, 10);
    CPodIDPtr<UnitStandIn> reference(&ForeignDatabase);
    // Assigning an object replaces the provider with the object's own database as the source.
    reference = unit;
    EXPECT_EQ(reference.GetSourceKind(), CPodDatabaseSource::Kind::Database);
    EXPECT_EQ(reference.GetDatabase(), &database);
    EXPECT_EQ(reference.Get(), unit);

    // The provider went away with the earlier assignment, so nothing is left to fall back on and
    // the source becomes None. The reference below, which was never assigned an object, keeps its
    // provider.
    reference = nullptr;
    EXPECT_TRUE(reference.IsNull());
    EXPECT_EQ(reference.GetSourceKind(), CPodDatabaseSource::Kind::None);

    // A member with a provider keeps it when cleared.
    CPodIDPtr<UnitStandIn> provided(&ForeignDatabase);
    provided.SetNull();
    EXPECT_EQ(provided.GetSourceKind(), CPodDatabaseSource::Kind::Provider);

    // An object outside any database cannot be named by ID.
    UnitStandIn loose;
    reference = &loose;
    EXPECT_TRUE(reference.IsNull());
}

TEST_F(CPodIDPtrTest, CopiesOnManyThreadsKeepTheUseCountExact)
{
    AddTestObject<UnitStandIn>(database, 1, 10);
    CPodIDPtr<UnitStandIn> shared(dynamic_cast<UnitStandIn*>(database.GetObject(92, 1)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each pass takes two uses of the same entry, one by copy construction and one by
        // assignment, and gives both back at the end of the scope. Four threads make 80000
        // increments and as many decrements, so a lost update would leave the count off 1.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i) {
                CPodIDPtr<UnitStandIn> copy(shared);
                CPodIDPtr<UnitStandIn> another;
                another = copy;
            }
        });
    }
    // Joining comes before the count is read, and also before the vector is destroyed, since
    // destroying a joinable thread ends the program.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(shared.GetHandle().GetEntry(), nullptr);
    EXPECT_EQ(shared.GetHandle().GetEntry()->GetUseCount(), 1);
}

TEST_F(CPodIDPtrTest, VectorWithoutSourceResolvesInTheDatabaseItIsReadFrom)
{
    AddTestObject<UnitStandIn>(database, 1, 10);
    CPodIDPtrVector<UnitStandIn> vector;
    // The count 2 is followed by one full reference, 92 and 1, and one null reference that is just
    // the 0. Elements thus differ in length.
    MemoryArchive archive(Int32Bytes({2, 92, 1, 0}));
    archive.SerializeWithDatabase(vector, &database);
    EXPECT_FALSE(archive.HasFailed());
    ASSERT_EQ(vector.size(), 2U);
    ASSERT_NE(vector[0].Get(), nullptr);
    EXPECT_EQ(vector[0]->value, 10);
    EXPECT_TRUE(vector[1].IsNull());

    // The count is checked against the shortest form of a reference, the four bytes of a null.
    // Three of them need 12 bytes and only 8 follow, so the load fails.
    MemoryArchive tooMany(Int32Bytes({3, 0, 0}));
    tooMany.SerializeWithDatabase(vector, &database);
    EXPECT_TRUE(tooMany.HasFailed()) << "three references need at least twelve bytes";
}
// ---------------------------------------------------------------------------
// References that outlive the database they point into

TEST_F(CPodIDPtrTest, ReferencesKeepTheirIDsAndReadAsNullOnceTheirDatabaseHasGone)
{
    // Held by pointer so that the test can destroy the database while the references declared
    // after it are still alive.
    auto gone = std::make_unique<PtrTestDatabase>();
    UnitStandIn* unit = AddTestObject<UnitStandIn>(*gone, 1, 10);
    AddTestObject<UnitStandIn>(*gone, 2, 20);
    CPodIDPtr<UnitStandIn> reference(unit);
    CPodIDPtr<UnitStandIn> copy = reference;
    CPodIDPtr<UnitStandIn> second(dynamic_cast<UnitStandIn*>(gone->GetObject(92, 2)));
    CPodIDPtr<UnitStandIn> missing;
    // The database holds no object 9, so this reference has an entry that never had an object; it
    // is compared below with those whose object did exist.
    LoadReference(missing, Int32Bytes({92, 9}), gone.get());
    CPodIDPtrVector<UnitStandIn> list;
    MemoryArchive archive(Int32Bytes({2, 92, 1, 92, 2}));
    archive.SerializeWithDatabase(list, gone.get());
    ASSERT_NE(list[1].Get(), nullptr);

    // Destroys the database first. Its entries have to survive for as long as references use them,
    // cut off from the database but still knowing their IDs.
    gone.reset();

    // Covers the three ways a reference got here: set from an object, copied from another
    // reference, and loaded as a list element.
    for (const CPodIDPtr<UnitStandIn>* each : {&reference, &copy, &list[0]}) {
        EXPECT_EQ(each->Get(), nullptr);
        EXPECT_FALSE(each->IsNull());
        EXPECT_EQ(each->GetObjectID(), 1);
        EXPECT_EQ(each->GetHandle().GetDatabase(), nullptr);
        EXPECT_TRUE(each->GetHandle().IsDetached());
    }
    EXPECT_EQ(reference.GetDatabase(), nullptr) << "its source names no database any more";
    // Get gives null by now, yet the IDs are written in full. Saving an owner while the target
    // database is away therefore does not lose the link.
    EXPECT_EQ(StoreValue(reference), Int32Bytes({92, 1})) << "an owner saved now keeps the link";
    EXPECT_EQ(StoreValue(list), Int32Bytes({2, 92, 1, 92, 2}));
    EXPECT_EQ(missing.Get(), nullptr);
    // Unlike the others, this one named no existing object, so it is stored as a null reference.
    EXPECT_EQ(StoreValue(missing), Int32Bytes({0}));
    EXPECT_TRUE(reference == copy);

    // Everything else a reference does stays safe.
    reference.DeleteObject();
    // Without a database there is nothing to delete from, and the reference keeps its ID.
    EXPECT_EQ(reference.GetObjectID(), 1);
    {
        // Copying, reassigning and dropping references must still count uses correctly on detached
        // entries: the assignment moves a use from object 1's entry to object 2's.
        CPodIDPtr<UnitStandIn> another(copy);
        another = second;
    }
    // Loading looks the IDs up afresh, so with no database the result is null, even though the
    // same IDs were held until now.
    LoadReference(second, Int32Bytes({92, 2}), nullptr);
    EXPECT_TRUE(second.IsNull()) << "nothing to resolve in";
    copy.SetNull();
    EXPECT_TRUE(copy.IsNull());
    // This element named the same object as the reference just cleared; its own hold on the entry
    // is unaffected.
    EXPECT_EQ(list[1].GetObjectID(), 2);
}

TEST_F(CPodIDPtrTest, AProviderReferenceBindsAgainWhenItsDatabaseIsOpenedAnew)
{
    const std::string estabPath = PathOf("estab.pod");
    auto estab = std::make_unique<PtrTestDatabase>();
    AddTestObject<UnitStandIn>(*estab, 1, 77);
    ASSERT_TRUE(estab->Create(estabPath, 188, 128));
    // Replaces the fixture's foreign database in the slot, so the provider now names this one.
    ForeignDatabaseSlot() = estab.get();
    auto* holder = new HolderRecord;
    database.AddObject(holder);
    // Read, as the scenario's records are: the member keeps its provider.
    LoadReference(holder->foreign, Int32Bytes({92, 1}), &database);
    ASSERT_NE(holder->foreign.Get(), nullptr);
    // A list with one element, 92 and 1. It is read from the scenario database but resolves
    // through the list's provider.
    MemoryArchive archive(Int32Bytes({1, 92, 1}));
    archive.SerializeWithDatabase(holder->foreignList, &database);
    ASSERT_NE(holder->foreignList[0].Get(), nullptr);

    // A failed load tears the establishment down first.
    ForeignDatabaseSlot() = nullptr;
    // The slot was cleared first, so the provider cannot hand out a pointer to the destroyed
    // database.
    estab.reset();
    EXPECT_EQ(holder->foreign.Get(), nullptr);
    EXPECT_EQ(holder->foreign.GetObjectID(), 1);
    // The record reads as a null local reference (0), the foreign reference (92, 1), then the
    // list's count of 1 and its element (92, 1). Both foreign links are kept while their database
    // is away.
    EXPECT_EQ(StoreValue(*holder), Int32Bytes({0, 92, 1, 1, 92, 1}));

    // The establishment is opened again: the member's provider names it.
    auto reopened = std::make_unique<PtrTestDatabase>();
    ASSERT_TRUE(reopened->Open(estabPath, CPodDatabase::kModeReadOnly));
    ForeignDatabaseSlot() = reopened.get();
    // The old entry is detached, so Get asks the provider again and binds the kept IDs to an entry
    // in the newly opened database.
    UnitStandIn* unit = holder->foreign.Get();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->value, 77);
    EXPECT_EQ(holder->foreign.GetHandle().GetDatabase(), reopened.get());
    EXPECT_TRUE(holder->foreign == unit);
    EXPECT_EQ(holder->foreignList[0].Get(), nullptr)
        << "list elements hold the database they were read in, not the provider";

    // And it can go first again.
    ForeignDatabaseSlot() = nullptr;
    // The member was bound to this second database, so its entry is detached once more and Get
    // must give null, not a stale pointer.
    reopened.reset();
    EXPECT_EQ(holder->foreign.Get(), nullptr);
}

TEST_F(CPodIDPtrTest, ADatabaseClosedAndOpenedAgainResolvesItsOldReferences)
{
    AddTestObject<UnitStandIn>(database, 4, 40);
    ASSERT_TRUE(database.Create(PathOf("scenario.pod"), 188, 128));
    CPodIDPtr<UnitStandIn> reference(dynamic_cast<UnitStandIn*>(database.GetObject(92, 4)));
    // Closing drops the objects, but the database itself lives on. Its entries stay attached, in
    // contrast to those of a destroyed database.
    database.Close();
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_FALSE(reference.GetHandle().IsDetached());
    ASSERT_TRUE(database.Open(PathOf("scenario.pod"), CPodDatabase::kModeReadOnly));
    // The first use loads the index, which fills the entry the reference kept.
    ASSERT_NE(reference.Get(), nullptr);
    EXPECT_EQ(reference->value, 40);
}

TEST_F(CPodIDPtrTest, HandlesOfAGoneDatabaseAreCopiedAndReleasedOnManyThreads)
{
    auto gone = std::make_unique<PtrTestDatabase>();
    AddTestObject<UnitStandIn>(*gone, 1, 10);
    // The vector holds four copies of one reference, so after this statement the four elements are
    // what keeps the shared entry in use.
    std::vector<CPodIDPtr<UnitStandIn>> references(4, CPodIDPtr<UnitStandIn>(
                                                          dynamic_cast<UnitStandIn*>(gone->GetObject(92, 1))));
    gone.reset();
    std::vector<std::thread> threads;
    for (CPodIDPtr<UnitStandIn>& reference : references) {
        // Each thread works on its own element while all four share the entry's use count. The
        // vector must not change size while they run, as they hold references into it.
        threads.emplace_back([&reference] {
            for (int i = 0; i < 2000; ++i) {
                CPodIDPtr<UnitStandIn> copy(reference);
                EXPECT_EQ(copy.Get(), nullptr);
            }
            // The last of these frees the entry and the table it lives in.
            reference.SetNull();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}
} // namespace
