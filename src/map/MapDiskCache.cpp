#include "map/MapDiskCache.h"

#include "map/MapDiskCacheException.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr uint64_t kHeaderBytes = 16;
constexpr uint64_t kEntryBytes = 24;

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

uint16_t ReadUInt16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadUInt32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int32_t ReadInt32(const uint8_t* bytes)
{
    return static_cast<int32_t>(ReadUInt32(bytes));
}

} // namespace

MapDiskCache::~MapDiskCache()
{
    Close();
}

std::string MapDiskCache::GetCachePath(const std::string& mapFilePath)
{
    return mapFilePath + ".cache";
}

bool MapDiskCache::Open(const char* fileName, int tileBytes)
{
    Close();
    m_openError.clear();
    m_tileBytes = tileBytes;
    if (fileName == nullptr)
    {
        m_openError = "no tile cache file named";
        return false;
    }

    // Non-blocking, so that a cache path naming a pipe cannot hang the map view;
    // only a regular file is read at all.
    const int descriptor = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
    {
        m_openError = Format("cannot open the tile cache %s: %s", fileName, std::strerror(errno));
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        m_openError = Format("the tile cache %s is not a regular file", fileName);
        return false;
    }
    m_file = ::fdopen(descriptor, "rb");
    if (m_file == nullptr)
    {
        const int error = errno;
        ::close(descriptor);
        m_openError = Format("cannot open the tile cache %s: %s", fileName, std::strerror(error));
        return false;
    }

    try
    {
        Load(static_cast<uint64_t>(status.st_size));
    }
    catch (const MapDiskCacheException& exception)
    {
        m_openError = Format("the tile cache %s cannot be used: %s", fileName, exception.what());
        Close();
        return false;
    }
    return true;
}

void MapDiskCache::ReadExact(void* destination, size_t size, const char* what)
{
    if (std::fread(destination, size, 1, m_file) != 1)
        throw MapDiskCacheException_ReadError(Format("the file ends inside its %s", what));
}

