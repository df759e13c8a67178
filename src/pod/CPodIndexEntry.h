#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Meta-data key of the object index; other keys belong to the applications.
inline constexpr int32_t kPodIndexMetaKey = -1;
// Stored size of one index entry: class ID, object ID, first node.
inline constexpr int32_t kPodIndexEntrySize = 12;

// One entry of the object index: where the node chain of one object starts.
// Entry 0 is special: (0, -1, first free node or -1).
struct CPodIndexEntry {
    int32_t classID = 0;
    int32_t objectID = -1;
    int32_t firstNode = -1;

    bool IsFreeListHead() const { return classID == 0 && objectID == -1; }

    friend bool operator==(const CPodIndexEntry&, const CPodIndexEntry&) = default;

    // Bytes of the index record: entries of 12 bytes, little-endian, no gaps.
    static std::vector<uint8_t> EncodeRecord(const std::vector<CPodIndexEntry>& entries);
    // Splits an index record into entries. False when the bytes are not a whole
    // number of entries; never reads past size.
    static bool DecodeRecord(const uint8_t* bytes, size_t size, std::vector<CPodIndexEntry>& entries);
};
