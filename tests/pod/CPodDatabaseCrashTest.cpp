// A save killed, or its disk failing, at every step it takes on disk: the
// file must always reopen as exactly the old or exactly the new version.

#include "PodDatabaseTestSupport.h"

#include "pod/CPodBlob.h"
#include "pod/CPodJournal.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kRecordClass = TestRecord::GetStaticClassID();
constexpr std::int32_t kPayloadClass = TestPayload::GetStaticClassID();

constexpr std::int32_t kRecords = 200;
constexpr std::int32_t kEverythingRaise = 1000;

std::string EverythingName(std::int32_t objectID)
{
    return std::string(100, static_cast<char>('a' + objectID % 26));
}

// A save that rewrites objects in place, frees a chain, takes freed nodes,
// appends new ones and rewrites the meta-data; with everything, it also
// rewrites every record, so that the file is written anew rather than
// through a journal.
void ChangeSeveralObjects(TestDatabase& database, bool everything)
{
    if (everything) {
        for (std::int32_t objectID = 1; objectID <= kRecords; ++objectID) {
            if (auto* record = dynamic_cast<TestRecord*>(database.GetObject(kRecordClass, objectID))) {
                record->value += kEverythingRaise;
                // Most bytes of every node change: cheaper written anew.
                record->name = EverythingName(objectID);
                record->MarkModified();
            }
        }
    }
    auto* third = dynamic_cast<TestRecord*>(database.GetObject(kRecordClass, 3));
    ASSERT_NE(third, nullptr);
    third->value = 333;
    third->name = "a longer name that no longer fits where it was";
    third->MarkModified();
    database.Delete(kRecordClass, 5);
    database.Delete(kPayloadClass, kRecords + 1);
    database.AddObject(NewPayload(700, 0x77));
    CPodBlob blob;
    blob.SetData("changed", 7);
    database.SetMetaData(1, blob);
}

struct CrashCase
{
    const char* name;
    bool everything;
};

class CPodDatabaseCrashTest : public PodFileTestBase, public ::testing::WithParamInterface<CrashCase>
{
protected:
    void SetUp() override
    {
        PodFileTestBase::SetUp();
        m_path = PathOf("game.tvs");
        {
            TestDatabase database;
            for (std::int32_t i = 0; i < kRecords; ++i)
                database.AddObject(NewRecord(i, "record " + std::to_string(i)));
            database.AddObject(NewPayload(300, 0x5a));
            CPodBlob blob;
            blob.SetData("head", 4);
            database.SetMetaData(1, blob);
            ASSERT_TRUE(database.Create(m_path, 188, 128));
        }
        m_old = ReadFile(m_path);
        // What the save writes when nothing disturbs it.
        TestDatabase database;
        ASSERT_TRUE(database.Open(m_path, CPodDatabase::kModeReadWrite));
        ChangeSeveralObjects(database, GetParam().everything);
        database.GetFile().SetDiskStepHook([this](std::int64_t step) {
            m_steps = step + 1;
            return true;
        });
        ASSERT_TRUE(database.Save());
        // The two ways a save reaches the disk.
        EXPECT_EQ(database.GetFile().GetDiskTraffic().journalBytes == 0, GetParam().everything);
        database.Close();
        m_new = ReadFile(m_path);
        ASSERT_NE(m_new, m_old);
        // The new version holds what was saved, whichever way it was written.
        TestDatabase saved;
        ASSERT_TRUE(saved.Open(m_path, CPodDatabase::kModeReadOnly));
        EXPECT_TRUE(saved.CheckIntegrity());
        for (std::int32_t objectID = 1; objectID <= kRecords; ++objectID) {
            auto* record = dynamic_cast<TestRecord*>(saved.GetObject(kRecordClass, objectID));
            if (objectID == 5) {
                EXPECT_EQ(record, nullptr);
                continue;
            }
            ASSERT_NE(record, nullptr) << objectID;
            EXPECT_EQ(record->value, objectID == 3 ? 333 : objectID - 1 + (GetParam().everything ? kEverythingRaise : 0));
            EXPECT_EQ(record->name, objectID == 3             ? "a longer name that no longer fits where it was"
                                    : GetParam().everything ? EverythingName(objectID)
                                                            : "record " + std::to_string(objectID - 1));
        }
        EXPECT_EQ(saved.GetObject(kPayloadClass, kRecords + 1), nullptr);
        auto* payload = dynamic_cast<TestPayload*>(saved.GetObject(kPayloadClass, kRecords + 2));
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(payload->bytes, Bytes(700, 0x77));
        CPodBlob* meta = saved.GetMetaData(1);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(meta->BeginRead()), static_cast<std::size_t>(meta->GetSize())), "changed");
        meta->EndRead();
        ASSERT_GE(m_steps, 4);
    }

    void RestoreOldFile()
    {
        std::error_code ignored;
        std::filesystem::remove(CPodJournal::PathFor(m_path), ignored);
        WriteFile("game.tvs", m_old);
    }

    // Reopens the file for writing (which rolls back any journal) and checks
    // that it is one of the two versions, whole.
    void ExpectOldOrNew(bool& isNew)
    {
        {
            TestDatabase database;
            ASSERT_TRUE(database.Open(m_path, CPodDatabase::kModeReadWrite));
            EXPECT_TRUE(database.CheckIntegrity());
            auto* third = dynamic_cast<TestRecord*>(database.GetObject(kRecordClass, 3));
            ASSERT_NE(third, nullptr);
            // Record 3 holds value 2 (IDs count from 1, values from 0).
            EXPECT_EQ(third->value, database.Contains(kRecordClass, 5) ? 2 : 333);
        }
        const Bytes now = ReadFile(m_path);
        EXPECT_TRUE(now == m_old || now == m_new);
        EXPECT_FALSE(std::filesystem::exists(CPodJournal::PathFor(m_path)));
        isNew = now == m_new;
    }

    std::string m_path;
    Bytes m_old;
    Bytes m_new;
    std::int64_t m_steps = 0;
};

