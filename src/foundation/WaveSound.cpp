/*
 * Loads a RIFF/WAVE file and turns its samples into 16-bit values. Read checks the size and passes
 * the bytes to Parse, which walks the chunks to find the format and the data. The bytes are kept
 * whole, with an offset and length marking the samples. Parsing succeeds for formats that cannot
 * be played, so DecodeSamples asks IsPlayable first.
 */
#include "foundation/WaveSound.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{
// Builds the value byte by byte, low byte first, whatever the machine's byte order or the
// pointer's alignment.
uint16_t WaveSoundU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t WaveSoundU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

void WaveSound::Clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_format = Format{};
    m_dataOffset = 0;
    m_dataLength = 0;
}

bool WaveSound::Read(const std::string& path)
{
    // Cleared first, so a failed read leaves no earlier sound behind.
    Clear();
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    // A failed tellg gives -1, and the limit is tested before memory is allocated.
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxFileBytes)
        return false;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return false;
    return Parse(std::move(bytes));
}

bool WaveSound::Parse(std::vector<uint8_t> bytes)
{
    Clear();
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    // The walk ends at the RIFF length plus its 8-byte header, or at the
    // end of the bytes read when the file is shorter than it claims.
    const uint64_t riffEnd = std::min<uint64_t>(uint64_t{WaveSoundU32(bytes.data() + 4)} + 8, size);
    bool haveFormat = false;
    bool haveData = false;
    uint64_t at = 12;
    while (at + 8 <= riffEnd && !(haveFormat && haveData)) {
        const uint8_t* chunk = bytes.data() + at;
        const uint64_t length = WaveSoundU32(chunk + 4);
        const uint64_t body = at + 8;
        // The sum is 64-bit, so a length near the 32-bit maximum cannot wrap past this test.
        if (body + length > size)
            return false; // a chunk claiming bytes the file does not have
        // A format chunk shorter than 14 bytes is passed over like an unknown one.
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0 && length >= 14) {
            const uint8_t* f = bytes.data() + body;
            m_format.formatTag = WaveSoundU16(f);
            m_format.channels = WaveSoundU16(f + 2);
            m_format.samplesPerSecond = WaveSoundU32(f + 4);
            m_format.averageBytesPerSecond = WaveSoundU32(f + 8);
            m_format.blockAlign = WaveSoundU16(f + 12);
            // A 14-byte chunk has no bit depth; the 0 stored makes IsPlayable refuse the sound.
            m_format.bitsPerSample = length >= 16 ? WaveSoundU16(f + 14) : 0;
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            m_dataOffset = static_cast<std::size_t>(body);
            m_dataLength = static_cast<uint32_t>(length);
            haveData = true;
        }
        // Chunks start on even offsets: a body at 20 with length 5 puts the next chunk at 26.
        at = body + length + (length & 1);
    }
    if (!haveFormat || !haveData) {
        // The format or data fields may already be filled from one chunk, so they are reset.
        Clear();
        return false;
    }
    m_bytes = std::move(bytes);
    return true;
}

uint32_t WaveSound::GetBytesPerFrame() const
{
    // Any depth other than 16 counts as one byte per channel, which is meaningful only for the
    // depths IsPlayable accepts.
    return m_format.bitsPerSample == 16 ? m_format.channels * 2u : m_format.channels;
}

uint32_t WaveSound::GetFrames() const
{
    const uint32_t perFrame = GetBytesPerFrame();
    // A partial last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    return perFrame == 0 ? 0 : m_dataLength / perFrame;
}

bool WaveSound::IsPlayable() const
{
    return !IsEmpty() && m_format.formatTag == kPcmFormat && (m_format.channels == 1 || m_format.channels == 2) &&
           (m_format.bitsPerSample == 8 || m_format.bitsPerSample == 16) && m_format.samplesPerSecond >= 1000 &&
           m_format.samplesPerSecond <= 192000 && GetFrames() > 0;
}

std::vector<int16_t> WaveSound::DecodeSamples() const
{
    std::vector<int16_t> samples;
    if (!IsPlayable())
        return samples;
    // Counted from whole frames, so the loops below stay within the data.
    const std::size_t count = std::size_t{GetFrames()} * m_format.channels;
    samples.resize(count);
    const uint8_t* data = GetData();
    // Both depths end on the 16-bit scale: 8-bit 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (m_format.bitsPerSample == 16) {
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(WaveSoundU16(data + 2 * i));
    } else {
        // 8-bit samples are unsigned around 128.
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
    }
    return samples;
}
