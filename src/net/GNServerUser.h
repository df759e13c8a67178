#pragma once

#include "net/GNUser.h"

#include <cstdint>

// The server's user: beside the user, how it last acknowledged the offered
// scenario.
class GNServerUser : public GNUser
{
public:
    // The scenario-details serial the user last acknowledged.
    std::int32_t GetAcknowledgedSerial() const noexcept { return m_acknowledgedSerial; }
    void SetAcknowledgedSerial(std::int32_t serial) noexcept { m_acknowledgedSerial = serial; }
    // 0 none or out of date, 1 acknowledged without the file, 2 with it.
    std::int32_t GetAcknowledgeState() const noexcept { return m_acknowledgeState; }
    void SetAcknowledgeState(std::int32_t state) noexcept { m_acknowledgeState = state; }

private:
    std::int32_t m_acknowledgedSerial = 0;
    std::int32_t m_acknowledgeState = 0;
};