void MapDiskCache::Load(uint64_t fileSize)
{
    uint8_t header[kHeaderBytes];
    ReadExact(header, 4, "header");
    const uint32_t magic = ReadUInt32(header);
    if (magic != kMapDiskCacheMagic)
        throw MapDiskCacheException_BadFormat(Format("it is not a tile cache (magic 0x%08X)", magic));

    ReadExact(header + 4, 12, "header");
    const int32_t version = ReadInt32(header + 4);
    if (version != kMapDiskCacheVersionCurrent)
        throw MapDiskCacheException_BadFormat(
            Format("version %d is not the supported version %d", version, kMapDiskCacheVersionCurrent));
    const uint32_t dataLength = ReadUInt32(header + 8);
    const uint32_t entryCount = ReadUInt32(header + 12);

    // A cache without tile data has nothing to offer the map view.
    if (dataLength == 0)
        throw MapDiskCacheException_ReadError("it holds no tile data");

    // Both sizes come from the file: check them against its length before
    // allocating anything, so a damaged header cannot ask for gigabytes.
    const uint64_t afterHeader = fileSize > kHeaderBytes ? fileSize - kHeaderBytes : 0;
    if (dataLength > afterHeader)
        throw MapDiskCacheException_ReadError(Format("tile data of %u bytes does not fit the file of %llu bytes",
                                                     dataLength, static_cast<unsigned long long>(fileSize)));
    if (entryCount * kEntryBytes > afterHeader - dataLength ||
        entryCount > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        throw MapDiskCacheException_ReadError(Format("an index of %u entries does not fit the file of %llu bytes",
                                                     entryCount, static_cast<unsigned long long>(fileSize)));

    // The index lies behind the tile data. It is read first, so that only the
    // bytes its entries name are loaded: a cache whose data area is mostly
    // holes costs the memory of its tiles, not of its length.
    if (::fseeko(m_file, static_cast<off_t>(kHeaderBytes + dataLength), SEEK_SET) != 0)
        throw MapDiskCacheException_ReadError("the file ends inside its index");
    // Grown as entries arrive rather than reserved from the count in the file.
    constexpr uint32_t kReservedEntries = 1u << 16;
    m_entries.reserve(std::min(entryCount, kReservedEntries));
    for (uint32_t index = 0; index < entryCount; ++index)
    {
        uint8_t bytes[kEntryBytes];
        ReadExact(bytes, sizeof bytes, "index");
        Entry entry;
        // Bytes 2 and 3 are padding: two keys that differ only there are one tile.
        entry.key.zoom = static_cast<int16_t>(ReadUInt16(bytes));
        entry.key.scale = ReadInt32(bytes + 4);
        entry.key.column = ReadInt32(bytes + 8);
        entry.key.row = ReadInt32(bytes + 12);
        entry.offset = ReadUInt32(bytes + 16);
        entry.length = ReadUInt32(bytes + 20);

        if (static_cast<uint64_t>(entry.offset) + entry.length > dataLength)
            throw MapDiskCacheException_BadFormat(
                Format("tile entry %u (offset %u, length %u) runs past the %u bytes of tile data", index,
                       entry.offset, entry.length, dataLength));
        // FindEntry is a binary search: an index out of order would hide tiles.
        if (!m_entries.empty() && entry.key < m_entries.back().key)
            throw MapDiskCacheException_BadFormat(Format("tile entry %u is out of key order", index));
        m_entries.push_back(entry);
    }
    LoadNamedTileData();
}

void MapDiskCache::LoadNamedTileData()
{
    // The stretches of tile data that entries name, joined where they meet or
    // overlap; each is read once and packed behind the one before it.
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    spans.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
    {
        if (entry.length > 0)
            spans.emplace_back(entry.offset, uint64_t{entry.offset} + entry.length);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<uint64_t, uint64_t>> joined;
    uint64_t total = 0;
    for (const auto& [start, end] : spans)
    {
        if (!joined.empty() && start <= joined.back().second)
        {
            total += std::max(end, joined.back().second) - joined.back().second;
            joined.back().second = std::max(end, joined.back().second);
            continue;
        }
        joined.emplace_back(start, end);
        total += end - start;
    }
    try
    {
        m_data = std::make_unique_for_overwrite<uint8_t[]>(std::max<uint64_t>(total, 1));
    }
    catch (const std::bad_alloc&)
    {
        throw MapDiskCacheException_ReadError(
            Format("no memory for %llu bytes of tile data", static_cast<unsigned long long>(total)));
    }
    std::vector<uint64_t> packedAt;
    packedAt.reserve(joined.size());
    uint64_t packed = 0;
    for (const auto& [start, end] : joined)
    {
        if (::fseeko(m_file, static_cast<off_t>(kHeaderBytes + start), SEEK_SET) != 0)
            throw MapDiskCacheException_ReadError("the file ends inside its tile data");
        ReadExact(m_data.get() + packed, static_cast<size_t>(end - start), "tile data");
        packedAt.push_back(packed);
        packed += end - start;
    }
    m_dataLength = static_cast<uint32_t>(total);
    for (Entry& entry : m_entries)
    {
        if (entry.length == 0)
        {
            entry.offset = 0;
            continue;
        }
        const auto span = std::upper_bound(joined.begin(), joined.end(), uint64_t{entry.offset},
                                           [](uint64_t offset, const std::pair<uint64_t, uint64_t>& stretch)
                                           { return offset < stretch.first; }) - 1;
        entry.offset = static_cast<uint32_t>(packedAt[static_cast<size_t>(span - joined.begin())] +
                                             (entry.offset - span->first));
    }
}

void MapDiskCache::Close()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_data.reset();
    m_dataLength = 0;
}

int MapDiskCache::FindEntry(const MapTileKey& key) const
{
    size_t low = 0;
    size_t high = m_entries.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (key < m_entries[middle].key)
            high = middle;
        else if (m_entries[middle].key < key)
            low = middle + 1;
        else
            return static_cast<int>(middle);
    }
    return -1;
}

bool MapDiskCache::ReadTile(const MapTileKey& key, uint8_t* buffer) const
{
    const int index = FindEntry(key);
    if (index < 0)
        return false;
    const Entry& entry = m_entries[static_cast<size_t>(index)];

    // A tile has a positive size; a zero or negative factor cannot name a
    // buffer the caller could have allocated.
    if (m_tileBytes <= 0 || key.scale <= 0)
        return false;
    const uint64_t scaleSquared = static_cast<uint64_t>(key.scale) * static_cast<uint64_t>(key.scale);
    if (static_cast<uint64_t>(m_tileBytes) > std::numeric_limits<uLongf>::max() / scaleSquared)
        return false;
    const uLongf outputLength = static_cast<uLongf>(m_tileBytes) * static_cast<uLongf>(scaleSquared);

    // A short tile would leave the rest of the buffer showing whatever was drawn
    // there before, so only a tile of exactly the expected size counts as read.
    uLongf producedLength = outputLength;
    const int result = uncompress(buffer, &producedLength, m_data.get() + entry.offset, entry.length);
    return result == Z_OK && producedLength == outputLength;
}
