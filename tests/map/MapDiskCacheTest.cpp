/*
 * Builds tile cache files byte by byte in a temporary folder and checks what MapDiskCache makes of
 * them. CacheFileBuilder lays out a 16-byte header, the compressed tiles and then the index, and
 * any header field or entry can be made to disagree with the rest. The fixture writes those bytes
 * to disk, Open checks the header and index, and ReadTile finds a key and decompresses its tile
 * into the caller's buffer. Faults in the layout thus show up in Open with a reason, while faults
 * inside a compressed tile show up only in ReadTile. The last test measures memory, with a file of
 * almost 4 GiB that is nearly all holes.
 */
#include "map/MapDiskCache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr int kTileBytes = 256 * 256; // the map view's 256 x 256 one-byte pixels

// Pixels that differ from tile to tile and from byte to byte, so a swapped or
// misplaced tile cannot compare equal.
Bytes MakePixels(size_t size, uint8_t seed)
{
    Bytes pixels(size);
    // i * 7 alone repeats every 256 bytes in a uint8_t, so i >> 8 shifts each run by one: byte 0
    // is the seed and byte 256 is seed + 1. Two tiles with different seeds differ in every byte.
    for (size_t i = 0; i < size; ++i)
        pixels[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return pixels;
}

Bytes Compress(const Bytes& pixels)
{
    // compressBound gives the worst case; compress then sets length to the bytes really written,
    // and the buffer is cut to that.
    uLongf length = compressBound(pixels.size());
    Bytes compressed(length);
    EXPECT_EQ(compress(compressed.data(), &length, pixels.data(), pixels.size()), Z_OK);
    compressed.resize(length);
    return compressed;
}

// Low byte first whatever the host's byte order: 0xBEEF goes out as EF BE.
void PutUInt16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Signed fields are cast before they get here, so -1 goes out as four FF bytes.
void PutUInt32(Bytes& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes a cache file in the layout the reader expects; every header field and
// entry can be set by hand to build damaged files.
struct CacheFileBuilder
{
    // Takes 24 bytes in the file: zoom and padding at 2 bytes each, then scale, column, row,
    // offset and length at 4 each. The offset counts from the start of the tile data, not of the
    // file.
    struct Entry
    {
        MapTileKey key;
        uint32_t offset;
        uint32_t length;
        uint16_t padding = 0;
    };

    uint32_t magic = kMapDiskCacheMagic;
    int32_t version = kMapDiskCacheVersionCurrent;
    std::optional<uint32_t> dataLength; // the real length when not set
    std::optional<uint32_t> entryCount; // the real count when not set
    // Tiles lie back to back and entries refer to them by offset, so bytes may be added at the end
    // but not in front.
    Bytes data;
    // Written in the order given. Nothing here sorts them, so a test that wants a sound file has
    // to add its tiles in key order.
    std::vector<Entry> entries;

    // Appends a compressed tile to the data and an entry for it.
    void AddTile(const MapTileKey& key, const Bytes& compressed, uint16_t padding = 0)
    {
        // The tile's offset is the size of the data before the tile is added, so the entry has to
        // be recorded first.
        entries.push_back({key, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(compressed.size()), padding});
        data.insert(data.end(), compressed.begin(), compressed.end());
    }

    Bytes Build() const
    {
        Bytes out;
        PutUInt32(out, magic);
        PutUInt32(out, static_cast<uint32_t>(version));
        // A length or count set by hand changes only what the header claims; the data and entries
        // below are still written in full.
        PutUInt32(out, dataLength.value_or(static_cast<uint32_t>(data.size())));
        PutUInt32(out, entryCount.value_or(static_cast<uint32_t>(entries.size())));
        out.insert(out.end(), data.begin(), data.end());
        for (const Entry& entry : entries)
        {
            // The cast keeps the two's complement bits, so zoom -2 is stored as FE FF.
            PutUInt16(out, static_cast<uint16_t>(entry.key.zoom));
            PutUInt16(out, entry.padding);
            PutUInt32(out, static_cast<uint32_t>(entry.key.scale));
            PutUInt32(out, static_cast<uint32_t>(entry.key.column));
            PutUInt32(out, static_cast<uint32_t>(entry.key.row));
            PutUInt32(out, entry.offset);
            PutUInt32(out, entry.length);
        }
        return out;
    }
};

constexpr MapTileKey Key(int16_t zoom, int32_t scale, int32_t column, int32_t row)
{
    return MapTileKey{.zoom = zoom, .scale = scale, .column = column, .row = row};
}

// Gives each test a folder of its own and removes it with everything in it afterwards.
class MapDiskCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // m_folder can be set only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-tilecache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Writes the bytes as the cache of a map file in the test folder and returns its path.
    std::string WriteCache(const Bytes& bytes)
    {
        // The path is the same on each call and the old content is truncated, so a folder holds
        // just the last cache written this way. The stream closes on return, before the caller
        // opens the file.
        const std::string path = MapDiskCache::GetCachePath((m_folder / "Arnhem.tvp").string());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path m_folder;
};

// Three tiles at the map view's real size: two of scale 1 and one of scale 2,
// written in key order (all of scale 1 before scale 2).
struct ThreeTiles
{
    Bytes west = MakePixels(kTileBytes, 1);
    Bytes east = MakePixels(kTileBytes, 2);
    // Scale 2 doubles both sides, so the tile has four times the bytes: 262144 instead of 65536.
    Bytes sharp = MakePixels(kTileBytes * 4, 3);
    CacheFileBuilder builder;

    ThreeTiles()
    {
        builder.AddTile(Key(5, 1, 10, 4), Compress(west));
        builder.AddTile(Key(5, 1, 11, 4), Compress(east));
        builder.AddTile(Key(5, 2, 10, 4), Compress(sharp));
    }
};

TEST_F(MapDiskCacheTest, CachePathIsTheMapPathWithCacheAppended)
{
    EXPECT_EQ(MapDiskCache::GetCachePath("maps/Arnhem.tvp"), "maps/Arnhem.tvp.cache");
}

TEST_F(MapDiskCacheTest, OpensAndReadsEveryTileByKey)
{
    const ThreeTiles tiles;
    MapDiskCache cache;
    // The temporary path string lives until the end of the full expression, long enough for the
    // call that gets its c_str().
    ASSERT_TRUE(cache.Open(WriteCache(tiles.builder.Build()).c_str(), kTileBytes)) << cache.GetOpenError();
    EXPECT_TRUE(cache.IsOpen());
    EXPECT_EQ(cache.GetOpenError(), "");
    ASSERT_EQ(cache.GetEntryCount(), 3);

    struct Expected
    {
        MapTileKey key;
        const Bytes* pixels;
        int index;
    };
    // FindEntry gives the position in the index, which is the order of the AddTile calls.
    for (const Expected& expected : {Expected{Key(5, 1, 10, 4), &tiles.west, 0},
                                     Expected{Key(5, 1, 11, 4), &tiles.east, 1},
                                     Expected{Key(5, 2, 10, 4), &tiles.sharp, 2}})
    {
        SCOPED_TRACE(::testing::Message() << "scale " << expected.key.scale << " column " << expected.key.column);
        EXPECT_EQ(cache.FindEntry(expected.key), expected.index);
        // Sized to the tile exactly and filled with a marker value, so bytes left unwritten would
        // show in the comparison.
        Bytes buffer(expected.pixels->size(), 0xEE);
        ASSERT_TRUE(cache.ReadTile(expected.key, buffer.data()));
        EXPECT_EQ(buffer, *expected.pixels);
    }
}

TEST_F(MapDiskCacheTest, AbsentKeysAreNotFound)
{
    const ThreeTiles tiles;
    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(WriteCache(tiles.builder.Build()).c_str(), kTileBytes));
    Bytes buffer(kTileBytes * 4);
    // Each key differs from a stored one in a single field: zoom, column, row, and last column 11,
    // which exists at scale 1 but not at scale 2.
    for (const MapTileKey& key : {Key(4, 1, 10, 4), Key(5, 1, 12, 4), Key(5, 1, 10, 5), Key(5, 2, 11, 4)})
    {
        SCOPED_TRACE(::testing::Message() << "zoom " << key.zoom << " scale " << key.scale << " column "
                                          << key.column << " row " << key.row);
        EXPECT_EQ(cache.FindEntry(key), -1);
        EXPECT_FALSE(cache.ReadTile(key, buffer.data()));
    }
}

// The map view asks for scale 2 when it draws at double resolution, halves the
// scale on a miss and gives up at 0; returns the scale it got, 0 for none.
int ReadAsTheMapViewAsks(const MapDiskCache& cache, int16_t zoom, int32_t column, int32_t row, bool doubleResolution,
                         Bytes& buffer)
{
    // Halving takes 2 to 1 and then, in whole numbers, 1 to 0, which ends the loop.
    for (int32_t scale = doubleResolution ? 2 : 1; scale > 0; scale /= 2)
    {
        // ReadTile is given no buffer size, so the caller has to provide tile bytes times scale
        // squared before each try.
        buffer.assign(static_cast<size_t>(cache.GetTileBytes()) * scale * scale, 0);
        if (cache.ReadTile(Key(zoom, scale, column, row), buffer.data()))
            return scale;
    }
    return 0;
}

TEST_F(MapDiskCacheTest, MissAtScaleTwoRetriesAtScaleOne)
{
    const ThreeTiles tiles;
    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(WriteCache(tiles.builder.Build()).c_str(), kTileBytes));
    Bytes buffer;

    // Column 11 has only a scale-1 tile.
    EXPECT_EQ(ReadAsTheMapViewAsks(cache, 5, 11, 4, true, buffer), 1);
    EXPECT_EQ(buffer, tiles.east);
    // Column 10 has both, so the sharp tile wins.
    EXPECT_EQ(ReadAsTheMapViewAsks(cache, 5, 10, 4, true, buffer), 2);
    EXPECT_EQ(buffer, tiles.sharp);
    // At single resolution scale 2 is never asked for.
    EXPECT_EQ(ReadAsTheMapViewAsks(cache, 5, 10, 4, false, buffer), 1);
    EXPECT_EQ(buffer, tiles.west);
    // Nothing at either scale: no tile.
    EXPECT_EQ(ReadAsTheMapViewAsks(cache, 6, 10, 4, true, buffer), 0);
}

