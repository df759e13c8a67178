// What the Pod file does with files that are not what they should be: FIFOs
// and folders at its path, names taken by others beside it, a file replaced
// while open, journals left by interrupted saves, a file cut short.

#include "PodDatabaseTestSupport.h"

#include "pod/CPodIndexFile.h"
#include "pod/CPodJournal.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kSafetyRecordClass = TestRecord::GetStaticClassID();
constexpr std::int32_t kFileSafetyPayloadClass = TestPayload::GetStaticClassID();

// Builds files in the states the tests need: saved normally, left half saved, or saved with the
// journal kept aside. Objects get their IDs in the order they are added, so in a saved file 1 and
// 3 are records and 2 is the payload.
class CPodFileSafetyTest : public PodFileTestBase
{
protected:
    // Record 1 holds 11 and record 3 holds 33, ID times 11, which later tests rely on. The
    // function returns a value, so it can use only EXPECT here: ASSERT needs a void function.
    std::string SavedFile(const std::string& name)
    {
        const std::string path = PathOf(name);
        TestDatabase database;
        database.AddObject(NewRecord(11, "first"));
        database.AddObject(NewPayload(300, 0x5a));
        database.AddObject(NewRecord(33, "third"));
        EXPECT_TRUE(database.Create(path, 188, 128));
        return path;
    }

    // The journal a save killed before writing the header leaves, with the
    // file as that save left it: part new, part old.
    void LeaveUnfinishedSave(const std::string& path)
    {
        // The third record lies far enough from the header to be written
        // apart from it.
        TestDatabase database;
        // First a rehearsal: the same save runs to its end only to count its disk steps, as their
        // number depends on what gets written.
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        auto* third = dynamic_cast<TestRecord*>(database.GetObject(kSafetyRecordClass, 3));
        ASSERT_NE(third, nullptr);
        third->value = 99;
        third->MarkModified();
        std::int64_t steps = 0;
        // The hook is asked before each step and lets it happen by returning true. Steps count
        // from 0, so the last one plus 1 is the total.
        database.GetFile().SetDiskStepHook([&steps](std::int64_t step) {
            steps = step + 1;
            return true;
        });
        // Kept so that the second run starts from the same bytes and goes through the same steps.
        const Bytes before = ReadFile(path);
        ASSERT_TRUE(database.Save());
        database.Close();
        // Replay it, keeping the journal: fail the header's write (the last
        // write to the file, before its flush and the journal's removal),
        // and the rollback.
        WriteFile(std::filesystem::path(path).filename().string(), before);
        TestDatabase again;
        ASSERT_TRUE(again.Open(path, CPodDatabase::kModeReadWrite));
        third = dynamic_cast<TestRecord*>(again.GetObject(kSafetyRecordClass, 3));
        third->value = 99;
        third->MarkModified();
        // The last three steps are the header's write, the flush and the journal's removal. With 8
        // steps, numbered 0 to 7, the header's write is step 5.
        const std::int64_t headerWrite = steps - 3;
        // Every step from the header's write on fails, including those of the rollback, so the
        // file stays half written with its journal beside it.
        again.GetFile().SetDiskStepHook([headerWrite](std::int64_t step) { return step < headerWrite; });
        ASSERT_FALSE(again.Save());
        ASSERT_EQ(again.GetLastError(), CPodFileError::kRollBackFailed);
        // Dropped without closing the file cleanly: as a crash would.
        again.GetFile().SetDiskStepHook([](std::int64_t) { return false; });
    }

    // Saves a change of record 1 and a new payload (appended nodes), and
    // returns the journal that save wrote, as a power cut after the save
    // could bring it back.
    Bytes SaveKeepingItsJournal(const std::string& path)
    {
        // Unlike an interrupted save, this one completes. The journal is copied while it exists,
        // and the caller decides whether to put it back.
        TestDatabase database;
        EXPECT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        auto* first = dynamic_cast<TestRecord*>(database.GetObject(kSafetyRecordClass, 1));
        EXPECT_NE(first, nullptr);
        if (first == nullptr)
            return {};
        first->value = 99;
        first->MarkModified();
        // Becomes object 4, the ID under which the new contents are looked up later.
        database.AddObject(NewPayload(500, 0x3c));
        const std::string journalPath = CPodJournal::PathFor(path);
        Bytes journal;
        // Each step overwrites the copy made at the one before. The last copy is taken just before
        // the journal is emptied, so it is the complete one.
        database.GetFile().SetDiskStepHook([&](std::int64_t) {
            if (std::filesystem::exists(journalPath))
                journal = ReadFile(journalPath);
            return true;
        });
        EXPECT_TRUE(database.Save());
        EXPECT_TRUE(HoldsEmptyJournal(path));
        return journal;
    }

