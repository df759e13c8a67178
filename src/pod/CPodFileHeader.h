#pragma once

#include <cstdint>

// Fixed facts of the Pod file layout. Every number on disk is a little-endian
// int32; offsets are 32-bit, so no file may reach past kPodMaxFileOffset.
inline constexpr char kPodMagic[4] = {'P', 'O', 'D', '\0'};
inline constexpr int32_t kPodHeaderSize = 32;
inline constexpr int32_t kPodNodeHeaderSize = 16;
inline constexpr int64_t kPodMaxFileOffset = INT32_MAX;

// Format versions: the first kept its index in a companion ".index" file; the
// current one keeps it in the meta-data area behind the last node.
inline constexpr int32_t kPodFormatSeparateIndexFile = 1;
inline constexpr int32_t kPodFormatIndexInMetaData = 2;
inline constexpr int32_t kPodFormatCurrent = kPodFormatIndexInMetaData;

// The header at offset 0 of every Pod file, field by field as stored.
struct CPodFileHeader {
    char magic[4] = {kPodMagic[0], kPodMagic[1], kPodMagic[2], kPodMagic[3]};
    int32_t headerSize = kPodHeaderSize;
    int32_t nodeHeaderSize = kPodNodeHeaderSize;
    int32_t nodeDataSize = 0;
    int32_t formatVersion = kPodFormatCurrent;
    int32_t dataVersion = 0;
    int32_t stamp = 0;
    int32_t nodeCount = 0;
};
