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

    friend bool operator==(const CPodNodeHeader&, const CPodNodeHeader&) = default;
};
