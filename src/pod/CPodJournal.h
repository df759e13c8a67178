#pragma once

#include "pod/CPodFileHeader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The rollback journal of one save: the original bytes of every region of
// the file that the save overwrites, with their offsets, and the file's
// length before the save. It is written and flushed beside the file before
// the file is touched and emptied once the save is on disk (the file lives
// from the read-write open to the close); a journal found on open that holds
// a save means the save was interrupted, and writing its regions back and
// cutting the file to its old length gives the file as it was. An empty one,
// or one emptied where it lies by clearing its magic, is of a session that
// ended without closing.
//
// The journal also says what the file holds once the save is complete: its
// new length, a checksum of the new bytes of every region it guards and of
// every stretch the save appends. A journal found beside a file that already
// holds all of that belongs to a save that completed and only its removal was
// lost (a power cut can bring back the bytes of an emptied journal, or a
// removed one): the file is kept as it is. So emptying or removing the
// journal needs no flush.
//
// On disk (little-endian): "PODJ", int32 journal version, int64 original
// length, int32 stamp the save writes, int32 region count, then per region
// int64 offset, int32 length and the bytes. From version 2 on there follow
// the int64 new length, per region the uint64 checksum of its new bytes, an
// int32 count of appended stretches and per stretch int64 offset, int32
// length and uint64 checksum. Last comes a 64-bit checksum of all that
// precedes it. A journal cut short or garbled by a crash while it was being
// written fails to decode: the file was not touched yet then.
class CPodJournal {
public:
    struct Region {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> bytes;
        // Checksum of the bytes the save writes over these.
        std::uint64_t newChecksum = 0;
    };
    // Bytes the save writes past the file's original length.
    struct Stretch {
        std::int64_t offset = 0;
        std::int32_t length = 0;
        std::uint64_t checksum = 0;
    };

    // Journals of this version only roll back: they do not say what the
    // complete save wrote.
    static constexpr std::int32_t kVersionRollBackOnly = 1;
    static constexpr std::int32_t kVersionNewBytesChecksums = 2;
    static constexpr std::int32_t kVersion = kVersionNewBytesChecksums;
    // Longest appended stretch one checksum covers, so that checking a
    // journal reads the file in pieces of bounded size.
    static constexpr std::int32_t kMaxStretchLength = 1 << 20;
    static constexpr std::size_t kHeaderSize = 24;
    static constexpr std::size_t kRegionHeaderSize = 12;
    static constexpr std::size_t kChecksumSize = 8;
    static constexpr std::size_t kNewLengthSize = 8;
    static constexpr std::size_t kStretchCountSize = 4;
    static constexpr std::size_t kStretchSize = 20;
    // Zeros written over a journal's first kMagicSize bytes empty it where it
    // lies: no open decodes or rolls back a journal without its magic.
    static constexpr std::size_t kMagicSize = 4;

    static std::string PathFor(const std::string& databasePath);
    // The checksum of new bytes that regions and stretches record.
    static std::uint64_t Checksum(std::span<const std::uint8_t> bytes);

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

    // Whether the journal records what the complete save wrote (the new
    // length and checksums), so that a complete save can be told apart.
    bool KnowsNewBytes() const { return version >= kVersionNewBytesChecksums; }
    // Records the stretches of [offset, offset + bytes.size()) that lie past
    // the original length, in pieces of at most kMaxStretchLength.
    void AddAppendedBytes(std::int64_t offset, std::span<const std::uint8_t> bytes);

    // The version Encode writes and Decode read.
    std::int32_t version = kVersion;
    std::int64_t originalLength = 0;
    std::int32_t savedStamp = 0;
    std::vector<Region> regions;
    // The file's length once the save is complete (from version 2 on).
    std::int64_t newLength = 0;
    std::vector<Stretch> appended;

private:
    // The part of a version 2 journal after the regions, from at.
    static bool DecodeNewBytes(std::span<const std::uint8_t> body, std::size_t& at, CPodJournal& decoded);
};
