#pragma once

#include "net/GNForceReportAction.h"

// The player's task was moved to the nearest reachable location. Body: force ID (int32), flag (one byte).
class GNSendLocationAdjustedReportAction : public GNForceReportAction
{
public:
    static constexpr const char* kClassName = "GNSendLocationAdjustedReportAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSendLocationAdjustedReportAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    std::uint8_t GetFlag() const noexcept { return m_flag; }
    void SetFlag(std::uint8_t flag) noexcept { m_flag = flag; }

private:
    std::uint8_t m_flag = 0;
};
