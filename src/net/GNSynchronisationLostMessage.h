#pragma once

#include "foundation/FPDateTime.h"
#include "net/GNMessage.h"

#include <cstdint>

// The host tells every machine that the machines parted: at which tick
// (from 1) of the minute that ended at the time given their checksums first
// differ. It follows every step message the host sent; no more come. Each
// machine answers with its terms at that tick (GNDesyncTermsMessage).
// Body: the scenario time after the minute (int32 minutes); the tick (int32).
class GNSynchronisationLostMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNSynchronisationLostMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSynchronisationLostMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;
    static constexpr std::int32_t kMaxTick = 4096;

    GNSynchronisationLostMessage() = default;
    GNSynchronisationLostMessage(FPDateTime time, std::int32_t tick) : m_time(time), m_tick(tick) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    FPDateTime GetTime() const noexcept { return m_time; }
    std::int32_t GetTick() const noexcept { return m_tick; }

private:
    FPDateTime m_time;
    std::int32_t m_tick = 1;
};
