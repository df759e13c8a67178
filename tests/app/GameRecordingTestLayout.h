#pragma once

// The bytes of a recording as an older build wrote them, made from one of
// this build's: the header without the list of files and the gameplay
// options, the records without the closing record, and the older build number.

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

// Where the gameplay options begin: after the list of files.
template <class Bytes>
std::size_t GameplayOptionsOffset(const Bytes& bytes)
{
    const std::size_t listAt = FileListOffset(bytes);
    return listAt + 4 + ReadUInt32(bytes, listAt);
}

// The bytes of the build before the gameplay options were stored: this
// build's without them. False when the bytes are not a whole recording.
template <class Bytes>
bool ToBuildWithoutGameplayOptions(Bytes& bytes)
{
    if (bytes.size() < 9 || bytes.size() < GameplayOptionsOffset(bytes) + 4)
        return false;
    const std::size_t optionsAt = GameplayOptionsOffset(bytes);
    const std::size_t optionsEnd = optionsAt + 4 + ReadUInt32(bytes, optionsAt);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(optionsAt),
                bytes.begin() + static_cast<std::ptrdiff_t>(optionsEnd));
    const auto build = static_cast<std::uint32_t>(GameStateRecorder::kGameplayOptionsBuild - 1);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(1 + i)] = static_cast<typename Bytes::value_type>(build >> (8 * i));
    return true;
}

// False when the bytes are not a whole recording of this build.
template <class Bytes>
bool ToOlderBuild(Bytes& bytes, std::int32_t build)
{
    if (bytes.size() < 9 || bytes.size() < FileListOffset(bytes) + 4 + GameStateRecorder::kClosingRecordSize)
        return false;
    const std::size_t listAt = FileListOffset(bytes);
    // The list of files and the gameplay options after it.
    const std::size_t optionsAt = listAt + 4 + ReadUInt32(bytes, listAt);
    const std::size_t listEnd = optionsAt + 4 + ReadUInt32(bytes, optionsAt);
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
