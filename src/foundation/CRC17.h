#pragma once

#include "pod/CPodStorable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// A file's digest as two machines or two runs compare it: every byte is
// added, wrapping at 256, into one of 17 buckets in turn, and the position
// says where the next byte would go (the length modulo 17). Cheap, and a
// single changed byte or a length off by any amount shows.
class CRC17 : public CPodStorable
{
public:
    static constexpr std::size_t kBucketCount = 17;

    CRC17() = default;
    CRC17(const CRC17&) = default;
    CRC17& operator=(const CRC17&) = default;
    ~CRC17() = default;

    void Reset() noexcept;
    void Update(const std::uint8_t* bytes, std::size_t count) noexcept;
    // Resets, then adds the whole file. False, with the system's reason, when
    // it cannot be read or is not a regular file; size is then 0.
    bool ComputeFromFile(const std::filesystem::path& path, std::int64_t& size, std::string& error);

    const std::array<std::uint8_t, kBucketCount>& GetBuckets() const noexcept { return m_buckets; }
    std::int32_t GetPosition() const noexcept { return m_position; }
    // The buckets in hexadecimal, then a colon and the position.
    std::string ToText() const;

    // The 17 bucket bytes, then the position (int32 0..16).
    void Serialize(CPodArchive& archive) override;

    bool operator==(const CRC17& other) const noexcept
    {
        return m_position == other.m_position && m_buckets == other.m_buckets;
    }

private:
    std::array<std::uint8_t, kBucketCount> m_buckets{};
    std::int32_t m_position = 0;
};