TEST_F(MapDiskCacheTest, NegativeZoomColumnAndRowAreFound)
{
    // Listed in key order, with signed values and the column deciding before the row: -5, 3
    // precedes 0, -7. Compared as unsigned, zoom -1 would sort after 3 and the index would count
    // as out of order.
    const std::vector<MapTileKey> keys = {Key(-2, 1, 0, 0), Key(-1, 1, -5, 3), Key(-1, 1, 0, -7),
                                          Key(-1, 1, 0, 7), Key(3, 1, -1, -1), Key(3, 1, 2, 0)};
    CacheFileBuilder builder;
    std::vector<Bytes> pixels;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // Tiles need not be 256 x 256; the size passed to Open, here 64 bytes, is what a scale-1
        // tile must decompress to.
        pixels.push_back(MakePixels(64, static_cast<uint8_t>(i)));
        builder.AddTile(keys[i], Compress(pixels.back()));
    }
    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(WriteCache(builder.Build()).c_str(), 64)) << cache.GetOpenError();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(cache.FindEntry(keys[i]), static_cast<int>(i));
        Bytes buffer(64);
        ASSERT_TRUE(cache.ReadTile(keys[i], buffer.data()));
        EXPECT_EQ(buffer, pixels[i]);
    }
}

TEST_F(MapDiskCacheTest, PaddingAfterTheZoomIsNotPartOfTheKey)
{
    const Bytes pixels = MakePixels(64, 9);
    CacheFileBuilder builder;
    // Read as one 32-bit value, zoom and padding would give 0xBEEF0002, which would match no
    // lookup for zoom 2 and sort wrongly against the next entry.
    builder.AddTile(Key(2, 1, 0, 0), Compress(pixels), 0xBEEF);
    builder.AddTile(Key(2, 1, 1, 0), Compress(pixels), 0x0001);
    // Differs from the entry before it only in the padding: the same key, so
    // the index is still in order.
    builder.AddTile(Key(2, 1, 1, 0), Compress(pixels), 0x0002);

    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(WriteCache(builder.Build()).c_str(), 64)) << cache.GetOpenError();
    EXPECT_EQ(cache.FindEntry(Key(2, 1, 0, 0)), 0);
    // Equal neighbours are accepted by Open, and which of the two a lookup returns is left open.
    const int duplicate = cache.FindEntry(Key(2, 1, 1, 0));
    EXPECT_TRUE(duplicate == 1 || duplicate == 2) << duplicate;
    Bytes buffer(64);
    ASSERT_TRUE(cache.ReadTile(Key(2, 1, 0, 0), buffer.data()));
    EXPECT_EQ(buffer, pixels);
}

