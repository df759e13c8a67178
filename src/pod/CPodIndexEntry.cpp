/*
 * Converts index entries to and from the flat bytes of the index record. Both directions go
 * through two helpers that shift single bytes, so the stored form does not depend on the host's
 * byte order or alignment.
 */
#include "pod/CPodIndexEntry.h"

namespace {

void PutInt32(uint8_t* out, int32_t value)
{
    // Shifting the unsigned bits keeps negative values exact: -1 is stored as four FF bytes.
    const uint32_t bits = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(bits);
    out[1] = static_cast<uint8_t>(bits >> 8);
    out[2] = static_cast<uint8_t>(bits >> 16);
    out[3] = static_cast<uint8_t>(bits >> 24);
}

int32_t GetInt32(const uint8_t* in)
{
    const uint32_t bits = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                          (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
    return static_cast<int32_t>(bits);
}

}  // namespace

std::vector<uint8_t> CPodIndexEntry::EncodeRecord(const std::vector<CPodIndexEntry>& entries)
{
    std::vector<uint8_t> bytes(entries.size() * kPodIndexEntrySize);
    uint8_t* out = bytes.data();
    for (const CPodIndexEntry& entry : entries) {
        PutInt32(out, entry.classID);
        PutInt32(out + 4, entry.objectID);
        PutInt32(out + 8, entry.firstNode);
        out += kPodIndexEntrySize;
    }
    return bytes;
}

bool CPodIndexEntry::DecodeRecord(const uint8_t* bytes, size_t size, std::vector<CPodIndexEntry>& entries)
{
    entries.clear();
    // A size of 30 leaves 6 bytes over and fails, with entries already emptied; size 0 succeeds
    // and gives no entries.
    if (size % kPodIndexEntrySize != 0) {
        return false;
    }
    entries.reserve(size / kPodIndexEntrySize);
    for (size_t offset = 0; offset < size; offset += kPodIndexEntrySize) {
        entries.push_back({GetInt32(bytes + offset), GetInt32(bytes + offset + 4), GetInt32(bytes + offset + 8)});
    }
    return true;
}