    // Expects what the save that kept its journal wrote: 99 in record 1 and the 500-byte payload
    // as object 4. A failed ASSERT leaves only this helper, not the calling test.
    static void ExpectNewContents(TestDatabase& database)
    {
        EXPECT_EQ(RecordValueOf(database, 1), 99);
        auto* added = dynamic_cast<TestPayload*>(database.GetObject(kFileSafetyPayloadClass, 4));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->bytes, Bytes(500, 0x3c));
        EXPECT_TRUE(database.CheckIntegrity());
    }

    // Counts the entries directly in the test folder, symbolic links included; the braces stand
    // for the end iterator.
    std::size_t FilesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_folder), {}));
    }
};

TEST_F(CPodFileSafetyTest, FifosAndFoldersAreRefusedWithoutBlocking)
{
    const std::string fifo = PathOf("pipe.tvs");
    // A plain open of a FIFO for reading waits until a writer comes. There is none here, so an
    // open that did not guard against this would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("folder.tvs"));
    for (const std::string& path : {fifo, PathOf("folder.tvs")}) {
        SCOPED_TRACE(path);
        CPodDataFile file;
        // Each kind of open is tried, then the database on top, which must pass the same error on.
        EXPECT_FALSE(file.OpenReadOnly(path));
        EXPECT_EQ(file.GetLastError(), CPodFileError::kNotRegularFile);
        EXPECT_FALSE(file.OpenReadWrite(path));
        EXPECT_EQ(file.GetLastError(), CPodFileError::kNotRegularFile);
        TestDatabase database;
        EXPECT_FALSE(database.Open(path, CPodDatabase::kModeReadOnly));
        EXPECT_EQ(database.GetLastError(), CPodFileError::kNotRegularFile);
    }
    CPodDataFile missing;
    EXPECT_FALSE(missing.OpenReadOnly(PathOf("missing.tvs")));
    // A path with nothing at it is a plain failure, so callers can tell it from something that is
    // there but is no regular file.
    EXPECT_EQ(missing.GetLastError(), CPodFileError::kFailed);
}

TEST_F(CPodFileSafetyTest, AFifoInPlaceOfTheIndexFileIsPassedOverForARebuild)
{
    // A first-format file: one record, its index kept beside it.
    const std::string path = WriteFile("old.tvs", PodBytes()
                                                      .Header(8, kPodFormatSeparateIndexFile, 188, 7, 1)
                                                      .Node(kSafetyRecordClass, 1, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0})
                                                      .Get());
    // Put where the separate index is looked for. Opening must neither wait on it nor fail because
    // of it.
    ASSERT_EQ(mkfifo(CPodIndexFile::PathFor(path).c_str(), 0600), 0);
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    // With no usable index, the object can be found only through the class and ID in its node
    // header.
    EXPECT_TRUE(database.Contains(kSafetyRecordClass, 1));
}

TEST_F(CPodFileSafetyTest, CreatingNeverOverwritesOrFollowsWhatLiesBesideThePath)
{
    const std::string path = PathOf("game.tvs");
    const Bytes users = {'m', 'i', 'n', 'e'};
    // A user's own file under a name that a save might pick for its temporary file.
    WriteFile("game.tvs.new", users);
    const std::string outside = PathOf("outside.txt");
    WriteFile("outside.txt", users);
    // Writing through either link would change the file outside, which is how a followed link
    // would show.
    for (const char* name : {"game.tvs.new-aaaaaa", "game.tvs.tmp"})
        ASSERT_EQ(symlink(outside.c_str(), PathOf(name).c_str()), 0);
    TestDatabase database;
    database.AddObject(NewRecord(1, "one"));
    // Afterwards the folder must hold five entries: the new file, the user's file, the outside
    // file and the two links. A sixth would be a leftover temporary file.
    ASSERT_TRUE(database.Create(path, 188, 128));
    EXPECT_EQ(ReadFile(PathOf("game.tvs.new")), users);
    EXPECT_EQ(ReadFile(outside), users);
    // The saved file, and nothing left behind.
    EXPECT_EQ(FilesInFolder(), 5u);
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_TRUE(reopened.Contains(kSafetyRecordClass, 1));
}

