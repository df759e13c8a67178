#pragma once

// Helpers of the pointer and container tests: an archive on a byte vector and a
// small storable value type.

#include "pod/CPodArchive.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <utility>
#include <vector>

// An archive on a plain byte vector with the base reference rule, as the network
// and recording archives have. Loading can report the bytes left, or, like a
// stream that cannot seek, say it cannot tell.
class MemoryArchive : public CPodArchive
{
public:
    explicit MemoryArchive(bool storing, std::int32_t version = 188) : CPodArchive(storing), m_version(version) {}
    MemoryArchive(std::vector<std::uint8_t> bytes, std::int32_t version = 188)
        : CPodArchive(false), bytes(std::move(bytes)), m_version(version)
    {
    }

    std::int32_t GetVersion() const override { return m_version; }
    void Transfer(void* data, std::int32_t count) override
    {
        auto* target = static_cast<std::uint8_t*>(data);
        for (std::int32_t i = 0; i < count; ++i) {
            if (IsStoring()) {
                bytes.push_back(target[i]);
            } else if (position < bytes.size()) {
                target[i] = bytes[position++];
            } else {
                target[i] = 0;
                SetFailed();
            }
        }
        transferred += count;
    }
    std::int64_t GetRemainingBytes() const override
    {
        if (!knowsRemaining)
            return -1;
        return static_cast<std::int64_t>(bytes.size() - position);
    }

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    bool knowsRemaining = true;
    std::int64_t transferred = 0;

private:
    std::int32_t m_version;
};

// A two-field value; the second field exists from data version 150 on.
struct TestPair final : CPodStorable
{
    static constexpr std::int32_t kVersionSecondField = 150;
    // The first field is always stored.
    static constexpr std::int64_t kMinStoredSize = 4;

    TestPair() = default;
    TestPair(std::int32_t first, std::int32_t second) : first(first), second(second) {}

    void Serialize(CPodArchive& archive) override
    {
        archive.SerializeInt32(first);
        if (archive.GetVersion() >= kVersionSecondField)
            archive.SerializeInt32(second);
    }
    friend bool operator==(const TestPair& left, const TestPair& right)
    {
        return left.first == right.first && left.second == right.second;
    }
    friend bool operator<(const TestPair& left, const TestPair& right)
    {
        return left.first < right.first;
    }

    std::int32_t first = 0;
    std::int32_t second = 0;
};

template <class Value>
std::vector<std::uint8_t> StoreValue(Value& value, std::int32_t version = 188)
{
    MemoryArchive archive(true, version);
    archive.SerializeStorable(value);
    return archive.bytes;
}
