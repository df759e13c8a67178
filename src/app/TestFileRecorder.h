#pragma once

#include "app/TestFile.h"
#include "app/TestFileHeader.h"
#include "foundation/ThreadResource.h"

#include <cstdint>
#include <exception>
#include <filesystem>

class FPMapViewOptions;
class GamePlan;

// Collects usage statistics of a game into the counters of a beta-test
// header and, when a test file has been attached, writes them into it. One
// per process (GetTestFileRecorder).
class TestFileRecorder {
public:
    // Counter rows.
    static constexpr std::int32_t kTaskRowStride = 41;
    static constexpr std::int32_t kDisplayOptionRow = 1107;
    static constexpr std::int32_t kDisplayStateYesRow = 1126;
    static constexpr std::int32_t kDisplayStateNoRow = 1128;
    static constexpr std::int32_t kZoomLevelRow = 1134;
    static constexpr std::int32_t kEventKindCount = 7;
    // The happenings the game counts.
    static constexpr std::int32_t kStrikeSortieEvent = 1;
    static constexpr std::int32_t kGridOnEvent = 2;
    static constexpr std::int32_t kGridOffEvent = 3;
    static constexpr std::int32_t kSurrenderEvent = 6;

    TestFileRecorder();
    ~TestFileRecorder();
    TestFileRecorder(const TestFileRecorder&) = delete;
    TestFileRecorder& operator=(const TestFileRecorder&) = delete;

    // Kinds 0 to 6 count a happening; any other kind changes nothing.
    void CountEvent(std::int32_t kind);
    // One game minute: every order of the plan and the map view's state.
    // Either may be absent.
    void CollectOrderStatistics(const GamePlan* plan, const FPMapViewOptions* view);
    // Writes the header block when a test file is attached.
    void SaveHeader();

    // Attaches a new test file at the path (its header block written at
    // once); false when it cannot be created.
    bool AttachTestFile(const std::filesystem::path& path);
    TestFile& GetTestFile() { return m_testFile; }

    // A copy of the counters, taken under the lock.
    TestFileHeader CopyHeader();

    // Makes the recorder's filter the hook consulted for an exception that
    // leaves a thread; it declines every exception.
    static void InstallExceptionHook();
    static int ExceptionFilter(std::exception_ptr exception);

    // The row of event kind k; -1 outside 0 to 6.
    static std::int32_t GetEventRow(std::int32_t kind);

private:
    static constexpr std::uint32_t kCounterLockMilliseconds = 320017171;

    TestFileHeader m_header;
    ThreadResource m_counterLock;
    TestFile m_testFile;
};

TestFileRecorder& GetTestFileRecorder();