TEST_F(CPodFileSafetyTest, ASaveIntoAFileReplacedOrRemovedWhileOpenFailsAndTouchesNothing)
{
    // Both cases leave the database with an open file that no longer has the path: in one the path
    // is empty, in the other it belongs to a different file.
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "replaced");
        const std::string path = SavedFile("game.tvs");
        const Bytes old = ReadFile(path);
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        ASSERT_TRUE(ChangeRecordValue(database, 1, 5));
        // Someone saves another file over it, by rename as careful programs do.
        const Bytes newcomer = {'n', 'e', 'w'};
        // Removing the name does not close the file. Writes through the open descriptor would
        // still succeed, but into a file nobody could open again, so the save has to compare the
        // path with what it holds open.
        std::filesystem::remove(path);
        if (!removed) {
            WriteFile("game.tvs", newcomer);
        }
        EXPECT_FALSE(database.Save());
        // An error of its own, so a caller can offer to save under another name.
        EXPECT_EQ(database.GetLastError(), CPodFileError::kReplaced);
        if (!removed) {
            EXPECT_EQ(ReadFile(path), newcomer);
        }
        EXPECT_TRUE(HoldsEmptyJournal(path));
        EXPECT_EQ(RecordValueOf(database, 1), 5);  // still unsaved, for a save elsewhere
        database.Close();
        // Clears the newcomer away before the next round creates its file at the same path.
        std::filesystem::remove(path);
        (void)old;
    }
}

