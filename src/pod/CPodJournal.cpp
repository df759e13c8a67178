/*
 * Builds and parses the bytes of a save's rollback journal. Encode writes the header, the regions,
 * the part about new bytes and a closing checksum; Decode walks the same layout in the same order
 * and hands over a result only when all of it fits. originalLength has to be set before
 * AddAppendedBytes, which splits at it. BelongsTo compares the file header saved in a region with
 * the one the file has now.
 */
#include "pod/CPodJournal.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kPodJournalMagic[CPodJournal::kMagicSize] = {'P', 'O', 'D', 'J'};
// Offset of the stamp in a Pod file header; the bytes before it never change
// in a save.
constexpr std::size_t kPodJournalStampOffset = 24;

// Appends the low bytes of value, lowest first: 0x0102 in 4 bytes becomes 02 01 00 00.
void PodJournalPut(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Does no bounds check: the caller must already know that count bytes are present from at on.
std::uint64_t PodJournalGet(std::span<const std::uint8_t> bytes, std::size_t at, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= std::uint64_t{bytes[at + static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

// FNV-1a over 64-bit words: cheap next to the disk, and a journal torn or
// zero-filled by a crash fails it.
std::uint64_t PodJournalChecksum(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    // Mixing in the size gives inputs of different lengths different starting values, even when
    // they hold only zeros.
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ bytes.size();
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        hash ^= PodJournalGet(bytes, at, 8);
        hash *= kPrime;
        // The multiplication carries changes only towards higher bits; this shift brings them back
        // down before the next word.
        hash ^= hash >> 29;
    }
    // Takes the 0 to 7 bytes left after the whole words: 20 bytes are hashed as two words and four
    // single bytes.
    for (; at < bytes.size(); ++at) {
        hash ^= bytes[at];
        hash *= kPrime;
    }
    return hash;
}

} // namespace

std::string CPodJournal::PathFor(const std::string& databasePath)
{
    return databasePath + ".journal";
}

std::uint64_t CPodJournal::Checksum(std::span<const std::uint8_t> bytes)
{
    return PodJournalChecksum(bytes);
}

void CPodJournal::AddAppendedBytes(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
    // With originalLength 100, offset 90 and 30 bytes, the first piece starts at 100, which is
    // index 10 of bytes, and covers 20. A range that ends at or before the original length starts
    // with at no lower than end and records nothing.
    for (std::int64_t at = std::max(offset, originalLength); at < end;) {
        const std::int64_t length = std::min<std::int64_t>(end - at, kMaxStretchLength);
        const auto piece = bytes.subspan(static_cast<std::size_t>(at - offset), static_cast<std::size_t>(length));
        appended.push_back({at, static_cast<std::int32_t>(length), PodJournalChecksum(piece)});
        at += length;
    }
}

std::vector<std::uint8_t> CPodJournal::Encode() const
{
    const bool knowsNewBytes = KnowsNewBytes();
    // Adds up the exact size so that out allocates once; a field added to the writes below has to
    // be counted here too. A version 2 journal with no regions or stretches takes 24 + 8 + 8 + 4 =
    // 44 bytes.
    std::size_t size = kHeaderSize + kChecksumSize;
    for (const Region& region : regions)
        size += kRegionHeaderSize + region.bytes.size();
    if (knowsNewBytes)
        size += kNewLengthSize + regions.size() * kChecksumSize + kStretchCountSize + appended.size() * kStretchSize;
    std::vector<std::uint8_t> out;
    out.reserve(size);
    for (const char c : kPodJournalMagic)
        out.push_back(static_cast<std::uint8_t>(c));
    PodJournalPut(out, static_cast<std::uint32_t>(version), 4);
    PodJournalPut(out, static_cast<std::uint64_t>(originalLength), 8);
    PodJournalPut(out, static_cast<std::uint32_t>(savedStamp), 4);
    PodJournalPut(out, static_cast<std::uint32_t>(regions.size()), 4);
    for (const Region& region : regions) {
        PodJournalPut(out, static_cast<std::uint64_t>(region.offset), 8);
        PodJournalPut(out, static_cast<std::uint32_t>(region.bytes.size()), 4);
        out.insert(out.end(), region.bytes.begin(), region.bytes.end());
    }
    if (knowsNewBytes) {
        PodJournalPut(out, static_cast<std::uint64_t>(newLength), 8);
        for (const Region& region : regions)
            PodJournalPut(out, region.newChecksum, 8);
        PodJournalPut(out, static_cast<std::uint32_t>(appended.size()), 4);
        for (const Stretch& stretch : appended) {
            PodJournalPut(out, static_cast<std::uint64_t>(stretch.offset), 8);
            PodJournalPut(out, static_cast<std::uint32_t>(stretch.length), 4);
            PodJournalPut(out, stretch.checksum, 8);
        }
    }
    // The checksum is computed before its own 8 bytes are appended, so it covers everything ahead
    // of it and nothing of itself.
    PodJournalPut(out, PodJournalChecksum(out), 8);
    return out;
}

bool CPodJournal::Decode(std::span<const std::uint8_t> bytes)
{
    *this = CPodJournal{};
    // At least 32 bytes must be present, which makes the fixed header reads below and the
    // subtraction for body valid.
    if (bytes.size() < kHeaderSize + kChecksumSize ||
        std::memcmp(bytes.data(), kPodJournalMagic, sizeof kPodJournalMagic) != 0)
        return false;
    const auto version = static_cast<std::int32_t>(PodJournalGet(bytes, 4, 4));
    if (version != kVersionRollBackOnly && version != kVersionNewBytesChecksums)
        return false;
    const std::size_t body = bytes.size() - kChecksumSize;
    if (PodJournalGet(bytes, body, 8) != PodJournalChecksum(bytes.first(body)))
        return false;
    // Parsing into a local keeps this journal in its freshly reset state if a later check fails.
    CPodJournal decoded;
    decoded.version = version;
    decoded.originalLength = static_cast<std::int64_t>(PodJournalGet(bytes, 8, 8));
    decoded.savedStamp = static_cast<std::int32_t>(PodJournalGet(bytes, 16, 4));
    const std::uint64_t count = PodJournalGet(bytes, 20, 4);
    if (decoded.originalLength < 0 || decoded.originalLength > kPodMaxFileOffset)
        return false;
    std::size_t at = kHeaderSize;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Every region needs its own header: a count beyond the bytes left
        // fails here before anything is allocated for it.
        if (body - at < kRegionHeaderSize)
            return false;
        const auto offset = static_cast<std::int64_t>(PodJournalGet(bytes, at, 8));
        const std::uint64_t length = PodJournalGet(bytes, at + 8, 4);
        at += kRegionHeaderSize;
        // Comparing with what is left, instead of adding to at or offset, cannot overflow. With
        // originalLength 100, a region at 90 of length 20 fails, since only 10 bytes remain.
        if (length > body - at || offset < 0 || offset > decoded.originalLength ||
            static_cast<std::int64_t>(length) > decoded.originalLength - offset)
            return false;
        decoded.regions.push_back({offset, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + length))});
        at += static_cast<std::size_t>(length);
    }
    if (decoded.KnowsNewBytes() && !DecodeNewBytes(bytes.first(body), at, decoded))
        return false;
    // Bytes left between the last field and the checksum mean the counts do not describe the whole
    // journal.
    if (at != body)
        return false;
    *this = std::move(decoded);
    return true;
}

