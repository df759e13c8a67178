/*
 * Builds small WAVE files in memory, byte by byte, and checks how a WaveSound reads and decodes
 * them. The Put functions append little-endian values to a byte vector, the chunk builders wrap
 * them, and Riff joins the chunks into a file image for Parse. Two tables separate files that are
 * refused outright from those that read but cannot be played.
 */
#include "foundation/WaveSound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so shorter names need padding, as in "fmt "
// with its trailing space.
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// The length is both written as the chunk's claim and used to shape the body: 14 leaves out the
// bits field, 16 is the full form, and more adds zeros.
Bytes FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t length = 16)
{
    Bytes b;
    PutTag(b, "fmt ");
    PutU32(b, length);
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    PutU32(b, rate * channels * bits / 8);
    PutU16(b, channels * bits / 8);
    if (length >= 16)
        PutU16(b, bits);
    for (uint32_t i = 16; i < length; ++i)
        b.push_back(0);
    return b;
}

// claimed is written as given, so a test can state a length that body does not have. An odd body
// gets a pad byte that the claim does not count: three bytes claim 3 and take up 4.
Bytes Chunk(const char* tag, const Bytes& body, uint32_t claimed)
{
    Bytes b;
    PutTag(b, tag);
    PutU32(b, claimed);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        b.push_back(0);
    return b;
}
Bytes Chunk(const char* tag, const Bytes& body) { return Chunk(tag, body, static_cast<uint32_t>(body.size())); }

Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes body;
    PutTag(body, form);
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    // The size counts the form tag and the chunks but not the 8 bytes before them: 44 for kGood,
    // which is 52 bytes in all.
    PutU32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The cast keeps the bit pattern: -1000 is 0xFC18 and is stored as 18 FC.
Bytes Samples16(std::initializer_list<int16_t> values)
{
    Bytes b;
    for (int16_t v : values)
        PutU16(b, static_cast<uint16_t>(v));
    return b;
}

TEST(WaveSound, ReadsMono16ThroughOtherChunks)
{
    WaveSound sound;
    // The LIST chunk has an odd length, so the format after it is found only if the pad byte is
    // skipped too.
    ASSERT_TRUE(sound.Parse(Riff({Chunk("LIST", {'a', 'b', 'c'}), FormatChunk(1, 1, 22050, 16),
                                  Chunk("data", Samples16({0, 1000, -1000, 32767, -32768}))})));
    EXPECT_EQ(sound.GetFormat().samplesPerSecond, 22050u);
    EXPECT_EQ(sound.GetBytesPerFrame(), 2u);
    EXPECT_EQ(sound.GetFrames(), 5u);
    ASSERT_TRUE(sound.IsPlayable());
    EXPECT_EQ(sound.DecodeSamples(), (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));
}

TEST(WaveSound, EightBitStereoIsCentredOn128)
{
    WaveSound sound;
    ASSERT_TRUE(sound.Parse(Riff({FormatChunk(1, 2, 11025, 8), Chunk("data", {128, 255, 0, 129})})));
    EXPECT_EQ(sound.GetBytesPerFrame(), 2u);
    EXPECT_EQ(sound.GetFrames(), 2u);
    // Each byte b decodes to (b - 128) * 256, so 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(sound.DecodeSamples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256, 256}));
}

TEST(WaveSound, AFourteenByteFormatReadsButDoesNotPlay)
{
    WaveSound sound;
    ASSERT_TRUE(sound.Parse(Riff({FormatChunk(1, 1, 8000, 16, 14), Chunk("data", Samples16({1, 2}))})));
    EXPECT_EQ(sound.GetFormat().bitsPerSample, 0);
    EXPECT_FALSE(sound.IsPlayable());
    EXPECT_TRUE(sound.DecodeSamples().empty());
}

struct BadWave
{
    // Becomes the end of the test's name, so only letters, digits and underscores will do.
    const char* name;
    Bytes bytes;
};

// Each of these fails to read and leaves the sound empty (the address
// sanitizer checks that no read went past the bytes).
class WaveSoundBadFile : public testing::TestWithParam<BadWave>
{
};

