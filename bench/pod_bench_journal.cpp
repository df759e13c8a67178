// What the rollback journal costs a save: the bytes written to the file and
// to the journal, and the flushes, for a save that changes 1 % of the objects
// and for one that changes them all. Without the journal a save wrote every
// byte it hands the file (save_bytes) and flushed once; disk_vs_save_bytes is
// what reaches the disk now, file and journal, over that.

#include "PodBenchObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace
{
void BM_JournalSave(benchmark::State& state)
{
    const pod_bench::Shape& shape = state.range(1) == 0 ? pod_bench::kSmallObjects : pod_bench::kLargeObjects;
    const std::int32_t percent = static_cast<std::int32_t>(state.range(0));
    const std::string path = pod_bench::Folder() + "/journal-" + std::to_string(percent) + "-" +
                             std::to_string(state.range(1)) + ".tvs";
    {
        pod_bench::BenchDatabase created;
        pod_bench::Fill(created, shape);
        if (!created.Create(path, 188, shape.nodeDataSize)) {
            state.SkipWithError("create failed");
            return;
        }
    }
    pod_bench::BenchDatabase database;
    if (!database.Open(path, CPodDatabase::kModeReadWrite)) {
        state.SkipWithError("open failed");
        return;
    }
    const std::int32_t changed = std::max(1, shape.objects / 100 * percent);
    const CPodFile::DiskTraffic before = database.GetFile().GetDiskTraffic();
    const std::int64_t savedBefore = database.GetFile().GetBytesWritten();
    std::int32_t next = 1;
    std::int64_t saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int32_t i = 0; i < changed; ++i) {
            auto* object = dynamic_cast<pod_bench::BenchObject*>(database.GetObject(pod_bench::BenchObject::GetStaticClassID(), next));
            if (object != nullptr) {
                // Every byte changes: the journal's worst case.
                std::fill(object->bytes.begin(), object->bytes.end(), static_cast<std::uint8_t>(object->bytes.front() + 1));
                object->MarkModified();
            }
            next = next % shape.objects + 1;
        }
        pod_bench::FlushWriteBack();
        state.ResumeTiming();
        if (!database.Save()) {
            state.SkipWithError("save failed");
            return;
        }
        ++saves;
    }
    const CPodFile::DiskTraffic& after = database.GetFile().GetDiskTraffic();
    const double perSave = saves > 0 ? 1.0 / static_cast<double>(saves) : 0.0;
    const double fileBytes = static_cast<double>(after.fileBytes - before.fileBytes);
    const double journalBytes = static_cast<double>(after.journalBytes - before.journalBytes);
    state.counters["file_bytes"] = fileBytes * perSave;
    state.counters["journal_bytes"] = journalBytes * perSave;
    // What the save hands the file: all a save without a journal wrote.
    const double savedBytes = static_cast<double>(database.GetFile().GetBytesWritten() - savedBefore);
    state.counters["save_bytes"] = savedBytes * perSave;
    state.counters["disk_vs_save_bytes"] = savedBytes > 0 ? (fileBytes + journalBytes) / savedBytes : 0.0;
    state.counters["file_flushes"] = static_cast<double>(after.fileSyncs - before.fileSyncs) * perSave;
    state.counters["folder_flushes"] = static_cast<double>(after.folderSyncs - before.folderSyncs) * perSave;
    state.SetLabel(std::string(shape.name) + ", " + std::to_string(percent) + " % changed");
}
BENCHMARK(BM_JournalSave)
    ->ArgNames({"percent", "large"})
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({100, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