TEST_F(MapDiskCacheTest, MissingFileOrFolderFailsWithoutOpening)
{
    MapDiskCache cache;
    EXPECT_FALSE(cache.Open((m_folder / "none.tvp.cache").c_str(), kTileBytes));
    EXPECT_FALSE(cache.IsOpen());
    EXPECT_NE(cache.GetOpenError().find("cannot open"), std::string::npos) << cache.GetOpenError();

    // A folder exists at its path, so it needs a reason of its own, apart from a file that cannot
    // be opened.
    EXPECT_FALSE(cache.Open(m_folder.c_str(), kTileBytes));
    EXPECT_FALSE(cache.IsOpen());
    EXPECT_NE(cache.GetOpenError().find("not a regular file"), std::string::npos) << cache.GetOpenError();

    EXPECT_FALSE(cache.Open(nullptr, kTileBytes));
    EXPECT_FALSE(cache.IsOpen());
}

struct BadFileCase
{
    const char* name;
    // Takes the builder by value, so each case damages its own copy and the sound one can be used
    // again.
    std::function<Bytes(CacheFileBuilder)> damage; // from a sound two-tile file
    const char* reason;                            // part of the error text
};

// The length must not exceed the current size, since resize would then pad with zeros instead of
// cutting.
Bytes Truncated(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// The damage is often the smallest that must be noticed: the index one byte short, or the last
// tile one byte past the data. The over-long data length is the size of the whole file, which is
// 16 bytes more than follows the header. Index sizes have to be worked out in more than 32 bits,
// as 4294967295 entries of 24 bytes are about 103 GB.
const BadFileCase kBadFiles[] = {
    {"empty file", [](CacheFileBuilder) { return Bytes{}; }, "ends inside its header"},
    {"header cut short", [](CacheFileBuilder b) { return Truncated(b.Build(), 10); }, "ends inside its header"},
    {"wrong magic", [](CacheFileBuilder b) { b.magic = 0xEDEFBE80; return b.Build(); }, "not a tile cache"},
    {"version 2", [](CacheFileBuilder b) { b.version = 2; return b.Build(); }, "version 2"},
    {"version 4", [](CacheFileBuilder b) { b.version = 4; return b.Build(); }, "version 4"},
    {"header only, no data",
     [](CacheFileBuilder b) {
         // With the entries gone as well, the file is a bare 16-byte header whose length and count
         // are both 0, so no tile can be blamed for the refusal.
         b.data.clear();
         b.entries.clear();
         return b.Build();
     },
     "no tile data"},
    {"data length past the end", [](CacheFileBuilder b) { b.dataLength = static_cast<uint32_t>(b.Build().size()); return b.Build(); },
     "does not fit"},
    {"data length 4 GiB", [](CacheFileBuilder b) { b.dataLength = 0xFFFFFFFF; return b.Build(); }, "does not fit"},
    {"one entry too many", [](CacheFileBuilder b) { b.entryCount = 3; return b.Build(); }, "index of 3 entries"},
    {"entry count 4 billion", [](CacheFileBuilder b) { b.entryCount = 0xFFFFFFFF; return b.Build(); },
     "index of 4294967295 entries"},
    {"index cut short", [](CacheFileBuilder b) { return Truncated(b.Build(), b.Build().size() - 1); }, "does not fit"},
    {"tile runs past the data", [](CacheFileBuilder b) { b.entries[1].length += 1; return b.Build(); }, "runs past"},
    {"offset past the data", [](CacheFileBuilder b) { b.entries[0].offset = static_cast<uint32_t>(b.data.size()) + 1; b.entries[0].length = 0; return b.Build(); },
     "runs past"},
    // 32-bit arithmetic would wrap offset + length to 15 and accept it.
    {"offset and length wrap around", [](CacheFileBuilder b) { b.entries[1].offset = 0xFFFFFFF0; b.entries[1].length = 0x1F; return b.Build(); },
     "runs past"},
    {"entries out of order", [](CacheFileBuilder b) { std::swap(b.entries[0], b.entries[1]); return b.Build(); },
     "out of key order"},
    {"scale 2 before scale 1",
     [](CacheFileBuilder b) {
         // The keys become scale 2, row 0 and scale 1, row 1. The scale decides before the row, so
         // the first entry is now the larger.
         b.entries[0].key.scale = 2;
         return b.Build();
     },
     "out of key order"},
};

TEST_F(MapDiskCacheTest, DamagedFilesAreRefusedWithAReason)
{
    CacheFileBuilder sound;
    sound.AddTile(Key(1, 1, 0, 0), Compress(MakePixels(64, 1)));
    sound.AddTile(Key(1, 1, 0, 1), Compress(MakePixels(64, 2)));
    {
        // Opening the undamaged file first shows that the refusals below come from the damage and
        // not from the base file.
        MapDiskCache cache;
        ASSERT_TRUE(cache.Open(WriteCache(sound.Build()).c_str(), 64)) << cache.GetOpenError();
    }

    for (const BadFileCase& test : kBadFiles)
    {
        SCOPED_TRACE(test.name);
        MapDiskCache cache;
        EXPECT_FALSE(cache.Open(WriteCache(test.damage(sound)).c_str(), 64));
        EXPECT_FALSE(cache.IsOpen());
        // A refused file must leave no part of its index behind, even when the fault is in a later
        // entry.
        EXPECT_EQ(cache.GetEntryCount(), 0);
        EXPECT_EQ(cache.FindEntry(Key(1, 1, 0, 0)), -1);
        EXPECT_NE(cache.GetOpenError().find(test.reason), std::string::npos) << cache.GetOpenError();
    }
}

TEST_F(MapDiskCacheTest, FailedOpenClosesTheCacheThatWasOpen)
{
    const ThreeTiles tiles;
    const std::string path = WriteCache(tiles.builder.Build());
    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(path.c_str(), kTileBytes));

    CacheFileBuilder bad = tiles.builder;
    bad.version = 2;
    // Written under its own name because WriteCache would overwrite the sound file, which is
    // opened again below.
    const std::string badPath = (m_folder / "bad.cache").string();
    const Bytes badBytes = bad.Build();
    std::ofstream(badPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(badBytes.data()), static_cast<std::streamsize>(badBytes.size()));
    EXPECT_FALSE(cache.Open(badPath.c_str(), kTileBytes));
    EXPECT_FALSE(cache.IsOpen());
    EXPECT_EQ(cache.FindEntry(Key(5, 1, 10, 4)), -1);

    // And the same object opens again afterwards.
    ASSERT_TRUE(cache.Open(path.c_str(), kTileBytes));
    EXPECT_EQ(cache.FindEntry(Key(5, 1, 10, 4)), 0);
    cache.Close();
    EXPECT_FALSE(cache.IsOpen());
    Bytes buffer(kTileBytes);
    EXPECT_FALSE(cache.ReadTile(Key(5, 1, 10, 4), buffer.data()));
}

