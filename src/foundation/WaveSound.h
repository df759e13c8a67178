#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A RIFF/WAVE sample read whole into memory: its format block and where its
// sample data lies. Every length in the file is checked against the bytes
// actually read, so a damaged or hostile file fails to read and no access
// ever goes outside them.
class WaveSound
{
public:
    // The format block ("fmt " chunk); a 14-byte block has no sample size.
    struct Format
    {
        uint16_t formatTag = 0;
        uint16_t channels = 0;
        uint32_t samplesPerSecond = 0;
        uint32_t averageBytesPerSecond = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
    };

    // Files larger than this are not read (a sample is a few seconds long).
    static constexpr uint64_t kMaxFileBytes = 32u * 1024u * 1024u;
    static constexpr uint16_t kPcmFormat = 1;

    // Reads and parses the file; false (and empty) when it cannot be opened or
    // read, is too large, or fails to parse.
    bool Read(const std::string& path);
    // Parses bytes already in memory (taken over); false (and empty) when
    // they are not a RIFF/WAVE file with a "fmt " chunk of at least 14 bytes
    // and a "data" chunk, or a chunk runs past the end of the bytes.
    bool Parse(std::vector<uint8_t> bytes);

    bool IsEmpty() const { return m_bytes.empty(); }
    const Format& GetFormat() const { return m_format; }
    const uint8_t* GetData() const { return m_bytes.data() + m_dataOffset; }
    uint32_t GetDataLength() const { return m_dataLength; }
    // Channels times 2 for 16-bit samples, else the channel count.
    uint32_t GetBytesPerFrame() const;
    uint32_t GetFrames() const;
    // What the mixer takes: PCM, one or two channels, 8 or 16 bits, a rate
    // from 1000 to 192000 frames a second, and at least one frame.
    bool IsPlayable() const;
    // The frames as signed 16-bit values, channels interleaved; empty when
    // the sample is not playable.
    std::vector<int16_t> DecodeSamples() const;

private:
    void Clear();

    std::vector<uint8_t> m_bytes;
    Format m_format;
    std::size_t m_dataOffset = 0;
    uint32_t m_dataLength = 0;
};
