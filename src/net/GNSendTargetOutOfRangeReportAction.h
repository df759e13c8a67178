#pragma once

#include "net/GNPlayerAction.h"

// The player's fire task has a target out of range. Body: force ID (int32).
class GNSendTargetOutOfRangeReportAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNSendTargetOutOfRangeReportAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSendTargetOutOfRangeReportAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    std::int32_t GetForceID() const noexcept { return m_forceID; }
    void SetForceID(std::int32_t forceID) noexcept { m_forceID = forceID; }

private:
    std::int32_t m_forceID = 0;
};
