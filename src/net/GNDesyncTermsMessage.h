#pragma once

#include "app/GameStateTermHistory.h"
#include "foundation/FPDateTime.h"
#include "net/GNMessage.h"

#include <cstdint>
#include <vector>

// A machine's checksum terms at the tick where the host found the machines
// parted, sent to the host so that it can name the first object that differs.
// Body: the scenario time after the minute (int32 minutes); the tick (int32,
// from 1); the terms (int32 count, at most kMaxTerms; then each: kind as
// byte, 0 to 3; object ID int32; term int32), in the checksum dump's order.
class GNDesyncTermsMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNDesyncTermsMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNDesyncTermsMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;
    // Far more units, tasks and sides than a scenario has, and within a
    // message's byte budget.
    static constexpr std::int32_t kMaxTerms = 65536;
    static constexpr std::int32_t kMaxTick = 4096;

    GNDesyncTermsMessage() = default;
    GNDesyncTermsMessage(FPDateTime time, std::int32_t tick, std::vector<GameStateTermHistory::Term> terms)
        : m_time(time), m_tick(tick), m_terms(std::move(terms))
    {
    }

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    FPDateTime GetTime() const noexcept { return m_time; }
    std::int32_t GetTick() const noexcept { return m_tick; }
    const std::vector<GameStateTermHistory::Term>& GetTerms() const noexcept { return m_terms; }

private:
    FPDateTime m_time;
    std::int32_t m_tick = 1;
    std::vector<GameStateTermHistory::Term> m_terms;
};