// The child saves and is killed before disk step killAt; the parent finds
// whatever it left. True when the child was killed.
bool SaveAndDieAt(const std::string& path, std::int64_t killAt, bool duringRecovery, bool everything)
{
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        TestDatabase database;
        const auto kill = [killAt](std::int64_t step) {
            if (step == killAt)
                std::raise(SIGKILL);
            return true;
        };
        if (duringRecovery)
            database.GetFile().SetDiskStepHook(kill);
        if (!database.Open(path, CPodDatabase::kModeReadWrite))
            _exit(2);
        if (!duringRecovery) {
            ChangeSeveralObjects(database, everything);
            database.GetFile().SetDiskStepHook(kill);
            database.Save();
        }
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "the child could not open the file";
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_P(CPodDatabaseCrashTest, KilledAtAnyStepOfASaveTheFileReopensAsTheOldOrTheNewVersion)
{
    bool sawOld = false;
    bool sawNew = false;
    for (std::int64_t killAt = 0; killAt <= m_steps; ++killAt) {
        SCOPED_TRACE("killed before disk step " + std::to_string(killAt) + " of " + std::to_string(m_steps));
        RestoreOldFile();
        EXPECT_EQ(SaveAndDieAt(m_path, killAt, false, GetParam().everything), killAt < m_steps);
        bool isNew = false;
        ExpectOldOrNew(isNew);
        (isNew ? sawNew : sawOld) = true;
        // Killed before any step the file is untouched; after the last one
        // the save is complete.
        if (killAt == 0) {
            EXPECT_FALSE(isNew);
        }
        if (killAt == m_steps) {
            EXPECT_TRUE(isNew);
        }
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

// A first save of the session that changes record 1, then the save of the
// fixture.
void SaveTwiceInOneSession(TestDatabase& database, bool everything)
{
    ASSERT_TRUE(ChangeRecordValue(database, 1, 111));
    ASSERT_TRUE(database.Save());
    ChangeSeveralObjects(database, everything);
    ASSERT_TRUE(database.Save());
}

TEST_P(CPodDatabaseCrashTest, KilledAtAnyStepOfTwoSavesInOneSessionTheFileReopensAsOneOfItsThreeVersions)
{
    // The versions after the first save and after both, and the steps both take.
    std::int64_t steps = 0;
    Bytes afterFirst;
    RestoreOldFile();
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(m_path, CPodDatabase::kModeReadWrite));
        database.GetFile().SetDiskStepHook([&](std::int64_t step) {
            steps = step + 1;
            return true;
        });
        ASSERT_TRUE(ChangeRecordValue(database, 1, 111));
        ASSERT_TRUE(database.Save());
        afterFirst = ReadFile(m_path);
        ChangeSeveralObjects(database, GetParam().everything);
        ASSERT_TRUE(database.Save());
    }
    const Bytes afterBoth = ReadFile(m_path);
    ASSERT_NE(afterFirst, m_old);
    ASSERT_NE(afterBoth, afterFirst);
    int reached = 0;
    for (std::int64_t killAt = 0; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed before disk step " + std::to_string(killAt) + " of " + std::to_string(steps));
        RestoreOldFile();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TestDatabase database;
            if (!database.Open(m_path, CPodDatabase::kModeReadWrite))
                _exit(2);
            database.GetFile().SetDiskStepHook([killAt](std::int64_t step) {
                if (step == killAt)
                    std::raise(SIGKILL);
                return true;
            });
            SaveTwiceInOneSession(database, GetParam().everything);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, killAt < steps);
        {
            TestDatabase database;
            ASSERT_TRUE(database.Open(m_path, CPodDatabase::kModeReadWrite));
            EXPECT_TRUE(database.CheckIntegrity());
        }
        EXPECT_FALSE(std::filesystem::exists(CPodJournal::PathFor(m_path)));
        const Bytes now = ReadFile(m_path);
        const int version = now == m_old ? 0 : now == afterFirst ? 1 : now == afterBoth ? 2 : -1;
        ASSERT_NE(version, -1);
        // A later kill never finds an earlier version.
        EXPECT_GE(version, reached);
        reached = version;
    }
    EXPECT_EQ(reached, 2);
}