TEST_F(CPodFileSafetyTest, AnUnfinishedSaveIsReportedToAReadOnlyOpenAndRolledBackByAReadWriteOne)
{
    const std::string path = SavedFile("game.tvs");
    const Bytes old = ReadFile(path);
    LeaveUnfinishedSave(path);
    // A failed ASSERT inside the helper would not stop this test, so the state it should leave is
    // checked here: a journal, and a file that differs from the old one.
    ASSERT_TRUE(std::filesystem::exists(CPodJournal::PathFor(path)));
    ASSERT_NE(ReadFile(path), old);
    const Bytes halfSaved = ReadFile(path);
    {
        TestDatabase database;
        EXPECT_FALSE(database.Open(path, CPodDatabase::kModeReadOnly));
        // A read-only open may not repair the file, and showing it half saved would mix old and
        // new data. It refuses and changes nothing.
        EXPECT_EQ(database.GetLastError(), CPodFileError::kUnfinishedSave);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(ReadFile(path), halfSaved);
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // Byte for byte the file before the save, not merely one that opens.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(HoldsEmptyJournal(path));
    EXPECT_TRUE(database.CheckIntegrity());
}

TEST_F(CPodFileSafetyTest, AJournalOfACompletedSaveThatCameBackOpensTheFileAsSavedWithoutRollBack)
{
    const std::string path = SavedFile("game.tvs");
    // Every write of this save reached the file, so the returned journal is out of date when it is
    // put back.
    const Bytes journal = SaveKeepingItsJournal(path);
    ASSERT_FALSE(journal.empty());
    const Bytes saved = ReadFile(path);
    WriteFile("game.tvs.journal", journal);
    {
        TestDatabase readOnly;
        // The file already holds all the new bytes, so even a reader can open it. The journal
        // stays, as a reader removes nothing.
        ASSERT_TRUE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
        ExpectNewContents(readOnly);
        EXPECT_TRUE(std::filesystem::exists(CPodJournal::PathFor(path)));
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    EXPECT_TRUE(HoldsEmptyJournal(path));
    // Rolling back here would lose a save that had been reported as successful.
    EXPECT_EQ(ReadFile(path), saved);
    ExpectNewContents(database);
}

TEST_F(CPodFileSafetyTest, AJournalWhoseFileHoldsOnlyPartOfTheSaveIsRolledBack)
{
    const std::string path = SavedFile("game.tvs");
    const Bytes old = ReadFile(path);
    const Bytes journalBytes = SaveKeepingItsJournal(path);
    const Bytes saved = ReadFile(path);
    CPodJournal journal;
    ASSERT_TRUE(journal.Decode(journalBytes));
    // Only a journal that can recognise the new bytes can tell a finished save from a partial one;
    // the checks below rest on that.
    ASSERT_TRUE(journal.KnowsNewBytes());
    // The save must append, or the last byte changed below would not be an appended one.
    ASSERT_GT(journal.newLength, journal.originalLength) << "the save appends";
    ASSERT_GE(journal.regions.size(), 2u);
    // Each of these files lacks one piece of the save.
    std::vector<std::pair<std::string, Bytes>> partial;
    // A region holds the old bytes of one overwritten stretch. Copying them back over the finished
    // file gives the file as it would be had just that one write not arrived.
    for (const CPodJournal::Region& region : journal.regions) {
        Bytes file = saved;
        std::copy(region.bytes.begin(), region.bytes.end(), file.begin() + region.offset);
        partial.emplace_back("old bytes at " + std::to_string(region.offset), file);
    }
    Bytes lastByteLost = saved;
    // Flipping a bit always changes the byte, whatever its value. The byte lies past the original
    // length, so no region covers it and only a check of the appended part can notice.
    lastByteLost.back() ^= 0x01;
    partial.emplace_back("an appended byte not written", lastByteLost);
    // One byte too few, then one too many: the length alone must show that the file is not what
    // the save produced.
    partial.emplace_back("cut short", Bytes(saved.begin(), saved.end() - 1));
    Bytes longer = saved;
    longer.push_back(0);
    partial.emplace_back("longer", longer);
    for (const auto& [name, file] : partial) {
        SCOPED_TRACE(name);
        // The file and the journal are both written afresh each round, because the read-write open
        // below rolls back the one and empties the other.
        WriteFile("game.tvs", file);
        WriteFile("game.tvs.journal", journalBytes);
        TestDatabase readOnly;
        EXPECT_FALSE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
        EXPECT_EQ(readOnly.GetLastError(), CPodFileError::kUnfinishedSave);
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        // Equality also covers the length: the appended nodes must be cut off again.
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_TRUE(HoldsEmptyJournal(path));
    }
}

TEST_F(CPodFileSafetyTest, AJournalOfTheFirstVersionIsRolledBackEvenWhenTheSaveCompleted)
{
    const std::string path = SavedFile("game.tvs");
    const Bytes old = ReadFile(path);
    CPodJournal journal;
    ASSERT_TRUE(journal.Decode(SaveKeepingItsJournal(path)));
    // A journal of this version carries old bytes only and cannot show that the save finished.
    // Opening therefore takes the cautious way back.
    journal.version = CPodJournal::kVersionRollBackOnly;
    WriteFile("game.tvs.journal", journal.Encode());
    TestDatabase readOnly;
    EXPECT_FALSE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(readOnly.GetLastError(), CPodFileError::kUnfinishedSave);
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // The completed save is undone, and the result is still a consistent file, only an older one.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(HoldsEmptyJournal(path));
    EXPECT_TRUE(database.CheckIntegrity());
}

TEST_F(CPodFileSafetyTest, ATornJournalMeansTheFileWasNotTouchedAndIsDropped)
{
    const std::string path = SavedFile("game.tvs");
    const Bytes old = ReadFile(path);
    CPodJournal journal;
    journal.originalLength = static_cast<std::int64_t>(old.size());
    // The region holds the current header, the first 32 bytes, so the journal would match this
    // file if it were whole.
    journal.regions.push_back({0, Bytes(old.begin(), old.begin() + 32)});
    const Bytes whole = journal.Encode();
    // Three bytes missing at the end make it undecodable, as when the writing of the journal
    // itself was interrupted. The file is written only after its journal is complete, so it must
    // still be the old one.
    WriteFile("game.tvs.journal", Bytes(whole.begin(), whole.end() - 3));
    {
        TestDatabase readOnly;
        ASSERT_TRUE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
        // Even a useless journal is left for a read-write open to clear.
        EXPECT_TRUE(std::filesystem::exists(CPodJournal::PathFor(path)));
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    EXPECT_TRUE(HoldsEmptyJournal(path));
    EXPECT_EQ(ReadFile(path), old);
}

TEST_F(CPodFileSafetyTest, AJournalThatIsNotOursIsRefusedAndLeftAlone)
{
    const std::string path = SavedFile("game.tvs");
    const Bytes old = ReadFile(path);
    const std::string journalPath = CPodJournal::PathFor(path);
    // Of another file: another stamp in its header.
    CPodJournal foreign;
    foreign.originalLength = static_cast<std::int64_t>(old.size());
    Bytes header(old.begin(), old.begin() + 32);
    // Bytes 24 to 27 of the header are the stamp. The length still matches the file, so the stamp
    // alone marks the journal as foreign.
    header[24] ^= 0x40;
    foreign.regions.push_back({0, header});
    WriteFile("game.tvs.journal", foreign.Encode());
    for (const std::int32_t mode : {CPodDatabase::kModeReadWrite, CPodDatabase::kModeReadOnly}) {
        TestDatabase database;
        EXPECT_FALSE(database.Open(path, mode));
        EXPECT_EQ(database.GetLastError(), CPodFileError::kJournalRefused);
    }
    // Refused means left as it was: it may be the only way to repair the file it belongs to.
    EXPECT_EQ(ReadFile(journalPath), foreign.Encode());
    // A FIFO or a link in the journal's place.
    std::filesystem::remove(journalPath);
    // Opening the journal's path must not wait for a writer either.
    ASSERT_EQ(mkfifo(journalPath.c_str(), 0600), 0);
    TestDatabase database;
    EXPECT_FALSE(database.Open(path, CPodDatabase::kModeReadWrite));
    EXPECT_EQ(database.GetLastError(), CPodFileError::kJournalRefused);
    std::filesystem::remove(journalPath);
    // The link's target does not exist. Following it could create or write a file somewhere else,
    // so the link itself is refused.
    ASSERT_EQ(symlink(PathOf("elsewhere").c_str(), journalPath.c_str()), 0);
    EXPECT_FALSE(database.Open(path, CPodDatabase::kModeReadWrite));
    EXPECT_EQ(database.GetLastError(), CPodFileError::kJournalRefused);
    EXPECT_EQ(ReadFile(path), old);
}

TEST_F(CPodFileSafetyTest, AFileCutShortInsideItsLastNodeOpensWithOnlyThatObjectUnreadable)
{
    const std::string path = SavedFile("game.tvs");
    Bytes bytes = ReadFile(path);
    // The payload (object 2) owns the last node; the cut leaves its header
    // and half its data.
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(path));
    // Closing the node reader before the cut matters less than this check: the arithmetic below
    // cuts the last node, so the test must know whose node it is.
    const std::int32_t lastNode = file.GetNodeCount() - 1;
    CPodNodeHeader header;
    ASSERT_TRUE(file.ReadNodeHeader(lastNode, header));
    ASSERT_EQ(header.objectID, 2);
    file.Close();
    // Header, all nodes before the last at 16 + 128 bytes each, then the last node's header and 64
    // of its 128 data bytes. The meta-data came after the nodes, so the index is gone too and has
    // to be rebuilt from node headers.
    bytes.resize(32 + static_cast<std::size_t>(lastNode) * (16 + 128) + 16 + 64);
    WriteFile("game.tvs", bytes);

    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    for (const std::int32_t objectID : {1, 3}) {
        auto* record = dynamic_cast<TestRecord*>(database.GetObject(kSafetyRecordClass, objectID));
        ASSERT_NE(record, nullptr);
        // Records 1 and 3 were saved with 11 and 33.
        EXPECT_EQ(record->value, objectID * 11);
    }
    // The node headers survive, so the object is still known; only loading it fails, and it gives
    // null instead of partly filled data.
    EXPECT_TRUE(database.Contains(kFileSafetyPayloadClass, 2));
    EXPECT_EQ(database.GetObject(kFileSafetyPayloadClass, 2), nullptr);
}

} // namespace

namespace {

// A save that would write the file anew (every object changed) must not
// replace a symbolic link, or one of several names, with a file of its own.
TEST_F(CPodFileSafetyTest, AFileReachedThroughALinkOrAnotherNameIsSavedInPlace)
{
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "second name");
        // Each round uses names of its own, so the files of the first cannot disturb the second.
        const std::string real = SavedFile(symbolic ? "real.tvs" : "first-name.tvs");
        const std::string path = PathOf(symbolic ? "link.tvs" : "second-name.tvs");
        // A symbolic link has its own directory entry pointing to the real path, while a hard link
        // is an equal second name of the same file. Renaming a new file over either would part it
        // from the other.
        ASSERT_EQ(symbolic ? symlink(real.c_str(), path.c_str()) : link(real.c_str(), path.c_str()), 0);
        {
            TestDatabase database;
            ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
            // With the payload below, all three objects change, the case in which writing a new
            // file would otherwise be the natural choice.
            for (const std::int32_t objectID : {1, 3}) {
                auto* record = dynamic_cast<TestRecord*>(database.GetObject(kSafetyRecordClass, objectID));
                ASSERT_NE(record, nullptr);
                record->value += 100;
                record->name += " and more";
                record->MarkModified();
            }
            auto* payload = dynamic_cast<TestPayload*>(database.GetObject(kFileSafetyPayloadClass, 2));
            ASSERT_NE(payload, nullptr);
            payload->bytes.assign(300, 0x11);
            payload->MarkModified();
            ASSERT_TRUE(database.Save());
            // In place, through the journal.
            EXPECT_GT(database.GetFile().GetDiskTraffic().journalBytes, 0);
        }
        struct stat status {};
        // lstat looks at the link itself; stat would follow it and report a regular file in both
        // rounds.
        ASSERT_EQ(lstat(path.c_str(), &status), 0);
        EXPECT_EQ(S_ISLNK(status.st_mode), symbolic);
        // If the save had replaced one name, the other would still show the old bytes.
        EXPECT_EQ(ReadFile(path), ReadFile(real));
        TestDatabase reopened;
        ASSERT_TRUE(reopened.Open(real, CPodDatabase::kModeReadOnly));
        // 11 + 100, read through the name that was not used for saving.
        EXPECT_EQ(RecordValueOf(reopened, 1), 111);
    }
}

