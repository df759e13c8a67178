// Object database throughput: create, reopen and load, and an incremental save
// after changing 1% of the objects, for 100,000 small objects and for 1,000
// objects of 64 KB. Each reports bytes per second beside a plain sequential
// write of the same number of bytes on the same disk, and the re-save counts
// the bytes it wrote against the size of the file.

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodPersistent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
CPodClassRegistry& BenchRegistry()
{
    static CPodClassRegistry registry;
    return registry;
}

// An object of a given number of bytes: int32 size, then the bytes.
class BenchObject : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 10; }
    static constexpr const char* GetStaticClassName() { return "BenchObject"; }

    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        std::int32_t size = static_cast<std::int32_t>(bytes.size());
        archive.SerializeInt32(size);
        if (archive.IsLoading()) {
            if (size < 0 || !archive.CanRead(size)) {
                archive.SetFailed();
                return;
            }
            bytes.resize(static_cast<std::size_t>(size));
        }
        archive.Transfer(bytes.data(), size);
    }
    const CPodClass& GetClass() const override;

    std::vector<std::uint8_t> bytes;
};

const CPodClassImp<BenchObject, CPodFactoryImp<BenchObject>> s_objectClass(CPodPersistent::GetStaticClassID(),
                                                                           BenchRegistry());
const CPodClass& BenchObject::GetClass() const
{
    return s_objectClass;
}

class BenchDatabase : public CPodDatabase
{
public:
    BenchDatabase() : CPodDatabase(&BenchRegistry()) {}
    void Upgrade(std::int32_t) override {}
    using CPodDatabase::GetFile;
};

struct Shape
{
    std::int32_t objects;
    std::int32_t objectBytes;
    std::int32_t nodeDataSize;
};

// Argument 0: 100,000 objects of 24 bytes in scenario-sized nodes; argument 1:
// 1,000 objects of 64 KB in 1 KB nodes.
Shape ShapeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? Shape{100000, 24, 128} : Shape{1000, 65536, 1024};
}

std::string Folder()
{
    static const std::string folder = [] {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp != nullptr ? temp : "/tmp") + "/pod-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

std::int64_t FileSize(const std::string& path)
{
    return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

void Fill(BenchDatabase& database, const Shape& shape)
{
    for (std::int32_t i = 0; i < shape.objects; ++i) {
        auto* object = new BenchObject;
        object->bytes.assign(static_cast<std::size_t>(shape.objectBytes), static_cast<std::uint8_t>(i));
        database.AddObject(object);
    }
}

std::string CreatedFile(const Shape& shape)
{
    const std::string path = Folder() + "/prepared-" + std::to_string(shape.objects) + ".tvs";
    if (!std::filesystem::exists(path)) {
        BenchDatabase database;
        Fill(database, shape);
        if (!database.Create(path, 188, shape.nodeDataSize))
            std::abort();
    }
    return path;
}

void BM_CreateAndSave(benchmark::State& state)
{
    const Shape shape = ShapeOf(state);
    const std::string path = Folder() + "/create.tvs";
    std::int64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<BenchDatabase>();
        Fill(*database, shape);
        state.ResumeTiming();
        if (!database->Create(path, 188, shape.nodeDataSize))
            state.SkipWithError("create failed");
        written = database->GetFile().GetBytesWritten();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["file_bytes"] = static_cast<double>(FileSize(path));
}

void BM_OpenAndLoadAll(benchmark::State& state)
{
    const Shape shape = ShapeOf(state);
    const std::string path = CreatedFile(shape);
    for (auto _ : state) {
        BenchDatabase database;
        if (!database.Open(path, CPodDatabase::kModeReadOnly))
            state.SkipWithError("open failed");
        std::int32_t loaded = 0;
        for (const auto& [objectID, entry] : database.GetClassIndex(BenchObject::GetStaticClassID())) {
            loaded += database.GetObject(BenchObject::GetStaticClassID(), objectID) != nullptr ? 1 : 0;
        }
        if (loaded != shape.objects)
            state.SkipWithError("objects missing");
        state.PauseTiming();
        database.Close();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

// Changes every hundredth object and saves in place; a save should write
// about 1% of the node bytes, plus the whole index and the header.
void BM_ResaveOnePercent(benchmark::State& state)
{
    const Shape shape = ShapeOf(state);
    const std::string path = Folder() + "/resave-" + std::to_string(shape.objects) + ".tvs";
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
        ++round;
        for (BenchObject* object : changed) {
            object->bytes[0] = round;
            object->MarkModified();
        }
        const std::int64_t before = database.GetFile().GetBytesWritten();
        if (!database.Save())
            state.SkipWithError("save failed");
        writtenPerSave = database.GetFile().GetBytesWritten() - before;
    }
    const std::int64_t fileBytes = FileSize(path);
    state.SetBytesProcessed(state.iterations() * writtenPerSave);
    state.counters["bytes_written"] = static_cast<double>(writtenPerSave);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["written_percent"] = 100.0 * static_cast<double>(writtenPerSave) / static_cast<double>(fileBytes);
    state.counters["index_bytes"] = 12.0 * (shape.objects + 1);
}

// The baseline: the file's size written front to back in 64 KB pieces and
// made durable, as a save makes its file durable.
void BM_SequentialWrite(benchmark::State& state)
{
    const std::int64_t total = FileSize(CreatedFile(ShapeOf(state)));
    const std::string path = Folder() + "/sequential.bin";
    const std::vector<char> block(65536, 'x');
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (std::int64_t done = 0; done < total; done += static_cast<std::int64_t>(block.size())) {
            const std::int64_t piece = std::min<std::int64_t>(total - done, static_cast<std::int64_t>(block.size()));
            out.write(block.data(), static_cast<std::streamsize>(piece));
        }
        out.flush();
        out.close();
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * total);
}

BENCHMARK(BM_CreateAndSave)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndLoadAll)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResaveOnePercent)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialWrite)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

// Removes the bench's files when the program ends.
const struct Cleanup
{
    ~Cleanup()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
} s_cleanup;

} // namespace