TEST_P(CPodDatabaseCrashTest, KilledAgainWhileRollingBackTheFileStillReopensWhole)
{
    // Leave a journal: kill the save before it writes the header, its last
    // write to the file (the flush of the file and the journal's removal
    // follow), so that the file holds part of the save.
    RestoreOldFile();
    if (GetParam().everything)
        GTEST_SKIP() << "a file written anew has no journal to roll back";
    ASSERT_TRUE(SaveAndDieAt(m_path, m_steps - 3, false, false));
    ASSERT_TRUE(std::filesystem::exists(CPodJournal::PathFor(m_path)));
    const Bytes halfSaved = ReadFile(m_path);
    const Bytes journal = ReadFile(CPodJournal::PathFor(m_path));
    for (std::int64_t killAt = 0;; ++killAt) {
        SCOPED_TRACE("killed before recovery step " + std::to_string(killAt));
        WriteFile("game.tvs", halfSaved);
        WriteFile("game.tvs.journal", journal);
        SaveAndDieAt(m_path, killAt, true, false);
        const bool finished = !std::filesystem::exists(CPodJournal::PathFor(m_path));
        bool isNew = true;
        ExpectOldOrNew(isNew);
        EXPECT_FALSE(isNew);
        if (finished || killAt > 100)
            break;
    }
}

TEST_P(CPodDatabaseCrashTest, ADiskThatKeepsFailingGivesAFailedRollbackThatTheNextOpenRepairs)
{
    for (std::int64_t failFrom = 0; failFrom < m_steps; ++failFrom) {
        SCOPED_TRACE("disk failing from step " + std::to_string(failFrom));
        RestoreOldFile();
        CPodFileError error = CPodFileError::kNone;
        // The last two steps flush the file and remove the journal: a journal
        // left then finds its save complete, and the file is kept.
        const bool fileComplete = failFrom >= m_steps - 2;
        {
            TestDatabase database;
            ASSERT_TRUE(database.Open(m_path, CPodDatabase::kModeReadWrite));
            ChangeSeveralObjects(database, GetParam().everything);
            database.GetFile().SetDiskStepHook([failFrom](std::int64_t step) { return step < failFrom; });
            const bool saved = database.Save();
            error = database.GetLastError();
            if (saved) {
                // Only the folder flush after the file written anew failed.
                EXPECT_EQ(ReadFile(m_path), m_new);
                continue;
            }
            if (error == CPodFileError::kRollBackFailed) {
                EXPECT_TRUE(std::filesystem::exists(CPodJournal::PathFor(m_path)));
                // Another save is refused until the journal is rolled back.
                EXPECT_FALSE(database.Save());
                EXPECT_EQ(database.GetLastError(), CPodFileError::kRollBackFailed);
                // Every other time the disk recovers before the file is
                // closed: closing rolls the journal back.
                if (failFrom % 2 == 1) {
                    database.GetFile().SetDiskStepHook(nullptr);
                    database.Close();
                    EXPECT_EQ(ReadFile(m_path), fileComplete ? m_new : m_old);
                    EXPECT_FALSE(std::filesystem::exists(CPodJournal::PathFor(m_path)));
                }
            } else {
                EXPECT_EQ(error, CPodFileError::kFailed);
                EXPECT_EQ(ReadFile(m_path), m_old);
            }
            // Otherwise closing cannot roll back either: the disk still fails.
        }
        bool isNew = true;
        ExpectOldOrNew(isNew);
        EXPECT_EQ(isNew, error == CPodFileError::kRollBackFailed && fileComplete);
    }
}

TEST_P(CPodDatabaseCrashTest, ASingleFailedWriteIsRolledBackAtOnceAndTheNextSaveSucceeds)
{
    for (std::int64_t failing = 0; failing < m_steps; ++failing) {
        SCOPED_TRACE("disk step " + std::to_string(failing) + " fails");
        RestoreOldFile();
        TestDatabase database;
        ASSERT_TRUE(database.Open(m_path, CPodDatabase::kModeReadWrite));
        ChangeSeveralObjects(database, GetParam().everything);
        database.GetFile().SetDiskStepHook([failing](std::int64_t step) { return step != failing; });
        if (database.Save()) {
            EXPECT_EQ(ReadFile(m_path), m_new);
            continue;
        }
        EXPECT_EQ(database.GetLastError(), CPodFileError::kFailed);
        EXPECT_EQ(ReadFile(m_path), m_old);
        EXPECT_TRUE(HoldsEmptyJournal(m_path));
        database.GetFile().SetDiskStepHook(nullptr);
        ASSERT_TRUE(database.Save());
        EXPECT_EQ(ReadFile(m_path), m_new);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaysOfSaving, CPodDatabaseCrashTest,
                         ::testing::Values(CrashCase{"Journal", false}, CrashCase{"WholeFileAnew", true}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

} // namespace
