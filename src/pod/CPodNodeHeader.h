#pragma once

#include <cstdint>

// The first 16 bytes of every node: which object owns it and where its chain
// goes on. A free node carries class ID 0, object ID -1 and chunk -1, and its
// next node continues the free list.
struct CPodNodeHeader {
    int32_t classID = 0;
    int32_t objectID = -1;
    int32_t nextNode = -1;
    int32_t chunk = -1;

    bool IsFree() const { return classID == 0 && objectID == -1; }
    static CPodNodeHeader Free(int32_t nextNode) { return CPodNodeHeader{0, -1, nextNode, -1}; }

    // One little-endian int32 of the file, and a header as stored (16 bytes).
    static int32_t DecodeInt32(const uint8_t* bytes)
    {
        return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                    uint32_t{bytes[3]} << 24);
    }
    static void EncodeInt32(int32_t value, uint8_t* out)
    {
        const auto bits = static_cast<uint32_t>(value);
        out[0] = static_cast<uint8_t>(bits);
        out[1] = static_cast<uint8_t>(bits >> 8);
        out[2] = static_cast<uint8_t>(bits >> 16);
        out[3] = static_cast<uint8_t>(bits >> 24);
    }
    void Encode(uint8_t* out) const
    {
        EncodeInt32(classID, out);
        EncodeInt32(objectID, out + 4);
        EncodeInt32(nextNode, out + 8);
        EncodeInt32(chunk, out + 12);
    }
    static CPodNodeHeader Decode(const uint8_t* bytes)
    {
        return CPodNodeHeader{DecodeInt32(bytes), DecodeInt32(bytes + 4), DecodeInt32(bytes + 8),
                              DecodeInt32(bytes + 12)};
    }

    friend bool operator==(const CPodNodeHeader&, const CPodNodeHeader&) = default;
};
