#pragma once

// What the object database benchmarks share: an object of a chosen number of
// bytes in a registry of its own, a database of them, a scratch folder, and
// the means to measure a file operation honestly (its pages dropped from the
// cache, the write-back of earlier work finished, the bytes and system calls
// it costs).

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodPersistent.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace pod_bench
{
inline CPodClassRegistry& Registry()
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
    const CPodClass& GetClass() const override
    {
        static const CPodClassImp<BenchObject, CPodFactoryImp<BenchObject>> descriptor(
            CPodPersistent::GetStaticClassID(), Registry());
        return descriptor;
    }

    std::vector<std::uint8_t> bytes;
};

// Registers the class before any file is opened: a database only reads
// objects of registered classes.
inline void RegisterBenchObject()
{
    BenchObject object;
    (void)object.GetClass();
}

class BenchDatabase : public CPodDatabase
{
public:
    BenchDatabase() : CPodDatabase(&Registry()) { RegisterBenchObject(); }
    void Upgrade(std::int32_t) override {}
    using CPodDatabase::GetFile;
};

// The shapes of the workloads: many small objects in scenario-sized
// nodes, and a few large ones in 1 KB nodes.
struct Shape
{
    const char* name;
    std::int32_t objects;
    std::int32_t objectBytes;
    std::int32_t nodeDataSize;
};
inline constexpr Shape kSmallObjects{"100,000 x 48 B", 100000, 48, 128};
inline constexpr Shape kLargeObjects{"1,000 x 64 KB", 1000, 65536, 1024};

inline void Fill(CPodDatabase& database, const Shape& shape)
{
    for (std::int32_t i = 0; i < shape.objects; ++i) {
        auto* object = new BenchObject;
        object->bytes.assign(static_cast<std::size_t>(shape.objectBytes), static_cast<std::uint8_t>(i));
        database.AddObject(object);
    }
}

// A scratch folder, removed when the program ends.
inline const std::string& Folder()
{
    static const struct Scratch
    {
        Scratch()
        {
            const char* temp = std::getenv("TMPDIR");
            std::string pattern = std::string(temp != nullptr ? temp : "/tmp") + "/pod-bench-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr)
                std::abort();
            path = pattern;
        }
        ~Scratch()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    } scratch;
    return scratch.path;
}

inline std::int64_t FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

// Makes the file durable and drops its pages from the cache, so that the next
// read of it comes from the disk. A missing file is left alone.
inline void DropFromCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Waits until every dirty page of the scratch folder's file system is on the
// disk, so that a timed save does not pay for the write-back of earlier work.
inline void FlushWriteBack()
{
    const int fd = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// Bytes this process handed to write calls so far (the kernel's count, so a
// journal or a log file beside the database counts too).
inline std::int64_t ProcessBytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::int64_t value = 0;
    while (io >> name >> value) {
        if (name == "wchar:")
            return value;
    }
    return 0;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace pod_bench
