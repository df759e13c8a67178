#pragma once

#include "foundation/FPDateTime.h"
#include "net/GNMessage.h"

#include <cstdint>

// A machine's report of the minute it has just finished. Body: the random
// generator's state (int32), the scenario database's live objects (int32) and
// live events (int32), then the scenario time after the minute (int32
// minutes). Two reports agree when the three counts do.
class GNStartingNextMinuteMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNStartingNextMinuteMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNStartingNextMinuteMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNStartingNextMinuteMessage() = default;
    GNStartingNextMinuteMessage(std::int32_t randomState, std::int32_t objectCount, std::int32_t eventCount,
                                FPDateTime time)
        : m_randomState(randomState), m_objectCount(objectCount), m_eventCount(eventCount), m_time(time)
    {
    }

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetRandomState() const noexcept { return m_randomState; }
    std::int32_t GetObjectCount() const noexcept { return m_objectCount; }
    std::int32_t GetEventCount() const noexcept { return m_eventCount; }
    FPDateTime GetTime() const noexcept { return m_time; }
    bool HasSameCounts(const GNStartingNextMinuteMessage& other) const noexcept
    {
        return m_randomState == other.m_randomState && m_objectCount == other.m_objectCount &&
               m_eventCount == other.m_eventCount;
    }

private:
    std::int32_t m_randomState = 0;
    std::int32_t m_objectCount = 0;
    std::int32_t m_eventCount = 0;
    FPDateTime m_time;
};