// Expects at just past the last region, and originalLength and regions already filled in. It moves
// at past all it reads, so that Decode can check that nothing is left over.
bool CPodJournal::DecodeNewBytes(std::span<const std::uint8_t> body, std::size_t& at, CPodJournal& decoded)
{
    if (body.size() - at < kNewLengthSize + decoded.regions.size() * kChecksumSize + kStretchCountSize)
        return false;
    decoded.newLength = static_cast<std::int64_t>(PodJournalGet(body, at, 8));
    at += kNewLengthSize;
    if (decoded.newLength < 0 || decoded.newLength > kPodMaxFileOffset)
        return false;
    for (Region& region : decoded.regions) {
        region.newChecksum = PodJournalGet(body, at, 8);
        at += kChecksumSize;
    }
    const std::uint64_t count = PodJournalGet(body, at, 4);
    at += kStretchCountSize;
    // Dividing the bytes left by the stretch size also bounds the reserve below by what the
    // journal really holds.
    if (count > (body.size() - at) / kStretchSize)
        return false;
    decoded.appended.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const Stretch stretch{static_cast<std::int64_t>(PodJournalGet(body, at, 8)),
                              static_cast<std::int32_t>(PodJournalGet(body, at + 8, 4)), PodJournalGet(body, at + 12, 8)};
        at += kStretchSize;
        // The length is checked before it is subtracted. With originalLength 100 and newLength
        // 150, a stretch at 140 of length 20 fails, since 140 is beyond 130.
        if (stretch.offset < decoded.originalLength || stretch.length <= 0 || stretch.length > kMaxStretchLength ||
            stretch.offset > decoded.newLength - stretch.length)
            return false;
        decoded.appended.push_back(stretch);
    }
    return true;
}

bool CPodJournal::BelongsTo(std::span<const std::uint8_t> header) const
{
    if (header.size() < static_cast<std::size_t>(kPodHeaderSize))
        return false;
    // The first region that starts at offset 0 and holds a full header decides the answer; other
    // regions say nothing about the file's identity.
    for (const Region& region : regions) {
        if (region.offset != 0 || region.bytes.size() < static_cast<std::size_t>(kPodHeaderSize))
            continue;
        const std::span<const std::uint8_t> old(region.bytes.data(), static_cast<std::size_t>(kPodHeaderSize));
        if (std::memcmp(old.data(), header.data(), kPodJournalStampOffset) != 0)
            return false;
        const auto stamp = static_cast<std::int32_t>(PodJournalGet(header, kPodJournalStampOffset, 4));
        // The save may have stopped before or after it wrote the header, so both the new stamp and
        // the old one match.
        return stamp == savedStamp || stamp == static_cast<std::int32_t>(PodJournalGet(old, kPodJournalStampOffset, 4));
    }
    return false;
}
