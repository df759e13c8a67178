#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodVector.h"

#include <cstdint>
#include <string>

// Serialisation of counts, strings and vectors whose size came from a peer or a
// recording, held to a limit per field. The bytes are the plain primitives'
// (int32 count or length, then the elements or characters); the limit is
// checked in both directions, before anything is allocated when loading, so a
// writer never produces what a reader refuses. A value over its limit throws
// NetDataErrorException.
namespace NetFieldLimits
{
// Lengths of texts that messages carry.
inline constexpr std::int32_t kMaxNameLength = 256;
inline constexpr std::int32_t kMaxTitleLength = 4096;
inline constexpr std::int32_t kMaxDescriptionLength = 65536;

// An int32 count in 0..maxCount.
void SerializeCount(CPodArchive& archive, std::int32_t& count, std::int32_t maxCount);

// A string of at most maxLength bytes.
void SerializeString(CPodArchive& archive, std::string& text, std::int32_t maxLength);

// A value that must lie in minValue..maxValue once loaded (and when stored).
void CheckRange(std::int32_t value, std::int32_t minValue, std::int32_t maxValue);

// Loading: fails the archive and throws unless count more bytes can follow.
void RequireBytes(CPodArchive& archive, std::int64_t count);

// A CPodVector of at most maxCount elements, each in its own form.
template <class T>
void SerializeVector(CPodArchive& archive, CPodVector<T>& vector, std::int32_t maxCount)
{
    std::int32_t count = vector.GetSize();
    SerializeCount(archive, count, maxCount);
    if (archive.IsStoring()) {
        StoreElements(archive, vector, count);
        return;
    }
    RequireBytes(archive, static_cast<std::int64_t>(count) * CPodElementSerializer<T>::kMinStoredSize);
    vector.clear();
    LoadElementsInPlace(archive, vector, count, [](T&) {});
}

// A vector of strings, each at most maxLength bytes.
void SerializeStringVector(CPodArchive& archive, CPodVector<std::string>& vector, std::int32_t maxCount,
                           std::int32_t maxLength);
} // namespace NetFieldLimits