TEST_F(CPodFileSafetyTest, AFileOpenForWritingKeepsAnEmptyJournalUntilItIsClosed)
{
    const std::string path = SavedFile("game.tvs");
    const std::string journalPath = CPodJournal::PathFor(path);
    {
        TestDatabase readOnly;
        ASSERT_TRUE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
        // Reading needs no journal, so a read-only open must not create one.
        EXPECT_FALSE(std::filesystem::exists(journalPath));
    }
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        EXPECT_TRUE(HoldsEmptyJournal(path));
        // A reader beside the writer opens the file as it is.
        TestDatabase reader;
        // The empty journal of a running session must not look like an unfinished save to others.
        ASSERT_TRUE(reader.Open(path, CPodDatabase::kModeReadOnly));
        // Two saves, because the second has to reuse the journal the first one left.
        for (const std::int32_t value : {12, 13}) {
            ASSERT_TRUE(ChangeRecordValue(database, 1, value));
            ASSERT_TRUE(database.Save());
            EXPECT_GT(database.GetFile().GetDiskTraffic().journalBytes, 0);
            // Emptied, not removed: no save after the first flushes the folder.
            EXPECT_TRUE(HoldsEmptyJournal(path));
            EXPECT_EQ(database.GetFile().GetDiskTraffic().folderSyncs, 1);
        }
    }
    // The session ended with the block above, and a clean end takes the journal with it.
    EXPECT_FALSE(std::filesystem::exists(journalPath));
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(RecordValueOf(reopened, 1), 13);
}