struct BadTileCase
{
    const char* name;
    Bytes compressed;
};

TEST_F(MapDiskCacheTest, TileOfTheWrongSizeOrCorruptIsNotRead)
{
    constexpr int tileBytes = 64;
    Bytes corrupt = Compress(MakePixels(tileBytes, 4));
    // Flips bits in the middle of the stream; zlib's format ends in a checksum of the pixels, so
    // damage is noticed even where the stream still decodes to the right length.
    corrupt[corrupt.size() / 2] ^= 0x5A;
    // A tile is valid only if it decompresses to exactly 64 bytes, so 63 and 65 both fail although
    // their streams are sound.
    const BadTileCase cases[] = {
        {"decompresses short", Compress(MakePixels(tileBytes - 1, 1))},
        {"decompresses long", Compress(MakePixels(tileBytes + 1, 2))},
        {"empty", {}},
        {"not zlib", MakePixels(20, 3)},
        {"corrupt", corrupt},
        {"cut short", Truncated(Compress(MakePixels(tileBytes, 5)), 6)},
    };
    CacheFileBuilder builder;
    for (size_t i = 0; i < std::size(cases); ++i)
        builder.AddTile(Key(0, 1, 0, static_cast<int32_t>(i)), cases[i].compressed);
    builder.data.push_back(0); // keeps the data area non-empty when every tile is

    MapDiskCache cache;
    // Open succeeds because the index is in order and within the data; it does not decompress the
    // tiles, so a bad one costs only itself.
    ASSERT_TRUE(cache.Open(WriteCache(builder.Build()).c_str(), tileBytes)) << cache.GetOpenError();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // One byte longer than a tile, so it has room even for the 65-byte case.
        Bytes buffer(tileBytes + 1, 0);
        EXPECT_FALSE(cache.ReadTile(Key(0, 1, 0, static_cast<int32_t>(i)), buffer.data()));
    }
}

