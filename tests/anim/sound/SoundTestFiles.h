/*
 * Builds small audio files as bytes in memory and writes each out in one go, making its parent
 * folders first. WriteWave puts header and samples together through PutU16 and PutU32, which
 * append the low byte first, as RIFF requires; WriteBytes takes any bytes, so it can also make a
 * malformed file.
 */
#pragma once

// Sample files for the sound tests: RIFF/WAVE PCM written from values.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace sound_test
{
inline void PutU16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A mono 16-bit file of frames values all equal to level, at the rate.
inline void WriteWave(const std::filesystem::path& path, uint32_t rate, uint32_t frames, int16_t level)
{
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> b;
    const uint32_t dataBytes = frames * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // RIFF counts what follows this field: 36 more header bytes and the data, so 50 frames give
    // 100 data bytes and 136 here.
    PutU32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(b, 16);
    // Format 1 is plain PCM; the 1 after it is the channel count.
    PutU16(b, 1);
    PutU16(b, 1);
    PutU32(b, rate);
    PutU32(b, rate * 2);
    PutU16(b, 2);
    PutU16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutU32(b, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        PutU16(b, static_cast<uint16_t>(level));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
} // namespace sound_test