TEST_F(CPodFileSafetyTest, AnEmptyJournalLeftByASessionThatNeverClosedIsHarmless)
{
    const std::string path = SavedFile("game.tvs");
    const Bytes old = ReadFile(path);
    // What a session leaves that opened the file for writing and died between saves.
    WriteFile("game.tvs.journal", {});
    {
        TestDatabase readOnly;
        ASSERT_TRUE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
        EXPECT_TRUE(readOnly.CheckIntegrity());
        EXPECT_TRUE(HoldsEmptyJournal(path));
    }
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        // With nothing to roll back, opening leaves the file's bytes as they are.
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_TRUE(HoldsEmptyJournal(path));
        EXPECT_TRUE(database.CheckIntegrity());
    }
    // The leftover was taken over as this session's own journal, so closing removed it.
    EXPECT_FALSE(std::filesystem::exists(CPodJournal::PathFor(path)));
}

TEST_F(CPodFileSafetyTest, AJournalRemovedWhileTheFileIsOpenIsCreatedAgainBySaves)
{
    const std::string path = SavedFile("game.tvs");
    const std::string journalPath = CPodJournal::PathFor(path);
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // The session may still hold the journal open, but a file without a name could not be found by
    // the next open after a crash.
    ASSERT_TRUE(std::filesystem::remove(journalPath));
    ASSERT_TRUE(ChangeRecordValue(database, 1, 77));
    // The save journals through a file an open can find, and removes it.
    bool journalSeen = false;
    database.GetFile().SetDiskStepHook([&](std::int64_t) {
        // Once seen, it stays seen. The size check matters because an empty file at the path would
        // not prove that the save was journaled there.
        journalSeen = journalSeen || (std::filesystem::exists(journalPath) && std::filesystem::file_size(journalPath) > 0);
        return true;
    });
    ASSERT_TRUE(database.Save());
    EXPECT_TRUE(journalSeen);
    EXPECT_FALSE(std::filesystem::exists(journalPath));
    database.Close();
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(RecordValueOf(reopened, 1), 77);
}

