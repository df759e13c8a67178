/*
 * Counts how a game is played into the numbered counters of one header and saves that header to an
 * attached test file. Events add to single rows, while CollectOrderStatistics goes through the
 * orders of a plan and the state of the map view. Counting, saving, attaching and copying take the
 * same lock, so they can be called from different threads without mixing half-made changes.
 */
#include "app/TestFileRecorder.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/Thread.h"
#include "foundation/ThreadResourceLock.h"
#include "tasks/TaskEnumerations.h"

namespace
{
constexpr std::int32_t kRecorderTaskTypes = 27;
constexpr std::int32_t kRecorderFormationTypes = 13;
constexpr std::int32_t kRecorderMoveRates = 2;
constexpr std::int32_t kRecorderRouteTypes = 6;
constexpr std::int32_t kRecorderRatingBands = 5;
constexpr std::int32_t kRecorderRatesOfFire = 3;

bool RecorderInRange(std::int32_t value, std::int32_t count)
{
    return value >= 0 && value < count;
}

// Each task type owns a block of 41 rows. Offset 1 counts the orders, 2 to 14 formations, 15 and
// 16 move rates, 17 to 22 route types, 23 to 27 aggression bands, 28 to 30 rates of fire, 31 to 35
// loss bands, 36 to 39 two either-or choices, and 40 waypoints. A value outside its range is
// skipped, since it would land in a neighbour's rows.
void RecorderCountOrder(TestFileHeader& header, const GameTask& task)
{
    const std::int32_t type = task.GetType();
    if (!RecorderInRange(type, kRecorderTaskTypes))
        return;
    // Type 2 starts at row 82, so its orders are counted in row 83. The last type, 26, ends at row
    // 1106, just before kDisplayOptionRow.
    const std::int32_t row = TestFileRecorder::kTaskRowStride * type;
    header.AddToValue(row + 1, 1);
    if (RecorderInRange(task.GetFormationType(), kRecorderFormationTypes))
        header.AddToValue(row + 2 + task.GetFormationType(), 1);
    if (RecorderInRange(task.GetMoveRate(), kRecorderMoveRates))
        header.AddToValue(row + 15 + task.GetMoveRate(), 1);
    if (RecorderInRange(task.GetRouteType(), kRecorderRouteTypes))
        header.AddToValue(row + 17 + task.GetRouteType(), 1);
    const std::int32_t aggression = GetTaskAggroScale().FindBand(task.GetAggression());
    if (RecorderInRange(aggression, kRecorderRatingBands))
        header.AddToValue(row + 23 + aggression, 1);
    if (RecorderInRange(task.GetRateOfFire(), kRecorderRatesOfFire))
        header.AddToValue(row + 28 + task.GetRateOfFire(), 1);
    const std::int32_t losses = GetTaskLossesScale().FindBand(task.GetLosses());
    if (RecorderInRange(losses, kRecorderRatingBands))
        header.AddToValue(row + 31 + losses, 1);
    header.AddToValue(row + (task.GetFrontage() > 0 && task.GetDepth() > 0 ? 36 : 37), 1);
    header.AddToValue(row + (task.GetFacingAuto() ? 39 : 38), 1);
    // Adds the number of waypoints, not one per order, so the row holds a total.
    header.AddToValue(row + 40, task.GetWaypointCount());
}
} // namespace

TestFileRecorder::TestFileRecorder() = default;

TestFileRecorder::~TestFileRecorder()
{
    // Must come before Close, because SaveHeader writes nothing once the file is no longer open.
    SaveHeader();
    m_testFile.Close();
}

std::int32_t TestFileRecorder::GetEventRow(std::int32_t kind)
{
    // Indexed by event kind, not sorted by row. Rows 1126 and 1128 are left out because they count
    // the display state.
    static constexpr std::int32_t rows[kEventKindCount] = {1132, 1133, 1125, 1127, 1129, 1130, 1131};
    return kind >= 0 && kind < kEventKindCount ? rows[kind] : -1;
}

void TestFileRecorder::CountEvent(std::int32_t kind)
{
    const std::int32_t row = GetEventRow(kind);
    if (row < 0)
        return;
    ThreadResourceLock hold(m_counterLock, false);
    // A lock not obtained in time drops this one count rather than holding up the game further.
    if (!hold.Lock(kCounterLockMilliseconds))
        return;
    m_header.AddToValue(row, 1);
}

void TestFileRecorder::CollectOrderStatistics(const GamePlan* plan, const FPMapViewOptions* view)
{
    ThreadResourceLock hold(m_counterLock, false);
    if (!hold.Lock(kCounterLockMilliseconds))
        return;
    if (plan != nullptr) {
        for (const std::unique_ptr<GameTask>& task : plan->GetTasks())
            RecorderCountOrder(m_header, *task);
    }
    if (view != nullptr) {
        // The force-information mode is the display option counted, the
        // military-symbols switch the yes/no state.
        const std::int32_t option = view->GetUnitInfoMode();
        if (RecorderInRange(option, FPMapViewOptions::kUnitInfoModeCount))
            m_header.AddToValue(kDisplayOptionRow + option, 1);
        m_header.AddToValue(view->IsMilitarySymbols() ? kDisplayStateYesRow : kDisplayStateNoRow, 1);
        const std::int32_t zoom = view->GetZoomLevel();
        // Levels 1 to 6 go to rows 1134 to 1139.
        if (zoom >= 1 && zoom <= 6)
            m_header.AddToValue(kZoomLevelRow + zoom - 1, 1);
    }
}

void TestFileRecorder::SaveHeader()
{
    ThreadResourceLock hold(m_counterLock, false);
    if (!hold.Lock(kCounterLockMilliseconds))
        return;
    if (m_testFile.IsOpen())
        m_testFile.SaveHeaderBlock(m_header);
}

bool TestFileRecorder::AttachTestFile(const std::filesystem::path& path)
{
    // Held while the file is made, so the header block written there cannot change halfway
    // through.
    ThreadResourceLock hold(m_counterLock, true);
    return m_testFile.Create(path, m_header);
}

TestFileHeader TestFileRecorder::CopyHeader()
{
    ThreadResourceLock hold(m_counterLock, true);
    return m_header;
}

int TestFileRecorder::ExceptionFilter(std::exception_ptr)
{
    return 0;
}

void TestFileRecorder::InstallExceptionHook()
{
    SetThreadExceptionHook(&TestFileRecorder::ExceptionFilter);
}

TestFileRecorder& GetTestFileRecorder()
{
    // Built on the first call; its destructor saves the counters at normal program exit.
    static TestFileRecorder recorder;
    return recorder;
}
