#pragma once

// Helpers for the tests of stored forms: a value's bytes through a stream
// archive, and the little-endian bytes of a list of int32 values.
#include "pod/CPodStorable.h"
#include "pod/CPodStreamReadArchive.h"
#include "pod/CPodStreamWriteArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

inline std::string StoreBytes(CPodStorable& value)
{
    std::ostringstream out;
    CPodStreamWriteArchive archive(out);
    archive.SerializeStorable(value);
    return out.str();
}

template <class T>
T LoadBytes(const std::string& bytes)
{
    std::istringstream in(bytes);
    CPodStreamReadArchive archive(in);
    T value;
    archive.SerializeStorable(value);
    EXPECT_FALSE(archive.HasFailed());
    return value;
}

inline std::string Int32Bytes(const std::vector<int32_t>& values)
{
    std::string bytes;
    for (int32_t v : values) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
    return bytes;
}