TEST_F(CPodFileSafetyTest, AJournalEmptiedAfterASaveIsNeverRolledBack)
{
    const std::string path = SavedFile("game.tvs");
    const std::string journalPath = CPodJournal::PathFor(path);
    Bytes emptied;
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        ASSERT_TRUE(ChangeRecordValue(database, 1, 99));
        database.AddObject(NewPayload(500, 0x3c));
        ASSERT_TRUE(database.Save());
        // Read while the session is still open, since closing removes the journal.
        emptied = ReadFile(journalPath);
    }
    // Emptied where it lay: the save's journal whole but for its magic.
    ASSERT_GT(emptied.size(), CPodJournal::kMagicSize);
    Bytes withMagic = emptied;
    // Restoring the magic alone makes the journal decodable again, which shows that emptying
    // overwrites only those first bytes and leaves the rest in place.
    std::copy_n("PODJ", CPodJournal::kMagicSize, withMagic.begin());
    CPodJournal journal;
    ASSERT_TRUE(journal.Decode(withMagic));
    ASSERT_FALSE(journal.regions.empty());
    // Without the magic the same bytes are no journal at all.
    EXPECT_FALSE(CPodJournal().Decode(emptied));
    // Left behind by a session that never closed, beside a file that the
    // journal with its magic would roll back: the file opens as it is.
    Bytes partlySaved = ReadFile(path);
    const CPodJournal::Region& region = journal.regions.back();
    // Puts one region's old bytes back, which makes the file look partly saved. A journal still in
    // force would be rolled back here, so an unchanged file proves that the emptied one is
    // ignored.
    std::copy(region.bytes.begin(), region.bytes.end(), partlySaved.begin() + region.offset);
    WriteFile("game.tvs", partlySaved);
    WriteFile("game.tvs.journal", emptied);
    {
        TestDatabase readOnly;
        EXPECT_TRUE(readOnly.Open(path, CPodDatabase::kModeReadOnly));
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    EXPECT_EQ(ReadFile(path), partlySaved);
    EXPECT_TRUE(HoldsEmptyJournal(path));
}

// The first save of a session journals many bytes of a large payload, the
// second one a record: its journal is written over the longer one.
void CPodFileSafetyTestSaveLongThenShort(TestDatabase& database, const std::function<void()>& between)
{
    // Needs a database whose object 2 is a payload of at least 600 bytes and whose object 3 is a
    // record.
    auto* payload = dynamic_cast<TestPayload*>(database.GetObject(kFileSafetyPayloadClass, 2));
    ASSERT_NE(payload, nullptr);
    std::fill_n(payload->bytes.begin(), 600, std::uint8_t{0x11});
    payload->MarkModified();
    ASSERT_TRUE(database.Save());
    // Runs after the long save and before the short one, so the caller can look at the file or set
    // a hook that sees the second save only.
    between();
    auto* third = dynamic_cast<TestRecord*>(database.GetObject(kSafetyRecordClass, 3));
    ASSERT_NE(third, nullptr);
    third->value = 99;
    third->MarkModified();
    database.Save();
}

