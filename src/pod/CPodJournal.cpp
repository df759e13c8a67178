#include "pod/CPodJournal.h"

#include <cstring>

namespace {

constexpr char kPodJournalMagic[4] = {'P', 'O', 'D', 'J'};
// Offset of the stamp in a Pod file header; the bytes before it never change
// in a save.
constexpr std::size_t kPodJournalStampOffset = 24;

void PodJournalPut(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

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
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ bytes.size();
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        hash ^= PodJournalGet(bytes, at, 8);
        hash *= kPrime;
        hash ^= hash >> 29;
    }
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

std::vector<std::uint8_t> CPodJournal::Encode() const
{
    std::size_t size = kHeaderSize + kChecksumSize;
    for (const Region& region : regions)
        size += kRegionHeaderSize + region.bytes.size();
    std::vector<std::uint8_t> out;
    out.reserve(size);
    for (const char c : kPodJournalMagic)
        out.push_back(static_cast<std::uint8_t>(c));
    PodJournalPut(out, static_cast<std::uint32_t>(kVersion), 4);
    PodJournalPut(out, static_cast<std::uint64_t>(originalLength), 8);
    PodJournalPut(out, static_cast<std::uint32_t>(savedStamp), 4);
    PodJournalPut(out, static_cast<std::uint32_t>(regions.size()), 4);
    for (const Region& region : regions) {
        PodJournalPut(out, static_cast<std::uint64_t>(region.offset), 8);
        PodJournalPut(out, static_cast<std::uint32_t>(region.bytes.size()), 4);
        out.insert(out.end(), region.bytes.begin(), region.bytes.end());
    }
    PodJournalPut(out, PodJournalChecksum(out), 8);
    return out;
}

bool CPodJournal::Decode(std::span<const std::uint8_t> bytes)
{
    *this = CPodJournal{};
    if (bytes.size() < kHeaderSize + kChecksumSize ||
        std::memcmp(bytes.data(), kPodJournalMagic, sizeof kPodJournalMagic) != 0 ||
        static_cast<std::int32_t>(PodJournalGet(bytes, 4, 4)) != kVersion)
        return false;
    const std::size_t body = bytes.size() - kChecksumSize;
    if (PodJournalGet(bytes, body, 8) != PodJournalChecksum(bytes.first(body)))
        return false;
    CPodJournal decoded;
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
        if (length > body - at || offset < 0 || offset > decoded.originalLength ||
            static_cast<std::int64_t>(length) > decoded.originalLength - offset)
            return false;
        decoded.regions.push_back({offset, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + length))});
        at += static_cast<std::size_t>(length);
    }
    if (at != body)
        return false;
    *this = std::move(decoded);
    return true;
}

bool CPodJournal::BelongsTo(std::span<const std::uint8_t> header) const
{
    if (header.size() < static_cast<std::size_t>(kPodHeaderSize))
        return false;
    for (const Region& region : regions) {
        if (region.offset != 0 || region.bytes.size() < static_cast<std::size_t>(kPodHeaderSize))
            continue;
        const std::span<const std::uint8_t> old(region.bytes.data(), static_cast<std::size_t>(kPodHeaderSize));
        if (std::memcmp(old.data(), header.data(), kPodJournalStampOffset) != 0)
            return false;
        const auto stamp = static_cast<std::int32_t>(PodJournalGet(header, kPodJournalStampOffset, 4));
        return stamp == savedStamp || stamp == static_cast<std::int32_t>(PodJournalGet(old, kPodJournalStampOffset, 4));
    }
    return false;
}
