#pragma once

// The bytes of a recording as an older build wrote them, made from one of
// this build's: the header without the list of files, the records without
// the closing record, and the older build number.

#include "app/GameStateRecorder.h"

#include <cstddef>
#include <cstdint>

namespace game_recording_test
{
template <class Bytes>
std::uint32_t ReadUInt32(const Bytes& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Where the list of files begins: after the format, the build, the
// scenario path and the scenario file.
template <class Bytes>
std::size_t FileListOffset(const Bytes& bytes)
{
    const std::size_t scenarioSizeAt = 9 + ReadUInt32(bytes, 5);
    return scenarioSizeAt + 4 + ReadUInt32(bytes, scenarioSizeAt);
}

// False when the bytes are not a whole recording of this build.
template <class Bytes>
bool ToOlderBuild(Bytes& bytes, std::int32_t build)
{
    if (bytes.size() < 9 || bytes.size() < FileListOffset(bytes) + 4 + GameStateRecorder::kClosingRecordSize)
        return false;
    const std::size_t listAt = FileListOffset(bytes);
    const std::size_t listEnd = listAt + 4 + ReadUInt32(bytes, listAt);
    if (ReadUInt32(bytes, bytes.size() - GameStateRecorder::kClosingRecordSize) != GameStateRecorder::kTagClosing)
        return false;
    bytes.resize(bytes.size() - GameStateRecorder::kClosingRecordSize);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(listAt), bytes.begin() + static_cast<std::ptrdiff_t>(listEnd));
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(1 + i)] =
            static_cast<typename Bytes::value_type>(static_cast<std::uint32_t>(build) >> (8 * i));
    return true;
}
} // namespace game_recording_test