TEST_P(WaveSoundBadFile, IsRefused)
{
    WaveSound sound;
    EXPECT_FALSE(sound.Parse(GetParam().bytes));
    EXPECT_TRUE(sound.IsEmpty());
    EXPECT_EQ(sound.GetDataLength(), 0u);
}

Bytes Truncated(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

const Bytes kGood = Riff({FormatChunk(1, 1, 22050, 16), Chunk("data", Samples16({5, 6, 7, 8}))});

// A claim of 0xFFFFFFFF would wrap a 32-bit sum of position and length: 20 + 0xFFFFFFFF gives 19.
// The last case cuts kGood from 52 to 49 bytes, leaving 5 of the 8 data bytes claimed.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveSoundBadFile,
    testing::Values(
        BadWave{"empty", {}},
        BadWave{"eleven_bytes", Truncated(kGood, 11)},
        BadWave{"not_riff", [] { Bytes b = kGood; b[0] = 'X'; return b; }()},
        BadWave{"not_wave", Riff({FormatChunk(1, 1, 22050, 16), Chunk("data", Samples16({1}))}, "AVI ")},
        BadWave{"no_format", Riff({Chunk("data", Samples16({1, 2}))})},
        BadWave{"format_too_short", Riff({FormatChunk(1, 1, 8000, 16, 12), Chunk("data", Samples16({1}))})},
        BadWave{"no_data", Riff({FormatChunk(1, 1, 22050, 16)})},
        BadWave{"data_longer_than_file",
                Riff({FormatChunk(1, 1, 22050, 16), Chunk("data", Samples16({1, 2}), 0x7FFFFFF0)})},
        BadWave{"format_longer_than_file", Riff({Chunk("fmt ", {1, 0, 1, 0}, 0xFFFFFFFF)})},
        BadWave{"cut_inside_data", Truncated(kGood, kGood.size() - 3)}),
    [](const testing::TestParamInfo<BadWave>& info) { return std::string(info.param.name); });

struct Unplayable
{
    const char* name;
    Bytes format;
};

// Read, but not a format the mixer takes.
class WaveSoundUnplayable : public testing::TestWithParam<Unplayable>
{
};

TEST_P(WaveSoundUnplayable, ReadsButIsNotPlayable)
{
    WaveSound sound;
    ASSERT_TRUE(sound.Parse(Riff({GetParam().format, Chunk("data", Samples16({1, 2, 3, 4}))})));
    EXPECT_FALSE(sound.IsPlayable());
    EXPECT_TRUE(sound.DecodeSamples().empty());
}

// Each row departs from a playable 16-bit mono format in one field, except float, which changes
// both the tag and the bits.
INSTANTIATE_TEST_SUITE_P(Table, WaveSoundUnplayable,
                         testing::Values(Unplayable{"compressed", FormatChunk(2, 1, 22050, 16)},
                                         Unplayable{"float", FormatChunk(3, 1, 22050, 32)},
                                         Unplayable{"six_channels", FormatChunk(1, 6, 22050, 16)},
                                         Unplayable{"no_channels", FormatChunk(1, 0, 22050, 16)},
                                         Unplayable{"twenty_four_bits", FormatChunk(1, 1, 22050, 24)},
                                         Unplayable{"rate_zero", FormatChunk(1, 1, 0, 16)}),
                         [](const testing::TestParamInfo<Unplayable>& info) { return std::string(info.param.name); });

TEST(WaveSound, ReadsAFileAndRefusesAMissingOne)
{
    const auto path = std::filesystem::temp_directory_path() / ("wave-sound-test-" + std::to_string(::getpid()) + ".wav");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(kGood.data()), static_cast<std::streamsize>(kGood.size()));
    }
    WaveSound sound;
    EXPECT_TRUE(sound.Read(path.string()));
    EXPECT_EQ(sound.GetFrames(), 4u);
    std::filesystem::remove(path);
    // Same object as before: a failed read must drop the sound it already held.
    EXPECT_FALSE(sound.Read(path.string()));
    EXPECT_TRUE(sound.IsEmpty());
}
} // namespace