TEST_F(MapDiskCacheTest, NonPositiveScaleOrTileSizeReadsNothing)
{
    const Bytes pixels = MakePixels(16, 1);
    CacheFileBuilder builder;
    // -2 squared would ask for four tiles' worth of buffer.
    builder.AddTile(Key(0, -2, 0, 0), Compress(MakePixels(64, 1)));
    // Scales -2, 0 and 1 are in rising order, so the index itself is accepted. This tile holds 0
    // bytes, just what scale 0 would ask for, and must still not be read.
    builder.AddTile(Key(0, 0, 0, 0), Compress({}));
    builder.AddTile(Key(0, 1, 0, 0), Compress(pixels));
    const std::string path = WriteCache(builder.Build());

    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(path.c_str(), 16)) << cache.GetOpenError();
    // Room for four 16-byte tiles, as much as the tile of scale -2 decompresses to.
    Bytes buffer(64);
    EXPECT_FALSE(cache.ReadTile(Key(0, -2, 0, 0), buffer.data()));
    EXPECT_FALSE(cache.ReadTile(Key(0, 0, 0, 0), buffer.data()));
    EXPECT_TRUE(cache.ReadTile(Key(0, 1, 0, 0), buffer.data()));

    for (int tileBytes : {0, -16})
    {
        SCOPED_TRACE(tileBytes);
        // Open accepts a tile size of 0 or less; it is ReadTile that turns it down. Calling Open
        // on an open cache replaces the old one.
        ASSERT_TRUE(cache.Open(path.c_str(), tileBytes));
        EXPECT_FALSE(cache.ReadTile(Key(0, 1, 0, 0), buffer.data()));
    }
}

} // namespace

