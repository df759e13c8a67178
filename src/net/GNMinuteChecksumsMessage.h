#pragma once

#include "foundation/FPDateTime.h"
#include "net/GNMessage.h"

#include <cstdint>
#include <vector>

// The checksum of the game state after every tick of one minute, sent after
// that minute's report so the host can compare the machines tick by tick.
// Body: the scenario time after the minute (int32 minutes); the sums (int32
// count, at most kMaxTicks, then one int32 each, the minute's first tick first).
class GNMinuteChecksumsMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNMinuteChecksumsMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNMinuteChecksumsMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;
    // Far more ticks than any minute of any scenario has.
    static constexpr std::int32_t kMaxTicks = 4096;

    GNMinuteChecksumsMessage() = default;
    GNMinuteChecksumsMessage(FPDateTime time, std::vector<std::int32_t> checksums)
        : m_time(time), m_checksums(std::move(checksums))
    {
    }

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    FPDateTime GetTime() const noexcept { return m_time; }
    const std::vector<std::int32_t>& GetChecksums() const noexcept { return m_checksums; }

private:
    FPDateTime m_time;
    std::vector<std::int32_t> m_checksums;
};
