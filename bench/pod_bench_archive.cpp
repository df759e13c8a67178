// Archive throughput: writing and reading 1 MB of mixed primitives, through the
// database archives (object bytes in memory) and the stream archives.

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabaseReadArchive.h"
#include "pod/CPodDatabaseWriteArchive.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStreamReadArchive.h"
#include "pod/CPodStreamWriteArchive.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Times four paths over the same record: saving and loading through an in-memory object store, and
// saving and loading through string streams. A BenchRecord holds enough Mix groups to come close
// to the target size, and its one Serialize serves both directions, the archive passed in deciding
// whether fields are written or filled. The read cases write the record once before the timed
// loop, then load those bytes back into it on each pass. Throughput is worked out as group count
// times measured group size, so the four cases report the same bytes per pass.
constexpr std::int64_t kTargetBytes = 1 << 20;

// One group of mixed primitives: 4 + 2 + 1 + 1 + (4 + 13) + 4 = 29 bytes, as
// MixBytes measures it.
struct Mix
{
    std::int32_t number = 0;
    std::int16_t shortNumber = 0;
    std::uint8_t byte = 0;
    std::int32_t small = 0;
    std::string text;
    std::int32_t raw = 0;

    void Serialize(CPodArchive& archive)
    {
        archive.SerializeInt32(number);
        archive.SerializeShort(shortNumber);
        archive.SerializeByte(byte);
        archive.SerializeIntAsByte(small);
        archive.SerializeString(text);
        archive.SerializeInt32(raw);
    }
};
// The stored size of one group, measured by writing one.
std::int64_t MixBytes()
{
    static const std::int64_t bytes = [] {
        // The text must match the one BenchRecord fills in: a group's size depends on its length,
        // and both the group count and the reported throughput rest on this measurement.
        Mix mix{0, 0, 0, 0, "Rifle Company", 0};
        std::ostringstream stream;
        CPodStreamWriteArchive archive(stream);
        mix.Serialize(archive);
        return static_cast<std::int64_t>(stream.str().size());
    }();
    return bytes;
}
std::int64_t MixCount()
{
    // Rounds down: at 29 bytes a group, 1048576 / 29 gives 36157 groups, or 1048553 bytes, 23
    // short of the target.
    return kTargetBytes / MixBytes();
}

class BenchRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 1; }
    static constexpr const char* GetStaticClassName() { return "BenchRecord"; }

    BenchRecord() : mixes(static_cast<std::size_t>(MixCount()))
    {
        for (std::size_t i = 0; i < mixes.size(); ++i) {
            const auto n = static_cast<std::int32_t>(i);
            // The casts and the mask wrap the index into each field's range: n = 300 gives 44 for
            // both byte-sized fields, and n = 32768 gives a short of -32768. The largest product,
            // 36156 * 7919, still fits 32 bits.
            mixes[i] = {n * 7919, static_cast<std::int16_t>(n), static_cast<std::uint8_t>(n), n & 0xFF,
                        "Rifle Company", n * 13};
        }
    }
    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        // No count is stored, so the reading record must hold as many groups as the one that wrote
        // the bytes; the constructor gives every record the same number.
        for (Mix& mix : mixes)
            mix.Serialize(archive);
    }
    const CPodClass& GetClass() const override;

    std::vector<Mix> mixes;
};

CPodClassRegistry& BenchRegistry()
{
    static CPodClassRegistry registry;
    return registry;
}

const CPodClass& BenchRecord::GetClass() const
{
    // Built on the first call. BenchRegistry() is evaluated while the descriptor is being built,
    // so the registry is finished first and outlives it at exit.
    static const CPodClassImp<BenchRecord, CPodAbstractFactoryImp<BenchRecord>> descriptor(
        CPodPersistent::GetStaticClassID(), BenchRegistry());
    return descriptor;
}

// Keeps the bytes of one object.
class MemoryStore : public CPodObjectStore
{
public:
    CPodDatabase* AsDatabase() noexcept override { return nullptr; }
    std::int32_t GetDataVersion() const override { return 188; }
    CPodPersistent* GetObject(std::int32_t, std::int32_t) override { return nullptr; }
    CPodPersistent* FindOrCreateObject(std::int32_t, std::int32_t, bool& isNew) override
    {
        isNew = false;
        return nullptr;
    }
    void DropObject(std::int32_t, std::int32_t) override {}
    bool ReadObjectData(std::int32_t, std::int32_t, std::vector<std::uint8_t>& out) override
    {
        // Both IDs are ignored, as there is one buffer for whatever object is asked for; before
        // the first write this hands back an empty one and still reports success.
        out = bytes;
        return true;
    }
    bool WriteObjectData(std::int32_t, std::int32_t, const std::uint8_t* data, std::int32_t length) override
    {
        // Replaces the previous pass's bytes, so the buffer doesn't grow from pass to pass and its
        // storage can be reused.
        bytes.assign(data, data + length);
        return true;
    }
    std::vector<std::uint8_t> bytes;
};

void DatabaseArchiveWrite(benchmark::State& state)
{
    MemoryStore store;
    BenchRecord record;
    for (auto _ : state) {
        CPodDatabaseWriteArchive archive(store, record);
        archive.Run();
        benchmark::DoNotOptimize(store.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * MixCount() * MixBytes());
}
BENCHMARK(DatabaseArchiveWrite);

void DatabaseArchiveRead(benchmark::State& state)
{
    MemoryStore store;
    BenchRecord record;
    {
        CPodDatabaseWriteArchive archive(store, record);
        archive.Run();
    }
    for (auto _ : state) {
        CPodDatabaseReadArchive archive(store, record);
        archive.Run();
        benchmark::DoNotOptimize(record.mixes.data());
    }
    state.SetBytesProcessed(state.iterations() * MixCount() * MixBytes());
}
BENCHMARK(DatabaseArchiveRead);

void StreamArchiveWrite(benchmark::State& state)
{
    BenchRecord record;
    for (auto _ : state) {
        // A fresh stream each pass keeps output from piling up; growing its buffer from empty is
        // part of the time measured.
        std::ostringstream stream;
        CPodStreamWriteArchive archive(stream);
        record.Serialize(archive);
        benchmark::DoNotOptimize(stream.tellp());
    }
    state.SetBytesProcessed(state.iterations() * MixCount() * MixBytes());
}
BENCHMARK(StreamArchiveWrite);

void StreamArchiveRead(benchmark::State& state)
{
    BenchRecord record;
    std::ostringstream output;
    {
        CPodStreamWriteArchive archive(output);
        record.Serialize(archive);
    }
    const std::string bytes = output.str();
    for (auto _ : state) {
        // Starts each pass at the first byte again; copying the string into the stream is timed
        // too.
        std::istringstream stream(bytes);
        CPodStreamReadArchive archive(stream);
        record.Serialize(archive);
        benchmark::DoNotOptimize(record.mixes.data());
    }
    state.SetBytesProcessed(state.iterations() * MixCount() * MixBytes());
}
BENCHMARK(StreamArchiveRead);
} // namespace
