#pragma once

#include "pod/CPodFileHeader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The rollback journal of one save: the original bytes of every region of
// the file that the save overwrites, with their offsets, and the file's
// length before the save. It is written and flushed beside the file before
// the file is touched and removed once the save is on disk; one found on open
// means a save was interrupted, and writing its regions back and cutting the
// file to its old length gives the file as it was.
//
// On disk (little-endian): "PODJ", int32 journal version, int64 original
// length, int32 stamp the save writes, int32 region count, then per region
// int64 offset, int32 length and the bytes, and last a 64-bit checksum of all
// that precedes it. A journal cut short or garbled by a crash while it was
// being written fails to decode: the file was not touched yet then.
class CPodJournal {
public:
    struct Region {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> bytes;
    };

    static constexpr std::int32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 24;
    static constexpr std::size_t kRegionHeaderSize = 12;
    static constexpr std::size_t kChecksumSize = 8;

    static std::string PathFor(const std::string& databasePath);

    std::vector<std::uint8_t> Encode() const;
    // False, leaving this journal empty, for anything Encode did not write
    // whole: bad magic or version, a region outside the original length, a
    // length or count beyond the bytes present, or a wrong checksum.
    bool Decode(std::span<const std::uint8_t> bytes);

    // Whether header (the first kPodHeaderSize bytes of a file now) is the
    // header this journal's save started from or the one it wrote: same
    // layout and versions, and the old stamp or the new one. False when the
    // journal holds no header at all.
    bool BelongsTo(std::span<const std::uint8_t> header) const;

    std::int64_t originalLength = 0;
    std::int32_t savedStamp = 0;
    std::vector<Region> regions;
};
