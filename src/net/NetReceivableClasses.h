#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// What one reading side accepts: the message class IDs it may receive, and the
// most bytes one message may take. A reader refuses any other class before it
// makes an object, and any message that runs past the limit.
class NetReceivableClasses
{
public:
    // Far above any message of the game; a peer cannot make a reader hold more.
    static constexpr std::int64_t kDefaultMaxMessageBytes = 1 << 20;

    NetReceivableClasses() = default;
    NetReceivableClasses(std::initializer_list<std::int32_t> ids,
                         std::int64_t maxMessageBytes = kDefaultMaxMessageBytes);

    NetReceivableClasses& Add(std::int32_t id);
    NetReceivableClasses& AddRange(std::int32_t first, std::int32_t last);
    bool Contains(std::int32_t id) const noexcept;

    std::int64_t GetMaxMessageBytes() const noexcept { return m_maxMessageBytes; }
    const std::vector<std::int32_t>& GetIDs() const noexcept { return m_ids; }

private:
    std::vector<std::int32_t> m_ids; // sorted, no repeats
    std::int64_t m_maxMessageBytes = kDefaultMaxMessageBytes;
};
