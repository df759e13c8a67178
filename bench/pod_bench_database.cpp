// Object database throughput: create, reopen and load (from the page cache and
// from the disk), and an incremental save after changing 1% of the objects,
// for 100,000 small objects and for 1,000 objects of 64 KB. Each reports bytes
// per second beside a plain sequential write of the same number of bytes on
// the same disk, and the re-save counts the bytes it wrote against the size of
// the file and of its index.

#include "PodBenchObjects.h"

#include "pod/CPodBlob.h"
#include "pod/CPodIndexEntry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using pod_bench::BenchDatabase;
using pod_bench::BenchObject;
using pod_bench::Shape;

// Argument 0: 100,000 objects of 48 bytes in scenario-sized nodes; argument 1:
// 1,000 objects of 64 KB in 1 KB nodes.
const Shape& ShapeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? pod_bench::kSmallObjects : pod_bench::kLargeObjects;
}

std::string CreatedFile(const Shape& shape)
{
    const std::string path = pod_bench::Folder() + "/prepared-" + std::to_string(shape.objects) + ".tvs";
    if (!std::filesystem::exists(path)) {
        BenchDatabase database;
        pod_bench::Fill(database, shape);
        if (!database.Create(path, 188, shape.nodeDataSize))
            std::abort();
    }
    return path;
}

void BM_CreateAndSave(benchmark::State& state)
{
    const Shape& shape = ShapeOf(state);
    const std::string path = pod_bench::Folder() + "/create.tvs";
    std::int64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<BenchDatabase>();
        pod_bench::Fill(*database, shape);
        pod_bench::FlushWriteBack();
        state.ResumeTiming();
        if (!database->Create(path, 188, shape.nodeDataSize))
            state.SkipWithError("create failed");
        written = database->GetFile().GetBytesWritten();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["file_bytes"] = static_cast<double>(pod_bench::FileSize(path));
}

// Opens, loads every object and closes; argument 1 says whether the file's
// pages are dropped from the cache first.
void BM_OpenAndLoadAll(benchmark::State& state)
{
    const Shape& shape = ShapeOf(state);
    const bool cold = state.range(1) != 0;
    const std::string path = CreatedFile(shape);
    for (auto _ : state) {
        state.PauseTiming();
        if (cold)
            pod_bench::DropFromCache(path);
        state.ResumeTiming();
        BenchDatabase database;
        if (!database.Open(path, CPodDatabase::kModeReadOnly))
            state.SkipWithError("open failed");
        std::int32_t loaded = 0;
        for (const auto& [objectID, entry] : database.GetClassIndex(BenchObject::GetStaticClassID()))
            loaded += database.GetObject(BenchObject::GetStaticClassID(), objectID) != nullptr ? 1 : 0;
        if (loaded != shape.objects)
            state.SkipWithError("objects missing");
        database.Close();
    }
    state.SetBytesProcessed(state.iterations() * pod_bench::FileSize(path));
}

// Changes every hundredth object and saves in place; a save should write
// about 1% of the node bytes and the index entries that changed. Each save
// starts once the write-back of the work before it is done.
void BM_ResaveOnePercent(benchmark::State& state)
{
    const Shape& shape = ShapeOf(state);
    const std::string path = pod_bench::Folder() + "/resave-" + std::to_string(shape.objects) + ".tvs";
    std::filesystem::copy_file(CreatedFile(shape), path, std::filesystem::copy_options::overwrite_existing);
    BenchDatabase database;
    if (!database.Open(path, CPodDatabase::kModeReadWrite))
        state.SkipWithError("open failed");
    std::vector<BenchObject*> changed;
    for (std::int32_t objectID = 1; objectID <= shape.objects; objectID += 100)
        changed.push_back(static_cast<BenchObject*>(database.GetObject(BenchObject::GetStaticClassID(), objectID)));
    std::int64_t writtenPerSave = 0;
    std::uint8_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (BenchObject* object : changed) {
            object->bytes[0] = round;
            object->MarkModified();
        }
        pod_bench::FlushWriteBack();
        state.ResumeTiming();
        const std::int64_t before = database.GetFile().GetBytesWritten();
        if (!database.Save())
            state.SkipWithError("save failed");
        writtenPerSave = database.GetFile().GetBytesWritten() - before;
    }
    const std::int64_t fileBytes = pod_bench::FileSize(path);
    const CPodBlob* index = database.GetMetaData(kPodIndexMetaKey);
    state.SetBytesProcessed(state.iterations() * writtenPerSave);
    state.counters["bytes_written"] = static_cast<double>(writtenPerSave);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["written_percent"] = 100.0 * static_cast<double>(writtenPerSave) / static_cast<double>(fileBytes);
    state.counters["index_bytes"] = index != nullptr ? static_cast<double>(index->GetSize()) : 0.0;
}

// Deletes one object in twenty (5,000 of 100,000) one by one, as a
// scenario drops its destroyed units and expired events; argument 0 deletes
// in ascending object ID, 1 in a scattered order. The objects live in memory
// only, so the figure is the index's cost, not the file's.
void BM_DeleteManyOneByOne(benchmark::State& state)
{
    constexpr std::int32_t kDeleteEvery = 20;
    const Shape& shape = pod_bench::kSmallObjects;
    std::vector<std::int32_t> victims;
    for (std::int32_t objectID = 1; objectID <= shape.objects; objectID += kDeleteEvery)
        victims.push_back(objectID);
    if (state.range(0) != 0) {
        // A fixed scattering: a stride prime to the count visits every victim once.
        std::vector<std::int32_t> scattered;
        const std::size_t count = victims.size();
        for (std::size_t i = 0, at = 0; i < count; ++i, at = (at + 1237) % count)
            scattered.push_back(victims[at]);
        victims = std::move(scattered);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<BenchDatabase>();
        pod_bench::Fill(*database, shape);
        state.ResumeTiming();
        for (const std::int32_t objectID : victims)
            database->Delete(BenchObject::GetStaticClassID(), objectID);
        state.PauseTiming();
        if (database->CountEntries(BenchObject::GetStaticClassID()) != shape.objects - std::ssize(victims))
            state.SkipWithError("wrong count after deleting");
        database.reset();
        state.ResumeTiming();
    }
    state.counters["deleted"] = static_cast<double>(victims.size());
}

// The baseline: the file's size written front to back in 64 KB pieces and
// made durable, as a save makes its file durable.
void BM_SequentialWrite(benchmark::State& state)
{
    const std::int64_t total = pod_bench::FileSize(CreatedFile(ShapeOf(state)));
    const std::string path = pod_bench::Folder() + "/sequential.bin";
    const std::vector<char> block(65536, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        pod_bench::FlushWriteBack();
        state.ResumeTiming();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (std::int64_t done = 0; fd >= 0 && done < total; done += static_cast<std::int64_t>(block.size())) {
            const std::int64_t piece = std::min<std::int64_t>(total - done, static_cast<std::int64_t>(block.size()));
            if (::write(fd, block.data(), static_cast<std::size_t>(piece)) != piece)
                state.SkipWithError("write failed");
        }
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * total);
}

BENCHMARK(BM_CreateAndSave)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndLoadAll)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResaveOnePercent)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteManyOneByOne)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialWrite)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
