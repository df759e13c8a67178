// Opens arbitrary bytes as a map tile cache and reads every tile its index
// claims: no input may crash the reader, read outside the file's data or make
// it allocate more than the file holds. The seed in corpus/fuzz_map_disk_cache
// is a sound cache of two 64-byte tiles (scale 1 and scale 2) to start from.
#include "map/MapDiskCache.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Small tiles keep the buffers small; the reader works the same at any size.
constexpr int kTileBytes = 64;
constexpr int32_t kLargestScale = 8;

// Writes the input to a new temporary file and returns its path.
std::string WriteTemporaryFile(const uint8_t* data, size_t size)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/tarvex-fuzz-cache-XXXXXX";
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        std::abort();
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, size, 1, file) != 1) || std::fclose(file) != 0)
        std::abort();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteTemporaryFile(data, size);
    MapDiskCache cache;
    const bool opened = cache.Open(path.c_str(), kTileBytes);
    // The open cache keeps its own handle and never reads the file again.
    unlink(path.c_str());
    if (!opened)
    {
        if (cache.IsOpen() || cache.GetEntryCount() != 0 || cache.GetOpenError().empty())
            std::abort();
        return 0;
    }

    std::vector<uint8_t> buffer;
    for (int index = 0; index < cache.GetEntryCount(); ++index)
    {
        const MapTileKey key = cache.GetEntryKey(index);
        const int found = cache.FindEntry(key);
        if (found < 0 || !(cache.GetEntryKey(found) == key))
            std::abort();
        if (key.scale < 1)
        {
            // Such a tile has no size, so the reader must refuse it untouched.
            uint8_t unused = 0;
            if (cache.ReadTile(key, &unused))
                std::abort();
            continue;
        }
        if (key.scale > kLargestScale)
            continue;
        buffer.assign(static_cast<size_t>(kTileBytes) * key.scale * key.scale, 0);
        cache.ReadTile(key, buffer.data());
    }
    cache.Close();
    return 0;
}