namespace
{
// Bytes the allocator has handed out and not taken back, small and large.
size_t AllocatedBytes()
{
    // Both fields are needed: glibc can serve large requests by mmap, and those bytes are counted
    // in hblkhd and not in uordblks.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

// A cache whose tile data is almost 4 GiB of holes with one tile in it: it
// opens holding about that tile, not its length (sparse, so it costs no disk).
TEST_F(MapDiskCacheTest, ASparseCacheTakesTheMemoryOfItsTilesNotOfItsLength)
{
    const Bytes pixels = MakePixels(kTileBytes, 9);
    const Bytes tile = Compress(pixels);
    // 64 KiB short of 4 GiB, with the tile at 2 GiB. Both values exceed a signed 32-bit integer,
    // so offsets kept in an int would fail here.
    constexpr uint32_t kDataLength = 0xFFFF0000u;
    constexpr uint32_t kTileOffset = 0x80000000u;
    CacheFileBuilder builder;
    builder.dataLength = kDataLength;
    // Recorded directly because AddTile would take the offset from the data, which stays empty
    // here.
    builder.entries.push_back({Key(3, 1, 7, 7), kTileOffset, static_cast<uint32_t>(tile.size())});
    const Bytes whole = builder.Build(); // header, then the one entry
    // Only the 16 header bytes are written now; the entry has to go behind the data, at 16 +
    // kDataLength.
    const std::string path = WriteCache(Bytes(whole.begin(), whole.begin() + 16));
    {
        // Opened for reading and writing without trunc, so the header already in the file is kept.
        // The block closes the stream before the cache opens the path.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        // Seeking past the end and writing leaves a gap that reads as zeros.
        file.seekp(16 + std::streamoff{kTileOffset});
        file.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        file.seekp(16 + std::streamoff{kDataLength});
        file.write(reinterpret_cast<const char*>(whole.data() + 16), static_cast<std::streamsize>(whole.size() - 16));
        ASSERT_TRUE(file.good());
    }

    // Taken after the pixels, the compressed tile and the path exist, so the difference covers
    // only what opening the cache adds.
    const size_t before = AllocatedBytes();
    MapDiskCache cache;
    ASSERT_TRUE(cache.Open(path.c_str(), kTileBytes)) << cache.GetOpenError();
    // The limit is 1 MiB, sixteen times the tile's 65536 pixels, while loading the whole data area
    // would take almost 4 GiB.
    EXPECT_LT(AllocatedBytes() - before, size_t{1} << 20);
    Bytes read(kTileBytes);
    // Also shows that what was kept in memory is the tile at the 2 GiB offset, still found by its
    // original key.
    ASSERT_TRUE(cache.ReadTile(Key(3, 1, 7, 7), read.data()));
    EXPECT_EQ(read, pixels);
}
