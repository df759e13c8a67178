// The usage counters of the beta-test recorder.

#include "app/TestFileRecorder.h"

#include "app/TestFileHeader.h"
#include "foundation/FPMapViewOptions.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(TestFileRecorderTest, EachEventKindCountsInItsOwnRowAndOtherKindsChangeNothing)
{
    TestFileRecorder recorder;
    // Indexed by event kind: kind 0 counts in row 1132, kind 2 in row 1125. The rows do not rise
    // with the kind.
    const std::int32_t rows[] = {1132, 1133, 1125, 1127, 1129, 1130, 1131};
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        const TestFileHeader before = recorder.CopyHeader();
        recorder.CountEvent(kind);
        const TestFileHeader after = recorder.CopyHeader();
        // Compares differences over the whole header, so values a new header already holds do not
        // matter and a stray count in another row is caught.
        for (std::int32_t i = 0; i < TestFileHeader::kValueCount; ++i)
            EXPECT_EQ(after.GetValue(i) - before.GetValue(i), i == rows[kind] ? 1 : 0) << "row " << i;
    }
    const TestFileHeader before = recorder.CopyHeader();
    // The nearest values outside 0 to 6 on both sides, and one far above.
    for (const std::int32_t kind : {7, 8, 100, -1}) {
        recorder.CountEvent(kind);
    }
    const TestFileHeader after = recorder.CopyHeader();
    for (std::int32_t i = 0; i < TestFileHeader::kValueCount; ++i)
        EXPECT_EQ(after.GetValue(i), before.GetValue(i)) << "row " << i;
}

TEST(TestFileRecorderTest, CountsFromTwoThreadsAreAllKept)
{
    TestFileRecorder recorder;
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i)
            recorder.CountEvent(3);
    });
    for (int i = 0; i < 1000; ++i)
        recorder.CountEvent(3);
    // Joined before the header is copied, so both loops of 1000 are complete; a lost update would
    // show as less than 2000.
    other.join();
    EXPECT_EQ(recorder.CopyHeader().GetValue(1127), 2000);
}

TEST(TestFileRecorderTest, MapViewMinutesCountZoomAndSymbols)
{
    TestFileRecorder recorder;
    FPMapViewOptions view;
    view.SetZoomLevel(3);
    recorder.CollectOrderStatistics(nullptr, &view);
    view.ToggleMilitarySymbols();
    recorder.CollectOrderStatistics(nullptr, &view);
    const TestFileHeader header = recorder.CopyHeader();
    // Level 3 lands two rows after the first, so the rows begin at level 1. Both collections used
    // this level, hence 2.
    EXPECT_EQ(header.GetValue(TestFileRecorder::kZoomLevelRow + 2), 2);
    // The toggle between the two collections puts one in each row, whichever state the view began
    // with.
    EXPECT_EQ(header.GetValue(TestFileRecorder::kDisplayStateYesRow), 1);
    EXPECT_EQ(header.GetValue(TestFileRecorder::kDisplayStateNoRow), 1);
    EXPECT_EQ(header.GetValue(TestFileRecorder::kDisplayOptionRow + view.GetUnitInfoMode()), 2);
}

TEST(TestFileRecorderTest, SaveHeaderWritesOnlyWhenAFileIsAttached)
{
    TempFolder temp;
    TestFileRecorder recorder;
    recorder.CountEvent(0);
    recorder.SaveHeader();  // nothing attached: nothing happens
    ASSERT_TRUE(recorder.AttachTestFile(temp.Path() / "beta.tvb"));
    recorder.CountEvent(0);
    recorder.SaveHeader();
    TestFile reader;
    ASSERT_TRUE(reader.OpenForReading(temp.Path() / "beta.tvb"));
    TestFileHeader header;
    ASSERT_TRUE(reader.ReadHeaderBlock(header)) << reader.GetError();
    // The event counted before the file was attached is kept and saved with the later one, which
    // makes 2.
    EXPECT_EQ(header.GetValue(1132), 2);
    // With nothing but the header saved, the file already has its full 10000 bytes.
    EXPECT_EQ(std::filesystem::file_size(temp.Path() / "beta.tvb"), 10000u);
}
} // namespace
