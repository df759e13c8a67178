#pragma once

#include "map/MapTileKey.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The first four bytes of every tile cache file.
inline constexpr uint32_t kMapDiskCacheMagic = 0x80BEEFEDu;
// The one layout this reader knows: 16-byte header, tile data, 24-byte entries.
inline constexpr int32_t kMapDiskCacheVersionCurrent = 3;

// The read-only companion file of pre-rendered map tiles ("<map file>.cache").
// Open loads the index and the compressed tile data its entries name into
// memory, so drawing a tile costs one binary search and one decompression,
// never a file access.
class MapDiskCache
{
public:
    MapDiskCache() = default;
    ~MapDiskCache();
    MapDiskCache(const MapDiskCache&) = delete;
    MapDiskCache& operator=(const MapDiskCache&) = delete;

    // The cache file that belongs to a map file: its full path with ".cache" appended.
    static std::string GetCachePath(const std::string& mapFilePath);

    // tileBytes is the size of a decompressed tile of scale 1. False when the file
    // cannot be opened or is not a sound cache file; GetOpenError then says why.
    bool Open(const char* fileName, int tileBytes);
    bool IsOpen() const { return m_file != nullptr; }
    void Close();

    // Index of the entry with this key, or -1.
    int FindEntry(const MapTileKey& key) const;

    // Decompresses the tile into buffer, which must hold tileBytes * scale * scale
    // bytes. False when the key is absent or the stored tile does not decompress
    // to exactly that many bytes; the buffer's contents are then unspecified.
    bool ReadTile(const MapTileKey& key, uint8_t* buffer) const;

    int GetTileBytes() const { return m_tileBytes; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const MapTileKey& GetEntryKey(int index) const { return m_entries.at(static_cast<size_t>(index)).key; }
    // Why the last Open returned false; empty after a successful one.
    const std::string& GetOpenError() const { return m_openError; }

private:
    struct Entry
    {
        MapTileKey key;
        uint32_t offset = 0; // of the compressed bytes within the tile data
        uint32_t length = 0; // of the compressed bytes
    };

    void Load(uint64_t fileSize);
    void LoadNamedTileData();
    void ReadExact(void* destination, size_t size, const char* what);

    std::FILE* m_file = nullptr;
    int m_tileBytes = 0;
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_dataLength = 0;
    std::vector<Entry> m_entries;
    std::string m_openError;
};