TEST_F(CPodFileSafetyTest, KilledDuringAShorterSaveAfterALongerOneTheFileReopensWhole)
{
    const std::string path = PathOf("game.tvs");
    const std::string journalPath = CPodJournal::PathFor(path);
    {
        TestDatabase database;
        database.AddObject(NewRecord(11, "first"));
        // Large enough that changing 600 of its bytes gives a journal clearly longer than that of
        // one record.
        database.AddObject(NewPayload(4000, 0x5a));
        database.AddObject(NewRecord(33, "third"));
        ASSERT_TRUE(database.Create(path, 188, 128));
    }
    const Bytes old = ReadFile(path);
    Bytes afterFirst;
    std::int64_t steps = 0;
    std::uintmax_t longerJournal = 0;
    std::vector<Bytes> journalsSeen;
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        // A run without a kill gives the two outcomes allowed later and the number of disk steps
        // in the second save.
        CPodFileSafetyTestSaveLongThenShort(database, [&] {
            afterFirst = ReadFile(path);
            // The emptied journal keeps its length, so this is the size the shorter one will be
            // written over.
            longerJournal = std::filesystem::file_size(journalPath);
            ASSERT_GT(database.GetFile().GetDiskTraffic().journalBytes, 0);
            database.GetFile().SetDiskStepHook([&](std::int64_t step) {
                steps = step + 1;
                journalsSeen.push_back(ReadFile(journalPath));
                return true;
            });
        });
        ASSERT_FALSE(journalsSeen.empty());
    }
    const Bytes afterBoth = ReadFile(path);
    ASSERT_NE(afterFirst, old);
    ASSERT_NE(afterBoth, afterFirst);
    // Before its emptying, the journal on disk is the second save's alone,
    // cut to its own length.
    CPodJournal second;
    ASSERT_TRUE(second.Decode(journalsSeen.back()));
    // The length before the second save, so this cannot be the first save's journal read back.
    EXPECT_EQ(second.originalLength, static_cast<std::int64_t>(afterFirst.size()));
    // Had the file not been cut, the tail of the longer journal would still follow the shorter
    // one.
    EXPECT_LT(journalsSeen.back().size(), longerJournal);
    int reached = 0;
    // One round more than there are steps: at killAt == steps nothing is killed, and the save must
    // complete.
    for (std::int64_t killAt = 0; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed before disk step " + std::to_string(killAt) + " of the second save");
        // Each round starts from the old file without a journal, whatever the round before left.
        std::filesystem::remove(journalPath);
        WriteFile("game.tvs", old);
        // A child process can really be killed: no destructor runs to tidy up, and the disk keeps
        // exactly what was written until then. Data already handed to the system survives, so this
        // tests the order of the writes, not a power cut.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TestDatabase database;
            if (!database.Open(path, CPodDatabase::kModeReadWrite))
                _exit(2);
            CPodFileSafetyTestSaveLongThenShort(database, [&] {
                database.GetFile().SetDiskStepHook([&](std::int64_t step) {
                    // The hook runs before the step, so steps 0 to killAt - 1 are done and step
                    // killAt is not.
                    if (step == killAt)
                        std::raise(SIGKILL);
                    return true;
                });
            });
            // Leaves at once, without destructors or the test framework's own ending, so the
            // session stays unclosed here too.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Proves that each kill struck where intended. A child that ended early or survived would
        // otherwise pass as a tested case.
        EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, killAt < steps);
        {
            TestDatabase database;
            // Opening for writing is what repairs the file, so its bytes are compared only after
            // this.
            ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
            EXPECT_TRUE(database.CheckIntegrity());
        }
        const Bytes now = ReadFile(path);
        // 1 is the file after the long save, 2 after both. Anything else is a mixture, including a
        // return to the state before the first save, which had completed.
        const int version = now == afterFirst ? 1 : now == afterBoth ? 2 : -1;
        ASSERT_NE(version, -1);
        // Once a kill at some step leaves the second save in force, a later kill must not lose it
        // again.
        EXPECT_GE(version, reached);
        reached = version;
    }
    // The round without a kill must end with both saves, so the loop cannot pass by rolling back
    // every time.
    EXPECT_EQ(reached, 2);
}

} // namespace
